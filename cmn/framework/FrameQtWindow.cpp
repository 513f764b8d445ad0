#include "cmn/framework/FrameQtWindow.h"

#include "cmn/framework/AChildFrame.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/KeyEvent.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"
#include "platform/VirtualKeys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace framework {

QtFrameWindow::QtFrameWindow() : m_area(new QMdiArea(&m_window)), m_titleWatcher(*this)
{
    m_window.setCentralWidget(m_area);
    // The View menu shows and hides the frame's bars; the toolkit's own list of them, on a
    // right click over a bar or a pane's title, is not offered.
    m_window.setContextMenuPolicy(Qt::PreventContextMenu);
    m_activation = QObject::connect(m_area, &QMdiArea::subWindowActivated, m_area, [this] { RelabelTabs(); });
}

QtFrameWindow::~QtFrameWindow()
{
    // The workbook goes after the labeler: it must not ask for labels on its way.
    QObject::disconnect(m_activation);
    m_labeler = nullptr;
}

void QtFrameWindow::SetTabbed(bool tabbed)
{
    const bool untabbed = !tabbed && IsTabbed();
    m_area->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // The tabs showed each window filling the workbook; the one window left keeps doing so,
    // once the window that went has left the workbook.
    if (untabbed) {
        QTimer::singleShot(0, m_area, [area = m_area] {
            const QList<QMdiSubWindow*> windows = area->subWindowList();
            if (windows.size() == 1 && !windows.front()->isHidden() && area->viewMode() == QMdiArea::SubWindowView)
                windows.front()->showMaximized();
        });
    }
    RelabelTabs();
}

bool QtFrameWindow::IsTabbed() const
{
    return m_area->viewMode() == QMdiArea::TabbedView;
}

void QtFrameWindow::Cascade()
{
    m_area->cascadeSubWindows();
}

void QtFrameWindow::Tile()
{
    m_area->tileSubWindows();
}

QWidget* QtFrameWindow::AddDocumentWindow(QWidget* window)
{
    QWidget* child = m_area->addSubWindow(window);
    // A document window opens at a size to work in, three quarters of the workbook,
    // whatever little its contents ask for; maximised it fills the workbook anyway.
    const QSize area = m_area->viewport()->size();
    child->resize(std::max(child->width(), area.width() * 3 / 4), std::max(child->height(), area.height() * 3 / 4));
    window->show();
    child->installEventFilter(&m_titleWatcher);
    RelabelTabs();
    return child;
}

void QtFrameWindow::RelabelTabs()
{
    if (!m_labeler || !IsTabbed())
        return;
    auto* bar = m_area->findChild<QTabBar*>();
    if (!bar)
        return;
    const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    const auto designOf = [](QMdiSubWindow* window) -> const void* {
        auto* child = dynamic_cast<AChildFrame*>(window);
        return child && child->GetView() ? child->GetView()->GetDesign() : nullptr;
    };
    for (int i = 0; i < windows.size() && i < bar->count(); ++i) {
        const void* design = designOf(windows[i]);
        int number = 0;
        int count = 0;
        for (int j = 0; design && j < windows.size(); ++j) {
            if (designOf(windows[j]) != design)
                continue;
            ++count;
            if (j == i)
                number = count;
        }
        const std::string label = m_labeler(count > 1 ? number : 0);
        if (!label.empty())
            bar->setTabText(i, platform::ToQString(label));
    }
}

bool QtFrameWindow::GetPlacement(WindowPlacement* placement)
{
    const Qt::WindowStates state = m_window.windowState();
    placement->flags = 0;
    placement->showCmd = (state & Qt::WindowMinimized)   ? SW_SHOWMINIMIZED
                         : (state & Qt::WindowMaximized) ? SW_SHOWMAXIMIZED
                                                         : SW_SHOWNORMAL;
    const QRect normal = m_window.normalGeometry().isValid() ? m_window.normalGeometry() : m_window.geometry();
    // The place kept is that of the frame, title bar included, which is what a window
    // manager places; the size kept is the client area's, whose frame the window
    // manager of the next start adds again.
    const QMargins frame = m_window.windowHandle() ? m_window.windowHandle()->frameMargins() : QMargins();
    const QPoint corner = normal.topLeft() - QPoint(frame.left(), frame.top());
    placement->minPosition = {-1, -1};
    placement->maxPosition = {-1, -1};
    placement->normalPosition = {corner.x(), corner.y(), corner.x() + normal.width(),
                                 corner.y() + normal.height()};
    return true;
}

bool QtFrameWindow::SetPlacement(const WindowPlacement& placement)
{
    const win::RECT& r = placement.normalPosition;
    m_window.resize(r.right - r.left, r.bottom - r.top);
    // A move places the frame: the title bar stays inside the screen's work area.
    m_window.move(KeptOnScreen(&m_window, QPoint(r.left, r.top)));
    return true;
}

void QtFrameWindow::Show(int showCommand)
{
    if (showCommand == SW_SHOWMAXIMIZED)
        m_window.showMaximized();
    else if (showCommand == SW_SHOWMINIMIZED)
        m_window.showMinimized();
    else
        m_window.showNormal();
}

bool QtFrameWindow::TitleWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange)
        QTimer::singleShot(0, window.m_area, [this] { window.RelabelTabs(); });
    return QObject::eventFilter(watched, event);
}

bool CloseFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || closing)
        return QObject::eventFilter(watched, event);
    event->ignore();
    frame.SendMessage(win::WM_CLOSE, 0, 0);
    return true;
}

bool PaneKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Alt with a key is the menus' (a system key), never a binding.
    if (!widget->isWindow() || !IsFrameWindow(*widget) || (key->modifiers() & Qt::AltModifier))
        return QObject::eventFilter(watched, event);
    if (ControlKeepsKey(QApplication::focusWidget(), *widget, *key))
        return QObject::eventFilter(watched, event);
    KeybdMgr* keys = GetKeybdMgr();
    const int virtualKey = VirtualKeyOf(*key);
    if (keys == nullptr || virtualKey == 0)
        return QObject::eventFilter(watched, event);
    return keys->HandleKey(KeyEvent(virtualKey, key->isAutoRepeat() ? 2 : 1, 0));
}

bool PaneKeyFilter::IsFrameWindow(QWidget& window) const
{
    if (&window == &frameWindow)
        return true;
    return window.parentWidget() == &frameWindow &&
           (qobject_cast<QDockWidget*>(&window) != nullptr || qobject_cast<QToolBar*>(&window) != nullptr);
}

bool PaneKeyFilter::ControlKeepsKey(QWidget* focus, QWidget& window, const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        return false;
    }
    for (QWidget* w = focus; w != nullptr && w != &window; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            return true;
    }
    return false;
}

}  // namespace framework
