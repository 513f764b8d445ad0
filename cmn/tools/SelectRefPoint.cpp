/*
 * Keeps a point object whose box follows its position and draws its marker in one of two styles.
 * DrawMarker picks the colour and raster mode from the drawing state and leaves the geometry to
 * DrawShape. Code that changes the position has to recompute the box, as the constructor and
 * BeginMove do.
 */
#include "cmn/tools/SelectRefPoint.h"

#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenAssert.h"

#include <algorithm>

namespace {

constexpr int kSolidPen = 0;

}  // namespace

SelectRefPoint::SelectRefPoint()
    : SelectRefPoint(GenPoint())
{
}

SelectRefPoint::SelectRefPoint(const GenPoint& p)
    : VPointObj(p)
{
    kind = kSelectRefPoint;
    ComputeBoundingBox();
}

// The state is ignored, so this call cannot fix the point.
void SelectRefPoint::SetFixed(std::int8_t) {}

void SelectRefPoint::ComputeBoundingBox()
{
    box = GenRect(position.x, position.y, position.x, position.y);
}

DrawObj* SelectRefPoint::Clone()
{
    // The constructor sets the position, kind and box; CopyTo then adds the marker style and the
    // base state.
    auto* copy = new SelectRefPoint(position);
    CopyTo(copy);
    return copy;
}

bool SelectRefPoint::BeginMove(const GenPoint* pt, DrawObj* source, const GenRect* limit)
{
    if (pt)
        position = *pt;
    // The box is derived from the position, so it is refreshed before the base class starts the
    // move. A null pt keeps the current position.
    ComputeBoundingBox();
    return VPointObj::BeginMove(pt, source, limit);
}

bool SelectRefPoint::CopyTo(SelectRefPoint* destination) const
{
    if (!destination)
        return false;
    destination->markerStyle = markerStyle;
    return VPointObj::CopyTo(destination);
}

std::int32_t SelectRefPoint::GetMarkerSize() const
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetMarkerSize(0) : kDefaultSize;
}

void SelectRefPoint::DrawMarker(model::DrawPort* port, bool draw, bool, int)
{
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display) || !GEN_CHECK(port))
        return;
    model::DrawingBracket drawing(port);
    std::uint32_t colour = 0;
    bool xorDrawing = false;
    if (!draw) {
        colour = display->GetBackgroundColor();
        GEN_CHECK(!IsDragging());
    } else if (IsDragging()) {
        // Drawing the same shape twice in XOR mode restores the pixels beneath it, so a drag needs
        // no background colour to erase its marker.
        colour = model::kWhite;
        xorDrawing = true;
    } else {
        colour = display->GetSelectionColor();
    }
    // The port's earlier raster mode is kept so that later drawing is not left in XOR; the 0 is
    // never passed back.
    const int previous = xorDrawing ? port->SetROP2(model::DrawPort::kRopXorPen) : 0;
    DrawShape(*port, colour);
    if (xorDrawing)
        port->SetROP2(previous);
}

void SelectRefPoint::DrawShape(model::DrawPort& port, std::uint32_t colour)
{
    // Measured on the screen, so the marker keeps its size at every zoom.
    const int w = port.ScaleLengthToWorld(1);
    // This is half the marker's width: if one device unit covers 5 world units, d is 50 and the
    // shape spans x - 50 to x + 50.
    const int d = port.ScaleLengthToWorld(10);
    const int x = position.x;
    const int y = position.y;
    if (markerStyle == 0) {
        port.SelectPen(kSolidPen, w, colour);
        port.Rectangle(GenRect(x - d, y - d, x + d, y + d));
        port.SelectPen(kSolidPen, 0, colour);
        port.MoveTo(GenPoint(x, y - d));
        port.LineTo(GenPoint(x, y + d));
        port.MoveTo(GenPoint(x - d, y));
        port.LineTo(GenPoint(x + d, y));
        return;
    }
    port.SelectPen(kSolidPen, 0, colour);
    port.MoveTo(GenPoint(x - d, y));
    port.LineTo(GenPoint(x + d, y));
    port.MoveTo(GenPoint(x, y + d));
    port.LineTo(GenPoint(x, y - d));
    port.SelectPen(kSolidPen, w, colour);
    // The path ends where it starts, at (x, y - d), so four lines close the diamond.
    port.MoveTo(GenPoint(x, y - d));
    port.LineTo(GenPoint(x - d, y));
    port.LineTo(GenPoint(x, y + d));
    port.LineTo(GenPoint(x + d, y));
    port.LineTo(GenPoint(x, y - d));
}
