#pragma once

// The common set-up of the tests that drive a tool through a view offscreen: everything
// selectable, the design's parts handed to the design, a 100 x 100 pixel view made active that shows a square workspace, and the
// left button pressed, moved and released over it.

#include "cmn/core/Environment.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "gen/GenPoint.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FakeKeyState.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace seltest {

// Makes every kind of object and every layer selectable.
inline void SelectEverything(Environment& environment)
{
    for (int kind = 0; kind < SelectionMask::kKindCount; ++kind)
        environment.selectionMask.modes[kind] = 2;
    std::fill(std::begin(environment.selectionMask.layerSelectable),
              std::end(environment.selectionMask.layerSelectable), std::uint8_t{1});
}

// Makes layer 1 current and hands `design` its parts; the workspace is the layers'.
inline void HandParts(testsupport::FakeDesign& design, LayerMgr& layers, NetMgr& nets, model::GridLinks& grid,
                      ObserverMgr& observers, EcoMgr& eco)
{
    layers.SetCurrentLayer(1, 0);
    design.layers = &layers;
    design.nets = &nets;
    design.grid = &grid;
    design.workspace = &layers.GetWorkspaceExtent();
    design.observerMgr = &observers;
    design.ecoMgr = &eco;
}

// Shows the workspace from (0, 0) to (side, side) in the 100 x 100 pixel `view`, which
// becomes the active view and the current drawing port; false when the view is not made.
inline bool ShowSquareWorkspace(AView& view, FakeViewDesign& viewDesign, ViewTool* tool, model::GridLinks* grid,
                                int side)
{
    viewDesign.tool = tool;
    viewDesign.grid = grid;
    viewDesign.workspace = GenRect(0, 0, side, side);
    view.SetDesign(&viewDesign);
    if (view.OnCreate() != 0)
        return false;
    view.OnSize(0, 100, 100);
    view.Mapping().SetWorldWindow(GenRect(0, 0, side, side), false);
    testsupport::SetActiveView(&view);
    testsupport::SetActivePort(view.GetPort());
    return true;
}

// The left button over a 100 x 100 pixel view of a square workspace (y upwards), at world
// points; the button is held in `keys` while it is down, as the user's hand holds it.
class ViewMouse {
public:
    void DriveMouse(AView& view, testsupport::FakeKeyState& keys, int unitsPerPixel)
    {
        mouseView = &view;
        mouseKeys = &keys;
        pixelUnits = unitsPerPixel;
    }

    int DevX(int worldX) const { return worldX / pixelUnits; }
    int DevY(int worldY) const { return 100 - worldY / pixelUnits; }

    void Press(int x, int y)
    {
        mouseKeys->Press(platform::kVkLeftButton);
        mouseView->OnMouseMove(DevX(x), DevY(y));
        mouseView->OnLButtonDown(DevX(x), DevY(y));
    }
    void MoveTo(int x, int y) { mouseView->OnMouseMove(DevX(x), DevY(y)); }
    void Release(int x, int y)
    {
        mouseKeys->Release(platform::kVkLeftButton);
        mouseView->OnLButtonUp(DevX(x), DevY(y));
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    // Pressed at the start, moved through the middle to the end and released there.
    void Drag(int x1, int y1, int x2, int y2)
    {
        Press(x1, y1);
        MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
        MoveTo(x2, y2);
        Release(x2, y2);
    }

    void Press(const GenPoint& p) { Press(p.x, p.y); }
    void MoveTo(const GenPoint& p) { MoveTo(p.x, p.y); }
    void Release(const GenPoint& p) { Release(p.x, p.y); }
    void Drag(const GenPoint& from, const GenPoint& to) { Drag(from.x, from.y, to.x, to.y); }

private:
    AView* mouseView = nullptr;
    testsupport::FakeKeyState* mouseKeys = nullptr;
    int pixelUnits = 1;
};

}  // namespace seltest
