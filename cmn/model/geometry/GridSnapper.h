#pragma once

#include "gen/GenPoint.h"

// What the shape geometry needs of the design's grid: moving a point onto it.
class GridSnapper {
public:
    // Modes of each coordinate.
    enum Mode { kNearest = 0, kDown = 1, kUp = 2 };
    static constexpr int kGridInUse = -1;

    virtual ~GridSnapper() = default;
    // Moves p onto the grid, each coordinate by its mode (an exact half goes down).
    virtual GenPoint* SnapAlong(GenPoint* p, int xMode, int yMode, int gridIndex) = 0;
};
