#pragma once

#include "cmn/model/geometry/GeomEntry.h"
#include "gen/GenEllipse.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

class AppArc;
class AppPoly;
class Line;

// Gaps between the design's primitives in application units, 0 when they touch or
// overlap. A segment's width counts half on each side of its centre line. A
// rectangle with a corner radius is rounded by that radius (0: plain rectangle).
//
// Routines that walk a polygon (the arc's is its open chain of ArcToPolygon) take a
// search limit: 0 asks only whether the shapes touch (answer 0 or 1); a positive
// limit asks for the gap below it and answers INT_MAX when nothing closer is found.
// They poll the cancel hook after every edge and answer the best gap so far once
// the user has cancelled.

// The progress dialog's cancel button as the walks see it.
class ClearanceCancel {
public:
    virtual ~ClearanceCancel() = default;
    // True once the user has cancelled.
    virtual bool PollCancel() = 0;
};

// The edge of the first and of the second polygon at which the smallest gap so far
// was found.
void GetNearestEdges(int* first, int* second);

int ClearanceArcArc(const AppArc& a, const AppArc& b, ClearanceCancel* cancel, int widthA, int widthB, int limit);
int ClearanceArcEllipse(const AppArc& arc, const GenEllipse& ellipse, ClearanceCancel* cancel, int width, int limit);
int ClearanceArcLine(const AppArc& arc, const ClearanceSegment& line, ClearanceCancel* cancel, int width, int limit);
// The arc measured exactly (not as a polygon), less the allowance.
int ClearanceArcPoint(const AppArc& arc, const GenPoint& point, ClearanceCancel* ignored, int allowance);
int ClearanceArcPolygon(const AppArc& arc, const AppPoly& polygon, ClearanceCancel* cancel, int width, int limit);
int ClearanceArcWideShape(const AppArc& arc, const GenRect& rect, ClearanceCancel* cancel, int width, int radius,
                          int limit);

int ClearanceEllipseEllipse(const GenEllipse& a, const GenEllipse& b);
int ClearanceEllipseLine(const GenEllipse& ellipse, const ClearanceSegment& line);
int ClearancePointEllipse(const GenPoint& point, const GenEllipse& ellipse);
int ClearanceEllipsePolygon(const GenEllipse& ellipse, const AppPoly& polygon, ClearanceCancel* cancel, int limit);
int BoxClearance(const GenEllipse& ellipse, const GenRect& rect, ClearanceCancel* ignored, int radius);

int ClearanceLineLine(const ClearanceSegment& a, const ClearanceSegment& b);
int ClearanceLinePoint(const ClearanceSegment& line, const GenPoint& point);
int ClearanceLinePolygon(const ClearanceSegment& line, const AppPoly& polygon, ClearanceCancel* cancel, int limit);
int ClearanceLineWideShape(const ClearanceSegment& line, const GenRect& rect, ClearanceCancel* ignored, int radius);

int ClearancePointPolygon(const GenPoint& point, const AppPoly& polygon, ClearanceCancel* cancel, int limit);
int ClearancePointShape(const GenPoint& point, const GenRect& rect, ClearanceCancel* ignored, int radius);

int ClearancePolygonPolygon(const AppPoly& a, const AppPoly& b, ClearanceCancel* cancel, int limit);
int ClearancePolygonWideShape(const AppPoly& polygon, const GenRect& rect, ClearanceCancel* cancel, int radius,
                              int limit);
// The line object measured by its end points and width.
ClearanceSegment SegmentOf(const Line& line);
int ClearanceArcLine(const AppArc& arc, const Line& line, ClearanceCancel* cancel, int width, int limit);
int ClearanceEllipseLine(const GenEllipse& ellipse, const Line& line);
int ClearanceLineLine(const Line& a, const Line& b);
int ClearanceLinePoint(const Line& line, const GenPoint& point);
int ClearanceLinePolygon(const Line& line, const AppPoly& polygon, ClearanceCancel* cancel, int limit);
int ClearanceLineWideShape(const Line& line, const GenRect& rect, ClearanceCancel* ignored, int radius);

int ClearanceRectRect(const GenRect& a, const GenRect& b, ClearanceCancel* ignored, int radiusA, int radiusB);
