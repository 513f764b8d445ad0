/*
 * Answers interval overlap and supplies the vertex and edge loops for pair tests, reaching any
 * shape only through the Shape interface.
 */
#include "cmn/model/geometry/ShapeUtils.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Shape.h"
#include "gen/GenAssert.h"

#include <cstdint>

bool IntervalsOverlapOpen(int lo1, int hi1, int lo2, int hi2)
{
    GEN_CHECK(lo1 <= hi1);
    GEN_CHECK(lo2 <= hi2);
    // Intervals that merely touch, such as 0 to 5 and 5 to 9, fail here but pass the closed test.
    return lo1 < hi2 && lo2 < hi1;
}

bool IntervalsOverlapClosed(int lo1, int hi1, int lo2, int hi2)
{
    GEN_CHECK(lo1 <= hi1);
    GEN_CHECK(lo2 <= hi2);
    return lo1 <= hi2 && lo2 <= hi1;
}

bool InnerShapeMeets(const Shape& outer, const Shape& inner, bool closed)
{
    GenPoint vertex;
    for (int i = 0; inner.GetVertex(i, &vertex); ++i) {
        if (closed ? outer.IsPointInsideOrOn(vertex) : outer.ContainsPoint(vertex))
            return true;
    }
    // The closed answer rests on vertices alone; edge crossings are not examined.
    if (closed)
        return false;
    const GenPoint centre(static_cast<int>((static_cast<std::int64_t>(inner.Left()) + inner.Right()) / 2),
                          static_cast<int>((static_cast<std::int64_t>(inner.Bottom()) + inner.Top()) / 2));
    // Two equal rectangles have no vertex inside each other, yet share this centre. The inner
    // shape is asked too, since a concave polygon may not contain its box's centre.
    return outer.ContainsPoint(centre) && inner.ContainsPoint(centre);
}

int FindEdgeCrossings(const Shape& shape, const Abstract45Line& line, GenPoint* first, int* firstEdge,
                      GenPoint* second, int* secondEdge)
{
    int count = 0;
    Abstract45Line edge;
    for (int i = 0; shape.GetEdge(i, &edge); ++i) {
        if (!line.IntersectionPoint(edge, count == 0 ? first : second))
            continue;
        if (count == 0) {
            *firstEdge = i;
            // A line through a corner meets two edges at one point; the repeat is not counted and
            // may remain in second.
            count = 1;
        } else if (*second != *first) {
            *secondEdge = i;
            return 2;
        }
    }
    return count;
}
