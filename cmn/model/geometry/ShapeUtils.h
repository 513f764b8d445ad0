#pragma once

// Overlap of two integer ranges [lo1, hi1] and [lo2, hi2]; a range of a single value
// is a range. An inverted range is reported, and the test goes on with it.

// Interiors overlap: lo1 < hi2 and lo2 < hi1.
bool IntervalsOverlapOpen(int lo1, int hi1, int lo2, int hi2);
// The ranges share a value: lo1 <= hi2 and lo2 <= hi1.
bool IntervalsOverlapClosed(int lo1, int hi1, int lo2, int hi2);

class Abstract45Line;
class GenPoint;
class Shape;

// Whether `inner`, whose edges were found not to meet `outer`, still meets it by
// lying inside it: closed, a vertex of inner inside or on outer; open, a vertex of
// inner strictly inside outer or the centre of inner's box inside both.
bool InnerShapeMeets(const Shape& outer, const Shape& inner, bool closed);

// The crossings of the line with the shape's edges in index order: the first two
// different points, with their edge indices; answers how many (0-2). first and second
// are the walk's working storage, so a point that is not counted keeps what the last
// computation left in it.
int FindEdgeCrossings(const Shape& shape, const Abstract45Line& line, GenPoint* first, int* firstEdge,
                      GenPoint* second, int* secondEdge);
