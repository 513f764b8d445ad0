/*
 * Turns the Qt events of a scroll area into calls on its AView, and gives the view Qt's drag data,
 * timers and cursors. Scrolling makes a round: a bar's action is handed to the view, and Sync
 * writes the view's own positions back to the bars. For a paint, the view's ViewQtWindow composes
 * the image and the widget copies the exposed part of it to the screen.
 */
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/ViewWidget.h"

#include "cmn/framework/ResourceLibrary.h"
#include "platform/QtWindow.h"
#include "platform/VirtualKeys.h"

#include <QDragEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <string>
#include <utility>

namespace framework {

namespace {

// A drag's data as Qt carries it: a format is a MIME type of that name.
class MimeDragData : public framework::DragData {
public:
    explicit MimeDragData(const QMimeData* mime) : m_mime(mime) {}
    bool GetFormat(const char* format, std::string* bytes) const override
    {
        const QString name = QString::fromLatin1(format);
        if (!m_mime || !m_mime->hasFormat(name))
            return false;
        const QByteArray data = m_mime->data(name);
        // Assigned with its length, so zero bytes inside the data are kept.
        bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
        return true;
    }

private:
    // Not owned: it belongs to the drag event, so this object must not outlive the handling of
    // that event.
    const QMimeData* m_mime;
};

}  // namespace

ViewWidget::ViewWidget(AView& view) : m_view(view)
{
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(AView::kScrollMin, AView::kScrollMax);
        const bool horizontal = bar == horizontalScrollBar();
        // Qt emits actionTriggered for actions on the bar, not for setValue, and at that moment
        // sliderPosition already holds the new place while value still holds the old one.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, horizontal](int action) {
            // Whatever is not a line or page step, a drag of the slider included, goes to the view
            // as a thumb position.
            const int code = action == QAbstractSlider::SliderSingleStepAdd   ? win::SB_LINEDOWN
                             : action == QAbstractSlider::SliderSingleStepSub ? win::SB_LINEUP
                             : action == QAbstractSlider::SliderPageStepAdd   ? win::SB_PAGEDOWN
                             : action == QAbstractSlider::SliderPageStepSub   ? win::SB_PAGEUP
                                                                             : win::SB_THUMBPOSITION;
            const int position = bar->sliderPosition();
            horizontal ? m_view.OnHScroll(code, position) : m_view.OnVScroll(code, position);
        });
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt delivers moves only while a button is down, and the view would see no
    // hovering.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ViewWidget::Sync()
{
    // An unblocked setValue would emit valueChanged, which the scroll area answers by scrolling
    // its contents.
    const QSignalBlocker h(horizontalScrollBar());
    const QSignalBlocker v(verticalScrollBar());
    horizontalScrollBar()->setValue(m_view.GetHScrollPos());
    // The vertical bar runs opposite to the view's position: with a range of 0 to 100, position 30
    // would show at 70.
    verticalScrollBar()->setValue(AView::kScrollMax + AView::kScrollMin - m_view.GetVScrollPos());
}

void ViewWidget::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    // QRect's right and bottom are the last pixels inside, RECT's lie one beyond: left 10 and
    // width 5 give right() 14 and a RECT right of 15.
    const win::RECT paintRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    QImage image;
    m_view.QtWindow().PaintWindow(&image, paintRect);
    QPainter painter(viewport());
    // The image covers the whole client area, so source and target are the same rectangle.
    painter.drawImage(r, image, r);
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_view.OnSize(0, viewport()->width(), viewport()->height());
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_view.OnMouseMove(p.x(), p.y());
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Any button other than the right one, the middle one included, counts as the left.
    event->button() == Qt::RightButton ? m_view.OnRButtonDown(p.x(), p.y()) : m_view.OnLButtonDown(p.x(), p.y());
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    event->button() == Qt::RightButton ? m_view.OnRButtonUp(p.x(), p.y()) : m_view.OnLButtonUp(p.x(), p.y());
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Qt sends this in place of the second press, so the view gets down, up, double click, up.
    event->button() == Qt::RightButton ? m_view.OnRButtonDblClk(p.x(), p.y())
                                       : m_view.OnLButtonDblClk(p.x(), p.y());
}

void ViewWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Only the vertical turn is passed on, in Qt's eighths of a degree: 120 for a usual notch of
    // 15 degrees.
    m_view.OnMouseWheel(event->angleDelta().y(), p.x(), p.y());
}

void ViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const MimeDragData data(event->mimeData());
    const QPoint p = event->position().toPoint();
    if (m_view.OnDragEnter(data, p.x(), p.y()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
    const int virtualKey = VirtualKeyOf(*event);
    // A key without a virtual code, or one the view declines, falls to the scroll area, whose
    // arrow and page keys trigger the bars and so return as scroll calls.
    if (virtualKey == 0 || !m_view.OnKeyDown(virtualKey, event->isAutoRepeat() ? 2 : 1, 0))
        QAbstractScrollArea::keyPressEvent(event);
    // The tool and the key bindings had the key: it goes no further up, where the
    // frame would offer it to the bindings again.
    event->accept();
}

QtViewTimers::QtViewTimers() = default;
// Defined here, where QTimer is complete, because destroying the map deletes the timers.
QtViewTimers::~QtViewTimers() = default;

// The timer is not single-shot: it fires at each interval until Stop or a new Start under the same
// id.
bool QtViewTimers::Start(std::uintptr_t id, int milliseconds, std::function<void()> fire)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(milliseconds);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(fire));
    timer->start();
    // A timer already held under this id is destroyed by the assignment, which also ends it.
    m_timers[id] = std::move(timer);
    return true;
}

void QtViewTimers::Stop(std::uintptr_t id)
{
    m_timers.erase(id);
}

QCursor CursorOfStyle(int style)
{
    const char* resource = nullptr;
    switch (style) {
    case 1:
        return QCursor(Qt::CrossCursor);
    case 2:
        return QCursor(Qt::SizeAllCursor);
    case 3:
        return QCursor(Qt::IBeamCursor);
    case 4:
        return QCursor(Qt::UpArrowCursor);
    case 5:
        return QCursor(Qt::WaitCursor);
    case 6:
        resource = "vaskocross";
        break;
    case 7:
        resource = "largecross";
        break;
    case 8:
        resource = "zoom";
        break;
    case 9:
    case 10:
    case 11:
        resource = "morepts";
        break;
    case 12:
        resource = "largediagcross";
        break;
    case 14:
        return QCursor(Qt::BlankCursor);
    // Style 13 has no case and gets the arrow too.
    default:
        return QCursor(Qt::ArrowCursor);
    }
    const resources::CursorTemplate* cursor = resources::FindCursor(resource);
    if (!cursor || cursor->rows.empty())
        return QCursor(Qt::ArrowCursor);
    // The first row sets the width, so no other row may be shorter.
    QImage image(static_cast<int>(cursor->rows[0].size()), static_cast<int>(cursor->rows.size()),
                 QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = cursor->rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // A dot stays transparent, X is black, and any other character is white.
            if (c != '.')
                image.setPixel(x, y, c == 'X' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    // Only these cursors carry a pixmap, so ComposeOverlays draws nothing for the system's shapes.
    return QCursor(QPixmap::fromImage(image), cursor->hotX, cursor->hotY);
}

}  // namespace framework
