#pragma once

#include <functional>

class CompInstance;
class Constraint;
class Design;
class DrawObj;
class QenView;
class QenViewOverlay;

namespace hostlink {
class PlacementDesign;
}  // namespace hostlink

// The placement-area overlay: while a component instance is dragged, the part of the board
// where it may sit under the design rules is shaded. This module owns the overlay's
// switches (one set for the program; each placement view keeps its own copy and hands it
// back when it becomes active), the computation of the area, and its redraw triggers.

// What the overlay asks of the design's select tool.
class PlacementDragSource {
public:
    virtual ~PlacementDragSource() = default;
    // The instance being moved: only while the tool moves the selection and the first
    // dragged object is a component instance; null otherwise.
    virtual CompInstance* GetDraggedInstance() = 0;
};

// The three painter switches.
bool IsClearanceOverlayOn();
bool IsNetDistanceOverlayOn();
bool IsRoomOverlayOn();
bool AnyPlacementOverlayOn();
void GetPlacementOverlaySwitches(bool* clearance, bool* netDistance, bool* rooms);
// No redraw.
void SetPlacementOverlaySwitches(bool clearance, bool netDistance, bool rooms);
// Each flips its switch and invalidates the board area of the active view.
void ToggleClearanceOverlay();
void ToggleNetDistanceOverlay();
void ToggleRoomOverlay();

// The auxiliary switches. Of the eleven positions only 2..7 carry switches 1..6; the
// others are ignored (null pointers there are allowed).
constexpr int kAuxSwitchPositions = 11;
void GetAuxOverlaySwitches(bool* const (&out)[kAuxSwitchPositions]);
void SetAuxOverlaySwitches(const bool (&values)[kAuxSwitchPositions]);
// Switch 0 toggles without a redraw and answers its new state.
bool ToggleAuxOverlay0();
bool IsAuxOverlayOn(int index);
// Switches 1..7 flip and invalidate the board area of the active view.
void ToggleAuxOverlay1();
void ToggleAuxOverlay2();
void ToggleAuxOverlay3();
void ToggleAuxOverlay4();
void ToggleAuxOverlay5();
void ToggleAuxOverlay6();
void ToggleAuxOverlay7();
// Switches 2..7 (switch 1 does not count).
bool AnyAuxOverlayOn();

// Mark modes: toggled without a redraw; each answers the new state.
bool ToggleMarkModeA();
bool ToggleMarkModeB();
bool ToggleMarkModeC();
bool IsMarkModeAOn();
bool IsMarkModeBOn();

// The switch of a separate placement engine: the engine's commands are offered only while
// it is on. This program has no such engine, so nothing but a test turns it on.
bool IsPlacementEngineActive();
void SetPlacementEngineActive(bool active);
// Whether the object is to be drawn in the overlay: always while the placement engine
// runs, else the object's own answer (its reserved query with argument 0, which no kind of
// object answers true today).
bool QueryOverlayDrawFlag(DrawObj* obj);

// Set when the area must be computed again before the next fill.
bool IsPlacementOverlayDirty();

// Invalidates the design's board outline box (one device unit wider on every side) in the
// active view, without erasing or repainting at once; marks the overlay dirty.
void InvalidateBoardArea(hostlink::PlacementDesign& design);
// Marks the overlay dirty, computes the area of the instance the design's select tool
// drags (when a painter switch is on) in the view's window and hands it to the view; a
// view with nothing to show gets an empty list. A computation that ran to its end clears
// the dirty mark.
void RecomputePlacementOverlay(QenView& view, Design& design);
// After an instance was rotated, turned by 90 degrees or flipped.
void OnCompInstanceChanged(CompInstance* instance);
// Stores the instance's board-outline overlap in its onBoard flag and answers it.
int UpdateCompOnBoardFlag(CompInstance* instance);
// Whether a constraint stands for a rule the overlay shows, so a change needs a repaint.
bool IsDisplayedRuleConstraint(const Constraint& constraint);

// The overlay as the placement view and its view manager reach it; installed at start-up.
QenViewOverlay& GetViewOverlayLink();

// Called when the grid changes; a separate placement engine would take it, and this
// program has none.
bool OnGridChanged();

namespace overlay {

// The redraw interrupt the computation polls (the view manager's poll unless a test sets
// another); null sets the view manager's poll back.
void SetInterruptPoll(std::function<bool()> poll);

// Switches off, dirty mark cleared: the state at start-up.
void ResetSwitches();

}  // namespace overlay
