#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/SetObj.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

class Attr;
class AttrMgr;
class ComponentPin;
class PadPinMap;
class Property;
class PropertyList;
class RptWritr;
class VaskoArray;

namespace hostlink {

// Turns a component's set name into the name its report prints.
class ComponentNameMapper {
public:
    virtual ~ComponentNameMapper() = default;
    // Writes the printed name into buffer (at most size - 1 characters, terminated).
    virtual void MapName(const char* setName, char* buffer, int size) = 0;
};

}  // namespace hostlink

// A component definition: one library part of the design with its pins, its parts
// (gates) and their symbols in up to three views (normal, IEEE, DeMorgan), the
// reference-designator prefix, the source library, the component type, attributes
// and the pad-to-pin table of the attached footprint pattern.
//
// The symbol-name table holds rows x partCount entries (rows 3 with the DeMorgan view,
// else 2 with the IEEE view, else 1 with the normal view, else 0); view v of part p
// (1-based) is entry v x partCount + p - 1, a null entry meaning "no symbol".
class Component : public SetObj {
public:
    static constexpr std::int32_t kKind = 9;
    static constexpr std::uint8_t kRecordType = kRecordComponent;
    static constexpr int kMaxPrefixLength = 5;
    static constexpr int kSourceLibrarySize = 258;
    // Name ids of the registered attributes the definition treats specially.
    static constexpr int kRefDesNameId = 14526;
    static constexpr int kPartTypeNameId = 14527;
    static constexpr int kValueNameId = 14528;
    // View bits of altFlags.
    enum View { kNormalView = 0, kIeeeView = 1, kDeMorganView = 2 };

    explicit Component(short id);
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Refuses names of 31 characters or more.
    bool SetName(const char* name) override;
    // The group of records that starts with the header record 12. Read expects the
    // header loaded and unread, and leaves the group's closing type-0 record current.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    int GetMaxNameLength() const override { return 31; }
    virtual bool AddAttribute(Attr* attr);
    // Takes the attribute out without deleting it.
    virtual bool RemoveAttribute(Attr* attr);

    // Deletes the pad-to-pin tables, the pins, the symbol-name table and the prefix;
    // attributes, counts, flags and the library stay.
    void Clear();

    // Flags and counts.
    void SetHomogeneous(bool on) { homogeneous = on ? 1 : 0; }
    bool IsHomogeneous() const { return homogeneous != 0; }
    int GetPartCount() const { return partCount; }
    // A component without any view gets the normal view first.
    void GetAltFlags(bool* normal, bool* ieee, bool* deMorgan);
    bool HasAlt(int view) const;
    // Rows of the symbol-name table for the present views.
    int GetSymbolRows() const;
    // rows x partCount, 0 for a part count below 1.
    int GetSymbolEntryCount() const;

    // Fails when the text with its terminator exceeds 258 bytes.
    bool SetSourceLibrary(const char* text);
    int GetSourceLibrary(char* buffer, int length) const;
    // Prefixes of 6 characters or more are refused (reported).
    bool SetRefDesPrefix(const char* text);
    // length must be at least 6.
    int GetRefDesPrefix(char* buffer, int length) const;

    // Pins. The component owns them. A pin needs a number, unique ignoring case.
    bool AddPin(ComponentPin* pin);
    // After the pins whose numbers come before it or compare equal in natural order.
    bool AddPinSorted(ComponentPin* pin);
    // index 0..pin count.
    bool InsertPin(ComponentPin* pin, int index);
    // The pin, taken out (the caller owns it); null for an index out of range.
    ComponentPin* RemovePinAt(int index);
    // Deletes the pin at index and puts pin there.
    bool ReplacePinAt(ComponentPin* pin, int index);
    ComponentPin* GetPin(int index) const;
    int GetPinCount() const;
    bool HasPin(const char* number) const;
    ComponentPin* FindPinByNumber(const char* number) const;
    int FindPinIndexByNumber(const char* number) const;
    bool HasPowerPinNamed(const char* number) const;
    // The first pin of the part with that symbol pin number (0 accepts any). With
    // includeShared a pin of part -1 that the part shares matches too.
    ComponentPin* FindPin(int part, int symbolPinNumber, bool includeShared) const;
    // Appends to the empty collection the pin FindPin(part, n, true) for each n of
    // 1..pin count that has one.
    bool CollectPinsOfPart(int part, VaskoArray* pins) const;
    // Appends every pin of part -1 the part shares; the number appended.
    int CollectSharedPins(int part, VaskoArray* pins) const;
    int CountPartlessPins() const;
    // Two pins or more all on part 1 and symbol pin 1 become pins of no part.
    void NormalizeSinglePartPins();

    // Parts and symbols.
    bool SetPartCountAndViews(int count, bool normal, bool ieee, bool deMorgan);
    // Empty (0) when the view is absent, the part out of range or the entry null.
    int GetSymbolName(int part, int view, char* buffer, int length) const;
    bool SetSymbolName(const char* name, int part, int view);
    const std::vector<std::unique_ptr<char[]>>& GetSymbolTable() const { return symbolNames; }

    // Gate equivalence.
    int GateEquivalenceOfPart(int part) const;
    int LowestEquivalentPart(int part) const;
    // The part, then every other part whose pins carry the same positive gate
    // equivalence, each once, in pin order. parts must be empty.
    bool EquivalentParts(int part, std::vector<int>* parts) const;
    bool SetGateEquivalence(int part, int value);

    // The pad-to-pin table. A component holds at most one: adding one deletes those
    // held before. A non-zero padCount initialises the table as identity.
    bool AddPadPinMap(PadPinMap* table, int padCount);
    bool AddPadPinMapNamed(const char* name, int padCount);
    // A copy of the current table (the caller owns it), or null.
    PadPinMap* CloneCurrentMap() const;
    bool SelectMapByName(const char* name);
    bool SelectMapByIndex(int index);
    // The table of that name taken out (the caller owns it), or null.
    PadPinMap* RemoveMapByName(const char* name);
    int GetMapCount() const;
    PadPinMap* GetCurrentMap() const;
    int GetCurrentMapName(char* buffer, int length) const;
    int GetCurrentPadCount() const;
    int PinIndexForPad(int padIndex) const;
    int PadIndexForPin(int pinIndex) const;
    // Pin index -1 leaves the pad unused; any other must be an index of the pin list.
    bool SetPinForPad(int padIndex, int pinIndex);
    bool SetPinForPadByNumber(int padIndex, const char* pinNumber);

    // Attributes. Lookups by name id match the id's text exactly.
    AttrMgr* GetAttributes() const { return attributes.get(); }
    Attr* FindAttributeByName(const char* name) const;
    bool FirstAttribute(Attr** out);
    bool NextAttribute(Attr** out);
    Attr* FindAttributeById(int nameId) const;
    // A new[] copy of the value (at most 127 characters), or null.
    char* GetAttributeValueById(int nameId) const;
    // Takes over the manager (null removes every attribute).
    void SetAttributes(AttrMgr* manager);
    AttrMgr* CloneAttributes() const;
    char* GetValueAttribute() const;
    bool SetValueAttribute(const char* text);

    // Comparison and copy. CompareHeader leaves its answer's code (5802-5814) in
    // lastCompareCode.
    bool CompareHeader(const Component* other);
    bool SameAttributes(const Component* other) const;
    bool IsSameAs(const Component* other);
    bool SameStructure(const Component* other) const;
    // The target must have no name yet.
    bool CopyTo(Component* target) const;

    // Properties.
    // *out must be null; receives a new list the caller owns.
    bool GetProperties(PropertyList** out);
    // A new property (the caller owns it), or null.
    Property* GetProperty(int propertyId);
    Property* GetAttributeProperty(const char* name);
    bool SetProperty(const Property* property, bool* changed);
    bool ApplyProperties(const PropertyList* list);
    bool StampFirstDate();
    bool StampSecondDate();
    bool StampThirdDate();
    Property* GetFirstDateProperty();
    Property* GetSecondDateProperty();
    Property* GetThirdDateProperty();
    bool HasFirstDate() const;
    bool HasSecondDate() const;
    bool HasThirdDate() const;
    // The clock of the date stamps; null means the system's.
    static inline std::time_t (*clock)() = nullptr;

    // The definition in the keyword form of the host's library text.
    bool WriteReport(RptWritr* writer, const char* name, hostlink::ComponentNameMapper* nameMapper,
                     bool noAttributes, bool useGivenName);

    std::int32_t lastCompareCode = 0;
    std::uint8_t homogeneous = 1;
    std::int32_t partCount = 0;
    std::uint8_t altFlags = 0;
    // ComponentPin*, owned; null until the first pin.
    std::unique_ptr<VaskoArray> pins;
    // PadPinMap*, owned; null until the first table.
    std::unique_ptr<VaskoArray> padPinMaps;
    std::int32_t currentMapIndex = 0;
    // Empty when the component has no table.
    std::vector<std::unique_ptr<char[]>> symbolNames;
    std::unique_ptr<char[]> refDesPrefix;
    std::uint8_t alphaPartNumbering = 1;
    std::int32_t componentType = 0;
    // At most kSourceLibrarySize - 1 characters.
    AString sourceLibrary;
    std::unique_ptr<AttrMgr> attributes;

private:
    bool CanTakePin(const ComponentPin* pin) const;
    VaskoArray& PinList();
    void DeletePins();
    void DeleteMaps();
    // The entry index of a symbol, or -1 outside the table's bounds.
    int SymbolIndex(int part, int view) const;
    // Whether the part shares the pin of part -1: every part does when the pin has no
    // gate equivalence, else the parts of the pins with its gate equivalence.
    bool SharedByPart(const ComponentPin* pin, int part) const;

    bool ReadHeader(FileObj* store, bool* newLayout, char* oldPatternName, int* pinCount);
    bool ReadSymbolTable(FileObj* store);
    bool ReadPins(FileObj* store, int pinCount);
    bool ReadAttributeList(FileObj* store);
    bool ReadTables(FileObj* store);
    bool WriteSymbolTable(FileObj* store) const;

    Property* DateProperty(int propertyId);
    bool StampDate(int propertyId);
    bool SetNamedAttribute(const char* name, const char* value, bool* changed);
    bool IsDateAttribute(const Attr* attr) const;
    Property* MakeAttributeProperty(Attr* attr) const;
    bool WriteReportHeader(RptWritr* writer) const;
    bool WriteReportSymbols(RptWritr* writer) const;
};
