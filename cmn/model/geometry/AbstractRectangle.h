#pragma once

#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/geometry/Shape.h"

// An axis-parallel rectangle with sharp corners: the GenRect x1, y1 (lower left) to
// x2, y2 (upper right). Vertices run (Left, Bottom), (Left, Top), (Right, Top),
// (Right, Bottom); edges are the left, top, right and bottom sides.
class AbstractRectangle : public Shape, public AppRect {
public:
    AbstractRectangle() = default;
    explicit AbstractRectangle(const GenRect& r) : AppRect(r) {}
    AbstractRectangle(const AbstractRectangle&) = default;
    AbstractRectangle& operator=(const AbstractRectangle&) = default;

    void Rotate(const GenPoint& pivot, int angle) override;

    bool Overlaps(const Shape& other) const override { return other.OverlapsRectangle(*this); }
    // The open line test is the open overlap of the line's box with the rectangle.
    bool OverlapsLine(const Abstract45Line& line) const override;
    bool OverlapsRectangle(const AbstractRectangle& rect) const override;
    bool OverlapsOctagon(const Abstract45Octagon& octagon) const override;
    bool OverlapsPolygon(const AbstractPolygon& polygon) const override;

    bool Intersects(const Shape& other) const override { return other.IntersectsRectangle(*this); }
    bool IntersectsLine(const Abstract45Line& line) const override;
    bool IntersectsRectangle(const AbstractRectangle& rect) const override;
    bool IntersectsOctagon(const Abstract45Octagon& octagon) const override;
    bool IntersectsPolygon(const AbstractPolygon& polygon) const override;

    bool ContainsPoint(const GenPoint& p) const override;
    bool IsPointInsideOrOn(const GenPoint& p) const override;

    int FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second,
                          int* secondEdge) const override;
    // A negative index gives edge 0.
    bool GetEdge(int index, Abstract45Line* out) const override;
    // A negative index is reported and gives vertex 0.
    bool GetVertex(int index, GenPoint* out) const override;
    int GetVertexCount() const override { return 4; }

    int Left() const override { return x1; }
    int Right() const override { return x2; }
    int Top() const override { return y2; }
    int Bottom() const override { return y1; }
    int Height() const override { return y2 - y1; }
    int Width() const override { return x2 - x1; }

private:
    bool MeetsOctagon(const Abstract45Octagon& octagon, bool closed) const;
};
