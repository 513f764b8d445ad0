#include "gen/GenEllipse.h"

#include <gtest/gtest.h>

namespace {

TEST(GenEllipse, PointTestsOnAndInsideTheOutline)
{
    const GenEllipse circle(GenPoint(0, 0), 100, 100);
    struct Case {
        GenPoint p;
        bool inExtent;
        bool contains;
    };
    const Case cases[] = {
        {{100, 0}, true, false},  // on the outline
        {{0, -100}, true, false},
        {{0, 0}, true, true},
        {{50, 50}, true, true},
        {{70, 70}, true, false},  // the outline point toward it truncates to itself
        {{71, 71}, false, false},
        {{-69, 69}, true, true},
        {{101, 0}, false, false},
        {{0, 101}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(circle.IsPointInExtent(c.p), c.inExtent) << c.p.x << "," << c.p.y;
        EXPECT_EQ(circle.ContainsPoint(c.p), c.contains) << c.p.x << "," << c.p.y;
    }

    const GenEllipse wide(GenPoint(10, 10), 200, 50);
    EXPECT_TRUE(wide.IsPointInExtent(GenPoint(150, 40)));
    EXPECT_FALSE(wide.IsPointInExtent(GenPoint(150, 50)));
}

TEST(GenEllipse, BoundaryPointTowardAPoint)
{
    const GenEllipse ellipse(GenPoint(0, 0), 200, 100);
    GenPoint out;
    ellipse.BoundaryPointToward(&out, GenPoint(0, -5));  // the top, whatever the side
    EXPECT_EQ(out, GenPoint(0, 100));
    ellipse.BoundaryPointToward(&out, GenPoint(-5, 0));  // the right end
    EXPECT_EQ(out, GenPoint(200, 0));
    ellipse.BoundaryPointToward(&out, GenPoint(-20, -10));
    EXPECT_EQ(out, GenPoint(-141, -70));  // (-100√2, -50√2) truncated toward the centre

    const GenEllipse flat(GenPoint(5, 5), 0, 10);  // no room off its centre line
    flat.BoundaryPointToward(&out, GenPoint(6, 6));
    EXPECT_EQ(out, GenPoint(5, 5));
}

TEST(GenEllipse, RectangleTest)
{
    const GenEllipse circle(GenPoint(0, 0), 100, 100);
    struct Case {
        GenRect r;
        bool meets;
    };
    const Case cases[] = {
        {{200, 200, 300, 300}, false},    // boxes apart
        {{100, 0, 150, 10}, true},        // boxes touch at the outline
        {{-200, -200, 200, 200}, true},   // the ellipse inside r
        {{50, 50, 300, 300}, true},       // a corner inside
        {{80, 80, 300, 300}, false},      // boxes overlap, the corner is outside
        {{-300, -5, 300, 5}, true},       // a thin strip right across
        {{-300, 95, 300, 99}, true},      // across near the top
        {{-300, 101, 300, 300}, false},
        {{75, 75, 300, 300}, false},      // corner just outside (75² + 75² > 100²)
    };
    for (const Case& c : cases)
        EXPECT_EQ(circle.IntersectsRect(&c.r), c.meets) << c.r.x1 << "," << c.r.y1 << " " << c.r.x2 << "," << c.r.y2;
}

}  // namespace
