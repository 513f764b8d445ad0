/*
 * Lets GoogleTest print points and rectangles, and converts between polygons and point vectors so
 * that tests can compare outlines directly.
 */
#pragma once

#include "gen/GenPoly.h"
#include "gen/GenRect.h"

#include <ostream>
#include <vector>

// Readable failure messages for the geometry tests.
inline void PrintTo(const GenPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

// Stays in the type's own namespace because GoogleTest finds PrintTo by argument-dependent lookup.
inline void PrintTo(const GenRect& r, std::ostream* os)
{
    *os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

namespace testsupport {

inline std::vector<GenPoint> VerticesOf(const GenPoly& poly)
{
    return {poly.Vertices().begin(), poly.Vertices().end()};
}

inline GenPoly PolyOf(const std::vector<GenPoint>& points)
{
    GenPoly poly;
    for (const GenPoint& p : points)
        poly.Append(p);
    return poly;
}

}  // namespace testsupport
