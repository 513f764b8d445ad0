/*
 * Reshapes closed polygons so that their edges run orthogonally or at 45 degrees, cleans up the
 * result, finds points on it and moves it onto the design grid. The converters walk the edges
 * cyclically, append each edge's start and its replacement corners to a local polygon, run that
 * through CleanOrtho45Polygon and only then overwrite the caller's polygon. An outline of lines
 * and arcs is built by a walker that carries the current point from object to object. Grid
 * snapping shifts the edges first, intersects neighbours for new vertices, then repairs vertices
 * that landed on the wrong side or off the grid. The grid comes from the active DesignContext, so
 * grid snapping needs an active design that has one.
 */
#include "cmn/model/geometry/Ortho45PolygonUtils.h"

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/geometry/Ortho45Utils.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Reads the vertex list as a ring: with 4 vertices, index -1 gives vertex 3 and index 4 gives
// vertex 0. The second % n is needed because C++ keeps the sign of a negative remainder. The
// polygon must not be empty, since n is the divisor.
GenPoint VertexAt(const AppPoly& poly, int index)
{
    const int n = poly.GetCount();
    return poly.Vertices()[static_cast<std::size_t>(((index % n) + n) % n)];
}

bool IsOrthogonalPair(const GenPoint& a, const GenPoint& b)
{
    return a.x == b.x || a.y == b.y;
}

// The smallest staircase step: 1.27 mm.
constexpr int kMinStaircaseStep = 127000;
// One orthogonal step per 2 mil at most.
constexpr int kOrthogonalStepUnits = 5080;
// How far the current point may lie from an arc's end and still join it.
constexpr int kArcJoinTolerance = 20;

// Answers 0 when there is no active design or no grid; DiagonalToStaircase takes the larger of
// this and its minimum step, so a 0 never reaches its division.
int GridPeriod()
{
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    return grid ? grid->GridPeriod(model::GridLinks::kActiveGrid) : 0;
}

// The part of v = c - a perpendicular to b - a.
void Rejection(const GenPoint& a, const GenPoint& b, const GenPoint& c, double* rx, double* ry)
{
    // One operand is widened to double before each subtraction, so coordinates far apart can't
    // overflow int.
    const double ux = static_cast<double>(b.x) - a.x;
    const double uy = static_cast<double>(b.y) - a.y;
    const double vx = static_cast<double>(c.x) - a.x;
    const double vy = static_cast<double>(c.y) - a.y;
    const double uu = ux * ux + uy * uy;
    // When a and b coincide there is no direction to project on; t stays 0 and the result is the
    // whole vector from a to c.
    const double t = uu > 0 ? (vx * ux + vy * uy) / uu : 0.0;
    *rx = vx - t * ux;
    *ry = vy - t * uy;
}

// The distance of c from the unbounded line through a and b. For a corner between a and b this is
// how far the two-leg path strays from the straight edge, which the converters divide by the
// tolerance to get their step count.
double Deviation(const GenPoint& a, const GenPoint& b, const GenPoint& c)
{
    double rx, ry;
    Rejection(a, b, c, &rx, &ry);
    return std::hypot(rx, ry);
}

// a + (b - a) * k / n, each coordinate rounded half away from zero.
GenPoint Between(const GenPoint& a, const GenPoint& b, int k, int n)
{
    // For k = 0 the result is a and for k = n it is b, with no rounding loss, so pieces computed
    // one after another share their end points and leave no gap.
    const double f = static_cast<double>(k) / n;
    return GenPoint(gen::ToInt(GeomRound(a.x + (static_cast<double>(b.x) - a.x) * f)),
                    gen::ToInt(GeomRound(a.y + (static_cast<double>(b.y) - a.y) * f)));
}

void Add(AppPoly* poly, const GenPoint& p)
{
    poly->AddPoint(&p);
}

void ReplacePoints(AppPoly* poly, const AppPoly& with)
{
    *poly = with;
}

}  // namespace

// Drops each vertex that repeats a neighbour or lies within tolerance of the segment joining its
// neighbours. The vertices change during the walk, so every test sees the neighbours left by
// earlier removals. A single remaining vertex is its own neighbour and goes too, so a degenerate
// polygon can end up empty.
void RemoveRedundantVertices(AppPoly* poly, int tolerance)
{
    if (!GEN_CHECK(poly))
        return;
    // The index advances only when nothing was removed, because a removal slides the following
    // vertex into position i.
    int i = 0;
    while (i < poly->GetCount()) {
        const GenPoint prev = VertexAt(*poly, i - 1);
        const GenPoint cur = VertexAt(*poly, i);
        const GenPoint next = VertexAt(*poly, i + 1);
        if (cur == prev || cur == next || GeomPointNearSegment(prev, next, cur, tolerance))
            poly->RemovePoint(i);
        else
            ++i;
    }
}

// A vertex is a spike tip when the path doubles back over itself there: next lies on the edge just
// walked, or prev lies on the edge ahead. With prev (0,0), cur (10,0) and next (4,0), next is on
// prev-cur, so (10,0) is removed and the walk runs straight from (0,0) to (4,0).
void RemoveSpikes(AppPoly* poly)
{
    if (!GEN_CHECK(poly))
        return;
    int a = 0;
    while (a < poly->GetCount()) {
        const int n = poly->GetCount();
        const int c = (a - 1 + n) % n;
        const GenPoint prev = VertexAt(*poly, c);
        const GenPoint cur = VertexAt(*poly, a);
        const GenPoint next = VertexAt(*poly, a + 1);
        if (!GeomPointNearSegment(prev, cur, next, 0) && !GeomPointNearSegment(cur, next, prev, 0)) {
            ++a;
            continue;
        }
        poly->RemovePoint(a);
        // If the path returned exactly to where it came from, prev and next are now duplicates
        // side by side, so one of them has to go as well.
        if (next == prev && c < poly->GetCount())
            poly->RemovePoint(c);
    }
}

// Chooses, among the vertices touching the bounding box, the one whose nearest other vertex is
// farthest away; on a tie the lowest index wins. CutSelfCrossings starts there because a vertex on
// the box is on the outer boundary, not within a loop that is to be cut away.
int FindStartVertex(const AppPoly& poly)
{
    const int n = poly.GetCount();
    const GenRect& box = poly.GetBox();
    // An upper bound for the distance between two vertices: in a 100 by 40 box it is 200, while
    // the diagonal is only about 108. The check further down therefore fails only if there was no
    // other vertex to measure.
    const double start = 2.0 * std::max(static_cast<double>(box.x2) - box.x1, static_cast<double>(box.y2) - box.y1);
    int best = -1;
    double bestNearest = -1.0;
    bool anyCandidate = false;
    for (int i = 0; i < n; ++i) {
        const GenPoint v = VertexAt(poly, i);
        if (v.x != box.x1 && v.x != box.x2 && v.y != box.y1 && v.y != box.y2)
            continue;
        anyCandidate = true;
        double nearest = start;
        const double a[2] = {static_cast<double>(v.x), static_cast<double>(v.y)};
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const GenPoint w = VertexAt(poly, j);
            const double b[2] = {static_cast<double>(w.x), static_cast<double>(w.y)};
            nearest = std::min(nearest, GeomDistanceD(a, b));
        }
        GEN_CHECK(nearest < start);
        if (nearest > bestNearest) {
            bestNearest = nearest;
            best = i;
        }
    }
    GEN_CHECK(anyCandidate);
    return best < 0 ? 0 : best;
}

// Decides whether edges i and j cross in a way that CutSelfCrossings should cut. Edge i runs from
// vertex i to vertex i + 1, and the last edge wraps to vertex 0. Merely meeting is not enough: the
// vertices before and after both edges go into the classification too.
bool EdgesFold(const AppPoly& poly, int i, int j)
{
    const int n = poly.GetCount();
    const bool iValid = GEN_CHECK(i >= 0 && i < n);
    if (!GEN_CHECK(j >= 0 && j < n) || !iValid)
        return false;
    const int r = GeomIntersectSegments(VertexAt(poly, i), VertexAt(poly, i + 1), VertexAt(poly, j),
                                        VertexAt(poly, j + 1));
    if (r != 1 && r != 2)
        return false;
    GenPoint crossing;
    GenCrossingRecord record;
    record.a1 = VertexAt(poly, i);
    record.a2 = VertexAt(poly, i + 1);
    record.b1 = VertexAt(poly, j);
    record.b2 = VertexAt(poly, j + 1);
    record.beforeA = VertexAt(poly, i - 1);
    record.afterA = VertexAt(poly, i + 2);
    record.beforeB = VertexAt(poly, j - 1);
    record.afterB = VertexAt(poly, j + 2);
    record.crossing = &crossing;
    // Only these classifier results count as a fold; any other leaves the meeting edges as they
    // are.
    switch (GeomClassifyCrossing(record)) {
    case 19:
    case 49:
    case 66:
    case 68:
    case 70:
    case 129:
    case 131: return true;
    default: return false;
    }
}

// Cuts off the loop between two folding edges by replacing the vertices between them with the
// crossing point. It works on a rotated copy, so the caller's polygon may come back starting at
// another vertex even if nothing was cut.
void CutSelfCrossings(AppPoly* poly)
{
    if (!GEN_CHECK(poly) || poly->GetCount() < 3)
        return;
    AppPoly work(*poly);
    work.RotateStart(FindStartVertex(work));
    int s = 0;
    bool cut = true;
    while (cut) {
        cut = false;
        const int n = work.GetCount();
        for (int i = s; i <= n - 3 && !cut; ++i) {
            // Edge i + 1 shares a vertex with edge i and would always meet it, so the search
            // begins at i + 2.
            for (int j = i + 2; j <= n - 1 && !cut; ++j) {
                if (!EdgesFold(work, i, j))
                    continue;
                GenPoint x;
                if (!GeomIntersectLines(VertexAt(work, i), VertexAt(work, i + 1), VertexAt(work, j),
                                        VertexAt(work, j + 1), &x))
                    continue;
                // Removes vertices i + 1 to j, then puts the crossing in their place. For i = 2
                // and j = 5, vertices 3, 4 and 5 go, the crossing becomes vertex 3 and the former
                // vertex 6 becomes 4. At least two vertices leave for the one that enters, so the
                // count falls with each cut and the outer loop ends.
                for (int k = 0; k < j - i; ++k)
                    work.RemovePoint(i + 1);
                work.InsertPoint(&x, i + 1);
                // The scan resumes at the shortened edge i, which may fold with a later edge
                // again; the edges before it had nothing to cut.
                s = i;
                cut = true;
            }
        }
    }
    ReplacePoints(poly, work);
}

// The first two steps take out duplicates and doubled-back edges so that the crossing search meets
// real edges only. They run again afterwards because an inserted crossing can coincide with a
// neighbour, lie in line with its neighbours or leave a new spike.
void CleanOrtho45Polygon(AppPoly* poly)
{
    RemoveRedundantVertices(poly, 0);
    RemoveSpikes(poly);
    CutSelfCrossings(poly);
    RemoveRedundantVertices(poly, 0);
    RemoveSpikes(poly);
}

// Fills path with the points strictly between a and b; the caller supplies both ends. The steps
// stand on the right of the direction from a to b, whichever diagonal it is: rising ones move in x
// first, falling ones in y first. An orthogonal pair leaves path empty.
void DiagonalToStaircase(const GenPoint& a, const GenPoint& b, std::vector<GenPoint>* path)
{
    if (!GEN_CHECK(path))
        return;
    path->clear();
    GEN_CHECK(IsOrtho45Pair(a, b));
    if (IsOrthogonalPair(a, b))
        return;
    const int step = std::max(GridPeriod(), kMinStaircaseStep);
    // On a 45-degree line the x and y extents are equal, so x alone gives the step count. It is
    // rounded up to keep steps within the limit: an extent of 300000 with step 127000 gives n = 3
    // and s = 100000.
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
    const std::int64_t n = d / step + (d % step != 0 ? 1 : 0);
    if (!GEN_CHECK(n > 0))
        return;
    const std::int64_t s = d / n;
    const int sx = b.x > a.x ? 1 : -1;
    const int sy = b.y > a.y ? 1 : -1;
    const bool rising = sx == sy;
    std::int64_t px = a.x;
    std::int64_t py = a.y;
    auto push = [&] { path->emplace_back(gen::Saturate(px), gen::Saturate(py)); };
    // Runs one step short, as the final step is set from b itself and so absorbs the remainder of
    // d / n. From (0,0) to (254000,254000) with step 127000, the loop pushes (127000,0) and
    // (127000,127000), and the last push is (254000,127000), directly below b.
    for (std::int64_t k = 0; k < n - 1; ++k) {
        if (rising) {
            px += sx * s;
            push();
            py += sy * s;
            push();
        } else {
            py += sy * s;
            push();
            px += sx * s;
            push();
        }
    }
    if (rising)
        px = b.x;
    else
        py = b.y;
    push();
}

// Replaces each diagonal by a staircase. Any edge that is neither orthogonal nor at 45 degrees
// makes it answer false with poly untouched, since all work is done on copies.
bool ConvertPolygonToOrthogonal(AppPoly* poly)
{
    if (!GEN_CHECK(poly))
        return false;
    const bool clockwise = poly->IsClockwise();
    AppPoly work(*poly);
    // The staircase steps lie to the right of the edge, which is the outside of a
    // counter-clockwise polygon, so they add area rather than cut into the shape. The caller's
    // orientation is restored at the end.
    work.MakeCounterClockwise();
    AppPoly converted;
    const int n = work.GetCount();
    std::vector<GenPoint> stairs;
    for (int i = 0; i < n; ++i) {
        const GenPoint a = VertexAt(work, i);
        const GenPoint b = VertexAt(work, i + 1);
        Add(&converted, a);
        if (IsOrthogonalPair(a, b))
            continue;
        if (!IsOrtho45Pair(a, b))
            return false;
        DiagonalToStaircase(a, b, &stairs);
        for (const GenPoint& p : stairs)
            Add(&converted, p);
    }
    CleanOrtho45Polygon(&converted);
    if (clockwise)
        converted.MakeClockwise();
    ReplacePoints(poly, converted);
    return true;
}

// Mode 0 gives 45-degree edges; every other value takes the orthogonal path, though only 1 passes
// the check.
AppPoly* ConvertPolygonSegments(AppPoly* out, const AppPoly& src, int mode, int tolerance)
{
    if (mode == 0) {
        PolygonTo45Segments(out, src, tolerance);
        return out;
    }
    GEN_CHECK(mode == 1);
    PolygonToOrthogonalSegments(out, src, tolerance);
    return out;
}

// Replaces every edge at another angle by pairs of legs that meet the 45-degree rule. src is read
// completely before out is written, so both may be the same polygon. Points appended per edge
// exclude its end, which the next edge adds as its start.
void PolygonTo45Segments(AppPoly* out, const AppPoly& src, int tolerance)
{
    if (!GEN_CHECK(out) || !GEN_CHECK(src.GetCount() > 2))
        return;
    AppPoly result;
    const int n = src.GetCount();
    for (int i = 0; i < n; ++i) {
        const GenPoint a = VertexAt(src, i);
        const GenPoint b = VertexAt(src, i + 1);
        if (IsOrtho45Pair(a, b)) {
            Add(&result, a);
            continue;
        }
        GenPoint c;
        GEN_CHECK(CornerPoint(a, b, &c));
        // Without a tolerance the edge gets a single corner, however far that strays from it.
        if (tolerance <= 0) {
            Add(&result, a);
            Add(&result, c);
            continue;
        }
        // A corner's deviation shrinks in proportion to the piece it spans. With a deviation of 25
        // and a tolerance of 10 this gives 3 pieces of about 8.3 each; the added 1 keeps a piece
        // below the tolerance even when the division comes out even.
        const int steps = static_cast<int>(std::trunc(Deviation(a, b, c) / tolerance)) + 1;
        for (int k = 1; k <= steps; ++k) {
            const GenPoint from = Between(a, b, k - 1, steps);
            Add(&result, from);
            GenPoint corner;
            if (GEN_CHECK(CornerPoint(from, Between(a, b, k, steps), &corner)))
                Add(&result, corner);
        }
    }
    CleanOrtho45Polygon(&result);
    ReplacePoints(out, result);
}

// Works like PolygonTo45Segments but with horizontal and vertical legs only, and it too may write
// over its source. The number of steps is also capped by edge length, so the tolerance can be
// exceeded where the cap decides.
void PolygonToOrthogonalSegments(AppPoly* out, const AppPoly& src, int tolerance)
{
    if (!GEN_CHECK(out) || !GEN_CHECK(src.GetCount() > 2))
        return;
    AppPoly result;
    const int n = src.GetCount();
    for (int i = 0; i < n; ++i) {
        const GenPoint a = VertexAt(src, i);
        const GenPoint b = VertexAt(src, i + 1);
        if (IsOrthogonalPair(a, b)) {
            Add(&result, a);
            continue;
        }
        GenPoint c;
        GEN_CHECK(OrthoCornerPoint(a, b, &c));
        const std::int64_t dx = std::llabs(static_cast<std::int64_t>(b.x) - a.x);
        const std::int64_t dy = std::llabs(static_cast<std::int64_t>(b.y) - a.y);
        // The shorter extent sets the cap, so steps don't become tiny on flat or steep edges: dx =
        // 30000 and dy = 12000 give min(5, 2) + 1 = 3. A tolerance of 0 or less uses the cap
        // itself, the finest staircase allowed, not a single corner.
        const int cap = static_cast<int>(std::min(dx / kOrthogonalStepUnits, dy / kOrthogonalStepUnits)) + 1;
        int steps = cap;
        if (tolerance > 0)
            steps = std::min(static_cast<int>(std::trunc(Deviation(a, b, c) / tolerance)) + 1, cap);
        for (int k = 1; k <= steps; ++k) {
            const GenPoint from = Between(a, b, k - 1, steps);
            Add(&result, from);
            GenPoint corner;
            if (GEN_CHECK(OrthoCornerPoint(from, Between(a, b, k, steps), &corner)))
                Add(&result, corner);
        }
    }
    CleanOrtho45Polygon(&result);
    ReplacePoints(out, result);
}

// Approximates a segment by legs that straddle it instead of lying on one side, which halves the
// greatest distance. For that the whole path is shifted, so it begins and ends beside a and b, not
// on them; deviation reports the shift. A segment already at a multiple of 45 degrees is returned
// as it is with deviation 0.
void SegmentToOrtho45Path(const GenPoint& a, const GenPoint& b, int tolerance, std::vector<GenPoint>* path,
                          int* deviation)
{
    if (!GEN_CHECK(path && deviation))
        return;
    path->clear();
    if (IsOrtho45Pair(a, b)) {
        *path = {a, b};
        *deviation = 0;
        return;
    }
    GenPoint c;
    GEN_CHECK(CornerPoint(a, b, &c));
    // With the corner 60 off the segment and a tolerance of 20 there are 4 pieces, each straying
    // about 15; after the shift, the path stays about 7.5 to either side.
    const int n = tolerance > 0 ? static_cast<int>(std::trunc(Deviation(a, b, c) / tolerance)) + 1 : 1;
    const GenPoint p1 = Between(a, b, 1, n);
    GenPoint c1 = p1;
    GEN_CHECK(CornerPoint(a, p1, &c1));
    double rx, ry;
    Rejection(a, b, c1, &rx, &ry);
    // Moves against the first corner's offset by half of it: the corners then lie as far on one
    // side of the segment as the piece ends do on the other.
    const double fx = -rx / 2;
    const double fy = -ry / 2;
    const GenPoint a1(gen::ToInt(GeomRound(a.x + fx)), gen::ToInt(GeomRound(a.y + fy)));
    const GenPoint b1(gen::ToInt(GeomRound(b.x + fx)), gen::ToInt(GeomRound(b.y + fy)));
    GenPoint cur = a1;
    for (int k = 1; k <= n; ++k) {
        path->push_back(cur);
        const GenPoint next = Between(a1, b1, k, n);
        GenPoint corner;
        if (GEN_CHECK(CornerPoint(cur, next, &corner)))
            path->push_back(corner);
        cur = next;
    }
    path->push_back(b1);
    *deviation = gen::ToInt(GeomRound(std::hypot(fx, fy)));
}

// Answers the first match in edge order. index is a vertex index when atVertex is set, otherwise
// the index of the edge's start vertex; it is -1 when nothing matches.
bool FindPointOnPolygon(const AppPoly& poly, const GenPoint& p, int* index, bool* atVertex)
{
    if (!GEN_CHECK(index && atVertex))
        return false;
    *index = -1;
    *atVertex = false;
    const int n = poly.GetCount();
    if (!GEN_CHECK(n > 2))
        return false;
    for (int i = 0; i < n; ++i) {
        const GenPoint a = VertexAt(poly, i);
        const GenPoint b = VertexAt(poly, i + 1);
        if (a == p || b == p) {
            *index = a == p ? i : (i + 1) % n;
            *atVertex = true;
            return true;
        }
        // Vertices must match exactly, edges within 2 units. Both ends are compared first, so a
        // point equal to an end isn't reported as merely on that edge, but an earlier edge passing
        // within 2 units wins over a vertex further on.
        if (GeomPointNearSegment(a, b, p, 2)) {
            *index = i;
            return true;
        }
    }
    return false;
}

// Collects every vertex or perpendicular foot that shares the smallest distance to p, in edge
// order, skipping exclude. Distances are compared as integers, so points that differ by less than
// the rounding count as ties.
void FindNearestOnPolygon(const AppPoly& poly, const GenPoint& p, const GenPoint& exclude,
                          std::vector<PolygonHit>* out)
{
    if (!GEN_CHECK(out))
        return;
    out->clear();
    const int n = poly.GetCount();
    if (!GEN_CHECK(n > 2))
        return;
    int best = INT_MAX;
    for (int i = 0; i < n; ++i) {
        const GenPoint v = VertexAt(poly, i);
        const GenPoint next = VertexAt(poly, i + 1);
        if (v != exclude) {
            const int d = GeomDistance(v, p);
            if (d < best) {
                *out = {PolygonHit{v, i, 1}};
                best = d;
            } else if (d == best) {
                out->push_back(PolygonHit{v, i, 1});
            }
        }
        GenPoint foot;
        double distance = 0;
        // A foot on the edge's end is left to the next pass, which considers that point as a
        // vertex; otherwise it would be listed twice.
        if (!GeomFootOnSegment(v, next, p, &foot, &distance) || foot == next || foot == exclude)
            continue;
        const int d = gen::ToInt(GeomRound(distance));
        if (d < best) {
            *out = {PolygonHit{foot, i, 0}};
            best = d;
        } else if (d == best && foot != v) {
            out->push_back(PolygonHit{foot, i, 0});
        }
    }
    GEN_CHECK(!out->empty());
}

// Brings p onto the polygon and from there along its edge to a grid point. A vertex is returned as
// it is, on the grid or not. On an edge the result is a grid point of that edge or, failing that,
// one of its ends.
void SnapPointOntoPolygonGrid(const AppPoly& poly, const GenPoint& p, bool toLeft, GenPoint* out)
{
    if (!GEN_CHECK(out) || !GEN_CHECK(poly.GetCount() > 2))
        return;
    PolygonHit hit{p, -1, 0};
    bool atVertex = false;
    if (FindPointOnPolygon(poly, p, &hit.index, &atVertex)) {
        hit.isVertex = atVertex ? 1 : 0;
        if (atVertex)
            hit.point = VertexAt(poly, hit.index);
    } else {
        std::vector<PolygonHit> nearest;
        FindNearestOnPolygon(poly, p, GenPoint(-1, -1), &nearest);
        if (!GEN_CHECK(!nearest.empty()))
            return;
        hit = nearest.front();
    }
    if (hit.isVertex) {
        *out = hit.point;
        return;
    }
    const GenPoint a = VertexAt(poly, hit.index);
    const GenPoint b = VertexAt(poly, hit.index + 1);
    const bool clockwise = poly.IsClockwise();
    // The end of the edge used when no grid point fits: b if clockwise and toLeft agree, otherwise
    // a. The rounding sense below comes from the same comparison, so the two must be changed
    // together.
    const GenPoint fallback = clockwise == toLeft ? b : a;
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    if (!IsLineOnGridPoints(a, b) || !GEN_CHECK(grid)) {
        *out = fallback;
        return;
    }
    int xMode = 0;
    int yMode = 0;
    GridRoundingModes(Ortho45Line(a, b).direction, clockwise != toLeft, &xMode, &yMode);
    *out = hit.point;
    grid->SnapAlong(out, xMode, yMode, GridSnapper::kGridInUse);
    // Snapping can run past the end of a short edge; such a point is no longer on the polygon and
    // gives way to the fallback end.
    if (!GeomPointNearSegment(a, b, *out, 0))
        *out = fallback;
}

// Finds the hit nearest to origin. Of equally distant hits the first in edge order stays, and a
// distance of 0 ends the search as nothing can be nearer. Two vertices are enough here. On failure
// out holds index -1.
bool RayHitsPolygon(const GenPoint& origin, int direction, const AppPoly& poly, PolygonHit* out)
{
    if (!GEN_CHECK(out))
        return false;
    *out = PolygonHit{GenPoint(-1, -1), -1, 0};
    const int n = poly.GetCount();
    if (!GEN_CHECK(direction != -1) || !GEN_CHECK(n >= 2))
        return false;
    int best = INT_MAX;
    bool found = false;
    for (int i = 0; i < n && best > 0; ++i) {
        const GenPoint a = VertexAt(poly, i);
        const GenPoint b = VertexAt(poly, i + 1);
        GenPoint hit;
        if (!RayHitsSegment(origin, direction, a, b, &hit))
            continue;
        const int d = GeomDistance(origin, hit);
        if (found && d >= best)
            continue;
        found = true;
        best = d;
        // A hit at either end is reported as a vertex with that vertex's own index, so the end of
        // the last edge becomes vertex 0.
        if (hit == a)
            *out = PolygonHit{hit, i, 1};
        else if (hit == b)
            *out = PolygonHit{hit, (i + 1) % n, 1};
        else
            *out = PolygonHit{hit, i, 0};
    }
    return found;
}

namespace {

// The state of one walk around an outline: the polygon being filled, which the caller owns, and
// the last point reached. Points have to go in through Add so that current stays in step with the
// polygon.
struct OutlineWalk {
    AppPoly* out;
    bool reversed;
    GenPoint current;

    void Add(const GenPoint& p)
    {
        out->AddPoint(&p);
        current = p;
    }
    // The two-leg corner from the current point to p (its legs taken the other way
    // round when reversed), then p.
    void JoinTo(const GenPoint& p)
    {
        GenPoint corner;
        const bool hasCorner = reversed ? CornerPoint(p, current, &corner) : CornerPoint(current, p, &corner);
        // Adding the corner moves current, so the comparison with p needs the point from before
        // it. Joining to the point already reached without a corner adds nothing.
        const GenPoint before = current;
        if (hasCorner)
            Add(corner);
        if (p != before)
            Add(p);
        current = p;
    }
};

// Compares each axis by itself, so a point 20 off in both x and y still joins.
bool Near(const GenPoint& a, const GenPoint& b)
{
    return std::llabs(static_cast<std::int64_t>(a.x) - b.x) <= kArcJoinTolerance &&
           std::llabs(static_cast<std::int64_t>(a.y) - b.y) <= kArcJoinTolerance;
}

// Appends an arc as an octagonal path, entering at whichever end lies near the current point. If
// neither does, the check fails and the walk goes on from the last end.
void WalkArc(OutlineWalk& walk, const VaskoArc& arc)
{
    GenPoint first;
    GenPoint last;
    arc.GetFirstPoint(&first);
    arc.GetLastPoint(&last);
    const bool forward = Near(walk.current, first);
    if (!forward)
        GEN_CHECK(Near(walk.current, last));
    walk.JoinTo(forward ? first : last);
    std::vector<GenPoint> path;
    GenPoint centre;
    int radius = 0;
    int startAngle = 0;
    int endAngle = 0;
    arc.arc.GetGeometry(&centre, &radius, &startAngle, &endAngle);
    // Walking an arc backwards swaps its sides, and so does a reversed outline, so the two cancel:
    // forward and not reversed, or backward and reversed, gives the circumscribed path, the other
    // two cases the inscribed one.
    if (forward != walk.reversed)
        ArcToCircumscribedOctagonPath(centre, radius, startAngle, endAngle, &path);
    else
        ArcToInscribedOctagonPath(centre, radius, startAngle, endAngle, &path);
    // The path runs from the start angle to the end angle; a reversed arc's first end
    // is its end point, so its path is walked the other way round.
    if (arc.reversed)
        std::reverse(path.begin(), path.end());
    const int n = static_cast<int>(path.size());
    if (forward) {
        // JoinTo has already placed the arc's entry end, so the path's own first point is skipped,
        // as is the last one in the backward loop.
        for (int i = 1; i < n; ++i)
            if (path[static_cast<std::size_t>(i)] != walk.current)
                walk.Add(path[static_cast<std::size_t>(i)]);
    } else {
        for (int i = n - 2; i >= 0; --i)
            if (path[static_cast<std::size_t>(i)] != walk.current)
                walk.Add(path[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

// Walks the objects in list order, wrapping around from the chosen start, and joins gaps with
// corners. Lines are taken from their one end to their other end and never turned, so they must be
// directed along the outline; arcs may run either way. An empty list succeeds with an empty
// polygon. An object that is neither line nor arc, or a result under 3 points, clears out and
// answers false.
bool BuildOrtho45Outline(const Ortho45OutlineRequest& request)
{
    if (!GEN_CHECK(request.out))
        return false;
    AppPoly* out = request.out;
    out->Clear();
    const auto& objects = request.objects;
    if (objects.empty())
        return true;
    // The walk starts at the first line, whose direction is known; if there are only arcs, it
    // starts at the one with the largest radius.
    int start = -1;
    int bestArc = -1;
    int bestRadius = -1;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const DrawObj* obj = objects[i];
        if (obj && obj->kind == VaskoObj::kLine && dynamic_cast<const Line*>(obj)) {
            if (start < 0)
                start = static_cast<int>(i);
        } else if (const auto* arc = dynamic_cast<const VaskoArc*>(obj); arc && arc->kind == VaskoObj::kVaskoArc) {
            if (arc->arc.GetRadius() > bestRadius) {
                bestRadius = arc->arc.GetRadius();
                bestArc = static_cast<int>(i);
            }
        } else {
            GEN_FAIL();
        }
    }
    if (start < 0)
        start = bestArc;
    if (!GEN_CHECK(start >= 0))
        return false;

    OutlineWalk walk{out, request.reversed, GenPoint()};
    const DrawObj* first = objects[static_cast<std::size_t>(start)];
    if (const auto* line = dynamic_cast<const Line*>(first))
        walk.current = line->GetOneEndPoint();
    else
        static_cast<const VaskoArc*>(first)->GetLastPoint(&walk.current);
    walk.Add(walk.current);

    bool failed = false;
    const std::size_t n = objects.size();
    for (std::size_t k = 0; k < n && !failed; ++k) {
        const DrawObj* obj = objects[(static_cast<std::size_t>(start) + k) % n];
        if (const auto* line = obj && obj->kind == VaskoObj::kLine ? dynamic_cast<const Line*>(obj) : nullptr) {
            walk.JoinTo(line->GetOneEndPoint());
            walk.JoinTo(line->GetOtherEndPoint());
        } else if (const auto* arc = dynamic_cast<const VaskoArc*>(obj); arc && arc->kind == VaskoObj::kVaskoArc) {
            WalkArc(walk, *arc);
        } else {
            failed = true;
        }
    }
    // The polygon closes implicitly, so a final point equal to the first would be a duplicate
    // vertex.
    if (out->GetCount() > 1 && out->Vertices().front() == out->Vertices().back())
        out->RemoveLastPoint();
    if (failed || out->GetCount() < 3) {
        out->Clear();
        return false;
    }
    return true;
}

namespace {

// Repairs of wrong-side vertices stop after this many visits.
constexpr int kMaxSnapVisits = 1000;

model::GridLinks* DesignGrid()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetGridLinks() : nullptr;
}

int DirectionOf(const GenPoint& a, const GenPoint& b)
{
    return Ortho45Line(a, b).direction;
}

// Inserts p at index unless it equals the vertex it would join there; answers how
// many vertices were inserted.
int InsertUnlessEqual(AppPoly* poly, const GenPoint& p, int index, const GenPoint& neighbour)
{
    if (p == neighbour)
        return 0;
    poly->InsertPoint(&p, index);
    return 1;
}

// Replaces the vertices of moved that fell on the wrong side of the input by two
// points one grid step back and forth along their edges. False after too many visits.
bool ChamferWrongSideVertices(AppPoly* moved, const AppPoly& input, bool clockwise, model::GridLinks& grid)
{
    // A vertex is right when it is inside a clockwise input or outside a counter-clockwise one,
    // matching the side to which the edges were moved.
    const int period = grid.GridPeriod(model::GridLinks::kActiveGrid);
    int visits = 0;
    int j = 0;
    while (j < moved->GetCount()) {
        // Replacement points are themselves tested, as j stays put after a replacement, so without
        // a limit this could go on without end. Correct vertices count as visits too, and the
        // 1000th visit gives up.
        if (++visits >= kMaxSnapVisits)
            return false;
        GenPoint p = VertexAt(*moved, j);
        if (input.ContainsPoint(&p) == clockwise) {
            ++j;
            continue;
        }
        const GenPoint prev = VertexAt(*moved, j - 1);
        const GenPoint next = VertexAt(*moved, j + 1);
        // A full step would leave the grid from an off-grid vertex, or overshoot on an edge
        // shorter than one period, so half steps are used in both cases.
        const bool halfStep = !grid.IsOnGrid(&p) || GeomDistance(prev, p) < period || GeomDistance(p, next) < period;
        GenPoint back = p;
        StepAlongDirection(&back, DirectionOf(prev, p), true, halfStep);
        GenPoint forth = p;
        StepAlongDirection(&forth, DirectionOf(p, next), false, halfStep);
        moved->RemovePoint(j);
        // forth goes behind back if back was inserted, or straight into position j if back fell on
        // prev.
        const int placed = InsertUnlessEqual(moved, back, j, prev);
        InsertUnlessEqual(moved, forth, j + placed, next);
    }
    return true;
}

// Replaces each off-grid vertex by the grid points on its two edges, or leaves it out
// where its neighbours join directly; answers whether anything changed.
bool RepairOffGridVertices(AppPoly* poly, const AppPoly& input, model::GridLinks& grid)
{
    // The caller needs this to know whether to look for redundant vertices again, since new points
    // can fall in line with their neighbours.
    bool changed = false;
    int j = 0;
    while (j < poly->GetCount() && poly->GetCount() > 2) {
        GenPoint p = VertexAt(*poly, j);
        if (grid.IsOnGrid(&p)) {
            ++j;
            continue;
        }
        const GenPoint prev = VertexAt(*poly, j - 1);
        const GenPoint next = VertexAt(*poly, j + 1);
        int xMode = 0;
        int yMode = 0;
        GenPoint p1 = p;
        GridRoundingModes(DirectionOf(p, prev), false, &xMode, &yMode);
        grid.SnapAlong(&p1, xMode, yMode, GridSnapper::kGridInUse);
        GenPoint p2 = p;
        GridRoundingModes(DirectionOf(p, next), false, &xMode, &yMode);
        grid.SnapAlong(&p2, xMode, yMode, GridSnapper::kGridInUse);
        // The corner may be cut from p1 to p2 only if that segment keeps clear of the input
        // polygon, runs at a multiple of 45 degrees and both points really lie on the two edges,
        // not beyond their far ends.
        if (!input.SegmentMeetsPolygon(&p1, &p2, false) && IsOrtho45Pair(p1, p2) &&
            GeomPointNearSegment(prev, p, p1, 0) && GeomPointNearSegment(p, next, p2, 0)) {
            poly->RemovePoint(j);
            const int placed = InsertUnlessEqual(poly, p1, j, prev);
            // Moves past the inserted points, which need no second visit. When a vertex is only
            // dropped, j stays because the next vertex has moved into its place.
            j += placed + InsertUnlessEqual(poly, p2, j + placed, next);
            changed = true;
        } else if (!input.SegmentMeetsPolygon(&prev, &next, false) && IsOrtho45Pair(prev, next) &&
                   GeomDistance(p, prev) == GeomDistance(p, next)) {
            poly->RemovePoint(j);
            changed = true;
        } else {
            // Neither repair fits, so the vertex stays off the grid.
            ++j;
        }
    }
    return changed;
}

}  // namespace

// Moves every edge of the polygon to a grid line and rebuilds the vertices from the moved edges.
// Mode 1 accepts orthogonal edges only, other modes 45-degree ones as well. Each failure returns
// before poly is written, so the caller keeps the original polygon.
bool SnapOrtho45PolygonToGrid(AppPoly* poly, int mode)
{
    model::GridLinks* grid = DesignGrid();
    if (!GEN_CHECK(poly) || !GEN_CHECK(grid))
        return false;
    const int n = poly->GetCount();
    if (n < 3)
        return false;
    // The unmoved shape stays at hand because both repair steps test their points and segments
    // against it.
    const AppPoly input = *poly;
    const bool clockwise = input.IsClockwise();

    std::vector<Ortho45Line> lines;
    for (int i = 0; i < n; ++i) {
        const GenPoint a = VertexAt(input, i);
        const GenPoint b = VertexAt(input, i + 1);
        if (mode == 1 ? !IsOrthogonalPair(a, b) : !IsOrtho45Pair(a, b))
            return false;
        lines.emplace_back(a, b);
        if (lines.back().direction < 0)
            return false;
    }
    GEN_CHECK(static_cast<int>(lines.size()) == n);

    // Every edge moves to the nearest grid line on its right: outward for a
    // counter-clockwise polygon, inward for a clockwise one.
    for (Ortho45Line& line : lines)
        line.SnapToGrid(false, false);
    AppPoly moved;
    for (int j = 0; j < n; ++j) {
        GenPoint vertex;
        // Vertex j is where the moved edges j - 1 and j meet, edge n - 1 standing before edge 0.
        // Vertex and edge numbers thus still agree, and two edges without a crossing make the
        // whole snap fail.
        if (!IntersectOrtho45Lines(lines[static_cast<std::size_t>((j + n - 1) % n)],
                                   lines[static_cast<std::size_t>(j)], &vertex))
            return false;
        moved.AddPoint(&vertex);
    }

    // Runs before the cleaning, while the vertices are still the plain crossings of moved edges;
    // the off-grid repair comes after it, so that it works on a polygon without spikes or loops.
    if (!ChamferWrongSideVertices(&moved, input, clockwise, *grid))
        return false;
    CleanOrtho45Polygon(&moved);
    if (RepairOffGridVertices(&moved, input, *grid))
        RemoveRedundantVertices(&moved, 0);
    // A polygon that shrank to a point or a line is no result.
    if (moved.GetCount() < 3)
        return false;
    ReplacePoints(poly, moved);
    return true;
}
