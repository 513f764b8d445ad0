#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "gen/GenLine.h"
#include "gen/GenPoint.h"

#include <cstdint>

class AppPoly;
class FileObj;
class RptWritr;
class Shape;

// The straight drawable segment of a design: two end points, a width, a line style
// and two end caps, on one layer and optionally part of a net. The from-to line of a
// net is a line of another kind that reuses most of this.
//
// A line also serves as the pattern of the properties dialog: a width or coordinate
// of -1, line style 3 and fixed state 2 then mean "differs among the selected lines,
// leave it".
//
// The box is the box of the end points grown by half the width after every change
// made through the line's own setters.
class Line : public DrawObj {
public:
    // Line styles.
    static constexpr int kContinuous = 0;
    static constexpr int kDashed = 1;
    static constexpr int kDotted = 2;
    static constexpr int kMixedStyle = 3;
    static constexpr int kMaxCap = 5;
    // Outline modes of GetPolygon.
    static constexpr int kSquareEnds = 0;
    static constexpr int kOctagonalEnds = 1;
    static constexpr int kGridOutline = 4;
    static constexpr int kGridOctagon = 5;
    static constexpr int kRoundEnds = 6;
    // The layer whose lines have no width in clearance tests.
    static constexpr int kCentreLineLayer = 3;
    static constexpr int kExchangeItemKind = 28;
    static constexpr int kExchangeValueCount = 7;

    // Both end points (0,0), caps 0, box empty. A negative width and a style outside
    // 0..2 are reported.
    Line(int width, int style);
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line() override = default;

    // No checks; the style may be 3 (a pattern); box computed.
    static Line* LineFromCoords(int x1, int y1, int x2, int y2, int width, int style);
    static Line* LineFromPoints(const GenPoint* a, const GenPoint* b, int width, int style);
    // The base fields, style word, width and end points of src, and src's box; no
    // dimension links.
    static Line* LineCopy(const Line* src);

    // Record type 8 (int32 width, int16 style word), both end points as point records,
    // then the drawable base record. Read starts on the loaded type-8 record; an older
    // record that ends after the width reads as style word 0. The box comes from the
    // base record.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    // Same kind, same width, same end points in either order.
    bool IsEqual(const DrawObj* other) const override;
    bool IsVisible() const override;
    // Sets the selected bit (never clears it) when pattern is a line whose width is -1
    // or this width and whose fixed state matches (a mixed pattern matches any).
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    void ComputeBoundingBox() override;

    // The outline of the line drawn with its width, grown by expand. Modes: 0 square
    // ends, 1-3 octagonal ends, 4 and 5 outlines on the active grid (5 with corners cut
    // at 45 degrees), 6 round ends (16 points); any other mode gives an empty outline.
    // The third argument is not used.
    bool GetPolygon(AppPoly* out, int expand, int ignored, int mode) const override;
    // A new clearance shape owned by the caller, or null when the line is on another
    // layer than layerId (lines on layers 0 and 3 count for every layer).
    Shape* CreateShape(int layerId, int clearance, int mode) override;
    // The line's outline grown by clearance overlaps other's outline (open test).
    bool OverlapsPolygonOnLayer(int clearance, int passedOn, const DrawObj* other) override;
    // The grown outline overlaps shape (open test).
    bool IntersectsShapeOnLayer(int clearance, int ignored, Shape* shape) override;
    // pt lies strictly inside the grown outline.
    bool ContainsPointOnLayer(int clearance, int ignored, const GenPoint* pt) override;
    bool CheckRoute() override;
    bool CheckRouteState() override;
    bool IsOrthoOr45() override;
    bool IsOrthoOr45OnRoutingLayer() override;
    bool EndpointsOnGrid() override;
    bool IntersectsRect(const GenRect* rect) override;
    // pt lies on the drawn line or on one of its edit handles.
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    // When visible: the segment in its colour (white XOR while dragged; useColour draws
    // in colour instead of the line's own), then the handles it owns.
    void Draw(model::DrawPort* port, int useColour, std::uint32_t colour) override;
    // A plain pen line of the line's width and style, for output ports.
    void Render(model::DrawPort* port) override;
    // Removes the XOR image while dragged; otherwise its handles, then the segment in
    // the background colour.
    void Erase(model::DrawPort* port) override;
    // The segment through the port; thin draws it one unit wide.
    void DrawLine(model::DrawPort& port, bool useColour, std::uint32_t colour, bool thin);

    // A fixed line shows no handles (true); otherwise creates or removes a handle on
    // each end point.
    bool ShowHandles(bool show) override;
    bool CreateHandles();
    bool DestroyHandles();
    // XOR drawing of the handles this line owns: drawing and erasing are one operation.
    void DrawHandles(model::DrawPort* port) override;
    void EraseHandles(model::DrawPort* port) override;
    // This line owns the shown handles and one of them contains pt.
    bool HitHandle(const GenPoint* pt) override;
    // out := the end point whose handle (of this line's) contains pt.
    bool FindHandleEndpoint(const GenPoint* pt, GenPoint* out) const;
    bool WriteReport(RptWritr* writer, int units, const char* prefix, bool single, int width) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    // Placement moves the second end point; the line is drawn in XOR meanwhile and the
    // caller draws the finished line.
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    // A pick on one of the line's handles grabs that end point; elsewhere the whole
    // line moves. The handles are removed before the move.
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* rect) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* rect) override;
    bool MoveBy(const GenPoint* offset, const GenRect* rect) override;
    bool MoveEndpointBy(bool firstEnd, const GenPoint* offset);
    bool RotateEndpoint(bool firstEnd, int angle, const GenPoint* centre);
    // Turns the end points (those inside rect when given) about centre, (0,0) without
    // one; refused with a beep while an end point is grabbed.
    bool Rotate(int angle, const GenPoint* centre, const GenRect* rect) override;
    bool Rotate90(const GenPoint* centre, const GenRect* rect) override;
    // Mirrors about the vertical line through axis; refused while an end is grabbed.
    bool Flip(const GenPoint* axis, int) override;
    bool MirrorX(int axis);
    bool MirrorY(int axis);
    bool MirrorEndpointX(bool firstEnd, const int* axis);

    // Copies the pattern's determinate values. False when pattern is no line, when
    // its width is negative but not -1, when the line ends with zero length, or when
    // its box covers the whole workspace.
    bool ApplyProperties(const DrawObj* pattern) override;
    // The pattern of the selected lines (selection mode) after the line dialog, owned
    // by the caller; null when the selection holds another object or the dialog is
    // cancelled. In defaults mode the environment's default line, which stays its.
    DrawObj* EditProperties(bool selectionMode, SelectTool* selection, int defaultsMode) override;
    // The line-properties macro command.
    static void RecordPropertiesMacro(int width, int style, bool selectionMode);
    // False for another command; otherwise true, with the macro error reported when
    // the arguments are bad or the pattern cannot be applied.
    static bool PlayPropertiesMacro(const char* command, int argc, const char* const* names,
                                    const char* const* values);
    APopupMenu* CreateContextMenu() override;

    // The place-line tool's orthogonal drawing mode (see ComputeOrthoCorner): the next
    // allowed mode, forward or backward, or the toggled one.
    static int CycleOrthoMode(bool toggle, bool forward, bool skipLastModes);
    // The corner of the two-segment path from `from` to `to` in the current mode:
    // codes 1 to 5 mean two segments through corner, 0, 6, 7 and 8 one segment.
    static int ComputeOrthoCorner(const GenPoint* from, const GenPoint* to, GenPoint* corner);
    // The lines share an end point and continue one another (horizontally, vertically
    // or, with allowDiagonal, at 45 degrees in one direction), or this line has no length.
    bool CanMergeWith(const Line* other, bool allowDiagonal) const;
    // The seven values x1, y1, x2, y2, width, layer + 1, net + 1, then two flag words.
    bool UnpackFromExchange() override;
    // An item of kind 28 with the seven values and two booleans, closed with endTag.
    bool PackToExchange(int forceFlag, int endTag) override;
    // Six values x1, y1, x2, y2, layer + 1, width; the exchange object must hold seven.
    bool UpdateFromExchange(model::DrawPort* port, bool draw);

    // Reports a width other than -1 or >= 0 and a style outside 0..2; sets the kind to 5.
    void Set(int x1, int y1, int x2, int y2, int width, int style);
    void SetWidth(int newWidth);
    int GetWidth() const { return width; }
    void SetLineStyle(int style);
    int GetLineStyle() const { return styleWord & kStyleMask; }
    void SetStartCap(int cap);
    int GetStartCap() const { return (styleWord >> kStartCapShift) & 0xF; }
    void SetEndCap(int cap);
    int GetEndCap() const { return (styleWord >> kEndCapShift) & 0xF; }
    // The width only when it is above 0.
    void SetCoordinates(int x1, int y1, int x2, int y2, int newWidth);
    void SetEndpoints(const GenPoint* a, const GenPoint* b, int newWidth);
    void GetEndpoints(GenPoint* a, GenPoint* b) const;
    GenPoint GetOneEndPoint() const { return first; }
    GenPoint GetOtherEndPoint() const { return second; }
    double GetLength() const;
    // Moves the end points lying in rect (borders included), both without one.
    bool StretchEndpointsInRect(const GenPoint* offset, const GenRect* rect);
    bool HasSameEndpoints(const Line* other) const;
    // A copy of the base fields, style word, width, end points and dimension links.
    bool CopyTo(Line* dst) const;

    // out := the end point within half the width of pick.
    bool SnapToEndpoint(const GenPoint* pick, GenPoint* out) const;
    // A net line in an octilinear direction on a routing layer.
    bool IsRouteSegment();
    // A route segment that is free, unmarked and on even coordinates.
    bool IsEditableRouteSegment();
    bool HasOddCoordinate() const;

    std::uint16_t styleWord = 0;
    std::int32_t width = 0;
    GenPoint first;
    GenPoint second;

private:
    static constexpr std::uint16_t kStyleMask = 0x000F;
    static constexpr int kStartCapShift = 8;
    static constexpr int kEndCapShift = 12;

    GenLine AsGenLine() const { return GenLine(first, second, width); }
    bool OwnsHandles() const;
    // Whether another line on this line's layer and net ends at point.
    bool IsJoinableAt(const GenPoint& point) const;
    bool IsHorizontal() const { return first.y == second.y; }
    bool IsVertical() const { return first.x == second.x; }
    bool GetRoundOutline(AppPoly* out, int half) const;
    bool GetGridOutline(AppPoly* out, int half, bool cutCorners) const;
    bool WriteCap(RptWritr* writer, int cap) const;
};
