#pragma once

#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/Shape.h"

// A segment of zero width that runs horizontally, vertically or diagonally at exactly
// 45 degrees; built from any two points, which construction snaps to the nearest of
// those directions. start comes first in x-then-y order.
class Abstract45Line : public Shape {
public:
    enum Kind { kHorizontal = 0, kVertical = 1, kRising = 2, kFalling = 3 };

    // A zero-length line at the origin.
    Abstract45Line() : Abstract45Line(GenPoint(), GenPoint()) {}
    Abstract45Line(const GenPoint& a, const GenPoint& b);
    Abstract45Line(const Abstract45Line&) = default;
    Abstract45Line& operator=(const Abstract45Line&) = default;

    void Rotate(const GenPoint& pivot, int angle) override;

    bool Overlaps(const Shape& other) const override { return other.OverlapsLine(*this); }
    bool OverlapsLine(const Abstract45Line& line) const override;
    bool OverlapsRectangle(const AbstractRectangle& rect) const override;
    bool OverlapsOctagon(const Abstract45Octagon& octagon) const override;
    bool OverlapsPolygon(const AbstractPolygon& polygon) const override;

    bool Intersects(const Shape& other) const override { return other.IntersectsLine(*this); }
    bool IntersectsLine(const Abstract45Line& line) const override;
    bool IntersectsRectangle(const AbstractRectangle& rect) const override;
    bool IntersectsOctagon(const Abstract45Octagon& octagon) const override;
    bool IntersectsPolygon(const AbstractPolygon& polygon) const override;

    // On the line strictly between the end points, or with the end points.
    bool ContainsPoint(const GenPoint& p) const override;
    bool IsPointInsideOrOn(const GenPoint& p) const override;

    // Writes first and *firstEdge = 0 when the line crosses this one; never second.
    int FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second,
                          int* secondEdge) const override;
    bool GetEdge(int index, Abstract45Line* out) const override;
    bool GetVertex(int index, GenPoint* out) const override;
    int GetVertexCount() const override { return 2; }

    int Left() const override { return start.x; }
    int Right() const override { return end.x; }
    int Top() const override { return kind == kFalling ? start.y : end.y; }
    int Bottom() const override { return kind == kFalling ? end.y : start.y; }
    int Height() const override;
    int Width() const override { return end.x - start.x; }

    const AppPoint* GetStart() const { return &start; }
    const AppPoint* GetEnd() const { return &end; }
    int ComputeKind() const;
    int ComputeIntercept() const;
    bool IsDegenerate() const { return start == end; }
    bool IsXInRange(int x) const { return Left() <= x && x <= Right(); }
    bool IsYInRange(int y) const { return Bottom() <= y && y <= Top(); }

    // The crossing of two segments of different kinds, closed. The point is written
    // before the range tests, so it holds the candidate even when the answer is false;
    // parallel lines leave it untouched.
    bool IntersectionPoint(const Abstract45Line& other, GenPoint* out) const;
    // The crossing with the arbitrary segment a-b, closed.
    bool IntersectSegment(const GenPoint& a, const GenPoint& b, GenPoint* out) const;
    // The crossing of the two unbounded lines; false only for parallel lines.
    bool IntersectLines(const Abstract45Line& other, GenPoint* out) const;
    // The perpendicular foot of p on the unbounded line.
    GenPoint ProjectPoint(const GenPoint& p) const;
    int Length() const;

    // The first shared end point in the order start-start, start-end, end-start,
    // end-end, as end indices (0 start, 1 end); untouched outputs without one.
    void FindSharedEndpoint(const Abstract45Line& other, int* thisEnd, int* otherEnd) const;
    bool GetCommonEndpoint(const Abstract45Line& other, GenPoint* out) const;
    // Same kind and line, and the extents along it overlap or touch.
    bool OverlapsCollinear(const Abstract45Line& other) const;
    // Same kind and line, and one ends where the other begins.
    bool AbutsCollinear(const Abstract45Line& other) const;
    // start -> end in 45-degree steps counter-clockwise from east (-1 south-east);
    // plus 4 when reversed.
    int GetDirection(bool reversed) const;
    // The turn from this line's direction to the other's, 0-7.
    int GetTurn(const Abstract45Line& other, bool thisReversed, bool otherReversed, bool flipA, bool flipB) const;
    // 1 left of the unbounded line seen from start to end, 2 right, 0 on it.
    int GetSide(const GenPoint& p) const;
    // The union of two side codes (3: both sides).
    static int CombineSides(int a, int b);
    // The crossing with other, with the sides of each line's end points about the other
    // (left and right taken along the reversed direction where said). Collinear lines
    // cross at the first end point of one lying on the other.
    bool ClassifyCrossing(const Abstract45Line& other, bool otherReversed, bool thisReversed, GenPoint* point,
                          int* otherSides, int* thisSides) const;

    // The y of the unbounded line at x (horizontal and diagonal lines) and its x at y
    // (vertical and diagonal lines).
    int YAt(int x) const;
    int XAt(int y) const;
    // The ranges of y - x and of x + y over the two end points, ordered low to high.
    void DiagonalRanges(int* diffLow, int* diffHigh, int* sumLow, int* sumHigh) const;

    AppPoint start;
    AppPoint end;
    int kind = kVertical;
    int intercept = 0;

private:
    void Normalize();
    bool RangesOverlap(const Abstract45Line& other, bool closed) const;
};

// Swaps a and b unless a comes first in x-then-y order.
void SortEndpoints(GenPoint& a, GenPoint& b);
// Moves b so that a-b becomes horizontal, vertical or diagonal.
void SnapTo45(const GenPoint& a, GenPoint& b);
// The line a-b in x-then-y order with its points kept as they are, without the snap of
// the constructor: for points that already lie on one of the four directions.
Abstract45Line UnsnappedLine(const GenPoint& a, const GenPoint& b);
// The case number 0-63 of two lines that share an end point.
int LinePairCode(const Abstract45Line& a, const Abstract45Line& b);
