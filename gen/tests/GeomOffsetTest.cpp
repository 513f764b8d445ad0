/*
 * Runs polygon offsetting through the rounded free function, the mitred one and the polygon's own
 * Offset, and compares results with outlines worked out by hand. Positive distances grow and
 * negative ones shrink. Where vertex lists are compared directly, the start vertex and direction
 * are pinned along with the shape; elsewhere the checks use area, containment or bounding boxes.
 * The return value and the vertex count are separate answers: a shrink may succeed and leave no
 * outline, so tests look at both.
 */
#include "gen/GeomOffset.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using testsupport::PolyOf;
using testsupport::VerticesOf;

const std::vector<GenPoint> kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// Each corner becomes a quarter circle of radius 10 in steps of 22.5 degrees, rounded to whole
// units. Around (0, 0) that is (-10, 0), then 9.24 and 3.83 giving (-9, -4), then 7.07 giving (-7,
// -7), and so on to (0, -10).
const std::vector<GenPoint> kGrownSquare{{-10, 0},   {-9, -4},   {-7, -7},   {-4, -9},   {0, -10},
                                         {100, -10}, {104, -9},  {107, -7},  {109, -4},  {110, 0},
                                         {110, 100}, {109, 104}, {107, 107}, {104, 109}, {100, 110},
                                         {0, 110},   {-4, 109},  {-7, 107},  {-9, 104},  {-10, 100}};

TEST(GeomOffset, ZeroDistanceCopies)
{
    const GenPoly square = PolyOf(kSquare);
    GenPoly out;
    EXPECT_TRUE(GeomOffsetPolygon(square, 0, &out));
    EXPECT_EQ(VerticesOf(out), kSquare);
    // The limit 99 lies far below 1799, which is refused further down for a real distance; with
    // distance 0 it must not matter.
    EXPECT_TRUE(GeomOffsetPolygonMitred(square, 0, 99, &out));
    EXPECT_EQ(VerticesOf(out), kSquare);
}

TEST(GeomOffset, GrownSquareGetsRoundCorners)
{
    GenPoly out;
    EXPECT_TRUE(GeomOffsetPolygon(PolyOf(kSquare), 10, &out));
    EXPECT_EQ(VerticesOf(out), kGrownSquare);
    // Limit 1800 mitres none of the square's right angles, so the result must match the rounded
    // function vertex for vertex.
    EXPECT_TRUE(GeomOffsetPolygonMitred(PolyOf(kSquare), 10, 1800, &out));
    EXPECT_EQ(VerticesOf(out), kGrownSquare);
}

TEST(GeomOffset, ClockwiseInputBehavesLikeCounterClockwise)
{
    GenPoly out;
    // The same square listed the other way round must give the same list, including its start
    // vertex, so direction cannot turn a grow into a shrink.
    EXPECT_TRUE(GeomOffsetPolygon(PolyOf({{0, 0}, {0, 100}, {100, 100}, {100, 0}}), 10, &out));
    EXPECT_EQ(VerticesOf(out), kGrownSquare);
}

TEST(GeomOffset, MitredCornersUpToTheLimit)
{
    GenPoly out;
    EXPECT_TRUE(GeomOffsetPolygonMitred(PolyOf(kSquare), 10, 3600, &out));
    // Each corner is now a single point where the moved edges meet: x = -10 and y = -10 give (-10,
    // -10).
    const std::vector<GenPoint> mitred{{-10, 110}, {-10, -10}, {110, -10}, {110, 110}};
    EXPECT_EQ(VerticesOf(out), mitred);

    const GenPoly triangle = PolyOf({{0, 0}, {100, 0}, {0, 100}});
    EXPECT_TRUE(GeomOffsetPolygonMitred(triangle, 10, 3600, &out));
    // The sloped edge x + y = 100 moves out by 10 to x + y = 114.14. On y = -10 that gives x =
    // 124.14, hence the tip (124, -10).
    const std::vector<GenPoint> sharp{{-10, 124}, {-10, -10}, {124, -10}};
    EXPECT_EQ(VerticesOf(out), sharp);

    // With limit 2700 only the right-angled corner is mitred.
    EXPECT_TRUE(GeomOffsetPolygonMitred(triangle, 10, 2700, &out));
    // The right angle leaves 270 degrees outside it and the 45-degree tips leave 315, so 2700
    // admits only the first. Rounding the tips adds vertices beyond three.
    EXPECT_GT(out.GetCount(), 3);
    EXPECT_GE(out.FindVertex(GenPoint(-10, -10)), 0);
    EXPECT_EQ(out.FindVertex(GenPoint(124, -10)), -1);

    // 1799 and 3601 sit just outside the accepted limits 1800 to 3600. A refusal must also empty
    // the outline left in out by the previous call.
    EXPECT_FALSE(GeomOffsetPolygonMitred(triangle, 10, 1799, &out));
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_FALSE(GeomOffsetPolygonMitred(triangle, 10, 3601, &out));
}

TEST(GeomOffset, ShrunkSquareLosesItsCornerLoops)
{
    GenPoly out;
    EXPECT_TRUE(GeomOffsetPolygon(PolyOf(kSquare), -10, &out));
    const std::vector<GenPoint> expected{{90, 90}, {10, 90}, {10, 10}, {90, 10}};
    EXPECT_EQ(VerticesOf(out), expected);
    EXPECT_TRUE(GeomOffsetPolygonMitred(PolyOf(kSquare), -10, 3600, &out));
    EXPECT_EQ(VerticesOf(out), expected);
    GenPoly member;
    EXPECT_TRUE(PolyOf(kSquare).Offset(member, -10, 2));
    EXPECT_EQ(VerticesOf(member), expected);
}

TEST(GeomOffset, GrowingEnlargesAndShrinkingReducesTheArea)
{
    // The third shape has a notch at (100, 60), so an inward corner is covered as well as outward
    // ones.
    const std::vector<std::vector<GenPoint>> shapes{
        kSquare,
        {{0, 0}, {100, 0}, {0, 100}},
        {{0, 0}, {200, 0}, {200, 200}, {100, 60}, {0, 200}},
        {{0, 0}, {300, 40}, {260, 300}, {20, 250}},
    };
    for (const auto& shape : shapes) {
        const GenPoly poly = PolyOf(shape);
        for (int d : {5, 25}) {
            GenPoly grown;
            EXPECT_TRUE(GeomOffsetPolygon(poly, d, &grown));
            EXPECT_GT(grown.GetArea(), poly.GetArea());
            EXPECT_FALSE(grown.IsClockwise());
            for (const GenPoint& p : shape)
                EXPECT_TRUE(grown.IsInside(p));
        }
        GenPoly shrunk;
        // A shrink can succeed with nothing left, so the area is compared only when an outline
        // remains.
        if (GeomOffsetPolygon(poly, -5, &shrunk) && shrunk.GetCount() >= 3) {
            EXPECT_LT(shrunk.GetArea(), poly.GetArea());
        }
    }
}

TEST(GeomOffset, AFullReversalIsRoundedEvenUnderTheWidestMitreLimit)
{
    // A spike that doubles back on itself: its tip would need an infinite mitre.
    const GenPoly spike = PolyOf({{0, 0}, {100, 0}, {100, 50}, {200, 50}, {100, 50}, {100, 100}, {0, 100}});
    GenPoly out;
    GeomOffsetPolygonMitred(spike, 10, 3600, &out);
    GenRect box;
    out.GetBoundingRect(box);
    // A round cap reaches 200 + 10 = 210; two units either way allow for rounding to whole
    // coordinates.
    EXPECT_LE(box.x2, 212);
    EXPECT_GE(box.x2, 208);
}

TEST(GeomOffset, ShrinkingPastTheInnerRadiusLeavesNothing)
{
    // Beyond the inner radius the cut loops would leave an outline turned inside
    // out or reaching outside the source; nothing remains instead.
    const struct {
        std::vector<GenPoint> shape;
        int d;
    } kCases[] = {
        {{{0, 0}, {100, 0}, {0, 100}}, -31},
        {{{0, 0}, {100, 0}, {0, 100}}, -40},
        {{{0, 0}, {100, 0}, {100, 10}, {0, 10}}, -6},
        {kSquare, -51},
        {kSquare, -200},
    };
    for (const auto& c : kCases) {
        GenPoly out;
        // Vanishing completely counts as success: the answer is true with zero vertices.
        EXPECT_TRUE(GeomOffsetPolygon(PolyOf(c.shape), c.d, &out)) << c.d;
        EXPECT_EQ(out.GetCount(), 0) << c.d;
        GenPoly member;
        EXPECT_TRUE(PolyOf(c.shape).Offset(member, c.d, 0)) << c.d;
        EXPECT_EQ(member.GetCount(), 0) << c.d;
    }
    // Just inside the inner radius a small outline is left.
    GenPoly out;
    EXPECT_TRUE(GeomOffsetPolygon(PolyOf(kSquare), -49, &out));
    // 49 off each side of 100 leaves a square of side 2, from 49 to 51.
    EXPECT_TRUE(out.IsSameOutline(PolyOf({{51, 51}, {49, 51}, {49, 49}, {51, 49}})));
    EXPECT_TRUE(GeomOffsetPolygon(PolyOf({{0, 0}, {100, 0}, {0, 100}}), -10, &out));
    // The sloped edge moves in to x + y = 85.86, which meets y = 10 at x = 75.86, rounded to 76.
    EXPECT_TRUE(out.IsSameOutline(PolyOf({{76, 10}, {10, 76}, {10, 10}})));
}

TEST(GeomOffset, ALoopThatCannotBeClosedFails)
{
    // A thin strip shrunk by twice its height: the seam lies in no loop.
    const GenPoly thin = PolyOf({{0, 0}, {100, 0}, {100, 10}, {0, 10}});
    GenPoly out;
    // Unlike the strip shrunk by 6 above, which vanishes and answers true, this distance must be
    // reported as a failure.
    EXPECT_FALSE(GeomOffsetPolygon(thin, -20, &out));
    EXPECT_FALSE(out.IsClockwise());  // the free function still turns what it built
    GenPoly member;
    EXPECT_FALSE(thin.Offset(member, -20, 0));
    // The member operation stops where it failed, before the final turn (here a no-op).
    GenPoly turned = member;
    turned.MakeCounterClockwise();
    EXPECT_EQ(VerticesOf(turned), VerticesOf(out));
}

TEST(GeomOffset, StarShapedOutlinesOffsetWithinTheirBounds)
{
    // Irregular star-shaped outlines, grown and shrunk: every cut and loop
    // removal stays inside the vertex list (the sanitizers watch) and reports
    // nothing, a grow that answers true covers the source, and a shrink stays
    // inside the source's box.
    std::mt19937 random(20261214);
    const double pi = 4.0 * std::atan(1.0);
    for (int shape = 0; shape < 200; ++shape) {
        const int n = 4 + static_cast<int>(random() % 12);
        std::vector<GenPoint> points;
        for (int k = 0; k < n; ++k) {
            // Vertex k stays within the first 0.8 of its own sector, so the angles rise strictly.
            // With n = 4, neighbours are less than 1.8 * 90 = 162 degrees apart, which keeps the
            // origin inside before truncation.
            const double angle = 2.0 * pi * (k + 0.8 * (random() % 1000) / 1000.0) / n;
            const double radius = 40.0 + static_cast<double>(random() % 160);
            points.emplace_back(static_cast<int>(radius * std::cos(angle)), static_cast<int>(radius * std::sin(angle)));
        }
        const GenPoly source = PolyOf(points);
        GenRect sourceBox;
        source.GetBoundingRect(sourceBox);
        for (int d : {-45, -20, -7, -1, 1, 9, 30}) {
            GenPoly out;
            const bool ok = GeomOffsetPolygon(source, d, &out);
            GenPoly mitred;
            // The limit is drawn from 1800 to 3600, the accepted range. Each draw advances the
            // shared generator, so adding or moving one changes the later shapes.
            GeomOffsetPolygonMitred(source, d, 1800 + static_cast<int>(random() % 1801), &mitred);
            if (!ok || out.GetCount() < 3)
                continue;
            GenRect box;
            out.GetBoundingRect(box);
            if (d > 0) {  // a grow that could not cover its source answers false
                for (const GenPoint& p : points)
                    EXPECT_TRUE(out.IsInsideOrOn(p)) << shape << " d " << d;
                EXPECT_GE(out.GetArea(), source.GetArea()) << shape << " d " << d;
            } else if (d < 0) {
                // Both boxes are axis-aligned, so two opposite corners are enough to show that one
                // contains the other.
                EXPECT_TRUE(sourceBox.Contains(GenPoint(box.x1, box.y1)) && sourceBox.Contains(GenPoint(box.x2, box.y2)))
                    << shape << " d " << d;
            }
        }
    }
}

}  // namespace
