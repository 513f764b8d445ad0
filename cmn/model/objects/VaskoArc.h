#pragma once

#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/objects/DrawObj.h"

#include <cstdint>

class AppPoly;
class FileObj;
class RptWritr;
class Shape;

// The drawable arc of a design: a circular arc of a given width on one layer,
// optionally part of a net. Its geometry runs counter-clockwise from the start point to
// the end point; equal start and end angles make a full circle.
//
// An arc also serves as the pattern of the properties dialog: a width of -1 or a set
// indeterminate bit means "differs among the selected arcs, leave it".
class VaskoArc : public DrawObj {
public:
    static constexpr int kMaxWidth = 100000000;
    // The layer whose arcs have no width in clearance tests, on every layer.
    static constexpr int kCentreLineLayer = 3;
    // Outline modes of GetPolygon: 0 and 1 alike, 2 and 3 finer, 4 and 5 the box.
    static constexpr int kOrthogonalShape = 1;
    // No arc polygon gets more vertices per full turn than this.
    static constexpr int kMaxStepsPerTurn = 4096;
    // Indeterminate bits of a pattern.
    static constexpr std::uint8_t kMixedCenterX = 0x01;
    static constexpr std::uint8_t kMixedCenterY = 0x02;
    static constexpr std::uint8_t kMixedStart = 0x04;
    static constexpr std::uint8_t kMixedEnd = 0x08;
    static constexpr std::uint8_t kMixedRadius = 0x10;
    static constexpr std::uint8_t kMixedWidth = 0x20;

    // An empty arc (all three points at the origin) of that width.
    explicit VaskoArc(int width);
    VaskoArc(const VaskoArc&) = delete;
    VaskoArc& operator=(const VaskoArc&) = delete;
    ~VaskoArc() override = default;

    // Width first, then the centre and the two points by angle, then the box.
    static VaskoArc* VaskoArcFromGeometry(GenPoint center, int radius, int startAngle, int endAngle, int width);
    // Width 1; the arc from start to end whose centre is the hint projected onto the
    // chord's perpendicular bisector.
    static VaskoArc* VaskoArcFromChord(const GenPoint& hint, const GenPoint& start, const GenPoint& end);
    // Width and geometry of src only: no base state, no links, not reversed.
    static VaskoArc* VaskoArcCopy(const VaskoArc& src);

    // Base state, width, geometry and reversed flag of src.
    VaskoArc* CopyFrom(const VaskoArc& src);
    // CopyFrom into dst, then the dimension links.
    bool CopyTo(VaskoArc* dst) const;
    DrawObj* Clone() override;

    // Record type 10 (int32 width, byte reversed), the arc's records, then the drawable
    // base record. Read starts on the loaded type-10 record; a record without the
    // reversed byte reads it as 0. A partly read arc is not rolled back.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    // Same kind, same width, same three points.
    bool IsEqual(const DrawObj* other) const override;
    // Sets the selected bit (never clears it) when pattern is an arc whose width is -1
    // or this width and whose fixed state matches (a mixed pattern matches any).
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    // The band of the arc's width: its end points grown by half the width and the
    // extreme points of the quadrants it passes.
    void ComputeBoundingBox() override;

    // The outline grown by expand. Modes 0-3 follow the arc (finer for 2 and 3), 4 and 5
    // give the box grown by expand; a negative expand or another mode appends nothing.
    // A full circle gives a disc. The third argument is not used.
    bool GetPolygon(AppPoly* out, int expand, int ignored, int mode) const override;
    // The union of octagons along an octagonal path of the arc, grown by clearance; mode
    // 1 asks for an orthogonal-only polygon. Null on another layer than the arc's (arcs
    // on layer 3 have a zero-width shape on every layer) and when mode 1 cannot be met.
    Shape* CreateShape(int layerId, int clearance, int mode) override;
    bool IntersectsRect(const GenRect* r) override;
    // p lies in the band within the sweep, in a round end cap, or on one of the arc's
    // own edit handles.
    bool HitTest(const GenPoint* p) override;

    // When visible: the arc in its colour (white XOR while dragged; useColour draws in
    // colour instead of the arc's own), then the handles it owns.
    void Draw(model::DrawPort* port, int useColour, std::uint32_t colour) override;
    // A pen of the arc's width in black, for output ports.
    void Render(model::DrawPort* port) override;
    // Removes the XOR image while dragged; otherwise its handles, then the arc in the
    // background colour.
    void Erase(model::DrawPort* port) override;
    // Draws the arc in halves until each piece measures at most kMaxPieceSize device
    // units (the square root of radius x width x sweep).
    void DrawInPieces(model::DrawPort* port);
    static constexpr int kMaxPieceSize = 372;

    // A fixed arc and an arc of a net show no handles (true); otherwise a handle at the
    // start point, the middle of the sweep and the end point.
    bool ShowHandles(bool show) override;
    void DrawHandles(model::DrawPort* port) override;
    void EraseHandles(model::DrawPort* port) override;
    bool HitHandle(const GenPoint* p) override;

    bool WriteReport(RptWritr* writer, int units, const char* prefix, bool plain, int width) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;

    // Three-point placement: BeginPlace at the first point, TrackPlace to the second,
    // PlaceChordEnd there, TrackCentre with the centre, EndPlace at the centre. Rubber
    // lines join the chord ends to the cursor, then both chord ends to the centre;
    // SwapPlacementEnds moves the arc to the other side of the chord meanwhile.
    bool BeginPlace(model::DrawPort* port, const GenPoint* p) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* p) override;
    bool PlaceChordEnd(model::DrawPort* port, const GenPoint* p);
    bool TrackCentre(model::DrawPort* port, const GenPoint* p);
    bool EndPlace(model::DrawPort* port, const GenPoint* p) override;
    bool SwapPlacementEnds(model::DrawPort* port, const GenPoint* hint);
    // Ends a placement without a result: the arc and the rubber lines are erased, the
    // rubber lines deleted and the arc no longer dragged.
    void CancelPlace(model::DrawPort* port);
    // Quarter-arc placement for the orthogonal drawing modes 2 to 7: from the first
    // point to the cursor through the corner the mode gives.
    bool BeginPlaceAt(model::DrawPort* port, const GenPoint* p);
    bool TrackQuarterArc(model::DrawPort* port, const GenPoint* p, int orthoMode);
    bool EndQuarterArc(model::DrawPort* port);

    // A pick in one of the arc's own handles drags it (start angle, end angle or
    // radius); elsewhere the whole arc moves. The handles are removed before the move.
    // The dragged point is the pick moved by the offsets tracked since.
    bool BeginMove(const GenPoint* p, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect*) override;
    bool EndMove(int, const GenPoint* offset, const GenRect*) override;
    bool MoveBy(const GenPoint* offset, const GenRect* ignored) override;
    // About pivot, the arc's centre without one; refused with a beep during a handle
    // drag.
    bool Rotate(int angle, const GenPoint* pivot, const GenRect*) override;
    bool Rotate90(const GenPoint* pivot, const GenRect*) override;
    // Mirrors about the vertical line through axis, the centre without one; refused
    // with a beep during a handle drag.
    bool Flip(const GenPoint* axis, int) override;

    // Copies the pattern's values whose indeterminate bits are clear; false when
    // pattern is no arc.
    bool ApplyProperties(const DrawObj* pattern) override;
    // The pattern of the selected arcs after the arc dialog, owned by the caller; null
    // when the selection holds another object or the dialog is cancelled. In defaults
    // mode the environment's default arc, which stays its, after OK or Cancel.
    DrawObj* EditProperties(bool fromSelection, SelectTool* selection, int defaults) override;
    APopupMenu* CreateContextMenu() override;
    // The arc-width macro command: false for another command; otherwise true, with the
    // macro error reported when the arguments are bad or the width cannot be applied.
    static bool HandleWidthMacro(const char* command, int argc, const char* const* target,
                                 const char* const* value);

    // An arc of a net whose width is the current grid value goes out, while the
    // design's exchange mode has state 0 and its switch on, as one item of kind 28 per
    // segment of its centre line: x1, y1, x2, y2, width, layer + 1, net + 1, a lock
    // byte (flag, or a net that may not be ripped up) and a zero byte. Any other arc
    // goes out as the outline GetPolygon(0, 0, 0), a polygon object of its layer and net.
    bool PackToExchange(int flag, int tag) override;
    static constexpr int kExchangeSegmentKind = 28;

    void GetGeometry(GenPoint* center, int* radius, int* startAngle, int* endAngle, int* width) const;
    GenPoint Center() const { return arc.center; }
    // -1 (a pattern's "leave it") or 0 up to kMaxWidth; the box follows unless -1.
    void SetWidth(int newWidth);
    int GetWidth() const { return width; }
    // -1 or above 0; the box follows.
    void SetRadius(int radius);
    // The box is not recomputed.
    void MoveCenterTo(GenPoint p);
    // pi * sweep * R / 1800; a full circle is 2 pi R.
    long double GetLength() const;

    // Appends the centre-line points from the start angle to the end angle in steps of
    // step radians (0: a chord of 50 mils at the outer edge).
    bool ToPolygon(AppPoly* out, double step) const;
    // The step angle of an outline of expansion h around a centre line of radius r, with
    // a tolerance of 20, 10 or 5 per cent of h for modes 1, 2 and 3: at most
    // kMaxStepsPerTurn steps per turn, also where the tolerance cannot be computed.
    static double ArcStepAngle(int h, int r, int mode);
    // The logical first end (the end point of a reversed arc), else the other end,
    // within half the width of pick.
    bool SnapToEndpoint(const GenPoint* pick, GenPoint* out) const;
    // The logical first and last ends.
    void GetFirstPoint(GenPoint* out) const;
    void GetLastPoint(GenPoint* out) const;

    std::int32_t width = 0;
    AppArc arc;
    std::uint8_t reversed = 0;
    std::uint8_t indeterminate = 0;

private:
    bool WriteBulgeReport(RptWritr* writer, int units, const char* prefix);
    void DrawArc(model::DrawPort* port, bool useColour, std::uint32_t colour);
    bool PackSegmentsToExchange(bool locked, int tag);
    bool OwnsHandles() const;
    // Erases the rubber lines and deletes them.
    static void DropRubberLines(model::DrawPort* port);
    // Two new rubber lines from the chord ends to the centre.
    bool MakeRubberLines(model::DrawPort* port);
    bool GetDiscPolygon(AppPoly* out, int expand, double step) const;
    bool GetBandPolygon(AppPoly* out, int expand, double step) const;
    Shape* CreateOctagonShape(int size, int mode) const;
};
