/*
 * Checks circular arcs given by centre, radius and two angles in tenths of a degree, running
 * counterclockwise from the positive x axis. Coordinates are integers, so expected boxes and
 * vertices are rounded values. Turning and mirroring must move the centre and both angles
 * together, or the arc would no longer cover the same piece of outline. Setters report bad values
 * through the captured asserts but still store them.
 */
#include "gen/GenArc.h"
#include "gen/GenPoly.h"
#include "gen/tests/GeomTestHelpers.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GenArc, EndPointsAndBoundingBoxes)
{
    struct Case {
        int start, end;
        GenRect box;
    };
    // A box covers the end points and each axis extreme the arc passes. For 450..1350 the ends lie
    // at (70.7, 70.7) and (-70.7, 70.7), rounded to 71, and direction 900 lies between them, so
    // the top reaches 100.
    const Case kCases[] = {
        {0, 900, {0, 0, 100, 100}},
        {2700, 900, {0, -100, 100, 100}},  // through direction 0: the right extreme is included
        {0, 0, {-100, -100, 100, 100}},    // a full circle
        {900, 2700, {-100, -100, 0, 100}},
        {450, 1350, {-71, 71, 71, 100}},
    };
    for (const Case& c : kCases) {
        const GenArc arc(GenPoint(0, 0), 100, c.start, c.end);
        GenRect box;
        EXPECT_EQ(*arc.GetBoundingRect(&box), c.box) << c.start << ".." << c.end;
    }
    const GenArc arc(GenPoint(0, 0), 100, 0, 900);
    GenPoint p;
    EXPECT_EQ(*arc.GetStartPoint(&p), GenPoint(100, 0));
    EXPECT_EQ(*arc.GetEndPoint(&p), GenPoint(0, 100));
}

TEST(GenArc, ToPolygonStepsByTheDefaultAngle)
{
    const GenArc circle(GenPoint(0, 0), 100, 0, 0);
    GenPoly poly;
    EXPECT_TRUE(circle.ToPolygon(&poly, 0.0));
    // A step of 0.0 asks for the default, here atan(10 / 100), about 0.0997. That goes 63 times
    // into 2 pi, which gives 64 vertices with the starting one.
    const double step = std::atan(0.1);
    const int stepsInside = static_cast<int>(std::floor(2.0 * 3.14159265358979 / step));
    // Every step; the vertex at 2 pi rounds onto the last step's vertex, so it is not repeated.
    EXPECT_EQ(poly.GetCount(), stepsInside + 1);
    EXPECT_EQ(poly.Vertices().front(), GenPoint(100, 0));
    EXPECT_EQ(poly.Vertices().back(), GenPoint(100, 0));
    EXPECT_EQ(poly.Vertices()[1], GenPoint(100, 10));  // (99.5, 9.95) rounded

    GenPoly quarter;
    // Steps of 45 degrees over a quarter give vertices at 0, 45 and 90 degrees.
    EXPECT_TRUE(GenArc(GenPoint(5, 5), 100, 0, 900).ToPolygon(&quarter, 3.14159265358979 / 4.0));
    EXPECT_EQ(quarter.GetCount(), 3);
    EXPECT_EQ(quarter.Vertices()[2], GenPoint(5, 105));
}

// A step of 0 would never get round the circle, so the bounds on the count demand a usable step
// instead.
TEST(GenArc, ToPolygonOfATinyArcEnds)
{
    // The default step is atan((r div 10) / r): 0 below a radius of 10, undefined at 0.
    for (int radius : {0, 1, 9}) {
        GenPoly poly;
        EXPECT_TRUE(GenArc(GenPoint(3, 3), radius, 0, 0).ToPolygon(&poly, 0.0));
        EXPECT_GT(poly.GetCount(), 1);
        EXPECT_LT(poly.GetCount(), 100);
    }
}

TEST(GenArc, TurnsAndMirrors)
{
    GenArc arc(GenPoint(10, 0), 5, 0, 900);
    EXPECT_TRUE(arc.RotateOrthogonal(GenPoint(0, 0), 900));
    EXPECT_EQ(arc, GenArc(GenPoint(0, 10), 5, 900, 1800));
    // The angles wrap at 3600: 900 + 2700 becomes 0, and 1800 + 2700 = 4500 becomes 900.
    EXPECT_TRUE(arc.RotateOrthogonal(GenPoint(0, 0), 2700));
    EXPECT_EQ(arc, GenArc(GenPoint(10, 0), 5, 0, 900));
    EXPECT_ASSERTS(1, arc.RotateOrthogonal(GenPoint(0, 0), 450));
    EXPECT_EQ(arc, GenArc(GenPoint(10, 0), 5, 450, 1350));  // angles still move

    GenArc general(GenPoint(10, 0), 5, 0, 900);
    EXPECT_TRUE(general.Rotate(GenPoint(0, 0), 900));
    EXPECT_EQ(general, GenArc(GenPoint(0, 10), 5, 900, 1800));
    EXPECT_TRUE(general.Rotate(GenPoint(0, 0), 3600));
    EXPECT_EQ(general, GenArc(GenPoint(0, 10), 5, 900, 1800));

    GenArc flipped(GenPoint(10, 3), 100, 0, 900);
    // Mirroring turns an angle a into 1800 - a and reverses the direction, so start and end change
    // places: 0..900 becomes 900..1800.
    EXPECT_TRUE(flipped.FlipX(GenPoint(0, 0)));
    EXPECT_EQ(flipped, GenArc(GenPoint(-10, 3), 100, 900, 1800));
    GenArc down(GenPoint(10, 3), 100, 0, 900);
    // Here a becomes 3600 - a, again with the ends exchanged: 0..900 becomes 2700..3600.
    EXPECT_TRUE(down.FlipY(GenPoint(0, 0)));
    EXPECT_EQ(down, GenArc(GenPoint(10, -3), 100, 2700, 3600));
}

TEST(GenArc, SettersReportAndStore)
{
    GenArc arc;
    EXPECT_ASSERTS(1, arc.SetStartAngle(3601));
    EXPECT_EQ(arc.GetStartAngle(), 3601);
    EXPECT_ASSERTS(1, arc.SetRadius(-1));
    arc.SetTag(7);
    const GenArc copy(arc);
    EXPECT_EQ(copy.GetTag(), 7);
    EXPECT_TRUE(copy == arc);
    (void)testsupport::TakeAsserts();  // the copy reports the same bad values again
    GenPoint c;
    int radius = 0;
    int start = 0;
    EXPECT_ASSERTS(1, copy.Get(&c, &radius, &start, nullptr));
}

TEST(GenArc, FromEndsAndCentre)
{
    GenArc arc;
    // The given centre is moved onto the perpendicular bisector of the two ends. That is the line
    // y = x here, and the point on it nearest to (3, -3) is (0, 0).
    arc.SetFromEndsAndCentre(GenPoint(100, 0), GenPoint(0, 100), GenPoint(3, -3));
    GenPoint centre;
    EXPECT_EQ(*arc.GetCenter(&centre), GenPoint(0, 0));
    EXPECT_EQ(arc.GetRadius(), 100);
    EXPECT_EQ(arc.GetStartAngle(), 0);
    EXPECT_EQ(arc.GetEndAngle(), 900);

    arc.SetSemicircle(GenPoint(10, 0), GenPoint(-10, 0));
    EXPECT_EQ(*arc.GetCenter(&centre), GenPoint(0, 0));
    EXPECT_EQ(arc.GetStartAngle(), 0);
    EXPECT_EQ(arc.GetEndAngle(), 1800);
    // The bisector is the x axis, so (4, 99) drops to (4, 0).
    arc.SetFromEndsAndCentre(GenPoint(0, -10), GenPoint(0, 10), GenPoint(4, 99));
    EXPECT_EQ(*arc.GetCenter(&centre), GenPoint(4, 0));
}

}  // namespace
