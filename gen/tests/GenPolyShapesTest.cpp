/*
 * Checks the polygon's shape builders, its small editing operations, and the area, relation and
 * offset queries. Builders refill one polygon object, so each call must replace the previous
 * outline. Vertex counts are checked exactly, because the number of pieces follows from the step,
 * the radius and a floor of 16. Rejected arguments are expected to raise one assert, mostly
 * together with a false or zero result.
 */
#include "gen/GenPoly.h"
#include "gen/GeomOffset.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::PolyOf;
using testsupport::VerticesOf;

// Listed counter-clockwise; the containment, relation and offset tests use it as their reference
// outline.
const std::vector<GenPoint> kSquare100{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST(GenPolyShapes, SetEllipseOfRadiusTenHasTwentyFourVertices)
{
    GenPoly poly;
    EXPECT_EQ(poly.SetEllipse(10, 10, 0), 24);
    // The quadrant starts on the x axis and ends with (4, 9) twice. The next vertex is (-4, 9), so
    // the top point (0, 10) is not in the outline.
    const std::vector<GenPoint> quadrant{{10, 0}, {9, 4}, {8, 6}, {7, 7}, {6, 8}, {4, 9}, {4, 9}};
    const std::vector<GenPoint> first(poly.Vertices().begin(), poly.Vertices().begin() + 7);
    EXPECT_EQ(first, quadrant);
    // The other quadrants mirror the first.
    EXPECT_EQ(poly.Vertices()[7], GenPoint(-4, 9));
    // Index 12 is half of 24 and so lies opposite vertex 0; likewise 13 lies opposite vertex 1.
    EXPECT_EQ(poly.Vertices()[12], GenPoint(-10, 0));
    EXPECT_EQ(poly.Vertices()[13], GenPoint(-9, -4));
    EXPECT_EQ(poly.Vertices()[23], GenPoint(9, -4));
}

TEST(GenPolyShapes, FlatEllipsesEndWithoutDividingByZero)
{
    // So flat that the split leaves the x part of the quadrant without a share of the budget.
    for (const auto& axes : {std::pair{10000, 300}, std::pair{300, 10000}, std::pair{100000, 1}}) {
        GenPoly poly;
        const int count = poly.SetEllipse(axes.first, axes.second, 0);
        // ASSERT stops the test here, so the vertices below are not read from an outline that is
        // too short. The count must divide by 4 because the quadrants mirror each other.
        ASSERT_GE(count, 4);
        EXPECT_EQ(count % 4, 0);
        EXPECT_EQ(poly.Vertices()[0], GenPoint(axes.first, 0));
        for (const GenPoint& p : poly.Vertices()) {
            EXPECT_LE(std::abs(p.x), axes.first);
            EXPECT_LE(std::abs(p.y), axes.second);
        }
    }
    GenPoly poly;
    // A zero axis is refused with an assert and a count of 0.
    EXPECT_ASSERTS(1, EXPECT_EQ(poly.SetEllipse(0, 5, 0), 0));
}

TEST(GenPolyShapes, EllipseAtAStepAndArcs)
{
    GenPoly poly;
    // With step 0 the count matches SetEllipse for the same axes, and the centre is simply added:
    // 100 + 10 = 110.
    EXPECT_TRUE(poly.SetEllipseAt(GenPoint(100, 50), 10, 10, 0, 0));
    EXPECT_EQ(poly.GetCount(), 24);
    EXPECT_EQ(poly.Vertices()[0], GenPoint(110, 50));
    EXPECT_TRUE(poly.SetEllipseAt(GenPoint(0, 0), 20, 10, 40, 0));
    EXPECT_EQ(poly.GetCount(), 4);  // ceil(20 * 2 pi / 40)
    const std::vector<GenPoint> diamond{{20, 0}, {0, 10}, {-20, 0}, {0, -10}};
    EXPECT_EQ(VerticesOf(poly), diamond);

    const double pi = 4.0 * std::atan(1.0);
    // An open arc has one vertex more than it has pieces, because both ends are listed.
    EXPECT_TRUE(poly.SetArcRadians(0, 0, 0, pi / 2, 100, 10, true));
    EXPECT_EQ(poly.GetCount(), 17);  // ceil(100 * pi/2 / 10) = 16 pieces
    EXPECT_EQ(poly.Vertices()[0], GenPoint(100, 0));
    EXPECT_EQ(poly.Vertices()[16], GenPoint(0, 100));
    EXPECT_TRUE(poly.SetArcRadians(0, 0, 0, pi / 2, 100, 1000, false));
    EXPECT_EQ(poly.GetCount(), 17);  // raised to 16 pieces
    // With true as the last argument the floor of 16 does not apply: 157 / 1000 rounds up to one
    // piece, which leaves just the two end points.
    EXPECT_TRUE(poly.SetArcRadians(0, 0, 0, pi / 2, 100, 1000, true));
    EXPECT_EQ(poly.GetCount(), 2);
    EXPECT_TRUE(poly.SetArcRadians(0, 0, 0, pi / 2, 100, 0, true));  // no step: a default count
    EXPECT_EQ(poly.GetCount(), 17);
}

TEST(GenPolyShapes, LineOutlineAndThickArc)
{
    GenPoly poly;
    EXPECT_TRUE(poly.SetLineOutline(GenPoint(0, 0), GenPoint(100, 0), 20, 0));
    const std::vector<GenPoint> square{{-10, 10}, {-10, -10}, {110, -10}, {110, 10}};
    EXPECT_EQ(VerticesOf(poly), square);
    EXPECT_TRUE(poly.SetLineOutline(GenPoint(0, 0), GenPoint(100, 0), 20, 1));
    // The octagonal end here starts at (0, 10), on the half width itself, whereas GenLine's own
    // outline of the same line starts at (0, 11).
    EXPECT_EQ(poly.Vertices().front(), GenPoint(0, 10));
    EXPECT_EQ(poly.Vertices().back(), GenPoint(100, 10));
    EXPECT_TRUE(poly.IsInside(GenPoint(-9, 0)));
    // (-9, 9) would lie inside a square end; the octagon cuts that corner off.
    EXPECT_FALSE(poly.IsInside(GenPoint(-9, 9)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetLineOutline(GenPoint(0, 0), GenPoint(1, 0), -2, 0)));

    // Radius 100 and width 20 put the inner arc at 90 and the outer at 110. The centre line ends
    // at (0, 100), and the cap around it has radius 10, so its slanted vertices are off by 7 in x
    // and y.
    EXPECT_TRUE(poly.SetThickArc(GenPoint(0, 0), 0, 900, 100, 20, 0, false));
    EXPECT_EQ(poly.GetCount(), 2 * 17 + 8);  // Z = 16 + 1 for a partial arc
    EXPECT_EQ(poly.Vertices()[0], GenPoint(-10, 100));  // the end cap's middle point
    EXPECT_EQ(poly.Vertices()[1], GenPoint(-7, 93));
    EXPECT_EQ(poly.Vertices()[2], GenPoint(0, 90));  // the inner arc, from the end back
    EXPECT_EQ(poly.Vertices().back(), GenPoint(-7, 107));
    EXPECT_GE(poly.FindVertex(GenPoint(110, 0)), 0);
    EXPECT_FALSE(poly.IsClockwise());
    // Equal start and end angles count as a full turn: 16 vertices per circle, and 2 more in place
    // of the 8 that round off a partial arc.
    EXPECT_TRUE(poly.SetThickArc(GenPoint(0, 0), 0, 0, 100, 20, 0, false));
    EXPECT_EQ(poly.GetCount(), 2 * 16 + 2);
    EXPECT_TRUE(poly.SetThickArc(GenPoint(0, 0), 0, 1800, 100, 20, 5, false));
    EXPECT_TRUE(poly.IsInside(GenPoint(0, 100)));
    EXPECT_FALSE(poly.IsInside(GenPoint(0, 0)));
    EXPECT_TRUE(poly.IsInside(GenPoint(-100, -5)));  // in the round end cap
    // A sweep above 3600 tenths of a degree is refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetThickArc(GenPoint(0, 0), 0, 3700, 100, 20, 0, false)));
}

TEST(GenPolyShapes, RoundedRectangles)
{
    GenPoly poly;
    // The results fit a corner radius of the shorter side divided by the third argument: 40 / 4 is
    // 10 here, 40 / 2 is 20 below, and 3 / 2 falls under the limit of 2.
    EXPECT_TRUE(poly.SetRoundedRect(GenPoint(0, 0), GenPoint(100, 40), 4, 2, false, 0));
    GenRect box;
    poly.GetBoundingRect(box);
    EXPECT_EQ(box, GenRect(0, 0, 100, 40));
    EXPECT_FALSE(poly.IsInsideOrOn(GenPoint(0, 0)));  // the corner is rounded off
    EXPECT_TRUE(poly.IsInside(GenPoint(50, 20)));
    EXPECT_TRUE(poly.SetRoundedRect(GenPoint(0, 0), GenPoint(100, 40), 2, 0, false, 0));
    poly.GetBoundingRect(box);
    EXPECT_EQ(box, GenRect(0, 1, 100, 39));  // the integer circle's top stops one short of its radius
    // An ellipse may repeat a vertex, as the radius 10 one does with (4, 9), but a rounded outline
    // must not. Writing k + 1 < size() avoids the unsigned wrap that size() - 1 would give on an
    // empty outline.
    for (std::size_t k = 0; k + 1 < poly.Vertices().size(); ++k)
        EXPECT_NE(poly.Vertices()[k], poly.Vertices()[k + 1]);
    EXPECT_TRUE(poly.SetRoundedRect(GenPoint(0, 0), GenPoint(100, 3), 2, 0, false, 0));
    EXPECT_EQ(poly.GetCount(), 4);  // a radius below 2 keeps the plain corners
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.SetRoundedRect(GenPoint(0, 0), GenPoint(10, 10), 1, 0, false, 0)));
}

TEST(GenPolyShapes, SmallEditingOperations)
{
    // (5, 5) occurs twice on purpose: FindVertex and RemoveVertex must both act on the first
    // match, index 1.
    GenPoly poly = PolyOf({{0, 0}, {5, 5}, {10, 0}, {5, 5}});
    EXPECT_EQ(poly.FindVertex(GenPoint(5, 5)), 1);
    EXPECT_EQ(poly.FindVertex(GenPoint(6, 5)), -1);
    GenPoint near;
    int index = -1;
    // (10, 0) is 2 away in x and 2 in y, so about 2.8 in a straight line, yet tolerance 2 accepts
    // it: the tolerance applies per axis.
    EXPECT_TRUE(poly.FindVertexNear(near, index, GenPoint(8, 2), 2));
    EXPECT_EQ(near, GenPoint(10, 0));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(poly.FindVertexNear(near, GenPoint(8, 2), 1));
    EXPECT_EQ(poly.RemoveVertex(GenPoint(5, 5)), 1);
    EXPECT_EQ(poly.RemoveVertex(GenPoint(7, 7)), -1);
    GenPoint moved(10, 0);
    // MoveVertex looks up the vertex by its value and also updates the caller's point, so that
    // point can serve for the next lookup.
    poly.MoveVertex(moved, 1, 2);
    EXPECT_EQ(moved, GenPoint(11, 2));
    // Drops the second (5, 5), which RemoveVertex had left in place.
    poly.RemoveLast();
    const std::vector<GenPoint> expected{{0, 0}, {11, 2}};
    EXPECT_EQ(VerticesOf(poly), expected);

    // An end index of -1 stands for the last vertex. The source grows during the call, so its
    // range must be settled before anything is appended.
    EXPECT_TRUE(poly.AppendRange(poly, 0, -1));  // a polygon may append from itself
    const std::vector<GenPoint> doubled{{0, 0}, {11, 2}, {0, 0}, {11, 2}};
    EXPECT_EQ(VerticesOf(poly), doubled);
    EXPECT_ASSERTS(1, EXPECT_FALSE(poly.AppendRange(poly, 0, 9)));

    GenPoly turned = PolyOf({{2, 1}, {3, 1}});
    turned.RotateQuarter(GenPoint(1, 1), 900);
    const std::vector<GenPoint> quarter{{1, 2}, {1, 3}};
    EXPECT_EQ(VerticesOf(turned), quarter);
    // An angle that is not a quarter turn is reported and leaves the vertices as they were.
    EXPECT_ASSERTS(1, turned.RotateQuarter(GenPoint(1, 1), 450));
    EXPECT_EQ(VerticesOf(turned), quarter);
    EXPECT_TRUE(turned.FlipX(GenPoint(0, 0)));
    EXPECT_EQ(turned.Vertices()[0], GenPoint(-1, 2));
    EXPECT_FALSE(GenPoly().FlipY(GenPoint()));
}

TEST(GenPolyShapes, AreaAndNearness)
{
    EXPECT_EQ(PolyOf(kSquare100).GetArea(), 10000.0);
    EXPECT_EQ(PolyOf({{0, 0}, {100, 0}}).GetArea(), 0.0);
    // The legs are 4e9 long, more than a 32-bit int holds, and their product 1.6e19 exceeds a
    // signed 64-bit integer. The area must therefore be worked out in a wider or floating type.
    EXPECT_EQ(PolyOf({{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}}).GetArea(), 8e18);
    const GenPoly square = PolyOf(kSquare100);
    // The tolerance is inclusive: 3 units outside the edge still counts, 4 does not.
    EXPECT_TRUE(square.IsInsideOrNear(GenPoint(103, 50), 3));
    EXPECT_FALSE(square.IsInsideOrNear(GenPoint(104, 50), 3));
}

TEST(GenPolyShapes, RelationsBetweenPolygons)
{
    const GenPoly square = PolyOf(kSquare100);
    GenPoly rotated = PolyOf({{100, 0}, {100, 100}, {0, 100}, {0, 0}});
    // The starting vertex does not matter for the same outline, but the direction does.
    EXPECT_TRUE(square.IsSameOutline(rotated));
    GenPoly reversed = PolyOf({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    EXPECT_FALSE(square.IsSameOutline(reversed));

    const GenPoly inner = PolyOf({{10, 10}, {20, 10}, {20, 20}});
    const GenPoly crossing = PolyOf({{90, 50}, {150, 50}, {150, 60}});
    const GenPoly apart = PolyOf({{200, 0}, {300, 0}, {300, 10}});
    // Containment counts as intersecting, even though no edges cross.
    EXPECT_TRUE(square.PolygonsIntersect(inner));
    EXPECT_TRUE(square.PolygonsIntersect(crossing));
    EXPECT_FALSE(square.PolygonsIntersect(apart));
    EXPECT_TRUE(square.PolygonInside(inner));
    EXPECT_FALSE(square.PolygonInside(crossing));
    // The receiver is the outer polygon. A shared boundary fails the strict test and passes the
    // OrOn one, hence the two answers for the square against itself.
    EXPECT_FALSE(square.PolygonInside(square));
    EXPECT_TRUE(square.PolygonInsideOrOn(square));

    EXPECT_TRUE(square.SegmentInside(GenPoint(10, 10), GenPoint(90, 90)));
    // (0, 10) lies on the left edge, so just the strict form refuses the segment.
    EXPECT_FALSE(square.SegmentInside(GenPoint(0, 10), GenPoint(90, 90)));
    EXPECT_TRUE(square.SegmentInsideOrOn(GenPoint(0, 10), GenPoint(90, 90)));
    EXPECT_FALSE(square.SegmentInsideOrOn(GenPoint(50, 50), GenPoint(150, 50)));
    // Both ends are outside; the segment counts because it passes through the square.
    EXPECT_TRUE(square.SegmentIntersects(GenPoint(-50, 50), GenPoint(150, 50)));
    EXPECT_FALSE(square.SegmentIntersects(GenPoint(-50, 150), GenPoint(150, 150)));
}

TEST(GenPolyShapes, OffsetTypesAndZeroDistance)
{
    const GenPoly square = PolyOf(kSquare100);
    GenPoly expected;
    // ASSERT, since the loop below compares against this outline and would prove nothing if it
    // were missing.
    ASSERT_TRUE(GeomOffsetPolygon(square, 10, &expected));
    // Types 0 to 3 give the same outline as GeomOffsetPolygon, while 4 and 5 hand back the input
    // outline whatever the distance.
    for (int type = 0; type <= 3; ++type) {
        GenPoly out;
        EXPECT_TRUE(square.Offset(out, 10, type));
        EXPECT_EQ(VerticesOf(out), VerticesOf(expected)) << type;
    }
    for (int type = 4; type <= 5; ++type) {
        GenPoly out;
        EXPECT_TRUE(square.Offset(out, 10, type));
        EXPECT_EQ(VerticesOf(out), kSquare100);
    }
    const GenPoly clockwise = PolyOf({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    GenPoly out;
    // Even at distance 0 the result is turned counter-clockwise, so it is the input list reversed
    // and not a plain copy.
    EXPECT_TRUE(clockwise.Offset(out, 0, 2));
    const std::vector<GenPoint> counterClockwise{{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    EXPECT_EQ(VerticesOf(out), counterClockwise);

    GenPoly untouched = PolyOf({{1, 1}});
    // An unknown type asserts but still returns true, and the output polygon keeps its old
    // vertices.
    EXPECT_ASSERTS(1, EXPECT_TRUE(square.Offset(untouched, 10, 6)));
    EXPECT_EQ(VerticesOf(untouched), std::vector<GenPoint>{GenPoint(1, 1)});
}

}  // namespace
