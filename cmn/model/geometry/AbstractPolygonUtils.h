#pragma once

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygon.h"

#include <vector>

class GridSnapper;

// One polygon edge of the grid snapping with its direction codes: yCode 1 when the
// edge climbs, 2 when it descends, 0 horizontal; xCode 2 when it runs right, 1 left,
// 0 vertical.
struct SnapEdge {
    Abstract45Line line;
    int yCode = 0;
    int xCode = 0;
};

// out receives the shape's vertices, each repeated neighbour once, counter-clockwise;
// answers whether the vertices had to be reversed for that.
bool ShapeToPolygon(const Shape& shape, AbstractPolygon* out);
void CopyShapeVertices(const Shape& shape, std::vector<GenPoint>* out);

// Polygon booleans; each answers false, leaving out empty, when the result is empty
// or has more than one outer outline. Holes of the result are filled.
bool UnitePolygons(const AppPoly& a, const AppPoly& b, AppPoly* out);
bool SubtractPolygon(const AppPoly& a, const AppPoly& b, AppPoly* out);
// False too for an empty list.
bool UniteOctagons(const std::vector<Abstract45Octagon>& octagons, AbstractPolygon* out);

// Cuts off the loops of a polygon whose edges cross each other.
void RemovePolygonLoops(AbstractPolygon* polygon);

// Grid snapping: every edge moves onto the grid along its own direction.
void EdgeDirectionCodes(const GenPoint& from, const GenPoint& to, int* yCode, int* xCode);
void MakeSnapEdge(const GenPoint& from, const GenPoint& to, SnapEdge* out);
void SnapEdgeToGrid(GridSnapper& grid, const SnapEdge& edge, Abstract45Line* out);
// Snaps the edge from -> to and moves both ends onto the neighbouring edges; an edge
// that vanishes leaves both ends at the crossing of its neighbours.
void SnapEdgeBetween(GridSnapper& grid, const Abstract45Line& previous, GenPoint& from, GenPoint& to,
                     const Abstract45Line& next);
// Appends the snapped outline to out; false without points or with all points equal.
bool SnapPolygonToGrid(GridSnapper& grid, const Shape& polygon, AbstractPolygon* out);
// Clears the codes the move from -> to contradicts; answers whether one is left.
bool ClearContradictedCodes(const GenPoint& from, const GenPoint& to, int* yCode, int* xCode);
// Rule 0 keeps the code; rule 1 makes 0 and 1 into 1 and 2 into 0; rule 2 makes 0 and
// 2 into 2 and 1 into 0.
int CombineDirectionCode(int rule, int code);
