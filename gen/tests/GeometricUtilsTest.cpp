/*
 * Fixes the exact conventions of the vector and angle helpers: how halves round, which roots are
 * cut, what degenerate input returns and which outputs stay untouched. Angles appear both in
 * radians and in tenths of a degree. Several checks compare doubles with plain equality on
 * purpose, because axis and diagonal directions must come out exact. Coordinates near the ends of
 * the int range guard the arithmetic against overflow.
 */
#include "gen/GeometricUtils.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kPi = 4.0 * std::atan(1.0);

TEST(GeometricUtils, GeomRoundGoesHalfAwayFromZero)
{
    const struct {
        double x, expected;
    } kCases[] = {{0.5, 1}, {-0.5, -1}, {1.4999, 1}, {2.5, 3}, {-2.5, -3}, {-2.4, -2}, {0.0, 0}, {1.5, 2}, {-1.5, -2}};
    for (const auto& c : kCases)
        EXPECT_EQ(GeomRound(c.x), c.expected) << c.x;
}

TEST(GeometricUtils, GeomSolveQuadraticTruncatesItsRoots)
{
    int r1 = 99;
    int r2 = 99;
    // The larger root comes first.
    EXPECT_TRUE(GeomSolveQuadratic(1, 0, -4, &r1, &r2));
    EXPECT_EQ(r1, 2);
    EXPECT_EQ(r2, -2);
    EXPECT_TRUE(GeomSolveQuadratic(1, 0, -3, &r1, &r2));  // +-1.73 cut toward zero
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(r2, -1);
    // Reset to 99 so that the checks below show a failed call writes neither root. The first call
    // is not quadratic, the second has no real root.
    r1 = r2 = 99;
    EXPECT_FALSE(GeomSolveQuadratic(0, 1, 1, &r1, &r2));
    EXPECT_FALSE(GeomSolveQuadratic(1, 0, 1, &r1, &r2));
    EXPECT_EQ(r1, 99);
    EXPECT_EQ(r2, 99);
}

TEST(GeometricUtils, GeomDistanceIsExactOnAxesAndDiagonals)
{
    // Results are rounded, so (7, 7) at 9.9 gives 10, and capped at the largest int: a true
    // distance of 4000000000 comes back as 2147483647.
    const struct {
        GenPoint a, b;
        int expected;
    } kCases[] = {
        {{0, 0}, {3, 4}, 5},
        {{0, 0}, {7, 7}, 10},
        {{0, 0}, {0, -5}, 5},
        {{4, 4}, {4, 4}, 0},
        // 64-bit differences: the far corners of the coordinate range do not overflow.
        {{-2000000000, 0}, {2000000000, 0}, 2147483647},
        {{-1000000000, -1000000000}, {1000000000, 1000000000}, 2147483647},
        {{-1000000000, 0}, {1000000000, 3}, 2000000000},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GeomDistance(c.a, c.b), c.expected);
}

TEST(GeometricUtils, GeomAngleInTenths)
{
    const GenPoint origin;
    // Two equal points have no direction and answer 900. For (1000000, -1) the angle is about
    // 3599.9994 tenths, which rounds up to a full turn and must wrap to 0.
    const struct {
        GenPoint to;
        int expected;
    } kCases[] = {
        {{-1, 0}, 1800}, {{0, -1}, 2700}, {{1, -1}, 3150}, {{0, 0}, 900}, {{1, 1}, 450},
        {{1000000, -1}, 0},  // a hair below the axis rounds to 3600, which is 0
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GeomAngle(origin, c.to), c.expected);
    EXPECT_DOUBLE_EQ(GeomAngleRadians(origin, GenPoint(0, 0)), kPi / 2.0);
    EXPECT_EQ(GeomAngleRadians(origin, GenPoint(5, 0)), 0.0);
}

TEST(GeometricUtils, GeomVectorAngleIsExactOnAxesAndDiagonals)
{
    // The first argument plays the part of y, as in atan2: (0, -2) points along negative x, hence
    // pi. Negative angles are moved up by a full turn.
    EXPECT_EQ(GeomVectorAngle(0, -2), kPi);
    EXPECT_EQ(GeomVectorAngle(3, -3), 3.0 * kPi / 4.0);
    EXPECT_EQ(GeomVectorAngle(-3, 3), 7.0 * kPi / 4.0);
    EXPECT_EQ(GeomVectorAngle(0, 0), 0.0);
    EXPECT_EQ(GeomVectorAngle(-1, 0), 3.0 * kPi / 2.0);
    EXPECT_NEAR(GeomVectorAngle(-1, 2), 2.0 * kPi + std::atan2(-1.0, 2.0), 1e-15);
}

TEST(GeometricUtils, SweepsAndMidpoints)
{
    // The sweep runs counter-clockwise and wraps: 100 - 3500 + 3600 = 200, while the reverse order
    // gives the remaining 3400.
    EXPECT_EQ(GeomAngleSweep(3500, 100), 200);
    EXPECT_EQ(GeomAngleSweep(100, 3500), 3400);
    EXPECT_EQ(GeomAngleSweep(-900, 900), 1800);
    GenPoint m;
    // Halves are cut toward zero, so -1.5 becomes -1. The sum 4000000000 in the next check does
    // not fit in a 32-bit int.
    EXPECT_EQ(*GeomMidpoint(&m, GenPoint(-3, 0), GenPoint(0, 0)), GenPoint(-1, 0));
    EXPECT_EQ(*GeomMidpoint(&m, GenPoint(2000000000, 1), GenPoint(2000000000, 1)), GenPoint(2000000000, 1));
    EXPECT_EQ(*GeomMidpoint(&m, GenPoint(2000000000, 0), GenPoint(2000000001, 0)), GenPoint(2000000000, 0));
}

TEST(GeometricUtils, AngleKindAndSectors)
{
    // The answer has the opposite sign to the dot product: 0 for a right angle, -1 for an acute
    // one, 1 for an obtuse one. A zero vector also gives 0.
    EXPECT_EQ(GeomAngleKind(GenPoint(1, 0), GenPoint(0, 1)), 0);
    EXPECT_EQ(GeomAngleKind(GenPoint(1, 0), GenPoint(1, 1)), -1);
    EXPECT_EQ(GeomAngleKind(GenPoint(1, 0), GenPoint(-1, 1)), 1);
    EXPECT_EQ(GeomAngleKind(GenPoint(0, 0), GenPoint(-1, 1)), 0);

    const GenPoint u(1, 0);
    const GenPoint w(0, 1);
    EXPECT_TRUE(GeomVectorInSector(u, w, GenPoint(1, 1)));
    EXPECT_TRUE(GeomVectorInSector(u, w, GenPoint(5, 0)));    // on a leg
    EXPECT_FALSE(GeomVectorInSector(u, w, GenPoint(-5, 0)));  // on the leg's line, other way
    EXPECT_FALSE(GeomVectorInSector(u, w, GenPoint(-1, -1)));
    EXPECT_TRUE(GeomVectorInSector(u, GenPoint(-1, 0), GenPoint(3, 4)));   // opposite legs
    EXPECT_FALSE(GeomVectorInSector(u, GenPoint(2, 0), GenPoint(3, 4)));  // legs the same way

    // A zero vector is reported once by an assertion and the product is still returned as 0.
    EXPECT_ASSERTS(1, EXPECT_EQ(GeomCross(GenPoint(0, 0), GenPoint(1, 2)), 0.0));
    EXPECT_EQ(GeomCross(GenPoint(2, 0), GenPoint(0, 3)), 6.0);
}

TEST(GeometricUtils, VectorsProjectAndIntersect)
{
    GenProjection projection;
    // Splits (3, 4) into the part along (10, 0), which is (3, 0), and the part across it, (0, 4).
    // The target's length does not affect the result.
    GeomProjectVector(GenVector{3, 4}, GenVector{10, 0}, &projection);
    EXPECT_DOUBLE_EQ(projection.projected.x, 3.0);
    EXPECT_DOUBLE_EQ(projection.rejected.y, 4.0);
    EXPECT_DOUBLE_EQ(projection.rejectedLength, 4.0);
    EXPECT_DOUBLE_EQ(GeomPointLineDistance(GenPoint(0, 0), GenPoint(10, 0), GenPoint(5, -7)), 7.0);

    GenLineEquation line;
    EXPECT_FALSE(GeomLineEquation(GenPoint(1, 1), GenPoint(1, 1), &line));
    EXPECT_TRUE(GeomLineEquation(GenPoint(0, 2), GenPoint(4, 2), &line));
    // A point lies on the line when nx * x + ny * y equals offset. (17, 2) is on y = 2 though
    // outside the two defining points.
    EXPECT_DOUBLE_EQ(line.nx * 17 + line.ny * 2, line.offset);

    GenVector out;
    EXPECT_FALSE(GeomIntersectRays(GenVector{0, 0}, GenVector{1, 1}, GenVector{0, 5}, GenVector{2, 2}, &out));
    EXPECT_TRUE(GeomIntersectRays(GenVector{0, 3}, GenVector{1, 0}, GenVector{7, 0}, GenVector{0, 1}, &out));
    EXPECT_EQ(out.x, 7.0);
    EXPECT_EQ(out.y, 3.0);
    // Opposite directions are parallel too, so no meeting point is reported.
    EXPECT_FALSE(GeomIntersectRays(GenVector{0, 3}, GenVector{0, 1}, GenVector{7, 0}, GenVector{0, -1}, &out));

    GenPoint p;
    // Each component is rounded half away from zero: -2.5 becomes -3 and 2.5 becomes 3, giving (7,
    // 13).
    EXPECT_EQ(*GeomOffsetPoint(&p, GenVector{-2.5, 2.5}, GenPoint(10, 10)), GenPoint(7, 13));
    GenVector scaled{1, 1};
    // Squaring 1e308 overflows a double, yet the result must be a plain 0 and not NaN. Starting
    // from {1, 1} shows that the target was written.
    EXPECT_EQ(GeomVectorScale(&scaled, GenVector{1e308, 1e308}, 0.0)->x, 0.0);
}

}  // namespace
