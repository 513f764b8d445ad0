#pragma once

#include "cmn/core/WinUtil.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <functional>

class DrawObj;
class GridMngr;
class Layer;
class LayerMgr;

namespace model {
class DrawPort;
}  // namespace model

namespace framework {

// What the view manager asks of the active view, its port and its drawing cursor.
// Device coordinates are the view's client pixels (y downwards); world coordinates are
// application units (y upwards).
class ViewMgrSite {
public:
    using ClickHook = std::function<void(const GenPoint& world, int phase)>;
    virtual ~ViewMgrSite() = default;

    // The design's workspace extent; null without a workspace.
    virtual const GenRect* GetWorkspaceExtent() = 0;
    // The design's grids; null when none.
    virtual GridMngr* GetGridMngr() = 0;
    virtual bool IsWindowVisible() = 0;

    // The port.
    virtual GenRect GetWorldWindow() = 0;
    // The port widens one side of the window to keep the device's aspect.
    virtual void SetWorldWindow(const GenRect& window) = 0;
    virtual GenRect GetDeviceRect() = 0;
    virtual bool WorldToDevice(GenPoint* point) = 0;
    virtual bool DeviceToWorld(GenPoint* point) = 0;
    // World units per device pixel along x and y.
    virtual double WorldPerPixelX() = 0;
    virtual double WorldPerPixelY() = 0;
    virtual bool BeginDraw() = 0;
    virtual void EndDraw() = 0;
    // The port the view draws through (a printed page's while it prints); null when none.
    virtual model::DrawPort* GetPort() = 0;
    // Copies the pixels of the device rectangle by (dx, dy) device pixels.
    virtual void CopyPixels(int dx, int dy) = 0;
    // The device rectangle lies wholly on the screen and in the client area.
    virtual bool IsDeviceRectExposed() = 0;

    // The view.
    virtual bool KeepsPreviousWindow() = 0;
    virtual void SetKeepsPreviousWindow(bool keeps) = 0;
    virtual GenRect GetPreviousWindow() = 0;
    virtual void SetPreviousWindow(const GenRect& window) = 0;
    virtual bool HasClickHook() = 0;
    // Null removes the hook.
    virtual void SetClickHook(ClickHook hook) = 0;
    virtual void CallClickHook(const GenPoint& world, int phase) = 0;
    // Invalidates without erasing and repaints at once; `direct` sets the view's
    // direct-paint flag for that paint.
    virtual void RepaintAll(bool direct) = 0;
    virtual void RepaintDeviceRect(const GenRect& device, bool direct) = 0;
    virtual void SetScrollPositions(int worldX1, int worldY1) = 0;
    // Kind 1 horizontal, 2 vertical.
    virtual bool IsScrollBarHidden(int kind) = 0;
    virtual void ShowScrollBarKind(int kind, bool show) = 0;
    // Fits the window to the visible layers' extents widened by 5 device units a side,
    // clamped, keeping the previous window.
    virtual void FitToVisibleLayers() = 0;
    virtual void FlushPaints() = 0;
    virtual void SetScrolling(bool scrolling) = 0;
    virtual void BeforeScroll() = 0;
    virtual void AfterScroll() = 0;
    virtual void MarkRedrawInterrupted() = 0;
    // Draws the design's objects of the area (the window when null).
    virtual void DrawContents(const GenRect* area, const GenRect& window) = 0;
    // The design's layers; null when it has none.
    virtual LayerMgr* GetLayerMgr() { return nullptr; }
    virtual void SetFocus() = 0;

    // The mouse and the drawing cursor.
    virtual bool GetMouseDevice(GenPoint* device) = 0;
    // The view's mouse-move handling at a device point; one pending mouse move of the view
    // is then dropped, so the cursor stays there.
    virtual void MouseMoveAt(const GenPoint& device) = 0;
    virtual int GetCursorStyle() = 0;
    virtual void SetCursorStyle(int style) = 0;
    // Moves the drawing cursor and the mouse to the world point.
    virtual void JumpCursorTo(const GenPoint& world) = 0;
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;
    virtual void CaptureMouse(bool capture) = 0;
    virtual void ClipCursor(bool clip) = 0;
    virtual void Beep() = 0;

    // The zoom window's rubber band, drawn with XOR.
    virtual void BandBegin(const GenPoint& anchor, std::uint32_t colour) = 0;
    virtual void BandStretch(const GenPoint& to) = 0;
    virtual GenRect BandRect() = 0;
    virtual void BandEnd() = 0;
};

}  // namespace framework

// Redraws the design into the active view and changes the area the view shows: zoom in
// and out around a point, centre, zoom to a rectangle, the workspace or everything
// visible, back to the previous window, and pan with a fast scroll. Its interactive modes
// are click hooks of the active view that take the next click.
class ConfigMgr;

class ViewMgr : public RedrawPollClient {
public:
    static constexpr int kCursorModeStyle = 8;
    static constexpr int kZoomWindowThreshold = 6;
    // Phases of a click hook.
    enum Phase { kPress = 0, kRelease = 1, kMove = 2, kCancel = 3 };

    struct Options {
        double zoomFactor = 2.0;
        int autoPanMargin = 25;
        bool showScrollBars = true;
        std::uint32_t highlightColour = 0x00FFFF;
        // 5 mil on the systems the program supports.
        int minimumSide = 12700;
    };

    ViewMgr();
    ~ViewMgr() override;
    ViewMgr(const ViewMgr&) = delete;
    ViewMgr& operator=(const ViewMgr&) = delete;

    // The program's view manager; null when none.
    static ViewMgr* Get();
    static void SetInstance(ViewMgr* manager);

    // Where the active view comes from; null answers mean no active view.
    void SetSiteSource(std::function<framework::ViewMgrSite*()> source) { siteSource = std::move(source); }
    Options& GetOptions() { return options; }
    // Takes the zoom factor and the auto-pan margin from the configuration; values it
    // could not use leave the ones in force.
    void TakeConfiguration(const ConfigMgr& config);

    virtual void RedrawDesign(const GenRect* area);
    // Every layer of the layer manager in its order, then what the view draws itself, into
    // the view's port; stops at the first layer whose drawing was interrupted.
    virtual void RedrawArea(model::DrawPort* port, const GenRect* area, const GenRect& window);
    // One layer: all its objects when their extent lies inside the window, else those
    // whose hit test meets the area (the window when null); each drawn in its own colours.
    // False when the redraw interrupt stopped it.
    static bool DrawLayer(model::DrawPort* port, Layer& layer, const GenRect* area, const GenRect& window);
    void RedrawRect(const GenRect* area) { RedrawDesign(area); }

    void InitialZoom();
    bool IsInitialised() const { return initialised; }
    void ZoomToRect(const GenRect& rect);
    void ZoomToExtent();
    void ZoomAll();
    void ZoomPrevious();
    void RequestRedraw();
    void ZoomInAt(const GenPoint& point, int phase);
    void ZoomOutAt(const GenPoint& point, int phase);
    void CenterAt(const GenPoint& point, int phase);
    void ZoomWindowHook(const GenPoint& point, int phase);
    void BeginZoomIn();
    void BeginZoomOut();
    void BeginCenterMode();
    void BeginZoomWindowMode();
    void ZoomToRectCentered(const GenRect& rect);
    void PanBy(int dx, int dy);
    void PanToShow(const GenPoint& point, int margin);
    void ClampWindow(GenRect* rect);
    // True when the bars were shown or hidden (the view then repaints by itself).
    bool SyncScrollBars(framework::ViewMgrSite* view = nullptr);

    bool DispatchClickDown(const GenPoint& point);
    bool DispatchClickUp(const GenPoint& point);
    bool DispatchClickMove(const GenPoint& point);
    bool DispatchClickCancel(const GenPoint& point);
    bool HasClickHook();

    // The redraw interrupt poll's view of the manager.
    Latches& RedrawLatches() override { return latches; }
    bool HasActiveView() override;
    void AbortActiveRedraw() override;

private:
    enum class Mode { kNone, kCenter, kZoomIn, kZoomOut, kZoomWindow };
    framework::ViewMgrSite* Site();
    // Asserts an active view and a workspace.
    framework::ViewMgrSite* ZoomSite(const GenRect** workspace);
    void BeginMode(Mode mode, int promptId);
    void ZoomAt(const GenPoint& point, int phase, bool in);
    // Answers whether a hook call with this phase acts (cancels on phase 3).
    bool ModeActs(framework::ViewMgrSite* site, int phase);
    void CancelMode(framework::ViewMgrSite* site);
    void EndModeAt(framework::ViewMgrSite* site, const GenPoint& point);
    void RestoreCursorStyle(framework::ViewMgrSite* site);
    void RepaintUnlessBarsChanged(framework::ViewMgrSite* site);
    void PlaceCursorAtMouse(framework::ViewMgrSite* site);
    void RecordViewCommand(int keywordId);
    static void ShowPrompt(int stringId);
    static void ClearPrompt();

    Options options;
    std::function<framework::ViewMgrSite*()> siteSource;
    bool initialised = false;
    int savedCursorStyle = 0;
    Latches latches;
    Mode mode = Mode::kNone;
    bool bandActive = false;
};
