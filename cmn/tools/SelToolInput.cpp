// The select tool's mouse and key input: the press and drag decision, the releases,
// the repaint bracket and the drop of pasted objects.

#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/TextDialog.h"
#include "gen/GenAssert.h"
#include "platform/KeyState.h"

#include <cstdlib>

namespace {

constexpr int kKeyEscape = 0x1B;
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyF = 'F';
constexpr int kKeyR = 'R';
constexpr int kKeyN = 'N';
constexpr int kKeyB = 'B';

// These three states end through CommitDrag on release and CancelDrag on a right click.
// kPlacingListed is dragged too but is not counted, so callers that want it name it as well.
bool IsDragState(int state)
{
    return state == SelectTool::kMovingSelection || state == SelectTool::kDraggingHandle ||
           state == SelectTool::kCopyDragging;
}

// The states whose dragged copies come off for a repaint.
bool ShowsMovingList(int state)
{
    return IsDragState(state) || state == SelectTool::kPasteDragging ||
           state == SelectTool::kRepeatPasteDragging || state == SelectTool::kPlacingListed;
}

// States the select tool never enters.
bool IsUnusedState(int state)
{
    return state == 1 || state == 2 || state == 9;
}

// The point comes in by value, so the caller's own copy stays unsnapped. With no active design or
// no grid it comes back as it was.
GenPoint Snapped(GenPoint point)
{
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    if (grid)
        grid->SnapToGrid(&point, model::GridLinks::kActiveGrid);
    return point;
}

// Reads the key as it stands at the moment of the call, so a modifier pressed or let go after the
// button went down still counts.
bool KeyDown(int virtualKey)
{
    return platform::GetKeyStateSource().IsKeyDown(virtualKey);
}

// Without a display manager the answer is false, and the repaint bracket erases and draws the
// dragged objects in full.
bool OutlineOnlyDragging()
{
    DisplayMgr* display = DisplayMgr::Get();
    return display && display->OutlineOnly();
}

}  // namespace

// A missing design is reported but still returned as null, so callers must test the result. The
// net and layer getters below behave the same way.
DesignContext* SelectTool::ActiveDesign()
{
    DesignContext* design = DesignContext::GetActive();
    GEN_CHECK(design);
    return design;
}

NetMgr* SelectTool::ActiveNetMgr()
{
    DesignContext* design = ActiveDesign();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    GEN_CHECK(nets);
    return nets;
}

LayerMgr* SelectTool::ActiveLayerMgr()
{
    DesignContext* design = ActiveDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    GEN_CHECK(layers);
    return layers;
}

// No check here: a design without dimension links is an ordinary case, and callers just test for
// null.
model::DimensionLinks* SelectTool::ActiveDimensions()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetDimensionLinks() : nullptr;
}

// Pairs with ReleasePress. pickPoint takes the raw, unsnapped press, which DecideDrag later
// measures from and tests against the handles and the outline.
void SelectTool::CapturePress(const GenPoint& point)
{
    if (AView* view = AView::GetActive())
        view->ClipCursorToView();
    pickPoint = point;
    pressed = true;
}

// pickPoint is left as it is, so the next press from kIdle can still save it in prevPickPoint.
void SelectTool::ReleasePress()
{
    if (AView* view = AView::GetActive())
        view->ReleaseCursorClip();
    pressed = false;
}

bool SelectTool::SnapsToGrid() const
{
    switch (state) {
    case kIdle:
    case kTextDialogElsewhere:
    case kTextDialogUnder:
        return ACursor::IsViewCursorEnabled();
    // These states work with the raw pointer. DecideDrag, for one, compares it with the unsnapped
    // pickPoint and snaps the hold point itself.
    case kRubberBand:
    case kMovingRefPoint:
    case kPressing:
        return false;
    default:
        GEN_CHECK(!IsUnusedState(state));
        return true;
    }
}

// ---------------------------------------------------------------------------------------
// Mouse input.

bool SelectTool::OnMouseMove(const GenPoint& point, bool buttonDown, bool track)
{
    (void)buttonDown;
    // An untracked move ends here, before any state or prompt changes.
    if (!track)
        return false;
    if (!GEN_CHECK(!IsUnusedState(state)))
        return false;
    switch (state) {
    // A handle drag differs from a move only in its prompt, so it falls through to the same
    // tracking with the move flag set.
    case kDraggingHandle:
        SetPromptId(kPromptNotMovable);
        [[fallthrough]];
    case kMovingSelection:
    case kCopyDragging:
        TrackDrag(DragPointOf(point), state != kCopyDragging);
        break;
    case kRubberBand:
        StretchRubberBand(point);
        break;
    case kPressing:
        // Shift keeps the press undecided: the state stays kPressing, and a release then counts as
        // a click for SelectAt. If Shift is let go first, the next move decides.
        if (!KeyDown(platform::kVkShift))
            DecideDrag(point);
        break;
    case kPasteDragging:
    case kRepeatPasteDragging:
        TrackPasteDrag(point);
        break;
    case kPlacingListed:
        // A listed object follows the pointer itself, so pointerShift is not added here, nor on
        // its release in ReleaseListed.
        TrackDrag(point, true);
        break;
    case kMovingRefPoint:
        TrackRefMarkerDrag(point);
        break;
    default:
        break;
    }
    return true;
}

// Turns a press into a handle drag, a move, a copy drag or a rubber band once the pointer has gone
// far enough. Until then the state stays kPressing and each further move asks again.
void SelectTool::DecideDrag(const GenPoint& point)
{
    int dx = point.x - pickPoint.x;
    int dy = point.y - pickPoint.y;
    // The distances are scaled to device units, so the threshold means the same on screen at every
    // zoom. Without a port the unscaled distances are compared.
    if (model::DrawPort* port = GetPort()) {
        port->ScaleLengthToDevice(&dx);
        port->ScaleHeightToDevice(&dy);
    }
    // Reaching the threshold on one axis is enough: with dx equal to kDragThreshold and dy 0 the
    // drag starts.
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold)
        return;
    // Handles count only while exactly one object is selected. Both tests use pickPoint, where the
    // button went down, because the pointer may have left the handle or the outline by now.
    const bool handle = selection.GetCount() == 1 && selection.GetFirst()->HitHandle(&pickPoint);
    if (handle || (dragRect && dragRect->IsPointInsideOrOn(&pickPoint))) {
        // Control is tested first, so a press on a handle with Control held copies the selection
        // instead of dragging the handle.
        if (KeyDown(platform::kVkControl))
            state = kCopyDragging;
        else
            state = handle ? kDraggingHandle : kMovingSelection;
        // The selection stays where the pointer took hold of it: the drag does not bring
        // its snap point under the pointer but moves it as far as the pointer moves.
        const GenPoint heldAt = Snapped(pickPoint);
        // The flag is up only while BeginDrag runs, so a drag begun elsewhere, as in PressListed,
        // does not see it from here.
        pointerHolds = state != kDraggingHandle;
        const bool begun = BeginDrag(point, state != kCopyDragging);
        pointerHolds = false;
        // heldAt was taken before BeginDrag and pickPoint is read after it, so a change BeginDrag
        // makes to pickPoint is part of the shift. With pickPoint (103, 50) and heldAt (100, 50)
        // the shift is (3, 0). A release that snaps to (120, 50) then commits at (123, 50), which
        // is 20 from pickPoint, just as far as the snapped pointer went.
        if (begun && state != kDraggingHandle)
            pointerShift = pickPoint - heldAt;
        return;
    }
    // The press hit neither a handle nor the outline. Without a dragRect every press that misses a
    // handle ends up here.
    state = kRubberBand;
    BeginRubberBand(point);
}

// Tracking, commit and cancel all go through this shift, so the dragged copies do not jump between
// the last move and the end of the drag.
GenPoint SelectTool::DragPointOf(const GenPoint& pointer) const
{
    return GenPoint(pointer.x + pointerShift.x, pointer.y + pointerShift.y);
}

// A press outside is refused with the state untouched. Inside, the state chooses between starting
// a press, starting the drag of something that waits, and switching the text dialog states.
bool SelectTool::OnLButtonDown(const GenPoint& point, bool inside)
{
    if (!inside)
        return false;
    switch (state) {
    case kIdle:
        // Must come before CapturePress, which overwrites pickPoint.
        prevPickPoint = pickPoint;
        CapturePress(point);
        // Nothing is selected or dragged yet. OnMouseMove may turn the press into a drag through
        // DecideDrag; otherwise OnLButtonUp treats it as a click.
        state = kPressing;
        SetPromptId(movable ? kPromptMovable : kPromptNotMovable);
        return true;
    case kPastePending:
        CapturePress(point);
        state = kPasteDragging;
        // The cursor is let go only when the drag has really begun; otherwise it stays engaged.
        // The press counts as handled either way.
        if (BeginPasteDrag(pickPoint))
            ACursor::SetCursorEngaged(false);
        return true;
    case kRepeatPastePending:
        // A refusal ends the repeat paste and returns to kIdle. No press is captured on this path.
        if (!AllowRepeatPaste()) {
            ACursor::SetCursorEngaged(false);
            SetPromptId(kIdlePromptId);
            state = kIdle;
        }
        return true;
    case kRefPointPending:
        CapturePress(point);
        state = kMovingRefPoint;
        BeginRefMarkerDrag(pickPoint);
        ACursor::SetCursorEngaged(false);
        return true;
    case kApplicationState:
        GEN_FAIL();
        return false;
    case kListedWaiting:
        return PressListed(point);
    // In the two dialog states a press selects nothing. It only records whether the pointer is
    // over the attached dialog, and a missing dialog counts as elsewhere.
    case kTextDialogElsewhere:
        if (attachedDialog && attachedDialog->CoversPoint(point))
            state = kTextDialogUnder;
        return true;
    case kTextDialogUnder:
        if (!attachedDialog || !attachedDialog->CoversPoint(point))
            state = kTextDialogElsewhere;
        return true;
    default:
        // A press during a running drag is swallowed: true is returned and nothing changes.
        return GEN_CHECK(!IsUnusedState(state));
    }
}

// Finishes what the press started. This function sets kIdle itself only after a plain click; for
// drags and pastes the commit's result decides whether the press is released.
bool SelectTool::OnLButtonUp(const GenPoint& point, bool inside)
{
    bool ok = true;
    switch (state) {
    case kMovingSelection:
    case kDraggingHandle:
    case kCopyDragging: {
        const bool move = state != kCopyDragging;
        GenPoint end = pickPoint;
        // A drag with keyStartedDrag set commits at pickPoint, wherever the pointer is. The flag
        // is cleared at once so that the next drag ends at the pointer again.
        if (keyStartedDrag) {
            keyStartedDrag = false;
        } else {
            TrackDrag(DragPointOf(point), move);
            // Snap first, then shift. The other way round the shifted point would land on the
            // grid, and the selection would lose its own offset from it.
            end = DragPointOf(Snapped(point));
        }
        ok = CommitDrag(end, move, true);
        break;
    }
    case kRubberBand: {
        GenPoint end = point;
        // For a release outside, the band ends at the corner it was last dragged to and not at the
        // pointer.
        if (!inside && dragRect)
            dragRect->GetDraggedCorner(&end);
        EndRubberBand(end);
        break;
    }
    case kMovingRefPoint:
        TrackRefMarkerDrag(point);
        EndRefMarkerDrag(point);
        break;
    case kPressing:
        SelectAt(&point, AView::GetActive() && AView::GetActive()->PrimaryModifierFlags() != 0,
                 AView::GetActive() && AView::GetActive()->SecondaryModifierFlags() != 0, false);
        SetPromptId(kIdlePromptId);
        state = kIdle;
        break;
    case kPasteDragging:
    case kRepeatPasteDragging: {
        const GenPoint end = Snapped(point);
        TrackPasteDrag(end);
        ok = CommitPaste(end, true);
        break;
    }
    // ReleaseListed releases the press itself and may go straight on to the next object, so the
    // common ending below is skipped.
    case kPlacingListed:
        return ReleaseListed(point);
    default:
        return GEN_CHECK(!IsUnusedState(state));
    }
    // A refused commit keeps the cursor clipped and the press held, so the drag can go on.
    if (ok)
        ReleasePress();
    return ok;
}

// The result is false on every path, even after the menu was shown.
bool SelectTool::OnRButtonDown(const GenPoint& point, bool inside)
{
    // Select-tool commands: the context menu of the selection.
    if (!inside || state != kIdle || KeyDown(platform::kVkShift) || selection.IsEmpty())
        return false;
    if (!ShowContextMenu())
        return false;
    GenPoint client = point;
    AView* view = AView::GetActive();
    // The menu is placed in device coordinates. If the mapping fails it is not shown at all.
    if (view && view->Mapping().WorldToDevice(&client))
        contextMenu->Track(client.x, client.y);
    return false;
}

// The cancel path for whatever is under way; OnKeyDown sends Escape here as well. With nothing to
// cancel, as in kIdle, it returns false.
bool SelectTool::OnRButtonUp(const GenPoint& point, bool inside)
{
    if (!inside)
        return false;
    bool ok = true;
    switch (state) {
    case kMovingSelection:
    case kDraggingHandle:
    case kCopyDragging:
        ok = CancelDrag(DragPointOf(Snapped(point)), state != kCopyDragging);
        break;
    case kRubberBand:
        CancelRubberBand(point);
        break;
    case kMovingRefPoint:
        CancelRefMarkerDrag(Snapped(point));
        break;
    case kPasteDragging:
    case kRepeatPasteDragging:
        ok = CancelPaste(Snapped(point));
        break;
    case kPastePending:
    case kRepeatPastePending:
        ACursor::SetCursorEngaged(false);
        // The keep flag counts only for a repeat paste and is cleared in both cases, so it cannot
        // reach a later cancel. The test works because state is reset to kIdle only at the end of
        // the function.
        DropPasted(state == kRepeatPastePending && keepPastedOnCancel);
        keepPastedOnCancel = false;
        SetPromptId(kIdlePromptId);
        break;
    case kRefPointPending:
    case kApplicationState:
        ACursor::SetCursorEngaged(false);
        SetPromptId(kIdlePromptId);
        break;
    // Returns directly because the listed placement may go on: the ending below would force kIdle
    // and lose the waiting object.
    case kPlacingListed:
    case kListedWaiting:
        return RightReleaseListed(point);
    default:
        GEN_CHECK(!IsUnusedState(state));
        return false;
    }
    // A refused cancel leaves both the press and the state as they are.
    if (!ok)
        return false;
    ReleasePress();
    state = kIdle;
    return true;
}

bool SelectTool::OnKeyDown(const KeyEvent& event)
{
    if (!GEN_CHECK(!IsUnusedState(state)))
        return false;
    // Select-tool commands: turning, flipping and deleting by key.
    const std::uint32_t held = event.modifiers & (KeyEvent::kShift | KeyEvent::kCtrl | KeyEvent::kAlt);
    // A paste drag can be turned, but kRepeatPasteDragging is not in the list, so there the key is
    // left unhandled.
    const bool turning = IsDragState(state) || state == kPasteDragging || state == kPlacingListed;
    if ((event.virtualKey == kKeyF && held == 0) ||
        (event.virtualKey == kKeyR && (held == 0 || held == KeyEvent::kShift))) {
        // F flips, R alone turns by 90 degrees and Shift+R turns by a step.
        const int type = event.virtualKey == kKeyF ? kTurnFlip : held != 0 ? kTurnByStep : kTurn90;
        // No drag is running yet, so the key starts one. With an empty selection the key is still
        // used up.
        if (state == kIdle || state == kPressing) {
            if (!selection.IsEmpty())
                StartKeyDrag(type);
            return true;
        }
        if (turning) {
            RotateOrFlipSelection(type);
            // Acted on here, the key goes to no key binding as well.
            return true;
        }
        return false;
    }
    if (OnTransferKey(event))
        return true;
    if ((event.virtualKey == kKeyN || event.virtualKey == kKeyB) && held == 0 && state == kListedWaiting &&
        kind == kSelectTool)
        return StepListed(event.virtualKey == kKeyN);
    // Delete works in kIdle only, so objects cannot be deleted in the middle of a drag or a paste.
    if (event.virtualKey == kKeyDelete && held == 0 && state == kIdle) {
        DeleteSelection();
        return true;
    }
    if (event.virtualKey != kKeyEscape || event.modifiers & (KeyEvent::kShift | KeyEvent::kCtrl | KeyEvent::kAlt) ||
        kind != kSelectTool)
        return false;
    // Escape clears the selection when nothing is under way. In the other states it acts as a
    // right release at the cursor.
    if (state == kIdle) {
        Deselect(false, true, nullptr);
        return true;
    }
    DesignContext* design = ActiveDesign();
    GenPoint at;
    ACursor::GetCursorLocation(&at);
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    // The edges of the workspace count as inside. Without a workspace extent inside is false,
    // OnRButtonUp cancels nothing, and the key is used up all the same.
    const bool inside = workspace && at.x >= workspace->x1 && at.x <= workspace->x2 && at.y >= workspace->y1 &&
                        at.y <= workspace->y2;
    OnRButtonUp(at, inside);
    return true;
}

// Hands over the selected texts first and refreshes once at the end, so the dialog shows them
// together.
void SelectTool::RefreshDialog()
{
    if (!attachedDialog)
        return;
    DrawObj* obj = nullptr;
    for (bool more = selection.MoveFirst(&obj); more; more = selection.MoveNext(&obj))
        if (obj->kind == VaskoObj::kVaskoText)
            attachedDialog->TakeText(obj);
    attachedDialog->Refresh();
}

void SelectTool::ReleaseDialogObjects()
{
    if (!attachedDialog)
        return;
    DrawObj* obj = nullptr;
    for (bool more = selection.MoveFirst(&obj); more; more = selection.MoveNext(&obj))
        if (obj->kind == VaskoObj::kVaskoText)
            attachedDialog->ReleaseText(obj);
}

// ---------------------------------------------------------------------------------------
// The repaint bracket.

void SelectTool::BeginRedraw()
{
    // A second call before EndRedraw does nothing, so objects are not erased twice. EndRedraw in
    // turn acts only after a begin.
    if (!GEN_CHECK(!IsUnusedState(state)) || redrawing)
        return;
    redrawing = true;
    if (ShowsMovingList(state)) {
        NetMgr* nets = DesignContext::GetActive() ? DesignContext::GetActive()->GetNetMgr() : nullptr;
        const bool outlineOnly = OutlineOnlyDragging();
        DrawObj* obj = nullptr;
        for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj)) {
            // In outline-only mode the objects themselves are neither erased here nor drawn in
            // EndRedraw; the net feedback is handled in both modes.
            if (!outlineOnly)
                obj->Erase(GetPort());
            if (nets)
                nets->BeginFeedbackEraseAll(obj, GetPort());
        }
    }
    if (dragRect)
        dragRect->Hide();
    if (MarkerShown())
        refMarker.Erase(GetPort());
}

void SelectTool::EndRedraw()
{
    if (!GEN_CHECK(!IsUnusedState(state)) || !redrawing)
        return;
    redrawing = false;
    if (ShowsMovingList(state)) {
        NetMgr* nets = DesignContext::GetActive() ? DesignContext::GetActive()->GetNetMgr() : nullptr;
        const bool outlineOnly = OutlineOnlyDragging();
        DrawObj* obj = nullptr;
        for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj)) {
            // The reverse of BeginRedraw: the net feedback is ended before the object is drawn
            // again.
            if (nets)
                nets->EndFeedbackEraseAll(obj, GetPort());
            if (!outlineOnly)
                obj->Draw(GetPort(), 0, 0);
        }
    }
    if (dragRect) {
        // The outline shows where the rest does: in the view the tool works in now, which
        // a drag carried on into another view has changed since the outline was drawn.
        dragRect->MoveToPort(GetPort());
        dragRect->Show();
    }
    if (MarkerShown())
        refMarker.Draw(GetPort(), 0, 0);
}
