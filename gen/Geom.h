#pragma once

// Gaps between pad and track shapes given as plain integers (application
// units): points, segments, boxes with round corners (x1 <= x2, y1 <= y2, corner
// radius r), axis-parallel ellipses (centre, rx, ry) and arcs (centre, radius,
// start and sweep in whole degrees). A gap of 0 means touching or overlapping.
// Integer results round with GeomRoundNearest.

// Ties go to the lower integer: 2.5 -> 2, -2.5 -> -3.
double GeomRoundNearest(double x);

// Where GeomIntSqrt writes its complaint lines; standard output unless replaced
// (null restores standard output).
using GeomMessageSink = void (*)(const char* line);
void SetGeomMessageSink(GeomMessageSink sink);

int GeomIntSqrt(int a);
double GeomIntVectorAngle(int y, int x);
void GeomPolarPoint(int cx, int cy, int radius, int degrees, double* x, double* y);
int GeomRegionCode(int x, int y, int x1, int y1, int x2, int y2);

int GeomLength(int x1, int y1, int x2, int y2);
double GeomDistanceXY(double x1, double y1, double x2, double y2);
double GeomPointSegmentDistance(int px, int py, int x1, int y1, int x2, int y2);
int GeomPointSegmentDistanceInt(int px, int py, int x1, int y1, int x2, int y2);
int GeomSignedLineDistance(int px, int py, int x1, int y1, int x2, int y2);
int GeomLineProjection(int px, int py, int x1, int y1, int x2, int y2);
// 1 beyond the first end, 2 at it, 3 strictly inside, 4 at the second end, 5 beyond it.
int GeomProjectOnSegment(double tx, double ty, double x1, double y1, double x2, double y2, double* fx, double* fy);
int GeomCcw(int ax, int ay, int bx, int by, int px, int py);
int GeomSegmentsTouch(int sx1, int sy1, int sx2, int sy2, int tx1, int ty1, int tx2, int ty2);
int GeomSegmentDistance(int sx1, int sy1, int sx2, int sy2, int tx1, int ty1, int tx2, int ty2);
double GeomMin4(double a, double b, double c, double d);

double GeomPointShapeDistanceD(int px, int py, int x1, int y1, int x2, int y2, int r);
int GeomPointShapeDistance(int px, int py, int x1, int y1, int x2, int y2, int r);
int GeomRectRectDistance(int ax1, int ay1, int ax2, int ay2, int ra, int bx1, int by1, int bx2, int by2, int rb);
int GeomEllipseRoundedBoxDistance(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2, int r);
int GeomRoundedBoxSegmentDistance(int x1, int y1, int x2, int y2, int r, int sx1, int sy1, int sx2, int sy2);
int GeomPointEllipseDistance(int px, int py, int cx, int cy, int rx, int ry);
void GeomEllipseTangentPoints(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2, double* tx1,
                              double* ty1, double* tx2, double* ty2);
int GeomEllipseSegmentDistance(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2);
int GeomEllipseSegmentRegionDistance(int cx, int cy, int rx, int ry, int x1, int y1, int x2, int y2);
// Negative where two circles (or a circle and an ellipse) overlap.
int GeomEllipseEllipseDistance(int cx1, int cy1, int rx1, int ry1, int cx2, int cy2, int rx2, int ry2);
int GeomArcPointDistance(int cx, int cy, int radius, int start, int sweep, int px, int py);

// Approximations that treat an arc by its two end points only.
int GeomArcArcEndDistance(int cx1, int cy1, int radius1, int start1, int sweep1, int cx2, int cy2, int radius2,
                          int start2, int sweep2);
int GeomEllipseArcEndDistance(int cx, int cy, int rx, int ry, int acx, int acy, int radius, int start, int sweep);
int GeomShapeArcEndDistance(int x1, int y1, int x2, int y2, int r, int acx, int acy, int radius, int start,
                            int sweep);
int GeomSegmentArcEndDistance(int x1, int y1, int x2, int y2, int acx, int acy, int radius, int start, int sweep);
