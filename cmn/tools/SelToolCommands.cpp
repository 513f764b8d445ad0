// The select tool's operations on its selection as a whole: the command table, turning
// and mirroring the dragged outline, duplicating, deleting, and the line and room
// commands.

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/Prompt.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/RefusedMoves.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/tools/LocIter.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <cstdint>
#include <cstdio>

namespace {

// Command ids of the select tool's menus.
enum Command {
    kEditProperties = 2038,
    kDelete = 2039,
    kDuplicate = 2040,
    kApplication1 = 2041,
    kApplicationEdit = 2042,
    kApplication2 = 2043,
    // The three kFrameItem ids and the two kRoomMenu ids have case labels in OnCommand, but they
    // share the default branch, which fails the assertion and runs no operation.
    kFrameItem1 = 2044,
    kFrameItem2 = 2045,
    kPlaceRefPoint = 2046,
    kInfoPointsOn = 2150,
    kInfoPointsOff = 2151,
    kEditProperties2 = 2163,
    kCopy = 2164,
    kCut = 2165,
    kFrameItem3 = 2166,
    kHighlightRooms = 2181,
    kUnhighlightRooms = 2182,
    kHighlightSelection = 2196,
    kUnhighlightSelection = 2197,
    kApplication4 = 2198,
    kApplication5 = 2199,
    kHighlightNets = 2298,
    kUnhighlightNets = 2299,
    kAlign = 2300,
    kExplode = 2301,
    kNetCommand = 2356,
    // OnCommand accepts kHook1 and kHook2 and does nothing for them, so they do not reach the
    // failing default branch.
    kHook1 = 2409,
    kRoomMenu1 = 17869,
    kRoomMenu2 = 17870,
    kSplitLine = 17871,
    kMergeLines = 17872,
    kHook2 = 25101,
    kEditVariants = 25147,
    kRegenerate = 55259,
};

constexpr int kMacroArgumentSize = 64;

// Tells whether a drag shows just the outline box. Without a display manager the answer is false,
// and RotateOrFlipSelection then erases and redraws each object as it turns.
bool OutlineOnly()
{
    DisplayMgr* display = DisplayMgr::Get();
    return display && display->OutlineOnly();
}

// Writes the select tool's command with a sub-command word and "%d" arguments.
void RecordCommand(int word, const std::vector<std::pair<int, int>>& arguments = {})
{
    // The keyword has to load and the command has to open before anything is written; if either
    // fails, nothing is recorded. After that, a word or name that does not load is skipped by
    // itself, and the command is still closed by MacroEndCommand.
    char keyword[kMacroArgumentSize];
    if (!GEN_CHECK(LoadResourceString(SelectTool::kMacroKeywordId, keyword, sizeof keyword)) ||
        !MacroBeginCommand(keyword))
        return;
    char text[kMacroArgumentSize];
    if (GEN_CHECK(LoadResourceString(word, text, sizeof text)))
        MacroWriteArgument(text, "");
    for (const auto& [nameId, value] : arguments) {
        char name[kMacroArgumentSize];
        // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes eleven plus the
        // terminating zero.
        char number[16];
        std::snprintf(number, sizeof number, "%d", value);
        if (GEN_CHECK(LoadResourceString(nameId, name, sizeof name)))
            MacroWriteArgument(name, number);
    }
    MacroEndCommand();
}

// The box of the four corners of `box` turned about centre.
GenRect TurnedBox(const GenRect& box, const GenPoint& centre, int type, int step)
{
    // The corners are turned as a polygon, and the box around the result is returned. A box 40
    // wide and 10 high comes out 10 wide and 40 high after a quarter turn. After a slanted step,
    // the result is larger than the turned rectangle itself, so it can also exceed what the
    // objects inside really cover. `step` counts for kTurnByStep alone, and an unknown type
    // returns the box unturned.
    AppPoly poly;
    const GenPoint corners[] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
    for (const GenPoint& corner : corners)
        poly.AddPoint(&corner);
    switch (type) {
    case SelectTool::kTurnByStep:
        poly.Rotate(&centre, step);
        break;
    case SelectTool::kTurn90:
        poly.RotateOrthogonal(&centre, SelectTool::kQuarterTurn);
        break;
    case SelectTool::kTurnFlip:
        poly.MirrorX(&centre);
        break;
    default:
        break;
    }
    return poly.GetBox();
}

int RotationStep()
{
    const ConfigMgr* config = GetConfigMgr();
    return config ? config->GetRotationStep() : 450;
}

// The angle a turn of the type turns by: none for a flip.
int TurnAngle(int type)
{
    // This has to agree with the switch in RotateOrFlipSelection. StartKeyDrag and
    // ObjectsATurnTakesOut use it to repeat that method's workspace test, and a different angle
    // would blame a turn on the wrong objects.
    return type == SelectTool::kTurnByStep ? RotationStep() : type == SelectTool::kTurn90 ? SelectTool::kQuarterTurn : 0;
}

}  // namespace

platform::WindowHandle SelectTool::FrameHandle()
{
    AMainFrame* frame = AMainFrame::Get();
    return frame ? frame->GetFrameHandle() : nullptr;
}

void SelectTool::InvalidateWorld(const GenRect& world)
{
    model::DrawPort* port = GetPort();
    AView* view = AView::GetActive();
    GenRect device;
    if (!port || !view || !port->WorldToDevice(world, &device))
        return;
    // The mapping to device units can turn an axis over, which swaps the corners. A Windows RECT
    // with its right or bottom edge before its left or top counts as empty and would repaint
    // nothing.
    device.Normalize();
    const win::RECT rect{device.x1, device.y1, device.x2, device.y2};
    view->InvalidateView(&rect, true);
}

// ---------------------------------------------------------------------------------------
// The command table.

bool SelectTool::OnCommand(int commandId)
{
    // The results of the operations are dropped here, and the method answers true for each id, so
    // a caller cannot tell from the answer whether an operation succeeded or was refused with a
    // beep.
    switch (commandId) {
    case kApplicationEdit:
        RunApplicationEdit();
        break;
    case kEditProperties:
    case kEditProperties2:
        EditSelectionProperties();
        break;
    case kNetCommand:
        ApplyNetCommand();
        break;
    case kExplode:
        ExplodeSelection();
        break;
    case kInfoPointsOn:
    case kInfoPointsOff:
        SetInfoPointsType(commandId == kInfoPointsOn ? 3 : 0);
        break;
    case kRegenerate:
        RegenerateSelectedDocumentObjects();
        break;
    case kEditVariants:
        EditVariantsOfSelection();
        break;
    case kCopy:
        CopySelection();
        break;
    case kCut:
        CutSelection();
        break;
    case kDelete:
        DeleteSelection();
        break;
    case kDuplicate:
        DuplicateSelectionDialog();
        break;
    case kApplication1:
    case kApplication2:
    case kApplication4:
    case kApplication5:
    case kHighlightNets:
    case kUnhighlightNets:
        RunApplicationCommand(commandId);
        break;
    case kPlaceRefPoint:
        // This only arms the tool: no marker is drawn or moved yet. BeginRefMarkerDrag checks for
        // kMovingRefPoint, so the state has to advance once more before the marker can be dragged.
        state = kRefPointPending;
        SetPromptId(kPromptRefPointPending);
        break;
    case kHighlightRooms:
    case kUnhighlightRooms:
        HighlightSelectedRooms(commandId == kHighlightRooms);
        break;
    case kHighlightSelection:
    case kUnhighlightSelection: {
        // No tool of this system highlights its selection.
        GEN_CHECK(!selection.IsEmpty());
        model::DrawingBracket drawing(GetPort());
        GEN_FAIL();
        break;
    }
    case kAlign:
        AlignSelection();
        break;
    case kHook1:
    case kHook2:
        break;
    case kSplitLine:
        SplitLine();
        break;
    case kMergeLines:
        MergeLines();
        break;
    case kFrameItem1:
    case kFrameItem2:
    case kFrameItem3:
    case kRoomMenu1:
    case kRoomMenu2:
    default:
        GEN_FAIL();
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Rotate and flip.

std::vector<DrawObj*> SelectTool::ObjectsATurnTakesOut(int type)
{
    // Each moving copy is tested by its own box, turned about the shared reference point. The list
    // can come back empty although the turn as a whole was refused, because the corners of the
    // common box may swing over the border while no single object does. Callers therefore have to
    // cope with an empty answer. It is also empty when there is no reference point.
    std::vector<DrawObj*> leaving;
    if (!refPoint)
        return leaving;
    const int angle = TurnAngle(type);
    DrawObj* obj = nullptr;
    for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj))
        if (!FitsWorkspace(TurnedBox(obj->box, *refPoint, type, angle)))
            leaving.push_back(obj);
    return leaving;
}

// Turns the dragged copies in the moving list, not the originals in the design. The turn is all or
// nothing: the common box is tested first, and no object is touched unless that box fits. False
// means that nothing turned, either because the selection cannot move or because the check failed,
// and the drag then goes on as it was.
bool SelectTool::RotateOrFlipSelection(int type)
{
    if (!movable) {
        SoundBeep();
        return false;
    }
    GEN_CHECK(state == kMovingSelection || state == kDraggingHandle || state == kCopyDragging ||
              state == kPasteDragging || state == kRepeatPasteDragging || state == kPlacingListed);
    if (!GEN_CHECK(dragRect != nullptr) || !GEN_CHECK(refPoint != nullptr))
        return false;
    NetMgr* nets = ActiveNetMgr();
    ACursor::HideDrawingCursor();
    const bool outlineOnly = OutlineOnly();
    dragRect->Hide();
    // The box and the centre are copied before the loop so that each object turns against the same
    // values. The selection then turns as one block, and the outline's box can be replaced
    // afterwards without affecting the objects.
    const GenRect bounds = dragRect->GetBox();
    const GenPoint centre = *refPoint;

    int angle = 0;
    bool flip = false;
    switch (type) {
    case kTurnByStep:
        angle = RotationStep();
        break;
    case kTurn90:
        angle = kQuarterTurn;
        break;
    case kTurnFlip:
        flip = true;
        break;
    default:
        GEN_FAIL();
        break;
    }
    const GenRect turned = TurnedBox(bounds, centre, type, angle);
    const bool fits = FitsWorkspace(turned);
    // The moving list may hold fewer objects than the selection but not more. An empty list ends
    // in the refusal below just as a poor fit does, though without the workspace prompt.
    if (fits && GEN_CHECK(!movingList.IsEmpty()) && GEN_CHECK(movingList.GetCount() <= selection.GetCount())) {
        // Dimensions turn with the copies; a turn refused at the workspace border
        // turns neither.
        if (model::DimensionLinks* dimensions = ActiveDimensions())
            dimensions->AccumulateTransform(angle, centre, flip);
        // The new outline is gathered from the objects' own boxes instead of being taken from
        // `turned`, which is too large after a slanted step. Reusing that one would make the
        // outline grow with each further step.
        GenRect extent;
        bool any = false;
        DrawObj* obj = nullptr;
        for (bool more = movingList.MoveFirst(&obj); more; more = movingList.MoveNext(&obj)) {
            // The erase has to come before the turn, while the object still has the place where it
            // was drawn. With outlines only, the copies are not drawn during the drag, so both the
            // erase and the redraw are left out.
            if (!outlineOnly)
                obj->Erase(GetPort());
            bool done = false;
            switch (type) {
            case kTurnByStep:
                done = obj->Rotate(angle, &centre, &bounds);
                break;
            case kTurn90:
                done = obj->Rotate90(&centre, &bounds);
                break;
            case kTurnFlip:
                done = obj->Flip(&centre, 0);
                break;
            default:
                break;
            }
            // Nets hear of each turned object that belongs to one. The drag call after the loop,
            // DragFlip, DragRotate90 or DragRotateStep, then runs once for the whole set, when all
            // the objects have their new places.
            if (done && obj->netId != 0 && nets) {
                if (flip)
                    nets->ObjectFlipped(obj, 0);
                else
                    nets->ObjectRotated(obj, angle, 0);
            }
            if (!outlineOnly)
                obj->Draw(GetPort(), 0, 0);
            if (any)
                extent.Union(obj->box);
            else
                extent = obj->box;
            any = true;
        }
        RecordCommand(type == kTurnByStep ? kMacroRotateStep : type == kTurn90 ? kMacroRotate90 : kMacroFlip);
        if (nets) {
            if (flip)
                nets->DragFlip(0, GetPort());
            else if (type == kTurn90)
                nets->DragRotate90(0, GetPort());
            else
                nets->DragRotateStep(angle, 0, GetPort());
        }
        if (MarkerShown())
            extent.Union(refMarker.box);
        dragRect->SetBox(extent);
        dragRect->Show();
        // The total adds up over the drag, so two quarter turns leave twice kQuarterTurn. A flip
        // adds zero and is noted only through turnedInDrag.
        rotationTotal += angle;
        turnedInDrag = true;
        ACursor::ShowDrawingCursor();
        return true;
    }
    SoundBeep();
    dragRect->Show();
    if (!fits) {
        // The drag goes on unturned; the prompt says why until it ends.
        const std::string line = tools::LeavingWorkspaceLine(ObjectsATurnTakesOut(type));
        const std::string said = LoadedText(kMessageOutsideWorkspace) + (line.empty() ? "" : " " + line);
        SetPrompt(CString(said.c_str()));
    }
    ACursor::ShowDrawingCursor();
    return false;
}

// Runs in one of two ways. From idle, a key press is a complete operation: begin a drag, turn,
// then commit or cancel. With the button already pressed, the drag is left running after the turn
// and goes on following the pointer.
void SelectTool::StartKeyDrag(int type)
{
    if (!GEN_CHECK(state == kIdle || state == kPressing) || !GEN_CHECK(!selection.IsEmpty()) ||
        !GEN_CHECK(dragRect != nullptr))
        return;
    const GenRect bounds = dragRect->GetBox();
    const bool fromIdle = state == kIdle;
    // A press inside the box keeps its own pick point; otherwise the centre is taken. The shift
    // rounds down, below zero too: edges at -10 and 5 give -3, where a division by two would give
    // -2.
    if (fromIdle || !bounds.Contains(pickPoint))
        pickPoint = GenPoint((bounds.x1 + bounds.x2) >> 1, (bounds.y1 + bounds.y2) >> 1);
    // The state is set before the drag begins because RotateOrFlipSelection checks for a dragging
    // state.
    state = kMovingSelection;
    {
        // The inner block closes this drawing bracket before BeginDrag starts its own work.
        model::DrawingBracket drawing(GetPort());
        HideSingleHandles();
    }
    if (!BeginDrag(pickPoint, true))
        return;
    if (!fromIdle) {
        ACursor::JumpCursorTo(&pickPoint);
        TrackDrag(pickPoint, true);
        keyStartedDrag = true;
        // The result is not needed here: a refused turn has already beeped and set its prompt, and
        // the drag goes on unturned.
        RotateOrFlipSelection(type);
        return;
    }
    if (RotateOrFlipSelection(type)) {
        CommitDrag(pickPoint, true, false);
        return;
    }
    // Nothing turned: the drag is taken back before it changes anything, and a turn the
    // workspace refused is said as a drag's move is, naming what it would take out.
    if (movable && dragRect && refPoint &&
        !FitsWorkspace(TurnedBox(dragRect->GetBox(), *refPoint, type, TurnAngle(type)))) {
        ACursor::HideDrawingCursor();
        tools::ShowLeavingWorkspace(ObjectsATurnTakesOut(type), FrameHandle());
    }
    CancelDrag(pickPoint, true);
    moveCount = 0;
}

// ---------------------------------------------------------------------------------------
// Duplicating.

bool SelectTool::DuplicateSelectionBy(GenPoint offset)
{
    // Adds one copy of each selected object, moved by `offset`. False means only that the user
    // interrupted; copies already added then stay in the design. It opens no undo step and updates
    // no nets, so the caller has to bracket the calls, as DuplicateSelectionArray does.
    NetMgr* nets = ActiveNetMgr();
    if (!nets)
        return true;
    Prompt* prompt = Prompt::Get();
    DrawObj* obj = nullptr;
    for (bool more = selection.MoveFirst(&obj); more; more = selection.MoveNext(&obj)) {
        DrawObj* owner = selection.FindAssociated(obj);
        // A part of an owner is copied only if the owner allows it. Other parts are passed over
        // silently, and the rest of the selection is still duplicated.
        if (!owner || owner->AllowsPartCopy(obj)) {
            if (DrawObj* copy = obj->CloneWithoutNet()) {
                // The copies stay out of the selection, which goes on holding the originals. The
                // array loop relies on this: each call copies the same objects again, with an
                // offset measured from their first place and not from the latest copy.
                copy->SetSelected(false);
                copy->ClearDimensionLinks();
                copy->MoveBy(&offset, nullptr);
                // Once the net manager accepts the copy, the design holds it. A refused copy still
                // belongs to this method and has to be deleted here.
                if (nets->AddObject(copy, 0, 1))
                    copy->Draw(GetPort(), 0, 0);
                else
                    delete copy;
            }
        }
        if (prompt && prompt->CheckInterrupt())
            return false;
    }
    return true;
}

bool SelectTool::DuplicateSelectionArray(int columns, int rows, int dx, int dy)
{
    GEN_CHECK(columns != 0 || rows != 0);
    ResetPickCycle();
    // The whole array is tested before the undo step opens, so an array that does not fit leaves
    // the design untouched. ArrayFitsWorkspace gives the beep itself.
    if (!ArrayFitsWorkspace(columns, rows, dx, dy))
        return false;
    NetMgr* nets = ActiveNetMgr();
    if (!nets)
        return false;
    Prompt* prompt = Prompt::Get();
    char saved[256] = "";
    if (prompt) {
        prompt->GetPromptText(saved, sizeof saved);
        prompt->SetPromptId(kPromptDuplicating, 1);
    }
    model::DrawingBracket drawing(GetPort());
    nets->BeginUndoStep();
    bool interrupted = false;
    for (int i = 0; i < columns && !interrupted; ++i) {
        for (int j = 0; j < rows; ++j) {
            // The cell at 0, 0 is the original. Three columns and two rows therefore make five
            // copies: with dx 100 and dy 50 they lie at (0,50), (100,0), (100,50), (200,0) and
            // (200,50). If either count is zero, no copy is made.
            if (i == 0 && j == 0)
                continue;
            const GenPoint offset(static_cast<int>(static_cast<std::int64_t>(i) * dx),
                                  static_cast<int>(static_cast<std::int64_t>(j) * dy));
            if (!DuplicateSelectionBy(offset)) {
                interrupted = true;
                break;
            }
        }
    }
    // The nets are brought up to date once for all copies, inside the same undo step. An
    // interrupted array keeps the copies made so far, and one undo removes them. The method
    // answers true in that case too.
    nets->UpdateNets(1, GetPort());
    nets->EndUndoStep(false);
    if (prompt) {
        prompt->EndBusy();
        prompt->SetPromptText(saved, 0);
    }
    return true;
}

bool SelectTool::DuplicateSelectionDialog()
{
    if (selection.IsEmpty())
        return false;
    DrawObj* first = selection.GetFirst();
    // Only the first member decides whether the dialog opens at all. The permission of the others
    // is looked at one by one in DuplicateSelectionBy.
    if (DrawObj* owner = selection.FindAssociated(first); owner && !owner->AllowsPartCopy(first)) {
        SoundBeep();
        return false;
    }
    int columns = 0;
    int rows = 0;
    int dx = 0;
    int dy = 0;
    DuplicateDlg dialog(&columns, &rows, &dx, &dy, FrameHandle());
    if (dialog.RunModal() != 1)
        return false;
    if (!DuplicateSelectionArray(columns, rows, dx, dy))
        return false;
    // Both counts are written under the same name as the sub-command, so only their order tells
    // columns from rows: columns come first.
    RecordCommand(kMacroDuplicate, {{kMacroDuplicate, columns}, {kMacroDuplicate, rows}, {kMacroX, dx}, {kMacroY, dy}});
    return true;
}

bool SelectTool::ArrayFitsWorkspace(int columns, int rows, int dx, int dy)
{
    if (!GEN_CHECK(dragRect != nullptr))
        return false;
    LayerMgr* layers = ActiveLayerMgr();
    if (!layers)
        return false;
    const GenRect box = dragRect->GetBox();
    // 64 bits: a step of ten million units times 499 columns does not fit in 32.
    std::int64_t x1 = box.x1;
    std::int64_t y1 = box.y1;
    std::int64_t x2 = box.x2;
    std::int64_t y2 = box.y2;
    // The first cell is the selection itself, so the array reaches one step less than its count.
    // With the box from 0 to 40, three columns and dx 100, the span is 200 and the right edge
    // becomes 240; with dx -100 the left edge becomes -200 instead.
    const std::int64_t spanX = static_cast<std::int64_t>(dx) * (static_cast<std::int64_t>(columns) - 1);
    const std::int64_t spanY = static_cast<std::int64_t>(dy) * (static_cast<std::int64_t>(rows) - 1);
    if (spanX > 0)
        x2 += spanX;
    else
        x1 += spanX;
    if (spanY > 0)
        y2 += spanY;
    else
        y1 += spanY;
    const GenRect& workspace = layers->GetWorkspaceExtent();
    // The comparisons are strict, so an array that just touches the workspace border is refused.
    if (workspace.x1 < x1 && workspace.y1 < y1 && x2 < workspace.x2 && y2 < workspace.y2)
        return true;
    SoundBeep();
    return false;
}

// ---------------------------------------------------------------------------------------
// Deleting.

bool SelectTool::DeleteSelection()
{
    // A connection line goes with its pads, never on its own.
    if (LeaveOutNetMade() && selection.IsEmpty())
        SoundBeep();
    // Fixed objects are held back until RestoreHeldBack near the end. There is no return in
    // between, and one added there would have to restore them first. The count is taken after this
    // call, so that later growth can come only from the collected dimensions.
    HoldBackFixed();
    const int before = selection.GetCount();
    // The dimensions attached to what goes may go too (the user is asked), or stay.
    const bool collected = CollectAttachedDimensions(true);
    // If the collecting answers false, the count becomes zero and the whole deletion below is
    // skipped.
    const int count = collected ? selection.GetCount() : 0;
    // A single object shows handles of its own. They are cleared here when the deletion is called
    // off or dimensions have joined the object, since the branch for one object, which otherwise
    // clears them, will not run.
    if ((!collected || count > before) && before == 1) {
        model::DrawingBracket drawing(GetPort());
        DrawObj* single = selection.GetFirst();
        single->EraseHandles(GetPort());
        single->ShowHandles(false);
    }
    if (count > 0) {
        NetMgr* nets = ActiveNetMgr();
        model::DrawingBracket drawing(GetPort());
        ACursor::BeginWaitCursor();
        ResetPickCycle();
        RestoreBandCursor();
        HideOutline();
        if (MarkerShown()) {
            refMarker.Erase(GetPort());
            refMarker.SetShown(false);
        }
        // The box is copied before DeleteOutline because a large deletion repaints this area at
        // the end.
        const GenRect outline = dragRect ? dragRect->GetBox() : GenRect();
        const bool hadOutline = dragRect != nullptr;
        DeleteOutline();
        refPoint.reset();
        if (nets)
            nets->BeginUndoStep();

        DrawObj* obj = nullptr;
        DrawObj* owner = nullptr;
        if (count == 1) {
            selection.PopFirst(&obj, &owner);
            // A part cannot leave the design by itself, so it is taken out through its owner. Only
            // this branch allows for owners; the loop for several objects checks that there are
            // none.
            if (owner)
                DeleteOwnedPart(obj, owner);
            else if (nets)
                GEN_CHECK(nets->RemoveObject(obj, 1, 1, 0, 1));
            // The object can still be used after its removal because the history of the undo step
            // owns what was taken out. For the same reason it is not deleted here.
            obj->EraseHandles(GetPort());
            obj->ShowHandles(false);
            obj->SetSelected(false);
            obj->Invalidate(false);
        } else {
            while (selection.PopFirst(&obj, &owner)) {
                GEN_CHECK(owner == nullptr);
                // PopFirst has already taken the object out, so the selection is empty exactly at
                // the last one. For three objects the flag runs 0, 0, 1.
                if (nets)
                    GEN_CHECK(nets->RemoveObject(obj, 1, 0, selection.IsEmpty() ? 1 : 0, 1));
                obj->SetSelected(false);
                // Below kBulkRepaintCount each object repaints its own area. From that count on,
                // the old outline box is repainted once after the loop instead.
                if (count < kBulkRepaintCount)
                    obj->Invalidate(false);
            }
            if (LayerMgr* layers = ActiveLayerMgr())
                layers->UpdateLocatorExtents();
            if (count >= kBulkRepaintCount && hadOutline)
                InvalidateWorld(outline);
        }
        if (nets) {
            // Nets and dimensions are brought up to date after the removals but before the step
            // closes, so that one undo takes back their changes together with the deletion.
            nets->UpdateNets(0, GetPort());
            // Dimensions: those attached to what was deleted let go of it.
            if (model::DimensionLinks* dimensions = ActiveDimensions())
                dimensions->UpdateAttachedDimensions();
            nets->EndUndoStep(false);
        }
        ACursor::EndWaitCursor();
        RecordCommand(kMacroDelete);
        SetStatusText(CString());
    }
    model::DrawingBracket drawing(GetPort());
    RestoreHeldBack();
    UpdateSelectionState();
    // The answer is false whatever happened; callers do not build on it.
    return false;
}

// ---------------------------------------------------------------------------------------
// Lines and rooms.

bool SelectTool::SplitLine()
{
    if (!GEN_CHECK(selection.GetCount() == 1))
        return true;
    auto* line = dynamic_cast<Line*>(selection.GetFirst());
    if (!GEN_CHECK(line != nullptr) || !GEN_CHECK(!HasAssociated(line)))
        return true;
    NetMgr* nets = ActiveNetMgr();
    if (!nets)
        return true;
    // A connection line is its net's: it joins two pads and is remade as they move.
    if (nets->IsMadeByNet(line)) {
        SoundBeep();
        return true;
    }
    GenPoint a;
    GenPoint b;
    line->GetEndpoints(&a, &b);
    // Integer halves may differ by a unit: from (0,0) to (101,50) the middle is (50,25), which
    // leaves 50 units of x on one side and 51 on the other. Both halves use this same point, so
    // they meet without a gap.
    const GenPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
    // A line shorter than two units has no midpoint apart from its ends: a split would
    // leave a line of no length.
    if (middle == a || middle == b) {
        SoundBeep();
        return true;
    }
    model::DrawingBracket drawing(GetPort());
    nets->BeginUndoStep();
    // Each half is a clone of the line with new end points. This one runs from the middle to b and
    // stays unselected; the other, from a to the middle, takes the line's place in the selection.
    auto* second = static_cast<Line*>(line->Clone());
    bool result = true;
    if (GEN_CHECK(second != nullptr)) {
        second->SetSelected(false);
        second->SetEndpoints(&middle, &b, second->GetWidth());
        second->ComputeBoundingBox();
    }
    HideSingleHandles();
    GEN_CHECK(nets->RemoveObject(line, 0, 0, 0, 1));
    if (second && !GEN_CHECK(nets->AddObject(second, 0, 1))) {
        delete second;
        second = nullptr;
    }
    selection.Remove(line);
    line->SetSelected(false);
    auto* first = static_cast<Line*>(line->Clone());
    if (GEN_CHECK(first != nullptr)) {
        first->SetEndpoints(&a, &middle, first->GetWidth());
        first->ComputeBoundingBox();
        first->SetSelected(true);
        if (!selection.Add(first, nullptr)) {
            first->SetSelected(false);
            result = false;
        }
        if (!GEN_CHECK(nets->AddObject(first, 0, 1))) {
            // The half went into the selection before the design was asked, so it has to come out
            // again before it is deleted; otherwise the selection would keep a pointer to a
            // deleted object. MergeLines selects its line only after the design has accepted it.
            selection.Remove(first);
            delete first;
            first = nullptr;
            result = false;
        }
    }
    if (first)
        first->Invalidate(false);
    if (second)
        second->Invalidate(true);
    nets->UpdateNets(1, GetPort());
    nets->EndUndoStep(false);
    UpdateSelectionState();
    return result;
}

bool SelectTool::MergeLines()
{
    if (!GEN_CHECK(selection.GetCount() == 1))
        return true;
    auto* line = dynamic_cast<Line*>(selection.GetFirst());
    // The cast alone would also let through classes derived from Line, so the kind is checked as
    // well.
    if (!GEN_CHECK(line != nullptr && line->kind == VaskoObj::kLine) || !GEN_CHECK(!HasAssociated(line)))
        return true;
    NetMgr* nets = ActiveNetMgr();
    LayerMgr* layers = ActiveLayerMgr();
    Layer* layer = layers ? layers->GetLayerById(line->layerId) : nullptr;
    if (!nets || !GEN_CHECK(layer != nullptr && layer->locator))
        return true;
    GenPoint a;
    GenPoint b;
    line->GetEndpoints(&a, &b);
    GenPoint join;
    // The place of the click chooses the end to merge at: the line's end point found for the pick
    // point becomes the join, and the opposite end stays as the far end of the merged line.
    if (!GEN_CHECK(line->FindHandleEndpoint(&pickPoint, &join)))
        return true;
    const GenPoint farEnd = join == a ? b : a;

    // The neighbour is looked for in a search that ends before any line leaves the
    // design: a running search makes the locator refuse changes.
    Line* neighbour = nullptr;
    GenPoint otherEnd;
    {
        static const int kLinesOnly[] = {VaskoObj::kLine, 0};
        LocIter iter(layer->locator.get());
        // The search box is the single point of the join, so the locator is asked only for lines
        // there. The list of kinds ends with a zero.
        const GenRect spot(join.x, join.y, join.x, join.y);
        for (DrawObj* obj = iter.FirstHit(spot, kLinesOnly); obj; obj = iter.Next()) {
            auto* other = dynamic_cast<Line*>(obj);
            if (!other || other == line)
                continue;
            GEN_CHECK(other->layerId == line->layerId);
            GenPoint c;
            GenPoint d;
            other->GetEndpoints(&c, &d);
            // A line with the same two ends is passed over because merging with it would give a
            // line of no length, its other end being farEnd. Lines of another net are passed over
            // so that a merge does not join two nets.
            if ((c == a && d == b) || (c == b && d == a) || other->netId != line->netId)
                continue;
            // The search hit alone is not enough, as a line may merely pass through the point; one
            // of its ends has to be the join. The first such line is taken.
            if (c == join || d == join) {
                neighbour = other;
                otherEnd = c == join ? d : c;
                break;
            }
        }
    }
    if (!neighbour) {
        // Nothing to merge with: the design and the selection stay as they are.
        GEN_FAIL();
        return true;
    }

    model::DrawingBracket drawing(GetPort());
    nets->BeginUndoStep();
    auto* merged = static_cast<Line*>(line->Clone());
    if (GEN_CHECK(merged != nullptr)) {
        // The shared point drops out. A line from (0,0) to (10,0) and a neighbour from (10,0) to
        // (25,0) become one from (0,0) to (25,0).
        merged->SetEndpoints(&farEnd, &otherEnd, merged->GetWidth());
        merged->ComputeBoundingBox();
    }
    HideSingleHandles();
    GEN_CHECK(nets->RemoveObject(line, 0, 0, 0, 1));
    line->Invalidate(false);
    GEN_CHECK(nets->RemoveObject(neighbour, 0, 0, 0, 1));
    neighbour->Invalidate(false);
    selection.Remove(line);
    line->SetSelected(false);
    if (merged) {
        if (GEN_CHECK(nets->AddObject(merged, 0, 1))) {
            merged->SetSelected(true);
            if (!selection.Add(merged, nullptr))
                merged->SetSelected(false);
            merged->Invalidate(true);
        } else {
            delete merged;
        }
    }
    UpdateSelectionState();
    nets->UpdateNets(1, GetPort());
    nets->EndUndoStep(false);
    return true;
}

bool SelectTool::HighlightSelectedRooms(bool on)
{
    DesignContext* design = ActiveDesign();
    RoomMgr* rooms = design ? design->GetRoomMgr() : nullptr;
    if (!GEN_CHECK(rooms != nullptr))
        return true;
    // The rooms come from the room manager's own record of what is selected, not from this tool's
    // selection, and are passed on by name.
    const std::vector<Room*> selected = rooms->GetSelectedRooms();
    if (selected.empty())
        return true;
    const CStringVector names = rooms->GetNamesOfRooms(selected);
    if (on)
        rooms->HighlightRooms(names);
    else
        rooms->UnhighlightRooms(names);
    return true;
}

// ---------------------------------------------------------------------------------------
// The context menu and the application's edit.

bool SelectTool::ShowContextMenu()
{
    if (selection.IsEmpty()) {
        SoundBeep();
        return false;
    }
    GEN_CHECK(movingList.IsEmpty());
    ResetPickCycle();
    contextMenu.reset();
    // Objects of mixed kinds get the common menu; otherwise the first object supplies the menu of
    // its kind and stands for the rest. The tool owns whichever menu is made, and the previous one
    // was released just before.
    contextMenu.reset(mixedKinds ? BuildContextMenu() : selection.GetFirst()->CreateContextMenu());
    return contextMenu != nullptr;
}

APopupMenu* SelectTool::BuildContextMenu()
{
    // The items whose operations this system has: copy, duplicate, cut, delete, the
    // application's second operation and edit, and the reference point.
    std::vector<int> items;
    bool plain = true;
    for (DrawObj* obj : selection.GetMembers())
        if (selection.FindAssociated(obj))
            plain = false;
    // Parts of an owner rule out copy, cut and delete when several objects are selected, which
    // matches DeleteSelection, whose loop accepts no owners. A single part keeps these items.
    plain = plain || selection.GetCount() == 1;
    if (plain)
        items.push_back(kCopy);
    items.push_back(kDuplicate);
    if (plain) {
        items.push_back(kCut);
        items.push_back(kDelete);
    }
    items.push_back(kApplication2);
    items.push_back(kApplicationEdit);
    items.push_back(kPlaceRefPoint);
    // The zero ends the item list. It is added before the callbacks are sized, so both arrays have
    // the same length.
    items.push_back(0);
    const std::vector<APopupMenu::Callback> callbacks(items.size(), &AMainFrame::OnContextMenuItem);
    auto* menu = new APopupMenu();
    menu->SetItems(items.data(), callbacks.data());
    return menu;
}

bool SelectTool::RunApplicationEdit()
{
    model::DrawingBracket drawing(GetPort());
    ResetPickCycle();
    RestoreBandCursor();
    HideOutline();
    DeleteOutline();
    refPoint.reset();
    if (selection.GetCount() == 1) {
        DrawObj* single = selection.GetFirst();
        // The object is erased and drawn again with its handles off, so that the application's
        // command starts with none left on the screen. UpdateSelectionState afterwards settles the
        // display for whatever the command has left selected.
        single->Erase(GetPort());
        single->EraseHandles(GetPort());
        single->ShowHandles(false);
        single->Draw(GetPort(), 0, 0);
    }
    RunApplicationCommand(kApplicationEdit);
    UpdateSelectionState();
    return true;
}

// ---------------------------------------------------------------------------------------
// Editing the properties of the selection.

bool SelectTool::OnLButtonDblClk(const GenPoint& point, bool inside)
{
    (void)point;
    if (!inside || state != kIdle)
        return false;
    const ConfigMgr* config = GetConfigMgr();
    // Editing is the default: it is off only when the configuration has this switch and its value
    // is zero. A missing configuration, or a switch list too short to reach the index, leaves it
    // on. With the switch off, the double click still counts as handled.
    const bool edits = !config || static_cast<int>(config->switches.size()) <= kDoubleClickSwitch ||
                       config->switches[kDoubleClickSwitch] != 0;
    if (edits)
        EditSelectionProperties();
    return true;
}

// An empty optional means that the edit may go on, with `first` and `owner` filled in. Otherwise
// the value inside is what the caller has to return: true for an empty or mixed selection, false
// for a part whose owner forbids the edit.
std::optional<bool> SelectTool::RefuseSelectionEdit(DrawObj*& first, DrawObj*& owner)
{
    if (selection.IsEmpty() || mixedKinds) {
        SoundBeep();
        return true;
    }
    GEN_CHECK(movingList.IsEmpty());
    first = selection.GetFirst();
    owner = selection.FindAssociated(first);
    if (owner && !owner->AllowsPartEdit(first)) {
        SoundBeep();
        return false;
    }
    ResetPickCycle();
    return std::nullopt;
}

bool SelectTool::EditSelectionProperties()
{
    DrawObj* first = nullptr;
    DrawObj* owner = nullptr;
    // The condition tests whether there is an answer, not what it says, so a refusal holding false
    // returns here as well.
    if (const std::optional<bool> refused = RefuseSelectionEdit(first, owner))
        return *refused;
    DrawObj* pattern = first->EditProperties(true, this, 0);
    if (!pattern)
        return false;
    // This value is a marker and not an object of its own. It has to be caught before
    // ReplaceSelectedObjects, which takes ownership of the pattern and would delete it.
    if (pattern == DrawObj::NoPropertyDialog()) {
        SoundBeep();
        ErrorBox(kButtonsOk, kMessageEditorFailed, FrameHandle());
        return false;
    }
    // A dimension edited into one that is not attached lets go of its objects.
    bool keepDimensions = false;
    if (ActiveDimensions()) {
        keepDimensions = pattern->kind == kDimensionOtherKind && tools::AttachmentIndexOf(pattern) == -1;
        CollectAttachedDimensions(false);
    }
    return ReplaceSelectedObjects(first, owner, pattern, keepDimensions);
}

bool SelectTool::ReplaceSelectedObjects(DrawObj* first, DrawObj* owner, DrawObj* pattern, bool keepDimensions)
{
    (void)owner;
    // The pattern belongs to this method from here on and is freed on each way out, the early
    // refusals included.
    std::unique_ptr<DrawObj> held(pattern);
    if (!GEN_CHECK(first != nullptr) || !GEN_CHECK(pattern != nullptr))
        return false;
    NetMgr* nets = ActiveNetMgr();
    DesignContext* design = ActiveDesign();
    if (!nets || !design)
        return false;
    // Line-like objects of kinds 44 and 45 have no replacement of their own here.
    if (first->kind == 44 || first->kind == 45) {
        if (selection.GetCount() == 1) {
            first->EraseHandles(GetPort());
            first->ShowHandles(false);
        }
        return false;
    }

    RestoreBandCursor();
    ACursor::HideDrawingCursor();
    HideOutline();
    DeleteOutline();
    refPoint.reset();
    model::ChangeRecorder* changes = design->GetChangeRecorder();
    // The previous setting is remembered and put back later, so that events which were already off
    // before the edit are not switched on by it.
    const bool changeEvents = changes && changes->AreChangeEventsEnabled();
    if (changes)
        changes->EnableChangeEvents(false);
    model::DrawingBracket drawing(GetPort());
    nets->BeginUndoStep();

    bool failed = false;
    DrawObj* obj = nullptr;
    DrawObj* associated = nullptr;
    // The work goes in three passes. This one takes the originals out and queues their copies in
    // the moving list, the next applies the pattern to the copies, and the last adds them to the
    // design. A failure in any of them leads to the common take-back at the end.
    while (!failed && selection.PopFirst(&obj, &associated)) {
        obj->SetSelected(false);
        DrawObj* copy = obj->Clone();
        if (!copy) {
            failed = true;
            break;
        }
        copy->SetSelected(true);
        // A part is replaced through its owner: the owner's replacement holds the copy
        // (and owns it), and the owner is what leaves the design.
        DrawObj* newOwner = associated ? associated->MakeReplacement(obj, copy) : nullptr;
        if (associated && !newOwner) {
            delete copy;
            failed = true;
            break;
        }
        if (!movingList.Add(copy, newOwner)) {
            // A new owner owns the copy it holds, so deleting the owner frees both. Deleting the
            // copy as well would free it twice.
            delete (newOwner ? newOwner : copy);
            failed = true;
            break;
        }
        obj->Erase(GetPort());
        obj->ShowHandles(false);
        DrawObj* removed = associated ? associated : obj;
        GEN_CHECK(nets->RemoveObject(removed, 0, 0, selection.IsEmpty() ? 1 : 0, 1));
        DimensionsForgetObject(removed);
    }
    if (changes)
        changes->EnableChangeEvents(changeEvents);

    if (!failed) {
        // From here the copies are in both lists: the selection keeps them as its new members,
        // while the moving list is the queue still to be added. A copy that is deleted later
        // therefore has to be removed from the selection first.
        for (DrawObj* copy : movingList.GetMembers())
            selection.Add(copy, movingList.FindAssociated(copy));
        for (DrawObj* copy : movingList.GetMembers()) {
            DrawObj* newOwner = movingList.FindAssociated(copy);
            // This is asked before ApplyProperties because that call changes the copy, and the
            // comparison needs its old state.
            const bool ownerKeepsValue = KeepsComponentValue(newOwner, copy, pattern);
            if (!copy->ApplyProperties(pattern))
                failed = true;
            else if (newOwner && !ownerKeepsValue)
                newOwner->NotePartChanged(copy);
        }
    }
    constexpr int kNoAddKind = 50;
    if (!failed && pattern->kind != kNoAddKind) {
        if (changes)
            changes->EnableChangeEvents(false);
        while (movingList.PopFirst(&obj, &associated)) {
            DrawObj* added = associated ? associated : obj;
            // The new properties may have changed the object's size, so its box is computed again
            // before the workspace test reads it.
            added->ComputeBoundingBox();
            // After the first failure, the loop goes on only to empty the queue and delete what is
            // left in it. Testing `failed` again inside keeps the message to a single box.
            if (failed || !FitsWorkspace(added->box)) {
                if (!failed)
                    ErrorBox(kButtonsOk, kMessageOutsideWorkspace, FrameHandle());
                failed = true;
                selection.Remove(obj);
                delete added;
                continue;
            }
            if (keepDimensions)
                added->ClearDimensionLinks();
            if (!nets->AddObject(added, 0, 1)) {
                failed = true;
                selection.Remove(obj);
                delete added;
                continue;
            }
            // This is the counterpart of DimensionsForgetObject in the first pass and is reached
            // only for objects that the design has accepted.
            DimensionsTakeObject(added);
            obj->Draw(GetPort(), 0, 0);
        }
        if (changes)
            changes->EnableChangeEvents(changeEvents);
        if (!failed)
            nets->UpdateNets(1, GetPort());
        // This runs after a failure too and is told of it. It can also turn a success into a
        // failure, which then takes the whole edit back.
        failed = !SettleReplacedDimensions(!failed, keepDimensions);
    }

    ACursor::ShowDrawingCursor();
    if (failed) {
        // The copies the design took go with the step taken back; the others go here.
        for (DrawObj* member : selection.GetMembers())
            member->SetSelected(false);
        // The selection is emptied without deleting anything, because some of its members belong
        // to the design. It has to happen before the step is taken back, as that removes those
        // copies and would leave the selection pointing at them.
        while (selection.PopFirst(&obj, &associated)) {
        }
        nets->EndUndoStep(true, GetPort());
        // What is left in the moving list never reached the design, so it is deleted here, through
        // the new owner where there is one.
        while (movingList.PopFirst(&obj, &associated))
            delete (associated ? associated : obj);
        ResetPickCycle();
        if (ViewMgr* views = ViewMgr::Get())
            views->RequestRedraw();
        UpdateSelectionState();
        return false;
    }
    nets->EndUndoStep(false);
    GEN_CHECK(movingList.IsEmpty());
    UpdateSelectionState();
    return true;
}

bool SelectTool::ApplyNetCommand()
{
    if (selection.IsEmpty())
        return true;
    DrawObj* first = selection.GetFirst();
    // An object without a net ends the command silently, whereas a selection spread over different
    // nets gets a beep.
    if (first->netId == 0)
        return true;
    for (DrawObj* obj : selection.GetMembers()) {
        if (obj->netId != first->netId) {
            SoundBeep();
            return true;
        }
    }
    NetMgr* nets = ActiveNetMgr();
    model::DrawingBracket drawing(GetPort());
    RestoreBandCursor();
    HideOutline();
    DeleteOutline();
    refPoint.reset();
    first->Erase(GetPort());
    first->EraseHandles(GetPort());
    first->ShowHandles(false);
    first->Draw(GetPort(), 0, 0);
    // All members share one net, so the first stands for them all. A refusal is told by the beep
    // alone; the method still answers true.
    if (!nets || !nets->ObjectCommand(first))
        SoundBeep();
    UpdateSelectionState();
    return true;
}
