#include "cmn/framework/WorkGate.h"

#include "platform/ApplicationKeyState.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <bitset>
#include <cstddef>
#include <utility>
#include <vector>

namespace framework {

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture: return true;
    default: return false;
    }
}

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// The top-level widget an event to `receiver` goes to; null for an object that is no
// window's (a shortcut's action).
QWidget* WindowOf(QObject* receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window();
    if (receiver->isWindowType()) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == receiver)
                return top;
    }
    return nullptr;
}

// Installed ahead of the application's other filters while work runs, and after it as
// long as a key it kept is held.
class InputGate : public QObject {
public:
    void Begin()
    {
        running = true;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                stood.emplace_back(top);
        // The key that started the work is down now: its repeats must not start it again.
        platform::KeyStateSource& keys = platform::GetKeyStateSource();
        for (int key = 0; key < kKeyCount; ++key)
            if (!IsMouseButton(key) && keys.IsKeyDown(key)) {
                held.set(static_cast<std::size_t>(key));
                released.reset(static_cast<std::size_t>(key));
            }
        Install();
    }
    void End()
    {
        running = false;
        stood.clear();
        if (held.none())
            Uninstall();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!IsInput(type))
            return false;
        bool drop = running && Keeps(WindowOf(watched));
        if (IsKeyEvent(type))
            drop = TakeKey(static_cast<const QKeyEvent&>(*event), drop) || drop;
        if (!running && held.none())
            Uninstall();
        if (!drop)
            return false;
        // An override taken means no shortcut: the key then comes as a key press, dropped.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }

private:
    static constexpr int kKeyCount = 256;

    static bool IsMouseButton(int key)
    {
        return key == platform::kVkLeftButton || key == platform::kVkRightButton || key == platform::kVkMiddleButton ||
               key == platform::kVkXButton1 || key == platform::kVkXButton2;
    }

    // Whether input to `window` waits out the work: every window that stood when it
    // began, and the main window with its panes and bars; the work's own boxes and
    // questions (dialogs) and their popups take it.
    bool Keeps(QWidget* window) const
    {
        if (window == nullptr)
            return true;
        for (const QPointer<QWidget>& old : stood)
            if (old == window)
                return true;
        const Qt::WindowType kind = window->windowType();
        return kind != Qt::Dialog && kind != Qt::Sheet && kind != Qt::Popup;
    }

    // Notes the key of a key event the gate keeps (`kept`), and when a held key was let
    // go; true when the event is a repeat of a held key, which goes nowhere. The display's
    // repeat is not always marked as one: it may come as a release and a press at one and
    // the same time. A key event without a time (0: made by the program, as the event
    // player makes them) is no display's repeat unless marked.
    bool TakeKey(const QKeyEvent& key, bool kept)
    {
        const int code = VirtualKeyOf(key);
        if (code <= 0 || code >= kKeyCount)
            return false;
        const auto bit = static_cast<std::size_t>(code);
        if (key.type() == QEvent::KeyRelease) {
            if (held.test(bit) && !key.isAutoRepeat()) {
                released.set(bit);
                releasedAt[bit] = key.timestamp();
            }
            return held.test(bit) && key.isAutoRepeat();
        }
        if (kept) {
            held.set(bit);
            released.reset(bit);
            return false;
        }
        if (!held.test(bit))
            return false;
        if (key.isAutoRepeat() || (released.test(bit) && key.timestamp() != 0 && key.timestamp() == releasedAt[bit]))
            return true;
        // A fresh press once the work has ended is the person's new wish.
        if (!running) {
            held.reset(bit);
            released.reset(bit);
        }
        return false;
    }

    void Install()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr)
            return;
        // Installed last, the gate is asked first; the key state still reads every key.
        application->removeEventFilter(this);
        application->installEventFilter(this);
        installed = true;
        platform::WatchKeysFirst();
    }
    void Uninstall()
    {
        if (!installed)
            return;
        installed = false;
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

    bool running = false;
    bool installed = false;
    std::vector<QPointer<QWidget>> stood;
    std::bitset<kKeyCount> held;
    // The held keys let go since, and when.
    std::bitset<kKeyCount> released;
    std::array<quint64, kKeyCount> releasedAt {};
};

struct GateState {
    int depth = 0;
    InputGate* gate = nullptr;
    std::vector<std::function<void()>> afterWork;
};

GateState& State()
{
    static GateState state;
    return state;
}

InputGate& Gate()
{
    GateState& state = State();
    // The gate lives as long as the program: the application's filter list may hold it
    // until the application goes.
    if (state.gate == nullptr)
        state.gate = new InputGate();
    return *state.gate;
}

}  // namespace

WorkScope::WorkScope()
{
    if (State().depth++ == 0)
        Gate().Begin();
}

WorkScope::~WorkScope()
{
    GateState& state = State();
    if (--state.depth > 0)
        return;
    Gate().End();
    std::vector<std::function<void()>> then = std::exchange(state.afterWork, {});
    for (std::function<void()>& each : then)
        each();
}

bool IsWorkRunning()
{
    return State().depth > 0;
}

void AfterWork(std::function<void()> then)
{
    if (!then)
        return;
    if (!IsWorkRunning()) {
        then();
        return;
    }
    State().afterWork.push_back(std::move(then));
}

}  // namespace framework
