/*
 * Draws a rectangle outline that can be erased by drawing it again, and stretches it from a fixed
 * anchor. Show and Hide toggle it through DrawXor and record the state in the shown flag, so the
 * vertices and the port may change only while the outline is off the screen.
 */
#include "cmn/tools/DragRect.h"

#include "cmn/framework/AView.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kTransparent = 1;

}  // namespace

DragRect::DragRect()
{
    GEN_FAIL();
}

DragRect::DragRect(model::DrawPort* port, int anchorX, int anchorY, COLORREF colour, int style)
    : port(port), penColour(colour), anchor(anchorX, anchorY), penStyle(style)
{
    SetRectangle(&anchor, &anchor);
    Show();
}

DragRect::~DragRect()
{
    Hide();
}

void DragRect::Show()
{
    if (shown)
        return;
    DrawXor();
    shown = true;
}

void DragRect::Hide()
{
    if (!shown)
        return;
    DrawXor();
    shown = false;
}

void DragRect::MoveToPort(model::DrawPort* to)
{
    if (port.Get() == to)
        return;
    const bool wasShown = shown;
    // Must come before the port changes: the second XOR erases the outline only on the port that
    // holds the first.
    Hide();
    port.Reset(to);
    if (wasShown)
        Show();
}

bool DragRect::StretchTo(int x, int y)
{
    if (!shown)
        return false;
    AView* view = AView::GetActive();
    GEN_CHECK(view);
    const bool cursorShown = view ? view->ShowSoftwareCursor(false) : false;
    // Erases the old outline while the vertices still describe it; the second call draws the new
    // one, so shown stays true throughout.
    DrawXor();
    const GenPoint corner(x, y);
    SetRectangle(&anchor, &corner);
    DrawXor();
    return view ? view->ShowSoftwareCursor(cursorShown) : false;
}

void DragRect::SetBox(const GenRect& box)
{
    if (!GEN_CHECK(!shown))
        return;
    anchor = GenPoint(box.x1, box.y1);
    const GenPoint corner(box.x2, box.y2);
    SetRectangle(&anchor, &corner);
}

void DragRect::DrawXor()
{
    model::DrawingBracket drawing(port.Get());
    model::DrawPort* port = drawing.Port();
    if (!port)
        return;
    if (port->HasDeviceContext()) {
        const int background = port->SetBkMode(kTransparent);
        port->SelectPen(penStyle, 1, penColour);
        const int rop = port->SetROP2(model::DrawPort::kRopXorPen);
        const auto points = Vertices();
        port->Polyline(points.data(), static_cast<int>(points.size()), true);
        port->SetBkMode(background);
        port->SetROP2(rop);
    }
}

void DragRect::GetDraggedCorner(GenPoint* out) const
{
    if (!GEN_CHECK(out) || !GEN_CHECK(GetCount() == 4))
        return;
    const GenRect& box = GetBox();
    if (anchor.x == box.x1)
        out->x = box.x2;
    else if (anchor.x == box.x2)
        out->x = box.x1;
    else
        GEN_FAIL();
    // The anchor may be on either side, depending on the drag direction: with a box from 10 to 30,
    // anchor 10 gives 30 and anchor 30 gives 10.
    if (anchor.y == box.y1)
        out->y = box.y2;
    else if (anchor.y == box.y2)
        out->y = box.y1;
    else
        GEN_FAIL();
}
