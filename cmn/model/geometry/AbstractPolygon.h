#pragma once

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/Shape.h"

// The shape of every outline that is not an orthogonal or 45-degree line, a rectangle
// or a 45-degree octagon: the polygon's own tests answer the shape questions.
//
// The open polygon-polygon test depends on the order: a.Overlaps(b) asks whether an
// edge of a passes through the interior of b.
class AbstractPolygon : public Shape, public AppPoly {
public:
    AbstractPolygon() = default;
    explicit AbstractPolygon(const AppPoly& poly) : AppPoly(poly) {}
    AbstractPolygon(const AbstractPolygon& other) : Shape(other), AppPoly(other) {}
    AbstractPolygon& operator=(const AbstractPolygon& other)
    {
        AppPoly::operator=(other);
        return *this;
    }

    // Exact quarter turns.
    void Rotate(const GenPoint& pivot, int angle) override;

    bool Overlaps(const Shape& other) const override { return other.OverlapsPolygon(*this); }
    // The segment passes through the interior; an end point strictly inside is enough.
    bool OverlapsLine(const Abstract45Line& line) const override;
    bool OverlapsRectangle(const AbstractRectangle& rect) const override;
    bool OverlapsOctagon(const Abstract45Octagon& octagon) const override;
    // Some edge of the argument passes through this polygon's interior.
    bool OverlapsPolygon(const AbstractPolygon& polygon) const override;

    bool Intersects(const Shape& other) const override { return other.IntersectsPolygon(*this); }
    bool IntersectsLine(const Abstract45Line& line) const override;
    bool IntersectsRectangle(const AbstractRectangle& rect) const override;
    bool IntersectsOctagon(const Abstract45Octagon& octagon) const override;
    bool IntersectsPolygon(const AbstractPolygon& polygon) const override;

    bool ContainsPoint(const GenPoint& p) const override;
    bool IsPointInsideOrOn(const GenPoint& p) const override;

    // The crossing nearest the line's start and the one nearest its end, by the sum of
    // the coordinate differences; the caller sets both edge indices to -1 first.
    int FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second,
                          int* secondEdge) const override;
    // Like FindLineCrossings, but a point counts only where the line passes from one
    // side of the boundary to the other: across an edge, or through a vertex whose two
    // edges leave to opposite sides of the line. An edge running along the line hands
    // the decision on to the vertex where it ends.
    int FindBoundaryCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second,
                              int* secondEdge) const;
    // Edge i runs from vertex i to the next, in x-then-y order, without any snap: an
    // edge at another angle keeps its end points. Indices outside the vertices give false.
    bool GetEdge(int index, Abstract45Line* out) const override;
    bool GetVertex(int index, GenPoint* out) const override;
    int GetVertexCount() const override { return GetCount(); }

    int Left() const override { return GetBox().x1; }
    int Right() const override { return GetBox().x2; }
    int Top() const override { return GetBox().y2; }
    int Bottom() const override { return GetBox().y1; }
    int Height() const override { return GetBox().y2 - GetBox().y1; }
    int Width() const override { return GetBox().x2 - GetBox().x1; }
};
