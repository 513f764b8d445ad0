/*
 * Keeps a named axis-parallel rectangle with two lists of component names, attributes, a fill
 * style and a placement side, and covers its storage, drawing, dragging, matching and reporting.
 * The outline has four points in the order lower left, lower right, upper right, upper left;
 * NormalizeCorners sets that order and the drag code relies on it. A drag runs through BeginMove,
 * TrackMove and EndMove, which share the drag index, the pointer and a backup polygon. Edits reach
 * the active design's room observer through the Post methods. A Room can also act as a pattern,
 * whose empty, zero or mixed values mean "leave this out".
 */
#include "cmn/model/objects/Room.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/NameList.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace {

using model::MenuItem;
using model::MenuTarget;

constexpr MenuItem kContextMenu[] = {
    {2163, MenuTarget::kCommandHandler},  {2164, MenuTarget::kCommandHandler},
    {2040, MenuTarget::kCommandHandler},  {2165, MenuTarget::kCommandHandler},
    {2039, MenuTarget::kCommandHandler},  {2044, MenuTarget::kSelectToolFirst},
    {2045, MenuTarget::kSelectToolSecond}, {2181, MenuTarget::kCommandHandler},
    {2182, MenuTarget::kCommandHandler},  {17869, MenuTarget::kCommandHandler},
    {17870, MenuTarget::kCommandHandler}, {2046, MenuTarget::kCommandHandler},
};

// String id of the text that MergeAttributesForEdit puts in place of a value that differs between
// two rooms.
constexpr int kUnchangedMarker = 2037;
// String id of the format that takes the x text first and the y text second.
constexpr int kTrackingFormat = 2049;
// Buffer size in characters for one formatted length in GetTrackingText.
constexpr int kTrackingFieldSize = 21;

// Report keywords.
constexpr unsigned kReportRoom = 20691;
constexpr unsigned kReportFill = 20693;
constexpr unsigned kReportSolid = 20699;
constexpr unsigned kReportHatched = 20698;
constexpr unsigned kReportSide = 20695;
constexpr unsigned kReportTop = 20700;
constexpr unsigned kReportBottom = 20696;
constexpr unsigned kReportFixed = 10157;
constexpr unsigned kReportYes = 10474;
constexpr unsigned kReportComponents = 20694;
constexpr unsigned kReportComponent = 10273;
constexpr unsigned kReportAttributes = 20692;

bool SameNoCase(const AString& a, const AString& b)
{
    return GenStrCompareNoCase(a.GetString(), b.GetString()) == 0;
}

// Membership as the string comparison switches decide.
bool ListHas(const CStringVector& list, const AString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Erases the first match only and keeps the order of the rest; false means that nothing matched
// and the list is unchanged.
bool RemoveFirstNoCase(CStringVector* list, const AString& name)
{
    const auto it = std::find_if(list->begin(), list->end(), [&](const AString& s) { return SameNoCase(s, name); });
    if (it == list->end())
        return false;
    list->erase(it);
    return true;
}

// Order counts: the same names in another sequence make the lists unequal.
bool ListsEqual(const CStringVector& a, const CStringVector& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

// Gives null when there is no active design, no change recorder, or when change events are
// switched off, so callers have to test the result before they post. Switched-off events are an
// ordinary state and do not trip a check, unlike the two missing objects.
model::RoomObserver* model::ActiveRoomObserver()
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design))
        return nullptr;
    model::ChangeRecorder* eco = design->GetChangeRecorder();
    if (!GEN_CHECK(eco) || !eco->AreChangeEventsEnabled())
        return nullptr;
    model::RoomObserver* observers = design->GetRoomObserver();
    GEN_CHECK(observers);
    return observers;
}

namespace {

const Room* AsRoom(const DrawObj* obj)
{
    return dynamic_cast<const Room*>(obj);
}

}  // namespace

// Makes an empty room for Read to fill; Read expects both component lists to be empty.
Room::Room(bool forReading)
{
    GEN_CHECK(forReading);
}

Room::Room(const RectRecord& record)
{
    // The corners start at (x1, y1) and repeat it at the end to close the outline. They agree with
    // the order of NormalizeCorners when x1 < x2 and y1 < y2.
    const GenPoint corners[] = {{record.x1, record.y1},
                                {record.x2, record.y1},
                                {record.x2, record.y2},
                                {record.x1, record.y2},
                                {record.x1, record.y1}};
    for (const GenPoint& corner : corners)
        AddVertex(&corner);
    ComputeBoundingBox();
    InitFromRecord(record.name, record.layerId, record.fillStyle, record.side);
}

Room::Room(const PolygonRecord& record)
{
    // Inside a constructor this resolves to Room's own SetPolygon, so the corners are also put in
    // order here.
    SetPolygon(&record.polygon, true);
    InitFromRecord(record.name, record.layerId, record.fillStyle, record.side);
}

Room::Room(const CornerRecord& record)
{
    SetRectangle(&record.p1, &record.p2);
    InitFromRecord(record.name, record.layerId, record.fillStyle, record.side);
}

Room::Room(const Room& other) : VPolyObj()
{
    // The base starts out default-constructed and CopyTo fills it together with Room's own fields.
    // The copy runs inside the check, so GEN_CHECK has to evaluate its argument in every build.
    GEN_CHECK(other.CopyTo(this));
}

Room& Room::operator=(const Room& other)
{
    // Without this test a self-assignment would empty the attribute list that it is about to copy
    // from.
    if (this == &other)
        return *this;
    // The attribute copy appends to an empty list.
    attributes.RemoveAll(true);
    GEN_CHECK(other.CopyTo(this));
    return *this;
}

Room::~Room() = default;

// Sets the fields directly instead of through the setters, so building a room posts no observer
// event. An invalid name trips the check but is still stored.
void Room::InitFromRecord(const AString& recordName, std::int16_t recordLayer, int recordFill, int recordSide)
{
    GEN_CHECK(IsValidRoomName(recordName));
    SetLayerId(recordLayer);
    name = recordName;
    fillStyle = recordFill;
    placementSide = recordSide;
}

// Stops at the first part that fails: if the base copy fails, none of Room's own fields have been
// written. The destination's attribute list should be empty beforehand, because the attribute copy
// appends.
bool Room::CopyTo(Room* dst) const
{
    if (!GEN_CHECK(dst) || !VPolyObj::CopyTo(dst))
        return false;
    dst->name = name;
    dst->placementSide = placementSide;
    dst->components = components;
    dst->secondary = secondary;
    dst->fillStyle = fillStyle;
    return attributes.CopyTo(&dst->attributes);
}

AString* Room::GetNameString(AString* out)
{
    if (out)
        *out = name;
    return out;
}

// Treats null as an empty name, does not test the name with IsValidRoomName, and posts no rename
// event. A caller that wants observers to hear of the change posts it first, as ApplyProperties
// does.
bool Room::SetName(const char* text)
{
    const AString newName(text ? text : "");
    if (newName != name) {
        DesignContext* design = DesignContext::GetActive();
        GEN_CHECK(design && design->GetChangeRecorder());
        name = newName;
    }
    return true;
}

// Accepts 1 to kMaxNameLength characters with no leading space. The length test comes first, so
// the character access never sees an empty text.
bool Room::IsValidRoomName(const AString& text)
{
    const int length = text.GetLength();
    return length >= 1 && length <= kMaxNameLength && text.GetString()[0] != ' ';
}

// Ignores case whatever the string comparison switches say, unlike ListHas. A null list contains
// nothing.
bool Room::ListContainsName(const CStringVector* list, const AString& text)
{
    if (!list)
        return false;
    return std::any_of(list->begin(), list->end(), [&](const AString& s) { return SameNoCase(s, text); });
}

// Reads the fields in the order in which Write stores them: name, side, fill, both counts, both
// lists, then the polygon and the attributes. A change to one method needs the same change in the
// other. On failure the room may be left partly filled.
bool Room::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0);
    GEN_CHECK(store->recordType == kRecordRoom);
    GEN_CHECK(components.empty() && secondary.empty());
    CString text;
    int count = 0;
    int secondaryCount = 0;
    bool ok = store->ReadCString(text) && store->ReadShortAsInt(&placementSide) && store->ReadShortAsInt(&fillStyle) &&
              store->ReadLong(&count) && store->ReadLong(&secondaryCount);
    name = text;
    // Every name takes at least its terminator: counts beyond what the record still
    // holds are broken data, not a reason to make millions of names.
    const int left = store->LeftInRecord();
    // Subtracting count from left, rather than adding the two counts, avoids integer overflow, and
    // the earlier tests keep the difference from going negative. With 100 left and a count of 60,
    // a secondary count of 50 is refused because it exceeds 40.
    if (!ok || count < 0 || secondaryCount < 0 || count > left || secondaryCount > left - count)
        return false;
    // After a failed read, ok stays false and the remaining entries are added as empty names
    // without touching the store again. The final return then reports the failure.
    auto readNames = [&](CStringVector* list, int n) {
        for (int i = 0; i < n; ++i) {
            CString component;
            ok = ok && store->ReadCString(component);
            list->push_back(ok ? AString(component) : AString());
        }
    };
    readNames(&components, count);
    readNames(&secondary, secondaryCount);
    return ok && store->ReadRecord(kRecordPolyObj) && VPolyObj::Read(store) && store->ReadRecord(kRecordAttrList) &&
           attributes.Read(store);
}

// Once one write fails, the && chains skip the later ones, so the result covers the whole
// sequence.
bool Room::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    bool ok = store->BeginRecord(kRecordRoom) && store->WriteString(name.GetString()) &&
              store->WriteShort(placementSide) && store->WriteShort(fillStyle) &&
              store->WriteLong(GetComponentCount()) && store->WriteLong(GetSecondaryCount());
    for (const AString& component : components)
        ok = ok && store->WriteString(component.GetString());
    for (const AString& component : secondary)
        ok = ok && store->WriteString(component.GetString());
    return ok && store->EndRecord() && VPolyObj::Write(store) && attributes.Write(store);
}

// Compares the base part first, then Room's own fields. The component lists must agree in order,
// while attributes are paired through FindLike and so may stand in a different order; the equal
// counts rule out extra ones on the other side.
bool Room::IsEqual(const DrawObj* other) const
{
    if (!GEN_CHECK(other) || !VPolyObj::IsEqual(other))
        return false;
    GEN_CHECK(other->kind == kQenRoom);
    const Room* room = AsRoom(other);
    if (!room)
        return false;
    if (!(name == room->name) || fillStyle != room->fillStyle || placementSide != room->placementSide ||
        !ListsEqual(components, room->components) || !ListsEqual(secondary, room->secondary) ||
        attributes.GetCount() != room->attributes.GetCount())
        return false;
    for (const Attr* attr : attributes.Items()) {
        const Attr* match = room->attributes.FindLike(attr);
        if (!match || !attr->IsEqual(match))
            return false;
    }
    return true;
}

// A pattern with a name matches on that name alone, ignoring case, and its other fields are not
// looked at. Without a name, each field that the pattern sets must agree, while fill 0, side 0 and
// a mixed fixed state match anything. A room that does not match is deselected, not left as it
// was.
void Room::SelectIfMatching(const DrawObj* pattern)
{
    GEN_CHECK(pattern && pattern->kind == kQenRoom);
    const Room* room = AsRoom(pattern);
    if (!room)
        return;
    bool match = false;
    if (!room->name.IsEmpty()) {
        match = SameNoCase(room->name, name);
    } else {
        const int patternFixed = room->GetFixedState();
        // A room whose own fixed state is mixed fails against a pattern that asks for a definite
        // state.
        match = (room->fillStyle == 0 || room->fillStyle == fillStyle) &&
                (patternFixed == kMixed || (GetFixedState() != kMixed && patternFixed == GetFixedState())) &&
                (room->placementSide == 0 || room->placementSide == placementSide) &&
                attributes.MatchesPattern(&room->attributes);
    }
    SetSelected(match);
}

void Room::SetSelected(bool selected)
{
    VPolyObj::SetSelected(selected);
}

// Hands back an emptied polygon and still returns true, so success here does not mean that there
// is a shape to use.
bool Room::GetPolygon(AppPoly* out, int, int, int) const
{
    if (GEN_CHECK(out))
        out->Clear();
    return true;
}

// The copy drops what belongs to the original alone: its net, its fixed state and both component
// lists. If the room manager reports the copied name as in use, the copy gets the name that
// FixRoomName supplies. A clone that is not a Room is returned untouched.
DrawObj* Room::CloneWithoutNet()
{
    DesignContext* design = DesignContext::GetActive();
    RoomMgr* rooms = design ? design->GetRoomMgr() : nullptr;
    GEN_CHECK(rooms);
    DrawObj* clone = Clone();
    auto* room = dynamic_cast<Room*>(clone);
    if (!room)
        return clone;
    room->SetNetId(0);
    room->SetFixed(0);
    room->ClearComponents();
    room->ClearSecondaryComponents();
    if (rooms && rooms->CheckRoomName(room->name) == RoomMgr::kNameInUse) {
        AString fixed = room->name;
        rooms->FixRoomName(&fixed);
        room->SetName(fixed.GetString());
    }
    return room;
}

// The five placement calls from here on are not supported for a Room: each trips the check and
// returns false.
bool Room::BeginPlace(model::DrawPort*, const GenPoint*)
{
    return GEN_CHECK(false);
}

bool Room::TrackPlace(model::DrawPort*, const GenPoint*)
{
    return GEN_CHECK(false);
}

bool Room::EndPlace(model::DrawPort*, const GenPoint*)
{
    return GEN_CHECK(false);
}

bool Room::AddPlacementVertex(model::DrawPort*, const GenPoint*)
{
    return GEN_CHECK(false);
}

bool Room::RemovePlacementVertex(model::DrawPort*)
{
    return GEN_CHECK(false);
}

// Decides between moving the whole room and resizing it by one handle. DragIndex stays kNoHandle
// when no handle is hit or the polygon does not have four points, and the later steps then shift
// the whole polygon. True means that the drag has begun, not that a handle was found.
bool Room::BeginMove(const GenPoint* pt, DrawObj*, const GenRect*)
{
    if (!GEN_CHECK(pt))
        return false;
    GEN_CHECK(!IsDragging());
    SetDragging(true);
    DragIndex() = kNoHandle;
    DragPointer() = *pt;
    GenPoint h;
    int index = 0;
    bool isVertex = false;
    if (!HitVertexHandle(pt, &h, &index, &isVertex))
        return true;
    // Saved before any resizing, so that EndMove can go back to it if the result has no width or
    // no height.
    DragBackup() = std::make_unique<AppPoly>(polygon);
    dragStart = *pt;
    // The table below pairs handle codes with point positions, so the points must be in order
    // before it is used.
    NormalizeCorners();
    if (polygon.GetCount() != 4) {
        DragBackup().reset();
        return true;
    }
    const auto v = polygon.Vertices();
    struct Corner {
        int vertexCode;
        int edgeCode;
        bool horizontalEdge;
    };
    // P0..P3 in order: the corner's own code and that of the edge that leaves it.
    constexpr std::array<Corner, 4> kCorners = {{
        {kLowerLeft, kBottomEdge, true},
        {kLowerRight, kRightEdge, false},
        {kUpperRight, kTopEdge, true},
        {kUpperLeft, kLeftEdge, false},
    }};
    // A corner handle must equal the point; an edge handle needs only the coordinate that is
    // constant along its edge. For a rectangle from (0, 0) to (10, 6), an edge handle at (10, 3)
    // fails for the bottom edge, since 3 is not 0, and matches the right edge at P1, since x is
    // 10.
    for (std::size_t i = 0; i < kCorners.size(); ++i) {
        const Corner& corner = kCorners[i];
        const bool onEdge = corner.horizontalEdge ? h.y == v[i].y : h.x == v[i].x;
        if (isVertex ? h == v[i] : onEdge) {
            DragIndex() = isVertex ? corner.vertexCode : corner.edgeCode;
            break;
        }
    }
    return true;
}

// Each offset is relative to the previous call: the polygon or the stored pointer accumulates
// them.
bool Room::TrackMove(int, const GenPoint* offset, const GenRect*)
{
    if (!GEN_CHECK(offset))
        return false;
    if (DragIndex() == kNoHandle) {
        polygon.Offset(offset->x, offset->y);
    } else {
        GenPoint& pointer = DragPointer();
        pointer = GenPoint(pointer.x + offset->x, pointer.y + offset->y);
        dragCurrent = pointer;
        // The corners are not put in order here, even if the pointer crosses the opposite side.
        // Reordering in mid-drag would make DragIndex refer to a different corner from the one
        // being dragged.
        ResizeByHandle(&pointer);
    }
    ComputeBoundingBox();
    return true;
}

// Applies the last offset and ends the drag by clearing the dragging flag and the handle index. In
// a resize, the corners are put in order first, because a drag past the opposite side leaves them
// swapped; only then can a collapsed rectangle be told from a flipped one.
bool Room::EndMove(int, const GenPoint* offset, const GenRect*)
{
    if (!GEN_CHECK(offset))
        return false;
    if (DragIndex() == kNoHandle) {
        polygon.Offset(offset->x, offset->y);
    } else {
        const GenPoint pt(DragPointer().x + offset->x, DragPointer().y + offset->y);
        ResizeByHandle(&pt);
        dragStart = dragCurrent = GenPoint();
        NormalizeCorners();
        std::unique_ptr<AppPoly>& backup = DragBackup();
        // Dragging the left edge exactly onto the right one gives zero width, and the polygon
        // returns to its state before the drag.
        if (IsImproperRectangle() && GEN_CHECK(backup))
            polygon = *backup;
        backup.reset();
    }
    ComputeBoundingBox();
    SetDragging(false);
    DragIndex() = kNoHandle;
    return true;
}

// Refused while DragIndex is zero or more. For angle 900 the base class turns the shape; for other
// angles only P0 is turned about the centre and the whole rectangle moves by the same amount,
// keeping its width and height. If P0 goes from (10, 0) to (0, 10), all points shift by (-10, 10).
bool Room::Rotate(int angle, const GenPoint* centre, const GenRect* limit)
{
    if (DragIndex() >= 0)
        return false;
    bool result = false;
    if (angle == 900) {
        result = VPolyObj::Rotate(900, centre, limit);
    } else if (GEN_CHECK(centre) && polygon.GetCount() > 0) {
        const GenPoint p0 = polygon.Vertices()[0];
        GenPoint turned = p0;
        turned.Rotate(angle, *centre);
        const GenPoint offset(turned.x - p0.x, turned.y - p0.y);
        result = MoveBy(&offset, limit);
    }
    // Turning the shape can leave a different corner in first place, so the order is set again.
    NormalizeCorners();
    return result;
}

// Only edge drags have a tracking text: a left or right edge reports the x distance with y as 0, a
// top or bottom edge the reverse. Corner drags and whole moves return false and leave the buffer
// alone. If the text cannot be formatted, the buffer becomes empty and the result is false.
bool Room::GetTrackingText(char* buffer, int length, int)
{
    if (!buffer || length <= 0)
        return false;
    int x = 0;
    int y = 0;
    switch (DragIndex()) {
    case kLeftEdge:
    case kRightEdge:
        x = dragCurrent.x - dragStart.x;
        break;
    case kTopEdge:
    case kBottomEdge:
        y = dragCurrent.y - dragStart.y;
        break;
    default:
        return false;
    }
    char xText[kTrackingFieldSize];
    char yText[kTrackingFieldSize];
    FormatLength(x, xText, sizeof xText, GetDisplayUnit(), false);
    FormatLength(y, yText, sizeof yText, GetDisplayUnit(), false);
    const std::optional<std::string> text = FormatResourceString(kTrackingFormat, xText, yText);
    GenStrCopy(buffer, text ? text->c_str() : "", length);
    return text.has_value();
}

// Copies onto this room only what the pattern sets: an empty name, fill 0, side 0, a mixed fixed
// state or keepLists leaves the matching value here as it is. Returns false without any change if
// the pattern is null or not a Room.
bool Room::ApplyProperties(const DrawObj* pattern)
{
    const Room* room = pattern && pattern->kind == kQenRoom ? AsRoom(pattern) : nullptr;
    if (!room)
        return false;
    DesignContext* design = DesignContext::GetActive();
    GEN_CHECK(design);
    auto modified = [&] {
        if (design)
            design->SetModified();
    };
    if (!room->name.IsEmpty() && room->name != name) {
        // Posted before SetName, because the event carries the old name and that argument refers
        // to the member itself; after the change both names would be the same.
        PostRenameEvent(name, room->name);
        SetName(room->name.GetString());
        modified();
    }
    if (room->fillStyle != 0 && room->fillStyle != fillStyle) {
        SetFillStyle(room->fillStyle);
        modified();
    }
    if (room->placementSide != 0 && room->placementSide != placementSide) {
        SetPlacementSide(room->placementSide);
        modified();
    }
    if (room->GetFixedState() != kMixed && (GetFixedState() == kMixed || room->GetFixedState() != GetFixedState())) {
        SetFixed(static_cast<std::int8_t>(room->GetFixedState()));
        modified();
    }
    if (!room->keepLists) {
        if (!ListsEqual(room->components, components)) {
            SetComponentList(CStringVector(room->components));
            modified();
        }
        if (!ListsEqual(room->secondary, secondary)) {
            SetSecondaryList(room->secondary);
            modified();
        }
    }
    attributes.ApplyEdits(&room->attributes);
    modified();
    return true;
}

APopupMenu* Room::CreateContextMenu()
{
    model::PopupMenuBuilder* menus = model::Active().menus;
    return menus ? menus->Build(kContextMenu) : nullptr;
}

void Room::DrawPolygon(model::DrawPort& port)
{
    if (!GEN_CHECK(polygon.GetCount() == 4))
        return;
    model::DisplayLinks* display = model::Active().display;
    // During a drag, or when the display asks for outlines, solid and hatched rooms are drawn as
    // plain outlines. Without display links only the drag counts.
    const bool outlineOnly = IsDragging() || (display && display->OutlineOnly());
    const auto v = polygon.Vertices();
    switch (fillStyle) {
    case kOutline:
        port.Polyline(v.data(), 4, true);
        break;
    case kSolid:
        if (outlineOnly)
            port.Polyline(v.data(), 4, true);
        else
            port.Polygon(v.data(), 4);
        break;
    case kHatched:
        port.Polyline(v.data(), 4, true);
        if (!outlineOnly)
            DrawHatch(port);
        break;
    default:
        GEN_CHECK(false);
        break;
    }
}

// Draws parallel diagonals, one step apart, by moving two ends around the box. The start runs
// right along the top and then down the right side; the end runs down the left side and then right
// along the bottom. For a box from (0, 0) to (25, 25) and a step of 10, the lines are (10, 25)-(0,
// 15), (20, 25)-(0, 5), (25, 20)-(5, 0) and (25, 10)-(15, 0).
void Room::DrawHatch(model::DrawPort& port)
{
    if (!GEN_CHECK(polygon.GetCount() == 4))
        return;
    const int s = MilsToAppUnits(kHatchStepMils);
    const GenRect& b = box;
    // A box narrower or lower than one step gets no hatch.
    if (b.x2 - b.x1 < s || b.y2 - b.y1 < s)
        return;
    GenPoint start(b.x1, b.y2);
    GenPoint end(b.x1, b.y2);
    bool startOnTop = true;
    bool endOnLeft = true;
    for (;;) {
        if (start.x + s > b.x2 && start.y + s < b.y1)
            break;
        if (startOnTop && start.x + s <= b.x2) {
            start.x += s;
        } else {
            if (startOnTop) {
                // What is left of the step after the corner goes down the right side, which keeps
                // the slope and spacing. From x = 20 with a step of 10 and the right side at 25, 5
                // units remain, so y drops by 5.
                start.y -= start.x + s - b.x2;
                start.x = b.x2;
                startOnTop = false;
            } else {
                start.y -= s;
            }
            if (start.y <= b.y1)
                break;
        }
        if (endOnLeft && end.y - s > b.y1) {
            end.y -= s;
        } else {
            if (endOnLeft) {
                // The same carry-over at the lower left corner: with 5 units left above the bottom
                // and a step of 10, the end moves 5 to the right.
                end.x += s - (end.y - b.y1);
                end.y = b.y1;
                endOnLeft = false;
            } else {
                end.x += s;
            }
            if (end.x > b.x2)
                break;
        }
        port.MoveTo(start);
        port.LineTo(end);
    }
}

// The rectangle check does not reject other shapes. Four points that fail it are replaced by their
// bounding rectangle in NormalizeCorners, and a polygon with another number of points is kept as
// given; the result is true in both cases.
bool Room::SetPolygon(const AppPoly* src, bool normalise)
{
    if (!VPolyObj::SetPolygon(src, normalise))
        return false;
    GEN_CHECK(IsAxisRectangle());
    NormalizeCorners();
    return true;
}

bool Room::SetRectangle(const GenPoint* p1, const GenPoint* p2)
{
    if (!VPolyObj::SetRectangle(p1, p2))
        return false;
    GEN_CHECK(IsAxisRectangle());
    NormalizeCorners();
    return true;
}

// Posts the event before the new side is stored, and none when the side stays the same.
void Room::SetPlacementSide(int side)
{
    if (side != placementSide)
        PostSideEvent();
    placementSide = side;
}

// A name may stand in only one of the two lists, ignoring case; one that is already in either is
// refused with false and no event.
bool Room::AddComponent(const AString& component)
{
    GEN_CHECK(!component.IsEmpty());
    if (ListContainsName(&components, component) || ListContainsName(&secondary, component))
        return false;
    components.push_back(component);
    PostComponentEvent(true, component);
    return true;
}

// Adds many names with hashed lookups instead of a list search per name. An entry of the result is
// true if the name was already in the component list when its turn came; a name held only in the
// secondary list gives false and is not added. With components U1, secondary U2 and names u1, U2,
// U3, u3, the result is true, false, false, true and only U3 is added.
std::vector<bool> Room::AddComponentsNotListed(const std::vector<AString>& names)
{
    // This folding has to treat names as equal where SameNoCase does, or the batch would disagree
    // with AddComponent.
    const auto key = [](const AString& name) { return platform::AsciiLower(name.GetString()); };
    std::unordered_set<std::string> listed;
    std::unordered_set<std::string> either;
    for (const AString& component : components) {
        listed.insert(key(component));
        either.insert(key(component));
    }
    for (const AString& component : secondary)
        either.insert(key(component));
    std::vector<bool> held;
    held.reserve(names.size());
    for (const AString& name : names) {
        std::string folded = key(name);
        held.push_back(listed.count(folded) != 0);
        if (held.back())
            continue;
        GEN_CHECK(!name.IsEmpty());
        // A failed insert here means that the name is in the secondary list, since names from the
        // component list have already been passed over.
        if (!either.insert(folded).second)
            continue;
        listed.insert(std::move(folded));
        components.push_back(name);
        PostComponentEvent(true, name);
    }
    return held;
}

bool Room::RemoveComponent(const AString& component)
{
    GEN_CHECK(!component.IsEmpty());
    PostComponentEvent(false, component);
    return RemoveFirstNoCase(&components, component);
}

// The result has one entry per name, in the same order, true where the name was found. The
// positions are all looked up before the list changes and the erasing comes last, so they stay
// valid throughout, and observers are called while the list is still whole.
std::vector<bool> Room::RemoveComponents(const std::vector<AString>& names)
{
    const std::vector<std::ptrdiff_t> places = FirstPlacesNoCase(components, names);
    std::vector<bool> listed;
    listed.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        GEN_CHECK(!names[i].IsEmpty());
        PostComponentEvent(false, names[i]);
        listed.push_back(places[i] != kNoPlace);
    }
    RemovePlaces(components, places);
    return listed;
}

bool Room::ContainsComponent(const AString& component) const
{
    return ListContainsName(&components, component);
}

// Posts the differences between the old and new lists, additions first. Going from A, B to B, C
// posts C as added and A as deleted. The assignment must come last, since both loops compare
// against the old list. Names are compared as the string comparison switches decide.
void Room::SetComponentList(const CStringVector& names)
{
    for (const AString& component : names)
        if (!ListHas(components, component))
            PostComponentEvent(true, component);
    for (const AString& component : components)
        if (!ListHas(names, component))
            PostComponentEvent(false, component);
    components = names;
}

// Keeps the same rule as AddComponent, that a name is in one list only, but posts no event.
bool Room::AddSecondaryComponent(const AString& component)
{
    GEN_CHECK(!component.IsEmpty());
    if (ListContainsName(&components, component) || ListContainsName(&secondary, component))
        return false;
    secondary.push_back(component);
    return true;
}

bool Room::RemoveSecondaryComponent(const AString& component)
{
    GEN_CHECK(!component.IsEmpty());
    return RemoveFirstNoCase(&secondary, component);
}

bool Room::SecondaryContains(const AString& component) const
{
    return ListContainsName(&secondary, component);
}

bool Room::GetLowerLeft(GenPoint* out) const
{
    if (out)
        *out = GenPoint(box.x1, box.y1);
    return true;
}

bool Room::GetUpperRight(GenPoint* out) const
{
    if (out)
        *out = GenPoint(box.x2, box.y2);
    return true;
}

// Compares the polygon with a rectangle built from its own bounding box.
bool Room::IsAxisRectangle() const
{
    AppPoly rectangle;
    rectangle.SetRectangleFromRect(&polygon.GetBox());
    return rectangle.Equals(&polygon);
}

// Rewrites the four points as the corners of their extent, starting at the lower left. Points (10,
// 5), (0, 5), (0, 0), (10, 0) become (0, 0), (10, 0), (10, 5), (0, 5). The extent does not change.
void Room::NormalizeCorners()
{
    if (!GEN_CHECK(polygon.GetCount() == 4))
        return;
    const auto v = polygon.Vertices();
    // With a braced list std::minmax returns values, not references, so the limits stay fixed
    // while the points are overwritten below.
    auto [minX, maxX] = std::minmax({v[0].x, v[1].x, v[2].x, v[3].x});
    auto [minY, maxY] = std::minmax({v[0].y, v[1].y, v[2].y, v[3].y});
    const GenPoint corners[] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    for (int i = 0; i < 4; ++i)
        polygon.SetPoint(&corners[i], i);
}

// True if the points are out of line with their neighbours or if the width or height is zero. A
// polygon without four points also counts as improper.
bool Room::IsImproperRectangle() const
{
    if (!GEN_CHECK(polygon.GetCount() == 4))
        return true;
    const auto p = polygon.Vertices();
    return !(p[0].x == p[3].x && p[0].y == p[1].y && p[3].y == p[2].y && p[1].x == p[2].x && p[0].x != p[1].x &&
             p[0].y != p[3].y);
}

// Moves the dragged corner or edge to the given point and carries the neighbouring corners along,
// so that the sides stay parallel to the axes. For (0, 0) to (10, 6) with the lower left handle at
// (2, 1), P0 becomes (2, 1), P1 (10, 1) and P3 (2, 6), while P2 stays.
void Room::ResizeByHandle(const GenPoint* p)
{
    if (!GEN_CHECK(p) || !GEN_CHECK(polygon.GetCount() == 4))
        return;
    const auto v = polygon.Vertices();
    GenPoint c[4] = {v[0], v[1], v[2], v[3]};
    switch (DragIndex()) {
    case kLowerLeft:
        c[0] = *p;
        c[3].x = p->x;
        c[1].y = p->y;
        break;
    case kLeftEdge:
        c[0].x = c[3].x = p->x;
        break;
    case kUpperLeft:
        c[3] = *p;
        c[0].x = p->x;
        c[2].y = p->y;
        break;
    case kTopEdge:
        c[3].y = c[2].y = p->y;
        break;
    case kUpperRight:
        c[2] = *p;
        c[3].y = p->y;
        c[1].x = p->x;
        break;
    case kRightEdge:
        c[2].x = c[1].x = p->x;
        break;
    case kLowerRight:
        c[1] = *p;
        c[2].x = p->x;
        c[0].y = p->y;
        break;
    case kBottomEdge:
        c[0].y = c[1].y = p->y;
        break;
    default:
        GEN_CHECK(false);
        return;
    }
    for (int i = 0; i < 4; ++i)
        polygon.SetPoint(&c[i], i);
}

// Reduces source to what it has in common with target, which is not changed. Attributes that
// target lacks are removed from source, and values that differ, ignoring case, are replaced by the
// marker text. With A=1, B=2, C=3 in source and A=1, B=5 in target, source ends with A=1 and B as
// the marker.
bool Room::MergeAttributesForEdit(AttrMgr* target, AttrMgr* source)
{
    if (!GEN_CHECK(target) || !GEN_CHECK(source))
        return false;
    const AString marker(kUnchangedMarker);
    // An empty marker would turn differing values into blanks, so nothing is merged without it.
    if (!GEN_CHECK(!marker.IsEmpty()))
        return false;
    // Removal waits until the loop is over, because the loop walks the very list that it would
    // shorten.
    std::vector<Attr*> setAside;
    for (Attr* attr : source->Items()) {
        const Attr* match = target->FindLike(attr);
        if (!match) {
            setAside.push_back(attr);
            continue;
        }
        AString mine;
        AString theirs;
        attr->GetValueString(&mine);
        match->GetValueString(&theirs);
        if (!SameNoCase(mine, theirs))
            attr->SetValue(marker.GetString());
    }
    bool ok = true;
    for (Attr* attr : setAside) {
        // Remove hands the attribute back and it is deleted here; a null result makes the merge
        // report failure, and deleting null does nothing.
        Attr* removed = source->Remove(attr);
        ok = ok && removed != nullptr;
        delete removed;
    }
    return ok;
}

// Writes the name, then only what differs from the defaults: a fill other than outline, a side
// other than both, and a state other than free. Components, attributes and the base class's part
// follow. A failed write skips the later ones but does not return early, so each raised indent is
// lowered again.
bool Room::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    bool ok = writer->WriteString(kReportRoom);
    writer->indent += 2;
    if (ok && writer->indent < writer->width)
        ok = writer->Printf(" \"%s\"\n", EscapeCString(name).GetString());
    // True while the current line holds text without a line break, so that the next block knows
    // whether to start a new line.
    bool pending = false;
    if (ok && fillStyle != kOutline) {
        const unsigned style = fillStyle == kSolid ? kReportSolid : fillStyle == kHatched ? kReportHatched : 0;
        GEN_CHECK(style != 0);
        ok = writer->WriteString(kReportFill) && (style == 0 || writer->WriteString(style)) && writer->Write(") ");
        pending = true;
    }
    if (ok && placementSide != kSideBoth) {
        const unsigned side = placementSide == kSideTop ? kReportTop : placementSide == kSideBottom ? kReportBottom : 0;
        GEN_CHECK(side != 0);
        ok = writer->WriteString(kReportSide) && (side == 0 || writer->WriteString(side)) && writer->Write(") ");
        pending = true;
    }
    if (ok && GetFixedState() != kFree) {
        ok = writer->WriteString(kReportFixed) && writer->WriteString(kReportYes) && writer->Write(") ");
        pending = true;
    }
    if (ok && !components.empty()) {
        ok = (!pending || writer->Write("\n")) && writer->WriteString(kReportComponents) && writer->Write("\n");
        writer->indent += 2;
        const AString keyword(static_cast<int>(kReportComponent));
        for (const AString& component : components)
            ok = ok && writer->Printf("%s\"%s\")\n", keyword.GetString(), component.GetString());
        writer->indent -= 2;
        if (ok && writer->indent < writer->width)
            ok = writer->Write(")");
        pending = true;
    }
    if (ok && attributes.GetCount() > 0) {
        if (pending) {
            ok = writer->Write("\n");
            pending = false;
        }
        ok = ok && writer->WriteString(kReportAttributes) && writer->Write("\n");
        writer->indent += 2;
        for (Attr* attr : attributes.Items())
            ok = ok && attr->WriteReportRecord(writer, origin);
        writer->indent -= 2;
        if (ok && writer->indent < writer->width)
            ok = writer->Write(") ") && writer->Write("\n");
    }
    if (ok && pending)
        ok = writer->Write("\n");
    ok = ok && VPolyObj::WriteReportRecord(writer, origin);
    writer->indent -= 2;
    if (ok && writer->indent < writer->width)
        ok = writer->Write(")\n");
    return ok;
}

// Events identify a room by its name, so a room without one changes its component list silently.
void Room::PostComponentEvent(bool added, const AString& component)
{
    if (name.IsEmpty())
        return;
    model::RoomObserver* observers = model::ActiveRoomObserver();
    if (!observers)
        return;
    if (added)
        observers->RoomComponentAdded(name.GetString(), component.GetString());
    else
        observers->RoomComponentDeleted(name.GetString(), component.GetString());
}

void Room::PostSideEvent()
{
    if (name.IsEmpty())
        return;
    if (model::RoomObserver* observers = model::ActiveRoomObserver())
        observers->RoomPlacementSideChanged(name.GetString());
}

void Room::PostRenameEvent(const AString& oldName, const AString& newName)
{
    if (model::RoomObserver* observers = model::ActiveRoomObserver())
        observers->RoomRenamed(oldName.GetString(), newName.GetString());
}
