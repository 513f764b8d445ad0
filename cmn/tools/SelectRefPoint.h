#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "gen/GenPoint.h"

#include <cstdint>

// A point-like drawable object: shown exactly when its visibility bits (display flags
// bits 2 and 3) are not both clear; its snap point is its position; its outline is an
// empty polygon. Its box is a square of `size` around the position.
class VPointObj : public DrawObj {
public:
    // The default marker size: 100 mil.
    static constexpr std::int32_t kDefaultSize = 254000;

    VPointObj();
    VPointObj(const VPointObj& other) = default;
    ~VPointObj() override = default;

    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
    bool IsVisible() const override;
    bool GetSnapPoint(GenPoint* io) override;
    bool GetPolygon(AppPoly* out, int layer, int expand, int mode) const override;
    void ComputeBoundingBox() override;
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    bool BeginPlace(const GenPoint* pt) override;
    bool TrackPlace(const GenPoint* pt) override;
    bool EndPlace(const GenPoint* pt) override;
    bool BeginMove(const GenPoint* pt, int, int) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;

    // Shows or hides the point (its visibility bits); nothing is drawn.
    void SetShown(bool shown);
    const GenPoint& GetPosition() const { return position; }
    // Moves the point and its box.
    void SetPosition(const GenPoint& point);

    GenPoint position;
    std::int32_t size = kDefaultSize;

private:
    // The position where the current move began.
    GenPoint moveStart;
};

// The reference point the user places for the selection (kind 48): the centre of the
// selection's turns and flips while it is shown. Drawn as an XOR cross, so drawing it
// twice erases it.
class SelectRefPoint : public VPointObj {
public:
    SelectRefPoint();
    SelectRefPoint(const SelectRefPoint& other) = default;
    ~SelectRefPoint() override = default;

    DrawObj* Clone() override;
    void Draw(int mode, std::uint32_t colour) override;
    void Erase() override;

    // The marker sits on an object (the application's tool snaps it to one).
    bool onObject = false;
};
