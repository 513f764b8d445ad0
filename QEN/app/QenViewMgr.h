#pragma once

#include "cmn/framework/ViewMgr.h"

#include <cstdint>
#include <vector>

class QenView;
class DrawObj;
class Layer;

// QEN's view manager: it draws the placement design in its own layer order, rooms first,
// then the placement-area overlay, the connections, the side that is not current, the
// current side and the connections once more, so that they lie above both sides, and
// highlighted and selected objects on top of everything. A design from the schematic
// editor is never drawn.
class QenViewMgr : public ViewMgr {
public:
    static constexpr int kConnectionLayer = 0;
    static constexpr int kRoomLayer = 3;
    // A deferred list that cannot take an object.
    static constexpr int kListFullMessage = 5139;
    // Rooms of no known placement side: blue 128.
    static constexpr std::uint32_t kOtherSideRoomColour = 0x800000;
    // The redraw interrupt is polled after every this many objects.
    static constexpr int kPollEvery = 5;

    QenViewMgr() = default;

    void RedrawArea(model::DrawPort* port, const GenRect* area, const GenRect& window) override;

    // Draws the layer's objects of the area (all of them when they lie inside the window
    // and the area); `kinds` is a zero-terminated list of the kinds to draw, null for all.
    // Selected and highlighted objects wait in the deferred lists. False when the redraw
    // was interrupted (both lists are then empty) or a list could not take an object.
    bool DrawLayerObjects(model::DrawPort* port, Layer* layer, const GenRect* area, const GenRect& window,
                          const int* kinds);
    // Draws the deferred highlighted objects in their own colours, then the selected ones
    // in the selection colour; false when interrupted.
    bool DrawDeferred(model::DrawPort* port);

    const std::vector<DrawObj*>& GetDeferredSelected() const { return deferredSelected; }
    const std::vector<DrawObj*>& GetDeferredHighlighted() const { return deferredHighlighted; }

private:
    // Draws one object of a layer now, or files it in a deferred list; false when a list
    // could not take it.
    bool DrawOrDefer(model::DrawPort* port, DrawObj& obj);
    // Polls the redraw interrupt after every fifth object; on an interrupt both lists are
    // emptied and the answer is true.
    bool Interrupted(int* count);
    void FillPlacementArea(QenView& view, model::DrawPort* port);
    void EmptyDeferred();

    std::vector<DrawObj*> deferredSelected;
    std::vector<DrawObj*> deferredHighlighted;
    // The world units per pixel the overlay was last computed for.
    double overlayScale = 0;
};
