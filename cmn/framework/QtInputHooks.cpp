/*
 * Turns Qt input into the hooks' recorded messages, and the hooks' played messages back into Qt
 * events. While recording, an application-wide event filter looks at mouse and key events on their
 * way to a top-level window and passes a message to Hooks without holding the event back. Playback
 * is a chain of single-shot timers: each step asks Hooks for the next message, waits if told to,
 * delivers it, and skips it at the start of the following step. The button and modifier state
 * carried from one delivered message to the next lives here, because each synthesized event has to
 * state it in full.
 */
#include "cmn/framework/QtInputHooks.h"

#include "platform/ApplicationKeyState.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

bool IsDown(const PlaybackMessage& message, int key)
{
    // The high bit of a key's byte marks it as down: 0x81 and 0x80 count as pressed, 0x01 does
    // not.
    return (message.keyboardState[static_cast<std::size_t>(key)] & 0x80) != 0;
}

Qt::KeyboardModifier ModifierOfKey(std::uint32_t key)
{
    switch (key) {
    case kVkShiftKey: return Qt::ShiftModifier;
    case kVkControlKey: return Qt::ControlModifier;
    case kVkAltKey: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

}  // namespace

QtInputHooks::QtInputHooks(Hooks& hooks) : m_hooks(hooks) {}

QtInputHooks::~QtInputHooks()
{
    // The application object may already be gone when this is destroyed, so it is checked before
    // the filter is taken off.
    if (m_watching && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void QtInputHooks::Watch()
{
    // Calling twice is harmless, but calling before the application object exists does nothing,
    // and Watch has to be called again later.
    if (m_watching || !QCoreApplication::instance())
        return;
    // Qt runs the most recently installed filter first, so this one goes in before the key watcher
    // is set up below.
    QCoreApplication::instance()->installEventFilter(this);
    m_watching = true;
    // A recorded key reads the key state its own event leaves.
    platform::WatchKeysFirst();
}

bool QtInputHooks::eventFilter(QObject* watched, QEvent* event)
{
    // Each input event reaches its top-level window once before the widgets see it.
    if (!m_hooks.IsRecordInstalled() || !watched->isWindowType())
        return QObject::eventFilter(watched, event);
    // The application's filters may see one dispatch twice: an input event is taken
    // once, compared with the input event seen just before it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    {
        // Events built one after another in the same place share an address: a press of
        // Ctrl and then of S must both count. Their key or button, or their time, differ.
        const auto* input = static_cast<QInputEvent*>(event);
        const int detail = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                               ? static_cast<QKeyEvent*>(event)->key()
                               : static_cast<int>(static_cast<QMouseEvent*>(event)->button());
        // The stored pointer is only compared, not followed, since the event it named may be gone
        // by now. All four values must match for an event to count as a repeat.
        if (event == m_lastInput && event->type() == m_lastInputType && detail == m_lastInputDetail &&
            input->timestamp() == m_lastInputTime)
            return QObject::eventFilter(watched, event);
        m_lastInput = event;
        m_lastInputType = event->type();
        m_lastInputDetail = detail;
        m_lastInputTime = input->timestamp();
        break;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
    CapturedMessage message;
    message.time = platform::GetTickCount();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool press = event->type() != QEvent::MouseButtonRelease;
        // A second press is a press: the hooks tell double clicks by their time.
        if (mouse->button() == Qt::LeftButton)
            message.message = press ? recmsg::kLeftButtonDown : recmsg::kLeftButtonUp;
        else if (mouse->button() == Qt::RightButton && event->type() != QEvent::MouseButtonDblClick)
            message.message = press ? recmsg::kRightButtonDown : recmsg::kRightButtonUp;
        else
            break;
        const QPoint global = mouse->globalPosition().toPoint();
        message.x = global.x();
        message.y = global.y();
        // The widget is looked up from the screen position because the watched object is only the
        // top-level window. It is null when none of the program's widgets lies there.
        QWidget* widget = QApplication::widgetAt(global);
        message.window = widget;
        m_hooks.OnRecordedMessage(message);
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key with no virtual key code gives 0 and is not recorded. Key releases pass the repeat
        // check above but have no case here, so only presses are recorded.
        const int code = VirtualKeyOf(*key);
        if (code == 0)
            break;
        message.message = (key->modifiers() & Qt::AltModifier) ? recmsg::kSysKeyDown : recmsg::kKeyDown;
        message.paramL = static_cast<std::uint32_t>(code);
        message.window = QApplication::focusWidget();
        m_hooks.OnRecordedMessage(message);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void QtInputHooks::StartPlayback()
{
    // A skip left over from an earlier playback would drop the first message of this one.
    m_needSkip = false;
    ScheduleStep(0);
}

// Keeps at most one timer pending, so starting playback while a step is already due does not
// create a second pump. The timer is bound to this object and dies with it.
void QtInputHooks::ScheduleStep(int wait)
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(wait, this, [this] {
        // Cleared before the step runs; otherwise the call below would see a pending timer and the
        // pump would stop after one message.
        m_scheduled = false;
        const int next = Step();
        if (next >= 0)
            ScheduleStep(next);
    });
}

// A message is skipped only after it was delivered. If GetNext asks for 120 ms, the step returns
// 120 with no skip; once the wait is 0, it delivers, sets m_needSkip and returns 0, and the next
// step skips before asking again.
int QtInputHooks::Step()
{
    if (!m_hooks.IsPlaybackInstalled())
        return -1;
    if (m_needSkip) {
        m_needSkip = false;
        m_hooks.Skip();
        // Skipping can end the playback, so the hook is checked a second time before another
        // message is requested.
        if (!m_hooks.IsPlaybackInstalled())
            return -1;
    }
    PlaybackMessage message;
    int wait = 0;
    if (!m_hooks.GetNext(message, &wait))
        return -1;
    if (wait > 0)
        return wait;
    Deliver(message);
    m_needSkip = true;
    return 0;
}

void QtInputHooks::Deliver(const PlaybackMessage& message)
{
    // A message carrying a keyboard state replaces the modifiers built up so far; otherwise they
    // stay as earlier key messages left them.
    if (message.applyKeyboardState) {
        m_modifiers = Qt::NoModifier;
        if (IsDown(message, kVkShiftKey))
            m_modifiers |= Qt::ShiftModifier;
        if (IsDown(message, kVkControlKey))
            m_modifiers |= Qt::ControlModifier;
        if (IsDown(message, kVkAltKey))
            m_modifiers |= Qt::AltModifier;
    }
    switch (message.message) {
    case recmsg::kKeyDown:
    case recmsg::kSysKeyDown:
    case recmsg::kKeyUp:
    case recmsg::kSysKeyUp: DeliverKey(message); break;
    case recmsg::kMouseMove:
    case recmsg::kLeftButtonDown:
    case recmsg::kLeftButtonUp:
    case recmsg::kRightButtonDown:
    case recmsg::kRightButtonUp: DeliverMouse(message); break;
    default: break;  // idle messages
    }
}

void QtInputHooks::DeliverMouse(const PlaybackMessage& message)
{
    const QPoint global(static_cast<int>(message.paramL), static_cast<int>(message.paramH));
    QWidget* widget = QApplication::widgetAt(global);
    // The event goes to the native window, not the widget, so Qt picks the receiving child itself,
    // as it does for real input.
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window)
        return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message.message) {
    case recmsg::kLeftButtonDown:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        // The held buttons change before the event is built, because Qt expects a press to list
        // its own button among those held and a release to leave it out.
        m_buttons |= button;
        break;
    case recmsg::kRightButtonDown:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        m_buttons |= button;
        break;
    case recmsg::kLeftButtonUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        m_buttons &= ~Qt::MouseButtons(button);
        break;
    case recmsg::kRightButtonUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        m_buttons &= ~Qt::MouseButtons(button);
        break;
    default: break;
    }
    const QPointF local = window->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, local, QPointF(global), button, m_buttons, m_modifiers);
    QCoreApplication::sendEvent(window, &event);
}

void QtInputHooks::DeliverKey(const PlaybackMessage& message)
{
    const bool press = message.message == recmsg::kKeyDown || message.message == recmsg::kSysKeyDown;
    // The modifier state is updated even if no widget can take the key, so later messages still
    // see it.
    if (const Qt::KeyboardModifier modifier = ModifierOfKey(message.paramL); modifier != Qt::NoModifier) {
        if (press)
            m_modifiers |= modifier;
        else
            m_modifiers &= ~Qt::KeyboardModifiers(modifier);
    }
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    Qt::KeyboardModifiers extra;
    // Some keys need a further modifier in the Qt event, which comes back in extra. A code without
    // a Qt key gives 0 and is dropped.
    const int key = QtKeyOf(static_cast<int>(message.paramL), &extra);
    if (key == 0)
        return;
    QString text;
    // A letter types its lower case unless Shift is held: S is 0x53, and 0x53 - 0x41 + 0x61 gives
    // 0x73, 's'. With Ctrl or Alt held the text stays empty, so the key acts as a command and
    // types nothing.
    if (key >= Qt::Key_A && key <= Qt::Key_Z && !(m_modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        text = QChar((m_modifiers & Qt::ShiftModifier) ? key : key - Qt::Key_A + 'a');
    else if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(m_modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        text = QChar(key);
    // Qt keeps a modifier key's own event with the state before it and turns it round.
    Qt::KeyboardModifiers modifiers = m_modifiers | extra;
    // Pressing Shift has just set it in m_modifiers, so the exclusive or takes it out and the
    // press carries no Shift. On release it was just cleared, so the event carries it.
    if (const Qt::KeyboardModifier own = ModifierOfKey(message.paramL); own != Qt::NoModifier)
        modifiers ^= own;
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &event);
}
