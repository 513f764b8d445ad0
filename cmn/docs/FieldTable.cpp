/*
 * Holds field values in two parallel lists indexed by set number, one map by built-in id and one
 * by user-defined name, and moves them to and from a record file and a text report. A lookup by
 * name tries the user-defined map first and falls back to the built-in id of that name. Reading
 * fills a separate table, the names of all sets first and the ids of all sets after them, and
 * replaces this one only when the whole read succeeds. Writing follows the same order, and its
 * header counts must match the records that follow or the read refuses them.
 */
#include "cmn/docs/FieldTable.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/docs/BuiltInFieldTable.h"
#include "gen/GenAssert.h"

#include <utility>

namespace {

constexpr int kFieldKeyword = 20577;
constexpr int kCloseItem = 10566;
constexpr int kReportIdNameMax = 20;
constexpr int kReportIdValueMax = 1999;
constexpr int kReportUserNameMax = 42;
constexpr int kReportUserValueMax = 4000;

// A built-in field's value found among the user-defined values of a set; it is stored
// once the set's built-in values have been read.
struct PutAside {
    int id;
    CString value;
};

bool ReadNameValue(FileObj* file, CString* name, CString* value)
{
    return file->ReadCString(*name) && file->ReadCString(*value);
}

bool ReadEndOfList(FileObj* file)
{
    return file->ReadRecord(FileObj::kEndOfList);
}

// A user-defined field enters every set, so every set names the same fields: a file whose
// sets name different ones is damage, which written back would not read again.
bool NameTheSameFields(const std::vector<FieldTable::NameValues>& sets)
{
    // Equal sizes plus every key found in the first set prove equal key sets, because a map holds
    // no duplicates. {A, B} against {A, C} has equal sizes but fails on C. With no sets the loop
    // never runs, so front() is not reached on an empty list.
    for (const FieldTable::NameValues& values : sets) {
        if (values.size() != sets.front().size())
            return false;
        for (const auto& entry : values)
            if (sets.front().count(entry.first) == 0)
                return false;
    }
    return true;
}

// Name and value are cut before they are escaped, so the limits count unescaped characters and a
// cut cannot fall inside an escape sequence.
bool WriteReportLine(RptWritr* writer, const CString& name, int nameMax, const CString& value, int valueMax)
{
    return writer->WriteString(kFieldKeyword) &&
           writer->Printf(" \"%s\" \"%s\"", EscapeCString(name.Left(nameMax)).GetString(),
                          EscapeCString(value.Left(valueMax)).GetString()) &&
           writer->WriteString(kCloseItem);
}

}  // namespace

bool FieldTable::IsIdSet(int set) const
{
    // Callers convert the set number to an unsigned index right after this test, so a negative
    // number has to be stopped here.
    return GEN_CHECK(set >= 0 && set < static_cast<int>(idSets.size()));
}

bool FieldTable::IsNameSet(int set) const
{
    return GEN_CHECK(set >= 0 && set < static_cast<int>(nameSets.size()));
}

void FieldTable::AddIdSet()
{
    IdValues values;
    for (const int id : BuiltInFieldTable::GetIds())
        values.emplace(id, CString());
    idSets.push_back(std::move(values));
}

void FieldTable::AddSet(int count)
{
    // The count is only compared with the list sizes; one call appends exactly one set to each
    // list.
    GEN_CHECK(count == GetSetCount() && count == static_cast<int>(nameSets.size()));
    if (idSets.empty() || nameSets.empty()) {
        AddIdSet();
        nameSets.emplace_back();
        return;
    }
    // Copying the last set and emptying its values, rather than starting from a blank map, carries
    // the user-defined names into the new set, so all sets go on naming the same fields.
    IdValues ids = idSets.back();
    for (auto& entry : ids)
        entry.second.Empty();
    NameValues names = nameSets.back();
    for (auto& entry : names)
        entry.second.Empty();
    idSets.push_back(std::move(ids));
    nameSets.push_back(std::move(names));
}

// Only built-in ids have entries: an unknown id would enter one set alone, and its
// missing display name would come back from the file as a nameless user field.
CString FieldTable::GetFieldValue(int id, int set) const
{
    if (!GEN_CHECK(BuiltInFieldTable::IsBuiltInId(id)) || !IsIdSet(set))
        return CString();
    const IdValues& values = idSets[static_cast<std::size_t>(set)];
    const auto found = values.find(id);
    return found == values.end() ? CString() : found->second;
}

void FieldTable::SetFieldValue(int id, const char* value, int set)
{
    if (!GEN_CHECK(BuiltInFieldTable::IsBuiltInId(id)) || !IsIdSet(set))
        return;
    idSets[static_cast<std::size_t>(set)][id] = value;
}

CString FieldTable::GetFieldValueByName(const char* name, int set) const
{
    if (!IsNameSet(set))
        return CString();
    const NameValues& values = nameSets[static_cast<std::size_t>(set)];
    const auto found = values.find(CString(name));
    if (found != values.end())
        return found->second;
    const int id = BuiltInFieldTable::GetFieldId(name);
    if (!GEN_CHECK(id != BuiltInFieldTable::kUserField))
        return CString();
    return GetFieldValue(id, set);
}

// Never creates a user-defined name: AddUserField must have registered it first, otherwise the
// name is taken as a built-in one or rejected.
void FieldTable::SetUserFieldValue(const char* name, const char* value, int set)
{
    if (!IsNameSet(set))
        return;
    NameValues& values = nameSets[static_cast<std::size_t>(set)];
    const auto found = values.find(CString(name));
    if (found != values.end()) {
        found->second = value;
        return;
    }
    const int id = BuiltInFieldTable::GetFieldId(name);
    if (!GEN_CHECK(id != BuiltInFieldTable::kUserField))
        return;
    SetFieldValue(id, value, set);
}

bool FieldTable::IsFieldNameKnown(const char* name, int set) const
{
    // Built-in names are the same for every set, so they are known even when the set number is out
    // of range.
    if (BuiltInFieldTable::IsBuiltInName(name))
        return true;
    if (!IsNameSet(set))
        return false;
    const NameValues& values = nameSets[static_cast<std::size_t>(set)];
    return values.find(CString(name)) != values.end();
}

void FieldTable::AddUserField(const char* name, const char* value, int set)
{
    if (!GEN_CHECK(name != nullptr && *name != '\0') || !GEN_CHECK(!BuiltInFieldTable::IsBuiltInName(name)))
        return;
    const CString placeholder = BuiltInFieldTable::FormatPlaceholder(BuiltInFieldTable::kUserField, name, 0);
    // emplace leaves an existing entry alone, so registering a known name again changes no value.
    // With three sets, adding a new name with value "A" for set 1 stores "A" there and the
    // placeholder in sets 0 and 2.
    for (std::size_t i = 0; i < nameSets.size(); ++i)
        nameSets[i].emplace(CString(name), static_cast<int>(i) == set ? CString(value) : placeholder);
}

const FieldTable::IdValues& FieldTable::GetIdValues(int set) const
{
    // The shared empty map gives the returned reference something to refer to when the set number
    // is bad. A reference to a real set can be invalidated by AddSet or Read, so it should not be
    // kept across them.
    static const IdValues kNone;
    return IsIdSet(set) ? idSets[static_cast<std::size_t>(set)] : kNone;
}

const FieldTable::NameValues& FieldTable::GetNameValues(int set) const
{
    static const NameValues kNone;
    return IsNameSet(set) ? nameSets[static_cast<std::size_t>(set)] : kNone;
}

// A file's field without a name, or one under a built-in field's name where only
// user-defined fields are kept, is damage: the read is refused.
bool FieldTable::StoreUserField(const CString& name, const CString& value, int set)
{
    if (name.IsEmpty() || BuiltInFieldTable::IsBuiltInName(name.GetString()))
        return false;
    AddUserField(name.GetString(), value.GetString(), set);
    // AddUserField does not overwrite, so this second call is what stores the value if the name
    // already exists in the set. A name listed twice for one set ends with its later value.
    SetUserFieldValue(name.GetString(), value.GetString(), set);
    return true;
}

bool FieldTable::StoreById(const CString& name, const CString& value, int set)
{
    const int id = BuiltInFieldTable::GetFieldId(name.GetString());
    if (id == BuiltInFieldTable::kUserField)
        return StoreUserField(name, value, set);
    SetFieldValue(id, value.GetString(), set);
    return true;
}

bool FieldTable::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    // Read into a fresh table, so a damaged file leaves the values as they were.
    FieldTable loaded;
    if (!file->ReadRecord(FileObj::kAnyRecord))
        return false;
    bool ok = false;
    if (file->recordType == kHeaderRecord)
        ok = loaded.ReadCurrentForm(file);
    else if (file->recordType == kOldFormRecord)
        ok = loaded.ReadOldForm(file);
    if (!ok)
        return false;
    *this = std::move(loaded);
    return true;
}

bool FieldTable::ReadCurrentForm(FileObj* file)
{
    int setCount = 0;
    int namesPerSet = 0;
    int idsPerSet = 0;
    if (!file->ReadLong(&setCount) || !file->ReadLong(&namesPerSet) || !file->ReadLong(&idsPerSet))
        return false;
    // The counts must describe the records that follow.
    if (setCount < 0)
        return false;

    std::vector<PutAside> putAside;
    for (int j = 0; j < setCount; ++j) {
        nameSets.emplace_back();
        int read = 0;
        while (file->PeekRecordType() == kNameRecord) {
            CString name;
            CString value;
            if (!file->ReadRecord(kNameRecord) || !ReadNameValue(file, &name, &value))
                return false;
            // Counts records rather than map entries, because values put aside and repeated names
            // also belong to the stored count.
            ++read;
            const int id = BuiltInFieldTable::GetFieldId(name.GetString());
            if (id != BuiltInFieldTable::kUserField) {
                // The set's by-id map does not exist until the second loop, so the value cannot be
                // stored yet.
                putAside.push_back({id, value});
            } else if (!StoreUserField(name, value, j)) {
                return false;
            }
        }
        if (!ReadEndOfList(file) || read != namesPerSet)
            return false;
    }
    if (setCount > 0 && putAside.size() % static_cast<std::size_t>(setCount) != 0)
        return false;
    // AddUserField also adds a new name to the sets already read, but not an older name to a later
    // set. If set 0 lists A and B and set 1 lists A and C, set 0 grows to A, B, C while set 1
    // keeps two names, and the file is refused.
    if (!NameTheSameFields(nameSets))
        return false;
    if (!ReadEndOfList(file))
        return false;

    // Values were put aside set by set, so each set owns one contiguous slice. Six values for two
    // sets give a slice of 3, and set 1 takes entries 3 to 5.
    const std::size_t slice = setCount > 0 ? putAside.size() / static_cast<std::size_t>(setCount) : 0;
    for (int m = 0; m < setCount; ++m) {
        // Makes m a valid set number before anything is stored, and gives built-in fields the file
        // does not mention an empty value.
        AddIdSet();
        int read = 0;
        while (file->PeekRecordType() == kIdRecord) {
            int storedId = 0;
            CString name;
            CString value;
            if (!file->ReadRecord(kIdRecord) || !file->ReadLong(&storedId) || !ReadNameValue(file, &name, &value))
                return false;
            ++read;
            // The stored id is not used: the name decides, so a renumbered field keeps its value.
            if (!StoreById(name, value, m))
                return false;
        }
        if (!ReadEndOfList(file) || read != idsPerSet)
            return false;
        // Runs after the set's own id records, so a value put aside replaces the one read by id
        // for the same field.
        const std::size_t first = static_cast<std::size_t>(m) * slice;
        for (std::size_t k = first; k < first + slice; ++k)
            SetFieldValue(putAside[k].id, putAside[k].value.GetString(), m);
    }
    return ReadEndOfList(file);
}

// Everything sits in the one record already loaded, so each list is preceded by its count instead
// of being closed by an end record.
bool FieldTable::ReadOldForm(FileObj* file)
{
    int nameSetCount = 0;
    if (!file->ReadLong(&nameSetCount))
        return false;
    for (int j = 0; j < nameSetCount; ++j) {
        nameSets.emplace_back();
        int count = 0;
        if (!file->ReadLong(&count))
            return false;
        for (int k = 0; k < count; ++k) {
            CString name;
            CString value;
            if (!ReadNameValue(file, &name, &value) || !StoreUserField(name, value, j))
                return false;
        }
    }
    if (!NameTheSameFields(nameSets))
        return false;
    // Every set has both halves: values by id belong to the set of the same number.
    int idSetCount = 0;
    if (!file->ReadLong(&idSetCount) || idSetCount != static_cast<int>(nameSets.size()))
        return false;
    for (int m = 0; m < idSetCount; ++m) {
        AddIdSet();
        int count = 0;
        if (!file->ReadLong(&count))
            return false;
        for (int k = 0; k < count; ++k) {
            int storedId = 0;
            CString name;
            CString value;
            // The stored id is read only to advance to the name, which decides where the value
            // goes.
            if (!file->ReadLong(&storedId) || !ReadNameValue(file, &name, &value) || !StoreById(name, value, m))
                return false;
        }
    }
    return true;
}

bool FieldTable::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(idSets.size() == nameSets.size());
    const int setCount = GetSetCount();
    // The first set can speak for all because every set holds the same names and the same ids.
    const int namesPerSet = nameSets.empty() ? 0 : static_cast<int>(nameSets.front().size());
    const int idsPerSet = idSets.empty() ? 0 : static_cast<int>(idSets.front().size());
    if (!file->BeginRecord(kHeaderRecord) || !file->WriteLong(setCount) || !file->WriteLong(namesPerSet) ||
        !file->WriteLong(idsPerSet) || !file->EndRecord())
        return false;

    for (const NameValues& values : nameSets) {
        GEN_CHECK(static_cast<int>(values.size()) == namesPerSet);
        for (const auto& [name, value] : values) {
            if (!file->BeginRecord(kNameRecord) || !file->WriteString(name.GetString()) ||
                !file->WriteString(value.GetString()) || !file->EndRecord())
                return false;
        }
        // Closes one set's list, and a further empty record closes the whole half. Two sets of one
        // name each give name, empty, name, empty, empty.
        if (!file->WriteEmptyRecord())
            return false;
    }
    if (!file->WriteEmptyRecord())
        return false;

    for (const IdValues& values : idSets) {
        GEN_CHECK(static_cast<int>(values.size()) == idsPerSet);
        for (const auto& [id, value] : values) {
            // The display name goes out beside the id because reading matches the field by name.
            if (!file->BeginRecord(kIdRecord) || !file->WriteLong(id) ||
                !file->WriteString(BuiltInFieldTable::GetDisplayName(id).GetString()) ||
                !file->WriteString(value.GetString()) || !file->EndRecord())
                return false;
        }
        if (!file->WriteEmptyRecord())
            return false;
    }
    return file->WriteEmptyRecord();
}

bool FieldTable::WriteReport(RptWritr* writer, int set) const
{
    if (!GEN_CHECK(writer != nullptr) || !IsIdSet(set) || !IsNameSet(set))
        return false;
    // Built-in fields come out in id order without the computed ones, then user-defined fields in
    // name order regardless of case.
    for (const auto& [id, value] : idSets[static_cast<std::size_t>(set)]) {
        const CString name = BuiltInFieldTable::GetDisplayName(id);
        if (BuiltInFieldTable::IsComputedField(name.GetString()))
            continue;
        if (!WriteReportLine(writer, name, kReportIdNameMax, value, kReportIdValueMax))
            return false;
    }
    for (const auto& [name, value] : nameSets[static_cast<std::size_t>(set)]) {
        if (!WriteReportLine(writer, name, kReportUserNameMax, value, kReportUserValueMax))
            return false;
    }
    return true;
}
