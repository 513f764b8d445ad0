#pragma once

#include "cmn/docs/FieldSet.h"
#include "cmn/docs/FieldTable.h"
#include "cmn/docs/NoteTable.h"
#include "platform/CString.h"

class FileObj;
class RptWritr;

// The data a design's fields show: named field sets, and per set the values of the
// built-in and user-defined fields and two numbered note lists. A layer names the set
// its fields use by its field-set number. The design reads and writes it as record 113
// with its sub-records and writes it into the design report.
class FieldMgr {
public:
    static constexpr int kRecordType = 113;
    // The older title record's five values, in record order, go to these fields of set 0.
    static constexpr int kTitleFieldIds[5] = {8008, 8005, 8001, 8003, 8006};

    // One set, named by string 2171.
    FieldMgr();
    FieldMgr(const FieldMgr&) = delete;
    FieldMgr& operator=(const FieldMgr&) = delete;

    int AddSet();
    void SetSetName(int index, const char* name);

    // The field-set number of a layer of the active design; 0 without a design, a
    // layer manager or such a layer.
    static int GetFieldSetOfLayer(int layerId);

    bool IsFieldNameKnown(const char* name, int set) const;
    CString GetFieldText(int id, int layerId) const;
    CString GetUserFieldValue(const char* name, int layerId) const;
    // Entry `noteNumber` of the first (0) or second (1) note list.
    CString GetNoteText(int list, int noteNumber, int layerId) const;

    // Stores a built-in field's value in a set.
    void SetFieldValue(int id, const char* value, int set) { fieldTable.SetFieldValue(id, value, set); }
    // Stores value `position` (0..4) of the older title record; an empty value is skipped.
    void ImportTitleField(int position, const char* value);

    // Called with record 113 loaded and unread.
    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    bool WriteReport(RptWritr* writer) const;

    const FieldSet& GetFieldSet() const { return fieldSet; }
    FieldTable& GetFieldTable() { return fieldTable; }
    const FieldTable& GetFieldTable() const { return fieldTable; }
    NoteTable& GetNoteTable(int list) { return list == 0 ? firstNotes : secondNotes; }
    const NoteTable& GetNoteTable(int list) const { return list == 0 ? firstNotes : secondNotes; }

private:
    FieldSet fieldSet;
    FieldTable fieldTable;
    NoteTable firstNotes;
    NoteTable secondNotes;
};
