// The select tool and the design's dimension manager: what the tool tells the manager
// around a move, a turn, an arrange, a delete and a property edit, and the dimensions
// it selects again afterwards. Without a manager every step here is a cheap no-op.
#include "cmn/core/MessageBox.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenAssert.h"

#include <vector>

namespace {

// Covers both dimension kinds, attached or not; FollowMovedDimensions uses it to recognise a
// dimension that was itself dragged.
bool IsDimensionKind(const DrawObj* obj)
{
    return obj->kind == SelectTool::kDimensionKind || obj->kind == SelectTool::kDimensionOtherKind;
}

// An associative dimension that the manager holds.
bool IsAttachedDimension(const DrawObj* obj)
{
    return obj->kind == SelectTool::kDimensionOtherKind && tools::AttachmentIndexOf(obj) >= 0;
}

// Where arrange places an object: its snap point, else the centre of its box.
GenPoint ArrangePosition(DrawObj* obj)
{
    GenPoint point;
    if (obj->GetSnapPoint(&point))
        return point;
    return GenPoint((obj->box.x1 + obj->box.x2) / 2, (obj->box.y1 + obj->box.y2) / 2);
}

// Accepts null, so the methods below can pass on an object without testing it first.
bool HasLinks(const DrawObj* obj)
{
    return obj && obj->GetDimensionLinkCount() > 0;
}

}  // namespace

// Takes the attached dimensions out of the selection so that the drag does not carry them as well
// as the objects they follow. Each is noted with the manager, and SelectMovedDimensions selects
// the moving ones again after the drop or a cancel.
void SelectTool::PrepareDimensionsForMove()
{
    model::DimensionLinks* dimensions = ActiveDimensions();
    if (!dimensions)
        return;
    for (DrawObj* obj : selection.GetMembers()) {
        if (!IsAttachedDimension(obj))
            continue;
        selection.Remove(obj);
        obj->SetSelected(false);
        dimensions->NoteChangedDimension(obj);
    }
    RecomputeMixedKinds();
}

// Adds the dimensions the manager lists as moving, skipping empty entries and those already
// selected.
void SelectTool::SelectMovedDimensions()
{
    model::DimensionLinks* dimensions = ActiveDimensions();
    if (!dimensions)
        return;
    const int before = selection.GetCount();
    const int count = dimensions->GetMovingDimensionCount();
    for (int i = 0; i < count; ++i) {
        DrawObj* dim = dimensions->GetDimension(i);
        if (!dim || selection.Contains(dim))
            continue;
        dim->SetSelected(true);
        selection.Add(dim, nullptr);
        dim->Draw(GetPort(), 0, 0);
    }
    // Handles belong to a selection of one. If the additions make it larger, the first member's
    // handles are erased before they are switched off.
    if (selection.GetCount() != before) {
        DrawObj* first = selection.GetFirst();
        if (selection.GetCount() == 1) {
            first->ShowHandles(true);
        } else {
            first->EraseHandles(GetPort());
            first->ShowHandles(false);
        }
    }
    RecomputeMixedKinds();
}

// True lets the caller go on, which is also the answer without a manager. The reset comes first so
// that objects noted for an earlier operation do not count in this one.
bool SelectTool::CollectAttachedDimensions(bool ask)
{
    model::DimensionLinks* dimensions = ActiveDimensions();
    if (!dimensions)
        return true;
    dimensions->Reset();
    for (DrawObj* obj : selection.GetMembers())
        if (HasLinks(obj) || IsAttachedDimension(obj))
            dimensions->NoteChangedObject(obj);
    return dimensions->CollectAttachedDimensions(ask);
}

void SelectTool::DimensionsForgetObject(DrawObj* obj)
{
    if (!HasLinks(obj))
        return;
    if (model::DimensionLinks* dimensions = ActiveDimensions())
        dimensions->RemoveObject(obj);
}

void SelectTool::DimensionsTakeObject(DrawObj* obj)
{
    if (!HasLinks(obj))
        return;
    if (model::DimensionLinks* dimensions = ActiveDimensions())
        dimensions->AddObject(obj);
}

// False tells the caller to take the move back. The sources have left the design by now but are
// still read here, so they must not be deleted before this call.
bool SelectTool::FollowMovedDimensions(const std::vector<DrawObj*>& sources, const GenPoint& offset, int dragState)
{
    model::DimensionLinks* dimensions = ActiveDimensions();
    if (!dimensions)
        return true;
    // The dimensions keep pointing at what they measure: the sources went, the copies
    // (now the selection) came.
    bool linked = false;
    for (DrawObj* source : sources) {
        if (!HasLinks(source))
            continue;
        linked = true;
        dimensions->RemoveObject(source);
    }
    if (linked)
        for (DrawObj* obj : selection.GetMembers())
            DimensionsTakeObject(obj);

    bool followed = true;
    // A plain move shifts the dimensions by the offset, and only if a source had links. A handle
    // drag changes the object's shape, so the dimensions are recomputed instead, except when the
    // dragged object was itself a dimension.
    if (dragState == kMovingSelection || dragState == kPlacingListed) {
        if (linked) {
            if (refPoint)
                dimensions->SetMoveOffset(*refPoint);
            followed = dimensions->MoveDimensions(GetPort(), offset);
        }
    } else if (dragState == kDraggingHandle) {
        const bool draggedDimension = sources.size() == 1 && IsDimensionKind(sources.front());
        if (!draggedDimension)
            followed = dimensions->RecomputeMovedDimensions(GetPort());
    }
    // The moved dimensions are selected even after a failure; the caller's roll-back then clears
    // the whole selection.
    SelectMovedDimensions();
    return followed;
}

// The offset is the difference of the two arrange positions: an object going from (100, 50) to
// (140, 50) shifts its dimensions by (40, 0). The removed object must still exist, since its links
// and position are read.
bool SelectTool::FollowArrangedObject(DrawObj* removed, DrawObj* copy)
{
    model::DimensionLinks* dimensions = ActiveDimensions();
    if (!dimensions || !HasLinks(removed))
        return true;
    dimensions->RemoveObject(removed);
    DimensionsTakeObject(copy);
    const GenPoint from = ArrangePosition(removed);
    const GenPoint to = ArrangePosition(copy);
    if (refPoint)
        dimensions->SetMoveOffset(*refPoint);
    return dimensions->MoveDimensions(GetPort(), to - from);
}

// The selection is dropped before the undo changes the design beneath it. Undo takes back the
// latest step, so the arrange must be the last one recorded; cutting the redo list keeps it from
// being redone.
void SelectTool::TakeBackArrange()
{
    Deselect(false, true, nullptr);
    NetMgr* nets = ActiveNetMgr();
    auto* undo = nets ? dynamic_cast<UndoMgr*>(nets->GetUndoRecorder()) : nullptr;
    if (!GEN_CHECK(undo != nullptr))
        return;
    undo->Undo(GetPort());
    undo->TruncateRedo();
}

// Turns the outcome of a replacement into the final one: dimensions that cannot be recomputed make
// a success a failure. On any failure the manager's notes are reset so that they do not leak into
// the next operation.
bool SelectTool::SettleReplacedDimensions(bool succeeded, bool keepDimensions)
{
    model::DimensionLinks* dimensions = ActiveDimensions();
    if (!dimensions)
        return succeeded;
    if (succeeded) {
        if (keepDimensions) {
            dimensions->UpdateAttachedDimensions();
        } else if (!dimensions->RecomputeUnselectedDimensions(GetPort())) {
            ErrorBox(kButtonsOk, kMessageDimensionsRefused, FrameHandle());
            succeeded = false;
        }
    }
    if (!succeeded)
        dimensions->Reset();
    return succeeded;
}
