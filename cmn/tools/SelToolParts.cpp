// The select tool's side of composite objects: deleting one part through its owner and
// breaking composite objects into their parts.

#include "cmn/core/MessageBox.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <memory>
#include <vector>

namespace {

constexpr int kMacroWordSize = 64;

// The change recorder's events are off for as long as the scope lasts.
class ChangeEventsOff {
public:
    explicit ChangeEventsOff(DesignContext* design)
        : changes(design ? design->GetChangeRecorder() : nullptr),
          previous(changes && changes->AreChangeEventsEnabled())
    {
        if (changes)
            changes->EnableChangeEvents(false);
    }
    ~ChangeEventsOff()
    {
        if (changes)
            changes->EnableChangeEvents(previous);
    }
    ChangeEventsOff(const ChangeEventsOff&) = delete;
    ChangeEventsOff& operator=(const ChangeEventsOff&) = delete;

private:
    model::ChangeRecorder* changes;
    bool previous;
};

void RecordExplode()
{
    char keyword[kMacroWordSize];
    if (!GEN_CHECK(LoadResourceString(SelectTool::kMacroKeywordId, keyword, sizeof keyword)) ||
        !MacroBeginCommand(keyword))
        return;
    char word[kMacroWordSize];
    if (GEN_CHECK(LoadResourceString(SelectTool::kMacroExplode, word, sizeof word)))
        MacroWriteArgument(word, "");
    MacroEndCommand();
}

}  // namespace

void SelectTool::DeleteOwnedPart(DrawObj* part, DrawObj* owner)
{
    NetMgr* nets = ActiveNetMgr();
    if (!nets || !GEN_CHECK(part != nullptr && owner != nullptr))
        return;
    if (!owner->AllowsPartDelete(part)) {
        SoundBeep();
        return;
    }
    std::unique_ptr<DrawObj> replacement(owner->MakeReplacement(part, nullptr));
    if (!GEN_CHECK(replacement != nullptr))
        return;
    replacement->DropPart(part);
    replacement->ComputeBoundingBox();
    ChangeEventsOff events(ActiveDesign());
    if (!GEN_CHECK(nets->RemoveObject(owner, 1, 1, 0, 1)))
        return;
    owner->Invalidate(false);
    DrawObj* added = replacement.get();
    if (GEN_CHECK(nets->AddObject(added, 1, 1))) {
        replacement.release();
        added->Invalidate(false);
    }
}

bool SelectTool::ExplodeSelection()
{
    if (selection.IsEmpty() || mixedKinds) {
        SoundBeep();
        return true;
    }
    NetMgr* nets = ActiveNetMgr();
    if (!nets)
        return true;
    model::DrawPort* port = model::DrawPort::Current();
    const bool drawing = port && port->BeginDraw();
    HoldBackFixed();
    // Dimensions attached to the selected objects go with them.
    CollectAttachedDimensions(false);
    ResetPickCycle();
    ACursor::HideDrawingCursor();
    RestoreBandCursor();
    HideOutline();
    DeleteOutline();
    refPoint.reset();
    nets->BeginUndoStep();

    bool leftWhole = false;
    // Members that stay whole keep their place at the front; the walk goes on after them.
    const std::vector<DrawObj*> members = selection.GetMembers();
    for (DrawObj* obj : members) {
        std::vector<std::unique_ptr<DrawObj>> parts;
        // An object without parts is not a composite: breaking it up would delete it.
        if (!obj->GetParts(&parts) || parts.empty())
            continue;
        bool fits = true;
        for (const auto& part : parts)
            fits = fits && FitsWorkspace(part->box);
        if (!fits) {
            leftWhole = true;
            continue;
        }
        obj->Erase();
        selection.Remove(obj);
        GEN_CHECK(nets->RemoveObject(obj, 1, 0, selection.IsEmpty() ? 1 : 0, 1));
        obj->ShowHandles(false);
        obj->SetSelected(false);
        for (auto& part : parts) {
            GEN_CHECK(part->netId == 0);
            part->SetSelected(false);
            DrawObj* added = part.get();
            if (nets->AddObject(added, 0, 1)) {
                part.release();
                added->Invalidate(false);
            }
        }
    }

    nets->UpdateNets(0);
    if (model::DimensionLinks* dimensions = ActiveDimensions())
        dimensions->UpdateAttachedDimensions();
    nets->EndUndoStep(false);
    ACursor::ShowDrawingCursor();
    if (drawing)
        port->EndDraw();
    RecordExplode();
    RestoreHeldBack();
    UpdateSelectionState();
    if (leftWhole)
        ErrorBox(kButtonsOk, kMessageOutsideWorkspace, FrameHandle());
    SetStatusText(CString());
    return true;
}
