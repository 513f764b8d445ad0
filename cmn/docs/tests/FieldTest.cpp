/*
 * Checks how a Field works out the text it shows, how it is stored and read back, and how several
 * fields are edited as one. UpdateValue turns field id, layer and note number into text from the
 * document's tables, the design file or the clock, and falls back to a name in braces when there
 * is no value. Storage tests feed hand-built records through ReadRecord and then Read, in that
 * order. Clock, properties dialog, active port and text editing are shared globals, so tests set
 * them before use.
 */
#include "cmn/docs/Field.h"

#include "cmn/docs/DrawCollection.h"
#include "cmn/docs/tests/DocObjectsFixture.h"
#include "cmn/docs/tests/RecordingPort.h"
#include "cmn/variants/Variant.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Short;
using testsupport::records::Str;

// Tuesday 2026-12-15 12:34:56 UTC.
constexpr std::time_t kNoon = 1797338096;
// Saturday 2024-02-03 00:00:00 UTC.
constexpr std::time_t kFileTime = 1706918400;

class FieldTest : public docstest::Fixture {
protected:
    // The UTC zone and the fixed clock make the date and time texts predictable. The clock is
    // static and one test moves it, so it is set again before each test.
    void SetUp() override
    {
        docstest::Fixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        Field::SetClock([] { return kNoon; });
    }

    // A field of the id on the layer, off the axes and well inside the workspace.
    static std::unique_ptr<Field> Make(int id, int layer = 0, int note = 0)
    {
        auto field = std::make_unique<Field>();
        field->SetFieldId(id);
        field->layerId = static_cast<std::int16_t>(layer);
        field->SetNoteNumber(note);
        field->SetPosition(1000, 1000);
        return field;
    }

    static std::string Shown(Field& field)
    {
        // The result of UpdateValue is ignored here; null text becomes an empty string, since a
        // std::string must not be built from a null pointer.
        field.UpdateValue();
        return field.TextData() ? field.TextData() : "";
    }

    // The store's blocks made of the given record bytes.
    void Load(const Bytes& bytes)
    {
        store.blocks.clear();
        Bytes block = bytes;
        block.push_back(0xFF);
        // resize cuts as well as pads: the records and their end byte together must fit in 4096
        // bytes.
        block.resize(4096, 0);
        store.blocks.push_back(block);
        store.Open("", FileObj::kRead);
    }

    // The record 14 and base records of a text with this string, as the text writes them.
    Bytes TextRecords(const char* text)
    {
        testsupport::MemoryStore scratch(4096, 4096);
        scratch.Open("", FileObj::kWrite);
        VaskoText written;
        written.SetText(text);
        written.SetPosition(1000, 1000);
        EXPECT_TRUE(written.Write(&scratch));
        scratch.Close();
        const Bytes& block = scratch.blocks.at(0);
        // Steps from record to record: a type byte, two length bytes with the low one first, then
        // the data. Length bytes 4 and 1 mean 4 + 256 = 260 data bytes, so the step is 263.
        // Searching byte by byte for 0xFF could stop inside a record's data.
        std::size_t end = 0;
        while (block[end] != 0xFF)
            end += 3 + static_cast<std::size_t>(block[end + 1] | (block[end + 2] << 8));
        return Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(end));
    }

    testsupport::TempDir dir;
};

TEST_F(FieldTest, ComputedAndStoredValuesByFieldId)
{
    // Set 0 serves layers 0 and 1 here and set 1 serves layer 2, so different values in the two
    // sets show which one was used.
    fields.SetFieldValue(8005, "Main board", 0);
    fields.SetFieldValue(8005, "Second set", 1);
    fields.GetFieldTable().AddUserField("Rev", "B", 1);
    fields.GetNoteTable(0).AppendNote(1);
    fields.GetNoteTable(0).SetNote(1, "Do not scale", 0, 1);
    fields.GetNoteTable(0).AppendNote(1);
    design.pathName = "/boards/alpha/main.brd";

    struct Case {
        int id;
        int layer;
        int note;
        const char* shown;
    };
    // Where no value is found the text is the display name in braces: 8006 has no value in set 0
    // and shows {Author}. Note numbers count from 1, so with two notes both 0 and 3 give a
    // placeholder.
    const Case cases[] = {
        {8002, 0, 0, "Tue Dec 15, 2026"},
        {8004, 0, 0, "12:34:56"},
        {8007, 0, 0, "main.brd"},
        {8010, 2, 0, "2"},
        {8010, 0, 0, "1"},  // layer 0 shows the current layer
        {8011, 0, 0, "1"},
        {8005, 0, 0, "Main board"},
        {8005, 2, 0, "Second set"},  // layer 2 uses set 1
        {8006, 0, 0, "{Author}"},
        {8020, 2, 1, "Do not scale"},
        {8020, 2, 3, "{Note 3}"},  // the list holds two notes
        {8020, 2, 0, "{Note 0}"},
        {8021, 2, 1, "{Revision Note 1}"},
        {8022, 0, 0, "Design GUID = {00000000-0000-0000-0000-000000000000}"},
        {25081, 2, 0, "BOTTOM"},
        {25082, 0, 0, "TOP"},
        {25151, 0, 0, "{Variant Name}"},
        {25152, 0, 0, "{Variant Description}"},
    };
    for (const Case& c : cases) {
        auto field = Make(c.id, c.layer, c.note);
        EXPECT_TRUE(field->UpdateValue()) << c.id;
        EXPECT_EQ(std::string(field->TextData()), c.shown) << "field " << c.id << " on layer " << c.layer;
    }

    Field user("Rev", "");
    user.SetPosition(1000, 1000);
    user.layerId = 2;
    EXPECT_EQ(Shown(user), "B");
    user.layerId = 1;
    EXPECT_EQ(Shown(user), "{Rev}");  // set 0 got the placeholder when Rev was registered
}

TEST_F(FieldTest, FileFieldsFollowTheDesignFile)
{
    auto name = Make(8007);
    auto date = Make(8018);
    EXPECT_EQ(Shown(*name), "{File Name}");
    EXPECT_EQ(Shown(*date), "{File Date}");

    const std::string path = dir.File("board.des");
    // The temporary stream closes the file at the end of this statement. The times are set
    // afterwards, as a later write would replace them.
    std::ofstream(path) << "x";
    const utimbuf times{kFileTime, kFileTime};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    design.pathName = path;
    EXPECT_EQ(Shown(*name), "board.des");
    EXPECT_EQ(Shown(*date), "Sat Feb 03, 2024");
}

TEST_F(FieldTest, DateFieldFollowsTheClockAndKeepsItsBoxWhenDrawn)
{
    testsupport::RecordingPort port;
    testsupport::SetActivePort(&port);
    auto field = Make(8002);
    field->UpdateValue();
    const GenRect before = field->box;
    field->Draw(model::DrawPort::Current(), 1, 0);
    // One day is 24 * 3600 = 86400 seconds. UpdateValue is not called again, so the second Draw
    // has to fetch the new date itself.
    Field::SetClock([] { return kNoon + 24 * 3600; });
    field->Draw(model::DrawPort::Current(), 1, 0);
    testsupport::SetActivePort(nullptr);
    ASSERT_EQ(style->font.drawn.size(), 2u);
    EXPECT_EQ(style->font.drawn[0], "Tue Dec 15, 2026");
    EXPECT_EQ(style->font.drawn[1], "Wed Dec 16, 2026");
    EXPECT_EQ(field->box, before);
}

TEST_F(FieldTest, NoFieldIdDrawsNothingAndAFieldLeavingTheWorkspaceShowsItsPlaceholder)
{
    testsupport::RecordingPort port;
    testsupport::SetActivePort(&port);
    auto none = Make(0);
    none->SetText("kept");
    EXPECT_FALSE(none->UpdateValue());
    none->Draw(model::DrawPort::Current(), 1, 0);
    testsupport::SetActivePort(nullptr);
    EXPECT_TRUE(style->font.drawn.empty());
    EXPECT_STREQ(none->TextData(), "kept");

    // 100 per character: this value runs past the workspace's right edge.
    fields.SetFieldValue(8005, std::string(30, 'x').c_str(), 0);
    auto title = Make(8005);
    // 30 characters of 100 reach from 998000 to 1001000, past the edge; the seven characters of
    // {Title} end at 998700. The update still returns true.
    title->SetPosition(998000, 1000);
    EXPECT_TRUE(title->UpdateValue());
    EXPECT_STREQ(title->TextData(), "{Title}");
}

TEST_F(FieldTest, RecordReadsBuiltInFieldsByTheirName)
{
    // The stored id is the revision's, the name the title's in another case: the name decides.
    Load(Cat({Record(25, Cat({Short(8003), Str("tItLe"), Long(0)})), TextRecords("old value")}));
    ASSERT_TRUE(store.ReadRecord(Field::kRecordType));
    Field read;
    ASSERT_TRUE(read.Read(&store));
    EXPECT_EQ(read.GetFieldId(), 8005);
    EXPECT_EQ(read.GetFieldName(), "Title");
    EXPECT_STREQ(read.TextData(), "old value");

    // Written and read back: same id, note number and placement.
    auto note = Make(8021, 0, 4);
    note->SetText("n");
    store.blocks.clear();
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(note->Write(&store));
    Rewind();
    ASSERT_TRUE(store.ReadRecord(Field::kRecordType));
    Field back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.GetFieldId(), 8021);
    EXPECT_EQ(back.GetNoteNumber(), 4);
    EXPECT_EQ(back.position, GenPoint(1000, 1000));
}

TEST_F(FieldTest, OldFormRecordsAreAcceptedOnlyForTheEarlyFields)
{
    struct Case {
        int id;
        bool accepted;
    };
    // The old form has an id but no name and no note number. 8012 is a built-in field and is
    // refused all the same, so being built in is not enough.
    for (const Case c : {Case{8011, true}, Case{8001, true}, Case{8009, false}, Case{8012, false}}) {
        Load(Cat({Record(25, Short(static_cast<std::int16_t>(c.id))), TextRecords("v")}));
        ASSERT_TRUE(store.ReadRecord(Field::kRecordType));
        Field read;
        EXPECT_EQ(read.Read(&store), c.accepted) << c.id;
        if (c.accepted) {
            EXPECT_EQ(read.GetFieldId(), c.id);
            EXPECT_EQ(read.GetStoredName(), BuiltInFieldTable::GetDisplayName(c.id));
        }
    }
    Load(Cat({Record(14, Short(8001))}));
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    Field wrongType;
    EXPECT_FALSE(wrongType.Read(&store));
    // A record without a name is refused even beside the valid id 8001; there is no falling back
    // to the id.
    Load(Cat({Record(25, Cat({Short(8001), Str(""), Long(0)})), TextRecords("v")}));
    ASSERT_TRUE(store.ReadRecord(Field::kRecordType));
    Field nameless;
    EXPECT_FALSE(nameless.Read(&store));
}

TEST_F(FieldTest, AnUnknownNameBecomesAUserFieldOfEverySet)
{
    // No built-in field is called Checker, so the name is registered as a user field: the text
    // read becomes its value in set 0 and the other set gets the placeholder. The stored id 8019
    // is kept.
    Load(Cat({Record(25, Cat({Short(8019), Str("Checker"), Long(0)})), TextRecords("Ann")}));
    ASSERT_TRUE(store.ReadRecord(Field::kRecordType));
    Field read;
    ASSERT_TRUE(read.Read(&store));
    EXPECT_EQ(read.GetFieldId(), 8019);
    EXPECT_EQ(read.GetFieldName(), "Checker");
    EXPECT_EQ(fields.GetFieldTable().GetFieldValueByName("Checker", 0), "Ann");
    EXPECT_EQ(fields.GetFieldTable().GetFieldValueByName("Checker", 1), "{Checker}");
}

TEST_F(FieldTest, VariantFieldsDrawTheVariantOfTheCollection)
{
    testsupport::RecordingPort port;
    testsupport::SetActivePort(&port);
    model::Active().display = nullptr;
    DrawCollection block;
    // Each Field made here is destroyed at the end of its statement, so the later draw works only
    // if the block does not depend on the pointer passed in.
    block.AddMember(Make(25151).get(), false);
    block.AddMember(Make(25152).get(), false);
    block.AddMember(Make(8004).get(), false);
    Variant variant("Export", "");
    testsupport::TakeAsserts();  // no display settings: reported by the override colour
    block.DrawWithFields(&port, true, 7, &variant);
    testsupport::TakeAsserts();
    testsupport::SetActivePort(nullptr);
    ASSERT_EQ(style->font.drawn.size(), 3u);
    EXPECT_EQ(style->font.drawn[0], "Export");
    EXPECT_EQ(style->font.drawn[1], "{Variant Description}");
    EXPECT_EQ(style->font.drawn[2], "12:34:56");
}

// Stands in for the text editing host: the test fills objects with the fields to be edited
// together, and the text dialogs do nothing.
class Selection : public model::TextEditing {
public:
    std::vector<DrawObj*> GetSelection(SelectTool*) override { return objects; }
    bool RaiseTextDialog(SelectTool*) override { return false; }
    void ShowTextDialog(VaskoText*, std::vector<VaskoText*>, SelectTool*) override {}
    int RunTextDialog(VaskoText*) override { return 0; }
    std::vector<DrawObj*> objects;
};

TEST_F(FieldTest, EditingSeveralFieldsMarksWhatDiffers)
{
    Selection selection;
    model::Active().textEditing = &selection;
    int dialogRuns = 0;
    int answer = 1;
    // The lambda holds answer and dialogRuns by reference, so changing answer later changes what
    // the dialog reports. Both are locals, which is why the dialog must be unset at the end.
    Field::SetPropertiesDialog([&](Field*) {
        ++dialogRuns;
        return answer;
    });
    // Selection ignores the tool it is given, so the pointer is a mere token. It does not address
    // a SelectTool and must not be dereferenced.
    auto* tool = reinterpret_cast<SelectTool*>(&selection);

    Field a("Rev", "1");
    Field b("Rev", "2");
    Field c("rev", "3");
    a.SetPosition(1000, 1000);
    b.SetPosition(1000, 2000);
    c.SetPosition(1000, 1000);
    selection.objects = {&a, &b};
    std::unique_ptr<DrawObj> same(a.EditProperties(true, tool, 0));
    ASSERT_TRUE(same);
    auto* composite = static_cast<Field*>(same.get());
    EXPECT_FALSE(composite->HasMixedName());
    // Both x values are 1000 and are kept; y is 1000 in one field and 2000 in the other, so it
    // becomes the marker -1.
    EXPECT_EQ(composite->position, GenPoint(1000, -1));

    selection.objects = {&a, &c};  // names differing in case count as different
    std::unique_ptr<DrawObj> mixed(a.EditProperties(true, tool, 0));
    ASSERT_TRUE(mixed);
    EXPECT_TRUE(static_cast<Field*>(mixed.get())->HasMixedName());
    EXPECT_EQ(static_cast<Field*>(mixed.get())->GetFieldName(), "");

    answer = 0;
    EXPECT_EQ(a.EditProperties(true, tool, 0), nullptr);
    EXPECT_EQ(dialogRuns, 3);

    // Applying the composite keeps what it marks as differing.
    b.SetNoteNumber(0);
    // The composite still carries -1 for y, so b takes the new id but keeps its own 2000.
    composite->SetFieldId(8005);
    composite->SetMixedName(false);
    EXPECT_TRUE(b.ApplyProperties(composite));
    EXPECT_EQ(b.GetFieldId(), 8005);
    EXPECT_EQ(b.position, GenPoint(1000, 2000));

    model::Active().textEditing = nullptr;
    Field::SetPropertiesDialog(nullptr);
}

}  // namespace
