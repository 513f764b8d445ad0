/*
 * Turns shapes into polygon outlines, joins and subtracts outlines, cuts off loops and moves
 * outlines onto a grid. The boolean functions pass vertex lists to the clipper and accept the
 * result only when it is a single outline. For the grid, SnapPolygonToGrid walks the edges in
 * order and gives each one, with the lines of its two neighbours, to SnapEdgeBetween, which shifts
 * the edge through SnapEdgeToGrid and finds the new ends on those neighbours. All edges work on
 * one vertex list, so each edge sees the positions its predecessors have already moved.
 */
#include "cmn/model/geometry/AbstractPolygonUtils.h"

#include "cmn/model/geometry/GridSnapper.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"
#include "gen/PolygonClipper.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

// The single outer outline of a clip result into out.
bool TakeSingleOutline(const std::vector<std::vector<GenPoint>>& outlines, AppPoly* out)
{
    out->Clear();
    if (outlines.size() != 1)
        return false;
    for (const GenPoint& p : outlines.front())
        out->AddPoint(&p);
    return true;
}

std::vector<GenPoint> Vertices(const Shape& shape)
{
    std::vector<GenPoint> points;
    CopyShapeVertices(shape, &points);
    return points;
}

// Equal points count as ordered, so SnapEdgeBetween tests for equal ends before it compares two
// orders.
bool InXThenYOrder(const GenPoint& a, const GenPoint& b)
{
    return a.x < b.x || (a.x == b.x && a.y <= b.y);
}


}  // namespace

// The list ends at the first vertex the shape refuses, so it can be shorter than GetVertexCount.
void CopyShapeVertices(const Shape& shape, std::vector<GenPoint>* out)
{
    out->clear();
    out->reserve(static_cast<std::size_t>(shape.GetVertexCount()));
    GenPoint v;
    for (int i = 0; i < shape.GetVertexCount() && shape.GetVertex(i, &v); ++i)
        out->push_back(v);
}

bool ShapeToPolygon(const Shape& shape, AbstractPolygon* out)
{
    const int count = shape.GetVertexCount();
    GenPoint previous;
    // Starting from the last vertex also drops a repeat across the closing point: A, B, B, A
    // becomes B, A. When all vertices are equal nothing is added and out stays empty.
    GEN_CHECK(shape.GetVertex(count - 1, &previous));
    out->Clear();
    for (int i = 0; i < count; ++i) {
        GenPoint v;
        if (!GEN_CHECK(shape.GetVertex(i, &v)))
            continue;
        if (v != previous) {
            out->AddPoint(&v);
            previous = v;
        }
    }
    // MakeCounterClockwise works in place, so only a copy taken beforehand can show whether the
    // order changed.
    const std::vector<GenPoint> before(out->Vertices().begin(), out->Vertices().end());
    out->MakeCounterClockwise();
    return !std::equal(before.begin(), before.end(), out->Vertices().begin(), out->Vertices().end());
}

bool UnitePolygons(const AppPoly& a, const AppPoly& b, AppPoly* out)
{
    // The clipper has finished before TakeSingleOutline clears out, so out may be a or b itself.
    return TakeSingleOutline(gen::ClipOuterContours(a.Vertices(), b.Vertices(), gen::ClipOperation::Union), out);
}

bool SubtractPolygon(const AppPoly& a, const AppPoly& b, AppPoly* out)
{
    return TakeSingleOutline(gen::ClipOuterContours(a.Vertices(), b.Vertices(), gen::ClipOperation::Difference),
                             out);
}

bool UniteOctagons(const std::vector<Abstract45Octagon>& octagons, AbstractPolygon* out)
{
    // The running union as separate outlines: each octagon absorbs every outline it
    // meets, so the outlines kept never meet one another.
    std::vector<std::vector<GenPoint>> outlines;
    // The order of the list need not follow the contacts: if A and B lie apart and C overlaps
    // both, A and B are first kept as two outlines, then C absorbs A, and the grown outline
    // absorbs B.
    for (const Abstract45Octagon& octagon : octagons) {
        std::vector<GenPoint> merged = Vertices(octagon);
        std::vector<std::vector<GenPoint>> apart;
        for (std::vector<GenPoint>& outline : outlines) {
            auto united = gen::ClipOuterContours(merged, outline, gen::ClipOperation::Union);
            if (united.size() == 1)
                merged = std::move(united.front());
            else
                apart.push_back(std::move(outline));
        }
        apart.push_back(std::move(merged));
        outlines = std::move(apart);
    }
    return TakeSingleOutline(outlines, out);
}

// Rebuilds the outline point by point. At the start of step k the result ends at work[k - 1], and
// the new edge from there to work[k] is tested against the edges kept so far, earliest first.
void RemovePolygonLoops(AbstractPolygon* polygon)
{
    const int count = polygon->GetCount();
    if (count <= 2)
        return;
    const std::vector<GenPoint> work(polygon->Vertices().begin(), polygon->Vertices().end());
    AbstractPolygon result;
    result.AddPoint(&work[0]);
    result.AddPoint(&work[1]);
    for (std::size_t k = 2; k < work.size(); ++k) {
        const GenPoint& p = work[k];
        const GenPoint& prev = work[k - 1];
        const Abstract45Line line(prev, p);
        Abstract45Line edge;
        for (int i = 0; i <= result.GetCount() - 2 && result.GetEdge(i, &edge); ++i) {
            GenPoint crossing;
            // The last kept edge ends at prev, where the new edge starts, so that shared point is
            // no crossing.
            if (!edge.IntersectionPoint(line, &crossing) || crossing == prev)
                continue;
            // Everything after the start of the crossed edge belongs to the loop. With (0,0),
            // (10,0), (10,10), (5,10) kept and (5,-5) next, the new edge meets edge 0 at (5,0),
            // leaving (0,0), (5,0), (5,-5).
            while (result.GetCount() > i + 1)
                result.RemoveLastPoint();
            if (crossing != p)
                result.AddPoint(&crossing);
            break;
        }
        result.AddPoint(&p);
    }
    result.CopyTo(polygon);
}

// A vertical edge leaves xCode untouched and a horizontal one leaves yCode untouched, so the
// caller must set both to 0 first, as MakeSnapEdge does. From (0,0) to (5,-3) both codes become 2.
void EdgeDirectionCodes(const GenPoint& from, const GenPoint& to, int* yCode, int* xCode)
{
    GEN_CHECK(from != to);
    if (from.x == to.x) {
        *yCode = to.y < from.y ? 2 : 1;
    } else {
        if (from.y != to.y)
            *yCode = from.y < to.y ? 1 : 2;
        *xCode = from.x < to.x ? 2 : 1;
    }
    GEN_CHECK(*yCode != 0 || *xCode != 0);
}

void MakeSnapEdge(const GenPoint& from, const GenPoint& to, SnapEdge* out)
{
    GEN_CHECK(from != to);
    out->line = Abstract45Line(from, to);
    out->yCode = 0;
    out->xCode = 0;
    EdgeDirectionCodes(from, to, &out->yCode, &out->xCode);
}

void SnapEdgeToGrid(GridSnapper& grid, const SnapEdge& edge, Abstract45Line* out)
{
    const Abstract45Line& line = edge.line;
    GenPoint p = line.start;
    switch (line.kind) {
    case Abstract45Line::kHorizontal:
        grid.SnapAlong(&p, GridSnapper::kDown, edge.xCode, GridSnapper::kGridInUse);
        break;
    case Abstract45Line::kVertical:
        grid.SnapAlong(&p, edge.yCode, GridSnapper::kDown, GridSnapper::kGridInUse);
        break;
    default: {
        grid.SnapAlong(&p, GridSnapper::kDown, GridSnapper::kNearest, GridSnapper::kGridInUse);
        // Back onto the diagonal, then along it onto the grid.
        const std::int64_t run = static_cast<std::int64_t>(p.x) - line.start.x;
        // If the start (10,20) went to x = 12, run is 2 and y becomes 22 on a rising line, 18 on a
        // falling one.
        p.y = gen::Saturate(line.start.y + (line.kind == Abstract45Line::kRising ? run : -run));
        grid.SnapAlong(&p, GridSnapper::kNearest, edge.xCode, GridSnapper::kGridInUse);
        break;
    }
    }
    // The end takes the same shift as the start, which keeps the edge's length and direction.
    const GenPoint end = gen::Shifted(line.end, static_cast<std::int64_t>(p.x) - line.start.x,
                                      static_cast<std::int64_t>(p.y) - line.start.y);
    *out = UnsnappedLine(p, end);
}

void SnapEdgeBetween(GridSnapper& grid, const Abstract45Line& previous, GenPoint& from, GenPoint& to,
                     const Abstract45Line& next)
{
    // Taken before the ends are overwritten; it is the only record of which way the edge ran.
    const bool ordered = InXThenYOrder(from, to);
    SnapEdge edge;
    MakeSnapEdge(from, to, &edge);
    Abstract45Line moved;
    SnapEdgeToGrid(grid, edge, &moved);
    GEN_CHECK(moved.IntersectLines(previous, &from));
    GEN_CHECK(moved.IntersectLines(next, &to));
    // A reversed order means the edge was pushed past the point where its neighbours meet. Take
    // (4,4) to (6,4) between y = x and y = 10 - x: moved to y = 6 its ends become (6,6) and (4,6),
    // so both go to (5,5) instead.
    if (from != to && InXThenYOrder(from, to) != ordered) {
        GEN_CHECK(previous.IntersectLines(next, &from));
        to = from;
    }
}

bool SnapPolygonToGrid(GridSnapper& grid, const Shape& polygon, AbstractPolygon* out)
{
    std::vector<GenPoint> work = Vertices(polygon);
    const int n = static_cast<int>(work.size());
    if (n == 0)
        return false;
    // Wraps in both directions, so j = n reaches vertex 0 and the closing edge needs no special
    // case.
    auto at = [&](int i) -> GenPoint& { return work[static_cast<std::size_t>(((i % n) + n) % n)]; };
    // The nearest vertex before vertex 0 that differs from it; a neighbour line through two equal
    // points would have no direction. Reaching 0 means that all points are equal.
    int previousDistinct = n - 1;
    while (previousDistinct > 0 && work[static_cast<std::size_t>(previousDistinct)] == work[0])
        --previousDistinct;
    if (previousDistinct == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1;
        if (at(i) == at(j))
            continue;
        int nextDistinct = j + 1;
        while (at(nextDistinct) == at(j) && nextDistinct < j + n)
            ++nextDistinct;
        const GenPoint oldFrom = at(i);
        const GenPoint oldTo = at(j);
        const Abstract45Line previousLine(at(previousDistinct), oldFrom);
        const Abstract45Line nextLine(oldTo, at(nextDistinct));
        GenPoint from = oldFrom;
        GenPoint to = oldTo;
        SnapEdgeBetween(grid, previousLine, from, to, nextLine);
        // Copies of the old start between the previous distinct vertex and i must move along, or
        // they would stay behind as stray corners. The loop after the ends are stored does the
        // same for copies of the old end.
        for (int k = (previousDistinct + 1) % n; k != i; k = (k + 1) % n) {
            if (at(k) == oldFrom)
                at(k) = from;
        }
        at(i) = from;
        at(j) = to;
        for (int k = j + 1; k < nextDistinct; ++k) {
            if (at(k) == oldTo)
                at(k) = to;
        }
        // An edge that vanished gives no direction, so the next edge keeps the earlier vertex for
        // its previous line.
        if (from != to)
            previousDistinct = i;
    }
    for (const GenPoint& p : work) {
        GenPoint last;
        // The qualified name is needed because AbstractPolygon's own GetVertex, with its arguments
        // the other way round, hides this one. As out is not cleared, the first point is also
        // compared with one already there.
        if (out->GetCount() > 0 && out->AppPoly::GetVertex(&last, out->GetCount() - 1) && last == p)
            continue;
        out->AddPoint(&p);
    }
    return true;
}

bool ClearContradictedCodes(const GenPoint& from, const GenPoint& to, int* yCode, int* xCode)
{
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    // yCode is held against dx and xCode against dy: 1 survives only a positive difference, 2 only
    // a negative one. A move of (5,0) with both codes 1 keeps yCode, clears xCode and answers
    // true.
    if (*yCode != 0 || dx == 0) {
        if ((dx > 0 && *yCode == 2) || (dx == 0 && (*yCode == 1 || *yCode == 2)) || (dx < 0 && *yCode == 1))
            *yCode = 0;
    }
    if (*xCode != 0 || dy == 0) {
        if ((dy > 0 && *xCode == 2) || (dy == 0 && (*xCode == 1 || *xCode == 2)) || (dy < 0 && *xCode == 1))
            *xCode = 0;
    }
    return *yCode != 0 || *xCode != 0;
}

int CombineDirectionCode(int rule, int code)
{
    static constexpr int kTable[3][3] = {{0, 1, 2}, {1, 1, 0}, {2, 0, 2}};
    // A rule or code outside 0 to 2 is reported and gives 0 instead of indexing past the table.
    if (!GEN_CHECK(rule >= 0 && rule <= 2 && code >= 0 && code <= 2))
        return 0;
    return kTable[rule][code];
}
