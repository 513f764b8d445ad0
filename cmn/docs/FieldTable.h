#pragma once

#include "platform/AsciiCase.h"
#include "platform/CString.h"

#include <map>
#include <vector>

class FileObj;
class RptWritr;

// The values of a design's fields, per field set: built-in fields by id, user-defined
// fields by name. Every set holds an entry for each built-in id, and all sets hold the
// same user-defined names.
class FieldTable {
public:
    static constexpr int kHeaderRecord = 124;
    static constexpr int kOldFormRecord = 115;
    static constexpr int kNameRecord = 119;
    static constexpr int kIdRecord = 120;

    struct NameLess {
        bool operator()(const CString& a, const CString& b) const
        {
            return platform::AsciiCompareNoCase(a.view(), b.view()) < 0;
        }
    };
    using IdValues = std::map<int, CString>;
    // Names that differ only in case are one key.
    using NameValues = std::map<CString, CString, NameLess>;

    // Appends a by-id map with every built-in id and an empty value.
    void AddIdSet();
    // Both lists must hold `count` sets. The new set copies the names and ids of the
    // last set with every value emptied; the first set gets the built-in ids only.
    void AddSet(int count);
    int GetSetCount() const { return static_cast<int>(idSets.size()); }

    CString GetFieldValue(int id, int set) const;
    // Built-in ids only: user-defined values go by name.
    void SetFieldValue(int id, const char* value, int set);
    // The user-defined value of `name`, else the value of the built-in field of that
    // name; empty for a name that is neither.
    CString GetFieldValueByName(const char* name, int set) const;
    // Replaces the user-defined value of `name`, else stores the value of the built-in
    // field of that name; stores nothing for a name that is neither.
    void SetUserFieldValue(const char* name, const char* value, int set);
    bool IsFieldNameKnown(const char* name, int set) const;
    // Registers a user-defined field in every set that lacks its name: `value` in
    // `set`, the field's placeholder in every other set.
    void AddUserField(const char* name, const char* value, int set);

    const IdValues& GetIdValues(int set) const;
    const NameValues& GetNameValues(int set) const;

    // Replaces every set with what the file holds (the current form from record 124,
    // or the older single record 115).
    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    bool WriteReport(RptWritr* writer, int set) const;

private:
    bool IsIdSet(int set) const;
    bool IsNameSet(int set) const;
    bool ReadCurrentForm(FileObj* file);
    bool ReadOldForm(FileObj* file);
    // A value read from a file; false when the name cannot be a user-defined field's.
    bool StoreUserField(const CString& name, const CString& value, int set);
    bool StoreById(const CString& name, const CString& value, int set);

    std::vector<IdValues> idSets;
    std::vector<NameValues> nameSets;
};
