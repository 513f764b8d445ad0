/*
 * Holds the definition of a component: its pins, the symbol names of its parts, its pad-to-pin
 * tables and its attributes. Pins belong to parts by part number, and pins with the shared part
 * number serve several parts, as their gate equivalence tells. Symbol names form one flat table
 * with a row for each view and a column for each part, so its layout depends on the part count and
 * the view flags and has to be rebuilt when they change. Pad tables refer to pins by index, which
 * ties them to the order of the pin list. The comparison methods work at different depths, and
 * CopyTo makes a deep copy.
 */
#include "QEN/hostlink/Component.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/NamedAttributes.h"
#include "QEN/hostlink/PadPinMap.h"
#include "cmn/core/AString.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kDiffersHomogeneous = 5802;
constexpr int kDiffersPartCount = 5803;
constexpr int kDiffersType = 5804;
constexpr int kDiffersAltViews = 5805;
constexpr int kDiffersPinCount = 5806;

constexpr std::size_t kMaxNameCharacters = 30;
// Must exceed the longest prefix, since GetRefDesPrefix refuses a smaller buffer and would leave
// it unwritten.
constexpr int kCompareBufferSize = 260;
constexpr int kTableNameBufferSize = 31;
constexpr int kAttributeValueSize = 128;
// The record stores the symbol-name count in 16 bits; no table grows beyond it.
constexpr std::int64_t kMaxSymbolEntries = INT16_MAX;

bool SameTextNoCase(const char* a, const char* b)
{
    return std::strlen(a) == std::strlen(b) && GenStrCompareNoCase(a, b) == 0;
}

}  // namespace

Component::Component(short id) : SetObj(id)
{
    kind = kKind;
}

Component::~Component()
{
    DeleteMaps();
    DeletePins();
}

bool Component::SetName(const char* name)
{
    // The limit counts characters without the terminator: 30 pass, 31 are refused and the old name
    // stays.
    if (!GEN_CHECK(name != nullptr) || std::strlen(name) > kMaxNameCharacters)
        return false;
    return SetObj::SetName(name);
}

void Component::DeletePins()
{
    // The array holds untyped pointers, so the element type has to be named for the right
    // destructor to run. Dropping the array alone would not delete the pins.
    if (pins)
        pins->DeleteAll<ComponentPin>();
    pins.reset();
}

void Component::DeleteMaps()
{
    if (padPinMaps)
        padPinMaps->DeleteAll<PadPinMap>();
    padPinMaps.reset();
}

// Part count, view flags and attributes stay as they are. The symbol table is then shorter than
// GetSymbolEntryCount says, which the symbol name methods allow for.
void Component::Clear()
{
    DeleteMaps();
    DeletePins();
    symbolNames.clear();
    refDesPrefix.reset();
}

void Component::GetAltFlags(bool* normal, bool* ieee, bool* deMorgan)
{
    // A component without any view is given the normal one, and this is stored, so asking for the
    // flags can change the object. Each output pointer may be null.
    if (altFlags == 0)
        altFlags = 1;
    if (normal)
        *normal = HasAlt(kNormalView);
    if (ieee)
        *ieee = HasAlt(kIeeeView);
    if (deMorgan)
        *deMorgan = HasAlt(kDeMorganView);
}

bool Component::HasAlt(int view) const
{
    // The range check comes first because shifting by a negative count is undefined.
    return view >= 0 && view <= kDeMorganView && ((altFlags >> view) & 1) != 0;
}

// The highest view present sets the number of rows, even when a lower one is missing. With only
// the normal and De Morgan views there are still 3 rows, so that a view's number can serve
// directly as its row.
int Component::GetSymbolRows() const
{
    if (HasAlt(kDeMorganView))
        return 3;
    if (HasAlt(kIeeeView))
        return 2;
    return HasAlt(kNormalView) ? 1 : 0;
}

int Component::GetSymbolEntryCount() const
{
    if (partCount < 1)
        return 0;
    // Computed in 64 bits because the product can exceed an int: 3 rows of 1,000,000,000 parts are
    // 3,000,000,000 entries, which is cut to INT32_MAX.
    const std::int64_t entries = static_cast<std::int64_t>(GetSymbolRows()) * partCount;
    return static_cast<int>(std::min<std::int64_t>(entries, INT32_MAX));
}

bool Component::SetSourceLibrary(const char* text)
{
    // The terminator counts towards the size, so the longest text accepted has kSourceLibrarySize
    // - 1 characters.
    if (!GEN_CHECK(text != nullptr) || std::strlen(text) + 1 > kSourceLibrarySize)
        return false;
    sourceLibrary = text;
    return true;
}

int Component::GetSourceLibrary(char* buffer, int length) const
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    GenStrCopy(buffer, sourceLibrary.GetString(), length);
    return static_cast<int>(std::strlen(buffer));
}

bool Component::SetRefDesPrefix(const char* text)
{
    if (!GEN_CHECK(text != nullptr) || !GEN_CHECK(std::strlen(text) <= kMaxPrefixLength))
        return false;
    // The copy is made before the old prefix is let go. A failed allocation thus leaves the old
    // prefix in place, and the text may even be the component's present prefix.
    std::unique_ptr<char[]> copy(GenStrDup(text));
    if (!copy)
        return false;
    refDesPrefix = std::move(copy);
    return true;
}

int Component::GetRefDesPrefix(char* buffer, int length) const
{
    // Asking for room for the longest prefix means that a prefix set through SetRefDesPrefix is
    // never cut.
    if (!GEN_CHECK(buffer != nullptr && length > kMaxPrefixLength))
        return 0;
    GenStrCopy(buffer, refDesPrefix ? refDesPrefix.get() : "", length);
    return static_cast<int>(std::strlen(buffer));
}

// Pins.

VaskoArray& Component::PinList()
{
    if (!pins)
        pins = std::make_unique<VaskoArray>(4);
    return *pins;
}

// Pin numbers are unique within a component, ignoring case. A pin refused here is not stored and
// remains the caller's.
bool Component::CanTakePin(const ComponentPin* pin) const
{
    if (!GEN_CHECK(pin != nullptr) || !GEN_CHECK(pin->GetPinNumber() != nullptr))
        return false;
    return !HasPin(pin->GetPinNumber());
}

bool Component::AddPin(ComponentPin* pin)
{
    return CanTakePin(pin) && PinList().Add(pin);
}

bool Component::AddPinSorted(ComponentPin* pin)
{
    if (!CanTakePin(pin))
        return false;
    const char* number = pin->GetPinNumber();
    const int length = static_cast<int>(std::strlen(number));
    // Without a pin that sorts later, the new one goes to the end.
    int at = GetPinCount();
    for (int i = 0; i < GetPinCount(); ++i) {
        const char* other = GetPin(i)->GetPinNumber();
        // Stops at the first pin that sorts after the new one, which presumes a list already in
        // order. With pins 1, 2 and 4, number 3 stops at index 2 and is put before 4.
        if (GenStrNaturalCompareN(number, length, other, static_cast<int>(std::strlen(other))) < 0) {
            at = i;
            break;
        }
    }
    return PinList().InsertAt(pin, at);
}

bool Component::InsertPin(ComponentPin* pin, int index)
{
    if (!GEN_CHECK(index >= 0 && index <= GetPinCount()))
        return false;
    return CanTakePin(pin) && PinList().InsertAt(pin, index);
}

// The pin leaves the list undeleted and belongs to the caller from then on.
ComponentPin* Component::RemovePinAt(int index)
{
    if (!GEN_CHECK(index >= 0 && index < GetPinCount()))
        return nullptr;
    return static_cast<ComponentPin*>(pins->RemoveAt(index, true));
}

bool Component::ReplacePinAt(ComponentPin* pin, int index)
{
    if (!GEN_CHECK(pin != nullptr) || !GEN_CHECK(index >= 0 && index < GetPinCount()))
        return false;
    // Putting a pin where it already stands must end here, since the next step would delete the
    // very pin that is to be inserted.
    if (GetPin(index) == pin)
        return true;
    delete static_cast<ComponentPin*>(pins->RemoveAt(index, false));
    return pins->InsertAt(pin, index);
}

// An index out of range gives null without a report. FindPinByNumber relies on this when it passes
// on the -1 of a failed search.
ComponentPin* Component::GetPin(int index) const
{
    if (index < 0 || index >= GetPinCount())
        return nullptr;
    void* item = nullptr;
    pins->GetAt(&item, index);
    return static_cast<ComponentPin*>(item);
}

int Component::GetPinCount() const
{
    return pins ? pins->GetCount() : 0;
}

int Component::FindPinIndexByNumber(const char* number) const
{
    if (!GEN_CHECK(number != nullptr))
        return -1;
    for (int i = 0; i < GetPinCount(); ++i) {
        const ComponentPin* pin = GetPin(i);
        if (pin && pin->GetPinNumber() && GenStrCompareNoCase(pin->GetPinNumber(), number) == 0)
            return i;
    }
    return -1;
}

ComponentPin* Component::FindPinByNumber(const char* number) const
{
    return GetPin(FindPinIndexByNumber(number));
}

bool Component::HasPin(const char* number) const
{
    return FindPinIndexByNumber(number) >= 0;
}

// Despite its name this compares pin numbers; only power pins are considered.
bool Component::HasPowerPinNamed(const char* number) const
{
    if (!GEN_CHECK(number != nullptr))
        return false;
    for (int i = 0; i < GetPinCount(); ++i) {
        const ComponentPin* pin = GetPin(i);
        if (pin && pin->IsPowerPin() && pin->GetPinNumber() && GenStrCompareNoCase(pin->GetPinNumber(), number) == 0)
            return true;
    }
    return false;
}

// Tells whether a shared pin serves the given part. Equivalence 0 means it serves all parts;
// otherwise the part must have a pin of its own with the same equivalence. A shared pin of
// equivalence 2 serves part 3 only if some pin has part number 3 and equivalence 2.
bool Component::SharedByPart(const ComponentPin* shared, int part) const
{
    if (shared->gateEquivalence == 0)
        return true;
    if (part <= 0)
        return false;
    for (int i = 0; i < GetPinCount(); ++i) {
        const ComponentPin* pin = GetPin(i);
        if (pin && pin->gateEquivalence == shared->gateEquivalence && pin->partNumber == part)
            return true;
    }
    return false;
}

// The first pin in list order that fits is returned, so a shared pin listed earlier wins over the
// part's own pin. A symbol pin number of 0 matches any pin.
ComponentPin* Component::FindPin(int part, int symbolPinNumber, bool includeShared) const
{
    for (int i = 0; i < GetPinCount(); ++i) {
        ComponentPin* pin = GetPin(i);
        if (!pin || (symbolPinNumber != 0 && pin->symbolPinNumber != symbolPinNumber))
            continue;
        if (pin->partNumber == part)
            return pin;
        if (includeShared && pin->partNumber == ComponentPin::kSharedPart && SharedByPart(pin, part))
            return pin;
    }
    return nullptr;
}

bool Component::CollectPinsOfPart(int part, VaskoArray* found) const
{
    if (!GEN_CHECK(found != nullptr && found->GetCount() == 0))
        return false;
    // Tries the symbol pin numbers from 1 up to the pin count, so the result is ordered by symbol
    // pin number and has at most one pin for each. The array receives the component's own pins,
    // not copies.
    for (int n = 1; n <= GetPinCount(); ++n)
        if (ComponentPin* pin = FindPin(part, n, true))
            found->Add(pin);
    return true;
}

// Unlike CollectPinsOfPart this appends to what the array already holds; the result counts only
// the pins added now.
int Component::CollectSharedPins(int part, VaskoArray* found) const
{
    if (!GEN_CHECK(found != nullptr))
        return 0;
    int count = 0;
    for (int i = 0; i < GetPinCount(); ++i) {
        ComponentPin* pin = GetPin(i);
        if (pin && pin->partNumber == ComponentPin::kSharedPart && SharedByPart(pin, part)) {
            found->Add(pin);
            ++count;
        }
    }
    return count;
}

int Component::CountPartlessPins() const
{
    int count = 0;
    for (int i = 0; i < GetPinCount(); ++i)
        if (GetPin(i)->partNumber == ComponentPin::kSharedPart)
            ++count;
    return count;
}

void Component::NormalizeSinglePartPins()
{
    // A single pin with part 1 and symbol pin 1 is a proper assignment. Two or more pins that all
    // carry these numbers cannot be told apart by them, so the numbers are cleared.
    if (GetPinCount() < 2)
        return;
    // All pins are checked before the first is changed, so either every pin is reset or none is.
    for (int i = 0; i < GetPinCount(); ++i)
        if (GetPin(i)->partNumber != 1 || GetPin(i)->symbolPinNumber != 1)
            return;
    for (int i = 0; i < GetPinCount(); ++i) {
        GetPin(i)->partNumber = 0;
        GetPin(i)->symbolPinNumber = 0;
    }
}

// Parts and symbols.

bool Component::SetPartCountAndViews(int count, bool normal, bool ieee, bool deMorgan)
{
    if (!GEN_CHECK(count >= 0))
        return false;
    // One bit for each view, at the position HasAlt reads.
    const std::uint8_t views = static_cast<std::uint8_t>((normal ? 1 : 0) | (ieee ? 2 : 0) | (deMorgan ? 4 : 0));
    if (count == partCount && (altFlags & 7) == views)
        return true;
    const int newRows = deMorgan ? 3 : ieee ? 2 : normal ? 1 : 0;
    // The limit is checked before anything changes: 3 views of 10922 parts give 32766 entries and
    // pass, while 10923 parts give 32769 and are refused.
    const std::int64_t entries = count < 1 ? 0 : static_cast<std::int64_t>(newRows) * count;
    if (entries > kMaxSymbolEntries)
        return false;
    // Names are moved into a new table because a changed part count shifts every row but the
    // first. All ways to fail lie before the first move, so a refused call leaves the component as
    // it was.
    std::vector<std::unique_ptr<char[]>> table;
    try {
        table.resize(static_cast<std::size_t>(entries));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int oldRows = GetSymbolRows();
    for (int v = 0; v < std::min(newRows, oldRows); ++v) {
        for (int p = 1; p <= std::min(count, partCount); ++p) {
            // Each name keeps its view and part, not its index. Going from 2 to 4 parts, the name
            // of view 1, part 1 moves from index 1*2+1-1 = 2 to 1*4+1-1 = 4. Names of dropped
            // views or parts go with the old table.
            const std::size_t from = static_cast<std::size_t>(v) * static_cast<std::size_t>(partCount) + p - 1;
            if (from < symbolNames.size())
                table[static_cast<std::size_t>(v) * static_cast<std::size_t>(count) + p - 1] =
                    std::move(symbolNames[from]);
        }
    }
    symbolNames = std::move(table);
    partCount = count;
    // Only the three view bits are replaced; higher bits keep their value.
    altFlags = static_cast<std::uint8_t>((altFlags & ~7) | views);
    return true;
}

int Component::SymbolIndex(int part, int view) const
{
    // All parts of a homogeneous component share the symbols of part 1, so any part number leads
    // to that column.
    if (homogeneous)
        part = 1;
    if (view < 0 || view > kDeMorganView || part < 1 || part > partCount || !HasAlt(view))
        return -1;
    // Row times row length plus the part, which counts from 1. With 4 parts, view 2 of part 2 is
    // at 2*4+2-1 = 9.
    const std::int64_t index = static_cast<std::int64_t>(view) * partCount + part - 1;
    return index < GetSymbolEntryCount() ? static_cast<int>(index) : -1;
}

int Component::GetSymbolName(int part, int view, char* buffer, int length) const
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    // Emptied first, so that a name that is missing reads as an empty string. IsSameAs compares
    // the buffers without looking at the result and depends on this.
    buffer[0] = '\0';
    const int index = SymbolIndex(part, view);
    if (index < 0 || static_cast<std::size_t>(index) >= symbolNames.size() || !symbolNames[index])
        return 0;
    GenStrCopy(buffer, symbolNames[index].get(), length);
    return static_cast<int>(std::strlen(buffer));
}

bool Component::SetSymbolName(const char* name, int part, int view)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    // Only reports the bad argument; whether the name can be stored is decided by the index below.
    GEN_CHECK(part >= 1 && part <= partCount && view >= 0 && view <= kDeMorganView);
    const int index = SymbolIndex(part, view);
    if (index < 0) {
        // A name that cannot be stored must not leave an older one readable.
        const std::int64_t raw = static_cast<std::int64_t>(view) * partCount + (homogeneous ? 1 : part) - 1;
        if (*name != '\0' && raw >= 0 && raw < static_cast<std::int64_t>(symbolNames.size()))
            symbolNames[static_cast<std::size_t>(raw)].reset();
        return false;
    }
    // A definition read from an older record may have no table, or a shorter one.
    const std::size_t entries = static_cast<std::size_t>(GetSymbolEntryCount());
    if (entries > static_cast<std::size_t>(kMaxSymbolEntries))
        return false;
    if (symbolNames.size() < entries) {
        try {
            symbolNames.resize(entries);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // An empty name is stored as no entry at all, which reads back the same.
    if (*name == '\0') {
        symbolNames[index].reset();
        return true;
    }
    std::unique_ptr<char[]> copy(GenStrDup(name));
    if (!copy)
        return false;
    symbolNames[index] = std::move(copy);
    return true;
}

// Gate equivalence.

int Component::GateEquivalenceOfPart(int part) const
{
    for (int i = 0; i < GetPinCount(); ++i)
        if (GetPin(i)->partNumber == part)
            return GetPin(i)->gateEquivalence;
    return 0;
}

// Gives equivalent parts one common representative. If parts 2, 3 and 5 share an equivalence above
// 0, each of them yields 2; a part without equivalence yields itself.
int Component::LowestEquivalentPart(int part) const
{
    const int equivalence = GateEquivalenceOfPart(part);
    if (equivalence <= 0)
        return part;
    int lowest = part;
    for (int i = 0; i < GetPinCount(); ++i) {
        const ComponentPin* pin = GetPin(i);
        if (pin->gateEquivalence == equivalence && pin->partNumber > 0 && pin->partNumber < lowest)
            lowest = pin->partNumber;
    }
    return lowest;
}

bool Component::EquivalentParts(int part, std::vector<int>* parts) const
{
    if (!GEN_CHECK(parts != nullptr && parts->empty()) || !GEN_CHECK(part >= 1 && part <= partCount))
        return false;
    // The part itself comes first, then its equivalents in the order their pins are listed. The
    // search below keeps a part with several pins from being entered more than once.
    parts->push_back(part);
    const int equivalence = GateEquivalenceOfPart(part);
    if (equivalence <= 0)
        return true;
    for (int i = 0; i < GetPinCount(); ++i) {
        const ComponentPin* pin = GetPin(i);
        if (pin->gateEquivalence != equivalence || pin->partNumber == ComponentPin::kSharedPart)
            continue;
        if (std::find(parts->begin(), parts->end(), pin->partNumber) == parts->end())
            parts->push_back(pin->partNumber);
    }
    return true;
}

bool Component::SetGateEquivalence(int part, int value)
{
    bool found = false;
    for (int i = 0; i < GetPinCount(); ++i) {
        if (GetPin(i)->partNumber == part) {
            GetPin(i)->gateEquivalence = value;
            found = true;
        }
    }
    // A part that has no pins is reported and gives false.
    return GEN_CHECK(found);
}

// The pad-to-pin table.

bool Component::AddPadPinMap(PadPinMap* table, int padCount)
{
    // A table the component holds already is kept, not deleted with the others.
    if (padPinMaps && table)
        padPinMaps->RemoveItem(table, true);
    // The new table replaces all present ones, so exactly one is held afterwards and index 0 is
    // the current one. The old tables are gone even when the new one is null.
    DeleteMaps();
    padPinMaps = std::make_unique<VaskoArray>(4);
    currentMapIndex = 0;
    if (!GEN_CHECK(table != nullptr))
        return false;
    if (!padPinMaps->Add(table))
        return false;
    // With a pad count of 0 the table is kept with the contents it came with. A failed Init gives
    // false, but the component holds the table all the same.
    return padCount == 0 || table->Init(padCount);
}

bool Component::AddPadPinMapNamed(const char* name, int padCount)
{
    std::unique_ptr<PadPinMap> table(new (std::nothrow) PadPinMap);
    // Until the name is accepted the table is owned here and goes away on failure.
    if (!table || !table->SetName(name))
        return false;
    return AddPadPinMap(table.release(), padCount);
}

int Component::GetMapCount() const
{
    return padPinMaps ? padPinMaps->GetCount() : 0;
}

PadPinMap* Component::GetCurrentMap() const
{
    // An index that points past the tables counts as having no current one, and the methods built
    // on this return their empty result: 0, -1, false or null.
    if (currentMapIndex < 0 || currentMapIndex >= GetMapCount())
        return nullptr;
    void* item = nullptr;
    padPinMaps->GetAt(&item, currentMapIndex);
    return static_cast<PadPinMap*>(item);
}

// The copy belongs to the caller. Null means that there is no current table or that copying
// failed.
PadPinMap* Component::CloneCurrentMap() const
{
    const PadPinMap* current = GetCurrentMap();
    if (!current)
        return nullptr;
    std::unique_ptr<PadPinMap> copy(new (std::nothrow) PadPinMap);
    if (!copy || !current->CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

namespace {

// Table names compare on their first 31 characters, ignoring case.
bool TableNamed(PadPinMap* table, const char* name)
{
    char own[kTableNameBufferSize + 1];
    char wanted[kTableNameBufferSize + 1];
    table->GetName(own, sizeof own, 0);
    GenStrCopy(wanted, name, sizeof wanted);
    return GenStrCompareNoCase(own, wanted) == 0;
}

}  // namespace

bool Component::SelectMapByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    for (int i = 0; i < GetMapCount(); ++i) {
        void* item = nullptr;
        padPinMaps->GetAt(&item, i);
        // The first table with the name becomes current; if none has it, the selection stays
        // unchanged.
        if (item && TableNamed(static_cast<PadPinMap*>(item), name)) {
            currentMapIndex = i;
            return true;
        }
    }
    return false;
}

bool Component::SelectMapByIndex(int index)
{
    if (!GEN_CHECK(index >= 0 && index < GetMapCount()))
        return false;
    currentMapIndex = index;
    return true;
}

PadPinMap* Component::RemoveMapByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    for (int i = 0; i < GetMapCount(); ++i) {
        void* item = nullptr;
        padPinMaps->GetAt(&item, i);
        // The table is handed over undeleted and belongs to the caller.
        if (item && TableNamed(static_cast<PadPinMap*>(item), name))
            return static_cast<PadPinMap*>(padPinMaps->RemoveAt(i, true));
    }
    return nullptr;
}

int Component::GetCurrentMapName(char* buffer, int length) const
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    buffer[0] = '\0';
    PadPinMap* current = GetCurrentMap();
    return current ? current->GetName(buffer, length, 0) : 0;
}

int Component::GetCurrentPadCount() const
{
    const PadPinMap* current = GetCurrentMap();
    // A table whose pad array has not been set up counts as having no pads.
    return current && current->pinOfPad ? current->padCount : 0;
}

int Component::PinIndexForPad(int padIndex) const
{
    const PadPinMap* current = GetCurrentMap();
    return current ? current->PinForPad(padIndex) : -1;
}

int Component::PadIndexForPin(int pinIndex) const
{
    const PadPinMap* current = GetCurrentMap();
    return current ? current->PadForPin(pinIndex) : -1;
}

bool Component::SetPinForPad(int padIndex, int pinIndex)
{
    PadPinMap* current = GetCurrentMap();
    return current && current->SetPinForPad(padIndex, pinIndex, GetPinCount());
}

bool Component::SetPinForPadByNumber(int padIndex, const char* pinNumber)
{
    const int pinIndex = FindPinIndexByNumber(pinNumber);
    // An unknown pin number changes nothing in the table.
    return pinIndex >= 0 && SetPinForPad(padIndex, pinIndex);
}

// Attributes.

bool Component::AddAttribute(Attr* attr)
{
    return hostlink::AddNamedAttribute(attributes, attr, true);
}

bool Component::RemoveAttribute(Attr* attr)
{
    return attributes && attr && attributes->Remove(attr) != nullptr;
}

Attr* Component::FindAttributeByName(const char* name) const
{
    return attributes && name ? attributes->FindByName(name) : nullptr;
}

// Starts a walk that NextAttribute continues. The position is kept in the attribute manager, so
// two walks over the same component disturb each other. False, with a null attribute, marks the
// end.
bool Component::FirstAttribute(Attr** out)
{
    if (!GEN_CHECK(out != nullptr))
        return false;
    *out = attributes ? attributes->GetFirst() : nullptr;
    return *out != nullptr;
}

bool Component::NextAttribute(Attr** out)
{
    if (!GEN_CHECK(out != nullptr))
        return false;
    *out = attributes ? attributes->GetNext() : nullptr;
    return *out != nullptr;
}

Attr* Component::FindAttributeById(int nameId) const
{
    if (!attributes)
        return nullptr;
    // The id is turned into its text, which is compared with each attribute's name exactly, case
    // included.
    const AString wanted(nameId);
    for (Attr* attr : attributes->Items()) {
        AString name;
        attr->GetNameString(&name);
        if (std::strcmp(name.GetString(), wanted.GetString()) == 0)
            return attr;
    }
    return nullptr;
}

char* Component::GetAttributeValueById(int nameId) const
{
    const Attr* attr = FindAttributeById(nameId);
    if (!attr)
        return nullptr;
    // The value passes through a fixed buffer, so at most 127 characters and the terminator come
    // back. The result is a new string that the caller must free; null means there is no such
    // attribute.
    char value[kAttributeValueSize];
    attr->GetValue(value, sizeof value);
    return GenStrDup(value);
}

void Component::SetAttributes(AttrMgr* manager)
{
    // Takes ownership of the manager. Resetting to the manager already held would delete it and
    // keep a dangling pointer, hence the test. Null removes the attributes.
    if (manager != attributes.get())
        attributes.reset(manager);
}

AttrMgr* Component::CloneAttributes() const
{
    return attributes ? attributes->Clone() : nullptr;
}

char* Component::GetValueAttribute() const
{
    return GetAttributeValueById(kValueNameId);
}

bool Component::SetValueAttribute(const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return false;
    Attr* attr = FindAttributeById(kValueNameId);
    if (!attr) {
        // The new attribute is owned here until the component has accepted it and is released only
        // then, so a failure in between deletes it.
        std::unique_ptr<Attr> created(Attr::AttrWithStyle(0));
        if (!created || !created->SetNameById(kValueNameId) || !AddAttribute(created.get()))
            return false;
        attr = created.release();
    }
    return attr->SetValue(text);
}

// Comparison and copy.

bool Component::CompareHeader(const Component* other)
{
    if (other == nullptr)
        return false;
    // Records the reason for the first difference found, which is why the comparison is not const.
    // The code says something only after a false result, and a null argument sets none.
    const auto differs = [this](int code) {
        lastCompareCode = code;
        return false;
    };
    if (homogeneous != other->homogeneous)
        return differs(kDiffersHomogeneous);
    if (partCount != other->partCount)
        return differs(kDiffersPartCount);
    if (componentType != other->componentType)
        return differs(kDiffersType);
    // The normal view's bit is shifted out and does not count: flags 0 and 1 are equal here,
    // whereas 1 and 3 differ in the IEEE view.
    if ((altFlags >> 1) != (other->altFlags >> 1))
        return differs(kDiffersAltViews);
    if (!pins && !other->pins)
        return true;
    if (!pins || !other->pins || GetPinCount() != other->GetPinCount())
        return differs(kDiffersPinCount);
    // Pins are compared position by position, so the same pins in another order are a difference.
    // The code of the pin that differs is passed on as the component's own.
    for (int i = 0; i < GetPinCount(); ++i) {
        ComponentPin* pin = GetPin(i);
        if (!pin->Compare(other->GetPin(i)))
            return differs(pin->lastCompareCode);
    }
    return true;
}

bool Component::IsSameAs(const Component* other)
{
    if (!GEN_CHECK(other != nullptr) || !CompareHeader(other))
        return false;
    if (!SameTextNoCase(sourceLibrary.GetString(), other->sourceLibrary.GetString()))
        return false;
    char mine[kCompareBufferSize];
    char theirs[kCompareBufferSize];
    GetRefDesPrefix(mine, sizeof mine);
    other->GetRefDesPrefix(theirs, sizeof theirs);
    if (!SameTextNoCase(mine, theirs))
        return false;
    GetCurrentMapName(mine, sizeof mine);
    other->GetCurrentMapName(theirs, sizeof theirs);
    if (!SameTextNoCase(mine, theirs))
        return false;
    if (alphaPartNumbering != other->alphaPartNumbering)
        return false;
    // Beyond the longer table every name is empty on both sides.
    const std::size_t stored = std::max(symbolNames.size(), other->symbolNames.size());
    // Limits the loop to parts that can have a name. With a part count of 1000 and 12 stored
    // entries only parts 1 to 12 are visited.
    const int lastPart = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(partCount, 0)), stored));
    for (int part = 1; part <= lastPart; ++part) {
        for (int view = kNormalView; view <= kDeMorganView; ++view) {
            GetSymbolName(part, view, mine, sizeof mine);
            other->GetSymbolName(part, view, theirs, sizeof theirs);
            if (!SameTextNoCase(mine, theirs))
                return false;
        }
    }
    return true;
}

bool Component::SameAttributes(const Component* other) const
{
    if (!GEN_CHECK(other != nullptr))
        return false;
    const int count = attributes ? attributes->GetCount() : 0;
    const int otherCount = other->attributes ? other->attributes->GetCount() : 0;
    if (count == 0 && otherCount == 0)
        return true;
    if (count != otherCount)
        return false;
    // The counts are equal and not 0 at this point, so both components have a manager.
    for (Attr* attr : attributes->Items()) {
        // The reference designator may differ between components that otherwise have the same
        // attributes.
        if (attr->HasNameId(kRefDesNameId))
            continue;
        AString name;
        attr->GetNameString(&name);
        const Attr* match = other->attributes->FindByName(name.GetString());
        if (!match || !attr->CompareName(match))
            return false;
        AString value;
        AString otherValue;
        attr->GetValueString(&value);
        match->GetValueString(&otherValue);
        if (value != otherValue)
            return false;
    }
    return true;
}

bool Component::SameStructure(const Component* other) const
{
    if (!GEN_CHECK(other != nullptr))
        return false;
    // The flags are compared whole, so unlike in CompareHeader the normal view counts too.
    if (homogeneous != other->homogeneous || partCount != other->partCount || altFlags != other->altFlags)
        return false;
    // Equal counts let the loop read both arrays by one index; with no tables it never touches
    // them.
    if (GetMapCount() != other->GetMapCount())
        return false;
    for (int i = 0; i < GetMapCount(); ++i) {
        void* mine = nullptr;
        void* theirs = nullptr;
        padPinMaps->GetAt(&mine, i);
        other->padPinMaps->GetAt(&theirs, i);
        char a[kTableNameBufferSize];
        char b[kTableNameBufferSize];
        static_cast<PadPinMap*>(mine)->GetName(a, sizeof a, 0);
        static_cast<PadPinMap*>(theirs)->GetName(b, sizeof b, 0);
        if (GenStrCompareNoCase(a, b) != 0)
            return false;
    }
    if (GetPinCount() != other->GetPinCount())
        return false;
    for (int i = 0; i < GetPinCount(); ++i)
        if (!GetPin(i)->Compare(other->GetPin(i)))
            return false;
    return true;
}

// The target must be another component, since its pins are deleted before those of this one are
// cloned. A failure midway returns false and leaves the target partly overwritten.
bool Component::CopyTo(Component* target) const
{
    if (!GEN_CHECK(target != nullptr) || !SetObj::CopyTo(target))
        return false;
    target->componentType = componentType;
    target->homogeneous = homogeneous;
    target->partCount = partCount;
    target->altFlags = altFlags;
    target->alphaPartNumbering = alphaPartNumbering;
    for (int i = 0; i < GetMapCount(); ++i) {
        void* item = nullptr;
        padPinMaps->GetAt(&item, i);
        std::unique_ptr<PadPinMap> copy(new (std::nothrow) PadPinMap);
        if (!copy || !static_cast<PadPinMap*>(item)->CopyTo(copy.get()) || !target->AddPadPinMap(copy.release(), 0))
            return false;
    }
    // The names are duplicated into a local table first, so the target's own names are replaced
    // only once every copy has succeeded. Missing entries stay missing.
    std::vector<std::unique_ptr<char[]>> table(symbolNames.size());
    for (std::size_t i = 0; i < symbolNames.size(); ++i) {
        if (!symbolNames[i])
            continue;
        table[i].reset(GenStrDup(symbolNames[i].get()));
        if (!table[i])
            return false;
    }
    target->symbolNames = std::move(table);
    target->refDesPrefix.reset();
    if (refDesPrefix) {
        target->refDesPrefix.reset(GenStrDup(refDesPrefix.get()));
        if (!target->refDesPrefix)
            return false;
    }
    target->DeletePins();
    // Cloning in list order keeps every pin at its index, which the pad tables use to refer to it.
    for (int i = 0; i < GetPinCount(); ++i) {
        ComponentPin* copy = GetPin(i)->Clone();
        if (!copy)
            return false;
        target->PinList().Add(copy);
    }
    // Dropped first, so a component without attributes leaves the target without any as well.
    target->attributes.reset();
    if (attributes) {
        target->attributes.reset(attributes->Clone());
        if (!target->attributes)
            return false;
    }
    target->sourceLibrary = sourceLibrary;
    return true;
}
