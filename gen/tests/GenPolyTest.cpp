/*
 * Checks the basic polygon operations: orientation, containment, editing by index, rectangle and
 * edge queries, crossing of its own edges, and transforms. Small outlines with known geometry are
 * built from vertex lists and queried directly. Many cases come in pairs that differ in one
 * respect, such as strict against inclusive or crossing against touching, to fix where the
 * boundary lies. Index errors are treated differently by different methods: some assert, some just
 * return false and some do nothing.
 */
#include "gen/GenPoly.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PolyOf;
using testsupport::VerticesOf;

// Counter-clockwise, so edge 0 is the bottom and edge 3, from the last vertex back to the first,
// is the left side.
const std::vector<GenPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The square with a notch cut from the top down to (5, 5), so points such as (5, 8) are in its
// bounding box but outside it.
const std::vector<GenPoint> kConcave{{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};

TEST(GenPoly, OrientationAndReversal)
{
    GenPoly square = PolyOf(kSquare);
    EXPECT_FALSE(square.IsClockwise());
    // Reversal turns the whole list round, so the first vertex changes as well. A second call must
    // leave it alone, because the outline is already clockwise.
    square.MakeClockwise();
    const std::vector<GenPoint> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(VerticesOf(square), reversed);
    EXPECT_TRUE(square.IsClockwise());
    square.MakeClockwise();
    EXPECT_EQ(VerticesOf(square), reversed);
    square.MakeCounterClockwise();
    EXPECT_EQ(VerticesOf(square), kSquare);

    // Collinear vertices at the lowest point: the test walks on to the first turn.
    EXPECT_FALSE(PolyOf({{0, 0}, {5, 0}, {10, 0}, {10, 10}}).IsClockwise());
    EXPECT_TRUE(PolyOf({{10, 10}, {10, 0}, {5, 0}, {0, 0}}).IsClockwise());
    // Coordinates near the ends of the range stay exact.
    EXPECT_FALSE(PolyOf({{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}}).IsClockwise());

    GenPoly empty;
    // An empty polygon has no direction: the call asserts and answers false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(empty.IsClockwise()));
}

TEST(GenPoly, ContainmentOfSquareAndConcaveOutlines)
{
    const GenPoly square = PolyOf(kSquare);
    const GenPoly concave = PolyOf(kConcave);
    struct Case {
        const GenPoly* poly;
        GenPoint p;
        bool inside;
        bool insideOrOn;
    };
    const Case kCases[] = {
        {&square, {5, 5}, true, true},
        {&square, {10, 5}, false, true},
        {&square, {0, 0}, false, true},
        {&square, {11, 5}, false, false},
        {&concave, {5, 8}, false, false},
        {&concave, {5, 2}, true, true},
        {&concave, {2, 5}, true, true},  // the ray passes through the vertex (5, 5)
        {&concave, {8, 5}, true, true},
        {&concave, {5, 5}, false, true},
        {&concave, {7, 7}, false, true},
    };
    // Points on the outline, vertices included, separate the two tests: IsInside refuses them and
    // IsInsideOrOn accepts them. (7, 7) lies on the slanted side of the notch.
    for (const Case& c : kCases) {
        EXPECT_EQ(c.poly->IsInside(c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.poly->IsInsideOrOn(c.p), c.insideOrOn) << c.p.x << "," << c.p.y;
    }
}

TEST(GenPoly, InsideOrOnHoldsWhereverInsideHolds)
{
    // The grid from -6 to 13 covers these shapes, whose coordinates run from -5 to 12, with a
    // margin of one. The test demands agreement between the two methods, not particular answers.
    const GenPoly shapes[] = {PolyOf(kConcave), PolyOf({{0, 0}, {12, 3}, {6, 6}, {12, 9}, {0, 12}, {3, 6}}),
                              PolyOf({{-5, -5}, {5, -5}, {5, 5}, {0, 0}, {-5, 5}})};
    for (const GenPoly& poly : shapes)
        for (int x = -6; x <= 13; ++x)
            for (int y = -6; y <= 13; ++y)
                if (poly.IsInside(GenPoint(x, y))) {
                    EXPECT_TRUE(poly.IsInsideOrOn(GenPoint(x, y))) << x << "," << y;
                }
}

TEST(GenPoly, RotateStartKeepsTheCyclicOrder)
{
    GenPoly poly = PolyOf({{3, 0}, {1, 5}, {1, 9}, {4, 4}});
    // -1 is a special value: it puts the leftmost vertex last. (1, 5) and (1, 9) tie for leftmost,
    // and (1, 5) is taken.
    poly.RotateStart(-1);
    const std::vector<GenPoint> leftmostLast{{1, 9}, {4, 4}, {3, 0}, {1, 5}};
    EXPECT_EQ(VerticesOf(poly), leftmostLast);

    GenPoly four = PolyOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // Other indices wrap round the count: -5 becomes 3, so (3, 0) comes first. From that new order
    // 6 becomes 2, which is (1, 0).
    four.RotateStart(-5);
    EXPECT_EQ(four.Vertices()[0], GenPoint(3, 0));
    four.RotateStart(6);
    EXPECT_EQ(four.Vertices()[0], GenPoint(1, 0));
    GenPoly empty;
    empty.RotateStart(-1);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(GenPoly, EditingChecksItsIndices)
{
    GenPoly poly = PolyOf({{1, 1}, {2, 2}});
    GenPoint p(7, 7);
    // On failure the output point must keep its value, which the next line checks.
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.GetVertex(p, 2)));
    EXPECT_EQ(p, GenPoint(7, 7));
    EXPECT_TRUE(poly.GetVertexWrapped(p, -1));
    EXPECT_EQ(p, GenPoint(2, 2));
    // With two vertices both -1 and 3 wrap to index 1.
    EXPECT_TRUE(poly.GetVertexWrapped(p, 3));
    EXPECT_EQ(p, GenPoint(2, 2));
    EXPECT_FALSE(poly.SetVertex(GenPoint(0, 0), 2));
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.InsertAt(GenPoint(0, 0), 3)));
    // The index equal to the count is valid for InsertAt and appends, while 3 was refused above.
    EXPECT_TRUE(poly.InsertAt(GenPoint(9, 9), 2));
    // RemoveAt ignores an index past the end, so the count stays at 3.
    poly.RemoveAt(5);
    EXPECT_EQ(poly.GetCount(), 3);
    poly.RemoveAt(0);
    const std::vector<GenPoint> expected{{2, 2}, {9, 9}};
    EXPECT_EQ(VerticesOf(poly), expected);
    GenPoly empty;
    // Wrapping needs a non-zero count, so an empty polygon is refused even at index 0.
    EXPECT_ASSERTS(1, EXPECT_FALSE(empty.GetVertexWrapped(p, 0)));
    GenRect box(1, 2, 3, 4);
    // An empty polygon overwrites the rectangle with zeros; the caller's old values do not
    // survive.
    empty.GetBoundingRect(box);
    EXPECT_EQ(box, GenRect(0, 0, 0, 0));
}

TEST(GenPoly, IntersectsRectInsideAroundAcrossAndInANotch)
{
    const GenPoly concave = PolyOf(kConcave);
    EXPECT_TRUE(concave.IntersectsRect(GenRect(4, 1, 6, 3)));      // wholly inside
    EXPECT_TRUE(concave.IntersectsRect(GenRect(-5, -5, 20, 20)));  // wholly containing
    EXPECT_TRUE(concave.IntersectsRect(GenRect(8, -3, 9, 2)));     // across the bottom edge
    // At y = 8 the notch spans x from 2 to 8, so this rectangle touches no part of the polygon
    // although it lies within its bounding box.
    EXPECT_FALSE(concave.IntersectsRect(GenRect(4, 8, 6, 9)));     // in the notch only
    EXPECT_FALSE(concave.IntersectsRect(GenRect(11, 0, 12, 3)));
}

TEST(GenPoly, FindEdgeNearHonoursClosedAndTolerance)
{
    const GenPoly square = PolyOf(kSquare);
    GenPoint a;
    GenPoint b;
    // The point is 1 unit from the closing edge (0, 10) to (0, 0). That edge is considered just
    // when the outline is taken as closed, and a distance equal to the tolerance is accepted.
    EXPECT_TRUE(square.FindEdgeNear(a, b, true, GenPoint(-1, 5), 1));
    EXPECT_EQ(a, GenPoint(0, 10));
    EXPECT_EQ(b, GenPoint(0, 0));
    EXPECT_FALSE(square.FindEdgeNear(a, b, false, GenPoint(-1, 5), 1));
    EXPECT_FALSE(square.FindEdgeNear(a, b, true, GenPoint(-2, 5), 1));
    EXPECT_FALSE(GenPoly().FindEdgeNear(a, b, true, GenPoint(), 3));
}

TEST(GenPoly, EdgesIntersectFollowsTheCrossingCode)
{
    // A bow tie: edges 0 and 2 cross properly.
    const GenPoly bowTie = PolyOf({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    // Edge i runs from vertex i to the next one, so these are the two diagonals, which meet at (5,
    // 5).
    EXPECT_TRUE(bowTie.EdgesIntersect(0, 2));
    // Adjacent edges of a square meet at a corner without crossing.
    const GenPoly square = PolyOf(kSquare);
    EXPECT_FALSE(square.EdgesIntersect(0, 1));
    // Collinear overlap is never a crossing.
    const GenPoly folded = PolyOf({{0, 0}, {10, 0}, {5, 0}, {5, 5}});
    EXPECT_FALSE(folded.EdgesIntersect(0, 1));
    // Four vertices give edges 0 to 3; index 4 is accepted just when the last vertex is a repeat,
    // as below.
    EXPECT_ASSERTS(1, EXPECT_FALSE(square.EdgesIntersect(0, 4)));
    // A repeated last vertex is left out; naming it names the closing edge.
    const GenPoly repeated = PolyOf({{0, 0}, {10, 0}, {0, 10}, {10, 10}, {10, 10}});
    // Without the repeat, edge 3 closes from (10, 10) to (0, 0) and crosses edge 1. Index 4 names
    // that same edge, and index 5 is out of range.
    EXPECT_TRUE(repeated.EdgesIntersect(1, 3));
    EXPECT_TRUE(repeated.EdgesIntersect(1, 4));
    EXPECT_FALSE(repeated.EdgesIntersect(0, 4));
    EXPECT_ASSERTS(1, EXPECT_FALSE(repeated.EdgesIntersect(0, 5)));
}

TEST(GenPoly, EdgesIntersectAtAVertexOnlyWhenTheOutlinePassesThrough)
{
    // The outline runs down through (5, 0), a point inside edge 0: it crosses there.
    const GenPoly through = PolyOf({{0, 0}, {10, 0}, {10, -5}, {5, -5}, {5, 0}, {5, 5}, {0, 5}});
    // Edge 3 ends at (5, 0) and edge 4 starts there, so the crossing must be found whichever of
    // the two is named.
    EXPECT_TRUE(through.EdgesIntersect(0, 4));  // classified 129
    EXPECT_TRUE(through.EdgesIntersect(0, 3));
    // The outline comes down onto edge 0 at (5, 0) and goes back up: it only touches.
    const GenPoly touching = PolyOf({{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}});
    // Both edges at (5, 0) lie above edge 0, so the outline stays on one side and neither counts
    // as a crossing.
    EXPECT_FALSE(touching.EdgesIntersect(0, 2));
    EXPECT_FALSE(touching.EdgesIntersect(0, 3));
}

TEST(GenPoly, TransformsMoveEveryVertex)
{
    GenPoly poly = PolyOf({{1, 0}, {2, 0}});
    // (1, 0) moves to (4, -1), and the quarter turn about the origin takes (x, y) to (-y, x),
    // giving (1, 4).
    poly.Translate(3, -1);
    poly.Rotate(GenPoint(0, 0), 900);
    const std::vector<GenPoint> expected{{1, 4}, {1, 5}};
    EXPECT_EQ(VerticesOf(poly), expected);
    // SetRect replaces the old vertices and starts at the first corner given; the corners are not
    // sorted.
    poly.SetRect(GenPoint(5, 5), GenPoint(0, 0));
    const std::vector<GenPoint> rect{{5, 5}, {0, 5}, {0, 0}, {5, 0}};
    EXPECT_EQ(VerticesOf(poly), rect);
}

}  // namespace
