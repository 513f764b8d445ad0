#pragma once

#include "cmn/model/objects/Attr.h"
#include "cmn/rules/DesignChangeEvent.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Net;
class VaskoCollection;

// The ECO events: one class per kind of engineering change. Each can be posted to the
// design's observers and can write itself as a line (a net split: several lines) of
// an ECO file.
//
// An event is built empty and then filled once by Init, which answers false when a
// required name is missing or a copy cannot be made; the caller then deletes it. The
// event holds its own copies of every name and attribute it is given. Names are texts
// of any length; an optional name may be absent.

namespace rules {

// Writes text to an ECO or Was/Is file with every line ended by CR LF: a line feed
// that no carriage return precedes gets one. False when the file refuses the bytes.
bool WriteEcoText(std::FILE* file, std::string_view text);

}  // namespace rules

// The names every ECO event carries, in the order its Init takes them.
class EcoNamedEvent : public EcoEvent {
public:
    static constexpr int kMaxNames = 4;

    // The name in slot 0-3, or null when it is absent.
    const char* GetName(int slot) const;
    // Copies every field of an event of the same class into this empty one; false when
    // a copy cannot be made.
    bool CopyFieldsFrom(const EcoNamedEvent& source);

protected:
    EcoNamedEvent() = default;
    EcoNamedEvent(const EcoNamedEvent&) = default;
    EcoNamedEvent& operator=(const EcoNamedEvent&) = default;

    // Reports an event filled before and any missing name that is not optional
    // (optionalSlots: a bit per slot); false when a required name is missing or a copy
    // cannot be made.
    bool StoreNames(std::initializer_list<const char*> names, unsigned optionalSlots = 0);
    bool IsEmpty() const;
    // The name as handlers receive it: a missing one is reported and handed over empty.
    const char* Handed(int slot) const { return HandedName(GetName(slot)); }

private:
    std::array<std::optional<std::string>, kMaxNames> m_names;
};

// An event that carries a copy of an attribute besides its names.
class EcoAttrEvent : public EcoNamedEvent {
public:
    const Attr& GetAttr() const { return m_attr; }
    bool CopyFieldsFrom(const EcoAttrEvent& source);

protected:
    EcoAttrEvent() = default;
    EcoAttrEvent(const EcoAttrEvent&) = delete;
    EcoAttrEvent& operator=(const EcoAttrEvent&) = delete;

    // Copies the attribute (reported when null); false when it cannot be copied.
    bool StoreAttr(const Attr* attr);

private:
    Attr m_attr;
};

// Two gates swapped: each a component name and a gate number (0: the whole component).
class GateSwapEvent final : public EcoNamedEvent {
public:
    GateSwapEvent() = default;
    bool Init(const char* first, int firstGate, const char* second, int secondGate);
    int GetFirstGate() const { return m_firstGate; }
    int GetSecondGate() const { return m_secondGate; }
    GateSwapEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
    bool CopyFieldsFrom(const GateSwapEvent& source);

private:
    int m_firstGate = 0;
    int m_secondGate = 0;
};

// A net split: the name of the split net and a snapshot, taken when the change was
// recorded, of every net the split left (detached nets with the same id, name and
// nodes), which the event owns.
class NetSplitEvent final : public EcoNamedEvent {
public:
    NetSplitEvent();
    ~NetSplitEvent() override;
    // netNames: the names (char*) of the resulting nets, at least one, each looked up
    // in the design's net manager. False at the first name that names no net; the
    // nets copied before it stay in the event.
    bool Init(const char* net, VaskoCollection* netNames);
    const std::vector<std::unique_ptr<Net>>& GetNets() const { return m_nets; }
    NetSplitEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
    bool CopyFieldsFrom(const NetSplitEvent& source);

private:
    std::vector<std::unique_ptr<Net>> m_nets;
};

// The attribute events serve three owners, told apart by the object kind: the design
// itself (no object name), a component (its reference designator) or a net (its name).
enum EcoObjectKind { kEcoDesign = 1, kEcoComponent = 2, kEcoNet = 3 };

class AttrAddEvent final : public EcoAttrEvent {
public:
    AttrAddEvent() = default;
    bool Init(int objectKind, const char* objectName, const Attr* attr);
    int GetObjectKind() const { return m_objectKind; }
    AttrAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
    bool CopyFieldsFrom(const AttrAddEvent& source);

private:
    int m_objectKind = 0;
};

class AttrModifyEvent final : public EcoAttrEvent {
public:
    AttrModifyEvent() = default;
    bool Init(int objectKind, const char* objectName, const Attr* attr);
    int GetObjectKind() const { return m_objectKind; }
    AttrModifyEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
    bool CopyFieldsFrom(const AttrModifyEvent& source);

private:
    int m_objectKind = 0;
};

class AttrDeleteEvent final : public EcoNamedEvent {
public:
    AttrDeleteEvent() = default;
    bool Init(int objectKind, const char* objectName, const char* attrName);
    int GetObjectKind() const { return m_objectKind; }
    AttrDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
    bool CopyFieldsFrom(const AttrDeleteEvent& source);

private:
    int m_objectKind = 0;
};

class NetClassAttrAddEvent final : public EcoAttrEvent {
public:
    NetClassAttrAddEvent() = default;
    bool Init(const char* netClass, const Attr* attr);
    NetClassAttrAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassAttrModifyEvent final : public EcoAttrEvent {
public:
    NetClassAttrModifyEvent() = default;
    bool Init(const char* netClass, const Attr* attr);
    NetClassAttrModifyEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class ClassToClassAttrAddEvent final : public EcoAttrEvent {
public:
    ClassToClassAttrAddEvent() = default;
    bool Init(const char* firstClass, const char* secondClass, const Attr* attr);
    ClassToClassAttrAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class ClassToClassAttrModifyEvent final : public EcoAttrEvent {
public:
    ClassToClassAttrModifyEvent() = default;
    bool Init(const char* firstClass, const char* secondClass, const Attr* attr);
    ClassToClassAttrModifyEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

// The events made of names alone.

// The component renamed from its old to its new reference designator.
class WasIsEvent final : public EcoNamedEvent {
public:
    WasIsEvent() = default;
    bool Init(const char* oldRefDes, const char* newRefDes);
    WasIsEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

// Two pins swapped: first component and pin, second component and pin.
class PinSwapEvent final : public EcoNamedEvent {
public:
    PinSwapEvent() = default;
    bool Init(const char* comp1, const char* pin1, const char* comp2, const char* pin2);
    PinSwapEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetRenameEvent final : public EcoNamedEvent {
public:
    NetRenameEvent() = default;
    bool Init(const char* oldNet, const char* newNet);
    NetRenameEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetAddEvent final : public EcoNamedEvent {
public:
    NetAddEvent() = default;
    bool Init(const char* net);
    NetAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetDeleteEvent final : public EcoNamedEvent {
public:
    NetDeleteEvent() = default;
    bool Init(const char* net);
    NetDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetNodeAddEvent final : public EcoNamedEvent {
public:
    NetNodeAddEvent() = default;
    bool Init(const char* net, const char* comp, const char* pin);
    NetNodeAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetNodeDeleteEvent final : public EcoNamedEvent {
public:
    NetNodeDeleteEvent() = default;
    bool Init(const char* net, const char* comp, const char* pin);
    NetNodeDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetMergeEvent final : public EcoNamedEvent {
public:
    NetMergeEvent() = default;
    bool Init(const char* first, const char* second);
    NetMergeEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

// The third text is optional.
class CompAddEvent final : public EcoNamedEvent {
public:
    CompAddEvent() = default;
    bool Init(const char* first, const char* second, const char* third);
    CompAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class CompDeleteEvent final : public EcoNamedEvent {
public:
    CompDeleteEvent() = default;
    bool Init(const char* refDes);
    CompDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class CompReplaceEvent final : public EcoNamedEvent {
public:
    CompReplaceEvent() = default;
    bool Init(const char* first, const char* second, const char* third);
    CompReplaceEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassAddEvent final : public EcoNamedEvent {
public:
    NetClassAddEvent() = default;
    bool Init(const char* netClass);
    NetClassAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassDeleteEvent final : public EcoNamedEvent {
public:
    NetClassDeleteEvent() = default;
    bool Init(const char* netClass);
    NetClassDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassRenameEvent final : public EcoNamedEvent {
public:
    NetClassRenameEvent() = default;
    bool Init(const char* oldName, const char* newName);
    NetClassRenameEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassAttrDeleteEvent final : public EcoNamedEvent {
public:
    NetClassAttrDeleteEvent() = default;
    bool Init(const char* netClass, const char* attrName);
    NetClassAttrDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassNetAddEvent final : public EcoNamedEvent {
public:
    NetClassNetAddEvent() = default;
    bool Init(const char* netClass, const char* net);
    NetClassNetAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class NetClassNetDeleteEvent final : public EcoNamedEvent {
public:
    NetClassNetDeleteEvent() = default;
    bool Init(const char* netClass, const char* net);
    NetClassNetDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class ClassToClassAddEvent final : public EcoNamedEvent {
public:
    ClassToClassAddEvent() = default;
    bool Init(const char* firstClass, const char* secondClass);
    ClassToClassAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class ClassToClassDeleteEvent final : public EcoNamedEvent {
public:
    ClassToClassDeleteEvent() = default;
    bool Init(const char* firstClass, const char* secondClass);
    ClassToClassDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class ClassToClassAttrDeleteEvent final : public EcoNamedEvent {
public:
    ClassToClassAttrDeleteEvent() = default;
    bool Init(const char* firstClass, const char* secondClass, const char* attrName);
    ClassToClassAttrDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantAddEvent final : public EcoNamedEvent {
public:
    VariantAddEvent() = default;
    bool Init(const char* variant);
    VariantAddEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantDeleteEvent final : public EcoNamedEvent {
public:
    VariantDeleteEvent() = default;
    bool Init(const char* variant);
    VariantDeleteEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantRenameEvent final : public EcoNamedEvent {
public:
    VariantRenameEvent() = default;
    bool Init(const char* oldName, const char* newName);
    VariantRenameEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantDescriptionUpdateEvent final : public EcoNamedEvent {
public:
    VariantDescriptionUpdateEvent() = default;
    bool Init(const char* variant, const char* description);
    VariantDescriptionUpdateEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantComponentIncludeEvent final : public EcoNamedEvent {
public:
    VariantComponentIncludeEvent() = default;
    bool Init(const char* variant, const char* refDes);
    VariantComponentIncludeEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantComponentExcludeEvent final : public EcoNamedEvent {
public:
    VariantComponentExcludeEvent() = default;
    bool Init(const char* variant, const char* refDes);
    VariantComponentExcludeEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};

class VariantComponentAttrModifyEvent final : public EcoNamedEvent {
public:
    VariantComponentAttrModifyEvent() = default;
    bool Init(const char* variant, const char* comp, const char* attrName, const char* value);
    VariantComponentAttrModifyEvent* Clone() const override;
    void Deliver(Observer& observer) const override;
    bool WriteEcoRecord(std::FILE* file) const override;
};
