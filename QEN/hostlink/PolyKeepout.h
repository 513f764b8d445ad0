#pragma once

#include "cmn/model/objects/VPolyObj.h"

#include <cstdint>

// A keepout area of the host design: a polygon on a layer, or on no layer (layer id 0).
// The placement view shows it, but nobody selects, moves, places, edits or copies it,
// and it is never stored in the design file. The load sets its polygon and layer.
class PolyKeepout : public VPolyObj {
public:
    PolyKeepout();
    PolyKeepout(const PolyKeepout&) = delete;
    PolyKeepout& operator=(const PolyKeepout&) = delete;
    ~PolyKeepout() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    bool IsVisible() const override;
    // Both leave the keepout unselected, whatever is asked.
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    bool GetPolygon(AppPoly* out, int expand, int option, int mode) const override;
    DrawObj* Clone() override;
    // Mode 0 picks the colour by state: selected, highlighted, fixed; otherwise a keepout
    // on a layer takes that layer's colours and one on no layer the keepout colour. Any
    // other mode draws in the colour given. A dragged keepout draws in its own colours.
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    APopupMenu* CreateContextMenu() override;
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int extra) override;
};
