// Containment and intersection tests of AppPoly against points, segments, rectangles
// and other polygons.
#include "cmn/model/geometry/AppPoly.h"

#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Cross product of the edge p->q with the direction from->to, exact over the whole
// coordinate range: positive when the direction turns left of the edge.
gen::Wide EdgeCross(const GenPoint& p, const GenPoint& q, const GenPoint& from, const GenPoint& to)
{
    // Each difference is widened to 64 bits before subtracting, because two int coordinates at
    // opposite ends of the range lie up to 2^32 - 1 apart, which an int cannot hold.
    return gen::Cross(static_cast<std::int64_t>(q.x) - p.x, static_cast<std::int64_t>(q.y) - p.y,
                      static_cast<std::int64_t>(to.x) - from.x, static_cast<std::int64_t>(to.y) - from.y);
}

// Closed comparison: boxes that share only a side or a corner point meet.
bool BoxesMeet(const GenRect& a, const GenRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The square of half-width |tolerance| about p.
GenRect SquareAround(const GenPoint& p, int tolerance)
{
    // Widened before the absolute value is taken, since that of INT_MIN does not fit an int. A
    // negative tolerance gives the same square as the positive one.
    const std::int64_t t = std::llabs(static_cast<long long>(tolerance));
    return GenRect(gen::Saturate(p.x - t), gen::Saturate(p.y - t), gen::Saturate(p.x + t), gen::Saturate(p.y + t));
}

}  // namespace

// The ray of the crossing count runs to the largest coordinate, so that outlines
// anywhere in the coordinate range are counted whole.
bool AppPoly::ContainsPoint(const GenPoint* p) const
{
    return GEN_CHECK(p) && m_poly.IsInside(*p);
}

// The cheap box test comes first, so m_box must match the vertices or points on the outline are
// lost. Vertices and edges, the closing one included, are tested exactly before the interior, so a
// boundary point counts whatever IsInside says of it.
bool AppPoly::IsPointInsideOrOn(const GenPoint* p) const
{
    if (!GEN_CHECK(p) || GetCount() == 0 || !m_box.Contains(*p))
        return false;
    GenPoint a;
    GenPoint b;
    return FindVertex(p) >= 0 || FindEdgeNear(&a, &b, true, p, 0) || m_poly.IsInside(*p);
}

// The reach is a square, not a circle: with tolerance 3 an outline corner offset by (3, 3), about
// 4.2 away, still lies in it.
bool AppPoly::IsPointInsideOrNear(const GenPoint* p, int tolerance) const
{
    if (!GEN_CHECK(p))
        return false;
    const GenRect square = SquareAround(*p, tolerance);
    return IsPointInsideOrOn(p) || IntersectsRect(&square);
}

// Returns the first edge in vertex order within the tolerance, not the nearest one. a and b are
// written only on success.
bool AppPoly::FindEdgeNear(GenPoint* a, GenPoint* b, bool closed, const GenPoint* p, int tolerance) const
{
    if (!GEN_CHECK(a && b && p))
        return false;
    GEN_CHECK(tolerance >= 0);
    const auto v = Vertices();
    const int n = GetCount();
    // An open chain lacks the edge from the last vertex back to the first. Without vertices last
    // is negative, so the loop, and with it the modulo by n, never runs.
    const int last = closed ? n - 1 : n - 2;
    for (int i = 0; i <= last; ++i) {
        const GenPoint& from = v[static_cast<std::size_t>(i)];
        const GenPoint& to = v[static_cast<std::size_t>((i + 1) % n)];
        if (GeomPointNearSegment(from, to, *p, tolerance)) {
            *a = from;
            *b = to;
            return true;
        }
    }
    return false;
}

bool AppPoly::IntersectsRect(const GenRect* r) const
{
    return GEN_CHECK(r) && m_poly.IntersectsRect(*r);
}

bool AppPoly::Overlaps(const AppPoly* q) const
{
    return GEN_CHECK(q) && m_poly.PolygonsIntersect(q->m_poly);
}

// Walks q's edges against this polygon's region, so the test is not symmetric: if this polygon
// lies inside q, clear of its edges, the result is false.
bool AppPoly::EdgesMeetRegion(const AppPoly* q) const
{
    if (!GEN_CHECK(q))
        return false;
    const GenRect& a = m_box;
    const GenRect& b = q->m_box;
    const std::int64_t width = static_cast<std::int64_t>(std::min(a.x2, b.x2)) - std::max(a.x1, b.x1);
    const std::int64_t height = static_cast<std::int64_t>(std::min(a.y2, b.y2)) - std::max(a.y1, b.y1);
    // Stricter than BoxesMeet: boxes that merely touch, such as one ending at x = 10 and one
    // starting there, give width 0 and are rejected.
    if (width <= 0 || height <= 0)
        return false;
    const auto v = q->Vertices();
    for (std::size_t i = 0; i < v.size(); ++i)
        if (SegmentMeetsPolygon(&v[i], &v[(i + 1) % v.size()], false))
            return true;
    return false;
}

bool AppPoly::SegmentMeetsPolygon(const GenPoint* a, const GenPoint* b, bool exclusive) const
{
    if (!GEN_CHECK(a && b) || GetCount() == 0)
        return false;
    if (*a == *b)
        return ContainsPoint(a);
    if (!BoxesMeet(GenRect(0, *a, *b), m_box))
        return false;
    // An end in the interior settles the answer. With exclusive set, a segment that stays strictly
    // inside does not count, while one that leaves the polygon does.
    if (ContainsPoint(a) || ContainsPoint(b))
        return !(exclusive && ContainsSegmentStrictly(a, b));

    // Walked counter-clockwise, the interior lies left of every edge.
    std::vector<GenPoint> ring(Vertices().begin(), Vertices().end());
    if (IsClockwise())
        std::reverse(ring.begin(), ring.end());
    const int n = static_cast<int>(ring.size());
    // Wraps in both directions: at(-1) is the last vertex, which the corner test needs when i is
    // 0.
    auto at = [&](int i) -> const GenPoint& { return ring[static_cast<std::size_t>((i % n + n) % n)]; };
    std::vector<int> throughVertex;
    std::vector<int> fromEdge;
    std::vector<int> toEdge;
    for (int i = 0; i < n; ++i) {
        const GenPoint& p = at(i);
        const GenPoint& q = at(i + 1);
        // Result 1 decides at once. For 2 and 3 the contact alone is not enough, so the edge is
        // sorted by where it touches and judged after the loop.
        const int meeting = GeomIntersectSegments(*a, *b, p, q);
        if (meeting == 1)
            return true;
        const bool startsOnSegment = GeomPointNearSegment(*a, *b, p, 0);
        // A contact at q is left to the next edge, which starts there, so a vertex on the segment
        // is judged once, as the start of its edge.
        if (meeting == 2 && q != *a && q != *b) {
            if (startsOnSegment)
                throughVertex.push_back(i);
            else if (GeomPointNearSegment(p, q, *a, 0))
                fromEdge.push_back(i);
            else if (GeomPointNearSegment(p, q, *b, 0))
                toEdge.push_back(i);
        } else if (meeting == 3 && startsOnSegment) {
            throughVertex.push_back(i);
        }
    }
    // The segment starts on the edge and enters if it heads left. For edge (0,0)->(10,0), a
    // segment (5,0)->(5,3) gives 10 * 3 = 30 and enters; (5,0)->(5,-3) gives -30 and stays
    // outside.
    for (int i : fromEdge)
        if (EdgeCross(at(i), at(i + 1), *a, *b) > 0)
            return true;
    // Here b lies on the edge, so the direction is taken backwards, from b to a.
    for (int i : toEdge)
        if (EdgeCross(at(i), at(i + 1), *b, *a) > 0)
            return true;
    for (int i : throughVertex) {
        // Inside the polygon's corner at the vertex, between its two edges.
        const GenPoint& corner = at(i);
        const int sideA = GeomPointSideOfSegment(corner, at(i + 1), at(i - 1), *a);
        const int sideB = GeomPointSideOfSegment(corner, at(i + 1), at(i - 1), *b);
        GEN_CHECK(sideA != -1 && sideB != -1);
        if (sideA == 1 || sideB == 1)
            return true;
    }
    // What remains is mere contact, such as touching from outside, and does not count as meeting.
    return false;
}

bool AppPoly::ContainsSegmentStrictly(const GenPoint* a, const GenPoint* b) const
{
    return GEN_CHECK(a && b) && m_poly.SegmentInside(*a, *b);
}

bool AppPoly::ContainsSegment(const GenPoint* a, const GenPoint* b) const
{
    return GEN_CHECK(a && b) && m_poly.SegmentInsideOrOn(*a, *b);
}

bool AppPoly::SegmentTouches(const GenPoint* a, const GenPoint* b) const
{
    return GEN_CHECK(a && b) && m_poly.SegmentIntersects(*a, *b);
}

// Stops at the first edge of q that fails. Disjoint boxes fail without a walk; if the boxes meet,
// a q without vertices passes, as no edge can fail.
template <class SegmentTest>
bool AppPoly::AllEdgesPass(const AppPoly& q, SegmentTest test) const
{
    if (!BoxesMeet(m_box, q.m_box))
        return false;
    const auto v = q.Vertices();
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!test(v[i], v[(i + 1) % v.size()]))
            return false;
    return true;
}

bool AppPoly::ContainsPolygon(const AppPoly* q) const
{
    return GEN_CHECK(q) &&
           AllEdgesPass(*q, [&](const GenPoint& a, const GenPoint& b) { return m_poly.SegmentInside(a, b); });
}

// q is the inner polygon here. Unlike in ContainsPolygon, its edges may run along this outline.
bool AppPoly::IsPolygonInsideOrOn(const AppPoly* q) const
{
    return GEN_CHECK(q) &&
           AllEdgesPass(*q, [&](const GenPoint& a, const GenPoint& b) { return m_poly.SegmentInsideOrOn(a, b); });
}
