#pragma once

#include "cmn/model/geometry/GridSnapper.h"
#include "gen/GenPoint.h"

namespace model {

// The design's grid manager, as far as drawable objects and the shape geometry use
// its grids.
class GridLinks : public GridSnapper {
public:
    // Directions of StepPoint, for each axis.
    enum Step { kStay = 0, kSmaller = 1, kLarger = 2 };
    static constexpr int kActiveGrid = -1;

    // Both coordinates, relative to the grid origin unless it is switched off, are
    // multiples of the grid period.
    virtual bool IsOnGrid(const GenPoint* p) = 0;
    // Moves p to the nearest grid point; negative coordinates become 0.
    virtual void SnapToGrid(GenPoint* p, int gridIndex) = 0;
    // Moves p one grid period along each axis as asked, kept inside the workspace.
    virtual void StepPoint(GenPoint* p, int dx, int dy, int gridIndex) = 0;
    // The sum of the grid's steps (-1: the grid in use).
    virtual int GridPeriod(int gridIndex) = 0;
    virtual GenPoint GetOrigin() = 0;
    // The origin is switched off: grid points are taken from (0,0).
    virtual bool IsOriginOff() = 0;
};

}  // namespace model
