/*
 * Checks turning, mirroring and outlining of ellipses given by a centre and two half axes. Since
 * the axes stay parallel to the coordinate axes, quarter turns swap them, and other angles need a
 * circle or a polygon.
 */
#include "cmn/model/geometry/AppEllipse.h"

#include "cmn/model/geometry/AppPoly.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(AppEllipse, QuarterTurnsExchangeTheHalfAxes)
{
    const GenPoint pivot(0, 0);
    AppEllipse ellipse(GenPoint(100, 0), 30, 10);
    ASSERT_TRUE(ellipse.RotateOrthogonal(&pivot, 900));
    EXPECT_EQ(ellipse, GenEllipse(GenPoint(0, 100), 10, 30));
    ASSERT_TRUE(ellipse.RotateOrthogonal(&pivot, 1800));
    EXPECT_EQ(ellipse, GenEllipse(GenPoint(0, -100), 10, 30));
    EXPECT_ASSERTS(1, ellipse.RotateOrthogonal(&pivot, 450));
    EXPECT_EQ(ellipse, GenEllipse(GenPoint(0, -100), 10, 30));
}

TEST(AppEllipse, CirclesTurnAboutAPivot)
{
    const GenPoint pivot(0, 0);
    AppEllipse circle(GenPoint(0, 1000), 50, 50);
    ASSERT_TRUE(circle.Rotate(&pivot, 900));
    EXPECT_EQ(circle.centre, GenPoint(-1000, 0));
    ASSERT_TRUE(circle.Rotate(&pivot, 450));
    EXPECT_EQ(circle.centre, GenPoint(-707, -707));

    AppEllipse ellipse(GenPoint(0, 1000), 50, 20);
    // With unequal half axes Rotate refuses even a quarter turn; that is left to RotateOrthogonal.
    EXPECT_ASSERTS(1, ellipse.Rotate(&pivot, 900));

    ASSERT_TRUE(circle.FlipX(&pivot));
    ASSERT_TRUE(circle.FlipY(&pivot));
    EXPECT_EQ(circle.centre, GenPoint(707, 707));
}

TEST(AppEllipse, PolygonIsTheEllipseOutlineTurned)
{
    const GenPoint pivot(0, 0);
    const AppEllipse ellipse(GenPoint(1000, 0), 300, 100);
    AppPoly untouched;
    const GenPoint marker(7, 7);
    untouched.AddPoint(&marker);
    // For no turn or a full one, ToPolygon returns true and does not touch the polygon, so the
    // marker survives. A true result therefore does not mean that vertices were written.
    ASSERT_TRUE(ellipse.ToPolygon(&pivot, 0, &untouched));
    ASSERT_TRUE(ellipse.ToPolygon(&pivot, 3600, &untouched));
    EXPECT_EQ(untouched.GetCount(), 1);

    AppPoly expected;
    // The centre (1000, 0) moves to (0, 1000) and the half axes swap, which gives y from 1000 -
    // 300 to 1000 + 300.
    const GenPoint turnedCentre(0, 1000);
    expected.SetEllipse(&turnedCentre, 100, 300, 0, 0);
    AppPoly turned;
    ASSERT_TRUE(ellipse.ToPolygon(&pivot, 900, &turned));
    EXPECT_EQ(turned.GetBox(), expected.GetBox());
    EXPECT_EQ(turned.GetBox(), GenRect(-100, 700, 100, 1300));
}

TEST(AppEllipse, HalfAxesMustNotBeNegative)
{
    EXPECT_ASSERTS(1, AppEllipse(GenPoint(0, 0), -1, 5));
    AppEllipse ellipse;
    EXPECT_ASSERTS(1, ellipse.SetRadiusY(-3));
    ellipse.SetRadiusX(7);
    EXPECT_EQ(ellipse.rx, 7);
}

}  // namespace
