/*
 * Joins a Qt window to the drawing: mouse, wheel, scroll and key events go in, and pictures in a
 * back image or on a printed page come out. Input handlers store the pointer, convert it to world
 * coordinates through the mapping, offer clicks to the hooks and then hand them to the current
 * tool. Painting marks rectangles as unpainted, and PaintUnpainted passes them to OnDraw, which
 * draws them into the back image. OnCreate builds the port and mapping this needs, and OnDestroy
 * puts a plain mapping back. Scrolling, zooming and resizing all change the mapping's world
 * window, from which the scroll bar positions are computed.
 */
#include "cmn/framework/AView.h"

#include "cmn/framework/ACursor.h"
#include "cmn/framework/ActiveViewLinks.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/ViewMgrViewSite.h"
#include "cmn/framework/ViewPortWindows.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/GridLinks.h"
#include "cmn/core/MessageBox.h"
#include "gen/GenAssert.h"
#include "platform/KeyState.h"
#include "platform/Printer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr std::uintptr_t kSoftwareCursorBlank = 14;

}  // namespace

// A plain mapping is there from the start, so that methods can use it without a null test before
// OnCreate installs the port's mapping.
AView::AView()
    : qtWindow(std::make_unique<framework::ViewQtWindow>(*this)), mapping(std::make_unique<framework::LinearViewMapping>())
{
}

AView::~AView()
{
    // The view leaves the context manager first, so that closing the document below cannot reach a
    // half-destroyed view as the active one.
    ContextMgr::ForgetView(this);
    // Leaving the document's list; the last view leaving closes the document.
    if (platform::Document* document = GetDocument())
        document->RemoveView(this);
    // The timer's callback holds a pointer to this view and the view's address is its id, so it
    // must be stopped before the memory goes.
    if (hoverTimerRunning && viewTimers)
        viewTimers->Stop(reinterpret_cast<std::uintptr_t>(this));
    qtWindow->DeleteWidget();
}

// The cast is unchecked: it holds just as long as the view kept in the active record is an AView.
AView* AView::GetActive() { return static_cast<AView*>(model::ActiveRecord::View()); }

// More than a getter: it also points the design's tools at this view's port. Fetch the tool here
// before each event, since another view of the same design may have set its own port since. The
// result may be null.
ViewTool* AView::CurrentTool() const
{
    if (!viewDesign)
        return nullptr;
    // What the tool is handed next happens in this view: it draws through this view's port.
    viewDesign->SetToolPort(port);
    return viewDesign->GetViewTool();
}

const GenRect* AView::Workspace() const
{
    return viewDesign ? viewDesign->GetWorkspaceExtent() : nullptr;
}

void AView::ShowTipText(const char* text)
{
    shownTip = text ? text : "";
    qtWindow->ShowTip(shownTip, pointer);
}

void AView::Repaint() { qtWindow->UpdateWidget(); }

void AView::InvalidateView(const win::RECT* deviceRect, bool updateNow)
{
    // Marked even without a widget, so the damage is remembered until the view can paint. A null
    // rectangle stands for the whole view.
    MarkUnpainted(deviceRect);
    if (!qtWindow->HasWidget())
        return;
    qtWindow->UpdateViewport(deviceRect, false);
    if (updateNow) {
        // The invalidated rectangle is drawn into the back image at once; the rest of what
        // is unpainted waits for its own paint.
        PaintUnpainted(deviceRect);
        qtWindow->UpdateViewport(deviceRect, true);
    }
}

void AView::CallClickHook(const GenPoint& world, int phase)
{
    // A copy: the hook may remove itself.
    const ClickHook hook = clickHook;
    if (hook)
        hook(world, phase);
}

void AView::MarkUnpainted(const win::RECT* deviceRect)
{
    qtWindow->MarkUnpainted(deviceRect, clientSize.cx, clientSize.cy);
}

void AView::NotePainted(const win::RECT& paintRect) { qtWindow->NotePainted(paintRect); }

bool AView::ForgetStaleWindow()
{
    // paintedWindow is the world window the pixels of the back image belong to. If the mapping has
    // moved on, the whole image is marked stale and the new window is noted, so one move causes
    // one full repaint.
    if (paintedWindow == mapping->GetWorldWindow())
        return false;
    MarkUnpainted(nullptr);
    paintedWindow = mapping->GetWorldWindow();
    return true;
}

void AView::PaintUnpainted(const win::RECT* within)
{
    // Like a hidden window, a view that is not shown gets no paint: its invalid parts wait.
    if (!qtWindow->HasBackImage() || !portWindow || !qtWindow->IsShown())
        return;
    // After a move of the world window all is drawn again.
    if (ForgetStaleWindow())
        within = nullptr;
    // Each rectangle goes through OnDraw, which reports it back with NotePainted once it is drawn.
    for (const win::RECT& r : qtWindow->UnpaintedRects(clientSize.cx, clientSize.cy, within))
        OnDraw(r);
}

void AView::FlushPaints()
{
    PaintUnpainted(nullptr);
}

bool AView::CanScrollBackImage()
{
    // The pixels are copied inside the view's own retained image, never read from the
    // screen, so windows or floating bars over the view hide nothing: the device rectangle
    // only has to lie in the client area of a shown view.
    if (!portWindow || !qtWindow->IsShown() || !qtWindow->BackImageHasSize(clientSize.cx, clientSize.cy))
        return false;
    const GenRect device = mapping->GetDeviceRect();
    return device.x1 >= 0 && device.y1 >= 0 && device.x2 <= clientSize.cx && device.y2 <= clientSize.cy &&
           device.x1 < device.x2 && device.y1 < device.y2;
}

void AView::ScrollBackImage(int dx, int dy)
{
    // The back image is there only with the view's own port.
    APort* drawPort = port == ownPort.get() ? ownPort.get() : nullptr;
    if (!drawPort || !CanScrollBackImage() || !drawPort->IsDrawing())
        return;
    const GenRect device = mapping->GetDeviceRect();
    const int w = device.x2 - device.x1;
    const int h = device.y2 - device.y1;
    // Copies the part that stays visible. With a device width of 100 and dx 10, 90 columns go from
    // x 0 to x 10; with dx -10 they go from x 10 to x 0. A shift of the full width or height
    // leaves nothing to copy.
    if (std::abs(dx) < w && std::abs(dy) < h)
        drawPort->CopyArea(device.x1 + std::max(dx, 0), device.y1 + std::max(dy, 0), w - std::abs(dx),
                           h - std::abs(dy), device.x1 + std::max(-dx, 0), device.y1 + std::max(-dy, 0),
                           APort::kSourceCopy);
    // What was unpainted moves with the pixels; what the copy uncovered is unpainted now.
    scrollPending = true;
    // scrollPending, set just before, tells ScrolledTo that the pixels have already moved.
    qtWindow->ScrollUnpainted(device, dx, dy);
}

void AView::ScrolledTo(const GenRect& window)
{
    mapping->SetWorldWindow(window, false);
    // After a copied scroll the image already fits the new window, so paintedWindow follows it.
    // Without this step the next paint would take the move for a stale image and draw everything
    // again. With no copy, paintedWindow stays behind on purpose and forces that full repaint.
    if (scrollPending) {
        paintedWindow = mapping->GetWorldWindow();
        scrollPending = false;
    }
}

void AView::ShowDrawn()
{
    // Asks for no further widget update while a paint is under way.
    if (!painting)
        qtWindow->UpdateViewport(nullptr, false);
}

bool AView::RedrawNow()
{
    InvalidateView(nullptr, true);
    return true;
}

bool AView::ShowSoftwareCursor(bool show)
{
    // The cursor state is shared between views, so a view that is not active leaves it alone and
    // answers as if the request had been met.
    if (GetActive() != this)
        return show;
    if (!trackingSuspended)
        return ACursor::SuspendCursorTracking(show);
    return show;
}

bool AView::MakeActive()
{
    return ContextMgr::SetActiveView(this);
}

int AView::OnCreate()
{
    // Timers and hooks supplied beforehand are kept. Otherwise the view makes its own, and the raw
    // pointers refer to the objects it owns.
    if (!viewTimers) {
        ownTimers = framework::MakeQtViewTimers();
        viewTimers = ownTimers.get();
    }
    if (!viewHooks) {
        ownHooks = std::make_unique<framework::ProgramViewHooks>(*this);
        viewHooks = ownHooks.get();
    }
    // The view's own port, drawing on its back image, unless it was given one.
    if (!port) {
        // The order matters: the port draws on the port window and the mapping works through the
        // port, so each needs the one before it. OnDestroy takes them down in reverse.
        portWindow = qtWindow->MakeBackImage([this] { ShowDrawn(); });
        ownPort = std::make_unique<APort>(portWindow.get(), 0);
        port = ownPort.get();
        mapping = std::make_unique<framework::PortViewMapping>(*ownPort);
        APort::activeCursor = &framework::ActiveViewCursor();
    }
    // Both the cursor switch and the previous view are read before MakeActive, which changes what
    // is active. The switch is then applied again for the new view.
    const bool wasEnabled = ACursor::IsViewCursorEnabled();
    AView* previous = GetActive();
    // Moving from one design to another carries the saved cursor style over, so the cursor looks
    // the same in the new view. Views of one design share it already.
    if (previous && previous->viewDesign && viewDesign && previous->viewDesign != viewDesign) {
        const int style = previous->viewDesign->GetSavedCursorStyle();
        viewDesign->SetCursorStyle(style);
        viewDesign->SetSavedCursorStyle(style);
        SetViewCursor(style);
    }
    MakeActive();
    if (wasEnabled)
        ACursor::EnableViewCursor(true);
    // The horizontal bar starts at its left end and the vertical one at its bottom end, which is
    // where world coordinate 0 lies.
    hScrollPos = kScrollMin;
    vScrollPos = kScrollMax;
    ShowScrollBarKind(1, false);
    ShowScrollBarKind(2, false);
    return 0;
}

void AView::OnDestroy()
{
    StopHoverTimer();
    // A port supplied from outside is not owned here: it is merely dropped at the end, and the
    // mapping is left as it is.
    if (ownPort) {
        // The active port goes with the view.
        ContextMgr::ForgetView(this);
        // The mapping keeps the last world window and device rectangle.
        auto kept = std::make_unique<framework::LinearViewMapping>();
        kept->SetDeviceRect(mapping->GetDeviceRect());
        kept->SetWorldWindow(mapping->GetWorldWindow(), false);
        mapping = std::move(kept);
        // The port goes after the mapping that used it and before the window it draws on.
        ownPort.reset();
        portWindow.reset();
    }
    port = nullptr;
}

void AView::OnInitialUpdate()
{
    if (savedPlacementSet && parentFrame)
        parentFrame->SetPlacement(savedPlacement);
    if (port)
        port->SetMappingValid(true);
    // The device rectangle has to be known before ZoomToContents, which fits the contents to it
    // and turns pixels into world units.
    mapping->SetDeviceRect(GenRect(0, 0, clientSize.cx, clientSize.cy));
    ZoomToContents();
}

void AView::SetSavedPlacement(const framework::WindowPlacement& placement)
{
    savedPlacementSet = true;
    savedPlacement = placement;
}

void AView::OnActivateView(bool activate)
{
    if (activate) {
        // A repaint is asked for only if the activation succeeded and one of the design's counts
        // is above 1. The drawn count is then levelled with the change count.
        if (MakeActive() && viewDesign &&
            (viewDesign->GetChangeCount() > 1 || viewDesign->GetDrawnCount() > 1))
            InvalidateView(nullptr, false);
        if (viewDesign)
            viewDesign->SetDrawnCount(viewDesign->GetChangeCount());
        return;
    }
    if (ViewTool* tool = CurrentTool())
        tool->Deactivate();
}

void AView::OnSize(int sizeType, int cx, int cy)
{
    // Size type 1 and empty sizes are ignored, so the last usable client size and world window are
    // kept.
    if (sizeType == 1 || cx <= 0 || cy <= 0)
        return;
    // Taken before anything changes: an empty rectangle here means that the view has had no real
    // size yet.
    const GenRect device = mapping->GetDeviceRect();
    const bool sizeChanged = clientSize.cx != cx || clientSize.cy != cy;
    clientSize = {cx, cy};
    if (qtWindow->HasBackImage())
        FitBackImage(cx, cy);
    // The first real size starts at one world unit per pixel: a client area of 800 by 600 shows
    // the world from 0,0 to 800,600.
    if (device.x2 <= device.x1 || device.y2 <= device.y1) {
        mapping->SetDeviceRect(GenRect(0, 0, cx, cy));
        mapping->SetWorldWindow(GenRect(0, 0, cx, cy), false);
    } else if (sizeChanged && fittedWindow && *fittedWindow == mapping->GetWorldWindow() && Workspace()) {
        mapping->SetDeviceRect(GenRect(0, 0, cx, cy));
        ZoomToContents();
    } else if (sizeChanged) {
        // Keeps the scale by mapping the corners of the new area with the old device rectangle, so
        // this must precede SetDeviceRect. At 2 units per pixel, widening from 100 to 150 pixels
        // changes a window of 0 to 200 into 0 to 300. Minimum and maximum sort the corners,
        // because y runs the other way in the world.
        GenPoint topLeft(0, 0);
        GenPoint bottomRight(cx, cy);
        mapping->DeviceToWorld(&topLeft);
        mapping->DeviceToWorld(&bottomRight);
        GenRect box(std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                    std::max(topLeft.x, bottomRight.x), std::max(topLeft.y, bottomRight.y));
        // The window may not show more than the workspace: if that ends at 250, the 300 above
        // becomes 250.
        if (const GenRect* ws = Workspace()) {
            box.x1 = std::max(box.x1, ws->x1);
            box.x2 = std::min(box.x2, ws->x2);
            box.y2 = std::min(box.y2, ws->y2);
            box.y1 = std::max(box.y1, ws->y1);
        }
        mapping->SetDeviceRect(GenRect(0, 0, cx, cy));
        const bool exact = box.x2 - box.x1 == cx && box.y2 - box.y1 == cy;
        mapping->SetWorldWindow(box, !exact);
    }
    const GenRect window = mapping->GetWorldWindow();
    // The window's start and its size may both have changed, and the bar positions depend on both.
    UpdateHScrollPos(window.x1);
    UpdateVScrollPos(window.y1);
    if (sizeChanged)
        if (ViewMgr* views = ViewMgr::Get()) {
            ViewMgrViewSite site(this);
            views->SyncScrollBars(&site);
        }
}

void AView::ZoomToContents()
{
    const GenRect* ws = Workspace();
    if (!GEN_CHECK(ws != nullptr))
        return;
    // Starts reversed, so that the first extent replaces it: with a workspace up to 1000 and
    // contents from 200 to 600, x becomes 200 to 600. Without contents it stays 1000 to 0, which
    // the sorting below turns into the whole range from 0 to 1000.
    GenRect box(ws->x2, ws->y2, 0, 0);
    GenRect contents;
    if (viewDesign->GetContentsExtent(&contents)) {
        box.x1 = std::min(box.x1, std::min(contents.x1, contents.x2));
        box.y1 = std::min(box.y1, std::min(contents.y1, contents.y2));
        box.x2 = std::max(box.x2, std::max(contents.x1, contents.x2));
        box.y2 = std::max(box.y2, std::max(contents.y1, contents.y2));
    }
    // Set now because the margins below are converted at the scale of this window. At 4 units per
    // pixel, five pixels are 20 units.
    mapping->SetWorldWindow(box, true);
    // Five device pixels on every side: along x at the length scale, along y at the height scale.
    const int marginX = mapping->ScaleLengthToWorld(5);
    const int marginY = mapping->ScaleHeightToWorld(5);
    GenRect framed(std::min(box.x1, box.x2) - marginX, std::min(box.y1, box.y2) - marginY,
                   std::max(box.x1, box.x2) + marginX, std::max(box.y1, box.y2) + marginY);
    ViewMgr* views = ViewMgr::Get();
    // The view manager works on the active view, so it limits the window just for that one; other
    // views do it themselves below.
    if (views && ContextMgr::GetActiveView() == this) {
        views->ClampWindow(&framed);
    } else {
        // Moved into the workspace without changing its size where possible.
        const int w = framed.x2 - framed.x1;
        const int h = framed.y2 - framed.y1;
        // With a workspace up to 1000, a window of -20 to 500 becomes 0 to 520. A window larger
        // than the workspace starts at 0 and reaches past its end.
        framed.x1 = std::max(0, std::min(framed.x1, ws->x2 - w));
        framed.y1 = std::max(0, std::min(framed.y1, ws->y2 - h));
        framed.x2 = framed.x1 + w;
        framed.y2 = framed.y1 + h;
    }
    mapping->SetWorldWindow(framed, true);
    // Read back from the mapping rather than taken from the box, since OnSize compares it with the
    // mapping's own window. While the two are equal the user has not moved the view, and a resize
    // fits the contents again.
    fittedWindow = mapping->GetWorldWindow();
    UpdateHScrollPos(mapping->GetWorldWindow().x1);
    UpdateVScrollPos(mapping->GetWorldWindow().y1);
}

void AView::TakeCursorSwitchesOf(const AView& other)
{
    if (&other == this)
        return;
    cursorEnabled = other.cursorEnabled;
    savedCursorEnabled = other.savedCursorEnabled;
    // A cursor that is switched off has no image style, which is marked by -1.
    cursorImageStyle = cursorEnabled ? other.cursorImageStyle : -1;
    imageShown = false;
}

ViewMgrViewSite& AView::GetViewMgrSite()
{
    // Made on first use and then kept, so callers get the same site each time and may hold the
    // reference while the view lives.
    if (!viewMgrSite)
        viewMgrSite = std::make_unique<ViewMgrViewSite>(this);
    return *viewMgrSite;
}

int AView::SetViewCursor(int style)
{
    // A negative style means that none was set and is reported as 0. The cursor is hidden during
    // the change and shown again in its new style.
    const int previous = viewCursorStyle < 0 ? 0 : viewCursorStyle;
    ACursor::ShowCursor(false);
    viewCursorStyle = style;
    qtWindow->SetCursorStyle(style);
    ACursor::ShowCursor(true);
    return previous;
}

void AView::ShowScrollBarKind(int kind, bool show)
{
    // Kind 1 is the horizontal bar and kind 2 the vertical one; IsScrollBarHidden reads the same
    // two flags.
    if (kind == 1)
        hScrollShown = show;
    else if (kind == 2)
        vScrollShown = show;
    qtWindow->ShowScrollBar(kind, show);
}

bool AView::IsScrollBarHidden(int kind)
{
    if (kind == 1)
        return !hScrollShown;
    if (kind == 2)
        return !vScrollShown;
    GEN_FAIL();
    return true;
}

void AView::Pan(int dx, int dy)
{
    const GenRect* ws = Workspace();
    if (!GEN_CHECK(ws != nullptr))
        return;
    GenRect window = mapping->GetWorldWindow();
    const int w = window.x2 - window.x1;
    const int h = window.y2 - window.y1;
    // Limits the start and keeps the size: with a workspace up to 1000, moving a window of 300 to
    // 700 by 500 gives 600 to 1000. The outer maximum wins, so a window larger than the workspace
    // starts at 0.
    window.x1 = std::max(0, std::min(window.x1 + dx, ws->x2 - w));
    window.y1 = std::max(0, std::min(window.y1 + dy, ws->y2 - h));
    window.x2 = window.x1 + w;
    window.y2 = window.y1 + h;
    mapping->SetWorldWindow(window, false);
    UpdateHScrollPos(window.x1);
    UpdateVScrollPos(window.y1);
    InvalidateView(nullptr, false);
}

namespace {

// The view manager of the program when it works on this view (the active one); null
// while there is none or it has not shown a design yet.
ViewMgr* ManagerOf(const AView* view)
{
    ViewMgr* views = ViewMgr::Get();
    return views && views->IsInitialised() && ContextMgr::GetActiveView() == view ? views : nullptr;
}

// A scroll pans through the view manager, which repaints the view; the bars then follow
// the window wherever the pan left it.
void ScrollPan(AView& view, int dx, int dy)
{
    ViewMgr* views = ManagerOf(&view);
    if (!views) {
        view.Pan(dx, dy);
        return;
    }
    views->PanBy(dx, dy);
    const GenRect window = view.Mapping().GetWorldWindow();
    view.UpdateHScrollPos(window.x1);
    view.UpdateVScrollPos(window.y1);
}

}  // namespace

void AView::HScrollTo(int position)
{
    const GenRect* ws = Workspace();
    if (!GEN_CHECK(ws != nullptr))
        return;
    const GenRect window = mapping->GetWorldWindow();
    const int width = window.x2 - window.x1;
    int delta;
    // The two end positions go straight to the workspace edge, so that rounding leaves no gap. In
    // between, the position is a share in ten-thousandths of the free range: with a workspace up
    // to 1000, a width of 200 and a start of 100, position 5000 means a start of 400 and a pan of
    // 300.
    if (position <= kScrollMin)
        delta = -window.x1;
    else if (position >= kScrollMax)
        delta = ws->x2 - window.x2;
    else
        delta = static_cast<int>(std::lround(static_cast<double>(ws->x2 - width) * position * 0.0001 - window.x1));
    ScrollPan(*this, delta, 0);
}

void AView::VScrollTo(int position)
{
    const GenRect* ws = Workspace();
    if (!GEN_CHECK(ws != nullptr))
        return;
    const GenRect window = mapping->GetWorldWindow();
    const int height = window.y2 - window.y1;
    // The bar grows downwards, the world upwards.
    const int a = kScrollMax + 1 - position;
    // From here the same calculation as in HScrollTo, on the mirrored position: with a workspace
    // up to 1000, a height of 200 and a start of 100, a mirrored position of 2500 means a start of
    // 200 and a pan of 100 upwards.
    int delta;
    if (a <= kScrollMin)
        delta = -window.y1;
    else if (a >= kScrollMax)
        delta = ws->y2 - window.y2;
    else
        delta = static_cast<int>(std::lround(static_cast<double>(ws->y2 - height) * a * 0.0001 - window.y1));
    ScrollPan(*this, 0, delta);
}

namespace {

int ScrollPosition(int start, int largestStart)
{
    // The order of the two tests also protects the division: what gets past them has a start above
    // 0 and below largestStart, so the divisor is positive even when the window fills the
    // workspace.
    if (start <= 0)
        return AView::kScrollMin;
    if (start >= largestStart)
        return AView::kScrollMax;
    // The inverse of the calculation in HScrollTo: a start of 200 out of at most 800 gives 2500.
    return static_cast<int>(std::lround(start * 10000.0 / largestStart));
}

}  // namespace

void AView::UpdateHScrollPos(int worldX1)
{
    const GenRect* ws = Workspace();
    // Without a workspace there is no range to measure against, so the last position stays.
    if (!ws)
        return;
    const GenRect window = mapping->GetWorldWindow();
    hScrollPos = ScrollPosition(worldX1, ws->x2 - (window.x2 - window.x1));
    qtWindow->SyncScrollBars();
}

void AView::UpdateVScrollPos(int worldY1)
{
    const GenRect* ws = Workspace();
    if (!ws)
        return;
    const GenRect window = mapping->GetWorldWindow();
    // A scroll bar keeps its position within its range.
    vScrollPos = std::clamp(kScrollMax - ScrollPosition(worldY1, ws->y2 - (window.y2 - window.y1)), kScrollMin,
                            kScrollMax);
    qtWindow->SyncScrollBars();
}

int AView::ScrollStep(bool page, bool horizontal)
{
    const GenRect* ws = Workspace();
    if (!ws)
        return 1;
    const GenRect window = mapping->GetWorldWindow();
    const double windowExtent = horizontal ? window.x2 - window.x1 : window.y2 - window.y1;
    const double workspaceExtent = horizontal ? ws->x2 - ws->x1 : ws->y2 - ws->y1;
    // An empty workspace would make the division below meaningless, so the smallest step is used.
    if (workspaceExtent <= 0)
        return 1;
    const double f = page ? 0.85 : 0.15;
    // The step is a part of the share of the workspace in view: 15 percent of it for a line, 85
    // for a page. With 200 of 1000 units showing, a line is 300 and a page 1700. At least 1 is
    // returned, so a view zoomed far in still moves.
    return std::max(1, static_cast<int>(std::floor(windowExtent / workspaceExtent * f * 9999 + 0.5)));
}

namespace {

// The new position for a scroll code; false for the codes that change nothing.
bool ScrolledPosition(AView& view, int code, int position, bool horizontal, int current, int* result)
{
    // Results may lie outside the scroll range; OnHScroll and OnVScroll limit them before use.
    switch (code) {
    case win::SB_LINEUP:
        *result = current - view.ScrollStep(false, horizontal);
        return true;
    case win::SB_LINEDOWN:
        *result = current + view.ScrollStep(false, horizontal);
        return true;
    case win::SB_PAGEUP:
        *result = current - view.ScrollStep(true, horizontal);
        return true;
    case win::SB_PAGEDOWN:
        *result = current + view.ScrollStep(true, horizontal);
        return true;
    case win::SB_THUMBPOSITION:
        *result = position;
        return true;
    case win::SB_TOP:
        *result = AView::kScrollMin;
        return true;
    case win::SB_BOTTOM:
        *result = AView::kScrollMax;
        return true;
    // Dragging the thumb does not move the view; the position taken over is the one that comes
    // with SB_THUMBPOSITION.
    case win::SB_THUMBTRACK:
    case win::SB_ENDSCROLL:
        return false;
    default:
        GEN_FAIL();
        return false;
    }
}

}  // namespace

void AView::OnHScroll(int code, int position)
{
    int next = hScrollPos;
    if (ScrolledPosition(*this, code, position, true, hScrollPos, &next))
        HScrollTo(std::clamp(next, kScrollMin, kScrollMax));
    // The mouse has not moved, but another world point may lie under it now.
    SyncCursorToMouse();
}

void AView::OnVScroll(int code, int position)
{
    int next = vScrollPos;
    if (ScrolledPosition(*this, code, position, false, vScrollPos, &next))
        VScrollTo(std::clamp(next, kScrollMin, kScrollMax));
    SyncCursorToMouse();
}

void AView::OnMouseWheel(int delta, int x, int y)
{
    const DirectDrawingShown shown(*this);
    pointer = {x, y};
    // Small steps of fine wheels add up to whole notches instead of being lost.
    const int total = wheelRemainder + delta;
    // The division rounds towards zero and the rest is kept with its sign. Three deltas of 50 add
    // up to 150 on the third event, which gives one notch and leaves 30; -150 gives -1 and leaves
    // -30.
    const int n = total / 120;
    wheelRemainder = total - n * 120;
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    const bool shift = keys.IsKeyDown(platform::kVkShift);
    const bool ctrl = keys.IsKeyDown(platform::kVkControl);
    // Turning the wheel forward gives a positive n and lowers the position, which moves the view
    // up. Shift scrolls sideways and Ctrl zooms at the cursor; with both held, the notch has no
    // effect.
    if (n != 0 && !shift && !ctrl)
        VScrollTo(std::clamp(vScrollPos - n * ScrollStep(false, false), kScrollMin, kScrollMax));
    else if (n != 0 && shift && !ctrl)
        HScrollTo(std::clamp(hScrollPos - n * ScrollStep(false, true), kScrollMin, kScrollMax));
    else if (n != 0 && ctrl && !shift && viewDesign)
        if (ViewMgr* views = ManagerOf(this)) {
            // As an immediate call (phase 2): nothing happens while a zoom or pan mode waits.
            const GenPoint at = viewDesign->GetCursorLocation();
            n > 0 ? views->ZoomInAt(at, ViewMgr::kMove) : views->ZoomOutAt(at, ViewMgr::kMove);
        }
    SyncCursorToMouse();
}

void AView::ClipCursorToView() { cursorClipped = true; }
void AView::ReleaseCursorClip() { cursorClipped = false; }

unsigned AView::PrimaryModifierFlags()
{
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    // The hooks may exchange Shift and Ctrl. This method and SecondaryModifierFlags ask the same
    // question and pick opposite keys, so the two roles do not fall on one key. Without hooks Ctrl
    // is the primary one.
    const bool shiftIsPrimary = viewHooks && viewHooks->PrimaryIsShift();
    return keys.IsKeyDown(shiftIsPrimary ? platform::kVkShift : platform::kVkControl) ? 0x8001 : 0;
}

unsigned AView::SecondaryModifierFlags()
{
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    const bool shiftIsPrimary = viewHooks && viewHooks->PrimaryIsShift();
    return keys.IsKeyDown(shiftIsPrimary ? platform::kVkControl : platform::kVkShift) ? 0x8001 : 0;
}

bool AView::InDeviceRect(int x, int y)
{
    const GenRect device = mapping->GetDeviceRect();
    // The right and bottom edges are outside: with a width of 100, x 99 is in and x 100 is not.
    return x >= device.x1 && x < device.x2 && y >= device.y1 && y < device.y2;
}

bool AView::IsMouseInWorkspace()
{
    const GenRect* ws = Workspace();
    // Works on the stored pointer, so a handler must store the new position before it asks.
    if (GetActive() != this || !ws || !pointerOver)
        return false;
    if (pointer.x > clientSize.cx || pointer.y > clientSize.cy)
        return false;
    GenPoint world(pointer.x, pointer.y);
    if (!mapping->DeviceToWorld(&world))
        return false;
    return ws->Contains(world);
}

bool AView::InsideWorkspace(const GenPoint& point, bool converted)
{
    const GenRect* ws = Workspace();
    // A point whose conversion failed has no meaningful world position and counts as outside.
    return converted && ws && ws->Contains(point);
}

void AView::SnapFor(ViewTool* tool, GenPoint* point)
{
    // The dispatchers call this after the workspace test and the hooks, so both of those work on
    // the point before it is snapped.
    model::GridLinks* grid = viewDesign ? viewDesign->GetGrid() : nullptr;
    if (tool && tool->SnapsToGrid() && grid)
        grid->SnapToGrid(point, model::GridLinks::kActiveGrid);
}

void AView::StartHoverTimer()
{
    if (!GEN_CHECK(!hoverTimerRunning) || !viewTimers)
        return;
    // The flag takes the result of Start, so a timer that could not be started counts as not
    // running and the next move tries again.
    hoverTimerRunning = viewTimers->Start(reinterpret_cast<std::uintptr_t>(this), kHoverMilliseconds,
                                          [this] { OnHoverTimer(); });
}

void AView::StopHoverTimer()
{
    if (!hoverTimerRunning)
        return;
    hoverTimerRunning = false;
    if (viewTimers)
        viewTimers->Stop(reinterpret_cast<std::uintptr_t>(this));
}

void AView::TrackMouse(int x, int y, bool buttonDown)
{
    if (GetActive() != this)
        return;
    ViewTool* tool = CurrentTool();
    // The timer runs while the mouse is in the view, so a stopped timer means that the mouse has
    // just come in. The entry work is done once, until OnHoverTimer stops the timer.
    if (!hoverTimerRunning) {
        if (cursorEnabled)
            SetViewCursor(static_cast<int>(kSoftwareCursorBlank));
        ACursor::SetCursorStyle(ACursor::GetCursorStyle(), this);
        StartHoverTimer();
        if (tool)
            tool->OnMouseEnter(buttonDown);
    }
    GenPoint world(x, y);
    if (InDeviceRect(x, y) && mapping->DeviceToWorld(&world))
        ACursor::SetCursorLocation(x, y, &world, buttonDown);
}

void AView::CursorMoved(const GenPoint& raw, const GenPoint& snapped, bool changed, bool buttonDown)
{
    // A waiting click mode takes the moves as well, so the tool sees none of them until the hook
    // is gone.
    if (clickHook) {
        CallClickHook(raw, ViewMgr::kMove);
        return;
    }
    ViewTool* tool = CurrentTool();
    if (!tool)
        return;
    // leftButtonDown counts too: ClickAtMouse can begin a press with no mouse button held, and
    // moves after it still have to reach the tool as a drag.
    const bool button = buttonDown || leftButtonDown;
    if (!button && !tool->TracksHover())
        return;
    // A tool that does not snap gets each raw point. A snapping tool hears of a move only when it
    // changed something, which spares it repeats for the same grid point.
    if (!tool->SnapsToGrid()) {
        ShowSoftwareCursor(false);
        tool->OnMouseMove(raw, button, true);
    } else if (changed) {
        ShowSoftwareCursor(false);
        tool->OnMouseMove(snapped, button, true);
    }
}

void AView::OnMouseMove(int x, int y)
{
    const DirectDrawingShown shown(*this);
    pointer = {x, y};
    const bool held = platform::GetKeyStateSource().IsKeyDown(platform::kVkLeftButton);
    // A held button keeps the tracking alive outside the workspace, so a drag is not cut off at
    // its edge.
    if (IsMouseInWorkspace() || held) {
        if (!cursorEnabled)
            ShowSoftwareCursor(false);
        TrackMouse(x, y, held);
        if (!cursorEnabled)
            ShowSoftwareCursor(true);
    } else if (hoverTimerRunning) {
        // The mouse has left the workspace, so the leave test runs at once instead of at the next
        // tick.
        OnHoverTimer();
    }
}

void AView::OnHoverTimer()
{
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    // With swapped buttons the primary button is the physical right one. While it is held, or the
    // mouse is inside, the timer just goes on and asks again.
    const int primary = keys.ButtonsSwapped() ? platform::kVkRightButton : platform::kVkLeftButton;
    if (keys.IsKeyDown(primary) || IsMouseInWorkspace())
        return;
    ShowSoftwareCursor(false);
    // Stopping the timer also makes the next tracked move an entry again, so the tool's leave and
    // enter calls alternate.
    StopHoverTimer();
    SetViewCursor(0);
    if (ViewTool* tool = CurrentTool())
        tool->OnMouseLeave();
}

void AView::LeftDownDispatch(GenPoint point, bool converted)
{
    ViewTool* tool = CurrentTool();
    const bool inside = InsideWorkspace(point, converted);
    bool consumed = false;
    // The hooks come in a fixed order, click hook, grid, recorder, and the first to take the click
    // keeps it from the tool. Outside the workspace none is asked, and the tool learns of it
    // through its second argument.
    if (inside) {
        if (clickHook) {
            CallClickHook(point, ViewMgr::kPress);
            consumed = true;
        } else if (viewHooks && viewHooks->GridClickHook(framework::ViewHooks::kGridLeftDown, point)) {
            consumed = true;
        } else if (viewHooks && viewHooks->RecorderClickHook(point)) {
            consumed = true;
        }
    }
    SnapFor(tool, &point);
    if (!consumed && tool)
        tool->OnLButtonDown(point, inside);
    // Set even when a hook took the press, because OnLButtonUp and ClickAtMouse use it to tell
    // whether a release is due.
    leftButtonDown = true;
}

void AView::LeftUpDispatch(GenPoint point, bool converted)
{
    if (platform::GetKeyStateSource().IsKeyDown(platform::kVkMenu))
        return;
    ViewTool* tool = CurrentTool();
    const bool inside = InsideWorkspace(point, converted);
    bool consumed = false;
    // Unlike the press, the release reaches the click hook outside the workspace too, so a drag
    // begun inside can be finished there.
    if (clickHook) {
        CallClickHook(point, ViewMgr::kRelease);
        consumed = true;
    } else if (inside && viewHooks && viewHooks->GridClickHook(framework::ViewHooks::kGridLeftUp, point)) {
        consumed = true;
    }
    SnapFor(tool, &point);
    if (!consumed && tool)
        tool->OnLButtonUp(point, inside);
    leftButtonDown = false;
}

void AView::RightDownDispatch(GenPoint point, bool converted)
{
    ViewTool* tool = CurrentTool();
    const bool inside = InsideWorkspace(point, converted);
    bool consumed = false;
    // A waiting click hook takes the right press without being called; it is called with kCancel
    // when the button comes up.
    if (converted)
        consumed = static_cast<bool>(clickHook) ||
                   (inside && viewHooks && viewHooks->GridClickHook(framework::ViewHooks::kGridRightDown, point));
    SnapFor(tool, &point);
    if (!consumed && tool)
        tool->OnRButtonDown(point, inside);
    rightButtonDown = true;
}

void AView::RightUpDispatch(GenPoint point, bool converted)
{
    ViewTool* tool = CurrentTool();
    const bool inside = InsideWorkspace(point, converted);
    bool consumed = false;
    // A right click ends the mode that waits for a click.
    if (clickHook) {
        CallClickHook(point, ViewMgr::kCancel);
        consumed = true;
    } else if (inside && viewHooks && viewHooks->GridClickHook(framework::ViewHooks::kGridRightUp, point)) {
        consumed = true;
    }
    SnapFor(tool, &point);
    if (!consumed && tool)
        tool->OnRButtonUp(point, inside);
    rightButtonDown = false;
}

template <class Dispatch>
void AView::DispatchAt(int x, int y, Dispatch dispatch)
{
    pointer = {x, y};
    // The pointer is stored even for a position outside, since later queries such as
    // IsMouseInWorkspace rely on it.
    if (!InDeviceRect(x, y))
        return;
    ShowSoftwareCursor(false);
    GenPoint world(x, y);
    const bool converted = mapping->DeviceToWorld(&world);
    dispatch(world, converted);
    ShowSoftwareCursor(true);
}

void AView::DoubleClickAt(int x, int y, bool (ViewTool::*handler)(const GenPoint&, bool))
{
    // Double clicks ask no hooks. The inside test is made before snapping, as in the single click
    // dispatchers.
    DispatchAt(x, y, [this, handler](GenPoint world, bool converted) {
        ViewTool* tool = CurrentTool();
        const bool inside = InsideWorkspace(world, converted);
        SnapFor(tool, &world);
        if (tool)
            (tool->*handler)(world, inside);
    });
}

void AView::OnLButtonDown(int x, int y)
{
    const DirectDrawingShown shown(*this);
    pointer = {x, y};
    if (!InDeviceRect(x, y))
        return;
    ShowSoftwareCursor(false);
    if (cursorEnabled && viewDesign) {
        // Brings the design's cursor location up to the press before it is read in the next
        // statement. The location is a world point already, so it is dispatched as converted.
        TrackMouse(x, y, false);
        const GenPoint location = viewDesign->GetCursorLocation();
        LeftDownDispatch(location, true);
        // The pointer jumps onto the snapped point.
        GenPoint device = location;
        if (mapping->WorldToDevice(&device))
            pointer = {device.x, device.y};
    } else {
        GenPoint world(x, y);
        const bool converted = mapping->DeviceToWorld(&world);
        LeftDownDispatch(world, converted);
    }
    ShowSoftwareCursor(true);
}

void AView::OnLButtonUp(int x, int y)
{
    const DirectDrawingShown shown(*this);
    pointer = {x, y};
    if (!InDeviceRect(x, y)) {
        // The view holds the mouse from its press on: let go outside, the button ends what
        // the press began at the nearest point of the view, so that no drag goes on after
        // the user let go. A release of no press of this view is not the view's.
        const GenRect device = mapping->GetDeviceRect();
        if (!leftButtonDown || device.x2 <= device.x1 || device.y2 <= device.y1)
            return;
        // For a device rectangle of 0 to 100, a release at x 130 becomes 99, the last position
        // InDeviceRect accepts. The test above also rules out an empty rectangle, for which the
        // limits would be reversed.
        x = std::clamp(x, device.x1, device.x2 - 1);
        y = std::clamp(y, device.y1, device.y2 - 1);
    }
    ShowSoftwareCursor(false);
    if (cursorEnabled && viewDesign) {
        // With the view's cursor on, the release happens at the cursor location, as the press did,
        // and not at the limited mouse position.
        LeftUpDispatch(viewDesign->GetCursorLocation(), true);
    } else {
        GenPoint world(x, y);
        const bool converted = mapping->DeviceToWorld(&world);
        LeftUpDispatch(world, converted);
    }
    ShowSoftwareCursor(true);
}

void AView::OnLButtonDblClk(int x, int y)
{
    const DirectDrawingShown shown(*this);
    DoubleClickAt(x, y, &ViewTool::OnLButtonDblClk);
}

void AView::OnRButtonDblClk(int x, int y)
{
    const DirectDrawingShown shown(*this);
    DoubleClickAt(x, y, &ViewTool::OnRButtonDblClk);
}

void AView::OnRButtonDown(int x, int y)
{
    const DirectDrawingShown shown(*this);
    DispatchAt(x, y, [this](GenPoint world, bool converted) { RightDownDispatch(world, converted); });
}

void AView::OnRButtonUp(int x, int y)
{
    const DirectDrawingShown shown(*this);
    DispatchAt(x, y, [this](GenPoint world, bool converted) { RightUpDispatch(world, converted); });
}

bool AView::OnKeyDown(int virtualKey, int repeatCount, int flags)
{
    const DirectDrawingShown shown(*this);
    // A view that has a widget but is not shown reports the key as handled, so neither the tool
    // nor the hooks see it.
    if (qtWindow->HasWidget() && !qtWindow->IsShown())
        return true;
    const KeyEvent event(virtualKey, repeatCount, flags);
    ViewTool* tool = CurrentTool();
    // The tool has the first say; the hooks get a key only when there is no tool or it did not use
    // the key.
    if (tool && tool->OnKeyDown(event))
        return true;
    return viewHooks && viewHooks->HandleKey(event);
}

void AView::ClickAtMouse()
{
    if (platform::GetKeyStateSource().IsKeyDown(platform::kVkLeftButton))
        return;
    GenPoint world(pointer.x, pointer.y);
    mapping->DeviceToWorld(&world);
    // Successive calls alternate between press and release, so a command without the mouse can
    // begin a drag and later end it.
    if (leftButtonDown)
        LeftUpDispatch(world, true);
    else
        LeftDownDispatch(world, true);
}

void AView::RightClickAtMouse()
{
    if (platform::GetKeyStateSource().IsKeyDown(platform::kVkLeftButton))
        return;
    GenPoint world(pointer.x, pointer.y);
    const bool converted = mapping->DeviceToWorld(&world);
    RightUpDispatch(world, converted);
}

void AView::CycleCursorCommand()
{
    ACursor::CycleCursorStyle();
    // Outside the workspace the view keeps its default cursor, whatever style was just chosen.
    if (!IsMouseInWorkspace())
        SetViewCursor(0);
}

void AView::StepCursor(int dx, int dy, int count)
{
    model::GridLinks* grid = viewDesign ? viewDesign->GetGrid() : nullptr;
    if (!GEN_CHECK(grid != nullptr))
        return;
    GenPoint point = viewDesign->GetCursorLocation();
    // Snapping first makes the steps start from a grid point even if the cursor stood between two.
    grid->SnapToGrid(&point, model::GridLinks::kActiveGrid);
    for (int i = 0; i < count; ++i)
        grid->StepPoint(&point, dx, dy, model::GridLinks::kActiveGrid);
    GenPoint device = point;
    const int percent = viewHooks ? viewHooks->AutoPanPercent() : 0;
    ViewMgr* views = ManagerOf(this);
    // A step that leaves the visible area pans the view to the point, provided that panning is
    // switched on (a percentage other than 0) and the view manager works on this view. In other
    // cases the cursor jumps to the point.
    if (percent != 0 && views && mapping->WorldToDevice(&device) && !InDeviceRect(device.x, device.y)) {
        views->PanToShow(point, percent);
        return;
    }
    ACursor::JumpCursorToSnapped(&point);
}

void AView::SyncCursorToMouse()
{
    if (!viewDesign)
        return;
    GenPoint world(pointer.x, pointer.y);
    // If the pointer cannot be converted, the design keeps its last cursor location.
    if (!mapping->DeviceToWorld(&world))
        return;
    if (cursorEnabled)
        if (model::GridLinks* grid = viewDesign->GetGrid())
            grid->SnapToGrid(&world, model::GridLinks::kActiveGrid);
    ACursor::SetCursorLocation(pointer.x, pointer.y, &world, false);
    viewDesign->SetCursorLocation(world);
    // Hiding and showing again draws the cursor at the location just set.
    ACursor::HideDrawingCursor();
    ACursor::ShowDrawingCursor();
}

void AView::OnDraw(const win::RECT& paintRect)
{
    // Set only when the view draws through its own port. With a port supplied from outside there
    // is no back image, and the shorter path below is used.
    APort* drawPort = port == ownPort.get() ? ownPort.get() : nullptr;
    ViewTool* tool = CurrentTool();
    if (!drawPort || !portWindow) {
        // A view drawing through a port it was given: the same sequence, no off-screen bitmap.
        ACursor::HideDrawingCursor();
        GenPoint a(paintRect.left, paintRect.top);
        GenPoint b(paintRect.right, paintRect.bottom);
        mapping->DeviceToWorld(&a);
        mapping->DeviceToWorld(&b);
        const GenRect world(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        if (tool)
            tool->BeginRedraw();
        ACursor::ShowDrawingCursor();
        DrawContents(world);
        ACursor::HideDrawingCursor();
        if (tool)
            tool->EndRedraw();
        ACursor::ShowDrawingCursor();
        return;
    }
    // The paint context: a context on the back image for the time of the paint.
    platform::Dc* target = portWindow->GetDc();
    // Leaves before NotePainted, so the rectangle stays marked and is tried again later.
    if (!target)
        return;
    // After a move of the world window the pixels outside this paint are stale too.
    ForgetStaleWindow();
    // A view that is pushed already stays in place. Only a push made here is undone at the end,
    // which keeps the stack balanced.
    const bool pushed = !ContextMgr::IsPushed();
    if (pushed)
        ContextMgr::PushView(this);
    ACursor::HideDrawingCursor();
    GenPoint a(paintRect.left, paintRect.top);
    GenPoint b(paintRect.right, paintRect.bottom);
    drawPort->DeviceToWorld(&a);
    drawPort->DeviceToWorld(&b);
    const GenRect world(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    drawPort->BeginOffscreen(target);
    drawPort->SetClipRect(&world);
    if (tool)
        tool->BeginRedraw();
    if (DisplayMgr::Get()) {
        drawPort->EraseWorldRect(&world);
    } else if (platform::Dc* dc = drawPort->GetDc()) {
        // Without a display manager the view's own background colour.
        const platform::DcBrush previous = dc->SelectBrush({platform::kBrushSolid, backgroundColour});
        dc->PatBlt(paintRect.left, paintRect.top, paintRect.right - paintRect.left, paintRect.bottom - paintRect.top);
        // The context outlives this paint, so it gets its earlier brush back.
        dc->SelectBrush(previous);
    }
    ACursor::ShowDrawingCursor();
    if (ViewMgr* views = ViewMgr::Get())
        views->RedrawRect(&world);
    else
        DrawContents(world);
    ACursor::HideDrawingCursor();
    if (tool)
        tool->EndRedraw();
    // The clip belongs to this one paint and is lifted before the off-screen drawing is closed.
    drawPort->SetClipRect(nullptr);
    drawPort->EndOffscreen(target, platform::DcRect{paintRect.left, paintRect.top, paintRect.right, paintRect.bottom});
    portWindow->ReleaseDc(target);
    // Comes after ForgetStaleWindow: that may have marked the whole view, and this takes off just
    // the part drawn now.
    NotePainted(paintRect);
    if (pushed)
        ContextMgr::PopView();
    ACursor::ShowDrawingCursor();
}

void AView::FitBackImage(int w, int h)
{
    // When the image had to change, its old pixels no longer count and the whole view is to be
    // drawn.
    if (qtWindow->FitBackImage(w, h))
        MarkUnpainted(nullptr);
}

void AView::ShowDirectDrawing()
{
    if (portWindow && portWindow->IsHeld())
        ShowDrawn();
}

namespace {

constexpr int kPrintFailedMessage = 6012;

}  // namespace

bool AView::OnPrint(platform::Dc& page)
{
    const GenRect shown = mapping->GetWorldWindow();
    if (page.Width() <= 0 || page.Height() <= 0 || shown.x2 <= shown.x1 || shown.y2 <= shown.y1)
        return false;
    // Printing pushes this view with its page port, so it refuses to start inside another push,
    // for example during a paint.
    if (!GEN_CHECK(!ContextMgr::IsPushed()))
        return false;
    framework::PagePortWindow window(page);
    APort printPort(&window, 0);
    const platform::DcRect device{0, 0, page.Width(), page.Height()};
    printPort.SetDeviceRect(&device);
    printPort.SetMappingValid(true);
    // The port widens the window along the axis the page has room to spare; the shown
    // window is then centred on the page.
    printPort.SetWorldWindow(&shown, false);
    GenRect fitted = printPort.GetWorldWindow();
    // Compares the centres of both windows: 0 to 100 widened to 0 to 160 has centres 50 and 80, so
    // it moves by -30 to -30 to 130. The sums use 64 bits, since two large coordinates could
    // overflow an int.
    const std::int64_t dx = ((static_cast<std::int64_t>(shown.x1) + shown.x2) >> 1)
                            - ((static_cast<std::int64_t>(fitted.x1) + fitted.x2) >> 1);
    const std::int64_t dy = ((static_cast<std::int64_t>(shown.y1) + shown.y2) >> 1)
                            - ((static_cast<std::int64_t>(fitted.y1) + fitted.y2) >> 1);
    fitted = GenRect(static_cast<int>(fitted.x1 + dx), static_cast<int>(fitted.y1 + dy),
                     static_cast<int>(fitted.x2 + dx), static_cast<int>(fitted.y2 + dy));
    printPort.SetWorldWindow(&fitted, false);
    // Read back, so that clipping and drawing use the window the port really has.
    const GenRect world = printPort.GetWorldWindow();

    // While the page is drawn the view maps through the page's port, which is the active
    // port; the screen's port and mapping come back afterwards.
    std::unique_ptr<framework::ViewMapping> pageMapping = std::make_unique<framework::PortViewMapping>(printPort);
    // Mapping and port must change together and before the push, since the view is asked for both
    // while it draws. Both come back before printPort goes out of scope; otherwise the view would
    // be left with pointers to a destroyed port.
    model::DrawPort* screenPort = port;
    std::swap(mapping, pageMapping);
    port = &printPort;
    ContextMgr::PushView(this);
    bool drawn = false;
    {
        model::DrawingBracket drawing(&printPort);
        // If the drawing could not be opened nothing is drawn, but the code below still restores
        // the view before false is returned. The inner block closes the drawing before the view is
        // popped.
        drawn = drawing.IsOpen();
        if (drawn) {
            printPort.SetClipRect(&world);
            if (ViewMgr* views = ViewMgr::Get())
                views->RedrawArea(&printPort, &world, world);
            else
                DrawContents(world);
            printPort.SetClipRect(nullptr);
        }
    }
    ContextMgr::PopView();
    port = screenPort;
    std::swap(mapping, pageMapping);
    return drawn;
}

bool AView::PrintJob(platform::PrintDevice& job)
{
    const platform::Document* document = GetDocument();
    const std::string title = document ? document->GetFileName() : std::string();
    // StartPage runs only after a successful StartDoc, and the page is fetched only if both
    // worked.
    bool printed = job.StartDoc(title) && job.StartPage();
    platform::Dc* page = printed ? job.PageDc() : nullptr;
    printed = page && OnPrint(*page);
    // The call stands before the && so that it is made even after a failure: page and document are
    // closed in either case, and one failed step makes the result false.
    printed = job.EndPage() && printed;
    printed = job.EndDoc() && printed;
    return printed;
}

bool AView::PrintOrReport(platform::PrintDevice& job)
{
    if (PrintJob(job))
        return true;
    ErrorBox(0, kPrintFailedMessage, qtWindow->Handle());
    return false;
}

bool AView::OnFilePrint()
{
    const platform::WindowHandle owner = qtWindow->Handle();
    std::unique_ptr<platform::PrintDevice> job = platform::GetPrintDialogs().ChoosePrinter(owner);
    // No chosen printer gives false without a message; a job that was started and failed reports
    // itself in PrintOrReport.
    return job && PrintOrReport(*job);
}

bool AView::OnFilePrintDirect()
{
    const platform::WindowHandle owner = qtWindow->Handle();
    platform::PrintDialogs& dialogs = platform::GetPrintDialogs();
    // Without a default printer the user is asked for one, as the framework does.
    std::unique_ptr<platform::PrintDevice> job = dialogs.DefaultPrinter();
    if (!job)
        job = dialogs.ChoosePrinter(owner);
    return job && PrintOrReport(*job);
}

void AView::OnFilePrintPreview()
{
    // The preview draws with the same PrintJob as a real print, but without the error box. The
    // callback holds this view, so the view has to outlive it.
    platform::GetPrintDialogs().ShowPreview(qtWindow->Handle(),
                                            [this](platform::PrintDevice& job) { PrintJob(job); });
}

bool AView::OnPrintCommand(int commandId)
{
    switch (commandId) {
    case kCommandFilePrint:
        // True means that the command was recognised, not that the printing succeeded, so the
        // result of the print is not passed on.
        OnFilePrint();
        return true;
    case kCommandFilePrintDirect:
        OnFilePrintDirect();
        return true;
    case kCommandFilePrintPreview:
        OnFilePrintPreview();
        return true;
    }
    return false;
}
