/*
 * Carries out the view manager's requests on one design view by forwarding them to that view, its
 * mapping, its port, its design and the shared drawing cursor. The adapter holds little of its
 * own: the previous window, click hook and zoom band are read from and written to the view.
 * Requests about the design answer null when the view has none. The zoom band works as a sequence
 * of begin, stretches and end, in which each XOR drawing is later undone by an identical one.
 */
#include "cmn/framework/ViewMgrViewSite.h"

#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/DrawPort.h"

#include <QWidget>

#include <algorithm>

framework::ViewMgrSite* ViewMgrViewSite::Active()
{
    // Looked up afresh on each call, so the answer follows a change of active view. The site
    // belongs to the view, so callers must not delete it or keep it beyond the view's life.
    AView* view = ContextMgr::GetActiveView();
    return view ? &view->GetViewMgrSite() : nullptr;
}

const GenRect* ViewMgrViewSite::GetWorkspaceExtent()
{
    return view->GetDesign() ? view->GetDesign()->GetWorkspaceExtent() : nullptr;
}

GridMngr* ViewMgrViewSite::GetGridMngr()
{
    // The cast also yields null when the design's grid is of another type.
    return view->GetDesign() ? dynamic_cast<GridMngr*>(view->GetDesign()->GetGrid()) : nullptr;
}

bool ViewMgrViewSite::IsWindowVisible()
{
    return view->QtWindow().GetWidget() && view->QtWindow().GetWidget()->isVisible();
}

GenRect ViewMgrViewSite::GetWorldWindow() { return view->Mapping().GetWorldWindow(); }
// Goes through the view rather than straight to the mapping that the getter reads.
void ViewMgrViewSite::SetWorldWindow(const GenRect& window) { view->ScrolledTo(window); }
GenRect ViewMgrViewSite::GetDeviceRect() { return view->Mapping().GetDeviceRect(); }
bool ViewMgrViewSite::WorldToDevice(GenPoint* point) { return view->Mapping().WorldToDevice(point); }
bool ViewMgrViewSite::DeviceToWorld(GenPoint* point) { return view->Mapping().DeviceToWorld(point); }

double ViewMgrViewSite::WorldPerPixelX()
{
    const GenRect window = GetWorldWindow();
    const GenRect device = GetDeviceRect();
    const int pixels = device.x2 - device.x1;
    // Widening to double before subtracting keeps a large world span from overflowing int. A
    // window from 0 to 12700 over 100 pixels gives 127.0; an empty device rectangle gives 1.0,
    // which avoids a division by zero.
    return pixels > 0 ? (static_cast<double>(window.x2) - window.x1) / pixels : 1.0;
}

bool ViewMgrViewSite::BeginDraw()
{
    return view->GetPort() && view->GetPort()->BeginDraw();
}

void ViewMgrViewSite::EndDraw()
{
    if (view->GetPort())
        view->GetPort()->EndDraw();
}

model::DrawPort* ViewMgrViewSite::GetPort()
{
    return view->GetPort();
}

void ViewMgrViewSite::CopyPixels(int dx, int dy) { view->ScrollBackImage(dx, dy); }
bool ViewMgrViewSite::IsDeviceRectExposed() { return view->CanScrollBackImage(); }
void ViewMgrViewSite::FlushPaints() { view->FlushPaints(); }

bool ViewMgrViewSite::KeepsPreviousWindow() { return view->KeepsPreviousWindow(); }
void ViewMgrViewSite::SetKeepsPreviousWindow(bool keeps) { view->SetKeepsPreviousWindow(keeps); }
GenRect ViewMgrViewSite::GetPreviousWindow() { return view->GetPreviousWindow(); }
void ViewMgrViewSite::SetPreviousWindow(const GenRect& window) { view->SetPreviousWindow(window); }

bool ViewMgrViewSite::HasClickHook() { return view->HasClickHook(); }
void ViewMgrViewSite::SetClickHook(ClickHook hook) { view->SetClickHook(std::move(hook)); }
void ViewMgrViewSite::CallClickHook(const GenPoint& world, int phase) { view->CallClickHook(world, phase); }

void ViewMgrViewSite::RepaintAll(bool) { view->InvalidateView(nullptr, true); }

void ViewMgrViewSite::RepaintDeviceRect(const GenRect& device, bool)
{
    const win::RECT rect{device.x1, device.y1, device.x2, device.y2};
    view->InvalidateView(&rect, true);
}

void ViewMgrViewSite::SetScrollPositions(int worldX1, int worldY1)
{
    view->UpdateHScrollPos(worldX1);
    view->UpdateVScrollPos(worldY1);
}

bool ViewMgrViewSite::IsScrollBarHidden(int kind) { return view->IsScrollBarHidden(kind); }
void ViewMgrViewSite::ShowScrollBarKind(int kind, bool show) { view->ShowScrollBarKind(kind, show); }

void ViewMgrViewSite::FitToVisibleLayers()
{
    // The window must be saved before the zoom replaces it, or going back would lead to the new
    // window.
    SetPreviousWindow(GetWorldWindow());
    SetKeepsPreviousWindow(true);
    view->ZoomToContents();
}

void ViewMgrViewSite::DrawContents(const GenRect* area, const GenRect& window)
{
    // The window counts only when no area is given; the two are not intersected here.
    view->DrawContents(area ? *area : window);
}

LayerMgr* ViewMgrViewSite::GetLayerMgr()
{
    return view->GetDesign() ? view->GetDesign()->GetLayerMgr() : nullptr;
}

void ViewMgrViewSite::SetFocus()
{
    if (QWidget* widget = view->QtWindow().GetWidget())
        widget->setFocus();
}

bool ViewMgrViewSite::GetMouseDevice(GenPoint* device)
{
    const win::POINT pointer = view->GetPointer();
    *device = GenPoint(pointer.x, pointer.y);
    // A negative coordinate means there is no usable pointer position. The point is written even
    // then, so callers must test the result first.
    return pointer.x >= 0 && pointer.y >= 0;
}

void ViewMgrViewSite::MouseMoveAt(const GenPoint& device)
{
    view->OnMouseMove(device.x, device.y);
}

int ViewMgrViewSite::GetCursorStyle() { return ACursor::GetCursorStyle(); }
void ViewMgrViewSite::SetCursorStyle(int style) { ACursor::SetCursorStyle(style, view); }
void ViewMgrViewSite::JumpCursorTo(const GenPoint& world) { ACursor::JumpCursorTo(&world); }
void ViewMgrViewSite::HideCursor() { ACursor::HideDrawingCursor(); }
void ViewMgrViewSite::ShowCursor() { ACursor::ShowDrawingCursor(); }

void ViewMgrViewSite::ClipCursor(bool clip)
{
    if (clip)
        view->ClipCursorToView();
    else
        view->ReleaseCursorClip();
}

void ViewMgrViewSite::Beep() { SoundBeep(); }

void ViewMgrViewSite::DrawBand()
{
    const AView::ZoomBand& state = view->Band();
    model::DrawPort* port = view->GetPort();
    model::DrawingBracket drawing(port);
    if (!drawing.IsOpen())
        return;
    // The previous drawing mode is kept and put back below, so later drawing on this port is not
    // XORed.
    const int rop = port->SetROP2(platform::kRopXorPen);
    port->SelectPen(0, 0, state.colour);
    const GenRect box(0, state.anchor.x, state.anchor.y, state.corner.x, state.corner.y);
    port->DrawRectLines(&box);
    port->SetROP2(rop);
}

void ViewMgrViewSite::BandBegin(const GenPoint& anchor, std::uint32_t colour)
{
    AView::ZoomBand& state = view->Band();
    state.active = true;
    state.anchor = anchor;
    state.corner = anchor;
    state.colour = colour;
    // Draws the still empty box, so that the first stretch has a matching drawing to cancel.
    DrawBand();
}

void ViewMgrViewSite::BandStretch(const GenPoint& to)
{
    // Repeating the old box erases it, so this must precede the change of corner. With the anchor
    // at (10,10) and the corner going from (20,20) to (30,25), the first call removes the box to
    // (20,20) and the second draws the one to (30,25).
    DrawBand();
    view->Band().corner = to;
    DrawBand();
}

GenRect ViewMgrViewSite::BandRect()
{
    const AView::ZoomBand& state = view->Band();
    // Corners are passed in drag order, unsorted: a drag to the left passes a first x larger than
    // the second.
    return GenRect(0, state.anchor.x, state.anchor.y, state.corner.x, state.corner.y);
}

void ViewMgrViewSite::BandEnd()
{
    // Without this test a second end would draw the band again instead of erasing it.
    if (!view->Band().active)
        return;
    DrawBand();
    view->Band().active = false;
}
