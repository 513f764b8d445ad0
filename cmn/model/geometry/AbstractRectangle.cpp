/*
 * Answers how an axis-parallel rectangle meets lines, other rectangles, octagons, polygons and
 * points, in an open form where touching does not count and a closed form where it does. The tests
 * against lines and octagons run from cheap to costly: reject by bounding box, accept a shape that
 * spans the rectangle from side to side, try the four edges, and last ask whether one shape lies
 * within the other. Polygon questions are handed to the polygon, and GetEdge and GetVertex supply
 * the sides and corners.
 */
#include "cmn/model/geometry/AbstractRectangle.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/ShapeUtils.h"
#include "gen/GenAssert.h"

namespace {

// With closed set, equality passes as well: 5 against 5 is true when closed and false when open.
bool Less(int a, int b, bool closed)
{
    return closed ? a <= b : a < b;
}

}  // namespace

void AbstractRectangle::Rotate(const GenPoint& pivot, int angle)
{
    // The qualified call reaches the base class; an unqualified one would call this method again
    // without end.
    GenRect::Rotate(pivot, angle);
}

bool AbstractRectangle::OverlapsLine(const Abstract45Line& line) const
{
    return IntervalsOverlapOpen(line.Left(), line.Right(), Left(), Right()) &&
           IntervalsOverlapOpen(line.Bottom(), line.Top(), Bottom(), Top());
}

bool AbstractRectangle::IntersectsLine(const Abstract45Line& line) const
{
    if (!IntervalsOverlapClosed(line.Left(), line.Right(), Left(), Right()))
        return false;
    if (!IntervalsOverlapClosed(line.Bottom(), line.Top(), Bottom(), Top()))
        return false;
    // The line enters past one side and leaves past the opposite one while staying within the
    // other two bounds, so it must cross. For the square 0 to 10, the line (-2,3) to (12,3) is
    // settled here without looking at an edge.
    if (line.Left() <= Left() && line.Right() >= Right() && line.Top() <= Top() && line.Bottom() >= Bottom())
        return true;
    if (line.Left() >= Left() && line.Right() <= Right() && line.Top() >= Top() && line.Bottom() <= Bottom())
        return true;
    Abstract45Line edge;
    for (int i = 0; GetEdge(i, &edge); ++i) {
        if (edge.IntersectsLine(line))
            return true;
    }
    // A line that meets no side lies wholly inside or wholly outside.
    return InnerShapeMeets(*this, line, true);
}

bool AbstractRectangle::OverlapsRectangle(const AbstractRectangle& rect) const
{
    // Strict comparisons leave out a shared side: rectangles spanning x from 0 to 10 and from 10
    // to 20 do not overlap, though IntersectsRectangle accepts them.
    return rect.Right() > Left() && rect.Left() < Right() && rect.Top() > Bottom() && rect.Bottom() < Top();
}

bool AbstractRectangle::IntersectsRectangle(const AbstractRectangle& rect) const
{
    return rect.Right() >= Left() && rect.Left() <= Right() && rect.Top() >= Bottom() && rect.Bottom() <= Top();
}

bool AbstractRectangle::MeetsOctagon(const Abstract45Octagon& octagon, bool closed) const
{
    const auto overlap = closed ? IntervalsOverlapClosed : IntervalsOverlapOpen;
    const Abstract45Octagon& o = octagon;
    if (!overlap(o.Left(), o.Right(), Left(), Right()) || !overlap(o.Bottom(), o.Top(), Bottom(), Top()))
        return false;
    // The octagon reaches past the left and right sides while staying between bottom and top, so
    // it cuts right across; the next test is the same for the vertical direction.
    if (Less(o.Left(), Left(), closed) && Less(Right(), o.Right(), closed) && Less(o.Top(), Top(), closed) &&
        Less(Bottom(), o.Bottom(), closed))
        return true;
    if (Less(Left(), o.Left(), closed) && Less(o.Right(), Right(), closed) && Less(Top(), o.Top(), closed) &&
        Less(o.Bottom(), Bottom(), closed))
        return true;
    Abstract45Line edge;
    for (int i = 0; GetEdge(i, &edge); ++i) {
        if (closed ? edge.IntersectsOctagon(o) : edge.OverlapsOctagon(o))
            return true;
    }
    // An octagon that meets no side of the rectangle may still lie inside it.
    return InnerShapeMeets(*this, o, closed);
}

bool AbstractRectangle::OverlapsOctagon(const Abstract45Octagon& octagon) const
{
    return MeetsOctagon(octagon, false);
}

bool AbstractRectangle::IntersectsOctagon(const Abstract45Octagon& octagon) const
{
    return MeetsOctagon(octagon, true);
}

bool AbstractRectangle::OverlapsPolygon(const AbstractPolygon& polygon) const
{
    return polygon.OverlapsRectangle(*this);
}

bool AbstractRectangle::IntersectsPolygon(const AbstractPolygon& polygon) const
{
    return polygon.IntersectsRectangle(*this);
}

// A point on a side or corner is outside here; IsPointInsideOrOn accepts it.
bool AbstractRectangle::ContainsPoint(const GenPoint& p) const
{
    return Left() < p.x && p.x < Right() && Bottom() < p.y && p.y < Top();
}

bool AbstractRectangle::IsPointInsideOrOn(const GenPoint& p) const
{
    return Left() <= p.x && p.x <= Right() && Bottom() <= p.y && p.y <= Top();
}

int AbstractRectangle::FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge,
                                         GenPoint* second, int* secondEdge) const
{
    return FindEdgeCrossings(*this, line, first, firstEdge, second, secondEdge);
}

bool AbstractRectangle::GetEdge(int index, Abstract45Line* out) const
{
    if (index > 3)
        return false;
    // The right and bottom sides are listed against the vertex order so that each edge runs
    // upwards or to the right, its lower or left end first.
    static constexpr int kEnds[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    const int edge = index < 0 ? 0 : index;
    GenPoint a;
    GenPoint b;
    GetVertex(kEnds[edge][0], &a);
    GetVertex(kEnds[edge][1], &b);
    *out = Abstract45Line(a, b);
    return true;
}

bool AbstractRectangle::GetVertex(int index, GenPoint* out) const
{
    // The false answer past the last corner is what ends loops that walk the vertices.
    if (index >= 4)
        return false;
    if (!GEN_CHECK(index >= 0))
        index = 0;
    // Going up the left side first makes the order clockwise, so ShapeToPolygon has to reverse a
    // rectangle that has an area.
    const GenPoint corners[4] = {{Left(), Bottom()}, {Left(), Top()}, {Right(), Top()}, {Right(), Bottom()}};
    *out = corners[index];
    return true;
}
