// Outlines of ellipses, rounded rectangles and arcs as AppPoly vertices.
#include "cmn/model/geometry/AppPoly.h"

#include "gen/GenAssert.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kDefaultEllipseBudget = 256;
constexpr int kMinEllipseBudget = 16;
// Point counts are capped so that a tiny segment length cannot exhaust memory.
constexpr double kMaxPoints = 1 << 20;
constexpr int kFixedArcMinSegments = 16;

double TenthsToRadians(double tenths)
{
    return tenths * gen::Pi() / 1800.0;
}

GenPoint RoundedPoint(double x, double y)
{
    return GenPoint(gen::ToInt(GeomRound(x)), gen::ToInt(GeomRound(y)));
}

GenPoint PointAt(double cx, double cy, double radius, double radians)
{
    return RoundedPoint(cx + radius * std::cos(radians), cy + radius * std::sin(radians));
}

int FloorHalf(std::int64_t sum)
{
    return static_cast<int>(sum >= 0 ? sum / 2 : (sum - 1) / 2);
}

double DistanceBetween(const GenPoint& a, const GenPoint& b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

}  // namespace

int AppPoly::BuildEllipseQuadrants(int rx, int ry, int maxPoints)
{
    Clear();
    // Every check runs, so each failure is reported.
    bool radiiValid = GEN_CHECK(rx >= 1);
    radiiValid &= GEN_CHECK(ry > 0);
    if (!radiiValid)
        return 0;
    // Smaller budgets leave the first quadrant without a vertex between its ends, and
    // the ring without area.
    const int budget = maxPoints != 0 ? std::max(maxPoints, kMinEllipseBudget) : kDefaultEllipseBudget;
    GenPoly ellipse;
    ellipse.SetEllipse(rx, ry, budget);
    // Room for the whole budget of the first quadrant, mirrored four times.
    const double a2 = GeomRound(static_cast<double>(rx) * rx);
    const double b2 = GeomRound(static_cast<double>(ry) * ry);
    const double s = std::sqrt(a2 + b2);
    const std::int64_t x0 = gen::ToInt(GeomRound(static_cast<double>(rx) * rx / s));
    const std::int64_t y0 = gen::ToInt(GeomRound(static_cast<double>(ry) * ry / s));
    const std::int64_t v = std::min<std::int64_t>((rx - x0) + (ry - y0) + 1, budget / 4);
    const auto capacity = static_cast<int>(std::max<std::int64_t>((4 * v - 1) / 8 * 8 + 8, 0));
    Assign(std::move(ellipse), capacity);
    return GetCount();
}

bool AppPoly::SetEllipse(const GenPoint* centre, int rx, int ry, int segmentLength, int maxPoints)
{
    if (!GEN_CHECK(centre) || !GEN_CHECK(segmentLength >= 0))
        return false;
    if (segmentLength == 0) {
        if (BuildEllipseQuadrants(rx, ry, maxPoints) <= 0)
            return false;
        Offset(centre->x, centre->y);
        RecomputeBox();
        return true;
    }
    Clear();
    double n = std::ceil(std::max(rx, ry) * 2.0 * gen::Pi() / segmentLength);
    // Rounded up to a multiple of 4, so the ring has a vertex on each axis.
    n = std::min(std::floor((n + 3.0) / 4.0) * 4.0, kMaxPoints);
    GenPoly ring;
    for (int i = 0; i < static_cast<int>(n); ++i) {
        const double theta = i * 2.0 * gen::Pi() / n;
        ring.Append(RoundedPoint(rx * std::cos(theta) + centre->x, ry * std::sin(theta) + centre->y));
    }
    Assign(std::move(ring), static_cast<int>(n));
    return true;
}

bool AppPoly::SetRoundedRectangle(const GenPoint* low, const GenPoint* high, int divisor, int segmentLength,
                                  bool exactCount, int maxPoints)
{
    if (!GEN_CHECK(low && high) || !GEN_CHECK(divisor >= 2))
        return false;
    GEN_CHECK(high->x >= low->x && high->y >= low->y);
    Clear();
    const int left = std::min(low->x, high->x);
    const int right = std::max(low->x, high->x);
    const int bottom = std::min(low->y, high->y);
    const int top = std::max(low->y, high->y);
    const std::int64_t w = static_cast<std::int64_t>(right) - left;
    const std::int64_t h = static_cast<std::int64_t>(top) - bottom;
    const auto r = static_cast<int>(std::min(w, h) / divisor);
    if (r < 2)
        return SetRectangle(low, high);

    if (segmentLength != 0) {
        const std::int64_t cx = FloorHalf(static_cast<std::int64_t>(left) + right);
        const std::int64_t cy = FloorHalf(static_cast<std::int64_t>(bottom) + top);
        const GenPoint corners[4] = {
            gen::Shifted(GenPoint(0, 0), cx + w / 2 - r, cy + h / 2 - r),
            gen::Shifted(GenPoint(0, 0), cx - w / 2 + r, cy + h / 2 - r),
            gen::Shifted(GenPoint(0, 0), cx - w / 2 + r, cy - h / 2 + r),
            gen::Shifted(GenPoint(0, 0), cx + w / 2 - r, cy - h / 2 + r),
        };
        AppPoly arcs[4];
        int capacity = 0;
        for (int c = 0; c < 4; ++c) {
            if (!arcs[c].SetArcOutline(&corners[c], c * 900, (c + 1) * 900, r, 0, segmentLength, exactCount))
                return false;
            capacity += arcs[c].GetCount();
        }
        m_capacity = capacity;
        for (const AppPoly& arc : arcs)
            if (!AppendPointsOf(&arc, 0, -1))
                return false;
    } else {
        // The circle about the top right corner's centre; three of its quarters are
        // then moved out to their own corners.
        const GenPoint circleCentre(high->x - r, high->y - r);
        if (!SetEllipse(&circleCentre, r, r, 0, maxPoints))
            return false;
        const int n = GetCount();
        const auto dx = static_cast<int>(2 * static_cast<std::int64_t>(r) - w);
        const auto dy = static_cast<int>(2 * static_cast<std::int64_t>(r) - h);
        GenPoly moved;
        for (int i = 0; i < n; ++i) {
            const GenPoint& p = Vertices()[static_cast<std::size_t>(i)];
            const bool moveLeft = i >= n / 4 && i < 3 * n / 4;
            const bool lower = i >= n / 2;
            moved.Append(gen::Shifted(p, moveLeft ? dx : 0, lower ? dy : 0));
        }
        Assign(std::move(moved), m_capacity);
    }

    if (divisor == 2) {
        // Fully round ends: the quarters meet in doubled vertices.
        for (int i = GetCount() - 1; i >= 1; --i)
            if (Vertices()[static_cast<std::size_t>(i)] == Vertices()[static_cast<std::size_t>(i - 1)])
                RemovePoint(i);
        if (GetCount() > 1 && Vertices().back() == Vertices().front())
            RemoveLastPoint();
    }
    RecomputeBox();
    return true;
}

bool AppPoly::SetArcPoints(double cx, double cy, double start, double end, double radius, double segmentLength,
                           bool exactCount)
{
    Clear();
    GenPoly arc;
    if (!arc.SetArcRadians(cx, cy, start, end, radius, segmentLength, exactCount))
        return false;
    Assign(std::move(arc), 0);
    return true;
}

bool AppPoly::SetArcOutline(const GenPoint* centre, int start, int end, int radius, int width, int segmentLength,
                            bool exactCount)
{
    Clear();
    // Every check runs, so each failure is reported.
    bool valid = GEN_CHECK(centre);
    valid &= GEN_CHECK(start >= 0 && start <= 3600);
    valid &= GEN_CHECK(end >= 0 && end <= 3600);
    valid &= GEN_CHECK(width >= 0);
    valid &= GEN_CHECK(segmentLength >= 0);
    valid &= GEN_CHECK(radius >= 1);
    // Angles out of range would make sweeps without bound.
    if (!valid)
        return false;
    // Equal angles mean the full circle, 3600 and 0 included.
    if (start >= end)
        end += 3600;
    if (end == start)
        end += 3600;
    if (segmentLength == 0)
        return SetFixedArcOutline(*centre, start, end, radius, width);
    if (width == 0)
        return SetArcPoints(centre->x, centre->y, TenthsToRadians(start), TenthsToRadians(end), radius,
                            segmentLength, exactCount);
    return SetArcOutlineBySegments(*centre, start, end, radius, width, segmentLength);
}

// The fixed layout: G segments of the sweep (at least 16, one more when the sweep is
// not a multiple), inner and outer vertices at each, and for a partial arc three cap
// points about each end at half the width. A partial ring starts at the end cap's
// middle point, a full ring at the inner circle's end.
bool AppPoly::SetFixedArcOutline(const GenPoint& centre, int start, int end, int radius, int width)
{
    const int sweep = end - start;
    const bool full = sweep >= 3600;
    int g = std::max(sweep * kFixedArcMinSegments / 3600, kFixedArcMinSegments);
    if (!full && sweep % g != 0)
        ++g;
    const double half = width / 2.0;
    const double inner = radius - half;
    const double outer = radius + half;
    const double cx = centre.x;
    const double cy = centre.y;
    auto theta = [&](int i) { return TenthsToRadians(start + i * (static_cast<double>(sweep) / g)); };
    auto innerPoint = [&](int i) { return PointAt(cx, cy, inner, theta(i)); };
    auto outerPoint = [&](int i) { return PointAt(cx, cy, outer, theta(i)); };

    GenPoly ring;
    if (full) {
        for (int i = g; i >= 0; --i)
            ring.Append(innerPoint(i));
        for (int i = 0; i <= g; ++i)
            ring.Append(outerPoint(i));
        Assign(std::move(ring), 2 * g + 2);
        return true;
    }
    const double endAngle = TenthsToRadians(end);
    const double startAngle = TenthsToRadians(start);
    const double ex = cx + radius * std::cos(endAngle);
    const double ey = cy + radius * std::sin(endAngle);
    const double sx = cx + radius * std::cos(startAngle);
    const double sy = cy + radius * std::sin(startAngle);
    auto endCap = [&](int tenths) { return PointAt(ex, ey, half, TenthsToRadians(end + tenths)); };
    auto startCap = [&](int tenths) { return PointAt(sx, sy, half, TenthsToRadians(start + tenths)); };
    ring.Append(endCap(900));
    ring.Append(endCap(1350));
    for (int i = g; i >= 0; --i)
        ring.Append(innerPoint(i));
    ring.Append(startCap(-1350));
    ring.Append(startCap(-900));
    ring.Append(startCap(-450));
    for (int i = 0; i <= g; ++i)
        ring.Append(outerPoint(i));
    ring.Append(endCap(450));
    Assign(std::move(ring), 2 * g + 8);
    return GEN_CHECK(GetCount() == GetCapacity());
}

// Outer arc, end cap, inner arc backwards and start cap, each joint vertex once. Where
// the missing part of the circle is shorter than the width the two caps overlap; each
// cap then keeps only its vertices outside the other cap's circle.
bool AppPoly::SetArcOutlineBySegments(const GenPoint& centre, int start, int end, int radius, int width,
                                      int segmentLength)
{
    const int h = width / 2;
    const int e = end % 3600;
    const bool full = start == e;
    // A full ring sweeps the whole turn from its start back to it.
    const double sweepEnd = TenthsToRadians(full ? start + 3600 : e);
    const double cx = centre.x;
    const double cy = centre.y;
    AppPoly outerArc;
    AppPoly innerArc;
    if (!outerArc.SetArcPoints(cx, cy, TenthsToRadians(start), sweepEnd, radius + h, segmentLength, false) ||
        !innerArc.SetArcPoints(cx, cy, TenthsToRadians(start), sweepEnd, radius - h, segmentLength, false))
        return false;
    if (full) {
        m_capacity = outerArc.GetCount() + innerArc.GetCount();
        if (!AppendPointsOf(&outerArc, 0, -1))
            return false;
        for (int i = innerArc.GetCount() - 1; i >= 0; --i)
            if (!AddPoint(&innerArc.Vertices()[static_cast<std::size_t>(i)]))
                return false;
        RecomputeBox();
        return true;
    }

    const GenPoint endPoint = PointAt(cx, cy, radius, TenthsToRadians(e));
    const GenPoint startPoint = PointAt(cx, cy, radius, TenthsToRadians(start));
    AppPoly endCap;
    AppPoly startCap;
    if (!endCap.SetArcPoints(endPoint.x, endPoint.y, TenthsToRadians(e), TenthsToRadians((end + 1800) % 3600), h,
                             segmentLength, false) ||
        !startCap.SetArcPoints(startPoint.x, startPoint.y, TenthsToRadians((start + 1800) % 3600),
                               TenthsToRadians(start), h, segmentLength, false))
        return false;
    m_capacity = outerArc.GetCount() + innerArc.GetCount() + endCap.GetCount() + startCap.GetCount();

    const int gap = ((start - end) % 3600 + 3600) % 3600;
    const bool capsOverlap = radius * TenthsToRadians(gap) < width;
    auto appendCap = [&](const AppPoly& cap, const GenPoint& otherCentre) {
        for (int i = 1; i < cap.GetCount(); ++i) {
            const GenPoint& p = cap.Vertices()[static_cast<std::size_t>(i)];
            if (capsOverlap && DistanceBetween(p, otherCentre) < h)
                continue;
            if (!AddPoint(&p))
                return false;
        }
        return true;
    };
    if (!AppendPointsOf(&outerArc, 1, -1) || !appendCap(endCap, startPoint))
        return false;
    for (int i = innerArc.GetCount() - 2; i >= 0; --i)
        if (!AddPoint(&innerArc.Vertices()[static_cast<std::size_t>(i)]))
            return false;
    if (!appendCap(startCap, endPoint))
        return false;
    RecomputeBox();
    return true;
}
