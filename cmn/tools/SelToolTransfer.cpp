// The select tool's clipboard and file transfers: cut, copy, copy to a file, export,
// paste and import. The design makes the transfers; the tool hands it the selection's
// outline and reference point, and takes what comes in as a selection that waits to be
// placed.

#include "cmn/core/MessageBox.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/DragRect.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/TransferDesign.h"
#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "gen/GenStr.h"

#include <cstdint>
#include <cstring>

namespace {

// CopyOut handles the first two by name and takes every other value as an export.
enum Destination { kToClipboard, kToFile, kToExport };

// Pictures, diagrams and details are placed on the current layer whatever layer they
// came with, so a paste keeps them when their layer is unknown.
bool IsDocumentObject(const DrawObj* obj)
{
    return obj->kind == VaskoObj::kDrawMetaFile || obj->kind == VaskoObj::kDiagram || obj->kind == VaskoObj::kDetail;
}

// Goes by the extension alone, dot included and in either case: both ".wmf" and ".WMF" match. A
// path whose extension cannot be read is not a picture.
bool IsPictureFile(const char* path)
{
    char extension[256];
    if (!GenFileGetExt(path, extension, sizeof extension))
        return false;
    GenStrToUpper(extension);
    return std::strcmp(extension, ".WMF") == 0 || std::strcmp(extension, ".EMF") == 0;
}

tools::TransferDesign* ActiveTransferDesign()
{
    tools::TransferDesign* design = tools::TransferDesign::GetActive();
    GEN_CHECK(design);
    return design;
}

// Objects a transfer brought that did not join the selection.
void DeleteObjects(VaskoSList* objects)
{
    // The list holds bare pointers, so each one is cast back before the delete for the destructor
    // to run. Afterwards the list is empty.
    while (void* item = objects->Pop())
        delete static_cast<DrawObj*>(item);
}

}  // namespace

bool SelectTool::OnTransferKey(const KeyEvent& event)
{
    const std::uint32_t held = event.modifiers & (KeyEvent::kShift | KeyEvent::kCtrl | KeyEvent::kAlt);
    // Control must be the only modifier, and nothing may be under way. Ctrl+Shift+C, for example,
    // is left to others.
    if (held != KeyEvent::kCtrl || state != kIdle || kind != kSelectTool)
        return false;
    switch (event.virtualKey) {
    case 'X':
        // The result is ignored here and for copying: the key is used up even when the transfer
        // was refused.
        CutSelection();
        return true;
    case 'C':
        CopySelection();
        return true;
    case 'V': {
        tools::TransferClipboard* clipboard = tools::TransferClipboard::Get();
        // With nothing to paste the key is reported as unhandled, unlike X and C.
        if (!clipboard || !clipboard->HasData())
            return false;
        Paste(true);
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Out: cut, copy, copy to a file, export.

bool SelectTool::CutSelection()
{
    // Fixed objects are held back only while the copy is made. They are back in the selection
    // before DeleteSelection runs.
    HoldBackFixed();
    const bool copied = CopySelection();
    RestoreHeldBack();
    // Deleting depends on the copy, so a refused transfer loses nothing.
    if (copied)
        DeleteSelection();
    return copied;
}

bool SelectTool::CopySelection()
{
    return CopyOut(kToClipboard, 0);
}

bool SelectTool::CopySelectionToFile(int target)
{
    return CopyOut(kToFile, target);
}

bool SelectTool::ExportSelection(int target)
{
    return CopyOut(kToExport, target);
}

bool SelectTool::MayCopySelection()
{
    // Objects still waiting to be placed, or being placed, cannot be copied.
    if (state == kPastePending || state == kPasteDragging)
        return false;
    for (DrawObj* obj : selection.GetMembers()) {
        DrawObj* owner = selection.FindAssociated(obj);
        if (owner == nullptr)
            continue;
        // A part goes alone, and only when its owner lets it be copied.
        GEN_CHECK(selection.GetCount() == 1);
        // Only parts selected through an owner can be refused here; objects without an owner are
        // passed over above.
        if (!owner->AllowsPartCopy(obj)) {
            SoundBeep();
            return false;
        }
    }
    return true;
}

// The common way out for copy, copy to file and export. An empty selection ends without a message,
// while a failed transfer shows one.
bool SelectTool::CopyOut(int destination, int target)
{
    if (selection.IsEmpty())
        return false;
    // An export skips this test, so it also runs where a copy would be refused.
    if (destination != kToExport && !MayCopySelection())
        return false;
    GenRect outline;
    // The outline on screen is preferred. If there is none, this is reported and the extent of the
    // selection takes its place.
    if (GEN_CHECK(dragRect != nullptr))
        outline = dragRect->GetBox();
    else
        GetSelectionExtent(&outline);
    // Without a design done stays false, so the user gets the same message as for a refused
    // transfer.
    tools::TransferDesign* design = ActiveTransferDesign();
    bool done = false;
    if (design)
        switch (destination) {
        case kToClipboard:
            done = design->CopyToClipboard(outline, refPoint.get());
            break;
        case kToFile:
            done = design->CopyToFile(outline, refPoint.get(), target);
            break;
        default:
            done = design->Export(outline, refPoint.get(), target);
            break;
        }
    if (!done)
        ErrorBox(kButtonsOk, kMessageTransferRefused, FrameHandle());
    return done;
}

// ---------------------------------------------------------------------------------------
// In: paste and import.

bool SelectTool::PasteIsPending() const
{
    // The repeat paste states are not counted here, so they do not hold back Paste or ImportFile.
    return state == kPastePending || state == kPasteDragging;
}

// Opens the bracket that EndTransferIn closes: wait cursor and undo step. Each call needs its
// EndTransferIn, on failure as well.
void SelectTool::BeginTransferIn()
{
    pasteDone = false;
    ResetPickCycle();
    // The old selection goes first, so that afterwards it holds nothing but what the transfer
    // brought.
    Deselect(false, true, nullptr);
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    if (ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr) {
        observers->PostEvent(new AllObjectSelectionChangedEvent(false));
        observers->FlushEvents();
    }
    ACursor::BeginWaitCursor();
    if (NetMgr* nets = ActiveNetMgr())
        nets->BeginUndoStep();
}

bool SelectTool::EndTransferIn(bool placed)
{
    ACursor::EndWaitCursor();
    // On success the undo step stays open while the objects wait on the cursor, so that placing
    // them belongs to the same step. Only a failure ends it here.
    if (placed) {
        ACursor::SetCursorEngaged(true);
        return true;
    }
    if (NetMgr* nets = ActiveNetMgr())
        nets->EndUndoStep(true, GetPort());
    return false;
}

// Moves the objects from the list to the selection. Each one popped is either selected or deleted,
// so none is left without an owner.
bool SelectTool::SelectTransferred(VaskoSList* objects, const GenPoint& anchor, const GenRect& extent,
                                   LayerCheck check)
{
    if (objects->GetCount() == 0) {
        ErrorBox(kButtonsOk, kMessageNothingPasted, FrameHandle());
        return false;
    }
    prevPickPoint = anchor;
    pasteExtent = extent;
    LayerMgr* layers = ActiveLayerMgr();
    tools::TransferDesign* design = ActiveTransferDesign();
    while (void* item = objects->Pop()) {
        auto* obj = static_cast<DrawObj*>(item);
        const bool spared = check == LayerCheck::kNone ||
                            (check == LayerCheck::kSpareDocumentObjects && IsDocumentObject(obj));
        // With kSpareDocumentObjects a diagram on an unknown layer is kept while a text on that
        // layer is deleted. Without a layer manager every layer counts as unknown.
        if (!spared && (!layers || !layers->GetLayerById(obj->layerId))) {
            delete obj;
            continue;
        }
        if (obj->kind == VaskoObj::kDrawTable && design)
            design->RefreshPastedTable(obj);
        // Objects arrive free even if they were fixed where they came from. Fixed ones would be
        // held back when the selection is moved.
        obj->SetFixed(0);
        // An object the selection turns down is held by nobody else at this point, so it must be
        // deleted here.
        if (!selection.Add(obj, nullptr)) {
            delete obj;
            continue;
        }
        obj->SetSelected(true);
    }
    // Objects did come in but none was kept, hence a different message from the one for an empty
    // list.
    if (selection.IsEmpty()) {
        ErrorBox(kButtonsOk, kMessageNoKnownLayer, FrameHandle());
        return false;
    }
    // Set only once something is selected. The next press then starts the drag through
    // OnLButtonDown.
    state = kPastePending;
    SetPromptId(kPromptPastePending);
    return true;
}

// While pasted objects wait, a second paste starts no new transfer and still returns true.
bool SelectTool::Paste(bool checkLayers)
{
    if (PasteIsPending())
        return true;
    BeginTransferIn();
    tools::TransferDesign* design = ActiveTransferDesign();
    GenPoint anchor;
    GenRect extent;
    VaskoSList objects;
    bool placed = false;
    if (!design || !design->PasteToList(&anchor, &extent, &objects, true))
        ErrorBox(kButtonsOk, kMessageTransferRefused, FrameHandle());
    else
        placed = SelectTransferred(&objects, anchor, extent,
                                   checkLayers ? LayerCheck::kSpareDocumentObjects : LayerCheck::kNone);
    // Clears what a refused transfer may have left on the list. After SelectTransferred the list
    // is already empty and this does nothing.
    DeleteObjects(&objects);
    return EndTransferIn(placed);
}

bool SelectTool::PasteFromClipboard()
{
    // The objects already waiting keep the way their own paste places them.
    if (PasteIsPending())
        return true;
    // pasteDone must be set after the call, because BeginTransferIn clears it. The false keeps
    // objects whose layer the design does not know.
    const bool pasted = Paste(false);
    if (pasted)
        pasteDone = true;
    return pasted;
}

bool SelectTool::SelectPicture(DrawObj* picture)
{
    // A null picture stands for a missing design as well as for a file that could not be read.
    if (!picture) {
        ErrorBox(kButtonsOk, kMessagePictureUnreadable, FrameHandle());
        return false;
    }
    state = kPastePending;
    SetPromptId(kPromptPastePending);
    picture->SetSelected(true);
    // Clears the visibility bits and writes 1 into that field; the other display flags keep their
    // values.
    picture->displayFlags =
        static_cast<std::uint8_t>((picture->displayFlags & ~DrawObj::kVisibilityMask) | (1 << DrawObj::kVisibilityShift));
    // A picture goes on the current layer, so no layer check is needed for it.
    if (LayerMgr* layers = ActiveLayerMgr())
        picture->SetLayerId(static_cast<std::int16_t>(layers->GetCurrentLayerId()));
    selection.Add(picture, nullptr);
    pasteExtent = picture->box;
    // Added in 64 bits because the sum can overflow an int: 2,000,000,000 and 2,100,000,000 add up
    // to 4,100,000,000, while the middle, 2,050,000,000, fits again.
    const std::int64_t x = (std::int64_t{picture->box.x1} + picture->box.x2) / 2;
    const std::int64_t y = (std::int64_t{picture->box.y1} + picture->box.y2) / 2;
    prevPickPoint = GenPoint(static_cast<int>(x), static_cast<int>(y));
    return true;
}

// The file's extension chooses the way in. Both ways end in kPastePending when something was
// selected, and both share the bracket of BeginTransferIn and EndTransferIn.
bool SelectTool::ImportFile(const char* path)
{
    if (!GEN_CHECK(path != nullptr))
        return false;
    // An import while pasted objects wait would open a second undo step over them.
    if (PasteIsPending())
        return true;
    BeginTransferIn();
    tools::TransferDesign* design = ActiveTransferDesign();
    bool placed = false;
    if (IsPictureFile(path)) {
        placed = SelectPicture(design ? design->ReadPictureFile(path) : nullptr);
    } else {
        GenPoint anchor;
        GenRect extent;
        VaskoSList objects;
        // An import checks the layer of every object with kAll, so document objects are not spared
        // as they are in Paste.
        if (!design || !design->ImportToList(path, &anchor, &extent, &objects))
            ErrorBox(kButtonsOk, kMessageTransferRefused, FrameHandle());
        else
            placed = SelectTransferred(&objects, anchor, extent, LayerCheck::kAll);
        DeleteObjects(&objects);
    }
    return EndTransferIn(placed);
}
