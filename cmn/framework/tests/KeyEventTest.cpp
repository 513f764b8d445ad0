/*
 * Feeds synthetic Qt key and mouse events to a bare widget and checks the modifier word that a
 * newly built KeyEvent then carries. The fixture registers an ApplicationKeyState as the
 * platform's key state source, so the events and each KeyEvent meet only through that shared
 * state. Steps build on one another within the test: locks and held keys gather first, then
 * releases take the held ones away.
 */
#include "cmn/framework/KeyEvent.h"

#include "platform/ApplicationKeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

class KeyEventTest : public ::testing::Test {
protected:
    // The body runs after the members exist, and the destructor body before they go, so the
    // registered pointer never outlives keys.
    KeyEventTest() { platform::SetKeyStateSource(&keys); }
    ~KeyEventTest() override { platform::SetKeyStateSource(nullptr); }

    void Key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const char* text = "", unsigned symbol = 0)
    {
        QKeyEvent event(type, qtKey, modifiers, 0, symbol, 0, QString::fromLatin1(text));
        QCoreApplication::sendEvent(&widget, &event);
    }
    void Stroke(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = "")
    {
        Key(QEvent::KeyPress, qtKey, modifiers, text);
        Key(QEvent::KeyRelease, qtKey, modifiers, text);
    }

    // Must stay declared above widget: members initialise in declaration order, and a QWidget
    // needs the application object first.
    bool qtReady = (testsupport::EnsureQtApplication(), true);
    QWidget widget;
    platform::ApplicationKeyState keys;
};

TEST_F(KeyEventTest, TheModifierWordFollowsTheApplicationsKeysLocksAndButtons)
{
    EXPECT_EQ(KeyEvent('A', 1, 0).modifiers, 0u);
    Stroke(Qt::Key_CapsLock);
    // No Num Lock key is ever sent; the kNumLock bit expected below rests on this keypad key
    // arriving as a digit.
    Stroke(Qt::Key_7, Qt::KeypadModifier, "7");  // Num Lock is on
    Stroke(Qt::Key_ScrollLock);
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, "", 0xFFE1);  // left Shift
    Key(QEvent::KeyPress, Qt::Key_Pause, Qt::ShiftModifier);
    const QPointF at(3, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget, &press);
    // Same arguments as the first KeyEvent, which had no modifiers, so the difference comes from
    // the tracked state.
    const KeyEvent held('A', 1, 0);
    EXPECT_EQ(held.modifiers, KeyEvent::kShift | KeyEvent::kLeftShift | KeyEvent::kNumLock | KeyEvent::kScrollLock |
                                  KeyEvent::kCapsLock | KeyEvent::kPause | KeyEvent::kRightButton);

    // Everything let go, Caps Lock pressed again: the locks alone stay.
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, at, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget, &release);
    Key(QEvent::KeyRelease, Qt::Key_Pause, Qt::ShiftModifier);
    // The event still names ShiftModifier, yet both Shift bits must be gone from the final word.
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, "", 0xFFE1);
    Stroke(Qt::Key_CapsLock);
    EXPECT_EQ(KeyEvent('A', 1, 0).modifiers, KeyEvent::kNumLock | KeyEvent::kScrollLock);
}

}  // namespace
