/*
 * Gathers a component's location, rotation and side into one value, so that a test compares them
 * together and a failed check prints them all.
 */
#pragma once

#include "QEN/hostlink/CompInstance.h"

#include <ostream>

namespace qenapptest {

// Where a component lies, how it is turned and on which side.
struct Placement {
    AppPoint location;
    int rotation = 0;
    int side = 0;
    bool operator==(const Placement& other) const
    {
        return location == other.location && rotation == other.rotation && side == other.side;
    }
};

inline Placement PlacementOf(CompInstance& instance)
{
    return {instance.GetLocation(), instance.rotation, instance.GetSide()};
}

// Must stay in Placement's namespace, where argument-dependent lookup lets gtest find it.
inline std::ostream& operator<<(std::ostream& out, const Placement& placement)
{
    return out << "(" << placement.location.x << ", " << placement.location.y << ") rotation "
               << placement.rotation << " side " << placement.side;
}

}  // namespace qenapptest
