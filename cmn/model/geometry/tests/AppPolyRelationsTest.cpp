/*
 * Pins down how a polygon answers questions about points, segments, rectangles and other polygons,
 * above all what it says when they only touch its outline. Most tests walk a table of named cases
 * and put the same input to one query or several, so that strict and inclusive answers stand side
 * by side. A shared square serves as the plain region, and an L shape supplies a notch that lies
 * in the bounding box but outside the region. The case name goes into the failure text.
 */
#include "cmn/model/geometry/AppPoly.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Scales first and then shifts, and the shift applies to x alone. With dx 152390000 and scale
// 10000 the point (6, 2) becomes (152450000, 20000).
AppPoly Make(std::initializer_list<GenPoint> points, int dx = 0, int scale = 1)
{
    AppPoly poly;
    for (const GenPoint& p : points) {
        const GenPoint shifted(p.x * scale + dx, p.y * scale);
        poly.AddPoint(&shifted);
    }
    return poly;
}

// Counter-clockwise, with the start not repeated at the end: the edge from (0, 10) back to (0, 0)
// is implied. It is const because several tests share it.
const AppPoly kSquare = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
// The notch covers x and y from 2 to 6, so a query that looked only at the bounding box would
// answer wrongly there.
const std::initializer_list<GenPoint> kLShape = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};

TEST(AppPolyRelations, PointContainment)
{
    struct Case {
        const char* name;
        AppPoly poly;
        GenPoint p;
        // The two answers differ exactly on the outline, where the strict one is false and the
        // inclusive one true.
        bool inside;
        bool insideOrOn;
    };
    // An outline reaching past 1.524 m still counts its far edges.
    const int far = 152390000;
    // At 100000 units per millimetre 1.524 m is 152400000, so this step lays the L across that
    // value, from 152390000 to 152450000. In the L's own units the two far probes are (0.5, 1) in
    // the foot and (4.5, 4) in the notch.
    const int step = 10000;
    const Case cases[] = {
        {"square centre", kSquare, {5, 5}, true, true},
        {"square edge", kSquare, {10, 5}, false, true},
        {"square corner", kSquare, {0, 0}, false, true},
        {"beside square", kSquare, {11, 5}, false, false},
        {"L notch", Make(kLShape), {4, 4}, false, false},
        {"L arm", Make(kLShape), {1, 5}, true, true},
        {"L inner corner", Make(kLShape), {2, 2}, false, true},
        // Rays through a vertex whose neighbours lie on opposite sides count once.
        {"through vertex, opposite", Make({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}), {2, 5}, true, true},
        {"above dent", Make({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}), {5, 8}, false, false},
        {"below dent", Make({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}), {5, 2}, true, true},
        // ... and not at all when both lie on the same side.
        {"touching vertex", Make({{0, 0}, {20, 0}, {20, 10}, {14, 10}, {12, 5}, {10, 10}, {0, 10}}), {5, 5}, true,
         true},
        {"far L foot", Make(kLShape, far, step), {far + step / 2, step}, true, true},
        {"far L notch", Make(kLShape, far, step), {far + step / 2 * 9, 4 * step}, false, false},
        {"empty", AppPoly(), {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.poly.ContainsPoint(&c.p), c.inside) << c.name;
        EXPECT_EQ(c.poly.IsPointInsideOrOn(&c.p), c.insideOrOn) << c.name;
    }
}

TEST(AppPolyRelations, PointNearAndEdgeNear)
{
    const GenPoint beside(13, 5);
    EXPECT_TRUE(kSquare.IsPointInsideOrNear(&beside, 4));
    // The sign of the distance makes no difference here: the probe is 3 from the right edge, so 4
    // and -4 both reach it and 2 does not.
    EXPECT_TRUE(kSquare.IsPointInsideOrNear(&beside, -4));
    EXPECT_FALSE(kSquare.IsPointInsideOrNear(&beside, 2));

    GenPoint a;
    GenPoint b;
    const GenPoint onClosingEdge(0, 5);
    // The flag decides whether the edge from the last vertex to the first takes part. The probe
    // lies right on that edge, so even distance 0 finds it, and its ends come back in ring order.
    EXPECT_TRUE(kSquare.FindEdgeNear(&a, &b, true, &onClosingEdge, 0));
    EXPECT_EQ(a, GenPoint(0, 10));
    EXPECT_EQ(b, GenPoint(0, 0));
    EXPECT_FALSE(kSquare.FindEdgeNear(&a, &b, false, &onClosingEdge, 0));
    // Near means within the distance: the corner (10, 10) is 2.83 away.
    const GenPoint diagonal(12, 12);
    EXPECT_FALSE(kSquare.FindEdgeNear(&a, &b, true, &diagonal, 2));
    EXPECT_TRUE(kSquare.FindEdgeNear(&a, &b, true, &diagonal, 3));
    // Both edges at the corner (10, 10) are equally near; the earlier one in the ring, starting at
    // (10, 0), is reported.
    EXPECT_EQ(a, GenPoint(10, 0));
    EXPECT_FALSE(AppPoly().FindEdgeNear(&a, &b, true, &diagonal, 100));
    // Unlike in IsPointInsideOrNear, a negative distance is a caller's error here and asserts.
    EXPECT_ASSERTS(1, kSquare.FindEdgeNear(&a, &b, true, &diagonal, -1));
}

TEST(AppPolyRelations, RectanglesAndPolygonsMeeting)
{
    struct Case {
        const char* name;
        GenRect r;
        bool meets;
    };
    const AppPoly l = Make(kLShape);
    const Case cases[] = {
        {"inside", {1, 1, 2, 4}, true},   {"covering", {-1, -1, 7, 7}, true}, {"crossing an edge", {5, 1, 8, 3}, true},
        {"in the notch", {3, 3, 5, 5}, false}, {"apart", {8, 8, 9, 9}, false}, {"touching a corner", {6, 2, 7, 3}, true},
    };
    // Touching is enough: the rectangle starting at (6, 2) shares just that corner with the L. The
    // one from (3, 3) to (5, 5) is inside the bounding box yet misses the region.
    for (const Case& c : cases)
        EXPECT_EQ(l.IntersectsRect(&c.r), c.meets) << c.name;

    const AppPoly overlapping = Make({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    const AppPoly sharingEdge = Make({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    const AppPoly apart = Make({{11, 0}, {20, 0}, {20, 10}, {11, 10}});
    const AppPoly inner = Make({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    EXPECT_TRUE(kSquare.Overlaps(&overlapping));
    EXPECT_TRUE(kSquare.Overlaps(&sharingEdge));
    EXPECT_FALSE(kSquare.Overlaps(&apart));
    EXPECT_TRUE(kSquare.Overlaps(&inner));

    // A shared edge separates the two queries: along x = 10 Overlaps says yes and EdgesMeetRegion
    // no. The inner square shows that the outlines need not cross, since edges lying inside the
    // region count as well.
    EXPECT_TRUE(kSquare.EdgesMeetRegion(&overlapping));
    EXPECT_FALSE(kSquare.EdgesMeetRegion(&sharingEdge));
    EXPECT_FALSE(kSquare.EdgesMeetRegion(&apart));
    EXPECT_TRUE(kSquare.EdgesMeetRegion(&inner));
}

TEST(AppPolyRelations, SegmentMeetsPolygonRegion)
{
    struct Case {
        const char* name;
        GenPoint a;
        GenPoint b;
        // When set, a segment lying wholly inside no longer counts. (2, 2) to (12, 8) still does,
        // since it passes the outline at x = 10.
        bool exclusive;
        bool meets;
    };
    const Case cases[] = {
        {"along an edge, outside to outside", {-5, 0}, {15, 0}, false, false},
        {"from an edge inwards", {5, 0}, {5, 5}, false, true},
        {"from an edge outwards", {5, 0}, {5, -5}, false, false},
        {"chord between two edges", {0, 5}, {10, 5}, false, true},
        {"along the top edge", {0, 10}, {10, 10}, false, false},
        {"across the interior", {-5, 5}, {15, 5}, false, true},
        {"through a corner into the interior", {-5, -5}, {5, 5}, false, true},
        {"touching a corner only", {-5, 5}, {5, -5}, false, false},
        {"wholly inside", {2, 2}, {8, 8}, false, true},
        {"wholly inside, exclusive", {2, 2}, {8, 8}, true, false},
        {"leaving, exclusive", {2, 2}, {12, 8}, true, true},
        {"a point inside", {3, 3}, {3, 3}, false, true},
        {"a point on the edge", {0, 3}, {0, 3}, false, false},
        {"apart", {20, 20}, {30, 30}, false, false},
    };
    // The same square in reverse order, because the answers must not depend on the direction of
    // the ring.
    const AppPoly clockwise = Make({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    for (const Case& c : cases) {
        EXPECT_EQ(kSquare.SegmentMeetsPolygon(&c.a, &c.b, c.exclusive), c.meets) << c.name;
        EXPECT_EQ(clockwise.SegmentMeetsPolygon(&c.a, &c.b, c.exclusive), c.meets) << c.name << ", clockwise";
    }
    // A query has to leave the ring as it was, so the first vertex must still be the one given
    // above.
    EXPECT_EQ(clockwise.Vertices()[0], GenPoint(0, 10));
}

TEST(AppPolyRelations, SegmentContainment)
{
    struct Case {
        const char* name;
        GenPoint a;
        GenPoint b;
        // The three answers nest: strictly inside implies inside or on, which implies touching.
        bool strictly;
        bool insideOrOn;
        bool touches;
    };
    const Case cases[] = {
        {"inside", {2, 2}, {8, 8}, true, true, true},
        {"on an edge", {0, 2}, {0, 8}, false, true, true},
        {"from an edge inwards", {0, 5}, {5, 5}, false, true, true},
        {"across", {-5, 5}, {15, 5}, false, false, true},
        {"touching from outside", {10, 5}, {15, 5}, false, false, true},
        {"outside", {11, 5}, {15, 5}, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kSquare.ContainsSegmentStrictly(&c.a, &c.b), c.strictly) << c.name;
        EXPECT_EQ(kSquare.ContainsSegment(&c.a, &c.b), c.insideOrOn) << c.name;
        EXPECT_EQ(kSquare.SegmentTouches(&c.a, &c.b), c.touches) << c.name;
    }
    // The notch of an L: both ends inside, the segment leaves the region.
    const AppPoly l = Make(kLShape);
    // The line between these points follows x + y = 6 and passes (3, 3) in the notch, so testing
    // the two ends alone would not be enough.
    const GenPoint armTop(1, 5);
    const GenPoint footEnd(5, 1);
    EXPECT_FALSE(l.ContainsSegment(&armTop, &footEnd));
}

TEST(AppPolyRelations, PolygonContainment)
{
    const AppPoly inner = Make({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    const AppPoly touching = Make({{0, 2}, {8, 2}, {8, 8}, {0, 8}});
    const AppPoly crossing = Make({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    const AppPoly far = Make({{20, 20}, {30, 20}, {30, 30}});
    struct Case {
        const char* name;
        // A pointer, so that the first row can pass the very polygon being queried.
        const AppPoly* q;
        bool contains;
        bool insideOrOn;
    };
    const Case cases[] = {
        {"itself", &kSquare, false, true},   {"inner", &inner, true, true},
        {"touching", &touching, false, true}, {"crossing", &crossing, false, false},
        {"far", &far, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kSquare.ContainsPolygon(c.q), c.contains) << c.name;
        EXPECT_EQ(kSquare.IsPolygonInsideOrOn(c.q), c.insideOrOn) << c.name;
    }
    const AppPoly l = Make(kLShape);
    // Its box, 1 to 5, fits in the L's box, 0 to 6, but its corner (5, 5) lies in the notch.
    const AppPoly spanningNotch = Make({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
    EXPECT_FALSE(l.IsPolygonInsideOrOn(&spanningNotch));
}

TEST(AppPolyRelations, ProperCrossings)
{
    struct Case {
        const char* name;
        GenPoint a;
        GenPoint b;
        GenPoint c;
        GenPoint d;
        bool cross;
    };
    // Only a crossing inside both segments counts. In the last row the first line would reach the
    // second at (5, 5), beyond its own end at (4, 4).
    const Case cases[] = {
        {"X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"T touching", {0, 0}, {10, 0}, {5, 0}, {5, 5}, false},
        {"shared end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, false},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"would cross beyond an end", {0, 0}, {4, 4}, {0, 10}, {10, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProperlyCross(c.a, c.b, c.c, c.d), c.cross) << c.name;
}

}  // namespace
