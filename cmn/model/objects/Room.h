#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/VPolyObj.h"

#include <cstdint>
#include <vector>

using CStringVector = std::vector<AString>;

namespace model {
class RoomObserver;
// The active design's room observer while the design's change events are on; null
// otherwise (a missing design, change recorder or observer is reported).
RoomObserver* ActiveRoomObserver();
}  // namespace model

// A named, axis-aligned rectangle that is a placement region of the design: the
// components assigned to it, the board side they may be placed on, a fill style for
// display and attributes that carry its rules. Its polygon always has four vertices
// in the corner order P0 (xmin, ymin), P1 (xmax, ymin), P2 (xmax, ymax), P3 (xmin,
// ymax). It is resized through eight handles, never placed interactively, and posts
// design-change events when its components, side or name change.
//
// A room also serves as the pattern of an edit of several rooms: an empty name, fill
// style 0, side 0 and fixed state 2 then mean "leave it", and the keep-lists flag
// leaves the component lists alone.
class Room : public VPolyObj {
public:
    static constexpr std::uint8_t kRecordRoom = 126;
    static constexpr int kMaxNameLength = 20;
    // Placement sides (0 in a pattern: any).
    static constexpr int kSideTop = 1;
    static constexpr int kSideBottom = 2;
    static constexpr int kSideBoth = 3;
    // Fill styles (0 in a pattern: any).
    static constexpr int kOutline = 1;
    static constexpr int kSolid = 2;
    static constexpr int kHatched = 3;
    // Spacing of the hatch lines along the box edges: 50 mils.
    static constexpr int kHatchStepMils = 50;

    // Resize handle codes, kept in the drag index while a resize runs.
    enum HandleCode : int {
        kNoHandle = -1,
        kLowerLeft = 1,
        kLeftEdge = 2,
        kUpperLeft = 3,
        kTopEdge = 4,
        kUpperRight = 5,
        kRightEdge = 6,
        kLowerRight = 7,
        kBottomEdge = 8,
    };

    struct RectRecord {
        std::int32_t x1 = 0;
        std::int32_t y1 = 0;
        std::int32_t x2 = 0;
        std::int32_t y2 = 0;
        AString name;
        std::int16_t layerId = 0;
        std::int32_t fillStyle = kOutline;
        std::int32_t side = kSideBoth;
    };
    struct PolygonRecord {
        AppPoly polygon;
        AString name;
        std::int16_t layerId = 0;
        std::int32_t fillStyle = kOutline;
        std::int32_t side = kSideBoth;
    };
    struct CornerRecord {
        GenPoint p1;
        GenPoint p2;
        AString name;
        std::int16_t layerId = 0;
        std::int32_t fillStyle = kOutline;
        std::int32_t side = kSideBoth;
    };

    // The form used before Read: no name, no polygon; Read sets side and fill style.
    explicit Room(bool forReading);
    explicit Room(const RectRecord& record);
    explicit Room(const PolygonRecord& record);
    explicit Room(const CornerRecord& record);
    Room(const Room& other);
    Room& operator=(const Room& other);
    ~Room() override;

    // Base, polygon, name, side, both lists, fill style and attributes into dst; the
    // keep-lists flag and the drag points are not copied.
    bool CopyTo(Room* dst) const;

    AString* GetNameString(AString* out) override;
    // Replaces the name (no event; see ApplyProperties). Always true.
    bool SetName(const char* name) override;
    // Record 126 (name, side, fill style, both list counts, the names), the polygon
    // object's records, then the attribute list. Read starts on the loaded record 126.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // Same polygon, name, fill style, side, lists in order and equal attributes.
    bool IsEqual(const DrawObj* other) const override;
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    // A room has no outline for clearance and overlap tests: out is emptied, true.
    bool GetPolygon(AppPoly* out, int expand, int option, int mode) const override;
    DrawObj* Clone() override = 0;
    // A clone without net, not fixed, without components, renamed when its name is in
    // use.
    DrawObj* CloneWithoutNet() override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    // A room is never placed interactively.
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    // On one of the eight handles the room is resized; elsewhere it moves whole.
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    // A resize that leaves an edge of zero length is taken back (still true).
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    // Quarter turns turn the room; other angles only move it with its lower-left
    // corner, so it stays an axis rectangle.
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    // The size change of an edge drag; false for corners and whole moves.
    bool GetTrackingText(char* buffer, int length, int) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    APopupMenu* CreateContextMenu() override;
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int extra) override = 0;
    void DrawPolygon(model::DrawPort& port) override;
    // The polygon must be an axis rectangle; its corners are put in order.
    bool SetPolygon(const AppPoly* src, bool normalise) override;
    bool AddPlacementVertex(model::DrawPort* port, const GenPoint* pt) override;
    bool RemovePlacementVertex(model::DrawPort* port) override;
    bool SetRectangle(const GenPoint* p1, const GenPoint* p2) override;

    // 1 to 20 characters, the first not a blank.
    static bool IsValidRoomName(const AString& name);
    // Case-insensitive membership; false for a null or empty list.
    static bool ListContainsName(const CStringVector* list, const AString& name);
    // Prepares a pattern's attributes for an edit of several rooms: values that differ
    // from target's become the unchanged marker, attributes target lacks are dropped.
    static bool MergeAttributesForEdit(AttrMgr* target, AttrMgr* source);

    using VPolyObj::GetName;
    const AString& GetName() const { return name; }
    void SetPlacementSide(int side);
    int GetPlacementSide() const { return placementSide; }
    void SetFillStyle(int style) { fillStyle = style; }
    int GetFillStyle() const { return fillStyle; }
    void SetKeepComponentLists(bool keep) { keepLists = keep; }
    bool GetKeepComponentLists() const { return keepLists; }

    // A name is held at most once over both lists (case ignored).
    bool AddComponent(const AString& component);
    // For each name in turn: true when the components hold it already; otherwise false,
    // and AddComponent adds it. One look-up a name, however long the lists.
    std::vector<bool> AddComponentsNotListed(const std::vector<AString>& names);
    // Posts the delete event whether or not the name is listed; answers whether it was.
    bool RemoveComponent(const AString& component);
    // RemoveComponent for each name in turn, with one look-up a name: for each, whether it
    // was listed.
    std::vector<bool> RemoveComponents(const std::vector<AString>& names);
    bool ContainsComponent(const AString& component) const;
    CStringVector* GetComponentList() { return &components; }
    const CStringVector* GetComponentList() const { return &components; }
    int GetComponentCount() const { return static_cast<int>(components.size()); }
    void ClearComponents() { components.clear(); }
    // Posts an add event for each new name and a delete event for each dropped one.
    void SetComponentList(const CStringVector& names);

    bool AddSecondaryComponent(const AString& component);
    bool RemoveSecondaryComponent(const AString& component);
    bool SecondaryContains(const AString& component) const;
    CStringVector* GetSecondaryList() { return &secondary; }
    const CStringVector* GetSecondaryList() const { return &secondary; }
    int GetSecondaryCount() const { return static_cast<int>(secondary.size()); }
    void ClearSecondaryComponents() { secondary.clear(); }
    void SetSecondaryList(const CStringVector& names) { secondary = names; }

    AttrMgr* GetAttributes() { return &attributes; }
    const AttrMgr* GetAttributes() const { return &attributes; }

    bool GetLowerLeft(GenPoint* out) const;
    bool GetUpperRight(GenPoint* out) const;
    // The polygon equals the rectangle of its own box.
    bool IsAxisRectangle() const;
    // Puts four vertices in the corner order P0..P3 from their extremes.
    void NormalizeCorners();
    // Not an axis rectangle in corner order with edges of non-zero length.
    bool IsImproperRectangle() const;
    // Moves the handle whose code is in the drag index to p.
    void ResizeByHandle(const GenPoint* p);

    GenPoint dragStart;
    GenPoint dragCurrent;

private:
    void InitFromRecord(const AString& recordName, std::int16_t recordLayer, int recordFill, int recordSide);
    void DrawHatch(model::DrawPort& port);
    // Posts an event while the design's change events are on and the room has a name.
    void PostComponentEvent(bool added, const AString& component);
    void PostSideEvent();
    void PostRenameEvent(const AString& oldName, const AString& newName);

    AString name;
    std::int32_t placementSide = 0;
    CStringVector components;
    CStringVector secondary;
    std::int32_t fillStyle = 0;
    bool keepLists = false;
    AttrMgr attributes;
};
