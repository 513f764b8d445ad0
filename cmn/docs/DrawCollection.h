#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "gen/GenPoint.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Variant;

// A drawable object that owns an ordered group of other drawable objects and behaves
// as one: it is drawn, erased, selected, hit, moved, rotated, flipped, cloned, written
// and reported as a whole. Details, diagrams and tables are collections whose members
// are generated; a title sheet keeps collections of its own.
//
// Members are kept in insertion order, which is also drawing and file order. Record:
// type 98 (int16 rotation), the origin as a point record, the drawable base's records,
// the members' own records, and an end-of-list record.
class DrawCollection : public DrawObj {
public:
    static constexpr int kRecordType = 98;

    DrawCollection();
    DrawCollection(const DrawCollection&) = delete;
    DrawCollection& operator=(const DrawCollection&) = delete;
    ~DrawCollection() override;

    // Entered with the type-98 record read and unread; members come from the active
    // design's object reader until it answers the end of the list.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    bool IsVisible() const override;
    // Selects the collection whatever the pattern.
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    // Writes the byte straight into every member's highlight.
    void SetHighlight(std::uint8_t colour) override;
    void SetDragging(bool dragging) override;
    // A collection has no fixed state of its own.
    void SetFixed(std::int8_t state) override;
    // The union of the members' boxes; unchanged without members.
    void ComputeBoundingBox() override;
    // The box grown by `expand` on the collection's own layer; on any other layer the
    // all-zero rectangle.
    bool GetPolygon(AppPoly* out, int layer, int expand, int mode) const override;
    void SetLayerId(std::int16_t id) override;
    bool UsesStyle(const StyleObj* style) const override;
    void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle) override;
    bool CheckStyle(const StyleObj* style) override;
    // Overlap with the box, touching edges included.
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    void Draw(model::DrawPort* port, int useColour, std::uint32_t colour) override;
    void Render(model::DrawPort* port) override;
    void Erase(model::DrawPort* port) override;
    bool WriteReport(RptWritr* writer, int units, const char* prefix, bool, int) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    // Refuses (false, nothing moved) a move that takes the box outside the workspace;
    // a box on the workspace edge is accepted.
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    // Mirrors in x about the centre; the rotation stays.
    bool Flip(const GenPoint* centre, int) override;
    // A plain collection has no editable properties.
    bool ApplyProperties(const DrawObj* pattern) override;
    bool GetSnapPoint(GenPoint* io) override;

    // Adds a clone of the object (the caller keeps the object), out of any net and
    // selected like the collection; with offsetByOrigin the clone is moved by the
    // origin, so that a member built around (0, 0) lands around the origin.
    virtual bool AddMember(const DrawObj* object, bool offsetByOrigin);

    // Generates the members again from the object's own data (tables, diagrams); a plain
    // collection's members are its own, so it only recomputes its box.
    virtual bool Rebuild();

    void GetOrigin(GenPoint* out) const { *out = origin; }
    // Deletes every member; box, origin and rotation stay.
    void DeleteMembers();
    // The base fields, origin and rotation, and a clone of each member appended.
    bool CopyTo(DrawCollection* destination) const;
    // Moves the origin onto the point, members and box with it.
    void MoveTo(const GenPoint* point);
    // Replaces the arguments with the selection, highlight or fixed-object colour when
    // the collection has one of those states.
    void GetOverrideColour(const model::DrawPort* port, bool* useColour, std::uint32_t* colour) const;
    // As Draw, with fields drawn for the variant: fields that show variant data take it
    // from that variant.
    void DrawWithFields(model::DrawPort* port, bool useColour, std::uint32_t colour, Variant* variant);

    const std::vector<DrawObj*>& GetMembers() const { return members; }
    int GetRotation() const { return rotation; }

    GenPoint origin;
    // Tenths of a degree, 0..3599.
    std::int32_t rotation = 0;
    bool shown = true;

protected:
    // Draws every member in order; fields through their variant-aware drawing when a
    // variant is given.
    void DrawMembers(model::DrawPort* port, bool useColour, std::uint32_t colour, Variant* variant, bool variantFields);
    // Applies the transformation to each member in order, stopping at the first that
    // fails, with the box rebuilt from the origin and the members; the last answer.
    bool TransformMembers(const std::function<bool(DrawObj*)>& op);

    // A report's nested block: two more columns of indent, refused (false) when the
    // line would have no room left; and the indent taken back, never below zero.
    static bool RaiseReportIndent(RptWritr* writer);
    static bool LowerReportIndent(RptWritr* writer);
    // The report's text-style item and the opening of the next: the name of the style
    // id in the design's text-style manager, at most nameChars characters, empty when
    // the design has no such style.
    static bool WriteStyleReport(RptWritr* writer, std::int32_t textStyleId, std::size_t nameChars);

    std::vector<DrawObj*> members;
};
