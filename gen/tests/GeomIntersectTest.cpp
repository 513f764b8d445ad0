#include "gen/GeomIntersect.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(GeomIntersect, SegmentsApartCrossingTouchingOrOverlapping)
{
    struct Case {
        GenPoint a1, a2, b1, b2;
        int expected;
    };
    const Case kCases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},
        {{0, 0}, {10, 0}, {10, 0}, {20, 5}, 2},
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, 3},
        {{0, 0}, {10, 0}, {10, 0}, {20, 0}, 2},
        {{0, 0}, {10, 0}, {11, 0}, {20, 0}, 0},
        {{0, 0}, {10, 10}, {5, 5}, {20, 20}, 3},
        {{0, 0}, {10, 10}, {0, 1}, {10, 11}, 0},
        // Full-range coordinates: the orientation products need more than 64 bits.
        {{-2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}, {2000000000, -2000000000}, 1},
        {{-2000000000, -2000000000}, {2000000000, 1999999999}, {-2000000000, -1999999999}, {2000000000, 2000000000}, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(GeomIntersectSegments(c.a1, c.a2, c.b1, c.b2), c.expected);
        EXPECT_EQ(GeomSegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.expected != 0);
    }
}

TEST(GeomIntersect, LinesMeetOrReportParallels)
{
    GenPoint out;
    EXPECT_EQ(*GeomIntersectLines(GenPoint(0, 0), GenPoint(10, 0), GenPoint(5, -5), GenPoint(5, 5), &out),
              GenPoint(5, 0));
    EXPECT_EQ(*GeomIntersectLines(GenPoint(0, 0), GenPoint(10, 10), GenPoint(0, 3), GenPoint(3, 0), &out),
              GenPoint(2, 2));  // 1.5 rounds away from zero
    EXPECT_ASSERTS(1, GeomIntersectLines(GenPoint(1, 2), GenPoint(10, 2), GenPoint(0, 5), GenPoint(10, 5), &out));
    EXPECT_EQ(out, GenPoint(1, 2));
    // Parallel lines sharing an end point meet there.
    EXPECT_EQ(*GeomIntersectLines(GenPoint(0, 0), GenPoint(10, 0), GenPoint(10, 0), GenPoint(20, 0), &out),
              GenPoint(10, 0));
}

TEST(GeomIntersect, SideOfLine)
{
    EXPECT_EQ(GeomSideOfLine(GenPoint(0, 0), GenPoint(10, 0), GenPoint(3, 2)), 1);
    EXPECT_EQ(GeomSideOfLine(GenPoint(0, 0), GenPoint(-10, 0), GenPoint(3, 2)), -1);
    EXPECT_EQ(GeomSideOfLine(GenPoint(0, 0), GenPoint(0, 10), GenPoint(3, 2)), -1);
    EXPECT_EQ(GeomSideOfLine(GenPoint(0, 0), GenPoint(10, 10), GenPoint(3, 3)), 0);
    EXPECT_EQ(GeomSideOfLine(GenPoint(0, 0), GenPoint(10, 10), GenPoint(3, 4)), 1);
}

TEST(GeomIntersect, ClippingTruncatesTowardZero)
{
    const GenRect r(0, 0, 10, 10);
    GenPoint a(99, 99);
    GenPoint b(99, 99);
    EXPECT_TRUE(GeomClipSegmentToRect(r, GenPoint(-10, 5), GenPoint(20, 5), &a, &b));
    EXPECT_EQ(a, GenPoint(0, 5));
    EXPECT_EQ(b, GenPoint(10, 5));
    a = b = GenPoint(99, 99);
    EXPECT_TRUE(GeomClipSegmentToRect(r, GenPoint(4, 4), GenPoint(4, 4), &a, &b));
    EXPECT_EQ(a, GenPoint(99, 99));
    EXPECT_EQ(b, GenPoint(99, 99));
    EXPECT_FALSE(GeomClipSegmentToRect(r, GenPoint(-10, 0), GenPoint(-5, 10), &a, &b));
    // (-3, 0)-(3, 9) enters at x = 0 where y = 4.5: truncated, not rounded.
    EXPECT_TRUE(GeomClipSegmentToRect(r, GenPoint(-3, 0), GenPoint(3, 9), &a, &b));
    EXPECT_EQ(a, GenPoint(0, 4));
    EXPECT_EQ(b, GenPoint(3, 9));
}

TEST(GeomIntersect, SegmentTouchesRect)
{
    const GenRect r(0, 0, 10, 10);
    EXPECT_FALSE(GeomSegmentTouchesRect(GenPoint(-5, 17), GenPoint(17, -5), GenRect(0, 0, 5, 5)));
    EXPECT_TRUE(GeomSegmentTouchesRect(GenPoint(-5, 5), GenPoint(0, 5), r));
    EXPECT_TRUE(GeomSegmentTouchesRect(GenPoint(-5, 5), GenPoint(15, 5), r));
    EXPECT_FALSE(GeomSegmentTouchesRect(GenPoint(-5, 11), GenPoint(15, 11), r));
    EXPECT_EQ(GeomOutcode(GenPoint(11, -1), r), 4 | 2);
    EXPECT_EQ(GeomOutcode(GenPoint(10, 10), r), 0);
}

TEST(GeomIntersect, ClassifyCrossingOfInteriorCrossings)
{
    GenPoint at;
    // B's start follows A's forward ray counter-clockwise: 66.
    GenCrossingRecord record{{0, 0}, {10, 0}, {5, 5}, {5, -5}, {-5, 0}, {15, 0}, {5, 10}, {5, -10}, &at};
    EXPECT_EQ(GeomClassifyCrossing(record), 66);
    EXPECT_EQ(at, GenPoint(5, 0));
    // B the other way round: 129.
    record = GenCrossingRecord{{0, 0}, {10, 0}, {5, -5}, {5, 5}, {-5, 0}, {15, 0}, {5, -10}, {5, 10}, &at};
    EXPECT_EQ(GeomClassifyCrossing(record), 129);
}

TEST(GeomIntersect, ClassifyCrossingCodesAtVerticesAndSharedRays)
{
    // Worked by hand from the rays leaving the meeting point, counter-clockwise
    // from A's backward ray; rays through shared ends use the polyline neighbours.
    struct Case {
        GenCrossingRecord record;
        int code;
    };
    const Case kCases[] = {
        // B's vertex lies inside A; B passes through A upwards or downwards.
        {{{0, 0}, {10, 0}, {5, 0}, {5, 5}, {-10, 0}, {20, 0}, {5, -5}, {5, 10}, nullptr}, 129},
        {{{0, 0}, {10, 0}, {5, 0}, {5, -5}, {-10, 0}, {20, 0}, {5, 5}, {5, -10}, nullptr}, 66},
        // B comes down onto A and goes back up: it touches without crossing.
        {{{0, 0}, {10, 0}, {5, 0}, {5, 5}, {-10, 0}, {20, 0}, {0, 5}, {5, 10}, nullptr}, 80},
        {{{0, 0}, {10, 0}, {5, 0}, {5, 5}, {-10, 0}, {20, 0}, {5, 5}, {5, 10}, nullptr}, 40},
        // Shared start, both arriving along the same ray.
        {{{0, 0}, {10, 0}, {0, 0}, {0, -10}, {-10, 0}, {20, 0}, {-5, 0}, {0, -20}, nullptr}, 19},
        {{{0, 0}, {10, 0}, {0, 0}, {0, 10}, {-10, 0}, {20, 0}, {-5, 0}, {0, 20}, nullptr}, 131},
        // A starts where B ends, and B leaves along A's backward ray.
        {{{0, 0}, {0, -10}, {0, 10}, {0, 0}, {-10, 0}, {0, -20}, {0, 20}, {-7, 0}, nullptr}, 68},
        // Shared start, both leaving along the same ray; B arrives from below or above.
        {{{0, 0}, {10, 0}, {0, 0}, {5, 0}, {-10, 0}, {20, 0}, {0, -10}, {9, 9}, nullptr}, 49},
        {{{0, 0}, {10, 0}, {0, 0}, {5, 0}, {-10, 0}, {20, 0}, {0, 10}, {9, 9}, nullptr}, 70},
    };
    for (const Case& c : kCases) {
        GenPoint at(99, 99);
        GenCrossingRecord record = c.record;
        record.crossing = &at;
        EXPECT_EQ(GeomClassifyCrossing(record), c.code) << c.code;
        EXPECT_EQ(at, c.record.b1 == GenPoint(5, 0) ? GenPoint(5, 0) : GenPoint(0, 0)) << c.code;
    }
}

TEST(GeomIntersect, ClassifyCrossingAtSharedEnds)
{
    GenPoint at;
    // Two polylines meeting at (5, 0) and passing through each other: A runs along
    // the x axis, B comes down from above and leaves below.
    GenCrossingRecord through{{0, 0}, {5, 0}, {5, 5}, {5, 0}, {-5, 0}, {10, 0}, {5, 10}, {5, -5}, &at};
    const int code = GeomClassifyCrossing(through);
    EXPECT_EQ(at, GenPoint(5, 0));
    EXPECT_TRUE(code == 66 || code == 129) << code;
    // A zero-length segment at A's end is both of B's ends at once: it cannot be told apart.
    GenCrossingRecord degenerate{{0, 0}, {10, 0}, {10, 0}, {10, 0}, {-5, 0}, {15, 0}, {10, 5}, {10, -5}, &at};
    EXPECT_EQ(GeomClassifyCrossing(degenerate), -1);
}

TEST(GeomIntersect, CrossingPointNamesTheEndItIs)
{
    double x[2] = {0, 0};
    EXPECT_EQ(GeomCrossingPoint(GenPoint(0, 0), GenPoint(10, 0), GenPoint(10, 0), GenPoint(10, 10), x), 9);
    EXPECT_EQ(x[0], 10.0);
    EXPECT_EQ(GeomCrossingPoint(GenPoint(0, 0), GenPoint(10, 0), GenPoint(3, -3), GenPoint(3, 3), x), 0);
    EXPECT_EQ(x[0], 3.0);
    EXPECT_EQ(x[1], 0.0);
}

TEST(GeomIntersect, SegmentAgainstALineAtAnAngle)
{
    double x = 0;
    double y = 0;
    EXPECT_EQ(GeomSegmentLineCrossing(GenPoint(0, 0), GenPoint(10, 10), GenPoint(0, 4), 0, &x, &y), 1);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 4.0);
    EXPECT_EQ(GeomSegmentLineCrossing(GenPoint(0, 0), GenPoint(10, 0), GenPoint(3, 0), 1800, &x, &y), 3);
    EXPECT_EQ(GeomSegmentLineCrossing(GenPoint(0, 0), GenPoint(10, 0), GenPoint(3, 1), 0, &x, &y), 0);
    EXPECT_EQ(GeomSegmentLineCrossing(GenPoint(0, 0), GenPoint(10, 0), GenPoint(3, -3), 450, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 6.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_EQ(GeomSegmentLineCrossing(GenPoint(0, 0), GenPoint(10, 0), GenPoint(3, -3), -3150, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 6.0);
    GenPoint p;
    EXPECT_EQ(GeomSegmentLineCrossingPoint(GenPoint(0, 0), GenPoint(10, 5), GenPoint(7, 0), 900, &p), 1);
    EXPECT_EQ(p, GenPoint(7, 4));  // 3.5 rounds away from zero
}

TEST(GeomIntersect, PointsAgainstSegmentsAndCorners)
{
    EXPECT_TRUE(GeomPointNearSegment(GenPoint(0, 0), GenPoint(10, 0), GenPoint(5, 3), 3));
    EXPECT_FALSE(GeomPointNearSegment(GenPoint(0, 0), GenPoint(10, 0), GenPoint(5, 3), 2));
    EXPECT_FALSE(GeomPointNearSegment(GenPoint(0, 0), GenPoint(10, 0), GenPoint(13, 0), 2));

    const GenPoint a(0, 0);
    const GenPoint b(10, 0);
    const GenPoint c(0, 10);
    EXPECT_EQ(GeomPointSideOfSegment(a, b, c, GenPoint(3, 3)), 1);
    EXPECT_EQ(GeomPointSideOfSegment(a, b, c, GenPoint(-3, 3)), 0);
    EXPECT_EQ(GeomPointSideOfSegment(a, b, c, GenPoint(5, 0)), 2);
    EXPECT_EQ(GeomPointSideOfSegment(a, b, c, a), 2);
    EXPECT_EQ(GeomPointSideOfSegment(a, a, c, GenPoint(1, 1)), -1);
    EXPECT_EQ(GeomPointSideOfSegment(a, c, b, GenPoint(3, 3)), 0);  // the sweep from c's leg to b's
    EXPECT_EQ(GeomPointSideOfSegment(a, c, b, GenPoint(-3, -3)), 1);

    GenPoint foot;
    double distance = 0;
    EXPECT_TRUE(GeomFootOnSegment(GenPoint(0, 0), GenPoint(10, 0), GenPoint(4, 7), &foot, &distance));
    EXPECT_EQ(foot, GenPoint(4, 0));
    EXPECT_DOUBLE_EQ(distance, 7.0);
    EXPECT_FALSE(GeomFootOnSegment(GenPoint(0, 0), GenPoint(10, 0), GenPoint(14, 7), &foot, &distance));
    EXPECT_FALSE(GeomFootOnSegment(GenPoint(0, 0), GenPoint(0, 0), GenPoint(4, 7), &foot, &distance));
    EXPECT_EQ(foot, GenPoint(-1, -1));
    EXPECT_EQ(distance, -1.0);
}

TEST(GeomIntersect, PadOutlineCrossing)
{
    int x = 0;
    int y = 0;
    // A 40 by 20 rectangle pad about (0, 0): a vertical segment crosses its bottom edge.
    EXPECT_TRUE(GeomPadOutlineCrossing(0, 0, 5, -30, 5, 0, 40, 20, 0, 0, 1, &x, &y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -10);
    // A sloped segment crossing the right edge.
    EXPECT_TRUE(GeomPadOutlineCrossing(0, 0, 30, 10, 10, 0, 40, 20, 0, 0, 1, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 5);
    // An oblong pad crossed through its round right end: a point on that end's circle.
    EXPECT_TRUE(GeomPadOutlineCrossing(0, 0, 40, 0, 0, 0, 40, 20, 1, 1, 0, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(GeomPadOutlineCrossing(0, 0, 40, 0, 0, 0, 40, 20, 7, 1, 0, &x, &y));
    EXPECT_ASSERTS(1, EXPECT_TRUE(GeomPadOutlineCrossing(0, 0, 100, 100, 200, 200, 40, 20, 0, 0, 1, &x, &y)));

    EXPECT_TRUE(GeomEllipseLineCrossing(0, 0, 0, 20, 0, -20, 10, 10, 1, 0, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(GeomEllipseLineCrossing(0, 0, 0, 20, 0, -20, 10, 10, 0, 1, &x, &y));
    EXPECT_EQ(y, -10);
    EXPECT_FALSE(GeomEllipseLineCrossing(0, 0, 20, 0, 40, 20, 10, 10, 0, 1, &x, &y));
}

}  // namespace
