#include "cmn/framework/ContextHelpMode.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

namespace framework {

namespace {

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

}  // namespace

class ContextHelpMode::Watcher : public QObject {
public:
    Watcher(unsigned frameContext, ShowHelp show) : frameContext(frameContext), show(std::move(show))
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
        if (!active)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            Leave();
            if (mouse->button() == Qt::LeftButton) {
                unsigned command = 0;
                const unsigned context = CommandAt(watched, mouse->globalPosition().toPoint(), &command)
                                             ? kCommandHelpBase + command
                                             : frameContext;
                if (show)
                    show(context);
            }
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
    const unsigned frameContext;
    const ShowHelp show;
    bool active = true;
};

ContextHelpMode::ContextHelpMode(unsigned frameHelpContext) : frameContext(frameHelpContext) {}

ContextHelpMode::~ContextHelpMode() = default;

void ContextHelpMode::Enter(ShowHelp show)
{
    watcher.reset();
    watcher = std::make_unique<Watcher>(frameContext, std::move(show));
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
