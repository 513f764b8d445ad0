/*
 * Lets a view reach its design by forwarding each request for tools, grid, workspace extent and
 * cursor state. Tools cross between the ViewTool type the view knows and the Tool type the design
 * takes, which needs a checked cast in places. Selection changes go out through the design's
 * observer manager.
 */
#include "cmn/model/document/DesignViewSite.h"

#include "cmn/model/document/Design.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/SelectionEvents.h"
#include "cmn/tools/Tool.h"
#include "gen/GenAssert.h"

namespace {

// The design's stand-in tool while tools are switched: kind 51, idle, doing nothing.
class DesignNullTool : public Tool {
public:
    int GetKind() const override { return kNullTool; }
    bool IsActive() const override { return false; }
    int GetState() const override { return 0; }
    void Reset() override {}
    void StopBeingCurrent() override {}
};

}  // namespace

ViewTool* DesignViewSite::GetViewTool() { return design.GetCurrentTool(); }
model::GridLinks* DesignViewSite::GetGrid() { return design.GetGridLinks(); }
const GenRect* DesignViewSite::GetWorkspaceExtent() { return design.GetWorkspaceExtent(); }
int DesignViewSite::GetCursorStyle() { return design.GetCursorStyle(); }
void DesignViewSite::SetCursorStyle(int style) { design.SetCursorStyle(style); }
int DesignViewSite::GetSavedCursorStyle() { return design.GetSavedCursorStyle(); }
void DesignViewSite::SetSavedCursorStyle(int style) { design.SetSavedCursorStyle(style); }
GenPoint DesignViewSite::GetCursorLocation() { return design.GetLastCursorLocation(); }
void DesignViewSite::SetCursorLocation(const GenPoint& point) { design.SetLastCursorLocation(point); }

ViewTool* DesignViewSite::GetCurrentTool() { return design.GetCurrentTool(); }

ViewTool* DesignViewSite::GetSelectTool()
{
    // The answer is null when the design has no select tool or has one that is not a ViewTool.
    return dynamic_cast<ViewTool*>(design.GetSelectTool());
}

void DesignViewSite::SetCurrentTool(ViewTool* tool, int commandId)
{
    auto* designTool = dynamic_cast<Tool*>(tool);
    // A null tool fails here just as one that is not a Tool does, and the design's current tool
    // then stays as it was.
    if (!GEN_CHECK(designTool != nullptr))
        return;
    design.SetCurrentTool(designTool, commandId);
}

// Each call makes a new tool and keeps no pointer to it, so its lifetime is up to the receiver.
ViewTool* DesignViewSite::CreateNullTool() { return new DesignNullTool(); }

bool DesignViewSite::PostSelectionChanged()
{
    ObserverMgr* observers = design.GetObserverMgr();
    if (!observers)
        return false;
    // Flushing right after posting has the event handled before this returns. Without an observer
    // manager no event is made and the answer is false.
    observers->PostEvent(new AllObjectSelectionChangedEvent(true));
    observers->FlushEvents();
    return true;
}
