/*
 * Answers geometric questions about a polygon by passing them to tests that take pointers or, for
 * octagons, to the other shape with this polygon as argument. Vertices are walked here only for
 * edge work, where edge i runs from vertex i to vertex (i + 1) % n, so the last edge closes the
 * ring.
 */
#include "cmn/model/AbstractPolygon.h"

#include "cmn/model/Abstract45Line.h"
#include "cmn/model/Abstract45Octagon.h"
#include "cmn/model/AbstractRectangle.h"
#include "cmn/model/ShapeUtils.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

std::int64_t Manhattan(const GenPoint& a, const GenPoint& b)
{
    // Widening before the subtraction prevents overflow: -2000000000 and 2000000000 are 4000000000
    // apart, beyond a 32-bit int.
    return std::llabs(static_cast<std::int64_t>(a.x) - b.x) + std::llabs(static_cast<std::int64_t>(a.y) - b.y);
}

}  // namespace

void AbstractPolygon::Rotate(const GenPoint& pivot, int angle)
{
    RotateOrthogonal(&pivot, angle);
}

bool AbstractPolygon::OverlapsLine(const Abstract45Line& line) const
{
    GenPoint a;
    GenPoint b;
    line.GetVertex(0, &a);
    line.GetVertex(1, &b);
    return SegmentMeetsPolygon(&a, &b, false);
}

bool AbstractPolygon::OverlapsRectangle(const AbstractRectangle& rect) const
{
    if (!IntervalsOverlapOpen(Left(), Right(), rect.Left(), rect.Right()))
        return false;
    if (!IntervalsOverlapOpen(Bottom(), Top(), rect.Bottom(), rect.Top()))
        return false;
    return IntersectsRect(&rect);
}

bool AbstractPolygon::OverlapsOctagon(const Abstract45Octagon& octagon) const
{
    return octagon.OverlapsPolygon(*this);
}

bool AbstractPolygon::OverlapsPolygon(const AbstractPolygon& polygon) const
{
    return EdgesMeetRegion(&polygon);
}

bool AbstractPolygon::IntersectsLine(const Abstract45Line& line) const
{
    return SegmentTouches(&line.start, &line.end);
}

bool AbstractPolygon::IntersectsRectangle(const AbstractRectangle& rect) const
{
    return IntersectsRect(&rect);
}

bool AbstractPolygon::IntersectsOctagon(const Abstract45Octagon& octagon) const
{
    return octagon.IntersectsPolygon(*this);
}

bool AbstractPolygon::IntersectsPolygon(const AbstractPolygon& polygon) const
{
    // AppPoly::Overlaps backs this test, while OverlapsPolygon relies on EdgesMeetRegion; the
    // names do not pair up.
    return AppPoly::Overlaps(&polygon);
}

bool AbstractPolygon::ContainsPoint(const GenPoint& p) const
{
    return AppPoly::ContainsPoint(&p);
}

bool AbstractPolygon::IsPointInsideOrOn(const GenPoint& p) const
{
    return AppPoly::IsPointInsideOrOn(&p);
}

// Keeps the crossing nearest each end of the line and returns how many were kept, 0 to 2. The
// count reads both edge numbers even when no crossing set them, so the caller must preset them to
// -1. With crossings at x = 2 and x = 6 on a level line from x = 0 to 10, first gets 2 and second
// gets 6.
int AbstractPolygon::FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge,
                                       GenPoint* second, int* secondEdge) const
{
    std::int64_t best1 = std::numeric_limits<std::int32_t>::max();
    std::int64_t best2 = std::numeric_limits<std::int32_t>::max();
    const auto v = Vertices();
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        GenPoint crossing(0, 0);
        if (!line.IntersectSegment(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>((i + 1) % n)],
                                   &crossing))
            continue;
        const std::int64_t d1 = Manhattan(crossing, line.start);
        // The strict comparison keeps the lower edge number when two edges report the same
        // crossing at a shared vertex.
        if (d1 < best1) {
            best1 = d1;
            *first = crossing;
            *firstEdge = i;
        }
        const std::int64_t d2 = Manhattan(crossing, line.end);
        if (d2 < best2) {
            best2 = d2;
            *second = crossing;
            *secondEdge = i;
        }
    }
    // A lone crossing is nearest to both ends, so its second copy is dropped and the result is 1.
    if (*second == *first) {
        *second = GenPoint(0, 0);
        *secondEdge = -1;
    }
    return (*firstEdge >= 0 ? 1 : 0) + (*secondEdge >= 0 ? 1 : 0);
}

bool AbstractPolygon::GetEdge(int index, Abstract45Line* out) const
{
    const int n = GetCount();
    // An empty polygon fails here for every index, so the modulo below never divides by zero.
    if (index < 0 || index >= n)
        return false;
    GenPoint a = Vertices()[static_cast<std::size_t>(index)];
    GenPoint b = Vertices()[static_cast<std::size_t>((index + 1) % n)];
    // Sorting can reverse the edge, so start and end need not follow the vertex order.
    SortEndpoints(a, b);
    out->start = AppPoint(a);
    out->end = AppPoint(b);
    out->kind = out->ComputeKind();
    out->intercept = out->ComputeIntercept();
    return true;
}

bool AbstractPolygon::GetVertex(int index, GenPoint* out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    *out = Vertices()[static_cast<std::size_t>(index)];
    return true;
}
