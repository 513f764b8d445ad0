#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"
#include "gen/GeomIntersect.h"
#include "gen/GeometricUtils.h"

#include <memory>
#include <vector>

class AppArc;
class AppPoly;
class Line;

// The design model's names for the general library's point and segment geometry.
// They compute exactly as the library does; only PointDistance differs (see there).
inline int PointAngle(const GenPoint& from, const GenPoint& to)
{
    return GeomAngle(from, to);
}
inline bool ClipTest(int p, int q, double* t0, double* t1)
{
    return GeomClipTest(p, q, t0, t1);
}
inline bool ClipSegmentToRect(const GenRect& r, const GenPoint& a, const GenPoint& b, GenPoint* outA, GenPoint* outB)
{
    return GeomClipSegmentToRect(r, a, b, outA, outB);
}
inline int IntersectSegments(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2)
{
    return GeomIntersectSegments(a1, a2, b1, b2);
}
inline GenPoint* IntersectLines(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2,
                                GenPoint* out)
{
    return GeomIntersectLines(a1, a2, b1, b2, out);
}
inline int SegmentLineCrossing(const GenPoint& a, const GenPoint& b, const GenPoint& p, int angle, double* x,
                               double* y)
{
    return GeomSegmentLineCrossing(a, b, p, angle, x, y);
}
inline int SegmentLineCrossingPoint(const GenPoint& a, const GenPoint& b, const GenPoint& p, int angle, GenPoint* out)
{
    return GeomSegmentLineCrossingPoint(a, b, p, angle, out);
}
inline int ComputeOutCode(const GenPoint& p, const GenRect& r)
{
    return GeomOutcode(p, r);
}
inline int ComputeOutCodeD(double x, double y, double x1, double y1, double x2, double y2)
{
    return GeomOutcodeD(x, y, x1, y1, x2, y2);
}
inline int PointSideOfLine(const GenPoint& a, const GenPoint& b, const GenPoint& p)
{
    return GeomSideOfLine(a, b, p);
}
inline bool SegmentsCross(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& d)
{
    return GeomSegmentsIntersect(a, b, c, d);
}
inline bool EllipseLineCrossing(int cx, int cy, int x1, int y1, int x2, int y2, int rx, int ry, int l, int m,
                                int* outX, int* outY)
{
    return GeomEllipseLineCrossing(cx, cy, x1, y1, x2, y2, rx, ry, l, m, outX, outY);
}
inline bool PadOutlineCrossing(int cx, int cy, int x1, int y1, int x2, int y2, int width, int height, int type, int l,
                               int m, int* outX, int* outY)
{
    return GeomPadOutlineCrossing(cx, cy, x1, y1, x2, y2, width, height, type, l, m, outX, outY);
}
inline double CrossProduct(const GenPoint& u, const GenPoint& v)
{
    return GeomCross(u, v);
}
inline int AngleKind(const GenPoint& u, const GenPoint& v)
{
    return GeomAngleKind(u, v);
}

// As GeomDistance, but a 45-degree pair measures |dx| x 1.4142136 (the constant,
// not the square root of 2), so lengths match those the design files were made with.
int PointDistance(const GenPoint& a, const GenPoint& b);

// The arc as an open chain about its centre, one vertex every 5 degrees (at least
// two vertices); out is cleared first.
void ArcToPolygon(const AppArc& arc, AppPoly* out);

// A segment with a width: the form in which the clearance routines and the arrow
// outlines see the line object.
struct ClearanceSegment {
    GenPoint a;
    GenPoint b;
    int width = 0;
};

// A dimension arrowhead: the tip at `from`, its base `length` away toward `to`,
// `width` wide. The outline width is that of the lines MakeArrowLines draws.
struct ArrowRecord {
    GenPoint from;
    GenPoint to;
    int length = 0;
    int width = 0;
    int outlineWidth = 0;
};

// The triangle tip, base corner on the positive side, base corner on the negative side.
void MakeArrowCorners(const ArrowRecord& arrow, GenPoint corners[3]);
// The filled arrowhead; null when the polygon cannot be built.
std::unique_ptr<AppPoly> MakeArrowPoly(const ArrowRecord& arrow);
// The arrowhead's outline: tip to first corner, tip to second corner, first corner
// to second corner, each of the outline width; empty when a line cannot be made.
std::vector<std::unique_ptr<Line>> MakeArrowLines(const ArrowRecord& arrow);
