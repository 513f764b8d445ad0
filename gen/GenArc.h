#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

class GenPoly;

// The point at `radius` from `centre` in direction `angle` (tenths of a degree): exact
// for the four axis directions, otherwise rounded half away from zero.
GenPoint GeomPointAtAngle(const GenPoint& centre, int radius, int angle);

// A circular arc running counter-clockwise from the start to the end direction
// (tenths of a degree, 0..3600). An end not above the start passes through
// direction 0; equal start and end make a full circle.
class GenArc {
public:
    GenArc() = default;
    GenArc(const GenPoint& centre, int radius, int start, int end);
    GenArc(int x, int y, int radius, int start, int end);
    GenArc(const GenArc& other) { *this = other; }
    GenArc& operator=(const GenArc& other);

    // Centre, radius and both angles; the tag is not compared.
    bool operator==(const GenArc& other) const;

    void SetCenter(const GenPoint& centre) { m_centre = centre; }
    void SetRadius(int radius);
    void SetStartAngle(int angle);
    void SetEndAngle(int angle);
    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    int GetRadius() const { return m_radius; }
    int GetStartAngle() const { return m_start; }
    int GetEndAngle() const { return m_end; }

    GenPoint* GetCenter(GenPoint* out) const;
    void Get(GenPoint* centre, int* radius, int* start, int* end) const;
    GenPoint* GetStartPoint(GenPoint* out) const;
    GenPoint* GetEndPoint(GenPoint* out) const;

    void SetFromEndsAndCentre(const GenPoint& start, const GenPoint& end, const GenPoint& p);
    void SetSemicircle(const GenPoint& start, const GenPoint& end);

    bool Rotate(const GenPoint& pivot, int angle);
    bool RotateOrthogonal(const GenPoint& pivot, int angle);
    bool FlipX(const GenPoint& about);
    bool FlipY(const GenPoint& about);

    GenRect* GetBoundingRect(GenRect* out) const;
    // Appends the open polyline of the arc; step in radians, 0 for the default.
    bool ToPolygon(GenPoly* out, double step) const;

private:
    GenPoint m_centre;
    int m_radius = 0;
    int m_start = 0;
    int m_end = 0;
    int m_tag = 0;
};
