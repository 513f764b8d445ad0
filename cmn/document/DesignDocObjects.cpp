// The design's documentation objects: regenerating tables, diagrams and fields from the
// design, and what collections and title sheets ask of the design.
#include "cmn/core/MessageBox.h"
#include "cmn/docs/DrawTable.h"
#include "cmn/docs/Field.h"
#include "cmn/docs/TitleSheet.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoLayerIterator.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <memory>
#include <vector>

namespace {

constexpr int kAskRegenerate = 5149;
constexpr int kNoLongerFits = 19103;
// A kind of documentation object whose box is recomputed on regeneration.
constexpr int kBoxedDocumentKind = 74;

// A selection-only run passes withFields as false, so a selected field stays as it is; the run
// over every layer passes true.
bool IsRegenerated(int kind, bool withFields)
{
    return kind == VaskoObj::kDrawTable || kind == VaskoObj::kDiagram || kind == kBoxedDocumentKind ||
           (withFields && kind == VaskoObj::kField);
}

// Touching an edge already counts as outside: in an area from 0 to 100, a box from 1 to 99 fits
// and one from 0 to 50 does not.
bool StrictlyInside(const GenRect& box, const GenRect& area)
{
    return box.x1 > area.x1 && box.y1 > area.y1 && box.x2 < area.x2 && box.y2 < area.y2;
}

CString NameOf(DrawObj* obj)
{
    if (obj->kind == VaskoObj::kDrawTable)
        return static_cast<DrawTable*>(obj)->name;
    AString name;
    obj->GetNameString(&name);
    return CString(name.GetString());
}

}  // namespace

int Design::GetTitleBlock(const char*, int, DrawCollection** out)
{
    if (out)
        *out = nullptr;
    return 2;
}

// Works in two passes: the first gathers the objects, the second clones, refreshes and swaps them
// one at a time. The answer is true on every path, also after a cancel or with a manager missing,
// so it does not tell whether anything was replaced.
bool Design::RegenerateDocumentObjects(bool selectionOnly, bool ask)
{
    GEN_CHECK(AMainFrame::Get() != nullptr);
    if (!GEN_CHECK(layerMgr != nullptr) || !GEN_CHECK(netMgr != nullptr))
        return true;
    if (ask && WarningBox(kButtonsOkCancel, kAskRegenerate, nullptr) != 1)
        return true;

    auto* tool = dynamic_cast<SelectTool*>(selectTool);
    std::vector<DrawObj*> collected;
    if (selectionOnly) {
        if (tool) {
            tools::ActiveSelectTool links;
            for (DrawObj* obj : links.GetSelection(tool)) {
                if (obj && IsRegenerated(obj->kind, false))
                    collected.push_back(obj);
            }
        }
    } else {
        std::unique_ptr<VaskoLayerIterator> layers = layerMgr->CreateLayerIterator();
        void* item = nullptr;
        for (bool more = layers->First(&item); more; more = layers->Next(&item)) {
            auto* layer = static_cast<Layer*>(item);
            if (GEN_CHECK(layer->locator != nullptr)) {
                // Answering false for each object reports no match, so the search runs on through
                // the layer. Objects are only noted here, because adding or removing them would
                // change what is being walked.
                layer->locator->AnyObject([&collected](const DrawObj& obj) {
                    if (IsRegenerated(obj.kind, true))
                        collected.push_back(const_cast<DrawObj*>(&obj));
                    return false;
                });
            }
            // Fields of a title sheet are updated in place instead of being cloned and swapped.
            if (auto* sheet = dynamic_cast<docs::TitleSheet*>(layer->titleSheet.get()))
                sheet->UpdateFields(nullptr);
        }
    }
    if (tool)
        tool->ClearSelection();

    const GenRect& workspace = layerMgr->GetWorkspaceExtent();
    for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
        DrawObj* old = *it;
        DrawObj* clone = old->Clone();
        if (!GEN_CHECK(clone != nullptr))
            continue;
        clone->SetSelected(old->IsSelected());
        switch (clone->kind) {
        case VaskoObj::kDrawTable: {
            ACursor::WaitScope wait;
            auto* table = static_cast<DrawTable*>(clone);
            // The clone may carry the old contents, so they go before the new ones are built;
            // diagrams follow the same order.
            table->Clear();
            table->Regenerate();
            break;
        }
        case VaskoObj::kDiagram: {
            auto* diagram = static_cast<DrawCollection*>(clone);
            diagram->DeleteMembers();
            diagram->Rebuild();
            break;
        }
        case kBoxedDocumentKind:
            clone->ComputeBoundingBox();
            break;
        case VaskoObj::kField:
            static_cast<Field*>(clone)->UpdateValue();
            break;
        default:
            // IsRegenerated admits only the four kinds handled above, so a kind added there needs
            // a case here too.
            GEN_FAIL();
            break;
        }
        if (StrictlyInside(clone->box, workspace)) {
            const bool wasSelected = old->IsSelected();
            // The clone goes in before the old object comes out. The old one is deleted only at
            // the end, because the tool still needs it for deselecting.
            GEN_CHECK(netMgr->AddObject(clone, 1, 1));
            GEN_CHECK(netMgr->RemoveObject(old, 1, 1, 0, 0));
            if (tool) {
                if (wasSelected)
                    tool->DeselectObject(old);
                if (clone->IsSelected()) {
                    clone->SetSelected(false);
                    tool->SetObjectSelected(clone, true, false);
                }
                tool->UpdateSelectionState();
            }
            delete old;
        } else {
            const bool named = clone->kind == VaskoObj::kDrawTable || clone->kind == VaskoObj::kDiagram;
            // The name is copied before the clone is deleted, since the message needs it
            // afterwards. The old object stays in the design, and a field or boxed object that
            // does not fit gets no message.
            const CString name = named ? NameOf(clone) : CString();
            delete clone;
            if (named)
                WarningBox(kButtonsOk, kNoLongerFits, nullptr, name.GetString());
        }
    }
    // Earlier undo steps could still refer to the objects deleted above.
    ClearUndoHistory();
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
    return true;
}
