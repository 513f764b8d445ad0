#include "gen/GenEllipse.h"

#include "gen/GenAssert.h"
#include "gen/GeomMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool Between(std::int64_t lo, std::int64_t value, std::int64_t hi, bool closed)
{
    return closed ? lo <= value && value <= hi : lo < value && value < hi;
}

// (d / half)², where a zero half-axis leaves no room off the centre line.
double AxisShare(double d, int half)
{
    if (d == 0.0)
        return 0.0;
    if (half == 0)
        return std::numeric_limits<double>::infinity();
    return (d / half) * (d / half);
}

}  // namespace

void GenEllipse::BoundaryPointToward(GenPoint* out, const GenPoint& p) const
{
    if (!GEN_CHECK(out != nullptr))
        return;
    if (p.x == centre.x) {
        *out = gen::Shifted(centre, 0, ry);
        return;
    }
    if (p.y == centre.y) {
        *out = gen::Shifted(centre, rx, 0);
        return;
    }
    // Stretching the shorter axis makes a circle of the longer half-axis; the ray's
    // point on that circle, shrunk back, is the ray's point on the ellipse.
    const double dx = static_cast<double>(static_cast<std::int64_t>(p.x) - centre.x);
    const double dy = static_cast<double>(static_cast<std::int64_t>(p.y) - centre.y);
    const double scale = 1.0 / std::sqrt(AxisShare(dx, rx) + AxisShare(dy, ry));
    *out = gen::Shifted(centre, gen::ToInt(std::trunc(dx * scale)), gen::ToInt(std::trunc(dy * scale)));
}

bool GenEllipse::InExtent(const GenPoint& p, bool closed) const
{
    const std::int64_t cx = centre.x;
    const std::int64_t cy = centre.y;
    if (p.x == centre.x)
        return Between(cy - ry, p.y, cy + ry, closed);
    if (p.y == centre.y)
        return Between(cx - rx, p.x, cx + rx, closed);
    GenPoint edge;
    BoundaryPointToward(&edge, p);
    return Between(std::min<std::int64_t>(cx, edge.x), p.x, std::max<std::int64_t>(cx, edge.x), closed) &&
           Between(std::min<std::int64_t>(cy, edge.y), p.y, std::max<std::int64_t>(cy, edge.y), closed);
}

bool GenEllipse::ContainsPoint(const GenPoint& p) const
{
    return InExtent(p, false);
}

bool GenEllipse::IsPointInExtent(const GenPoint& p) const
{
    return InExtent(p, true);
}

bool GenEllipse::IntersectsRect(const GenRect* r) const
{
    if (!GEN_CHECK(r != nullptr))
        return false;
    const std::int64_t left = static_cast<std::int64_t>(centre.x) - rx;
    const std::int64_t right = static_cast<std::int64_t>(centre.x) + rx;
    const std::int64_t bottom = static_cast<std::int64_t>(centre.y) - ry;
    const std::int64_t top = static_cast<std::int64_t>(centre.y) + ry;
    if (std::max<std::int64_t>(left, r->x1) > std::min<std::int64_t>(right, r->x2) ||
        std::max<std::int64_t>(bottom, r->y1) > std::min<std::int64_t>(top, r->y2))
        return false;
    if (left >= r->x1 && right <= r->x2 && bottom >= r->y1 && top <= r->y2)
        return true;
    const GenPoint corners[] = {{r->x1, r->y1}, {r->x2, r->y1}, {r->x2, r->y2}, {r->x1, r->y2}};
    for (const GenPoint& corner : corners) {
        if (IsPointInExtent(corner))
            return true;
    }
    // The boxes overlap, yet no corner of r lies in the ellipse (a thin rectangle across
    // it): the point of r nearest the centre along each axis is also nearest in the
    // ellipse's own scale, so r meets the ellipse exactly when that point lies in it.
    const double nx = static_cast<double>(std::clamp<std::int64_t>(centre.x, r->x1, r->x2) - centre.x);
    const double ny = static_cast<double>(std::clamp<std::int64_t>(centre.y, r->y1, r->y2) - centre.y);
    return AxisShare(nx, rx) + AxisShare(ny, ry) <= 1.0;
}
