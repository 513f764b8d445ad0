#include "cmn/model/geometry/AbstractLineUtils.h"

#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/OctagonUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Abstract45Line L(int x1, int y1, int x2, int y2)
{
    return Abstract45Line(GenPoint(x1, y1), GenPoint(x2, y2));
}

TEST(AbstractLineUtils, PairCodesClassifyCorners)
{
    struct Case {
        int code, kind;
        bool joinable;
    };
    const Case cases[] = {{2, 2, true}, {18, 3, true}, {1, 1, true}, {16, 0, true}, {0, 0, false}, {63, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(JoinCornerKind(c.code), c.kind) << c.code;
        EXPECT_EQ(IsJoinablePair(c.code), c.joinable) << c.code;
    }
    EXPECT_FALSE(JoinDiagonalFlag(2, true, false));
    EXPECT_TRUE(JoinDiagonalFlag(2, false, true));
    EXPECT_FALSE(JoinDiagonalFlag(1, true, true));
    EXPECT_TRUE(JoinDiagonalFlag(11, false, false));
}

TEST(AbstractLineUtils, OrientationRunsTheRowOfTheCode)
{
    const std::vector<GenPoint> a = {{1, 2}, {3, 4}};
    const std::vector<GenPoint> b = {{5, 6}};
    std::vector<GenPoint> first = a, second = b;
    OrientJoinOutlines(16, false, false, false, &first, &second);
    EXPECT_EQ(first, b) << "equal widths: reversed and swapped";
    EXPECT_EQ(second, (std::vector<GenPoint>{{3, 4}, {1, 2}}));
    first = a;
    second = b;
    OrientJoinOutlines(16, true, false, false, &first, &second);
    EXPECT_EQ(first, (std::vector<GenPoint>{{-5, 6}}));
    EXPECT_EQ(second, (std::vector<GenPoint>{{-1, 2}, {-3, 4}}));
}

TEST(AbstractLineUtils, OctagonSidesDistancesAndJogs)
{
    int first = -1, last = -1;
    OctagonSideRange(L(0, 10, 10, 0), true, &first, &last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 7);
    OctagonSideRange(L(0, 0, 10, 0), false, &first, &last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 2);

    EXPECT_EQ(DistanceToLine(L(0, 0, 10, 10), GenPoint(0, 10)), 7);
    EXPECT_EQ(DistanceToLine(L(0, 5, 10, 5), GenPoint(3, -4)), 9);
}

TEST(AbstractLineUtils, PathsDropUselessJointsAndRefuseLoneWideOnes)
{
    const std::vector<Abstract45Line> path = {L(0, 0, 100, 0), L(100, 0, 100, 0), L(100, 0, 200, 0)};
    EXPECT_FALSE(HasLoneWideJoint(path, {10, 40, 10})) << "a straight joint is no corner";
    const std::vector<Abstract45Line> corner = {L(0, 0, 100, 0), L(100, 0, 100, 0), L(100, 0, 100, 100)};
    EXPECT_TRUE(HasLoneWideJoint(corner, {10, 40, 10}));

    std::vector<Abstract45Line> kept;
    std::vector<int> widths;
    PreparePathSegments(path, {10, 5, 10}, &kept, &widths);
    EXPECT_EQ(kept.size(), 2u) << "a narrow joint adds nothing";
    EXPECT_EQ(widths, (std::vector<int>{10, 10}));

    AbstractPolygon hull;
    std::vector<Abstract45Octagon> octagons;
    PathOctagons(path, {10, 40, 10}, &hull, &octagons);
    EXPECT_EQ(octagons.size(), 3u);
    EXPECT_TRUE(hull.IsPointInsideOrOn(GenPoint(100, 19)));
    EXPECT_TRUE(hull.IsPointInsideOrOn(GenPoint(-5, 0)));
}

}  // namespace
