#pragma once

#include "gen/GenPoint.h"

#include <cstdint>

// Numeric decisions every geometric class shares: how a double becomes a
// coordinate, how integer points are measured and turned, and double vectors.
// Angles are tenths of a degree (0..3599, counter-clockwise) unless named radians.

struct GenVector {
    double x = 0.0;
    double y = 0.0;
};

struct GenProjection {
    GenVector projected;
    GenVector rejected;
    double projectedLength = 0.0;
    double rejectedLength = 0.0;
};

// A line as normal and offset: p lies on it when normal . p == offset.
struct GenLineEquation {
    double nx = 0.0;
    double ny = 0.0;
    double offset = 0.0;
};

// Rounds half away from zero: 2.5 -> 3, -2.5 -> -3.
double GeomRound(double x);
double GeomSquare(double x);
// Roots (sqrt(d) - b) / 2a and (-b - sqrt(d)) / 2a, truncated toward zero.
bool GeomSolveQuadratic(double a, double b, double c, int* root1, int* root2);

int GeomDistance(const GenPoint& a, const GenPoint& b);
double GeomDistanceD(const double a[2], const double b[2]);
double GeomVectorMagnitude(const GenPoint& v);
int GeomAngle(const GenPoint& from, const GenPoint& to);
double GeomAngleRadians(const GenPoint& from, const GenPoint& to);
double GeomVectorAngle(double y, double x);
std::int16_t GeomAngleSweep(std::int16_t from, std::int16_t to);
GenPoint* GeomMidpoint(GenPoint* out, const GenPoint& a, const GenPoint& b);

double GeomCross(const GenPoint& u, const GenPoint& v);
int GeomAngleKind(const GenPoint& u, const GenPoint& v);
bool GeomVectorInSector(const GenPoint& u, const GenPoint& w, const GenPoint& v);

GenVector* GeomMakeVector(GenVector* out, const GenPoint& from, const GenPoint& to);
GenPoint* GeomOffsetPoint(GenPoint* out, const GenVector& v, const GenPoint& p);
GenVector* GeomVectorSub(GenVector* out, const GenVector& a, const GenVector& b);
GenVector* GeomVectorAdd(GenVector* out, const GenVector& a, const GenVector& b);
GenVector* GeomVectorScale(GenVector* out, const GenVector& v, double k);
GenVector* GeomVectorCombine(GenVector* out, const GenVector& k, const GenVector& u, const GenVector& v);
double GeomVectorLengthSquared(const GenVector& v);
double GeomVectorLength(const GenVector& v);
void GeomVectorNormalize(GenVector& v);
double GeomVectorDot(const GenVector& a, const GenVector& b);
GenVector* GeomVectorPerpendicular(GenVector* out, const GenVector& v, bool counterClockwise);
double GeomVectorCosine(GenVector& a, GenVector& b);
bool GeomLineEquation(const GenPoint& a, const GenPoint& b, GenLineEquation* out);
void GeomProjectVector(const GenVector& v, const GenVector& onto, GenProjection* out);
double GeomPointLineDistance(const GenPoint& a, const GenPoint& b, const GenPoint& p);
GenVector* GeomUnitVector(GenVector* out, int tenths);
GenVector* GeomUnitVectorRadians(GenVector* out, double radians);
bool GeomIntersectRays(const GenVector& p, const GenVector& dp, const GenVector& q, const GenVector& dq,
                       GenVector* out);
