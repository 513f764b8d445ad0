#pragma once

#include "gen/GenPoint.h"

#include <cstdint>

class GenArc;
class GenLine;
class GenPoly;

// Arcs given by points (centre, start point, end point), running counter-clockwise.

// The centre of the arc from a to b through the signed sweep (tenths, positive counter-clockwise).
GenPoint* GeomArcCenter(GenPoint* out, const GenPoint& a, const GenPoint& b, std::int16_t sweep);
// Within tolerance of the circle (strictly) and inside the arc's sweep.
bool GeomPointOnArc(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& p,
                    int tolerance);
bool GeomPointInArcSector(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& p);

// The functions below answer how many points they wrote (to out1 first).
int GeomCircleSegmentIntersect(const GenPoint& centre, double radius, const GenPoint& s, const GenPoint& e,
                               GenPoint* out1, GenPoint* out2);
int GeomArcSegmentIntersect(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& s,
                            const GenPoint& e, int tolerance, GenPoint* out1, GenPoint* out2);
bool GeomArcSegmentTouch(const GenPoint& centre, const GenPoint& start, const GenPoint& end, const GenPoint& s,
                         const GenPoint& e, int tolerance);
int GeomCircleCircleIntersect(const GenPoint& c1, double r1, const GenPoint& c2, double r2, GenPoint* out1,
                              GenPoint* out2);
int GeomArcArcIntersect(const GenPoint& c1, const GenPoint& s1, const GenPoint& e1, const GenPoint& c2,
                        const GenPoint& s2, const GenPoint& e2, GenPoint* out1, GenPoint* out2);
bool GeomWideArcsTouch(const GenPoint& c1, const GenPoint& s1, const GenPoint& e1, const GenPoint& c2,
                       const GenPoint& s2, const GenPoint& e2, int width1, int width2);

double GeomArcLength(double radius, std::int16_t sweep);
double GeomCircleArea(double r);
double GeomCircularSegmentArea(double radius, double chord, std::int16_t sweep);

// The arc as an open polyline with one vertex every 5 degrees (clears out first).
void GeomArcToPolyline(const GenArc& arc, GenPoly* out);
// The tangent line of the given length at the arc's end (or start); 0 for a
// non-positive radius or length.
int GeomArcEndTangent(const GenArc& arc, bool atEnd, int length, GenLine* out);
