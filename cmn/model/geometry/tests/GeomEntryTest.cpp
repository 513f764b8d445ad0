/*
 * Checks point distances, the flattening of arcs into polygons and the building of arrow heads,
 * either as one polygon or as three lines. Arc and arrow results are compared vertex by vertex, so
 * the order of the points is fixed along with their positions. Bad arrow input is expected to
 * raise assertions and still give a complete shape.
 */
#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/GeomEntry.h"
#include "cmn/model/objects/Line.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the vertices, so the result stays valid when the polygon is refilled by the next call.
std::vector<GenPoint> VerticesOf(const AppPoly& poly)
{
    return {poly.Vertices().begin(), poly.Vertices().end()};
}

TEST(GeomEntry, PointDistanceUsesTheFixedDiagonalFactor)
{
    struct Case {
        GenPoint b;
        int expected;
    };
    // PointDistance rounds the diagonal factor: (5, 5) gives 7.07 and so 7, while at 1e8 the
    // rounding shows as 4 units too many.
    const Case kCases[] = {
        {{3, 4}, 5},
        {{0, -7}, 7},
        {{-9, 0}, 9},
        {{5, 5}, 7},
        // 1.4142136e8 against sqrt(2) * 1e8 = 141421356.237
        {{100000000, 100000000}, 141421360},
        {{-100000000, 100000000}, 141421360},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PointDistance(GenPoint(0, 0), c.b), c.expected) << c.b.x << "," << c.b.y;
    // GeomDistance gives the true root with the fraction dropped, hence 141421356 for the same
    // points.
    EXPECT_EQ(GeomDistance(GenPoint(0, 0), GenPoint(100000000, 100000000)), 141421356);
}

TEST(GeomEntry, ArcToPolygonStepsFiveDegreesFromStartToEnd)
{
    AppPoly out;
    // Had this vertex survived the call, the count below would be 20.
    const GenPoint stale(7, 7);
    out.AddPoint(&stale);

    ArcToPolygon(AppArc::AppArcFromCoords(500, -200, 1000, 0, 900), &out);
    std::vector<GenPoint> v = VerticesOf(out);
    // 90 degrees at 5 a step is 18 steps and so 19 points; index 9 is the 45 degree point.
    ASSERT_EQ(v.size(), 19u);
    EXPECT_EQ(v.front(), GenPoint(1500, -200));
    EXPECT_EQ(v[9], GenPoint(500 + 707, -200 + 707));
    EXPECT_EQ(v.back(), GenPoint(500, 800));

    ArcToPolygon(AppArc::AppArcFromCoords(0, 0, 1000, 0, 0), &out);
    v = VerticesOf(out);
    // A full circle has 72 steps and 73 points, because the last point repeats the first.
    ASSERT_EQ(v.size(), 73u);
    EXPECT_EQ(v.front(), GenPoint(1000, 0));
    EXPECT_EQ(v[18], GenPoint(0, 1000));
    EXPECT_EQ(v[36], GenPoint(-1000, 0));
    EXPECT_EQ(v.back(), GenPoint(1000, 0));

    // Counter-clockwise across angle 0: 900 -> 0 sweeps 270 degrees.
    ArcToPolygon(AppArc::AppArcFromCoords(0, 0, 1000, 900, 0), &out);
    v = VerticesOf(out);
    ASSERT_EQ(v.size(), 55u);
    EXPECT_EQ(v.front(), GenPoint(0, 1000));
    EXPECT_EQ(v[18], GenPoint(-1000, 0));
    EXPECT_EQ(v.back(), GenPoint(1000, 0));

    // A sweep below one step still gives both end points.
    ArcToPolygon(AppArc::AppArcFromCoords(0, 0, 1000, 0, 30), &out);
    v = VerticesOf(out);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v.front(), GenPoint(1000, 0));
    // 3 degrees gives (998.6, 52.3), so coordinates are rounded, not cut off.
    EXPECT_EQ(v.back(), GenPoint(999, 52));
}

TEST(GeomEntry, ArrowCornersFollowTheDirection)
{
    struct Case {
        GenPoint to;
        int width;
        GenPoint first;
        GenPoint second;
    };
    // The second point sets only the direction; the corners lie 100 along it however near it is.
    // An odd width of 41 is halved to 20.
    const Case kCases[] = {
        {{-10, 0}, 40, {-100, 20}, {-100, -20}},
        {{10, 0}, 40, {100, 20}, {100, -20}},
        {{0, 50}, 41, {20, 100}, {-20, 100}},
        {{0, -5}, 40, {20, -100}, {-20, -100}},
        // (100, +-20) turned by 45 degrees about the tip
        {{10, 10}, 40, {57, 85}, {85, 57}},
    };
    for (const Case& c : kCases) {
        const ArrowRecord arrow{GenPoint(0, 0), c.to, 100, c.width, 5};
        const std::unique_ptr<AppPoly> poly = MakeArrowPoly(arrow);
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(VerticesOf(*poly), (std::vector<GenPoint>{GenPoint(0, 0), c.first, c.second}))
            << c.to.x << "," << c.to.y;

        const std::vector<std::unique_ptr<Line>> lines = MakeArrowLines(arrow);
        ASSERT_EQ(lines.size(), 3u);
        // Both sides run outward from the tip, and the base joins their ends last.
        const GenPoint ends[3][2] = {{GenPoint(0, 0), c.first}, {GenPoint(0, 0), c.second}, {c.first, c.second}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i]->GetOneEndPoint(), ends[i][0]);
            EXPECT_EQ(lines[i]->GetOtherEndPoint(), ends[i][1]);
            EXPECT_EQ(lines[i]->GetWidth(), 5);
        }
    }
}

TEST(GeomEntry, DegenerateArrowsAreReportedButStillBuilt)
{
    std::unique_ptr<AppPoly> poly;
    EXPECT_ASSERTS(1, poly = MakeArrowPoly({GenPoint(0, 0), GenPoint(-10, 0), 0, 40, 5}));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->GetCount(), 3);
    // Length and width are checked separately, so two bad values raise two assertions.
    EXPECT_ASSERTS(2, MakeArrowPoly({GenPoint(0, 0), GenPoint(-10, 0), -1, 0, 5}));
    // Tip and direction point coincide, which leaves no direction.
    EXPECT_ASSERTS(1, MakeArrowPoly({GenPoint(3, 3), GenPoint(3, 3), 100, 40, 5}));
    // The line width of 0 means nothing to a polygon and passes here; the line version below
    // asserts on it.
    EXPECT_ASSERTS(0, MakeArrowPoly({GenPoint(0, 0), GenPoint(-10, 0), 100, 40, 0}));

    std::vector<std::unique_ptr<Line>> lines;
    EXPECT_ASSERTS(1, lines = MakeArrowLines({GenPoint(0, 0), GenPoint(-10, 0), 100, 40, 0}));
    EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
