/*
 * Pins down the octagonal geometry helpers with worked numbers: lines held as a direction and an
 * intercept, their crossings and corners, octagons that stand in for circles and arcs, and
 * snapping to a grid. Directions run counterclockwise in steps of 45 degrees from 0 for east, so 2
 * is north and 7 south-east. The line and octagon tests call free functions on plain coordinates.
 * The grid tests need an active design with a grid, which their fixture sets up before the test
 * body runs.
 */
#include "cmn/model/geometry/Ortho45Utils.h"

#include "cmn/model/geometry/tests/TestGrid.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Ortho45Line, DirectionAndInterceptFromTwoPoints)
{
    struct Case {
        GenPoint a, b;
        int direction, intercept;
    };
    // The intercept is y for horizontal lines, x for vertical ones, y - x for directions 1 and 5,
    // and x + y for 3 and 7. So (1,3) to (4,6) gives 3 - 1 = 2, and (2,5) to (5,2) gives 7. Points
    // that coincide or lie on no 45-degree line give direction -1 and intercept 0.
    const Case kCases[] = {
        {{0, 0}, {10, 5}, -1, 0},   {{5, 5}, {0, 0}, 5, 0},    {{3, 7}, {3, -2}, 6, 3},   {{1, 1}, {1, 1}, -1, 0},
        {{0, 4}, {9, 4}, 0, 4},     {{2, 5}, {-1, 8}, 3, 7},   {{2, 5}, {5, 2}, 7, 7},    {{1, 3}, {4, 6}, 1, 2},
    };
    for (const Case& c : kCases) {
        const Ortho45Line line(c.a, c.b);
        EXPECT_EQ(line.direction, c.direction) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        EXPECT_EQ(line.intercept, c.intercept) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST(Ortho45Line, DirectionArithmeticAndSides)
{
    EXPECT_TRUE(AreParallel(Ortho45Line(1, {0, 0}), Ortho45Line(5, {3, 9})));
    EXPECT_FALSE(AreParallel(Ortho45Line(1, {0, 0}), Ortho45Line(3, {0, 0})));
    // A turn is two steps, left for true, and wraps within 0 to 7: 7 + 2 gives 1, and 1 - 2 gives
    // 7.
    EXPECT_EQ(TurnDirection(7, true), 1);
    EXPECT_EQ(TurnDirection(1, false), 7);
    EXPECT_EQ(ReverseDirection(6), 2);
    // A direction outside 0 to 7 raises one assertion and answers 0 rather than a wrapped value.
    EXPECT_ASSERTS(1, EXPECT_EQ(ReverseDirection(8), 0));

    const Ortho45Line east(0, {0, 0});
    // The side codes are 2 on the line, 0 to its left and 1 to its right, seen along its
    // direction.
    EXPECT_EQ(east.SideOf({5, 0}), 2);
    EXPECT_EQ(east.SideOf({5, 3}), 0) << "left of east is north";
    EXPECT_EQ(east.SideOf({5, -3}), 1);
    const Ortho45Line southWest(5, {0, 0});
    // The side depends on the heading, not just the slope: (-1,1) lies left of a north-east line
    // but right of this south-west one.
    EXPECT_EQ(southWest.SideOf({-1, 1}), 1);
    EXPECT_EQ(southWest.SideOf({1, -1}), 0);

    Ortho45Line perpendicular;
    SetPerpendicularThrough(0, {4, 9}, &perpendicular, true);
    EXPECT_EQ(perpendicular.direction, 2);
    // The perpendicular of an east line is vertical, so its intercept is the x of the given point.
    EXPECT_EQ(perpendicular.intercept, 4);
}

TEST(Ortho45Line, CrossingsRoundHalfAwayFromZero)
{
    GenPoint out(7, 7);
    // The lines y = x and x + y = 1 meet at (0.5, 0.5), which becomes (1, 1) in whole units.
    ASSERT_TRUE(IntersectOrtho45Lines(Ortho45Line(1, {0, 0}), Ortho45Line(3, {0, 1}), &out));
    EXPECT_EQ(out, GenPoint(1, 1));
    ASSERT_TRUE(IntersectOrtho45Lines(Ortho45Line(2, {4, 0}), Ortho45Line(3, {0, 10}), &out));
    EXPECT_EQ(out, GenPoint(4, 6));
    ASSERT_TRUE(IntersectOrtho45Lines(Ortho45Line(7, {0, 10}), Ortho45Line(4, {0, 3}), &out));
    EXPECT_EQ(out, GenPoint(7, 3));
    out = GenPoint(7, 7);
    // Parallel lines, and a line without a direction, have no crossing. The point passed in must
    // then keep its old value, which the sentinel (7, 7) shows.
    EXPECT_FALSE(IntersectOrtho45Lines(Ortho45Line(0, {0, 0}), Ortho45Line(4, {0, 5}), &out));
    EXPECT_FALSE(IntersectOrtho45Lines(Ortho45Line({0, 0}, {0, 0}), Ortho45Line(4, {0, 5}), &out));
    EXPECT_EQ(out, GenPoint(7, 7));
}

TEST(Ortho45Line, RaysAndCorners)
{
    GenPoint out;
    EXPECT_FALSE(RayHitsSegment({0, 0}, 0, {-5, -5}, {-5, 5}, &out)) << "behind the origin";
    // Unlike the line crossing above, a missed ray does not preserve the output: it holds (-1, -1)
    // afterwards.
    EXPECT_EQ(out, GenPoint(-1, -1));
    ASSERT_TRUE(RayHitsSegment({0, 0}, 0, {5, -5}, {5, 5}, &out));
    EXPECT_EQ(out, GenPoint(5, 0));
    EXPECT_FALSE(RayHitsSegment({0, 0}, 0, {5, 1}, {5, 5}, &out)) << "past the segment's end";
    // The segment itself must lie in one of the eight directions; (5,1) to (6,5) does not, so the
    // call asserts and answers false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(RayHitsSegment({0, 0}, 0, {5, 1}, {6, 5}, &out)));

    ASSERT_TRUE(CornerPoint({0, 0}, {100, 30}, &out));
    // The diagonal leg covers the smaller distance, 30, on both axes, which leaves 70 to go
    // straight east first. Points already joined by a single 45-degree line have no corner.
    EXPECT_EQ(out, GenPoint(70, 0));
    EXPECT_FALSE(CornerPoint({0, 0}, {100, 100}, &out));
    ASSERT_TRUE(CornerPoint({0, 0}, {30, 100}, &out));
    EXPECT_EQ(out, GenPoint(30, 30)) << "north-east leg first, then north";
    ASSERT_TRUE(CornerPoint({0, 0}, {1000, 1}, &out));
    EXPECT_EQ(out, GenPoint(999, 0)) << "east leg first, then north-east";

    ASSERT_TRUE(OrthoCornerPoint({0, 0}, {10, 5}, &out));
    // Of the two possible right-angled corners the one that makes a left turn is chosen: east then
    // north here, north then west for (-10, 5). Points sharing an x or a y need no corner.
    EXPECT_EQ(out, GenPoint(10, 0));
    ASSERT_TRUE(OrthoCornerPoint({0, 0}, {-10, 5}, &out));
    EXPECT_EQ(out, GenPoint(0, 5));
    EXPECT_FALSE(OrthoCornerPoint({0, 0}, {0, 5}, &out));
}

TEST(Ortho45Line, OffsetsAndRoundingModes)
{
    GenPoint p(0, 0);
    OffsetAlongDirection(&p, 1, 100);
    // The distance is measured along the direction, so 100 to the north-east is 70.7 on each axis,
    // rounded to 71.
    EXPECT_EQ(p, GenPoint(71, 71));
    OffsetAlongDirection(&p, 4, 100);
    EXPECT_EQ(p, GenPoint(-29, 71));
    OffsetAlongDirection(&p, 7, 10);
    EXPECT_EQ(p, GenPoint(-22, 64));
    // Direction 9 does not exist, and the point stays where it was.
    OffsetAlongDirection(&p, 9, 10);
    EXPECT_EQ(p, GenPoint(-22, 64));

    struct Case {
        int direction;
        bool reversed;
        int x, y;
    };
    // An axis on which the direction does not move gets mode 0, one on which it grows 2, and one
    // on which it shrinks 1. Reversing swaps the heading first: 5 reversed is north-east, hence 2
    // and 2.
    const Case kCases[] = {{0, false, 2, 0}, {1, false, 2, 2}, {2, true, 0, 1}, {4, false, 1, 0}, {5, true, 2, 2},
                           {7, false, 2, 1}};
    for (const Case& c : kCases) {
        int x = -1;
        int y = -1;
        GridRoundingModes(c.direction, c.reversed, &x, &y);
        EXPECT_EQ(x, c.x) << c.direction << (c.reversed ? " reversed" : "");
        EXPECT_EQ(y, c.y) << c.direction << (c.reversed ? " reversed" : "");
    }
}

TEST(Ortho45Octagons, ThreeOctagonsAroundACircle)
{
    std::vector<GenPoint> out;
    InscribedOctagon({0, 0}, 1000, &out);
    // The vertices lie at 22.5 degrees and then each 45 further, counterclockwise. Coordinates are
    // cut toward zero: 923.88 becomes 923 and 382.68 becomes 382.
    EXPECT_EQ(out, (std::vector<GenPoint>{
                       {923, 382}, {382, 923}, {-382, 923}, {-923, 382}, {-923, -382}, {-382, -923}, {382, -923},
                       {923, -382}}));
    CircumscribedOctagon({10, 20}, 1000, &out);
    // The edges touch the circle, so a vertex is 1000 by 1000 * tan(22.5°) = 414 from the centre,
    // here shifted by (10, 20).
    EXPECT_EQ(out.front(), GenPoint(1010, 434));
    EXPECT_EQ(out[5], GenPoint(-404, -980));

    int deviation = 0;
    BalancedOctagon({0, 0}, 1000, &out, &deviation);
    EXPECT_EQ(out, (std::vector<GenPoint>{
                       {960, 398}, {398, 960}, {-398, 960}, {-960, 398}, {-960, -398}, {-398, -960}, {398, -960},
                       {960, -398}}));
    // The edges run 40 inside the circle at 960, while the vertices lie about 39 outside it at a
    // radius near 1039.
    EXPECT_EQ(deviation, 40);
    EXPECT_ASSERTS(1, InscribedOctagon({0, 0}, 0, &out));
}

TEST(Ortho45Octagons, ArcPathsFollowTheBalancedOctagon)
{
    std::vector<GenPoint> path;
    int deviation = 0;
    // Angles are in tenths of a degree, counterclockwise, so this is the quarter turn from east to
    // north.
    ArcToOctagonalPath({0, 0}, 1000, 0, 900, &path, &deviation);
    EXPECT_EQ(path, (std::vector<GenPoint>{{960, 0}, {960, 398}, {398, 960}, {0, 960}}));
    EXPECT_EQ(deviation, 40);

    ArcToOctagonalPath({0, 0}, 1000, 225, 675, &path, &deviation);
    EXPECT_EQ(path, (std::vector<GenPoint>{{960, 398}, {398, 960}})) << "vertex angles need no crossings";

    ArcToOctagonalPath({0, 0}, 1000, 0, 0, &path, &deviation);
    ASSERT_EQ(path.size(), 10u) << "a full turn between two copies of the start point";
    EXPECT_EQ(path.front(), GenPoint(960, 0));
    EXPECT_EQ(path.back(), GenPoint(960, 0));

    // From 350 to 10 degrees the arc stays on the east edge: no vertex between.
    ArcToOctagonalPath({0, 0}, 1000, 3500, 100, &path, &deviation);
    EXPECT_EQ(path, (std::vector<GenPoint>{{960, -170}, {960, 170}}));
}

TEST(Ortho45Octagons, ArcPathsAlongTheInscribedAndCircumscribedOctagons)
{
    std::vector<GenPoint> path;
    ArcToInscribedOctagonPath({0, 0}, 1000, 0, 900, &path);
    // The ends lie on the circle itself, not on the octagon, so a corner joins each to its nearest
    // vertex: (1000,0) reaches (923,382) by way of (923,77).
    EXPECT_EQ(path, (std::vector<GenPoint>{{1000, 0}, {923, 77}, {923, 382}, {382, 923}, {77, 923}, {0, 1000}}));
    ArcToInscribedOctagonPath({0, 0}, 1000, 100, 10, &path);
    EXPECT_EQ(path.size(), 12u) << "a turn of eight vertices with corners at both ends";
    // From 1 to 10 degrees: (1000,17) and (985,174) joined south then south-east.
    ArcToInscribedOctagonPath({0, 0}, 1000, 10, 100, &path);
    EXPECT_EQ(path, (std::vector<GenPoint>{{1000, 17}, {985, 32}, {985, 174}})) << "a short arc is one corner";

    ArcToCircumscribedOctagonPath({0, 0}, 1000, 0, 900, &path);
    EXPECT_EQ(path, (std::vector<GenPoint>{{1000, 0}, {1000, 414}, {414, 1000}, {0, 1000}}));
    ArcToCircumscribedOctagonPath({0, 0}, 1000, 100, 800, &path);
    // The path leaves the point at 10 degrees due north until it meets the octagon's slanted edge
    // x + y = 1414, at y = 1414 - 985 = 429.
    EXPECT_EQ(path, (std::vector<GenPoint>{{985, 174}, {985, 429}, {429, 985}, {174, 985}}));
}

// A grid of period 10 whose origin the test sets.
using geometrytest::OriginGrid;

class Ortho45Grid : public testing::Test {
protected:
    Ortho45Grid() { design.grid = &grid; }
    OriginGrid grid;
    testsupport::FakeDesign design;
    // Declared after the design it points to, so it is built after the design and destroyed before
    // it.
    modeltest::ActiveScope scope{&design};
};

TEST_F(Ortho45Grid, AnchorPointsAndLinesThroughGridPoints)
{
    grid.origin = GenPoint(3, 4);
    // The anchor is the point of the line level with the grid origin: x = 3 from the origin, y = 7
    // from the line.
    EXPECT_EQ(LineAnchorPoint(Ortho45Line(0, {0, 7})), GenPoint(3, 7));
    EXPECT_EQ(LineAnchorPoint(Ortho45Line(2, {5, 0})), GenPoint(5, 4));
    // With the origin at y = 4 the grid rows are 4, 14, 24. A diagonal needs the origin's own y -
    // x, modulo the period: 1 - 0 equals 4 - 3. A line in no 45-degree direction never qualifies.
    EXPECT_TRUE(IsLineOnGridPoints({0, 14}, {9, 14}));
    EXPECT_FALSE(IsLineOnGridPoints({0, 15}, {9, 15}));
    EXPECT_TRUE(IsLineOnGridPoints({0, 1}, {5, 6}));
    EXPECT_FALSE(IsLineOnGridPoints({0, 1}, {5, 7}));
    grid.originOff = true;
    EXPECT_EQ(LineAnchorPoint(Ortho45Line(0, {0, 7})), GenPoint(0, 7));
    EXPECT_FALSE(IsLineOnGridPoints({0, 14}, {9, 14}));
}

TEST_F(Ortho45Grid, LinesMoveOntoGridLinesOnTheirSide)
{
    Ortho45Line east(0, {0, 13});
    // The first flag picks the side to move to, left for true; the second, strict, forces a move
    // even from a grid line. Left of east is north, so 13 goes up to 20.
    east.SnapToGrid(true, false);
    EXPECT_EQ(east.intercept, 20);
    east.SnapToGrid(false, false);
    EXPECT_EQ(east.intercept, 20) << "a line on the grid stays unless strict";
    east.SnapToGrid(false, true);
    EXPECT_EQ(east.intercept, 10);
    Ortho45Line north(2, {13, 0});
    north.SnapToGrid(true, false);
    EXPECT_EQ(north.intercept, 10) << "left of north is west";

    Ortho45Line vertical(2, {0, 0});
    MoveLineToGrid(&vertical, 0, 14);
    EXPECT_EQ(vertical.intercept, 10) << "the nearer of 10 and 20";
    MoveLineToGrid(&vertical, 6, 14);
    EXPECT_EQ(vertical.intercept, 10) << "a move along the line changes nothing";

    GenPoint p(0, 0);
    EXPECT_EQ(StepAlongDirection(&p, 1, false, false), 10);
    EXPECT_EQ(p, GenPoint(10, 10));
    // With both flags set the step goes backwards and covers half a period. The answer is the
    // change per axis, 5, not the diagonal length.
    EXPECT_EQ(StepAlongDirection(&p, 1, true, true), 5);
    EXPECT_EQ(p, GenPoint(5, 5));

    design.grid = nullptr;
    EXPECT_ASSERTS(1, EXPECT_EQ(StepAlongDirection(&p, 0, false, false), 0));
}

}  // namespace
