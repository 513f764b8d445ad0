/*
 * Keeps notes in numbered sets, stores all sets in a single file record and prints one set as
 * report text. Sets count from 0 and notes within a set from 1. Loading goes through the same
 * AddSet, AppendNote and SetNote calls that build a table by hand, so the order of the record
 * gives the numbers.
 */
#include "cmn/docs/NoteTable.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "gen/GenAssert.h"

#include <array>

namespace {

constexpr int kReportMaxText = 4000;
constexpr int kKindKeyword = 20579;
constexpr std::array<int, 3> kKindNameIds = {20580, 20581, 20582};
constexpr int kCloseKind = 10569;
constexpr int kCloseItem = 10566;

}  // namespace

bool NoteTable::IsSet(int set) const
{
    return GEN_CHECK(set >= 0 && set < GetSetCount());
}

// `count` is the index the caller expects the new set to get. A mismatch is reported, but the set
// is appended all the same.
void NoteTable::AddSet(int count)
{
    GEN_CHECK(count == GetSetCount());
    sets.emplace_back();
}

int NoteTable::GetNoteCount(int set) const
{
    if (!IsSet(set))
        return 0;
    return static_cast<int>(sets[static_cast<std::size_t>(set)].size());
}

// Note 1 is element 0. A bad set or number is reported and gives an empty note.
NoteObj NoteTable::GetNote(int number, int set) const
{
    if (!IsSet(set))
        return NoteObj();
    const auto& notes = sets[static_cast<std::size_t>(set)];
    if (!GEN_CHECK(number >= 1 && number <= static_cast<int>(notes.size())))
        return NoteObj();
    return notes[static_cast<std::size_t>(number - 1)];
}

void NoteTable::SetNote(int number, const char* text, int kind, int set)
{
    if (!IsSet(set))
        return;
    auto& notes = sets[static_cast<std::size_t>(set)];
    if (!GEN_CHECK(number >= 1 && number <= static_cast<int>(notes.size())))
        return;
    notes[static_cast<std::size_t>(number - 1)] = NoteObj{CString(text), kind};
}

// The size after appending is the new note's number. 0 is never a valid number and so signals a
// bad set.
int NoteTable::AppendNote(int set)
{
    if (!IsSet(set))
        return 0;
    auto& notes = sets[static_cast<std::size_t>(set)];
    notes.emplace_back();
    return static_cast<int>(notes.size());
}

bool NoteTable::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(file->recordType == kRecordType && file->readPosition == 0);
    // Read into a fresh table, so a damaged record leaves the notes as they were.
    NoteTable loaded;
    if (!loaded.ReadLists(file))
        return false;
    sets = std::move(loaded.sets);
    return true;
}

bool NoteTable::ReadLists(FileObj* file)
{
    int setCount = 0;
    if (!file->ReadLong(&setCount))
        return false;
    for (int i = 0; i < setCount; ++i) {
        int noteCount = 0;
        if (!file->ReadLong(&noteCount))
            return false;
        AddSet(i);
        for (int j = 1; j <= noteCount; ++j) {
            int length = 0;
            if (!file->ReadLong(&length))
                return false;
            // The stored length sizes the text buffer: it cannot exceed what the record holds.
            if (length < 0 || length > file->LeftInRecord())
                return false;
            CString text;
            // The extra character leaves room for the terminating NUL. The buffer is released
            // before the result is tested, so the string is in order even when the read failed.
            const int read = file->ReadString(text.GetBuffer(length + 1), length + 1);
            text.ReleaseBuffer(read < 0 ? 0 : read);
            short kind = 0;
            if (read < 0 || !file->ReadShort(&kind))
                return false;
            const int number = AppendNote(i);
            GEN_CHECK(number == j);
            SetNote(number, text.GetString(), kind, i);
        }
    }
    return true;
}

// The record holds the set count, then for each set its note count, and for each note the text
// length, the text and the kind. ReadLists expects exactly this order. After the first failure
// `ok` stops all further writes.
bool NoteTable::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    if (!file->BeginRecord(kRecordType))
        return false;
    bool ok = file->WriteLong(GetSetCount());
    for (const auto& notes : sets) {
        ok = ok && file->WriteLong(static_cast<int>(notes.size()));
        for (const NoteObj& note : notes) {
            ok = ok && file->WriteLong(note.text.GetLength()) && file->WriteString(note.text.GetString()) &&
                 file->WriteShort(note.kind);
        }
    }
    // Every set's notes share this one record: a field that did not fit (reported by
    // the store) fails the write, and the cut record is never put into the block.
    return ok && file->EndRecord();
}

// An empty set writes nothing and succeeds. Otherwise each note gives the keyword, its number from
// 1, the quoted text, an optional kind and the closing string.
bool NoteTable::WriteReport(RptWritr* writer, int keywordId, int set) const
{
    if (!GEN_CHECK(writer != nullptr) || !IsSet(set))
        return false;
    const auto& notes = sets[static_cast<std::size_t>(set)];
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const NoteObj& note = notes[i];
        if (!writer->PrintfId(static_cast<unsigned>(keywordId)) || !writer->Printf(" %d \"", static_cast<int>(i + 1)))
            return false;
        // A long note runs on from the start of the next line rather than the nested column.
        const std::int32_t indent = writer->indent;
        writer->indent = 1;
        // The text is cut before escaping, so escapes are not split, though the output can exceed
        // the limit. The indent is restored before the result is tested, so a failure does not
        // leave it changed.
        const bool textWritten = writer->WriteCString(EscapeCString(note.text.Left(kReportMaxText)));
        writer->indent = indent;
        if (!textWritten || !writer->Write("\" "))
            return false;
        // Kind 0 prints no kind. Kind 2 takes element 1 of the table, id 20581. A kind out of
        // range is reported and left out, and the report goes on.
        if (note.kind != 0 && GEN_CHECK(note.kind >= 1 && note.kind <= kMaxKind)) {
            if (!writer->WriteString(kKindKeyword) || !writer->Write(" ") ||
                !writer->WriteString(static_cast<unsigned>(kKindNameIds[static_cast<std::size_t>(note.kind - 1)])) ||
                !writer->WriteString(kCloseKind))
                return false;
        }
        if (!writer->WriteString(kCloseItem))
            return false;
    }
    return true;
}
