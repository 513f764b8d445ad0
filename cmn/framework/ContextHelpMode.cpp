#include "cmn/framework/ContextHelpMode.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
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

namespace {
DialogHelp g_dialogHelp;
}  // namespace

void SetDialogHelp(DialogHelp help)
{
    g_dialogHelp = std::move(help);
}

bool ShowDialogHelp(int helpId)
{
    if (!g_dialogHelp)
        return false;
    g_dialogHelp(ContextHelpMode::kResourceHelpBase + static_cast<unsigned>(helpId));
    return true;
}

class ContextHelpMode::Watcher : public QObject {
public:
    Watcher(unsigned frameContext, unsigned documentContext, ShowHelp show, Left left)
        : frameContext(frameContext), documentContext(documentContext), show(std::move(show)), left(std::move(left))
    {
        QApplication::setOverrideCursor(QCursor(Qt::WhatsThisCursor));
        qApp->installEventFilter(this);
    }
    // Going with its owner, the mode tells nobody.
    ~Watcher() override
    {
        left = nullptr;
        Leave();
        StopFiltering();
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool IsActive() const { return active; }
    // The pointer is the user's again; the events are too, unless a click's release is
    // still to come.
    void Leave()
    {
        if (!active)
            return;
        active = false;
        if (!clicked)
            StopFiltering();
        QApplication::restoreOverrideCursor();
        if (left)
            left();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A click reaches the top-level window first, then the widget under it: the widget
        // tells what was hit.
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        if (clicked)
            return TakeRelease(event);
        if (!active)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint global = mouse->globalPosition().toPoint();
            if (mouse->button() == Qt::LeftButton && OpensMenu(watched, global))
                return QObject::eventFilter(watched, event);
            // The click asks for help and does nothing else: its release is taken as well,
            // and the help opens once the click is over, so that nothing the help shows
            // (a message, a window) comes between the press and the release.
            clicked = true;
            asked = mouse->button() == Qt::LeftButton && show;
            if (asked)
                pendingContext = ContextOf(watched, global);
            Leave();
            CloseMenus();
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
    // After the click's press: its release is taken, then the help opens. Another press
    // first (the release went elsewhere) ends the wait and goes on as usual.
    bool TakeRelease(QEvent* event)
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress &&
            type != QEvent::MouseButtonDblClick)
            return false;
        clicked = false;
        StopFiltering();
        if (asked)
            QTimer::singleShot(0, qApp, [show = show, context = pendingContext] { show(context); });
        asked = false;
        return type == QEvent::MouseButtonRelease;
    }

    void StopFiltering()
    {
        if (filtering && qApp)
            qApp->removeEventFilter(this);
        filtering = false;
    }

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
    Left left;
    bool active = true;
    bool filtering = true;
    // A click ended the mode; its release is still to come.
    bool clicked = false;
    bool asked = false;
    unsigned pendingContext = 0;
};

ContextHelpMode::ContextHelpMode(unsigned frameHelpContext) : frameContext(frameHelpContext) {}

ContextHelpMode::~ContextHelpMode() = default;

void ContextHelpMode::Enter(ShowHelp show, Left left)
{
    Cancel();
    watcher = std::make_unique<Watcher>(frameContext, documentContext, std::move(show), std::move(left));
}

void ContextHelpMode::Cancel()
{
    if (watcher)
        watcher->Leave();
    watcher.reset();
}

bool ContextHelpMode::IsActive() const
{
    return watcher && watcher->IsActive();
}

}  // namespace framework
