#pragma once

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "gen/GenPoint.h"

#include <vector>

class AbstractPolygon;
class AppPoly;
class Shape;

namespace model {
class GridLinks;
}

// Outlines of paths of wide orthogonal and 45-degree segments, whose zero-length
// segments stand for wider joints: as the union of one octagon per segment, or as
// explicit corner outlines where two segments meet. A path is a vector of lines with a
// parallel vector of widths; consecutive segments share an end point. Pairs of
// segments are named by their LinePairCode.

using PointList = std::vector<GenPoint>;
using LinePath = std::vector<Abstract45Line>;

// 0 same kinds; 1 perpendicular kinds; 2 the lines leave the shared point 45 degrees
// apart, 3 135 degrees apart.
int JoinCornerKind(int pairCode);
// False for two orthogonal lines, true for two diagonal ones, otherwise the mark of
// the diagonal line.
bool JoinDiagonalFlag(int pairCode, bool firstMarked, bool secondMarked);
// False where both lines leave the shared point in the same direction.
bool IsJoinablePair(int pairCode);
void RotatePoints(PointList* points, int angle);
void MirrorPointsX(PointList* points);
void MirrorPointsY(PointList* points);
void ReversePoints(PointList* points);
// Appends the two half-outlines of a joint in canonical position: the wider segment's
// octagon around the origin and the narrower segment meeting it.
void JoinHalfOutlines(int cornerKind, int narrowWidth, int wideWidth, bool diagonal, PointList* first,
                      PointList* second);
// Turns canonical half-outlines into the position of the pair.
void OrientJoinOutlines(int pairCode, bool firstNarrower, bool secondNarrower, bool diagonal, PointList* first,
                        PointList* second);
// The half-outlines of the joint of a pair of segments of the given widths, placed at
// the joint and appended to first and second.
void JoinOutline(int pairCode, const GenPoint& joint, int firstWidth, int secondWidth, PointList* first,
                 PointList* second);
// The octagon vertices behind the line's start (or, fromEnd, beyond its end); a kind
// outside 0-3 leaves both untouched.
void OctagonSideRange(const Abstract45Line& line, bool fromEnd, int* firstVertex, int* lastVertex);

struct OctagonSideRequest {
    const Abstract45Line* a = nullptr;
    const Shape* octagon = nullptr;
    const Abstract45Line* b = nullptr;
    PointList* out = nullptr;
};
// Appends the octagon's vertices on the outer side of the joint of a and b.
void AppendOctagonSide(const OctagonSideRequest& request);
// An inner zero-length segment, wider than both its real neighbours, joins them at
// different angles.
bool HasLoneWideJoint(const LinePath& path, const std::vector<int>& widths);
// The path without the zero-length segments that add nothing to its outline.
void PreparePathSegments(const LinePath& path, const std::vector<int>& widths, LinePath* outPath,
                         std::vector<int>* outWidths);

struct PathOutlineRequest {
    const LinePath* path = nullptr;
    const std::vector<int>* widths = nullptr;
    model::GridLinks* grid = nullptr;
    AppPoly* out = nullptr;
};
// The union of the grid-fitted octagons of the path's segments; false, out untouched,
// for a path with a lone wide joint.
bool PathOutline(const PathOutlineRequest& request);
// One octagon per segment, and their smallest surrounding 45-degree octagon.
void PathOctagons(const LinePath& path, const std::vector<int>& widths, AbstractPolygon* out,
                  std::vector<Abstract45Octagon>* octagons);
// The distance of p from the unbounded line, measured across it.
int DistanceToLine(const Abstract45Line& line, const GenPoint& p);
// The kind (1-8) of jog three consecutive segments make; 0 for none.
int ClassifyJog(const LinePath& three);
