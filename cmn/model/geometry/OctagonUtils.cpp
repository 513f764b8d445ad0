/*
 * Builds octagons with level, upright and diagonal edges, snaps them to the grid, and finds
 * bounding boxes and octagonal hulls. An octagon is a box with two cuts: riseCut takes off the
 * upper-left and lower-right corners, fallCut the lower-left and upper-right. Rising edges keep y
 * - x constant and falling edges x + y, so one number describes a diagonal limit. The hull
 * functions collect a bounding box and the ranges of both numbers, from which
 * ClipRectToDiagonalBands makes the polygon.
 */
#include "cmn/model/geometry/OctagonUtils.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/geometry/Ortho45Utils.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A regular octagon of half width h has corner cuts h * (2 - sqrt 2), which makes its
// cut edges as long as its straight sides. The cut is kept even so that the cut edges
// end on whole units.
int EvenCut(int half)
{
    // For half = 50 the product is 29.29, which becomes 29 and then the even 28.
    static const double k = 2.0 - std::sqrt(2.0);
    const int cut = static_cast<int>(half * k);
    return cut / 2 * 2;
}

double Sine45()
{
    static const double s45 = std::sin(gen::Pi() * 450 / 1800);
    return s45;
}


GenRect OctagonBox(const Abstract45Octagon& o)
{
    GenRect r(o.Left(), o.Bottom(), o.Right(), o.Top());
    r.Normalize();
    return r;
}

void WidenRanges(int diff, int sum, int* minDiff, int* maxDiff, int* minSum, int* maxSum)
{
    *minDiff = std::min(*minDiff, diff);
    *maxDiff = std::max(*maxDiff, diff);
    *minSum = std::min(*minSum, sum);
    *maxSum = std::max(*maxSum, sum);
}

// The ranges start reversed so that the first value sets both ends; with no values they stay
// reversed and fail CheckRanges.
void StartRanges(int* minDiff, int* maxDiff, int* minSum, int* maxSum)
{
    *minDiff = *minSum = INT_MAX;
    *maxDiff = *maxSum = INT_MIN;
}

void CheckRanges(int minDiff, int maxDiff, int minSum, int maxSum)
{
    GEN_CHECK(maxDiff >= minDiff);
    GEN_CHECK(maxSum >= minSum);
    GEN_CHECK(maxSum >= minDiff);
}

GenPoint Vertex(const Abstract45Octagon& o, int index)
{
    GenPoint v;
    o.GetVertex(index, &v);
    return v;
}

// The two vertices of a cut either coincide or lie diagonally to each other.
void CheckCut(const GenPoint& a, const GenPoint& b)
{
    GEN_CHECK(a == b || std::llabs(static_cast<long long>(a.x) - b.x) == std::llabs(static_cast<long long>(a.y) - b.y));
}

}  // namespace

void OctagonFromCenter(int cx, int cy, int half, Abstract45Octagon* out)
{
    if (!GEN_CHECK(out))
        return;
    const int cut = EvenCut(half);
    *out = Abstract45Octagon(GenPoint(cx - half, cy - half), 2 * half, 2 * half, cut, cut);
}

void OctagonFromLine(const Abstract45Line& line, int size, Abstract45Octagon* out)
{
    if (!GEN_CHECK(out))
        return;
    const int half = size / 2;
    const int cut = EvenCut(half);
    const int w = line.Width();
    // The two corners beside a diagonal line lose the line's width on top of the plain cut, which
    // keeps the long edges close to it. With width 100 and size 20 the plain cut is 4 and the long
    // one 104, in a box 120 wide.
    const int riseCut = line.kind == Abstract45Line::kRising ? cut + w : cut;
    const int fallCut = line.kind == Abstract45Line::kFalling ? cut + w : cut;
    *out = Abstract45Octagon(GenPoint(line.Left() - half, line.Bottom() - half), w + size, line.Height() + size,
                             riseCut, fallCut);
}

void OctagonAroundShape(const Shape& box, int expand, Abstract45Octagon* out)
{
    if (!GEN_CHECK(out))
        return;
    // Equals expand * (2 - sqrt 2), which puts the cut edge expand away from the box's own corner.
    // It is rounded to the nearest unit, not to an even one as in EvenCut: 50 gives 29.
    const double c = (expand * std::sqrt(2.0) - expand) / Sine45();
    const double whole = std::trunc(c);
    const int cut = static_cast<int>(whole) + (c - whole >= 0.5 ? 1 : 0);
    *out = Abstract45Octagon(GenPoint(box.Left() - expand, box.Bottom() - expand), box.Width() + 2 * expand,
                             box.Height() + 2 * expand, cut, cut);
}

bool OctagonFromDiagonalRect(const GenPoint& center, int a, int b, int angle, int clearance, Abstract45Octagon* out)
{
    if (!GEN_CHECK(out))
        return false;
    // Angles are in tenths of a degree; one off the diagonals returns false and leaves out
    // untouched.
    const bool firstDiagonal = angle == 450 || angle == 2250;
    const bool secondDiagonal = angle == 1350 || angle == 3150;
    if (!firstDiagonal && !secondDiagonal)
        return false;
    const double m = std::cos(gen::Pi() / 4);
    // A rectangle turned by 45 degrees spans (a + b) * cos 45 both ways. The clearance is added on
    // both sides, and t is made even so that t / 2 is exact: a = 100, b = 40 and clearance 10 give
    // 118.99, then 119, then 120.
    int t = static_cast<int>(std::trunc(m * a + 2.0 * clearance + m * b + 0.9999));
    if (t % 2 != 0)
        ++t;
    const double sqrt2 = std::sqrt(2.0);
    // The distance from the centre to the box corner, less the clearance. Cutting sqrt 2 * (w - a
    // / 2) off the corner leaves the edge a / 2 + clearance from the centre; in the example w is
    // 74.85 and the cuts are 35 and 77.
    const double w = (t / 2) * sqrt2 - clearance;
    const int cutA = static_cast<int>(std::trunc(sqrt2 * std::fabs(w - a / 2.0)));
    const int cutB = static_cast<int>(std::trunc(sqrt2 * std::fabs(w - b / 2.0)));
    *out = Abstract45Octagon(GenPoint(center.x - t / 2, center.y - t / 2), t, t, firstDiagonal ? cutA : cutB,
                             firstDiagonal ? cutB : cutA);
    return true;
}

// Each cut removes two triangles of cut * cut / 2, so one square per cut comes off the box.
long double OctagonAreaSquareMils(int width, int height, int riseCut, int fallCut)
{
    constexpr long double k = 1.5500031000062e-07L;
    return static_cast<long double>(width) * height * k - static_cast<long double>(riseCut) * riseCut * k -
           static_cast<long double>(fallCut) * fallCut * k;
}

// Box corners and cut edges are snapped separately, so opposite cuts can come out unequal although
// the octagon stores one value for each pair. They are then evened out, exact is cleared and the
// result is still true.
bool SnapOctagonToGrid(model::GridLinks& grid, const Abstract45Octagon& in, Abstract45Octagon* out, bool* exact)
{
    if (!GEN_CHECK(out && exact))
        return false;
    *exact = true;
    GenPoint ll(in.Left(), in.Bottom());
    GenPoint ur(in.Right(), in.Top());
    const GenPoint v[8] = {Vertex(in, 0), Vertex(in, 1), Vertex(in, 2), Vertex(in, 3),
                           Vertex(in, 4), Vertex(in, 5), Vertex(in, 6), Vertex(in, 7)};
    Ortho45Line lowerLeft(7, v[7]);
    Ortho45Line upperLeft(5, v[1]);
    Ortho45Line upperRight(3, v[3]);
    Ortho45Line lowerRight(1, v[5]);
    CheckCut(v[7], v[0]);
    CheckCut(v[1], v[2]);
    CheckCut(v[3], v[4]);
    CheckCut(v[5], v[6]);

    grid.SnapAlong(&ll, GridSnapper::kDown, GridSnapper::kDown, GridSnapper::kGridInUse);
    grid.SnapAlong(&ur, GridSnapper::kUp, GridSnapper::kUp, GridSnapper::kGridInUse);
    for (Ortho45Line* cut : {&lowerLeft, &upperLeft, &upperRight, &lowerRight})
        cut->SnapToGrid(false, false);

    // What the snapped edges cut off the lower-left and upper-right corners.
    const int l = lowerLeft.intercept - Ortho45Line(7, ll).intercept;
    const int m = Ortho45Line(3, ur).intercept - upperRight.intercept;
    GEN_CHECK(l >= 0 && m >= 0);
    int fallCut = l;
    if (l != m) {
        *exact = false;
        // The smaller cut removes no more than either edge does: l = 10 and m = 14 give 10 at both
        // corners.
        fallCut = std::min(l, m);
        const long double a1 = OctagonAreaSquareMils(ur.x - ll.x, ur.y - ll.y, 0, fallCut);
        if (GeomDistance(v[7], v[0]) >= GeomDistance(v[0], v[1])) {
            const int d = std::abs(l - m);
            GenPoint bigLl = ll;
            GenPoint bigUr = ur;
            if (l < m)
                bigLl = GenPoint(ll.x - d, ll.y - d);
            else
                bigUr = GenPoint(ur.x + d, ur.y + d);
            // The alternative takes the larger cut and moves the corner with the smaller one out
            // by d. With l = 10 and m = 14, that corner's x + y drops by 8 while its cut grows by
            // 4, so the edge moves outward. The rise cuts are not known yet and count as 0.
            const long double a2 = OctagonAreaSquareMils(bigUr.x - bigLl.x, bigUr.y - bigLl.y, 0, std::max(l, m));
            if (a2 < a1) {
                ll = bigLl;
                ur = bigUr;
                fallCut = std::max(l, m);
            }
        }
    }

    // Measured after the fall cuts because that step may have moved ll and ur.
    const int u = Ortho45Line(5, GenPoint(ll.x, ur.y)).intercept - upperLeft.intercept;
    const int w = lowerRight.intercept - Ortho45Line(1, GenPoint(ur.x, ll.y)).intercept;
    GEN_CHECK(u >= 0 && w >= 0);
    int riseCut = u;
    if (u != w) {
        *exact = false;
        riseCut = std::min(u, w);
        const long double a1 = OctagonAreaSquareMils(ur.x - ll.x, ur.y - ll.y, riseCut, fallCut);
        if (GeomDistance(v[0], v[1]) < GeomDistance(v[1], v[2])) {
            const int d = std::abs(u - w);
            GenPoint bigLl = ll;
            GenPoint bigUr = ur;
            // The corner with the smaller cut moves out: the lower right if w < u, otherwise the
            // upper left.
            if (w < u) {
                bigLl.y -= d;
                bigUr.x += d;
            } else {
                bigLl.x -= d;
                bigUr.y += d;
            }
            // The lower-left and upper-right corners have each moved out by d along one axis, so
            // fallCut grows by d to leave the falling edges in place.
            const long double a2 =
                OctagonAreaSquareMils(bigUr.x - bigLl.x, bigUr.y - bigLl.y, std::max(u, w), fallCut + d);
            if (a2 < a1) {
                ll = bigLl;
                ur = bigUr;
                riseCut = std::max(u, w);
                fallCut += d;
            }
        }
    }
    *out = Abstract45Octagon(ll, ur.x - ll.x, ur.y - ll.y, riseCut, fallCut);
    return true;
}

bool OctagonChainSelfOverlaps(const OctagonList& list)
{
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        const Abstract45Octagon& octagon = list[static_cast<std::size_t>(i)];
        // Neighbours in the list are not compared, so their overlap does not count. The first and
        // last of three or more are, so a ring whose ends overlap answers true.
        for (int j = 0; j <= i - 2; ++j)
            if (octagon.OverlapsOctagon(list[static_cast<std::size_t>(j)]))
                return true;
        for (int j = i + 2; j < n; ++j)
            if (octagon.OverlapsOctagon(list[static_cast<std::size_t>(j)]))
                return true;
    }
    return false;
}

bool AnyOctagonContainsPoint(const GenPoint& p, const OctagonList& list)
{
    return std::any_of(list.begin(), list.end(), [&](const Abstract45Octagon& o) { return o.ContainsPoint(p); });
}

void BoundingRectOfOctagons(const OctagonList& list, AbstractRectangle* out)
{
    if (!GEN_CHECK(out) || list.empty())
        return;
    GenRect box = OctagonBox(list.front());
    for (std::size_t i = 1; i < list.size(); ++i)
        box.Union(OctagonBox(list[i]));
    *out = AbstractRectangle(box);
}

void DiagonalRangesOfOctagons(const OctagonList& list, int* minDiff, int* maxDiff, int* minSum, int* maxSum)
{
    StartRanges(minDiff, maxDiff, minSum, maxSum);
    // A box from (0, 0) to (100, 100) with riseCut 20 and fallCut 10 gives y - x from -80 to 80
    // and x + y from 10 to 190.
    for (const Abstract45Octagon& o : list) {
        *minDiff = std::min(*minDiff, o.Bottom() + o.riseCut - o.Right());
        *maxDiff = std::max(*maxDiff, o.Top() - o.riseCut - o.Left());
        *minSum = std::min(*minSum, o.Left() + o.Bottom() + o.fallCut);
        *maxSum = std::max(*maxSum, o.Right() + o.Top() - o.fallCut);
    }
    CheckRanges(*minDiff, *maxDiff, *minSum, *maxSum);
}

void DiagonalRangesOfShape(const Shape& shape, int* minDiff, int* maxDiff, int* minSum, int* maxSum)
{
    StartRanges(minDiff, maxDiff, minSum, maxSum);
    ShapeVertexCursor cursor{&shape, shape.GetVertexCount(), 0, 0};
    for (; cursor.position < cursor.count; ++cursor.position) {
        GenPoint p;
        cursor.Get(&p);
        WidenRanges(p.y - p.x, p.x + p.y, minDiff, maxDiff, minSum, maxSum);
    }
    CheckRanges(*minDiff, *maxDiff, *minSum, *maxSum);
}

int AppendVertexIfNew(const GenPoint& p, AbstractPolygon* out)
{
    if (!GEN_CHECK(out))
        return 0;
    if (out->GetCount() > 0 && out->Vertices().back() == p)
        return 0;
    return out->AddPoint(&p) ? 1 : 0;
}

// Vertices are appended to whatever out already holds; it is not cleared here.
int ClipRectToDiagonalBands(const AbstractRectangle& box, int minDiff, int maxDiff, int minSum, int maxSum,
                            AbstractPolygon* out)
{
    if (!GEN_CHECK(out))
        return 0;
    CheckRanges(minDiff, maxDiff, minSum, maxSum);
    Abstract45Line left, top, right, bottom;
    box.GetEdge(0, &left);
    box.GetEdge(1, &top);
    box.GetEdge(2, &right);
    box.GetEdge(3, &bottom);
    const Abstract45Line lowDiff = UnsnappedLine(GenPoint(0, minDiff), GenPoint(1, minDiff + 1));
    const Abstract45Line highDiff = UnsnappedLine(GenPoint(0, maxDiff), GenPoint(1, maxDiff + 1));
    const Abstract45Line lowSum = UnsnappedLine(GenPoint(0, minSum), GenPoint(1, minSum - 1));
    const Abstract45Line highSum = UnsnappedLine(GenPoint(0, maxSum), GenPoint(1, maxSum - 1));
    // The order walks round the box from the bottom edge through left, top and right, so the
    // vertices form an outline. A band through a box corner meets both edges at one point, and
    // AppendVertexIfNew drops the repeat.
    const std::pair<const Abstract45Line*, const Abstract45Line*> crossings[] = {
        {&lowSum, &bottom},  {&lowSum, &left},  {&highDiff, &left}, {&highDiff, &top},
        {&highSum, &top},    {&highSum, &right}, {&lowDiff, &right}, {&lowDiff, &bottom}};
    int result = 0;
    for (const auto& [band, edge] : crossings) {
        GenPoint p;
        GEN_CHECK(band->IntersectLines(*edge, &p));
        result = AppendVertexIfNew(p, out);
    }
    return result;
}

int OctagonHullOfOctagons(const OctagonList& list, AbstractPolygon* out)
{
    AbstractRectangle box;
    BoundingRectOfOctagons(list, &box);
    int minDiff, maxDiff, minSum, maxSum;
    DiagonalRangesOfOctagons(list, &minDiff, &maxDiff, &minSum, &maxSum);
    return ClipRectToDiagonalBands(box, minDiff, maxDiff, minSum, maxSum, out);
}

int OctagonHullOfShape(const Shape& shape, AbstractPolygon* out)
{
    GenRect box;
    const int n = shape.GetVertexCount();
    for (int i = 0; i < n; ++i) {
        GenPoint p;
        if (!shape.GetVertex(i, &p))
            continue;
        const GenRect point(p.x, p.y, p.x, p.y);
        // The first vertex replaces the default rectangle, which would otherwise join the union.
        if (i == 0)
            box = point;
        else
            box.Union(point);
    }
    int minDiff, maxDiff, minSum, maxSum;
    DiagonalRangesOfShape(shape, &minDiff, &maxDiff, &minSum, &maxSum);
    return ClipRectToDiagonalBands(AbstractRectangle(box), minDiff, maxDiff, minSum, maxSum, out);
}

GenPoint* ShapeVertexCursor::Get(GenPoint* out) const
{
    if (!GEN_CHECK(out && shape && count > 0))
        return out;
    int index = position + offset;
    if (index >= count)
        index %= count;
    else if (index < 0) {
        // Wraps backwards: with count 8, index -3 becomes 5. A multiple of count must give 0,
        // since count - 0 would lie past the last vertex.
        const int r = -index % count;
        index = r == 0 ? 0 : count - r;
    }
    shape->GetVertex(index, out);
    return out;
}
