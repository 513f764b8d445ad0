// The select tool's moving, copying and reshaping by dragging, its rubber band and the
// drop of pasted objects.

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/Units.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/LocIter.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/RefusedMoves.h"
#include "gen/GenAssert.h"

#include <cstdint>
#include <vector>

namespace {

GenPoint Plus(const GenPoint& a, const GenPoint& b)
{
    return GenPoint(a.x + b.x, a.y + b.y);
}

GenRect Offset(const GenRect& box, const GenPoint& step)
{
    return GenRect(box.x1 + step.x, box.y1 + step.y, box.x2 + step.x, box.y2 + step.y);
}

// The first box replaces the empty start value instead of being united with it; otherwise a box
// from (100, 100) to (200, 200) could be stretched to the origin.
void Merge(GenRect* merged, bool* any, const GenRect& box)
{
    if (*any) {
        merged->Union(box);
    } else {
        *merged = box;
        *any = true;
    }
}

// When true, the objects are neither erased nor drawn during a drag and only the outline moves.
// Without a display manager the objects are drawn.
bool OutlineOnlyDragging()
{
    DisplayMgr* display = DisplayMgr::Get();
    GEN_CHECK(display);
    return display && display->OutlineOnly();
}

// Leaves the point as it is when there is no design or no grid.
void SnapToDesignGrid(GenPoint* point)
{
    DesignContext* design = DesignContext::GetActive();
    model::GridLinks* grid = design ? design->GetGridLinks() : nullptr;
    if (grid)
        grid->SnapToGrid(point, model::GridLinks::kActiveGrid);
}

// RemoveSources passes null after deselecting several objects, so that one event stands for all of
// them.
void PostSelectionChanged(DrawObj* obj)
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
    if (observers)
        observers->PostEvent(new ObjectSelectionChangedEvent(obj));
}

void ReleasePointer()
{
    if (AView* view = AView::GetActive())
        view->ReleaseCursorClip();
}

// Repaints a world box of the active view, grown by one device unit on every side.
void InvalidateWorldBox(model::DrawPort* port, const GenRect& box)
{
    AView* view = AView::GetActive();
    GenRect device;
    if (!port || !view || !port->WorldToDevice(box, &device))
        return;
    // The mapping to device units may swap the edges, so they are put in order before the box is
    // grown: (10, 20)-(30, 40) becomes (9, 19)-(31, 41).
    device.Normalize();
    const win::RECT rect{device.x1 - 1, device.y1 - 1, device.x2 + 1, device.y2 + 1};
    view->InvalidateView(&rect, false);
}

// The object moves with a net: its net's connection follows it.
bool FollowsNet(const DrawObj* obj)
{
    return obj->netId != 0;
}

// The net manager is told where the copy of a netted object or a component comes from.
bool StartsNetDrag(const DrawObj* obj)
{
    return obj->netId != 0 || obj->kind == VaskoObj::kCompInstance;
}

// Whether the object may be picked up by a rubber band under the selection mask.
bool PassesSelectionMask(DrawObj* obj)
{
    Environment* environment = GetEnvironment();
    if (!GEN_CHECK(environment))
        return false;
    const SelectionMask& mask = environment->selectionMask;
    // The layer and, below, the kind are checked against the table sizes before they serve as
    // indices.
    if (obj->layerId < 0 || obj->layerId >= SelectionMask::kLayerCount || !mask.layerSelectable[obj->layerId])
        return false;
    if (!obj->IsVisible())
        return false;
    if (obj->kind < 0 || obj->kind >= SelectionMask::kKindCount)
        return false;
    // Mode 1 accepts objects that match the environment's default object of that kind, or any
    // object if there is none. The match is reported through the object's own selected mark, so a
    // match leaves it marked. Mode 2 accepts any object, and other modes refuse.
    switch (mask.modes[obj->kind]) {
    case 1:
        if (VaskoObj* pattern = environment->GetDefaultObject(obj->kind)) {
            obj->SelectIfMatching(static_cast<DrawObj*>(pattern));
            return obj->IsSelected();
        }
        return true;
    case 2:
        return true;
    default:
        return false;
    }
}

// Pasted objects of this kind are dragged like moved ones; others are only shifted.
constexpr int kTrackedPasteKind = 11;

// The prompt of a drag that leaves selected objects where they are which it cannot carry
// (an object that makes no copy of itself, a part its owner keeps).
constexpr int kPromptMovableLeftInPlace = 3037;

}  // namespace

// The comparison is strict: in a workspace from 0 to 1000, a box ending at 1000 is refused and one
// ending at 999 fits. Without a layer manager nothing fits, so drags are refused.
bool SelectTool::FitsWorkspace(const GenRect& box)
{
    LayerMgr* layers = ActiveLayerMgr();
    if (!layers)
        return false;
    const GenRect& workspace = layers->GetWorkspaceExtent();
    return box.x1 > workspace.x1 && box.y1 > workspace.y1 && box.x2 < workspace.x2 && box.y2 < workspace.y2;
}

void SelectTool::ShowOffsetStatus(const GenPoint& offset)
{
    ConfigMgr* config = GetConfigMgr();
    const int unit = config ? config->displayUnit : 0;
    char x[21];
    char y[21];
    FormatLength(offset.x, x, sizeof x, unit, true);
    FormatLength(offset.y, y, sizeof y, unit, true);
    SetStatusText(CString(FormattedText(kMessageOffset, x, y).substr(0, 511).c_str()));
}

// Writes one command: the sub-command's word with an empty value, then the x and y offsets. An
// argument whose name or value cannot be produced is left out, but a command once begun is ended.
void SelectTool::RecordMacro(int subCommand, const GenPoint& offset)
{
    char keyword[64];
    if (!GEN_CHECK(LoadResourceString(kMacroKeywordId, keyword, sizeof keyword)) || !MacroBeginCommand(keyword))
        return;
    char word[64];
    if (GEN_CHECK(LoadResourceString(subCommand, word, sizeof word)))
        MacroWriteArgument(word, "");
    const std::pair<int, int> arguments[] = {{kMacroX, offset.x}, {kMacroY, offset.y}};
    for (const auto& [nameId, value] : arguments) {
        char name[64];
        char length[32];
        if (GEN_CHECK(LoadResourceString(nameId, name, sizeof name)) &&
            FormatUnitValue(value, length, sizeof length, 0, true, 4, true))
            MacroWriteArgument(name, length);
    }
    MacroEndCommand();
}

// Used in both directions: BeginDrag saves the marker into its backup, and CancelDrag brings it
// back.
void SelectTool::CopyMarker(SelectRefPoint& to, const SelectRefPoint& from)
{
    to.CopyBaseFrom(&from);
    to.SetPosition(from.GetPosition());
    to.markerStyle = from.markerStyle;
}

bool SelectTool::MarkerShown() const
{
    return refMarker.IsVisible();
}

// An existing outline is hidden before its box changes, so that it is taken off the screen at its
// old place and not at the new one.
void SelectTool::SetOutlineBox(const GenRect& box)
{
    if (!dragRect) {
        ReplaceOutline(box);
        return;
    }
    dragRect->Hide();
    dragRect->SetBox(box);
    dragRect->Show();
}

// ---------------------------------------------------------------------------------------
// Dragging the selection.

bool SelectTool::BeginDrag(GenPoint pt, bool move)
{
    // Starts a drag on clones: each selected object that can go is cloned into movingList, while
    // the originals stay in the design until CommitDrag. With move false the drag makes copies.
    // The result is false when the managers are missing or nothing could be picked up.
    GEN_CHECK(state == kMovingSelection || state == kDraggingHandle || state == kCopyDragging ||
              state == kPlacingListed);
    NetMgr* nets = ActiveNetMgr();
    if (!nets || !GEN_CHECK(ActiveLayerMgr()))
        return false;
    const bool outlineOnly = OutlineOnlyDragging();
    gestureDrawing.emplace(GetPort());
    turnedInDrag = false;
    pointerShift = GenPoint();
    moveCount = selection.GetCount();
    GEN_CHECK(moveCount >= 1);

    ResetPickCycle();
    // Forgets the objects noted in an earlier gesture, so that their dimensions do not follow this
    // one.
    if (model::DimensionLinks* dimensions = ActiveDimensions())
        dimensions->Reset();
    ACursor::HideDrawingCursor();
    if (dragRect)
        dragRect->Hide();

    // A connection line follows its pads: the move of the rest goes on without it.
    const bool leftOut = move && LeaveOutNetMade();
    // Determined only after LeaveOutNetMade, which can shrink the selection to one object.
    DrawObj* single = selection.GetCount() == 1 ? selection.GetFirst() : nullptr;
    std::vector<DrawObj*> fixed;
    if (move) {
        fixed = HoldBackFixed();
        // A dimension dragged by its handle reshapes itself; otherwise the selected
        // attached dimensions follow their objects instead of being dragged.
        if (!(single && (single->kind == kDimensionKind || single->kind == kDimensionOtherKind) &&
              single->HitHandle(&pickPoint)))
            PrepareDimensionsForMove();
    }
    GEN_CHECK(movingList.IsEmpty());
    // A copy opens its undo step here, a move only in CommitDrag. That is why CancelDrag rolls
    // back a step for copies only.
    if (!move)
        nets->BeginUndoStep();

    GenRect merged;
    bool any = false;
    const GenRect limit = dragRect ? dragRect->GetBox() : GenRect();
    // The walk goes over a copy of the members: objects a move leaves in place leave the
    // selection on the way.
    std::vector<DrawObj*> movedOwners;
    for (DrawObj* source : selection.GetMembers()) {
        DrawObj* copyOwner = nullptr;
        // Null means that the source cannot be carried. For a part of a larger object, copyOwner
        // receives the cloned owner, which holds the clone.
        DrawObj* clone = TakeForDrag(source, move, &movedOwners, &copyOwner);
        if (!clone)
            continue;
        if (!movingList.Add(clone, copyOwner)) {
            // A refused clone still belongs to this loop. Deleting the owner takes the part with
            // it, so only one of the two is deleted. In a move the source is then held back, which
            // keeps selection and movingList equal in number.
            delete (copyOwner ? copyOwner : clone);
            if (move)
                HoldBackUndragged(source, selection.FindAssociated(source));
            continue;
        }
        Merge(&merged, &any, clone->box);
        clone->SetSelected(true);
        clone->BeginMove(&pickPoint, source, dragRect ? &limit : nullptr);
        if (move && StartsNetDrag(clone))
            nets->BeginComponentDrag(clone, source, &pickPoint);
        // The handles of a single original are erased before they are switched off; the clone is
        // dragged without any.
        if (single) {
            single->EraseHandles(GetPort());
            single->ShowHandles(false);
        }
        clone->ShowHandles(false);
        if (!outlineOnly)
            clone->Draw(GetPort(), 0, 0);
    }
    nets->ShowDragStart(GetPort());
    // Objects the drag cannot carry stay where they are: held back without being fixed,
    // or left out of a copy.
    bool leftInPlace = !move && movingList.GetCount() < selection.GetCount();
    DrawObj* held = nullptr;
    for (bool more = heldBackList.MoveFirst(&held); more; more = heldBackList.MoveNext(&held)) {
        // Held-back objects have left the selection but keep the selected mark, so the user still
        // sees them as chosen until RestoreHeldBack.
        held->SetSelected(true);
        leftInPlace = leftInPlace || held->GetFixedState() == DrawObj::kFree;
    }

    // The outline follows what is dragged: in a copy, and in a move that leaves objects
    // in place or out, whose extent must not hold back the objects that go.
    if (!move || !heldBackList.IsEmpty() || leftOut) {
        if (!move)
            GEN_CHECK(selection.GetCount() >= movingList.GetCount());
        // The marker counts towards the outline, because the workspace test while dragging looks
        // at the outline's box alone.
        if (MarkerShown())
            Merge(&merged, &any, refMarker.box);
        if (any && (!dragRect || dragRect->GetBox() != merged)) {
            if (dragRect) {
                // A repaint while the drag started may have put the outline back.
                dragRect->Hide();
                dragRect->SetBox(merged);
            } else {
                ReplaceOutline(merged);
            }
        }
    }
    moveCount = movingList.GetCount();
    // Remembered because the marker is switched on below. The snap point is the reference point if
    // the marker was shown, else the snap point of a single object, else the pick point on the
    // grid.
    const bool markerWasShown = MarkerShown();
    GenPoint snap = pickPoint;
    if (markerWasShown && state != kDraggingHandle) {
        refPoint = ComputeRefPoint();
        CopyMarker(refMarkerBackup, refMarker);
        if (refPoint)
            snap = *refPoint;
        refMarker.Erase(GetPort());
        refMarker.BeginMove(&snap, 0, 0);
        refMarker.Draw(GetPort(), 0, 0);
    } else if (moveCount == 1) {
        if (!movingList.GetFirst()->GetSnapPoint(&snap)) {
            // GetSnapPoint may have changed the point before it failed, so the pick point is set
            // again before it is snapped.
            snap = pickPoint;
            SnapToDesignGrid(&snap);
        }
    } else {
        SnapToDesignGrid(&snap);
    }
    if (!markerWasShown && state != kDraggingHandle) {
        // With no marker of its own, the drag shows one at the snap point. The backup is marked
        // hidden so that a cancel makes this one disappear again.
        refMarker.SetPosition(snap);
        refMarker.SetShown(true);
        refMarkerBackup.SetShown(false);
        refMarker.BeginMove(&snap, 0, 0);
        refMarker.Draw(GetPort(), 0, 0);
        refPoint = ComputeRefPoint();
    }

    if (movingList.IsEmpty()) {
        // Nothing moves: when the selection is fixed, the prompt says so, once the drag is
        // taken back, with how to free it.
        ACursor::ShowDrawingCursor();
        SoundBeep();
        OnRButtonUp(pt, true);
        if (!fixed.empty())
            SetPrompt(CString(tools::FixedObjectsPrompt(fixed).c_str()));
        return false;
    }
    // Offsets now count from the snap point and not from where the button went down. The cursor
    // jumps there too, so that pointer and objects do not differ by a constant distance.
    prevPickPoint = pickPoint = snap;
    if (state != kDraggingHandle && state != kPlacingListed && !pointerHolds)
        ACursor::JumpCursorTo(&snap);
    if (dragRect)
        dragRect->Show();
    ACursor::ShowDrawingCursor();
    if (!movable)
        SetPromptId(kPromptNotMovable);
    else
        SetPromptId(leftInPlace ? kPromptMovableLeftInPlace : kPromptMovable);
    return true;
}

// In a move the objects that stay behind have left the selection, so both counts agree. A copy
// leaves them in it: 5 selected with 4 moving is valid there.
void SelectTool::CheckDragCounts() const
{
    const int selected = selection.GetCount();
    const int moving = movingList.GetCount();
    if (state == kDraggingHandle)
        GEN_CHECK(selected == 1 && moving == 1);
    else if (state == kCopyDragging)
        GEN_CHECK(selected >= moving);
    else
        GEN_CHECK(selected == moving);
}

// Shifts the clones by the distance from the last accepted pointer position. Each object is erased
// before it changes and drawn after, and the outline is hidden meanwhile.
void SelectTool::TrackDrag(GenPoint pt, bool move)
{
    CheckDragCounts();
    NetMgr* nets = ActiveNetMgr();
    if (!nets || !dragRect)
        return;
    const bool outlineOnly = OutlineOnlyDragging();
    dragRect->Hide();
    const GenPoint step = pt - prevPickPoint;
    const GenRect limit = dragRect->GetBox();
    // A step that would leave the workspace is dropped whole. prevPickPoint stays, so the next
    // step makes up for it: after (100, 100), a refused (900, 100) and then (150, 100), the step
    // is (50, 0).
    if (!FitsWorkspace(Offset(limit, step))) {
        dragRect->Show();
        return;
    }
    keyStartedDrag = false;
    GenRect merged;
    bool any = false;
    DrawObj* obj = nullptr;
    for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj)) {
        if (!outlineOnly)
            obj->Erase(GetPort());
        obj->TrackMove(0, &step, &limit);
        // Only a move drags the net connections along; in a copy they stay with the originals.
        if (move && FollowsNet(obj))
            nets->ObjectMoveTracked(obj, 0, 0);
        if (!outlineOnly)
            obj->Draw(GetPort(), 0, 0);
        Merge(&merged, &any, obj->box);
    }
    nets->DragStep(step, GetPort());
    if (MarkerShown() && state != kDraggingHandle) {
        refMarker.Erase(GetPort());
        refMarker.TrackMove(0, &step, nullptr);
        refMarker.Draw(GetPort(), 0, 0);
        Merge(&merged, &any, refMarker.box);
    }
    // The outline is rebuilt from the objects' real boxes rather than shifted, since dragging a
    // handle changes their size.
    if (any)
        dragRect->SetBox(merged);
    dragRect->Show();
    if (refPoint)
        *refPoint = Plus(*refPoint, step);
    prevPickPoint = pt;

    char text[201] = "";
    // A single object may supply its own status text; otherwise the total offset from the pick
    // point is shown, not the last step.
    if (moveCount == 1 && movingList.GetFirst()->GetTrackingText(text, sizeof text, state == kCopyDragging))
        SetStatusText(CString(text));
    else
        ShowOffsetStatus(pt - pickPoint);
}

// Exchanges originals for clones within one undo step: the clones end their move, the sources
// leave the design, the copies enter it and the attached dimensions follow. If a move fails on the
// way, the whole step is rolled back. False means that the managers or the outline are missing, or
// that a listed placement fell outside the workspace.
bool SelectTool::CommitDrag(GenPoint pt, bool move, bool newRefPoint)
{
    CheckDragCounts();
    NetMgr* nets = ActiveNetMgr();
    DesignContext* design = ActiveDesign();
    if (!nets || !design || !dragRect)
        return false;
    // A move that ends where it began, unturned, changes nothing: it is taken back, and
    // neither marks the design nor records an undo step.
    if (move && state == kMovingSelection && pt == pickPoint && !turnedInDrag) {
        CancelDrag(pt, move);
        ShowSelectionStatus();
        return true;
    }
    const bool outlineOnly = OutlineOnlyDragging();
    ACursor::BeginWaitCursor();
    RestoreBandCursor();
    dragRect->Hide();
    const GenPoint step = pt - prevPickPoint;
    const GenRect limit = dragRect->GetBox();
    // Tested before the design is touched, so leaving the workspace needs only a cancelled drag
    // and no undo.
    if (!FitsWorkspace(Offset(limit, step))) {
        // Read before CancelDrag, which changes the state.
        const bool result = state != kPlacingListed;
        dragRect->Show();
        ACursor::EndWaitCursor();
        ACursor::HideDrawingCursor();
        ReleasePointer();
        AMainFrame* frame = AMainFrame::Get();
        // The message names the objects that would leave the workspace.
        std::vector<DrawObj*> leaving;
        DrawObj* moved = nullptr;
        for (bool more = movingList.MoveFirst(&moved); more; more = movingList.MoveNext(&moved))
            if (!FitsWorkspace(Offset(moved->box, step)))
                leaving.push_back(moved);
        tools::ShowLeavingWorkspace(leaving, frame ? frame->GetFrameHandle() : nullptr);
        CancelDrag(pt, move);
        moveCount = 0;
        return result;
    }
    // Kept in a local so that the helpers below judge by the kind of drag this was, even if a call
    // on the way changes the state.
    const int dragState = state;
    if (move)
        nets->BeginUndoStep();

    DrawObj* obj = nullptr;
    for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj)) {
        if (!outlineOnly)
            obj->Erase(GetPort());
        // The step is what remains since the last tracked position, so the clones end exactly at
        // pt.
        obj->EndMove(0, &step, &limit);
        if (move && FollowsNet(obj))
            nets->ObjectMoveCommitted(obj, 0, 0);
    }
    nets->CommitDrag(GetPort());

    // Dimensions: the moved sources tell which dimensions follow.
    const std::vector<DrawObj*> sources = selection.GetMembers();

    model::ChangeRecorder* changes = design->GetChangeRecorder();
    // The earlier setting is saved and put back, rather than events being switched on, so that a
    // caller who had them off keeps them off.
    const bool changeEvents = changes && changes->AreChangeEventsEnabled();
    if (changes)
        changes->EnableChangeEvents(false);
    RemoveSources(move);
    if (changes)
        changes->EnableChangeEvents(changeEvents);

    // A refused object in a copy is simply dropped and the others stay. In a move the result
    // decides whether the step is rolled back. Held-back objects rejoin the selection after the
    // copies.
    const bool added = AddMovedCopies(move, dragState);
    if (move)
        RestoreHeldBack();
    nets->UpdateNets(1, GetPort());
    // Dimensions: those attached to the moved sources follow; one that cannot takes
    // the whole move back.
    const bool dimensionsFollowed = !move || FollowMovedDimensions(sources, pt - pickPoint, dragState);
    // A move takes its sources out before the copies go in: a copy the design refuses
    // would lose its object, so the whole move is taken back instead.
    if ((!added || !dimensionsFollowed) && move)
        RefuseCommit(step, dragState);
    else
        nets->EndUndoStep(false);

    // After a refused move the selection is already empty, so this call only clears what is left
    // of the marker and outline.
    FinishSelectionAfterDrop(step, newRefPoint, dragState);
    RecordMacro(move ? kMacroMove : kMacroCopy, pt - pickPoint);
    prevPickPoint = pt;
    state = kIdle;
    ACursor::EndWaitCursor();
    gestureDrawing.reset();
    GEN_CHECK(movingList.IsEmpty());
    SetPromptId(kIdlePromptId);
    ShowSelectionStatus();
    moveCount = 0;
    return true;
}

// Empties the selection. A move also takes the objects out of the design, while a copy only
// redraws them as unselected. GEN_CHECK wraps the removal itself, so its argument has to be
// evaluated in every build.
void SelectTool::RemoveSources(bool move)
{
    NetMgr* nets = ActiveNetMgr();
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    if (selection.GetCount() == 1) {
        selection.PopFirst(&obj, &owner);
        obj->SetSelected(false);
        PostSelectionChanged(obj);
        if (move) {
            obj->Invalidate(true);
            GEN_CHECK(nets->RemoveObject(owner ? owner : obj, 0, 1, 0, 1));
        } else {
            obj->Draw(GetPort(), 0, 0);
        }
        return;
    }
    // With several objects the repaint, the event and the locator update happen once at the end
    // instead of per object.
    GenRect merged;
    bool any = false;
    while (selection.PopFirst(&obj, &owner)) {
        obj->SetSelected(false);
        if (move) {
            // A moved part takes its owner out (each owner has one moved part at most).
            Merge(&merged, &any, owner ? owner->box : obj->box);
            // The object is already popped, so the selection is empty exactly for the last one,
            // and only that call passes 1 as the fourth argument.
            GEN_CHECK(nets->RemoveObject(owner ? owner : obj, 0, 0, selection.IsEmpty() ? 1 : 0, 1));
        } else {
            obj->Draw(GetPort(), 0, 0);
        }
    }
    PostSelectionChanged(nullptr);
    if (move) {
        if (any)
            InvalidateWorldBox(GetPort(), merged);
        if (LayerMgr* layers = ActiveLayerMgr())
            layers->UpdateLocatorExtents();
    }
}

// Moves the clones from movingList into the design and the selection. False means that at least
// one was refused; the loop still goes on, so movingList ends empty either way.
bool SelectTool::AddMovedCopies(bool move, int dragState)
{
    NetMgr* nets = ActiveNetMgr();
    // Taken before the loop, which empties the list.
    const bool single = movingList.GetCount() == 1;
    bool allAdded = true;
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    while (movingList.PopFirst(&obj, &owner)) {
        // The originals of a copy remain, and their dimensions keep measuring them, so the copy
        // enters without links.
        if (!move)
            obj->ClearDimensionLinks();
        // A moved part enters the design with the owner that holds it.
        DrawObj* added = obj;
        if (owner) {
            // The part has moved inside its owner, so the owner's box is out of date until it is
            // computed again.
            owner->ComputeBoundingBox();
            added = owner;
        }
        if (nets->AddObject(added, 1, 1)) {
            selection.Add(obj, owner);
            if (single && dragState != kCopyDragging)
                obj->ShowHandles(true);
            obj->Draw(GetPort(), 0, 0);
        } else {
            obj->SetSelected(false);
            // A refused object still belongs to this method. For a part, added is the owner, and
            // deleting it removes the part too.
            delete added;
            allAdded = false;
            if (move && dragState != kMovingSelection)
                if (model::DimensionLinks* dimensions = ActiveDimensions())
                    dimensions->RemoveInvalidDimensions(GetPort());
        }
    }
    return allAdded;
}

// Takes back a move after sources and copies were exchanged, and leaves an empty selection without
// outline or marker. The order matters: clear the marks, roll back, then empty the list.
void SelectTool::RefuseCommit(const GenPoint& step, int dragState)
{
    NetMgr* nets = ActiveNetMgr();
    if (selection.GetCount() == 1) {
        DrawObj* only = selection.GetFirst();
        only->EraseHandles(GetPort());
        only->ShowHandles(false);
    }
    // The members are the copies just added and the held-back objects; the roll-back
    // deletes the copies, so their marks are cleared while they still exist.
    DrawObj* obj = nullptr;
    for (bool more = selection.MoveFirst(&obj); more; more = selection.MoveNext(&obj))
        obj->SetSelected(false);
    nets->EndUndoStep(true, GetPort());
    DrawObj* owner = nullptr;
    // Only the entries are dropped. After the roll-back their pointers may refer to deleted
    // objects, so the body must not use them.
    while (selection.PopFirst(&obj, &owner)) {
    }
    refPoint.reset();
    DeleteOutline();
    if (MarkerShown()) {
        refMarker.Erase(GetPort());
        // A handle drag never began a move of the marker, so there is none to end.
        if (dragState != kDraggingHandle)
            refMarker.EndMove(0, &step, nullptr);
        refMarker.SetShown(false);
    }
    rotationTotal = 0;
    ResetPickCycle();
    UpdateSelectionState();
    // The whole view is repainted, since the roll-back may have changed the design anywhere.
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
}

void SelectTool::FinishSelectionAfterDrop(const GenPoint& step, bool newRefPoint, int dragState)
{
    // A marker hidden during the drop (the selection emptied while the sources went
    // out) still ends its move.
    if (!MarkerShown() && refMarker.IsDragging())
        refMarker.EndMove(0, &step, nullptr);
    // With nothing selected, the marker, outline and rotation have nothing to refer to and are
    // cleared.
    if (selection.IsEmpty()) {
        refPoint.reset();
        DeleteOutline();
        if (MarkerShown()) {
            refMarker.Erase(GetPort());
            refMarker.EndMove(0, &step, nullptr);
            refMarker.SetShown(false);
        }
        rotationTotal = 0;
        ResetPickCycle();
        return;
    }
    if (MarkerShown() && dragState != kDraggingHandle) {
        refMarker.Erase(GetPort());
        refMarker.EndMove(0, &step, nullptr);
        refMarker.Draw(GetPort(), 0, 0);
        // The dropped position becomes the one that a later cancel returns to.
        CopyMarker(refMarkerBackup, refMarker);
    }
    if (auxMarkerRestore)
        RestoreRefMarker();
    GenRect extent;
    // The outline is taken from the dropped objects, because refused, held-back or following ones
    // can make it differ from the dragged box.
    if (GetSelectionExtent(&extent))
        SetOutlineBox(extent);
    if (newRefPoint) {
        refPoint = ComputeRefPoint();
        GEN_CHECK(refPoint);
    }
}

// Puts back the marker kept in auxMarker. The flag is cleared, so this happens once per request;
// the marker is erased at its old place before the copy overwrites it.
void SelectTool::RestoreRefMarker()
{
    if (MarkerShown())
        refMarker.Erase(GetPort());
    CopyMarker(refMarker, auxMarker);
    auxMarkerRestore = false;
    if (MarkerShown())
        refMarker.Draw(GetPort(), 0, 0);
}

// Ends the clones' move with a zero step and deletes them. For a part the owner is deleted, which
// holds it. The originals are not touched, which is what makes cancelling a move cheap.
void SelectTool::DropMovingList(bool outlineOnly, bool move)
{
    NetMgr* nets = ActiveNetMgr();
    const GenPoint zero;
    const GenRect limit = dragRect ? dragRect->GetBox() : GenRect();
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    while (movingList.PopFirst(&obj, &owner)) {
        if (!outlineOnly)
            obj->Erase(GetPort());
        obj->CommitMove(0, &zero, &limit);
        if (move && nets && FollowsNet(obj))
            nets->ObjectMoved(obj, 0, 0);
        obj->SetSelected(false);
        delete (owner ? owner : obj);
    }
}

// The originals never left the design, so cancelling means deleting the clones and bringing back
// the selection, marker and outline as they were before the drag.
bool SelectTool::CancelDrag(GenPoint pt, bool move)
{
    keyStartedDrag = false;
    const bool outlineOnly = OutlineOnlyDragging();
    // A handle drag leaves the marker alone, so there is nothing to restore.
    if (state != kDraggingHandle) {
        if (!MarkerShown() && refMarker.IsDragging()) {
            const GenPoint zero;
            refMarker.EndMove(0, &zero, nullptr);
        }
        if (MarkerShown()) {
            const GenPoint zero;
            refMarker.Erase(GetPort());
            refMarker.CommitMove(0, &zero, nullptr);
            refMarker.SetShown(false);
        }
        // The backup may be a hidden marker. In that case the one shown only for the drag is gone
        // after this.
        CopyMarker(refMarker, refMarkerBackup);
        if (MarkerShown())
            refMarker.Draw(GetPort(), 0, 0);
    }
    ACursor::HideDrawingCursor();
    if (dragRect)
        dragRect->Hide();
    NetMgr* nets = ActiveNetMgr();
    if (nets)
        nets->CancelDrag(GetPort());
    DropMovingList(outlineOnly, move);
    // Only a copy has an open undo step at this point; a move opens its own in CommitDrag, after
    // the last place there that can cancel.
    if (!move && nets)
        nets->EndUndoStep(true, GetPort());
    // Brings back the dimensions that PrepareDimensionsForMove took out; the held-back objects
    // follow.
    SelectMovedDimensions();
    RestoreHeldBack();

    GenRect extent;
    if (GetSelectionExtent(&extent))
        SetOutlineBox(extent);
    else
        DeleteOutline();
    // BeginDrag switched off the handles of a single object, so they are switched on again.
    if (selection.GetCount() == 1) {
        DrawObj* only = selection.GetFirst();
        only->ShowHandles(true);
        only->Draw(GetPort(), 0, 0);
    }
    // A listed object goes back to waiting for its next placement and keeps the pointer confined;
    // other drags release it and end.
    if (state == kPlacingListed) {
        state = kListedWaiting;
    } else {
        ReleasePointer();
        state = kIdle;
    }
    prevPickPoint = pt;
    ACursor::ShowDrawingCursor();
    gestureDrawing.reset();
    GEN_CHECK(movingList.IsEmpty());
    SetPromptId(kIdlePromptId);
    moveCount = 0;
    return true;
}

// ---------------------------------------------------------------------------------------
// The rubber band.

void SelectTool::BeginRubberBand(GenPoint pt)
{
    // The old selection is dropped before the band starts, and observers are told at once through
    // the flush. The band takes over dragRect, so the selection's outline is deleted first.
    GEN_CHECK(state == kRubberBand);
    gestureDrawing.emplace(GetPort());
    Deselect(false, true, nullptr);
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    if (ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr) {
        observers->PostEvent(new AllObjectSelectionChangedEvent(false));
        observers->FlushEvents();
    }
    RestoreBandCursor();
    DeleteOutline();
    // The band is anchored where the button went down and then stretched to the current position,
    // which may already be some way off.
    dragRect = std::make_unique<DragRect>(GetPort(), pickPoint.x, pickPoint.y, kOutlineColour, kOutlineStyle);
    dragRect->StretchTo(pt.x, pt.y);
    savedCursorStyle = ACursor::SetCursorStyle(kBandCursorStyle, AView::GetActive());
    SetPromptId(kPromptBand);
}

void SelectTool::StretchRubberBand(GenPoint pt)
{
    if (GEN_CHECK(dragRect))
        dragRect->StretchTo(pt.x, pt.y);
}

// Selects what the band covers on displayed layers, subject to the selection mask, then gives up
// the band and returns to idle.
void SelectTool::EndRubberBand(GenPoint pt)
{
    LayerMgr* layers = ActiveLayerMgr();
    Environment* environment = GetEnvironment();
    if (!dragRect || !layers || !GEN_CHECK(environment))
        return;
    dragRect->StretchTo(pt.x, pt.y);
    const GenRect area = dragRect->GetBox();
    ACursor::HideDrawingCursor();
    dragRect->Hide();
    const int blockMode = environment->selectionMask.blockMode;
    // First and Next keep their position in the layer manager, so nothing in this loop may start
    // another walk over the layers.
    for (Layer* layer = layers->First(); layer != nullptr; layer = layers->Next()) {
        if (!layer->displayed || !layer->locator)
            continue;
        LocIter search(layer->locator.get());
        DrawObj* obj = nullptr;
        // The mode decides which objects the search yields: those inside the area, outside it, or
        // hit by it. An unknown mode is reported and the layer skipped.
        switch (blockMode) {
        case 0:
            obj = search.FirstInside(area, nullptr);
            break;
        case 1:
            obj = search.FirstOutside(area, nullptr);
            break;
        case 2:
            obj = search.FirstHit(area, nullptr);
            break;
        default:
            GEN_FAIL();
            continue;
        }
        for (; obj != nullptr; obj = search.Next()) {
            if (obj->IsSelected() || !PassesSelectionMask(obj))
                continue;
            obj->SetSelected(true);
            obj->Draw(GetPort(), 0, 0);
            // The mark is set before the object is added and taken back if the selection refuses
            // it, so marks and members agree.
            if (!selection.Add(obj, nullptr))
                obj->SetSelected(false);
        }
    }
    ACursor::ShowDrawingCursor();
    RestoreBandCursor();
    // The band must not remain in dragRect, which otherwise holds the outline of the selection.
    dragRect.reset();
    UpdateSelectionState();
    gestureDrawing.reset();
    RecordMacro(kMacroBand, pt - pickPoint);
    state = kIdle;
    SetPromptId(kIdlePromptId);
}

// Only the band goes; the selection dropped by BeginRubberBand does not come back.
void SelectTool::CancelRubberBand(GenPoint pt)
{
    if (dragRect) {
        dragRect->StretchTo(pt.x, pt.y);
        dragRect->Hide();
        dragRect.reset();
    }
    RestoreBandCursor();
    gestureDrawing.reset();
    state = kIdle;
    SetPromptId(kIdlePromptId);
}

// ---------------------------------------------------------------------------------------
// Dropping pasted objects.

bool SelectTool::BeginPasteDrag(GenPoint pt)
{
    // Unlike BeginDrag, this drags the pasted objects themselves: each is in both selection and
    // movingList, and no original exists. Whoever deletes one must therefore take it out of both
    // lists.
    GEN_CHECK(state == kPasteDragging || state == kRepeatPasteDragging);
    const GenPoint offset = pt - prevPickPoint;
    if (!FitsWorkspace(Offset(pasteExtent, offset))) {
        AMainFrame* frame = AMainFrame::Get();
        ErrorBox(kButtonsOk, kMessageOutsideWorkspace, frame ? frame->GetFrameHandle() : nullptr);
        // The state returns to the matching pending one, so the user can try again from another
        // position.
        state = state == kRepeatPasteDragging ? kRepeatPastePending : kPastePending;
        return false;
    }
    const bool outlineOnly = OutlineOnlyDragging();
    gestureDrawing.emplace(GetPort());
    turnedInDrag = false;
    moveCount = selection.GetCount();
    GEN_CHECK(moveCount >= 1);
    ResetPickCycle();
    ACursor::HideDrawingCursor();
    GenPoint snap = pickPoint;
    SnapToDesignGrid(&snap);
    GEN_CHECK(movingList.IsEmpty());
    DrawObj* obj = nullptr;
    for (bool more = selection.MoveFirst(&obj); more; more = selection.MoveNext(&obj)) {
        if (!movingList.Add(obj, nullptr))
            continue;
        obj->SetSelected(true);
        // Brings the object from where it was pasted to the pointer before its drag begins.
        obj->MoveBy(&offset, nullptr);
        // Objects are either tracked like moved ones or merely shifted and flagged as dragging.
        // TrackPasteDrag and CommitPaste repeat this condition and must stay in step with it, or a
        // move would be ended that never began.
        if (state == kPasteDragging || obj->kind == kTrackedPasteKind)
            obj->BeginMove(&pickPoint, 0, 0);
        else
            obj->SetDragging(true);
        if (!outlineOnly)
            obj->Draw(GetPort(), 0, 0);
    }
    refMarker.SetPosition(snap);
    refMarker.SetShown(true);
    refMarker.BeginMove(&snap, 0, 0);
    refMarker.Draw(GetPort(), 0, 0);
    GEN_CHECK(selection.GetCount() == movingList.GetCount());
    UpdateSelectionState();
    if (selection.GetCount() == 1)
        HideSingleHandles();
    if (movingList.IsEmpty()) {
        SoundBeep();
        CancelPaste(pt);
        return false;
    }
    prevPickPoint = pickPoint = snap;
    ACursor::JumpCursorTo(&snap);
    ACursor::ShowDrawingCursor();
    SetPromptId(movable ? kPromptMovable : kPromptNotMovable);
    moveCount = movingList.GetCount();
    return true;
}

void SelectTool::TrackPasteDrag(GenPoint pt)
{
    if (!dragRect)
        return;
    const bool outlineOnly = OutlineOnlyDragging();
    dragRect->Hide();
    const GenPoint step = pt - prevPickPoint;
    const GenRect limit = dragRect->GetBox();
    // As in TrackDrag, a refused step leaves prevPickPoint alone, so the next accepted one covers
    // the whole distance.
    if (!FitsWorkspace(Offset(limit, step))) {
        dragRect->Show();
        return;
    }
    GenRect merged;
    bool any = false;
    DrawObj* obj = nullptr;
    for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj)) {
        if (!outlineOnly)
            obj->Erase(GetPort());
        if (state == kPasteDragging || obj->kind == kTrackedPasteKind)
            obj->TrackMove(0, &step, &limit);
        else
            obj->MoveBy(&step, nullptr);
        if (!outlineOnly)
            obj->Draw(GetPort(), 0, 0);
        Merge(&merged, &any, obj->box);
    }
    if (MarkerShown()) {
        refMarker.Erase(GetPort());
        refMarker.TrackMove(0, &step, nullptr);
        refMarker.Draw(GetPort(), 0, 0);
        Merge(&merged, &any, refMarker.box);
    }
    if (any)
        dragRect->SetBox(merged);
    dragRect->Show();
    if (refPoint)
        *refPoint = Plus(*refPoint, step);
    prevPickPoint = pt;
    ShowOffsetStatus(pt - pickPoint);
}

// Ends the drag and adds the pasted objects to the design, closing the undo step that was opened
// before the drag. False means that a manager or the outline is missing and nothing was done.
bool SelectTool::CommitPaste(GenPoint pt, bool newRefPoint)
{
    GEN_CHECK(selection.GetCount() == movingList.GetCount());
    NetMgr* nets = ActiveNetMgr();
    LayerMgr* layers = ActiveLayerMgr();
    if (!nets || !layers || !dragRect)
        return false;
    const bool outlineOnly = OutlineOnlyDragging();
    ShowSelectionStatus();
    ACursor::BeginWaitCursor();
    RestoreBandCursor();
    dragRect->Hide();
    const GenPoint step = pt - prevPickPoint;
    const GenRect limit = dragRect->GetBox();
    if (!FitsWorkspace(Offset(limit, step))) {
        dragRect->Show();
        ACursor::EndWaitCursor();
        ACursor::HideDrawingCursor();
        AMainFrame* frame = AMainFrame::Get();
        ErrorBox(kButtonsOk, kMessageOutsideWorkspace, frame ? frame->GetFrameHandle() : nullptr);
        // A drop outside the workspace deletes these objects, and the tool waits for another
        // placement; the call still counts as handled.
        EnterRepeatPaste(pt);
        return true;
    }
    DrawObj* obj = nullptr;
    if (!outlineOnly)
        for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj))
            obj->Erase(GetPort());
    const std::int16_t currentLayer = static_cast<std::int16_t>(layers->GetCurrentLayerId());
    const bool single = movingList.GetCount() == 1;
    DrawObj* owner = nullptr;
    while (movingList.PopFirst(&obj, &owner)) {
        // These three kinds go to the current layer in any case. The others do so only while
        // pasteDone is set, and then objects on layer 0 stay there.
        if (obj->kind == VaskoObj::kDrawMetaFile || obj->kind == VaskoObj::kDiagram || obj->kind == VaskoObj::kDetail)
            obj->SetLayerId(currentLayer);
        if (state == kPasteDragging || obj->kind == kTrackedPasteKind) {
            obj->EndMove(0, &step, &pasteExtent);
        } else {
            obj->MoveBy(&step, nullptr);
            obj->SetDragging(false);
        }
        if (pasteDone && obj->layerId != 0)
            obj->SetLayerId(currentLayer);
        if (nets->AddObject(obj, 1, 1)) {
            if (single)
                obj->ShowHandles(true);
            obj->Draw(GetPort(), 0, 0);
        } else {
            // The entry goes before the object is deleted, so the selection holds no dead pointer.
            GEN_CHECK(selection.Remove(obj));
            delete obj;
        }
    }
    nets->UpdateNets(1, GetPort());
    nets->EndUndoStep(false);
    FinishSelectionAfterDrop(step, newRefPoint, state);
    RecordMacro(kMacroMove, pt - pickPoint);
    pasteDone = false;
    prevPickPoint = pt;
    ACursor::EndWaitCursor();
    gestureDrawing.reset();
    GEN_CHECK(movingList.IsEmpty());
    SetPromptId(kIdlePromptId);
    // A repeated paste returns to waiting for the next position instead of idle, and its prompt
    // replaces the idle one set just above.
    if (state == kRepeatPasteDragging) {
        state = kRepeatPastePending;
        keepPastedOnCancel = true;
        SetPromptId(kPromptRepeatPaste);
    } else {
        state = kIdle;
    }
    moveCount = 0;
    return true;
}

// Discards pasted objects that are not being dragged, with their undo step; with keep set it does
// nothing.
void SelectTool::DropPasted(bool keep)
{
    if (keep)
        return;
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    while (selection.PopFirst(&obj, &owner)) {
        obj->SetSelected(false);
        delete obj;
    }
    // Another copy waits without a step of its own: the placement before it ended or
    // took back its step.
    NetMgr* nets = ActiveNetMgr();
    if (nets && (state != kRepeatPastePending || nets->IsRecordingUndo())) {
        GEN_CHECK(nets->IsRecordingUndo());
        nets->EndUndoStep(true, GetPort());
    }
    refPoint.reset();
    DeleteOutline();
    OnPasteCancelled();
}

// Deletes the dragged objects and rolls back the paste's undo step, ending idle with both lists
// empty. No original is left to return to, unlike in CancelDrag.
bool SelectTool::CancelPaste(GenPoint pt)
{
    const bool outlineOnly = OutlineOnlyDragging();
    ACursor::HideDrawingCursor();
    if (dragRect)
        dragRect->Hide();
    const GenPoint zero;
    if (MarkerShown()) {
        refMarker.Erase(GetPort());
        refMarker.CommitMove(0, &zero, nullptr);
        refMarker.SetShown(false);
    }
    const GenRect limit = dragRect ? dragRect->GetBox() : GenRect();
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    while (movingList.PopFirst(&obj, &owner)) {
        if (!outlineOnly)
            obj->Erase(GetPort());
        obj->CommitMove(0, &zero, &limit);
        obj->SetSelected(false);
        // The object is also a member of the selection, so it is taken out there before it is
        // deleted.
        selection.Remove(obj);
        delete obj;
    }
    while (selection.PopFirst(&obj, &owner)) {
    }
    if (NetMgr* nets = ActiveNetMgr()) {
        GEN_CHECK(nets->IsRecordingUndo());
        nets->EndUndoStep(true, GetPort());
    }
    state = kIdle;
    pasteDone = false;
    prevPickPoint = pt;
    refPoint.reset();
    DeleteOutline();
    ACursor::ShowDrawingCursor();
    gestureDrawing.reset();
    GEN_CHECK(movingList.IsEmpty() && selection.IsEmpty());
    SetPromptId(kIdlePromptId);
    moveCount = 0;
    keepPastedOnCancel = false;
    return true;
}

// The state and prompt are set after CancelPaste, which resets both to idle.
void SelectTool::EnterRepeatPaste(GenPoint pt)
{
    CancelPaste(pt);
    state = kRepeatPastePending;
    ACursor::SetCursorEngaged(true);
    SetPromptId(kPromptRepeatPaste);
}

// This version reports a failure when reached and answers no.
bool SelectTool::AllowRepeatPaste()
{
    GEN_FAIL();
    return false;
}

// Does nothing here. DropPasted calls it last, when the objects, the undo step and the outline are
// already gone.
void SelectTool::OnPasteCancelled()
{
}
