/*
 * Answers questions about built-in fields, by id from a constant table and by display name from a
 * map built out of it. GetFieldId and IsComputedField go through FindByName and depend on
 * Initialize, while the id functions and FormatPlaceholder work without it. The map is shared by
 * all callers and has no lock, so Initialize and Reset must not overlap a lookup on another
 * thread.
 */
#include "cmn/docs/BuiltInFieldTable.h"

#include "cmn/core/AString.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

struct BuiltInField {
    int id;
    bool computed;
};

// Ascending by id. 8009 and the user-defined id 8019 are not built in.
constexpr BuiltInField kBuiltInFields[] = {
    {8001, false}, {8002, true},  {8003, false},  {8004, true},   {8005, false},
    {8006, false}, {8007, true},  {8008, false},  {8010, true},   {8011, true},
    {8012, false}, {8013, false}, {8014, false},  {8015, false},  {8016, false},
    {8017, false}, {8018, true},  {8020, true},   {8021, true},   {8022, true},
    {25081, true}, {25082, true}, {25151, false}, {25152, false},
};
constexpr std::size_t kBuiltInCount = std::size(kBuiltInFields);

constexpr std::array<int, kBuiltInCount> MakeIds()
{
    std::array<int, kBuiltInCount> ids{};
    for (std::size_t i = 0; i < kBuiltInCount; ++i)
        ids[i] = kBuiltInFields[i].id;
    return ids;
}

constexpr std::array<int, kBuiltInCount> kIds = MakeIds();
// IsBuiltInId searches by halves, so a row added out of order has to stop the build.
static_assert(std::is_sorted(kIds.begin(), kIds.end()));

// Names that differ only in ASCII case count as one key, both when the map is filled and when it
// is searched.
struct NameLess {
    bool operator()(const CString& a, const CString& b) const
    {
        return platform::AsciiCompareNoCase(a.view(), b.view()) < 0;
    }
};

// Display name -> row, filled by Initialize.
std::map<CString, BuiltInField, NameLess>& NameTable()
{
    static std::map<CString, BuiltInField, NameLess> table;
    return table;
}

const BuiltInField* FindByName(const char* name)
{
    const auto& table = NameTable();
    const auto found = table.find(CString(name));
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace

void BuiltInFieldTable::Initialize()
{
    auto& table = NameTable();
    if (!table.empty())
        return;
    // emplace keeps the first row if two display names are equal without case, so the lower id
    // wins.
    for (const BuiltInField& row : kBuiltInFields)
        table.emplace(GetDisplayName(row.id), row);
}

void BuiltInFieldTable::Reset()
{
    NameTable().clear();
}

int BuiltInFieldTable::GetFieldId(const char* name)
{
    const BuiltInField* row = FindByName(name);
    return row ? row->id : kUserField;
}

bool BuiltInFieldTable::IsComputedField(const char* name)
{
    const BuiltInField* row = FindByName(name);
    return row && row->computed;
}

bool BuiltInFieldTable::IsBuiltInId(int id)
{
    return std::binary_search(kIds.begin(), kIds.end(), id);
}

CString BuiltInFieldTable::GetDisplayName(int id)
{
    return AString(id);
}

std::span<const int> BuiltInFieldTable::GetIds()
{
    return kIds;
}

CString BuiltInFieldTable::FormatPlaceholder(int id, const char* name, int noteNumber)
{
    CString text = "{";
    text += name;
    // Name "Note" with number 3 gives "{Note 3}" for a note field and "{Note}" for any other id.
    if (id == kFirstNoteField || id == kSecondNoteField) {
        CString number;
        number.Format(" %d", noteNumber);
        text += number;
    }
    text += "}";
    return text;
}
