#pragma once

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"

class Design;

// A design as its views and the main frame see it: the current tool, the grids, the
// workspace, the drawing cursor's style and location, and the switch between tools.
class DesignViewSite : public framework::ViewDesign, public framework::FrameDesign {
public:
    explicit DesignViewSite(Design& design) : design(design) {}

    ViewTool* GetViewTool() override;
    model::GridLinks* GetGrid() override;
    const GenRect* GetWorkspaceExtent() override;
    int GetCursorStyle() override;
    void SetCursorStyle(int style) override;
    int GetSavedCursorStyle() override;
    void SetSavedCursorStyle(int style) override;
    GenPoint GetCursorLocation() override;
    void SetCursorLocation(const GenPoint& point) override;
    int GetChangeCount() override;
    int GetDrawnCount() override;
    void SetDrawnCount(int count) override;
    // The union of the object extents of the shown layers (a layer type of 0 hides a
    // layer); extents out of date are brought up to date first.
    bool GetContentsExtent(GenRect* extent) override;
    LayerMgr* GetLayerMgr() override;
    // The current tool and the select tool, which also answers commands while another
    // tool is current; the design's edit handles are picked on the same port.
    void SetToolPort(model::DrawPort* port) override;

    ViewTool* GetCurrentTool() override;
    ViewTool* GetSelectTool() override;
    // The tool must be one of the design's tools (a Tool); another is reported.
    void SetCurrentTool(ViewTool* tool, int commandId) override;
    ViewTool* CreateNullTool() override;
    bool PostSelectionChanged() override;
    // The undo manager of the design's net manager.
    bool CanUndo() override;
    bool CanRedo() override;
    bool IsCurrentToolBusy() override;
    // The select tool's selection as the editing links answer it for the design's select
    // tool; a missing selection service is reported.
    bool GetSelectionKinds(std::vector<int>* kinds) override;
    bool HasObjectsOfKinds(const int* kinds) override;
    bool HasNets() override;
    bool HasNamedObjects() override;
    bool HasEcoEvents() override;
    // The layer manager's current layer: the workspace's.
    bool GetCurrentLayerId(int* layerId) override;
    std::vector<platform::DocumentView*> GetViews() override;

private:
    Design& design;
};
