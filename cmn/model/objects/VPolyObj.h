#pragma once

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/DrawObj.h"

#include <cstdint>
#include <memory>

class FileObj;
class RptWritr;

// A drawable object whose geometry is one closed polygon: the base of the plain
// polygon, the room and the keepout polygon. It keeps the drawable kind 2; its
// subclasses set their own.
//
// The polygon closes implicitly (the last vertex joins the first) and a polygon the
// object has normalised runs counter-clockwise. The object's box is the polygon's box.
//
// Edit handles: while an object shows its handles, the design's handle list holds two
// handles per vertex, V0, M01, V1, M12, ..., V(n-1), M(n-1)0, where Vi sits at vertex i
// and Mij at the midpoint of the edge from vertex i to vertex j. Handle position k
// stands for vertex k/2 when k is even and for the edge after vertex (k-1)/2 when odd.
class VPolyObj : public DrawObj {
public:
    static constexpr int kExchangeItemKind = 51;
    // GetPolygon's modes: 0-3 build an outline, 4 and 5 answer the polygon as it is.
    static constexpr int kMaxOutlineMode = 5;
    // Port messages: the outline cannot be built, the pen is too wide for the polygon.
    static constexpr int kOutlineFailedMessage = 5201;
    static constexpr int kTooSmallMessage = 5202;

    VPolyObj();
    // Kind, serial number, fixed state, box, net, layer, display flags, highlight and
    // a deep copy of the polygon; no connection list or dimension links.
    VPolyObj(const VPolyObj& src);
    VPolyObj& operator=(const VPolyObj&) = delete;
    ~VPolyObj() override;

    // The base fields of this object and its polygon into dst.
    bool CopyTo(VPolyObj* dst) const;

    // Record 11 (empty), the polygon (record 5 and one record 4 per vertex), then the
    // drawable base record. Read starts on the loaded record 11; a record 11 that still
    // holds data (a byte and a string from older files) is read past.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // Same kind and the same vertices in the same cyclic order.
    bool IsEqual(const DrawObj* other) const override;
    // Selects the object whatever the pattern.
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    void ComputeBoundingBox() override;
    // The outline grown by expand (> 0) or shrunk by -expand (< 0); the third argument
    // is handed to the outlines of the edges. With the design's round-corner option on,
    // corners that turn outwards are rounded; otherwise the outline is the union (or,
    // when shrinking, the difference) of the edges' outlines with the polygon.
    // A query: the object's own polygon is left as it is.
    bool GetPolygon(AppPoly* out, int expand, int option, int mode) const override;
    bool ShowHandles(bool show) override;
    void DrawHandles(model::DrawPort* port) override;
    void EraseHandles(model::DrawPort* port) override;
    bool HitHandle(const GenPoint* pt) override;
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    // Draws for print and metafiles: the pen's outer edge follows the outline and the
    // fill stays inside the stroke.
    void Render(model::DrawPort* port) override;
    void Erase(model::DrawPort* port) override;
    bool WriteReport(RptWritr* writer, int units, const char* prefix, bool outline, int) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    // The limit rectangle is not used.
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    // Refused while a vertex or handle drag runs; the centre must be given.
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    // Nothing changes (true) while a vertex or handle drag runs.
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    bool Flip(const GenPoint* axis, int) override;
    bool UnpackFromExchange() override;
    // One header item and one item per vertex, each of kind 51 and closed with endTag.
    bool PackToExchange(int, int endTag) override;

    // Fills the design's handle list with this object's handles and makes it the owner.
    virtual bool CreateVertexHandles();
    // The polygon with the port's current pen and brush.
    virtual void DrawPolygon(model::DrawPort& port);
    // The first handle of the design's list, whoever owns it, whose pick square holds
    // pt: its centre, position / 2 and whether it is a vertex handle.
    virtual bool HitVertexHandle(const GenPoint* pt, GenPoint* outPt, int* outIndex, bool* outIsVertex);
    // A copy of src; normalised when asked. The answer is the copy's.
    virtual bool SetPolygon(const AppPoly* src, bool normalise);
    // Appends pt unless it repeats the last or the first vertex (not an error).
    virtual bool AddVertex(const GenPoint* pt);
    // During placement, commits the rubber-band point at pt and starts a new one.
    virtual bool AddPlacementVertex(model::DrawPort* port, const GenPoint* pt);
    // During placement, takes back the last committed vertex.
    virtual bool RemovePlacementVertex(model::DrawPort* port);
    virtual bool SetRectangle(const GenPoint* p1, const GenPoint* p2);

    // Empties the design's handle list; false when there is none.
    bool DeleteVertexHandles();
    bool CopyPolygonTo(AppPoly* out) const;
    void SetVertex(const GenPoint* pt, int index);
    long double ComputeArea() const;
    // The polygon touches or crosses itself: a vertex within 1 unit of an edge it is
    // not on, or two edges that fold.
    bool IsSelfIntersecting() const;
    // Fewer than 3 vertices, or two consecutive edges that overlap collinearly.
    bool IsDegenerate() const;
    // The outline of GetPolygon made from the outlines of the edges.
    bool OffsetByEdgeOutlines(AppPoly* out, int expand, int option) const;
    // As GetPolygon with rounded corners, except that corners turning outwards by at
    // most cornerLimit (tenths of a degree, 1800-3599) are mitred.
    bool GetMitredPolygon(AppPoly* out, int expand, int, int mode, int cornerLimit) const;
    // The pen covers the polygon's box (or, with checkEdges, some edge); the port that
    // draws it says so.
    static bool IsTooSmallForPen(const AppPoly* poly, int penWidth, bool checkEdges, model::DrawPort& port);

    // The drag of one vertex or handle, shared by every polygon object: the index of
    // the dragged vertex (or the room's handle code), -1 when none; and the polygon as
    // it was when the drag began.
    static int& DragIndex();
    static std::unique_ptr<AppPoly>& DragBackup();
    // Where the pointer is during a move: the press point plus the offsets tracked
    // since (the move steps are handed offsets, not pointer positions).
    static GenPoint& DragPointer();

    AppPoly polygon;

protected:
    // The grown or shrunk outline; corners turning outwards by at most cornerLimit are
    // mitred, the others rounded.
    bool OffsetOutline(AppPoly* out, int expand, int cornerLimit) const;
    bool OwnsHandles() const;
};
