// The select tool's side of composite objects: dragging and deleting one part through
// its owner, telling an owner of an edited part, and breaking composite objects into
// their parts.

#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <memory>
#include <string>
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

DrawObj* SelectTool::TakeForDrag(DrawObj* source, bool move, std::vector<DrawObj*>* movedOwners, DrawObj** copyOwner)
{
    *copyOwner = nullptr;
    DrawObj* owner = selection.FindAssociated(source);
    if (!owner) {
        // An object that makes no copy of itself (a room of the host, for one) is not
        // dragged: a move leaves it in place and selected, a copy leaves it out.
        DrawObj* clone = move ? source->Clone() : source->CloneWithoutNet();
        if (!clone && move)
            HoldBackUndragged(source, nullptr);
        return clone;
    }
    if (!move) {
        // A copy of a part is an object of its own.
        if (!owner->AllowsPartCopy(source))
            return nullptr;
        return source->CloneWithoutNet();
    }
    // The owner of a moved part leaves the design for the one that holds the moved copy;
    // an owner that moves as a whole (or through another part) carries this part along.
    if (selection.Contains(owner) ||
        std::find(movedOwners->begin(), movedOwners->end(), owner) != movedOwners->end()) {
        selection.Remove(source);
        source->SetSelected(false);
        source->Draw(GetPort(), 0, 0);
        return nullptr;
    }
    // An owner held back as fixed keeps its parts in place, as does one that refuses.
    DrawObj* clone = nullptr;
    if (!heldBackList.Contains(owner) && owner->MayMovePart(source))
        clone = source->Clone();
    if (clone) {
        *copyOwner = owner->OwnerForCopy(source, clone);
        // Without an owner for the copy the owner would leave the design with its other
        // parts and never come back.
        if (!*copyOwner) {
            delete clone;
            clone = nullptr;
        }
    }
    if (!clone) {
        HoldBackUndragged(source, owner);
        return nullptr;
    }
    movedOwners->push_back(owner);
    return clone;
}

void SelectTool::HoldBackUndragged(DrawObj* obj, DrawObj* owner)
{
    // It stays marked selected: the drag shows the held-back objects selected.
    if (heldBackList.Add(obj, owner))
        selection.Remove(obj);
}

bool SelectTool::KeepsComponentValue(const DrawObj* owner, const DrawObj* part, const DrawObj* pattern)
{
    if (!owner || owner->kind != VaskoObj::kCompInstance || part->kind != VaskoObj::kAttr ||
        pattern->kind != VaskoObj::kAttr)
        return false;
    const auto* attr = dynamic_cast<const Attr*>(part);
    const auto* edited = dynamic_cast<const Attr*>(pattern);
    return attr && edited && attr->GetTextString() == edited->GetTextString();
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
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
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
        obj->Erase(GetPort());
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

    nets->UpdateNets(0, GetPort());
    if (model::DimensionLinks* dimensions = ActiveDimensions())
        dimensions->UpdateAttachedDimensions();
    nets->EndUndoStep(false);
    ACursor::ShowDrawingCursor();
    RecordExplode();
    RestoreHeldBack();
    UpdateSelectionState();
    if (leftWhole)
        ErrorBox(kButtonsOk, kMessageOutsideWorkspace, FrameHandle());
    SetStatusText(CString());
    return true;
}
