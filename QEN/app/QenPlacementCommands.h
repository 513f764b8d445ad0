#pragma once

#include "cmn/core/AString.h"
#include "gen/GenPoint.h"

#include <cstdint>
#include <vector>

class CompInstance;
class DrawObj;

// What the selection and placement commands need of the design's select tool: its
// selection in order, and selecting and deselecting. The editing tools' select tool
// serves through an adapter; a select tool may implement it itself.
class PlacementSelection {
public:
    virtual ~PlacementSelection() = default;

    // The selected objects, in selection order.
    virtual std::vector<DrawObj*> GetSelectedObjects() = 0;
    // Adds one object to the selection; with applyMask the environment's selection mask
    // may refuse it. Answers whether it is selected now.
    virtual bool SelectObject(DrawObj* obj, bool applyMask) = 0;
    // Takes one object out of the selection.
    virtual void DeselectObject(DrawObj* obj) = 0;
    // Empties the selection.
    virtual void DeselectAll() = 0;
    // Brings the selection summary up to date after a series of changes.
    virtual void UpdateSelectionState() = 0;
};

// The select tool's own commands that the frame's menus run: QEN's select tool implements
// them; without them these commands route on.
class PlacementToolCommands {
public:
    virtual ~PlacementToolCommands() = default;
    // Lets the user pick one of several objects under the pick point.
    virtual void PickFromOverlapList() = 0;
    // Runs a command of the select tool's context menu.
    virtual bool OnContextCommand(int commandId) = 0;
    virtual bool AlignSelection() = 0;
    // The next click arranges the selection in rows ordered by `mode` (0..5).
    virtual void StartArrange(int mode) = 0;
    virtual void SelectAll() = 0;
};

// One move of a placed component: where it goes, on which side (0 top, 1 bottom, 255
// the host's third side) and at which angle (tenths of a degree).
struct ComponentMove {
    AString refDes;
    GenPoint location;
    std::uint8_t side = 0;
    std::int32_t angle = 0;
};

// Where the placement action puts one component. Made from the instance, so a proposal
// that nobody refined moves nothing.
struct PlacementProposal {
    AString refDes;
    GenPoint location;
    std::uint8_t side = 0;
    std::int32_t angle = 0;
    // A location was supplied for the component; without one the action does not move it.
    bool hasLocation = false;
};

// The side a component instance reads as in a move: 0 top, 1 bottom, 255 for the third
// state of its side bits.
std::uint8_t SideOfInstance(const CompInstance& instance);

// Messages of the selection and placement commands.
namespace placementcmd {
constexpr int kOutsideWorkspaceMessage = 5142;
constexpr int kNoPlacementAreaMessage = 21081;
constexpr int kNoNetComponentsMessage = 21087;
}  // namespace placementcmd
