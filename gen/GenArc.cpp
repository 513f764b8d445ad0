/*
 * Describes a circular arc by centre, radius and two angles in tenths of a degree, and works out
 * end points, bounding box and polyline from these on demand. The end angle may lie at or below
 * the start; code that follows the sweep first adds 3600 to it, so that start to end is one rising
 * interval. Turning and mirroring alter the centre and the angles and keep the counter-clockwise
 * order, which is why a flip swaps the two ends.
 */
#include "gen/GenArc.h"

#include "gen/GenAssert.h"
#include "gen/GenPoly.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool AngleInRange(int angle)
{
    return angle >= 0 && angle <= 3600;
}

// Reflects a direction in the vertical axis (180 degrees minus the angle) and keeps it within
// 0..3600: 300 gives 1500, while 2000 would give -200 and so takes the other branch to 3400.
int Mirrored(int angle)
{
    return angle > 1800 ? 5400 - angle : 1800 - angle;
}

}  // namespace

GenPoint GeomPointAtAngle(const GenPoint& centre, int radius, int angle)
{
    double cs = 0.0;
    double sn = 0.0;
    // The axis directions bypass cos and sin, which are not exact there: the computed cosine of 90
    // degrees is about 6e-17, not 0. 3600 takes the general branch, where rounding absorbs the
    // error.
    switch (angle) {
    case 0:
        cs = 1.0;
        break;
    case 900:
        sn = 1.0;
        break;
    case 1800:
        cs = -1.0;
        break;
    case 2700:
        sn = -1.0;
        break;
    default: {
        const double theta = angle * gen::Pi() / 1800.0;
        cs = std::cos(theta);
        sn = std::sin(theta);
        break;
    }
    }
    // The rounded offset is added in 64 bits, so a point beyond the range of int is clamped
    // instead of wrapping round.
    return GenPoint(gen::Saturate(centre.x + static_cast<std::int64_t>(gen::ToInt(GeomRound(radius * cs)))),
                    gen::Saturate(centre.y + static_cast<std::int64_t>(gen::ToInt(GeomRound(radius * sn)))));
}

GenArc::GenArc(const GenPoint& centre, int radius, int start, int end) : m_centre(centre)
{
    SetRadius(radius);
    SetStartAngle(start);
    SetEndAngle(end);
}

GenArc::GenArc(int x, int y, int radius, int start, int end) : GenArc(GenPoint(x, y), radius, start, end) {}

// Copies through the setters, so their checks run on every copy; the copy constructor comes here
// too. The tag is copied although operator== ignores it.
GenArc& GenArc::operator=(const GenArc& other)
{
    m_centre = other.m_centre;
    SetRadius(other.m_radius);
    SetStartAngle(other.m_start);
    SetEndAngle(other.m_end);
    m_tag = other.m_tag;
    return *this;
}

bool GenArc::operator==(const GenArc& other) const
{
    return m_centre == other.m_centre && m_radius == other.m_radius && m_start == other.m_start &&
           m_end == other.m_end;
}

void GenArc::SetRadius(int radius)
{
    GEN_CHECK(radius >= 0);
    m_radius = radius;
}

void GenArc::SetStartAngle(int angle)
{
    GEN_CHECK(AngleInRange(angle));
    m_start = angle;
}

void GenArc::SetEndAngle(int angle)
{
    GEN_CHECK(AngleInRange(angle));
    m_end = angle;
}

GenPoint* GenArc::GetCenter(GenPoint* out) const
{
    *out = m_centre;
    return out;
}

void GenArc::Get(GenPoint* centre, int* radius, int* start, int* end) const
{
    *centre = m_centre;
    if (GEN_CHECK(radius != nullptr))
        *radius = m_radius;
    if (GEN_CHECK(start != nullptr))
        *start = m_start;
    if (GEN_CHECK(end != nullptr))
        *end = m_end;
}

GenPoint* GenArc::GetStartPoint(GenPoint* out) const
{
    *out = GeomPointAtAngle(m_centre, m_radius, m_start);
    return out;
}

GenPoint* GenArc::GetEndPoint(GenPoint* out) const
{
    *out = GeomPointAtAngle(m_centre, m_radius, m_end);
    return out;
}

// `p` need not be the exact centre. It is projected onto the perpendicular bisector of the chord
// from `start` to `end`, so that both ends are equally far from the result, up to rounding.
void GenArc::SetFromEndsAndCentre(const GenPoint& start, const GenPoint& end, const GenPoint& p)
{
    GenPoint centre;
    if (start.x == end.x) {
        // A vertical chord has no finite slope, and its bisector is horizontal: x comes from `p`,
        // y from the chord's middle. The sum is taken in 64 bits because two int coordinates can
        // overflow.
        centre = GenPoint(p.x, static_cast<int>((static_cast<std::int64_t>(start.y) + end.y) / 2));
    } else if (start.y == end.y) {
        centre = GenPoint(static_cast<int>((static_cast<std::int64_t>(start.x) + end.x) / 2), p.y);
    } else {
        // Both coordinates differ here, so the chord's slope e is neither zero nor infinite. The
        // bisector's slope f has the opposite sign, which keeps f - e below from being zero.
        const double e = (static_cast<double>(end.y) - start.y) / (static_cast<double>(end.x) - start.x);
        const double f = -1.0 / e;
        const double mx = static_cast<double>((static_cast<std::int64_t>(start.x) + end.x) / 2);
        const double my = static_cast<double>((static_cast<std::int64_t>(start.y) + end.y) / 2);
        // Meets the bisector with the parallel to the chord through `p`. For ends (0,0) and
        // (10,10) and p (12,0), x is (0 - 12 - 5 - 5) / -2 = 11 and y is -1, at equal distance
        // from both ends.
        const double x = (p.y - e * p.x - my + f * mx) / (f - e);
        const double y = p.y + e * (x - p.x);
        centre = GenPoint(gen::ToInt(GeomRound(x)), gen::ToInt(GeomRound(y)));
    }
    m_centre = centre;
    m_radius = GeomDistance(centre, start);
    m_start = GeomAngle(centre, start);
    m_end = GeomAngle(centre, end);
}

// The midpoint already lies on the bisector, so it remains the centre. The arc runs
// counter-clockwise, so exchanging the arguments gives the other half of the circle.
void GenArc::SetSemicircle(const GenPoint& start, const GenPoint& end)
{
    GenPoint middle;
    GeomMidpoint(&middle, start, end);
    SetFromEndsAndCentre(start, end, middle);
}

bool GenArc::Rotate(const GenPoint& pivot, int angle)
{
    GEN_CHECK(AngleInRange(angle));
    if (angle == 0 || angle == 3600)
        return true;
    const double theta = angle * gen::Pi() / 1800.0;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const double cx = m_centre.x;
    const double cy = m_centre.y;
    const double px = pivot.x;
    const double py = pivot.y;
    m_centre.x = gen::ToInt(GeomRound(cx * cs - cy * sn + px * (1.0 - cs) + py * sn));
    m_centre.y = gen::ToInt(GeomRound(cx * sn + cy * cs + py * (1.0 - cs) - px * sn));
    // A stored 3600 wraps to 0 here. A full circle kept as 0 to 3600 and turned by 900 becomes 900
    // to 900, which still means a full circle.
    m_start = (angle + m_start) % 3600;
    m_end = (angle + m_end) % 3600;
    return true;
}

// Quarter turns in pure integer arithmetic, free of the rounding in Rotate. About pivot (10,10),
// 900 moves a centre at (15,12) to (8,15).
bool GenArc::RotateOrthogonal(const GenPoint& pivot, int angle)
{
    const std::int64_t px = pivot.x;
    const std::int64_t py = pivot.y;
    const std::int64_t cx = m_centre.x;
    const std::int64_t cy = m_centre.y;
    switch (angle) {
    case 0:
    case 3600:
        return true;
    case 900:
        m_centre = GenPoint(gen::Saturate(px + py - cy), gen::Saturate(py + cx - px));
        break;
    case 1800:
        m_centre = GenPoint(gen::Saturate(2 * px - cx), gen::Saturate(2 * py - cy));
        break;
    case 2700:
        m_centre = GenPoint(gen::Saturate(px + cy - py), gen::Saturate(py + px - cx));
        break;
    default:
        GEN_FAIL();
        break;
    }
    m_start = (angle + m_start) % 3600;
    m_end = (angle + m_end) % 3600;
    return true;
}

bool GenArc::FlipX(const GenPoint& about)
{
    GEN_CHECK(m_start <= 3600 && m_end <= 3600);
    m_centre.x = gen::Mirror(m_centre.x, about.x);
    // Mirroring reverses the direction of travel, so the old end becomes the new start: 0 to 900
    // turns into 900 to 1800. The new start waits in a local because m_start is still needed for
    // the new end.
    const int start = Mirrored(m_end);
    m_end = Mirrored(m_start);
    m_start = start;
    return true;
}

bool GenArc::FlipY(const GenPoint& about)
{
    GEN_CHECK(m_start <= 3600 && m_end <= 3600);
    m_centre.y = gen::Mirror(m_centre.y, about.y);
    const int start = 3600 - m_end;
    m_end = 3600 - m_start;
    m_start = start;
    return true;
}

// Starts from the box of the two end points and widens it to the circle's extreme on each axis
// direction that the sweep passes.
GenRect* GenArc::GetBoundingRect(GenRect* out) const
{
    GEN_CHECK((AngleInRange(m_start) || m_start == -1) && (AngleInRange(m_end) || m_end == -1));
    GenPoint s;
    GenPoint e;
    GetStartPoint(&s);
    GetEndPoint(&e);
    int x1 = std::min(s.x, e.x);
    int y1 = std::min(s.y, e.y);
    int x2 = std::max(s.x, e.x);
    int y2 = std::max(s.y, e.y);
    const int start = m_start;
    const int end = m_end <= m_start ? m_end + 3600 : m_end;
    GEN_CHECK(end >= 0 && end <= 7199);
    const int top = gen::Saturate(static_cast<std::int64_t>(m_centre.y) + m_radius);
    const int bottom = gen::Saturate(static_cast<std::int64_t>(m_centre.y) - m_radius);
    const int left = gen::Saturate(static_cast<std::int64_t>(m_centre.x) - m_radius);
    const int right = gen::Saturate(static_cast<std::int64_t>(m_centre.x) + m_radius);
    // The second test finds the same direction one turn later. An arc from 3000 to 1000 has end
    // 4600, so it passes 4500 (the top) and 3600 (the right side). An extreme exactly at an end is
    // already in the box, hence the strict comparisons.
    if ((start < 900 && 900 < end) || (start > 900 && end > 4500))
        y2 = std::max(y2, top);
    if ((start < 1800 && 1800 < end) || (start > 1800 && end > 5400))
        x1 = std::min(x1, left);
    if ((start < 2700 && 2700 < end) || (start > 2700 && end > 6300))
        y1 = std::min(y1, bottom);
    if (end > 3600)
        x2 = std::max(x2, right);
    *out = GenRect(x1, y1, x2, y2);
    out->Normalize();
    return out;
}

bool GenArc::ToPolygon(GenPoly* out, double step) const
{
    const double thetaS = m_start * gen::Pi() / 1800.0;
    const double thetaE = (m_end <= m_start ? m_end + 3600 : m_end) * gen::Pi() / 1800.0;
    // The integer division gives a tenth of the radius, so the default is about 0.1 radian: a
    // quarter circle of radius 100 yields 16 points and then its end point.
    if (step == 0.0 && m_radius > 0)
        step = std::atan(static_cast<double>(m_radius / 10) / m_radius);
    // Below a radius of 10 the default step would be 0 (and undefined at 0):
    // such arcs take the density of larger ones so the walk ends.
    if (!(step > 0.0))
        step = std::atan(0.1);
    auto pointAt = [&](double theta) {
        return GenPoint(gen::ToInt(GeomRound(m_centre.x + m_radius * std::cos(theta))),
                        gen::ToInt(GeomRound(m_centre.y + m_radius * std::sin(theta))));
    };
    double theta = thetaS;
    double last = thetaS;
    GenPoint lastPoint;
    for (; theta <= thetaE; theta += step) {
        lastPoint = pointAt(theta);
        out->Append(lastPoint);
        last = theta;
    }
    // The summed steps seldom land exactly on the end angle, so the end is added separately,
    // unless it rounds to the point just appended.
    if (last != thetaE) {
        const GenPoint endPoint = pointAt(thetaE);
        if (endPoint != lastPoint)
            out->Append(endPoint);
    }
    return true;
}
