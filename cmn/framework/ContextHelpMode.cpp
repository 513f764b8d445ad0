#include "cmn/framework/ContextHelpMode.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

namespace framework {

namespace {

const char kHelpCommandProperty[] = "helpCommand";

// The command of the action under a click: a toolbar's button or a menu's item.
bool CommandAt(QObject* target, const QPoint& global, unsigned* command)
{
    QAction* action = nullptr;
    if (auto* button = qobject_cast<QToolButton*>(target))
        action = button->defaultAction();
    else if (auto* menu = qobject_cast<QMenu*>(target))
        action = menu->actionAt(menu->mapFromGlobal(global));
    bool ok = false;
    const int id = action ? action->data().toInt(&ok) : 0;
    if (!ok || id <= 0)
        return false;
    *command = static_cast<unsigned>(id);
    return true;
}

// The help command of the pane or bar that holds `target`, or 0.
unsigned HelpCommandOf(QObject* target)
{
    for (QObject* each = target; each; each = each->parent()) {
        bool ok = false;
        const int command = each->property(kHelpCommandProperty).toInt(&ok);
        if (ok && command > 0)
            return static_cast<unsigned>(command);
        if (auto* widget = qobject_cast<QWidget*>(each); widget && widget->isWindow())
            break;
    }
    return 0;
}

bool InDocumentWindow(QObject* target)
{
    for (QObject* each = target; each; each = each->parent()) {
        if (qobject_cast<QMdiSubWindow*>(each))
            return true;
    }
    return false;
}

// Closes the menus a click in the mode left open.
void CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
}

}  // namespace

void SetHelpCommand(QObject* window, int command)
{
    if (window)
        window->setProperty(kHelpCommandProperty, command);
}

class ContextHelpMode::Watcher : public QObject {
public:
    Watcher(unsigned frameContext, unsigned documentContext, ShowHelp show)
        : frameContext(frameContext), documentContext(documentContext), show(std::move(show))
    {
        QApplication::setOverrideCursor(QCursor(Qt::WhatsThisCursor));
        qApp->installEventFilter(this);
    }
    ~Watcher() override { Leave(); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool IsActive() const { return active; }
    // The pointer and the events are the user's again.
    void Leave()
    {
        if (!active)
            return;
        active = false;
        if (qApp)
            qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A click reaches the top-level window first, then the widget under it: the widget
        // tells what was hit.
        if (!active || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint global = mouse->globalPosition().toPoint();
            if (mouse->button() == Qt::LeftButton && OpensMenu(watched, global))
                return QObject::eventFilter(watched, event);
            Leave();
            CloseMenus();
            if (mouse->button() == Qt::LeftButton && show)
                show(ContextOf(watched, global));
            // The click asked for help; it does not act.
            return true;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                Leave();
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A click on the menu bar, or on a menu's item that opens a submenu, opens that menu.
    static bool OpensMenu(QObject* target, const QPoint& global)
    {
        if (qobject_cast<QMenuBar*>(target))
            return true;
        auto* menu = qobject_cast<QMenu*>(target);
        const QAction* action = menu ? menu->actionAt(menu->mapFromGlobal(global)) : nullptr;
        return action && action->menu();
    }

    unsigned ContextOf(QObject* target, const QPoint& global) const
    {
        unsigned command = 0;
        if (CommandAt(target, global, &command))
            return kCommandHelpBase + command;
        if (const unsigned pane = HelpCommandOf(target))
            return kCommandHelpBase + pane;
        if (documentContext != 0 && InDocumentWindow(target))
            return documentContext;
        return frameContext;
    }

    const unsigned frameContext;
    const unsigned documentContext;
    const ShowHelp show;
    bool active = true;
};

ContextHelpMode::ContextHelpMode(unsigned frameHelpContext) : frameContext(frameHelpContext) {}

ContextHelpMode::~ContextHelpMode() = default;

void ContextHelpMode::Enter(ShowHelp show)
{
    watcher.reset();
    watcher = std::make_unique<Watcher>(frameContext, documentContext, std::move(show));
}

void ContextHelpMode::Cancel()
{
    watcher.reset();
}

bool ContextHelpMode::IsActive() const
{
    return watcher && watcher->IsActive();
}

}  // namespace framework
