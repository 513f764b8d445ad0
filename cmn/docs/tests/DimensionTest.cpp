/*
 * Checks Dimension from four sides: its stored record, the text of its value, the lines it builds
 * and the edits made to it. For reading, bytes put together by hand go through Load into a
 * MemoryStore, the first record is fetched, and Read fills a dimension; for writing, the bytes
 * come back through WrittenBytes and are compared or split into record types. The geometry tests
 * give Build a few points in mils, run BuildForType or RebuildFromPoints, and then inspect the
 * line, extension and label groups. The tests share no dimension, but they do work through the
 * fixture's design and, for the marker, the active port and display, which must be put back before
 * the local objects behind them go away.
 */
#include "cmn/docs/Dimension.h"
#include "cmn/docs/tests/DimensionFixture.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "cmn/core/RptWritr.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/TempDir.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace dimtest;
using testsupport::MemoryStore;
namespace rec = testsupport::records;
using rec::Bytes;

// RecordTypes stops at the first end byte, so what it lists is complete only while a written
// dimension fits in one block of this size.
constexpr int kBlock = 4096;

Bytes Byte(int v)
{
    // The cast keeps the low eight bits, and the explicit type is needed because braces refuse a
    // narrowing int.
    return {static_cast<std::uint8_t>(v)};
}

// The records after record 88 that every read below needs: the reference point, the
// base records, placement points P0 (0, 0) and P1 (1000, 0), the end of the points and
// three empty group lists.
Bytes Tail(int referenceX)
{
    // The reference point and the placement points are both records of type 4, so position alone
    // tells them apart: the first is the reference, and those after record 3 are placement points
    // until an empty record ends them. With referenceX 500 only the first record changes.
    return rec::Cat({
        rec::Record(4, rec::Cat({rec::Long(referenceX), rec::Long(0)})),
        rec::Record(2, rec::Cat({rec::Short(0), Byte(0), Byte(1), Byte(0)})),
        rec::Record(3, rec::Cat({rec::Long(0), rec::Long(0), rec::Long(0), rec::Long(0)})),
        rec::Record(4, rec::Cat({rec::Long(0), rec::Long(0)})),
        rec::Record(4, rec::Cat({rec::Long(1000), rec::Long(0)})),
        rec::Empty(),
        rec::Empty(),
        rec::Empty(),
        rec::Empty(),
    });
}

// Record 88 up to and including the rotation (offset 36): a baseline dimension.
Bytes Head()
{
    // The widths add up to 36 bytes: six single bytes, a long, a byte, four longs, two shorts,
    // three bytes and the rotation. The values match the settings made in the layout test, so a
    // change here must be made there too. The first byte is the dimension type, which one of the
    // refused records replaces.
    return rec::Cat({Byte(1), Byte(1), Byte(0), Byte(2), Byte(1), Byte(9), rec::Long(12700), Byte(2),
                     rec::Long(1270000), rec::Long(508000), rec::Long(25400), rec::Long(12700), rec::Short(11),
                     rec::Short(-12), Byte(1), Byte(1), Byte(0), rec::Short(900)});
}

// Puts the records in a single block and closes them with the end byte 0xFF, so that a reader
// asking for one record too many meets the end of the data. The block is in place before the store
// is opened for reading.
void Load(MemoryStore& store, const Bytes& bytes)
{
    Bytes block = bytes;
    block.push_back(0xFF);
    store.blocks.push_back(block);
    store.Open("", FileObj::kRead);
}

// Closes the store before looking at its blocks, so call it once, after the last write. The blocks
// are joined in order, which puts the header of the first record at offset 0.
Bytes WrittenBytes(MemoryStore& store)
{
    store.Close();
    Bytes all;
    for (const auto& block : store.blocks)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

// The record types of a written store, in order, up to the end byte of its first block.
std::vector<int> RecordTypes(const Bytes& bytes)
{
    std::vector<int> types;
    std::size_t at = 0;
    // A header takes three bytes: the type, then the payload length with its low byte first. A
    // record 88 with a payload of 50 therefore moves the position by 53. The bound keeps the
    // header read inside the buffer, and 0xFF is taken as the end, not as a type.
    while (at + 3 <= bytes.size() && bytes[at] != 0xFF) {
        types.push_back(bytes[at]);
        at += 3 + static_cast<std::size_t>(bytes[at + 1] | (bytes[at + 2] << 8));
    }
    return types;
}

class DimensionTest : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so a version or manager pointer changed in one
    // test does not reach the next. Loops inside one test do share the design and have to reset
    // what they change.
    DimensionDesignStandIn design;
};

// ---------------------------------------------------------------------------------------
// Record.

TEST_F(DimensionTest, RecordEightyEightIsLaidOutFieldByField)
{
    // The fields get distinct values where their type allows it, so that two swapped fields of
    // equal width show up in the byte comparison. The negative spare value and point coordinate
    // also cover the sign.
    Dimension dim(Dimension::kBaseline);
    dim.orientation = 1;
    dim.precision = 2;
    dim.showUnits = true;
    dim.displayUnits = 9;
    dim.lineWidth = 12700;
    dim.leaderFrame = 2;
    dim.frameSize = 1270000;
    dim.centreMarkExtension = 508000;
    dim.plusTolerance = 25400;
    dim.minusTolerance = 12700;
    dim.spareValue1 = 11;
    dim.spareValue2 = -12;
    dim.showTolerance = true;
    dim.useDiameterSymbol = true;
    dim.rotation = 900;
    dim.managerIndex = 3;
    dim.SetMeasuredPoints({GenPoint(7, -8)});
    dim.stripLeadingZeros = true;
    MemoryStore store(kBlock, kBlock);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(dim.Write(&store));
    const Bytes bytes = WrittenBytes(store);

    // After the 36 bytes of Head come the manager index 3, a count of one point, the point itself,
    // the arrow length and width, and the two strip flags. The arrow sizes are not set above, so
    // the defaults are written: 474980 units is 187 mil at 2540 units to the mil.
    const Bytes expected = rec::Record(88, rec::Cat({Head(), rec::Short(3), rec::Short(1), rec::Long(7), rec::Long(-8),
                                                     rec::Long(474980), rec::Long(157480), Byte(1), Byte(0)}));
    // The size is checked first because the next line builds a range of that length from the
    // written bytes.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    // Reference point, base records, no placement points, three empty lists.
    EXPECT_EQ(RecordTypes(bytes), (std::vector<int>{88, 4, 2, 3, 0, 0, 0, 0}));
}

// An index and a point are set on the dimension, yet neither is written when the design has no
// manager: the block still takes its place, with index -1 and count 0, so the fields behind it
// follow on as usual.
TEST_F(DimensionTest, WithoutDimensionManagerTheIndexBlockIsMinusOneAndNoPoints)
{
    design.dimensions = nullptr;
    Dimension dim(Dimension::kBaseline);
    dim.managerIndex = 3;
    dim.SetMeasuredPoints({GenPoint(7, -8)});
    MemoryStore store(kBlock, kBlock);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(dim.Write(&store));
    const Bytes bytes = WrittenBytes(store);
    // The payload is 36 bytes up to the rotation, 2 for the index, 2 for the point count, 8 for
    // the two arrow sizes and 2 for the strip flags, which makes 50. A point that slipped through
    // would make it 58.
    EXPECT_EQ(bytes[1] | (bytes[2] << 8), 50);
    // The 3 skips the record header and 36 skips the fields up to the rotation, which leaves the
    // two shorts of the index block.
    EXPECT_EQ(Bytes(bytes.begin() + 3 + 36, bytes.begin() + 3 + 40), rec::Cat({rec::Short(-1), rec::Short(0)}));
}

// Record 88 may end at several places after the rotation, and Read must keep the defaults for
// whatever is absent: index -1, no measured points, an arrow length of 187 mil and both strip
// flags off.
TEST_F(DimensionTest, ReadsEveryOptionalTailOfRecordEightyEight)
{
    struct Case {
        const char* name;
        Bytes tail;
        int index;
        std::size_t measured;
        int arrowLength;
        bool leading;
        bool trailing;
    };
    const Bytes points = rec::Cat({rec::Short(2), rec::Long(1), rec::Long(2), rec::Long(3), rec::Long(4)});
    const Bytes arrows = rec::Cat({rec::Long(100), rec::Long(50)});
    // Each case carries the tail one step further. The index may stand without a point count, and
    // the first strip flag without the second. The last two cases set opposite flags, so a reader
    // that swapped them would fail.
    const Case cases[] = {
        {"ends after the rotation", {}, -1, 0, 187 * kMil, false, false},
        {"index block only", rec::Short(5), 5, 0, 187 * kMil, false, false},
        {"index and points", rec::Cat({rec::Short(5), points}), 5, 2, 187 * kMil, false, false},
        {"no strip flags", rec::Cat({rec::Short(5), points, arrows}), 5, 2, 100, false, false},
        {"one strip flag", rec::Cat({rec::Short(5), points, arrows, Byte(1)}), 5, 2, 100, true, false},
        {"whole", rec::Cat({rec::Short(5), points, arrows, Byte(0), Byte(1)}), 5, 2, 100, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionMgr manager;
        // The manager belongs to the fixture and outlives one pass of the loop, so it is emptied
        // to let the slot check below see this case alone.
        design.manager.Clear();
        MemoryStore store(kBlock, kBlock);
        Load(store, rec::Cat({rec::Record(88, rec::Cat({Head(), c.tail})), Tail(0)}));
        // Read starts from the record the store has already fetched, so record 88 must be loaded
        // first; Read then goes on to the records that follow it.
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        Dimension dim(0);
        ASSERT_TRUE(dim.Read(&store));
        EXPECT_EQ(dim.dimensionType, Dimension::kBaseline);
        EXPECT_EQ(dim.displayUnits, 9);
        EXPECT_EQ(dim.spareValue2, -12);
        EXPECT_EQ(dim.rotation, 900);
        EXPECT_EQ(dim.managerIndex, c.index);
        EXPECT_EQ(dim.MeasuredPoints().size(), c.measured);
        // The list of attached objects is as long as the list of measured points, one entry for
        // each point.
        EXPECT_EQ(dim.AttachedObjects().size(), c.measured);
        EXPECT_EQ(dim.arrowLength, c.arrowLength);
        EXPECT_EQ(dim.stripLeadingZeros, c.leading);
        EXPECT_EQ(dim.stripTrailingZeros, c.trailing);
        EXPECT_EQ(dim.PlacementPoints().size(), 2u);
        // Reading registers the dimension itself under its stored index, so the slot must hold
        // this very object. In the first case there is no index, and the slot stays empty.
        EXPECT_EQ(design.manager.GetSlot(5), c.index == 5 ? &dim : nullptr);
        // The slot holds the address of the local dimension, which ends with this pass, so it is
        // released here.
        design.manager.Clear();
    }
}

TEST_F(DimensionTest, AnOlderFileShiftsThePlacementPointsToTheReferencePoint)
{
    for (const double version : {13.0, 14.0}) {
        design.version = version;
        MemoryStore store(kBlock, kBlock);
        Load(store, rec::Cat({rec::Record(88, Head()), Tail(500)}));
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        Dimension dim(0);
        ASSERT_TRUE(dim.Read(&store));
        // Below version 14 the stored points are relative to the reference point, so 500 is added
        // to x: (0, 0) becomes (500, 0) and (1000, 0) becomes (1500, 0). From 14 on they are taken
        // as stored, although the file holds the same reference point.
        const int shift = version < 14 ? 500 : 0;
        EXPECT_EQ(dim.PlacementPoints()[0], GenPoint(shift, 0)) << version;
        EXPECT_EQ(dim.PlacementPoints()[1], GenPoint(1000 + shift, 0)) << version;
    }
}

TEST_F(DimensionTest, BadRecordsAreRefusedAndNeverRegistered)
{
    // An index of 2 and no points: a dimension that got as far as registering would show up in
    // slot 2.
    const Bytes index = rec::Cat({rec::Short(2), rec::Short(0)});
    const Bytes head = Head();
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The failures come at different depths. Type 8 has no entry; 20 bytes stop short of the 36
    // fixed ones; three points need 24 bytes where 4 are left; a point record stands where a group
    // item is due; and the last case ends before the placement points and the lists. The later
    // ones fail after the index was read in full, so registration has to wait until the whole
    // dimension is in.
    const Case cases[] = {
        {"type beyond the table", rec::Cat({rec::Record(88, rec::Cat({Byte(8), Bytes(head.begin() + 1, head.end()),
                                                                          index})),
                                            Tail(0)})},
        {"record cut inside the fields", rec::Record(88, Bytes(head.begin(), head.begin() + 20))},
        {"points beyond the record", rec::Cat({rec::Record(88, rec::Cat({Head(), rec::Short(2), rec::Short(3),
                                                                          rec::Long(1)})),
                                               Tail(0)})},
        {"group item of another type",
         rec::Cat({rec::Record(88, rec::Cat({Head(), index})), rec::Record(4, Bytes(8, 0)),
                   rec::Record(2, rec::Cat({rec::Short(0), Byte(0), Byte(1), Byte(0)})), rec::Record(3, Bytes(16, 0)),
                   rec::Empty(), rec::Record(4, Bytes(8, 0)), rec::Empty(), rec::Empty()})},
        {"lists missing", rec::Cat({rec::Record(88, rec::Cat({Head(), index})), rec::Record(4, Bytes(8, 0)),
                                    rec::Record(2, rec::Cat({rec::Short(0), Byte(0), Byte(1), Byte(0)})),
                                    rec::Record(3, Bytes(16, 0))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store(kBlock, kBlock);
        Load(store, c.bytes);
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
        Dimension dim(0);
        EXPECT_FALSE(dim.Read(&store));
        EXPECT_EQ(design.manager.GetSlot(2), nullptr);
    }
}

TEST_F(DimensionTest, ABuiltDimensionRoundTripsWithItsGroups)
{
    // The first two points and the label position make the first dimension, and each further pair
    // adds a point and its label position. Five points thus give two dimensions, 600 and 1200 mil
    // long, both measured from the first point.
    auto dim = Build(Dimension::kBaseline, {{0, 0}, {600, 0}, {300, 500}, {1200, 0}, {600, 900}});
    dim->layerId = 2;
    dim->rebuilding = true;
    dim->textStyleId = 0;
    ASSERT_TRUE(dim->RebuildFromPoints());
    ASSERT_EQ(dim->LabelGroups().size(), 2u);
    ASSERT_EQ(dim->LineGroups().size(), 2u);
    MemoryStore out(kBlock, kBlock);
    out.Open("", FileObj::kWrite);
    ASSERT_TRUE(dim->Write(&out));
    const Bytes bytes = WrittenBytes(out);
    // Each list: the items of group 0, an empty record, those of group 1, an empty
    // record, one more empty record.
    const std::vector<int> types = RecordTypes(bytes);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(std::vector<int>(types.end() - 3, types.end()), (std::vector<int>{3, 0, 0}));
    // One empty record ends the placement points. Each of the three lists then has one for each of
    // its two groups and one to close the list, so 1 + 3 * 3 = 10.
    EXPECT_EQ(std::count(types.begin(), types.end(), 0), 1 + 3 * 3);

    MemoryStore in(kBlock, kBlock);
    in.blocks = out.blocks;
    in.Open("", FileObj::kRead);
    ASSERT_TRUE(in.ReadRecord(FileObj::kAnyRecord));
    Dimension back(0);
    ASSERT_TRUE(back.Read(&in));
    EXPECT_EQ(back.PlacementPoints(), dim->PlacementPoints());
    EXPECT_EQ(back.layerId, 2);
    // The groups are compared by number and by item count, list by list. The sizes must agree
    // before the inner loop may index both sides.
    for (auto pair : {std::pair{&back.LineGroups(), &dim->LineGroups()},
                      std::pair{&back.ExtensionGroups(), &dim->ExtensionGroups()},
                      std::pair{&back.LabelGroups(), &dim->LabelGroups()}}) {
        ASSERT_EQ(pair.first->size(), pair.second->size());
        for (std::size_t g = 0; g < pair.first->size(); ++g)
            EXPECT_EQ((*pair.first)[g].size(), (*pair.second)[g].size());
    }
    EXPECT_EQ(FirstLabelText(back), "600.0");
    EXPECT_EQ(back.textStyleId, 0);
}

// The text style is reset to -1 in the copy, while the manager index and the attached objects
// carry over. The copy points to the same attached object and does not clone it.
TEST_F(DimensionTest, ACopyKeepsEverySettingButTheTextStyle)
{
    auto dim = Build(Dimension::kRadius, {{0, 0}, {100, 0}, {500, 0}});
    dim->showTolerance = true;
    dim->useDiameterSymbol = true;
    dim->arrowLength = 1;
    dim->arrowWidth = 2;
    dim->frameSize = 3;
    dim->displayUnits = 7;
    dim->textStyleId = 0;
    dim->managerIndex = 4;
    Line anchor(0, 0);
    dim->SetAttachedObjects({&anchor});
    std::unique_ptr<Dimension> copy(static_cast<Dimension*>(dim->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->showTolerance);
    EXPECT_TRUE(copy->useDiameterSymbol);
    EXPECT_EQ(copy->arrowLength, 1);
    EXPECT_EQ(copy->arrowWidth, 2);
    EXPECT_EQ(copy->frameSize, 3);
    EXPECT_EQ(copy->displayUnits, 7);
    EXPECT_EQ(copy->managerIndex, 4);
    EXPECT_EQ(copy->textStyleId, -1);
    EXPECT_EQ(copy->GetAttachedObject(0), &anchor);
    // One object was attached, so index 1 is past the end: the getter answers null and the setter
    // refuses, leaving the list at its length.
    EXPECT_EQ(copy->GetAttachedObject(1), nullptr);
    EXPECT_FALSE(copy->SetAttachedObject(1, &anchor));
}

TEST_F(DimensionTest, TheReportNamesTypeSettingsGroupsAndIndexAndLeavesUnknownCodesOut)
{
    testsupport::PlainReportSettings plain{0};
    testsupport::TempDir dir;
    auto dim = Build(Dimension::kCentreMark, {{100, 100}, {200, 100}});
    ASSERT_TRUE(dim->BuildForType());
    dim->managerIndex = 2;
    dim->SetMeasuredPoints({Mils(100, 100)});
    // 5 lies outside the orientation table. The report must go on, leave out the orientation entry
    // and raise one failed check.
    dim->orientation = 5;
    const std::string path = dir.File("dimension.txt");
    RptWritr report;
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    report.width = 200;
    (void)testsupport::TakeAsserts();
    EXPECT_TRUE(dim->WriteReportRecord(&report, nullptr));
    // The orientation outside its table is the one failed check of the dimension (its
    // lines report theirs of the test design, which has no nets).
    const auto asserts = testsupport::TakeAsserts();
    // Failed checks are filtered by source file, because the lines inside the groups raise their
    // own and would spoil the count.
    EXPECT_EQ(std::count_if(asserts.begin(), asserts.end(),
                            [](const testsupport::AssertReport& r) {
                                return std::string(r.path).ends_with("docs/Dimension.cpp");
                            }),
              1);
    EXPECT_EQ(report.indent, 1);
    report.Close(false);
    const std::string text = testsupport::ReadFileBytes(path);
    const char* const inOrder[] = {"(dimension", "(dimensionType CenterMark)", "(ROTATION 0)", "(textOrientation Horizontal)",
                                   "(displayUnits Mil)", "(leaderFrame None)", "(dimensionLines", "(group",
                                   "(extensionLines", "(labels", "(placementPoints", "(dimensionIndex 2)",
                                   "(measuredPoints "};
    // Each search starts where the previous part was found, so the list checks the order as well
    // as the presence. A part that appears too early in the text counts as missing.
    std::size_t at = 0;
    for (const char* part : inOrder) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("(orientation "), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Value text.

TEST_F(DimensionTest, FormatValueFollowsUnitsStripFlagsAndDecorations)
{
    struct Case {
        int type;
        int units;
        int precision;
        bool leading;
        bool trailing;
        bool showUnits;
        bool diameterSymbol;
        bool trueType;
        double value;
        const char* expected;
    };
    const double inch = 1000.0 * kMil;
    // Codes 4 and 9 give two units, the second in brackets: one inch is 2.54 cm and 1.00 in, and
    // 100 mil is 100.0 mil and 2.5 mm at one decimal. Stripping trailing zeros also takes the
    // decimal point, so 600.0 becomes 600. The diameter glyph needs both the symbol setting and a
    // font that is not TrueType; otherwise DIA follows the value. The glyph literal is split
    // because a hex escape would swallow the digits after it.
    const Case cases[] = {
        {0, 0, 2, false, false, false, false, false, inch / 2, "0.50"},
        {0, 0, 2, true, false, false, false, false, inch / 2, ".50"},
        {0, 1, 1, false, false, false, false, false, 600.0 * kMil, "600.0"},
        {0, 1, 1, false, true, false, false, false, 600.0 * kMil, "600"},
        {0, 1, 1, false, false, true, false, false, 600.0 * kMil, "600.0 mil"},
        {0, 2, 2, false, false, false, false, false, 254000, "2.54"},
        {0, 4, 2, false, false, false, false, false, inch, "2.54 [1.00]"},
        {0, 4, 2, false, false, true, false, false, inch, "2.54 cm [1.00 in]"},
        {0, 9, 1, false, false, false, false, false, 100.0 * kMil, "100.0 [2.5]"},
        {Dimension::kRadius, 1, 1, false, false, false, false, false, 600.0 * kMil, "R600.0"},
        {Dimension::kDiameter, 1, 1, false, false, false, true, false, 600.0 * kMil, "\xED" "600.0"},
        {Dimension::kDiameter, 1, 1, false, false, false, true, true, 600.0 * kMil, "600.0 DIA"},
        {Dimension::kDiameter, 1, 1, false, false, false, false, false, 600.0 * kMil, "600.0 DIA"},
    };
    for (const Case& c : cases) {
        Dimension dim(c.type);
        dim.displayUnits = c.units;
        dim.precision = static_cast<std::int8_t>(c.precision);
        dim.stripLeadingZeros = c.leading;
        dim.stripTrailingZeros = c.trailing;
        dim.showUnits = c.showUnits;
        dim.useDiameterSymbol = c.diameterSymbol;
        // The font kind comes from the design's text style and not from the dimension, so it is
        // set for each case and switched back after the loop.
        design.Style()->SetUseTrueType(c.trueType);
        char text[64];
        ASSERT_TRUE(dim.FormatValue(c.value, text, sizeof text, true, true)) << c.expected;
        EXPECT_STREQ(text, c.expected);
    }
    design.Style()->SetUseTrueType(false);
    Dimension bad(0);
    bad.displayUnits = 12;
    // The buffer starts with a character in it, so the empty string below proves that a refused
    // unit code clears the output.
    char text[64] = "x";
    EXPECT_ASSERTS(1, EXPECT_FALSE(bad.FormatValue(1, text, sizeof text, true, true)));
    EXPECT_STREQ(text, "");
}

// The first point is the vertex and the next two lie on the arms, along x and along y, which gives
// 90 degrees.
TEST_F(DimensionTest, AnAngleLabelIsDegreesWithTheDegreeGlyph)
{
    auto dim = Build(Dimension::kAngular, {{0, 0}, {1000, 0}, {0, 1000}, {700, 700}});
    ASSERT_TRUE(dim->RebuildFromPoints());
    EXPECT_EQ(FirstLabelText(*dim), "90.0\xF8");
}

TEST_F(DimensionTest, ToleranceAddsThreeStrokesAndOneOrTwoValues)
{
    for (const bool equal : {true, false}) {
        auto dim = Build(Dimension::kRadius, {{0, 0}, {300, 0}, {1000, 0}});
        dim->showTolerance = true;
        // The plus tolerance keeps its default. Equal values share one text beside the main value,
        // two in total; differing values get a text each, three in total. The second case needs a
        // default other than 2 mil.
        dim->minusTolerance = equal ? dim->plusTolerance : 2 * kMil;
        ASSERT_TRUE(dim->RebuildFromPoints());
        int lines = 0;
        int texts = 0;
        for (const auto& item : dim->LabelGroups().at(0)) {
            lines += item->kind == VaskoObj::kLine;
            texts += item->kind == VaskoObj::kVaskoText;
        }
        EXPECT_EQ(lines, 3) << equal;
        EXPECT_EQ(texts, equal ? 2 : 3) << equal;
    }
}

TEST_F(DimensionTest, TheTriangleFrameHasItsApexAThirdOfTwiceTheSizeAboveTheCentre)
{
    auto dim = Build(Dimension::kLeader, {{0, 0}, {1000, 1000}});
    dim->leaderFrame = Dimension::kTriangleFrame;
    ASSERT_TRUE(dim->CreateLeaderText("A"));
    const GenPoint centre = Mils(1000, 1000);
    int apexY = 0;
    for (const auto& item : dim->LabelGroups().at(0))
        if (item->kind == VaskoObj::kLine)
            apexY = std::max(apexY, static_cast<const Line*>(item.get())->box.y2);
    // 500 mil / 3 * 2 = 333 mil (rounded down to whole units), plus half the pen.
    EXPECT_NEAR(apexY - centre.y - dim->lineWidth / 2, 333 * kMil, kMil);
}

// ---------------------------------------------------------------------------------------
// Geometry.

struct Segment {
    GenPoint a;
    GenPoint b;
};

std::vector<Segment> LinesOf(const Dimension::Group& group)
{
    std::vector<Segment> out;
    for (const auto& item : group)
        if (item->kind == VaskoObj::kLine) {
            const auto* line = static_cast<const Line*>(item.get());
            out.push_back({line->first, line->second});
        }
    return out;
}

// Arrowheads are the polygons of a group, while its strokes are lines, so counting by kind
// separates the two.
int ArrowsOf(const Dimension::Group& group)
{
    return static_cast<int>(std::count_if(group.begin(), group.end(),
                                          [](const auto& item) { return item->kind == VaskoObj::kVaskoPoly; }));
}

// Either direction counts as a match, so the tests do not depend on the end from which a line was
// built.
bool HasLine(const std::vector<Segment>& lines, GenPoint a, GenPoint b)
{
    return std::any_of(lines.begin(), lines.end(), [&](const Segment& s) {
        return (s.a == a && s.b == b) || (s.a == b && s.b == a);
    });
}

TEST_F(DimensionTest, LinearSegmentsPlaceStubsLinesAndTicksAsTheLabelSits)
{
    struct Case {
        const char* name;
        GenPoint p1;
        GenPoint label;
        std::vector<Segment> lines;
        std::vector<Segment> extensions;
    };
    // The labels "600.0" are 200 mil of text with a margin of 1/16 of the 100 mil font
    // height on each side; the extension lines reach half the font height past the
    // dimension line.
    const int hw = (5 * kCharWidth + kFontHeight / 8) / 2;
    const int hw6 = (6 * kCharWidth + kFontHeight / 8) / 2;  // "2000.0"
    const int gap = 10 * kMil;
    // The label's place decides the shape. Centred on 600 mil it leaves 300 - 106.25 - 10 = 183.75
    // mil on each side, and the arrows go outside on 400 mil stubs; on 2000 mil it leaves 863.75
    // and they fit inside. Left of the points, a label at -1000 draws the line out to -883.75,
    // whereas one at -300 is closer than a stub is long, so the stub stays. Extension lines start
    // 60 mil from their point and end 50 mil past the dimension line.
    const Case cases[] = {
        {"between, too narrow: two outside stubs",
         {600, 0},
         {300, 500},
         {{Mils(-400, 500), Mils(0, 500)}, {Mils(600, 500), Mils(1000, 500)}},
         {{Mils(0, 60), Mils(0, 550)}, {Mils(600, 60), Mils(600, 550)}}},
        {"a point level with the dimension line gets a 120 mil tick",
         {600, 500},
         {300, 500},
         {{Mils(-400, 500), Mils(0, 500)}, {Mils(600, 500), Mils(1000, 500)}},
         {{Mils(0, 60), Mils(0, 550)}, {Mils(600, 560), Mils(600, 440)}}},
        {"far left: a line up to 10 mil from the label",
         {600, 0},
         {-1000, 300},
         {{Mils(600, 300), Mils(1000, 300)}, {Mils(0, 300), GenPoint(-1000 * kMil + hw + gap, 300 * kMil)}},
         {{Mils(0, 60), Mils(0, 350)}, {Mils(600, 60), Mils(600, 350)}}},
        {"near left: a 400 mil stub",
         {600, 0},
         {-300, 300},
         {{Mils(600, 300), Mils(1000, 300)}, {Mils(0, 300), Mils(-400, 300)}},
         {{Mils(0, 60), Mils(0, 350)}, {Mils(600, 60), Mils(600, 350)}}},
        {"between with room: arrows inside",
         {2000, 0},
         {1000, 500},
         {{Mils(0, 500), GenPoint(1000 * kMil - hw6 - gap, 500 * kMil)},
          {GenPoint(1000 * kMil + hw6 + gap, 500 * kMil), Mils(2000, 500)}},
         {{Mils(0, 60), Mils(0, 550)}, {Mils(2000, 60), Mils(2000, 550)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = Build(Dimension::kPointToPoint, {{0, 0}, c.p1, c.label});
        ASSERT_TRUE(dim->BuildForType());
        const std::vector<Segment> lines = LinesOf(dim->LineGroups().at(0));
        const std::vector<Segment> extensions = LinesOf(dim->ExtensionGroups().at(0));
        EXPECT_EQ(lines.size(), c.lines.size());
        for (const Segment& s : c.lines)
            EXPECT_TRUE(HasLine(lines, s.a, s.b)) << s.a.x << "," << s.a.y << " - " << s.b.x << "," << s.b.y;
        EXPECT_EQ(extensions.size(), c.extensions.size());
        for (const Segment& s : c.extensions)
            EXPECT_TRUE(HasLine(extensions, s.a, s.b)) << s.a.x << "," << s.a.y << " - " << s.b.x << "," << s.b.y;
        EXPECT_EQ(ArrowsOf(dim->LineGroups().at(0)), 2);
    }
}

TEST_F(DimensionTest, AnAngularLabelNearTheVertexShowsOnlyTheLabel)
{
    // The label is about 280 mil from the vertex here and about 990 mil in the second case. Close
    // to the vertex the arc, its arrows and the extension lines are left out, but the build still
    // succeeds.
    auto dim = Build(Dimension::kAngular, {{0, 0}, {1000, 0}, {0, 1000}, {198, 198}});
    ASSERT_TRUE(dim->BuildForType());
    EXPECT_EQ(dim->LabelGroups().size(), 1u);
    EXPECT_TRUE(dim->LineGroups().empty());
    EXPECT_TRUE(dim->ExtensionGroups().empty());

    auto wide = Build(Dimension::kAngular, {{0, 0}, {1000, 0}, {0, 1000}, {700, 700}});
    ASSERT_TRUE(wide->BuildForType());
    ASSERT_EQ(wide->LineGroups().size(), 1u);
    EXPECT_EQ(ArrowsOf(wide->LineGroups()[0]), 2);
}

TEST_F(DimensionTest, ACentreMarkOfRadiusZeroHasTwentyFiveMilArms)
{
    // Centre and rim point coincide, so the radius is 0, and with no extension the arms would
    // vanish. The minimum of 25 mil gives lines from 75 to 125 through the centre.
    auto dim = Build(Dimension::kCentreMark, {{100, 100}, {100, 100}});
    dim->centreMarkExtension = 0;
    ASSERT_TRUE(dim->BuildForType());
    const std::vector<Segment> lines = LinesOf(dim->LineGroups().at(0));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(HasLine(lines, Mils(75, 100), Mils(125, 100)));
    EXPECT_TRUE(HasLine(lines, Mils(100, 75), Mils(100, 125)));
    EXPECT_EQ(dim->textStyleId, -1);
}

// ---------------------------------------------------------------------------------------
// Editing.

TEST_F(DimensionTest, TurnsAndFlipsKeepOrientationRotationAndTheAngle)
{
    auto linear = Build(Dimension::kPointToPoint, {{0, 0}, {0, 600}, {300, 300}});
    linear->orientation = Dimension::kVertical;
    ASSERT_TRUE(linear->BuildForType());
    ASSERT_TRUE(linear->Rotate90(nullptr, nullptr));
    EXPECT_EQ(linear->orientation, Dimension::kHorizontal);
    EXPECT_EQ(linear->textOrientation, Dimension::kVertical);
    EXPECT_EQ(linear->rotation, 900);

    // Setting the flag by hand mirrors the bookkeeping alone. In a mirrored dimension a quarter
    // turn counts backwards, as +2700: 900 goes to 3600, which is 0, and the next turn gives 2700.
    linear->displayFlags |= 1 << DrawObj::kMirroredShift;
    ASSERT_TRUE(linear->Rotate(900, nullptr, nullptr));
    EXPECT_EQ(linear->rotation, (900 + 2700) % 3600);
    ASSERT_TRUE(linear->Rotate90(nullptr, nullptr));
    EXPECT_EQ(linear->rotation, (900 + 2700 + 2700) % 3600);

    auto angle = Build(Dimension::kAngular, {{0, 0}, {1000, 0}, {0, 1000}, {700, 700}});
    ASSERT_TRUE(angle->BuildForType());
    ASSERT_TRUE(angle->Flip(nullptr, 0));
    // The flip negates x and also swaps the two arm points. From (0, 1000) to (-1000, 0) is again
    // a counterclockwise quarter turn, so the rebuilt label still reads 90 degrees. Mirroring
    // without the swap would reverse the sense.
    EXPECT_EQ(angle->PlacementPoints()[1], Mils(0, 1000));
    EXPECT_EQ(angle->PlacementPoints()[2], Mils(-1000, 0));
    EXPECT_NE(angle->GetMirrored(), 0);
    ASSERT_TRUE(angle->RebuildFromPoints());
    EXPECT_EQ(FirstLabelText(*angle), "90.0\xF8");
    ASSERT_TRUE(angle->Flip(nullptr, 0));
    EXPECT_EQ(angle->GetMirrored(), 0);
}

TEST_F(DimensionTest, DraggingTheOrdinateHandleMovesOnlyTheLabelLine)
{
    auto dim = Build(Dimension::kOrdinate, {{0, 0}, {0, 500}, {700, 0}});
    ASSERT_TRUE(dim->RebuildFromPoints());
    ASSERT_EQ(dim->LabelGroups().size(), 2u);
    ASSERT_TRUE(dim->ShowHandles(true));
    // Handles pick through the tools' port.
    struct PickPort : model::DrawPort {
        void Message(int) override {}
    } port;
    // The port is a local object, so the handles are given it just for the pick and let go of it
    // straight afterwards.
    design.handles.port.Reset(&port);
    const GenPoint handle = Mils(0, 500);
    ASSERT_TRUE(dim->BeginMove(&handle, 0, 0));
    design.handles.port.Reset(nullptr);
    // The drag state belongs to the class and not to one dimension, so EndMove has to bring it
    // back to 0 or the next drag would start from a stale state.
    EXPECT_EQ(Dimension::HandleDragState(), 1);
    const GenPoint offset(100, 200);
    ASSERT_TRUE(dim->EndMove(0, &offset, nullptr));
    EXPECT_EQ(Dimension::HandleDragState(), 0);
    // The offset is in raw units, not mils. Its y moves the label line and its x of 100 is
    // dropped, so both labels rise by 200 while the second stays at 700 mil.
    EXPECT_EQ(dim->PlacementPoints()[1], GenPoint(0, 500 * kMil + 200));
    for (int g = 0; g < 2; ++g)
        EXPECT_EQ(dim->GetLabelBox(g).GetCenter().y, 500 * kMil + 200) << g;
    EXPECT_EQ(dim->GetLabelBox(1).GetCenter().x, 700 * kMil);
    EXPECT_TRUE(dim->ShowHandles(false));
}

// A body drag starts from the dimension it was copied from; any other source is a
// failed check, and the drag goes on.
TEST_F(DimensionTest, ABodyDragStartsFromTheDimensionItWasCopiedFrom)
{
    auto dim = Build(Dimension::kPointToPoint, {{0, 0}, {600, 0}, {300, 400}});
    ASSERT_TRUE(dim->BuildForType());
    std::unique_ptr<DrawObj> copy(dim->Clone());
    ASSERT_NE(copy, nullptr);
    // The pick lies on the extension line of the first point, away from the label.
    const GenPoint pick = Mils(0, 100);
    const GenRect limit(0, 0, 10, 10);
    EXPECT_ASSERTS(0, EXPECT_TRUE(copy->BeginMove(&pick, dim.get(), &limit)));
    const GenPoint offset(100, 200);
    ASSERT_TRUE(copy->EndMove(0, &offset, nullptr));
    // A body drag moves the placement points by both parts of the offset, unlike the handle drag
    // of an ordinate dimension.
    EXPECT_EQ(static_cast<Dimension*>(copy.get())->PlacementPoints()[0], GenPoint(100, 200));

    std::unique_ptr<Line> line(Line::LineFromCoords(0, 0, 10, 0, 1, 0));
    EXPECT_ASSERTS(1, EXPECT_TRUE(copy->BeginMove(&pick, line.get(), nullptr)));
    EXPECT_TRUE(copy->IsDragging());
    ASSERT_TRUE(copy->EndMove(0, &offset, nullptr));
}

// The selection sees a registered dimension as attached (its slot), an unregistered one
// as free.
TEST_F(DimensionTest, TheSelectionSeesTheManagerSlotAsTheAttachmentIndex)
{
    Dimension dim(Dimension::kPointToPoint);
    EXPECT_EQ(tools::AttachmentIndexOf(&dim), -1);
    // Setting the field is enough: the selection reads the index from the dimension and asks for
    // no entry in the manager.
    dim.managerIndex = 3;
    EXPECT_EQ(tools::AttachmentIndexOf(&dim), 3);
}

TEST_F(DimensionTest, TheMarkerShowsOnlyForUnregisteredDimensionsThatAreNotLeaders)
{
    class Port : public model::DrawPort {
    public:
        void Message(int) override {}
        bool SelectPen(int, int, COLORREF colour) override
        {
            pens.push_back(colour);
            return true;
        }
        void MoveTo(const GenPoint& p) override { from = p; }
        void LineTo(const GenPoint& p) override { strokes.push_back({from, p}); }
        GenPoint from;
        std::vector<Segment> strokes;
        std::vector<COLORREF> pens;
    } port;
    Display display;
    // The active display and port point to local objects, so both are set back to null at the end
    // of the test.
    model::Active().display = &display;
    testsupport::SetActivePort(&port);
    auto dim = Build(Dimension::kCentreMark, {{0, 0}, {0, 0}});
    ASSERT_TRUE(dim->BuildForType());
    dim->Draw(model::DrawPort::Current(), 0, 0);
    const GenPoint c = dim->MarkerCentre();
    // The marker is a cross with an open middle, hence four strokes. On each diagonal they run
    // from 22450 to 89802 units in x and y, which is about 12.5 to 50 mil from the centre. The
    // dimension's own lines do not show up among these strokes.
    ASSERT_EQ(port.strokes.size(), 4u);
    EXPECT_TRUE(HasLine(port.strokes, GenPoint(c.x + 22450, c.y + 22450), GenPoint(c.x + 89802, c.y + 89802)));
    EXPECT_TRUE(HasLine(port.strokes, GenPoint(c.x - 22450, c.y - 22450), GenPoint(c.x - 89802, c.y - 89802)));
    // A selected dimension's marker takes the selection colour.
    port.pens.clear();
    dim->SetSelected(true);
    dim->Draw(model::DrawPort::Current(), 0, 0);
    // A COLORREF keeps red in its low byte, so this value is pure red.
    EXPECT_EQ(port.pens.back(), 0x0000FFu);
    dim->SetSelected(false);

    port.strokes.clear();
    // Index 0 is a valid slot, so it already counts as registered and the marker disappears; only
    // -1 means unregistered.
    dim->managerIndex = 0;
    dim->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_TRUE(port.strokes.empty());
    auto leader = Build(Dimension::kLeader, {{0, 0}, {1000, 1000}});
    ASSERT_TRUE(leader->RebuildFromPoints());
    EXPECT_FALSE(leader->ShowsMarker(model::DrawPort::Current()));
    // The index goes back to -1 so that printing is the one reason left for hiding the marker.
    port.printing = true;
    dim->managerIndex = -1;
    EXPECT_FALSE(dim->ShowsMarker(model::DrawPort::Current()));
    testsupport::SetActivePort(nullptr);
    model::Active().display = nullptr;
}

}  // namespace
