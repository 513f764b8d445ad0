/*
 * Draws, hit-tests and highlights one unrouted connection of a net. Where the two ends differ the
 * work goes to Line; where they coincide a marker replaces the line, and the bounding box, hit
 * tests and drawing all switch on that same test. Draw and Erase differ in colour and share
 * DrawInColour. Highlighting goes through the net manager to the whole net, so the net id and
 * manager must be set first. The hidden-by-net flag works by keeping the visibility bits cleared.
 */
#include "QEN/hostlink/QenFromTo.h"

#include "QEN/hostlink/PlacementDisplay.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace {

// With a marker size of 233680 both halves come to 116840.
constexpr int kHalfMarker = QenFromTo::kMarkerSize / 2;
// The far half of the marker: the size less the near half, as the cross and diamond use.
constexpr int kFarHalfMarker = QenFromTo::kMarkerSize - kHalfMarker;
constexpr int kHalfMarkerPen = QenFromTo::kMarkerPenWidth / 2;

// Set while a from-to hands its highlight to its net, which hands it back to every member:
// the other from-tos of the net then only take the byte.
bool handingHighlightToNet = false;

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The sum is made in 64 bits and then clamped, so a marker near the edge of the coordinate range
// is squashed instead of wrapping to the other side.
GenPoint Offset(const GenPoint& p, std::int64_t dx, std::int64_t dy)
{
    return GenPoint(ClampToInt(p.x + dx), ClampToInt(p.y + dy));
}

// The diamond a zero-length from-to shows, as a polygon the hit tests can use.
AppPoly DiamondPolygon(const GenPoint (&corners)[4])
{
    AppPoly diamond;
    for (const GenPoint& corner : corners)
        diamond.AddPoint(&corner);
    return diamond;
}

}  // namespace

QenFromTo::QenFromTo() : Line(kWidth, kContinuous)
{
    kind = kQenFromTo;
    layerId = 0;
}

QenFromTo::QenFromTo(const GenPoint& from, const GenPoint& to, int net) : QenFromTo()
{
    first = from;
    second = to;
    netId = net;
    // The delegated constructor leaves both ends at (0, 0), so the box is computed once the real
    // points are in.
    ComputeBoundingBox();
}

QenFromTo::~QenFromTo() = default;

bool QenFromTo::Read(FileObj*)
{
    return false;
}

bool QenFromTo::Write(FileObj*)
{
    return false;
}

bool QenFromTo::IsVisible() const
{
    return GetVisibility() != 0;
}

void QenFromTo::SetHighlight(std::uint8_t colour)
{
    highlight = colour;
    // This flag is shared by every from-to. Without the early return, each member would call the
    // net again and the calls would never end.
    if (handingHighlightToNet)
        return;
    GEN_CHECK(netId > 0);
    // The lookup takes a short, so larger ids are refused before the cast: 40000 would otherwise
    // become -25536 and name no proper net.
    Net* net = netMgr && netId > 0 && netId <= SHRT_MAX ? netMgr->GetNetById(static_cast<short>(netId)) : nullptr;
    if (!GEN_CHECK(net))
        return;
    // Lit with no view at hand (the highlight tool's commands): the net redraws its
    // members on the active view's port when that view shows the net's design; the views
    // of another design show the highlight as they paint.
    model::DrawPort* port = netMgr->GetDesign() == DesignContext::GetActive() ? model::DrawPort::Current() : nullptr;
    // The flag must be up before the call, since the net calls SetHighlight on its members from
    // inside it, this one included.
    handingHighlightToNet = true;
    net->SetHighlight(colour, port);
    handingHighlightToNet = false;
}

void QenFromTo::GetDiamond(GenPoint corners[4]) const
{
    corners[0] = Offset(first, 0, kFarHalfMarker);
    corners[1] = Offset(first, kFarHalfMarker, 0);
    corners[2] = Offset(first, 0, -kHalfMarker);
    corners[3] = Offset(first, -kHalfMarker, 0);
}

void QenFromTo::ComputeBoundingBox()
{
    if (!IsZeroLength()) {
        Line::ComputeBoundingBox();
        return;
    }
    // Half the pen is added because the diamond's stroke straddles its outline: 116840 + 2540 =
    // 119380 each way from the point.
    const std::int64_t reach = kHalfMarker + kHalfMarkerPen;
    const GenPoint low = Offset(first, -reach, -reach);
    const GenPoint high = Offset(first, reach, reach);
    box = GenRect(0, low.x, low.y, high.x, high.y);
}

bool QenFromTo::GetPolygon(AppPoly* out, int, int, int) const
{
    if (GEN_CHECK(out))
        out->Clear();
    return true;
}

bool QenFromTo::ShowHandles(bool)
{
    return true;
}

bool QenFromTo::IntersectsRect(const GenRect* rect)
{
    if (!IsZeroLength())
        return Line::IntersectsRect(rect);
    if (!GEN_CHECK(rect))
        return false;
    GenPoint corners[4];
    GetDiamond(corners);
    AppPoly diamond = DiamondPolygon(corners);
    // The rectangle is tested against the diamond itself, and a polygon that did not take all four
    // corners counts as no hit.
    return diamond.GetCount() == 4 && diamond.IntersectsRect(rect);
}

bool QenFromTo::HitTest(const GenPoint* pt)
{
    if (!IsZeroLength())
        return Line::HitTest(pt);
    if (!GEN_CHECK(pt))
        return false;
    GenPoint corners[4];
    GetDiamond(corners);
    AppPoly diamond = DiamondPolygon(corners);
    // A point 100000 off in both x and y lies inside the bounding box but outside the diamond, so
    // it is a miss.
    return diamond.IsPointInsideOrOn(pt);
}

bool QenFromTo::CopyTo(QenFromTo* target) const
{
    if (!GEN_CHECK(target))
        return false;
    GEN_CHECK(target->kind == kQenFromTo);
    target->CopyBaseFrom(this);
    target->styleWord = styleWord;
    target->width = width;
    target->first = first;
    target->second = second;
    // Just the hidden bit comes from the source; the target's other flag bits stay.
    target->flags = static_cast<std::uint8_t>((target->flags & ~kHiddenByNet) | (flags & kHiddenByNet));
    target->netMgr = netMgr;
    return true;
}

DrawObj* QenFromTo::Clone()
{
    std::unique_ptr<QenFromTo> copy(new (std::nothrow) QenFromTo());
    // The unique_ptr frees the half-made copy when CopyTo fails; on success the caller receives
    // the object.
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

DrawObj* QenFromTo::CloneWithoutNet()
{
    return nullptr;
}

void QenFromTo::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display) || GetVisibility() == 0)
        return;
    // Mode 0 picks by state, with selection ahead of highlight and highlight ahead of the fixed
    // colour. Any other mode keeps the colour passed in.
    if (mode == 0) {
        hostlink::PlacementDisplay* placement = hostlink::PlacementDisplay::Get();
        if (!GEN_CHECK(placement))
            return;
        if (IsSelected())
            colour = display->GetSelectionColor();
        else if (highlight != 0)
            colour = display->PaletteColor(GetHighlight(0));
        else if (GetFixedState() != kFree && display->UseFixedColor())
            colour = display->GetFixedColor();
        else
            colour = placement->GetConnectionColor();
    }
    DrawInColour(port, colour);
}

void QenFromTo::Erase(model::DrawPort* port)
{
    if (GetVisibility() == 0)
        return;
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display))
        return;
    // Erasing repeats the same strokes in the background colour. For a marker being dragged,
    // DrawMarker replaces that colour with a white XOR pen, so a second pass over the same place
    // restores what was there.
    DrawInColour(port, display->GetBackgroundColor());
}

void QenFromTo::DrawInColour(model::DrawPort* port, std::uint32_t colour)
{
    if (IsZeroLength())
        DrawMarker(port, colour);
    else if (GEN_CHECK(port))
        DrawLine(*port, true, colour, false);
}

void QenFromTo::DrawMarker(model::DrawPort* port, std::uint32_t colour)
{
    GEN_CHECK(model::Active().display);
    if (!GEN_CHECK(port))
        return;
    GEN_CHECK(port->HasDeviceContext());
    GEN_CHECK(first == second);

    const bool dragging = IsDragging();
    // The port outlives this call, so its raster mode is saved here and put back at the end;
    // otherwise later drawing would go on in XOR.
    const int savedRop = port->rop;
    if (dragging) {
        port->SetROP2(model::DrawPort::kRopXorPen);
        colour = model::kWhite;
    }
    const GenPoint& centre = first;
    port->SelectPen(0, 0, colour);
    port->MoveTo(Offset(centre, -kHalfMarker, 0));
    port->LineTo(Offset(centre, kFarHalfMarker, 0));
    port->MoveTo(Offset(centre, 0, kFarHalfMarker));
    port->LineTo(Offset(centre, 0, -kHalfMarker));

    port->SelectPen(0, kMarkerPenWidth, colour);
    // There is no MoveTo: the cross ended at the bottom corner, and the diamond runs on from there
    // through left, top and right back to the bottom.
    port->LineTo(Offset(centre, -kHalfMarker, 0));
    port->LineTo(Offset(centre, 0, kHalfMarker));
    port->LineTo(Offset(centre, kHalfMarker, 0));
    port->LineTo(Offset(centre, 0, -kHalfMarker));
    if (dragging)
        port->SetROP2(savedRop);
}

bool QenFromTo::EndMove(int a, const GenPoint* offset, const GenRect* limit)
{
    const bool moved = Line::EndMove(a, offset, limit);
    // The bits are cleared again after the base has finished, so a move cannot leave a from-to
    // showing while its net hides it.
    if (IsHiddenByNet())
        ClearVisibility();
    return moved;
}

bool QenFromTo::ApplyProperties(const DrawObj*)
{
    return true;
}

void QenFromTo::SetHiddenByNet(bool hidden)
{
    if (!hidden) {
        flags &= static_cast<std::uint8_t>(~kHiddenByNet);
        return;
    }
    flags |= kHiddenByNet;
    ClearVisibility();
}

void QenFromTo::ClearVisibility()
{
    displayFlags &= static_cast<std::uint8_t>(~kVisibilityMask);
}

double QenFromTo::ManhattanLength() const
{
    // Widening to double before subtracting avoids integer overflow between far-apart points. From
    // (0, 0) to (3, -4) the result is 3 + 4 = 7.
    return std::fabs(static_cast<double>(second.x) - first.x) + std::fabs(static_cast<double>(second.y) - first.y);
}
