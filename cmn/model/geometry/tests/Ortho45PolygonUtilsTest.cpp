/*
 * Covers the helpers that clean, convert, search, snap and build polygons with horizontal,
 * vertical and diagonal edges. Many results are checked by properties, such as edge directions,
 * orientation, containment and vertices on the grid, where an exact vertex list would say too
 * little or fix too much. Snapping runs under a fixture with a grid and an active design, and the
 * outline tests join lines and arcs into one closed polygon. Functions that refuse their input
 * differ in what they leave behind: conversion and snapping keep the polygon as it was, while the
 * outline builder empties its output.
 */
#include "cmn/model/geometry/Ortho45PolygonUtils.h"

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/tests/TestGrid.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GeometricUtils.h"
#include "testsupport/AssertCapture.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The order of the points decides both the orientation and the edge indices; edge i starts at
// point i.
AppPoly Poly(const std::vector<GenPoint>& points)
{
    AppPoly poly;
    for (const GenPoint& p : points)
        poly.AddPoint(&p);
    return poly;
}

std::vector<GenPoint> VerticesOf(const AppPoly& poly)
{
    const auto v = poly.Vertices();
    return {v.begin(), v.end()};
}

TEST(Ortho45PolygonUtils, RedundantVerticesGoWithinTheTolerance)
{
    struct Case {
        std::vector<GenPoint> in;
        int tolerance;
        std::vector<GenPoint> out;
    };
    // The first two rows lose a repeated point and one in the middle of a straight run even at
    // tolerance 0. In the last two, (50, 3) is 3 off the line between its neighbours, so it stays
    // at 0 and goes at 5.
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {10, 0}, {10, 10}}, 0, {{0, 0}, {10, 0}, {10, 10}}},
        {{{0, 0}, {5, 0}, {10, 0}, {10, 10}}, 0, {{0, 0}, {10, 0}, {10, 10}}},
        {{{0, 0}, {50, 3}, {100, 0}, {100, 100}}, 0, {{0, 0}, {50, 3}, {100, 0}, {100, 100}}},
        {{{0, 0}, {50, 3}, {100, 0}, {100, 100}}, 5, {{0, 0}, {100, 0}, {100, 100}}},
    };
    for (const Case& c : cases) {
        AppPoly poly = Poly(c.in);
        RemoveRedundantVertices(&poly, c.tolerance);
        EXPECT_EQ(VerticesOf(poly), c.out) << c.tolerance;
    }
}

TEST(Ortho45PolygonUtils, SpikesWhereTheOutlineDoublesBackGo)
{
    // A spike out to (20, 5) and back along the same line.
    AppPoly spike = Poly({{0, 0}, {10, 0}, {10, 5}, {20, 5}, {10, 5}, {10, 10}, {0, 10}});
    RemoveSpikes(&spike);
    // (10, 5) appears once and stays although it is now in the middle of a straight edge: removing
    // spikes does not remove collinear vertices.
    EXPECT_EQ(VerticesOf(spike), (std::vector<GenPoint>{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}));

    AppPoly square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    RemoveSpikes(&square);
    EXPECT_EQ(square.GetCount(), 4);
}

}  // namespace

namespace {

TEST(Ortho45PolygonConversion, DiagonalsBecomeStaircasesOfAtLeast127000)
{
    std::vector<GenPoint> path;
    // 300000 is divided into three equal steps of 100000. The path holds just the points between
    // the two ends, which the caller has to supply.
    DiagonalToStaircase(GenPoint(0, 0), GenPoint(300000, 300000), &path);
    EXPECT_EQ(path, (std::vector<GenPoint>{
                        {100000, 0}, {100000, 100000}, {200000, 100000}, {200000, 200000}, {300000, 200000}}));
    DiagonalToStaircase(GenPoint(0, 0), GenPoint(100000, -100000), &path);
    // In both examples the first corner lies to the right of the direction of travel, so here the
    // staircase goes down before it goes across.
    EXPECT_EQ(path, (std::vector<GenPoint>{{0, -100000}}));
    DiagonalToStaircase(GenPoint(0, 0), GenPoint(0, 500), &path);
    // An edge that is already straight needs no points, and the earlier contents of the path are
    // cleared.
    EXPECT_TRUE(path.empty());
}

TEST(Ortho45PolygonConversion, ConversionKeepsOrientationAndFailsWithoutChange)
{
    // The first edge runs 200000 by 100000, neither straight nor diagonal, which makes the
    // conversion refuse.
    const AppPoly slanted = Poly({{0, 0}, {200000, 100000}, {0, 100000}});
    AppPoly poly = slanted;
    EXPECT_FALSE(ConvertPolygonToOrthogonal(&poly));
    EXPECT_EQ(VerticesOf(poly), VerticesOf(slanted));

    // Of the two corners that could square off the diagonal, (0, 0) is already a vertex, and only
    // (100000, 100000) leaves an outline with an area and a direction to check.
    AppPoly clockwise = Poly({{0, 0}, {0, 100000}, {100000, 0}});
    ASSERT_TRUE(clockwise.IsClockwise());
    ASSERT_TRUE(ConvertPolygonToOrthogonal(&clockwise));
    EXPECT_TRUE(clockwise.IsClockwise());
    const auto v = clockwise.Vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const GenPoint& a = v[i];
        // The modulo brings in the closing edge from the last vertex to the first.
        const GenPoint& b = v[(i + 1) % v.size()];
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << i;
    }
    EXPECT_EQ(clockwise.GetCount(), 4) << "one step for a diagonal shorter than the step";
}

TEST(Ortho45PolygonConversion, CrossingEdgesAreCutAtTheirCrossing)
{
    // A bow-tie: the edges (0,0)-(100,100) and (100,0)-(0,100) cross at (50,50).
    AppPoly bowTie = Poly({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    CutSelfCrossings(&bowTie);
    // Just one of the two triangles is kept, with the crossing as its third vertex. The checks do
    // not fix which one.
    EXPECT_EQ(bowTie.GetCount(), 3);
    const GenPoint crossing(50, 50);
    EXPECT_NE(bowTie.FindVertex(&crossing), -1);
}

TEST(Ortho45PolygonSearch, PointsOnTheOutlineAndNearest)
{
    const AppPoly square = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    int index = 0;
    bool atVertex = true;
    // The reach is 2 units: a point 2 from the edge is found and one 3 away is not. Without a
    // vertex hit the index names an edge.
    EXPECT_TRUE(FindPointOnPolygon(square, GenPoint(50, 2), &index, &atVertex));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(atVertex);
    EXPECT_FALSE(FindPointOnPolygon(square, GenPoint(50, 3), &index, &atVertex));
    EXPECT_TRUE(FindPointOnPolygon(square, GenPoint(100, 100), &index, &atVertex));
    // At a vertex the index is that of the vertex itself.
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(atVertex);

    std::vector<PolygonHit> hits;
    FindNearestOnPolygon(square, GenPoint(50, 10), GenPoint(-1, -1), &hits);
    // The bottom edge is 10 away and the next nearest ones 50, so a single hit is returned.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].point, GenPoint(50, 0));
    EXPECT_EQ(hits[0].isVertex, 0);

    PolygonHit hit;
    // Angle 0 points along positive x, so the ray from the centre leaves through the right edge,
    // index 1.
    EXPECT_TRUE(RayHitsPolygon(GenPoint(50, 50), 0, square, &hit));
    EXPECT_EQ(hit.point, GenPoint(100, 50));
    EXPECT_EQ(hit.index, 1);
}

TEST(Ortho45PolygonConversion, OrthogonalSegmentsTakeOneStepPerTwoMil)
{
    AppPoly out;
    // The longer extent of 10160 at 5080 a step gives the two steps. The 5080 by 5080 size in y is
    // half of that, so each step rises 2540.
    PolygonToOrthogonalSegments(&out, Poly({{0, 0}, {10160, 5080}, {0, 5080}}), 0);
    const auto v = out.Vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const GenPoint& a = v[i];
        const GenPoint& b = v[(i + 1) % v.size()];
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << i;
    }
    // Two steps of (5080, 2540): the slanted edge becomes start, corner, middle,
    // corner, and the triangle keeps its other two vertices.
    EXPECT_EQ(out.GetCount(), 6);
}

}  // namespace

namespace {

using geometrytest::OriginGrid;

// The design keeps a pointer to the grid member, so the grid is declared first and outlives both
// the design and the scope that makes it active.
class Ortho45PolygonGrid : public testing::Test {
protected:
    Ortho45PolygonGrid() { design.grid = &grid; }
    OriginGrid grid;
    testsupport::FakeDesign design;
    modeltest::ActiveScope scope{&design};
};

// Tests the closing edge as well. With orthogonalOnly set, a 45 degree edge fails too; otherwise
// its two extents have to be equal.
bool EveryEdgeIs(const AppPoly& poly, bool orthogonalOnly)
{
    const auto v = poly.Vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const GenPoint& a = v[i];
        const GenPoint& b = v[(i + 1) % v.size()];
        const bool orthogonal = a.x == b.x || a.y == b.y;
        if (!orthogonal && (orthogonalOnly || std::abs(a.x - b.x) != std::abs(a.y - b.y)))
            return false;
    }
    return true;
}

// Mode 1 allows just horizontal and vertical edges, mode 0 also diagonals. In either mode an edge
// moves to the right of its direction, which is outward on a counter-clockwise outline and inward
// on a clockwise one.
TEST_F(Ortho45PolygonGrid, SnappingMovesEdgesOutwardForCounterClockwiseAndInwardForClockwise)
{
    struct Case {
        const char* what;
        std::vector<GenPoint> in;
        int mode;
        std::vector<GenPoint> out;
    };
    // In the L shape the inner corner (14, 14) moves to (20, 20), so the notch shrinks as the
    // outer sides grow. In the notch case the walls at 24 and 16 both move to 20 and meet, which
    // closes it. In the diamond the lower edges move from x + y = 17 to 10 and from x - y = 13 to
    // 20. They would cross at (15, -5), off the grid, so (10, 0) and (20, 0) replace that corner.
    const Case cases[] = {
        {"square", {{1, 1}, {19, 1}, {19, 19}, {1, 19}}, 1, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}},
        {"clockwise square", {{1, 1}, {1, 39}, {39, 39}, {39, 1}}, 1, {{10, 10}, {10, 30}, {30, 30}, {30, 10}}},
        // The bottom edge lies on the grid and stays; its corners are then on the
        // input's boundary, not strictly inside it, and are cut back one grid step.
        {"clockwise rectangle on a grid line",
         {{22, 24}, {49, 24}, {49, 0}, {22, 0}},
         1,
         {{30, 20}, {40, 20}, {40, 10}, {30, 10}}},
        {"L shape",
         {{1, 1}, {29, 1}, {29, 14}, {14, 14}, {14, 29}, {1, 29}},
         1,
         {{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 30}, {0, 30}}},
        // A notch narrower than the grid is closed over.
        {"notch",
         {{0, 0}, {40, 0}, {40, 40}, {24, 40}, {24, 36}, {16, 36}, {16, 40}, {0, 40}},
         1,
         {{0, 0}, {40, 0}, {40, 40}, {0, 40}}},
        // The diagonal corners of an octagon move out to the grid's diagonals.
        {"octagon",
         {{5, 0}, {15, 0}, {20, 5}, {20, 15}, {15, 20}, {5, 20}, {0, 15}, {0, 5}},
         0,
         {{0, 0}, {20, 0}, {20, 20}, {0, 20}}},
        // The diamond's edges land on diagonals whose crossings lie between grid
        // points: each corner is cut by the grid points on its two edges.
        {"diamond",
         {{15, 2}, {28, 15}, {15, 28}, {2, 15}},
         0,
         {{10, 0}, {20, 0}, {30, 10}, {30, 20}, {20, 30}, {10, 30}, {0, 20}, {0, 10}}},
    };
    for (const Case& c : cases) {
        // Kept apart from the snapped copy, since orientation and containment are judged against
        // it.
        const AppPoly input = Poly(c.in);
        AppPoly poly = input;
        ASSERT_TRUE(SnapOrtho45PolygonToGrid(&poly, c.mode)) << c.what;
        const AppPoly expected = Poly(c.out);
        EXPECT_TRUE(poly.Equals(&expected)) << c.what;
        EXPECT_TRUE(EveryEdgeIs(poly, c.mode == 1)) << c.what;
        EXPECT_EQ(poly.IsClockwise(), input.IsClockwise()) << c.what;
        // Outward: the result holds the input; inward: the input holds the result.
        const AppPoly& outer = input.IsClockwise() ? input : poly;
        const AppPoly& inner = input.IsClockwise() ? poly : input;
        for (const GenPoint& v : inner.Vertices())
            EXPECT_TRUE(outer.IsPointInsideOrOn(&v)) << c.what << " at " << v.x << "," << v.y;
        for (const GenPoint& v : poly.Vertices())
            EXPECT_TRUE(grid.IsOnGrid(&v)) << c.what << " at " << v.x << "," << v.y;
    }
}

TEST_F(Ortho45PolygonGrid, SnappingRefusesWithoutChangingThePolygon)
{
    struct Case {
        const char* what;
        std::vector<GenPoint> in;
        int mode;
    };
    // In the last row the left edge moves in from 1 to 10 and the right one from 9 to 0, so they
    // pass each other and nothing is left.
    const Case cases[] = {
        {"a slanted edge", {{0, 0}, {20, 10}, {0, 20}}, 0},
        {"a diagonal in orthogonal mode", {{0, 0}, {20, 0}, {20, 20}, {10, 30}}, 1},
        {"a repeated vertex", {{0, 0}, {20, 0}, {20, 0}, {20, 20}, {0, 20}}, 1},
        // A slot narrower than the grid turns inside out, and its repairs never settle.
        {"a narrow slot", {{0, 0}, {79, 0}, {79, 46}, {48, 46}, {48, 22}, {44, 22}, {44, 45}, {0, 45}}, 1},
        // Inward, a square smaller than the grid shrinks to nothing.
        {"a clockwise square inside one cell", {{1, 1}, {1, 9}, {9, 9}, {9, 1}}, 1},
    };
    for (const Case& c : cases) {
        AppPoly poly = Poly(c.in);
        EXPECT_FALSE(SnapOrtho45PolygonToGrid(&poly, c.mode)) << c.what;
        // Compares the vertices in order, so even a rotated or partly snapped outline would count
        // as a change.
        EXPECT_EQ(VerticesOf(poly), c.in) << c.what;
    }
}

}  // namespace

namespace {

// A closed path has one edge more, from the last point back to the first. An open one needs at
// least one point, because size() - 1 is unsigned and would wrap.
bool IsOrtho45Path(const std::vector<GenPoint>& points, bool closed)
{
    const std::size_t edges = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const GenPoint& a = points[i];
        const GenPoint& b = points[(i + 1) % points.size()];
        if (a.x != b.x && a.y != b.y && std::abs(a.x - b.x) != std::abs(a.y - b.y))
            return false;
    }
    return true;
}

TEST(Ortho45PolygonConversion, FoldsAreCrossingsOfNonNeighbouringEdges)
{
    struct Case {
        const char* what;
        std::vector<GenPoint> poly;
        int i, j;
        bool folds;
    };
    // Edges are named by their first vertex. In the figure eight, edge 0 along y = 0 and edge 3
    // along x = 100 meet at (100, 0), while edge 1 at x = 200 never reaches edge 3. In the concave
    // case the dent stops at y = 20, above edge 0.
    const Case cases[] = {
        {"bow-tie", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 0, 2, true},
        {"square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0, 2, false},
        {"concave, apart", {{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}}, 0, 2, false},
        // The loop of a figure eight: edges 1 and 4 cross at (100, 50).
        {"figure eight", {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, -50}, {0, -50}}, 1, 3, false},
        {"figure eight, crossing", {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, -50}, {0, -50}}, 0, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgesFold(Poly(c.poly), c.i, c.j), c.folds) << c.what;
}

TEST(Ortho45PolygonConversion, SlantedSegmentsBecomeZigzagsCentredOnThem)
{
    std::vector<GenPoint> path;
    int deviation = -1;
    SegmentToOrtho45Path(GenPoint(0, 0), GenPoint(100, 100), 10, &path, &deviation);
    // Here the path includes both ends, unlike the one from DiagonalToStaircase. An exact diagonal
    // needs no bend and so has no deviation.
    EXPECT_EQ(path, (std::vector<GenPoint>{{0, 0}, {100, 100}}));
    EXPECT_EQ(deviation, 0);

    struct Case {
        GenPoint a, b;
        int tolerance;
    };
    // The second tolerance is larger than the whole segment, and the path still has to bend at
    // least once.
    const Case cases[] = {{{0, 0}, {300, 100}, 10}, {{0, 0}, {300, 100}, 1000}, {{500, -40}, {-700, 1300}, 25}};
    for (const Case& c : cases) {
        SegmentToOrtho45Path(c.a, c.b, c.tolerance, &path, &deviation);
        ASSERT_GE(path.size(), 3u);
        EXPECT_TRUE(IsOrtho45Path(path, false));
        // The zigzag is shifted sideways by the deviation: its ends lie that far from a
        // and b, and its corners on both sides of the segment, none much farther than
        // the tolerance.
        EXPECT_NEAR(GeomDistance(path.front(), c.a), deviation, 1.5);
        EXPECT_NEAR(GeomDistance(path.back(), c.b), deviation, 1.5);
        const double ux = c.b.x - c.a.x;
        const double uy = c.b.y - c.a.y;
        const double length = std::hypot(ux, uy);
        double most = 0;
        double least = 0;
        for (const GenPoint& p : path) {
            // The cross product with the direction, divided by the length, is the signed distance
            // from the segment, positive on its right. For the direction (300, 100), the point
            // (100, 0) gives 10000 / 316.2 = 31.6.
            const double side = ((p.x - c.a.x) * uy - (p.y - c.a.y) * ux) / length;
            most = std::max(most, side);
            least = std::min(least, side);
        }
        // Both extremes start at 0, so these two checks demand corners strictly on each side of
        // the segment.
        EXPECT_GT(most, 0);
        EXPECT_LT(least, 0);
        // The tolerance bounds the full width of the zigzag, not the distance to each side; 2
        // units are left for rounding.
        EXPECT_LE(most - least, c.tolerance + 2.0) << c.tolerance;
    }
}

}  // namespace

namespace {

// Puts the whole outline into a failure message, because a single bad vertex says little without
// its neighbours.
std::string Dump(const std::vector<GenPoint>& v)
{
    std::string text;
    for (const GenPoint& p : v)
        text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

// The test owns the lines. The outline call gets plain pointers, so the returned owners have to
// stay alive until it is done.
std::unique_ptr<Line> Segment(int x1, int y1, int x2, int y2)
{
    return std::unique_ptr<Line>(Line::LineFromCoords(x1, y1, x2, y2, 10, Line::kContinuous));
}

TEST(Ortho45Outline, LinesJoinIntoAClosedOutline)
{
    // Each line ends where the next begins, and the last ends at the first one's start. Shared
    // ends appear once, so four lines give four vertices.
    auto bottom = Segment(0, 0, 100, 0);
    auto right = Segment(100, 0, 100, 100);
    auto top = Segment(100, 100, 0, 100);
    auto left = Segment(0, 100, 0, 0);
    AppPoly out;
    ASSERT_TRUE(BuildOrtho45Outline({{bottom.get(), right.get(), top.get(), left.get()}, false, &out}));
    EXPECT_EQ(VerticesOf(out), (std::vector<GenPoint>{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));

    // A gap that is neither orthogonal nor diagonal gets a corner, on the one side or,
    // reversed, on the other.
    auto up = Segment(150, 80, 150, 200);
    auto back = Segment(150, 200, 0, 200);
    auto down = Segment(0, 200, 0, 0);
    AppPoly plain;
    AppPoly reversed;
    ASSERT_TRUE(BuildOrtho45Outline({{bottom.get(), up.get(), back.get(), down.get()}, false, &plain}));
    ASSERT_TRUE(BuildOrtho45Outline({{bottom.get(), up.get(), back.get(), down.get()}, true, &reversed}));
    EXPECT_TRUE(IsOrtho45Path(VerticesOf(plain), true));
    EXPECT_TRUE(IsOrtho45Path(VerticesOf(reversed), true));
    EXPECT_EQ(plain.GetCount(), 6);
    EXPECT_EQ(reversed.GetCount(), 6);
    EXPECT_FALSE(plain.Equals(&reversed));
}

TEST(Ortho45Outline, ArcsBecomeOctagonPathsOutsideOrInsideTheirCircle)
{
    // A quarter circle of radius 1000 around (1000, 1000) bulging to the lower right,
    // closed by three lines.
    const GenPoint centre(1000, 1000);
    auto bottom = Segment(0, 0, 1000, 0);
    // The sweep from 270 degrees to 0 starts at (1000, 0), where the bottom line ends, and
    // finishes at (2000, 1000), where the top line starts.
    std::unique_ptr<VaskoArc> arc(VaskoArc::VaskoArcFromGeometry(centre, 1000, 2700, 0, 10));
    auto top = Segment(2000, 1000, 0, 1000);
    auto left = Segment(0, 1000, 0, 0);
    for (bool reversedWalk : {false, true}) {
        for (std::uint8_t reversedArc : {std::uint8_t{0}, std::uint8_t{1}}) {
            // The same arc object is used in all four passes, so the flag has to be set each time.
            arc->reversed = reversedArc;
            AppPoly out;
            ASSERT_TRUE(BuildOrtho45Outline({{bottom.get(), arc.get(), top.get(), left.get()}, reversedWalk, &out}));
            const std::vector<GenPoint> v = VerticesOf(out);
            EXPECT_TRUE(IsOrtho45Path(v, true)) << reversedWalk << int(reversedArc) << Dump(v);
            // The outline runs once around: no vertex is visited twice.
            std::vector<GenPoint> sorted = v;
            // Sorting by x and then y puts equal points side by side, which is what adjacent_find
            // needs.
            std::sort(sorted.begin(), sorted.end(),
                      [](const GenPoint& a, const GenPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
                << reversedWalk << int(reversedArc) << Dump(v);
            // This point is 922 from the centre and beyond the straight line between the arc's
            // ends. An outline that skipped the arc and joined its ends directly would leave it
            // out.
            const GenPoint inside(1600, 300);
            EXPECT_TRUE(out.ContainsPoint(&inside)) << reversedWalk << int(reversedArc) << Dump(v);
            // Walked forward the octagon lies around the circle, walked against the
            // arc inside it.
            const bool around = reversedWalk == (reversedArc != 0);
            for (const GenPoint& p : v) {
                // Just the vertices strictly inside the arc's quadrant are measured. The corners
                // of the three lines and the arc's own ends are left out.
                if (p.x <= 1000 || p.y >= 1000)
                    continue;
                const double r = std::hypot(p.x - 1000.0, p.y - 1000.0);
                if (around)
                    EXPECT_GE(r, 999.0) << p.x << "," << p.y;
                else
                    EXPECT_LE(r, 1001.0) << p.x << "," << p.y;
            }
        }
    }
}

TEST(Ortho45Outline, OtherObjectsAndTooFewPointsGiveNoOutline)
{
    auto there = Segment(0, 0, 100, 0);
    auto back = Segment(100, 0, 0, 0);
    AppPoly out;
    // A leftover vertex that proves the output is emptied even when the call fails.
    const GenPoint mark(1, 1);
    out.AddPoint(&mark);
    // There and back yields two distinct points, too few to enclose anything.
    EXPECT_FALSE(BuildOrtho45Outline({{there.get(), back.get()}, false, &out}));
    EXPECT_EQ(out.GetCount(), 0);

    modeltest::BoxObj other(GenRect(0, 0, 10, 10));
    out.AddPoint(&mark);
    // A box among the lines is a caller's mistake and raises an assertion, whereas the flat
    // outline above fails quietly.
    EXPECT_ASSERTS(1, EXPECT_FALSE(BuildOrtho45Outline({{there.get(), &other, back.get()}, false, &out})));
    EXPECT_EQ(out.GetCount(), 0);

    // No objects at all is not an error: the call succeeds with an empty outline, so callers
    // cannot take true to mean that there are vertices.
    EXPECT_TRUE(BuildOrtho45Outline({{}, false, &out}));
    EXPECT_EQ(out.GetCount(), 0);
}

}  // namespace
