/*
 * Answers which attribute names are registered, with the id, object kind and value type of each,
 * and translates kinds, types and value classes to and from their texts. Initialize expands the
 * constant ranges through Register into two stores: a map from name text to entry, and a table of
 * name ids per kind. Single-name queries go through LookupName to the map, while FillAttrNames
 * reads the kind table. Both stores are empty after Shutdown, and every name then counts as
 * user-defined. Functions on the constant tables need only the string table, not Initialize.
 */
#include "cmn/model/objects/AttrReg.h"

#include "cmn/core/AString.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/formula/Unit.h"
#include "gen/GenAssert.h"
#include "gen/tmap.h"
#include "gen/tvector.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <cstdint>
#include <iterator>

namespace {

// Value-type codes of the types without a unit.
enum SpecialType : int {
    // These codes share the valueType and code fields with the Unit enumerators, so each must
    // differ from every Unit value in use; otherwise FindValueType would answer whichever row
    // comes first.
    kTypeLayerName = 6,
    kTypeNetName = 7,
    kTypeBoolean = 41,
    kTypeInteger = 42,
    kTypeString = 43,
};

constexpr int kNameBuckets = 211;

// Kind 0-12 -> the kind's name id (0: no name).
constexpr std::int32_t kKindNameIds[AttrReg::kKindCount] = {
    14500, 14501, 14502, 14503, 14509, 14510, 14507, 14508, 14504, 14511, 14505, 14506, 0,
};

// The registered names: ids first..last of one kind and one value type, in the order
// they are registered (kind by kind, increasing).
struct NameRange {
    // An index into kKindNameIds and the kind table, so it must lie within 0 to kKindCount - 1.
    int kind;
    int valueType;
    int first;
    // Inclusive: 14652 to 14655 registers four names, and a single name repeats its id in both
    // fields.
    int last;
};

// An id may stand under several kinds: 14550 is listed for 3 and 4 and enters both id lists. The
// gaps in kind 10, namely 14625, 14629, 14639 and 14650, are ids that other kinds hold. No row
// uses kind 0, which lets FillAttrNames and GetObjectKind give 0 a meaning of its own.
constexpr NameRange kNames[] = {
    {1, kTypeString, 14526, 14532},
    {1, kTypeString, 14534, 14534},
    {1, kTypeString, 14537, 14537},
    {1, UnitMil, 14533, 14533},
    {1, kTypeLayerName, 14535, 14535},
    {2, UnitMil, 14545, 14546},
    {2, UnitMil, 14548, 14548},
    {2, UnitMil, 14576, 14577},
    {2, UnitMil, 14652, 14655},
    {2, kTypeBoolean, 14540, 14540},
    {2, kTypeBoolean, 14543, 14543},
    {2, kTypeBoolean, 14549, 14549},
    {2, kTypeString, 14542, 14542},
    {2, kTypeString, 14547, 14547},
    {2, kTypeLayerName, 14544, 14544},
    {2, kTypeNetName, 14650, 14650},
    {3, UnitMil, 14550, 14550},
    {3, UnitMil, 14554, 14559},
    {3, UnitMil, 14708, 14709},
    {3, UnitMil, 14737, 14738},
    {4, UnitMil, 14550, 14550},
    {4, UnitMil, 14554, 14559},
    {4, UnitMil, 14652, 14655},
    {4, UnitMil, 14708, 14709},
    {4, kTypeInteger, 14625, 14625},
    {4, kTypeInteger, 14711, 14711},
    {5, UnitMil, 14576, 14577},
    {6, UnitMil, 14533, 14533},
    {6, UnitMil, 14712, 14712},
    {6, kTypeLayerName, 14710, 14710},
    {6, kTypeInteger, 14711, 14711},
    {7, UnitMil, 14732, 14733},
    {7, UnitDeg, 14734, 14735},
    {8, kTypeBoolean, 14570, 14570},
    {8, kTypeBoolean, 14629, 14629},
    {8, kTypeBoolean, 14639, 14639},
    {8, kTypeInteger, 14625, 14625},
    {9, kTypeString, 14739, 14760},
    {10, UnitNone, 14591, 14624},
    {10, UnitNone, 14626, 14628},
    {10, UnitNone, 14630, 14638},
    {10, UnitNone, 14640, 14649},
    {10, UnitNone, 14651, 14651},
    {11, UnitNone, 14660, 14679},
    {12, kTypeString, 14590, 14590},
    {12, kTypeString, 14690, 14694},
};

// The defaults describe a name the registry does not know.
struct NameEntry {
    std::int32_t nameId = AttrReg::kUserDefinedNameId;
    std::int32_t valueType = AttrReg::kNoType;
    std::int32_t kind = 0;
};

// Here nameId is the string id of the kind's own name, while nameIds lists its attributes in
// registration order.
struct KindEntry {
    std::int32_t nameId = 0;
    TVector<std::int32_t> nameIds;
};

// A static inside a function is built on first use, so the registry does not depend on the order
// in which other globals are constructed.
TVector<KindEntry>& Kinds()
{
    static TVector<KindEntry> kinds;
    return kinds;
}

TMap<NameEntry>& Names()
{
    static TMap<NameEntry> names;
    return names;
}

// The entry of a registered name, matched ignoring case. The case switch is as it was
// before afterwards. An empty registry knows no name.
bool LookupName(const char* name, NameEntry* entry)
{
    if (!name || !*name || Names().GetBucketCount() == 0)
        return false;
    // The switch is one static shared by all AString comparisons, so it is saved and put back; an
    // early return between the two assignments would leave it changed for the rest of the program.
    const bool caseSensitive = AString::CaseSensitive;
    AString::CaseSensitive = false;
    const bool found = Names().Lookup(AString(name), *entry);
    AString::CaseSensitive = caseSensitive;
    return found;
}

// Answers null for an unknown code, and each caller chooses its own fallback.
const AttrReg::ValueType* FindValueType(int code)
{
    for (const AttrReg::ValueType& type : AttrReg::kValueTypes) {
        if (type.code == code)
            return &type;
    }
    return nullptr;
}

bool TextEqualsNoCase(int id, const char* name)
{
    // Id 0 means "no name" and matches nothing, not even an empty text; a null name is compared as
    // an empty one.
    return id != 0 && CompareResStringNoCase(id, name ? name : "") == 0;
}

CString TextOf(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? CString(*text) : CString();
}

}  // namespace

// Units of one quantity share a value class: UnitMil, UnitInch and UnitMm all have 8. Searches run
// from the top, so the first matching row wins. The bound must equal the number of rows, since
// missing ones would be filled with zeros and read as real entries.
const AttrReg::ValueType AttrReg::kValueTypes[53] = {
    {UnitNone, 0, 0, 0},
    {UnitMil, 8, 20628, 20711},
    {UnitInch, 8, 20627, 20712},
    {UnitMm, 8, 20629, 20713},
    {UnitCm, 8, 20630, 20714},
    {UnitM, 8, 20636, 20715},
    {UnitUm, 8, 20633, 20716},
    {UnitNm, 8, 20634, 20717},
    {UnitPm, 8, 20635, 20718},
    {UnitRad, 1, 20637, 20719},
    {UnitDeg, 1, 20638, 20720},
    {UnitOhm, 9, 20639, 20721},
    {UnitMho, 10, 20640, 20722},
    {UnitV, 4, 20641, 20723},
    {UnitMV, 4, 20642, 20724},
    {UnitUV, 4, 20643, 20725},
    {UnitNV, 4, 20644, 20726},
    {UnitPV, 4, 20645, 20727},
    {UnitA, 3, 20646, 20728},
    {UnitMA, 3, 20647, 20729},
    {UnitUA, 3, 20648, 20730},
    {UnitNA, 3, 20649, 20731},
    {UnitPA, 3, 20650, 20732},
    {UnitH, 11, 20651, 20733},
    {UnitMH, 11, 20652, 20734},
    {UnitUH, 11, 20653, 20735},
    {UnitNH, 11, 20654, 20736},
    {UnitPH, 11, 20655, 20737},
    {UnitF, 12, 20656, 20738},
    {UnitMF, 12, 20657, 20739},
    {UnitUF, 12, 20658, 20740},
    {UnitNF, 12, 20659, 20741},
    {UnitPF, 12, 20660, 20742},
    {UnitS, 5, 20661, 20743},
    {UnitMs, 5, 20662, 20744},
    {UnitUs, 5, 20663, 20745},
    {UnitNs, 5, 20664, 20746},
    {UnitPs, 5, 20665, 20747},
    {UnitHz, 6, 20669, 20748},
    {UnitKHz, 6, 20670, 20749},
    {UnitMHz, 6, 20671, 20750},
    {UnitGHz, 6, 20678, 20751},
    {UnitW, 13, 20672, 20752},
    {UnitMW, 13, 20673, 20753},
    {UnitUW, 13, 20674, 20754},
    {UnitNW, 13, 20675, 20755},
    {UnitPW, 13, 20677, 20756},
    {kTypeBoolean, 2, 20666, 0},
    {kTypeInteger, 7, 20667, 0},
    {kTypeString, 16, 20668, 0},
    {kTypeLayerName, 14, 20631, 0},
    {kTypeNetName, 15, 20632, 0},
    {UnitApp, 8, 10590, 10591},
};

// Each row's position must equal its code, because GetValueClassNameId indexes by class while
// FindValueClassByName returns the stored code. Class 8 is row 8, string 25012.
const AttrReg::CodeId AttrReg::kValueClassNames[kValueClassCount] = {
    {0, 25004},  {1, 25005},  {2, 25006},  {3, 25007},  {4, 25008},  {5, 25009},
    {6, 25010},  {7, 25011},  {8, 25012},  {9, 25013},  {10, 25014}, {11, 25015},
    {12, 25016}, {13, 25017}, {14, 25018}, {15, 25019}, {16, 25020}, {17, 25021},
};

// Kinds 9 and 12 are absent, so position and kind part company after 8: position 9 holds kind 10,
// string 14505.
const AttrReg::CodeId AttrReg::kConstraintKinds[11] = {
    {0, 14500}, {1, 14501}, {2, 14502}, {3, 14503},  {4, 14509},  {5, 14510},
    {6, 14507}, {7, 14508}, {8, 14504}, {10, 14505}, {11, 14506},
};

void AttrReg::Initialize()
{
    TVector<KindEntry>& kinds = Kinds();
    // Old entries go first, so that a repeated call does not add ids to lists already filled.
    kinds.Resize(0);
    if (!GEN_CHECK(kinds.Resize(kKindCount)))
        return;
    for (int kind = 0; kind < kKindCount; ++kind)
        kinds[kind].nameId = kKindNameIds[kind];
    // The buckets and the kind table must both be in place before the first Register call, which
    // stores into both.
    if (!GEN_CHECK(Names().SetBucketCount(kNameBuckets)))
        return;
    for (const NameRange& range : kNames) {
        for (int id = range.first; id <= range.last; ++id)
            Register(id, range.kind, range.valueType);
    }
}

void AttrReg::Register(int nameId, int kind, int valueTypeCode)
{
    const AString text(nameId);
    // The bound is the table's current size, so a call made before Initialize is turned away
    // rather than indexing an empty table.
    if (!GEN_CHECK(kind >= 0 && static_cast<std::uint32_t>(kind) < Kinds().GetCount()))
        return;
    Names().Insert(text, NameEntry{nameId, valueTypeCode, kind});
    TVector<std::int32_t>& ids = Kinds()[kind].nameIds;
    // If the id list cannot grow, the name can still be looked up but is missing from its kind's
    // listing.
    if (ids.Resize(ids.GetCount() + 1))
        ids[ids.GetCount() - 1] = nameId;
}

bool AttrReg::Shutdown()
{
    Kinds().Resize(0);
    // A bucket count of zero is what LookupName takes as an empty registry.
    Names().SetBucketCount(0);
    return true;
}

int AttrReg::FillObjectKindNames(VaskoSList* list)
{
    if (!GEN_CHECK(list != nullptr))
        return 0;
    // The list's former texts are freed, so it must hold nothing but char strings of its own.
    list->DeleteAll<char>();
    for (int kind = 0; kind < kNamedKindCount; ++kind)
        list->AddResourceString(kKindNameIds[kind]);
    return list->GetCount();
}

int AttrReg::FillAttrNames(int kind, VaskoSList* list)
{
    if (!GEN_CHECK(list != nullptr))
        return 0;
    list->DeleteAll<char>();
    if (!GEN_CHECK(kind >= 0 && kind < kKindCount))
        return 0;
    const TVector<KindEntry>& kinds = Kinds();
    // Kind 0 asks for the names of all named kinds; any other kind gives only its own. Kinds from
    // kNamedKindCount on are therefore listed only when asked for by number.
    const int first = kind == 0 ? 0 : kind;
    const int last = kind == 0 ? kNamedKindCount - 1 : kind;
    // The second condition ends the loop at once when the registry is empty, and the answer is
    // then 0.
    for (int k = first; k <= last && static_cast<std::uint32_t>(k) < kinds.GetCount(); ++k) {
        for (const std::int32_t id : kinds[k].nameIds)
            list->InsertResourceStringSorted(id);
    }
    return list->GetCount();
}

int AttrReg::AddObjectKindIds(VaskoCollection* collection)
{
    if (!GEN_CHECK(collection != nullptr))
        return 0;
    // The items are string ids stored in pointer form, so a reader must cast them back and must
    // not dereference or delete them.
    for (int kind = 0; kind < kNamedKindCount; ++kind)
        collection->Add(reinterpret_cast<void*>(static_cast<std::intptr_t>(kKindNameIds[kind])));
    return kNamedKindCount;
}

int AttrReg::GetNameId(const char* name)
{
    NameEntry entry;
    // AttrMgr::FindByName compares this fallback with Attr::kUserDefinedName, so the two constants
    // must stay equal.
    return LookupName(name, &entry) ? entry.nameId : kUserDefinedNameId;
}

int AttrReg::GetObjectKind(const char* name)
{
    NameEntry entry;
    // No name is registered under kind 0, so 0 clearly means unknown.
    return LookupName(name, &entry) ? entry.kind : 0;
}

int AttrReg::GetValueTypeCode(const char* name)
{
    NameEntry entry;
    return LookupName(name, &entry) ? entry.valueType : kNoType;
}

int AttrReg::GetValueClass(const char* name)
{
    NameEntry entry;
    // Zero is ambiguous here: it is the answer for an unknown name and also the class of names
    // registered with UnitNone, such as those of kind 10.
    return LookupName(name, &entry) ? ClassifyTypeCode(entry.valueType) : 0;
}

// Searches the kind's full listing instead of calling LookupName, because an entry records a
// single kind while a name like 14550 belongs to two. Kind 0 searches all named kinds.
bool AttrReg::IsAttrOfKind(int kind, const char* name)
{
    if (!name)
        name = "";
    GEN_CHECK(*name != '\0');
    VaskoSList names;
    FillAttrNames(kind, &names);
    bool found = false;
    for (void* item = VaskoCollection::GetFirst(names); item && !found; item = VaskoCollection::GetNext(names))
        found = platform::AsciiEqualNoCase(static_cast<const char*>(item), name);
    // The texts were allocated for this local list and have to be freed before it goes away.
    names.DeleteAll<char>();
    return found;
}

int AttrReg::FindObjectKindByName(const char* name)
{
    for (int kind = 0; kind < kNamedKindCount; ++kind) {
        if (TextEqualsNoCase(kKindNameIds[kind], name))
            return kind;
    }
    // One past the last named kind means "not found", so a caller must test for it before using
    // the result as a kind.
    return kNamedKindCount;
}

// Takes a position in kConstraintKinds, not a kind number; the two differ from position 9 on.
CString AttrReg::GetObjectKindEntryName(int position)
{
    if (!GEN_CHECK(position >= 0 && position < static_cast<int>(std::size(kConstraintKinds))))
        return CString();
    return TextOf(kConstraintKinds[position].stringId);
}

// UnitInch gives 8 and kTypeString gives 16. An unknown code gives 0, the same as UnitNone.
int AttrReg::ClassifyTypeCode(int code)
{
    const ValueType* type = FindValueType(code);
    return type ? type->valueClass : 0;
}

CString* AttrReg::GetTypeName(CString* out, int code)
{
    if (!GEN_CHECK(out != nullptr))
        return out;
    *out = TextOf(GetTypeNameId(code));
    return out;
}

// Compares with each type's text, ignoring case; -1 means that none matched.
int AttrReg::FindTypeCodeByName(const char* name)
{
    for (const ValueType& type : kValueTypes) {
        if (TextEqualsNoCase(type.nameId, name))
            return type.code;
    }
    return -1;
}

// Expects a value class, not a type code: for UnitMil pass its class, 8, which leads to string
// 25012.
CString* AttrReg::GetTypeNameAlt(CString* out, int valueClass)
{
    if (!GEN_CHECK(out != nullptr))
        return out;
    *out = TextOf(GetValueClassNameId(valueClass));
    return out;
}

int AttrReg::GetTypeNameId(int code)
{
    const ValueType* type = FindValueType(code);
    // Unlike ClassifyTypeCode, an unknown code is treated here as a caller's mistake, with 0 as
    // the answer.
    if (!GEN_CHECK(type != nullptr))
        return 0;
    return type->nameId;
}

int AttrReg::GetValueClassNameId(int valueClass)
{
    if (!GEN_CHECK(valueClass >= 0 && valueClass < kValueClassCount))
        return 0;
    return kValueClassNames[valueClass].stringId;
}

int AttrReg::FindValueClassByName(const char* name)
{
    for (const CodeId& entry : kValueClassNames) {
        if (TextEqualsNoCase(entry.stringId, name))
            return entry.code;
    }
    // Callers are expected to pass a known class name. The 0 returned after the check is also a
    // real class, so it does not reveal the miss.
    GEN_CHECK(false);
    return 0;
}
