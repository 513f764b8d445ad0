/*
 * Gives a segment with a width its area, as outlines, bounding box, hit test and rectangle test,
 * and moves, turns or mirrors its end points in place. ToPolygon picks the square or the octagonal
 * outline builder and drops repeated vertices. IntersectsRect and HitTest both start with the
 * cheap bounding box, then go on to the octagonal outline or to the distance from the centre line.
 * The outline, box and length arithmetic is widened to 64 bits or double, so that far-apart
 * coordinates do not overflow.
 */
#include "gen/GenLine.h"

#include "gen/GenAssert.h"
#include "gen/GenPoly.h"
#include "gen/Geom.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kSqrt2 = 1.414213562;
// 1 / (2 cos 22.5 deg), cos 45 deg and 1 / cos 22.5 deg for the octagonal caps.
constexpr double kOctagonCircumradius = 0.5411961;
constexpr double kCos45 = 0.7071067;
constexpr double kOctagonSecant = 1.0823922;

int RoundToInt(double value)
{
    return gen::ToInt(GeomRound(value));
}

using gen::Shifted;

// Four corners at g to each side of the line and g beyond its ends. Each case orders the ends
// first, so the corners run counter-clockwise with y up. A zero-length line takes the first case
// and gives a square of side 2g.
std::vector<GenPoint> SquareOutline(const GenPoint& p1, const GenPoint& p2, std::int64_t g)
{
    if (p1.y == p2.y) {
        const GenPoint& l = p1.x <= p2.x ? p1 : p2;
        const GenPoint& r = p1.x <= p2.x ? p2 : p1;
        return {Shifted(l, -g, g), Shifted(l, -g, -g), Shifted(r, g, -g), Shifted(r, g, g)};
    }
    if (p1.x == p2.x) {
        const GenPoint& b = p1.y <= p2.y ? p1 : p2;
        const GenPoint& t = p1.y <= p2.y ? p2 : p1;
        return {Shifted(b, -g, -g), Shifted(b, g, -g), Shifted(t, g, g), Shifted(t, -g, g)};
    }
    const GenPoint& a = p1.x < p2.x ? p1 : p2;
    const GenPoint& b = p1.x < p2.x ? p2 : p1;
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    if (dx == std::llabs(dy)) {
        // A corner lies g times the root of 2 from its end point, and on a 45 degree line it falls
        // on an axis, so one offset is zero. For g = 10, r is 14.
        const std::int64_t r = RoundToInt(g * kSqrt2);
        if (dy > 0)
            return {Shifted(a, -r, 0), Shifted(a, 0, -r), Shifted(b, r, 0), Shifted(b, 0, r)};
        return {Shifted(a, 0, r), Shifted(a, -r, 0), Shifted(b, 0, -r), Shifted(b, r, 0)};
    }
    // The corners lie 45 degrees off the line's own direction. For dx = 4, dy = 3 and g = 10, t is
    // 2 and r is 14, so the corners at a are offset by (-14, 2) and (-2, -14).
    const double phi = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + gen::Pi() / 4.0;
    const std::int64_t t = RoundToInt(kSqrt2 * g * std::cos(phi));
    const std::int64_t r = RoundToInt(kSqrt2 * g * std::sin(phi));
    return {Shifted(a, -r, t), Shifted(a, -t, -r), Shifted(b, r, -t), Shifted(b, t, r)};
}

std::vector<GenPoint> OctagonalOutline(const GenPoint& p1, const GenPoint& p2, int width, int expand)
{
    // Distance from an end point to a vertex of an octagon whose flat sides lie at the half-width.
    // Width 100 and expand 0 give 54.12, so f is 54 and h, its share along each axis at 45
    // degrees, is 38.
    const std::int64_t f = RoundToInt((2.0 * expand + width) * kOctagonCircumradius);
    const std::int64_t h = RoundToInt(static_cast<double>(f) * kCos45);
    if (p1.y == p2.y) {
        const GenPoint& l = p1.x <= p2.x ? p1 : p2;
        const GenPoint& r = p1.x <= p2.x ? p2 : p1;
        return {Shifted(l, 0, f),  Shifted(l, -h, h), Shifted(l, -f, 0), Shifted(l, -h, -h), Shifted(l, 0, -f),
                Shifted(r, 0, -f), Shifted(r, h, -h), Shifted(r, f, 0),  Shifted(r, h, h),   Shifted(r, 0, f)};
    }
    if (p1.x == p2.x) {
        const GenPoint& b = p1.y <= p2.y ? p1 : p2;
        const GenPoint& t = p1.y <= p2.y ? p2 : p1;
        return {Shifted(b, -f, 0), Shifted(b, -h, -h), Shifted(b, 0, -f), Shifted(b, h, -h), Shifted(b, f, 0),
                Shifted(t, f, 0),  Shifted(t, h, h),   Shifted(t, 0, f),  Shifted(t, -h, h), Shifted(t, -f, 0)};
    }
    const GenPoint& a = p1.x < p2.x ? p1 : p2;
    const GenPoint& b = p1.x < p2.x ? p2 : p1;
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    if (dx == std::llabs(dy)) {
        if (dy > 0)
            return {Shifted(a, -h, h), Shifted(a, -f, 0), Shifted(a, -h, -h), Shifted(a, 0, -f), Shifted(a, h, -h),
                    Shifted(b, h, -h), Shifted(b, f, 0),  Shifted(b, h, h),   Shifted(b, 0, f),  Shifted(b, -h, h)};
        return {Shifted(a, h, h),   Shifted(a, 0, f),  Shifted(a, -h, h), Shifted(a, -f, 0), Shifted(a, -h, -h),
                Shifted(b, -h, -h), Shifted(b, 0, -f), Shifted(b, h, -h), Shifted(b, f, 0),  Shifted(b, h, h)};
    }
    const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // The same radius as f, but unrounded, so that rounding happens once, in the offsets. w and v
    // follow the line's direction, c and s the direction 45 degrees further round.
    const double u = (width * 0.5 + expand) * kOctagonSecant;
    const std::int64_t w = RoundToInt(u * std::cos(theta));
    const std::int64_t v = RoundToInt(u * std::sin(theta));
    const std::int64_t c = RoundToInt(u * std::cos(theta + gen::Pi() / 4.0));
    const std::int64_t s = RoundToInt(u * std::sin(theta + gen::Pi() / 4.0));
    return {Shifted(a, -v, w), Shifted(a, -s, c), Shifted(a, -w, -v), Shifted(a, -c, -s), Shifted(a, v, -w),
            Shifted(b, v, -w), Shifted(b, s, -c), Shifted(b, w, v),   Shifted(b, c, s),   Shifted(b, -v, w)};
}

}  // namespace

GenLine::GenLine(int width) : m_width(width)
{
    GEN_CHECK(width >= 0);
}

void GenLine::Set(int x1, int y1, int x2, int y2, int width)
{
    Set(GenPoint(x1, y1), GenPoint(x2, y2), width);
}

void GenLine::Set(const GenPoint& p1, const GenPoint& p2, int width)
{
    // -1 is the one negative width let through; any other is reported but still stored.
    GEN_CHECK(width >= 0 || width == -1);
    m_width = width;
    m_p1 = p1;
    m_p2 = p2;
}

// Keeps the present width, unlike Set.
void GenLine::SetPoints(int x1, int y1, int x2, int y2)
{
    m_p1 = GenPoint(x1, y1);
    m_p2 = GenPoint(x2, y2);
}

void GenLine::SetPoints(const GenPoint& p1, const GenPoint& p2)
{
    m_p1 = p1;
    m_p2 = p2;
}

void GenLine::GetPoints(GenPoint* p1, GenPoint* p2) const
{
    *p1 = m_p1;
    *p2 = m_p2;
}

double GenLine::Length() const
{
    const double dx = static_cast<double>(m_p2.x) - m_p1.x;
    const double dy = static_cast<double>(m_p2.y) - m_p1.y;
    return std::sqrt(dx * dx + dy * dy);
}

GenRect* GenLine::GetBoundingRect(GenRect* out) const
{
    // An odd width is halved downwards, so width 5 adds 2 on each side. Width -1 shifts to -1 and
    // draws the sides in by one.
    const std::int64_t half = m_width >> 1;
    *out = GenRect(gen::Saturate(std::min(m_p1.x, m_p2.x) - half), gen::Saturate(std::min(m_p1.y, m_p2.y) - half),
                   gen::Saturate(std::max(m_p1.x, m_p2.x) + half), gen::Saturate(std::max(m_p1.y, m_p2.y) + half));
    // Restores the order of edges that width -1 has crossed: a vertical line at x = 5 gives 6 and
    // 4.
    out->Normalize();
    return out;
}

bool GenLine::ToPolygon(GenPoly* out, int expand, int /*reserved*/, int endStyle) const
{
    // Stays empty for an end style outside 0 to 3; the result is then an empty polygon, and still
    // true.
    std::vector<GenPoint> outline;
    if (endStyle == 0)
        outline = SquareOutline(m_p1, m_p2, static_cast<std::int64_t>(expand) + m_width / 2);
    else if (endStyle >= 1 && endStyle <= 3)
        outline = OctagonalOutline(m_p1, m_p2, m_width, expand);
    out->Clear();
    const std::size_t n = outline.size();
    // A vertex equal to the next one, the last compared with the first, is skipped, so no edge has
    // zero length. A horizontal line with width and expand 0 yields l, l, r, r and keeps two
    // vertices; a zero-length one keeps none.
    for (std::size_t i = 0; i < n; ++i)
        if (outline[i] != outline[(i + 1) % n])
            out->Append(outline[i]);
    return true;
}

bool GenLine::IntersectsRect(const GenRect& r) const
{
    GenRect box;
    GetBoundingRect(&box);
    // Strict comparisons, so boxes that merely touch go on to the finer tests.
    if (box.x1 > r.x2 || r.x1 > box.x2 || box.y1 > r.y2 || r.y1 > box.y2)
        return false;
    if (r.Contains(m_p1) || r.Contains(m_p2))
        return true;
    // Settles the lines that cross r with both end points outside it; octagonal caps stand in for
    // round ends.
    GenPoly outline;
    ToPolygon(&outline, 0, 0, 1);
    return outline.IntersectsRect(r);
}

bool GenLine::HitTest(const GenPoint& p) const
{
    GenRect box;
    if (!GetBoundingRect(&box)->Contains(p))
        return false;
    const int half = m_width / 2;
    if (m_p1.y == m_p2.y && m_p1.x != m_p2.x) {
        GenRect body(m_p1.x, gen::Saturate(static_cast<std::int64_t>(m_p1.y) + half), m_p2.x,
                     gen::Saturate(static_cast<std::int64_t>(m_p1.y) - half));
        body.Normalize();
        if (body.Contains(p))
            return true;
    } else if (m_p1.x == m_p2.x) {
        // A zero-length line comes here too, with a body of no height; the distance test below
        // then gives it its round shape.
        GenRect body(gen::Saturate(static_cast<std::int64_t>(m_p1.x) + half), m_p1.y,
                     gen::Saturate(static_cast<std::int64_t>(m_p1.x) - half), m_p2.y);
        body.Normalize();
        if (body.Contains(p))
            return true;
    }
    // Decides for slanted lines and for the round caps beyond a straight body.
    const double distance = GeomPointSegmentDistance(p.x, p.y, m_p1.x, m_p1.y, m_p2.x, m_p2.y);
    // Truncation widens the hit area by just under one unit: with width 10, a distance of 5.9
    // counts as 5 and hits.
    return std::trunc(distance) <= half;
}

void GenLine::MoveBy(const GenPoint& offset, const GenRect* limit)
{
    // Each end is tested against the limit by itself, before it moves, so a line with one end
    // inside is stretched, not shifted.
    for (GenPoint* p : {&m_p1, &m_p2}) {
        if (limit != nullptr && !limit->Contains(*p))
            continue;
        *p = Shifted(*p, offset.x, offset.y);
    }
}

void GenLine::Rotate(int angle, const GenPoint* centre, const GenRect* limit)
{
    // The remainder keeps its sign: -3700 becomes -100. Multiples of 3600 return before the points
    // are touched, so they bring no rounding.
    angle %= 3600;
    if (angle == 0)
        return;
    const GenPoint pivot = centre != nullptr ? *centre : GenPoint();
    for (GenPoint* p : {&m_p1, &m_p2}) {
        if (limit != nullptr && !limit->Contains(*p))
            continue;
        p->Rotate(angle, pivot);
    }
}

// The ends keep their roles: p1 stays p1, so the line's direction is mirrored along with its
// position.
void GenLine::FlipX(int x)
{
    m_p1.x = gen::Mirror(m_p1.x, x);
    m_p2.x = gen::Mirror(m_p2.x, x);
}

void GenLine::FlipY(int y)
{
    m_p1.y = gen::Mirror(m_p1.y, y);
    m_p2.y = gen::Mirror(m_p2.y, y);
}

// Mirrors the x of one end and leaves the other end alone, which changes the line's slope. The x
// from before the flip is returned, so the caller can put it back.
int GenLine::FlipEndX(bool first, const GenPoint& about)
{
    GenPoint& end = first ? m_p1 : m_p2;
    const int old = end.x;
    end.x = gen::Mirror(end.x, about.x);
    return old;
}
