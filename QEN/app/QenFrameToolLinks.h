#pragma once

#include "QEN/app/QenFrameMessages.h"

class QenMainFrame;

// What the main frame's messages ask of the tools and the active view, answered by the
// program's own: the active design's select tool, the highlight tool with the cross-probe
// topic, the frame's placement commands, the overlay and the view manager.
class QenFrameToolLinks : public qen::FrameToolLinks {
public:
    explicit QenFrameToolLinks(QenMainFrame& frame) : frame(frame) {}

    void UpdateSelectionState() override;
    void StartArrange(int mode) override;
    void StartDragAt(const GenPoint& location) override;
    void HighlightObject(DrawObj* object, bool crossProbe) override;
    void UnhighlightObject(DrawObj* object, bool crossProbe) override;
    void HighlightDeep(Net* net) override;
    void UnhighlightDeep(Net* net) override;
    void HighlightComponentNets(CompInstance* instance) override;
    void UnhighlightComponentNets(CompInstance* instance) override;
    void PlaceSelectionAction() override;
    void StartPathToolOnNet(const char* netName) override;
    void OnGridChanged() override;
    GenRect GetWorldWindow() override;
    void CenterAt(const GenPoint& point) override;
    void ZoomToRectCentered(const GenRect& rect) override;
    void JumpCursorTo(const GenPoint& point) override;
    void RequestRedraw() override;
    void UpdateAllViews(int hint) override;
    void InvalidateBoardArea() override;

private:
    QenMainFrame& frame;
};
