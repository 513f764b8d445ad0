#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <span>
#include <vector>

// A closed polygon: vertices in order, the last joined back to the first.
// Nothing is normalised: duplicate or collinear vertices stay as given.
class GenPoly {
public:
    GenPoly() = default;

    int GetCount() const { return static_cast<int>(m_points.size()); }
    // A read-only view of the vertices: clearance walks iterate it without copying.
    std::span<const GenPoint> Vertices() const { return m_points; }

    bool GetVertex(GenPoint& out, int index) const;
    // The vertex at (index + n) mod n; false (reported) for an empty polygon.
    bool GetVertexWrapped(GenPoint& out, int index) const;
    bool SetVertex(const GenPoint& p, int index);
    void Append(const GenPoint& p) { m_points.push_back(p); }
    bool InsertAt(const GenPoint& p, int index);
    void RemoveAt(int index);
    void Clear() { m_points.clear(); }
    bool SetRect(const GenPoint& p1, const GenPoint& p2);
    bool SetRect(const GenRect& r);
    void GetBoundingRect(GenRect& out) const;
    // Index -1 picks the last vertex of smallest x.
    void RotateStart(int index);
    void Translate(int dx, int dy);
    void Rotate(const GenPoint& pivot, int angle);

    bool IsClockwise() const;
    void MakeClockwise();
    void MakeCounterClockwise();

    bool IsInside(const GenPoint& p) const;
    bool IsInsideOrOn(const GenPoint& p) const;
    bool FindEdgeNear(GenPoint& a, GenPoint& b, bool closed, const GenPoint& p, int tolerance) const;
    bool IntersectsRect(const GenRect& r) const;
    bool EdgesIntersect(int i, int j) const;

    int FindVertex(const GenPoint& p) const;
    bool FindVertexNear(GenPoint& out, int& index, const GenPoint& p, int tolerance) const;
    bool FindVertexNear(GenPoint& out, const GenPoint& p, int tolerance) const;
    // Index of the removed vertex, -1 when none equals the point.
    int RemoveVertex(const GenPoint& p);
    void RemoveLast();
    bool AppendRange(const GenPoly& source, int from, int to);
    void MoveVertex(GenPoint& p, int dx, int dy);
    void MoveVertex(GenPoint& p1, GenPoint& p2, int dx, int dy);
    bool FlipX(const GenPoint& about);
    bool FlipY(const GenPoint& about);
    void RotateQuarter(const GenPoint& pivot, int angle);
    double GetArea() const;
    bool IsInsideOrNear(const GenPoint& p, int tolerance) const;

    bool IsSameOutline(const GenPoly& other) const;
    bool PolygonsIntersect(const GenPoly& other) const;
    bool SegmentInside(const GenPoint& a, const GenPoint& b) const;
    bool SegmentInsideOrOn(const GenPoint& a, const GenPoint& b) const;
    bool SegmentIntersects(const GenPoint& a, const GenPoint& b) const;
    bool PolygonInside(const GenPoly& other) const;
    bool PolygonInsideOrOn(const GenPoly& other) const;

    int SetEllipse(int rx, int ry, int maxPoints);
    bool SetEllipseAt(const GenPoint& centre, int rx, int ry, int step, int maxPoints);
    bool SetArcRadians(double cx, double cy, double start, double end, double radius, double step, bool exactCount);
    bool SetLineOutline(const GenPoint& p1, const GenPoint& p2, int width, int step);
    bool SetThickArc(const GenPoint& centre, int start, int end, int radius, int width, int step, bool exactCount);
    bool SetRoundedRect(const GenPoint& lo, const GenPoint& hi, int divisor, int step, bool exactCount, int maxPoints);
    // Grown (positive distance) or shrunk outline in out; types 0-3 offset, 4-5 copy.
    bool Offset(GenPoly& out, int distance, int type) const;

private:
    // True when `test(from, to)` holds for some edge, the closing edge included.
    template <class Test>
    bool AnyEdge(Test test) const
    {
        const std::size_t n = m_points.size();
        for (std::size_t k = 0; k < n; ++k)
            if (test(m_points[k], m_points[(k + 1) % n]))
                return true;
        return false;
    }
    // Whether p lies in the bounding box of a polygon with vertices.
    bool BoundsContain(const GenPoint& p) const;
    // Whether the bounding boxes of the two polygons share a point.
    bool BoundsMeet(const GenPoly& other) const;
    // Whether every edge of `other` passes the segment test of this polygon.
    bool AllEdgesOf(const GenPoly& other, bool (GenPoly::*segmentTest)(const GenPoint&, const GenPoint&) const) const;
    void AppendArcRadians(double cx, double cy, double start, double end, double radius, double step, bool exactCount);
    void Reverse();

    std::vector<GenPoint> m_points;
};
