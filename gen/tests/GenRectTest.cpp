/*
 * Checks rectangles of integer coordinates: how they are built, point containment with tolerance
 * and angle, quarter turns, mirroring, union and conversion to a polygon. Rectangles may be
 * inverted, with left above right, and several cases fix where that order is kept and where it is
 * restored. Containment comes in a strict and an inclusive form that take the same arguments, so
 * most points are put to both.
 */
#include "gen/GenPoly.h"
#include "gen/GenRect.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(GenRect, SetModesBuildTheRectangle)
{
    struct Case {
        int mode, a, b, c, d;
        GenRect expected;
    };
    // Mode 0 takes two corners and sorts them, mode 1 a centre and a size, mode 2 a corner and a
    // size. In mode 1 a size of -5 halves to -3, so left is 0 + 3 and right 0 - 3, which leaves
    // the rectangle inverted.
    const Case kCases[] = {
        {0, 10, 20, 0, 5, {0, 5, 10, 20}},
        {1, 0, 0, 5, 5, {-2, -2, 2, 2}},
        {1, 0, 0, -5, 4, {3, -2, -3, 2}},  // a negative size halves towards minus infinity
        {2, 1, 2, -3, 4, {1, 2, -2, 6}},   // not normalised
    };
    for (const Case& c : kCases)
        EXPECT_EQ(GenRect(c.mode, c.a, c.b, c.c, c.d), c.expected) << c.mode;
    GenRect unchanged(1, 2, 3, 4);
    // An unknown mode leaves the rectangle as it was.
    unchanged.Set(7, 9, 9, 9, 9);
    EXPECT_EQ(unchanged, GenRect(1, 2, 3, 4));
}

TEST(GenRect, ContainmentWithToleranceIsStrictOrInclusive)
{
    const GenRect r(0, 0, 10, 10);
    const GenPoint edge(10, 5);
    EXPECT_FALSE(r.ContainsPoint(edge, 0, 0, nullptr));
    EXPECT_TRUE(r.ContainsPointO(edge, 0, 0, nullptr));
    // A tolerance of 1 moves the limit out to 11, so the edge point passes even the strict test.
    EXPECT_TRUE(r.ContainsPoint(edge, 1, 0, nullptr));
    EXPECT_TRUE(r.ContainsPointO(edge, 1, 0, nullptr));
    EXPECT_TRUE(r.Contains(edge));
    EXPECT_FALSE(r.Contains(GenPoint(11, 5)));
}

TEST(GenRect, ContainmentAtAnAngleTurnsTheRectangle)
{
    const GenRect r(-50, -5, 50, 5);
    const GenPoint centre = r.GetCenter();
    // Turned about its centre, the rectangle covers -5 to 5 in x and -50 to 50 in y. (5, 50) then
    // becomes a corner, which just the inclusive form accepts.
    EXPECT_TRUE(r.ContainsPoint(GenPoint(0, 40), 0, 900, &centre));
    EXPECT_FALSE(r.ContainsPoint(GenPoint(40, 0), 0, 900, &centre));
    EXPECT_TRUE(r.ContainsPointO(GenPoint(5, 50), 0, 900, &centre));
    EXPECT_FALSE(r.ContainsPoint(GenPoint(5, 50), 0, 900, &centre));
}

TEST(GenRect, MissingPivotAtAnAngleIsReportedAndAnswersFalse)
{
    const GenRect r(0, 0, 10, 10);
    // The pivot is needed only for a non-zero angle. At angle 0 a null pivot is fine, and the last
    // case asserts because of its negative tolerance, yet still gets its answer.
    EXPECT_ASSERTS(1, EXPECT_FALSE(r.ContainsPoint(GenPoint(5, 5), 0, 450, nullptr)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(r.ContainsPointO(GenPoint(5, 5), 0, 450, nullptr)));
    EXPECT_ASSERTS(1, EXPECT_TRUE(r.ContainsPoint(GenPoint(5, 5), -1, 0, nullptr)));
}

TEST(GenRect, RotateTakesWholeQuarterTurns)
{
    GenRect r(0, 0, 100, 10);
    // The corner (100, 10) turns to (-10, 100), and the sides are put back in ascending order.
    EXPECT_TRUE(r.Rotate(GenPoint(0, 0), 900));
    EXPECT_EQ(r, GenRect(-10, 0, 0, 100));

    GenRect still(0, 0, 100, 10);
    // The result tells a zero angle, which answers false, from other angles; it does not tell
    // whether the rectangle changed.
    EXPECT_FALSE(still.Rotate(GenPoint(0, 0), 0));
    EXPECT_TRUE(still.Rotate(GenPoint(0, 0), -900));  // negative multiples do nothing yet answer true
    EXPECT_EQ(still, GenRect(0, 0, 100, 10));

    GenRect full(0, 0, 100, 10);
    EXPECT_TRUE(full.Rotate(GenPoint(3, 4), 3600));
    EXPECT_EQ(full, GenRect(0, 0, 100, 10));

    GenRect odd(0, 0, 100, 10);
    EXPECT_ASSERTS(1, EXPECT_TRUE(odd.Rotate(GenPoint(0, 0), 1350)));  // truncated to one quarter
    EXPECT_EQ(odd, GenRect(-10, 0, 0, 100));
}

TEST(GenRect, FlipsUnionAndCentre)
{
    GenRect r(10, 0, 20, 5);
    EXPECT_TRUE(r.FlipX(GenPoint(0, 0)));
    EXPECT_EQ(r, GenRect(-20, 0, -10, 5));
    // About y = 10, the sides 0 and 5 become 20 and 15 and are swapped back into order.
    EXPECT_TRUE(r.FlipY(GenPoint(0, 10)));
    EXPECT_EQ(r, GenRect(-20, 15, -10, 20));

    GenRect u(0, 0, 10, 10);
    EXPECT_TRUE(u.Union(GenRect(5, -5, 20, 3)));
    EXPECT_EQ(u, GenRect(0, -5, 20, 10));
    GenRect inverted(10, 10, 0, 0);
    // Inverted rectangles are not merged: the call answers false and the receiver keeps its
    // values.
    EXPECT_FALSE(inverted.Union(GenRect(9, 9, 1, 1)));
    EXPECT_EQ(inverted, GenRect(10, 10, 0, 0));

    EXPECT_EQ(GenRect(-3, -3, 0, 0).GetCenter(), GenPoint(-2, -2));  // arithmetic shift
}

TEST(GenRect, ToPolygonListsTheTurnedCorners)
{
    GenPoly poly;
    EXPECT_TRUE(GenRect(0, 0, 10, 5).ToPolygon(GenPoint(0, 0), 900, poly));
    // The corners keep their order through the turn: (10, 0) becomes (0, 10) and (10, 5) becomes
    // (-5, 10), so the list is not sorted again as GenRect::Rotate does.
    const std::vector<GenPoint> expected{{0, 0}, {0, 10}, {-5, 10}, {-5, 0}};
    EXPECT_EQ(testsupport::VerticesOf(poly), expected);
}

}  // namespace
