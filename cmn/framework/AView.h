#pragma once

#include "cmn/framework/ACursor.h"
#include "cmn/framework/FrameWindow.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/ViewMapping.h"
#include "cmn/framework/ViewTool.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/DrawPort.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"
#include "platform/Document.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class APort;
class AView;
class LayerMgr;
class ViewMgrViewSite;
namespace model {
class GridLinks;
}
namespace platform {
class Dc;
class PrintDevice;
}

namespace framework {

class ViewPortWindow;
class ViewQtWindow;

// What a view asks of the design it shows.
class ViewDesign {
public:
    virtual ~ViewDesign() = default;
    // The current tool; null when none.
    virtual ViewTool* GetViewTool() = 0;
    // The design's grids (snapping and stepping); null when none.
    virtual model::GridLinks* GetGrid() = 0;
    // The workspace's extent; null without a workspace.
    virtual const GenRect* GetWorkspaceExtent() = 0;
    virtual int GetCursorStyle() = 0;
    virtual void SetCursorStyle(int style) = 0;
    virtual int GetSavedCursorStyle() = 0;
    virtual void SetSavedCursorStyle(int style) = 0;
    virtual GenPoint GetCursorLocation() = 0;
    virtual void SetCursorLocation(const GenPoint& point) = 0;
    // The design's change counter and the count at the view's last paint.
    virtual int GetChangeCount() { return 0; }
    virtual int GetDrawnCount() { return 0; }
    virtual void SetDrawnCount(int count) { (void)count; }
    // The extent of the objects on the visible layers; false when there are none.
    virtual bool GetContentsExtent(GenRect* extent)
    {
        (void)extent;
        return false;
    }
    // The layers the view manager draws; null when the design has none.
    virtual LayerMgr* GetLayerMgr() { return nullptr; }
    // Gives the port of the view the user works in to the tools that draw in it: the
    // current tool, and any other tool the design keeps beside it.
    virtual void SetToolPort(model::DrawPort* port)
    {
        if (ViewTool* tool = GetViewTool())
            tool->SetPort(port);
    }
};

// What a drag over a view brings: its data in named clipboard formats.
class DragData {
public:
    virtual ~DragData() = default;
    // The bytes of the data in that format; false when the drag has none.
    virtual bool GetFormat(const char* format, std::string* bytes) const = 0;
};

// Timers of the view (the hover timer), by id; the Qt timers unless a test installs its own.
class ViewTimers {
public:
    virtual ~ViewTimers() = default;
    virtual bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) = 0;
    virtual void Stop(std::uintptr_t id) = 0;
};

// The hooks that may take a click before the tool: the view manager's zoom and pan modes,
// the grid manager's origin pick, the input recorder's pick point, and the key bindings.
class ViewHooks {
public:
    enum GridClick { kGridLeftDown, kGridLeftUp, kGridRightDown, kGridRightUp };
    virtual ~ViewHooks() = default;
    virtual bool GridClickHook(GridClick kind, const GenPoint& point)
    {
        (void)kind;
        (void)point;
        return false;
    }
    virtual bool RecorderClickHook(const GenPoint& point)
    {
        (void)point;
        return false;
    }
    virtual bool HandleKey(const KeyEvent& event)
    {
        (void)event;
        return false;
    }
    // The configuration's modifier switch: the primary key is Shift.
    virtual bool PrimaryIsShift() { return false; }
    // The configuration's auto-pan percentage; 0 means no auto-pan.
    virtual int AutoPanPercent() { return 0; }
};

// The program's hooks of a view: the grid origin pick of the view's design, the event
// recorder's origin pick, the key bindings and the configuration's modifier switch. The
// auto-pan percentage is left to the base: the configuration has no such option yet.
class ProgramViewHooks : public ViewHooks {
public:
    explicit ProgramViewHooks(AView& view) : view(view) {}
    // Left press: the origin; left or right release: the pick ends; right press: swallowed
    // while a pick runs.
    bool GridClickHook(GridClick kind, const GenPoint& point) override;
    bool RecorderClickHook(const GenPoint& point) override;
    bool HandleKey(const KeyEvent& event) override;
    bool PrimaryIsShift() override;

private:
    AView& view;
};

}  // namespace framework

// The window in which a design is shown and edited: it owns its port's mapping, keeps the
// scroll bars on the workspace and turns mouse and key events into calls of the design's
// current tool, after the click hooks had their say. The pointer position is the view's
// own (a virtual pointer): mouse events set it, and the cursor jumps move it.
class AView : public platform::DocumentView {
public:
    using ClickHook = std::function<void(const GenPoint& world, int phase)>;

    static constexpr int kScrollMin = 1;
    static constexpr int kScrollMax = 10000;
    static constexpr int kHoverMilliseconds = 250;

    AView();
    virtual ~AView();
    AView(const AView&) = delete;
    AView& operator=(const AView&) = delete;

    // The active view of the active context (model::ActiveRecord); null when none. The
    // context manager sets it, with the port; a view that goes takes itself out.
    static AView* GetActive();

    void SetDesign(framework::ViewDesign* design) { viewDesign = design; }
    framework::ViewDesign* GetDesign() const { return viewDesign; }
    framework::ViewMapping& Mapping() { return *mapping; }
    void SetMapping(std::unique_ptr<framework::ViewMapping> own) { mapping = std::move(own); }
    void SetHooks(framework::ViewHooks* hooks) { viewHooks = hooks; }
    void SetTimers(framework::ViewTimers* timers) { viewTimers = timers; }
    // The view manager's click hook (zoom and pan modes); an installed hook consumes clicks.
    void SetClickHook(ClickHook hook) { clickHook = std::move(hook); }
    bool HasClickHook() const { return static_cast<bool>(clickHook); }
    // Calls the installed hook, which may remove itself while it runs.
    void CallClickHook(const GenPoint& world, int phase);

    // The view manager's state of this view: the previous world window, whether the view
    // keeps one, and the zoom window's rubber band.
    struct ZoomBand {
        bool active = false;
        GenPoint anchor;
        GenPoint corner;
        std::uint32_t colour = 0;
    };
    bool KeepsPreviousWindow() const { return keepsPreviousWindow; }
    void SetKeepsPreviousWindow(bool keeps) { keepsPreviousWindow = keeps; }
    const GenRect& GetPreviousWindow() const { return previousWindow; }
    void SetPreviousWindow(const GenRect& window) { previousWindow = window; }
    ZoomBand& Band() { return zoomBand; }
    model::DrawPort* GetPort() const { return port; }
    void SetPort(model::DrawPort* drawPort) { port = drawPort; }

    // The view's window on the toolkit: its widget, its back image and their painting.
    framework::ViewQtWindow& QtWindow() { return *qtWindow; }
    const framework::ViewQtWindow& QtWindow() const { return *qtWindow; }
    win::SIZE GetClientSize() const { return clientSize; }

    virtual void OnContextDeactivate() {}
    virtual void OnContextActivate() {}
    virtual void InvalidateView(const win::RECT* deviceRect, bool updateNow);
    virtual bool RedrawNow();
    virtual bool ShowSoftwareCursor(bool show);

    // WM_CREATE: 0, or -1 when the view cannot be made.
    int OnCreate();
    void OnDestroy();
    void OnInitialUpdate();
    void OnActivateView(bool activate);
    bool MakeActive();
    // A view that still shows the window of its last fit to its contents is fitted again
    // at its new size, so the contents stay whole while the frame around it settles.
    void OnSize(int sizeType, int cx, int cy);
    void ZoomToContents();

    int SetViewCursor(int style);
    int GetViewCursorStyle() const { return viewCursorStyle; }
    void ShowScrollBarKind(int kind, bool show);
    bool IsScrollBarHidden(int kind);
    void HScrollTo(int position);
    void VScrollTo(int position);
    void UpdateHScrollPos(int worldX1);
    void UpdateVScrollPos(int worldY1);
    int GetHScrollPos() const { return hScrollPos; }
    int GetVScrollPos() const { return vScrollPos; }
    // The step of one page (or line) of the scroll bar along x (horizontal) or y.
    int ScrollStep(bool page, bool horizontal);
    void OnHScroll(int code, int position);
    void OnVScroll(int code, int position);
    void OnMouseWheel(int delta, int x, int y);
    // Pans the world window by a world delta, kept in the workspace.
    virtual void Pan(int dx, int dy);
    void ClipCursorToView();
    void ReleaseCursorClip();
    bool IsCursorClipped() const { return cursorClipped; }
    // The view's window takes every mouse message until released.
    void CaptureMouse() { mouseCaptured = true; }
    void ReleaseMouse() { mouseCaptured = false; }
    bool HasMouseCapture() const { return mouseCaptured; }
    unsigned PrimaryModifierFlags();
    unsigned SecondaryModifierFlags();

    void StepCursor(int dx, int dy, int count);
    void StepCursorUp() { StepCursor(0, 2, 1); }
    void StepCursorUpTen() { StepCursor(0, 2, 10); }
    void StepCursorDown() { StepCursor(0, 1, 1); }
    void StepCursorDownTen() { StepCursor(0, 1, 10); }
    void StepCursorLeft() { StepCursor(1, 0, 1); }
    void StepCursorLeftTen() { StepCursor(1, 0, 10); }
    void StepCursorRight() { StepCursor(2, 0, 1); }
    void StepCursorRightTen() { StepCursor(2, 0, 10); }
    void ScrollLineUp() { OnVScroll(win::SB_PAGEUP, 0); }
    void ScrollLineDown() { OnVScroll(win::SB_PAGEDOWN, 0); }
    void ScrollLineLeft() { OnHScroll(win::SB_PAGEUP, 0); }
    void ScrollLineRight() { OnHScroll(win::SB_PAGEDOWN, 0); }
    void ClickAtMouse();
    void RightClickAtMouse();
    void CycleCursorCommand();

    // Mouse messages at client points, with the key state's buttons and modifiers.
    virtual void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp(int x, int y);
    void OnRButtonDblClk(int x, int y);
    virtual bool OnKeyDown(int virtualKey, int repeatCount, int flags);
    void OnHoverTimer();
    bool IsMouseInWorkspace();
    bool IsHoverTimerRunning() const { return hoverTimerRunning; }

    // A drag entering the view at a client point: whether a drop may follow. The base
    // takes no drops.
    virtual bool OnDragEnter(const framework::DragData& data, int x, int y)
    {
        (void)data;
        (void)x;
        (void)y;
        return false;
    }

    // The view's tool tip: a text shown at the pointer until hidden; an empty text hides it.
    void ShowTipText(const char* text);
    const std::string& GetShownTipText() const { return shownTip; }

    // The virtual pointer, in client coordinates.
    win::POINT GetPointer() const { return pointer; }
    void SetPointer(int x, int y) { pointer = {x, y}; }
    // The pointer is over this view (WindowFromPoint).
    void SetPointerOver(bool over) { pointerOver = over; }

    // Paints the view: the tool's redraw brackets around the design's contents in the
    // world rectangle, then the cross-hair lines and the software cursor.
    void OnDraw(const win::RECT& paintRect);
    // Draws the design's contents in the world rectangle; the program's view draws here.
    virtual void DrawContents(const GenRect& world) { (void)world; }
    // The framework's print commands (their usual command ids), each printing one page:
    // the world window the view shows, fitted to the page and centred on it, drawn through
    // a port over the page's context. Print shows the print dialog first; print direct
    // takes the default printer (the print dialog when there is none); preview shows the
    // preview window. The dialogs are platform::GetPrintDialogs(). False when nothing was
    // printed: cancelled, or failed (then error box 6012 says so).
    static constexpr int kCommandFilePrint = 0xE107;
    static constexpr int kCommandFilePrintDirect = 0xE108;
    static constexpr int kCommandFilePrintPreview = 0xE109;
    // Runs one of the three commands; false for other ids.
    bool OnPrintCommand(int commandId);
    // A command the main frame passes to the active view; false when the view does not
    // carry it. The base carries the print commands.
    virtual bool OnCommand(int commandId) { return OnPrintCommand(commandId); }
    // The update pass of a command the view carries: whether it is enabled and checked;
    // false when the view has no update handler for it.
    virtual bool OnUpdateCommand(int commandId, bool* enabled, bool* checked)
    {
        (void)commandId;
        (void)enabled;
        (void)checked;
        return false;
    }
    bool OnFilePrint();
    bool OnFilePrintDirect();
    void OnFilePrintPreview();
    // Prints the design as one page of the job, from StartDoc to EndDoc.
    bool PrintJob(platform::PrintDevice& job);
    // Draws the design onto a page: false without a mapping or with an empty page.
    bool OnPrint(platform::Dc& page);

    // The back image is retained: a paint event of the window shows it and redraws only
    // the parts that were invalidated (or all of it once the world window changed without
    // a repaint). FlushPaints brings those parts up to date now, while the window is shown.
    void FlushPaints();
    // The fast pan's copy: the pixels of the port's device rectangle move by (dx, dy)
    // inside the back image, and the uncovered strips are left to be repainted. The next
    // world window set through ScrolledTo is the one the moved pixels show.
    bool CanScrollBackImage();
    void ScrollBackImage(int dx, int dy);
    void ScrolledTo(const GenRect& window);
    // The frame window of the view (its document window); null when none.
    void SetParentFrame(framework::FrameWindow* frame) { parentFrame = frame; }
    framework::FrameWindow* GetParentFrame() const { return parentFrame; }
    // The placement a replaced document's window leaves to this view's frame, applied at
    // the initial update.
    void SetSavedPlacement(const framework::WindowPlacement& placement);
    bool HasSavedPlacement() const { return savedPlacementSet; }
    const framework::WindowPlacement& GetSavedPlacement() const { return savedPlacement; }

    bool IsLeftButtonDown() const { return leftButtonDown; }
    bool IsRightButtonDown() const { return rightButtonDown; }
    win::POINT GetLastMouse() const { return lastMouse; }
    bool IsImageShown() const { return imageShown; }
    win::POINT GetImagePos() const { return imagePos; }
    bool IsCrosshairShown() const { return crosshairShown; }
    win::POINT GetCrosshairPos() const { return crosshairPos; }
    int GetCrosshairStyle() const { return crosshairStyle; }
    void SetTrackingSuspended(bool suspended) { trackingSuspended = suspended; }
    bool IsTrackingSuspended() const { return trackingSuspended; }
    bool IsCursorEnabled() const { return cursorEnabled; }
    int GetCursorImageStyle() const { return cursorImageStyle; }
    // Takes over the other view's software-cursor switches (on, and on before the wait
    // cursor), for a view that goes on with what the other one was doing. No image of
    // the software cursor is shown in this view yet; the next cursor move draws it.
    void TakeCursorSwitchesOf(const AView& other);
    void SetBackgroundColour(COLORREF colour) { backgroundColour = colour; }
    // The view manager's site on this view, made when first asked for and kept while the
    // view lives.
    ViewMgrViewSite& GetViewMgrSite();

private:
    friend class framework::ViewQtWindow;
    friend void ACursor::DrawCrosshairLines(AView*, int, int, bool);
    friend void ACursor::DrawCursorImage(bool, const GenPoint*);
    friend void ACursor::SetCursorLocation(int, int, const GenPoint*, bool);
    friend int ACursor::SetCursorStyle(int, AView*);
    friend bool ACursor::EnableViewCursor(bool);
    friend bool ACursor::IsViewCursorEnabled();
    friend bool ACursor::SuspendCursorTracking(bool);
    friend void ACursor::BeginWaitCursor();
    friend void ACursor::EndWaitCursor();

    std::unique_ptr<ViewMgrViewSite> viewMgrSite;

    // The design's current tool and its workspace extent; null without a design or either.
    ViewTool* CurrentTool() const;
    const GenRect* Workspace() const;
    void TrackMouse(int x, int y, bool buttonDown);
    void CursorMoved(const GenPoint& raw, const GenPoint& snapped, bool changed, bool buttonDown);
    bool InsideWorkspace(const GenPoint& point, bool converted);
    void SnapFor(ViewTool* tool, GenPoint* point);
    void LeftDownDispatch(GenPoint point, bool converted);
    void LeftUpDispatch(GenPoint point, bool converted);
    void RightDownDispatch(GenPoint point, bool converted);
    void RightUpDispatch(GenPoint point, bool converted);
    // Hands `dispatch` the world point of device point (x, y) and whether it converted,
    // with the software cursor hidden; a point outside the device rectangle only moves
    // the pointer.
    template <class Dispatch>
    void DispatchAt(int x, int y, Dispatch dispatch);
    void DoubleClickAt(int x, int y, bool (ViewTool::*handler)(const GenPoint&, bool));
    void SyncCursorToMouse();
    bool InDeviceRect(int x, int y);
    void StartHoverTimer();
    void StopHoverTimer();
    void Repaint();
    // What the port drew on the back image outside a paint goes to the screen.
    void ShowDrawn();
    // The back image's bookkeeping: the parts not yet drawn at the current world window.
    void MarkUnpainted(const win::RECT* deviceRect);
    void PaintUnpainted(const win::RECT* within);
    void NotePainted(const win::RECT& paintRect);
    // Pixels drawn at another world window are all stale: when the window moved since the
    // last paint, the whole view is unpainted and the current window is the painted one.
    // True when it had moved.
    bool ForgetStaleWindow();
    // Remakes the back image at (w, h), filled with the background colour and all
    // unpainted, when it has another size.
    void FitBackImage(int w, int h);
    // Has the window painted again when a tool holds a context on the back image at the end
    // of an input (its feedback during a drag): the context's release comes only at the drop.
    void ShowDirectDrawing();
    // Calls ShowDirectDrawing when an input handler ends, unless the handler destroyed
    // the view (a key that closes the design).
    struct DirectDrawingShown {
        explicit DirectDrawingShown(AView& view) : view(view), alive(view.lifeToken) {}
        ~DirectDrawingShown()
        {
            if (!alive.expired())
                view.ShowDirectDrawing();
        }
        AView& view;
        std::weak_ptr<int> alive;
    };
    // Expires with the view.
    std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
    // PrintJob, with error box 6012 when nothing was printed.
    bool PrintOrReport(platform::PrintDevice& job);

    model::DrawPort* port = nullptr;
    // The widget, the back image and the parts of it still to be painted; it outlives the
    // port drawing on the image.
    std::unique_ptr<framework::ViewQtWindow> qtWindow;
    // The port made in OnCreate and the window it takes its contexts from (on the back image).
    std::unique_ptr<framework::ViewPortWindow> portWindow;
    std::unique_ptr<APort> ownPort;
    std::unique_ptr<framework::ViewMapping> mapping;
    COLORREF backgroundColour = 0;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    int viewCursorStyle = -1;
    win::POINT lastMouse{-1, -1};
    bool imageShown = false;
    win::POINT imagePos{-1, -1};
    win::POINT crosshairPos{-1, -1};
    bool crosshairShown = false;
    int crosshairStyle = 0;
    bool hoverTimerRunning = false;
    bool trackingSuspended = false;
    bool hScrollShown = false;
    bool vScrollShown = false;
    ClickHook clickHook;
    GenRect previousWindow;
    bool keepsPreviousWindow = false;
    // The world window the last fit to the contents set; none before the first fit.
    std::optional<GenRect> fittedWindow;
    ZoomBand zoomBand;
    // The world window the back image's painted pixels show; none before the first paint.
    std::optional<GenRect> paintedWindow;
    bool scrollPending = false;
    // While the window's paint draws the unpainted parts.
    bool painting = false;
    bool cursorEnabled = false;
    bool savedCursorEnabled = false;
    int cursorImageStyle = -1;
    int hScrollPos = kScrollMin;
    int vScrollPos = kScrollMax;
    bool cursorClipped = false;
    bool mouseCaptured = false;
    win::POINT pointer{-1, -1};
    bool pointerOver = true;
    win::SIZE clientSize;
    framework::ViewDesign* viewDesign = nullptr;
    framework::ViewHooks* viewHooks = nullptr;
    framework::ViewTimers* viewTimers = nullptr;
    std::unique_ptr<framework::ViewTimers> ownTimers;
    std::unique_ptr<framework::ViewHooks> ownHooks;
    int wheelRemainder = 0;
    bool savedPlacementSet = false;
    framework::WindowPlacement savedPlacement;
    framework::FrameWindow* parentFrame = nullptr;
    std::string shownTip;
};
