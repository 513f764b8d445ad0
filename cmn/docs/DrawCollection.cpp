/*
 * Makes a group of owned drawables act as one object, by passing each operation on to the members
 * and keeping the group's own origin, rotation and box in step. The members vector is the shared
 * state: AddMember, CopyTo and Read append objects to it, and DeleteMembers, which the destructor
 * also runs, frees them. Moves shift the stored box by the offset, while rotations and flips go
 * through TransformMembers, which builds the box again from the members. Placing runs as
 * BeginPlace, TrackPlace and EndPlace, dragging as BeginMove, TrackMove and EndMove, and each
 * tracking step takes effect at once.
 */
#include "cmn/docs/DrawCollection.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/docs/DocObjectsDesign.h"
#include "cmn/docs/Field.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <memory>
#include <vector>

// The cast goes sideways from the active design to this interface, so the answer is null both when
// no design is active and when the active one does not implement the interface.
docs::DocObjectsDesign* docs::DocObjectsDesign::GetActive()
{
    return dynamic_cast<DocObjectsDesign*>(DesignContext::GetActive());
}

namespace {

// Report strings are named by number and written through RptWritr::WriteString.
constexpr unsigned kReportOpen = 10567;
constexpr unsigned kReportStyle = 10302;

// Grows the box in place until it covers the other one as well.
void Unite(GenRect* box, const GenRect& other)
{
    box->Union(other);
}

// Passes a state the collection takes on to each of its members.
template <typename Apply>
void ForEachMember(const std::vector<DrawObj*>& members, Apply apply)
{
    // Null entries are skipped, so one bad entry does not keep the new state from the members
    // after it.
    for (DrawObj* member : members) {
        if (GEN_CHECK(member))
            apply(*member);
    }
}

}  // namespace

// The kind tag is what other code tests before a static_cast, as DrawMembers does for fields.
DrawCollection::DrawCollection()
{
    kind = kDrawCollection;
}

// The vector holds raw owning pointers, so the members have to be deleted here.
DrawCollection::~DrawCollection()
{
    DeleteMembers();
}

// Clearing after the deletes leaves no dangling pointers, so the collection can be filled again
// afterwards.
void DrawCollection::DeleteMembers()
{
    for (DrawObj* member : members)
        delete member;
    members.clear();
}

// Reads in the order Write uses: rotation, origin, base records, members. Members are appended to
// those already held, and a failure part way leaves the ones read so far in the collection, which
// still owns them.
bool DrawCollection::Read(FileObj* store)
{
    // The caller must have loaded the type-98 record without taking anything from it, because the
    // rotation is its first field.
    if (!GEN_CHECK(store) || !GEN_CHECK(store->readPosition == 0) || !GEN_CHECK(store->recordType == kRecordType))
        return false;
    short turn = 0;
    if (!store->ReadShort(&turn))
        return false;
    rotation = turn;
    // The origin is a GenPoint, but the record is read by AppPoint, so it passes through a local
    // of that type.
    AppPoint point;
    if (!store->ReadRecord(kRecordPoint) || !point.Read(store))
        return false;
    origin = point;
    if (!store->ReadRecord(kRecordDrawObj) || !DrawObj::Read(store))
        return false;
    // Members can be of any drawable type, and the active design is what creates them. Without one
    // the list cannot be read, so the whole read fails.
    docs::DocObjectsDesign* design = docs::DocObjectsDesign::GetActive();
    if (!design)
        return false;
    for (;;) {
        DrawObj* member = nullptr;
        if (!design->ReadObject(store, &member)) {
            // The reader may have set an object before it failed. Nothing else owns that object
            // yet, and deleting null does nothing.
            delete member;
            return false;
        }
        // True with no object is the end of the list, which is the one successful way out of the
        // loop.
        if (!member)
            return true;
        members.push_back(member);
    }
}

// Stops at the first record that fails. A null member is a failure here, not skipped as in
// drawing, and the closing empty record marks the end of the list for Read.
bool DrawCollection::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The rotation goes out as 16 bits, which is enough for its range of 0 to 3599.
    if (!store->BeginRecord(kRecordType) || !store->WriteShort(rotation) || !store->EndRecord())
        return false;
    if (!AppPoint(origin).Write(store) || !DrawObj::Write(store))
        return false;
    for (DrawObj* member : members) {
        if (!GEN_CHECK(member) || !member->Write(store))
            return false;
    }
    return store->WriteEmptyRecord();
}

// Answers the collection's own flag. Draw and Erase do not ask this method; they test
// GetVisibility().
bool DrawCollection::IsVisible() const
{
    return shown;
}

void DrawCollection::SelectIfMatching(const DrawObj*)
{
    SetSelected(true);
}

// Sets the collection's own state first and then each member's, so a member drawn by itself shows
// the same state as the group.
void DrawCollection::SetSelected(bool selected)
{
    DrawObj::SetSelected(selected);
    ForEachMember(members, [&](DrawObj& member) { member.SetSelected(selected); });
}

// Members get the raw byte and not a SetHighlight call, so a nested collection takes the highlight
// itself without handing it to its own members.
void DrawCollection::SetHighlight(std::uint8_t colour)
{
    DrawObj::SetHighlight(colour);
    ForEachMember(members, [&](DrawObj& member) { member.highlight = colour; });
}

void DrawCollection::SetDragging(bool dragging)
{
    DrawObj::SetDragging(dragging);
    ForEachMember(members, [&](DrawObj& member) { member.SetDragging(dragging); });
}

// The request is dropped and is not passed to the members either.
void DrawCollection::SetFixed(std::int8_t) {}

// Tests before it changes anything, so a refusal leaves the indent as it was. With a width of 80,
// an indent of 77 becomes 79, while 78 is refused because 80 would leave no column.
bool DrawCollection::RaiseReportIndent(RptWritr* writer)
{
    if (writer->indent + 2 >= writer->width)
        return false;
    writer->indent += 2;
    return true;
}

// Stops at zero, so an indent of 1 becomes 0 and not -1.
bool DrawCollection::LowerReportIndent(RptWritr* writer)
{
    writer->indent = std::max(0, writer->indent - 2);
    return true;
}

// Looks the name up first and then writes the keyword, the quoted and escaped name, the closing
// bracket and the opening of the next item. The && chain ends at the first write that fails.
bool DrawCollection::WriteStyleReport(RptWritr* writer, std::int32_t textStyleId, std::size_t nameChars)
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    // One character more than the name may have, filled with zeros: the buffer is then a valid
    // empty string when there is no design or no style manager to fill it.
    std::vector<char> styleName(nameChars + 1, '\0');
    if (styles)
        styles->GetNameById(static_cast<short>(textStyleId), styleName.data(), static_cast<int>(styleName.size()));
    return writer->WriteString(kReportStyle) && writer->Write("\"") &&
           writer->WriteCString(EscapeCString(CString(styleName.data()))) && writer->Write("\") ") &&
           writer->WriteString(kReportOpen);
}

// The first usable member replaces the old box and the rest are united with it. Starting from the
// old box would keep area that no member covers any longer.
void DrawCollection::ComputeBoundingBox()
{
    bool first = true;
    for (DrawObj* member : members) {
        if (!GEN_CHECK(member))
            continue;
        if (first)
            box = member->box;
        else
            Unite(&box, member->box);
        // Cleared only after a member has been used, so a null entry at the front does not count
        // as the first.
        first = false;
    }
}

// The polygon is the rectangle of the stored box, not the outline of the members. For example, a
// box (10, 10)-(50, 30) with an expand of 5 gives (5, 5)-(55, 35).
bool DrawCollection::GetPolygon(AppPoly* out, int layer, int expand, int) const
{
    if (!GEN_CHECK(out))
        return false;
    GenRect r;
    if (layer == layerId) {
        r = GenRect(box.x1 - expand, box.y1 - expand, box.x2 + expand, box.y2 + expand);
        // A negative expand larger than half the box would swap its edges, and normalizing puts
        // them back in order.
        r.Normalize();
    }
    out->SetRectangleFromRect(&r);
    return true;
}

// The id is set on the collection without a lookup. Each member applies its own rule, so one that
// refuses the id, as DrawMetaFile does for an unknown layer, stays where it was.
void DrawCollection::SetLayerId(std::int16_t id)
{
    layerId = id;
    ForEachMember(members, [&](DrawObj& member) { member.SetLayerId(id); });
}

// The first member that uses the style settles the answer; an empty collection uses none.
bool DrawCollection::UsesStyle(const StyleObj* style) const
{
    for (DrawObj* member : members) {
        if (GEN_CHECK(member) && member->UsesStyle(style))
            return true;
    }
    return false;
}

// Each member is asked first, so ReplaceStyle reaches just those that use the old style.
void DrawCollection::ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle)
{
    for (DrawObj* member : members) {
        if (GEN_CHECK(member) && member->UsesStyle(oldStyle))
            member->ReplaceStyle(oldStyle, newStyle);
    }
}

// The collection raises no objection to any style and does not ask its members.
bool DrawCollection::CheckStyle(const StyleObj*)
{
    return true;
}

bool DrawCollection::IntersectsRect(const GenRect* rect)
{
    if (!GEN_CHECK(rect))
        return false;
    return std::min(box.x2, rect->x2) >= std::max(box.x1, rect->x1) &&
           std::min(box.y2, rect->y2) >= std::max(box.y1, rect->y1);
}

// Any point in the box hits, gaps between the members included; the members are not asked.
bool DrawCollection::HitTest(const GenPoint* pt)
{
    return GEN_CHECK(pt) && box.Contains(*pt);
}

// The unique_ptr frees the half-made clone when the copy fails. On success the caller owns the
// result.
DrawObj* DrawCollection::Clone()
{
    auto clone = std::make_unique<DrawCollection>();
    if (!CopyTo(clone.get()))
        return nullptr;
    return clone.release();
}

// Clones are appended, so members the destination already has stay in front of them. A member that
// cannot be cloned is left out and the answer is still true.
bool DrawCollection::CopyTo(DrawCollection* destination) const
{
    if (!GEN_CHECK(destination))
        return false;
    destination->CopyBaseFrom(this);
    destination->origin = origin;
    destination->rotation = rotation;
    for (DrawObj* member : members) {
        if (!GEN_CHECK(member))
            continue;
        DrawObj* copy = member->Clone();
        if (GEN_CHECK(copy))
            destination->members.push_back(copy);
    }
    return true;
}

// The first state that applies wins: selection, then highlight, then fixed. With none of them the
// caller's two values are left as they came in.
void DrawCollection::GetOverrideColour(const model::DrawPort* port, bool* useColour, std::uint32_t* colour) const
{
    GEN_CHECK(port && port->IsDrawing());
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display))
        return;
    if (IsSelected()) {
        *useColour = true;
        *colour = display->GetSelectionColor();
    } else if (highlight != 0) {
        *useColour = true;
        *colour = display->PaletteColor(GetHighlight(0));
    } else if (GetFixedState() != kFree && display->UseFixedColor()) {
        *useColour = true;
        *colour = display->GetFixedColor();
    }
}

// The collection's own state is worked out once and handed down, so a selected group colours each
// member alike. The variantFields flag, not the variant pointer, picks the field path, so
// DrawForVariant can be called with a null variant.
void DrawCollection::DrawMembers(model::DrawPort* port, bool useColour, std::uint32_t colour, Variant* variant, bool variantFields)
{
    if (GetVisibility() == 0)
        return;
    GetOverrideColour(port, &useColour, &colour);
    for (DrawObj* member : members) {
        if (!GEN_CHECK(member))
            continue;
        // The kind test is what makes the static_cast to Field valid.
        if (variantFields && member->kind == kField)
            static_cast<Field*>(member)->DrawForVariant(port, variant, useColour, colour);
        else
            member->Draw(port, useColour, colour);
    }
}

// The shared path with the field handling switched off, so fields draw like any other member.
void DrawCollection::Draw(model::DrawPort* port, int useColour, std::uint32_t colour)
{
    DrawMembers(port, useColour != 0, colour, nullptr, false);
}

void DrawCollection::DrawWithFields(model::DrawPort* port, bool useColour, std::uint32_t colour, Variant* variant)
{
    DrawMembers(port, useColour, colour, variant, true);
}

void DrawCollection::Render(model::DrawPort* port)
{
    Draw(port, false, 0);
}

// Tests the same visibility as DrawMembers, so a group that was not drawn is not erased either.
void DrawCollection::Erase(model::DrawPort* port)
{
    if (GetVisibility() == 0)
        return;
    ForEachMember(members, [port](DrawObj& member) { member.Erase(port); });
}

// Ends at the first member that fails. Without members the answer is true and nothing is written.
bool DrawCollection::WriteReport(RptWritr* writer, int units, const char* prefix, bool flag, int value)
{
    GEN_CHECK(writer && prefix);
    bool result = true;
    for (DrawObj* member : members) {
        if (!GEN_CHECK(member))
            continue;
        result = member->WriteReport(writer, units, prefix, flag, value);
        if (!result)
            break;
    }
    return result;
}

bool DrawCollection::WriteReportRecord(RptWritr* writer, const GenPoint* at)
{
    if (!GEN_CHECK(writer))
        return false;
    for (DrawObj* member : members) {
        if (GEN_CHECK(member) && !member->WriteReportRecord(writer, at))
            return false;
    }
    return true;
}

// The move comes first so that the first drawing, already in the dragging state, appears at the
// pointer.
bool DrawCollection::BeginPlace(model::DrawPort* port, const GenPoint* pt)
{
    MoveTo(pt);
    SetDragging(true);
    Draw(port, false, 0);
    return true;
}

// Erasing must come before the move, since members erase at the position they hold at that moment.
bool DrawCollection::TrackPlace(model::DrawPort* port, const GenPoint* pt)
{
    Erase(port);
    MoveTo(pt);
    Draw(port, false, 0);
    return true;
}

// Erases while the members are still marked as dragging, so that they take off what the dragging
// state drew. The final drawing is left to the caller.
bool DrawCollection::EndPlace(model::DrawPort* port, const GenPoint* pt)
{
    Erase(port);
    MoveTo(pt);
    SetDragging(false);
    return true;
}

// Members are told of the drag through their own BeginMove and not through SetDragging. A
// DrawMetaFile member, for one, checks there that it is not dragging yet.
bool DrawCollection::BeginMove(const GenPoint* pt, DrawObj*, const GenRect* limit)
{
    displayFlags |= kDragging;
    // Each member receives the whole group's box, joined with the caller's limit, as its area.
    GenRect area = box;
    if (limit)
        area.Union(*limit);
    for (DrawObj* member : members) {
        if (GEN_CHECK(member))
            member->BeginMove(pt, nullptr, &area);
    }
    return true;
}

// The offset is one step, not the total since the start: box and origin add it each time. The area
// is taken before the box moves, so all members see the same one.
bool DrawCollection::TrackMove(int a, const GenPoint* offset, const GenRect* limit)
{
    GenRect area = box;
    if (limit)
        area.Union(*limit);
    for (DrawObj* member : members) {
        if (GEN_CHECK(member))
            member->TrackMove(a, offset, &area);
    }
    if (GEN_CHECK(offset)) {
        box.x1 += offset->x;
        box.x2 += offset->x;
        box.y1 += offset->y;
        box.y2 += offset->y;
        origin.x += offset->x;
        origin.y += offset->y;
    }
    return true;
}

// The last offset is applied as one more step before the dragging flag comes off. Passing the
// total offset here would move the group twice.
bool DrawCollection::EndMove(int a, const GenPoint* offset, const GenRect* limit)
{
    TrackMove(a, offset, limit);
    displayFlags &= static_cast<std::uint8_t>(~kDragging);
    return true;
}

// The whole box is tested before any member moves, so a refusal leaves members, box and origin
// together. Without a workspace the move goes ahead untested.
bool DrawCollection::MoveBy(const GenPoint* offset, const GenRect* limit)
{
    if (!GEN_CHECK(offset))
        return false;
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    if (GEN_CHECK(workspace)) {
        // The 64-bit offsets keep the edge sums below from overflowing near the ends of the int
        // range.
        const std::int64_t dx = offset->x;
        const std::int64_t dy = offset->y;
        if (box.x1 + dx < workspace->x1 || box.y1 + dy < workspace->y1 || workspace->x2 < box.x2 + dx ||
            workspace->y2 < box.y2 + dy)
            return false;
    }
    for (DrawObj* member : members) {
        if (GEN_CHECK(member))
            member->MoveBy(offset, limit);
    }
    box.x1 += offset->x;
    box.x2 += offset->x;
    box.y1 += offset->y;
    box.y2 += offset->y;
    origin.x += offset->x;
    origin.y += offset->y;
    return true;
}

// Turns the target into an offset from the current origin. When MoveBy refuses that offset, the
// origin stays where it was.
void DrawCollection::MoveTo(const GenPoint* point)
{
    if (!GEN_CHECK(point))
        return;
    const GenPoint offset = *point - origin;
    MoveBy(&offset, nullptr);
}

// The box restarts as the single point of the origin, so callers must transform the origin first.
// The result therefore covers the origin as well as the members, unlike the one from
// ComputeBoundingBox.
bool DrawCollection::TransformMembers(const std::function<bool(DrawObj*)>& op)
{
    box = GenRect(origin.x, origin.y, origin.x, origin.y);
    bool result = true;
    for (DrawObj* member : members) {
        if (!GEN_CHECK(member))
            continue;
        result = op(member);
        if (!result)
            break;
        box.Union(member->box);
    }
    return result;
}

// The origin turns before the members because TransformMembers starts the new box from it. Without
// a centre the origin stays and the members are handed the null.
bool DrawCollection::Rotate(int angle, const GenPoint* centre, const GenRect* limit)
{
    if (centre)
        origin.Rotate(angle, *centre);
    const bool result =
        TransformMembers([&](DrawObj* member) { return member->Rotate(angle, centre, limit); });
    // A mirrored group turns the other way in its own terms, so its angle is subtracted. From 300,
    // a turn of 900 gives (300 + 2700) % 3600 = 3000, which is 300 - 900 taken round the circle.
    const int step = GetMirrored() != 0 ? 3600 - angle : angle;
    // C++ keeps the sign of the dividend in a remainder, so adding 3600 and reducing again brings
    // a negative sum into 0..3599: -900 becomes 2700.
    rotation = ((rotation + step) % 3600 + 3600) % 3600;
    GEN_CHECK(rotation >= 0);
    return result;
}

bool DrawCollection::Rotate90(const GenPoint* centre, const GenRect* limit)
{
    if (centre)
        origin.Rotate(900, *centre);
    const bool result = TransformMembers([&](DrawObj* member) { return member->Rotate90(centre, limit); });
    // A quarter turn is 900, or 2700 when mirrored. Both are positive, so a single remainder is
    // enough here.
    rotation = (rotation + (GetMirrored() != 0 ? 2700 : 900)) % 3600;
    GEN_CHECK(rotation >= 0);
    // Replaces the box from TransformMembers with the members' own union, which need not reach the
    // origin. Without members the box stays the point of the origin.
    ComputeBoundingBox();
    return result;
}

// Reflects the origin about the vertical line through the centre: with the centre at 100, an
// origin at 130 goes to 70. The mirrored state is toggled, so a second flip takes it away again.
bool DrawCollection::Flip(const GenPoint* centre, int a)
{
    if (centre)
        origin.x = 2 * centre->x - origin.x;
    const bool result = TransformMembers([&](DrawObj* member) { return member->Flip(centre, a); });
    if (GetMirrored() != 0)
        displayFlags &= static_cast<std::uint8_t>(~kMirroredMask);
    else
        displayFlags |= static_cast<std::uint8_t>(1 << kMirroredShift);
    return result;
}

bool DrawCollection::ApplyProperties(const DrawObj*)
{
    return false;
}

// The point passed in is overwritten with the origin, whatever it held.
bool DrawCollection::GetSnapPoint(GenPoint* io)
{
    if (!GEN_CHECK(io))
        return false;
    *io = origin;
    return true;
}

// The clone is brought into the group's state before it is added, and the box grows by the clone's
// box last, once its final position is known.
bool DrawCollection::AddMember(const DrawObj* object, bool offsetByOrigin)
{
    if (!GEN_CHECK(object))
        return false;
    // Clone is not a const method, so the const has to be cast away to call it.
    DrawObj* copy = const_cast<DrawObj*>(object)->Clone();
    if (!GEN_CHECK(copy))
        return false;
    copy->SetNetId(0);
    copy->SetSelected(IsSelected());
    if (offsetByOrigin) {
        const GenPoint offset = origin;
        copy->MoveBy(&offset, nullptr);
    }
    // Computed after the offset, because the union below needs the box at the final position.
    copy->ComputeBoundingBox();
    members.push_back(copy);
    box.Union(copy->box);
    return true;
}

bool DrawCollection::Rebuild()
{
    ComputeBoundingBox();
    return true;
}
