/*
 * Wraps a Qt toolbar that is filled from a toolbar resource and reports pressed buttons by command
 * id. Create makes the window, which LoadToolBar and the docking functions need before they do
 * anything. LoadToolBar fills itemIds and actions in step, separators included, so the tip, lookup
 * and update passes pair an action with its id by index. EnableDocking records the permitted
 * sides, and DockControlBar refuses a side outside them.
 */
#include "cmn/framework/AToolBar.h"

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/Pictures.h"
#include "cmn/framework/ResourceLibrary.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QToolBar>
#include <QMainWindow>
#include <QPixmap>

#include <optional>

namespace {

// Translates the side bits one by one, so sides combine: 0xA000 (top and bottom) gives both Qt
// areas, and 0 gives the empty set, which leaves nowhere to dock.
Qt::ToolBarAreas AreasOf(unsigned sides)
{
    Qt::ToolBarAreas areas;
    if (sides & AToolBar::kAlignLeft)
        areas |= Qt::LeftToolBarArea;
    if (sides & AToolBar::kAlignTop)
        areas |= Qt::TopToolBarArea;
    if (sides & AToolBar::kAlignRight)
        areas |= Qt::RightToolBarArea;
    if (sides & AToolBar::kAlignBottom)
        areas |= Qt::BottomToolBarArea;
    return areas;
}

// The first side of `sides`, in the order top, bottom, left, right.
std::optional<Qt::ToolBarArea> AreaOf(unsigned sides)
{
    if (sides & AToolBar::kAlignTop)
        return Qt::TopToolBarArea;
    if (sides & AToolBar::kAlignBottom)
        return Qt::BottomToolBarArea;
    if (sides & AToolBar::kAlignLeft)
        return Qt::LeftToolBarArea;
    if (sides & AToolBar::kAlignRight)
        return Qt::RightToolBarArea;
    return std::nullopt;
}

}  // namespace

AToolBar::AToolBar() = default;

AToolBar::~AToolBar()
{
    // Deleting a null pointer does nothing, so a bar without a window needs no test here.
    delete Bar();
}

bool AToolBar::Create(QWidget* parent, unsigned style, int id)
{
    if (bar)
        return false;
    bar.Reset(new QToolBar(parent));
    // Qt's saved main window state finds toolbars by object name, so the name is built from the id
    // and comes out the same in each run.
    Bar()->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    framework::SetHelpCommand(Bar(), id);
    Bar()->setMovable(true);
    Bar()->setFloatable(true);
    controlId = id;
    // Bar styles lie in the low 16 bits and window styles above them: 0x50002030 is stored as
    // 0x2030.
    barStyle = style & 0xFFFF;
    // Alignment bits in the style do not permit docking. EnableDocking has to follow Create, which
    // resets the sides.
    dockingSides = 0;
    Bar()->setAllowedAreas(Qt::ToolBarAreas());
    Bar()->setVisible((style & kWindowVisible) != 0);
    return true;
}

bool AToolBar::LoadToolBar(int id)
{
    if (!bar)
        return false;
    const resources::ToolbarTemplate* resource = resources::FindToolbar(id);
    if (!resource)
        return false;
    const QImage strip = framework::LoadPicture(resources::PictureKind::Bitmap, id);
    const int width = resource->buttonWidth;
    const int height = resource->buttonHeight;
    // These tests come before the old buttons are cleared, so a failed load keeps them. A strip
    // 165 wide holds ten images of width 16; the partial eleventh does not count.
    if (strip.isNull() || strip.height() < height || strip.width() / width < resource->ButtonCount())
        return false;
    Bar()->clear();
    actions.clear();
    itemIds = resource->items;
    resourceId = id;
    Bar()->setIconSize(QSize(width, height));
    // Counts images, not items: for the ids 101, 0, 102 the buttons take images 0 and 1, since a
    // separator has no picture in the strip.
    int image = 0;
    for (const int commandId : itemIds) {
        if (commandId == 0) {
            actions.push_back(Bar()->addSeparator());
            continue;
        }
        QAction* action = Bar()->addAction(QIcon(QPixmap::fromImage(strip.copy(image * width, 0, width, height))), QString());
        ++image;
        action->setData(commandId);
        // The handler is looked up when the button is pressed, so it may be set or replaced after
        // loading. With the toolbar as context object, the connection ends when the toolbar is
        // deleted.
        QObject::connect(action, &QAction::triggered, Bar(), [this, commandId] {
            if (commandHandler)
                commandHandler(commandId);
        });
        actions.push_back(action);
    }
    ApplyTips();
    return true;
}

void AToolBar::ApplyTips()
{
    for (std::size_t i = 0; i < actions.size() && i < itemIds.size(); ++i) {
        if (itemIds[i] == 0)
            continue;
        // A command's text is "<status-line help>\n<tip>"; a text without a line break is both.
        const std::string* text = platform::FindString(itemIds[i]);
        // "Opens a file\nOpen" gives the help "Opens a file" and the tip "Open". An id without a
        // text clears both.
        const std::size_t lineBreak = text ? text->find('\n') : std::string::npos;
        const std::string help = text ? text->substr(0, lineBreak) : std::string();
        const std::string tip = !text ? std::string() : lineBreak == std::string::npos ? *text : text->substr(lineBreak + 1);
        // Qt shows an action's text as its tip when it has no tip of its own.
        const QString shownTip = (barStyle & kToolTips) ? platform::ToQString(tip) : QString();
        actions[i]->setText(shownTip);
        actions[i]->setToolTip(shownTip);
        actions[i]->setStatusTip((barStyle & kFlyBy) ? platform::ToQString(help) : QString());
    }
}

void AToolBar::SetWindowText(const char* text)
{
    if (bar)
        Bar()->setWindowTitle(platform::ToQString(text ? text : ""));
}

std::string AToolBar::GetWindowText() const
{
    return bar ? platform::FromQString(Bar()->windowTitle()) : std::string();
}

void AToolBar::SetBarStyle(unsigned style)
{
    // Replaces the whole style; the sides allowed by EnableDocking are kept apart and do not
    // change.
    barStyle = style & 0xFFFF;
    ApplyTips();
}

void AToolBar::EnableDocking(unsigned sides)
{
    dockingSides = sides & kAlignAny;
    if (bar)
        Bar()->setAllowedAreas(AreasOf(dockingSides));
}

QToolBar* AToolBar::GetToolBar() const
{
    return Bar();
}

QToolBar* AToolBar::Bar() const
{
    return bar.As<QToolBar>();
}

QAction* AToolBar::FindButton(int commandId) const
{
    // Id 0 is excluded because it marks separators, and a search for it would otherwise return
    // one.
    for (std::size_t i = 0; i < actions.size() && i < itemIds.size(); ++i)
        if (itemIds[i] == commandId && commandId != 0)
            return actions[i];
    return nullptr;
}

bool AToolBar::IsVisible() const
{
    // isHidden tells whether the bar itself was hidden, so a bar in a frame not yet on screen
    // still counts as visible.
    return bar && !Bar()->isHidden();
}

void AToolBar::ShowBar(bool show)
{
    if (bar)
        Bar()->setVisible(show);
}

bool AToolBar::IsFloating() const
{
    return bar && Bar()->isFloating();
}

platform::WindowHandle AToolBar::GetFloatingWindow() const
{
    return bar && Bar()->isFloating() && !Bar()->isHidden() ? platform::HandleOf(Bar()) : nullptr;
}

void AToolBar::SetStateName(const char* name)
{
    if (bar)
        Bar()->setObjectName(platform::ToQString(name ? name : ""));
}

void AToolBar::UpdateButtons(const std::function<std::pair<bool, bool>(int commandId)>& state)
{
    for (std::size_t i = 0; i < actions.size() && i < itemIds.size(); ++i) {
        if (itemIds[i] == 0)
            continue;
        const auto [enabled, checked] = state(itemIds[i]);
        actions[i]->setEnabled(enabled);
        // A button is checkable just while it is checked. Checkable is set first, because Qt does
        // not show an action as checked unless it is checkable.
        actions[i]->setCheckable(checked);
        actions[i]->setChecked(checked);
    }
}

namespace framework {

QMainWindow* FrameDockWindow(const AMainFrame& frame)
{
    return qobject_cast<QMainWindow*>(frame.GetFrameWidget());
}

bool DockControlBar(QMainWindow* frame, AToolBar& bar, unsigned side)
{
    // Masking with the allowed sides refuses the others: asking for top on a bar limited to left
    // leaves 0 and so no area.
    const std::optional<Qt::ToolBarArea> area = AreaOf(side & bar.GetDockingSides());
    QToolBar* toolBar = bar.GetToolBar();
    if (!frame || !toolBar || !area)
        return false;
    // Read before docking and restored after it, so that moving a bar does not reveal a hidden
    // one.
    const bool visible = !toolBar->isHidden();
    frame->addToolBar(*area, toolBar);
    toolBar->setVisible(visible);
    return true;
}

bool DockControlBarNextTo(QMainWindow* frame, AToolBar& bar, AToolBar& neighbour)
{
    QToolBar* toolBar = bar.GetToolBar();
    QToolBar* left = neighbour.GetToolBar();
    // The neighbour must already have a place in this frame, and a bar cannot be put next to
    // itself.
    if (!frame || !toolBar || !left || toolBar == left || frame->toolBarArea(left) == Qt::NoToolBarArea)
        return false;
    const bool visible = !toolBar->isHidden();
    // Qt inserts before a bar: put the bar before its neighbour, then the neighbour
    // before it, which leaves the two side by side in the neighbour's row.
    frame->insertToolBar(left, toolBar);
    // With N as the neighbour and B as the bar, the row goes from N to B N, and this call turns it
    // into N B.
    frame->insertToolBar(toolBar, left);
    toolBar->setVisible(visible);
    return true;
}

}  // namespace framework
