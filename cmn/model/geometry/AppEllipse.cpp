/*
 * Builds an ellipse from a centre and two half-axes, then turns or mirrors it in place. The
 * half-axes stay parallel to the coordinate axes, so only quarter turns keep a true ellipse in
 * this form. For other angles ToPolygon has an AppPoly take the outline and turns that instead.
 */
#include "cmn/model/geometry/AppEllipse.h"

#include "cmn/model/geometry/AppPoly.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"

#include <utility>

AppEllipse::AppEllipse(const GenPoint& center, int radiusX, int radiusY) : GenEllipse(center, radiusX, radiusY)
{
    GEN_CHECK(radiusX >= 0 && radiusY >= 0);
}

void AppEllipse::SetRadiusX(int radius)
{
    GEN_CHECK(radius >= 0);
    rx = radius;
}

void AppEllipse::SetRadiusY(int radius)
{
    GEN_CHECK(radius >= 0);
    ry = radius;
}

bool AppEllipse::ToPolygon(const GenPoint* pivot, int angle, AppPoly* out) const
{
    GEN_CHECK(angle >= 0 && angle <= 3600);
    if (angle == 0 || angle == 3600 || !GEN_CHECK(pivot != nullptr && out != nullptr))
        return true;
    out->SetEllipse(&centre, rx, ry, 0, 0);
    out->Rotate(pivot, angle);
    return true;
}

bool AppEllipse::RotateOrthogonal(const GenPoint* pivot, int angle)
{
    GEN_CHECK(angle % 900 == 0);
    if ((angle != 900 && angle != 1800 && angle != 2700) || !GEN_CHECK(pivot != nullptr))
        return true;
    centre.Rotate(angle, *pivot);
    // A half turn maps the ellipse onto itself, but a quarter turn lays each half-axis along the
    // other: 30 by 10 becomes 10 by 30.
    if (angle != 1800)
        std::swap(rx, ry);
    return true;
}

bool AppEllipse::Rotate(const GenPoint* pivot, int angle)
{
    GEN_CHECK(angle >= 0 && angle <= 3600);
    GEN_CHECK(rx == ry);
    if (!GEN_CHECK(pivot != nullptr))
        return true;
    // Tenths of a degree become radians: 900 gives pi / 2.
    centre.RotateRadians(angle * gen::Pi() / 1800.0, *pivot);
    return true;
}

bool AppEllipse::FlipX(const GenPoint* axis)
{
    if (GEN_CHECK(axis != nullptr))
        centre.FlipX(*axis);
    return true;
}

bool AppEllipse::FlipY(const GenPoint* axis)
{
    if (GEN_CHECK(axis != nullptr))
        centre.FlipY(*axis);
    return true;
}
