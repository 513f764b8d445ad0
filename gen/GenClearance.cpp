/*
 * Measures the gap between pairs of shapes as an integer, 0 when they touch or overlap. Simple
 * pairs go straight to a geometry routine, and line widths are then taken off its distance.
 * Polygons, and arcs turned into polylines, are walked segment by segment with a shrinking bound
 * that lets distant segments be skipped. StartOf and Finish wrap such a walk to give `limit` its
 * meaning, and the polygon functions leave the index of the nearest edge in two globals.
 */
#include "gen/GenClearance.h"

#include "gen/Geom.h"
#include "gen/GeomArc.h"
#include "gen/GeomMath.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <span>

// Side results of the polygon functions, overwritten by later calls, so read them straight after
// the call. Where a walk writes here directly, the old value stays if no edge came nearer than the
// limit. Only the polygon to polygon case sets the second one.
int GenNearestEdgeIndex = 0;
int GenNearestEdgeIndex2 = 0;

namespace {

int ClampGap(std::int64_t gap)
{
    return gap > 0 ? gen::Saturate(gap) : 0;
}

// Grows `a` on all sides in 64 bits, so a large bound cannot overflow. Boxes that merely touch
// count as overlapping.
bool Overlap(const GenRect& a, std::int64_t grow, const GenRect& b)
{
    return a.x1 - grow <= b.x2 && b.x1 <= a.x2 + grow && a.y1 - grow <= b.y2 && b.y1 <= a.y2 + grow;
}

GenRect BoxOf(const GenLine& line)
{
    GenRect box;
    line.GetBoundingRect(&box);
    return box;
}

GenRect BoxOf(const GenPoly& poly)
{
    GenRect box;
    poly.GetBoundingRect(box);
    return box;
}

// The walk every segment-based clearance follows: segments of `points`
// (closed unless `open`) against another operand's box. `gap` measures one
// segment; `record` (may be null) receives the index of the best segment.
template <class Gap>
int Walk(std::span<const GenPoint> points, bool open, int width, const GenRect& otherBox, int& result, Gap gap,
         int* record)
{
    const int n = static_cast<int>(points.size());
    const int segments = open ? n - 1 : n;
    // Stops at 0, since no later segment can be nearer. `result` is a reference so that a `gap`
    // callback which walks a second shape sees the current bound.
    for (int i = 0; i < segments && result != 0; ++i) {
        const GenLine segment(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>((i + 1) % n)], width);
        // A segment whose box, grown by the bound, still misses the other box must be farther away
        // than the bound. INT_MAX means that there is no bound yet, so nothing can be skipped.
        if (result != INT_MAX && !Overlap(BoxOf(segment), result, otherBox))
            continue;
        const int g = gap(segment);
        if (g > result)
            continue;
        // Only a strictly smaller gap moves the index, so the first of several equal segments is
        // kept. With bound 50 and gaps 80, 30 and 30, index 1 is recorded.
        if (g < result && record != nullptr)
            *record = i;
        result = g;
    }
    return result;
}

// A limit of 0 asks only about contact: the walk starts at 1 and ends at 0 when the shapes touch,
// else at 1.
int StartOf(int limit)
{
    return limit != 0 ? limit : 1;
}

// A result still equal to the limit means that nothing nearer was found, which is reported as
// INT_MAX. A gap of exactly the limit therefore counts as out of range.
int Finish(int limit, int result)
{
    return limit != 0 && result == limit ? INT_MAX : result;
}

GenPoly Polyline(const GenArc& arc)
{
    GenPoly polyline;
    GeomArcToPolyline(arc, &polyline);
    return polyline;
}

// The polyline is walked open, since joining its last point to its first would add a chord that is
// not part of the arc.
int ArcWalk(const GenArc& arc, int width, const GenRect& otherBox, int limit, auto gap, int* record = nullptr)
{
    const GenPoly polyline = Polyline(arc);
    int result = StartOf(limit);
    Walk(polyline.Vertices(), true, width, otherBox, result, gap, record);
    return Finish(limit, result);
}

// Catches a line lying wholly inside the polygon, which no edge would reveal. A line with both
// ends outside that still enters must cross an edge, and the walk finds that.
bool PolyContainsEither(const GenPoly& poly, const GenLine& line)
{
    return poly.IsInsideOrOn(line.First()) || poly.IsInsideOrOn(line.Second());
}

// The gap of a line to a polygon when it is below `bound` (else `bound`), and
// in *edge the polygon edge that gave it.
int LinePolyWalk(const GenLine& line, const GenPoly& poly, int bound, int* edge);

}  // namespace

// Start *index at 0 and call until it returns false; each success advances the index past the
// segment delivered. A closed triangle gives 0-1, 1-2 and 2-0, an open one stops after 1-2.
bool GenPolySegmentIterator(const GenPoly& poly, int* index, GenLine* out, int width, bool open)
{
    const int n = poly.GetCount();
    if (*index >= n || (open && *index >= n - 1))
        return false;
    const auto v = poly.Vertices();
    out->Set(v[static_cast<std::size_t>(*index)], v[static_cast<std::size_t>((*index + 1) % n)], width);
    ++*index;
    return true;
}

int GenClearanceLineLine(const GenLine& a, const GenLine& b)
{
    const int d = GeomSegmentDistance(a.First().x, a.First().y, a.Second().x, a.Second().y, b.First().x, b.First().y,
                                      b.Second().x, b.Second().y);
    // The widths are added before halving, so two odd ones lose nothing: 3 and 3 take off 3, where
    // halving each first would take off 2.
    return ClampGap(static_cast<std::int64_t>(d) - (static_cast<std::int64_t>(a.GetWidth()) + b.GetWidth()) / 2);
}

int GenClearanceLinePoint(const GenLine& line, const GenPoint& p)
{
    const double d = GeomPointSegmentDistance(p.x, p.y, line.First().x, line.First().y, line.Second().x, line.Second().y);
    return ClampGap(static_cast<std::int64_t>(std::trunc(d)) - line.GetWidth() / 2);
}

int GenClearanceLineRect(const GenLine& line, const GenRect& rect, int radius)
{
    const int d = GeomRoundedBoxSegmentDistance(rect.x1, rect.y1, rect.x2, rect.y2, radius, line.First().x,
                                                line.First().y, line.Second().x, line.Second().y);
    return ClampGap(static_cast<std::int64_t>(d) - line.GetWidth() / 2);
}

int GenClearanceEllipseLine(const GenEllipse& ellipse, const GenLine& line)
{
    const int d = GeomEllipseSegmentDistance(ellipse.centre.x, ellipse.centre.y, ellipse.rx, ellipse.ry, line.First().x,
                                             line.First().y, line.Second().x, line.Second().y);
    return ClampGap(static_cast<std::int64_t>(d) - line.GetWidth() / 2);
}

int GenClearanceEllipsePoint(const GenEllipse& ellipse, const GenPoint& p)
{
    return GeomPointEllipseDistance(p.x, p.y, ellipse.centre.x, ellipse.centre.y, ellipse.rx, ellipse.ry);
}

int GenClearanceEllipseEllipse(const GenEllipse& a, const GenEllipse& b)
{
    return GeomEllipseEllipseDistance(a.centre.x, a.centre.y, a.rx, a.ry, b.centre.x, b.centre.y, b.rx, b.ry);
}

int GenClearanceEllipseRect(const GenEllipse& ellipse, const GenRect& rect, int radius)
{
    return GeomEllipseRoundedBoxDistance(ellipse.centre.x, ellipse.centre.y, ellipse.rx, ellipse.ry, rect.x1, rect.y1,
                                         rect.x2, rect.y2, radius);
}

int GenClearancePointRect(const GenPoint& p, const GenRect& rect, int radius)
{
    return GeomPointShapeDistance(p.x, p.y, rect.x1, rect.y1, rect.x2, rect.y2, radius);
}

int GenClearanceRectRect(const GenRect& a, int radiusA, const GenRect& b, int radiusB)
{
    return GeomRectRectDistance(a.x1, a.y1, a.x2, a.y2, radiusA, b.x1, b.y1, b.x2, b.y2, radiusB);
}

int GenClearanceArcPoint(const GenArc& arc, const GenPoint& p, int width)
{
    GenPoint centre;
    arc.GetCenter(&centre);
    // Brings the sweep into 0..3599 even when the arc passes direction 0: from 3000 to 600 it is
    // 1200. Equal angles give 0, which stands for the full circle. The distance routine receives
    // whole degrees.
    int sweep = (arc.GetEndAngle() - arc.GetStartAngle() + 3600) % 3600;
    if (sweep == 0)
        sweep = 3600;
    const int d = GeomArcPointDistance(centre.x, centre.y, arc.GetRadius(), arc.GetStartAngle() / 10, sweep / 10, p.x,
                                       p.y);
    return ClampGap(static_cast<std::int64_t>(d) - width);
}

namespace {

int LinePolyWalk(const GenLine& line, const GenPoly& poly, int bound, int* edge)
{
    if (PolyContainsEither(poly, line)) {
        *edge = 0;
        return 0;
    }
    // Works on its own copy of the bound, so callers can still compare the returned gap with their
    // own result and tell whether it improved.
    int result = bound;
    return Walk(poly.Vertices(), false, 0, BoxOf(line), result,
                [&](const GenLine& side) { return GenClearanceLineLine(side, line); }, edge);
}

}  // namespace

int GenClearanceLinePoly(const GenLine& line, const GenPoly& poly, int limit)
{
    return Finish(limit, LinePolyWalk(line, poly, StartOf(limit), &GenNearestEdgeIndex));
}

int GenClearancePointPoly(const GenPoint& p, const GenPoly& poly, int limit)
{
    // Must come before the walk: a point deep inside would otherwise get its distance to the
    // nearest edge.
    if (poly.IsInsideOrOn(p)) {
        GenNearestEdgeIndex = 0;
        return 0;
    }
    int result = StartOf(limit);
    Walk(poly.Vertices(), false, 0, GenRect(p.x, p.y, p.x, p.y), result,
         [&](const GenLine& edge) { return GenClearanceLinePoint(edge, p); }, &GenNearestEdgeIndex);
    return Finish(limit, result);
}

int GenClearanceEllipsePoly(const GenEllipse& ellipse, const GenPoly& poly, int limit)
{
    if (poly.IsInsideOrOn(ellipse.centre)) {
        GenNearestEdgeIndex = 0;
        return 0;
    }
    int result = StartOf(limit);
    Walk(poly.Vertices(), false, 0, ellipse.GetBoundingRect(), result,
         [&](const GenLine& edge) { return GenClearanceEllipseLine(ellipse, edge); }, &GenNearestEdgeIndex);
    return Finish(limit, result);
}

int GenClearancePolyPoly(const GenPoly& a, const GenPoly& b, int limit)
{
    int result = StartOf(limit);
    int firstEdge = 0;
    int secondEdge = 0;
    Walk(a.Vertices(), false, 0, BoxOf(b), result,
         [&](const GenLine& edge) {
             int inner = 0;
             // Runs before Walk lowers `result`, so this test agrees with the one by which Walk
             // records the edge of `a`, and both indices belong to the same pair.
             const int g = LinePolyWalk(edge, b, result, &inner);
             if (g < result)
                 secondEdge = inner;
             return g;
         },
         &firstEdge);
    GenNearestEdgeIndex = firstEdge;
    GenNearestEdgeIndex2 = secondEdge;
    return Finish(limit, result);
}

int GenClearancePolyRect(const GenPoly& poly, const GenRect& rect, int radius, int limit)
{
    int result = StartOf(limit);
    Walk(poly.Vertices(), false, 0, rect, result,
         [&](const GenLine& edge) { return GenClearanceLineRect(edge, rect, radius); }, &GenNearestEdgeIndex);
    // A rectangle deep inside the polygon may be far from every edge. With limit 50 all edges
    // could be skipped and the answer would be INT_MAX, so one corner is tested for containment.
    if (result != 0 && poly.IsInsideOrOn(GenPoint(rect.x1, rect.y1))) {
        GenNearestEdgeIndex = 0;
        return 0;
    }
    return Finish(limit, result);
}

int GenClearanceArcLine(const GenArc& arc, const GenLine& line, int width, int limit)
{
    return ArcWalk(arc, width, BoxOf(line), limit,
                   [&](const GenLine& segment) { return GenClearanceLineLine(segment, line); });
}

int GenClearanceArcEllipse(const GenArc& arc, const GenEllipse& ellipse, int width, int limit)
{
    return ArcWalk(arc, width, ellipse.GetBoundingRect(), limit,
                   [&](const GenLine& segment) { return GenClearanceEllipseLine(ellipse, segment); });
}

int GenClearanceArcRect(const GenArc& arc, const GenRect& rect, int width, int radius, int limit)
{
    return ArcWalk(arc, width, rect, limit,
                   [&](const GenLine& segment) { return GenClearanceLineRect(segment, rect, radius); });
}

int GenClearanceArcPoly(const GenArc& arc, const GenPoly& poly, int width, int limit)
{
    const GenPoly polyline = Polyline(arc);
    int result = StartOf(limit);
    int polyEdge = 0;
    Walk(polyline.Vertices(), true, width, BoxOf(poly), result,
         [&](const GenLine& segment) {
             int inner = 0;
             const int g = LinePolyWalk(segment, poly, result, &inner);
             if (g < result)
                 polyEdge = inner;
             return g;
         },
         nullptr);
    // Reports the polygon's edge and not the arc's segment, because the polyline is built here and
    // its indices mean nothing to the caller. It is 0 when nothing came nearer than the limit.
    GenNearestEdgeIndex = polyEdge;
    return Finish(limit, result);
}

int GenClearanceArcArc(const GenArc& a, const GenArc& b, int width1, int width2, int limit)
{
    const GenPoly first = Polyline(a);
    const GenPoly second = Polyline(b);
    GenRect secondBox = BoxOf(second);
    const int half2 = width2 / 2;
    // The polyline's box knows nothing of `width2`. Without this margin the box test could drop a
    // segment that is within the bound of the second arc's thick outline.
    secondBox = GenRect(secondBox.x1 - half2, secondBox.y1 - half2, secondBox.x2 + half2, secondBox.y2 + half2);
    int result = StartOf(limit);
    Walk(first.Vertices(), true, width1, secondBox, result,
         [&](const GenLine& segment) {
             // The inner walk lowers the same `result` as the outer one, so each pair tightens the
             // bound for all later pairs. The outer walk then sees an equal gap and would record
             // no index, which does no harm as none is requested.
             return Walk(second.Vertices(), true, width2, BoxOf(segment), result,
                         [&](const GenLine& other) { return GenClearanceLineLine(segment, other); }, nullptr);
         },
         nullptr);
    return Finish(limit, result);
}
