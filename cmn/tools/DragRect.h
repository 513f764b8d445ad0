#pragma once

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenPoint.h"

#include <cstdint>

// The rubber-band rectangle the select tool stretches from a fixed corner while the
// user drags out a selection box or moves a selection. It is drawn with the XOR pen on
// its port, so drawing it a second time takes it off the screen again; the
// shown flag keeps the two in step.
class DragRect : public AppPoly {
public:
    // The pen style of a dotted outline.
    static constexpr int kDotted = 2;

    // Reported: a rectangle without an anchor is never meant to be made.
    DragRect();
    // The degenerate rectangle at the anchor, shown at once in the port (the port of the
    // view it is dragged in; a port gone before the outline draws nothing more).
    DragRect(model::DrawPort* port, int anchorX, int anchorY, COLORREF penColour, int penStyle);
    // Takes a shown outline off the screen.
    ~DragRect() override;
    DragRect(const DragRect&) = delete;
    DragRect& operator=(const DragRect&) = delete;

    void Show();
    void Hide();
    bool IsShown() const { return shown; }
    // Draws the outline on another port from now on (the port of the view a drag goes on
    // in): a shown outline comes off the port it was drawn on and shows on the new one.
    void MoveToPort(model::DrawPort* to);
    // Moves the free corner to (x, y), redrawing the outline; false (and nothing changed)
    // while the outline is hidden. Otherwise the answer of the active view's software
    // cursor as it is restored after the redraw (false without an active view).
    bool StretchTo(int x, int y);
    // Anchors a hidden outline at the box's first corner and spans the box; a shown
    // outline is reported and left as it is.
    void SetBox(const GenRect& box);
    // Draws the outline once with the XOR pen; nothing without a port.
    void DrawXor();
    // The corner opposite the anchor. A coordinate of the anchor that lies on neither
    // side of the box is reported and leaves that coordinate of out as it was.
    void GetDraggedCorner(GenPoint* out) const;

    const GenPoint& GetAnchor() const { return anchor; }
    COLORREF GetPenColour() const { return penColour; }
    int GetPenStyle() const { return penStyle; }

private:
    model::PortRef port;
    bool shown = false;
    COLORREF penColour = 0;
    GenPoint anchor;
    int penStyle = 0;
};
