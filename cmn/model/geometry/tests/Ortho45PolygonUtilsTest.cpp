#include "cmn/model/geometry/Ortho45PolygonUtils.h"

#include "cmn/model/geometry/AppPoly.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    EXPECT_EQ(VerticesOf(spike), (std::vector<GenPoint>{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}));

    AppPoly square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    RemoveSpikes(&square);
    EXPECT_EQ(square.GetCount(), 4);
}

}  // namespace
