#include "cmn/framework/ViewMgrViewSite.h"

#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/GridMngr.h"

#include <QWidget>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// The previous window, the installed hook and the band of a view. Only the views the
// manager works on now keep one, so a closed view's entry does not outlive it for long.
struct ViewState {
    GenRect previous;
    bool keeps = false;
    ViewMgrViewSite::ClickHook hook;
    bool banding = false;
    GenPoint anchor;
    GenPoint corner;
    std::uint32_t colour = 0;
};

std::unordered_map<AView*, ViewState>& States()
{
    static std::unordered_map<AView*, ViewState> states;
    return states;
}

ViewState& StateOf(AView* view)
{
    auto& states = States();
    // Views that are gone take their state with them: only the active view's is kept.
    for (auto it = states.begin(); it != states.end();)
        it = it->first != view && it->first != ContextMgr::GetActiveView() ? states.erase(it) : std::next(it);
    return states[view];
}

std::unique_ptr<ViewMgrViewSite> g_active;

}  // namespace

framework::ViewMgrSite* ViewMgrViewSite::Active()
{
    AView* view = ContextMgr::GetActiveView();
    if (!view)
        return nullptr;
    if (!g_active || g_active.get()->view != view)
        g_active = std::make_unique<ViewMgrViewSite>(view);
    return g_active.get();
}

const GenRect* ViewMgrViewSite::GetWorkspaceExtent()
{
    return view->GetDesign() ? view->GetDesign()->GetWorkspaceExtent() : nullptr;
}

GridMngr* ViewMgrViewSite::GetGridMngr()
{
    return view->GetDesign() ? dynamic_cast<GridMngr*>(view->GetDesign()->GetGrid()) : nullptr;
}

bool ViewMgrViewSite::IsWindowVisible()
{
    return view->GetWidget() && view->GetWidget()->isVisible();
}

GenRect ViewMgrViewSite::GetWorldWindow() { return view->Mapping().GetWorldWindow(); }
void ViewMgrViewSite::SetWorldWindow(const GenRect& window) { view->Mapping().SetWorldWindow(window, false); }
GenRect ViewMgrViewSite::GetDeviceRect() { return view->Mapping().GetDeviceRect(); }
bool ViewMgrViewSite::WorldToDevice(GenPoint* point) { return view->Mapping().WorldToDevice(point); }
bool ViewMgrViewSite::DeviceToWorld(GenPoint* point) { return view->Mapping().DeviceToWorld(point); }

double ViewMgrViewSite::WorldPerPixelX()
{
    const GenRect window = GetWorldWindow();
    const GenRect device = GetDeviceRect();
    const int pixels = device.x2 - device.x1;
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

bool ViewMgrViewSite::KeepsPreviousWindow() { return StateOf(view).keeps; }
void ViewMgrViewSite::SetKeepsPreviousWindow(bool keeps) { StateOf(view).keeps = keeps; }
GenRect ViewMgrViewSite::GetPreviousWindow() { return StateOf(view).previous; }
void ViewMgrViewSite::SetPreviousWindow(const GenRect& window) { StateOf(view).previous = window; }

bool ViewMgrViewSite::HasClickHook() { return view->HasClickHook(); }

void ViewMgrViewSite::SetClickHook(ClickHook hook)
{
    StateOf(view).hook = hook;
    view->SetClickHook(std::move(hook));
}

void ViewMgrViewSite::CallClickHook(const GenPoint& world, int phase)
{
    // A copy: the hook may remove itself.
    ClickHook hook = StateOf(view).hook;
    if (hook && view->HasClickHook())
        hook(world, phase);
}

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
    SetPreviousWindow(GetWorldWindow());
    SetKeepsPreviousWindow(true);
    view->ZoomToContents();
}

void ViewMgrViewSite::DrawContents(const GenRect* area, const GenRect& window)
{
    view->DrawContents(area ? *area : window);
}

void ViewMgrViewSite::SetFocus()
{
    if (QWidget* widget = view->GetWidget())
        widget->setFocus();
}

bool ViewMgrViewSite::GetMouseDevice(GenPoint* device)
{
    const win::POINT pointer = view->GetPointer();
    *device = GenPoint(pointer.x, pointer.y);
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
    ViewState& state = StateOf(view);
    auto* port = dynamic_cast<APort*>(view->GetPort());
    if (!port || !port->BeginDraw())
        return;
    const int rop = port->SetROP2(platform::kRopXorPen);
    port->SelectPen(0, 0, state.colour);
    const GenRect box(0, state.anchor.x, state.anchor.y, state.corner.x, state.corner.y);
    port->DrawRectLines(&box);
    port->SetROP2(rop);
    port->EndDraw();
}

void ViewMgrViewSite::BandBegin(const GenPoint& anchor, std::uint32_t colour)
{
    ViewState& state = StateOf(view);
    state.banding = true;
    state.anchor = anchor;
    state.corner = anchor;
    state.colour = colour;
    DrawBand();
}

void ViewMgrViewSite::BandStretch(const GenPoint& to)
{
    DrawBand();
    StateOf(view).corner = to;
    DrawBand();
}

GenRect ViewMgrViewSite::BandRect()
{
    const ViewState& state = StateOf(view);
    return GenRect(0, state.anchor.x, state.anchor.y, state.corner.x, state.corner.y);
}

void ViewMgrViewSite::BandEnd()
{
    if (!StateOf(view).banding)
        return;
    DrawBand();
    StateOf(view).banding = false;
}
