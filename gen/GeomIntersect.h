#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

// How straight pieces meet: segments, infinite lines, corners and rectangles.
// Rectangle tests include the border.

// Two segments meeting at a point, with their polyline neighbours, for
// GeomClassifyCrossing; `crossing` receives the meeting point.
struct GenCrossingRecord {
    GenPoint a1;
    GenPoint a2;
    GenPoint b1;
    GenPoint b2;
    GenPoint beforeA;
    GenPoint afterA;
    GenPoint beforeB;
    GenPoint afterB;
    GenPoint* crossing = nullptr;
};

// 0 apart, 1 proper crossing, 2 touching, 3 collinear overlap.
int GeomIntersectSegments(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2);
// Cross or touch, collinear overlap included.
bool GeomSegmentsIntersect(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& d);
// Where the lines of A and B meet; bits 1/2/4/8 tell which of B1, B2, A1, A2 the point is.
int GeomCrossingPoint(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2, double x[2]);
// How two polylines pass each other where they meet; -1 when it cannot tell.
int GeomClassifyCrossing(GenCrossingRecord record);

GenPoint* GeomIntersectLines(const GenPoint& a1, const GenPoint& a2, const GenPoint& b1, const GenPoint& b2,
                             GenPoint* out);
// 1 left of the directed line a->b, -1 right, 0 on it.
int GeomSideOfLine(const GenPoint& a, const GenPoint& b, const GenPoint& p);
// 0 no meeting, 1 a point was written, 3 the segment lies on the line.
int GeomSegmentLineCrossing(const GenPoint& a, const GenPoint& b, const GenPoint& p, int angle, double* x, double* y);
int GeomSegmentLineCrossingPoint(const GenPoint& a, const GenPoint& b, const GenPoint& p, int angle, GenPoint* out);

bool GeomPointNearSegment(const GenPoint& a, const GenPoint& b, const GenPoint& p, int tolerance);
// 1 inside the corner b-a-c, 0 outside, 2 on a leg, -1 degenerate corner.
int GeomPointSideOfSegment(const GenPoint& a, const GenPoint& b, const GenPoint& c, const GenPoint& p);
bool GeomFootOnSegment(const GenPoint& a, const GenPoint& b, const GenPoint& p, GenPoint* foot, double* distance);

// Bits 1 above, 2 below, 4 right, 8 left; 0 inside or on the border.
int GeomOutcode(const GenPoint& p, const GenRect& r);
int GeomOutcodeD(double x, double y, double x1, double y1, double x2, double y2);
bool GeomSegmentTouchesRect(const GenPoint& a, const GenPoint& b, const GenRect& r);
bool GeomClipTest(int p, int q, double* t0, double* t1);
bool GeomClipSegmentToRect(const GenRect& r, const GenPoint& a, const GenPoint& b, GenPoint* outA, GenPoint* outB);

// Where a segment crosses a pad outline: type 0 rectangle, 1 oblong, 2 rounded rectangle.
// `l` and `m` choose the deciding end of the segment (the first when m < l).
bool GeomPadOutlineCrossing(int cx, int cy, int x1, int y1, int x2, int y2, int width, int height, int type, int l,
                            int m, int* outX, int* outY);
bool GeomEllipseLineCrossing(int cx, int cy, int x1, int y1, int x2, int y2, int rx, int ry, int l, int m, int* outX,
                             int* outY);
