/*
 * Checks how a title sheet places its frame, labels its border zones, names the zone under a
 * point, and keeps its data and title block when written to a record and read back. The tests
 * drive a TitleSheet directly and use the fixture's design, fields and store members to supply the
 * workspace, the title block, field values and record bytes. Reading takes two calls in a fixed
 * order: store.ReadRecord selects the sheet's record, then Read decodes it and looks at the
 * following record for a title block.
 */
#include "cmn/docs/TitleSheet.h"

#include "cmn/docs/tests/DocObjectsFixture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using docs::TitleSheet;
using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Short;
using testsupport::records::Str;

// Copies the value's bytes as they lie in memory, so an expected record built with it takes on the
// byte order of the machine that runs the test.
Bytes Double(double value)
{
    Bytes out(sizeof value);
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

class TitleSheetTest : public docstest::Fixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so nothing it does to design can replace the workspace
        // pointer set below. A new sheet derives its frame from that workspace.
        docstest::Fixture::SetUp();
        design.workspace = &sheetWorkspace;
    }

    // 10 inch square.
    const GenRect sheetWorkspace{0, 0, 25400000, 25400000};

    // Zone labels in the order BuildBorder adds them (each twice).
    static std::vector<std::string> Labels(const TitleSheet& sheet)
    {
        std::vector<std::string> out;
        const auto& members = sheet.GetZones().GetMembers();
        for (const DrawObj* m : members) {
            // The zones hold separator lines as well as labels. The kind check skips those and is
            // also what makes the cast to VaskoText valid.
            if (m->kind == VaskoObj::kVaskoText)
                out.emplace_back(static_cast<const VaskoText*>(m)->TextData());
        }
        return out;
    }

    // Replaces the store's contents with a single block: the given records, a 0xFF byte right
    // after them, then zeros up to 4096. The records may take at most 4095 bytes, because resize
    // would otherwise cut off the 0xFF or the records themselves. The store is left open for
    // reading, with no record selected yet.
    void Load(const Bytes& bytes)
    {
        store.blocks.clear();
        Bytes block = bytes;
        block.push_back(0xFF);
        block.resize(4096, 0);
        store.blocks.push_back(block);
        store.Open("", FileObj::kRead);
    }
};

TEST_F(TitleSheetTest, ANewSheetIsInsetFromTheWorkspace)
{
    TitleSheet sheet;
    // At 2540 units to the mil, 500 mil is 1270000. Taken off both sides it leaves 25400000 -
    // 2540000 = 22860000 each way.
    const int inset = 1270000;  // 500 mil
    EXPECT_EQ(sheet.GetOrigin(), GenPoint(inset, inset));
    EXPECT_EQ(sheet.GetWidth(), 25400000 - 2 * inset);
    EXPECT_EQ(sheet.GetHeight(), 25400000 - 2 * inset);
}

TEST_F(TitleSheetTest, ZoneLabelsCountAcrossAndDown)
{
    TitleSheet sheet;
    sheet.SetFrame(true, 4000, 3000, GenPoint(0, 0));
    sheet.BuildBorder();
    EXPECT_EQ(sheet.GetBorder().GetMembers().size(), 4u);
    // One zone each way: "1" down the sides, "A" along the top and bottom.
    EXPECT_EQ(Labels(sheet), (std::vector<std::string>{"1", "1", "A", "A"}));

    sheet.SetYZones({4, TitleSheet::kNumbers, 1});
    sheet.SetXZones({3, TitleSheet::kLetters, 0});
    // A second build replaces the first: the old labels 1, 1, A, A are not in the list below.
    // Order 0 on the x zones still counts A, B, C, although FormatZoneLabel returns an empty label
    // when it is given order 0 itself.
    sheet.BuildBorder();
    // From y0 upward 4, 3, 2, 1: the first label sits at the top.
    EXPECT_EQ(Labels(sheet), (std::vector<std::string>{"4", "4", "3", "3", "2", "2", "1", "1", "A", "A", "B", "B",
                                                       "C", "C"}));
    // Frame, 3 + 2 separators in each strip pair: 4 inner lines + 2 * 3 + 2 * 2.
    EXPECT_EQ(sheet.GetZones().GetMembers().size(), 14u + 4u + 6u + 4u);

    struct Case {
        int index, style, order, count;
        const char* label;
    };
    // Order 2 counts back from the end: index 0 of 3 is C, and index 1 of 4 is 4 - 1 = 3. Letters
    // go on in pairs after Z, so index 26 would be AA and 27 is AB. A style of 3 or an order of 0
    // gives an empty label.
    for (const Case c : {Case{0, 1, 1, 3, "A"}, Case{0, 1, 2, 3, "C"}, Case{27, 1, 1, 30, "AB"},
                         Case{1, 2, 2, 4, "3"}, Case{0, 3, 1, 1, ""}, Case{0, 2, 0, 1, ""}})
        EXPECT_EQ(TitleSheet::FormatZoneLabel(c.index, c.style, c.order, c.count), c.label) << c.index;
}

TEST_F(TitleSheetTest, ZoneReferences)
{
    TitleSheet sheet;
    // The height comes before the width, so the frame spans x 1000 to 4000 and y 1000 to 5000.
    // With 3 and 4 zones, a zone is 1000 units long both ways.
    sheet.SetFrame(true, 4000, 3000, GenPoint(1000, 1000));
    sheet.SetXZones({3, TitleSheet::kLetters, 1});
    sheet.SetYZones({4, TitleSheet::kNumbers, 1});
    struct Case {
        GenPoint at;
        const char* reference;
    };
    // Point (3500, 4900) has x index 2500 / 1000 = 2, which is C, and y index 3, which counts from
    // the top as 4 - 3 = 1. One unit outside the frame turns only that axis into a question mark.
    // The far edges still count as inside, so (4000, 5000) has indexes 3 and 4 and reads D0.
    for (const Case& c : {Case{{1000, 1000}, "[A4]"}, Case{{3500, 4900}, "[C1]"}, Case{{999, 2000}, "[?3]"},
                          Case{{2000, 5001}, "[B?]"}, Case{{4000, 5000}, "[D0]"}})
        EXPECT_EQ(sheet.FormatZoneReference(c.at), c.reference);

    sheet.SetWidth(0);
    EXPECT_EQ(sheet.FormatZoneReference(GenPoint(1000, 1000)), "[?]");
    // The point starts away from zero to show that a false return still overwrites it.
    GenPoint corner(5, 5);
    EXPECT_FALSE(sheet.GetTitleBlockCorner(&corner));
    EXPECT_EQ(corner, GenPoint(0, 0));
    // With no width there is nothing to divide into zones, and BuildBorder must leave the border's
    // member count as it was.
    const std::size_t before = sheet.GetBorder().GetMembers().size();
    sheet.BuildBorder();
    EXPECT_EQ(sheet.GetBorder().GetMembers().size(), before);
}

TEST_F(TitleSheetTest, RecordEncodesStylesAndOrdersAsZeroOrOne)
{
    TitleSheet sheet;
    sheet.SetName("A1");
    sheet.SetFrame(true, 4000, 3000, GenPoint(10, 20));
    sheet.SetShowZones(true);
    sheet.SetXZones({3, TitleSheet::kNumbers, 2});
    sheet.SetYZones({4, TitleSheet::kLetters, 1});
    sheet.SetAnchor(GenPoint(7, 8));
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(sheet.Write(&store));
    store.Close();
    // The height precedes the width, and the y zones precede the x zones. Each zone group is
    // style, order, count, with style and order stored one lower than in memory: y letters in
    // order 1 with 4 zones become 0, 0, 4, and x numbers in order 2 with 3 zones become 1, 1, 3.
    const Bytes expected = Record(93, Cat({Str("A1"), Double(1.0), Short(1), Long(4000), Long(3000), Long(10), Long(20),
                                           Short(1), Short(0), Short(0), Short(0), Short(4), Short(1), Short(1),
                                           Short(3), Long(7), Long(8)}));
    const Bytes& block = store.blocks.at(0);
    // Only as many bytes as the expected record has are compared, so whatever follows it in the
    // block does not matter here.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);

    // Style values 0 and 5 read as letters and numbers; another record after it: no block.
    Load(Cat({Record(93, Cat({Str("B"), Double(2.0), Short(0), Long(1), Long(2), Long(3), Long(4), Short(1), Short(0),
                              Short(0), Short(5), Short(2), Short(5), Short(0), Short(6), Long(0), Long(0)})),
              Record(14, {})}));
    ASSERT_TRUE(store.ReadRecord(TitleSheet::kRecordType));
    TitleSheet back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.GetName(), "B");
    EXPECT_EQ(back.GetScale(), 2.0);
    // A stored 0 selects the first choice and the stored 5 the second, so the y order 5 reads as 2
    // and the x style 5 as numbers.
    EXPECT_EQ(back.GetYZones().style, TitleSheet::kLetters);
    EXPECT_EQ(back.GetYZones().order, 2);
    EXPECT_EQ(back.GetYZones().count, 2);
    EXPECT_EQ(back.GetXZones().style, TitleSheet::kNumbers);
    EXPECT_EQ(back.GetXZones().order, 1);
    EXPECT_EQ(back.GetTitleBlock(), nullptr);
}

// A record holding more than its fields holds a later writer's: read as without them, and
// the record after it is looked at (here no title block).
TEST_F(TitleSheetTest, ARecordLongerThanItsFieldsIsReadAsWithoutThem)
{
    Load(Cat({Record(93, Cat({Str("B"), Double(2.0), Short(0), Long(1), Long(2), Long(3), Long(4), Short(1), Short(0),
                              Short(0), Short(0), Short(2), Short(0), Short(0), Short(3), Long(5), Long(6), Short(9)})),
              Record(99, {})}));
    ASSERT_TRUE(store.ReadRecord(TitleSheet::kRecordType));
    TitleSheet sheet;
    sheet.SetName("Kept");
    EXPECT_ASSERTS(0, EXPECT_TRUE(sheet.Read(&store)));
    EXPECT_EQ(sheet.GetName(), "B");
    EXPECT_EQ(sheet.GetHeight(), 1);
    EXPECT_EQ(sheet.GetXZones().count, 3);
    EXPECT_EQ(sheet.GetAnchor(), GenPoint(5, 6));
    EXPECT_EQ(sheet.GetTitleBlock(), nullptr);
    // Read has to step over the surplus Short(9) to find this type, and it may only peek at the
    // record, which must stay available to the next reader.
    EXPECT_EQ(store.PeekRecordType(), 99);
}

TEST_F(TitleSheetTest, TitleBlockComesFromTheDesignAndRoundTrips)
{
    TitleSheet sheet;
    EXPECT_FALSE(sheet.LoadTitleBlock("", 0));
    EXPECT_FALSE(sheet.LoadTitleBlock("A4", 0));  // the design has none: status 2

    auto block = std::make_unique<DrawCollection>();
    Field title;
    title.SetFieldId(8005);
    title.SetPosition(1000, 1000);
    block->AddMember(&title, false);
    design.titleBlock = std::move(block);
    design.titleBlockStatus = 0;
    ASSERT_TRUE(sheet.LoadTitleBlock("A4", 3));
    EXPECT_EQ(design.askedBlock, "A4");
    EXPECT_EQ(sheet.GetName(), "A4");
    ASSERT_NE(sheet.GetTitleBlock(), nullptr);

    fields.SetFieldValue(8005, "Controller", 0);
    Field other("Author", "");
    sheet.UpdateFields(&other);  // only fields named like the changed one
    // The pointer is fetched once and read again after the second update, so UpdateFields has to
    // change the field in place and not rebuild the block.
    auto* member = static_cast<Field*>(sheet.GetTitleBlock()->GetMembers()[0]);
    EXPECT_STRNE(member->TextData() ? member->TextData() : "", "Controller");
    // TITLE is the name that goes with field id 8005. The new text comes from the value set in
    // fields above, not from this argument, which is built with an empty string.
    Field changed("TITLE", "");
    sheet.UpdateFields(&changed);
    EXPECT_STREQ(member->TextData(), "Controller");

    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(sheet.Write(&store));
    Rewind();
    ASSERT_TRUE(store.ReadRecord(TitleSheet::kRecordType));
    TitleSheet back;
    ASSERT_TRUE(back.Read(&store));
    ASSERT_NE(back.GetTitleBlock(), nullptr);
    ASSERT_EQ(back.GetTitleBlock()->GetMembers().size(), 1u);
    EXPECT_EQ(back.GetTitleBlock()->GetMembers()[0]->kind, VaskoObj::kField);
}

}  // namespace
