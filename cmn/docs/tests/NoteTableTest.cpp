/*
 * Checks a table of notes kept in numbered sets: how notes are numbered, what is stored in record
 * 116, and what the text report says. The fixture starts each test with two empty sets, 0 and 1,
 * and a memory store. Notes go in through the table, out through the store or a report file, and
 * the resulting bytes are compared with expected ones. Reading works the other way round, from a
 * payload typed in the test to the table. Wrong calls are expected to raise exactly one assert
 * each.
 */
#include "cmn/docs/NoteTable.h"

#include "cmn/core/RptWritr.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Short;
using testsupport::records::Str;
using testsupport::MemoryStore;

class NoteTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        notes.AddSet(0);
        notes.AddSet(1);
    }

    void Add(const char* text, int kind, int set)
    {
        // The slot has to be appended first: it gives the number, and setting a number that was
        // not appended raises an assert.
        const int number = notes.AppendNote(set);
        notes.SetNote(number, text, kind, set);
    }

    bool ReadFrom(NoteTable& into, const Bytes& payload)
    {
        testsupport::LoadBlock(store, Record(116, payload));
        // The record has to be current before the table can read it; if it cannot be found, the
        // table is not touched.
        return store.ReadRecord(116) && into.Read(&store);
    }

    NoteTable notes;
    MemoryStore store{4096, 32767};
};

TEST_F(NoteTableTest, NotesAreNumberedFromOnePerSet)
{
    EXPECT_EQ(notes.AppendNote(0), 1);
    EXPECT_EQ(notes.AppendNote(0), 2);
    notes.SetNote(2, "Drill", 3, 0);
    EXPECT_EQ(notes.GetNoteCount(0), 2);
    EXPECT_EQ(notes.GetNoteCount(1), 0);
    EXPECT_EQ(notes.GetNote(2, 0).text, "Drill");
    EXPECT_EQ(notes.GetNote(2, 0).kind, 3);
    // Note 1 was appended but not set, so it exists with an empty text.
    EXPECT_TRUE(notes.GetNote(1, 0).text.IsEmpty());

    NoteObj note;
    // With two notes in set 0, number 3 is one too far and number 0 lies below the first. Set 2
    // does not exist, and neither setting an unappended note nor adding set 5 after sets 0 and 1
    // is accepted.
    EXPECT_ASSERTS(1, note = notes.GetNote(3, 0));
    EXPECT_ASSERTS(1, note = notes.GetNote(0, 0));
    EXPECT_ASSERTS(1, note = notes.GetNote(1, 2));
    EXPECT_ASSERTS(1, notes.SetNote(3, "x", 0, 0));
    EXPECT_ASSERTS(1, notes.AddSet(5));
}

TEST_F(NoteTableTest, TheRecordHoldsEverySetsNotesWithLengthTextAndKind)
{
    Add("Drill", 2, 0);
    Add("", 0, 0);
    Add("Paint", 1, 1);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(notes.Write(&store));
    store.Close();
    // The payload is the set count, then for each set its note count, and for each note a length,
    // the text and the kind. An empty text still takes its length 0 and its kind.
    const Bytes expected = Record(116, Cat({Long(2), Long(2), Long(5), Str("Drill"), Short(2), Long(0), Str(""),
                                            Short(0), Long(1), Long(5), Str("Paint"), Short(1)}));
    EXPECT_EQ(testsupport::WrittenRecords(store), expected);

    NoteTable loaded;
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(116));
    ASSERT_TRUE(loaded.Read(&store));
    // The new table had no sets added, so both come from the record.
    ASSERT_EQ(loaded.GetSetCount(), 2);
    EXPECT_EQ(loaded.GetNoteCount(0), 2);
    EXPECT_EQ(loaded.GetNote(1, 0).text, "Drill");
    EXPECT_EQ(loaded.GetNote(1, 0).kind, 2);
    EXPECT_EQ(loaded.GetNote(1, 1).text, "Paint");
}

// Every set's notes share one record: notes that outgrow it fail the write, reported,
// and no cut record reaches the store.
TEST_F(NoteTableTest, NotesThatOutgrowTheRecordFailWithoutWritingIt)
{
    const std::string longText(3000, 'n');
    // Two texts of 3000 bytes need over 6000, more than the 4096 of the small store, though one
    // text alone is below that.
    Add(longText.c_str(), 0, 0);
    Add(longText.c_str(), 0, 0);
    testsupport::MemoryStore small(4096, 4096);
    small.Open("", FileObj::kWrite);
    // Starts as true so that the false below can come only from the write.
    bool written = true;
    EXPECT_ASSERTS(1, written = notes.Write(&small));
    EXPECT_FALSE(written);
    small.Close();
    EXPECT_TRUE(small.blocks.empty());
}

// The stored length sizes the buffer the text is read into; a length beyond the record
// is refused instead of trusted.
TEST_F(NoteTableTest, ADamagedRecordFailsAndKeepsTheNotes)
{
    Add("Kept", 0, 0);
    // In order: a length far beyond the record, a negative length, two notes announced but one
    // present, and a last note without its kind.
    const Bytes kCases[] = {
        Cat({Long(1), Long(1), Long(100000), Str("Drill"), Short(0)}),
        Cat({Long(1), Long(1), Long(-1), Str("Drill"), Short(0)}),
        Cat({Long(1), Long(2), Long(5), Str("Drill"), Short(0)}),
        Cat({Long(1), Long(1), Long(5), Str("Drill")}),
    };
    for (const Bytes& payload : kCases) {
        EXPECT_FALSE(ReadFrom(notes, payload));
        // Each payload names one set, so a count of 2 and the old text show that a failed read
        // replaced nothing.
        EXPECT_EQ(notes.GetSetCount(), 2);
        EXPECT_EQ(notes.GetNote(1, 0).text, "Kept");
    }
}

TEST_F(NoteTableTest, TheReportNamesTheKindOnlyWhenItIsNotZero)
{
    Add("Check \"holes\"", 0, 0);
    Add("Second", 2, 0);
    testsupport::PlainReportSettings plain{0};
    testsupport::TempDir dir;
    const std::string path = dir.File("notes.txt");
    RptWritr report;
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    // The number picks the word that opens each line: 20578 gives "note", and 20583 in the next
    // test gives "revisionNote".
    EXPECT_TRUE(notes.WriteReport(&report, 20578, 0));
    report.Close(false);
    // Quotes inside the text come out with a backslash. Kind 0 leaves just a space before the
    // bracket, while kind 2 adds its name.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "(note 1 \"Check \\\"holes\\\"\" )\r\n"
                                                "(note 2 \"Second\" (noteKind Triangle))\r\n");
}

TEST_F(NoteTableTest, AKindOutsideTheKnownOnesIsReportedAndLeftOut)
{
    Add("Odd", 7, 0);
    testsupport::PlainReportSettings plain{0};
    testsupport::TempDir dir;
    const std::string path = dir.File("notes.txt");
    RptWritr report;
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    // The unknown kind 7 raises one assert, yet the report succeeds and the note keeps its number
    // and text.
    EXPECT_ASSERTS(1, EXPECT_TRUE(notes.WriteReport(&report, 20583, 0)));
    report.Close(false);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "(revisionNote 1 \"Odd\" )\r\n");
}

}  // namespace
