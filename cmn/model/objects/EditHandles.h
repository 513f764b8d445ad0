#pragma once

#include "cmn/model/objects/DrawPort.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <memory>
#include <vector>

// An edit handle: a point with a small pick square around it. The square's side is a
// little under half the height of a window caption, so handles grow with the system's
// font size; drawing paints it in white with the XOR pen, so drawing it twice removes it.
class Handle {
public:
    // A handle at (0, 0); reported, as every handle belongs at a vertex.
    Handle();
    explicit Handle(const GenPoint& position) : x(position.x), y(position.y) {}
    Handle(int x, int y) : x(x), y(y) {}

    // The pick square in world units on this port: its side is the caption height / 2 - 1
    // pixels (at least one), scaled by the port's vertical scale. Without a port the
    // side stays in pixels, which is reported.
    void GetPickRect(model::DrawPort* port, GenRect* out) const;
    // Paints the pick square's outline (scaled by this port) on the port, inside a draw
    // bracket.
    void Draw(model::DrawPort* port) const;
    // pt lies in the pick square on this port (borders included).
    bool Contains(model::DrawPort* port, const GenPoint* pt) const;
    GenPoint* GetPoint(GenPoint* out) const;

    std::int32_t x;
    std::int32_t y;
};

// The design's edit handles: the handles of the one object that shows them, that
// object's serial number (0 while no object shows handles), and the port the design's
// tools work on, which sizes the pick squares.
struct EditHandles {
    // Null while no object shows handles.
    std::unique_ptr<std::vector<Handle>> list;
    std::int32_t owner = 0;
    // Set with the tools' port; null once that port is gone.
    model::PortRef port;
};

// The active design's edit handles; null without an active design.
EditHandles* ActiveEditHandles();
// The active design shows the handles of the object numbered `owner`.
bool ShowsEditHandlesOf(std::int32_t owner);
// Draws the handles of `owner` (drawing them again erases them); nothing unless it owns
// the handles shown. An active design is expected.
void DrawEditHandlesOf(model::DrawPort* port, std::int32_t owner);
// One of the handles `owner` shows holds pt.
bool HitEditHandleOf(std::int32_t owner, const GenPoint* pt);
// The 1-based number of the active design's handle that holds pt; 0 when none does or
// none are shown.
int ActiveEditHandleAt(const GenPoint& pt);
// Takes the shown handles down and frees them of their owner; false when none are shown.
bool ReleaseEditHandles(EditHandles* handles);
