/*
 * Wraps a Qt dock widget in the main frame's window and translates the kAlign side bits to and
 * from Qt's dock areas. Create comes first and clears the permitted sides, so EnableDocking has to
 * follow it before Dock can succeed. Dock then places the pane, after which its state is read back
 * from Qt rather than kept here. Before Create, the setters that take no content do nothing.
 */
#include "cmn/framework/ADockingPane.h"

#include "cmn/framework/AToolBar.h"
#include "cmn/framework/ContextHelpMode.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QDockWidget>
#include <QMainWindow>

#include <algorithm>

namespace {

Qt::DockWidgetAreas AreasOf(unsigned sides)
{
    Qt::DockWidgetAreas areas;
    if (sides & ADockingPane::kAlignLeft)
        areas |= Qt::LeftDockWidgetArea;
    if (sides & ADockingPane::kAlignTop)
        areas |= Qt::TopDockWidgetArea;
    if (sides & ADockingPane::kAlignRight)
        areas |= Qt::RightDockWidgetArea;
    if (sides & ADockingPane::kAlignBottom)
        areas |= Qt::BottomDockWidgetArea;
    return areas;
}

Qt::DockWidgetArea AreaOf(unsigned side)
{
    // Matches exactly one bit: a mask of two sides, such as 0x3000 for left and top, falls to the
    // default and gives no area.
    switch (side) {
    case ADockingPane::kAlignLeft: return Qt::LeftDockWidgetArea;
    case ADockingPane::kAlignTop: return Qt::TopDockWidgetArea;
    case ADockingPane::kAlignRight: return Qt::RightDockWidgetArea;
    case ADockingPane::kAlignBottom: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
    }
}

}  // namespace

ADockingPane::ADockingPane() = default;

QDockWidget* ADockingPane::Dock() const
{
    return dock.As<QDockWidget>();
}

QMainWindow* ADockingPane::FrameWindow() const
{
    return frameWindow.As<QMainWindow>();
}

ADockingPane::~ADockingPane()
{
    // The content is a child of the dock widget and is destroyed along with it.
    delete Dock();
}

bool ADockingPane::Create(AMainFrame& frame, const char* title, unsigned style, unsigned extended, int id)
{
    QMainWindow* window = framework::FrameDockWindow(frame);
    if (dock || !window)
        return false;
    dock.Reset(new QDockWidget(platform::ToQString(title ? title : ""), window));
    // Qt's saveState and restoreState tell docks apart by object name, so ids must differ within a
    // frame; id 120 gives "Pane120".
    Dock()->setObjectName(QStringLiteral("Pane%1").arg(id));
    framework::SetHelpCommand(Dock(), id);
    // No side is allowed until EnableDocking names some, in step with dockingSides being 0 below.
    Dock()->setAllowedAreas(Qt::DockWidgetAreas());
    Dock()->setVisible(false);
    frameWindow.Reset(window);
    controlId = id;
    extendedStyle = extended;
    dockingSides = 0;
    Dock()->setVisible((style & kWindowVisible) != 0);
    return true;
}

std::string ADockingPane::GetTitle() const
{
    return dock ? platform::FromQString(Dock()->windowTitle()) : std::string();
}

void ADockingPane::SetContent(QWidget* content)
{
    // The pane takes the content over even when it has no window, so the content is deleted here
    // rather than leaked.
    if (!dock) {
        delete content;
        return;
    }
    // QDockWidget::setWidget does not delete the widget it replaces, so the old one is fetched
    // first and deleted afterwards, unless the same widget was set again.
    QWidget* previous = Dock()->widget();
    Dock()->setWidget(content);
    if (previous && previous != content)
        delete previous;
}

QWidget* ADockingPane::GetContent() const
{
    return dock ? Dock()->widget() : nullptr;
}

void ADockingPane::EnableDocking(unsigned sides)
{
    dockingSides = sides & kAlignAny;
    if (dock)
        Dock()->setAllowedAreas(AreasOf(dockingSides));
}

bool ADockingPane::Dock(unsigned side, int column, int row, double share, int size)
{
    QMainWindow* window = FrameWindow();
    // Masking with the permitted sides turns a forbidden side into 0, which has no area and makes
    // the call fail before anything moves.
    const Qt::DockWidgetArea area = AreaOf(side & dockingSides);
    if (!dock || !window || area == Qt::NoDockWidgetArea)
        return false;
    // Remembered before the move and restored after it, so that docking a hidden pane does not
    // show it. isHidden also counts a pane as shown while the frame itself is not yet on screen.
    const bool visible = !Dock()->isHidden();
    Dock()->setFloating(false);
    // Panes of one side: a later column sits beside the earlier ones, a later row of one
    // column below (or right of) it.
    const Qt::Orientation along =
        area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
    const Qt::Orientation across = along == Qt::Vertical ? Qt::Horizontal : Qt::Vertical;
    window->addDockWidget(area, Dock(), row > 0 ? along : (column > 0 ? across : along));
    Dock()->setVisible(visible);
    if (size > 0)
        window->resizeDocks({Dock()}, {size}, across);
    const int length = along == Qt::Vertical ? window->height() : window->width();
    // A share of 0 or 1, or one clamped to them, leaves the length to Qt. On the left of a frame
    // 800 pixels high, 0.25 asks for 200 pixels of height.
    const double part = std::clamp(share, 0.0, 1.0);
    if (part > 0.0 && part < 1.0 && length > 0)
        window->resizeDocks({Dock()}, {static_cast<int>(length * part)}, along);
    return true;
}

unsigned ADockingPane::GetDockedSide() const
{
    QMainWindow* window = FrameWindow();
    if (!dock || !window || Dock()->isFloating())
        return 0;
    switch (window->dockWidgetArea(Dock())) {
    case Qt::LeftDockWidgetArea: return kAlignLeft;
    case Qt::TopDockWidgetArea: return kAlignTop;
    case Qt::RightDockWidgetArea: return kAlignRight;
    case Qt::BottomDockWidgetArea: return kAlignBottom;
    default: return 0;
    }
}

void ADockingPane::ShowPane(bool show)
{
    if (dock)
        Dock()->setVisible(show);
}

bool ADockingPane::IsVisible() const
{
    return dock && !Dock()->isHidden();
}

bool ADockingPane::IsFloating() const
{
    return dock && Dock()->isFloating();
}

void ADockingPane::SetFloating(bool floating)
{
    if (dock)
        Dock()->setFloating(floating);
}

platform::WindowHandle ADockingPane::GetFloatingWindow() const
{
    return dock && Dock()->isFloating() && !Dock()->isHidden() ? platform::HandleOf(Dock()) : nullptr;
}

namespace framework {

QWidget* MakeEmptyPaneContent()
{
    // It has no parent yet, so the caller owns it until SetContent takes it; being disabled, it
    // accepts no input.
    auto* content = new QWidget();
    content->setEnabled(false);
    return content;
}

}  // namespace framework
