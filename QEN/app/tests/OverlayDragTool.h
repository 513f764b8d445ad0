#pragma once

#include "QEN/app/QenOverlay.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/tools/Tool.h"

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

}  // namespace overlaytest
