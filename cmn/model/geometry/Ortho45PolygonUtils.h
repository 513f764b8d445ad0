#pragma once

#include "gen/GenPoint.h"

#include <vector>

class AppPoly;
class DrawObj;

// Polygons and point paths made of orthogonal and 45-degree edges: clean-up of
// outlines, conversion to orthogonal or 45-degree steps, searches along an outline and
// the grid. Polygons close implicitly (the last vertex joins the first).

// A point found on an outline: the vertex index, or the index of the edge's first
// vertex, and whether the point is that vertex.
struct PolygonHit {
    GenPoint point;
    int index = 0;
    int isVertex = 0;
};

// Removes every vertex that repeats a neighbour or lies within tolerance of the
// segment joining its neighbours; tolerance 0 removes exact duplicates and vertices
// on the straight line between their neighbours.
void RemoveRedundantVertices(AppPoly* poly, int tolerance);
// Removes the vertices where the outline doubles back on itself.
void RemoveSpikes(AppPoly* poly);
// The vertex on the polygon's box whose nearest other vertex lies farthest: a start
// from which a walk meets no fold first.
int FindStartVertex(const AppPoly& poly);
// Edges i and j cross or touch in a way that folds the outline.
bool EdgesFold(const AppPoly& poly, int i, int j);
// Cuts off every loop where two edges fold, keeping the outline from the start vertex.
void CutSelfCrossings(AppPoly* poly);
// RemoveRedundantVertices(0), RemoveSpikes, CutSelfCrossings, and the first two again.
void CleanOrtho45Polygon(AppPoly* poly);
// The points between a and b of an orthogonal staircase replacing the 45-degree
// segment a-b, one step per grid period (at least 1.27 mm); empty for an orthogonal
// segment. A rising diagonal starts with a horizontal step, a falling one with a
// vertical step.
void DiagonalToStaircase(const GenPoint& a, const GenPoint& b, std::vector<GenPoint>* path);
// Replaces every 45-degree edge by a staircase and cleans the result; false, with the
// polygon as it was, when an edge is neither orthogonal nor diagonal. The orientation
// is kept.
bool ConvertPolygonToOrthogonal(AppPoly* poly);
// Mode 0 PolygonTo45Segments, mode 1 (and any other) PolygonToOrthogonalSegments.
AppPoly* ConvertPolygonSegments(AppPoly* out, const AppPoly& src, int mode, int tolerance);
// Every edge at another angle becomes 45-degree zigzags deviating at most about
// tolerance from it (one corner with tolerance 0 or less).
void PolygonTo45Segments(AppPoly* out, const AppPoly& src, int tolerance);
// The same with horizontal and vertical steps, at most one step per 2 mil.
void PolygonToOrthogonalSegments(AppPoly* out, const AppPoly& src, int tolerance);
// The segment a-b as an orthogonal and 45-degree zigzag centred on it; deviation tells
// how far it was moved sideways.
void SegmentToOrtho45Path(const GenPoint& a, const GenPoint& b, int tolerance, std::vector<GenPoint>* path,
                          int* deviation);
// Where p lies on the outline: at a vertex, or within 2 units of an edge.
bool FindPointOnPolygon(const AppPoly& poly, const GenPoint& p, int* index, bool* atVertex);
// The nearest vertices and edge feet to p, all of them on a tie; exclude never counts.
void FindNearestOnPolygon(const AppPoly& poly, const GenPoint& p, const GenPoint& exclude,
                          std::vector<PolygonHit>* out);
// p moved along its edge of the outline onto the grid, or to the edge's end on the
// side toLeft asks for.
void SnapPointOntoPolygonGrid(const AppPoly& poly, const GenPoint& p, bool toLeft, GenPoint* out);
// The nearest point where the ray from origin in the direction meets the outline.
bool RayHitsPolygon(const GenPoint& origin, int direction, const AppPoly& poly, PolygonHit* out);

// A chain of lines and arcs to be joined into one closed outline.
struct Ortho45OutlineRequest {
    std::vector<DrawObj*> objects;
    bool reversed = false;
    AppPoly* out = nullptr;
};
// The closed orthogonal and 45-degree outline through the chain: lines by two-leg
// corners, arcs by octagons. False, with the outline empty, for an object that is
// neither line nor arc, or fewer than three points.
bool BuildOrtho45Outline(const Ortho45OutlineRequest& request);

// Moves an orthogonal and 45-degree polygon onto grid lines: outward for a
// counter-clockwise polygon, inward for a clockwise one. Mode 0 takes orthogonal and
// 45-degree edges, mode 1 orthogonal ones only. False, with the polygon as it was, for
// an edge of another direction, parallel neighbours, a repair that does not settle or
// a polygon that shrinks to fewer than three vertices.
bool SnapOrtho45PolygonToGrid(AppPoly* poly, int mode);
