#pragma once

#include "platform/CString.h"

#include <vector>

class FileObj;
class RptWritr;

// One entry of a note list.
struct NoteObj {
    CString text;
    // 0..3, stored as 16 bits.
    int kind = 0;
};

// One numbered list of notes per field set; entries are numbered from 1.
class NoteTable {
public:
    static constexpr int kRecordType = 116;
    static constexpr int kMaxKind = 3;

    // The table must hold `count` lists; appends an empty one.
    void AddSet(int count);
    int GetSetCount() const { return static_cast<int>(sets.size()); }
    int GetNoteCount(int set) const;
    // A copy of entry `number`; an empty note for a number or set out of range.
    NoteObj GetNote(int number, int set) const;
    void SetNote(int number, const char* text, int kind, int set);
    // Appends {empty text, kind 0}; answers the new count (0 for a set out of range).
    int AppendNote(int set);

    // Reads record 116, which the caller has loaded; replaces every list.
    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    // One line per note of the set, under the keyword of string `keywordId`.
    bool WriteReport(RptWritr* writer, int keywordId, int set) const;

private:
    bool IsSet(int set) const;
    bool ReadLists(FileObj* file);

    std::vector<std::vector<NoteObj>> sets;
};
