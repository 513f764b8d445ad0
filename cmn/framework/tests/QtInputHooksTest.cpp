/*
 * Tests the Qt side of input recording and playback against a real window with one child widget.
 * For playback, the fixture writes a script file, lets the manager open it and steps the player on
 * a clock it moves by hand; the child's log then shows what Qt delivered. For recording, the tests
 * start the manager, let the player watch, and send Qt events to the native window, so that they
 * take the usual way down to the child; the manager's event list is then compared as text. The
 * site passes hook requests on to the hooks, and the hooks ask the widget host for coordinates and
 * time, so these objects depend on one another and must be built in the fixture's order.
 */
#include "cmn/framework/QtInputHooks.h"

#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "platform/ApplicationKeyState.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace {

// A window whose child logs the input it receives.
class InputLog : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::string> log;

protected:
    void mousePressEvent(QMouseEvent* e) override { Log("press", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Log("release", e); }
    void mouseMoveEvent(QMouseEvent* e) override { Log("move", e); }
    // Keys are logged with the modifiers carried by the event itself, so the log shows what Qt
    // delivered and not the state of a real keyboard.
    void keyPressEvent(QKeyEvent* e) override { log.push_back("key " + Keys(e->key(), e->modifiers())); }
    void keyReleaseEvent(QKeyEvent* e) override { log.push_back("up " + Keys(e->key(), e->modifiers())); }

private:
    // Positions are relative to the child, which fills the window from 0,0, so they equal the
    // frame coordinates of a script. Control is the one modifier shown for the mouse.
    void Log(const char* what, QMouseEvent* e)
    {
        const QPoint p = e->position().toPoint();
        log.push_back(std::string(what) + " " + std::to_string(p.x()) + "," + std::to_string(p.y()) +
                      ((e->modifiers() & Qt::ControlModifier) ? " ctrl" : ""));
    }
    static std::string Keys(int key, Qt::KeyboardModifiers modifiers)
    {
        // Qt's codes for letter keys equal their capital ASCII letters, so Qt::Key_S becomes "S".
        // Qt::Key_Alt lies far above the range of a char and needs its own word; another such key
        // would need one too.
        std::string text = key == Qt::Key_Alt ? "Alt" : std::string(1, static_cast<char>(key));
        if (modifiers & Qt::ControlModifier)
            text += "+ctrl";
        if (modifiers & Qt::AltModifier)
            text += "+alt";
        return text;
    }
};

// The frame is the window's client area.
class WidgetHost : public HooksHost {
public:
    explicit WidgetHost(QWidget& window) : window(window) {}
    // World and frame coordinates are the same here, so a script needs no view scale to be worked
    // out.
    bool WorldToScreen(int& x, int& y) override { return FrameToScreen(x, y); }
    bool ScreenToWorld(int& x, int& y) override { return ScreenToFrame(x, y); }
    bool FrameToScreen(int& x, int& y) override
    {
        const QPoint p = window.mapToGlobal(QPoint(x, y));
        x = p.x();
        y = p.y();
        return true;
    }
    bool ScreenToFrame(int& x, int& y) override
    {
        const QPoint p = window.mapFromGlobal(QPoint(x, y));
        x = p.x();
        y = p.y();
        return true;
    }
    bool IsInActiveView(int x, int y) override { return IsInMainWindow(x, y); }
    bool IsInMainWindow(int x, int y) override { return window.rect().contains(window.mapFromGlobal(QPoint(x, y))); }
    // Time stands still until a test moves it, which keeps playback independent of the speed of
    // the machine.
    std::uint32_t TickCount() override { return now; }
    std::uint32_t DoubleClickTime() override { return 500; }
    bool CheckPause() override { return false; }
    bool IsApplicationWindow(const void* w) override { return w != nullptr; }
    bool IsDocumentViewWindow(const void*) override { return false; }
    bool IsRecordingToolWindow(const void*) override { return false; }
    bool IsForegroundApplicationWindow() override { return true; }
    void ShowSystemCursor() override {}
    QWidget& window;
    std::uint32_t now = 1000;
};

// Hands the hook requests to the Hooks object under test in place of the fake site's own answers.
// The pointer is null until the fixture's constructor body sets it, because the hooks are built
// after the site; no recording or playback may start before that.
class QtHookedSite : public testsupport::FakeEventRecordSite {
public:
    bool InstallPlaybackHook() override { return hooks->InstallPlaybackHook(); }
    bool RemovePlaybackHook() override { return hooks->RemovePlaybackHook(); }
    bool InstallRecordHook() override { return hooks->InstallRecordHook(); }
    bool RemoveRecordHook() override { return hooks->RemoveRecordHook(); }
    Hooks* hooks = nullptr;
};

// Holds the window, the hooks and the manager for one test. The order of the fields matters: the
// application must exist before the first widget, the child needs its window, and the manager,
// hooks and player each take references to objects declared above them. Destruction runs the other
// way round, so the referring objects go first.
class QtInputHooksTest : public ::testing::Test {
protected:
    QtInputHooksTest()
    {
        window.resize(300, 200);
        window.move(40, 30);
        child.setGeometry(0, 0, 300, 200);
        child.setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        child.setFocus();
        // Lets Qt handle the pending show, activation and focus events, so that the window is set
        // up before a test sends input.
        QApplication::processEvents();
        site.hooks = &hooks;
        SetEventRecordWindows(&host);
    }
    // Runs before the fields are destroyed, so the event records no longer point to the host when
    // it goes away.
    ~QtInputHooksTest() override { SetEventRecordWindows(nullptr); }

    // Plays the lines through the pump, stepping it with the host's clock.
    void Play(const std::string& lines)
    {
        testsupport::WriteFileBytes(folder.File("p.evr"), "EventRecording\n" + lines);
        ASSERT_TRUE(manager.PlayFile(folder.File("p.evr").c_str()));
        // A step returns the milliseconds to wait, and a negative value ends the loop. The wait is
        // added to the host's clock instead of being slept: from 1000, a wait of 50 makes the next
        // step see 1050. The limit of 100 steps turns a playback that does not end into a failure
        // instead of a hang.
        for (int step = 0; step < 100; ++step) {
            const int wait = player.Step();
            if (wait < 0)
                return;
            host.now += static_cast<std::uint32_t>(wait);
        }
        FAIL() << "the playback did not end";
    }

    // Declared first so that the application object is created before the widgets below; Qt does
    // not allow a QWidget without one. The comma expression gives the field a value after the
    // call.
    bool qtReady = (testsupport::EnsureQtApplication(), true);
    testsupport::TempDir folder;
    QWidget window;
    InputLog child{&window};
    WidgetHost host{window};
    QtHookedSite site;
    testsupport::PlainEventRecordMgr manager{site};
    Hooks hooks{manager, host};
    QtInputHooks player{hooks};
};

TEST_F(QtInputHooksTest, PlayedClicksAndKeysReachTheWidgetsUnderThemAndTheFocus)
{
    // The script has no line for a move, yet the log must show one to 150,120 ahead of the release
    // there. The whole log is compared, so an extra event, such as a logged release of S, would
    // fail the test too.
    Play("LeftDownWith 100 Frame 100 Frame Ctrl\nLeftUp 150 Frame 120 Frame\nKeys \"{Ctrl+S}{Alt+F}\"\n");
    // Ctrl stays down until a played key sets the keyboard anew.
    EXPECT_EQ(child.log,
              (std::vector<std::string>{"press 100,100 ctrl", "move 150,120 ctrl", "release 150,120 ctrl",
                                        "key S+ctrl", "key Alt+alt", "key F+alt", "up Alt"}));
    EXPECT_TRUE(manager.IsIdle());
    // A modifier left behind here would leak into input handled after the playback.
    EXPECT_EQ(player.Modifiers(), Qt::NoModifier);
}

TEST_F(QtInputHooksTest, InputReachingTheWindowIsRecorded)
{
    testsupport::FakeKeyState keys;
    ASSERT_TRUE(manager.StartRecording(folder.File("r.evr").c_str()));
    // The player has to watch before the first event is sent, or the recording would miss it.
    player.Watch();
    // The native window exists because the fixture has shown the widget; before that,
    // windowHandle() may return null. Sending to it rather than to the child makes Qt find the
    // receiving widget itself.
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF local(20, 30);
    // Derived from the local point, so the two agree wherever the window was placed on the screen.
    // The recorded line must come back to 20,30 in the frame.
    const QPointF global = handle->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    // The buttons argument is the state after the event, so it holds the left button for the press
    // and none for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
    // The press of Shift alone must add no line: the expected list goes straight from the mouse
    // release to Q.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(handle, &shift);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QCoreApplication::sendEvent(handle, &key);
    std::vector<std::string> lines;
    for (const auto& event : manager.Events())
        lines.push_back(event->Format());
    EXPECT_EQ(lines, (std::vector<std::string>{"LeftDown 20 Frame 30 Frame", "LeftUp 20 Frame 30 Frame",
                                               "Keys \"{Q}\""}));
    // The widget got its input too.
    EXPECT_EQ(child.log.front(), "press 20,30");
    // Ends the recording while the hooks, the player and the window still exist.
    manager.CancelRecording();
}

}  // namespace

namespace {

// Installs a key state of the application's input for one test.
struct InstalledKeyState {
    InstalledKeyState() { platform::SetKeyStateSource(&keys); }
    // The destructor body runs before the field is destroyed, so the source is taken away while
    // the object it points to is still alive.
    ~InstalledKeyState() { platform::SetKeyStateSource(nullptr); }
    platform::ApplicationKeyState keys;
};

// Checks that Caps Lock is worked out from the events themselves. Q arrives as "Q" without Shift,
// so Caps Lock must be on (1). Its next press turns it off, and W arrives as "w" (0). The press
// after that turns it on again for E and R (1, 1). The strokes with Caps Lock on are expected with
// Shift in their text.
TEST_F(QtInputHooksTest, RecordedKeyStrokesCarryTheStateTheApplicationsInputLeft)
{
    InstalledKeyState state;
    ASSERT_TRUE(manager.StartRecording(folder.File("r.evr").c_str()));
    player.Watch();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const char* text) {
        QKeyEvent event(type, key, modifiers, QString::fromLatin1(text));
        QCoreApplication::sendEvent(handle, &event);
    };
    // Caps Lock was on before the program started: the first capital typed tells.
    send(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "Q");
    send(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "Q");
    send(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, "");
    send(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier, "");
    send(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, "w");
    send(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, "w");
    send(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, "");
    send(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier, "");
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, "");
    // With Control down the text is a control character, 5 for E as the fifth letter and 18 for R,
    // which has no case. The Caps Lock state must therefore come from the earlier events.
    send(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, "\x05");
    // One event that reaches the window twice is one key stroke.
    QKeyEvent twice(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, "\x12");
    QCoreApplication::sendEvent(handle, &twice);
    QCoreApplication::sendEvent(handle, &twice);
    std::vector<std::string> lines;
    std::vector<int> capsLock;
    for (const auto& event : manager.Events()) {
        lines.push_back(event->Format());
        // Events of other kinds would add a line but no Caps Lock value. Both lists are expected
        // to have four entries, so the recording must hold key strokes and nothing else.
        if (const auto* stroke = dynamic_cast<const KeyStrokeEvent*>(event.get()))
            capsLock.push_back(stroke->capsLock);
    }
    EXPECT_EQ(capsLock, (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Keys \"{Shift+Q}\"", "Keys \"{W}\"", "Keys \"{Ctrl+Shift+E}\"",
                                               "Keys \"{Ctrl+Shift+R}\""}));
    manager.CancelRecording();
}

}  // namespace
