#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "gen/GenPoint.h"

#include <cstdint>

// The base of the drawing objects that stand for one point of the design rather than an
// area: a marker of fixed size drawn around a position. It gives the position, the box,
// placing, moving, turning and mirroring, hit testing, the context menu and the record;
// a subclass gives the marker's colours, its shape and its size.
//
// While the dragging bit is set (between BeginPlace and EndPlace, BeginMove and EndMove)
// the marker is drawn in XOR, so erasing draws it a second time.
//
// Record: type 4 with the position (the AppPoint record), then the DrawObj records.
// Subclasses put their own records in front.
class VPointObj : public DrawObj {
public:
    // Kept for the callers that size their markers by the usual reference-point size.
    static constexpr std::int32_t kDefaultSize = 254000;

    VPointObj();
    explicit VPointObj(const GenPoint& p);
    VPointObj(const VPointObj& other) = default;
    ~VPointObj() override = default;

    // Entered with the type-4 record loaded and read from its start.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // The same kind at the same position.
    bool IsEqual(const DrawObj* other) const override;
    // True unless both visibility bits are clear (see GetVisibleState).
    bool IsVisible() const override;
    void ComputeBoundingBox() override;
    // Empties the polygon: a point has no area.
    bool GetPolygon(AppPoly* out, int layer, int expand, int mode) const override;
    // Edges touching count as overlap.
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Erase(model::DrawPort* port) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    // Track and end steps move by the offset given (a step since the last call).
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    // No workspace test.
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    // Mirrors the position about the centre's x (when there is a centre) and toggles
    // the mirror state.
    bool Flip(const GenPoint* centre, int) override;
    // The object menu without its first item.
    APopupMenu* CreateContextMenu() override;
    bool GetSnapPoint(GenPoint* io) override;

    // Draws (draw true) or erases the marker.
    virtual void DrawMarker(model::DrawPort* port, bool draw, bool useColour, int colour) = 0;
    // The marker's lines in the pen already selected.
    virtual void DrawMarkerShape(model::DrawPort* port) = 0;
    // The marker's width and height in application units.
    virtual std::int32_t GetMarkerSize() const = 0;

    // 0 when both visibility bits are clear, -1 when only the second is set, else 1.
    int GetVisibleState() const;
    // The base copy into the destination; true.
    bool CopyTo(VPointObj* destination) const;

    // Shows or hides the point (both visibility bits); nothing is drawn.
    void SetShown(bool shown);
    const GenPoint& GetPosition() const { return position; }
    // Moves the point and its box; nothing is drawn.
    void SetPosition(const GenPoint& point);

    GenPoint position;
};
