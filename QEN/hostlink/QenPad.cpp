/*
 * Draws, measures, turns and moves one pad, with its style, shapes and pin looked up by id in the
 * design at each use. Drawing goes from the style to a layer and shape, then to a colour, then to
 * a figure on the port. The box is kept beside location and angle: moves shift it and turns and
 * flips renew it, so code that changes one of these must keep the box in step. While the dragging
 * flag is set, the pad is drawn as a white XOR outline, so drawing it twice in one place removes
 * it.
 */
#include "QEN/hostlink/QenPad.h"

#include "QEN/hostlink/PadOwner.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadShapeObj.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/document/Design.h"
#include "cmn/model/geometry/AppEllipse.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

// Angles count tenths of a degree, so 3600 is a full turn and 900 a quarter.
constexpr int kFullTurn = 3600;
constexpr int kQuarterTurn = 900;
constexpr int kTopLayer = 1;
constexpr int kBottomLayer = 2;
// The layer colour kind pads take.
constexpr int kPadColourKind = 1;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kSolidPen = 0;

// Pad shape codes of the host, as far as the drawing tells them apart.
enum ShapeFigure { kNoFigure, kEllipse, kRectangle, kRoundRect2, kRoundRect4, kTarget };

// A code without a case, such as 10, gives kNoFigure, for which DrawShape draws nothing. The 2 and
// 4 in the round rectangle names are the divisors DrawShape hands to the port.
ShapeFigure FigureOf(int shapeType)
{
    switch (shapeType) {
    case 0:
    case 9:
        return kEllipse;
    case 1:
        return kRoundRect2;
    case 2:
        return kRectangle;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
        return kRoundRect4;
    case 12:
        return kTarget;
    default:
        return kNoFigure;
    }
}

// Brings an angle into 0 to 3599. The remainder keeps the sign of its operand, so -900 stays -900
// and needs the added turn to become 2700. The wide parameter lets callers add two angles without
// int overflow.
int NormalisedAngle(long long angle)
{
    const long long a = angle % kFullTurn;
    return static_cast<int>(a < 0 ? a + kFullTurn : a);
}

// 0, 1800 and 3600 draw the figure as it is; 900 and 2700 with its sizes exchanged.
bool IsStraight(int angle)
{
    return angle == 0 || angle == 1800 || angle == kFullTurn;
}

bool IsUpright(int angle)
{
    return angle == 900 || angle == 2700;
}

// Style ids are 16-bit set ids; any other number names no style.
QenPadStyle* FindStyle(hostlink::PlacementDesign* design, int padStyleId)
{
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    // The range test must precede the cast: 65537 cut to 16 bits would become 1 and find another
    // style.
    if (padStyleId < 0 || padStyleId > SHRT_MAX)
        return nullptr;
    return dynamic_cast<QenPadStyle*>(design->GetPadStyleSet().GetById(static_cast<short>(padStyleId)));
}

PadShapeObj* FindShape(hostlink::PlacementDesign* design, int shapeId)
{
    // Unlike in FindStyle, a null design is no assertion here; a shape that can't be found just
    // leaves the pad undrawn.
    if (!design || shapeId < 0 || shapeId > SHRT_MAX)
        return nullptr;
    return dynamic_cast<PadShapeObj*>(design->GetPadShapeSet().GetById(static_cast<short>(shapeId)));
}

LayerMgr* FindLayerMgr(hostlink::PlacementDesign* design)
{
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    return design->GetDocument().GetLayerMgr();
}

}  // namespace

// Leaves the box uncomputed, so ComputeBoundingBox has to run before HitTest or IntersectsRect is
// asked.
QenPad::QenPad(hostlink::PlacementDesign* design, const GenPoint& location, int angle, int padStyleId,
               int padNumber)
    : location(location), angle(angle), padStyleId(padStyleId), padNumber(padNumber), design(design)
{
    kind = kQenPad;
}

QenPad::~QenPad() = default;

bool QenPad::IsNetNode() const
{
    // A netId of 0 stands for no net, here as in IsPowerPad.
    return kind == kQenPad && netId != 0;
}

void QenPad::SelectIfMatching(const DrawObj*)
{
    SetSelected(true);
}

void QenPad::SetSelected(bool selected)
{
    if (selected)
        displayFlags = static_cast<std::uint8_t>(displayFlags | kSelected);
    else
        displayFlags = static_cast<std::uint8_t>(displayFlags & ~kSelected);
}

void QenPad::SetHighlight(std::uint8_t colour)
{
    highlight = colour;
}

void QenPad::SetMirrorState(int mirror)
{
    // The value is cut to two bits before the shift, so a larger number can't spill into the flags
    // above the field; the selection flag is left as it was.
    displayFlags = static_cast<std::uint8_t>((displayFlags & ~kMirroredMask) | ((mirror & 0x03) << kMirroredShift));
}

// Derives the box from the style's size, the location and the angle. A 40 by 20 pad at (100, 100)
// spans 80 to 120 by 90 to 110, and at angle 900 it spans 90 to 110 by 80 to 120. If the style
// isn't found, the old box stays.
void QenPad::ComputeBoundingBox()
{
    const QenPadStyle* style = FindStyle(design, padStyleId);
    if (!GEN_CHECK(style != nullptr))
        return;
    const int halfWidth = style->width >> 1;
    const int halfHeight = style->height >> 1;
    AppRect outline(location.x - halfWidth, location.y - halfHeight, location.x + halfWidth, location.y + halfHeight);
    const int turn = NormalisedAngle(angle);
    // At quarter turns the outline stays parallel to the axes and the box fits it exactly; at
    // other angles the box is the extent of the turned polygon and larger than the pad.
    if (turn % kQuarterTurn == 0) {
        outline.Rotate(location, turn);
        box = outline;
        return;
    }
    AppPoly turned;
    if (outline.ToRotatedPolygon(&location, turn, &turned))
        box = turned.GetBox();
}

bool QenPad::IntersectsRect(const GenRect* rect)
{
    if (!GEN_CHECK(rect != nullptr))
        return false;
    const int turn = NormalisedAngle(angle);
    // At quarter turns the box is the outline itself, so comparing the intervals is enough; edges
    // that only touch count as an overlap.
    if (turn % kQuarterTurn == 0)
        return std::max(box.x1, rect->x1) <= std::min(box.x2, rect->x2) &&
               std::max(box.y1, rect->y1) <= std::min(box.y2, rect->y2);
    const QenPadStyle* style = FindStyle(design, padStyleId);
    if (!GEN_CHECK(style != nullptr))
        return false;
    const int halfWidth = style->width >> 1;
    const int halfHeight = style->height >> 1;
    // At a slanted angle the box would report too much, so the turned outline is built again. It
    // is the full rectangle of the style's size even where the figure drawn is round.
    const AppRect outline(location.x - halfWidth, location.y - halfHeight, location.x + halfWidth,
                          location.y + halfHeight);
    AppPoly turned;
    return outline.ToRotatedPolygon(&location, turn, &turned) && turned.IntersectsRect(rect);
}

bool QenPad::HitTest(const GenPoint* pt)
{
    // Only the box is tested, so at a slanted angle a point beside the pad but within its box is a
    // hit.
    return GEN_CHECK(pt != nullptr) && box.Contains(*pt);
}

// The caller takes over the new pad. Null comes back when memory runs out, since the allocation
// doesn't throw.
DrawObj* QenPad::Clone()
{
    auto* copy = new (std::nothrow) QenPad(design, location, angle, padStyleId, padNumber);
    if (!GEN_CHECK(copy != nullptr))
        return nullptr;
    copy->CopyBaseFrom(this);
    return copy;
}

// Decides where and with which shape the pad shows; the two results are written only when it
// returns true.
bool QenPad::ChooseLayerAndShape(const QenPadStyle& style, LayerMgr& layers, int* layerId, int* shapeId) const
{
    const bool mirrored = IsMirrored();
    // Mirroring exchanges the layers but not the shapes: a top-only pad of a mirrored part moves
    // to layer 2 and still uses its top shape.
    const int topSide = mirrored ? kBottomLayer : kTopLayer;
    const int bottomSide = mirrored ? kTopLayer : kBottomLayer;
    int layer = 0;
    int shape = -1;
    switch (style.sideMode) {
    case QenPadStyle::kBothSides: {
        layer = layers.GetCurrentLayerId();
        // The comparison works as an exclusive or. Layer 1 unmirrored shows the top shape, layer 1
        // mirrored the bottom one, and layer 2 mirrored the top one again. Any layer other than 1
        // counts like layer 2.
        const bool showsTop = (layer == kTopLayer) != mirrored;
        shape = showsTop ? style.topShapeId : style.bottomShapeId;
        break;
    }
    case QenPadStyle::kTopOnly:
    case QenPadStyle::kBottomOnly: {
        layer = style.sideMode == QenPadStyle::kTopOnly ? topSide : bottomSide;
        const Layer* shown = layers.GetLayerById(layer);
        // A one-sided pad whose layer is missing or has type 0 isn't drawn at all.
        if (!shown || shown->type == 0)
            return false;
        shape = style.sideMode == QenPadStyle::kTopOnly ? style.topShapeId : style.bottomShapeId;
        break;
    }
    default:
        return false;
    }
    // A negative shape id means that the style has no shape for this side.
    if (shape < 0)
        return false;
    *layerId = layer;
    *shapeId = shape;
    return true;
}

// The first rule that applies wins: dragging, the caller's colour, selection, highlight, fixed
// state, power pad, and last the layer's own colour. Moving a test changes which state the user
// sees when several hold.
std::uint32_t QenPad::ChooseColour(int mode, std::uint32_t colour, int layerId) const
{
    DisplayMgr* display = DisplayMgr::Get();
    // Tested before mode, so Erase on a dragged pad draws in white too; with the XOR pen that
    // second pass takes the first one off again.
    if (IsDragging())
        return kWhite;
    if (mode != 0)
        return colour;
    if (IsSelected())
        return display->GetSelectionColor();
    if (highlight != 0)
        return display->PaletteColor(highlight);
    if (GetFixedState() != kFree && display->UseFixedColor())
        return display->GetFixedColor();
    if (IsPowerPad()) {
        hostlink::PlacementDisplay* placement = hostlink::PlacementDisplay::Get();
        if (placement)
            return placement->GetType10PadColor();
    }
    return display->GetLayerColor(layerId, kPadColourKind);
}

void QenPad::Draw(model::DrawPort* target, int mode, std::uint32_t colour)
{
    LayerMgr* layers = FindLayerMgr(design);
    if (!GEN_CHECK(layers != nullptr) || !GEN_CHECK(DisplayMgr::Get() != nullptr))
        return;
    const QenPadStyle* style = FindStyle(design, padStyleId);
    if (!GEN_CHECK(style != nullptr))
        return;
    int layerId = 0;
    int shapeId = -1;
    if (!ChooseLayerAndShape(*style, *layers, &layerId, &shapeId))
        return;
    const PadShapeObj* shape = FindShape(design, shapeId);
    // A pad without a usable shape is an ordinary case and is skipped without an assertion.
    if (!shape || shape->shapeType == PadShapeObj::kNoShape)
        return;
    model::DrawPort* port = target;
    if (!GEN_CHECK(port != nullptr))
        return;

    const std::uint32_t penColour = ChooseColour(mode, colour, layerId);
    const bool dragging = IsDragging();
    // The port is shared with other drawing, so its raster mode is saved here and put back at the
    // end; a return added in between would leave the port in XOR.
    const int previousRop = dragging ? port->SetROP2(model::DrawPort::kRopXorPen) : 0;
    port->SelectPen(kSolidPen, 0, penColour);
    port->UsePen(penColour, false);
    const bool outline = dragging || DisplayMgr::Get()->OutlineOnly();
    DrawShape(*port, shape->shapeType, location.x, location.y, style->width, style->height, NormalisedAngle(angle),
              outline);
    if (dragging)
        port->SetROP2(previousRop);
}

void QenPad::DrawPolygon(model::DrawPort& port, AppPoly& poly, bool outline) const
{
    // DrawShape passes polygons on without checking that they could be built; an empty one ends
    // here.
    if (poly.GetCount() == 0)
        return;
    // Polygons arrive turned but unmirrored, and the mirroring changes the caller's polygon in
    // place. Figures that DrawShape draws without a polygon are symmetric about the centre and
    // need none of this.
    if (IsMirrored())
        poly.MirrorX(&location);
    const auto points = poly.Vertices();
    if (outline)
        port.Polyline(points.data(), static_cast<int>(points.size()), true);
    else
        port.FillPolygon(&poly);
}

void QenPad::DrawShape(model::DrawPort& port, int shapeType, int x, int y, int w, int h, int turn, bool outline) const
{
    const ShapeFigure figure = FigureOf(shapeType);
    if (figure == kNoFigure)
        return;
    const GenPoint centre(x, y);
    const int halfWidth = w >> 1;
    const int halfHeight = h >> 1;

    if (figure == kEllipse || figure == kTarget) {
        // A target is always an outline, even where other pads are filled, and takes the polygon
        // path at every angle before its cross is added.
        const bool forced = figure == kTarget;
        const bool drawOutline = outline || forced;
        if (!forced && (w == h || IsStraight(turn) || IsUpright(turn))) {
            // At 900 and 2700 the half sizes change places: a 40 by 20 ellipse gets 10 across and
            // 20 up instead of a polygon.
            const bool exchange = w != h && IsUpright(turn);
            const AppEllipse ellipse(centre, exchange ? halfHeight : halfWidth, exchange ? halfWidth : halfHeight);
            if (drawOutline)
                port.DrawEllipse(&ellipse);
            else
                port.FillEllipse(&ellipse);
        } else if (halfWidth >= 1 && halfHeight >= 1) {
            // A flat or empty ellipse has no polygon; a target still shows its cross.
            AppPoly poly;
            if (turn == 0 || turn == kFullTurn) {
                poly.SetEllipse(&centre, halfWidth, halfHeight, 0, 0);
            } else {
                const AppEllipse ellipse(centre, halfWidth, halfHeight);
                ellipse.ToPolygon(&centre, turn, &poly);
            }
            DrawPolygon(port, poly, drawOutline);
        }
        if (forced)
            DrawCross(port, x, y, w, h, turn);
        return;
    }

    const int divisor = figure == kRoundRect2 ? 2 : 4;
    if (IsStraight(turn) || IsUpright(turn)) {
        const bool exchange = IsUpright(turn);
        const int dx = exchange ? halfHeight : halfWidth;
        const int dy = exchange ? halfWidth : halfHeight;
        const GenRect rect(x - dx, y - dy, x + dx, y + dy);
        if (figure == kRectangle) {
            if (outline)
                port.DrawRect(&rect);
            else
                port.FillRect(&rect);
        } else if (outline) {
            port.DrawRoundRect(&rect, divisor);
        } else {
            port.FillRoundRect(&rect, divisor);
        }
        return;
    }
    AppPoly poly;
    const AppRect rect(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
    if (figure == kRectangle) {
        rect.ToRotatedPolygon(&centre, turn, &poly);
    } else {
        // Sizes come from the host; corners given in any order make the same figure.
        const GenPoint low(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
        const GenPoint high(std::max(rect.x1, rect.x2), std::max(rect.y1, rect.y2));
        // Built upright first and then turned about the pad's centre.
        poly.SetRoundedRectangle(&low, &high, divisor, 0, false, 0);
        poly.Rotate(&centre, turn);
    }
    DrawPolygon(port, poly, outline);
}

void QenPad::DrawCross(model::DrawPort& port, int x, int y, int w, int h, int turn) const
{
    if (!GEN_CHECK(port.IsDrawing()))
        return;
    w = std::max(w, 0);
    h = std::max(h, 0);
    const GenPoint centre(x, y);
    auto segment = [&](GenPoint from, GenPoint to) {
        if (turn != 0) {
            from.Rotate(turn, centre);
            to.Rotate(turn, centre);
        }
        port.MoveTo(from);
        port.LineTo(to);
    };
    // Subtracting the full size from the upper end keeps the length right for odd sizes: h of 5
    // runs from y + 2 to y - 3. With both sizes 0, this segment is still issued, with no length,
    // at the centre.
    if (h != 0 || w == 0)
        segment(GenPoint(x, y + (h >> 1)), GenPoint(x, y + (h >> 1) - h));
    if (w != 0)
        segment(GenPoint(x + (w >> 1), y), GenPoint(x + (w >> 1) - w, y));
}

void QenPad::Erase(model::DrawPort* port)
{
    if (!GEN_CHECK(FindLayerMgr(design) != nullptr))
        return;
    DisplayMgr* display = DisplayMgr::Get();
    if (!GEN_CHECK(display != nullptr))
        return;
    // Mode 1 forces the background colour over the pad's own state. The figure is drawn from the
    // present location and angle, so erase before changing them.
    Draw(port, 1, display->GetBackgroundColor());
}

// Shifts location and box together, which spares a new ComputeBoundingBox after a plain move.
void QenPad::MoveBoth(const GenPoint& offset)
{
    location.x += offset.x;
    location.y += offset.y;
    box.x1 += offset.x;
    box.x2 += offset.x;
    box.y1 += offset.y;
    box.y2 += offset.y;
}

bool QenPad::BeginMove(const GenPoint*, DrawObj*, const GenRect*)
{
    SetDragging(true);
    return true;
}

bool QenPad::TrackMove(int, const GenPoint* offset, const GenRect*)
{
    // The offset is added to the present place, so it must be the step since the last call: (5, 0)
    // passed twice moves the pad by 10.
    SetDragging(true);
    if (GEN_CHECK(offset != nullptr))
        MoveBoth(*offset);
    return true;
}

bool QenPad::EndMove(int, const GenPoint* offset, const GenRect*)
{
    // The last step is applied before the flag is cleared; from then on Draw uses the normal
    // colours and raster mode again.
    if (GEN_CHECK(offset != nullptr))
        MoveBoth(*offset);
    SetDragging(false);
    return true;
}

// Moves the pad but leaves the dragging flag alone, unlike EndMove.
bool QenPad::CommitMove(int, const GenPoint* offset, const GenRect*)
{
    if (GEN_CHECK(offset != nullptr))
        MoveBoth(*offset);
    return true;
}

bool QenPad::MoveBy(const GenPoint* offset, const GenRect*)
{
    if (GEN_CHECK(offset != nullptr))
        MoveBoth(*offset);
    return true;
}

bool QenPad::Rotate(int turn, const GenPoint* centre, const GenRect*)
{
    if (!GEN_CHECK(centre != nullptr))
        return true;
    // DrawPolygon mirrors after turning, so the stored angle of a mirrored pad runs the other way.
    // With angle 300 and a turn of 900, an unmirrored pad gets 1200 and a mirrored one 300 + 3600
    // - 900 = 3000.
    const long long grown = IsMirrored() ? static_cast<long long>(angle) + kFullTurn - turn
                                         : static_cast<long long>(angle) + turn;
    angle = NormalisedAngle(grown);
    location.Rotate(turn, *centre);
    // Must come last, since it reads the new angle and location.
    ComputeBoundingBox();
    return true;
}

bool QenPad::Rotate90(const GenPoint* centre, const GenRect*)
{
    if (!GEN_CHECK(centre != nullptr))
        return true;
    // For a mirrored pad, 2700 is a quarter turn backwards, as in Rotate.
    angle = NormalisedAngle(static_cast<long long>(angle) + (IsMirrored() ? 2700 : kQuarterTurn));
    location.Rotate(kQuarterTurn, *centre);
    // A quarter turn of the pad turns its box the same way.
    box.Rotate(*centre, kQuarterTurn);
    return true;
}

bool QenPad::Flip(const GenPoint* axis, int)
{
    // Without an axis the pad changes sides where it lies. The angle is kept either way, because
    // the mirroring is applied when the polygon is drawn.
    if (axis)
        location.FlipX(*axis);
    SetMirrorState(IsMirrored() ? kNotMirrored : kMirrored);
    ComputeBoundingBox();
    return true;
}

// Replaces the incoming point with the pad's location, however far away it was.
bool QenPad::GetSnapPoint(GenPoint* io)
{
    if (!GEN_CHECK(io != nullptr))
        return false;
    *io = location;
    return true;
}

// Goes from the owner's component id to the component, then from the pad number to a pin index. A
// pad without an owner gives null quietly, while a missing component is asserted.
const ComponentPin* QenPad::FindPin() const
{
    if (!owner)
        return nullptr;
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    const int componentId = owner->GetComponentId();
    const Component* component = nullptr;
    if (componentId >= 0 && componentId <= SHRT_MAX)
        component = dynamic_cast<const Component*>(design->GetComponentSet().GetById(static_cast<short>(componentId)));
    if (!GEN_CHECK(component != nullptr))
        return nullptr;
    // Pad numbers come from the host: one below 1 stands for no pad of the table.
    if (padNumber < 1)
        return nullptr;
    // Pad numbers count from 1 and the table from 0, so pad 1 asks for entry 0; a negative answer
    // means no pin belongs to the pad.
    const int pinIndex = component->PinIndexForPad(padNumber - 1);
    return pinIndex >= 0 ? component->GetPin(pinIndex) : nullptr;
}

AString QenPad::GetPinName() const
{
    const ComponentPin* pin = FindPin();
    // A pad without owner, pin or pin number gets this same text.
    if (!pin || !pin->GetPinNumber())
        return AString("Unused");
    return AString(pin->GetPinNumber());
}

// True only while the display marks such pads, so false says nothing certain about the pin's type.
bool QenPad::IsPowerPad() const
{
    if (!GEN_CHECK(DisplayMgr::Get() != nullptr))
        return false;
    hostlink::PlacementDisplay* placement = hostlink::PlacementDisplay::Get();
    if (netId == 0 || !placement || !placement->MarkType10Pads() || !owner)
        return false;
    const ComponentPin* pin = FindPin();
    return pin && pin->electricalType == kPowerPinType;
}

// Inside QenPad the member of the same name hides this function, so the calls there set the pad's
// own flag.
void SetDragging(DrawObj* object, bool dragging)
{
    if (GEN_CHECK(object != nullptr))
        object->SetDragging(dragging);
}
