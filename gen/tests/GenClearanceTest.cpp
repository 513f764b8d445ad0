/*
 * Checks the gap between pairs of shapes, where half of a line's width is taken off and touching
 * or overlapping shapes give 0. Functions that take a limit return INT_MAX when the gap is not
 * below it. A limit of 0 turns the call into a yes or no test: 1 for apart, 0 for contact. The
 * polygon functions also leave the nearest edge in global variables, so a test must read these
 * right after the call it is about.
 */
#include "gen/GenClearance.h"
#include "gen/tests/GeomTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using testsupport::PolyOf;

// Edge i starts at vertex i: 0 is the bottom, 1 the right, 2 the top and 3 the left side. The
// index checks rely on this order.
const GenPoly kSquare = PolyOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}});

TEST(GenClearance, LinesPointsAndRectangles)
{
    // The centre lines are 50 apart and each line takes 10: 50 - 10 - 10 = 30. In the next case 15
    // - 20 would be negative and is held at 0.
    EXPECT_EQ(GenClearanceLineLine(GenLine(0, 0, 100, 0, 20), GenLine(0, 50, 100, 50, 20)), 30);
    EXPECT_EQ(GenClearanceLineLine(GenLine(0, 0, 100, 0, 20), GenLine(0, 15, 100, 15, 20)), 0);
    EXPECT_EQ(GenClearanceLinePoint(GenLine(0, 0, 100, 0, 10), GenPoint(50, 20)), 15);
    EXPECT_EQ(GenClearanceLineRect(GenLine(0, 0, 100, 0, 10), GenRect(0, 30, 100, 40), 0), 25);
    EXPECT_EQ(GenClearancePointRect(GenPoint(15, 15), GenRect(0, 0, 10, 10), 2), 8);
    EXPECT_EQ(GenClearanceRectRect(GenRect(0, 0, 10, 10), 0, GenRect(20, 0, 30, 10), 0), 10);
}

TEST(GenClearance, EllipsesAgainstShapes)
{
    const GenEllipse ellipse(GenPoint(0, 0), 10, 5);
    EXPECT_EQ(GenClearanceEllipsePoint(ellipse, GenPoint(20, 0)), 10);
    // The ellipse reaches x = 10 and the line's near side is at 18, which leaves 8.
    EXPECT_EQ(GenClearanceEllipseLine(ellipse, GenLine(20, -10, 20, 10, 4)), 8);
    EXPECT_EQ(GenClearanceEllipseEllipse(GenEllipse(GenPoint(0, 0), 10, 10), GenEllipse(GenPoint(40, 0), 10, 10)), 20);
    EXPECT_EQ(GenClearanceEllipseRect(ellipse, GenRect(30, -5, 40, 5), 0), 20);
    EXPECT_EQ(GenClearanceEllipsePoly(GenEllipse(GenPoint(130, 50), 10, 10), kSquare, 0), 1);
    // The circle's left end is at x = 120, 20 from the right side of the square. With limit 0 the
    // same pair gave just 1.
    EXPECT_EQ(GenClearanceEllipsePoly(GenEllipse(GenPoint(130, 50), 10, 10), kSquare, 100), 20);
    EXPECT_EQ(GenNearestEdgeIndex, 1);
    EXPECT_EQ(GenClearanceEllipsePoly(GenEllipse(GenPoint(50, 50), 10, 10), kSquare, 100), 0);
}

TEST(GenClearance, PolygonsRecordTheNearestEdge)
{
    // Clears what an earlier test may have left, so that the 0 below must come from this call.
    GenNearestEdgeIndex = -1;
    EXPECT_EQ(GenClearancePointPoly(GenPoint(50, 50), kSquare, 100), 0);
    EXPECT_EQ(GenNearestEdgeIndex, 0);
    EXPECT_EQ(GenClearancePointPoly(GenPoint(50, 130), kSquare, 100), 30);
    EXPECT_EQ(GenNearestEdgeIndex, 2);
    EXPECT_EQ(GenClearancePointPoly(GenPoint(50, 130), kSquare, 20), INT_MAX);
    EXPECT_EQ(GenClearancePointPoly(GenPoint(50, 130), kSquare, 30), INT_MAX);  // a gap equal to the limit is not below it

    // 40 to the left side, less half the line width of 5.
    EXPECT_EQ(GenClearanceLinePoly(GenLine(-40, 20, -40, 80, 10), kSquare, 100), 35);
    EXPECT_EQ(GenNearestEdgeIndex, 3);
    EXPECT_EQ(GenClearanceLinePoly(GenLine(-40, 20, 50, 50, 10), kSquare, 100), 0);

    const GenPoly other = PolyOf({{150, 20}, {250, 20}, {250, 80}, {150, 80}});
    EXPECT_EQ(GenClearancePolyPoly(kSquare, other, 1000), 50);
    EXPECT_EQ(GenNearestEdgeIndex, 1);
    EXPECT_EQ(GenNearestEdgeIndex2, 0);  // edges 0 and 3 are equally near: the first is kept
    EXPECT_EQ(GenClearancePolyPoly(kSquare, other, 0), 1);

    EXPECT_EQ(GenClearancePolyRect(kSquare, GenRect(120, 0, 130, 10), 0, 1000), 20);
    // A rectangle wholly inside the polygon counts as contact, though no edges cross.
    EXPECT_EQ(GenClearancePolyRect(kSquare, GenRect(10, 10, 20, 20), 0, 1000), 0);
}

TEST(GenClearance, ArcsWalkTheirPolylines)
{
    const GenArc arc(GenPoint(0, 0), 100, 0, 900);
    // The arc reaches x = 100 and the line stands at 300, each 10 wide: 200 - 5 - 5 = 190. The
    // three limits below show that one gap as too far, apart and measured.
    const GenLine far(300, 0, 300, 100, 10);
    EXPECT_EQ(GenClearanceArcLine(arc, far, 10, 50), INT_MAX);
    EXPECT_EQ(GenClearanceArcLine(arc, far, 10, 0), 1);
    EXPECT_EQ(GenClearanceArcLine(arc, far, 10, 1000), 190);
    EXPECT_EQ(GenClearanceArcLine(arc, GenLine(100, -50, 100, 50, 10), 10, 0), 0);

    EXPECT_EQ(GenClearanceArcPoint(arc, GenPoint(200, 0), 10), 90);
    EXPECT_EQ(GenClearanceArcRect(arc, GenRect(150, -10, 160, 10), 10, 0, 1000), 45);
    EXPECT_EQ(GenClearanceArcEllipse(arc, GenEllipse(GenPoint(150, 0), 10, 10), 10, 1000), 35);

    const GenPoly box = PolyOf({{150, -10}, {160, -10}, {160, 10}, {150, 10}});
    EXPECT_EQ(GenClearanceArcPoly(arc, box, 10, 1000), 45);
    EXPECT_EQ(GenNearestEdgeIndex, 2);  // the top edge comes as near as the left one, and first

    // This arc bulges left to x = 200, so the gap is 100 - 5 - 5 = 90.
    const GenArc facing(GenPoint(300, 0), 100, 900, 1800);
    EXPECT_EQ(GenClearanceArcArc(arc, facing, 10, 10, 1000), 90);
    EXPECT_EQ(GenClearanceArcArc(arc, facing, 10, 10, 50), INT_MAX);
    EXPECT_EQ(GenClearanceArcArc(arc, GenArc(GenPoint(150, 0), 100, 900, 1800), 10, 10, 0), 0);
}

TEST(GenClearance, SegmentIteratorWalksOpenAndClosedOutlines)
{
    const GenPoly triangle = PolyOf({{0, 0}, {10, 0}, {0, 10}});
    int index = 0;
    GenLine line;
    int closed = 0;
    // The walk's state is the caller's index, which must start at 0 for each walk. The final call
    // returns false and leaves the last edge in line.
    while (GenPolySegmentIterator(triangle, &index, &line, 3, false))
        ++closed;
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(line, GenLine(0, 10, 0, 0, 3));
    index = 0;
    int open = 0;
    // With the last argument true, the closing edge from the last vertex back to the first is left
    // out.
    while (GenPolySegmentIterator(triangle, &index, &line, 3, true))
        ++open;
    EXPECT_EQ(open, 2);
    EXPECT_EQ(line, GenLine(10, 0, 0, 10, 3));
}

}  // namespace
