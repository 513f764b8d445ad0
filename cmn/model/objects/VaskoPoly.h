#pragma once

#include "cmn/model/objects/VPolyObj.h"

// The polygon a user draws: placed vertex by vertex with a rubber band, moved whole,
// or reshaped by dragging a vertex or an edge midpoint. It is never fixed, and it
// refuses shapes that cross themselves.
class VaskoPoly : public VPolyObj {
public:
    VaskoPoly();
    VaskoPoly(const VaskoPoly&) = delete;
    VaskoPoly& operator=(const VaskoPoly&) = delete;
    ~VaskoPoly() override = default;

    // A plain polygon is never fixed.
    void SetFixed(std::int8_t state) override;
    DrawObj* Clone() override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    // False when no valid polygon was placed: fewer than 3 vertices, or edges crossing.
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    // On a handle of the polygon a vertex is dragged (an edge midpoint first becomes a
    // vertex); elsewhere the whole polygon moves.
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    // Dropping a vertex onto a neighbour removes it. A reshape that leaves fewer than 3
    // vertices or edges crossing is taken back, and the answer is false.
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    // Accepts any plain polygon; nothing is copied.
    bool ApplyProperties(const DrawObj* pattern) override;
    APopupMenu* CreateContextMenu() override;
    // For several selected polygons: a pattern the polygon dialog shows; null when the
    // selection holds anything else or the dialog is dismissed.
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int extra) override;
};
