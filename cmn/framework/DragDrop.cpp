#include "cmn/framework/DragDrop.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace framework {

namespace {

DragRunner& Runner()
{
    static DragRunner runner;
    return runner;
}

// The drop source of the running drag; null while none runs.
DropSource* g_running = nullptr;
bool g_dragRunning = false;
DropSource g_frameworkSource;
// Set once the drop source cancelled the running drag.
bool g_cancelled = false;

unsigned ButtonsOf(Qt::MouseButtons buttons)
{
    unsigned state = 0;
    if (buttons & Qt::LeftButton)
        state |= kDragLeftButton;
    if (buttons & Qt::RightButton)
        state |= kDragRightButton;
    if (buttons & Qt::MiddleButton)
        state |= kDragMiddleButton;
    return state;
}

// Asks the drop source at every key and button change of the window system's drag loop.
// The loop itself drops on the release and cancels on Escape; only a cancel the source
// decides by itself needs telling.
class DragWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            const bool escape = (event->type() == QEvent::KeyPress &&
                                 static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape);
            QueryRunningDrag(escape, ButtonsOf(QGuiApplication::mouseButtons()));
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Keeps the running drag's source for the length of one drag, also when the drag ends by
// an exception.
class RunningDrag {
public:
    explicit RunningDrag(DropSource* source) : previous(g_running), wasRunning(g_dragRunning)
    {
        g_running = source ? source : &g_frameworkSource;
        g_dragRunning = true;
        g_cancelled = false;
    }
    ~RunningDrag()
    {
        g_running = previous;
        g_dragRunning = wasRunning;
    }
    RunningDrag(const RunningDrag&) = delete;
    RunningDrag& operator=(const RunningDrag&) = delete;

private:
    DropSource* previous;
    bool wasRunning;
};

}  // namespace

DropSource::Answer DropSource::QueryContinueDrag(bool escapePressed, unsigned buttons)
{
    if (escapePressed)
        return kCancel;
    if ((buttons & (kDragLeftButton | kDragRightButton | kDragMiddleButton)) == 0)
        return kDrop;
    return kContinue;
}

DragRunner SetDragRunner(DragRunner runner)
{
    DragRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

bool IsDragRunning()
{
    return g_dragRunning;
}

DropSource::Answer QueryRunningDrag(bool escapePressed, unsigned buttons)
{
    if (!g_dragRunning || !g_running)
        return DropSource::kContinue;
    const DropSource::Answer answer = g_running->QueryContinueDrag(escapePressed, buttons);
    if (answer == DropSource::kCancel && !g_cancelled) {
        g_cancelled = true;
        QDrag::cancel();
    }
    return answer;
}

int RunDrag(QWidget* source, const char* format, const std::string& bytes, int allowedEffects,
            DropSource* dropSource)
{
    if (!format)
        return kDropEffectNone;
    RunningDrag running(dropSource);
    if (Runner())
        return Runner()(format, bytes, allowedEffects);
    if (!source)
        return kDropEffectNone;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QDrag drag(source);
    drag.setMimeData(data);
    Qt::DropActions actions;
    if (allowedEffects & kDropEffectCopy)
        actions |= Qt::CopyAction;
    if (allowedEffects & kDropEffectMove)
        actions |= Qt::MoveAction;
    // The window system's drag loop installs its own filter when it starts; a filter
    // installed after it sees the events first, so the watcher joins once the loop runs.
    DragWatcher watcher;
    QPointer<DragWatcher> watching(&watcher);
    QTimer::singleShot(0, &watcher, [watching] {
        if (watching && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(watching);
    });
    const Qt::DropAction done = drag.exec(actions);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(&watcher);
    if (g_cancelled)
        return kDropEffectNone;
    switch (done) {
    case Qt::CopyAction: return kDropEffectCopy;
    case Qt::MoveAction: return kDropEffectMove;
    default: return kDropEffectNone;
    }
}

}  // namespace framework
