#pragma once

#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/Shape.h"

// A convex octagon with 45-degree corners: its bounding box (corner = lower left,
// width, height) with the upper-left and lower-right corners cut by riseCut (edges
// rising at 45 degrees) and the lower-left and upper-right corners cut by fallCut
// (edges falling at 45 degrees). The cuts are at least 0 and together at most the
// smaller side; a cut of 0 makes two neighbouring vertices coincide. A rectangle is
// the octagon without cuts; a wide orthogonal or 45-degree track is one octagon.
//
// Vertices run clockwise from the lower end of the left side; edges run from their left
// end to their right end, the vertical sides from bottom to top.
class Abstract45Octagon : public Shape {
public:
    Abstract45Octagon() = default;
    Abstract45Octagon(const GenPoint& lowerLeft, int width, int height, int riseCut, int fallCut);
    Abstract45Octagon(const Abstract45Octagon&) = default;
    Abstract45Octagon& operator=(const Abstract45Octagon&) = default;

    // 1 or 2 (equal cuts, wide or tall), 3 (the falling cut smaller) or 4.
    void ComputeOrientation();

    void Rotate(const GenPoint& pivot, int angle) override;

    bool Overlaps(const Shape& other) const override { return other.OverlapsOctagon(*this); }
    bool OverlapsLine(const Abstract45Line& line) const override;
    bool OverlapsRectangle(const AbstractRectangle& rect) const override;
    bool OverlapsOctagon(const Abstract45Octagon& octagon) const override;
    bool OverlapsPolygon(const AbstractPolygon& polygon) const override;

    bool Intersects(const Shape& other) const override { return other.IntersectsOctagon(*this); }
    bool IntersectsLine(const Abstract45Line& line) const override;
    bool IntersectsRectangle(const AbstractRectangle& rect) const override;
    bool IntersectsOctagon(const Abstract45Octagon& octagon) const override;
    bool IntersectsPolygon(const AbstractPolygon& polygon) const override;

    bool ContainsPoint(const GenPoint& p) const override;
    bool IsPointInsideOrOn(const GenPoint& p) const override;

    // Of two crossings the one nearer the line's start comes first; the edge indices
    // keep the order in which the edges were met.
    int FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second,
                          int* secondEdge) const override;
    // A negative index is reported and gives edge or vertex 0.
    bool GetEdge(int index, Abstract45Line* out) const override;
    bool GetVertex(int index, GenPoint* out) const override;
    int GetVertexCount() const override { return 8; }

    int Left() const override { return corner.x; }
    int Right() const override { return Left() + Width(); }
    int Top() const override { return Bottom() + Height(); }
    int Bottom() const override { return corner.y; }
    int Height() const override { return height; }
    int Width() const override { return width; }

    // The octagon's ranges of y - x and of x + y.
    int DiffLow() const;
    int DiffHigh() const;
    int SumLow() const;
    int SumHigh() const;

    AppPoint corner;
    int width = 0;
    int height = 0;
    int riseCut = 0;
    int fallCut = 0;
    int orientation = 1;

private:
    bool MeetsLine(const Abstract45Line& line, bool closed) const;
    bool MeetsOctagon(const Abstract45Octagon& other, bool closed) const;
    bool MeetsPolygon(const AbstractPolygon& polygon, bool closed) const;
    bool PointTest(const GenPoint& p, bool closed) const;
};
