/*
 * Answers a view's questions about the design it shows and passes the view's requests on to that
 * design. Many calls are plain forwarding, and the cursor state and drawn count they handle are
 * stored in the design, not here. The others work an answer out from the design's managers, such
 * as the extent of the contents or the kinds of the selected objects. Where the layer, net, ECO or
 * observer manager is absent, the functions that work with it directly answer false.
 */
#include "cmn/document/DesignViewSite.h"

#include "cmn/document/Design.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoIterArray.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/Tool.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>

ViewTool* DesignViewSite::GetViewTool() { return design.GetCurrentTool(); }

// The edit handles and both tools must draw on the same port. The select tool is served separately
// because it exists beside whichever tool is current; when it is itself current, it simply gets
// the same port twice.
void DesignViewSite::SetToolPort(model::DrawPort* port)
{
    design.GetEditHandles()->port.Reset(port);
    if (ViewTool* tool = design.GetCurrentTool())
        tool->SetPort(port);
    if (ViewTool* tool = GetSelectTool())
        tool->SetPort(port);
}
model::GridLinks* DesignViewSite::GetGrid() { return design.GetGridLinks(); }
const GenRect* DesignViewSite::GetWorkspaceExtent() { return design.GetWorkspaceExtent(); }
int DesignViewSite::GetCursorStyle() { return design.GetCursorStyle(); }
void DesignViewSite::SetCursorStyle(int style) { design.SetCursorStyle(style); }
int DesignViewSite::GetSavedCursorStyle() { return design.GetSavedCursorStyle(); }
void DesignViewSite::SetSavedCursorStyle(int style) { design.SetSavedCursorStyle(style); }
GenPoint DesignViewSite::GetCursorLocation() { return design.GetLastCursorLocation(); }
void DesignViewSite::SetCursorLocation(const GenPoint& point) { design.SetLastCursorLocation(point); }

int DesignViewSite::GetChangeCount() { return design.GetChangeCount(); }
int DesignViewSite::GetDrawnCount() { return design.GetDrawnCount(); }
void DesignViewSite::SetDrawnCount(int count) { design.SetDrawnCount(count); }
LayerMgr* DesignViewSite::GetLayerMgr() { return design.GetLayerMgr(); }

// Unites the object extents of the layers. On false the caller's rectangle has not been written,
// so it must not be read as an empty extent.
bool DesignViewSite::GetContentsExtent(GenRect* extent)
{
    LayerMgr* layers = design.GetLayerMgr();
    if (!GEN_CHECK(extent != nullptr) || !layers)
        return false;
    bool any = false;
    std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
    void* entry = nullptr;
    for (bool more = walk && walk->First(&entry); more; more = walk->Next(&entry)) {
        auto* layer = static_cast<Layer*>(entry);
        if (!layer || layer->type == 0 || !layer->locator)
            continue;
        // The stored extent is brought up to date before it is read on the next line.
        layer->locator->UpdateExtent();
        const GenRect& box = layer->locator->objectsExtent;
        // A box is skipped only when it has neither width nor height. A horizontal line from (0,5)
        // to (10,5) has no height but still counts.
        if (box.x2 <= box.x1 && box.y2 <= box.y1)
            continue;
        // The first box is copied rather than united, as the caller's rectangle may hold anything.
        // With (0,5)-(10,5) first and (-2,0)-(4,3) next, the result is (-2,0)-(10,5).
        if (!any) {
            *extent = box;
            any = true;
            continue;
        }
        extent->x1 = std::min(extent->x1, box.x1);
        extent->y1 = std::min(extent->y1, box.y1);
        extent->x2 = std::max(extent->x2, box.x2);
        extent->y2 = std::max(extent->y2, box.y2);
    }
    return any;
}

ViewTool* DesignViewSite::GetCurrentTool() { return design.GetCurrentTool(); }

ViewTool* DesignViewSite::GetSelectTool()
{
    return dynamic_cast<ViewTool*>(design.GetSelectTool());
}

void DesignViewSite::SetCurrentTool(ViewTool* tool, int commandId)
{
    // The design accepts only its own Tool type. A null pointer fails the cast as well, so this
    // call cannot be used to leave the design without a tool.
    auto* designTool = dynamic_cast<Tool*>(tool);
    if (!GEN_CHECK(designTool != nullptr))
        return;
    design.SetCurrentTool(designTool, commandId);
}

// The caller receives a new object at each call, and no pointer to it is kept here.
ViewTool* DesignViewSite::CreateNullTool() { return new NullTool(); }

bool DesignViewSite::PostSelectionChanged()
{
    ObserverMgr* observers = design.GetObserverMgr();
    if (!observers)
        return false;
    observers->PostEvent(new AllObjectSelectionChangedEvent(false));
    // Flushing at once keeps the event from waiting in the queue for a later flush.
    observers->FlushEvents();
    return true;
}

namespace {

// The design's undo history when it is the editing tools' undo manager.
const UndoMgr* UndoManagerOf(Design& design)
{
    NetMgr* nets = design.GetNetMgr();
    // A recorder of another type, or none, gives null, and both CanUndo and CanRedo then answer
    // false.
    return nets ? dynamic_cast<const UndoMgr*>(nets->GetUndoRecorder()) : nullptr;
}

}  // namespace

bool DesignViewSite::CanUndo()
{
    const UndoMgr* undo = UndoManagerOf(design);
    return undo && undo->CanUndo();
}

bool DesignViewSite::CanRedo()
{
    const UndoMgr* undo = UndoManagerOf(design);
    return undo && undo->CanRedo();
}

bool DesignViewSite::IsCurrentToolBusy() { return design.IsCurrentToolBusy(); }

// Gives one entry per selected object, so two tables and a field make three entries. An empty
// selection is a success with an empty list; on false the list keeps its former contents.
bool DesignViewSite::GetSelectionKinds(std::vector<int>* kinds)
{
    if (!GEN_CHECK(kinds != nullptr) || !design.GetSelectTool())
        return false;
    model::SelectToolLinks* selection = model::Editing().selectTool;
    if (!GEN_CHECK(selection != nullptr))
        return false;
    kinds->clear();
    for (const DrawObj* obj : selection->GetSelection(nullptr))
        if (GEN_CHECK(obj != nullptr))
            kinds->push_back(obj->kind);
    return true;
}

bool DesignViewSite::HasObjectsOfKinds(const int* kinds) { return design.HasObjectsOfKinds(kinds); }

bool DesignViewSite::HasNets()
{
    // A walk of its own: the manager's GetFirst would move the cursor of a walk in
    // progress.
    const NetMgr* nets = design.GetNetMgr();
    std::unique_ptr<VaskoIterArray> members = nets ? nets->CreateIterator() : nullptr;
    void* member = nullptr;
    // Null entries are passed over, and the first real member settles the answer.
    for (bool more = members && members->First(&member); more; more = members->Next(&member))
        if (member)
            return true;
    return false;
}

bool DesignViewSite::HasNamedObjects()
{
    const NetMgr* nets = design.GetNetMgr();
    return nets && nets->GetObjectCount() > 0;
}

bool DesignViewSite::HasEcoEvents()
{
    const EcoMgr* eco = design.GetEcoMgr();
    return eco && eco->GetEventCount() > 0;
}

// The id is written only when the answer is true.
bool DesignViewSite::GetCurrentLayerId(int* layerId)
{
    const LayerMgr* layers = design.GetLayerMgr();
    if (!GEN_CHECK(layerId != nullptr) || !layers)
        return false;
    *layerId = layers->GetCurrentLayerId();
    return true;
}

std::vector<platform::DocumentView*> DesignViewSite::GetViews() { return design.GetViews(); }
