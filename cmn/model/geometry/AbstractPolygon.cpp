/*
 * Answers overlap, containment and crossing questions for a polygon, mostly by handing them to
 * AppPoly, or to the octagon when the other shape is one. The two crossing searches do their own
 * work: they walk the edges in vertex order and offer crossings to a collector that keeps the
 * outermost two along the line. One search takes what each edge yields by itself, while the other
 * also weighs the edges before and after a vertex, so that a mere touch is left out. Callers set
 * both edge indices to -1 beforehand, because the count is read from them.
 */
#include "cmn/model/geometry/AbstractPolygon.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/ShapeUtils.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

std::int64_t Manhattan(const GenPoint& a, const GenPoint& b)
{
    // Widened before subtracting, since the difference of two int coordinates may not fit an int.
    return std::llabs(static_cast<std::int64_t>(a.x) - b.x) + std::llabs(static_cast<std::int64_t>(a.y) - b.y);
}

// Keeps the crossing nearest the line's start and the one nearest its end; on equal
// distances the crossing offered first keeps its place.
class NearestCrossings {
public:
    NearestCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second, int* secondEdge)
        : m_line(line), m_first(first), m_firstEdge(firstEdge), m_second(second), m_secondEdge(secondEdge)
    {
    }

    void Offer(const GenPoint& crossing, int edge)
    {
        // Each crossing competes for both places. On a line from (0, 0) to (10, 0), crossings at x
        // = 3 and x = 8 have distances 3 and 8 from the start and 7 and 2 from the end, so 3
        // becomes first and 8 second; one between them would be dropped.
        const std::int64_t d1 = Manhattan(crossing, m_line.start);
        if (d1 < m_best1) {
            m_best1 = d1;
            *m_first = crossing;
            *m_firstEdge = edge;
        }
        const std::int64_t d2 = Manhattan(crossing, m_line.end);
        if (d2 < m_best2) {
            m_best2 = d2;
            *m_second = crossing;
            *m_secondEdge = edge;
        }
    }

    // A single crossing is only the first.
    int Finish()
    {
        // A lone crossing won both places, so the second is cleared here and the count becomes 1.
        if (*m_second == *m_first) {
            *m_second = GenPoint(0, 0);
            *m_secondEdge = -1;
        }
        return (*m_firstEdge >= 0 ? 1 : 0) + (*m_secondEdge >= 0 ? 1 : 0);
    }

private:
    const Abstract45Line& m_line;
    GenPoint* m_first;
    int* m_firstEdge;
    GenPoint* m_second;
    int* m_secondEdge;
    std::int64_t m_best1 = std::numeric_limits<std::int32_t>::max();
    std::int64_t m_best2 = std::numeric_limits<std::int32_t>::max();
};

// Side of p about the edge a -> b, taken along the edge's direction: 1 left, 2 right,
// 0 on its line.
int EdgeSide(const GenPoint& a, const GenPoint& b, const GenPoint& p)
{
    // Cross product of the edge and the vector from a to p: for (0, 0) to (10, 0) and p = (5, 3)
    // it is 10 * 3 - 0 * 5 = 30, so left.
    const std::int64_t cross = (static_cast<std::int64_t>(b.x) - a.x) * (static_cast<std::int64_t>(p.y) - a.y) -
                               (static_cast<std::int64_t>(b.y) - a.y) * (static_cast<std::int64_t>(p.x) - a.x);
    return cross > 0 ? 1 : cross < 0 ? 2 : 0;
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
    // These tests on the bounding boxes are all that sets this apart from IntersectsRectangle: a
    // rectangle that only meets the box's border, such as 10 to 20 against 0 to 10, is turned
    // away.
    if (!IntervalsOverlapOpen(Left(), Right(), rect.Left(), rect.Right()))
        return false;
    if (!IntervalsOverlapOpen(Bottom(), Top(), rect.Bottom(), rect.Top()))
        return false;
    return IntersectsRect(&rect);
}

bool AbstractPolygon::OverlapsOctagon(const Abstract45Octagon& octagon) const
{
    // The octagon does the work for this pair, so its method must not forward back here, or the
    // calls would never end.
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
    // The closed test is the one AppPoly calls Overlaps; OverlapsPolygon goes through
    // EdgesMeetRegion instead.
    return AppPoly::Overlaps(&polygon);
}

bool AbstractPolygon::ContainsPoint(const GenPoint& p) const
{
    // Qualified because this class's own ContainsPoint hides the one in AppPoly.
    return AppPoly::ContainsPoint(&p);
}

bool AbstractPolygon::IsPointInsideOrOn(const GenPoint& p) const
{
    return AppPoly::IsPointInsideOrOn(&p);
}

int AbstractPolygon::FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge,
                                       GenPoint* second, int* secondEdge) const
{
    NearestCrossings nearest(line, first, firstEdge, second, secondEdge);
    const auto v = Vertices();
    const int n = GetCount();
    // Edge i runs from vertex i to the next, the last one back to vertex 0. When two edges yield
    // the same corner, the lower index stays, because an equal distance does not replace it.
    for (int i = 0; i < n; ++i) {
        GenPoint crossing(0, 0);
        if (line.IntersectSegment(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>((i + 1) % n)],
                                  &crossing))
            nearest.Offer(crossing, i);
    }
    return nearest.Finish();
}

int AbstractPolygon::FindBoundaryCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge,
                                           GenPoint* second, int* secondEdge) const
{
    NearestCrossings nearest(line, first, firstEdge, second, secondEdge);
    const auto v = Vertices();
    const int n = GetCount();
    auto at = [&](int i) -> const GenPoint& { return v[static_cast<std::size_t>(i % n)]; };

    // A vertex on the line waits for the edge that leaves it; edges along the line hand
    // it on. The vertex the walk starts on is decided after the last edge, so the walk
    // goes on past it while a decision is pending.
    bool pending = false;
    int arrivingSide = 0;
    Abstract45Line arriving;
    bool arrivingReversed = false;
    GenPoint vertex;
    // If vertex 0 lies on the line, edge n - 1 leaves the decision open and edge 0 is read again
    // as i = n, reported as n % n = 0. The arriving edge began off the line, so the second round
    // is sure to meet a vertex that settles it.
    for (int i = 0; i < n || (pending && i < 2 * n); ++i) {
        const GenPoint& a = at(i);
        const GenPoint& b = at(i + 1);
        const int sideA = line.GetSide(a);
        const int sideB = line.GetSide(b);
        const Abstract45Line edge = UnsnappedLine(a, b);
        const bool reversed = edge.start != a;
        if (pending && sideB != 0) {
            pending = false;
            bool counts = false;
            // At an end of the line there is line on one side of the vertex only, so comparing
            // sides is not enough. The turns towards both edges decide: 1 out and 3 in counts, 0
            // out does not.
            if (vertex == line.start || vertex == line.end) {
                const int turnIn = line.GetTurn(arriving, false, arrivingReversed, false, false);
                const int turnOut = line.GetTurn(edge, false, reversed, false, false);
                counts = 0 < turnOut && turnOut < turnIn;
            } else {
                // Inside the line, the boundary crosses only if it arrives and leaves on opposite
                // sides; a corner that touches and turns back does not count.
                counts = Abstract45Line::CombineSides(arrivingSide, sideB) == 3;
            }
            if (counts)
                nearest.Offer(vertex, i % n);
        } else if (pending) {
            vertex = b;
        }
        if (i >= n)
            continue;
        if (sideA != 0 && sideB != 0 && sideA != sideB) {
            GenPoint crossing(0, 0);
            const int lineSides = Abstract45Line::CombineSides(EdgeSide(a, b, line.start), EdgeSide(a, b, line.end));
            if (line.IntersectSegment(a, b, &crossing) && (lineSides == 3 || lineSides == 2))
                nearest.Offer(crossing, i);
        } else if (sideA != 0 && sideB == 0 && line.IsPointInsideOrOn(b)) {
            // Only vertices within the line's own length get here; one on its extension is
            // ignored. The arriving edge is stored because the decision falls at a later edge.
            pending = true;
            arrivingSide = sideA;
            arriving = edge;
            arrivingReversed = reversed;
            vertex = b;
        }
    }
    return nearest.Finish();
}

bool AbstractPolygon::GetEdge(int index, Abstract45Line* out) const
{
    const int n = GetCount();
    // An index out of range returns false and leaves out untouched.
    if (index < 0 || index >= n)
        return false;
    *out = UnsnappedLine(Vertices()[static_cast<std::size_t>(index)],
                         Vertices()[static_cast<std::size_t>((index + 1) % n)]);
    return true;
}

bool AbstractPolygon::GetVertex(int index, GenPoint* out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    *out = Vertices()[static_cast<std::size_t>(index)];
    return true;
}
