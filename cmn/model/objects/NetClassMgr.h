#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/SetMgr.h"
#include "gen/tvector.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

class DesignContext;
class FileObj;
class LayerRulesMgr;
class Net;
class NetMgr;
class RptWritr;
class VaskoCollection;
class VaskoSList;

// The rules between two net classes: the pair's attributes and its per-layer rules.
// A pair is unordered: the record keeps the lower class id first.
struct ClassToClassRule {
    ClassToClassRule();
    ~ClassToClassRule();
    ClassToClassRule(ClassToClassRule&&) noexcept;
    ClassToClassRule& operator=(ClassToClassRule&&) noexcept;
    ClassToClassRule(const ClassToClassRule&) = delete;
    ClassToClassRule& operator=(const ClassToClassRule&) = delete;

    std::int32_t firstId = 0;
    std::int32_t secondId = 0;
    // Owned; both present except in a record that was moved from. The layer rules
    // go first when a record is destroyed.
    std::unique_ptr<AttrMgr> attributes;
    std::unique_ptr<LayerRulesMgr> layerRules;
};

namespace model {

// One layer's rules handed to a new class pair. The rules (attributes) become the
// pair's; the item and its collection stay the caller's, the collection emptied.
struct LayerRuleItem {
    AString layerName;
    VaskoCollection* rules = nullptr;
};

}  // namespace model

// The design's net classes (ids from 1) and its table of class-to-class rules. Every
// change to classes and pairs is recorded with the design's ECO manager, with the
// undo manager's step-open flag as the undo argument.
//
// The manager belongs to the design that makes it, active or not: the classes it files
// find their nets in that design's net manager, and their changes are that design's.
//
// Class names are stored upper case: FindByName upper-cases its key, while the pair
// operations that take class names look them up exactly.
class NetClassMgr : public SetMgr {
public:
    NetClassMgr();
    // Deletes every class and every pair.
    ~NetClassMgr() override;

    // The design the manager belongs to; null until its maker gives it one.
    void SetDesign(DesignContext* design) { m_design = design; }
    DesignContext* GetDesign() const { return m_design; }
    // The design's net manager, which the classes' member ids name; null without one.
    NetMgr* GetNetMgr() const;

    // Files the class, gives it the design's net manager and records it; the design is
    // marked modified either way.
    bool Add(SetObj* netClass) override;
    NetClass* FindByName(const char* name) override;
    // Removes and deletes every class, with the pairs that name it.
    bool DeleteAll(bool keepSlotZero) override;

    // Takes the class out with every pair that names it, gives its nets class id 0
    // and records the deletion. The class is handed back to the caller; null when no
    // class has the id.
    NetClass* DeleteNetClassById(short id);
    NetClass* DeleteNetClass(NetClass* netClass);
    // Files the class again under the new name (stored upper case). False, with the
    // class still filed under its old name, when the name is refused.
    bool RenameNetClass(NetClass* netClass, const char* newName);
    // Enters a net that names a class into that class's members, recording it.
    void AddNetToItsClass(Net* net);
    // Takes a net that names a class out of that class's members, recording it.
    void RemoveNetFromItsClass(Net* net);
    // Splits "FIRST SECOND" at its first blank. False (reported) when the name is
    // empty, has no blank or either part is empty.
    static bool SplitClassPairName(const char* pairName, AString* first, AString* second);

    // Class pairs. (a, b) and (b, a) name the same pair.
    bool FindClassPairIndex(int a, int b, int* index) const;
    ClassToClassRule* GetClassToClassRecord(short a, short b);
    bool IsClassInAnyPair(short classId) const;
    // Adds the pair with clones of the given attributes (the caller keeps its
    // collection) and the rules of the given layer items (collection of
    // model::LayerRuleItem*, popped until empty; their rules become the pair's).
    // False when the pair exists; otherwise the answer of recording the attributes.
    bool AddClassToClass(NetClass* a, NetClass* b, VaskoCollection* attributes, VaskoCollection* layerItems);
    bool DeleteClassToClass(NetClass* a, NetClass* b);
    // Removes the pair at index; the last pair takes its place.
    bool RemoveClassToClassAt(int index);
    // Appends the pair's attributes (not copies) to out.
    bool GetClassToClassAttrs(short a, short b, VaskoSList* out);
    AttrMgr* GetClassToClassAttrMgr(const char* nameA, const char* nameB);
    LayerRulesMgr* GetClassToClassLayerRules(const char* nameA, const char* nameB);
    // The pair's per-layer rules become a copy of source.
    void SetClassToClassLayerRules(const char* nameA, const char* nameB, const LayerRulesMgr& source);
    // The format with its first two "%s" replaced by the pair's class names, the
    // lower id's first; "%%" gives "%", any other text is copied as it is.
    AString* FormatClassPairName(AString* out, const ClassToClassRule& record, const char* format) const;
    // FormatClassPairName of the pair, or the empty text when there is no such pair.
    AString* GetClassToClassName(AString* out, short a, short b, const char* format);
    // The first pair whose name in the format equals pairName ignoring case, copied
    // into out (whose attribute list must be empty).
    bool FindClassToClassByName(const char* format, const char* pairName, ClassToClassRule* out) const;
    // Adds every pair, in table order, to the list (which does not own them).
    void ForEachClassToClass(VaskoCollection* list);
    // Edit the pair's attributes in the attribute sheet or one attribute's dialog and
    // record what changed; false when there is no such pair or the user cancelled.
    bool EditClassToClassAttrs(short a, short b, platform::WindowHandle parent, const char* title);
    bool EditClassToClassAttr(short a, short b, platform::WindowHandle parent, const char* name);

    bool ReadClassToClass(FileObj* store);
    bool WriteClassToClass(FileObj* store) const;
    bool WriteClassToClassReport(RptWritr* writer, int option, int rulesArgument) const;

    int GetClassToClassCount() const { return static_cast<int>(m_pairs.GetCount()); }
    ClassToClassRule& GetClassToClassAt(int index) { return m_pairs[static_cast<std::uint32_t>(index)]; }

private:
    // Null for an id that names no class, without the id table's checks.
    NetClass* ClassById(std::int32_t id) const;
    // The id of the class of exactly this name, -1 when there is none.
    short ExactIdByName(const char* name);
    bool RecordPairEdits(const ClassToClassRule& pair, const AttrMgr& before) const;
    bool ReadPair(FileObj* store, ClassToClassRule* pair) const;

    DesignContext* m_design = nullptr;
    TVector<ClassToClassRule> m_pairs;
};
