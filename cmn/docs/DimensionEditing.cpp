// What a dimension does when it is drawn, erased, picked, dragged, moved, turned or
// flipped, and the dragging of its label by a handle.
#include "cmn/docs/Dimension.h"
#include "cmn/framework/ACursor.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/GridLinks.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kMarkerInner = 31750;  // 12.5 mil
constexpr int kMarkerOuter = 127000;  // 50 mil
// The ends of the marker's diagonal strokes: the two radii at 45 degrees.
constexpr int kMarkerStrokeInner = 22450;
// Each is its radius divided by the square root of two with the fraction dropped: 127000 gives
// 89802, so a stroke ends on the outer circle.
constexpr int kMarkerStrokeOuter = 89802;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

bool Printing(const model::DrawPort* port)
{
    return port->printing;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Handles.

bool Dimension::CreateHandles()
{
    // The handle set is fetched through a global function and must be empty here: a list that is
    // still present fails the check, so DeleteHandles has to run before handles are made again.
    EditHandles* handles = ActiveEditHandles();
    if (!GEN_CHECK(handles) || !GEN_CHECK(!handles->list))
        return false;
    auto list = std::make_unique<std::vector<Handle>>();
    switch (dimensionType) {
    case kBaseline:
        // A baseline stores its common base at index 0 and then pairs of measured point and label
        // point. Only the label points get handles, so five points give handles on points 2 and 4.
        for (std::size_t i = 2; i < placementPoints.size(); i += 2)
            list->emplace_back(placementPoints[i].x, placementPoints[i].y);
        break;
    case kOrdinate:
        // All labels of an ordinate dimension share point 1 as their position, so a single handle
        // moves them together.
        if (placementPoints.size() > 1)
            list->emplace_back(placementPoints[1].x, placementPoints[1].y);
        break;
    case kCentreMark:
        // An empty list is still stored and owned below, although there is nothing to grab.
        break;
    default:
        if (!placementPoints.empty())
            list->emplace_back(placementPoints.back().x, placementPoints.back().y);
        break;
    }
    handles->list = std::move(list);
    // The drawing and hit functions are called with this serial number, which ties the handle set
    // to one dimension.
    handles->owner = serialNumber;
    return true;
}

bool Dimension::DeleteHandles()
{
    EditHandles* handles = ActiveEditHandles();
    if (!handles || !handles->list)
        return false;
    handles->list.reset();
    handles->owner = 0;
    return true;
}

bool Dimension::ShowHandles(bool show)
{
    return show ? CreateHandles() : DeleteHandles();
}

void Dimension::DrawHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

void Dimension::EraseHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

bool Dimension::HitHandle(const GenPoint* pt)
{
    return HitEditHandleOf(serialNumber, pt);
}

// Turns a hit on the n-th handle back into an index in placementPoints. The mapping has to mirror
// the order in which CreateHandles fills the list, so change the two together.
bool Dimension::FindHandleAt(const GenPoint* pt, GenPoint* out) const
{
    EditHandles* handles = ActiveEditHandles();
    if (!pt || !handles || !handles->list)
        return false;
    const std::vector<Handle>& list = *handles->list;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].Contains(handles->port.Get(), pt))
            continue;
        std::size_t index = 0;
        if (dimensionType == kBaseline) {
            // Handle 0 stands for point 2 and handle 1 for point 4, the label points of the
            // baseline pairs.
            index = 2 * i + 2;
        } else if (dimensionType == kOrdinate) {
            index = 1;
        } else {
            GEN_CHECK(i == 0);
            index = placementPoints.empty() ? 0 : placementPoints.size() - 1;
        }
        // The points may have become fewer since the handles were made, so the index is checked
        // again before it is used.
        if (index >= placementPoints.size())
            return false;
        // A caller that only wants to know whether a handle was hit may pass null.
        if (out)
            *out = placementPoints[index];
        return true;
    }
    return false;
}

bool Dimension::GetSnapPoint(GenPoint* io)
{
    if (!io)
        return false;
    GenPoint handlePoint;
    // The point is both input and result: the position asked about goes in, and the exact handle
    // position replaces it.
    if (FindHandleAt(io, &handlePoint)) {
        *io = handlePoint;
        return true;
    }
    // The select tool takes the handles away before it asks for the snap point of a
    // handle drag: the grabbed point is the one the drag moves.
    if (HandleDragState() == 1 && static_cast<std::size_t>(activeHandle) < placementPoints.size()) {
        *io = placementPoints[static_cast<std::size_t>(activeHandle)];
        return true;
    }
    // Without placement points the caller's point stays as it was. Otherwise the reference point
    // is the last choice, after the handles.
    if (placementPoints.empty())
        return false;
    *io = referencePoint;
    return true;
}

// ---------------------------------------------------------------------------------------
// Placement clicks.

bool Dimension::AppendPlacementClick(const GenPoint& a, const GenPoint& b)
{
    // A baseline click adds a pair, the measured point and then its label point, which keeps
    // measured points at odd indices and label points at even ones. An ordinate click uses only
    // the first argument. The graphics are not touched; BuildForType makes them for the newest
    // point.
    if (dimensionType == kBaseline) {
        placementPoints.push_back(a);
        placementPoints.push_back(b);
        return true;
    }
    if (dimensionType == kOrdinate) {
        placementPoints.push_back(a);
        return true;
    }
    GEN_FAIL();
    return false;
}

// Takes back points only; the graphics made for them stay in their groups until they are removed
// separately.
bool Dimension::RemoveLastPlacementClick()
{
    if (dimensionType == kOrdinate) {
        if (placementPoints.size() <= 1)
            return false;
        placementPoints.pop_back();
        return true;
    }
    if (dimensionType == kBaseline) {
        // Five points become three and three become one, so the common base at index 0 always
        // survives. With just two points the second one is dropped, yet the answer is false
        // because no complete pair was removed.
        if (placementPoints.size() >= 3) {
            placementPoints.resize(placementPoints.size() - 2);
            return true;
        }
        if (placementPoints.size() == 2)
            placementPoints.pop_back();
        return false;
    }
    GEN_FAIL();
    return false;
}

// Point 1 only fixes the radius, as its distance from point 0. The cross changes when
// BuildCentreMark next runs.
bool Dimension::SetCentreMarkRadiusPoint(const GenPoint& pt)
{
    if (!GEN_CHECK(dimensionType == kCentreMark && placementPoints.size() == 2))
        return false;
    placementPoints[1] = pt;
    return true;
}

// The point is taken by value, so snapping it to the grid does not change the caller's copy.
bool Dimension::MoveHandleTo(GenPoint pt)
{
    DesignContext* design = DesignContext::GetActive();
    if (ACursor::IsViewCursorEnabled() && design)
        if (model::GridLinks* grids = design->GetGridLinks())
            grids->SnapToGrid(&pt, model::GridLinks::kActiveGrid);
    if (dimensionType == kCentreMark) {
        GEN_CHECK(measuredPoints.size() == 1 && attachedObjects.size() == 1);
        return true;
    }
    if (dimensionType == kBaseline) {
        // The grabbed index is an even label point: index 2 gives group 0 and index 4 gives group
        // 1.
        MoveLabelPoint(activeHandle / 2 - 1, pt);
    } else if (dimensionType == kOrdinate) {
        MoveLabelPoint(0, pt);
        for (std::size_t g = 1; g < labelGroups.size(); ++g)
            MoveLabelTo(static_cast<int>(g), pt);
    } else {
        if (labelGroups.empty())
            return false;
        MoveLabelPoint(static_cast<int>(labelGroups.size()) - 1, pt);
    }
    // The labels are kept and the lines are computed around their new places, so the labels must
    // be moved before this call.
    return Rebuild();
}

// ---------------------------------------------------------------------------------------
// Drawing.

bool Dimension::ShowsMarker(const model::DrawPort* port) const
{
    return managerIndex < 0 && dimensionType != kLeader && GetVisibility() != 0 && port && !Printing(port);
}

GenPoint Dimension::MarkerCentre() const
{
    // The first line found decides, with extension lines before dimension lines. A centre mark has
    // no extension lines, so its horizontal stroke is used, whose middle is the marked centre.
    // With no line at all the middle of the whole box serves.
    for (const GroupList* list : {&extensionGroups, &lineGroups})
        for (const auto& group : *list)
            for (const auto& item : group)
                if (item->kind == kLine)
                    return item->box.GetCenter();
    return box.GetCenter();
}

void Dimension::DrawMarker(model::DrawPort* port, bool erase)
{
    if (!ShowsMarker(port))
        return;
    model::DisplayLinks* display = model::Active().display;
    std::uint32_t colour = 0;
    int rop = model::DrawPort::kRopCopyPen;
    // The first state that applies wins: erasing, dragging, selected, highlighted, fixed, then the
    // plain layer colour. Erasing paints over the marker in the background colour.
    if (erase) {
        colour = display ? display->GetBackgroundColor() : 0;
    } else if (IsDragging()) {
        colour = kWhite;
        // Exclusive-or with white inverts the pixels, so drawing the marker a second time at the
        // same place restores what was under it.
        rop = model::DrawPort::kRopXorPen;
    } else if (IsSelected()) {
        colour = display ? display->GetSelectionColor() : 0;
    } else if (highlight != 0 && display) {
        colour = display->PaletteColor(highlight);
    } else if (GetFixedState() != kFree && display && display->UseFixedColor()) {
        colour = display->GetFixedColor();
    } else {
        colour = display ? display->GetLayerColor(layerId, 2) : 0;
        if (display && display->UseMergePen())
            rop = model::DrawPort::kRopMergePen;
    }
    const GenPoint c = MarkerCentre();
    port->SelectPen(0, 0, colour);
    // The raster mode is put back at the end, so that later drawing on the same port is not
    // combined by the marker's mode.
    const int previous = port->SetROP2(rop);
    port->Arc(c, kMarkerInner, 0, 3600);
    port->Arc(c, kMarkerOuter, 0, 3600);
    // One pair of signs for each quadrant, giving four strokes that run from the inner circle to
    // the outer one.
    const int signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& s : signs) {
        port->MoveTo(GenPoint(c.x + s[0] * kMarkerStrokeInner, c.y + s[1] * kMarkerStrokeInner));
        port->LineTo(GenPoint(c.x + s[0] * kMarkerStrokeOuter, c.y + s[1] * kMarkerStrokeOuter));
    }
    port->SetROP2(previous);
}

void Dimension::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    // The fixed colour replaces only the plain mode 0. A caller that asks for another mode keeps
    // its own mode and colour.
    if (mode == 0) {
        model::DisplayLinks* display = model::Active().display;
        if (GetFixedState() != kFree && display && display->UseFixedColor()) {
            mode = 1;
            colour = display->GetFixedColor();
        }
    }
    ForEachItem([port, mode, colour](DrawObj& item) { item.Draw(port, mode, colour); });
    DrawMarker(port, false);
    if (ShowsEditHandlesOf(serialNumber))
        DrawHandles(port);
}

void Dimension::Erase(model::DrawPort* port)
{
    // Erase has to run before the items are changed: the marker takes its centre from their boxes
    // and would otherwise be wiped at a different place.
    ForEachItem([port](DrawObj& item) { item.Erase(port); });
    DrawMarker(port, true);
    if (ShowsEditHandlesOf(serialNumber))
        EraseHandles(port);
}

// ---------------------------------------------------------------------------------------
// Moves.

// A body drag widens the drag rectangle to the dimension's box and hands the widened
// rectangle to every item; `other`, the dimension this one was copied from, must be a
// dimension.
bool Dimension::BeginMove(const GenPoint* pt, DrawObj* other, const GenRect* limit)
{
    // The drag state is shared by all dimensions, so whatever an earlier drag left in it is
    // cleared first.
    HandleDragState() = 0;
    GenPoint handlePoint;
    if (pt && ShowsEditHandlesOf(serialNumber) && FindHandleAt(pt, &handlePoint)) {
        // The search runs from the back, so when several points share the handle's position the
        // one added last is grabbed.
        for (std::size_t i = placementPoints.size(); i-- > 0;)
            if (placementPoints[i] == handlePoint) {
                activeHandle = static_cast<int>(i);
                break;
            }
        HandleDragState() = 1;
        // No item begins a move of its own in a handle drag, so the mark is set through this
        // class's SetDragging and not through the base version used below.
        SetDragging(true);
        return true;
    }
    // The items mark themselves dragging as they begin their own move.
    DrawObj::SetDragging(true);
    GenRect widened = box;
    if (limit)
        widened.Union(*limit);
    if (other)
        GEN_CHECK(other->kind == VaskoObj::kDimension || other->kind == VaskoObj::kDimensionOther);
    ForEachItem([pt, &widened](DrawObj& item) { item.BeginMove(pt, nullptr, &widened); });
    return true;
}

// The offset is the step since the previous call, not the distance from the start of the drag,
// because the points, the box and the reference point are changed in place each time.
bool Dimension::TrackMove(int mode, const GenPoint* offset, const GenRect* limit)
{
    if (!offset)
        return false;
    if (HandleDragState() == 1) {
        if (static_cast<std::size_t>(activeHandle) >= placementPoints.size())
            return false;
        GenPoint moved = placementPoints[static_cast<std::size_t>(activeHandle)];
        if (dimensionType == kOrdinate) {
            // An ordinate label slides only across the measurement. In the horizontal case an
            // offset of (300, 500) takes a point at (1000, 2000) to (1000, 2500).
            if (orientation == kHorizontal)
                moved.y += offset->y;
            else if (orientation == kVertical)
                moved.x += offset->x;
            else
                GEN_FAIL();
        } else {
            moved.Set(moved.x + offset->x, moved.y + offset->y);
        }
        // MoveHandleTo replaces the lines and arrows with new objects that know nothing of the
        // selection or the drag, so both states are noted here and set again afterwards.
        const bool selected = IsSelected();
        const bool dragging = IsDragging();
        const bool done = MoveHandleTo(moved);
        SetSelected(selected);
        SetDragging(dragging);
        return done;
    }
    GEN_CHECK(!ShowsEditHandlesOf(serialNumber));
    ForEachItem([&](DrawObj& item) { item.TrackMove(mode, offset, limit); });
    for (GenPoint& p : placementPoints)
        p.Set(p.x + offset->x, p.y + offset->y);
    box = GenRect(box.x1 + offset->x, box.y1 + offset->y, box.x2 + offset->x, box.y2 + offset->y);
    referencePoint.Set(referencePoint.x + offset->x, referencePoint.y + offset->y);
    return true;
}

bool Dimension::EndMove(int mode, const GenPoint* offset, const GenRect* limit)
{
    if (HandleDragState() == 1) {
        // The last step comes before the drag state is cleared: TrackMove reads that state and
        // would otherwise move the whole dimension instead of the handle.
        const bool done = TrackMove(mode, offset, limit);
        HandleDragState() = 0;
        SetDragging(false);
        return done;
    }
    const bool done = TrackMove(mode, offset, limit);
    SetDragging(false);
    return done;
}

bool Dimension::CommitMove(int mode, const GenPoint* offset, const GenRect* limit)
{
    // The handle's steps were already applied by TrackMove, so the offset is not used again.
    if (HandleDragState() == 1) {
        HandleDragState() = 0;
        SetDragging(false);
        return true;
    }
    if (!offset)
        return false;
    ForEachItem([&](DrawObj& item) { item.CommitMove(mode, offset, limit); });
    box = GenRect(box.x1 + offset->x, box.y1 + offset->y, box.x2 + offset->x, box.y2 + offset->y);
    referencePoint.Set(referencePoint.x + offset->x, referencePoint.y + offset->y);
    SetDragging(false);
    return true;
}

bool Dimension::MoveBy(const GenPoint* offset, const GenRect* limit)
{
    if (!offset)
        return false;
    // Items, points, box and reference point all shift by the same offset. The difference between
    // the reference point and point 0 therefore stays the same, and CorrectForReferencePoint adds
    // no displacement at the next rebuild.
    ForEachItem([&](DrawObj& item) { item.MoveBy(offset, limit); });
    for (GenPoint& p : placementPoints)
        p.Set(p.x + offset->x, p.y + offset->y);
    box = GenRect(box.x1 + offset->x, box.y1 + offset->y, box.x2 + offset->x, box.y2 + offset->y);
    referencePoint.Set(referencePoint.x + offset->x, referencePoint.y + offset->y);
    return true;
}

bool Dimension::Rotate(int angle, const GenPoint* centre, const GenRect* limit)
{
    if (HandleDragState() == 1)
        return false;
    GEN_CHECK(angle >= 0 && angle < 3600);
    // The centre is copied, so turning this dimension's own points cannot shift the pivot halfway
    // through.
    const GenPoint about = centre ? *centre : referencePoint;
    ForEachItem([&](DrawObj& item) { item.Rotate(angle, &about, limit); });
    for (GenPoint& p : placementPoints)
        p.Rotate(angle, about);
    // The box is computed again from the items because a turned rectangle is in general no longer
    // parallel to the axes.
    ComputeBoundingBox();
    if (centre)
        referencePoint.Rotate(angle, about);
    // On a mirrored dimension the stored rotation counts the other way. Starting from 3000, a turn
    // of 900 gives 300 normally and 2100 when mirrored; both results are kept in 0..3599.
    const int turn = GetMirrored() != 0 ? 3600 - angle : angle;
    rotation = static_cast<std::int16_t>(((rotation + turn) % 3600 + 3600) % 3600);
    return true;
}

bool Dimension::Rotate90(const GenPoint* centre, const GenRect* limit)
{
    if (HandleDragState() == 1)
        return false;
    const GenPoint about = centre ? *centre : (placementPoints.empty() ? referencePoint : placementPoints[0]);
    ForEachItem([&](DrawObj& item) { item.Rotate90(&about, limit); });
    for (GenPoint& p : placementPoints)
        p.Rotate(900, about);
    ComputeBoundingBox();
    if (centre)
        referencePoint.Rotate(900, about);
    // A quarter turn exchanges horizontal and vertical. The geometry code picks its axes from
    // these two settings, so without the exchange the next rebuild would measure along the wrong
    // one.
    orientation = orientation == kHorizontal ? kVertical : kHorizontal;
    textOrientation = textOrientation == kHorizontal ? kVertical : kHorizontal;
    // Adding 2700 is the same as taking 900 away without going below zero: a mirrored rotation of
    // 900 becomes 0.
    rotation = static_cast<std::int16_t>((rotation + (GetMirrored() != 0 ? 2700 : 900)) % 3600);
    return true;
}

bool Dimension::Flip(const GenPoint* axis, int)
{
    if (HandleDragState() == 1)
        return false;
    const GenPoint about = axis ? *axis : referencePoint;
    ForEachItem([&](DrawObj& item) { item.Flip(&about, 0); });
    ComputeBoundingBox();
    if (axis)
        referencePoint.FlipX(about);
    for (GenPoint& p : placementPoints)
        p.FlipX(about);
    // A flip reverses the sense of turning, while the angle is measured counter-clockwise from
    // point 1 to point 2. An angle of 900 would read as 2700, so the legs change places to keep
    // it.
    if (dimensionType == kAngular && placementPoints.size() >= 3)
        std::swap(placementPoints[1], placementPoints[2]);
    const std::uint8_t mirrored = GetMirrored() != 0 ? 0 : 1;
    // Only the mirror bit is replaced and the other display flags stay. Rotate and Rotate90 read
    // it to choose their direction.
    displayFlags = static_cast<std::uint8_t>((displayFlags & ~kMirroredMask) | (mirrored << kMirroredShift));
    return true;
}
