#pragma once

#include "gen/GenPoint.h"

class GenPoly;

// Axis-aligned rectangle; normalised when x1 <= x2 and y1 <= y2 (x1, y1 lower left).
class GenRect {
public:
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    GenRect() = default;
    // Stored as given, not normalised.
    GenRect(int ax1, int ay1, int ax2, int ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}
    // Mode 0 two corners, 1 centre and size, 2 origin and size; see Set.
    GenRect(int mode, int a, int b, int c, int d) { Set(mode, a, b, c, d); }
    GenRect(int mode, const GenPoint& p1, const GenPoint& p2) { Set(mode, p1.x, p1.y, p2.x, p2.y); }

    bool operator==(const GenRect& other) const
    {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
    bool operator!=(const GenRect& other) const { return !(*this == other); }

    // Mode 0: corners (a, b), (c, d), normalised. Mode 1: centre (a, b), width c,
    // height d, half sizes by arithmetic shift. Mode 2: origin (a, b), width c,
    // height d, not normalised. Any other mode leaves the rectangle unchanged.
    void Set(int mode, int a, int b, int c, int d);
    void Normalize();
    GenPoint GetCenter() const;

    bool Contains(const GenPoint& p) const;
    // Strict test with a tolerance; at a non-zero angle the rectangle is turned
    // about the pivot and tested as a polygon (without the tolerance).
    bool ContainsPoint(const GenPoint& p, int tolerance, int angle, const GenPoint* pivot) const;
    // Inclusive twin of ContainsPoint.
    bool ContainsPointO(const GenPoint& p, int tolerance, int angle, const GenPoint* pivot) const;

    bool Union(const GenRect& other);
    bool ToPolygon(const GenPoint& pivot, int angle, GenPoly& out) const;
    // Whole quarter turns about the pivot; 0 answers false and changes nothing.
    bool Rotate(const GenPoint& pivot, int angle);
    bool FlipX(const GenPoint& about);
    bool FlipY(const GenPoint& about);
};
