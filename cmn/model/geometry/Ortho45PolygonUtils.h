#pragma once

class AppPoly;

// Clean-up of polygon outlines assembled from the outlines of their edges.

// Removes every vertex that repeats a neighbour or lies within tolerance of the
// segment joining its neighbours; tolerance 0 removes exact duplicates and vertices
// on the straight line between their neighbours.
void RemoveRedundantVertices(AppPoly* poly, int tolerance);
// Removes the vertices where the outline doubles back on itself.
void RemoveSpikes(AppPoly* poly);
