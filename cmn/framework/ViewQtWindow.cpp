#include "cmn/framework/ViewQtWindow.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/ViewPortWindows.h"
#include "cmn/framework/ViewWidget.h"
#include "platform/QtWindow.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace framework {

namespace {

QWidget* ViewportOf(QWidget* widget) { return static_cast<QAbstractScrollArea*>(widget)->viewport(); }

QRect QRectOf(const win::RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Many objects redrawn at once (an undo of a move of all of them) each mark their box.
constexpr int kMostUnpaintedRects = 32;

}  // namespace

std::unique_ptr<ViewTimers> MakeQtViewTimers() { return std::make_unique<QtViewTimers>(); }

ViewQtWindow::ViewQtWindow(AView& view) : view(view) {}

ViewQtWindow::~ViewQtWindow() { DeleteWidget(); }

QWidget* ViewQtWindow::GetWidget()
{
    if (!widget) {
        widget = new ViewWidget(view);
        QObject::connect(widget, &QObject::destroyed, widget, [this] { widget = nullptr; });
    }
    return widget;
}

bool ViewQtWindow::IsShown() const { return widget && widget->isVisible(); }

void ViewQtWindow::DeleteWidget()
{
    delete widget;
    widget = nullptr;
}

platform::WindowHandle ViewQtWindow::Handle() const { return platform::HandleOf(widget); }

void ViewQtWindow::UpdateViewport(const win::RECT* deviceRect, bool now)
{
    if (!widget)
        return;
    QWidget* area = ViewportOf(widget);
    // The coordinate forms: a repaint that starts beyond the viewport paints nothing.
    if (!deviceRect) {
        now ? area->repaint() : area->update();
        return;
    }
    const int x = deviceRect->left;
    const int y = deviceRect->top;
    const int w = deviceRect->right - deviceRect->left;
    const int h = deviceRect->bottom - deviceRect->top;
    if (now) {
        area->repaint(x, y, w, h);
        return;
    }
    // Qt keeps what waits for the paint as a region, and each rectangle added costs more
    // the more it holds. Past a few hundred, the box around them all waits in their place,
    // and a rectangle inside a box already given adds nothing. The paint shows the back
    // image as it stands wherever it paints, so the larger part shows the same.
    constexpr int kMostWaitingRects = 256;
    const QRect rect(x, y, w, h);
    if (rect.isEmpty())
        return;
    waitingBox = waitingBox.united(rect);
    if (++waitingRects <= kMostWaitingRects) {
        area->update(rect);
        return;
    }
    if (givenBox.contains(rect))
        return;
    givenBox = waitingBox;
    area->update(givenBox);
}

void ViewQtWindow::UpdateWidget()
{
    if (widget)
        widget->update();
}

void ViewQtWindow::SyncScrollBars()
{
    if (widget)
        static_cast<ViewWidget*>(widget)->Sync();
}

void ViewQtWindow::ShowScrollBar(int kind, bool show)
{
    if (auto* area = static_cast<QAbstractScrollArea*>(widget)) {
        const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        kind == 1 ? area->setHorizontalScrollBarPolicy(policy) : area->setVerticalScrollBarPolicy(policy);
    }
}

void ViewQtWindow::SetCursorStyle(int style)
{
    if (widget)
        ViewportOf(widget)->setCursor(CursorOfStyle(style));
}

void ViewQtWindow::ShowTip(const std::string& text, win::POINT at)
{
    if (!widget)
        return;
    QWidget* area = ViewportOf(widget);
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(area->mapToGlobal(QPoint(at.x, at.y)), QString::fromLatin1(text.c_str()), area);
}

std::unique_ptr<ViewPortWindow> ViewQtWindow::MakeBackImage(std::function<void()> drawn)
{
    backImage = std::make_unique<QImage>();
    return std::make_unique<ViewPortWindow>(*backImage, std::move(drawn));
}

bool ViewQtWindow::BackImageHasSize(int w, int h) const
{
    return backImage && backImage->width() == w && backImage->height() == h;
}

bool ViewQtWindow::FitBackImage(int w, int h)
{
    if (BackImageHasSize(w, h))
        return false;
    *backImage = QImage(w, h, QImage::Format_RGB32);
    backImage->fill(BackgroundColour());
    return true;
}

void ViewQtWindow::MarkUnpainted(const win::RECT* deviceRect, int clientWidth, int clientHeight)
{
    if (!backImage)
        return;
    if (!deviceRect) {
        unpainted = QRegion(0, 0, clientWidth, clientHeight);
        return;
    }
    unpainted += QRectOf(*deviceRect);
    // Each change of a region costs in proportion to its rectangles: past a few, the parts
    // still to paint become the box around them, which paints more but shows the same.
    if (unpainted.rectCount() > kMostUnpaintedRects)
        unpainted = unpainted.boundingRect();
}

void ViewQtWindow::NotePainted(const win::RECT& paintRect) { unpainted -= QRectOf(paintRect); }

std::vector<win::RECT> ViewQtWindow::UnpaintedRects(int clientWidth, int clientHeight, const win::RECT* within) const
{
    QRegion region = unpainted & QRect(0, 0, clientWidth, clientHeight);
    if (within)
        region &= QRectOf(*within);
    std::vector<win::RECT> rects;
    for (const QRect& r : region)
        rects.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    return rects;
}

void ViewQtWindow::ScrollUnpainted(const GenRect& device, int dx, int dy)
{
    const QRect whole(device.x1, device.y1, device.x2 - device.x1, device.y2 - device.y1);
    QRegion moved = unpainted.translated(dx, dy) & whole;
    moved += QRegion(whole) - QRegion(whole.translated(dx, dy));
    unpainted = (unpainted - whole) + moved;
    if (widget)
        ViewportOf(widget)->update();
}

void ViewQtWindow::PaintWindow(QImage* image, const win::RECT& paintRect)
{
    if (!image)
        return;
    // Whatever waited is painted now.
    waitingRects = 0;
    waitingBox = QRect();
    givenBox = QRect();
    if (!backImage || !view.portWindow) {
        Render(image, &paintRect);
        return;
    }
    view.FitBackImage(std::max(1, view.clientSize.cx), std::max(1, view.clientSize.cy));
    // The paint shows what it draws itself.
    view.painting = true;
    view.PaintUnpainted(&paintRect);
    view.painting = false;
    *image = backImage->copy();
    ComposeOverlays(image);
}

void ViewQtWindow::Render(QImage* image, const win::RECT* paintRect)
{
    if (!image)
        return;
    const int w = std::max(1, view.clientSize.cx);
    const int h = std::max(1, view.clientSize.cy);
    if (backImage && view.portWindow) {
        view.FitBackImage(w, h);
        const win::RECT whole{0, 0, w, h};
        view.OnDraw(paintRect ? *paintRect : whole);
        *image = backImage->copy();
    } else {
        *image = QImage(w, h, QImage::Format_RGB32);
        image->fill(BackgroundColour());
        view.OnDraw({0, 0, w, h});
    }
    ComposeOverlays(image);
}

QColor ViewQtWindow::BackgroundColour() const
{
    const COLORREF colour = view.backgroundColour;
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

void ViewQtWindow::ComposeOverlays(QImage* image)
{
    const int w = image->width();
    const int h = image->height();
    QPainter painter(image);
    if (view.crosshairShown) {
        // XOR lines: drawing them again at the same place takes them away.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 0));
        const int x = view.crosshairPos.x;
        const int y = view.crosshairPos.y;
        const int d = std::max(w, h);
        if (view.crosshairStyle == 7 || view.crosshairStyle == 11) {
            painter.drawLine(x, 0, x, h - 1);
            painter.drawLine(0, y, w - 1, y);
        } else {
            painter.drawLine(x - d, y - d, x + d, y + d);
            painter.drawLine(x - d, y + d, x + d, y - d);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (view.imageShown && view.cursorEnabled) {
        const QCursor cursor = CursorOfStyle(view.cursorImageStyle);
        const QPixmap pixmap = cursor.pixmap();
        if (!pixmap.isNull())
            painter.drawPixmap(view.imagePos.x - cursor.hotSpot().x(), view.imagePos.y - cursor.hotSpot().y(), pixmap);
    }
}

}  // namespace framework
