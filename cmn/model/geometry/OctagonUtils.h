#pragma once

#include "cmn/model/geometry/Abstract45Octagon.h"

#include <vector>

class Abstract45Line;
class AbstractPolygon;
class AbstractRectangle;
class GenPoint;
class Shape;

namespace model {
class GridLinks;
}

// Octagons built from what the design model has: a centre and a size, a track, a box
// with a clearance, a rectangle turned by 45 degrees. Every result is written whole
// into an octagon, rectangle or polygon the caller owns.

using OctagonList = std::vector<Abstract45Octagon>;

// The regular octagon of half width `half` centred on (cx, cy); the corner cut is
// half * (2 - sqrt 2) truncated and made even.
void OctagonFromCenter(int cx, int cy, int half, Abstract45Octagon* out);
// The area swept by a regular octagon of width `size` whose centre runs along the
// line: the clearance outline of an orthogonal or 45-degree track. For an odd size the
// octagon reaches one unit further right and up than left and down.
void OctagonFromLine(const Abstract45Line& line, int size, Abstract45Octagon* out);
// The box of `box` grown by expand on every side, its corners cut by
// (expand * sqrt 2 - expand) / sin 45, rounded (the cut is not made even).
void OctagonAroundShape(const Shape& box, int expand, Abstract45Octagon* out);
// A rectangle of sides a and b about center, turned by 450, 1350, 2250 or 3150 and
// grown by clearance; false, out untouched, for any other angle.
bool OctagonFromDiagonalRect(const GenPoint& center, int a, int b, int angle, int clearance, Abstract45Octagon* out);
// `in` grown until its box and its four cut edges lie on grid lines of the grid in use;
// exact tells whether the cuts could keep their proportions (otherwise the smaller of
// the two candidate octagons is taken).
bool SnapOctagonToGrid(model::GridLinks& grid, const Abstract45Octagon& in, Abstract45Octagon* out, bool* exact);
// Two octagons of the list that are not neighbours overlap (open test).
bool OctagonChainSelfOverlaps(const OctagonList& list);
// p lies strictly inside one octagon of the list.
bool AnyOctagonContainsPoint(const GenPoint& p, const OctagonList& list);
// The box around all octagons; an empty list leaves out untouched.
void BoundingRectOfOctagons(const OctagonList& list, AbstractRectangle* out);
// The ranges of y - x and x + y over all octagons, and over a shape's vertices.
void DiagonalRangesOfOctagons(const OctagonList& list, int* minDiff, int* maxDiff, int* minSum, int* maxSum);
void DiagonalRangesOfShape(const Shape& shape, int* minDiff, int* maxDiff, int* minSum, int* maxSum);
// The octagon the two diagonal bands cut from the box, clockwise from the lower end of
// its lower-left cut, a cut of 0 giving one point. The crossings are those of unbounded
// lines: a band that cuts no corner yields points outside the box. Answers the last
// append.
int ClipRectToDiagonalBands(const AbstractRectangle& box, int minDiff, int maxDiff, int minSum, int maxSum,
                            AbstractPolygon* out);
// Appends p unless it repeats out's last point (0 then).
int AppendVertexIfNew(const GenPoint& p, AbstractPolygon* out);
// The smallest 45-degree octagon around all octagons, and around a shape's vertices.
int OctagonHullOfOctagons(const OctagonList& list, AbstractPolygon* out);
int OctagonHullOfShape(const Shape& shape, AbstractPolygon* out);
// The octagon's area in square mils (2540 units make a mil).
long double OctagonAreaSquareMils(int width, int height, int riseCut, int fallCut);

// A cursor over a shape's vertices: vertex (position + offset), wrapped into the
// vertex range from either end.
struct ShapeVertexCursor {
    const Shape* shape = nullptr;
    int count = 0;
    int offset = 0;
    int position = 0;

    GenPoint* Get(GenPoint* out) const;
};
