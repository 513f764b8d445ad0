#pragma once

#include "cmn/framework/WinMessages.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"
#include "platform/CString.h"

#include <memory>
#include <string>
#include <vector>

class AttrMgr;
class CompInstance;
class Constraint;
class ConstraintList;
class DrawObj;
class Net;

// The private messages through which QEN's panes, bars and views ask the main frame to
// act on the active design, naming objects rather than pointing at them, and the
// messages the frame passes on to the constraint editor.
namespace qen {

// A name list in lParam: reference designators, net, net-class, room, partition or
// class-to-class names (the two class names joined by one blank).
using NameList = std::vector<CString>;

constexpr unsigned FrameMessage(unsigned n) { return win::WM_USER + n; }

// Constraint model (sent by the constraint editor; lParam a ConstraintList*).
constexpr unsigned QM_ADD_CONSTRAINTS = FrameMessage(1400);
constexpr unsigned QM_MODIFY_CONSTRAINTS = FrameMessage(1401);
constexpr unsigned QM_DELETE_CONSTRAINTS = FrameMessage(1402);
// Net classes and class-to-class entries (sent by the design-manager pane).
constexpr unsigned QM_CREATE_NET_CLASS = FrameMessage(1403);
constexpr unsigned QM_DELETE_NET_CLASSES = FrameMessage(1404);
constexpr unsigned QM_RENAME_NET_CLASS = FrameMessage(1405);
constexpr unsigned QM_CREATE_CLASS_TO_CLASS = FrameMessage(1406);
constexpr unsigned QM_DELETE_CLASS_TO_CLASS = FrameMessage(1407);
// Selection, highlighting and navigation.
constexpr unsigned QM_REDRAW = FrameMessage(1408);
constexpr unsigned QM_HIGHLIGHT_NET_CLASSES = FrameMessage(1409);
constexpr unsigned QM_UNHIGHLIGHT_NET_CLASSES = FrameMessage(1410);
constexpr unsigned QM_SELECT_NET_CLASS_COMPONENTS = FrameMessage(1411);
constexpr unsigned QM_SELECT_COMPONENTS = FrameMessage(1412);
constexpr unsigned QM_HIGHLIGHT_COMPONENTS = FrameMessage(1413);
constexpr unsigned QM_UNHIGHLIGHT_COMPONENTS = FrameMessage(1414);
constexpr unsigned QM_HIGHLIGHT_COMPONENT_NETS = FrameMessage(1415);
constexpr unsigned QM_UNHIGHLIGHT_COMPONENT_NETS = FrameMessage(1416);
constexpr unsigned QM_JUMP_TO_COMPONENT = FrameMessage(1417);
constexpr unsigned QM_SELECT_AND_ARRANGE_COMPONENTS = FrameMessage(1418);
constexpr unsigned QM_SELECT_AND_COMMAND_32806 = FrameMessage(1419);
constexpr unsigned QM_SELECT_AND_COMMAND_32809 = FrameMessage(1420);
constexpr unsigned QM_SELECT_AND_COMMAND_32808 = FrameMessage(1421);
constexpr unsigned QM_DRAG_COMPONENTS = FrameMessage(1422);
constexpr unsigned QM_HIGHLIGHT_NETS = FrameMessage(1423);
constexpr unsigned QM_UNHIGHLIGHT_NETS = FrameMessage(1424);
constexpr unsigned QM_SHOW_CONNECTIONS = FrameMessage(1425);
constexpr unsigned QM_HIDE_CONNECTIONS_FLAGGED = FrameMessage(1426);
constexpr unsigned QM_HIDE_CONNECTIONS = FrameMessage(1427);
constexpr unsigned QM_ARRANGE_NET_COMPONENTS = FrameMessage(1428);
constexpr unsigned QM_SELECT_NET_COMPONENTS = FrameMessage(1429);
constexpr unsigned QM_PATH_NET = FrameMessage(1430);
constexpr unsigned QM_JUMP_TO_PIN = FrameMessage(1431);
constexpr unsigned QM_SELECT_ROOM_COMPONENTS = FrameMessage(1432);
constexpr unsigned QM_HIGHLIGHT_ROOMS = FrameMessage(1433);
constexpr unsigned QM_UNHIGHLIGHT_ROOMS = FrameMessage(1434);
constexpr unsigned QM_ARRANGE_ROOM_COMPONENTS = FrameMessage(1435);
constexpr unsigned QM_ROOM_COMPONENTS_COMMAND_32806 = FrameMessage(1436);
constexpr unsigned QM_HIGHLIGHT_CLASS_TO_CLASS = FrameMessage(1437);
constexpr unsigned QM_UNHIGHLIGHT_CLASS_TO_CLASS = FrameMessage(1438);
constexpr unsigned QM_SELECT_PARTITION_COMPONENTS = FrameMessage(1439);
constexpr unsigned QM_HIGHLIGHT_PARTITION_COMPONENTS = FrameMessage(1440);
constexpr unsigned QM_UNHIGHLIGHT_PARTITION_COMPONENTS = FrameMessage(1441);
constexpr unsigned QM_ARRANGE_PARTITION_COMPONENTS = FrameMessage(1442);
constexpr unsigned QM_PARTITION_COMPONENTS_COMMAND_32806 = FrameMessage(1443);
// The status line's and the frame's keyboard commands.
constexpr unsigned QM_GOTO_POSITION = FrameMessage(1237);
constexpr unsigned QM_TOGGLE_GRID = FrameMessage(1238);
constexpr unsigned QM_SET_GRID_TEXT = FrameMessage(1239);
constexpr unsigned QM_SELECT_GRID = FrameMessage(1240);
constexpr unsigned QM_TOGGLE_TOP_BOTTOM_LAYER = FrameMessage(1246);
// Sent to every window of the frame when the placement engine was switched.
constexpr unsigned QM_PLACEMENT_ENGINE_SWITCHED = FrameMessage(1250);

// The constraint editor as the main frame reaches it: the frame sends it the constraint
// changes (QM_MODIFY_CONSTRAINTS with wParam 0 and the changes list) and passes on the
// net-class and class-to-class messages with the parameters it received. The data
// belong to the frame and are valid only during the call.
class ConstraintEditorWindow {
public:
    virtual ~ConstraintEditorWindow() = default;
    virtual win::LRESULT OnFrameMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam) = 0;
};

// How the main frame keeps the constraint engine and the design's attributes in step.
// Scopes are the string ids of the constraints' domains (21088 to 21094).
class ConstraintModelLinks {
public:
    static constexpr int kScopeNetClass = 21092;
    static constexpr int kScopeClassToClass = 21094;

    virtual ~ConstraintModelLinks() = default;
    // The constraints' attributes added to, copied over, or removed from their owners.
    virtual void AddConstraintAttributes(const ConstraintList& list) = 0;
    virtual void UpdateConstraintAttributes(const ConstraintList& list) = 0;
    virtual void RemoveConstraintAttributes(const ConstraintList& list) = 0;
    // The engine changed, `changes` filled with the constraints whose values moved (and
    // their attributes updated).
    virtual void AddConstraints(const ConstraintList& list, ConstraintList& changes) = 0;
    virtual void ModifyConstraints(const ConstraintList& list, ConstraintList& changes) = 0;
    virtual void DeleteConstraints(const ConstraintList& list, ConstraintList& changes) = 0;
    // Whether the editor's changes may be made: every changed rule gets a value its type
    // takes and no formula closes a cycle of rules; a value text may be rewritten in its
    // rule's unit. False with the message that says why.
    virtual bool CheckConstraintChanges(ConstraintList& changes, std::string& refusal) = 0;
    // Copies of the constraints with what their owners' attributes hold now, leaving out
    // those whose owner or attribute is gone: the texts an undo brings back.
    virtual void CaptureConstraintAttributes(const ConstraintList& list, ConstraintList& out) = 0;
    // Whether the object that would hold the constraint's attribute is in the design (a
    // per-layer rule needs only its object).
    virtual bool HasConstraintOwner(const Constraint& c) = 0;
    // Appends a constraint of each attribute of `attributes` for the object of that scope
    // and names; `onlyPartition` leaves out only the partition attribute.
    virtual void CollectAttrConstraints(AttrMgr& attributes, int scopeId, const std::string& objectName,
                                        const std::string& secondName, ConstraintList& out, bool onlyPartition) = 0;
    // Repaints once when a processed constraint was a rule the overlay shows.
    virtual void FlushOverlayRedraw() = 0;
};

// What the message protocol and the frame's commands ask of the tools, the views and
// the overlay of the active design.
class FrameToolLinks {
public:
    virtual ~FrameToolLinks() = default;

    // The select tool: the selection summary after a series of changes, the arrange
    // mode that places the selection at the next click (ordering mode 0..5), and the
    // drag of the selection from a point.
    virtual void UpdateSelectionState() = 0;
    virtual void StartArrange(int mode) = 0;
    virtual void StartDragAt(const GenPoint& location) = 0;

    // The highlight tool. With `crossProbe` the host editors are told through the
    // cross-probe topic.
    virtual void HighlightObject(DrawObj* object, bool crossProbe) = 0;
    virtual void UnhighlightObject(DrawObj* object, bool crossProbe) = 0;
    // A net with all its parts, told to the host editors.
    virtual void HighlightDeep(Net* net) = 0;
    virtual void UnhighlightDeep(Net* net) = 0;
    // Every net a component's pads are in.
    virtual void HighlightComponentNets(CompInstance* instance) = 0;
    virtual void UnhighlightComponentNets(CompInstance* instance) = 0;

    // The placement commands: the place action on the selection, and the path tool on
    // a net.
    virtual void PlaceSelectionAction() = 0;
    virtual void StartPathToolOnNet(const char* netName) = 0;

    // The overlay's hook after the active grid's steps changed.
    virtual void OnGridChanged() = 0;

    // The active view: the world rectangle its port shows, centring it on a point,
    // showing a world rectangle centred (the port widens one side to keep its aspect),
    // moving the drawing cursor (and the mouse) to a point, and a full redraw.
    virtual GenRect GetWorldWindow() = 0;
    virtual void CenterAt(const GenPoint& point) = 0;
    virtual void ZoomToRectCentered(const GenRect& rect) = 0;
    virtual void JumpCursorTo(const GenPoint& point) = 0;
    virtual void RequestRedraw() = 0;
    // The design's views told of a change (hint 0) or of the selection (hint 2), the
    // active view as the sender.
    virtual void UpdateAllViews(int hint) = 0;
    // The board outline's area of the active view marked for repainting.
    virtual void InvalidateBoardArea() = 0;
};

}  // namespace qen
