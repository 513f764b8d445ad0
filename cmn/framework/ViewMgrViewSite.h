#pragma once

#include "cmn/framework/ViewMgr.h"

class AView;

// The view manager's site on the program's design views: the active view of the context
// manager, its mapping, scroll bars, click hook and pointer, and the drawing cursor.
// A pan copies the pixels that stay visible inside the view's retained back image and
// repaints only the uncovered strips; the device rectangle counts as exposed whenever the
// view is shown, since nothing on the screen can hide the back image's pixels. The per-view
// state (previous window, click hook, band) lives on the view; the zoom window's band is
// drawn with XOR on the view's port.
class ViewMgrViewSite : public framework::ViewMgrSite {
public:
    // The active view's site (the one each view keeps); null without an active view.
    static framework::ViewMgrSite* Active();

    explicit ViewMgrViewSite(AView* view) : view(view) {}

    const GenRect* GetWorkspaceExtent() override;
    GridMngr* GetGridMngr() override;
    bool IsWindowVisible() override;
    GenRect GetWorldWindow() override;
    void SetWorldWindow(const GenRect& window) override;
    GenRect GetDeviceRect() override;
    bool WorldToDevice(GenPoint* point) override;
    bool DeviceToWorld(GenPoint* point) override;
    double WorldPerPixelX() override;
    double WorldPerPixelY() override { return WorldPerPixelX(); }
    bool BeginDraw() override;
    void EndDraw() override;
    model::DrawPort* GetPort() override;
    void CopyPixels(int dx, int dy) override;
    bool IsDeviceRectExposed() override;
    bool KeepsPreviousWindow() override;
    void SetKeepsPreviousWindow(bool keeps) override;
    GenRect GetPreviousWindow() override;
    void SetPreviousWindow(const GenRect& window) override;
    bool HasClickHook() override;
    void SetClickHook(ClickHook hook) override;
    void CallClickHook(const GenPoint& world, int phase) override;
    void RepaintAll(bool direct) override;
    void RepaintDeviceRect(const GenRect& device, bool direct) override;
    void SetScrollPositions(int worldX1, int worldY1) override;
    bool IsScrollBarHidden(int kind) override;
    void ShowScrollBarKind(int kind, bool show) override;
    void FitToVisibleLayers() override;
    void FlushPaints() override;
    void SetScrolling(bool) override {}
    void BeforeScroll() override {}
    void AfterScroll() override {}
    void MarkRedrawInterrupted() override { interrupted = true; }
    void DrawContents(const GenRect* area, const GenRect& window) override;
    LayerMgr* GetLayerMgr() override;
    void SetFocus() override;
    bool GetMouseDevice(GenPoint* device) override;
    void MouseMoveAt(const GenPoint& device) override;
    int GetCursorStyle() override;
    void SetCursorStyle(int style) override;
    void JumpCursorTo(const GenPoint& world) override;
    void HideCursor() override;
    void ShowCursor() override;
    void CaptureMouse(bool) override {}
    void ClipCursor(bool clip) override;
    void Beep() override;
    void BandBegin(const GenPoint& anchor, std::uint32_t colour) override;
    void BandStretch(const GenPoint& to) override;
    GenRect BandRect() override;
    void BandEnd() override;

    bool WasInterrupted() const { return interrupted; }

private:
    void DrawBand();

    AView* view;
    bool interrupted = false;
};
