#pragma once

#include "gen/GenPoint.h"

namespace model {

// The design's grid manager, as far as drawable objects use its active grid.
class GridLinks {
public:
    virtual ~GridLinks() = default;
    // Both coordinates, relative to the grid origin unless it is switched off, are
    // multiples of the grid period.
    virtual bool IsOnGrid(const GenPoint* p) = 0;
};

}  // namespace model
