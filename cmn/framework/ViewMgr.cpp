/*
 * Zooms, pans and redraws the active view, and runs the modes that wait for a click in it. Each
 * command fetches the view anew as a ViewMgrSite, hands it a new world window and has it
 * repainted; several also record a macro keyword. BeginMode installs a click hook at the site, the
 * Dispatch methods feed it mouse events with a phase, and the handler removes it once it has acted
 * or been cancelled. InitialZoom comes before the other zooms, which check for it. A redraw walks
 * the layers and can break off after any object.
 */
#include "cmn/framework/ViewMgr.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/Prompt.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LocatorWalk.h"
#include "gen/GenAssert.h"
#include "platform/KeyState.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Not owned: SetInstance only stores the pointer, and the destructor clears it if it still names
// the dying manager.
ViewMgr* g_viewMgr = nullptr;

// String table ids of the keywords that RecordViewCommand loads and writes to the macro.
constexpr int kKeywordCenterAt = 7101;
constexpr int kKeywordZoomAll = 7102;
constexpr int kKeywordZoomInAt = 7103;
constexpr int kKeywordZoomPrevious = 7104;
constexpr int kKeywordZoomOutAt = 7105;
constexpr int kKeywordZoomRect = 7107;
constexpr int kKeywordPanToShow = 7110;

// String table ids for ShowPrompt. The zoom window mode uses two: 3023 until the first press, then
// 3024 while the band is dragged.
constexpr int kPromptCenter = 3020;
constexpr int kPromptZoomIn = 3021;
constexpr int kPromptZoomOut = 3022;
constexpr int kPromptZoomWindow = 3023;
constexpr int kPromptZoomWindowDrag = 3024;

// Widths and heights are computed in 64 bits because a rectangle from -2000000000 to 2000000000 is
// wider than an int can hold.
std::int64_t Width(const GenRect& r)
{
    return static_cast<std::int64_t>(r.x2) - r.x1;
}

std::int64_t Height(const GenRect& r)
{
    return static_cast<std::int64_t>(r.y2) - r.y1;
}

int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The offset rounded away from zero to a whole number of pixels of `perPixel` units.
int RoundToPixels(int offset, double perPixel)
{
    if (offset == 0 || perPixel <= 0)
        return offset;
    // With 10 units per pixel an offset of 25 becomes 3 pixels, so 30, and -25 becomes -30. The
    // small subtraction keeps a quotient that floating point put just above a whole number from
    // costing an extra pixel.
    const double pixels = std::ceil(std::abs(static_cast<double>(offset)) / perPixel - 1e-9);
    const double rounded = pixels * perPixel;
    return ClampToInt(std::llround(offset < 0 ? -rounded : rounded));
}

// Clamps an offset of the window [lo, hi] so it stays within the workspace's [wsLo, wsHi].
int ClampOffset(int offset, int lo, int hi, int wsLo, int wsHi)
{
    // A window starting at 100 that should move by -150 in a workspace from 0 moves by -100 only.
    if (static_cast<std::int64_t>(lo) + offset < wsLo)
        return wsLo - lo;
    // A window already reaching past the workspace counts as ending at its edge, so it cannot move
    // further out: hi 1200, wsHi 1000 and offset 50 give 0. With hi 900 and offset 150 the result
    // is 100.
    const int end = std::min(hi, wsHi);
    if (static_cast<std::int64_t>(offset) + end > wsHi)
        return wsHi - end;
    return offset;
}

GenRect Normalised(GenPoint a, GenPoint b)
{
    return GenRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

ViewMgr::ViewMgr()
{
    // Registers for the redraw poll, which the destructor withdraws so that no pointer to a dead
    // manager remains. Being constructed does not make a manager the one Get returns; SetInstance
    // does.
    SetRedrawPollClient(this);
}

ViewMgr::~ViewMgr()
{
    SetRedrawPollClient(nullptr);
    if (g_viewMgr == this)
        g_viewMgr = nullptr;
}

ViewMgr* ViewMgr::Get()
{
    return g_viewMgr;
}

void ViewMgr::TakeConfiguration(const ConfigMgr& config)
{
    // Values out of range leave the present option as it is. The factor has to exceed 1 because
    // ZoomAt divides the window by it to zoom in and multiplies to zoom out; at 1 nothing would
    // change.
    if (config.zoomFactor > 1.0f)
        options.zoomFactor = config.zoomFactor;
    if (config.cursorStep >= 0 && config.cursorStep <= 100)
        options.autoPanMargin = config.cursorStep;
}

void ViewMgr::SetInstance(ViewMgr* manager)
{
    g_viewMgr = manager;
}

framework::ViewMgrSite* ViewMgr::Site()
{
    return siteSource ? siteSource() : nullptr;
}

// The common entry of the zoom commands: returns the site and its workspace, or null when either
// is absent. A missing InitialZoom is checked but does not stop the command.
framework::ViewMgrSite* ViewMgr::ZoomSite(const GenRect** workspace)
{
    framework::ViewMgrSite* site = Site();
    if (!GEN_CHECK(site != nullptr))
        return nullptr;
    GEN_CHECK(initialised);
    *workspace = site->GetWorkspaceExtent();
    if (!GEN_CHECK(*workspace != nullptr))
        return nullptr;
    return site;
}

bool ViewMgr::HasActiveView()
{
    return Site() != nullptr;
}

void ViewMgr::AbortActiveRedraw()
{
    if (framework::ViewMgrSite* site = Site())
        site->MarkRedrawInterrupted();
}

void ViewMgr::RedrawDesign(const GenRect* area)
{
    latches.plusReleased = false;
    latches.minusReleased = false;
    // An Escape key already held when the redraw starts is noted as not yet released, unlike plus
    // and minus, which always start that way.
    latches.escapeReleased = !platform::GetKeyStateSource().IsKeyDown(platform::kVkEscape);
    framework::ViewMgrSite* site = Site();
    if (!GEN_CHECK(site != nullptr) || !site->IsWindowVisible())
        return;
    const GenRect window = site->GetWorldWindow();
    GridMngr* grids = site->GetGridMngr();
    // Line grids go beneath the objects and dot grids on top of them, hence the two places that
    // draw them.
    if (grids && !grids->IsDots())
        grids->DrawGrids(area, -1);
    RedrawArea(site->GetPort(), area, window);
    site->SetScrollPositions(window.x1, window.y1);
    if (grids && grids->IsDots())
        grids->DrawGrids(area, -1);
}

void ViewMgr::RedrawArea(model::DrawPort* port, const GenRect* area, const GenRect& window)
{
    framework::ViewMgrSite* site = Site();
    if (!site)
        return;
    if (LayerMgr* layers = site->GetLayerMgr()) {
        // Every entry of the list, shown or not: the objects decide what they show.
        std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
        void* entry = nullptr;
        // An interrupted layer ends the whole walk, and the site's own contents are then left
        // undrawn as well.
        for (bool more = walk && walk->First(&entry); more; more = walk->Next(&entry))
            if (entry && !DrawLayer(port, *static_cast<Layer*>(entry), area, window))
                return;
    }
    site->DrawContents(area, window);
}

bool ViewMgr::DrawLayer(model::DrawPort* port, Layer& layer, const GenRect* area, const GenRect& window)
{
    Locator* locator = layer.locator.get();
    if (!locator)
        return true;
    // The extent has to be brought up to date before it is compared, or the choice below would
    // rest on old bounds.
    locator->UpdateExtent();
    const GenRect& extent = locator->objectsExtent;
    const bool allInside = extent.x1 >= window.x1 && extent.x2 <= window.x2 && extent.y1 >= window.y1 &&
                           extent.y2 <= window.y2;
    const auto draw = [port](DrawObj& obj) {
        obj.Draw(port, 0, 0);
        return !PollRedrawInterrupt();
    };
    // When the whole layer lies inside the window every object is drawn, even for a small area,
    // and no object is tested. Otherwise only objects meeting the area, or the window when no area
    // is given, are drawn.
    if (allInside)
        return model::WalkAllObjects(*locator, draw);
    GenRect meet = area ? *area : window;
    // True means go on to the next object, so one that misses the rectangle is skipped without
    // polling. A false from draw ends the walk.
    return model::WalkObjectsIn(*locator, meet, [&](DrawObj& obj) { return !obj.IntersectsRect(&meet) || draw(obj); });
}

// When the bars have just been shown or hidden no repaint is requested here; the redraw is then
// left to the change of the client area.
void ViewMgr::RepaintUnlessBarsChanged(framework::ViewMgrSite* site)
{
    if (!SyncScrollBars(site))
        site->RepaintAll(true);
}

void ViewMgr::PlaceCursorAtMouse(framework::ViewMgrSite* site)
{
    GenPoint mouse;
    if (!site->GetMouseDevice(&mouse) || !site->GetDeviceRect().Contains(mouse))
        return;
    site->MouseMoveAt(mouse);
}

void ViewMgr::InitialZoom()
{
    if (initialised)
        return;
    framework::ViewMgrSite* site = Site();
    if (!GEN_CHECK(site != nullptr))
        return;
    const GenRect* workspace = site->GetWorkspaceExtent();
    if (!GEN_CHECK(workspace != nullptr))
        return;
    site->SetWorldWindow(*workspace);
    RepaintUnlessBarsChanged(site);
    // Read after the window is set, since DeviceToWorld converts with the window in force.
    GenPoint mouse;
    if (site->GetMouseDevice(&mouse) && site->DeviceToWorld(&mouse))
        site->JumpCursorTo(mouse);
    // Set last, so a call that found no site or workspace can be repeated.
    initialised = true;
}

void ViewMgr::ZoomToRect(const GenRect& rect)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    // With the flag off this one zoom leaves the stored window alone; the flag is then switched
    // on, and later zooms save theirs.
    if (site->KeepsPreviousWindow())
        site->SetPreviousWindow(site->GetWorldWindow());
    site->SetKeepsPreviousWindow(true);
    site->SetWorldWindow(rect);
    RepaintUnlessBarsChanged(site);
    PlaceCursorAtMouse(site);
}

void ViewMgr::ZoomToExtent()
{
    framework::ViewMgrSite* site = Site();
    if (!GEN_CHECK(site != nullptr))
        return;
    const GenRect* workspace = site->GetWorkspaceExtent();
    if (GEN_CHECK(workspace != nullptr))
        ZoomToRect(*workspace);
}

void ViewMgr::ZoomAll()
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    site->FitToVisibleLayers();
    // Bars shown or hidden change the client area: fit again.
    if (SyncScrollBars(site))
        site->FitToVisibleLayers();
    site->RepaintAll(true);
    RecordViewCommand(kKeywordZoomAll);
    PlaceCursorAtMouse(site);
}

void ViewMgr::ZoomPrevious()
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    // Both windows are read before either is written, because the command swaps them: with A
    // stored and B shown it shows A and stores B, and a second call goes back. An empty stored
    // window leaves the view where it is.
    const GenRect current = site->GetWorldWindow();
    GenRect previous = site->GetPreviousWindow();
    if (Width(previous) <= 0 || Height(previous) <= 0)
        previous = current;
    if (site->KeepsPreviousWindow())
        site->SetPreviousWindow(current);
    site->SetWorldWindow(previous);
    RepaintUnlessBarsChanged(site);
    RecordViewCommand(kKeywordZoomPrevious);
    site->SetClickHook(nullptr);
    mode = Mode::kNone;
}

void ViewMgr::RequestRedraw()
{
    if (framework::ViewMgrSite* site = Site())
        site->RepaintAll(false);
}

void ViewMgr::ClampWindow(GenRect* rect)
{
    framework::ViewMgrSite* site = Site();
    const GenRect* workspace = site ? site->GetWorkspaceExtent() : nullptr;
    if (!GEN_CHECK(workspace != nullptr) || !GEN_CHECK(rect != nullptr))
        return;
    std::int64_t x1 = rect->x1, y1 = rect->y1, x2 = rect->x2, y2 = rect->y2;
    // Shifts the window into 0..limit and keeps its size if it fits. With limit 1000, -100..400
    // becomes 0..500 and 800..1200 becomes 600..1000, while 0..1500 is cut to 0..1000.
    auto shiftAxis = [](std::int64_t& lo, std::int64_t& hi, std::int64_t limit) {
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi > limit) {
            lo -= hi - limit;
            hi = limit;
            if (lo < 0)
                lo = 0;
        }
    };
    shiftAxis(x1, x2, workspace->x2);
    shiftAxis(y1, y2, workspace->y2);
    const int m = options.minimumSide;
    // If either side is too short, both are rebuilt around the centre from the minimum. This comes
    // after the shift, so the minimum size takes precedence over the limits.
    if (x2 - x1 < m || y2 - y1 < m) {
        const std::int64_t cx = (x1 + x2) / 2;
        const std::int64_t cy = (y1 + y2) / 2;
        const std::int64_t half = m / 2;
        x1 = cx - half;
        x2 = cx + half;
        y1 = cy - half;
        y2 = cy + half;
    }
    *rect = GenRect(ClampToInt(x1), ClampToInt(y1), ClampToInt(x2), ClampToInt(y2));
}

bool ViewMgr::SyncScrollBars(framework::ViewMgrSite* view)
{
    framework::ViewMgrSite* site = view ? view : Site();
    if (!site)
        return false;
    // The display settings decide when the program has them; the options only without.
    const DisplayMgr* display = DisplayMgr::Get();
    const bool show = display ? display->showScrollBars : options.showScrollBars;
    const bool anyHidden = site->IsScrollBarHidden(1) || site->IsScrollBarHidden(2);
    const bool anyShown = !site->IsScrollBarHidden(1) || !site->IsScrollBarHidden(2);
    // Nothing to do only if both bars already agree with the setting. One shown and one hidden
    // counts as a change either way, and both are then set. The result tells the caller whether
    // the client area may have changed.
    if (show ? !anyHidden : !anyShown)
        return false;
    site->ShowScrollBarKind(1, show);
    site->ShowScrollBarKind(2, show);
    return true;
}

void ViewMgr::ShowPrompt(int stringId)
{
    if (Prompt* prompt = Prompt::Get())
        prompt->SetPromptId(stringId, 0);
}

void ViewMgr::ClearPrompt()
{
    if (Prompt* prompt = Prompt::Get())
        prompt->ClearPrompt();
}

void ViewMgr::RecordViewCommand(int keywordId)
{
    char keyword[80];
    if (!GEN_CHECK(platform::LoadString(keywordId, keyword, sizeof keyword)))
        return;
    // Begin and end follow each other directly, so the record made here is the bare keyword. End
    // is called only if begin accepted the command.
    if (MacroBeginCommand(keyword))
        MacroEndCommand();
}

void ViewMgr::RestoreCursorStyle(framework::ViewMgrSite* site)
{
    // A style that something else set during the mode is kept; only the mode's own style is
    // replaced.
    if (site->GetCursorStyle() == kCursorModeStyle)
        site->SetCursorStyle(savedCursorStyle);
}

void ViewMgr::CancelMode(framework::ViewMgrSite* site)
{
    // Capture and clipping are released only when a band took them, as the other modes never do.
    if (bandActive) {
        site->BandEnd();
        site->CaptureMouse(false);
        site->ClipCursor(false);
        bandActive = false;
    }
    ClearPrompt();
    site->SetClickHook(nullptr);
    mode = Mode::kNone;
    RestoreCursorStyle(site);
}

void ViewMgr::BeginMode(Mode newMode, int promptId)
{
    framework::ViewMgrSite* site = Site();
    if (!GEN_CHECK(site != nullptr))
        return;
    // Another mode still waiting for its click ends first: its hook would otherwise take
    // the click this mode's prompt asks for.
    if (site->HasClickHook())
        site->CallClickHook(GenPoint(), kCancel);
    ShowPrompt(promptId);
    // Saved only when it differs from the mode style; otherwise the mode style itself would be
    // saved and later restored as the user's.
    if (site->GetCursorStyle() != kCursorModeStyle) {
        savedCursorStyle = site->GetCursorStyle();
        site->SetCursorStyle(kCursorModeStyle);
    }
    // A hook that survived the cancel stays in charge and is not overwritten.
    if (site->HasClickHook())
        return;
    mode = newMode;
    switch (newMode) {
    case Mode::kCenter:
        site->SetClickHook([this](const GenPoint& p, int phase) { CenterAt(p, phase); });
        break;
    case Mode::kZoomIn:
        site->SetClickHook([this](const GenPoint& p, int phase) { ZoomInAt(p, phase); });
        break;
    case Mode::kZoomOut:
        site->SetClickHook([this](const GenPoint& p, int phase) { ZoomOutAt(p, phase); });
        break;
    case Mode::kZoomWindow:
        site->SetClickHook([this](const GenPoint& p, int phase) { ZoomWindowHook(p, phase); });
        break;
    case Mode::kNone:
        break;
    }
}

void ViewMgr::BeginZoomIn() { BeginMode(Mode::kZoomIn, kPromptZoomIn); }
void ViewMgr::BeginZoomOut() { BeginMode(Mode::kZoomOut, kPromptZoomOut); }
void ViewMgr::BeginCenterMode() { BeginMode(Mode::kCenter, kPromptCenter); }
void ViewMgr::BeginZoomWindowMode() { BeginMode(Mode::kZoomWindow, kPromptZoomWindow); }

// Decides whether a handler does its work now. The same handlers serve clicks and direct calls:
// from a hook they act on kPress and ignore moves, and without a hook they act on kMove. A cancel
// ends the mode here, and the caller just returns.
bool ViewMgr::ModeActs(framework::ViewMgrSite* site, int phase)
{
    if (phase == kCancel) {
        CancelMode(site);
        return false;
    }
    // With a mode installed only the press acts; called directly only the immediate call.
    return site->HasClickHook() ? phase == kPress : phase == kMove;
}

void ViewMgr::EndModeAt(framework::ViewMgrSite* site, const GenPoint& point)
{
    // Tested before the hook is removed, so a direct call, which showed no prompt, does not clear
    // one that belongs to something else.
    if (site->HasClickHook())
        ClearPrompt();
    site->SetClickHook(nullptr);
    mode = Mode::kNone;
    site->JumpCursorTo(point);
    RestoreCursorStyle(site);
}

void ViewMgr::ZoomInAt(const GenPoint& point, int phase) { ZoomAt(point, phase, true); }
void ViewMgr::ZoomOutAt(const GenPoint& point, int phase) { ZoomAt(point, phase, false); }

void ViewMgr::ZoomAt(const GenPoint& point, int phase, bool in)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site || !ModeActs(site, phase))
        return;
    const GenRect current = site->GetWorldWindow();
    const double factor = options.zoomFactor;
    // Half the new side length. With factor 2 a width of 1000 gives 250 when zooming in, so the
    // window runs from 250 left of the point to 250 right of it; zooming out gives 1000 on each
    // side. The clamp keeps the cast to an integer within range.
    auto half = [&](std::int64_t size) {
        const double scaled = in ? size / factor : size * factor;
        return static_cast<std::int64_t>(std::clamp(scaled, 0.0, 4.0e9)) >> 1;
    };
    const std::int64_t hw = half(Width(current));
    const std::int64_t hh = half(Height(current));
    GenRect window(ClampToInt(point.x - hw), ClampToInt(point.y - hh), ClampToInt(point.x + hw),
                   ClampToInt(point.y + hh));
    ClampWindow(&window);
    if (site->KeepsPreviousWindow())
        site->SetPreviousWindow(current);
    site->SetWorldWindow(window);
    RepaintUnlessBarsChanged(site);
    RecordViewCommand(in ? kKeywordZoomInAt : kKeywordZoomOutAt);
    EndModeAt(site, point);
    // Converted after the new window is set, so the cursor position is updated for where the point
    // lies now, not where it was clicked.
    GenPoint device = point;
    if (site->WorldToDevice(&device))
        site->MouseMoveAt(device);
}

void ViewMgr::CenterAt(const GenPoint& point, int phase)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site || !ModeActs(site, phase))
        return;
    const GenRect window = site->GetWorldWindow();
    // The move that brings the point to the middle: for a window 0..1000 and point 700 it is 700 -
    // 500 - 0 = 200. PanBy may shorten it at the workspace edge, so the point is then off centre.
    const std::int64_t dx = static_cast<std::int64_t>(point.x) - Width(window) / 2 - window.x1;
    const std::int64_t dy = static_cast<std::int64_t>(point.y) - Height(window) / 2 - window.y1;
    PanBy(ClampToInt(dx), ClampToInt(dy));
    RecordViewCommand(kKeywordCenterAt);
    EndModeAt(site, point);
}

void ViewMgr::ZoomWindowHook(const GenPoint& point, int phase)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    if (phase == kCancel) {
        CancelMode(site);
        return;
    }
    const bool inside = workspace->Contains(point);
    if (!bandActive) {
        // The band can only start with a press inside the workspace. Anything else leaves the mode
        // waiting.
        if (phase != kPress || !inside)
            return;
        site->CaptureMouse(true);
        site->ClipCursor(true);
        const DisplayMgr* display = DisplayMgr::Get();
        site->BandBegin(point, display ? display->GetEntry(DisplayMgr::kHighlightEntry) : options.highlightColour);
        bandActive = true;
        ShowPrompt(kPromptZoomWindowDrag);
        return;
    }
    if (phase == kMove) {
        if (inside)
            site->BandStretch(point);
        return;
    }
    // A further press during the drag is ignored; only a release finishes the band.
    if (phase != kRelease)
        return;
    if (inside)
        site->BandStretch(point);
    // The rectangle is fetched before BandEnd. Band, capture and clipping are then all released
    // before the size is judged, so both outcomes leave the mouse free.
    const GenRect rect = site->BandRect();
    site->BandEnd();
    bandActive = false;
    site->CaptureMouse(false);
    site->ClipCursor(false);
    ClearPrompt();
    RestoreCursorStyle(site);
    GenPoint a(rect.x1, rect.y1), b(rect.x2, rect.y2);
    site->WorldToDevice(&a);
    site->WorldToDevice(&b);
    // Sorted again because world y runs up and device y down, which swaps the corners. The
    // threshold is in pixels, so a click with a slight tremble is refused at every zoom level; one
    // side above it is enough.
    const GenRect device = Normalised(a, b);
    if (Width(device) > kZoomWindowThreshold || Height(device) > kZoomWindowThreshold) {
        ZoomToRectCentered(rect);
        return;
    }
    site->SetClickHook(nullptr);
    mode = Mode::kNone;
    site->Beep();
}

void ViewMgr::ZoomToRectCentered(const GenRect& rect)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    GenRect clamped = rect;
    ClampWindow(&clamped);
    if (site->KeepsPreviousWindow())
        site->SetPreviousWindow(site->GetWorldWindow());
    site->SetWorldWindow(clamped);
    // The site may choose a larger window to suit the shape of the device, so the result is read
    // back and moved to the centre asked for. If 0..100 was widened to 0..200, the centres are 50
    // and 100, and the shift of -50 gives -50..150.
    GenRect chosen = site->GetWorldWindow();
    const std::int64_t dx = ((static_cast<std::int64_t>(clamped.x1) + clamped.x2) >> 1)
                            - ((static_cast<std::int64_t>(chosen.x1) + chosen.x2) >> 1);
    const std::int64_t dy = ((static_cast<std::int64_t>(clamped.y1) + clamped.y2) >> 1)
                            - ((static_cast<std::int64_t>(chosen.y1) + chosen.y2) >> 1);
    chosen = GenRect(ClampToInt(chosen.x1 + dx), ClampToInt(chosen.y1 + dy), ClampToInt(chosen.x2 + dx),
                     ClampToInt(chosen.y2 + dy));
    site->SetWorldWindow(chosen);
    RepaintUnlessBarsChanged(site);
    RecordViewCommand(kKeywordZoomRect);
    site->SetClickHook(nullptr);
    mode = Mode::kNone;
    PlaceCursorAtMouse(site);
}

void ViewMgr::PanBy(int dx, int dy)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    const double px = site->WorldPerPixelX();
    const double py = site->WorldPerPixelY();
    const GenRect window = site->GetWorldWindow();
    // Rounded to whole pixels first so that the picture can be copied, then limited by the
    // workspace. A result of 0 on both axes means the edge was reached, and nothing is repainted.
    dx = ClampOffset(RoundToPixels(dx, px), window.x1, window.x2, workspace->x1, workspace->x2);
    dy = ClampOffset(RoundToPixels(dy, py), window.y1, window.y2, workspace->y1, workspace->y2);
    if (dx == 0 && dy == 0)
        return;
    const GenRect moved(ClampToInt(static_cast<std::int64_t>(window.x1) + dx),
                        ClampToInt(static_cast<std::int64_t>(window.y1) + dy),
                        ClampToInt(static_cast<std::int64_t>(window.x2) + dx),
                        ClampToInt(static_cast<std::int64_t>(window.y2) + dy));
    // Copying pays only if part of the old picture stays visible, so a move by a full width or
    // height takes the complete repaint below.
    const bool small = std::abs(static_cast<std::int64_t>(dx)) < Width(window)
                       && std::abs(static_cast<std::int64_t>(dy)) < Height(window);
    if (small && site->IsDeviceRectExposed()) {
        // Pending paints are carried out first; otherwise the copy would move areas that are not
        // yet drawn, and their repaint would hit the old place.
        site->FlushPaints();
        if (site->BeginDraw()) {
            site->HideCursor();
            site->SetScrolling(true);
            site->BeforeScroll();
            // The picture moves against the window in x, but with it in y, since device y runs
            // down. At 10 units per pixel a move of (100, 50) copies by -10 and 5 pixels.
            site->CopyPixels(-static_cast<int>(std::lround(dx / px)), static_cast<int>(std::lround(dy / py)));
            site->SetWorldWindow(moved);
            site->ShowCursor();
            site->AfterScroll();
            site->SetScrolling(false);
            // The uncovered area: the full-width strip the vertical move exposed, then the
            // strip the horizontal move exposed over the remaining height.
            const GenRect now = site->GetWorldWindow();
            GenRect remaining = now;
            auto repaint = [&](const GenRect& world) {
                GenPoint a(world.x1, world.y1), b(world.x2, world.y2);
                site->WorldToDevice(&a);
                site->WorldToDevice(&b);
                site->RepaintDeviceRect(Normalised(a, b), true);
            };
            // A move of (100, 50) from 0..1000 by 0..800 gives 100..1100 by 50..850. The upper
            // strip is y 800..850 over the full width, and the right strip is x 1000..1100 over y
            // 50..800, so the shared corner is painted once.
            if (dy > 0) {
                repaint(GenRect(now.x1, now.y2 - dy, now.x2, now.y2));
                remaining.y2 = now.y2 - dy;
            } else if (dy < 0) {
                repaint(GenRect(now.x1, now.y1, now.x2, now.y1 - dy));
                remaining.y1 = now.y1 - dy;
            }
            if (dx > 0)
                repaint(GenRect(now.x2 - dx, remaining.y1, now.x2, remaining.y2));
            else if (dx < 0)
                repaint(GenRect(now.x1, remaining.y1, now.x1 - dx, remaining.y2));
            site->SetScrollPositions(now.x1, now.y1);
            site->EndDraw();
            return;
        }
    }
    // Reached for large moves, for a partly covered view and when BeginDraw refuses, in which case
    // the window has not been changed yet.
    GenRect clamped = moved;
    ClampWindow(&clamped);
    site->SetWorldWindow(clamped);
    site->RepaintAll(false);
}

void ViewMgr::PanToShow(const GenPoint& point, int margin)
{
    const GenRect* workspace = nullptr;
    framework::ViewMgrSite* site = ZoomSite(&workspace);
    if (!site)
        return;
    const GenRect window = site->GetWorldWindow();
    // One percent of the window, the unit in which margin counts.
    const std::int64_t w = Width(window) / 100;
    const std::int64_t h = Height(window) / 100;
    // Places an outside point margin percent inside the edge it lay beyond. For a window 0..1000
    // and margin 10, point 1050 gives 1050 - 900 = 150, so it ends at 90 percent of 150..1150. A
    // point already inside gives 0 on that axis.
    auto offset = [margin](std::int64_t v, std::int64_t lo, std::int64_t hi, std::int64_t unit) -> std::int64_t {
        if (v < lo)
            return v - margin * unit - lo;
        if (v > hi)
            return v - (100 - margin) * unit - lo;
        return 0;
    };
    PanBy(ClampToInt(offset(point.x, window.x1, window.x2, w)), ClampToInt(offset(point.y, window.y1, window.y2, h)));
    site->JumpCursorTo(point);
    RecordViewCommand(kKeywordPanToShow);
    site->SetFocus();
}

bool ViewMgr::HasClickHook()
{
    framework::ViewMgrSite* site = Site();
    return site && site->HasClickHook();
}

bool ViewMgr::DispatchClickDown(const GenPoint& point)
{
    framework::ViewMgrSite* site = Site();
    if (!site || !site->HasClickHook())
        return false;
    const GenRect* workspace = site->GetWorkspaceExtent();
    // A press outside the workspace does not reach the hook, yet it still counts as taken, so the
    // caller does not use it for something else.
    if (workspace && workspace->Contains(point))
        site->CallClickHook(point, kPress);
    return true;
}

bool ViewMgr::DispatchClickUp(const GenPoint& point)
{
    framework::ViewMgrSite* site = Site();
    if (!site || !site->HasClickHook())
        return false;
    // Passed on without the workspace test, because a drag that ends outside must still finish its
    // band.
    site->CallClickHook(point, kRelease);
    return true;
}

bool ViewMgr::DispatchClickMove(const GenPoint& point)
{
    framework::ViewMgrSite* site = Site();
    if (!site || !site->HasClickHook())
        return false;
    site->CallClickHook(point, kMove);
    return true;
}

// True only says that a hook was there to receive the cancel; BeginMode sends the same phase
// itself when one mode replaces another.
bool ViewMgr::DispatchClickCancel(const GenPoint& point)
{
    framework::ViewMgrSite* site = Site();
    if (!site || !site->HasClickHook())
        return false;
    site->CallClickHook(point, kCancel);
    return true;
}
