/*
 * Answers questions about the desktop through Qt: pending events, the cursor, window frames, the
 * screen and font sizes. The event functions run one pass over the waiting events and return; a
 * long operation calls them again and again and stops on false. For the pass that ignores the
 * user, an event filter sits on the application object and reports back through a flag. Most
 * functions first test for an application or screen object, so programs without one get a fixed
 * answer.
 */
#include "platform/Desktop.h"

#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Holds 52 letters, the number that FontCellSize divides by; changing the string means changing
// the 26 and 52 there.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool IsKeyboardEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// Drops keyboard and mouse input while it is installed, noting an Escape key-down.
class InputDropper : public QObject {
public:
    bool escapePressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsKeyboardEvent(event->type())) {
            // The key event goes no further than this filter, so the flag is the one trace of an
            // Escape.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                escapePressed = true;
            return true;
        }
        if (IsMouseEvent(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

bool Quitting()
{
    return QCoreApplication::closingDown();
}

WindowRect ToWindowRect(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

}  // namespace

bool HasEventLoop()
{
    return QCoreApplication::instance() != nullptr;
}

bool ProcessPendingEvents()
{
    if (!QCoreApplication::instance())
        return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !Quitting();
}

bool ProcessEventsDroppingInput()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return true;
    InputDropper dropper;
    // A filter on the application object sees an event before its receiver does. It lives on the
    // stack and covers just this one pass.
    application->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application->removeEventFilter(&dropper);
    return !dropper.escapePressed && !Quitting();
}

bool IsCursorOverWindow(WindowHandle window)
{
    // widgetAt gives the innermost widget under the cursor, so a cursor over a child of the window
    // yields false.
    return window && QApplication::widgetAt(QCursor::pos()) == WidgetOf(window);
}

int TitleBarHeight()
{
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
}

int WindowWidthForTitle(const std::string& title)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    // The bar holds the icon and up to three buttons, each about a bar's height square,
    // and a margin on either side of the title.
    constexpr int kBarSquares = 6;
    QFont font = QApplication::font();
    font.setBold(true);
    // A title 200 pixels wide with a bar 24 high needs 200 + 6 * 24 = 344 pixels.
    return QFontMetrics(font).horizontalAdvance(ToQString(title)) + kBarSquares * TitleBarHeight();
}

unsigned NewMessageNumber()
{
    return static_cast<unsigned>(QEvent::registerEventType());
}

WindowRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ToWindowRect(screen->geometry()) : WindowRect{0, 0, 640, 480};
}

WindowRect WindowFrame(WindowHandle window)
{
    return ToWindowRect(WidgetOf(window)->frameGeometry());
}

void MoveWindow(WindowHandle window, int left, int top, bool repaint)
{
    QWidget* widget = WidgetOf(window);
    widget->move(left, top);
    if (repaint)
        widget->update();
}

bool FontCellSize(const char* faceName, int pointSize, int* width, int* height)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !faceName)
        return false;
    QFont font(QString::fromLatin1(faceName));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch: 8 points at 96 dpi are 10.67, rounded to 11 pixels. The lower bound of
    // 1 is there because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * dpi / 72.0))));
    font.setWeight(QFont::Normal);
    const QFontMetrics metrics(font);
    // Adding half of 52 rounds to the nearest pixel: letters 390 wide in total give 416 / 52 = 8,
    // while 389 give 7.
    const int average = (metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) + 26) / 52;
    const int line = metrics.height() + metrics.leading();
    if (average <= 0 || line <= 0)
        return false;
    *width = average;
    *height = line;
    return true;
}

}  // namespace platform
