#pragma once

#include "cmn/model/objects/ActiveContext.h"

#include <cstdint>

namespace hostlink {

// The colours and switches with which the placement objects draw, beyond the framework's
// display links (background, selection, fixed colour, layer values). The program's display
// manager, installed as the active context's display, answers them.
class PlacementDisplay {
public:
    virtual ~PlacementDisplay() = default;

    virtual std::uint32_t GetHighlightColor() = 0;
    // From-to lines.
    virtual std::uint32_t GetConnectionColor() = 0;
    // Rooms of placement side 3 and polygon keepouts.
    virtual std::uint32_t GetRoomSide3Color() = 0;
    // Pads with a net whose pin has electrical type 10, while the switch is on.
    virtual std::uint32_t GetType10PadColor() = 0;
    virtual bool MarkType10Pads() = 0;
    // Bodies of component instances carrying mark A (and not B) or mark B.
    virtual std::uint32_t GetMarkAColor() = 0;
    virtual std::uint32_t GetMarkBColor() = 0;
    // Reference-designator labels inside the outline, at most this many device units high.
    virtual bool ShowRefDesLabels() = 0;
    virtual int GetMaxRefDesLabelHeight() = 0;
    // The drawing switch view command 32862 toggles.
    virtual bool GetDisplayFlag() = 0;

    // The active context's display in this role, null when it has none.
    static PlacementDisplay* Get() { return dynamic_cast<PlacementDisplay*>(model::Active().display); }
};

}  // namespace hostlink
