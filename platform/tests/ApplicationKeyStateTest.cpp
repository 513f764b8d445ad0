/*
 * Drives a key-state tracker with synthetic Qt key, mouse and application-state events and checks
 * which virtual keys it reports as down or toggled. The events go through
 * QCoreApplication::sendEvent to a plain widget, and the tracker is never handed one directly: it
 * picks them up from the application. Tests then read the state back, either as the full list of
 * down keys, which also catches keys that should not be down, or as the toggle state of one key.
 * The fixture is built afresh for each test, so no held key carries over.
 */
#include "platform/ApplicationKeyState.h"

#include "platform/VirtualKeys.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using platform::ApplicationKeyState;

class ApplicationKeyStateTest : public ::testing::Test {
protected:
    // Sends a key event to the widget as the application delivers it.
    void Key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}, bool autoRepeat = false, unsigned symbol = 0)
    {
        // The symbol goes in as the event's native virtual key, which is where the side of a
        // modifier can be told. The default 0 stands for an unknown side.
        QKeyEvent event(type, qtKey, modifiers, 0, symbol, 0, text, autoRepeat);
        QCoreApplication::sendEvent(&widget, &event);
    }
    void Stroke(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        Key(QEvent::KeyPress, qtKey, modifiers, text);
        Key(QEvent::KeyRelease, qtKey, modifiers, text);
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        // Position plays no part in these tests; the button that changed, the buttons now held and
        // the modifiers do.
        const QPointF at(5, 5);
        QMouseEvent event(type, at, at, at, button, buttons, modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // Lists the down keys in ascending code order, so expected lists must be sorted the same way.
    // Mouse buttons are included, as they have codes of their own (0x01, 0x02 and 0x04 below).
    std::vector<int> DownKeys()
    {
        std::vector<int> down;
        for (int vk = 1; vk < 256; ++vk)
            if (keys.IsKeyDown(vk))
                down.push_back(vk);
        return down;
    }

    // Members are built in the order they are declared. This one exists only to create the Qt
    // application before the widget, since a QWidget cannot be constructed without one.
    bool qtReady = (testsupport::EnsureQtApplication(), true);
    QWidget widget;
    ApplicationKeyState keys;
};

TEST_F(ApplicationKeyStateTest, EveryKeyOfTheTableGoesDownAndUp)
{
    int tried = 0;
    for (int vk = 1; vk < 255; ++vk) {
        Qt::KeyboardModifiers extra;
        const int qtKey = QtKeyOf(vk, &extra);
        // Codes without a Qt key cannot be sent as an event, so they are left out of the count as
        // well.
        if (qtKey == 0)
            continue;
        ++tried;
        Key(QEvent::KeyPress, qtKey, extra);
        std::vector<int> expected{vk};
        // For Shift (0x10) this gives 0x10, 0xA0 and 0xA1; for Ctrl (0x11) the offset is 2, giving
        // 0x11, 0xA2 and 0xA3.
        if (vk == 0x10 || vk == 0x11)  // Shift, Ctrl: a press of unknown side holds both sides
            expected = {vk, 0xA0 + (vk - 0x10) * 2, 0xA1 + (vk - 0x10) * 2};
        if (vk == 0x12)
            expected = {0x12, 0xA4, 0xA5};
        EXPECT_EQ(DownKeys(), expected) << "key " << vk;
        Key(QEvent::KeyRelease, qtKey, extra);
        EXPECT_EQ(DownKeys(), std::vector<int>{}) << "key " << vk;
    }
    // Guards against a table that answers 0 for nearly everything, with which the loop would pass
    // without testing much.
    EXPECT_GT(tried, 100);
    // The repeats of a held key keep it down until the last release.
    Key(QEvent::KeyPress, Qt::Key_X);
    // Auto-repeat arrives as release and press pairs marked as repeats, so this release must not
    // let the key go.
    Key(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, {}, true);
    Key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, {}, true);
    EXPECT_TRUE(keys.IsKeyDown('X'));
    Key(QEvent::KeyRelease, Qt::Key_X);
    EXPECT_FALSE(keys.IsKeyDown('X'));
    // Shift+5 sends "%", and releasing it after Shift sends 5: the same key.
    Key(QEvent::KeyPress, Qt::Key_Percent, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_5);
    EXPECT_FALSE(keys.IsKeyDown('5'));
}

// The symbols 0xFFE1 and 0xFFE2 are left and right Shift, 0xFFE3 and 0xFFE4 left and right Ctrl,
// 0xFFE9 left Alt. With a symbol given, only that side and the side-neutral code go down.
TEST_F(ApplicationKeyStateTest, ModifierSidesComeFromTheKeySymbol)
{
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 0xFFE1);  // left Shift
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x10, 0xA0}));
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 0xFFE2);  // and right Shift
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 0xFFE1);
    // The neutral code 0x10 stays down while either side is held; it goes up only with the second
    // release.
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x10, 0xA1}));
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 0xFFE2);
    EXPECT_EQ(DownKeys(), std::vector<int>{});
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, {}, false, 0xFFE4);
    Key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier | Qt::ControlModifier, {}, false, 0xFFE9);
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x11, 0x12, 0xA3, 0xA4}));
}

TEST_F(ApplicationKeyStateTest, MouseEventsSetTheButtonsAndCorrectTheModifiers)
{
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, {}, false, 0xFFE3);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x01, 0x11, 0xA2}));
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x02, 0x11, 0xA2}));
    // Ctrl was let go while another program had the keyboard; Shift pressed there.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, Qt::ShiftModifier);
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x04, 0x10, 0xA0, 0xA1}));
    // A key's own event corrects them too.
    Key(QEvent::KeyPress, Qt::Key_B, Qt::AltModifier);
    // The Alt flag brings 0x12 with both sides and the missing Shift flag clears 0x10, 0xA0 and
    // 0xA1. The middle button stays, because a key event says nothing of buttons.
    EXPECT_EQ(DownKeys(), (std::vector<int>{0x04, 0x12, 'B', 0xA4, 0xA5}));
}

// Each lock starts off. A full stroke turns it on, and the next press turns it off at once,
// without waiting for the release.
TEST_F(ApplicationKeyStateTest, LockKeysToggleOnEachPressThatFindsThemUp)
{
    const struct {
        int qtKey;
        int vk;
    } locks[] = {{Qt::Key_CapsLock, 0x14}, {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91}};
    for (const auto& lock : locks) {
        EXPECT_FALSE(keys.IsKeyToggled(lock.vk));
        Stroke(lock.qtKey);
        EXPECT_TRUE(keys.IsKeyToggled(lock.vk)) << lock.vk;
        // The next press turns it off; its repeats while it is held change nothing.
        Key(QEvent::KeyPress, lock.qtKey);
        EXPECT_FALSE(keys.IsKeyToggled(lock.vk)) << lock.vk;
        Key(QEvent::KeyPress, lock.qtKey, Qt::NoModifier, {}, true);
        Key(QEvent::KeyRelease, lock.qtKey, Qt::NoModifier, {}, true);
        Key(QEvent::KeyPress, lock.qtKey, Qt::NoModifier, {}, true);
        Key(QEvent::KeyRelease, lock.qtKey);
        EXPECT_FALSE(keys.IsKeyToggled(lock.vk)) << lock.vk;
    }
    // One press seen by the window, the widget and its parent toggles once.
    QWidget child(&widget);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    QCoreApplication::sendEvent(&child, &press);
    // No release comes between the deliveries, so this one finds the key already down and must not
    // toggle it again.
    QCoreApplication::sendEvent(&widget, &press);
    EXPECT_TRUE(keys.IsKeyToggled(0x14));
    // Other keys have no toggle state.
    Stroke(Qt::Key_Pause);
    Stroke(Qt::Key_A, Qt::NoModifier, "A");
    EXPECT_FALSE(keys.IsKeyToggled(0x13));
    EXPECT_FALSE(keys.IsKeyToggled('A'));
}

// Each row sets the two locks with strokes, sends one more key and states what the tracker must
// then believe. In the first row Caps Lock is thought off, but Q without Shift typed "Q", so it
// must really be on. Text that fits the known state, or tells nothing, leaves it unchanged.
TEST_F(ApplicationKeyStateTest, TypedTextTellsTheRealLockState)
{
    const struct {
        bool capsBefore;
        bool numBefore;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool caps;
        bool num;
    } cases[] = {
        // Caps Lock from a letter's case against Shift.
        {false, false, Qt::Key_Q, Qt::NoModifier, "Q", true, false},
        {false, false, Qt::Key_Q, Qt::ShiftModifier, "q", true, false},
        {true, false, Qt::Key_Q, Qt::NoModifier, "q", false, false},
        {true, false, Qt::Key_Q, Qt::ShiftModifier, "Q", false, false},
        // No letter text: nothing learnt.
        {true, false, Qt::Key_Q, Qt::ControlModifier, "\x11", true, false},
        {false, false, Qt::Key_1, Qt::NoModifier, "1", false, false},
        {true, false, Qt::Key_Eacute, Qt::NoModifier, "\xe9", true, false},
        // Num Lock from the keys of the pad.
        {false, false, Qt::Key_7, Qt::KeypadModifier, "7", false, true},
        {false, false, Qt::Key_Period, Qt::KeypadModifier, ".", false, true},
        {false, true, Qt::Key_Home, Qt::KeypadModifier, {}, false, false},
        {false, true, Qt::Key_Insert, Qt::KeypadModifier, {}, false, false},
        // The pad's operators send the same keys either way; Shift turns the pad over.
        {false, true, Qt::Key_Plus, Qt::KeypadModifier, "+", false, true},
        {false, true, Qt::Key_Home, Qt::KeypadModifier | Qt::ShiftModifier, {}, false, true},
        {false, false, Qt::Key_7, Qt::KeypadModifier | Qt::ShiftModifier, "7", false, false},
        // The main block's navigation keys say nothing of Num Lock.
        {false, true, Qt::Key_Home, Qt::NoModifier, {}, false, true},
    };
    for (const auto& c : cases) {
        // A new tracker per row starts with both locks off. The fixture's own tracker sees the
        // same events but carries its locks from row to row, so the checks below read this one.
        ApplicationKeyState state;
        if (c.capsBefore)
            Stroke(Qt::Key_CapsLock);
        if (c.numBefore)
            Stroke(Qt::Key_NumLock);
        // A row with {} has a null text pointer, which fromLatin1 turns into a null string, as for
        // a key that types nothing.
        Stroke(c.qtKey, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(state.IsKeyToggled(0x14), c.caps) << c.qtKey << " " << c.text;
        EXPECT_EQ(state.IsKeyToggled(0x90), c.num) << c.qtKey << " " << c.text;
    }
}

// When the application goes inactive its key releases go elsewhere, so held keys are dropped. The
// mouse button (0x01) stays down, and Caps Lock stays toggled although its key, still held here,
// goes up.
TEST_F(ApplicationKeyStateTest, LosingTheKeyboardReleasesHeldKeysOnly)
{
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, {}, false, 0xFFE3);
    Key(QEvent::KeyPress, Qt::Key_CapsLock, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
    EXPECT_EQ(DownKeys(), std::vector<int>{0x01});
    EXPECT_TRUE(keys.IsKeyToggled(0x14));
}

// Qt runs the filter installed last first, so the reader at first sees the state from before each
// event. The first "Q" therefore reads false, though it reveals Caps Lock on. After WatchFirst the
// tracker runs ahead: "q" reads false and the next "Q" reads true. Without that call the last two
// would read true and false.
TEST_F(ApplicationKeyStateTest, WatchingFirstLetsOtherFiltersReadTheStateTheirEventLeaves)
{
    // A filter installed later runs before ours, as the event recorder's would.
    struct Reader : QObject {
        explicit Reader(ApplicationKeyState& keys) : keys(keys) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Only presses are recorded, so each stroke adds one entry.
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Q)
                seen.push_back(keys.IsKeyToggled(0x14));
            return QObject::eventFilter(watched, event);
        }
        ApplicationKeyState& keys;
        std::vector<bool> seen;
    } reader(keys);
    QCoreApplication::instance()->installEventFilter(&reader);
    Stroke(Qt::Key_Q, Qt::NoModifier, "Q");
    keys.WatchFirst();
    Stroke(Qt::Key_Q, Qt::NoModifier, "q");
    Stroke(Qt::Key_Q, Qt::NoModifier, "Q");
    QCoreApplication::instance()->removeEventFilter(&reader);
    EXPECT_EQ(reader.seen, (std::vector<bool>{false, false, true}));
}

}  // namespace
