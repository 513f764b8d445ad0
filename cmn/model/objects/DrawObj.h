#pragma once

#include "cmn/model/objects/ConnectedObjects.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class APopupMenu;
class AppPoly;
class NetConnectivityGraph;
class RptWritr;
class SelectTool;
class Shape;
class StyleObj;

namespace model {
class DisplayLinks;
class DrawPort;
}  // namespace model

// The base of every object that has a place in the drawing: lines, arcs, polygons,
// rooms, keepouts, texts and attributes, pads, placed components, from-to lines,
// reference points, dimensions and documentation objects. It holds what all of them
// share (bounding box, net and layer, selection, visibility, mirroring, highlight,
// fixed state, the net's links through it, the connection list and the dimension
// links) and fixes the operations through which views, tools, nets, the spatial index
// and the file code handle any drawable object. Its record (type 2, then the box as a
// type-3 record) ends every drawable object's record chain.
class DrawObj : public VaskoObj {
public:
    // State byte.
    static constexpr std::uint8_t kFixedMask = 0x03;
    static constexpr std::uint8_t kStateFlag = 0x04;
    // Fixed states; kMixed is the value of a pattern object whose selection differs.
    static constexpr int kFree = 0;
    static constexpr int kFixed = 1;
    static constexpr int kMixed = 2;

    // Display flags.
    static constexpr std::uint8_t kSelected = 0x01;
    static constexpr std::uint8_t kDragging = 0x02;
    static constexpr int kVisibilityShift = 2;
    static constexpr int kMirroredShift = 4;
    static constexpr std::uint8_t kVisibilityMask = 0x03 << kVisibilityShift;
    static constexpr std::uint8_t kMirroredMask = 0x03 << kMirroredShift;
    // The select tool's working mark while it walks a selection.
    static constexpr std::uint8_t kSelectToolMark = 0x80;

    // The bits of the connectivity marks that the net, its graph and the exchange
    // reader use; the others stay clear.
    static constexpr std::uint8_t kNetMarkMask = 0x0F;

    DrawObj();
    // Takes kind, serial number and every shared field of the source, and its own
    // copies of the dimension links; the connection list starts empty.
    DrawObj(const DrawObj& other);
    DrawObj& operator=(const DrawObj&) = delete;

    ~DrawObj() override;
    // Reads record type 2 (the record the store is positioned on) and the type-3
    // record with the bounding box that follows it. Shorter records of older versions
    // are accepted.
    bool Read(FileObj* store) override;
    // Writes record type 2, with the dimension links only while the design's dimension
    // manager asks for them, and the type-3 record with the bounding box.
    bool Write(FileObj* store) override;
    virtual bool IsNetNode() const;
    virtual void SetNetId(int id);
    virtual bool IsEqual(const DrawObj* other) const;
    virtual bool ReservedOp1(int);
    virtual bool IsVisible() const;
    // Overrides set the selected bit when the object matches the pattern, whose
    // fields holding -1 (or the mixed value 2) match anything.
    virtual void SelectIfMatching(const DrawObj* pattern);
    virtual void SetSelected(bool selected);
    virtual int ReservedOp2(int, int);
    virtual void ReservedOp3(int);
    virtual void ReservedOp4(int);
    virtual bool ReservedOp5(int);
    virtual bool ReservedOp6(int);
    virtual bool ReservedOp7(int);
    virtual bool ReservedOp8(int);
    virtual int ReservedOp9(int, int, int);
    virtual AString* GetDisplayString(AString* out);
    virtual std::uint8_t GetHighlight(int) const;
    virtual void SetHighlight(std::uint8_t colour);
    virtual void SetDragging(bool dragging);
    // -1 stores the mixed state; any other value fixed when non-zero, else free.
    virtual void SetFixed(std::int8_t state);
    virtual void SetStateFlag(int flag);
    virtual void ComputeBoundingBox() = 0;
    // Fills out with the object's outline on the layer, grown by expand.
    virtual bool GetPolygon(AppPoly* out, int layer, int expand, int mode) const;
    // A clearance shape of the object on the layer, owned by the caller; null when none.
    virtual Shape* CreateShape(int layer, int clearance, int mode);
    virtual bool ReservedOp10(int);
    virtual void SetLayerId(std::int16_t id);
    virtual bool UsesStyle(const StyleObj* style) const;
    virtual void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle);
    virtual bool CheckStyle(const StyleObj* style);
    // Whether some edge of other's outline meets this object's region on the layer.
    virtual bool OverlapsPolygonOnLayer(int layer, int, const DrawObj* other);
    // The shape's polygon-overlap test against this object's outline on the layer.
    virtual bool IntersectsShapeOnLayer(int layer, int, Shape* shape);
    // Whether pt lies strictly inside this object's outline on the layer.
    virtual bool ContainsPointOnLayer(int layer, int, const GenPoint* pt);
    virtual bool CheckRoute();
    virtual bool CheckRouteState();
    virtual bool IsOrthoOr45();
    virtual bool IsOrthoOr45OnRoutingLayer();
    virtual bool EndpointsOnGrid();
    virtual bool ShowHandles(bool show);
    // Drawing, erasing and placing act on the port the caller holds (the view a tool works
    // in, a printed page, a metafile); without a port nothing is drawn.
    virtual void DrawHandles(model::DrawPort* port);
    virtual void EraseHandles(model::DrawPort* port);
    virtual bool HitHandle(const GenPoint* pt);
    virtual bool IntersectsRect(const GenRect* rect) = 0;
    virtual bool HitTest(const GenPoint* pt) = 0;
    // A new object (new serial number) with the same contents; the caller owns it.
    virtual DrawObj* Clone() = 0;
    // A clone that belongs to no net and is not fixed; null when Clone fails.
    virtual DrawObj* CloneWithoutNet();
    virtual void Draw(model::DrawPort* port, int mode, std::uint32_t colour) = 0;
    virtual void Render(model::DrawPort* port);
    virtual void Erase(model::DrawPort* port) = 0;
    virtual bool WriteReport(RptWritr* writer, int units, const char* prefix, bool, int);
    virtual bool WriteReportRecord(RptWritr* writer, const GenPoint* origin);
    // Asks the active view to repaint the object's box, widened by one device unit.
    virtual DrawObj* Invalidate(bool erase);
    virtual bool BeginPlace(model::DrawPort* port, const GenPoint* pt) = 0;
    virtual bool TrackPlace(model::DrawPort* port, const GenPoint* pt) = 0;
    virtual bool EndPlace(model::DrawPort* port, const GenPoint* pt) = 0;
    // The interactive move starts at pt; source is the object this dragged copy was made
    // from (or null), limit the drag rectangle (or null).
    virtual bool BeginMove(const GenPoint* pt, DrawObj* source, const GenRect* limit) = 0;
    virtual bool TrackMove(int, const GenPoint* offset, const GenRect* limit) = 0;
    virtual bool EndMove(int, const GenPoint* offset, const GenRect* limit) = 0;
    virtual bool CommitMove(int a, const GenPoint* offset, const GenRect* limit);
    virtual bool MoveBy(const GenPoint* offset, const GenRect* limit) = 0;
    virtual bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) = 0;
    virtual bool Rotate90(const GenPoint* centre, const GenRect* limit) = 0;
    virtual bool Flip(const GenPoint* axis, int);
    virtual bool GetTrackingText(char* buffer, int length, int);
    virtual bool ApplyProperties(const DrawObj* pattern);
    // The base context menu, owned by the caller; null when no menu can be made.
    virtual APopupMenu* CreateContextMenu();
    // The edited pattern object (owned by the caller), null when the user cancels, or
    // NoPropertyDialog() for an object that has no property dialog.
    virtual DrawObj* EditProperties(bool multiple, SelectTool* selection, int);
    virtual bool ReservedOp11(int*, int);
    virtual void ReservedOp12();
    virtual bool GetSnapPoint(GenPoint* io);
    virtual void ClearDimensionLinks();
    // Read the object back from, and write it into, the design's exchange stream.
    virtual bool UnpackFromExchange();
    virtual bool PackToExchange(int, int);
    // The n-th part (from 1) of a composite object under the pick point on the layer; null
    // when there is none. No object kind of this system has parts.
    virtual DrawObj* PartAt(const GenPoint& pick, int layerId, int n);
    // The owner side of a composite object's parts; the base owns none, so it allows
    // nothing and makes nothing.
    // A new object that stands for this owner with `replacement` in place of `part`
    // (with part as it is when replacement is null); null when the owner makes none.
    virtual DrawObj* MakeReplacement(DrawObj* part, DrawObj* replacement);
    // The part (already in place) changed its properties.
    virtual void NotePartChanged(DrawObj* part);
    // Takes the part (or the one standing for it in a replacement) out of the owner.
    virtual void DropPart(DrawObj* part);
    virtual bool AllowsPartCopy(DrawObj* part);
    virtual bool AllowsPartDelete(DrawObj* part);
    virtual bool AllowsPartEdit(DrawObj* part);
    // Whether the part may be moved on its own, and the owner of a moved copy of it: a
    // new object that stands for this owner with `copy` (which it then owns) in place of
    // `part`; null when the owner makes none.
    virtual bool MayMovePart(DrawObj* part);
    virtual DrawObj* OwnerForCopy(DrawObj* part, DrawObj* copy);
    // New objects, owned by the caller, that make up this composite object; false, with
    // out left empty, for an object that has no parts.
    virtual bool GetParts(std::vector<std::unique_ptr<DrawObj>>* out);

    // The answer of EditProperties for an object without a property dialog: the
    // all-bits-set pointer value, never a real object.
    static DrawObj* NoPropertyDialog();

    int GetConnectionCount() const;
    // Created empty on first use; null only when memory runs out.
    ConnectedObjects* GetConnectionList();
    void SetConnectionMark(int mark);
    // Copies box, layer, net, visibility and mirrored bits, fixed state and highlight.
    DrawObj* CopyBaseFrom(const DrawObj* src);

    // A link records that point `anchor` of dimension `dimensionId` is anchored here.
    bool AddDimensionLink(int dimensionId, int anchor);
    std::size_t GetDimensionLinkCount() const;
    // False, with out unchanged, for an index at or beyond the count.
    bool GetDimensionLinkId(unsigned index, int* out) const;
    bool GetDimensionLinkAnchor(unsigned index, int* out) const;
    bool RemoveDimensionLinks(int dimensionId);
    // Gives a copy the same links; an object without links leaves the copy's alone.
    bool CopyDimensionLinksTo(DrawObj* dst) const;

    // How an object picks the pen it draws with on screen. Every kind takes the same order:
    // dragged, XOR; a given colour; selected; highlighted; fixed; the layer's colour. The
    // display manager's two switches (dimmed colours, merge pen) then select `switchRop`.
    // Strokes (lines and arcs) and areas (polygons) differ only in these rules.
    struct PenRules {
        // The raster operation the display switches select.
        int switchRop;
        // The layer's display value that is the object's own colour.
        int layerEntry;
        // A dragged object drawn in a given colour is drawn in white all the same.
        bool draggedGivenColourWhite;
        // The merge pen leaves a drawing in the background colour (an erase) alone.
        bool backgroundKeepsRop;
        // The switches apply to the fixed-object colour as well as the layer's.
        bool switchFixedColour;
    };
    // Lines and arcs: the merge pen, layer value 2.
    static const PenRules kStrokePen;
    // Polygons: XOR where strokes merge, layer value 3, and no background exception.
    static const PenRules kAreaPen;
    struct Pen {
        std::uint32_t colour = 0;
        // The raster operation to select; 0 keeps the port's.
        int rop = 0;
        bool operator==(const Pen&) const = default;
    };
    // The pen of a drawing in `colour` (useColour) or in the object's own colour. Nets
    // have no colour of their own here: a member of a net takes its layer's colour.
    Pen ChoosePen(model::DisplayLinks& display, bool useColour, std::uint32_t colour, const PenRules& rules) const;

    int GetFixedState() const { return state & kFixedMask; }
    // The fixed state as compared among a selection: free, fixed (1 or 3) or mixed.
    int GetFixedTriState() const
    {
        const int fixed = GetFixedState();
        return fixed == kMixed ? kMixed : (fixed != kFree ? kFixed : kFree);
    }
    int GetVisibility() const { return (displayFlags & kVisibilityMask) >> kVisibilityShift; }
    int GetMirrored() const { return (displayFlags & kMirroredMask) >> kMirroredShift; }
    bool IsSelected() const { return (displayFlags & kSelected) != 0; }
    bool IsDragging() const { return (displayFlags & kDragging) != 0; }

    std::uint8_t state = 0;
    GenRect box;
    std::int32_t netId = 0;
    std::int16_t layerId = 0;
    std::uint8_t displayFlags = 1 << kVisibilityShift;
    std::uint8_t connectivityMarks = 0;
    std::uint8_t highlight = 0;
    // The net's chain of its members; maintained only by the net.
    DrawObj* nextInNet = nullptr;
    DrawObj* prevInNet = nullptr;
    // Undo step serials of the moments the object joined and left its net as a node.
    std::int32_t netJoinStamp = 0;
    std::int32_t netLeaveStamp = 0;

private:
    void SetVisibility(int value);
    void SetMirrored(int value);
    // The link count and the links; *read tells whether any were read.
    bool ReadLinks(FileObj* store, bool* read);
    bool WriteLinks(FileObj* store) const;

    struct DimensionLink {
        std::int32_t id;
        std::int32_t anchor;
        bool operator==(const DimensionLink&) const = default;
    };

    std::unique_ptr<ConnectedObjects> connections;
    // Held as pairs, so ids and anchors can never get out of step.
    // Held apart: few objects have links, and every pad and line carries this.
    using DimensionLinks = std::vector<DimensionLink>;
    const DimensionLinks& Links() const;
    std::unique_ptr<DimensionLinks> dimensionLinks;
};
