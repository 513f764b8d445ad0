#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

// An axis-parallel ellipse: centre and half-axes; rx == ry is a circle.
class GenEllipse {
public:
    GenPoint centre;
    int rx = 0;
    int ry = 0;

    GenEllipse() = default;
    GenEllipse(const GenPoint& c, int halfX, int halfY) : centre(c), rx(halfX), ry(halfY) {}

    GenRect GetBoundingRect() const
    {
        return GenRect(centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry);
    }

    bool operator==(const GenEllipse& other) const
    {
        return centre == other.centre && rx == other.rx && ry == other.ry;
    }

    // The outline point in the direction of p, each coordinate truncated toward the
    // centre. On the centre's vertical line the top of the ellipse, on its horizontal
    // line the right end, whichever side p lies on.
    void BoundaryPointToward(GenPoint* out, const GenPoint& p) const;
    // p strictly inside.
    bool ContainsPoint(const GenPoint& p) const;
    // p inside or on the outline.
    bool IsPointInExtent(const GenPoint& p) const;
    // The ellipse and r share a point, edges included.
    bool IntersectsRect(const GenRect* r) const;

private:
    bool InExtent(const GenPoint& p, bool closed) const;
};
