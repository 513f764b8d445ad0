/*
 * Exercises FieldMgr, which keeps a list of set names in step with a field table and two note
 * tables, all addressed by set index. Values are stored per set but looked up per layer: the
 * active design's layer gives the set, and that design is global state the fixture resets after
 * each test. The stored form is checked both ways, by comparing written bytes with hand-built
 * records and by reading hand-built records that must be accepted or refused. A read starts only
 * after the caller has fetched the manager's first record. The report tests compare the whole text
 * written to a file.
 */
#include "cmn/docs/FieldMgr.h"

#include "cmn/core/RptWritr.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Str;
using testsupport::MemoryStore;

// A concrete layer for lookups by id only: its name is empty, and reading or writing it reports
// failure.
class PlainLayer : public Layer {
public:
    explicit PlainLayer(int id) : Layer(id, 0) {}
    int GetName(char* buffer, int length, int) override
    {
        // The terminator needs one byte, so a length of zero leaves the buffer untouched.
        if (length > 0)
            *buffer = '\0';
        return 0;
    }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
};

// Owns the layers that Add creates and deletes them in its destructor, so tests must not delete
// the pointers they get back.
class PlainLayerMgr : public LayerMgr {
public:
    PlainLayerMgr() : LayerMgr(GenRect(0, 0, 1000000, 1000000)) {}
    ~PlainLayerMgr() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
    // Appends without regard to the id: ids 1 and 3 land at positions 0 and 1, which keeps a
    // lookup by id distinct from one by position.
    Layer* Add(int id, int fieldSet)
    {
        auto* layer = new PlainLayer(id);
        layer->fieldSet = fieldSet;
        layers.push_back(layer);
        initialised = true;
        return layer;
    }
};

class FieldMgrTest : public ::testing::Test {
protected:
    // The design a test makes active is a local of its body and is already destroyed here, so the
    // global pointer must not be left for the next test.
    void TearDown() override { testsupport::SetActiveDesign(nullptr); }

    // The manager's records, read back into a fresh manager.
    std::unique_ptr<FieldMgr> RoundTrip(const FieldMgr& written)
    {
        store.Open("", FileObj::kWrite);
        EXPECT_TRUE(written.Write(&store));
        store.Close();
        store.Open("", FileObj::kRead);
        auto loaded = std::make_unique<FieldMgr>();
        // Read works on the record that is already current, so the manager's first record has to
        // be fetched before the call.
        EXPECT_TRUE(store.ReadRecord(FieldMgr::kRecordType));
        EXPECT_TRUE(loaded->Read(&store));
        return loaded;
    }

    // Returns the file's bytes, so that line ends can be compared exactly. Whether WriteReport
    // succeeded goes into the member written, because the return value is taken by the text.
    std::string Report(const FieldMgr& manager, int width = RptWritr::kDefaultWidth)
    {
        const std::string path = dir.File("fields.txt");
        RptWritr report;
        EXPECT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
        report.width = width;
        written = manager.WriteReport(&report);
        // Closed before the file is read back, so that the text compared is the finished output.
        report.Close(false);
        return testsupport::ReadFileBytes(path);
    }

    MemoryStore store{32767, 32767};
    testsupport::PlainReportSettings plain{0};
    testsupport::TempDir dir;
    bool written = false;
};

// Set 0 exists from construction in the name list and in all three tables, so index 0 can be used
// without calling AddSet.
TEST_F(FieldMgrTest, ANewManagerHasOneDefaultSet)
{
    FieldMgr manager;
    ASSERT_EQ(manager.GetFieldSet().GetCount(), 1);
    EXPECT_EQ(manager.GetFieldSet().GetName(0), "Default text style");
    EXPECT_EQ(manager.GetFieldTable().GetSetCount(), 1);
    EXPECT_EQ(manager.GetFieldTable().GetIdValues(0).size(), 24u);
    EXPECT_TRUE(manager.GetFieldTable().GetNameValues(0).empty());
    EXPECT_EQ(manager.GetNoteTable(0).GetSetCount(), 1);
    EXPECT_EQ(manager.GetNoteTable(1).GetSetCount(), 1);
}

// AddSet returns the new set's index, which also appears in its default name: the second set has
// index 1 and is called "Field Set 1". The field table and both note tables must grow with it, or
// the same index would mean different sets.
TEST_F(FieldMgrTest, AnAddedSetIsNumberedAndCarriesTheUserFieldsEmpty)
{
    FieldMgr manager;
    // Added before the second set exists, so AddSet has to carry the name over. Set 1 then knows
    // "Rev" but holds it empty, not with the "B" of set 0.
    manager.GetFieldTable().AddUserField("Rev", "B", 0);
    EXPECT_EQ(manager.AddSet(), 1);
    EXPECT_EQ(manager.GetFieldSet().GetName(1), "Field Set 1");
    EXPECT_EQ(manager.GetFieldTable().GetSetCount(), 2);
    EXPECT_EQ(manager.GetNoteTable(0).GetSetCount(), 2);
    EXPECT_EQ(manager.GetNoteTable(1).GetSetCount(), 2);
    EXPECT_TRUE(manager.GetFieldTable().GetFieldValueByName("Rev", 1).IsEmpty());
    EXPECT_TRUE(manager.GetFieldTable().IsFieldNameKnown("Rev", 1));
    EXPECT_EQ(manager.GetFieldTable().GetIdValues(1).size(), 24u);
}

// Both sets get a different value for the same field, so the text returned tells which set a layer
// led to.
TEST_F(FieldMgrTest, LayersChooseTheSetTheirFieldsShow)
{
    FieldMgr manager;
    manager.AddSet();
    manager.SetFieldValue(8005, "Top board", 0);
    manager.SetFieldValue(8005, "Second board", 1);
    manager.GetFieldTable().AddUserField("Rev", "A", 0);
    manager.GetFieldTable().SetUserFieldValue("Rev", "B", 1);
    NoteTable& notes = manager.GetNoteTable(1);
    // AppendNote takes the set and gives the note's number, counted from 1. SetNote takes that
    // number first and ends with the kind and the set.
    notes.SetNote(notes.AppendNote(1), "Revised", 0, 1);

    // Without a design every layer uses the first set.
    EXPECT_EQ(FieldMgr::GetFieldSetOfLayer(3), 0);
    EXPECT_EQ(manager.GetFieldText(8005, 3), "Top board");

    PlainLayerMgr layers;
    layers.Add(1, 0);
    layers.Add(3, 1);
    testsupport::FakeDesign design;
    design.layers = &layers;
    // From here the layers decide: layer 1 gives set 0 and layer 3 gives set 1. Layer 7 is not in
    // the manager and falls back to set 0. Layer 3 gave "Top board" before this call and gives
    // "Second board" after it.
    testsupport::SetActiveDesign(&design);
    EXPECT_EQ(FieldMgr::GetFieldSetOfLayer(1), 0);
    EXPECT_EQ(FieldMgr::GetFieldSetOfLayer(3), 1);
    EXPECT_EQ(FieldMgr::GetFieldSetOfLayer(7), 0);
    EXPECT_EQ(manager.GetFieldText(8005, 1), "Top board");
    EXPECT_EQ(manager.GetFieldText(8005, 3), "Second board");
    // The name is matched without regard to case, as "rev" finds "Rev". The same call also reaches
    // built-in fields by name: "Title" is field 8005.
    EXPECT_EQ(manager.GetUserFieldValue("rev", 3), "B");
    EXPECT_EQ(manager.GetUserFieldValue("Title", 3), "Second board");
    // The arguments are the note table, the note number and the layer. Layer 3 leads to set 1,
    // where the note was stored.
    EXPECT_EQ(manager.GetNoteText(1, 1, 3), "Revised");
    CString text;
    // Set 1 has only one note in this table, so number 2 raises one assertion and yields an empty
    // text.
    EXPECT_ASSERTS(1, text = manager.GetNoteText(1, 2, 3));
    EXPECT_TRUE(text.IsEmpty());
}

// The position of a title value picks its field: 0 to 4 go to 8008, 8005, 8001, 8003 and 8006, in
// set 0.
TEST_F(FieldMgrTest, TheTitleRecordsFiveValuesFillTheFirstSet)
{
    FieldMgr manager;
    const char* const values[] = {"Acme", "Main board", "", "C", "Ann"};
    for (int i = 0; i < 5; ++i)
        manager.ImportTitleField(i, values[i]);
    manager.SetFieldValue(8001, "kept", 0);
    // Position 2 is field 8001, which now holds "kept". An empty import is skipped and does not
    // clear the stored value.
    manager.ImportTitleField(2, "");
    const FieldTable& table = manager.GetFieldTable();
    EXPECT_EQ(table.GetFieldValue(8008, 0), "Acme");
    EXPECT_EQ(table.GetFieldValue(8005, 0), "Main board");
    EXPECT_EQ(table.GetFieldValue(8001, 0), "kept");
    EXPECT_EQ(table.GetFieldValue(8003, 0), "C");
    EXPECT_EQ(table.GetFieldValue(8006, 0), "Ann");
    EXPECT_ASSERTS(1, manager.ImportTitleField(5, "x"));
}

// Only the start and the end of the output are compared byte for byte; the field table's further
// records between them are left out.
TEST_F(FieldMgrTest, WritesTheMarkerAndSetNamesAheadOfTheTables)
{
    FieldMgr manager;
    manager.AddSet();
    manager.SetSetName(1, "Bottom");
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(manager.Write(&store));
    store.Close();
    const Bytes written = testsupport::WrittenRecords(store);
    // Record 113 is an empty marker, and 114 holds the number of sets followed by their names. The
    // field table begins with record 124.
    const Bytes head = Cat({Record(113, {}), Record(114, Cat({Long(2), Str("Default text style"), Str("Bottom")})),
                            Record(124, Cat({Long(2), Long(0), Long(24)}))});
    // Must hold before the next line, which takes an iterator head.size() bytes into the written
    // data.
    ASSERT_GE(written.size(), head.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(head.size())), head);
    // With no notes stored, each note table is a single record 116, and the two come last.
    const Bytes tail = Cat({Record(116, Cat({Long(2), Long(0), Long(0)})), Record(116, Cat({Long(2), Long(0), Long(0)}))});
    EXPECT_EQ(Bytes(written.end() - static_cast<long>(tail.size()), written.end()), tail);
}

TEST_F(FieldMgrTest, TwoSetsComeBackWithTheirNamesValuesAndNotes)
{
    FieldMgr manager;
    manager.AddSet();
    manager.SetSetName(0, "Renamed");
    manager.SetSetName(1, "Bottom");
    manager.SetFieldValue(8005, "Top board", 0);
    manager.SetFieldValue(8005, "Bottom board", 1);
    manager.GetFieldTable().AddUserField("Rev", "A", 0);
    manager.GetFieldTable().SetUserFieldValue("Rev", "B", 1);
    // The two notes differ in table, set and kind, so mixing up tables or sets on the way through
    // the file would show: "Drill" is in set 1 of table 0, "Issued" in set 0 of table 1.
    NoteTable& first = manager.GetNoteTable(0);
    first.SetNote(first.AppendNote(1), "Drill", 2, 1);
    NoteTable& second = manager.GetNoteTable(1);
    second.SetNote(second.AppendNote(0), "Issued", 0, 0);

    const auto loaded = RoundTrip(manager);
    ASSERT_EQ(loaded->GetFieldSet().GetCount(), 2);
    // The first set keeps its own name whatever the file says.
    EXPECT_EQ(loaded->GetFieldSet().GetName(0), "Default text style");
    EXPECT_EQ(loaded->GetFieldSet().GetName(1), "Bottom");
    const FieldTable& table = loaded->GetFieldTable();
    EXPECT_EQ(table.GetFieldValue(8005, 0), "Top board");
    EXPECT_EQ(table.GetFieldValue(8005, 1), "Bottom board");
    EXPECT_EQ(table.GetFieldValueByName("Rev", 0), "A");
    EXPECT_EQ(table.GetFieldValueByName("Rev", 1), "B");
    EXPECT_EQ(loaded->GetNoteTable(0).GetNoteCount(0), 0);
    EXPECT_EQ(loaded->GetNoteTable(0).GetNote(1, 1).text, "Drill");
    EXPECT_EQ(loaded->GetNoteTable(0).GetNote(1, 1).kind, 2);
    EXPECT_EQ(loaded->GetNoteTable(1).GetNote(1, 0).text, "Issued");
    // Nothing follows the manager's records in this store, so the peek finds no further record
    // when Read has consumed all that Write produced.
    EXPECT_EQ(store.PeekRecordType(), FileObj::kAnyRecord);
}

// A failed read must not leave half of the file's data behind: the set count stays 1 and the value
// stored beforehand survives.
TEST_F(FieldMgrTest, DamagedFieldDataFailsTheReadAndLeavesTheManagerAsItWas)
{
    // A valid record naming two sets opens both cases, so the damage comes after the names. A set
    // count of 2 afterwards would mean they had been applied too early.
    const Bytes sets = Record(114, Cat({Long(2), Str("Default"), Str("Bottom")}));
    // The next test reads the same table bytes with success, which leaves the absent note table as
    // the only damage in the second case.
    const Bytes table = Cat({Record(124, Cat({Long(2), Long(0), Long(0)})), testsupport::records::Empty(), testsupport::records::Empty(),
                             testsupport::records::Empty(), testsupport::records::Empty(), testsupport::records::Empty(), testsupport::records::Empty()});
    const Bytes kCases[] = {
        // A field table of another form.
        Cat({sets, Record(50, Long(0))}),
        // The second note table is missing.
        Cat({sets, table, Record(116, Cat({Long(2), Long(0), Long(0)}))}),
    };
    for (const Bytes& records : kCases) {
        testsupport::LoadBlock(store, Cat({Record(113, {}), records}));
        FieldMgr loaded;
        loaded.SetFieldValue(8005, "Kept", 0);
        ASSERT_TRUE(store.ReadRecord(FieldMgr::kRecordType));
        EXPECT_FALSE(loaded.Read(&store));
        EXPECT_EQ(loaded.GetFieldSet().GetCount(), 1);
        EXPECT_EQ(loaded.GetFieldTable().GetSetCount(), 1);
        EXPECT_EQ(loaded.GetFieldTable().GetFieldValue(8005, 0), "Kept");
    }
}

// The set names' record may hold a later writer's fields behind its names: they are passed
// over. One that ends between names holds the sets named so far; one that ends inside a
// name is refused.
TEST_F(FieldMgrTest, TheSetNamesRecordPassesOverLaterFieldsAndRefusesAnUnendedName)
{
    using testsupport::records::Empty;
    const Bytes table = Cat({Record(124, Cat({Long(2), Long(0), Long(0)})), Empty(), Empty(), Empty(), Empty(),
                             Empty(), Empty()});
    const Bytes noteTable = Record(116, Cat({Long(2), Long(0), Long(0)}));
    const Bytes notes = Cat({noteTable, noteTable});
    struct Case {
        const char* what;
        Bytes sets;
        bool read;
    };
    // The third case announces three sets but names two, and two sets result. In the last case the
    // record stops after the bytes B and o, with no terminator.
    const Case kCases[] = {
        {"names only", Record(114, Cat({Long(2), Str("Default"), Str("Bottom")})), true},
        {"later fields", Record(114, Cat({Long(2), Str("Default"), Str("Bottom"), Long(9), Str("x")})), true},
        {"ends between names", Record(114, Cat({Long(3), Str("Default"), Str("Bottom")})), true},
        {"ends inside a name", Record(114, Cat({Long(2), Str("Default"), Bytes{'B', 'o'}})), false},
    };
    for (const Case& c : kCases) {
        // Record 99 does not belong to the manager. It stands behind the data so that the peek
        // below can show that Read stops right after the second note table.
        testsupport::LoadBlock(store, Cat({Record(113, {}), c.sets, table, notes, Record(99, {})}));
        FieldMgr loaded;
        ASSERT_TRUE(store.ReadRecord(FieldMgr::kRecordType));
        // Starts as the opposite of what is expected, so the check passes only if Read's result
        // was really assigned. Neither acceptance nor refusal may raise an assertion.
        bool read = !c.read;
        EXPECT_ASSERTS(0, read = loaded.Read(&store));
        EXPECT_EQ(read, c.read) << c.what;
        if (!c.read)
            continue;
        ASSERT_EQ(loaded.GetFieldSet().GetCount(), 2) << c.what;
        EXPECT_EQ(loaded.GetFieldSet().GetName(1), "Bottom") << c.what;
        EXPECT_EQ(store.PeekRecordType(), 99) << c.what;
    }
}

// Built-in fields are listed even when empty, and user fields follow them. Quotes inside a value
// are escaped with a backslash. Notes of table 0 print as note and those of table 1 as
// revisionNote; kind 0 adds nothing after the text, while kind 1 adds "(noteKind Circle)".
TEST_F(FieldMgrTest, TheReportListsEachSetsStoredValuesAndNotes)
{
    FieldMgr manager;
    manager.SetFieldValue(8005, "Board \"A\"", 0);
    // Field 8002 accepts a value but is not among the fields the report lists, so this text must
    // be absent from the output.
    manager.SetFieldValue(8002, "never shown", 0);
    manager.GetFieldTable().AddUserField("Rev", "B", 0);
    NoteTable& notes = manager.GetNoteTable(0);
    notes.SetNote(notes.AppendNote(0), "Drill", 0, 0);
    NoteTable& revisions = manager.GetNoteTable(1);
    revisions.SetNote(revisions.AppendNote(0), "Issued", 1, 0);
    EXPECT_EQ(Report(manager), "(fieldSet \"Default text style\"\r\n"
                               "  (field \"Drawing Number\" \"\")\r\n"
                               "  (field \"Revision\" \"\")\r\n"
                               "  (field \"Title\" \"Board \\\"A\\\"\")\r\n"
                               "  (field \"Author\" \"\")\r\n"
                               "  (field \"Company\" \"\")\r\n"
                               "  (field \"Drawn By\" \"\")\r\n"
                               "  (field \"Checked By\" \"\")\r\n"
                               "  (field \"Approved By\" \"\")\r\n"
                               "  (field \"Sheet Size\" \"\")\r\n"
                               "  (field \"Scale\" \"\")\r\n"
                               "  (field \"Project\" \"\")\r\n"
                               "  (field \"Variant Name\" \"\")\r\n"
                               "  (field \"Variant Description\" \"\")\r\n"
                               "  (field \"Rev\" \"B\")\r\n"
                               "  (note 1 \"Drill\" )\r\n"
                               "  (revisionNote 1 \"Issued\" (noteKind Circle))\r\n"
                               ")\r\n");
    EXPECT_TRUE(written);
}

// The returned text is ignored and only WriteReport's result counts. At the default width, the
// test above gets true for the same kind of nested lines.
TEST_F(FieldMgrTest, TheReportFailsWhenTheNestedIndentReachesTheWidth)
{
    FieldMgr manager;
    Report(manager, 3);
    EXPECT_FALSE(written);
}

}  // namespace
