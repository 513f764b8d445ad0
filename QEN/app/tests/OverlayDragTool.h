#pragma once

#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenView.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/tools/Tool.h"

#include <vector>

namespace overlaytest {

// A design's select tool as the overlay sees it: while `dragged` is set, that instance is
// being moved.
class DragTool : public Tool, public model::SelectionLinks, public PlacementDragSource {
public:
    DragTool() : Tool(kSelectTool) {}
    bool IsActive() const override { return dragged != nullptr; }
    int GetState() const override { return dragged ? 3 : 0; }
    void Reset() override {}
    void StopBeingCurrent() override {}
    void SetObjectSelected(DrawObj*, bool, bool) override {}
    int GetSelectionCount() override { return dragged ? 1 : 0; }
    void ClearSelection() override {}
    bool IsAligning() override { return false; }
    CompInstance* GetDraggedInstance() override { return dragged; }

    CompInstance* dragged = nullptr;
};

// The rectangles of the free placement area that `view` holds.
inline std::vector<GenRect> Shown(const QenView& view)
{
    std::vector<VaskoPoly*> held;
    view.GetPlacementAreaRects(&held);
    std::vector<GenRect> rects;
    for (const VaskoPoly* rect : held)
        rects.push_back(rect->box);
    return rects;
}

}  // namespace overlaytest
