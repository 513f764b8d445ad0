#pragma once

#include "cmn/framework/AMainFrame.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

#include <vector>

namespace frametest {

// The active design as the main frame sees it, answered from public fields a test fills:
// the current and the select tool, the undo history, the selection's object kinds, the
// kinds held by the layers, the net, named-object and ECO tables, the workspace's current
// layer and the views.
class FakeFrameDesign : public framework::FrameDesign {
public:
    ViewTool* GetCurrentTool() override { return current; }
    ViewTool* GetSelectTool() override { return select; }
    void SetCurrentTool(ViewTool* tool, int) override { current = tool; }
    bool PostSelectionChanged() override { return true; }

    bool CanUndo() override { return canUndo; }
    bool CanRedo() override { return canRedo; }
    bool IsCurrentToolBusy() override { return current && busy; }
    bool GetSelectionKinds(std::vector<int>* kinds) override
    {
        if (!select)
            return false;
        *kinds = selection;
        return true;
    }
    bool HasObjectsOfKinds(const int* kinds) override
    {
        for (const int* kind = kinds; *kind; ++kind)
            for (int held : layerKinds)
                if (held == *kind)
                    return true;
        return false;
    }
    bool HasNets() override { return nets; }
    bool HasNamedObjects() override { return namedObjects; }
    bool HasEcoEvents() override { return ecoEvents; }
    bool GetCurrentLayerId(int* layerId) override
    {
        if (!workspace)
            return false;
        *layerId = currentLayer;
        return true;
    }
    std::vector<platform::DocumentView*> GetViews() override { return views; }

    ViewTool* current = nullptr;
    ViewTool* select = nullptr;
    bool busy = false;
    bool canUndo = false;
    bool canRedo = false;
    std::vector<int> selection;
    std::vector<int> layerKinds;
    bool nets = false;
    bool namedObjects = false;
    bool ecoEvents = false;
    bool workspace = true;
    int currentLayer = 1;
    std::vector<platform::DocumentView*> views;
};

// A stand-in design's side for the main frame: the fake a test points it at.
class FrameSideHolder : public framework::FrameDesignHolder {
public:
    framework::FrameDesign* GetFrameDesign() override { return frameSide; }

    framework::FrameDesign* frameSide = nullptr;
};

// A stand-in design that is active while it lives, with the test's fake as its side for the
// main frame; the previous active design comes back afterwards.
class ActiveFrameDesign : public testsupport::FakeDesign, public FrameSideHolder {
public:
    explicit ActiveFrameDesign(framework::FrameDesign* frame = nullptr) : previous(DesignContext::GetActive())
    {
        frameSide = frame;
        testsupport::SetActiveDesign(this);
    }
    ~ActiveFrameDesign() override
    {
        if (DesignContext::GetActive() == this)
            testsupport::SetActiveDesign(previous);
    }

private:
    DesignContext* previous;
};

}  // namespace frametest
