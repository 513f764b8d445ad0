/*
 * Tests that drive a Line through construction, selection, copying, its stored record, its report
 * text, its shapes and its exchange items, comparing each result with numbers worked out by hand.
 * Plain geometry needs just a line from MakeLine. Code that reaches for a layer manager, grid, net
 * manager or exchange object gets it from a FakeDesign, which an ActiveScope makes current. The
 * fakes are therefore declared before the scope, so that they outlive it, and a test sets a design
 * pointer to null to see the failure path. EXPECT_ASSERTS counts the assertions that a refused
 * value or absent collaborator raises.
 */
#include "cmn/model/objects/Line.h"

#include "cmn/core/ConfigMgr.h"

#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/ExchangeWriter.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::ActiveScope;
using testsupport::FakeDesign;

// Takes ownership of the raw pointer from LineFromCoords, so a line built inside an expression is
// freed when that expression ends. Unlike the constructor, this path accepts a width of -1 and the
// mixed style, which selection patterns need.
std::unique_ptr<Line> MakeLine(int x1, int y1, int x2, int y2, int width, int style = Line::kContinuous)
{
    return std::unique_ptr<Line>(Line::LineFromCoords(x1, y1, x2, y2, width, style));
}

// Returns the outline as a vector of its own, because out ends with this function. GetPolygon has
// to succeed even when it yields no points, so an unknown mode shows up as an empty vector and not
// as a failure.
std::vector<GenPoint> Outline(const Line& line, int expand, int mode)
{
    AppPoly out;
    EXPECT_TRUE(line.GetPolygon(&out, expand, 0, mode));
    const auto v = out.Vertices();
    return {v.begin(), v.end()};
}

GenRect Rect(int x1, int y1, int x2, int y2)
{
    return GenRect(x1, y1, x2, y2);
}

TEST(Line, BoundingBoxFollowsEndpointsAndWidth)
{
    struct Case {
        int x1, y1, x2, y2, width;
        GenRect box;
    };
    // Half the width is added on each side, with integer division: width 5 adds 2, giving -2 to 12
    // for the line from 0 to 10. The last case has its endpoints in descending order and still
    // gets an ordered box, -10 - 4 = -14 to 10 + 4 = 14 in x.
    const Case kCases[] = {
        {0, 0, 10, 0, 0, Rect(0, 0, 10, 0)},
        {0, 0, 10, 0, 5, Rect(-2, -2, 12, 2)},
        {10, 20, -10, -20, 8, Rect(-14, -24, 14, 24)},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MakeLine(c.x1, c.y1, c.x2, c.y2, c.width)->box, c.box) << c.x1 << "," << c.y1 << " w" << c.width;

    Line empty(1, Line::kContinuous);
    EXPECT_EQ(empty.kind, VaskoObj::kLine);
    EXPECT_EQ(empty.box, GenRect());
    // The setter has to refresh the box itself. Both endpoints are still at the origin, so width 6
    // gives 3 units to every side.
    empty.SetWidth(6);
    EXPECT_EQ(empty.box, Rect(-3, -3, 3, 3));
}

TEST(Line, ConstructionAndSettersReportValuesOutsideTheirRanges)
{
    // The constructor reports the width of -1 and the mixed style separately, hence two assertions
    // for one declaration.
    EXPECT_ASSERTS(2, Line bad(-1, Line::kMixedStyle));

    auto line = MakeLine(0, 0, 10, 0, 4, Line::kMixedStyle);
    EXPECT_EQ(line->GetLineStyle(), Line::kMixedStyle) << "a pattern may carry the mixed style";
    line->SetLineStyle(Line::kDotted);
    line->SetStartCap(3);
    line->SetEndCap(5);
    // The style word packs three values: the line style in the low byte, the start cap in bits 8
    // to 11 and the end cap in bits 12 to 15. Dotted is 2, so caps 3 and 5 give 0x5302.
    EXPECT_EQ(line->styleWord, 0x5302);
    EXPECT_ASSERTS(1, line->SetLineStyle(4));
    EXPECT_ASSERTS(1, line->SetStartCap(6));
    EXPECT_ASSERTS(1, line->SetEndCap(-1));
    EXPECT_EQ(line->styleWord, 0x5302) << "refused values leave the style word";

    line->SetCoordinates(1, 2, 3, 4, 0);
    EXPECT_EQ(line->width, 4) << "a width of 0 is not applied";
    // A positive width is applied together with the new endpoints. Half of 10 around (1,2)-(3,4)
    // gives 1 - 5 = -4 and 2 - 5 = -3 up to 3 + 5 = 8 and 4 + 5 = 9.
    line->SetCoordinates(1, 2, 3, 4, 10);
    EXPECT_EQ(line->width, 10);
    EXPECT_EQ(line->box, Rect(-4, -3, 8, 9));

    // Set turns a from-to back into an ordinary line, even in a call whose width and style are
    // both reported.
    line->kind = VaskoObj::kQenFromTo;
    EXPECT_ASSERTS(2, line->Set(0, 0, 5, 5, -2, Line::kMixedStyle));
    EXPECT_EQ(line->kind, VaskoObj::kLine);
    // Here -1 passes without an assertion, whereas -2 above did not. Set replaces the line style
    // but leaves the cap bits alone, so the start cap of 3 from earlier is still there.
    line->Set(0, 0, 5, 5, -1, Line::kDashed);
    EXPECT_EQ(line->GetLineStyle(), Line::kDashed);
    EXPECT_EQ(line->GetStartCap(), 3);
}

TEST(Line, EqualityIgnoresDirectionButNotWidthOrKind)
{
    auto a = MakeLine(0, 0, 10, 10, 5);
    EXPECT_TRUE(a->IsEqual(MakeLine(10, 10, 0, 0, 5).get()));
    EXPECT_TRUE(a->IsEqual(MakeLine(0, 0, 10, 10, 5).get()));
    EXPECT_FALSE(a->IsEqual(MakeLine(10, 10, 0, 0, 6).get()));
    EXPECT_FALSE(a->IsEqual(MakeLine(0, 0, 10, 0, 5).get()));
    // A zero-length line has both ends on one endpoint of a. Checking merely that each of its ends
    // occurs in a would wrongly call the two equal.
    EXPECT_FALSE(a->IsEqual(MakeLine(0, 0, 0, 0, 5).get()));
    auto fromTo = MakeLine(0, 0, 10, 10, 5);
    fromTo->kind = VaskoObj::kQenFromTo;
    EXPECT_FALSE(a->IsEqual(fromTo.get()));
    EXPECT_ASSERTS(1, EXPECT_FALSE(a->IsEqual(nullptr)));
}

TEST(Line, SelectIfMatchingComparesWidthAndFixedState)
{
    struct Case {
        int patternWidth;
        int patternFixed;
        int ownWidth;
        int ownFixed;
        bool selected;
    };
    // A pattern width of -1 matches any width, and a pattern state of 2 matches lines in state 0
    // as well as 2. State 1 accepts 1 and 3 but not 0, while state 0 does not accept 2. Width and
    // state must both agree, so 8 against 7 fails despite the open state.
    const Case kCases[] = {
        {-1, 2, 7, 0, true}, {-1, 2, 7, 2, true}, {7, 0, 7, 0, true},   {8, 2, 7, 0, false},
        {-1, 1, 7, 0, false}, {-1, 1, 7, 3, true}, {-1, 0, 7, 2, false}, {-1, 1, 7, 1, true},
    };
    for (const Case& c : kCases) {
        // The coordinates and the mixed style of the pattern differ from those of the line, so a
        // match shows that neither takes part in the comparison.
        auto pattern = MakeLine(-1, -1, -1, -1, c.patternWidth, Line::kMixedStyle);
        pattern->state = static_cast<std::uint8_t>(c.patternFixed);
        auto line = MakeLine(0, 0, 5, 5, c.ownWidth);
        line->state = static_cast<std::uint8_t>(c.ownFixed);
        line->SelectIfMatching(pattern.get());
        EXPECT_EQ(line->IsSelected(), c.selected) << c.patternWidth << "/" << c.patternFixed << " vs " << c.ownFixed;
        // Width 999 fits none of the lines in the table. Matching can set the selection bit but
        // not take it away, which lets several patterns be applied one after another to build up a
        // selection.
        line->SelectIfMatching(MakeLine(0, 0, 1, 1, 999).get());
        EXPECT_EQ(line->IsSelected(), c.selected) << "a mismatch never clears the bit";
    }
    modeltest::BoxObj notALine(Rect(0, 0, 1, 1));
    auto line = MakeLine(0, 0, 5, 5, 1);
    EXPECT_ASSERTS(1, line->SelectIfMatching(&notALine));
    EXPECT_FALSE(line->IsSelected());
}

TEST(Line, StretchMovesOnlyTheEndpointsInsideTheRectangle)
{
    auto line = MakeLine(0, 0, 100, 0, 10);
    const GenPoint offset(5, 7);
    // The second endpoint (100,0) is exactly the corner of this rectangle, so the test also fixes
    // that borders count as inside.
    const GenRect aroundSecond = Rect(100, 0, 120, 10);
    EXPECT_TRUE(line->StretchEndpointsInRect(&offset, &aroundSecond));
    EXPECT_EQ(line->first, GenPoint(0, 0));
    EXPECT_EQ(line->second, GenPoint(105, 7));
    // The box must follow the moved endpoint: with half width 5, the ends (0,0) and (105,7) span
    // -5 to 110 and -5 to 12.
    EXPECT_EQ(line->box, Rect(-5, -5, 110, 12));
    // Without a rectangle both endpoints move, which shifts the whole line. The offset is added to
    // the positions left by the first call, so the second end goes from (105,7) to (110,14).
    EXPECT_TRUE(line->StretchEndpointsInRect(&offset, nullptr));
    EXPECT_EQ(line->first, GenPoint(5, 7));
    EXPECT_EQ(line->second, GenPoint(110, 14));
}

TEST(Line, CloneCopiesLinksButLineCopyDoesNot)
{
    auto line = MakeLine(1, 2, 3, 4, 6, Line::kDotted);
    line->SetEndCap(4);
    line->netId = 12;
    line->layerId = 7;
    line->state = DrawObj::kFixed;
    // Two links with different ids and anchors, so that a clone which swaps their order or mixes
    // up the two values is noticed.
    line->AddDimensionLink(31, 1);
    line->AddDimensionLink(32, 0);

    std::unique_ptr<DrawObj> clone(line->Clone());
    auto* copy = dynamic_cast<Line*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The serial number identifies the object and not its content, so it is the one value here
    // that a clone must not share.
    EXPECT_NE(copy->serialNumber, line->serialNumber);
    EXPECT_TRUE(copy->IsEqual(line.get()));
    EXPECT_EQ(copy->styleWord, line->styleWord);
    EXPECT_EQ(copy->netId, 12);
    EXPECT_EQ(copy->layerId, 7);
    EXPECT_EQ(copy->GetFixedState(), DrawObj::kFixed);
    EXPECT_EQ(copy->box, line->box);
    ASSERT_EQ(copy->GetDimensionLinkCount(), 2u);
    int id = 0;
    int anchor = -1;
    copy->GetDimensionLinkId(1, &id);
    copy->GetDimensionLinkAnchor(1, &anchor);
    EXPECT_EQ(id, 32);
    EXPECT_EQ(anchor, 0);

    // LineCopy carries over the geometry and the style word, caps included, but starts without
    // dimension links.
    std::unique_ptr<Line> plain(Line::LineCopy(line.get()));
    EXPECT_TRUE(plain->IsEqual(line.get()));
    EXPECT_EQ(plain->styleWord, line->styleWord);
    EXPECT_EQ(plain->GetDimensionLinkCount(), 0u);

    // Copying over a line with links of its own replaces them.
    auto target = MakeLine(0, 0, 1, 1, 1);
    target->AddDimensionLink(99, 9);
    EXPECT_TRUE(line->CopyTo(target.get()));
    EXPECT_EQ(target->GetDimensionLinkCount(), 2u);
}

// Fixture for the stored record. GoogleTest builds it anew for each test, so the store starts
// empty, and scope comes after design because members are destroyed in reverse order and the scope
// holds the design's address.
class LineRecord : public testing::Test {
protected:
    testsupport::MemoryStore store{512, 512};
    FakeDesign design;
    ActiveScope scope{&design};
};

TEST_F(LineRecord, WritesWidthStyleWordAndPointsAndReadsThemBack)
{
    auto line = MakeLine(-3, 4, 1000, 2000, 254, Line::kDashed);
    line->SetStartCap(3);
    line->layerId = 2;
    line->netId = 5;
    // The store has to be closed before its blocks are inspected, and opened again for reading
    // before the record is looked up below.
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(line->Write(&store));
    ASSERT_TRUE(store.Close());
    ASSERT_FALSE(store.blocks.empty());

    // Type 8, length 6, int32 width 254, int16 style word 0x0301; then a point record.
    const std::vector<std::uint8_t> head = {8, 6, 0, 0xFE, 0, 0, 0, 0x01, 0x03,
                                            4, 8, 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0};
    // Numbers are stored low byte first: 254 is FE 00 00 00, and the x of -3 in the point record
    // of type 4 and length 8 is FD FF FF FF. Only this head is compared byte by byte; the second
    // point and the DrawObj part are covered by reading the line back.
    EXPECT_EQ(std::vector<std::uint8_t>(store.blocks[0].begin(), store.blocks[0].begin() + head.size()), head);

    store.Open("", FileObj::kRead);
    // The caller makes the line record current and Read continues from there, fetching the point
    // records and the DrawObj part itself.
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordLine));
    // Starts with width 0 and no caps, so everything compared below must have come from the store.
    Line read(0, Line::kContinuous);
    ASSERT_TRUE(read.Read(&store));
    EXPECT_TRUE(read.IsEqual(line.get()));
    EXPECT_EQ(read.styleWord, 0x0301);
    EXPECT_EQ(read.layerId, 2);
    EXPECT_EQ(read.netId, 5);
    EXPECT_EQ(read.box, line->box);
}

TEST_F(LineRecord, OlderRecordWithOnlyTheWidthReadsAsContinuousWithoutCaps)
{
    auto source = MakeLine(1, 1, 9, 9, 20);
    store.Open("", FileObj::kWrite);
    // Builds the short form by hand: a line record holding just the four-byte width, with no style
    // word after it.
    ASSERT_TRUE(store.BeginRecord(VaskoObj::kRecordLine) && store.WriteLong(20) && store.EndRecord());
    // The rest of the record sequence must still follow in the same order: two points, then the
    // base part. The qualified call to DrawObj::Write bypasses the override in Line, which would
    // write a second line record.
    ASSERT_TRUE(AppPoint(1, 1).Write(&store) && AppPoint(9, 9).Write(&store) && source->DrawObj::Write(&store));
    ASSERT_TRUE(store.Close());

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordLine));
    // The dashed style and the end cap are there to be overwritten. A style word of 0 afterwards
    // proves that Read resets it when the record has none, instead of keeping what the object
    // held.
    Line read(0, Line::kDashed);
    read.SetEndCap(5);
    ASSERT_TRUE(read.Read(&store));
    EXPECT_EQ(read.styleWord, 0);
    EXPECT_EQ(read.width, 20);
    EXPECT_EQ(read.second, GenPoint(9, 9));
}

TEST_F(LineRecord, ReadFailsOnAnotherRecordTypeOrAMissingPoint)
{
    store.Open("", FileObj::kWrite);
    // The first record has the wrong type. The second is a valid short line record, but a DrawObj
    // record stands where its first point should be.
    ASSERT_TRUE(store.BeginRecord(VaskoObj::kRecordArc) && store.WriteLong(20) && store.EndRecord());
    ASSERT_TRUE(store.BeginRecord(VaskoObj::kRecordLine) && store.WriteLong(20) && store.EndRecord());
    ASSERT_TRUE(store.BeginRecord(VaskoObj::kRecordDrawObj) && store.EndRecord());
    ASSERT_TRUE(store.Close());

    store.Open("", FileObj::kRead);
    Line read(0, Line::kContinuous);
    // Accepts whatever record comes first, which is the arc, so that it is Read and not the store
    // that has to refuse the type.
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    EXPECT_FALSE(read.Read(&store));
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordLine));
    EXPECT_FALSE(read.Read(&store)) << "the point record is missing";
    EXPECT_ASSERTS(1, EXPECT_FALSE(read.Read(nullptr)));
}

class LineReport : public testsupport::ReportCapture {};

TEST_F(LineReport, WideFormGivesTheWidthAtBothVertices)
{
    // The line's own width of 100 differs on purpose from the 254 passed to WriteReport.
    auto line = MakeLine(0, 0, 2540, 5080, 100, Line::kDashed);
    ASSERT_TRUE(line->WriteReport(&m_writer, 0, "TOP", false, 254));
    const auto entities = Entities("LWPOLYLINE");
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].Text(8), "TOP");
    EXPECT_EQ(entities[0].Text(6), "T_DASH");
    // The output alternates between group codes and values, and the full list pins their order.
    // Codes 40 and 41 carry the width at each vertex, taken from the argument: 254 / 2540 = 0.1,
    // where the line's own 100 would give about 0.039. Coordinates are scaled alike, so 5080
    // becomes 2.0.
    EXPECT_EQ(AllLines(), (std::vector<std::string>{
                              "0",  "LWPOLYLINE", "8",  "TOP",      "6",  "T_DASH",   "90", "2",        "70",
                              "0",  "10",         "0.000000", "20", "0.000000", "40", "0.100000", "41",
                              "0.100000", "10", "1.000000", "20", "2.000000", "40", "0.100000", "41", "0.100000"}));
}

TEST_F(LineReport, SingleFormIsOneLineEntity)
{
    auto line = MakeLine(0, 0, 2540, 0, 100, Line::kDotted);
    // The true argument selects the single LINE entity. A null layer name is written as layer "0",
    // and code 11, the x of the end point, is 2540 / 2540 = 1.
    ASSERT_TRUE(line->WriteReport(&m_writer, 0, nullptr, true, 0));
    const auto entities = Entities("LINE");
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].Text(8), "0");
    EXPECT_EQ(entities[0].Text(6), "T_DOT");
    EXPECT_DOUBLE_EQ(entities[0].Number(11), 1.0);
}

TEST_F(LineReport, DiscFormUsesAHairlineForThinLines)
{
    // The two widths sit on either side of the limit: 254 still counts as thin and is drawn 0.0001
    // wide, 255 keeps its real width.
    auto thin = MakeLine(0, 0, 2540, 0, 254);
    auto wide = MakeLine(0, 0, 2540, 0, 255);
    ASSERT_TRUE(thin->WriteReport(&m_writer, 0, nullptr, false, 0));
    ASSERT_TRUE(wide->WriteReport(&m_writer, 0, nullptr, false, 0));
    const auto discs = Entities("INSERT");
    // Each line gives a disc at both ends, so entries 0 and 1 belong to the thin line and 2 and 3
    // to the wide one.
    ASSERT_EQ(discs.size(), 4u);
    EXPECT_EQ(discs[0].Text(2), "UNIT_DISC");
    EXPECT_EQ(discs[0].Text(8), "0");
    EXPECT_DOUBLE_EQ(discs[0].Number(41), 0.0001);
    EXPECT_DOUBLE_EQ(discs[1].Number(10), 1.0);
    // The file holds decimals of limited length, so 255 / 2540 = 0.100393... can be met only to
    // within a small tolerance.
    EXPECT_NEAR(discs[2].Number(43), 255.0 / 2540.0, 1e-6);
    const auto polylines = Entities("POLYLINE");
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].Text(6), "CONTINUOUS");
    EXPECT_DOUBLE_EQ(polylines[0].Number(40), 0.0001);
    const auto vertices = Entities("VERTEX");
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_DOUBLE_EQ(vertices[1].Number(10), 1.0);
    EXPECT_EQ(Entities("SEQEND").size(), 2u);
}

// Net manager whose every net has a name with a quotation mark in it, so that the report has to
// escape the name. It also records the ids asked for, which shows what the line made of its net
// id.
class FakeNames : public modeltest::FakeNetMgr {
public:
    int GetNetName(std::int32_t netId, char* buffer, int length) override
    {
        requested.push_back(netId);
        return std::snprintf(buffer, static_cast<std::size_t>(length), "%s", "CLK\"1");
    }
    int GetRipupSetting(std::int32_t) override { return ripup; }

    std::vector<std::int32_t> requested;
    // Handed out for every net. The value 255 makes the line fall back on the design's default, as
    // the exchange tests below show.
    int ripup = 255;
};

// Fixture for the parenthesised report record, which needs a configuration manager with filled
// tables as well as the design.
class LineReportRecord : public testsupport::ReportCapture {
protected:
    LineReportRecord()
    {
        config.InitTables();
        // Installs a pointer to a member of this fixture as the program-wide configuration, after
        // its tables have been set up.
        SetConfigMgr(&config);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while config still exists and later tests do not find a dangling one.
    ~LineReportRecord() override { SetConfigMgr(nullptr); }

    std::string Text()
    {
        std::string all;
        for (const std::string& line : AllLines())
            all += line + "\n";
        return all;
    }

    ConfigMgr config;
    FakeNames nets;
    FakeDesign design;
    ActiveScope scope{&design};
};

TEST_F(LineReportRecord, PlainLineWritesPointsAndWidthOnly)
{
    design.netLinks = &nets;
    auto line = MakeLine(0, 0, 2540, 0, 254);
    ASSERT_TRUE(line->WriteReportRecord(&m_writer, nullptr));
    const std::string text = Text();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(text.rfind("(line (PT ", 0), 0u) << text;
    EXPECT_NE(text.find("(width "), std::string::npos);
    // Optional clauses are left out when their value is the default one, rather than being written
    // with that value.
    for (const char* absent : {"endCap", "lineStyle", "netNameRef", "dimensionRef", "isFixed"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_EQ(text.substr(text.size() - 2), ")\n");
}

TEST_F(LineReportRecord, EveryClauseInOrder)
{
    design.netLinks = &nets;
    auto line = MakeLine(0, 0, 2540, 0, 254, Line::kDashed);
    line->SetStartCap(3);
    line->SetEndCap(5);
    // Has a bit above the low 16 set, so that passing the id on unmasked would ask for 0x10007
    // instead of 7.
    line->netId = 0x10007;
    line->state = DrawObj::kFixed;
    line->AddDimensionLink(4, 2);
    ASSERT_TRUE(line->WriteReportRecord(&m_writer, nullptr));
    const std::string text = Text();
    std::size_t at = 0;
    for (const char* clause : {"(line ", "(PT ", "(endCap ROUND) ", "(PT ", "(endCap DIAMOND) ", "(width ",
                               "(lineStyle DASHED) ", "(netNameRef \"CLK\\\"1\") ", "(dimensionRef 4 2) ",
                               "(isFixed True) ", ")\n"}) {
        // Each search begins just behind the start of the last match. This enforces the order and
        // makes the second "(PT " find the second endpoint instead of the first one again.
        const std::size_t found = text.find(clause, at);
        ASSERT_NE(found, std::string::npos) << clause << " in " << text;
        at = found + 1;
    }
    EXPECT_EQ(nets.requested, std::vector<std::int32_t>{7}) << "the net id's low 16 bits name the net";
}

TEST_F(LineReportRecord, CapsAndStylesWithoutTextAreReportedAndLeftOut)
{
    design.netLinks = &nets;
    auto line = MakeLine(0, 0, 2540, 0, 254, Line::kMixedStyle);
    line->SetStartCap(1);
    // Cap 1 and the mixed style have no report text. Each raises one assertion and loses its
    // clause, but the record is still completed and the call succeeds.
    EXPECT_ASSERTS(2, EXPECT_TRUE(line->WriteReportRecord(&m_writer, nullptr)));
    const std::string text = Text();
    EXPECT_EQ(text.find("endCap"), std::string::npos);
    EXPECT_EQ(text.find("lineStyle"), std::string::npos);
}

TEST(LineOutline, SquareAndOctagonalEnds)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2, width, expand, mode;
        std::vector<GenPoint> points;
    };
    // Square ends reach half the width plus the expansion: 10 + 5 = 15. Octagon corners match h /
    // cos 22.5 degrees, rounded: 15 gives 16.24, hence 16, and 11.48 on the diagonals, hence 11.
    // On the rising line a half width of 5 moves each corner by 5 times the root of 2, about 7.
    // Width 1 halves to 0 and leaves the two endpoints alone, and an unknown mode gives no points.
    const Case kCases[] = {
        {"square horizontal", 0, 0, 100, 0, 20, 5, 0, {{-15, 15}, {-15, -15}, {115, -15}, {115, 15}}},
        {"octagonal horizontal",
         0,
         0,
         100,
         0,
         20,
         5,
         1,
         {{0, 16}, {-11, 11}, {-16, 0}, {-11, -11}, {0, -16}, {100, -16}, {111, -11}, {116, 0}, {111, 11}, {100, 16}}},
        {"octagonal point",
         0,
         0,
         0,
         0,
         20,
         0,
         1,
         {{0, 11}, {-8, 8}, {-11, 0}, {-8, -8}, {0, -11}, {8, -8}, {11, 0}, {8, 8}}},
        {"square rising 45", 0, 0, 10, 10, 10, 0, 0, {{-7, 0}, {0, -7}, {17, 10}, {10, 17}}},
        {"square hairline", 0, 0, 100, 0, 1, 0, 0, {{0, 0}, {100, 0}}},
        {"mode outside the list", 0, 0, 100, 0, 20, 0, 9, {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Outline(*MakeLine(c.x1, c.y1, c.x2, c.y2, c.width), c.expand, c.mode), c.points) << c.name;
}

TEST(LineOutline, RoundEndsAlwaysGiveSixteenPointsAroundBothEnds)
{
    // Both halves lie about the same point, turned half a turn apart.
    const auto point = Outline(*MakeLine(50, 50, 50, 50, 20), 0, Line::kRoundEnds);
    ASSERT_EQ(point.size(), 16u);
    // Half a turn about (50,50) takes (x,y) to (100 - x, 100 - y), so vertex i of the first half
    // must meet vertex i + 8 of the second.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(point[i + 8], GenPoint(100 - point[i].x, 100 - point[i].y)) << i;

    // Horizontal line: the first half closes the left end, the second the right end;
    // every vertex lies on the circle of radius h / cos 11.25 degrees (10.196).
    const auto line = Outline(*MakeLine(0, 0, 100, 0, 20), 0, Line::kRoundEnds);
    ASSERT_EQ(line.size(), 16u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_LE(line[i].x, 0) << i;
        EXPECT_GE(line[i + 8].x, 100) << i;
    }
    // The outermost vertices of each half lie 11.25 degrees past the vertical: 10.196 * sin 11.25
    // = 1.99 along the line and 10.196 * cos 11.25 = 10 across it. The long sides therefore run
    // exactly half a width from the centre line.
    EXPECT_EQ(line[0], GenPoint(-2, 10));
    EXPECT_EQ(line[7], GenPoint(-2, -10));
    EXPECT_EQ(line[8], GenPoint(102, -10));
    EXPECT_EQ(line[15], GenPoint(102, 10));
}

// A design with a layer manager whose octilinear test answers from a set of layers.
class RouteLayers : public LayerMgr {
public:
    RouteLayers() : LayerMgr(GenRect(0, 0, 1000, 1000)) {}
    // Only the one layer held in routingLayer passes, so a test can place a line on or off it
    // through layerId.
    bool IsOctilinearLayer(short layerId) override { return layerId == routingLayer; }
    int ReservedIdentity(int value) override { return value; }
    short routingLayer = 1;
};

TEST(LineShapes, CreateShapeByDirectionModeAndLayer)
{
    auto line = MakeLine(0, 0, 100, 0, 20);
    line->layerId = 2;
    // A line has no shape on a layer other than its own, and the caller gets null. The centre line
    // layer further down is the exception.
    EXPECT_EQ(line->CreateShape(5, 0, 1), nullptr);

    // The caller owns the returned shape. Mode 1 gives an axis-parallel line a rectangle with half
    // width plus clearance on every side: 10 + 5 = 15.
    std::unique_ptr<Shape> rect(line->CreateShape(2, 5, 1));
    auto* r = dynamic_cast<AbstractRectangle*>(rect.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GenRect(r->Left(), r->Bottom(), r->Right(), r->Top()), Rect(-15, -15, 115, 15));

    // The same line in mode 0 becomes an octagon. Its outer bounds are those of the rectangle
    // without clearance, -10 to 110, with the corners cut.
    std::unique_ptr<Shape> octagon(line->CreateShape(2, 0, 0));
    auto* o = dynamic_cast<Abstract45Octagon*>(octagon.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(GenRect(o->Left(), o->Bottom(), o->Right(), o->Top()), Rect(-10, -10, 110, 10));
    EXPECT_EQ(o->riseCut, 4);

    line->layerId = Line::kCentreLineLayer;
    std::unique_ptr<Shape> centre(line->CreateShape(7, 0, 1));
    ASSERT_NE(centre, nullptr) << "lines on layer 3 count on every layer";
    EXPECT_EQ(centre->Height(), 0) << "and without their width";

    // A line at another angle gets its outline grown by the clearance: 10 + 5 units
    // to either side of the centre line, so a clearance test against it can say yes.
    auto slanted = MakeLine(0, 0, 100, 30, 20);
    slanted->layerId = 4;
    std::unique_ptr<Shape> polygon(slanted->CreateShape(4, 5, 0));
    auto* p = dynamic_cast<AbstractPolygon*>(polygon.get());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->ContainsPoint(GenPoint(50, 15)));
    EXPECT_TRUE(p->ContainsPoint(GenPoint(46, 28))) << "13.6 units off the centre line";
    EXPECT_FALSE(p->ContainsPoint(GenPoint(45, 31))) << "16.8 units off the centre line";
    EXPECT_TRUE(AbstractRectangle(Rect(44, 26, 48, 30)).Overlaps(*p));
    // The nearest corner of this rectangle, (48,40), is about 24.5 units from the centre line,
    // well beyond the 15 that the polygon covers.
    EXPECT_FALSE(AbstractRectangle(Rect(40, 40, 48, 48)).Overlaps(*p));

    // Layer 0 with a clearance of -1 raises two assertions. The temporary unique_ptr frees a shape
    // should the call still return one.
    EXPECT_ASSERTS(2, std::unique_ptr<Shape>(slanted->CreateShape(0, -1, 0)));
}

TEST(LineShapes, OverlapAndContainmentUseTheWidthOfLinesOnly)
{
    auto line = MakeLine(0, 0, 100, 0, 20);
    // A point 9 units off the centre line lies inside a line of width 20, but on the
    // centre line of a from-to only with a clearance.
    const GenPoint near(50, 9);
    EXPECT_TRUE(line->ContainsPointOnLayer(0, 0, &near));
    const GenPoint edge(50, 10);
    EXPECT_FALSE(line->ContainsPointOnLayer(0, 0, &edge)) << "the edge is not inside";
    line->kind = VaskoObj::kQenFromTo;
    EXPECT_FALSE(line->ContainsPointOnLayer(0, 0, &near));
    // The first argument is the clearance. A from-to is treated as having no width, so a point 9
    // units away needs the clearance of 10 to count as contained.
    EXPECT_TRUE(line->ContainsPointOnLayer(10, 0, &near));

    auto slanted = MakeLine(0, 0, 100, 30, 20);
    const GenPoint onSlant(50, 15);
    EXPECT_TRUE(slanted->ContainsPointOnLayer(0, 0, &onSlant));
    // About 23.9 units from the centre line, where the half width is 10.
    const GenPoint off(50, 40);
    EXPECT_FALSE(slanted->ContainsPointOnLayer(0, 0, &off));

    // Two parallel lines 30 apart, each 20 wide: 10 apart at their edges.
    auto upper = MakeLine(0, 30, 100, 30, 20);
    // The facing edges are at y = 20 and y = 10. A clearance of 10 just closes the gap and 11 is
    // the first whole value that makes the shapes overlap.
    auto lower = MakeLine(0, 0, 100, 0, 20);
    EXPECT_FALSE(upper->OverlapsPolygonOnLayer(0, 0, lower.get()));
    EXPECT_FALSE(upper->OverlapsPolygonOnLayer(10, 0, lower.get())) << "touching is not overlapping";
    EXPECT_TRUE(upper->OverlapsPolygonOnLayer(11, 0, lower.get()));
    // The lines come closest at the left, where the centre lines are 30 apart and the edges at
    // most about 10. A clearance of 20 bridges that with room to spare, so the result does not
    // hang on rounding in the slanted outline.
    auto slantedUpper = MakeLine(0, 30, 100, 60, 20);
    EXPECT_FALSE(slantedUpper->OverlapsPolygonOnLayer(0, 0, lower.get()));
    EXPECT_TRUE(slantedUpper->OverlapsPolygonOnLayer(20, 0, lower.get()));
}

TEST(LineShapes, HitTestAndRectangleTest)
{
    // A falling diagonal of width 20 (half width 10) through (0,100)-(100,0).
    auto diagonal = MakeLine(0, 100, 100, 0, 20);
    const GenPoint onEdge(57, 57);  // 9.9 from the line
    const GenPoint justOff(58, 58);  // 11.3 from the line
    EXPECT_TRUE(diagonal->HitTest(&onEdge));
    EXPECT_FALSE(diagonal->HitTest(&justOff));
    // Lies outside the bounding box as well, which spans -10 to 110 in both directions.
    const GenPoint outside(200, 200);
    EXPECT_FALSE(diagonal->HitTest(&outside));

    auto line = MakeLine(0, 0, 100, 0, 20);
    // On the lower border, at y = -10. HitTest counts the border as a hit, while
    // ContainsPointOnLayer above does not.
    const GenPoint body(100, -10);
    EXPECT_TRUE(line->HitTest(&body)) << "the rectangle of a horizontal line holds its borders";

    // A rectangle touching the box's right side at x = 110 meets the end cap region.
    const GenRect touching = Rect(110, -5, 120, 5);
    EXPECT_TRUE(line->IntersectsRect(&touching));
    // Measured from the end at (100,0), the nearest corner is 9 units off on both axes, a sum of
    // 18. The cut side of the octagon runs where that sum is about 14.1, so the rectangle meets
    // the bounding box but not the line.
    const GenRect corner = Rect(109, 9, 120, 20);
    EXPECT_FALSE(line->IntersectsRect(&corner)) << "the octagonal end leaves the box corner free";
    const GenRect apart = Rect(111, -5, 120, 5);
    EXPECT_FALSE(line->IntersectsRect(&apart));
    // Surrounds the first endpoint and crosses no edge of the outline, so a test of edges against
    // edges alone would miss it.
    const GenRect holdsEnd = Rect(-1, -1, 1, 1);
    EXPECT_TRUE(line->IntersectsRect(&holdsEnd));
}

TEST(LineShapes, SnapToEndpointWithinHalfTheWidth)
{
    auto line = MakeLine(0, 0, 100, 0, 20);
    GenPoint out;
    // Is 4 and 8 units from the second endpoint, about 8.9 in all, and so within the half width of
    // 10.
    const GenPoint nearSecond(96, 8);
    EXPECT_TRUE(line->SnapToEndpoint(&nearSecond, &out));
    EXPECT_EQ(out, GenPoint(100, 0));
    // Lies right on the line but 50 units from either end. Being on the line is not enough to
    // snap.
    const GenPoint middle(50, 0);
    EXPECT_FALSE(line->SnapToEndpoint(&middle, &out));
}

TEST(LineRouting, RouteSegmentsNeedANetAnOctilinearDirectionAndARoutingLayer)
{
    RouteLayers layers;
    FakeDesign design;
    design.layers = &layers;
    ActiveScope scope(&design);

    struct Case {
        int x2, y2, netId, layer, fixed;
        bool route;
        bool editable;
    };
    // The rows change one condition at a time: no net, a direction off the eight, or a layer other
    // than 1 each rule out a route. A fixed segment is still a route but may not be edited, and
    // the same holds for the one with a length of 101.
    const Case kCases[] = {
        {100, 100, 3, 1, 0, true, true},   {100, 0, 3, 1, 1, true, false}, {100, 100, 0, 1, 0, false, false},
        {100, 30, 3, 1, 0, false, false},  {100, 0, 3, 2, 0, false, false}, {101, 0, 3, 1, 0, true, false},
    };
    for (const Case& c : kCases) {
        auto line = MakeLine(0, 0, c.x2, c.y2, 10);
        line->netId = c.netId;
        line->layerId = static_cast<std::int16_t>(c.layer);
        line->state = static_cast<std::uint8_t>(c.fixed);
        EXPECT_EQ(line->IsOrthoOr45OnRoutingLayer(), c.route) << c.x2 << "," << c.y2 << " net " << c.netId;
        EXPECT_EQ(line->CheckRoute(), c.editable) << c.x2 << "," << c.y2 << " net " << c.netId;
    }
    auto marked = MakeLine(0, 0, 100, 0, 10);
    marked->netId = 3;
    marked->layerId = 1;
    // Net, direction and layer are those of a route, but with this flag set CheckRouteState
    // refuses the line.
    marked->state = DrawObj::kStateFlag;
    EXPECT_FALSE(marked->CheckRouteState());

    design.layers = nullptr;
    // Without a layer manager the question cannot be answered: the call reports it and says no
    // instead of using the null pointer.
    EXPECT_ASSERTS(1, EXPECT_FALSE(marked->IsOrthoOr45OnRoutingLayer()));
}

// A grid of period 10 from the origin over a workspace of 0..1000.
class TenGrid : public model::GridLinks {
public:
    GenPoint* SnapAlong(GenPoint* p, int, int, int) override { return p; }
    int GridPeriod(int) override { return 10; }
    GenPoint GetOrigin() override { return GenPoint(); }
    bool IsOriginOff() override { return false; }
    bool IsOnGrid(const GenPoint* p) override { return p->x % 10 == 0 && p->y % 10 == 0; }
    // Rounds to the nearest multiple of ten, halves upward: 88 gives 93 / 10 * 10 = 90 and 85 also
    // gives 90. Results below 0 become 0, but there is no upper limit here, unlike in StepPoint.
    void SnapToGrid(GenPoint* p, int) override
    {
        p->x = std::max(0, (p->x + 5) / 10 * 10);
        p->y = std::max(0, (p->y + 5) / 10 * 10);
    }
    void StepPoint(GenPoint* p, int dx, int dy, int) override
    {
        // Moves one coordinate by a period or leaves it, then clamps it to 0..1000. At a bound a
        // further step changes nothing, which is the situation the workspace test at the end
        // creates for loops that step outward.
        auto step = [](int v, int d) { return std::clamp(d == kSmaller ? v - 10 : d == kLarger ? v + 10 : v, 0, 1000); };
        p->x = step(p->x, dx);
        p->y = step(p->y, dy);
    }
};

TEST(LineRouting, EndpointsOnGridAskTheActiveGrid)
{
    TenGrid grid;
    FakeDesign design;
    design.grid = &grid;
    ActiveScope scope(&design);
    EXPECT_TRUE(MakeLine(0, 10, 20, 30, 5)->EndpointsOnGrid());
    // The y of 35 is off the grid, and one such coordinate is enough to fail the line.
    EXPECT_FALSE(MakeLine(0, 10, 20, 35, 5)->EndpointsOnGrid());
    design.grid = nullptr;
    EXPECT_ASSERTS(1, EXPECT_FALSE(MakeLine(0, 0, 0, 0, 5)->EndpointsOnGrid()));
}

// An exchange object that records what is written and hands out scripted values.
class ScriptedExchange : public ExchangeWriter {
public:
    // Hands out the scripted values in order and fails once they run out, which is how a test
    // plays an item that is too short. On failure out is left untouched.
    bool ReadInt(int* out) override
    {
        if (ints.empty())
            return false;
        *out = ints.front();
        ints.erase(ints.begin());
        return true;
    }
    bool ReadFlags(unsigned* out) override
    {
        if (flags.empty())
            return false;
        *out = flags.front();
        flags.erase(flags.begin());
        return true;
    }
    int GetSize() override { return size; }
    // The kind, the values and the closing tag all go into the same list, so a comparison with it
    // checks the framing and the order together.
    bool BeginItem(int kind) override
    {
        written.push_back(kind);
        return true;
    }
    bool EndItem(int tag) override
    {
        written.push_back(tag);
        return true;
    }
    bool WriteInt(int value) override
    {
        written.push_back(value);
        return true;
    }
    bool WriteBool(bool value) override
    {
        written.push_back(value ? 1 : 0);
        return true;
    }
    bool WriteByte(std::uint8_t value) override
    {
        written.push_back(value);
        return true;
    }

    std::vector<int> ints;
    std::vector<unsigned> flags;
    int size = 28;
    std::vector<int> written;
};

TEST(LineExchange, PackWritesTheSevenValuesAndTheLockFlag)
{
    ScriptedExchange exchange;
    FakeNames nets;
    // The entry itself makes net 4 known; its null pointer does not matter to these tests. Net 9,
    // used at the end, has no entry.
    nets.nets[4] = nullptr;
    FakeDesign design;
    design.exchangeWriter = &exchange;
    design.netLinks = &nets;
    ActiveScope scope(&design);

    auto line = MakeLine(1, 2, 3, 4, 5);
    line->layerId = 6;
    ASSERT_TRUE(line->PackToExchange(false, 77));
    // After the leading 28 come the endpoints and the width. Layer and net ids are sent one
    // higher, so layer 6 appears as 7 and net 0 as 1. The lock flag is at index 8, and the 77
    // passed in closes the item.
    EXPECT_EQ(exchange.written, (std::vector<int>{28, 1, 2, 3, 4, 5, 7, 1, 0, 0, 77}));

    struct Case {
        int ripup, defaultRipup;
        bool force, locked;
    };
    // A ripup setting of 0 locks the line and 1 does not. With 255 the design's default decides in
    // the same way, and force locks whatever the setting says.
    const Case kCases[] = {{1, 1, false, false}, {0, 1, false, true}, {255, 0, false, true},
                           {255, 1, false, false}, {1, 1, true, true}};
    for (const Case& c : kCases) {
        exchange.written.clear();
        nets.ripup = c.ripup;
        design.defaultRipup = c.defaultRipup;
        line->netId = 4;
        ASSERT_TRUE(line->PackToExchange(c.force, 0));
        ASSERT_EQ(exchange.written.size(), 11u);
        EXPECT_EQ(exchange.written[8], c.locked ? 1 : 0) << c.ripup << "/" << c.defaultRipup << "/" << c.force;
    }
    line->netId = 9;
    exchange.written.clear();
    EXPECT_ASSERTS(1, EXPECT_TRUE(line->PackToExchange(true, 0)));
    EXPECT_EQ(exchange.written[8], 0) << "a net id that names no net writes false";
}

TEST(LineExchange, UnpackAndUpdate)
{
    ScriptedExchange exchange;
    FakeDesign design;
    design.exchangeWriter = &exchange;
    // Updating erases or draws the line, which takes the display manager.
    edittest::Display display;
    model::ActiveContext frame;
    frame.display = &display;
    edittest::XorPort port;
    ActiveScope scope(&design, frame, &port);

    Line line(0, Line::kContinuous);
    // The order is endpoints, width, layer, net. The ids arrive one higher than they are kept, so
    // 3 and 5 become layer 2 and net 4, the reverse of what packing does.
    exchange.ints = {10, 20, 30, 40, 8, 3, 5};
    exchange.flags = {0x08, 0};
    ASSERT_TRUE(line.UnpackFromExchange());
    EXPECT_EQ(line.first, GenPoint(10, 20));
    EXPECT_EQ(line.second, GenPoint(30, 40));
    EXPECT_EQ(line.width, 8);
    EXPECT_EQ(line.layerId, 2);
    EXPECT_EQ(line.netId, 4);
    // The box is brought up to date as well: half of 8 around (10,20)-(30,40).
    EXPECT_EQ(line.box, Rect(6, 16, 34, 44));
    EXPECT_EQ(line.connectivityMarks & 0x02, 0x02);

    exchange.ints = {1, 2};
    EXPECT_FALSE(line.UnpackFromExchange()) << "a short item fails";

    // An update sends the layer before the width, the other way round from unpacking, so 9 is the
    // layer and 0 the width. With width 0 the call still succeeds and stores the width, but leaves
    // the endpoints as they were.
    exchange.ints = {0, 0, 5, 5, 9, 0};
    ASSERT_TRUE(line.UpdateFromExchange(model::DrawPort::Current(), true));
    EXPECT_EQ(line.width, 0) << "a width of 0 ends the update";
    EXPECT_EQ(line.first, GenPoint(10, 20));
    // With a positive width everything is applied, and the layer value 9 is kept as 8.
    exchange.ints = {0, 0, 5, 5, 9, 12};
    ASSERT_TRUE(line.UpdateFromExchange(model::DrawPort::Current(), false));
    EXPECT_EQ(line.second, GenPoint(5, 5));
    EXPECT_EQ(line.layerId, 8);
    // The item size is checked too: 24 in place of the usual 28 raises an assertion even though
    // the values are the same as before.
    exchange.size = 24;
    exchange.ints = {0, 0, 5, 5, 9, 12};
    EXPECT_ASSERTS(1, line.UpdateFromExchange(model::DrawPort::Current(), false));

    design.exchangeWriter = nullptr;
    // Each of the three calls reports the absent exchange object once and returns false.
    EXPECT_ASSERTS(3, {
        EXPECT_FALSE(line.UnpackFromExchange());
        EXPECT_FALSE(line.PackToExchange(false, 0));
        EXPECT_FALSE(line.UpdateFromExchange(model::DrawPort::Current(), false));
    });
}

}  // namespace

namespace {

// Modes 4 and 5 place the sides on grid points at least half a width away. For the rising
// 45-degree line of width 20, a side where x - y = 10 would be just 7.1 units off, so it is
// widened to x - y = 20, which is 14.1 units, as in (110,90)-(210,190).
TEST(LineOutline, GridOutlinesMoveTheSidesOutwardOntoTheGrid)
{
    TenGrid grid;
    FakeDesign design;
    design.grid = &grid;
    ActiveScope scope(&design);

    struct Case {
        const char* name;
        int x1, y1, x2, y2, width, mode;
        std::vector<GenPoint> points;
    };
    // Width 20 needs 100 - 10 = 90, which is on the grid and stays. Width 24 needs 88; the nearest
    // grid value, 90, would be too close, so the side ends up at 80, and 112 likewise at 120.
    // Slanted lines get a rectangle round the whole line in both modes, with 130 + 12 = 142 going
    // out to 150.
    const Case kCases[] = {
        {"horizontal, on the grid", 100, 100, 200, 100, 20, 4, {{210, 90}, {210, 110}, {90, 110}, {90, 90}}},
        {"horizontal, stepped out", 100, 100, 200, 100, 24, 4, {{220, 80}, {220, 120}, {80, 120}, {80, 80}}},
        {"horizontal, cut corners",
         100,
         100,
         200,
         100,
         24,
         5,
         {{200, 80}, {220, 100}, {200, 120}, {100, 120}, {80, 100}, {100, 80}}},
        {"vertical, cut corners",
         100,
         100,
         100,
         200,
         24,
         5,
         {{100, 80}, {120, 100}, {120, 200}, {100, 220}, {80, 200}, {80, 100}}},
        {"rising slant", 100, 100, 200, 130, 24, 4, {{80, 80}, {220, 80}, {220, 150}, {80, 150}}},
        {"falling slant", 100, 130, 200, 100, 24, 5, {{220, 80}, {220, 150}, {80, 150}, {80, 80}}},
        // 45-degree lines: the sides start half a width from the end points and widen
        // by one grid step until both lie at least that far from the line.
        {"rising 45",
         100,
         100,
         200,
         200,
         20,
         4,
         {{90, 90}, {110, 90}, {210, 190}, {210, 210}, {190, 210}, {90, 110}}},
        {"falling 45",
         100,
         200,
         200,
         100,
         20,
         5,
         {{210, 90}, {210, 110}, {110, 210}, {90, 210}, {90, 190}, {190, 90}}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Outline(*MakeLine(c.x1, c.y1, c.x2, c.y2, c.width), 0, c.mode), c.points) << c.name;

    // The grid modes cannot work without a grid, so the call reports it and fails, unlike an
    // unknown mode, which succeeds with no points.
    AppPoly out;
    design.grid = nullptr;
    EXPECT_ASSERTS(1, EXPECT_FALSE(MakeLine(100, 100, 200, 100, 24)->GetPolygon(&out, 0, 0, Line::kGridOctagon)));
}

// A line far wider than the workspace: the grid stops every step at the workspace's
// bounds, and the outline ends there instead of stepping for ever. The sides of a
// 45-degree line are found by such steps alone, so they stay inside the workspace.
TEST(LineOutline, GridOutlinesStopAtTheWorkspaceBounds)
{
    TenGrid grid;
    FakeDesign design;
    design.grid = &grid;
    ActiveScope scope(&design);
    struct Case {
        int x1, y1, x2, y2;
        // True for the 45-degree lines, whose outline is checked against the bounds. For the
        // others the test asks just that the call comes back.
        bool stepped;
    };
    const Case cases[] = {{0, 0, 20, 20, true},
                          {980, 20, 1000, 0, true},
                          {0, 500, 100, 500, false},
                          {500, 0, 500, 100, false},
                          {0, 0, 100, 30, false}};
    for (const Case& c : cases) {
        for (int mode : {Line::kGridOutline, Line::kGridOctagon}) {
            AppPoly out;
            // Half of 5000 is more than the whole workspace, so no side can ever get as far out as
            // the width demands and a search that waited for that would not end.
            MakeLine(c.x1, c.y1, c.x2, c.y2, 5000)->GetPolygon(&out, 0, 0, mode);
            if (!c.stepped)
                continue;
            // The outline must still enclose an area after being cut short at the bounds.
            EXPECT_GE(out.GetCount(), 3);
            for (const GenPoint& v : out.Vertices()) {
                EXPECT_GE(std::min(v.x, v.y), 0) << c.x1 << "," << c.y1 << " mode " << mode;
                EXPECT_LE(std::max(v.x, v.y), 1000) << c.x1 << "," << c.y1 << " mode " << mode;
            }
        }
    }
}

}  // namespace
