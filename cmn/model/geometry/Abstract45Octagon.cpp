/*
 * Models a box whose corners are cut at 45 degrees and tests it against points, lines and other
 * shapes. The box and its two cut sizes give ranges of x, y, y - x and x + y, and points, lines
 * and octagons are decided by comparing these. A rectangle is handed the question instead, and a
 * polygon is also tried against the octagon's edges. Each test has an open and a closed form,
 * chosen by a flag. Edges and vertices are computed on request, but the orientation is stored and
 * has to follow changes of size or cuts.
 */
#include "cmn/model/geometry/Abstract45Octagon.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/ShapeUtils.h"
#include "gen/GenAssert.h"
#include "gen/GenRect.h"
#include "gen/GeometricUtils.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

int Wrap(std::int64_t value)
{
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

bool Less(int a, int b, bool closed)
{
    return closed ? a <= b : a < b;
}

}  // namespace

Abstract45Octagon::Abstract45Octagon(const GenPoint& lowerLeft, int octagonWidth, int octagonHeight, int rise,
                                     int fall)
    : corner(lowerLeft), width(octagonWidth), height(octagonHeight), riseCut(rise), fallCut(fall)
{
    ComputeOrientation();
}

void Abstract45Octagon::ComputeOrientation()
{
    // With equal cuts the box decides, and a square counts as 1; otherwise the smaller cut does.
    if (riseCut == fallCut)
        orientation = width < height ? 2 : 1;
    else
        orientation = fallCut < riseCut ? 3 : 4;
}

void Abstract45Octagon::Rotate(const GenPoint& pivot, int angle)
{
    GEN_CHECK(angle % 900 == 0);
    // The remainder keeps its sign, so -900 is still negative at the swap test, which therefore
    // uses the absolute value, and becomes 2700 afterwards.
    int turn = angle % 3600;
    // A quarter turn moves each cut corner onto a corner of the other diagonal.
    if (std::abs(turn) == 900 || std::abs(turn) == 2700)
        std::swap(riseCut, fallCut);
    // A negative angle turns the box the same way as its positive equivalent.
    if (turn < 0)
        turn += 3600;
    GenRect box(Left(), Bottom(), Right(), Top());
    box.Rotate(pivot, turn);
    corner = AppPoint(box.x1, box.y1);
    width = box.x2 - box.x1;
    height = box.y2 - box.y1;
    ComputeOrientation();
}

// The smallest y - x lies along the lower right cut. A 100 by 100 box at the origin with riseCut
// 20 gives 0 + 20 - 100 = -80, the value at (100, 20).
int Abstract45Octagon::DiffLow() const
{
    return Wrap(static_cast<std::int64_t>(Bottom()) + riseCut - Right());
}

int Abstract45Octagon::DiffHigh() const
{
    return Wrap(static_cast<std::int64_t>(Top()) - riseCut - Left());
}

// The smallest x + y lies along the lower left cut. fallCut thus belongs to the lower left and
// upper right corners, riseCut to the other two.
int Abstract45Octagon::SumLow() const
{
    return Wrap(static_cast<std::int64_t>(Bottom()) + Left() + fallCut);
}

int Abstract45Octagon::SumHigh() const
{
    return Wrap(static_cast<std::int64_t>(Top()) + Right() - fallCut);
}

bool Abstract45Octagon::MeetsLine(const Abstract45Line& line, bool closed) const
{
    const auto overlap = closed ? IntervalsOverlapClosed : IntervalsOverlapOpen;
    if (!overlap(line.Left(), line.Right(), Left(), Right()))
        return false;
    if (!overlap(line.Bottom(), line.Top(), Bottom(), Top()))
        return false;
    int diffLow = 0;
    int diffHigh = 0;
    int sumLow = 0;
    int sumHigh = 0;
    // The line may pass through the box's corner yet miss the octagon; the diagonal ranges catch
    // this.
    line.DiagonalRanges(&diffLow, &diffHigh, &sumLow, &sumHigh);
    if (!overlap(diffLow, diffHigh, DiffLow(), DiffHigh()))
        return false;
    return overlap(sumLow, sumHigh, SumLow(), SumHigh());
}

bool Abstract45Octagon::OverlapsLine(const Abstract45Line& line) const
{
    return MeetsLine(line, false);
}

bool Abstract45Octagon::IntersectsLine(const Abstract45Line& line) const
{
    return MeetsLine(line, true);
}

bool Abstract45Octagon::OverlapsRectangle(const AbstractRectangle& rect) const
{
    return rect.OverlapsOctagon(*this);
}

bool Abstract45Octagon::IntersectsRectangle(const AbstractRectangle& rect) const
{
    return rect.IntersectsOctagon(*this);
}

bool Abstract45Octagon::MeetsOctagon(const Abstract45Octagon& b, bool closed) const
{
    const Abstract45Octagon& a = *this;
    // Here b is wider than a, and a is taller than b, so they cross like a plus sign and the cuts
    // cannot keep them apart: say a over x 0 to 10 and y 0 to 30, b over x -10 to 20 and y 10 to
    // 20. The next test exchanges the roles.
    if (Less(b.Left(), a.Left(), closed) && Less(a.Right(), b.Right(), closed) && Less(b.Top(), a.Top(), closed) &&
        Less(a.Bottom(), b.Bottom(), closed))
        return true;
    if (Less(a.Left(), b.Left(), closed) && Less(b.Right(), a.Right(), closed) && Less(a.Top(), b.Top(), closed) &&
        Less(b.Bottom(), a.Bottom(), closed))
        return true;
    if (!Less(b.Left(), a.Right(), closed) || !Less(a.Left(), b.Right(), closed) ||
        !Less(b.Bottom(), a.Top(), closed) || !Less(a.Bottom(), b.Top(), closed))
        return false;
    const auto overlap = closed ? IntervalsOverlapClosed : IntervalsOverlapOpen;
    if (!overlap(a.DiffLow(), a.DiffHigh(), b.DiffLow(), b.DiffHigh()))
        return false;
    return overlap(a.SumLow(), a.SumHigh(), b.SumLow(), b.SumHigh());
}

bool Abstract45Octagon::OverlapsOctagon(const Abstract45Octagon& octagon) const
{
    return MeetsOctagon(octagon, false);
}

bool Abstract45Octagon::IntersectsOctagon(const Abstract45Octagon& octagon) const
{
    return MeetsOctagon(octagon, true);
}

bool Abstract45Octagon::MeetsPolygon(const AbstractPolygon& p, bool closed) const
{
    const auto overlap = closed ? IntervalsOverlapClosed : IntervalsOverlapOpen;
    if (!overlap(p.Left(), p.Right(), Left(), Right()) || !overlap(p.Bottom(), p.Top(), Bottom(), Top()))
        return false;
    if (Less(p.Left(), Left(), closed) && Less(Right(), p.Right(), closed) && Less(p.Top(), Top(), closed) &&
        Less(Bottom(), p.Bottom(), closed))
        return true;
    if (Less(Left(), p.Left(), closed) && Less(p.Right(), Right(), closed) && Less(Top(), p.Top(), closed) &&
        Less(p.Bottom(), Bottom(), closed))
        return true;
    // The four cuts first, then the four sides.
    static constexpr int kEdgeOrder[] = {1, 3, 5, 7, 0, 2, 4, 6};
    Abstract45Line edge;
    // Overlapping boxes do not settle the answer for a polygon, so each edge is tried until one
    // meets it.
    for (const int i : kEdgeOrder) {
        GetEdge(i, &edge);
        if (closed ? p.IntersectsLine(edge) : p.OverlapsLine(edge))
            return true;
    }
    // A polygon that meets no edge of the octagon may still lie inside it.
    return InnerShapeMeets(*this, p, closed);
}

bool Abstract45Octagon::OverlapsPolygon(const AbstractPolygon& polygon) const
{
    return MeetsPolygon(polygon, false);
}

bool Abstract45Octagon::IntersectsPolygon(const AbstractPolygon& polygon) const
{
    return MeetsPolygon(polygon, true);
}

bool Abstract45Octagon::PointTest(const GenPoint& p, bool closed) const
{
    // A point within the box can still lie beyond a cut: with a 100 by 100 box at the origin and
    // riseCut 20, (95, 5) has y - x = -90, below the limit of -80.
    const int diff = Wrap(static_cast<std::int64_t>(p.y) - p.x);
    const int sum = Wrap(static_cast<std::int64_t>(p.x) + p.y);
    return Less(Left(), p.x, closed) && Less(p.x, Right(), closed) && Less(Bottom(), p.y, closed) &&
           Less(p.y, Top(), closed) && Less(DiffLow(), diff, closed) && Less(diff, DiffHigh(), closed) &&
           Less(SumLow(), sum, closed) && Less(sum, SumHigh(), closed);
}

bool Abstract45Octagon::ContainsPoint(const GenPoint& p) const
{
    return PointTest(p, false);
}

bool Abstract45Octagon::IsPointInsideOrOn(const GenPoint& p) const
{
    return PointTest(p, true);
}

int Abstract45Octagon::FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge,
                                         GenPoint* second, int* secondEdge) const
{
    const int count = FindEdgeCrossings(*this, line, first, firstEdge, second, secondEdge);
    // Two crossing points are put in order along the line, the one nearer its start first.
    if (count == 2 && GeomDistance(line.start, *second) < GeomDistance(line.start, *first))
        std::swap(*first, *second);
    return count;
}

bool Abstract45Octagon::GetEdge(int index, Abstract45Line* out) const
{
    if (index > 7)
        return false;
    // A negative index is reported and then treated as 0, while one above 7 just returns false.
    if (!GEN_CHECK(index >= 0))
        index = 0;
    // Each pair names the left vertex first, or the lower one on a vertical side, which is the
    // order a line keeps. Odd indices are the cuts.
    static constexpr int kEnds[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 4}, {6, 5}, {7, 6}, {0, 7}};
    GenPoint a;
    GenPoint b;
    GetVertex(kEnds[index][0], &a);
    GetVertex(kEnds[index][1], &b);
    *out = Abstract45Line(a, b);
    return true;
}

bool Abstract45Octagon::GetVertex(int index, GenPoint* out) const
{
    if (index >= 8)
        return false;
    if (!GEN_CHECK(index >= 0))
        index = 0;
    const int left = Left();
    const int right = Right();
    const int top = Top();
    const int bottom = Bottom();
    // Clockwise from the lower end of the left side. A 100 by 60 box at the origin with riseCut 20
    // and fallCut 10 starts (0, 10), (0, 40), (20, 60), (90, 60). A cut of 0 makes neighbouring
    // vertices coincide, and the count stays 8.
    const GenPoint vertices[8] = {
        {left, bottom + fallCut}, {left, top - riseCut},     {left + riseCut, top},     {right - fallCut, top},
        {right, top - fallCut},   {right, bottom + riseCut}, {right - riseCut, bottom}, {left + fallCut, bottom},
    };
    *out = vertices[index];
    return true;
}
