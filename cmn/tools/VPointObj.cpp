/*
 * Implements a drawing object that is a single point shown by a marker, from storage and hit
 * testing to drawing and editing. The editing methods change position and then recompute box,
 * which the intersection and hit tests read. Placing and moving run as Begin, Track and End calls
 * with the dragging flag set in between. Placing draws and erases the marker itself and takes
 * absolute points, while moving takes offsets and draws nothing.
 */
#include "cmn/tools/VPointObj.h"

#include "cmn/core/FileObj.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <utility>

namespace {

// The object menu without its first item.
constexpr model::MenuItem kPointMenu[] = {
    {2164, model::MenuTarget::kCommandHandler},  {2040, model::MenuTarget::kCommandHandler},
    {2165, model::MenuTarget::kCommandHandler},  {2039, model::MenuTarget::kCommandHandler},
    {2044, model::MenuTarget::kSelectToolFirst}, {2045, model::MenuTarget::kSelectToolSecond},
    {2046, model::MenuTarget::kCommandHandler},
};

}  // namespace

VPointObj::VPointObj() = default;

VPointObj::VPointObj(const GenPoint& p)
    : position(p)
{
}

bool VPointObj::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0);
    // The caller has already read this record's header, so the type is checked before any content
    // is consumed. The base object's data follows in a record of its own, requested below.
    if (store->recordType != AppPoint::kRecordType)
        return false;
    AppPoint point;
    if (!point.Read(store))
        return false;
    position = point;
    return store->ReadRecord(kRecordDrawObj) && DrawObj::Read(store);
}

bool VPointObj::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The point goes first because Read expects that order; if it fails, the base object is not
    // written.
    return AppPoint(position).Write(store) && DrawObj::Write(store);
}

bool VPointObj::IsEqual(const DrawObj* other) const
{
    if (!GEN_CHECK(other))
        return false;
    const auto* point = dynamic_cast<const VPointObj*>(other);
    // Objects of another class give a null cast and count as different. Flags are not compared, so
    // a hidden point can equal a shown one.
    return point && point->kind == kind && point->position == position;
}

int VPointObj::GetVisibleState() const
{
    switch (GetVisibility()) {
    case 0:
        return 0;
    case 2:
        return -1;
    default:
        return 1;
    }
}

bool VPointObj::IsVisible() const
{
    // State -1 counts as visible too, in line with Draw, which skips only visibility 0.
    return GetVisibleState() != 0;
}

void VPointObj::ComputeBoundingBox()
{
    const std::int32_t size = GetMarkerSize();
    // Halves are truncated toward zero; the box is normalised for a negative size.
    const std::int32_t x1 = position.x - size / 2;
    const std::int32_t y1 = position.y - size / 2;
    const std::int32_t x2 = x1 + size;
    const std::int32_t y2 = y1 + size;
    // For x 10 and size 5 the range is 8 to 13. For size -5 it runs from 12 to 7 and is swapped to
    // 7 to 12.
    box = GenRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

bool VPointObj::GetPolygon(AppPoly* out, int, int, int) const
{
    if (out)
        out->Clear();
    return true;
}

bool VPointObj::IntersectsRect(const GenRect* rect)
{
    if (!rect)
        return false;
    // Edges belong to both rectangles, so touching is enough: a box from 8 to 13 meets a rectangle
    // starting at 13. The given rectangle must have its corners in order.
    return std::max(box.x1, rect->x1) <= std::min(box.x2, rect->x2) &&
           std::max(box.y1, rect->y1) <= std::min(box.y2, rect->y2);
}

bool VPointObj::HitTest(const GenPoint* pt)
{
    if (!pt)
        return false;
    // A rectangle of no size works because the intersection test includes the edges.
    const GenRect spot(pt->x, pt->y, pt->x, pt->y);
    return IntersectsRect(&spot);
}

void VPointObj::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    if (GetVisibility() != 0)
        DrawMarker(port, true, mode != 0, static_cast<int>(colour));
}

void VPointObj::Erase(model::DrawPort* port)
{
    if (GetVisibility() == 0)
        return;
    // The second drawing cancels the first only at the same position, so Erase has to run before
    // the position changes.
    if (IsDragging())
        Draw(port, 0, 0);  // the XOR marker a second time
    else
        DrawMarker(port, false, false, 0);
}

bool VPointObj::BeginPlace(model::DrawPort* port, const GenPoint* pt)
{
    // Sends later Erase calls down the XOR path, which removes the marker drawn below.
    displayFlags |= kDragging;
    if (pt)
        position = *pt;
    ComputeBoundingBox();
    Draw(port, 0, 0);
    return true;
}

bool VPointObj::TrackPlace(model::DrawPort* port, const GenPoint* pt)
{
    GEN_CHECK(IsDragging());
    Erase(port);
    if (pt)
        position = *pt;
    ComputeBoundingBox();
    Draw(port, 0, 0);
    return true;
}

bool VPointObj::EndPlace(model::DrawPort* port, const GenPoint* pt)
{
    GEN_CHECK(IsDragging());
    Erase(port);
    if (pt)
        position = *pt;
    ComputeBoundingBox();
    // Cleared only after Erase, which needs the flag to remove the drag marker. Nothing is drawn
    // at the final position here.
    displayFlags &= static_cast<std::uint8_t>(~kDragging);
    return true;
}

bool VPointObj::BeginMove(const GenPoint*, DrawObj*, const GenRect*)
{
    GEN_CHECK(!IsDragging());
    displayFlags |= kDragging;
    return true;
}

bool VPointObj::TrackMove(int, const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(IsDragging());
    // The offset is added to the current position, so each call takes the distance since the
    // previous one: 3 and then 2 move the point by 5. EndMove adds its own offset as well.
    MoveBy(offset, limit);
    return true;
}

bool VPointObj::EndMove(int, const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(IsDragging());
    MoveBy(offset, limit);
    displayFlags &= static_cast<std::uint8_t>(~kDragging);
    return true;
}

// The limit rectangle is not applied, and a null offset only refreshes the box.
bool VPointObj::MoveBy(const GenPoint* offset, const GenRect*)
{
    if (offset) {
        position.x += offset->x;
        position.y += offset->y;
    }
    ComputeBoundingBox();
    return true;
}

bool VPointObj::Rotate(int angle, const GenPoint* centre, const GenRect*)
{
    if (centre) {
        position.Rotate(angle, *centre);
        ComputeBoundingBox();
    }
    return true;
}

bool VPointObj::Rotate90(const GenPoint* centre, const GenRect* limit)
{
    // Angles are in tenths of a degree, so 900 is a quarter turn.
    return Rotate(900, centre, limit);
}

bool VPointObj::Flip(const GenPoint* centre, int)
{
    if (centre) {
        // Mirrors across the vertical line through the centre: with centre 10, x 4 becomes 16, and
        // y stays.
        position.x = 2 * centre->x - position.x;
        ComputeBoundingBox();
    }
    // The mirrored field toggles even without a centre: a nonzero value becomes 0, and 0 becomes
    // 1.
    if (displayFlags & kMirroredMask)
        displayFlags &= static_cast<std::uint8_t>(~kMirroredMask);
    else
        displayFlags |= static_cast<std::uint8_t>(1 << kMirroredShift);
    return true;
}

APopupMenu* VPointObj::CreateContextMenu()
{
    model::PopupMenuBuilder* menus = model::Active().menus;
    return menus ? menus->Build(kPointMenu) : nullptr;
}

bool VPointObj::GetSnapPoint(GenPoint* io)
{
    if (io)
        *io = position;
    return true;
}

bool VPointObj::CopyTo(VPointObj* destination) const
{
    if (destination)
        destination->CopyBaseFrom(this);
    return true;
}

void VPointObj::SetShown(bool shown)
{
    // The whole visibility field is cleared first, so the result does not depend on its earlier
    // value; the other flags are kept.
    displayFlags = static_cast<std::uint8_t>(displayFlags & ~kVisibilityMask);
    if (shown)
        displayFlags = static_cast<std::uint8_t>(displayFlags | kVisibilityMask);
}

// Nothing is drawn here, so a marker already on screen has to be erased before the call.
void VPointObj::SetPosition(const GenPoint& point)
{
    position = point;
    ComputeBoundingBox();
}
