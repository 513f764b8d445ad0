#pragma once

#include "cmn/model/geometry/AppPoint.h"
#include "gen/GenPoint.h"
#include "gen/GenPoly.h"
#include "gen/GenRect.h"
#include "gen/GeomIntersect.h"

#include <span>
#include <vector>

class FileObj;
class RptWritr;

// The polygon of the design model: a closed ring of vertices in application units
// (the last joins the first) with its bounding box kept up to date. Every outline of
// a drawable object, every polygon object, room and keepout, pad shape and drag
// rectangle passes through it.
//
// The capacity is the number of vertices the polygon holds room for; it grows 8 at a
// time and is stored in the polygon's record. The box is (left, bottom, right, top),
// all 0 without vertices, and equals the vertices' extent after every operation
// except Offset, which shifts it with them. Nothing removes duplicate or collinear
// vertices unless it says so.
class AppPoly {
public:
    static constexpr int kGrowBy = 8;
    static constexpr int kOrientationUnknownMessage = 5202;

    AppPoly() = default;
    // Adds the points one by one, as AddPoint does.
    explicit AppPoly(const std::vector<AppPoint>& points);
    AppPoly(const AppPoly& other);
    // Copies the vertices and the capacity and recomputes the box from them.
    AppPoly& operator=(const AppPoly& other);
    virtual ~AppPoly() = default;

    // Report lines: with outline, every edge as a line of width 0; filled, the region
    // as quadrilateral records (triangles by ear clipping above four vertices).
    // Lengths are given in `units`.
    virtual bool WriteReport(RptWritr* writer, int units, const char* prefix, bool outline);
    // Every vertex as a point report relative to origin, one a line.
    virtual bool WriteReportShort(RptWritr* writer, const GenPoint* origin);

    // Vertices, capacity and box into dst.
    bool CopyTo(AppPoly* dst) const;
    void SetFromPointVector(const std::vector<AppPoint>& points);
    void ToPointVector(std::vector<AppPoint>* out) const;
    void SetFromGenPoly(const GenPoly& poly);
    void ToGenPoly(GenPoly* out) const;

    int GetCount() const { return m_poly.GetCount(); }
    int GetCapacity() const { return m_capacity; }
    // Left, bottom, right, top in x1, y1, x2, y2.
    const GenRect& GetBox() const { return m_box; }
    std::span<const GenPoint> Vertices() const { return m_poly.Vertices(); }
    const GenPoly& AsGenPoly() const { return m_poly; }
    bool GetVertex(GenPoint* out, int index) const;

    // Editing.
    bool InsertPoint(const GenPoint* pt, int index);
    bool AddPoint(const GenPoint* pt);
    // Vertices from..to of src (to < 0: up to its last), stopping at its end.
    bool AppendPointsOf(const AppPoly* src, int from, int to);
    bool SetPoint(const GenPoint* pt, int index);
    void RemovePoint(int index);
    void RemoveLastPoint();
    void RemoveVertex(const GenPoint* pt);
    // Removes every vertex equal to its successor, the last compared with the first.
    void RemoveDuplicateVertices();
    void Clear();
    // The four corners (a.x, a.y), (b.x, a.y), (b.x, b.y), (a.x, b.y).
    bool SetRectangle(const GenPoint* a, const GenPoint* b);
    bool SetRectangleFromRect(const GenRect* r);
    // The segment a-b of the width with round ends, vertices about segmentLength apart;
    // segment length 0 gives the square-ended outline of a line object of that width.
    bool SetLineOutline(const GenPoint* a, const GenPoint* b, int width, int segmentLength);
    // Moves the first vertex equal to *pt and updates *pt to its new place.
    AppPoly& MoveVertex(GenPoint* pt, int dx, int dy);
    AppPoly& MoveVertex(GenPoint* a, GenPoint* b, int dx, int dy);

    // Queries.
    int FindVertex(const GenPoint* pt) const;
    bool FindVertexNear(GenPoint* out, int* outIndex, const GenPoint* pt, int tolerance) const;
    bool FindVertexNear(GenPoint* out, const GenPoint* pt, int tolerance) const;
    // Same vertices in the same cyclic order, from any start; two empty polygons differ.
    bool Equals(const AppPoly* other) const;

    // Transforms.
    AppPoly& Offset(int dx, int dy);
    AppPoly& Rotate(const GenPoint* centre, int angle);
    AppPoly& RotateRadians(const GenPoint* centre, double angle);
    // Exact quarter turns; the angle must be a multiple of 900.
    AppPoly& RotateOrthogonal(const GenPoint* centre, int angle);
    bool MirrorX(const GenPoint* axis);
    bool MirrorY(const GenPoint* axis);
    // Turns the ring so the vertex at index comes first; -1 picks the last vertex of
    // smallest x.
    bool RotateStart(int index);

    // Orientation with y pointing up. A ring whose vertices all lie on one line has
    // none: the current port shows message 5202 and the answer is false.
    bool IsClockwise() const;
    void MakeClockwise();
    void MakeCounterClockwise();

    // Record 5 (int16 capacity, int16 count) followed by one point record per vertex.
    bool Write(FileObj* store) const;
    bool Read(FileObj* store);

    // Curve outlines. Every builder empties the polygon first. A segment length of 0
    // selects the fixed spacing that depends only on the curve's size; maxPoints 0
    // the default budget of the ellipse.
    int BuildEllipseQuadrants(int rx, int ry, int maxPoints);
    bool SetEllipse(const GenPoint* centre, int rx, int ry, int segmentLength, int maxPoints);
    bool SetRoundedRectangle(const GenPoint* low, const GenPoint* high, int divisor, int segmentLength,
                             bool exactCount, int maxPoints);
    // Angles in radians, counter-clockwise from start to end.
    bool SetArcPoints(double cx, double cy, double start, double end, double radius, double segmentLength,
                      bool exactCount);
    // Angles in tenths of a degree; start >= end sweeps the full circle.
    bool SetArcOutline(const GenPoint* centre, int start, int end, int radius, int width, int segmentLength,
                       bool exactCount);

    // Containment and intersection. Boundary points are not inside for the strict
    // tests.
    bool ContainsPoint(const GenPoint* p) const;
    bool IsPointInsideOrOn(const GenPoint* p) const;
    bool IsPointInsideOrNear(const GenPoint* p, int tolerance) const;
    // The first edge within tolerance of p; an open ring leaves out the closing edge.
    bool FindEdgeNear(GenPoint* a, GenPoint* b, bool closed, const GenPoint* p, int tolerance) const;
    bool IntersectsRect(const GenRect* r) const;
    bool Overlaps(const AppPoly* q) const;
    bool EdgesMeetRegion(const AppPoly* q) const;
    // With exclusive set, a segment lying wholly inside does not count.
    bool SegmentMeetsPolygon(const GenPoint* a, const GenPoint* b, bool exclusive) const;
    bool ContainsSegmentStrictly(const GenPoint* a, const GenPoint* b) const;
    bool ContainsSegment(const GenPoint* a, const GenPoint* b) const;
    bool SegmentTouches(const GenPoint* a, const GenPoint* b) const;
    bool ContainsPolygon(const AppPoly* q) const;
    bool IsPolygonInsideOrOn(const AppPoly* q) const;

    // Report records shared with the rectangle: the quadrilateral record (format 2336)
    // and a straight line of width 0 (format 2335). A prefix of null counts as empty
    // for the quadrilateral and as "0" for the line.
    static bool WriteQuadrilateral(RptWritr* writer, int units, const char* prefix, const GenPoint (&corners)[4]);
    static bool WriteLineReport(RptWritr* writer, int units, const char* prefix, const GenPoint& a,
                                const GenPoint& b);

private:
    void RecomputeBox();
    // The box grown to hold a vertex just added.
    void ExtendBox(const GenPoint& p);
    // Takes the vertices with the given capacity (at least their count).
    void Assign(GenPoly poly, int capacity);
    void Reverse();
    bool WriteFilledReport(RptWritr* writer, int units, const char* prefix);
    bool WriteEars(RptWritr* writer, int units, const char* prefix);
    bool SetFixedArcOutline(const GenPoint& centre, int start, int end, int radius, int width);
    bool SetArcOutlineBySegments(const GenPoint& centre, int start, int end, int radius, int width,
                                 int segmentLength);
    template <class SegmentTest>
    bool AllEdgesPass(const AppPoly& q, SegmentTest test) const;

    GenPoly m_poly;
    int m_capacity = 0;
    GenRect m_box;
};

// Segments a-b and c-d cross at a point interior to both, by the turn test GeomCcw.
bool ProperlyCross(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& d);
// Some point of the segment a-b lies inside or on r (left, bottom, right, top).
inline bool SegmentTouchesRect(const GenPoint& a, const GenPoint& b, const GenRect& r)
{
    return GeomSegmentTouchesRect(a, b, r);
}
