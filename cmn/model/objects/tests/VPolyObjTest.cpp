/*
 * Tests the polygon object from storage to drawing: records, comparison, grown and shrunk
 * outlines, area and crossing checks, transforms, exchange output, edit handles and painting. The
 * fixture makes a test design, a display and a recording port active, since methods such as
 * ShowHandles receive no design as an argument. Results are checked as exact vertex lists, boxes
 * or logs of the port's calls. The index and backup of a vertex drag are static, so the fixture
 * resets them after each test; an index left behind would stop later transforms from moving
 * anything.
 */
#include "cmn/model/objects/VPolyObj.h"

#include "cmn/model/objects/ExchangeWriter.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/model/objects/tests/PolyTestDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using polytest::Poly;

std::unique_ptr<VaskoPoly> MakePoly(std::initializer_list<GenPoint> points)
{
    auto poly = std::make_unique<VaskoPoly>();
    const AppPoly src = Poly(points);
    poly->SetPolygon(&src, false);
    return poly;
}

std::vector<GenPoint> VerticesOf(const AppPoly& poly)
{
    const auto v = poly.Vertices();
    return {v.begin(), v.end()};
}

class VPolyObjTest : public ::testing::Test {
protected:
    polytest::PolyDesign design;
    polytest::RecordingPort port;
    polytest::Display display;
    // Takes the addresses of the three members above, so it must stay the last one: it is then
    // built after them and destroyed before them.
    modeltest::ActiveScope scope{&design, model::ActiveContext{nullptr, nullptr, &display}, &port};

    void TearDown() override
    {
        VPolyObj::DragIndex() = -1;
        VPolyObj::DragBackup().reset();
    }
};

TEST_F(VPolyObjTest, RecordsReadBackAndSkipTheDataOfOlderPolygonRecords)
{
    auto poly = MakePoly({{0, 0}, {100, 0}, {0, 50}});
    poly->layerId = 4;
    poly->netId = 7;
    testsupport::MemoryStore store(512, 512);
    ASSERT_TRUE(store.Open("", FileObj::kWrite));
    ASSERT_TRUE(poly->Write(&store));
    ASSERT_TRUE(store.Close());

    ASSERT_TRUE(store.Open("", FileObj::kRead));
    // The caller reads the record head first, and Read then starts from the current record. Its
    // length is 0 because the vertices are stored after it, not in it.
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordPolyObj));
    EXPECT_EQ(store.recordLength, 0);
    VaskoPoly back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_TRUE(back.IsEqual(poly.get()));
    EXPECT_EQ(back.layerId, 4);
    EXPECT_EQ(back.netId, 7);
    EXPECT_EQ(back.box, GenRect(0, 0, 100, 50));

    // A record 11 that carries a byte and a text, as older files wrote it.
    testsupport::MemoryStore legacy(512, 512);
    ASSERT_TRUE(legacy.Open("", FileObj::kWrite));
    // The order must match what Read expects: the polygon record, the vertices, then the DrawObj
    // part. That last part comes from the triangle, so a count of 4 shows that the vertices came
    // from the square behind the skipped byte and text.
    ASSERT_TRUE(legacy.BeginRecord(VaskoObj::kRecordPolyObj) && legacy.WriteByte(1) && legacy.WriteString("old") &&
                legacy.EndRecord());
    const AppPoly square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_TRUE(square.Write(&legacy));
    ASSERT_TRUE(poly->DrawObj::Write(&legacy));
    ASSERT_TRUE(legacy.Close());
    ASSERT_TRUE(legacy.Open("", FileObj::kRead));
    ASSERT_TRUE(legacy.ReadRecord(VaskoObj::kRecordPolyObj));
    VaskoPoly old;
    ASSERT_TRUE(old.Read(&legacy));
    EXPECT_EQ(old.polygon.GetCount(), 4);

    VaskoPoly wrongRecord;
    store.recordType = VaskoObj::kRecordLine;
    store.readPosition = 0;
    EXPECT_FALSE(wrongRecord.Read(&store));
}

TEST_F(VPolyObjTest, EqualityIsTheSameKindAndTheSameVerticesFromAnyStart)
{
    auto a = MakePoly({{0, 0}, {10, 0}, {10, 10}});
    // The same cycle started at its last vertex. The next one runs through the points in the
    // opposite direction, which makes it a different polygon here.
    auto rotated = MakePoly({{10, 10}, {0, 0}, {10, 0}});
    auto reversed = MakePoly({{10, 10}, {10, 0}, {0, 0}});
    EXPECT_TRUE(a->IsEqual(rotated.get()));
    EXPECT_FALSE(a->IsEqual(reversed.get()));
    rotated->kind = VaskoObj::kPolyKeepout;
    EXPECT_FALSE(a->IsEqual(rotated.get()));
    EXPECT_ASSERTS(1, EXPECT_FALSE(a->IsEqual(nullptr)));
}

TEST_F(VPolyObjTest, OutlineWithoutGrowthIsACounterClockwiseCopy)
{
    auto clockwise = MakePoly({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    AppPoly out;
    ASSERT_TRUE(clockwise->GetPolygon(&out, 0, 0, 0));
    EXPECT_FALSE(out.IsClockwise());
    EXPECT_EQ(out.GetCount(), 4);

    // Modes 4 and 5 answer the polygon as it is.
    ASSERT_TRUE(clockwise->GetPolygon(&out, 1000, 0, 4));
    EXPECT_EQ(VerticesOf(out), VerticesOf(clockwise->polygon));

    auto segment = MakePoly({{0, 0}, {10, 0}});
    EXPECT_FALSE(segment->GetPolygon(&out, 0, 0, 0));
    EXPECT_ASSERTS(1, EXPECT_FALSE(segment->GetPolygon(&out, 0, 0, 6)));
}

TEST_F(VPolyObjTest, GrowingRoundsTheCornersWithTheGrowthFactorAndShrinkingMovesEdgesExactly)
{
    auto square = MakePoly({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    AppPoly grown;
    ASSERT_TRUE(square->GetPolygon(&grown, 1000, 0, 0));
    // Offset edges 1025 away; each corner takes the table points 13..15 of a circle of
    // radius 1025 (22.5 degrees apart) and the start of the next edge.
    const std::vector<GenPoint> firstCorners = {
        {-1025, 0},      {-947, -392},    {-725, -725},    {-392, -947},     {0, -1025},
        {100000, -1025}, {100392, -947},  {100725, -725},  {100947, -392},   {101025, 0},
    };
    // Four corners of five points each: the end of one offset edge, three points on the arc and
    // the start of the next edge. For (-947, -392), 1025 times cos 22.5 is 946.98 and times sin
    // 22.5 is 392.25, both rounded.
    ASSERT_EQ(grown.GetCount(), 20);
    const std::vector<GenPoint> got = VerticesOf(grown);
    EXPECT_EQ(std::vector<GenPoint>(got.begin(), got.begin() + 10), firstCorners);
    EXPECT_EQ(grown.GetBox(), GenRect(-1025, -1025, 101025, 101025));

    AppPoly shrunk;
    // Shrinking applies no factor: the edges move by exactly 1000, from 0 to 1000 and from 100000
    // to 99000, and the corners stay sharp.
    ASSERT_TRUE(square->GetPolygon(&shrunk, -1000, 0, 0));
    const AppPoly inner = Poly({{1000, 1000}, {99000, 1000}, {99000, 99000}, {1000, 99000}});
    EXPECT_TRUE(shrunk.Equals(&inner)) << shrunk.GetCount();
    // Neither query touches the object's own polygon: same vertices, same order.
    const std::vector<GenPoint> before = VerticesOf(square->polygon);
    ASSERT_TRUE(square->GetPolygon(&shrunk, -1000, 0, 0));
    EXPECT_EQ(VerticesOf(square->polygon), before);
    ASSERT_TRUE(square->GetPolygon(&grown, 1000, 0, 0));
    EXPECT_EQ(VerticesOf(square->polygon), before);
}

TEST_F(VPolyObjTest, MitredOutlinesKeepCornersSharpUpToTheLimit)
{
    auto square = MakePoly({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    AppPoly mitred;
    // Neighbouring offset edges are extended until they meet, at (-1025, -1025) for the first
    // corner. A right angle is within the limit 2700 but not within 2000, where the 20 points of
    // the rounded outline come back.
    ASSERT_TRUE(square->GetMitredPolygon(&mitred, 1000, 0, 0, 2700));
    const AppPoly expected = Poly({{-1025, -1025}, {101025, -1025}, {101025, 101025}, {-1025, 101025}});
    EXPECT_TRUE(mitred.Equals(&expected)) << mitred.GetCount();
    AppPoly rounded;
    ASSERT_TRUE(square->GetMitredPolygon(&rounded, 1000, 0, 0, 2000));
    EXPECT_EQ(rounded.GetCount(), 20);
    EXPECT_ASSERTS(1, square->GetMitredPolygon(&rounded, 1000, 0, 0, 900));
}

TEST_F(VPolyObjTest, WithoutRoundCornersTheOutlineIsMadeOfTheEdgesOutlines)
{
    // Has to be set before the queries. On this path growing moves the edges by exactly 1000,
    // without the factor that gave 1025 above.
    design.roundCorners = false;
    auto square = MakePoly({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    AppPoly grown;
    ASSERT_TRUE(square->GetPolygon(&grown, 1000, 0, 0));
    EXPECT_EQ(grown.GetBox(), GenRect(-1000, -1000, 101000, 101000));
    EXPECT_FALSE(grown.IsClockwise());
    AppPoly shrunk;
    ASSERT_TRUE(square->GetPolygon(&shrunk, -1000, 0, 0));
    EXPECT_EQ(shrunk.GetBox(), GenRect(1000, 1000, 99000, 99000));
}

TEST_F(VPolyObjTest, AreaIsTheShoelaceAreaWhateverTheOrientation)
{
    EXPECT_EQ(MakePoly({{0, 0}, {4, 0}, {0, 3}})->ComputeArea(), 6.0L);
    // Taken clockwise, the shoelace sum is -12 instead of 12; half of its absolute value is 6 in
    // both cases.
    EXPECT_EQ(MakePoly({{0, 0}, {0, 3}, {4, 0}})->ComputeArea(), 6.0L);
    EXPECT_EQ(MakePoly({{0, 0}, {4, 0}})->ComputeArea(), 0.0L);
}

TEST_F(VPolyObjTest, SelfIntersectionAndDegeneracy)
{
    struct Case {
        std::initializer_list<GenPoint> points;
        bool crossing;
        const char* what;
    };
    // The bow-tie's diagonals cross at (5, 5). A vertex at height 1 counts as touching the edge
    // along y = 0 and one at height 2 does not, so the tolerance lies between. The repeated last
    // vertex makes an edge of length zero, which must not be taken for a crossing.
    const Case cases[] = {
        {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true, "bow-tie"},
        {{{0, 0}, {100, 0}, {100, 100}, {50, 1}, {0, 100}}, true, "vertex 1 unit from an edge"},
        {{{0, 0}, {100, 0}, {100, 100}, {50, 2}, {0, 100}}, false, "vertex 2 units from an edge"},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}}, false, "convex, last vertex repeated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePoly(c.points)->IsSelfIntersecting(), c.crossing) << c.what;

    EXPECT_TRUE(MakePoly({{0, 0}, {10, 0}})->IsDegenerate());
    // The path runs to x = 10 and back over itself to x = 5, which makes it degenerate although it
    // encloses an area.
    EXPECT_TRUE(MakePoly({{0, 0}, {10, 0}, {5, 0}, {5, 5}})->IsDegenerate());
    EXPECT_FALSE(MakePoly({{0, 0}, {10, 0}, {10, 10}})->IsDegenerate());
}

TEST_F(VPolyObjTest, TransformsWaitForAVertexDragAndFlipKeepsTheOrientation)
{
    auto poly = MakePoly({{0, 0}, {10, 0}, {0, 20}});
    const std::vector<GenPoint> before = VerticesOf(poly->polygon);
    const GenPoint centre(0, 0);
    // While a vertex is being dragged, the transforms leave the polygon alone. The answers differ:
    // Rotate returns false, Rotate90 and Flip return true, so the result does not tell whether
    // anything moved.
    VPolyObj::DragIndex() = 1;
    EXPECT_FALSE(poly->Rotate(900, &centre, nullptr));
    EXPECT_TRUE(poly->Rotate90(&centre, nullptr));
    EXPECT_TRUE(poly->Flip(&centre, 0));
    EXPECT_EQ(VerticesOf(poly->polygon), before);

    VPolyObj::DragIndex() = -1;
    ASSERT_TRUE(poly->Rotate90(&centre, nullptr));
    EXPECT_EQ(poly->box, GenRect(-20, 0, 0, 10));
    // Rotate90 sent (10, 0) to (0, 10) and (0, 20) to (-20, 0). The mirror negates x, which alone
    // would turn the order clockwise, so Flip also has to reverse the vertices.
    ASSERT_TRUE(poly->Flip(&centre, 0));
    EXPECT_FALSE(poly->polygon.IsClockwise());
    EXPECT_EQ(poly->box, GenRect(0, 0, 20, 10));
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly->Rotate(450, nullptr, nullptr)));

    const GenPoint offset(5, -5);
    ASSERT_TRUE(poly->MoveBy(&offset, nullptr));
    EXPECT_EQ(poly->box, GenRect(5, -5, 25, 5));
    VaskoPoly empty;
    EXPECT_FALSE(empty.MoveBy(&offset, nullptr));
}

TEST_F(VPolyObjTest, ExchangeItemNumbersTheVerticesAndMarksTheLast)
{
    // Collects each item as one row: BeginItem opens it with the kind, WriteInt appends and
    // EndItem closes it with the tag. Writing before the first BeginItem would call back() on an
    // empty vector.
    class Recorder : public ExchangeWriter {
    public:
        bool ReadInt(int*) override { return false; }
        bool ReadFlags(unsigned*) override { return false; }
        int GetSize() override { return 0; }
        bool BeginItem(int kind) override
        {
            items.push_back({kind});
            return true;
        }
        bool EndItem(int tag) override
        {
            items.back().push_back(tag);
            return true;
        }
        bool WriteInt(int value) override
        {
            items.back().push_back(value);
            return true;
        }
        bool WriteBool(bool) override { return false; }
        bool WriteByte(std::uint8_t) override { return false; }
        std::vector<std::vector<int>> items;
    } exchange;
    design.exchangeWriter = &exchange;
    auto triangle = MakePoly({{0, 0}, {40, 0}, {0, 30}});
    triangle->layerId = 2;
    triangle->netId = 5;
    ASSERT_TRUE(triangle->PackToExchange(0, 9));
    // The first row ends with the box 0, 0, 40, 30 before the tag 9. The vertex rows hold a
    // number, x and y; the number counts from 1 and is negative for the last vertex, so -3 ends
    // the list.
    const std::vector<std::vector<int>> expected = {
        {51, 1, 0, 3, 6, 0, 0, 0, 40, 30, 9},
        {51, 2, 1, 0, 0, 9},
        {51, 2, 2, 40, 0, 9},
        {51, 2, -3, 0, 30, 9},
    };
    EXPECT_EQ(exchange.items, expected);
}

TEST_F(VPolyObjTest, HandlesSitAtVerticesAndEdgeMidpoints)
{
    // These coordinates expose the rounding: the last edge's midpoint is (-0.5, 10.5), which
    // becomes (-1, 10), where truncation would give 0 for x.
    auto triangle = MakePoly({{0, 0}, {11, 0}, {-1, 21}});
    ASSERT_TRUE(triangle->ShowHandles(true));
    ASSERT_TRUE(design.handles.list);
    EXPECT_EQ(design.handles.owner, triangle->serialNumber);
    std::vector<GenPoint> at;
    for (const Handle& h : *design.handles.list)
        at.emplace_back(h.x, h.y);
    // Midpoints round toward minus infinity.
    const std::vector<GenPoint> expected = {{0, 0}, {5, 0}, {11, 0}, {5, 10}, {-1, 21}, {-1, 10}};
    EXPECT_EQ(at, expected);

    GenPoint h;
    int index = -1;
    bool isVertex = true;
    // On the handle itself: how far around it a pick reaches follows the window system's
    // caption height (its own test covers that).
    const GenPoint pick(5, 10);
    ASSERT_TRUE(triangle->HitVertexHandle(&pick, &h, &index, &isVertex));
    EXPECT_EQ(h, GenPoint(5, 10));
    // The handle is the midpoint of the edge that begins at vertex 1, so the index is that vertex
    // and not the handle's place in the list, which is 3.
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(isVertex);
    EXPECT_TRUE(triangle->HitTest(&pick));

    // Another object finds the handles through the design's list but does not own them.
    auto other = MakePoly({{100, 100}, {200, 100}, {100, 200}});
    EXPECT_FALSE(other->HitHandle(&pick));
    EXPECT_TRUE(other->HitVertexHandle(&pick, nullptr, nullptr, nullptr));

    ASSERT_TRUE(triangle->ShowHandles(false));
    EXPECT_FALSE(design.handles.list);
    EXPECT_EQ(design.handles.owner, 0);
    EXPECT_FALSE(triangle->ShowHandles(false));

    auto fixed = MakePoly({{0, 0}, {10, 0}, {0, 10}});
    fixed->state = DrawObj::kFixed;
    // A fixed object answers true although it puts up no handles, so callers cannot rely on a list
    // existing.
    EXPECT_TRUE(fixed->ShowHandles(true));
    EXPECT_FALSE(design.handles.list);
}

TEST_F(VPolyObjTest, AddVertexSkipsRepeatsOfTheLastAndTheFirstVertex)
{
    VaskoPoly poly;
    const GenPoint a(0, 0);
    const GenPoint b(10, 0);
    const GenPoint c(10, 10);
    EXPECT_TRUE(poly.AddVertex(&a));
    EXPECT_TRUE(poly.AddVertex(&a));
    EXPECT_EQ(poly.polygon.GetCount(), 1);
    EXPECT_TRUE(poly.AddVertex(&b));
    // Repeating the first vertex would close the polygon with an edge of length zero. The call
    // still returns true, so only the count shows that nothing was added.
    EXPECT_TRUE(poly.AddVertex(&a));
    EXPECT_EQ(poly.polygon.GetCount(), 2);
    EXPECT_TRUE(poly.AddVertex(&c));
    EXPECT_EQ(poly.polygon.GetCount(), 3);
}

TEST_F(VPolyObjTest, DrawingChoosesTheColourAndShowsTheOutlineOnlyWhenAsked)
{
    auto poly = MakePoly({{0, 0}, {10, 0}, {0, 10}});
    poly->layerId = 3;
    poly->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.penColour, 0x1003u);
    EXPECT_EQ(port.log, std::vector<std::string>{"fill 3"});
    poly->SetSelected(true);
    display.outlineOnly = true;
    poly->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.penColour, 0x0000FFu);
    EXPECT_EQ(port.log.back(), "poly 3");
    EXPECT_EQ(port.rop, model::DrawPort::kRopCopyPen);

    // A rubber band of two vertices is a line, drawn with the XOR pen.
    auto band = MakePoly({{0, 0}, {10, 0}});
    band->SetDragging(true);
    port.log.clear();
    band->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(port.log, std::vector<std::string>{"line 0,0-10,0"});
    // Under XOR a white pen inverts what lies beneath, so drawing the same line twice restores the
    // picture.
    EXPECT_EQ(port.penColour, 0xFFFFFFu);
}

TEST_F(VPolyObjTest, ErasingFillsTheInsideWithTheBackgroundWhateverBrushWasLeft)
{
    auto keepout = MakePoly({{0, 0}, {10, 0}, {0, 10}});
    keepout->kind = 21;
    keepout->layerId = 3;
    port.BeginDraw();
    keepout->Draw(model::DrawPort::Current(), 0, 0);
    // Draw leaves a brush of colour 0x1003 with its flag set. Erase must select its own brush, or
    // it would fill with this one and leave the polygon visible.
    ASSERT_EQ(port.brushes.back(), std::make_pair(COLORREF{0x1003}, true));
    port.log.clear();
    keepout->Erase(model::DrawPort::Current());
    EXPECT_EQ(port.log, std::vector<std::string>{"fill 3"});
    EXPECT_EQ(port.penColour, display.GetBackgroundColor());
    EXPECT_EQ(port.brushes.back(), std::make_pair(display.GetBackgroundColor(), false));
    port.EndDraw();
}

TEST_F(VPolyObjTest, RenderSkipsPolygonsThePenCovers)
{
    auto poly = MakePoly({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    port.BeginDraw();
    port.penWidth = 100;
    poly->Render(model::DrawPort::Current());
    EXPECT_EQ(port.log, (std::vector<std::string>{"fill 4", "poly 4"}));
    port.log.clear();
    // The pen is now as wide as the square's side and covers it, so neither fill nor outline is
    // drawn and only a message is recorded.
    port.penWidth = 1000;
    poly->Render(model::DrawPort::Current());
    EXPECT_EQ(port.log, std::vector<std::string>{"msg 5202"});
    port.EndDraw();
}

}  // namespace
