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

    ViewTool* GetCurrentTool() override;
    ViewTool* GetSelectTool() override;
    // The tool must be one of the design's tools (a Tool); another is reported.
    void SetCurrentTool(ViewTool* tool, int commandId) override;
    ViewTool* CreateNullTool() override;
    bool PostSelectionChanged() override;

private:
    Design& design;
};
