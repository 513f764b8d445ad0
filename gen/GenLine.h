#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

class GenPoly;

// A straight track piece: a width and two end points. The half width used
// everywhere is width / 2 in integer division.
class GenLine {
public:
    explicit GenLine(int width = 0);
    GenLine(int x1, int y1, int x2, int y2, int width) : m_width(width), m_p1(x1, y1), m_p2(x2, y2) {}
    GenLine(const GenPoint& p1, const GenPoint& p2, int width) : m_width(width), m_p1(p1), m_p2(p2) {}

    // Width and both points in order: a line and its reverse differ.
    bool operator==(const GenLine& other) const
    {
        return m_width == other.m_width && m_p1 == other.m_p1 && m_p2 == other.m_p2;
    }

    void Set(int x1, int y1, int x2, int y2, int width);
    void Set(const GenPoint& p1, const GenPoint& p2, int width);
    int SetWidth(int width) { return m_width = width; }
    int GetWidth() const { return m_width; }
    void SetPoints(int x1, int y1, int x2, int y2);
    void SetPoints(const GenPoint& p1, const GenPoint& p2);
    void GetPoints(GenPoint* p1, GenPoint* p2) const;
    const GenPoint& First() const { return m_p1; }
    const GenPoint& Second() const { return m_p2; }

    double Length() const;
    GenRect* GetBoundingRect(GenRect* out) const;
    // The outline widened by expand; end style 0 square, 1-3 octagonal, others empty.
    bool ToPolygon(GenPoly* out, int expand, int reserved, int endStyle) const;
    bool IntersectsRect(const GenRect& r) const;
    bool HitTest(const GenPoint& p) const;

    void MoveBy(const GenPoint& offset, const GenRect* limit);
    void Rotate(int angle, const GenPoint* centre, const GenRect* limit);
    void Rotate90(const GenPoint* centre, const GenRect* limit) { Rotate(900, centre, limit); }
    void FlipX(const GenPoint& about) { FlipX(about.x); }
    void FlipX(int x);
    void FlipY(int y);
    // Mirrors the x of one end about about.x; answers the old x.
    int FlipEndX(bool first, const GenPoint& about);

private:
    int m_width = 0;
    GenPoint m_p1;
    GenPoint m_p2;
};
