#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/DrawObj.h"

#include <cstdint>

class AppPoly;
class ComponentPin;
class LayerMgr;
class PadShapeObj;
class QenPadStyle;

namespace hostlink {
class PadOwner;
class PlacementDesign;
}  // namespace hostlink

// One pad of a pattern graphics: placed at a location with an angle, drawn with the shape
// its pad style gives for the layer being shown. The placed component whose graphics hold
// the pad is its owner; nets take pads with a net id as their nodes. Pads are never
// stored in a design file. A pad belongs to one design, whose sets it finds its style,
// its shapes and its owner's definition in, active or not.
class QenPad : public DrawObj {
public:
    // Mirror states (the display flags' side bits); the host's 255 arrives as kMirroredByHost.
    static constexpr int kNotMirrored = 0;
    static constexpr int kMirrored = 1;
    static constexpr int kMirroredByHost = 2;
    // The electrical type of a power pin.
    static constexpr int kPowerPinType = 10;

    // A pad of the design (null: of none, and nothing of a design is found).
    QenPad(hostlink::PlacementDesign* design, const GenPoint& location, int angle, int padStyleId, int padNumber);
    ~QenPad() override;
    QenPad(const QenPad&) = delete;
    QenPad& operator=(const QenPad&) = delete;

    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
    bool IsNetNode() const override;
    // Selects the pad whatever the pattern.
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    void SetHighlight(std::uint8_t colour) override;
    void ComputeBoundingBox() override;
    bool IntersectsRect(const GenRect* rect) override;
    // Inside the bounding box, edges included.
    bool HitTest(const GenPoint* pt) override;
    // Same design, location, angle, style, number and base state; no owner.
    DrawObj* Clone() override;
    // Mode 0 picks the colour by the pad's state, a non-zero mode draws in `colour`.
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    // Draws in the background colour.
    void Erase(model::DrawPort* port) override;
    bool BeginPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool TrackPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool EndPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool CommitMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    // A mirrored pad turns the other way: its angle grows by 3600 - angle.
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    // Mirrors the location about the vertical line through the axis point (when given)
    // and toggles the mirror state.
    bool Flip(const GenPoint* axis, int) override;
    bool GetSnapPoint(GenPoint* io) override;

    // The pin the pad stands for in its owner's definition, "Unused" without one.
    AString GetPinName() const;
    // A connected pad of a power pin, while the display marks such pads.
    bool IsPowerPad() const;
    std::uint8_t GetHighlight() const { return highlight; }
    using DrawObj::GetHighlight;
    bool IsMirrored() const { return GetMirrored() != kNotMirrored; }
    void SetMirrorState(int state);

    // The layer and the shape the pad shows while `layers`' current layer is shown, given
    // the style; false when nothing is drawn.
    bool ChooseLayerAndShape(const QenPadStyle& style, LayerMgr& layers, int* layerId, int* shapeId) const;
    hostlink::PlacementDesign* GetDesign() const { return design; }

    AppPoint location;
    std::int32_t angle;
    std::int32_t padStyleId;
    // 1-based within the pattern graphics; the pad index of the pad-to-pin table is one less.
    std::int32_t padNumber;
    hostlink::PadOwner* owner = nullptr;

private:
    hostlink::PlacementDesign* design;

    void MoveBoth(const GenPoint& offset);
    std::uint32_t ChooseColour(int mode, std::uint32_t colour, int layerId) const;
    void DrawShape(model::DrawPort& port, int shapeType, int x, int y, int w, int h, int angle, bool outline) const;
    void DrawPolygon(model::DrawPort& port, AppPoly& poly, bool outline) const;
    void DrawCross(model::DrawPort& port, int x, int y, int w, int h, int angle) const;
    // The pin of the owner's definition mapped to this pad; null without one.
    const ComponentPin* FindPin() const;
};

// Sets or clears the dragging state of any drawable.
void SetDragging(DrawObj* object, bool dragging);
