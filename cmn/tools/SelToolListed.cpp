// The select tool's listed placement (states 18 and 19), its information-point
// commands and the regeneration of selected documentation objects.

#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/DocumentLinks.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/SelToolDialogs.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <memory>

namespace {

// Names are read into this many characters at most.
constexpr int kPlaceNameSize = 35;
constexpr int kStatusSize = 256;

GenPoint Snapped(GenPoint point)
{
    DesignContext* design = DesignContext::GetActive();
    if (model::GridLinks* grid = design ? design->GetGridLinks() : nullptr)
        grid->SnapToGrid(&point, model::GridLinks::kActiveGrid);
    return point;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Listed placement.

void SelectTool::CollectPlaceableNames(std::vector<std::string>* out)
{
    // Gathers the names that the place dialog offers, in the order the iterator yields the
    // objects.
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(out != nullptr) || !nets)
        return;
    std::unique_ptr<NetMgr::ObjectIterator> objects = nets->CreateObjectIterator();
    for (DrawObj* obj = objects->Next(); obj; obj = objects->Next()) {
        // Only free objects can be placed, so whatever is fixed in some way is left out.
        if (obj->GetFixedState() != DrawObj::kFree)
            continue;
        char name[kPlaceNameSize] = {};
        // Objects without a name are skipped, since placement finds its objects by name. The names
        // go out in upper case.
        if (obj->GetName(name, sizeof name, 0) > 0)
            out->push_back(platform::AsciiUpper(name));
    }
}

// Only a result of 1 accepts the dialog. Otherwise chosen stays untouched and the caller treats it
// as cancelled.
bool SelectTool::RunPlaceDialog(const std::vector<std::string>& placeable, const std::vector<std::string>& selected,
                                std::vector<std::string>* chosen)
{
    SelectStringsDlg dialog(FrameHandle());
    dialog.SetItems(placeable);
    dialog.SetSelection(selected);
    if (dialog.RunModal() != 1)
        return false;
    dialog.GetSelection(chosen);
    return true;
}

// Starts a round of listed placement. ReleaseListed and RightReleaseListed come back here when a
// round ends, so rounds follow one another until the dialog is cancelled, which clears the list
// and returns to kIdle.
bool SelectTool::ChooseObjectsToPlace()
{
    GEN_CHECK(kind == kSelectTool);
    std::vector<std::string> placeable;
    std::vector<std::string> selected;
    CollectPlaceableNames(&placeable);
    CollectSelectedNames(&selected);
    std::vector<std::string> chosen;
    // An accepted dialog with nothing chosen is reported and then handled like a cancel, so
    // front() below never meets an empty list.
    if (RunPlaceDialog(placeable, selected, &chosen) && GEN_CHECK(!chosen.empty())) {
        placeNames = chosen;
        placeIndex = 0;
        AttachNextListedObject(placeNames.front());
        return true;
    }
    placeNames.clear();
    placeIndex = 0;
    state = kIdle;
    SetStatusText(CString());
    ACursor::SetCursorEngaged(false);
    SetPromptId(kIdlePromptId);
    return false;
}

// Makes the named object the whole selection and hangs it on the cursor, in the state
// kListedWaiting. The next press takes it up through PressListed.
void SelectTool::AttachNextListedObject(const std::string& name)
{
    NetMgr* nets = ActiveNetMgr();
    DrawObj* obj = nets ? nets->FindPlacedObject(name.c_str()) : nullptr;
    if (!obj)
        return;
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    // The old selection and its outline must go before the object is added, or the drag would take
    // the former members along.
    Deselect(false, true, nullptr);
    HideOutline();
    DeleteOutline();
    obj->SetSelected(true);
    DrawWithCursorHidden(obj);
    selection.Add(obj, nullptr);
    state = kListedWaiting;
    UpdateSelectionState();
    GenPoint cursor;
    ACursor::GetCursorLocation(&cursor);
    PlaceListedAtCursor(cursor, obj);
    // pickPoint starts at the cursor, where the object has just been put.
    pickPoint = cursor;
    ACursor::SetCursorEngaged(true);
    SetPromptId(kPromptListed);
    ShowPlacingStatus();
}

void SelectTool::ShowPlacingStatus()
{
    // An index outside the list leaves the status text as it was.
    if (placeIndex < 0 || placeIndex >= static_cast<int>(placeNames.size()))
        return;
    const std::string text = FormattedText(kStatusListed, placeNames[static_cast<std::size_t>(placeIndex)].c_str());
    // The text is cut to 256 * 2 - 1 = 511 characters at most.
    SetStatusText(CString(text.substr(0, kStatusSize * 2 - 1).c_str()));
}

void SelectTool::PlaceListedAtCursor(const GenPoint&, DrawObj*)
{
    // Only the application's tool knows how its objects follow the cursor.
    GEN_FAIL();
}

bool SelectTool::PressListed(const GenPoint& point)
{
    CapturePress(point);
    // Set before BeginDrag, so the drag begins in the state that OnMouseMove and OnLButtonUp look
    // for.
    state = kPlacingListed;
    // If the drag does not begin, the cursor stays engaged. The press still counts as handled.
    if (!BeginDrag(point, true))
        return true;
    TrackDrag(point, true);
    ACursor::SetCursorEngaged(false);
    return true;
}

// Commits the object at the snapped pointer and moves on to the next name.
bool SelectTool::ReleaseListed(const GenPoint& point)
{
    TrackDrag(point, true);
    if (!CommitDrag(Snapped(point), true, true)) {
        // Refused: the object stays attached and waits for the next click.
        state = kListedWaiting;
        ACursor::SetCursorEngaged(true);
        SetPromptId(kPromptListed);
        ShowPlacingStatus();
        return true;
    }
    ReleasePress();
    ++placeIndex;
    // With three names the index goes from 0 to 1 and placeNames[1] is attached. After the third
    // object it is 3, no longer below the size, and the dialog opens for a new round.
    if (placeIndex < static_cast<int>(placeNames.size())) {
        AttachNextListedObject(placeNames[static_cast<std::size_t>(placeIndex)]);
        return true;
    }
    ACursor::SetCursorEngaged(false);
    ChooseObjectsToPlace();
    return true;
}

// The first right click, during a drag, cancels only that drag. One while the object waits ends
// the round and opens the dialog again.
bool SelectTool::RightReleaseListed(const GenPoint& point)
{
    if (state == kPlacingListed) {
        const bool ok = CancelDrag(Snapped(point), true);
        // The state is read again because CancelDrag may have changed it. Only if the object is
        // waiting again do the cursor, prompt and status come back.
        if (state == kListedWaiting) {
            ACursor::SetCursorEngaged(true);
            SetPromptId(kPromptListed);
            ShowPlacingStatus();
        }
        return ok;
    }
    ReleasePress();
    ChooseObjectsToPlace();
    return true;
}

bool SelectTool::StepListed(bool forward)
{
    const int count = static_cast<int>(placeNames.size());
    // The list does not wrap. With three names, going forward is refused at index 2 and going back
    // at index 0. An empty list gives 0 >= -1 and beeps too. The key is used up even then.
    if (forward ? placeIndex >= count - 1 : placeIndex < 1) {
        SoundBeep();
        return true;
    }
    placeIndex += forward ? 1 : -1;
    // The object left behind is only deselected, not placed, and can be stepped back to.
    AttachNextListedObject(placeNames[static_cast<std::size_t>(placeIndex)]);
    return true;
}

// ---------------------------------------------------------------------------------------
// Information points and documentation objects.

void SelectTool::SetInfoPointsType(int type)
{
    // Replaces each selected point by a clone with the new type instead of changing it in place,
    // all within one undo step.
    NetMgr* nets = ActiveNetMgr();
    if (!nets)
        return;
    model::DrawPort* port = GetPort();
    model::DrawingBracket drawing(port);
    ResetPickCycle();
    nets->BeginUndoStep();
    // The clones join the selection only after the loop. Added inside it, they would be popped and
    // cloned again without end.
    std::vector<DrawObj*> clones;
    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    while (selection.PopFirst(&obj, &owner)) {
        GEN_CHECK(owner == nullptr);
        GEN_CHECK(obj->IsSelected());
        obj->SetSelected(false);
        DrawObj* clone = obj->Clone();
        // Without a clone the object stays in the design, but deselected.
        if (!GEN_CHECK(clone != nullptr))
            continue;
        // Erased while it is still in the design, before RemoveObject takes it out.
        obj->Erase(GetPort());
        GEN_CHECK(nets->RemoveObject(obj, 0, 1, 1, 1));
        auto* point = dynamic_cast<tools::TypedPoint*>(clone);
        if (GEN_CHECK(clone->kind == kInfoPointKind && point != nullptr))
            point->SetType(type);
        // A clone that is not accepted still belongs to this function and is deleted here. One
        // that is accepted must not be.
        if (GEN_CHECK(nets->AddObject(clone, 1, 1)))
            clones.push_back(clone);
        else
            delete clone;
    }
    for (DrawObj* clone : clones) {
        clone->SetSelected(true);
        clone->Draw(port, 0, 0);
        GEN_CHECK(selection.Add(clone, nullptr));
    }
    nets->EndUndoStep(false);
    UpdateSelectionState();
}

void SelectTool::RegenerateSelectedDocumentObjects()
{
    // Without an active design that can regenerate, this is reported and nothing is done.
    tools::DocumentRegeneration* design = tools::DocumentRegeneration::GetActive();
    if (GEN_CHECK(design != nullptr))
        design->RegenerateDocumentObjects(true, true);
}
