/*
 * Keeps a table of which keys and mouse buttons are down, and the state of the three lock keys,
 * from the Qt events that pass through the application. It installs itself as an event filter on
 * the application object, and each query tries again in case the application did not exist
 * earlier. Key events go to OnKey, while mouse and wheel events bring buttons and modifiers into
 * line with the flags they carry. Lock states are flipped on a press and then corrected by what
 * the key actually typed.
 */
#include "platform/ApplicationKeyState.h"

#include "platform/VirtualKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace platform {
namespace {

// X key symbols of the modifier keys' two sides (the native virtual key of Qt's X and
// Wayland key events).
constexpr unsigned kXkShiftL = 0xFFE1;
constexpr unsigned kXkShiftR = 0xFFE2;
constexpr unsigned kXkControlL = 0xFFE3;
constexpr unsigned kXkControlR = 0xFFE4;
constexpr unsigned kXkAltL = 0xFFE9;
constexpr unsigned kXkAltR = 0xFFEA;

// Ties a Qt modifier to its three virtual keys: the left side, the right side and a generic one
// that is down while either side is.
struct ModifierKeys {
    int qtKey;
    Qt::KeyboardModifier modifier;
    int generic;
    int left;
    int right;
    unsigned leftSymbol;
    unsigned rightSymbol;
};

constexpr ModifierKeys kModifiers[] = {
    {Qt::Key_Shift, Qt::ShiftModifier, kVkShift, kVkLeftShift, kVkRightShift, kXkShiftL, kXkShiftR},
    {Qt::Key_Control, Qt::ControlModifier, kVkControl, kVkLeftControl, kVkRightControl, kXkControlL, kXkControlR},
    {Qt::Key_Alt, Qt::AltModifier, kVkMenu, kVkLeftMenu, kVkRightMenu, kXkAltL, kXkAltR},
};

constexpr int kVkXButton1 = 0x05;
constexpr int kVkXButton2 = 0x06;

struct ButtonKey {
    Qt::MouseButton button;
    int virtualKey;
};

constexpr ButtonKey kButtons[] = {
    {Qt::LeftButton, kVkLeftButton},   {Qt::RightButton, kVkRightButton}, {Qt::MiddleButton, kVkMiddleButton},
    {Qt::BackButton, kVkXButton1},     {Qt::ForwardButton, kVkXButton2},
};

// Lets the sweep on losing the application's active state pass over the mouse buttons, which share
// the table with the keys.
bool IsButton(int virtualKey)
{
    for (const ButtonKey& button : kButtons)
        if (button.virtualKey == virtualKey)
            return true;
    return false;
}

// The keys the numeric pad sends with Num Lock off.
bool IsPadNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    // Key_Clear is what the pad's 5 sends with Num Lock off.
    case Qt::Key_Clear:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Does nothing yet if there is no application object; the first query after one exists installs
// the filter.
ApplicationKeyState::ApplicationKeyState()
{
    Watch();
}

ApplicationKeyState::~ApplicationKeyState()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
}

bool ApplicationKeyState::IsKeyDown(int virtualKey)
{
    Watch();
    // The range is tested before the table is read, so 0, negative codes and codes from 256 up are
    // simply not down.
    return virtualKey > 0 && virtualKey < 256 && Down(virtualKey);
}

// Only the three lock keys have a toggle state; any other key reports false.
bool ApplicationKeyState::IsKeyToggled(int virtualKey)
{
    Watch();
    switch (virtualKey) {
    case kVkCapital:
        return m_capsLock;
    case kVkNumLock:
        return m_numLock;
    case kVkScroll:
        return m_scrollLock;
    default:
        return false;
    }
}

void ApplicationKeyState::Watch()
{
    QCoreApplication* application = QCoreApplication::instance();
    // A filter already in place keeps its position; a different application object gets a new one.
    if (!application || m_watched == application)
        return;
    application->installEventFilter(this);
    m_watched = application;
}

// Qt asks the filter installed last first, and a filter that swallows an event hides it from the
// others. Unlike Watch, this one moves ahead even when already installed.
void ApplicationKeyState::WatchFirst()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // Installing a filter again moves it to the front.
    application->installEventFilter(this);
    m_watched = application;
}

bool ApplicationKeyState::eventFilter(QObject* watched, QEvent* event)
{
    // One input event may pass here several times (its window, its widget, the widget's
    // parents); every step below leaves the same state when repeated.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        OnKey(*static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event lists all buttons held, not just the one that changed, so a press or release
        // missed earlier is made good here.
        SyncButtons(mouse->buttons());
        SyncModifiers(mouse->modifiers());
        break;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        SyncButtons(wheel->buttons());
        SyncModifiers(wheel->modifiers());
        break;
    }
    // Buttons are left alone because the next mouse event restates them, and the lock states stay
    // because they outlast a key's release.
    case QEvent::ApplicationStateChange:
        // The releases of keys held now go to another program.
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            for (int key = 0; key < 256; ++key)
                if (!IsButton(key))
                    SetDown(key, false);
        break;
    default:
        break;
    }
    // The base class returns false, so watching never keeps an event from its receiver.
    return QObject::eventFilter(watched, event);
}

// Modifier keys are handled first and return early, so flags that lag behind the key itself cannot
// undo the side just set. Other keys bring the modifiers into line, then update their own entry
// and the locks.
void ApplicationKeyState::OnKey(const QKeyEvent& key, bool press)
{
    for (const ModifierKeys& keys : kModifiers) {
        if (key.key() == keys.qtKey) {
            const unsigned symbol = key.nativeVirtualKey();
            const bool isLeft = symbol == keys.leftSymbol;
            const bool isRight = symbol == keys.rightSymbol;
            // Symbol 0xFFE1 sets only the left Shift and 0xFFE2 only the right; a symbol that
            // matches neither sets both, since the side is unknown.
            if (isLeft || !isRight)
                SetDown(keys.left, press);
            if (isRight || !isLeft)
                SetDown(keys.right, press);
            // With both sides held, releasing one leaves the generic key down.
            SetDown(keys.generic, Down(keys.left) || Down(keys.right));
            return;
        }
    }
    SyncModifiers(key.modifiers());
    const int code = VirtualKeyOf(key);
    // A key without a virtual key code has no entry in the table and tells nothing about the
    // locks.
    if (code == 0)
        return;
    if (!press) {
        // A held key's repeats come as release and press pairs: it stays down.
        if (!key.isAutoRepeat())
            SetDown(code, false);
        return;
    }
    // This must be tested before SetDown below: on the first pass Caps Lock flips and is marked
    // down, so the same event passing again finds it down and does not flip it back.
    if (!Down(code) && !key.isAutoRepeat()) {
        if (code == kVkCapital)
            m_capsLock = !m_capsLock;
        else if (code == kVkNumLock)
            m_numLock = !m_numLock;
        else if (code == kVkScroll)
            m_scrollLock = !m_scrollLock;
    }
    SetDown(code, true);
    // Runs after the flip, so that what the key typed has the last word.
    CorrectLocks(key);
}

// A cleared flag releases both sides. A set flag changes nothing if a side is already down, so a
// known left Shift does not turn into both.
void ApplicationKeyState::SyncModifiers(Qt::KeyboardModifiers modifiers)
{
    for (const ModifierKeys& keys : kModifiers) {
        if (!(modifiers & keys.modifier)) {
            SetDown(keys.generic, false);
            SetDown(keys.left, false);
            SetDown(keys.right, false);
        } else if (!Down(keys.left) && !Down(keys.right)) {
            // Pressed while another program had the keyboard: the side is not known.
            SetDown(keys.generic, true);
            SetDown(keys.left, true);
            SetDown(keys.right, true);
        }
    }
}

void ApplicationKeyState::SyncButtons(Qt::MouseButtons buttons)
{
    for (const ButtonKey& button : kButtons)
        SetDown(button.virtualKey, (buttons & button.button) != 0);
}

void ApplicationKeyState::CorrectLocks(const QKeyEvent& key)
{
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    const int qtKey = key.key();
    const QString text = key.text();
    // Only a letter key that typed a single character tells about Caps Lock; with Control held the
    // text is a control character, which is neither case, and the state stays.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z && text.size() == 1) {
        const QChar c = text.front();
        const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        const bool lower = c >= QLatin1Char('a') && c <= QLatin1Char('z');
        // An "A" without Shift or an "a" with Shift means Caps Lock is on; an "A" with Shift means
        // it is off.
        if (upper || lower)
            m_capsLock = upper != shift;
    }
    // With Shift held the pad sends the other kind of key, whatever Num Lock says.
    if ((key.modifiers() & Qt::KeypadModifier) && !shift) {
        // Digits and the decimal sign from the pad mean Num Lock is on, its navigation keys mean
        // it is off, and its other keys leave the state alone.
        if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || qtKey == Qt::Key_Period || qtKey == Qt::Key_Comma)
            m_numLock = true;
        else if (IsPadNavigationKey(qtKey))
            m_numLock = false;
    }
}

void WatchKeysFirst()
{
    // If another kind of key state source is installed the cast gives null and nothing happens.
    if (auto* installed = dynamic_cast<ApplicationKeyState*>(&GetKeyStateSource()))
        installed->WatchFirst();
}

}  // namespace platform
