#include "platform/KeyState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include <set>

namespace platform {
namespace {

// Watches the application's key events, since Qt answers only for modifiers and buttons.
class ApplicationKeyState : public QObject, public KeyStateSource {
public:
    bool IsKeyDown(int virtualKey) override
    {
        Watch();
        if (virtualKey == kVkLeftButton)
            return QGuiApplication::mouseButtons() & Qt::LeftButton;
        if (virtualKey == kVkRightButton)
            return QGuiApplication::mouseButtons() & Qt::RightButton;
        if (virtualKey == kVkMiddleButton)
            return QGuiApplication::mouseButtons() & Qt::MiddleButton;
        // Qt does not tell the left and right modifier keys apart.
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        if (virtualKey == kVkShift || virtualKey == kVkLeftShift || virtualKey == kVkRightShift)
            return modifiers & Qt::ShiftModifier;
        if (virtualKey == kVkControl || virtualKey == kVkLeftControl || virtualKey == kVkRightControl)
            return modifiers & Qt::ControlModifier;
        if (virtualKey == kVkMenu || virtualKey == kVkLeftMenu || virtualKey == kVkRightMenu)
            return modifiers & Qt::AltModifier;
        return m_down.count(virtualKey) > 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (const int code = VirtualKey(*key)) {
                if (event->type() == QEvent::KeyPress)
                    m_down.insert(code);
                else if (!key->isAutoRepeat())
                    m_down.erase(code);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static int VirtualKey(const QKeyEvent& key)
    {
        const bool keypad = key.modifiers() & Qt::KeypadModifier;
        switch (key.key()) {
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_Plus:
            return keypad ? kVkAdd : 0;
        case Qt::Key_Minus:
            return keypad ? kVkSubtract : 0;
        default:
            return 0;
        }
    }

    void Watch()
    {
        if (m_watching || !QCoreApplication::instance())
            return;
        QCoreApplication::instance()->installEventFilter(this);
        m_watching = true;
    }

    std::set<int> m_down;
    bool m_watching = false;
};

KeyStateSource* g_source = nullptr;

}  // namespace

KeyStateSource& GetKeyStateSource()
{
    static ApplicationKeyState* own = new ApplicationKeyState();
    return g_source ? *g_source : *own;
}

void SetKeyStateSource(KeyStateSource* source)
{
    g_source = source;
}

}  // namespace platform
