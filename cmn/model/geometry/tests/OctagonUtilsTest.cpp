/*
 * Exercises the helpers that build, measure, clip, enclose and snap octagons whose sides are
 * horizontal, vertical or diagonal. An octagon is a box with one cut size for each pair of
 * opposite corners, and most expectations follow from that form. The snapping test at the end
 * needs a grid and an active design, which its fixture supplies.
 */
#include "cmn/model/geometry/OctagonUtils.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/tests/TestGrid.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One cut serves two opposite corners: fallCut the lower left and upper right, riseCut the other
// two. The rising line shows it, with 104 cut beside the line and 4 at its ends.
struct Octagon {
    GenPoint corner;
    int width, height, riseCut, fallCut, orientation;
};

// Uses EXPECT throughout, so a failing case lists every field that differs, not just the first.
void ExpectOctagon(const Abstract45Octagon& o, const Octagon& want, const char* what)
{
    EXPECT_EQ(GenPoint(o.corner), want.corner) << what;
    EXPECT_EQ(o.width, want.width) << what;
    EXPECT_EQ(o.height, want.height) << what;
    EXPECT_EQ(o.riseCut, want.riseCut) << what;
    EXPECT_EQ(o.fallCut, want.fallCut) << what;
    EXPECT_EQ(o.orientation, want.orientation) << what;
}

TEST(OctagonUtils, BuildersGiveTheDocumentedOctagons)
{
    Abstract45Octagon o;
    OctagonFromCenter(0, 0, 10, &o);
    ExpectOctagon(o, {{-10, -10}, 20, 20, 4, 4, 1}, "centre, half 10");
    OctagonFromLine(Abstract45Line(GenPoint(0, 0), GenPoint(100, 0)), 20, &o);
    ExpectOctagon(o, {{-10, -10}, 120, 20, 4, 4, 1}, "horizontal line");
    OctagonFromLine(Abstract45Line(GenPoint(0, 0), GenPoint(100, 100)), 20, &o);
    ExpectOctagon(o, {{-10, -10}, 120, 120, 104, 4, 3}, "rising line");
    // Size 5 splits into 2 towards the lower left and 3 towards the upper right: x runs from -2 to
    // 10 + 3 = 13.
    OctagonFromLine(Abstract45Line(GenPoint(0, 0), GenPoint(10, 0)), 5, &o);
    EXPECT_EQ(GenPoint(o.corner), GenPoint(-2, -2));
    EXPECT_EQ(o.Right(), 13) << "an odd size reaches one unit further right";
    EXPECT_EQ(o.height, 5);
    EXPECT_EQ(o.riseCut, 0);
    OctagonAroundShape(AbstractRectangle(GenRect(0, 0, 40, 20)), 10, &o);
    ExpectOctagon(o, {{-10, -10}, 60, 40, 6, 6, 1}, "box grown by 10");
}

TEST(OctagonUtils, DiagonalRectangleOnlyAtOddMultiplesOf45)
{
    Abstract45Octagon o;
    // A marker value that shows whether the refused call below touches its output.
    o.width = 77;
    EXPECT_FALSE(OctagonFromDiagonalRect(GenPoint(0, 0), 100, 100, 900, 0, &o));
    EXPECT_EQ(o.width, 77) << "out is not written";
    // A square of side 100 turned by 45 degrees is a diamond 142 across.
    ASSERT_TRUE(OctagonFromDiagonalRect(GenPoint(0, 0), 100, 100, 450, 0, &o));
    // 141.4 is taken up to the even 142, so both cuts of 71 meet at the middle of each side and
    // leave a diamond.
    EXPECT_EQ(o.width, 142);
    EXPECT_EQ(o.riseCut, 71);
    EXPECT_EQ(o.fallCut, 71);
    EXPECT_TRUE(o.ContainsPoint(GenPoint(0, 0)));
    // Inside the bounding box of -71 to 71, but cut off by the lower-left diagonal.
    EXPECT_FALSE(o.ContainsPoint(GenPoint(-60, -60)));
}

TEST(OctagonUtils, AreaIsInSquareMils)
{
    // 2540 units make one mil, so this is a box of one mil by one mil.
    EXPECT_DOUBLE_EQ(static_cast<double>(OctagonAreaSquareMils(2540, 2540, 0, 0)), 1.0);
    // Four square mils, less two triangles of half a square mil each, since the one cut takes off
    // two corners.
    EXPECT_NEAR(static_cast<double>(OctagonAreaSquareMils(5080, 5080, 2540, 0)), 3.0, 1e-9);
}

TEST(OctagonUtils, DiagonalBandsCutTheBoxClockwiseFromTheLowerLeft)
{
    AbstractPolygon out;
    // The bands limit the difference of the coordinates to -7..7 and their sum to 3..17. For
    // instance, the sum of 3 cuts the lower left between (3, 0) and (0, 3).
    ClipRectToDiagonalBands(AbstractRectangle(GenRect(0, 0, 10, 10)), -7, 7, 3, 17, &out);
    const std::vector<GenPoint> want = {{3, 0}, {0, 3}, {0, 7}, {3, 10}, {7, 10}, {10, 7}, {10, 3}, {7, 0}};
    EXPECT_EQ(std::vector<GenPoint>(out.Vertices().begin(), out.Vertices().end()), want);
    AbstractPolygon square;
    ClipRectToDiagonalBands(AbstractRectangle(GenRect(0, 0, 10, 10)), -10, 10, 0, 20, &square);
    EXPECT_EQ(square.GetCount(), 4) << "cuts of 0 give each corner once";
}

TEST(OctagonUtils, HullsSurroundTheirOctagonsAndShapes)
{
    Abstract45Octagon a, b;
    OctagonFromCenter(0, 0, 10, &a);
    OctagonFromCenter(30, 5, 10, &b);
    AbstractPolygon hull;
    OctagonHullOfOctagons({a, b}, &hull);
    for (const Abstract45Octagon& o : {a, b})
        for (int k = 0; k < 8; ++k) {
            GenPoint v;
            o.GetVertex(k, &v);
            // Points on the hull must pass too, because the outermost vertices can lie on its
            // outline.
            EXPECT_TRUE(hull.IsPointInsideOrOn(v)) << k;
        }
    AbstractPolygon shapeHull;
    OctagonHullOfShape(AbstractRectangle(GenRect(0, 0, 40, 20)), &shapeHull);
    EXPECT_EQ(shapeHull.GetBox(), GenRect(0, 0, 40, 20));
    AbstractRectangle box;
    BoundingRectOfOctagons({a, b}, &box);
    EXPECT_EQ(GenRect(box.Left(), box.Bottom(), box.Right(), box.Top()), GenRect(-10, -10, 40, 15));
}

TEST(OctagonUtils, ChainOverlapsSkipNeighboursAndPointsOnEdgesAreOutside)
{
    Abstract45Octagon a, b, c, far;
    OctagonFromCenter(0, 0, 10, &a);
    OctagonFromCenter(15, 0, 10, &b);
    OctagonFromCenter(30, 0, 10, &c);
    OctagonFromCenter(200, 0, 10, &far);
    // The octagons are 20 wide and 15 apart, so a and b overlap; being neighbours in the list,
    // they are not tested against each other.
    EXPECT_FALSE(OctagonChainSelfOverlaps({a, b, far})) << "only neighbours overlap";
    // The same octagons in another order: with far between them, a and b are no longer neighbours.
    EXPECT_TRUE(OctagonChainSelfOverlaps({a, far, b}));
    EXPECT_FALSE(OctagonChainSelfOverlaps({a, b, c}));
    EXPECT_FALSE(AnyOctagonContainsPoint(GenPoint(10, 0), {a, far}));
    // The containing octagon comes second, so the search has to go past the first miss.
    EXPECT_TRUE(AnyOctagonContainsPoint(GenPoint(9, 0), {far, a}));
}

TEST(OctagonUtils, VertexCursorWrapsFromEitherEnd)
{
    const AbstractRectangle r(GenRect(0, 0, 10, 20));
    struct Case {
        int offset, position;
        GenPoint want;
    };
    // The index is offset plus position, wrapped into 0..3: 1 + 3 gives 0, 5 gives 1 and -1 gives
    // 3. Corners run clockwise from the lower left.
    const Case cases[] = {{0, 0, {0, 0}}, {1, 3, {0, 0}}, {0, 5, {0, 20}}, {0, -1, {10, 0}}, {0, -4, {0, 0}}};
    for (const Case& c : cases) {
        GenPoint got;
        ShapeVertexCursor{&r, 4, c.offset, c.position}.Get(&got);
        EXPECT_EQ(got, c.want) << c.offset << " " << c.position;
    }
}

}  // namespace

namespace {

// Members are destroyed in reverse order, so the scope ends before the design it refers to, and
// the design goes before the grid it points at.
class OctagonGrid : public testing::Test {
protected:
    OctagonGrid() { design.grid = &grid; }
    geometrytest::OriginGrid grid;
    testsupport::FakeDesign design;
    modeltest::ActiveScope scope{&design};
};

TEST_F(OctagonGrid, SnappedOctagonsHoldTheirInputWithEveryVertexOnTheGrid)
{
    struct Case {
        const char* what;
        GenPoint origin;
        Abstract45Octagon in;
        Octagon out;
        bool exact;
    };
    // In the regular case the lower-left diagonal x + y = 16 moves out to 10, a cut of 10, and the
    // upper-right one from 58 to 60, a cut of 80 - 60 = 20. One value has to serve both. The flag
    // does not mean unchanged: the rectangle grows from 18 by 38 to 20 by 40 and still reports
    // true.
    const Case cases[] = {
        {"on the grid already", GenPoint(0, 0), Abstract45Octagon(GenPoint(0, 0), 40, 40, 10, 10),
         {GenPoint(0, 0), 40, 40, 10, 10, 1}, true},
        {"on a shifted grid", GenPoint(5, 5), Abstract45Octagon(GenPoint(5, 5), 40, 40, 10, 10),
         {GenPoint(5, 5), 40, 40, 10, 10, 1}, true},
        // The lower-left cut falls to 10 and the upper-right one would need 20: the
        // smaller cut is kept, since the box the larger one needs has more area.
        {"regular, off the grid", GenPoint(0, 0), Abstract45Octagon(GenPoint(3, 4), 30, 30, 9, 9),
         {GenPoint(0, 0), 40, 40, 10, 10, 1}, false},
        {"a rectangle", GenPoint(0, 0), Abstract45Octagon(GenPoint(1, 1), 18, 38, 0, 0),
         {GenPoint(0, 0), 20, 40, 0, 0, 2}, true},
    };
    for (const Case& c : cases) {
        grid.origin = c.origin;
        Abstract45Octagon out;
        // Starts as the opposite of the expected value, so a call that never writes it fails.
        bool exact = !c.exact;
        ASSERT_TRUE(SnapOctagonToGrid(grid, c.in, &out, &exact)) << c.what;
        ExpectOctagon(out, c.out, c.what);
        EXPECT_EQ(exact, c.exact) << c.what;
        for (int i = 0; i < 8; ++i) {
            GenPoint v;
            // Both shapes are convex, so holding the input's eight vertices means holding all of
            // it.
            ASSERT_TRUE(c.in.GetVertex(i, &v));
            EXPECT_TRUE(out.IsPointInsideOrOn(v)) << c.what << " input vertex " << i;
            ASSERT_TRUE(out.GetVertex(i, &v));
            EXPECT_TRUE(grid.IsOnGrid(&v)) << c.what << " vertex " << i << " at " << v.x << "," << v.y;
        }
    }
}

}  // namespace
