/*
 * Checks the polygons built for ellipses, rounded rectangles, arcs and arcs with a width. Two ways
 * of building run through the tests: a segment length of 0 selects a fixed layout, whose vertices
 * are checked by index, and a positive length sets the number of segments from the curve's length.
 * Curves are rounded to whole coordinates, so several checks allow a small tolerance. A polygon is
 * reused between calls in places, and a new shape replaces its old vertices.
 */
#include "cmn/model/geometry/AppPoly.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<GenPoint> PointsOf(const AppPoly& poly)
{
    return std::vector<GenPoint>(poly.Vertices().begin(), poly.Vertices().end());
}

double DistanceTo(const GenPoint& p, double x, double y)
{
    return std::hypot(p.x - x, p.y - y);
}

TEST(AppPolyCurves, EllipseQuadrantsFollowTheFixedScheme)
{
    AppPoly poly;
    // The ring starts at (10, 0) and runs counter-clockwise, with the later quadrants mirroring
    // the first: vertices 12 and 23 mirror vertices 0 and 1. It steps from (4, 9) to (-4, 9)
    // without a vertex at (0, 10).
    ASSERT_EQ(poly.BuildEllipseQuadrants(10, 10, 0), 24);
    EXPECT_EQ(poly.GetCapacity(), 32);
    const std::vector<GenPoint> firstQuadrant = {{10, 0}, {9, 4}, {8, 6}, {7, 7}, {6, 8}, {4, 9}, {4, 9}};
    const std::vector<GenPoint> all = PointsOf(poly);
    EXPECT_EQ(std::vector<GenPoint>(all.begin(), all.begin() + 7), firstQuadrant);
    EXPECT_EQ(all[7], GenPoint(-4, 9));
    EXPECT_EQ(all[12], GenPoint(-10, 0));
    EXPECT_EQ(all[13], GenPoint(-9, -4));
    EXPECT_EQ(all[23], GenPoint(9, -4));
    EXPECT_FALSE(poly.IsClockwise());

    // A half axis of 0 raises an assertion, returns 0 and also empties the polygon, which held 24
    // vertices before.
    EXPECT_ASSERTS(1, EXPECT_EQ(poly.BuildEllipseQuadrants(0, 10, 0), 0));
    EXPECT_EQ(poly.GetCount(), 0);
}

TEST(AppPolyCurves, LongFlatAndTinyBudgetEllipsesStayOnTheCurve)
{
    struct Case {
        int rx;
        int ry;
        int maxPoints;
    };
    const Case cases[] = {{50000, 1000, 0}, {1000, 50000, 0}, {300, 200, 4}, {300, 200, 1}};
    for (const Case& c : cases) {
        AppPoly poly;
        const int count = poly.BuildEllipseQuadrants(c.rx, c.ry, c.maxPoints);
        ASSERT_GT(count, 0) << c.rx << "x" << c.ry;
        EXPECT_EQ(count % 4, 0);
        // The budget may run out before the top: the ring spans the full width only.
        EXPECT_EQ(poly.GetBox().x1, -c.rx) << c.rx << "x" << c.ry;
        EXPECT_EQ(poly.GetBox().x2, c.rx) << c.rx << "x" << c.ry;
        EXPECT_GT(poly.GetBox().y2, c.ry / 2) << c.rx << "x" << c.ry;
        EXPECT_EQ(poly.GetBox().y1, -poly.GetBox().y2) << c.rx << "x" << c.ry;
        for (const GenPoint& p : poly.Vertices()) {
            // This is the left side of the ellipse equation, 1 for a point exactly on the curve;
            // the tolerance covers rounding to whole coordinates.
            const double level = std::pow(p.x / double(c.rx), 2) + std::pow(p.y / double(c.ry), 2);
            EXPECT_NEAR(level, 1.0, 0.05) << p.x << "," << p.y;
        }
    }
}

TEST(AppPolyCurves, EllipseWithASegmentLengthHasAMultipleOfFourVertices)
{
    AppPoly poly;
    const GenPoint centre(5000, -3000);
    ASSERT_TRUE(poly.SetEllipse(&centre, 1000, 500, 100, 0));
    EXPECT_EQ(poly.GetCount(), 64);
    EXPECT_EQ(poly.GetCapacity(), 64);
    EXPECT_EQ(poly.Vertices()[0], GenPoint(6000, -3000));
    // With 64 vertices a quarter takes 16, so vertex 16 falls exactly on the top.
    EXPECT_EQ(poly.Vertices()[16], GenPoint(5000, -2500));
    EXPECT_EQ(poly.GetBox(), GenRect(4000, -3500, 6000, -2500));

    ASSERT_TRUE(poly.SetEllipse(&centre, 100, 100, 0, 0));
    EXPECT_EQ(poly.Vertices()[0], GenPoint(5100, -3000));
    EXPECT_EQ(poly.GetCount() % 4, 0);
    EXPECT_FALSE(poly.IsClockwise());
    EXPECT_EQ(poly.GetBox().x1, 4900);
    EXPECT_EQ(poly.GetBox().x2, 5100);
}

TEST(AppPolyCurves, RoundedRectangleCornerRadius)
{
    const GenPoint low(0, 0);
    const GenPoint high(10, 40);
    AppPoly poly;
    // The third argument divides the shorter side to give the corner radius in whole numbers. 10 /
    // 6 gives 1, for which the plain rectangle comes out; 10 / 4 gives 2, which is rounded.
    ASSERT_TRUE(poly.SetRoundedRectangle(&low, &high, 6, 0, false, 0));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{0, 0}, {10, 0}, {10, 40}, {0, 40}}));

    ASSERT_TRUE(poly.SetRoundedRectangle(&low, &high, 4, 0, false, 0));
    EXPECT_GT(poly.GetCount(), 4);
    EXPECT_EQ(poly.GetBox(), GenRect(0, 0, 10, 40));
    // Radius 2: no vertex reaches a sharp corner.
    for (const GenPoint& corner : {GenPoint(0, 0), GenPoint(10, 0), GenPoint(10, 40), GenPoint(0, 40)})
        EXPECT_EQ(poly.FindVertex(&corner), -1);

    // A divisor of 1 would ask for a radius of 10, more than half the shorter side, and is
    // refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetRoundedRectangle(&low, &high, 1, 0, false, 0)));
}

TEST(AppPolyCurves, RoundedRectangleWithASegmentLengthJoinsFourQuarterArcs)
{
    const GenPoint low(0, 0);
    const GenPoint high(2000, 1000);
    AppPoly poly;
    ASSERT_TRUE(poly.SetRoundedRectangle(&low, &high, 4, 10, true, 0));
    // r = 250: each quarter arc of length 392.7 gets 40 segments.
    EXPECT_EQ(poly.GetCount(), 4 * 41);
    EXPECT_EQ(poly.GetCapacity(), 4 * 41);
    EXPECT_EQ(poly.GetBox(), GenRect(0, 0, 2000, 1000));
    // Vertices 0 to 40 are the upper right arc. The straight top side has no vertices of its own;
    // it is the step from 40 to 41.
    EXPECT_EQ(poly.Vertices()[0], GenPoint(2000, 750));
    EXPECT_EQ(poly.Vertices()[40], GenPoint(1750, 1000));
    EXPECT_EQ(poly.Vertices()[41], GenPoint(250, 1000));
    EXPECT_FALSE(poly.IsClockwise());
}

TEST(AppPolyCurves, FullyRoundEndsDropDoubledVertices)
{
    const GenPoint low(0, 0);
    const GenPoint high(1000, 400);
    for (int segmentLength : {0, 20}) {
        AppPoly poly;
        // Divisor 2 makes the radius 200, half the height, so the upright sides shrink to nothing
        // and neighbouring arcs end on the same point, such as (1000, 200). Such a point must
        // appear once, also across the step from the last vertex to the first.
        ASSERT_TRUE(poly.SetRoundedRectangle(&low, &high, 2, segmentLength, false, 0));
        const auto v = poly.Vertices();
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NE(v[i], v[(i + 1) % v.size()]) << "segment length " << segmentLength << " vertex " << i;
        EXPECT_EQ(poly.GetBox(), GenRect(0, 0, 1000, 400));
    }
}

TEST(AppPolyCurves, ArcPointsCountSegmentsUnlessExact)
{
    AppPoly poly;
    // SetArcPoints takes radians, unlike SetArcOutline with its tenths of a degree.
    const double quarter = std::acos(-1.0) / 2.0;
    ASSERT_TRUE(poly.SetArcPoints(0, 0, 0, quarter, 1000, 1000, false));
    EXPECT_EQ(poly.GetCount(), 17);
    // The quarter is 1570.8 long, so steps of 1000 need two segments and three points. Without the
    // exact flag the count is raised to 16 segments, hence the 17 points above.
    ASSERT_TRUE(poly.SetArcPoints(0, 0, 0, quarter, 1000, 1000, true));
    EXPECT_EQ(PointsOf(poly), (std::vector<GenPoint>{{1000, 0}, {707, 707}, {0, 1000}}));
    EXPECT_EQ(poly.GetBox(), GenRect(0, 0, 1000, 1000));
}

TEST(AppPolyCurves, FixedArcOutlineLayout)
{
    AppPoly poly;
    const GenPoint centre(0, 0);
    ASSERT_TRUE(poly.SetArcOutline(&centre, 0, 900, 1000, 100, 0, false));
    EXPECT_EQ(poly.GetCount(), 42);
    EXPECT_EQ(poly.GetCapacity(), 42);
    // Half the width either side of radius 1000 gives radii 950 and 1050. Vertices 2 to 19 are the
    // inner arc and 23 to 40 the outer one, 18 each; 20 to 22 round the start, and 41, 0 and 1
    // round the end.
    const auto v = poly.Vertices();
    EXPECT_EQ(v[0], GenPoint(-50, 1000));
    EXPECT_EQ(v[1], GenPoint(-35, 965));
    EXPECT_EQ(v[2], GenPoint(0, 950));
    EXPECT_EQ(v[19], GenPoint(950, 0));
    EXPECT_EQ(v[20], GenPoint(965, -35));
    EXPECT_EQ(v[21], GenPoint(1000, -50));
    EXPECT_EQ(v[22], GenPoint(1035, -35));
    EXPECT_EQ(v[23], GenPoint(1050, 0));
    EXPECT_EQ(v[40], GenPoint(0, 1050));
    EXPECT_EQ(v[41], GenPoint(-35, 1035));
    for (int i = 2; i <= 19; ++i)
        EXPECT_NEAR(DistanceTo(v[static_cast<std::size_t>(i)], 0, 0), 950, 1) << i;

    // Equal angles draw a full ring: inner circle backwards, then the outer one.
    ASSERT_TRUE(poly.SetArcOutline(&centre, 900, 900, 1000, 100, 0, false));
    EXPECT_EQ(poly.GetCount(), 34);
    // Each circle takes 17 vertices starting at angle 900, so the inner one is half way round at
    // vertex 8 and the outer one begins at 17.
    EXPECT_EQ(poly.Vertices()[0], GenPoint(0, 950));
    EXPECT_EQ(poly.Vertices()[8], GenPoint(0, -950));
    EXPECT_EQ(poly.Vertices()[17], GenPoint(0, 1050));
    EXPECT_EQ(poly.GetBox(), GenRect(-1050, -1050, 1050, 1050));
    ASSERT_TRUE(poly.SetArcOutline(&centre, 3600, 0, 1000, 100, 0, false));
    EXPECT_EQ(poly.GetCount(), 34);
    EXPECT_EQ(poly.GetBox(), GenRect(-1050, -1050, 1050, 1050));
}

TEST(AppPolyCurves, ArcOutlineWithASegmentLength)
{
    AppPoly poly;
    const GenPoint centre(0, 0);
    ASSERT_TRUE(poly.SetArcOutline(&centre, 0, 900, 1000, 0, 100, true));
    EXPECT_EQ(poly.GetCount(), 17);
    EXPECT_EQ(poly.Vertices()[0], GenPoint(1000, 0));
    EXPECT_EQ(poly.Vertices()[16], GenPoint(0, 1000));

    ASSERT_TRUE(poly.SetArcOutline(&centre, 0, 900, 1000, 100, 50, false));
    const auto v = poly.Vertices();
    // Outer arc from its second vertex, end cap, inner arc backwards, start cap.
    EXPECT_EQ(poly.GetBox(), GenRect(-50, -50, 1050, 1050));
    EXPECT_EQ(v.back(), GenPoint(1050, 0));
    // The outer arc is 1649.3 long, which takes 33 segments of 50 and so 34 points; the inner one,
    // 1492.3 long, takes 30 and 31 points. The caps would need few segments and get the minimum of
    // 16, so 17 points each. Room is reserved for all of these, but one point is dropped at each
    // of the four joints.
    EXPECT_EQ(poly.GetCapacity(), 34 + 31 + 17 + 17);
    EXPECT_EQ(poly.GetCount(), 33 + 16 + 30 + 16);
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NE(v[i], v[(i + 1) % v.size()]) << i;
    const GenPoint onArc(707, 707);
    EXPECT_TRUE(poly.ContainsPoint(&onArc));
    const GenPoint beyondEnd(0, 0);
    EXPECT_FALSE(poly.ContainsPoint(&beyondEnd));

    // A full ring sweeps the whole turn rather than collapsing to a point.
    ASSERT_TRUE(poly.SetArcOutline(&centre, 0, 0, 1000, 100, 50, false));
    EXPECT_EQ(poly.GetBox(), GenRect(-1050, -1050, 1050, 1050));
    const GenPoint onRing(-1000, 0);
    EXPECT_TRUE(poly.ContainsPoint(&onRing));
}

TEST(AppPolyCurves, ArcOutlineWithOverlappingCapsKeepsTheirOuterParts)
{
    AppPoly poly;
    const GenPoint centre(0, 0);
    // The missing part of the circle (15 degrees, about 262 long) is shorter than the width.
    ASSERT_TRUE(poly.SetArcOutline(&centre, 100, 3550, 1000, 400, 50, false));
    const GenPoint start(985, 174);
    const GenPoint end(996, -87);
    for (const GenPoint& p : poly.Vertices()) {
        // The caps have radius 200, half the width. A vertex nearer than that to either end would
        // lie inside a cap; 199 allows for rounding.
        EXPECT_GE(DistanceTo(p, start.x, start.y), 199.0) << p.x << "," << p.y;
        EXPECT_GE(DistanceTo(p, end.x, end.y), 199.0) << p.x << "," << p.y;
    }
    EXPECT_EQ(poly.GetBox().x1, -1200);
}

TEST(AppPolyCurves, ArcOutlineRefusesArgumentsOutOfRange)
{
    AppPoly poly;
    const GenPoint centre(0, 0);
    // Refused in turn are a radius of 0, a negative angle and an angle above 3600, and the polygon
    // stays empty.
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetArcOutline(&centre, 0, 900, 0, 10, 0, false)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetArcOutline(&centre, -5, 900, 100, 10, 0, false)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetArcOutline(&centre, 0, 3700, 100, 10, 0, false)));
    EXPECT_EQ(poly.GetCount(), 0);
}

}  // namespace
