#pragma once

#include "cmn/tools/VPointObj.h"

#include <cstdint>

// The reference point the select tool places for its selection (kind 48): the centre of
// the selection's turns and flips while it is shown. The tool owns its reference points
// as members and sets their positions, styles and visibility. Its box is the point
// itself; its marker keeps 10 device units from centre to edge at every zoom.
class SelectRefPoint : public VPointObj {
public:
    SelectRefPoint();
    explicit SelectRefPoint(const GenPoint& p);
    SelectRefPoint(const SelectRefPoint& other) = default;
    ~SelectRefPoint() override = default;

    void SetFixed(std::int8_t state) override;
    void ComputeBoundingBox() override;
    DrawObj* Clone() override;
    // Takes the position first, then starts the move.
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    // Drawing in XOR white while dragging, else in the selection colour; erasing in the
    // background colour. The colour arguments are not used.
    void DrawMarker(model::DrawPort* port, bool draw, bool useColour, int colour) override;
    void DrawMarkerShape(model::DrawPort*) override {}
    // The design's reference-point size.
    std::int32_t GetMarkerSize() const override;

    // The marker style, then the base state.
    bool CopyTo(SelectRefPoint* destination) const;
    // Style 0: a square with a cross; otherwise a cross inside a diamond.
    void DrawShape(model::DrawPort& port, std::uint32_t colour);

    // 0: a square with a cross (a free point); otherwise a diamond (the point sits on
    // an object).
    std::uint8_t markerStyle = 0;
};
