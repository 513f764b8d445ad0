// Shape builders and polygon-to-polygon relations of GenPoly.
#include "gen/GenAssert.h"
#include "gen/GenLine.h"
#include "gen/GenPoly.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"
#include "gen/GeomOffset.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Arc point counts are capped so a tiny step cannot exhaust memory.
constexpr double kMaxArcPoints = 1 << 20;
// With no step given an arc gets the fewest points a caller may ask for.
constexpr int kMinArcPoints = 16;

GenPoint RoundedPoint(double x, double y)
{
    return GenPoint(gen::ToInt(GeomRound(x)), gen::ToInt(GeomRound(y)));
}

bool BoxesMeet(const GenRect& a, const GenRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Answers the number of arc steps; callers loop from 0 to n and so place n + 1 points. Radius 100
// over a quarter turn with step 50 gives ceil(3.14) = 4, raised to 16 unless exactCount is set.
// The clamp precedes the cast to keep it in int range, and its floor of 1 keeps the callers'
// division by n valid.
int ArcPointCount(double radius, double sweep, double step, bool exactCount)
{
    double n = step > 0.0 ? std::ceil(radius * sweep / step) : kMinArcPoints;
    if (!exactCount)
        n = std::max(n, static_cast<double>(kMinArcPoints));
    return static_cast<int>(std::clamp(n, 1.0, kMaxArcPoints));
}

}  // namespace

int GenPoly::FindVertex(const GenPoint& p) const
{
    const auto it = std::find(m_points.begin(), m_points.end(), p);
    return it == m_points.end() ? -1 : static_cast<int>(it - m_points.begin());
}

bool GenPoly::FindVertexNear(GenPoint& out, int& index, const GenPoint& p, int tolerance) const
{
    GEN_CHECK(tolerance >= 0);
    // In 64 bits p.x - t and p.x + t cannot overflow. The first match in vertex order wins, not
    // the nearest; without one, out and index keep their values.
    const std::int64_t t = tolerance;
    for (int k = 0; k < GetCount(); ++k) {
        const GenPoint& v = m_points[static_cast<std::size_t>(k)];
        if (v.x >= p.x - t && v.x <= p.x + t && v.y >= p.y - t && v.y <= p.y + t) {
            out = v;
            index = k;
            return true;
        }
    }
    return false;
}

bool GenPoly::FindVertexNear(GenPoint& out, const GenPoint& p, int tolerance) const
{
    int index = 0;
    return FindVertexNear(out, index, p, tolerance);
}

int GenPoly::RemoveVertex(const GenPoint& p)
{
    const int index = FindVertex(p);
    if (index >= 0)
        RemoveAt(index);
    return index;
}

void GenPoly::RemoveLast()
{
    if (!m_points.empty())
        m_points.pop_back();
}

bool GenPoly::AppendRange(const GenPoly& source, int from, int to)
{
    const int n = source.GetCount();
    // A negative end means the last vertex. For an empty source that leaves to at -1, so from 0
    // passes the check and nothing is appended.
    if (to < 0)
        to = n - 1;
    if (!GEN_CHECK(from >= 0 && to < n))
        return false;
    if (from > to)
        return true;
    // Copied first: the source may be this polygon.
    const std::vector<GenPoint> range(source.m_points.begin() + from, source.m_points.begin() + to + 1);
    m_points.insert(m_points.end(), range.begin(), range.end());
    return true;
}

void GenPoly::MoveVertex(GenPoint& p, int dx, int dy)
{
    const int index = FindVertex(p);
    if (index < 0)
        return;
    GenPoint& v = m_points[static_cast<std::size_t>(index)];
    v = gen::Shifted(v, dx, dy);
    // The caller's point follows the vertex, so it can name the same vertex in a later move.
    p = v;
}

void GenPoly::MoveVertex(GenPoint& p1, GenPoint& p2, int dx, int dy)
{
    MoveVertex(p1, dx, dy);
    MoveVertex(p2, dx, dy);
}

// The vertex order is kept while the shape is mirrored, so a clockwise outline comes out
// counter-clockwise, and the reverse.
bool GenPoly::FlipX(const GenPoint& about)
{
    if (m_points.empty())
        return false;
    for (GenPoint& p : m_points)
        p.FlipX(about);
    return true;
}

bool GenPoly::FlipY(const GenPoint& about)
{
    if (m_points.empty())
        return false;
    for (GenPoint& p : m_points)
        p.FlipY(about);
    return true;
}

void GenPoly::RotateQuarter(const GenPoint& pivot, int angle)
{
    GEN_CHECK(angle % 900 == 0);
    // Zero, whole turns and negative angles leave the outline as it is. The three angles let
    // through take the integer path of GenPoint::Rotate, so repeated turns add no rounding.
    if (angle != 900 && angle != 1800 && angle != 2700)
        return;
    for (GenPoint& p : m_points)
        p.Rotate(angle, pivot);
}

double GenPoly::GetArea() const
{
    const int n = GetCount();
    if (n < 3)
        return 0.0;
    // Sums the cross products of neighbouring vertices, which is twice the signed area: (0,0),
    // (4,0), (4,2), (0,2) gives 0 + 8 + 8 + 0 = 16, so 8. Loops of a self-crossing outline that
    // run opposite ways cancel.
    long double sum = 0.0L;
    for (int k = 0; k < n; ++k) {
        const GenPoint& a = m_points[static_cast<std::size_t>(k)];
        const GenPoint& b = m_points[static_cast<std::size_t>((k + 1) % n)];
        sum += static_cast<long double>(a.x) * b.y - static_cast<long double>(a.y) * b.x;
    }
    return static_cast<double>(std::fabs(sum) / 2.0L);
}

// The first vertex may differ, but the direction must agree. Two empty outlines do not count as
// the same.
bool GenPoly::IsSameOutline(const GenPoly& other) const
{
    if (GetCount() != other.GetCount() || m_points.empty())
        return false;
    const int start = other.FindVertex(m_points.front());
    if (start < 0)
        return false;
    const int n = GetCount();
    for (int k = 0; k < n; ++k)
        if (other.m_points[static_cast<std::size_t>((start + k) % n)] != m_points[static_cast<std::size_t>(k)])
            return false;
    return true;
}

bool GenPoly::BoundsMeet(const GenPoly& other) const
{
    GenRect mine;
    GenRect theirs;
    GetBoundingRect(mine);
    other.GetBoundingRect(theirs);
    return BoxesMeet(mine, theirs);
}

bool GenPoly::PolygonsIntersect(const GenPoly& other) const
{
    if (!BoundsMeet(other))
        return false;
    // One polygon lying inside the other may have no meeting edges, so both vertex loops are
    // needed besides the edge test.
    for (const GenPoint& p : other.m_points)
        if (IsInside(p))
            return true;
    for (const GenPoint& p : m_points)
        if (other.IsInside(p))
            return true;
    return AnyEdge([&](const GenPoint& a, const GenPoint& b) {
        return other.AnyEdge([&](const GenPoint& c, const GenPoint& d) { return GeomSegmentsIntersect(a, b, c, d); });
    });
}

bool GenPoly::SegmentInside(const GenPoint& a, const GenPoint& b) const
{
    // Both ends inside is not enough: across the notch of a concave outline the segment can leave
    // and come back, which the edge test catches.
    return IsInside(a) && IsInside(b) &&
           !AnyEdge([&](const GenPoint& from, const GenPoint& to) { return GeomSegmentsIntersect(from, to, a, b); });
}

bool GenPoly::SegmentInsideOrOn(const GenPoint& a, const GenPoint& b) const
{
    // Only the result 1 rules a segment out here; other nonzero results, which SegmentIntersects
    // counts as contact, are allowed.
    return IsInsideOrOn(a) && IsInsideOrOn(b) &&
           !AnyEdge([&](const GenPoint& from, const GenPoint& to) { return GeomIntersectSegments(from, to, a, b) == 1; });
}

bool GenPoly::SegmentIntersects(const GenPoint& a, const GenPoint& b) const
{
    GenRect box;
    GetBoundingRect(box);
    if (m_points.empty() || !BoxesMeet(GenRect(0, a, b), box))
        return false;
    if (IsInsideOrOn(a) || IsInsideOrOn(b))
        return true;
    return AnyEdge([&](const GenPoint& from, const GenPoint& to) { return GeomIntersectSegments(from, to, a, b) != 0; });
}

bool GenPoly::AllEdgesOf(const GenPoly& other,
                         bool (GenPoly::*segmentTest)(const GenPoint&, const GenPoint&) const) const
{
    // An empty other is refused outright, since a test over no edges would otherwise succeed. The
    // doubled negation makes AnyEdge stop at the first edge that fails.
    return !other.m_points.empty() && BoundsMeet(other) &&
           !other.AnyEdge([&](const GenPoint& a, const GenPoint& b) { return !(this->*segmentTest)(a, b); });
}

bool GenPoly::PolygonInside(const GenPoly& other) const
{
    return AllEdgesOf(other, &GenPoly::SegmentInside);
}

bool GenPoly::PolygonInsideOrOn(const GenPoly& other) const
{
    return AllEdgesOf(other, &GenPoly::SegmentInsideOrOn);
}

// Builds a quarter of the ellipse about the origin, starting at (rx, 0), and reflects it into the
// other three, counter-clockwise. Each quarter gets a fourth of the budget, 63 points for the
// default 255. Refused radii leave the polygon empty.
int GenPoly::SetEllipse(int rx, int ry, int maxPoints)
{
    m_points.clear();
    if (!GEN_CHECK(rx > 0 && ry > 0))
        return 0;
    const int budget = maxPoints != 0 ? maxPoints : 255;
    const int h = budget / 4;
    const double a2 = GeomRound(static_cast<double>(rx) * rx);
    const double b2 = GeomRound(static_cast<double>(ry) * ry);
    const double f = std::sqrt(a2 + b2);
    // (xk, yk) is the point where the ellipse has slope -1; it splits the quarter into a part
    // walked in x and a part walked in y.
    const int xk = gen::ToInt(GeomRound(static_cast<double>(rx) * rx / f));
    const int yk = gen::ToInt(GeomRound(static_cast<double>(ry) * ry / f));
    const int dX = rx - xk;
    const int dY = ry - yk;
    const int length = dX + dY + 1;
    int stepX = 1;
    int stepY = 1;
    int limit = length;
    if (length > h) {
        // A very flat ellipse can leave one part of the quadrant with no share of
        // the budget; that part then steps by one instead of dividing by zero.
        const int nX = static_cast<int>(static_cast<std::int64_t>(h) * dX / length);
        // For rx = ry = 1000 and h = 63, xk is 707, dX and dY are 293 and length is 587, so nX is
        // 31 and both steps come to 10.
        stepX = nX > 0 ? dX / nX + 1 : 1;
        stepY = h - nX > 0 ? dY / (h - nX) + 1 : 1;
        limit = h;
    }
    std::vector<GenPoint> quadrant{GenPoint(rx, 0)};
    int x = rx;
    int y = 0;
    while (static_cast<int>(quadrant.size()) < limit - 1) {
        // Right of xk the walk steps x and solves for y; after that it steps y and solves for x.
        // The max with 0 keeps a value rounded below zero out of the square root.
        if (x > xk) {
            x -= stepX;
            if (x < 0) {
                x = 0;
                break;
            }
            const double yy = GeomRound(b2 - static_cast<double>(x) * x * b2 / a2);
            y = gen::ToInt(GeomRound(std::sqrt(std::max(0.0, yy))));
        } else {
            if (y + static_cast<std::int64_t>(stepY) >= ry) {
                y = ry;
                break;
            }
            y += stepY;
            const double xx = GeomRound(a2 - static_cast<double>(y) * y * a2 / b2);
            x = gen::ToInt(GeomRound(std::sqrt(std::max(0.0, xx))));
        }
        quadrant.emplace_back(x, y);
        if (y >= ry)
            break;
    }
    if (!(x == 0 && y == ry))
        quadrant.emplace_back(x, y);
    const int n = static_cast<int>(quadrant.size());
    m_points.reserve(static_cast<std::size_t>(4 * n - 4));
    m_points = quadrant;
    // Shared points are left out of the reflections: this one skips the quarter's last point, and
    // the final one also skips (rx, 0). A quarter of n points gives 4n - 4 vertices, so 8 for n =
    // 3.
    for (int k = n - 2; k >= 0; --k)
        m_points.emplace_back(-quadrant[static_cast<std::size_t>(k)].x, quadrant[static_cast<std::size_t>(k)].y);
    for (int k = 1; k < n; ++k)
        m_points.emplace_back(-quadrant[static_cast<std::size_t>(k)].x, -quadrant[static_cast<std::size_t>(k)].y);
    for (int k = n - 2; k >= 1; --k)
        m_points.emplace_back(quadrant[static_cast<std::size_t>(k)].x, -quadrant[static_cast<std::size_t>(k)].y);
    return GetCount();
}

bool GenPoly::SetEllipseAt(const GenPoint& centre, int rx, int ry, int step, int maxPoints)
{
    if (step == 0) {
        SetEllipse(rx, ry, maxPoints);
        Translate(centre.x, centre.y);
        return true;
    }
    m_points.clear();
    if (!GEN_CHECK(step > 0))
        return false;
    // The larger radius sets the count: radii 100 and 50 with step 10 give ceil(62.83) = 63. The
    // loop stops before n because the point at a full turn would repeat the first.
    const double n = std::min(std::ceil(std::max(rx, ry) * 2.0 * gen::Pi() / step), kMaxArcPoints);
    for (int k = 0; k < static_cast<int>(n); ++k) {
        const double theta = k * 2.0 * gen::Pi() / n;
        m_points.push_back(RoundedPoint(rx * std::cos(theta) + centre.x, ry * std::sin(theta) + centre.y));
    }
    return true;
}

void GenPoly::AppendArcRadians(double cx, double cy, double start, double end, double radius, double step,
                               bool exactCount)
{
    // An end below the start means passing through zero: from 3/2 pi to 1/2 pi the sweep is pi. At
    // most one turn is added, and equal angles give a sweep of 0, not a circle.
    double sweep = end - start;
    if (end < start)
        sweep += 2.0 * gen::Pi();
    const int n = ArcPointCount(radius, sweep, step, exactCount);
    for (int k = 0; k <= n; ++k) {
        const double theta = start + k * sweep / n;
        m_points.push_back(RoundedPoint(radius * std::cos(theta) + cx, radius * std::sin(theta) + cy));
    }
}

bool GenPoly::SetArcRadians(double cx, double cy, double start, double end, double radius, double step,
                            bool exactCount)
{
    GEN_CHECK(step >= 0.0);
    GEN_CHECK(radius > 0.0);
    m_points.clear();
    AppendArcRadians(cx, cy, start, end, radius, step, exactCount);
    return true;
}

bool GenPoly::SetLineOutline(const GenPoint& p1, const GenPoint& p2, int width, int step)
{
    if (!GEN_CHECK(width >= 0) || !GEN_CHECK(step >= 0))
        return false;
    if (step == 0) {
        GenLine(p1, p2, width).ToPolygon(this, 0, 0, 0);
        return true;
    }
    m_points.clear();
    // theta points from p2 to p1, so each half circle bulges away from the other end, and the
    // edges joining them are the sides. For (0,0) to (100,0) with width 20, theta is pi: the first
    // arc runs (0,10), (-10,0), (0,-10), the second (100,-10), (110,0), (100,10).
    const double theta = std::atan2(static_cast<double>(p1.y) - p2.y, static_cast<double>(p1.x) - p2.x);
    const double radius = width / 2.0;
    const double half = gen::Pi() / 2.0;
    AppendArcRadians(p1.x, p1.y, theta - half, theta + half, radius, step, false);
    AppendArcRadians(p2.x, p2.y, theta + half, theta + 3.0 * half, radius, step, false);
    return true;
}

bool GenPoly::SetThickArc(const GenPoint& centre, int start, int end, int radius, int width, int step,
                          bool exactCount)
{
    if (!GEN_CHECK(start >= 0 && start <= 3600 && end >= 0 && end <= 3600) || !GEN_CHECK(width >= 0) ||
        !GEN_CHECK(step >= 0) || !GEN_CHECK(radius >= 1))
        return false;
    m_points.clear();
    // An end not above the start wraps: 2700 to 900 sweeps 1800, and equal angles sweep a full
    // 3600.
    const int sweep = end > start ? end - start : end + 3600 - start;
    const bool fullCircle = sweep == 3600;
    const double toRadians = gen::Pi() / 1800.0;
    const double thetaS = start * toRadians;
    const double thetaE = (start + sweep) * toRadians;
    const double cx = centre.x;
    const double cy = centre.y;
    if (width == 0) {
        AppendArcRadians(cx, cy, thetaS, thetaE, radius, step, exactCount);
        return true;
    }
    // Integer division, as in GenLine: width 5 gives 2. The caps use the same value as radius, so
    // their ends fall on the outer and inner arcs.
    const double half = width / 2;
    const double outer = radius + half;
    const double inner = radius - half;
    const double sweepRadians = sweep * toRadians;
    auto pointAt = [](double x, double y, double r, double theta) {
        return RoundedPoint(x + r * std::cos(theta), y + r * std::sin(theta));
    };
    const double sx = cx + radius * std::cos(thetaS);
    const double sy = cy + radius * std::sin(thetaS);
    const double ex = cx + radius * std::cos(thetaE);
    const double ey = cy + radius * std::sin(thetaE);
    if (step == 0) {
        // The sweep is at most 3600, so the quotient is at most 16 and z becomes 16. A partial arc
        // whose sweep is not a multiple of 16 gets one more: 900 leaves 4, so 17.
        int z = sweep * 16 / 3600;
        z = std::max(z, 16);
        if (!fullCircle && sweep % z != 0)
            ++z;
        // The order of these loops fixes the indexes RotateStart uses below: outer arc 0 to z, end
        // cap z + 1 to z + 3, then the inner arc backwards. A change in these counts must reach
        // that call too.
        for (int k = 0; k <= z; ++k)
            m_points.push_back(pointAt(cx, cy, outer, thetaS + k * sweepRadians / z));
        if (!fullCircle)
            for (int q = 1; q <= 3; ++q)
                m_points.push_back(pointAt(ex, ey, half, thetaE + q * gen::Pi() / 4.0));
        for (int k = z; k >= 0; --k)
            m_points.push_back(pointAt(cx, cy, inner, thetaS + k * sweepRadians / z));
        if (!fullCircle)
            for (int q = 1; q <= 3; ++q)
                m_points.push_back(pointAt(sx, sy, half, thetaS + gen::Pi() + q * gen::Pi() / 4.0));
        // The arc outlines of the design objects start at the end cap's middle
        // point (a full ring at the inner circle's end): the same ring, turned.
        RotateStart(fullCircle ? z + 1 : z + 2);
        return true;
    }
    // Outer arc forward, the end cap, the inner arc back and the start cap.
    auto appendArc = [&](double x, double y, double r, double from, double signedSweep) {
        // Each arc takes its count from its own radius; a negative sweep walks clockwise, hence
        // the absolute value. Points that round to the one before them are dropped, so joints do
        // not repeat a vertex.
        const int n = ArcPointCount(r, std::fabs(signedSweep), step, exactCount);
        for (int k = 0; k <= n; ++k) {
            const GenPoint p = pointAt(x, y, r, from + k * signedSweep / n);
            if (m_points.empty() || m_points.back() != p)
                m_points.push_back(p);
        }
    };
    appendArc(cx, cy, outer, thetaS, sweepRadians);
    if (!fullCircle)
        appendArc(ex, ey, half, thetaE, gen::Pi());
    appendArc(cx, cy, inner, thetaE, -sweepRadians);
    if (!fullCircle)
        appendArc(sx, sy, half, thetaS + gen::Pi(), gen::Pi());
    if (m_points.size() > 1 && m_points.front() == m_points.back())
        m_points.pop_back();
    return true;
}

bool GenPoly::SetRoundedRect(const GenPoint& lo, const GenPoint& hi, int divisor, int step, bool exactCount,
                             int maxPoints)
{
    if (!GEN_CHECK(divisor >= 2))
        return false;
    // A 100 by 40 rectangle with divisor 4 gets radius 10; divisor 2 gives 20, so the short ends
    // are fully round. Below 2 the corners stay square.
    const int r = std::min(hi.x - lo.x, hi.y - lo.y) / divisor;
    if (r < 2)
        return SetRect(lo, hi);
    m_points.clear();
    if (step > 0) {
        const GenPoint centres[4] = {GenPoint(hi.x - r, hi.y - r), GenPoint(lo.x + r, hi.y - r),
                                     GenPoint(lo.x + r, lo.y + r), GenPoint(hi.x - r, lo.y + r)};
        const double quarter = gen::Pi() / 2.0;
        for (int c = 0; c < 4; ++c)
            AppendArcRadians(centres[c].x, centres[c].y, c * quarter, (c + 1) * quarter, r, step, exactCount);
    } else {
        // The circle about the top-right corner centre; its other three quarters
        // of vertices are moved out to their corners.
        SetEllipseAt(GenPoint(hi.x - r, hi.y - r), r, r, 0, maxPoints);
        const int n = GetCount();
        // Both shifts are zero or negative: for width 100 and radius 10, dx is -80 and takes the
        // centre from hi.x - 10 to lo.x + 10.
        const int dx = 2 * r - (hi.x - lo.x);
        const int dy = 2 * r - (hi.y - lo.y);
        // SetEllipse yields a multiple of 4 points. With n = 8, vertices 2 to 5 move left and 4 to
        // 7 move down, so 4 and 5 do both.
        for (int k = n / 4; k < n; ++k) {
            GenPoint& p = m_points[static_cast<std::size_t>(k)];
            p.x += k < 3 * n / 4 ? dx : 0;
            p.y += k >= n / 2 ? dy : 0;
        }
    }
    if (divisor == 2) {
        // At divisor 2 the arcs along the shorter side meet, so corners can share a point. unique
        // compares neighbours, hence the separate look at first and last.
        m_points.erase(std::unique(m_points.begin(), m_points.end()), m_points.end());
        if (m_points.size() > 1 && m_points.front() == m_points.back())
            m_points.pop_back();
    }
    return true;
}

bool GenPoly::Offset(GenPoly& out, int distance, int type) const
{
    // These copies keep their direction, while types 0 to 3 come out counter-clockwise even at
    // distance 0.
    if (type == 4 || type == 5) {
        out = *this;
        return true;
    }
    if (!GEN_CHECK(type >= 0 && type <= 5))
        return true;
    if (distance == 0) {
        out = *this;
        out.MakeCounterClockwise();
        return true;
    }
    const gen::OffsetOutcome outcome = gen::BuildOffsetOutline(*this, distance, 1800, out);
    // Unlike the free functions, an abandoned offset stays as far as it was built.
    if (outcome == gen::OffsetOutcome::Abandoned)
        return false;
    // An outcome other than Done or Abandoned still gets its direction set, yet answers false.
    if (out.GetCount() >= 3)
        out.MakeCounterClockwise();
    return outcome == gen::OffsetOutcome::Done;
}
