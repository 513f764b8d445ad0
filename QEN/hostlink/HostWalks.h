#pragma once

#include "protocol/ZubStatus.h"

#include <cstdint>

// The walks of the host's lists and the status that ends each. The load and the write-back
// walk the same lists and hold them to the same end: a status that ends a walk normally in
// one ends it in the other, and any other status of a walk is a failure of that walk.
namespace hostlink {

enum class HostWalk {
    // TGetFirstLayer / TGetNextLayer.
    kLayers,
    // The nets of a schematic design, and the member nets of a net class.
    kNets,
    kNetClassNets,
    kNetClasses,
    kClassToClass,
    kRooms,
    // The items of layer 0: the components, free pads and keepouts of the board.
    kBoardItems,
    // Every other list: the items of a layer, the points of a polygon, grids, components of
    // a schematic design, pins, component graphics with their pads and items, the
    // attributes of every owner, the layers a rule names and their rules, the components
    // a room includes.
    kItems,
};

struct HostWalkEnd {
    HostWalk walk;
    std::int32_t end;
};

inline constexpr HostWalkEnd kHostWalkEnds[] = {
    {HostWalk::kLayers, ZubNoMoreLayers},
    {HostWalk::kNets, ZubNoMoreNets},
    {HostWalk::kNetClassNets, ZubNoMoreNets},
    {HostWalk::kNetClasses, ZubNoMoreNetClasses},
    {HostWalk::kClassToClass, ZubNoMoreClassToClassRules},
    {HostWalk::kRooms, ZubNoMoreRooms},
    {HostWalk::kBoardItems, ZubNoMoreItems},
    {HostWalk::kItems, ZubNoMoreItems},
};

// The status that ends the walk normally.
constexpr std::int32_t WalkEndStatus(HostWalk walk)
{
    for (const HostWalkEnd& row : kHostWalkEnds) {
        if (row.walk == walk)
            return row.end;
    }
    return ZubNoMoreItems;
}

// Whether `status` ends the walk normally; `first` when it is the walk's first answer. A
// host without components answers the first item of layer 0 with "invalid layer": that
// is an empty board, but the same answer in the middle of the walk would cut the
// components short.
constexpr bool EndsWalk(HostWalk walk, std::int32_t status, bool first = false)
{
    if (status == WalkEndStatus(walk))
        return true;
    return walk == HostWalk::kBoardItems && first && status == ZubInvalidLayer;
}

}  // namespace hostlink
