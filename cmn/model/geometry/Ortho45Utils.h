#pragma once

#include "gen/GenPoint.h"

#include <vector>

// Directions of the 45-degree grid, counter-clockwise in 45-degree steps: 0 east,
// 1 north-east, 2 north, 3 north-west, 4 west, 5 south-west, 6 south, 7 south-east;
// -1 none.

// An unbounded line in one of the eight directions. The intercept is the line's
// constant: y for directions 0 and 4, x for 2 and 6, y - x for 1 and 5, x + y for 3
// and 7. A line and its reverse hold the same points but have opposite sides.
class Ortho45Line {
public:
    Ortho45Line() = default;
    // The direction of b seen from a; direction -1 and intercept 0 when a = b or the
    // pair is neither orthogonal nor diagonal.
    Ortho45Line(const GenPoint& a, const GenPoint& b);
    Ortho45Line(int lineDirection, const GenPoint& p);
    Ortho45Line(const Ortho45Line&) = default;
    Ortho45Line& operator=(const Ortho45Line&) = default;
    virtual ~Ortho45Line() = default;

    // The line of this direction through p; direction -1 is reported and taken as
    // diagonal (x + y).
    void SetThrough(const GenPoint& p);
    // Moves the line onto the nearest grid line on its left (toLeft) or right side; a
    // line on the grid already moves only when strict.
    void SnapToGrid(bool toLeft, bool strict);
    // 2 on the line, 0 left of the direction, 1 right of it.
    int SideOf(const GenPoint& p) const;
    bool IsVertical() const { return direction == 2 || direction == 6; }

    int direction = -1;
    int intercept = 0;
};

// Horizontal, vertical or diagonal, equal points included.
bool IsOrtho45Pair(const GenPoint& a, const GenPoint& b);
bool AreParallel(const Ortho45Line& p, const Ortho45Line& q);
int TurnDirection(int direction, bool counterClockwise);
int ReverseDirection(int direction);
void SetPerpendicularThrough(int direction, const GenPoint& p, Ortho45Line* out, bool counterClockwise);
// The crossing point; a diagonal-diagonal crossing half a unit off the grid rounds
// half away from zero. False, out untouched, for parallel or undefined lines.
bool IntersectOrtho45Lines(const Ortho45Line& p, const Ortho45Line& q, GenPoint* out);
// Where the ray from origin in direction meets the orthogonal or diagonal segment
// a-b, ends included; otherwise false with out = (-1, -1).
bool RayHitsSegment(const GenPoint& origin, int direction, const GenPoint& a, const GenPoint& b, GenPoint* out);
// The grid functions use the active design's grid in use; its absence is reported.
// A point of the line tied to the grid origin.
GenPoint LineAnchorPoint(const Ortho45Line& line);
// The line through a and b passes through grid points.
bool IsLineOnGridPoints(const GenPoint& a, const GenPoint& b);
// Moves p one grid period (half of it when halfStep) along the direction, against it
// when backward; answers the step used.
int StepAlongDirection(GenPoint* p, int direction, bool backward, bool halfStep);
// Moves the line distance along a direction across it and then onto the nearer of the
// two grid lines around that place.
void MoveLineToGrid(Ortho45Line* line, int direction, int distance);
// Adds distance along the direction (diagonals by distance * cos 45 on each axis).
void OffsetAlongDirection(GenPoint* p, int direction, int distance);
// Snap modes (2 up, 1 down, 0 nearest) that round toward the direction, or against it
// when reversed.
void GridRoundingModes(int direction, bool reversed, int* xMode, int* yMode);
// The corner of a two-leg orthogonal and 45-degree path from a to b: it leaves a along
// the lower bound of b's 45-degree sector and enters b along the upper bound. False
// when one leg suffices.
bool CornerPoint(const GenPoint& a, const GenPoint& b, GenPoint* out);
// The corner of a horizontal-and-vertical path; false when one leg suffices.
bool OrthoCornerPoint(const GenPoint& a, const GenPoint& b, GenPoint* out);

// Octagons around centre with vertex k in the direction 22.5 + k * 45 degrees: on the
// circle, with edges touching it, and between the two (deviation: how far the edges
// lie inside and the vertices outside the circle).
void InscribedOctagon(const GenPoint& centre, int radius, std::vector<GenPoint>* out);
void CircumscribedOctagon(const GenPoint& centre, int radius, std::vector<GenPoint>* out);
void BalancedOctagon(const GenPoint& centre, int radius, std::vector<GenPoint>* out, int* deviation);
// The arc from startAngle counter-clockwise to endAngle (tenths of a degree) as a path
// along the balanced octagon; equal angles make a full turn.
void ArcToOctagonalPath(const GenPoint& centre, int radius, int startAngle, int endAngle, std::vector<GenPoint>* path,
                        int* deviation);
// The same along the inscribed and the circumscribed octagon, from the circle's point
// at startAngle to its point at endAngle, with two-leg corners where those points are
// not on the octagon.
void ArcToInscribedOctagonPath(const GenPoint& centre, int radius, int startAngle, int endAngle,
                               std::vector<GenPoint>* path);
void ArcToCircumscribedOctagonPath(const GenPoint& centre, int radius, int startAngle, int endAngle,
                                   std::vector<GenPoint>* path);
