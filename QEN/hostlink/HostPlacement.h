#pragma once

#include "protocol/ComponentRecords.h"

#include <cstdint>

// How the placement fields of a host's component record read in QEN, and the one
// comparison of a host's placement with a placement QEN made. The load, the write's test
// for a change and the write's modify all read the host's fields this way, so a value the
// host holds in a form of its own (a negative turn, bits QEN does not keep) never counts
// as a change nobody made.
namespace hostlink {

// Tenths of a degree as a turn from 0 to 3599: the host takes a rotation from -3600 to
// 3600 and keeps it so after a turn. Anything that turns by a host's angle turns by this.
int NormalisedTurn(std::int64_t angle);

// The orientation-graphics flag QEN holds of the host's field: its low byte.
std::uint8_t OrientationGraphicsAsRead(std::int32_t hostField);
// The field a modify sends: QEN's flag in the low byte, the host's other bits as it has them.
std::int32_t OrientationGraphicsToSend(std::int32_t hostField, std::int32_t qenField);

// The placement fields in which a host's record differs from a record QEN made (a form
// of one of its instances), each of the host's read as the load reads it.
struct PlacementDifference {
    bool location = false;
    bool rotation = false;
    bool flip = false;
    bool fixed = false;
    bool orientationGraphics = false;
    bool graphicsName = false;

    bool Any() const { return location || rotation || flip || fixed || orientationGraphics || graphicsName; }
};
PlacementDifference ComparePlacement(const ComponentRecord& host, const ComponentRecord& form);

}  // namespace hostlink
