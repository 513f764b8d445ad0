/*
 * Measures the gap between pairs of shapes, less half of any line width and stopped at 0. Arcs are
 * first turned into vertex chains; chains and polygons then go through WalkEdges, which skips
 * edges whose box lies beyond the best gap so far and tightens that bound as it goes. Simple pairs
 * go straight to the Geom distance functions. The walks leave the indices of the nearest edges in
 * two variables shared by the whole file, so GetNearestEdges must be called before the next
 * clearance overwrites them.
 */
#include "cmn/model/geometry/Clearance.h"

#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "gen/Geom.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>

namespace {

// Written only when an edge improves the gap and not reset between calls. A result of 0 found by a
// containment test, or a walk with no edge under the limit, can leave the values of an earlier
// call.
int g_nearestFirst = 0;
int g_nearestSecond = 0;

// Held in 64 bits because boxes are grown by widths and limits: 2000000000 grown by 1000000000 no
// longer fits an int.
struct WideBox {
    std::int64_t x1;
    std::int64_t y1;
    std::int64_t x2;
    std::int64_t y2;
};

WideBox Grown(const GenRect& r, std::int64_t by)
{
    return {r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by};
}

WideBox SegmentBox(const ClearanceSegment& s)
{
    // Halved as an integer, as in LessHalfWidth, so the box and the measured gap agree: width 5
    // counts as 2 on each side.
    const std::int64_t half = s.width / 2;
    return {std::min(s.a.x, s.b.x) - half, std::min(s.a.y, s.b.y) - half, std::max(s.a.x, s.b.x) + half,
            std::max(s.a.y, s.b.y) + half};
}

WideBox PointBox(const GenPoint& p)
{
    return {p.x, p.y, p.x, p.y};
}

// Boxes more than `by` apart on either axis hold shapes more than `by` apart, so such an edge
// cannot improve the result.
bool NearEnough(const WideBox& edge, const WideBox& other, std::int64_t by)
{
    return edge.x1 - by <= other.x2 && other.x1 <= edge.x2 + by && edge.y1 - by <= other.y2 &&
           other.y1 <= edge.y2 + by;
}

// A gap of 10 with width 6 leaves 7; a gap of 2 is covered by the width and leaves 0, not -1.
int LessHalfWidth(int gap, int width)
{
    return std::max(0, gap - width / 2);
}

// Edges are taken in order, the closing edge only for a closed polygon. `gapOf`
// answers the other shape's gap to one edge given the best gap so far.
template <class GapOf>
int WalkEdges(std::span<const GenPoint> vertices, bool closed, int width, const WideBox& other, int limit,
              ClearanceCancel* cancel, int* nearest, GapOf gapOf)
{
    // Limit 0 asks only whether the shapes touch. Starting at 1 keeps the box test tight, and the
    // result is then 0 for contact and 1 otherwise.
    int best = limit == 0 ? 1 : limit;
    const int count = static_cast<int>(vertices.size());
    // An open chain of n vertices has n - 1 edges. With no vertices the loop does not run. It also
    // ends once best is 0, as no gap is smaller.
    const int edges = closed ? count : count - 1;
    for (int i = 0; i < edges && best != 0; ++i) {
        const ClearanceSegment edge{vertices[i], vertices[(i + 1) % count], width};
        // With no bound yet, the box test could reject nothing and is skipped.
        if (best == INT_MAX || NearEnough(SegmentBox(edge), other, best)) {
            const int d = gapOf(edge, best);
            // Strictly less, so among equal gaps the first edge is kept, and a gap equal to the
            // limit records no edge.
            if (d < best)
                *nearest = i;
            if (d <= best)
                best = d;
        }
        // Polled after every edge, skipped ones included. A cancelled walk returns the best gap so
        // far, which the result does not distinguish from a finished one.
        if (cancel != nullptr && cancel->PollCancel())
            break;
    }
    // A gap must be below a positive limit to count: with limit 50, a smallest gap of 49 returns
    // 49, while 50 returns INT_MAX.
    return limit > 0 && best == limit ? INT_MAX : best;
}

// Every caller walks the chain as open and keeps it in a local, because the span given to
// WalkEdges does not own the vertices.
AppPoly ArcChain(const AppArc& arc)
{
    AppPoly chain;
    ArcToPolygon(arc, &chain);
    return chain;
}

int LinePolygon(const ClearanceSegment& line, const AppPoly& polygon, ClearanceCancel* cancel, int limit,
                int* nearest)
{
    // A line wholly inside the polygon may be far from every edge, so its ends are tested first. A
    // line crossing with both ends outside is found by the walk as gap 0.
    if (polygon.IsPointInsideOrOn(&line.a) || polygon.IsPointInsideOrOn(&line.b))
        return 0;
    return WalkEdges(polygon.Vertices(), true, 0, SegmentBox(line), limit, cancel, nearest,
                     [&](const ClearanceSegment& edge, int) { return ClearanceLineLine(edge, line); });
}

// The first polygon walked against the second; the nearest-edge slots name the
// walked polygon's edge first.
int PolygonAgainst(const AppPoly& walked, const AppPoly& other, ClearanceCancel* cancel, int limit, int* walkedEdge,
                   int* otherEdge)
{
    // The best gap so far becomes the inner limit. An inner walk that cannot beat it returns
    // INT_MAX, which leaves the outer best as it was.
    return WalkEdges(walked.Vertices(), true, 0, Grown(other.GetBox(), 0), limit, cancel, walkedEdge,
                     [&](const ClearanceSegment& edge, int best) {
                         return LinePolygon(edge, other, cancel, best, otherEdge);
                     });
}

// With a positive limit INT_MAX marks nothing found; with limit 0 only 0 means contact, since a
// miss returns 1.
bool FoundBelowLimit(int result, int limit)
{
    return limit > 0 ? result != INT_MAX : result == 0;
}

}  // namespace

// The slots follow the argument order of the last clearance call: a polygon passed second is
// reported in second, even if it was the only shape walked. Either pointer may be null.
void GetNearestEdges(int* first, int* second)
{
    if (first != nullptr)
        *first = g_nearestFirst;
    if (second != nullptr)
        *second = g_nearestSecond;
}

int ClearanceArcArc(const AppArc& a, const AppArc& b, ClearanceCancel* cancel, int widthA, int widthB, int limit)
{
    const AppPoly chainA = ArcChain(a);
    const AppPoly chainB = ArcChain(b);
    // Box and edges of both chains carry their own half widths. The inner walk writes its slot
    // only when it beats the outer best, so the two slots name the same pair of edges.
    return WalkEdges(chainA.Vertices(), false, widthA, Grown(chainB.GetBox(), widthB / 2), limit, cancel,
                     &g_nearestFirst, [&](const ClearanceSegment& edgeA, int best) {
                         return WalkEdges(chainB.Vertices(), false, widthB, SegmentBox(edgeA), best, cancel,
                                          &g_nearestSecond, [&](const ClearanceSegment& edgeB, int) {
                                              return ClearanceLineLine(edgeA, edgeB);
                                          });
                     });
}

int ClearanceArcEllipse(const AppArc& arc, const GenEllipse& ellipse, ClearanceCancel* cancel, int width, int limit)
{
    const AppPoly chain = ArcChain(arc);
    return WalkEdges(chain.Vertices(), false, width, Grown(ellipse.GetBoundingRect(), 0), limit, cancel,
                     &g_nearestFirst,
                     [&](const ClearanceSegment& edge, int) { return ClearanceEllipseLine(ellipse, edge); });
}

int ClearanceArcLine(const AppArc& arc, const ClearanceSegment& line, ClearanceCancel* cancel, int width, int limit)
{
    const AppPoly chain = ArcChain(arc);
    return WalkEdges(chain.Vertices(), false, width, SegmentBox(line), limit, cancel, &g_nearestFirst,
                     [&](const ClearanceSegment& edge, int) { return ClearanceLineLine(edge, line); });
}

int ClearanceArcPoint(const AppArc& arc, const GenPoint& point, ClearanceCancel*, int allowance)
{
    const int start = arc.GetStartAngle();
    // Adding 3600 keeps the sweep positive across zero: from 2700 to 900 it is 1800. Equal angles
    // give 0, which stands for the full circle.
    int sweep = (arc.GetEndAngle() - start + 3600) % 3600;
    if (sweep == 0)
        sweep = 3600;
    const GenPoint centre = arc.Center();
    // Tenths of a degree are cut to whole degrees, so a start of 455 is passed as 45.
    const int gap = GeomArcPointDistance(centre.x, centre.y, arc.GetRadius(), start / 10, sweep / 10, point.x, point.y);
    // The allowance is taken off whole, not halved like a width.
    return std::max(0, gap - allowance);
}

int ClearanceArcPolygon(const AppArc& arc, const AppPoly& polygon, ClearanceCancel* cancel, int width, int limit)
{
    const AppPoly chain = ArcChain(arc);
    return WalkEdges(chain.Vertices(), false, width, Grown(polygon.GetBox(), 0), limit, cancel, &g_nearestFirst,
                     [&](const ClearanceSegment& edge, int best) {
                         return LinePolygon(edge, polygon, cancel, best, &g_nearestSecond);
                     });
}

int ClearanceArcWideShape(const AppArc& arc, const GenRect& rect, ClearanceCancel* cancel, int width, int radius,
                          int limit)
{
    const AppPoly chain = ArcChain(arc);
    return WalkEdges(chain.Vertices(), false, width, Grown(rect, 0), limit, cancel, &g_nearestFirst,
                     [&](const ClearanceSegment& edge, int) {
                         // No cancel object is passed on, as the callee ignores it; the walk
                         // around it does the polling.
                         return ClearanceLineWideShape(edge, rect, nullptr, radius);
                     });
}

int ClearanceEllipseEllipse(const GenEllipse& a, const GenEllipse& b)
{
    // Overlapping circles measure negative; a clearance stops at touching.
    return std::max(0, GeomEllipseEllipseDistance(a.centre.x, a.centre.y, a.rx, a.ry, b.centre.x, b.centre.y, b.rx,
                                                  b.ry));
}

int ClearanceEllipseLine(const GenEllipse& ellipse, const ClearanceSegment& line)
{
    const int gap = GeomEllipseSegmentDistance(ellipse.centre.x, ellipse.centre.y, ellipse.rx, ellipse.ry, line.a.x,
                                               line.a.y, line.b.x, line.b.y);
    return LessHalfWidth(gap, line.width);
}

int ClearancePointEllipse(const GenPoint& point, const GenEllipse& ellipse)
{
    return GeomPointEllipseDistance(point.x, point.y, ellipse.centre.x, ellipse.centre.y, ellipse.rx, ellipse.ry);
}

int ClearanceEllipsePolygon(const GenEllipse& ellipse, const AppPoly& polygon, ClearanceCancel* cancel, int limit)
{
    // An ellipse lying wholly inside meets no edge, so its centre has to reveal the overlap.
    if (polygon.IsPointInsideOrOn(&ellipse.centre))
        return 0;
    return WalkEdges(polygon.Vertices(), true, 0, Grown(ellipse.GetBoundingRect(), 0), limit, cancel,
                     &g_nearestSecond,
                     [&](const ClearanceSegment& edge, int) { return ClearanceEllipseLine(ellipse, edge); });
}

int BoxClearance(const GenEllipse& ellipse, const GenRect& rect, ClearanceCancel*, int radius)
{
    return GeomEllipseRoundedBoxDistance(ellipse.centre.x, ellipse.centre.y, ellipse.rx, ellipse.ry, rect.x1, rect.y1,
                                         rect.x2, rect.y2, radius);
}

int ClearanceLineLine(const ClearanceSegment& a, const ClearanceSegment& b)
{
    const int gap = GeomSegmentDistance(a.a.x, a.a.y, a.b.x, a.b.y, b.a.x, b.a.y, b.b.x, b.b.y);
    // Each width is halved on its own: gap 10 with widths 3 and 3 gives 10 - 1 - 1 = 8, not 7.
    return LessHalfWidth(LessHalfWidth(gap, a.width), b.width);
}

int ClearanceLinePoint(const ClearanceSegment& line, const GenPoint& point)
{
    const int gap = GeomPointSegmentDistanceInt(point.x, point.y, line.a.x, line.a.y, line.b.x, line.b.y);
    return LessHalfWidth(gap, line.width);
}

int ClearanceLinePolygon(const ClearanceSegment& line, const AppPoly& polygon, ClearanceCancel* cancel, int limit)
{
    return LinePolygon(line, polygon, cancel, limit, &g_nearestSecond);
}

int ClearanceLineWideShape(const ClearanceSegment& line, const GenRect& rect, ClearanceCancel*, int radius)
{
    const int gap =
        GeomRoundedBoxSegmentDistance(rect.x1, rect.y1, rect.x2, rect.y2, radius, line.a.x, line.a.y, line.b.x, line.b.y);
    return LessHalfWidth(gap, line.width);
}

int ClearancePointPolygon(const GenPoint& point, const AppPoly& polygon, ClearanceCancel* cancel, int limit)
{
    if (polygon.IsPointInsideOrOn(&point))
        return 0;
    return WalkEdges(polygon.Vertices(), true, 0, PointBox(point), limit, cancel, &g_nearestSecond,
                     [&](const ClearanceSegment& edge, int) { return ClearanceLinePoint(edge, point); });
}

int ClearancePointShape(const GenPoint& point, const GenRect& rect, ClearanceCancel*, int radius)
{
    return GeomPointShapeDistance(point.x, point.y, rect.x1, rect.y1, rect.x2, rect.y2, radius);
}

int ClearancePolygonPolygon(const AppPoly& a, const AppPoly& b, ClearanceCancel* cancel, int limit)
{
    // Walking a's edges also detects a inside b, since LinePolygon tests their ends against b. It
    // does not detect b inside a.
    const int first = PolygonAgainst(a, b, cancel, limit, &g_nearestFirst, &g_nearestSecond);
    // Nothing found yet, so the roles are swapped, which catches b inside a. The slots are swapped
    // too, so the first still names an edge of a.
    if (!FoundBelowLimit(first, limit))
        return PolygonAgainst(b, a, cancel, limit, &g_nearestSecond, &g_nearestFirst);
    // Near edges say nothing of the second polygon lying wholly inside the first.
    if (first != 0 && b.GetCount() > 0 && a.IsPointInsideOrOn(&b.Vertices()[0]))
        return 0;
    return first;
}

int ClearancePolygonWideShape(const AppPoly& polygon, const GenRect& rect, ClearanceCancel* cancel, int radius,
                              int limit)
{
    // The walk runs before the centre test, so it can record a nearest edge even when the
    // rectangle's centre lies inside and the result becomes 0.
    const int best = WalkEdges(polygon.Vertices(), true, 0, Grown(rect, 0), limit, cancel, &g_nearestFirst,
                               [&](const ClearanceSegment& edge, int) {
                                   return ClearanceLineWideShape(edge, rect, nullptr, radius);
                               });
    const GenPoint centre = rect.GetCenter();
    return polygon.IsPointInsideOrOn(&centre) ? 0 : best;
}

int ClearanceRectRect(const GenRect& a, const GenRect& b, ClearanceCancel*, int radiusA, int radiusB)
{
    return GeomRectRectDistance(a.x1, a.y1, a.x2, a.y2, radiusA, b.x1, b.y1, b.x2, b.y2, radiusB);
}

// The overloads taking a Line all convert here, so a Line and an equal ClearanceSegment measure
// the same.
ClearanceSegment SegmentOf(const Line& line)
{
    return {line.GetOneEndPoint(), line.GetOtherEndPoint(), line.GetWidth()};
}

int ClearanceArcLine(const AppArc& arc, const Line& line, ClearanceCancel* cancel, int width, int limit)
{
    // The converted argument selects the ClearanceSegment overload, so this does not call itself;
    // the other Line forms work alike.
    return ClearanceArcLine(arc, SegmentOf(line), cancel, width, limit);
}

int ClearanceEllipseLine(const GenEllipse& ellipse, const Line& line)
{
    return ClearanceEllipseLine(ellipse, SegmentOf(line));
}

int ClearanceLineLine(const Line& a, const Line& b)
{
    return ClearanceLineLine(SegmentOf(a), SegmentOf(b));
}

int ClearanceLinePoint(const Line& line, const GenPoint& point)
{
    return ClearanceLinePoint(SegmentOf(line), point);
}

int ClearanceLinePolygon(const Line& line, const AppPoly& polygon, ClearanceCancel* cancel, int limit)
{
    return ClearanceLinePolygon(SegmentOf(line), polygon, cancel, limit);
}

int ClearanceLineWideShape(const Line& line, const GenRect& rect, ClearanceCancel* ignored, int radius)
{
    return ClearanceLineWideShape(SegmentOf(line), rect, ignored, radius);
}
