/*
 * Checks the geometry of a line with a width: the outlines it produces, hit and rectangle tests,
 * moves, turns and mirrors, and the limits on the width. Most tests build a line from two end
 * points and a width, call one method and compare the result with hand-worked integers. The
 * outline tests go through a polygon that the line fills in. Angles passed to Rotate are tenths of
 * a degree, so 900 is a quarter turn.
 */
#include "gen/GenLine.h"
#include "gen/GenPoly.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::VerticesOf;

// Reports a failed conversion through EXPECT_TRUE but still returns the vertices, so the caller's
// comparison runs as well.
std::vector<GenPoint> Outline(const GenLine& line, int expand, int endStyle)
{
    GenPoly poly;
    EXPECT_TRUE(line.ToPolygon(&poly, expand, 0, endStyle));
    return VerticesOf(poly);
}

TEST(GenLine, OutlinesWithSquareAndOctagonalEnds)
{
    struct Case {
        GenLine line;
        int expand;
        int endStyle;
        std::vector<GenPoint> expected;
    };
    // With square ends the corners lie half the width plus the expansion from the line: width 10
    // and expansion 2 give 5 + 2 = 7, hence -7 to 57 along a line from 0 to 50. On a diagonal the
    // corner offset is 10 * sqrt(2), cut to 14. Swapping the ends gives the same list, and the
    // unknown style 9 yields no vertices while still returning true.
    const Case kCases[] = {
        {GenLine(0, 0, 100, 0, 20), 0, 0, {{-10, 10}, {-10, -10}, {110, -10}, {110, 10}}},
        {GenLine(100, 0, 0, 0, 20), 0, 0, {{-10, 10}, {-10, -10}, {110, -10}, {110, 10}}},
        {GenLine(0, 0, 100, 0, 20),
         0,
         1,
         {{0, 11}, {-8, 8}, {-11, 0}, {-8, -8}, {0, -11}, {100, -11}, {108, -8}, {111, 0}, {108, 8}, {100, 11}}},
        {GenLine(5, 5, 5, 5, 20), 0, 2, {{5, 16}, {-3, 13}, {-6, 5}, {-3, -3}, {5, -6}, {13, -3}, {16, 5}, {13, 13}}},
        {GenLine(5, 5, 5, 5, 10), 0, 0, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        {GenLine(0, 0, 0, 50, 10), 2, 0, {{-7, -7}, {7, -7}, {7, 57}, {-7, 57}}},
        {GenLine(0, 0, 10, 10, 20), 0, 0, {{-14, 0}, {0, -14}, {24, 10}, {10, 24}}},
        {GenLine(0, 10, 10, 0, 20), 0, 0, {{0, 24}, {-14, 10}, {10, -14}, {24, 0}}},
        {GenLine(0, 0, 100, 0, 20), 0, 9, {}},
        {GenLine(0, 0, 100, 0, 0), 0, 0, {{0, 0}, {100, 0}}},  // zero width: repeated corners appear once
    };
    for (const Case& c : kCases) {
        GenPoint p1;
        GenPoint p2;
        c.line.GetPoints(&p1, &p2);
        EXPECT_EQ(Outline(c.line, c.expand, c.endStyle), c.expected)
            << p1.x << "," << p1.y << "-" << p2.x << "," << p2.y << " style " << c.endStyle;
    }
}

TEST(GenLine, OutlineAtAnyAngleRunsCounterClockwiseAroundTheLine)
{
    // The slope takes the line off the axes. (50, 15) lies on the centre line, (-8, 0) only within
    // the end that reaches past the start, and (50, 30) is about 14.4 from the line, beyond the
    // half width of 10.
    const GenLine line(0, 0, 100, 30, 20);
    for (int style : {0, 1}) {
        GenPoly poly;
        line.ToPolygon(&poly, 0, 0, style);
        EXPECT_EQ(poly.GetCount(), style == 0 ? 4 : 10);
        EXPECT_FALSE(poly.IsClockwise());
        EXPECT_TRUE(poly.IsInside(GenPoint(50, 15)));
        EXPECT_TRUE(poly.IsInside(GenPoint(-8, 0)));
        EXPECT_FALSE(poly.IsInside(GenPoint(50, 30)));
    }
}

TEST(GenLine, HitTestUsesTheBodyThenTheDistance)
{
    const GenLine line(0, 0, 100, 0, 20);
    // A point exactly half the width away still hits. Past the end the distance to the end point
    // decides: (105, 5) is about 7.1 away and hits, (110, 10) is about 14.1 away and misses.
    EXPECT_TRUE(line.HitTest(GenPoint(50, 10)));
    EXPECT_TRUE(line.HitTest(GenPoint(105, 5)));
    EXPECT_FALSE(line.HitTest(GenPoint(110, 10)));
    EXPECT_FALSE(line.HitTest(GenPoint(50, 11)));
    const GenLine sloped(0, 0, 100, 100, 10);
    EXPECT_TRUE(sloped.HitTest(GenPoint(50, 53)));
    EXPECT_FALSE(sloped.HitTest(GenPoint(50, 60)));
}

TEST(GenLine, BoxAndRectangleTests)
{
    const GenLine line(0, 0, 100, 50, 20);
    GenRect box;
    EXPECT_EQ(*line.GetBoundingRect(&box), GenRect(-10, -10, 110, 60));
    // A rectangle can overlap the bounding box and still miss: the nearest corner of the third
    // one, (80, 0), is about 35.8 from the centre line, against a half width of 10.
    EXPECT_TRUE(line.IntersectsRect(GenRect(40, 15, 60, 30)));
    EXPECT_TRUE(line.IntersectsRect(GenRect(-5, -5, 5, 5)));
    EXPECT_FALSE(line.IntersectsRect(GenRect(80, -10, 110, 0)));  // in the box, beside the track
    EXPECT_FALSE(line.IntersectsRect(GenRect(200, 200, 300, 300)));
    EXPECT_DOUBLE_EQ(GenLine(0, 0, 3, 4, 1).Length(), 5.0);
}

TEST(GenLine, MovesTurnsAndMirrors)
{
    GenLine line(0, 0, 100, 0, 10);
    const GenRect firstOnly(-5, -5, 5, 5);
    // Given a rectangle, MoveBy shifts just the end points inside it; here that is the first end.
    // With a null rectangle both ends move.
    line.MoveBy(GenPoint(1, 2), &firstOnly);
    EXPECT_EQ(line, GenLine(1, 2, 100, 0, 10));
    line.MoveBy(GenPoint(-1, -2), nullptr);
    EXPECT_EQ(line, GenLine(0, 0, 99, -2, 10));

    GenLine turned(10, 0, 20, 0, 1);
    turned.Rotate90(nullptr, nullptr);
    EXPECT_EQ(turned, GenLine(0, 10, 0, 20, 1));
    const GenPoint centre(0, 10);
    // -5400 is one and a half turns backwards, so (0, 20) lands on (0, 0) about (0, 10). Angles
    // beyond a full turn must work in both directions.
    turned.Rotate(-3600 - 1800, &centre, nullptr);
    EXPECT_EQ(turned, GenLine(0, 10, 0, 0, 1));
    turned.Rotate(7200, &centre, nullptr);
    EXPECT_EQ(turned, GenLine(0, 10, 0, 0, 1));

    GenLine mirrored(1, 2, 3, 4, 5);
    mirrored.FlipX(10);
    EXPECT_EQ(mirrored, GenLine(19, 2, 17, 4, 5));
    mirrored.FlipY(0);
    EXPECT_EQ(mirrored, GenLine(19, -2, 17, -4, 5));
    // FlipEndX mirrors one end, here the second, and returns the x it had before.
    EXPECT_EQ(mirrored.FlipEndX(false, GenPoint(0, 0)), 17);
    EXPECT_EQ(mirrored, GenLine(19, -2, -17, -4, 5));
    EXPECT_FALSE(GenLine(0, 0, 1, 1, 2) == GenLine(1, 1, 0, 0, 2));
}

TEST(GenLine, WidthChecks)
{
    EXPECT_ASSERTS(1, GenLine bad(-3));
    GenLine line;
    EXPECT_ASSERTS(0, line.Set(0, 0, 1, 1, -1));
    // -1 is the lowest width accepted without an assert. A lower one is reported but stored all
    // the same.
    EXPECT_ASSERTS(1, line.Set(0, 0, 1, 1, -2));
    EXPECT_EQ(line.GetWidth(), -2);
    GenRect box;
    // Width -1 pulls the box in by one in x, from 0 and 10 to 1 and 9, while y still comes back in
    // ascending order.
    EXPECT_EQ(*GenLine(0, 0, 10, 0, -1).GetBoundingRect(&box), GenRect(1, -1, 9, 1));
}

}  // namespace
