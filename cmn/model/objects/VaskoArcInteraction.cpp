/*
 * Puts an arc on screen and carries out its editing: placing it point by point, dragging it or its
 * handles, rotating, mirroring, and setting properties through a dialog or a macro command.
 * Three-point placement runs BeginPlace, TrackPlace, PlaceChordEnd, TrackCentre, EndPlace;
 * quarter-arc placement runs BeginPlaceAt, TrackQuarterArc, EndQuarterArc. The steps share the
 * chord points, rubber lines and drag mode held in model::Edit(), so one such operation runs at a
 * time. The dragging flag decides how Draw and Erase work, so it must stay set until the last
 * Erase. Angles are in tenths of a degree.
 */
#include "cmn/model/objects/VaskoArc.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/EditState.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/ObjectMenus.h"
#include "gen/GenAssert.h"
#include "gen/GeomMath.h"
#include "gen/GeometricUtils.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {


// The arc-width macro command: its keyword and the two words that say whom it applies to.
constexpr int kWidthMacroKeyword = 7195;
constexpr int kWidthMacroSelection = 7196;
constexpr int kWidthMacroDefaults = 7197;
constexpr int kMaxMacroWidth = 100000000;  // 1000 mm

// Applications whose arc menus carry the route entries.
constexpr int kRouteAppKinds[] = {100, 800};

// The full set of "leave it" bits; the width macro clears the width bit from it to get a pattern
// that changes nothing but the width.
constexpr std::uint8_t kAllMixed = VaskoArc::kMixedCenterX | VaskoArc::kMixedCenterY | VaskoArc::kMixedStart |
                                   VaskoArc::kMixedEnd | VaskoArc::kMixedRadius | VaskoArc::kMixedWidth;

// Guards the static_casts to VaskoArc below; a null pointer counts as not an arc.
bool IsArc(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kVaskoArc;
}

// The point of the middle handle: halfway through the sweep, on the centre line.
GenPoint MiddlePoint(const AppArc& arc)
{
    const int s = arc.GetStartAngle();
    int e = arc.GetEndAngle();
    // An end at or before the start means the sweep passes through angle 0, so a full turn is
    // added before averaging. From 3000 to 600 the end becomes 4200 and the middle 3600, which is
    // angle 0; without it the middle would be 1800, on the wrong side. Equal angles count as a
    // full circle.
    if (e <= s)
        e += 3600;
    // Tenths of a degree become radians through Pi / 1800.
    const double m = ((s + e) / 2) * gen::Pi() / 1800.0;
    const int r = arc.GetRadius();
    return GenPoint(static_cast<int>(GeomRound(arc.center.x + r * std::cos(m))),
                    static_cast<int>(GeomRound(arc.center.y + r * std::sin(m))));
}

}  // namespace

// Drawing.

void VaskoArc::DrawArc(model::DrawPort* port, bool useColour, std::uint32_t colour)
{
    GEN_CHECK(kind == kVaskoArc);
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display) || !GEN_CHECK(port) || !GEN_CHECK(port->IsDrawing()))
        return;
    // The port's drawing mode is put back at the end, so a pen with its own mode does not affect
    // what is drawn next. A rop of 0 leaves the mode alone.
    const int remembered = port->rop;
    const Pen pen = ChoosePen(*display, useColour, colour, kStrokePen);
    if (pen.rop != 0)
        port->SetROP2(pen.rop);
    // A dragged arc is drawn as an outline with a zero-width pen, whatever its real width.
    const bool outline = display->OutlineOnly() || IsDragging();
    port->SelectPen(0, outline ? 0 : width, pen.colour);
    if (outline)
        port->DrawArcOutline(this);
    else
        port->Arc(&arc);
    if (pen.rop != 0)
        port->SetROP2(remembered);
}

void VaskoArc::Draw(model::DrawPort* port, int useColour, std::uint32_t colour)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || GetVisibility() == 0)
        return;
    DrawArc(port, useColour != 0, colour);
    // The handles come after the arc so that they lie on top of it.
    if (OwnsHandles())
        DrawHandles(port);
}

// Plain output at full width in colour 0: unlike Draw it looks at neither visibility nor the
// active design, and it draws no handles.
void VaskoArc::Render(model::DrawPort* port)
{
    if (!GEN_CHECK(port) || !GEN_CHECK(port->IsDrawing()))
        return;
    port->SelectPen(0, width, 0);
    port->Arc(&arc);
}

void VaskoArc::Erase(model::DrawPort* port)
{
    if (!GEN_CHECK(DesignContext::GetActive()) || GetVisibility() == 0)
        return;
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display))
        return;
    // During a drag the arc is removed by repeating the draw that Draw(port, 0, 0) made, so the
    // geometry must still be what was last drawn. Callers therefore erase first and change the arc
    // afterwards.
    if (IsDragging()) {
        DrawArc(port, false, 0);
        return;
    }
    // Undoes Draw in reverse order: handles first, then the arc painted over in the background
    // colour.
    if (OwnsHandles())
        EraseHandles(port);
    DrawArc(port, true, display->GetBackgroundColor());
}

// A piece whose half sweep falls under half a degree cannot usefully be cut again;
// it is drawn whole, so that no arc goes unseen however large it is.
void VaskoArc::DrawInPieces(model::DrawPort* port)
{
    const int radius = arc.GetRadius();
    if (radius < 1)
        return;
    const int sweep = arc.GetSweep();
    if (!GEN_CHECK(sweep > 0))
        return;
    if (!GEN_CHECK(port))
        return;
    // The square root of the area of the arc's band, that is radius times width times sweep in
    // radians. Radius 1000, width 10 and sweep 900 give an area of about 15708 and a size of 125.
    const double size = std::sqrt(static_cast<double>(radius) * width * (sweep * gen::Pi() / 1800.0));
    // Clamped before the cast, because converting a double beyond the int range is undefined.
    int deviceSize = size >= 2147483647.0 ? 2147483647 : static_cast<int>(size);
    if (!port->ScaleLengthToDevice(&deviceSize) || deviceSize <= kMaxPieceSize) {
        Draw(port, 0, 0);
        return;
    }
    // In tenths of a degree: a sweep of 10 gives 5 and is still cut, a sweep of 9 gives 4 and is
    // drawn whole.
    const int half = sweep / 2;
    if (half < 5) {
        Draw(port, 0, 0);
        return;
    }
    const int s = arc.GetStartAngle();
    const int e = arc.GetEndAngle();
    // The halves are drawn through a copy so that this arc keeps its angles. One copy serves both
    // halves, since each deeper level cuts a clone of its own.
    std::unique_ptr<DrawObj> clone(Clone());
    if (!clone)
        return;
    VaskoArc& piece = static_cast<VaskoArc&>(*clone);
    piece.arc.SetStartAngle(s);
    // The modulo keeps the cut inside one turn: start 3000 with sweep 1200 is cut at 3600, stored
    // as 0.
    piece.arc.SetEndAngle((s + half) % 3600);
    piece.DrawInPieces(port);
    // The second half starts exactly where the first ended, so no gap opens; with an odd sweep it
    // gets the extra tenth.
    piece.arc.SetStartAngle((s + half) % 3600);
    piece.arc.SetEndAngle(e);
    piece.DrawInPieces(port);
}

// Edit handles.

bool VaskoArc::OwnsHandles() const
{
    // The active handle set is shared between objects and tagged with its owner's serial number,
    // which is what ties it to this arc.
    return ShowsEditHandlesOf(serialNumber);
}

// Builds or drops the shared handle set without drawing it. True also covers the cases where there
// was nothing to do.
bool VaskoArc::ShowHandles(bool show)
{
    GEN_CHECK(kind == kVaskoArc);
    // An arc that is not free leaves the handle set untouched, for showing and hiding alike.
    if (GetFixedState() != kFree)
        return true;
    EditHandles* handles = ActiveEditHandles();
    if (!GEN_CHECK(handles))
        return false;
    // Hiding clears list and owner together, since an owner of 0 stands for no handles. With no
    // list present it simply succeeds.
    if (!show) {
        if (handles->list) {
            handles->list.reset();
            GEN_CHECK(handles->owner != 0);
            handles->owner = 0;
        }
        return true;
    }
    // The previous handles must be hidden before new ones are shown; there is room for one set.
    if (!GEN_CHECK(!handles->list))
        return false;
    // An arc that belongs to a net gets no handles, yet this counts as success.
    if (netId != 0)
        return true;
    const GenPoint middle = MiddlePoint(arc);
    handles->list = std::make_unique<std::vector<Handle>>();
    handles->list->reserve(3);
    // The order start, middle, end is relied on by BeginMove, which turns the index of the hit
    // handle into a drag mode.
    handles->list->emplace_back(arc.start.x, arc.start.y);
    handles->list->emplace_back(middle.x, middle.y);
    handles->list->emplace_back(arc.end.x, arc.end.y);
    GEN_CHECK(handles->owner == 0);
    handles->owner = serialNumber;
    return true;
}

void VaskoArc::DrawHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

// Drawing the handles a second time is what removes them, so this must be paired with an earlier
// DrawHandles at the same place.
void VaskoArc::EraseHandles(model::DrawPort* port)
{
    DrawHandles(port);
}

bool VaskoArc::HitHandle(const GenPoint* p)
{
    return HitEditHandleOf(serialNumber, p);
}

// Three-point placement.

void VaskoArc::DropRubberLines(model::DrawPort* port)
{
    // Takes whichever rubber lines exist off the screen before freeing them; an empty slot is
    // skipped, so this can be called at any stage.
    model::EditState& edit = model::Edit();
    for (std::unique_ptr<Line>* rubber : {&edit.rubberLine1, &edit.rubberLine2}) {
        if (*rubber)
            (*rubber)->Erase(port);
        rubber->reset();
    }
}

// Stretches a line from each chord end to the arc's centre. The arc must already have its centre,
// as the lines are tracked to it at once.
bool VaskoArc::MakeRubberLines(model::DrawPort* port)
{
    model::EditState& edit = model::Edit();
    edit.rubberLine1 = std::make_unique<Line>(1, Line::kContinuous);
    edit.rubberLine2 = std::make_unique<Line>(1, Line::kContinuous);
    edit.rubberLine1->BeginPlace(port, &edit.arcFirstPoint);
    edit.rubberLine1->TrackPlace(port, &arc.center);
    edit.rubberLine2->BeginPlace(port, &edit.arcCurrentPoint);
    edit.rubberLine2->TrackPlace(port, &arc.center);
    return true;
}

bool VaskoArc::BeginPlace(model::DrawPort* port, const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    // An existing first rubber line means that another placement has not been ended or cancelled.
    if (!GEN_CHECK(p) || !GEN_CHECK(!edit.rubberLine1))
        return false;
    SetDragging(true);
    edit.arcFirstPoint = edit.arcCurrentPoint = *p;
    // All three points coincide, giving the arc a defined starting state until the chord is known.
    arc = AppArc::AppArcFromPoints(*p, *p, *p);
    reversed = 0;
    edit.rubberLine1 = std::make_unique<Line>(1, Line::kContinuous);
    edit.rubberLine1->BeginPlace(port, &edit.arcFirstPoint);
    return true;
}

// Moves the chord's free end. The arc itself is not drawn in this stage, so there is nothing of it
// to erase.
bool VaskoArc::TrackPlace(model::DrawPort* port, const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(p) || !GEN_CHECK(IsDragging()) || !GEN_CHECK(edit.rubberLine1))
        return false;
    edit.arcCurrentPoint = *p;
    edit.rubberLine1->TrackPlace(port, &edit.arcCurrentPoint);
    return true;
}

// Fixes the chord and switches from one rubber line along it to two lines running to the centre,
// which is the state TrackCentre and EndPlace require.
bool VaskoArc::PlaceChordEnd(model::DrawPort* port, const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(p) || !GEN_CHECK(edit.rubberLine1))
        return false;
    edit.arcCurrentPoint = *p;
    edit.rubberLine1->EndPlace(port, &edit.arcCurrentPoint);
    edit.rubberLine1.reset();
    if (!GEN_CHECK(!edit.rubberLine2))
        return false;
    // A half circle over the chord is the first proposal; it is drawn here so that the first
    // TrackCentre has an arc to erase.
    arc.SetHalfCircle(edit.arcFirstPoint, edit.arcCurrentPoint);
    Draw(port, 0, 0);
    return MakeRubberLines(port);
}

bool VaskoArc::TrackCentre(model::DrawPort* port, const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(p) || !GEN_CHECK(IsDragging()))
        return false;
    // Must precede the new geometry, because erasing redraws the arc as it stands. The chord ends
    // stay fixed and the pointer just steers the centre.
    Erase(port);
    arc.SetFromChord(edit.arcFirstPoint, edit.arcCurrentPoint, *p);
    Draw(port, 0, 0);
    if (!GEN_CHECK(edit.rubberLine1 && edit.rubberLine2))
        return false;
    edit.rubberLine1->TrackPlace(port, &arc.center);
    edit.rubberLine2->TrackPlace(port, &arc.center);
    return true;
}

// Takes the preview and both rubber lines off the screen and settles the arc at the last point.
// The finished arc is not drawn here.
bool VaskoArc::EndPlace(model::DrawPort* port, const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(p) || !GEN_CHECK(IsDragging()))
        return false;
    Erase(port);
    arc.SetFromChord(edit.arcFirstPoint, edit.arcCurrentPoint, *p);
    if (!GEN_CHECK(edit.rubberLine1 && edit.rubberLine2))
        return false;
    edit.rubberLine1->EndPlace(port, &arc.center);
    edit.rubberLine2->EndPlace(port, &arc.center);
    edit.rubberLine1.reset();
    edit.rubberLine2.reset();
    // The box is recomputed now because the tracking steps change the arc without updating it.
    ComputeBoundingBox();
    SetDragging(false);
    return true;
}

bool VaskoArc::SwapPlacementEnds(model::DrawPort* port, const GenPoint* hint)
{
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(edit.rubberLine1) || !GEN_CHECK(IsDragging()) || !GEN_CHECK(hint))
        return false;
    // The arc and the rubber lines must go while the old points still hold; the lines are anchored
    // at the chord ends and are rebuilt after the swap.
    Erase(port);
    DropRubberLines(port);
    std::swap(edit.arcFirstPoint, edit.arcCurrentPoint);
    // With its ends exchanged the chord is run from the other end, while the hint keeps steering
    // the centre.
    arc.SetFromChord(edit.arcFirstPoint, edit.arcCurrentPoint, *hint);
    Draw(port, 0, 0);
    return MakeRubberLines(port);
}

void VaskoArc::CancelPlace(model::DrawPort* port)
{
    // Until the chord's second end is placed only the first rubber line is drawn.
    const model::EditState& edit = model::Edit();
    // In quarter-arc placement neither rubber line exists, so this is true and the previewed arc
    // is erased as well.
    const bool arcDrawn = !(edit.rubberLine1 && !edit.rubberLine2);
    if (IsDragging() && arcDrawn)
        Erase(port);
    DropRubberLines(port);
    SetDragging(false);
}

// Quarter-arc placement.

bool VaskoArc::BeginPlaceAt(model::DrawPort* port, const GenPoint* p)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    // Quarter-arc placement uses no rubber lines, and its later steps insist on that.
    if (!GEN_CHECK(p) || !GEN_CHECK(!edit.rubberLine1 && !edit.rubberLine2))
        return false;
    SetDragging(true);
    edit.arcFirstPoint = edit.arcCurrentPoint = *p;
    arc = AppArc::AppArcFromPoints(*p, *p, *p);
    reversed = 0;
    // Draws the arc collapsed to a point, so that the first TrackQuarterArc has something to
    // erase.
    Draw(port, 0, 0);
    return true;
}

// Previews an arc between the first point and the pointer, with a corner of their enclosing
// rectangle as the centre hint. The mode picks which of the two free corners is used.
bool VaskoArc::TrackQuarterArc(model::DrawPort* port, const GenPoint* p, int orthoMode)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(p) || !GEN_CHECK(IsDragging()) || !GEN_CHECK(!edit.rubberLine1 && !edit.rubberLine2))
        return false;
    Erase(port);
    const GenPoint b = edit.arcFirstPoint;
    const GenPoint a = *p;
    edit.arcCurrentPoint = a;
    bool turned;
    GenPoint corner;
    switch (orthoMode) {
    case 2:
    case 5:
    case 7:
        // The corner is level with the pointer and in line with the first point. From (0,0) to
        // (100,50) it is (0,50) and the ends keep their order; to (100,-50) it is (0,-50) and they
        // are exchanged, so that the arc runs the short way round.
        corner = GenPoint(b.x, a.y);
        turned = (a.x < b.x && b.y < a.y) || (b.x < a.x && a.y < b.y);
        break;
    case 3:
    case 4:
    case 6:
        // The opposite corner reverses the test: from (0,0) to (100,50) it is (100,0), and here
        // the ends are exchanged.
        corner = GenPoint(a.x, b.y);
        turned = (a.x < b.x && a.y < b.y) || (b.x < a.x && b.y < a.y);
        break;
    default:
        GEN_FAIL();
        // An unknown mode keeps the old arc, which has just been erased and so has to be drawn
        // again.
        Draw(port, 0, 0);
        return true;
    }
    if (turned)
        arc.SetFromChord(a, b, corner);
    else
        arc.SetFromChord(b, a, corner);
    // Records that the arc now starts at the pointer instead of at the first point.
    reversed = turned ? 1 : 0;
    Draw(port, 0, 0);
    return true;
}

// Keeps the geometry of the last TrackQuarterArc, as it takes no point of its own, and leaves the
// finished arc undrawn.
bool VaskoArc::EndQuarterArc(model::DrawPort* port)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    if (!GEN_CHECK(IsDragging()) || !GEN_CHECK(!edit.rubberLine1 && !edit.rubberLine2))
        return false;
    Erase(port);
    ComputeBoundingBox();
    SetDragging(false);
    return true;
}

// Moving and dragging handles. Only this arc's own handles start a handle drag: the
// handles of another object say nothing about this arc.
bool VaskoArc::BeginMove(const GenPoint* p, DrawObj*, const GenRect*)
{
    GEN_CHECK(kind == kVaskoArc);
    model::EditState& edit = model::Edit();
    // Mode 0 moves the whole arc and stands unless a handle is hit below.
    edit.arcDragMode = 0;
    if (p)
        edit.arcDragPoint = *p;
    if (p && OwnsHandles()) {
        const EditHandles& handles = *ActiveEditHandles();
        const std::vector<Handle>& list = *handles.list;
        if (!GEN_CHECK(list.size() == 3))
            return false;
        // Handle order is start, middle, end; the modes are 1 for the start angle, 3 for the
        // radius and 2 for the end angle.
        constexpr int kModeOfHandle[] = {1, 3, 2};
        // The search does not stop at a hit, so where handles overlap the later one wins.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].Contains(handles.port.Get(), p))
                edit.arcDragMode = kModeOfHandle[i];
    }
    GEN_CHECK(!IsDragging());
    SetDragging(true);
    return true;
}

bool VaskoArc::TrackMove(int, const GenPoint* offset, const GenRect*)
{
    GEN_CHECK(kind == kVaskoArc);
    EditHandles* handles = ActiveEditHandles();
    // The handles must have been hidden after BeginMove: it needs them for the hit test, but they
    // would be out of place once the arc changes.
    if (!GEN_CHECK(IsDragging()) || !GEN_CHECK(DesignContext::GetActive()) || !GEN_CHECK(!handles || !handles->list))
        return false;
    if (!GEN_CHECK(offset))
        return false;
    model::EditState& edit = model::Edit();
    // Offsets are steps since the previous call, so they are summed up to get the pointer's
    // position.
    edit.arcDragPoint.x += offset->x;
    edit.arcDragPoint.y += offset->y;
    const GenPoint& p = edit.arcDragPoint;
    switch (edit.arcDragMode) {
    case 0:
        return MoveBy(offset, nullptr);
    case 1:
        arc.SetStartAngle(GeomAngle(arc.center, p));
        break;
    case 2:
        arc.SetEndAngle(GeomAngle(arc.center, p));
        break;
    case 3:
        // With centre (0,0), a grab at (300,0) and an offset of (0,400), the point becomes
        // (300,400) and the radius 500.
        arc.SetRadius(GeomDistance(p, arc.center));
        break;
    default:
        GEN_FAIL();
        return false;
    }
    ComputeBoundingBox();
    return true;
}

// Applies the last offset like any other step, then ends the drag even if that step failed; a
// leftover mode would make Rotate and Flip refuse.
bool VaskoArc::EndMove(int a, const GenPoint* offset, const GenRect* limit)
{
    const bool moved = TrackMove(a, offset, limit);
    model::Edit().arcDragMode = 0;
    SetDragging(false);
    return moved;
}

// Rotating and mirroring.

bool VaskoArc::Rotate(int angle, const GenPoint* pivot, const GenRect*)
{
    // Refused while a handle is being dragged, since the drag is changing the same angles or
    // radius. Moving the whole arc, mode 0, does not block it.
    if (model::Edit().arcDragMode != 0) {
        SoundBeep();
        return false;
    }
    // Without a pivot the arc turns about its own centre.
    const GenPoint about = pivot ? *pivot : arc.center;
    if (!arc.Rotate(&about, angle))
        return false;
    ComputeBoundingBox();
    return true;
}

bool VaskoArc::Rotate90(const GenPoint* pivot, const GenRect* limit)
{
    return Rotate(900, pivot, limit);
}

bool VaskoArc::Flip(const GenPoint* axis, int)
{
    GEN_CHECK(kind == kVaskoArc);
    if (model::Edit().arcDragMode != 0) {
        SoundBeep();
        return false;
    }
    const GenPoint about = axis ? *axis : arc.center;
    if (!arc.FlipX(&about))
        return false;
    ComputeBoundingBox();
    return true;
}

// Properties.

bool VaskoArc::ApplyProperties(const DrawObj* patternObj)
{
    // Copies from the pattern the values that are not marked as mixed, skipping those that already
    // agree. A pattern of another kind changes nothing.
    if (!IsArc(patternObj))
        return false;
    const VaskoArc& pattern = static_cast<const VaskoArc&>(*patternObj);
    const auto known = [&pattern](std::uint8_t bit) { return (pattern.indeterminate & bit) == 0; };
    // -1 is a pattern's own "leave it" for the width.
    if (known(kMixedWidth) && pattern.width != width && pattern.width != -1 && GEN_CHECK(pattern.width >= 0))
        SetWidth(pattern.width);
    // Both coordinates are gathered first so that the arc moves once. With centre (10,20), a known
    // x of 50 and a mixed y, it goes to (50,20).
    GenPoint centre = arc.center;
    if (known(kMixedCenterX))
        centre.x = pattern.arc.center.x;
    if (known(kMixedCenterY))
        centre.y = pattern.arc.center.y;
    if (centre != arc.center)
        MoveCenterTo(centre);
    const int radius = pattern.arc.GetRadius();
    if (known(kMixedRadius) && radius > 0 && radius != arc.GetRadius())
        SetRadius(radius);
    if (known(kMixedStart) && pattern.arc.GetStartAngle() != arc.GetStartAngle())
        arc.SetStartAngle(pattern.arc.GetStartAngle());
    if (known(kMixedEnd) && pattern.arc.GetEndAngle() != arc.GetEndAngle())
        arc.SetEndAngle(pattern.arc.GetEndAngle());
    // States are compared as free or not free, so two different non-free states count as equal; a
    // mixed state leaves this arc's own.
    if (pattern.GetFixedState() != kMixed && (pattern.GetFixedState() != kFree) != (GetFixedState() != kFree))
        SetFixed(pattern.GetFixedState() != kFree ? 1 : 0);
    ComputeBoundingBox();
    return true;
}

// From a selection it returns a new pattern that the caller owns, or null if the dialog is not
// confirmed. For defaults it returns the stored default arc itself, which the caller must not
// free.
DrawObj* VaskoArc::EditProperties(bool fromSelection, SelectTool* selection, int defaults)
{
    if (!GEN_CHECK(kind == kVaskoArc))
        return nullptr;
    model::PropertyDialogs* dialogs = model::Editing().dialogs;
    if (!GEN_CHECK(dialogs))
        return nullptr;
    if (fromSelection) {
        GEN_CHECK(defaults == 0);
        model::SelectToolLinks* tool = model::Editing().selectTool;
        if (!GEN_CHECK(selection) || !GEN_CHECK(tool))
            return nullptr;
        const std::vector<DrawObj*> selected = tool->GetSelection(selection);
        if (selected.empty() || !IsArc(selected.front()))
            return nullptr;
        std::unique_ptr<VaskoArc> pattern(static_cast<VaskoArc*>(selected.front()->Clone()));
        if (!GEN_CHECK(pattern))
            return nullptr;
        // The clone may carry marks of its own; the bits must describe this selection alone.
        pattern->indeterminate = 0;
        const VaskoArc& head = static_cast<const VaskoArc&>(*selected.front());
        for (std::size_t i = 1; i < selected.size(); ++i) {
            // One object of another kind makes the common dialog impossible, and the pattern is
            // freed on return.
            if (!IsArc(selected[i]))
                return nullptr;
            const VaskoArc& other = static_cast<const VaskoArc&>(*selected[i]);
            if (other.netId != pattern->netId)
                pattern->SetNetId(-1);
            const auto differs = [&](bool different, std::uint8_t bit) {
                if (different)
                    pattern->indeterminate |= bit;
            };
            // Comparison is with the first arc, and bits are set but not cleared: widths 10, 20,
            // 10 leave the width mixed.
            differs(other.width != head.width, kMixedWidth);
            differs(other.arc.GetStartAngle() != head.arc.GetStartAngle(), kMixedStart);
            differs(other.arc.GetEndAngle() != head.arc.GetEndAngle(), kMixedEnd);
            differs(other.arc.GetRadius() != head.arc.GetRadius(), kMixedRadius);
            differs(other.arc.center.x != head.arc.center.x, kMixedCenterX);
            differs(other.arc.center.y != head.arc.center.y, kMixedCenterY);
            if ((other.GetFixedState() != kFree) != (head.GetFixedState() != kFree))
                pattern->SetFixed(-1);
        }
        // Only a confirmed dialog applies: a cancelled one ends with 2.
        if (dialogs->RunArcDialog(pattern.get(), true) != 1)
            return nullptr;
        return pattern.release();
    }
    model::DefaultObjects* environment = model::Active().defaults;
    if (!GEN_CHECK(defaults != 0) || !GEN_CHECK(environment))
        return nullptr;
    DrawObj* prototype = environment->GetDefaultObject(kVaskoArc);
    if (!prototype) {
        auto made = std::make_unique<VaskoArc>(1);
        // A fresh default has no width to offer yet, so it gets the "leave it" value.
        made->SetWidth(-1);
        prototype = made.release();
        environment->SetDefaultObject(prototype);
    }
    if (!GEN_CHECK(IsArc(prototype)))
        return nullptr;
    // The default is edited in place and returned whatever the dialog answers.
    dialogs->RunArcDialog(static_cast<VaskoArc*>(prototype), false);
    return prototype;
}

APopupMenu* VaskoArc::CreateContextMenu()
{
    model::SelectToolLinks* tool = model::Editing().selectTool;
    model::ApplicationLinks* application = model::Editing().application;
    model::PopupMenuBuilder* menus = model::Active().menus;
    if (!GEN_CHECK(DesignContext::GetActive()) || !GEN_CHECK(tool) || !GEN_CHECK(application) || !menus)
        return nullptr;
    namespace items = model::menus;
    std::vector<model::MenuItem> list(std::begin(items::kHead), std::end(items::kHead));
    if (tool->AllSelectedHaveLayer())
        list.insert(list.end(), std::begin(items::kLayerItems), std::end(items::kLayerItems));
    const int appKind = application->GetAppKind();
    // The listed kinds differ, so at most one matches and the route entries are added once.
    for (int routeKind : kRouteAppKinds)
        if (appKind == routeKind)
            list.insert(list.end(), std::begin(items::kRouteItems), std::end(items::kRouteItems));
    list.push_back(items::kProperties);
    return menus->Build(list);
}

// The command sets the width only: the arc it applies to the selection marks every
// other value (centre, radius, angles, fixedness) as "leave it".
bool VaskoArc::HandleWidthMacro(const char* command, int argc, const char* const* target, const char* const* value)
{
    model::SelectToolLinks* tool = model::Editing().selectTool;
    model::DefaultObjects* environment = model::Active().defaults;
    model::MacroLinks* macros = model::Editing().macros;
    if (!GEN_CHECK(GetConfigMgr()) || !GEN_CHECK(command) || !GEN_CHECK(tool) || !GEN_CHECK(environment))
        return false;
    // False tells the caller that the command is not this one; once the keyword matches the answer
    // is true, even when an error is reported.
    if (CompareResStringNoCase(kWidthMacroKeyword, command) != 0)
        return false;
    const auto fail = [&] {
        if (GEN_CHECK(macros))
            macros->ReportError(command);
        return true;
    };
    if (argc <= 0 || !target || !value || !target[0] || !value[0])
        return fail();
    const bool toSelection = CompareResStringNoCase(kWidthMacroSelection, target[0]) == 0;
    if (!toSelection && CompareResStringNoCase(kWidthMacroDefaults, target[0]) != 0)
        return fail();
    int arcWidth = 0;
    // The text is read in the display unit; zero, negative and oversized widths are errors.
    if (!ParseLength(value[0], &arcWidth, GetDisplayUnit()) || arcWidth <= 0 || arcWidth > kMaxMacroWidth)
        return fail();
    auto pattern = std::make_unique<VaskoArc>(arcWidth);
    if (toSelection) {
        pattern->indeterminate = kAllMixed & ~kMixedWidth;
        pattern->SetFixed(-1);
        // The pattern is just lent to the selection and freed on return, whereas the defaults
        // branch gives it away.
        if (!tool->ApplyToSelection(pattern.get()))
            return fail();
        return true;
    }
    environment->SetDefaultObject(pattern.release());
    return true;
}
