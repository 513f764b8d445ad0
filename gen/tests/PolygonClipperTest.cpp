/*
 * Checks the outer contours that clipping a 10 by 10 square with a second square yields, for union
 * and difference. Each test passes both contours to ClipOuterContours, counts the outlines that
 * come back and, where shape matters, wraps one in a GenPoly to measure it.
 */
#include "gen/GenPoly.h"
#include "gen/PolygonClipper.h"
#include "gen/tests/GeomTestHelpers.h"

#include <gtest/gtest.h>

namespace {

using gen::ClipOperation;
using gen::ClipOuterContours;
using testsupport::PolyOf;

const std::vector<GenPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(PolygonClipper, UnionOfOverlappingSquaresIsOneOutline)
{
    const std::vector<GenPoint> shifted{{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const auto outers = ClipOuterContours(kSquare, shifted, ClipOperation::Union);
    ASSERT_EQ(outers.size(), 1u);
    const GenPoly outline = PolyOf(outers[0]);
    // Each square keeps three of its corners, and the outlines cross at (10, 5) and (5, 10), so 3
    // + 3 + 2 = 8 points. The area is 100 + 100 less the 5 by 5 overlap, 175.
    EXPECT_EQ(outline.GetCount(), 8);
    EXPECT_EQ(outline.GetArea(), 175.0);
    EXPECT_FALSE(outline.IsClockwise());
}

TEST(PolygonClipper, UnionOfApartSquaresHasTwoOutlines)
{
    const std::vector<GenPoint> apart{{20, 0}, {30, 0}, {30, 10}, {20, 10}};
    EXPECT_EQ(ClipOuterContours(kSquare, apart, ClipOperation::Union).size(), 2u);
}

TEST(PolygonClipper, DifferenceDropsHolesAndCanLeaveNothing)
{
    const std::vector<GenPoint> inner{{3, 3}, {6, 3}, {6, 6}, {3, 6}};
    const auto withHole = ClipOuterContours(kSquare, inner, ClipOperation::Difference);
    ASSERT_EQ(withHole.size(), 1u);
    // The hole's 9 units are not subtracted, because only the outer contour is returned.
    EXPECT_EQ(PolyOf(withHole[0]).GetArea(), 100.0);

    const std::vector<GenPoint> right{{5, -5}, {20, -5}, {20, 20}, {5, 20}};
    const auto cut = ClipOuterContours(kSquare, right, ClipOperation::Difference);
    ASSERT_EQ(cut.size(), 1u);
    // The cutter covers everything from x = 5 on, which leaves a strip of 5 by 10.
    EXPECT_EQ(PolyOf(cut[0]).GetArea(), 50.0);

    const std::vector<GenPoint> cover{{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
    EXPECT_TRUE(ClipOuterContours(kSquare, cover, ClipOperation::Difference).empty());
}

}  // namespace
