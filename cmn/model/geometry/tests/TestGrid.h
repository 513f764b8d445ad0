/*
 * Gives the geometry tests a small predictable grid. Points are shifted so that the origin falls
 * on zero, snapped per axis to multiples of 10 and shifted back; switching the origin off measures
 * from a default point instead.
 */
#pragma once

#include "cmn/model/objects/GridLinks.h"

#include <cmath>

namespace geometrytest {

// A grid of period 10 from an origin that can be switched off.
class OriginGrid : public model::GridLinks {
public:
    GenPoint* SnapAlong(GenPoint* p, int xMode, int yMode, int) override
    {
        const GenPoint o = IsOriginOff() ? GenPoint() : origin;
        p->x = Snap(p->x - o.x, xMode) + o.x;
        p->y = Snap(p->y - o.y, yMode) + o.y;
        return p;
    }
    bool IsOnGrid(const GenPoint* p) override
    {
        const GenPoint o = IsOriginOff() ? GenPoint() : origin;
        return (p->x - o.x) % 10 == 0 && (p->y - o.y) % 10 == 0;
    }
    void SnapToGrid(GenPoint*, int) override {}
    void StepPoint(GenPoint*, int, int, int) override {}
    int GridPeriod(int) override { return 10; }
    GenPoint GetOrigin() override { return origin; }
    bool IsOriginOff() override { return originOff; }

    GenPoint origin;
    bool originOff = false;

private:
    static int Snap(int v, int mode)
    {
        // Floor rather than integer division keeps negative values going down: -3 gives -10, not
        // 0.
        const int down = static_cast<int>(std::floor(v / 10.0)) * 10;
        if (mode == kDown || down == v)
            return down;
        if (mode == kUp)
            return down + 10;
        // The remaining modes pick the nearer multiple, and a tie goes down: 15 gives 10, 16 gives
        // 20.
        return v - down > 5 ? down + 10 : down;
    }
};

}  // namespace geometrytest
