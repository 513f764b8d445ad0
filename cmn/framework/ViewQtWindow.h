#pragma once

#include "cmn/framework/WinMessages.h"
#include "gen/GenRect.h"
#include "platform/Window.h"

#include <QColor>
#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AView;
class QWidget;

namespace framework {

class ViewPortWindow;
class ViewTimers;

// The toolkit's timers of a view.
std::unique_ptr<ViewTimers> MakeQtViewTimers();

// A view's window on Qt: the widget it is shown in (made on first ask), the retained back
// image its own port draws on with the parts of it still to be painted, and the painting
// of that image with the cross-hair lines and the software cursor on top.
class ViewQtWindow {
public:
    explicit ViewQtWindow(AView& view);
    ~ViewQtWindow();
    ViewQtWindow(const ViewQtWindow&) = delete;
    ViewQtWindow& operator=(const ViewQtWindow&) = delete;

    // The view's widget, made on first use; a window that closes the widget with itself
    // leaves the view without one.
    QWidget* GetWidget();
    bool HasWidget() const { return widget != nullptr; }
    // The widget exists and is shown.
    bool IsShown() const;
    void DeleteWidget();
    // The widget's handle for the dialogs the view opens; null without a widget.
    platform::WindowHandle Handle() const;

    // The view as painted: background, contents, then the cross-hair lines (XOR) and the
    // software cursor image, at the client size. A view with its own port repaints the
    // paint rectangle (the whole client area when null) of its back image through the
    // port's off-screen bitmap and shows that image.
    void Render(QImage* image, const win::RECT* paintRect = nullptr);
    // What a paint event of the window shows: the back image with its unpainted parts
    // redrawn, then the cross-hair lines and the software cursor (as Render for a view
    // drawing through a port it was given).
    void PaintWindow(QImage* image, const win::RECT& paintRect);
    // The image the view's own port draws into; null for a view drawing through a port
    // it was given.
    const QImage* GetBackImage() const { return backImage.get(); }

private:
    friend class ::AView;

    // The widget's viewport is to be painted again in the device rectangle (all of it
    // when null); now, when `now`.
    void UpdateViewport(const win::RECT* deviceRect, bool now);
    void UpdateWidget();
    void SyncScrollBars();
    void ShowScrollBar(int kind, bool show);
    void SetCursorStyle(int style);
    void ShowTip(const std::string& text, win::POINT at);

    // The back image and the window of the port that draws on it.
    std::unique_ptr<ViewPortWindow> MakeBackImage(std::function<void()> drawn);
    bool HasBackImage() const { return backImage != nullptr; }
    bool BackImageHasSize(int w, int h) const;
    // Remakes the back image at (w, h), filled with the background colour, when it has
    // another size; true when it did.
    bool FitBackImage(int w, int h);
    // The parts not yet drawn at the current world window.
    void MarkUnpainted(const win::RECT* deviceRect, int clientWidth, int clientHeight);
    void NotePainted(const win::RECT& paintRect);
    std::vector<win::RECT> UnpaintedRects(int clientWidth, int clientHeight, const win::RECT* within) const;
    // The unpainted parts move with pixels scrolled by (dx, dy) inside the device
    // rectangle; what the scroll uncovered is unpainted.
    void ScrollUnpainted(const GenRect& device, int dx, int dy);

    QColor BackgroundColour() const;
    void ComposeOverlays(QImage* image);

    AView& view;
    QWidget* widget = nullptr;
    std::unique_ptr<QImage> backImage;
    QRegion unpainted;
    // The rectangles given to be painted since the last paint: how many, the box around
    // them, and the box last given in their place (see UpdateViewport).
    int waitingRects = 0;
    QRect waitingBox;
    QRect givenBox;
};

}  // namespace framework
