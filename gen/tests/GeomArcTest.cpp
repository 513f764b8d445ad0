/*
 * Checks arc and circle geometry on integer points: finding a centre, testing points, crossing
 * circles and arcs with segments and with each other, measuring, and turning arcs into polylines
 * and tangents. Angles are in tenths of a degree, so 900 is a quarter turn, and an arc given by
 * centre, start and end runs counter-clockwise with y upwards. The intersection calls return a
 * count and write the points through pointers; only as many points as the count says are
 * meaningful. Many expected points are cut to whole units.
 */
#include "gen/GenArc.h"
#include "gen/GenLine.h"
#include "gen/GenPoly.h"
#include "gen/GeomArc.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GeomArc, CentreFromTwoPointsAndASweep)
{
    struct Case {
        int sweep;
        GenPoint expected;
    };
    // Both points stay fixed and the sweep picks the centre. A quarter turn from (100, 0) to (0,
    // 100) goes round the origin; the opposite sign mirrors the centre across the chord to (100,
    // 100). Sweeping 270 degrees the other way shares the quarter turn's centre, a half turn puts
    // it at the chord's midpoint, and a full turn falls back to the first point.
    const Case kCases[] = {{900, {0, 0}}, {-2700, {0, 0}}, {1800, {50, 50}}, {-900, {100, 100}}, {2700, {100, 100}},
                           {3600, {100, 0}}};
    for (const Case& c : kCases) {
        GenPoint centre;
        EXPECT_EQ(*GeomArcCenter(&centre, GenPoint(100, 0), GenPoint(0, 100), static_cast<std::int16_t>(c.sweep)),
                  c.expected)
            << c.sweep;
    }
    GenPoint centre;
    // No circle fits a sweep of 0, so the call is reported and the centre becomes the first point.
    EXPECT_ASSERTS(1, GeomArcCenter(&centre, GenPoint(100, 0), GenPoint(0, 100), 0));
    EXPECT_EQ(centre, GenPoint(100, 0));
}

TEST(GeomArc, PointOnArcNeedsAPositiveTolerance)
{
    const GenPoint c(0, 0);
    const GenPoint s(100, 0);
    const GenPoint e(0, 100);
    // (71, 71) lies 100.41 from the centre, 0.41 off the radius: too far for tolerance 0, near
    // enough for 1. (75, 75) is about 6 off and fails even with 3.
    EXPECT_FALSE(GeomPointOnArc(c, s, e, GenPoint(71, 71), 0));
    EXPECT_TRUE(GeomPointOnArc(c, s, e, GenPoint(71, 71), 1));
    EXPECT_FALSE(GeomPointOnArc(c, s, e, GenPoint(-71, 71), 1));  // outside the sweep
    EXPECT_FALSE(GeomPointOnArc(c, s, e, GenPoint(75, 75), 3));
    // The sector is the filled wedge: the second point fails by its angle, the third by its
    // distance of 113.
    EXPECT_TRUE(GeomPointInArcSector(c, s, e, GenPoint(30, 30)));
    EXPECT_FALSE(GeomPointInArcSector(c, s, e, GenPoint(30, -30)));
    EXPECT_FALSE(GeomPointInArcSector(c, s, e, GenPoint(80, 80)));
}

TEST(GeomArc, CircleAgainstSegments)
{
    GenPoint a;
    GenPoint b;
    // The crossing nearer the segment's end is reported first, so the order of the outputs depends
    // on the segment's direction.
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(-20, 0), GenPoint(20, 0), &a, &b), 2);
    EXPECT_EQ(a, GenPoint(10, 0));
    EXPECT_EQ(b, GenPoint(-10, 0));
    // The second crossing lies 10 before the segment's start, within the 25-unit margin.
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(0, 0), GenPoint(20, 0), &a, &b), 2);
    EXPECT_EQ(a, GenPoint(10, 0));
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(0, 0), GenPoint(200, 0), &a, &b), 2);
    // Measured from the start at x = 20, the crossing at 10 is 10 away and kept, the one at -10 is
    // 30 away and dropped. Starting at 40, both are beyond the margin.
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(20, 0), GenPoint(200, 0), &a, &b), 1);
    EXPECT_EQ(a, GenPoint(10, 0));
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(40, 0), GenPoint(200, 0), &a, &b), 0);
    // A line that just touches the circle counts once, not as two equal points.
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(-20, 10), GenPoint(20, 10), &a, &b), 1);
    EXPECT_EQ(a, GenPoint(0, 10));
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(-20, 11), GenPoint(20, 11), &a, &b), 0);
    // A segment of no length is handled as a point, here one lying on the circle.
    EXPECT_EQ(GeomCircleSegmentIntersect(GenPoint(0, 0), 10, GenPoint(10, 0), GenPoint(10, 0), &a, &b), 1);

    // Only the crossing on the quarter arc is kept, and it comes first.
    const GenPoint c(0, 0);
    EXPECT_EQ(GeomArcSegmentIntersect(c, GenPoint(100, 0), GenPoint(0, 100), GenPoint(-200, 50), GenPoint(200, 50), 2,
                                      &a, &b),
              1);
    // The exact x is the root of 100 * 100 - 50 * 50, about 86.6, and is cut to 86 rather than
    // rounded to 87.
    EXPECT_EQ(a, GenPoint(86, 50));
    // Walked the other way the crossing off the arc comes first; the one on it still lands in out1.
    a = b = GenPoint(-1, -1);
    EXPECT_EQ(GeomArcSegmentIntersect(c, GenPoint(100, 0), GenPoint(0, 100), GenPoint(200, 50), GenPoint(-200, 50), 2,
                                      &a, &b),
              1);
    EXPECT_EQ(a, GenPoint(86, 50));
    EXPECT_TRUE(GeomArcSegmentTouch(c, GenPoint(100, 0), GenPoint(0, 100), GenPoint(-200, 50), GenPoint(200, 50), 2));
    EXPECT_FALSE(GeomArcSegmentTouch(c, GenPoint(100, 0), GenPoint(0, 100), GenPoint(-200, -50), GenPoint(200, -50), 2));
}

TEST(GeomArc, CircleCircleIntersections)
{
    struct Case {
        GenPoint c1;
        double r1;
        GenPoint c2;
        double r2;
        int count;
        GenPoint first;
    };
    // In the crossing case the centres are 12 apart, so the points lie at x = 6 with y the root of
    // 100 - 36, that is 8 up or down, the upper one first. The concentric pair is in fact the same
    // circle twice and still counts as no crossing.
    const Case kCases[] = {
        {{0, 0}, 10, {20, 0}, 10, 1, {10, 0}},   // touching outside
        {{0, 0}, 10, {30, 0}, 10, 0, {}},        // apart
        {{0, 0}, 10, {12, 0}, 10, 2, {6, 8}},    // crossing
        {{0, 0}, 30, {10, 0}, 20, 1, {30, 0}},   // touching inside, the left circle larger
        {{0, 0}, 10, {5, 0}, 15, 1, {-10, 0}},   // touching inside, the right circle larger
        {{0, 0}, 10, {3, 0}, 30, 0, {}},         // one inside the other
        {{0, 0}, 30, {3, 0}, 10, 0, {}},
        {{4, 4}, 10, {4, 4}, 10, 0, {}},  // concentric
    };
    for (const Case& c : kCases) {
        GenPoint a;
        GenPoint b;
        EXPECT_EQ(GeomCircleCircleIntersect(c.c1, c.r1, c.c2, c.r2, &a, &b), c.count) << c.r1 << " " << c.r2;
        if (c.count > 0) {
            EXPECT_EQ(a, c.first) << c.r1 << " " << c.r2;
        }
    }
}

TEST(GeomArc, ArcArcIntersectionsKeepThePointsOnBothArcs)
{
    GenPoint a;
    GenPoint b;
    // Two quarter arcs of radius 10 about (0, 0) and (12, 0) that cross at (6, 8).
    EXPECT_EQ(GeomArcArcIntersect(GenPoint(0, 0), GenPoint(10, 0), GenPoint(0, 10), GenPoint(12, 0), GenPoint(12, 10),
                                  GenPoint(2, 0), &a, &b),
              1);
    // The circles also cross at (6, -8), but both quarters lie above the axis, so that point is
    // dropped.
    EXPECT_EQ(a, GenPoint(6, 8));
    // Half circles facing each other: both crossings.
    EXPECT_EQ(GeomArcArcIntersect(GenPoint(0, 0), GenPoint(0, -10), GenPoint(0, 10), GenPoint(12, 0), GenPoint(12, 10),
                                  GenPoint(12, -10), &a, &b),
              2);
    EXPECT_EQ(a, GenPoint(6, 8));
    EXPECT_EQ(b, GenPoint(6, -8));
    // Large radii: the crossing (500, 866.03) is cut to whole units and still lies on both arcs.
    EXPECT_EQ(GeomArcArcIntersect(GenPoint(0, 0), GenPoint(1000, 0), GenPoint(0, 1000), GenPoint(1000, 0),
                                  GenPoint(1000, 1000), GenPoint(0, 0), &a, &b),
              1);
    // The cut point is about 0.02 nearer to each centre than the radius, so the test for lying on
    // the arc needs some slack to keep it.
    EXPECT_EQ(a, GenPoint(500, 866));
    EXPECT_EQ(GeomArcArcIntersect(GenPoint(0, 0), GenPoint(1000, 0), GenPoint(0, 1000), GenPoint(1200, 0),
                                  GenPoint(1200, 1000), GenPoint(200, 0), &a, &b),
              1);
    EXPECT_EQ(a, GenPoint(600, 800));
    // The lower arc of the second circle misses the upper quarter of the first.
    EXPECT_EQ(GeomArcArcIntersect(GenPoint(0, 0), GenPoint(10, 0), GenPoint(0, 10), GenPoint(12, 0), GenPoint(2, 0),
                                  GenPoint(22, 0), &a, &b),
              0);

    // The arcs come closest at (10, 0) and (12, 0). That gap of 2 is closed by their widths; the
    // gap of 20 in the next call is not.
    EXPECT_TRUE(GeomWideArcsTouch(GenPoint(0, 0), GenPoint(10, 0), GenPoint(0, 10), GenPoint(22, 0), GenPoint(22, 10),
                                  GenPoint(12, 0), 2, 2));
    EXPECT_FALSE(GeomWideArcsTouch(GenPoint(0, 0), GenPoint(10, 0), GenPoint(0, 10), GenPoint(40, 0), GenPoint(40, 10),
                                   GenPoint(30, 0), 2, 2));
}

TEST(GeomArc, LengthsAndAreas)
{
    const double pi = 4.0 * std::atan(1.0);
    EXPECT_DOUBLE_EQ(GeomArcLength(100, 900), 50.0 * pi);
    // The expected value uses pi rounded to eleven decimals. The exact product differs by about
    // 2e-11, more than this comparison forgives, so a finer pi in the function would fail here.
    EXPECT_DOUBLE_EQ(GeomCircleArea(10), 314.159265359);
    // A chord of 20 is the diameter, so the segment is half the circle.
    EXPECT_NEAR(GeomCircularSegmentArea(10, 20, 1800), 50.0 * pi, 1e-9);
}

TEST(GeomArc, PolylineEveryFiveDegrees)
{
    GenPoly out;
    // This point must be gone afterwards: the conversion replaces the polygon's content instead of
    // adding to it.
    out.Append(GenPoint(1, 1));
    GeomArcToPolyline(GenArc(GenPoint(10, 20), 100, 0, 900), &out);
    // 90 degrees in steps of 5 is 18 steps and so 19 points. A full circle gives 73, its start
    // repeated at the end, and an arc shorter than one step keeps just its two ends.
    EXPECT_EQ(out.GetCount(), 19);
    EXPECT_EQ(out.Vertices().front(), GenPoint(110, 20));
    EXPECT_EQ(out.Vertices().back(), GenPoint(10, 120));
    GeomArcToPolyline(GenArc(GenPoint(0, 0), 100, 3600, 3600), &out);
    EXPECT_EQ(out.GetCount(), 73);
    GeomArcToPolyline(GenArc(GenPoint(0, 0), 100, 0, 30), &out);
    EXPECT_EQ(out.GetCount(), 2);
}

TEST(GeomArc, EndTangents)
{
    const GenArc arc(GenPoint(0, 0), 100, 0, 900);
    GenLine tangent;
    // The flag chooses the end of the arc. Both lines follow the direction of travel: at the end
    // the line leaves (0, 100) for 50 units, at the start it arrives at (100, 0) from 50 units
    // before.
    EXPECT_EQ(GeomArcEndTangent(arc, true, 50, &tangent), 1);
    EXPECT_EQ(tangent, GenLine(0, 100, -50, 100, 1));
    EXPECT_EQ(GeomArcEndTangent(arc, false, 50, &tangent), 1);
    EXPECT_EQ(tangent, GenLine(100, -50, 100, 0, 1));
    // A tangent of length 0 has no direction, so it is reported and the call returns 0.
    EXPECT_ASSERTS(1, EXPECT_EQ(GeomArcEndTangent(arc, true, 0, &tangent), 0));
}

}  // namespace
