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
};
