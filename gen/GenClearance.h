#pragma once

#include "gen/GenArc.h"
#include "gen/GenEllipse.h"
#include "gen/GenLine.h"
#include "gen/GenPoint.h"
#include "gen/GenPoly.h"
#include "gen/GenRect.h"

// The gap between two of the library's shapes, 0 when they touch or overlap.
// Functions with a limit keep the smallest gap not above it and answer INT_MAX
// when none is below it; a limit of 0 answers 0 for touching shapes, else 1.
// Arcs are walked as polylines with one vertex every 5 degrees.

// The polygon edge (vertex i to i + 1) that gave the smallest gap, for the
// functions with a polygon operand; the second is the polygon-polygon
// function's second polygon.
extern int GenNearestEdgeIndex;
extern int GenNearestEdgeIndex2;

int GenClearanceArcArc(const GenArc& a, const GenArc& b, int width1, int width2, int limit);
int GenClearanceArcEllipse(const GenArc& arc, const GenEllipse& ellipse, int width, int limit);
int GenClearanceArcLine(const GenArc& arc, const GenLine& line, int width, int limit);
int GenClearanceArcPoint(const GenArc& arc, const GenPoint& p, int width);
int GenClearanceArcPoly(const GenArc& arc, const GenPoly& poly, int width, int limit);
int GenClearanceArcRect(const GenArc& arc, const GenRect& rect, int width, int radius, int limit);
int GenClearanceEllipseEllipse(const GenEllipse& a, const GenEllipse& b);
int GenClearanceEllipseLine(const GenEllipse& ellipse, const GenLine& line);
int GenClearanceEllipsePoint(const GenEllipse& ellipse, const GenPoint& p);
int GenClearanceEllipsePoly(const GenEllipse& ellipse, const GenPoly& poly, int limit);
int GenClearanceEllipseRect(const GenEllipse& ellipse, const GenRect& rect, int radius);
int GenClearanceLineLine(const GenLine& a, const GenLine& b);
int GenClearanceLinePoint(const GenLine& line, const GenPoint& p);
int GenClearanceLinePoly(const GenLine& line, const GenPoly& poly, int limit);
int GenClearanceLineRect(const GenLine& line, const GenRect& rect, int radius);
int GenClearancePointPoly(const GenPoint& p, const GenPoly& poly, int limit);
int GenClearancePointRect(const GenPoint& p, const GenRect& rect, int radius);
int GenClearancePolyPoly(const GenPoly& a, const GenPoly& b, int limit);
int GenClearancePolyRect(const GenPoly& poly, const GenRect& rect, int radius, int limit);
int GenClearanceRectRect(const GenRect& a, int radiusA, const GenRect& b, int radiusB);

// Sets out to the segment from vertex *index to the next (vertex 0 after the
// last unless open) and advances the index; false once the index reaches the
// vertex count. Reads the polygon in place: walks allocate nothing.
bool GenPolySegmentIterator(const GenPoly& poly, int* index, GenLine* out, int width, bool open);
