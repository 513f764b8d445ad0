#pragma once

#include "platform/CString.h"

#include <vector>

class FileObj;

// The ordered names of a design's field sets; a set's index in this list is its set
// number everywhere.
class FieldSet {
public:
    static constexpr int kRecordType = 114;
    // Names are read back cut to 99 characters.
    static constexpr int kNameReadSize = 100;

    // Appends a set named by string 19086, a blank and its index; answers the index.
    int Add();
    void SetName(int index, const char* name);
    CString GetName(int index) const;
    int GetCount() const { return static_cast<int>(names.size()); }

    // Reads record 114, which the caller has loaded. Only the constructor's set may
    // exist: the stored name of set 0 is dropped, every further name adds a set.
    bool Read(FileObj* file);
    bool Write(FileObj* file) const;

private:
    std::vector<CString> names;
};
