/*
 * Checks rotation, mirroring and subtraction of integer points. Rotation has two routes with
 * different precision: exact quarter turns, and a general one whose rounding shows up far from the
 * centre. The expected values pin down both, so a change of route or factor fails here.
 */
#include "gen/GenPoint.h"
#include "gen/tests/GeomTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GenPoint, RotateTakesExactQuarterTurnsAndTheGeneralPathOtherwise)
{
    struct Case {
        GenPoint p;
        int angle;
        GenPoint centre;
        GenPoint expected;
    };
    // For -1800 the factor gives 0.999999999 of a half turn, about 3.14e-9 radians short. At
    // distance 1000000000 that is 3 units, hence y = -3, and a full turn shows twice that, -6.
    const Case kCases[] = {
        {{10, 0}, 900, {0, 0}, {0, 10}},
        {{10, 0}, 1800, {0, 0}, {-10, 0}},
        {{10, 0}, 2700, {0, 0}, {0, -10}},
        {{1000, 0}, 450, {0, 0}, {707, 707}},
        {{10, 0}, -900, {0, 0}, {0, -10}},  // negative angles take the general path
        {{15, 5}, 900, {5, 5}, {5, 15}},
        {{7, 3}, 0, {0, 0}, {7, 3}},
        {{4, 4}, 450, {4, 4}, {4, 4}},  // the centre itself stays
        // The factor 0.000555555555 lies just below 1/1800: far from the centre
        // the general path shows it.
        {{1000000000, 0}, -1800, {0, 0}, {-1000000000, -3}},
        {{1000000000, 0}, 3600, {0, 0}, {1000000000, -6}},
        {{1000000000, 0}, -900, {0, 0}, {2, -1000000000}},
    };
    for (const Case& c : kCases) {
        GenPoint p = c.p;
        p.Rotate(c.angle, c.centre);
        EXPECT_EQ(p, c.expected) << c.angle;
    }
}

TEST(GenPoint, FourQuarterTurnsReturnToTheStart)
{
    const GenPoint centre(-37, 1234);
    // The far start point checks that coordinates near the ends of the int range come back without
    // loss.
    for (const GenPoint start : {GenPoint(5, 9), GenPoint(-100000, 77), GenPoint(2000000000, -2000000000)}) {
        GenPoint p = start;
        for (int turn = 0; turn < 4; ++turn)
            p.Rotate(900, centre);
        EXPECT_EQ(p, start);
    }
}

TEST(GenPoint, RotateRadiansHasExactQuarterTurns)
{
    const double pi = 4.0 * std::atan(1.0);
    GenPoint p(10, 0);
    p.RotateRadians(pi / 2.0, GenPoint());
    EXPECT_EQ(p, GenPoint(0, 10));
    // Each turn starts from the previous result, so pi takes (0, 10) to (0, -10).
    p.RotateRadians(pi, GenPoint());
    EXPECT_EQ(p, GenPoint(0, -10));
    p.RotateRadians(0.0, GenPoint());
    EXPECT_EQ(p, GenPoint(0, -10));
}

TEST(GenPoint, FlipsMirrorAboutThePoint)
{
    GenPoint p(3, 4);
    // Mirroring in x gives 2 * 10 - 3 = 17 and ignores the y of the pivot.
    p.FlipX(GenPoint(10, 0));
    EXPECT_EQ(p, GenPoint(17, 4));
    p.FlipY(GenPoint(0, -1));
    EXPECT_EQ(p, GenPoint(17, -6));
    EXPECT_EQ(GenPoint(5, 7) - GenPoint(2, 9), GenPoint(3, -2));
}

}  // namespace
