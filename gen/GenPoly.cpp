/*
 * Keeps an outline as a list of vertices with implied edges between neighbours, and answers which
 * way it runs and what it contains or touches. Point queries go from cheap to costly: bounding
 * box, then vertices and edges, then the interior test; the rectangle query builds on them.
 * Nothing is cached, so each query computes bounds and direction afresh after an edit.
 */
#include "gen/GenPoly.h"

#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Tolerance is measured per axis, not as a distance: with tolerance 10 a point offset by (10, 10)
// still falls in the square.
GenRect SquareAround(const GenPoint& p, int tolerance)
{
    const std::int64_t t = tolerance;
    return GenRect(gen::Saturate(p.x - t), gen::Saturate(p.y - t), gen::Saturate(p.x + t), gen::Saturate(p.y + t));
}

}  // namespace

bool GenPoly::GetVertex(GenPoint& out, int index) const
{
    if (!GEN_CHECK(index >= 0 && index < GetCount()))
        return false;
    out = m_points[static_cast<std::size_t>(index)];
    return true;
}

bool GenPoly::GetVertexWrapped(GenPoint& out, int index) const
{
    if (!GEN_CHECK(!m_points.empty()))
        return false;
    // The unsigned sum brings an index of -1 round to the last vertex: with 4 vertices, 4294967295
    // + 4 wraps to 3. The index has to be -n or more for this to hold.
    const auto n = static_cast<std::uint32_t>(m_points.size());
    const auto wrapped = (static_cast<std::uint32_t>(index) + n) % n;
    out = m_points[wrapped];
    return true;
}

bool GenPoly::SetVertex(const GenPoint& p, int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_points[static_cast<std::size_t>(index)] = p;
    return true;
}

bool GenPoly::InsertAt(const GenPoint& p, int index)
{
    if (!GEN_CHECK(index >= 0 && index <= GetCount()))
        return false;
    m_points.insert(m_points.begin() + index, p);
    return true;
}

void GenPoly::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_points.erase(m_points.begin() + index);
}

bool GenPoly::SetRect(const GenPoint& p1, const GenPoint& p2)
{
    // With p1 at the lower left and p2 at the upper right the corners run counter-clockwise;
    // swapping the points on one axis alone makes them run clockwise.
    m_points.assign({p1, GenPoint(p2.x, p1.y), p2, GenPoint(p1.x, p2.y)});
    return true;
}

bool GenPoly::SetRect(const GenRect& r)
{
    return SetRect(GenPoint(r.x1, r.y1), GenPoint(r.x2, r.y2));
}

void GenPoly::GetBoundingRect(GenRect& out) const
{
    if (m_points.empty()) {
        out = GenRect();
        return;
    }
    out = GenRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const GenPoint& p : m_points) {
        out.x1 = std::min(out.x1, p.x);
        out.y1 = std::min(out.y1, p.y);
        out.x2 = std::max(out.x2, p.x);
        out.y2 = std::max(out.y2, p.y);
    }
}

void GenPoly::RotateStart(int index)
{
    if (m_points.empty())
        return;
    const int n = GetCount();
    int chosen = 0;
    if (index == -1) {
        for (int k = 1; k < n; ++k)
            if (m_points[static_cast<std::size_t>(k)].x <= m_points[static_cast<std::size_t>(chosen)].x)
                chosen = k;
    } else {
        // A negative index is lifted by whole turns until it is not negative: -5 with 4 vertices
        // adds 8 and picks 3. The 64-bit copy keeps negating INT_MIN in range.
        std::int64_t raised = index;
        if (raised < 0)
            raised += (-raised + n - 1) / n * static_cast<std::int64_t>(n);
        chosen = static_cast<int>(raised % n);
    }
    std::rotate(m_points.begin(), m_points.begin() + chosen, m_points.end());
}

void GenPoly::Translate(int dx, int dy)
{
    for (GenPoint& p : m_points)
        p = gen::Shifted(p, dx, dy);
}

void GenPoly::Rotate(const GenPoint& pivot, int angle)
{
    for (GenPoint& p : m_points)
        p.Rotate(angle, pivot);
}

// The lowest vertex, leftmost on a tie, is an extreme corner, so the turn there gives the
// direction of a simple outline even when it is concave. For (0,0), (0,2), (2,2), (2,0) it is
// (0,0), and the vectors (0,-2) and (2,-2) cross to 4, hence clockwise.
bool GenPoly::IsClockwise() const
{
    if (!GEN_CHECK(!m_points.empty()))
        return false;
    const int n = GetCount();
    int lowest = 0;
    for (int k = 1; k < n; ++k) {
        const GenPoint& p = m_points[static_cast<std::size_t>(k)];
        const GenPoint& best = m_points[static_cast<std::size_t>(lowest)];
        if (p.y < best.y || (p.y == best.y && p.x < best.x))
            lowest = k;
    }
    auto at = [&](int k) -> const GenPoint& { return m_points[static_cast<std::size_t>(((k % n) + n) % n)]; };
    const GenPoint& prev = at(lowest - 1);
    int current = lowest;
    // Collinear neighbours make no turn: walk on until the outline bends.
    const int tries = std::max(n - 2, 1);
    for (int attempt = 0; attempt < tries; ++attempt, ++current) {
        const GenPoint& cur = at(current);
        const GenPoint& next = at(current + 1);
        const gen::Wide cross = gen::Cross(static_cast<std::int64_t>(cur.x) - next.x,
                                           static_cast<std::int64_t>(cur.y) - next.y,
                                           static_cast<std::int64_t>(prev.x) - next.x,
                                           static_cast<std::int64_t>(prev.y) - next.y);
        if (cross != 0)
            return cross > 0;
    }
    // An outline where no bend was found counts as not clockwise, so MakeClockwise reverses it and
    // MakeCounterClockwise leaves it.
    return false;
}

void GenPoly::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
}

void GenPoly::MakeClockwise()
{
    if (!m_points.empty() && !IsClockwise())
        Reverse();
}

void GenPoly::MakeCounterClockwise()
{
    if (!m_points.empty() && IsClockwise())
        Reverse();
}

bool GenPoly::BoundsContain(const GenPoint& p) const
{
    GenRect box;
    GetBoundingRect(box);
    return !m_points.empty() && box.Contains(p);
}

bool GenPoly::IsInside(const GenPoint& p) const
{
    if (!BoundsContain(p))
        return false;
    const int n = GetCount();
    auto at = [&](int k) -> const GenPoint& { return m_points[static_cast<std::size_t>(k % n)]; };
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        const int side = GeomSideOfLine(at(k), at(k + 1), p);
        // A zero side means p is on the infinite line; the rectangle over the two ends limits that
        // to the edge itself, and a boundary point is not inside.
        if (side == 0 && GenRect(0, at(k), at(k + 1)).Contains(p))
            return false;
        sum += side;
    }
    // The same side for each edge settles the question, which spares convex outlines the ray count
    // below.
    if (sum == n || sum == -n)
        return true;

    int start = 0;
    GenPoint choice(INT_MAX, INT_MAX);
    for (int k = 0; k < n; ++k) {
        if (at(k).x <= choice.x && at(k).y <= choice.y) {
            choice = at(k);
            start = k;
        }
    }
    const GenPoint rayEnd(INT_MAX, p.y);
    int prevY = at(start).y;
    int crossings = 0;
    int pos = start;
    while (pos < start + n) {
        if (!GeomSegmentsIntersect(at(pos), at(pos + 1), p, rayEnd)) {
            ++pos;
            prevY = at(pos).y;
            continue;
        }
        // Vertices level with the ray are skipped as one run, and the heights before and after it
        // are compared. With p.y = 5, heights 8, 5, 5, 2 count one crossing, while 8, 5, 5, 8 only
        // touch and count none. The bound on next ends the walk should all vertices be level.
        int next = pos + 1;
        while (at(next).y == p.y && next < pos + 1 + n)
            ++next;
        const std::int64_t toNext = static_cast<std::int64_t>(p.y) - at(next).y;
        const std::int64_t toPrev = static_cast<std::int64_t>(p.y) - prevY;
        if (toNext != 0 && toPrev != 0 && (toNext < 0) != (toPrev < 0))
            ++crossings;
        pos = next;
        prevY = at(pos).y;
    }
    return crossings % 2 == 1;
}

bool GenPoly::IsInsideOrOn(const GenPoint& p) const
{
    if (!BoundsContain(p))
        return false;
    if (std::find(m_points.begin(), m_points.end(), p) != m_points.end())
        return true;
    GenPoint a;
    GenPoint b;
    // Tolerance 0 shrinks the square to p itself, so this finds edges passing through p; IsInside
    // alone would reject those points.
    if (FindEdgeNear(a, b, true, p, 0))
        return true;
    return IsInside(p);
}

bool GenPoly::IsInsideOrNear(const GenPoint& p, int tolerance) const
{
    return IsInsideOrOn(p) || IntersectsRect(SquareAround(p, tolerance));
}

// Answers the first matching edge in vertex order, not the nearest, and leaves a and b alone when
// there is none. An open outline skips the edge from the last vertex to the first.
bool GenPoly::FindEdgeNear(GenPoint& a, GenPoint& b, bool closed, const GenPoint& p, int tolerance) const
{
    GEN_CHECK(tolerance >= 0);
    if (m_points.empty())
        return false;
    const GenRect square = SquareAround(p, tolerance);
    const int n = GetCount();
    const int last = closed ? n - 1 : n - 2;
    for (int k = 0; k <= last; ++k) {
        const GenPoint& from = m_points[static_cast<std::size_t>(k)];
        const GenPoint& to = m_points[static_cast<std::size_t>((k + 1) % n)];
        if (GeomSegmentTouchesRect(from, to, square)) {
            a = from;
            b = to;
            return true;
        }
    }
    return false;
}

bool GenPoly::IntersectsRect(const GenRect& r) const
{
    if (m_points.empty())
        return false;
    GenRect box;
    GetBoundingRect(box);
    const GenRect common(std::max(r.x1, box.x1), std::max(r.y1, box.y1), std::min(r.x2, box.x2),
                         std::min(r.y2, box.y2));
    if (common.x1 > common.x2 || common.y1 > common.y2)
        return false;
    if (common == box)
        return true;
    // The corner test catches a rectangle lying inside the outline, where no edges meet; the edge
    // test after it catches an outline passing through without covering a corner.
    const GenPoint corners[4] = {GenPoint(r.x1, r.y1), GenPoint(r.x2, r.y1), GenPoint(r.x2, r.y2),
                                 GenPoint(r.x1, r.y2)};
    for (const GenPoint& corner : corners)
        if (IsInsideOrOn(corner))
            return true;
    return AnyEdge([&](const GenPoint& from, const GenPoint& to) {
        for (int side = 0; side < 4; ++side)
            if (GeomSegmentsIntersect(from, to, corners[side], corners[(side + 1) % 4]))
                return true;
        return false;
    });
}

bool GenPoly::EdgesIntersect(int i, int j) const
{
    const int n = GetCount();
    if (n < 2)
        return false;
    const bool repeatedLast = m_points[static_cast<std::size_t>(n - 1)] == m_points[static_cast<std::size_t>(n - 2)];
    // With 5 vertices of which the last two are equal, m is 4: index 4 becomes 3, the edge from
    // vertex 3 back to vertex 0.
    const int m = repeatedLast ? n - 1 : n;
    // The repeated last vertex adds no edge of its own: callers walking every
    // vertex (the offset's loop removal) name the closing edge by it.
    if (repeatedLast) {
        i = i == m ? m - 1 : i;
        j = j == m ? m - 1 : j;
    }
    if (!GEN_CHECK(i >= 0 && i < m && j >= 0 && j < m))
        return false;
    auto at = [&](int k) -> const GenPoint& { return m_points[static_cast<std::size_t>(k % m)]; };
    const int result = GeomIntersectSegments(at(i), at(i + 1), at(j), at(j + 1));
    if (result != 1 && result != 2)
        return false;
    GenCrossingRecord record{at(i), at(i + 1), at(j), at(j + 1), {}, {}, {}, {}, nullptr};
    GetVertexWrapped(record.beforeA, i - 1);
    GetVertexWrapped(record.afterA, i + 2);
    GetVertexWrapped(record.beforeB, j - 1);
    GetVertexWrapped(record.afterB, j + 2);
    GenPoint meeting;
    record.crossing = &meeting;
    // Codes not listed here count as no intersection, so a new code from the classifier needs a
    // decision in this switch.
    switch (GeomClassifyCrossing(record)) {
    case 19:
    case 49:
    case 66:
    case 68:
    case 70:
    case 129:
    case 131:
        return true;
    default:
        return false;
    }
}
