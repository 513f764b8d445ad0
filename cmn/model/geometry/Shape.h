#pragma once

#include "gen/GenPoint.h"

class Abstract45Line;
class AbstractRectangle;
class Abstract45Octagon;
class AbstractPolygon;

// The two-dimensional shape on which clearance, overlap, hit and containment tests
// of drawable objects run. Four kinds exist: a zero-width orthogonal or 45-degree line,
// a rectangle, a 45-degree octagon and a polygon.
//
// Two meanings of meeting run through the interface. The open tests (Overlaps...,
// ContainsPoint) need the interiors to share area: shapes that only touch do not
// overlap. The closed tests (Intersects..., IsPointInsideOrOn) count the boundary.
//
// A pair test finds its implementation by double dispatch: a.Overlaps(b) calls b's
// test against a's kind. Each pair of kinds is tested in one class; the other class
// passes the call on with the two shapes exchanged. Only the open polygon-polygon
// test depends on the order.
//
// y grows upward: Top is the largest y, Bottom the smallest.
class Shape {
public:
    virtual ~Shape() = default;

    // Turns the shape about pivot; only multiples of 900 are supported.
    virtual void Rotate(const GenPoint& pivot, int angle) = 0;

    virtual bool Overlaps(const Shape& other) const = 0;
    virtual bool OverlapsLine(const Abstract45Line& line) const = 0;
    virtual bool OverlapsRectangle(const AbstractRectangle& rect) const = 0;
    virtual bool OverlapsOctagon(const Abstract45Octagon& octagon) const = 0;
    virtual bool OverlapsPolygon(const AbstractPolygon& polygon) const = 0;

    virtual bool Intersects(const Shape& other) const = 0;
    virtual bool IntersectsLine(const Abstract45Line& line) const = 0;
    virtual bool IntersectsRectangle(const AbstractRectangle& rect) const = 0;
    virtual bool IntersectsOctagon(const Abstract45Octagon& octagon) const = 0;
    virtual bool IntersectsPolygon(const AbstractPolygon& polygon) const = 0;

    virtual bool ContainsPoint(const GenPoint& p) const = 0;
    virtual bool IsPointInsideOrOn(const GenPoint& p) const = 0;

    // The points, at most two, where the line meets the shape's edges, with the index
    // of each point's edge; answers how many were found.
    virtual int FindLineCrossings(const Abstract45Line& line, GenPoint* first, int* firstEdge, GenPoint* second,
                                  int* secondEdge) const = 0;
    // False past the last edge or vertex, leaving out untouched.
    virtual bool GetEdge(int index, Abstract45Line* out) const = 0;
    virtual bool GetVertex(int index, GenPoint* out) const = 0;
    virtual int GetVertexCount() const = 0;

    virtual int Left() const = 0;
    virtual int Right() const = 0;
    virtual int Top() const = 0;
    virtual int Bottom() const = 0;
    virtual int Height() const = 0;
    virtual int Width() const = 0;

protected:
    Shape() = default;
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
};
