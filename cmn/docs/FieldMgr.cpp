/*
 * Keeps a design's field data in four tables that share one set number: the set names, the field
 * values and two note lists. Lookups take a layer id, turn it into a set number through the active
 * design and then ask one table. Loading and saving walk the four tables in the same order. A set
 * has to be added to all of them together, or a number good for one table would miss in another.
 */
#include "cmn/docs/FieldMgr.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "gen/GenAssert.h"

#include <utility>

namespace {

constexpr int kFirstSetNameId = 2171;
constexpr int kSetKeyword = 20576;
constexpr int kOpenItem = 10567;
constexpr int kCloseItem = 10566;
constexpr int kFirstNotesKeyword = 20578;
constexpr int kSecondNotesKeyword = 20583;
constexpr int kReportSetNameMax = 29;
constexpr int kNestStep = 2;

}  // namespace

FieldMgr::FieldMgr()
{
    BuiltInFieldTable::Initialize();
    const int index = AddSet();
    GEN_CHECK(index == 0);
    fieldSet.SetName(0, AString(kFirstSetNameId).GetString());
}

// The count is read before fieldSet grows, because the other three tables are told how many sets
// there were before the addition. On the constructor's call that is 0, and the new index must be 0
// too.
int FieldMgr::AddSet()
{
    const int previousCount = fieldSet.GetCount();
    const int index = fieldSet.Add();
    fieldTable.AddSet(previousCount);
    firstNotes.AddSet(previousCount);
    secondNotes.AddSet(previousCount);
    return index;
}

void FieldMgr::SetSetName(int index, const char* name)
{
    fieldSet.SetName(index, name);
}

int FieldMgr::GetFieldSetOfLayer(int layerId)
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    const Layer* layer = layers ? layers->GetLayerById(layerId) : nullptr;
    // The constructor creates set 0, so the fallback names a set that a new manager already has.
    return layer ? layer->fieldSet : 0;
}

bool FieldMgr::IsFieldNameKnown(const char* name, int set) const
{
    GEN_CHECK(name != nullptr && *name != '\0');
    return fieldTable.IsFieldNameKnown(name ? name : "", set);
}

CString FieldMgr::GetFieldText(int id, int layerId) const
{
    return fieldTable.GetFieldValue(id, GetFieldSetOfLayer(layerId));
}

CString FieldMgr::GetUserFieldValue(const char* name, int layerId) const
{
    return fieldTable.GetFieldValueByName(name, GetFieldSetOfLayer(layerId));
}

CString FieldMgr::GetNoteText(int list, int noteNumber, int layerId) const
{
    // GetNoteTable takes any number but 0 for the second list, so without this check a list of 5
    // would quietly answer from there.
    if (!GEN_CHECK(list == 0 || list == 1))
        return CString();
    return GetNoteTable(list).GetNote(noteNumber, GetFieldSetOfLayer(layerId)).text;
}

void FieldMgr::ImportTitleField(int position, const char* value)
{
    if (!GEN_CHECK(position >= 0 && position < static_cast<int>(std::size(kTitleFieldIds))))
        return;
    // Returning here keeps what the field already holds instead of blanking it.
    if (!value || !*value)
        return;
    // Position 1, for example, stores into field 8005 of set 0.
    SetFieldValue(kTitleFieldIds[position], value, 0);
}

bool FieldMgr::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(file->recordType == kRecordType && file->readPosition == 0);
    GEN_CHECK(fieldSet.GetCount() == 1);
    // Read into a fresh manager, so damaged field data leaves the sets, values and notes
    // as they were and in step with each other.
    FieldMgr loaded;
    // The chain stops at the first failure, and its order is the order of the records in the file.
    // The set names and each note list need their record loaded first; the field table gets no
    // ReadRecord here and carries on where the set names ended.
    if (!file->ReadRecord(FieldSet::kRecordType) || !loaded.fieldSet.Read(file) || !loaded.fieldTable.Read(file) ||
        !file->ReadRecord(NoteTable::kRecordType) || !loaded.firstNotes.Read(file) ||
        !file->ReadRecord(NoteTable::kRecordType) || !loaded.secondNotes.Read(file))
        return false;
    fieldSet = std::move(loaded.fieldSet);
    fieldTable = std::move(loaded.fieldTable);
    firstNotes = std::move(loaded.firstNotes);
    secondNotes = std::move(loaded.secondNotes);
    return true;
}

bool FieldMgr::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    // The manager's own record holds no data and only marks the start; the tables follow in the
    // order in which Read takes them.
    return file->BeginRecord(kRecordType) && file->EndRecord() && fieldSet.Write(file) && fieldTable.Write(file) &&
           firstNotes.Write(file) && secondNotes.Write(file);
}

bool FieldMgr::WriteReport(RptWritr* writer) const
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    for (int set = 0; set < fieldSet.GetCount(); ++set) {
        // The name is cut to 29 characters before it is escaped, so the cut cannot split an escape
        // sequence.
        if (!writer->WriteString(kSetKeyword) ||
            !writer->Printf(" \"%s\"", EscapeCString(fieldSet.GetName(set).Left(kReportSetNameMax)).GetString()) ||
            !writer->WriteString(kOpenItem))
            return false;
        // With a width of 80, an indent of 78 already fails, since 78 + 2 is not below 80.
        if (writer->indent + kNestStep >= writer->width)
            return false;
        writer->indent += kNestStep;
        const bool written = fieldTable.WriteReport(writer, set) &&
                             firstNotes.WriteReport(writer, kFirstNotesKeyword, set) &&
                             secondNotes.WriteReport(writer, kSecondNotesKeyword, set);
        // The indent is restored before the result is tested, so a failing table still leaves the
        // writer at its old indent.
        writer->indent -= kNestStep;
        if (!written || !writer->WriteString(kCloseItem))
            return false;
    }
    return true;
}
