#pragma once

// A design for the views whose state a test sets and reads: the tool, the grid, the
// workspace and the cursor's style, saved style and location.
#include "cmn/framework/AView.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

class FakeViewDesign : public framework::ViewDesign {
public:
    FakeViewDesign() = default;
    FakeViewDesign(const FakeViewDesign&) = delete;
    FakeViewDesign& operator=(const FakeViewDesign&) = delete;

    ViewTool* GetViewTool() override { return tool; }
    model::GridLinks* GetGrid() override { return grid; }
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    int GetCursorStyle() override { return style; }
    void SetCursorStyle(int s) override { style = s; }
    int GetSavedCursorStyle() override { return savedStyle; }
    void SetSavedCursorStyle(int s) override { savedStyle = s; }
    GenPoint GetCursorLocation() override { return location; }
    void SetCursorLocation(const GenPoint& p) override { location = p; }

    ViewTool* tool = nullptr;
    model::GridLinks* grid = nullptr;
    GenRect workspace{0, 0, 10000, 10000};
    int style = 0;
    int savedStyle = 0;
    GenPoint location{-1, -1};
};
