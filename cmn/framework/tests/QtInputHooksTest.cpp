#include "cmn/framework/QtInputHooks.h"

#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/VirtualKeys.h"
#include "cmn/framework/tests/EventRecordFixture.h"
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

TEST(VirtualKeys, QtKeysMapToTheUnshiftedKeysCode)
{
    const struct {
        int qt;
        Qt::KeyboardModifiers modifiers;
        int vk;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_Percent, Qt::ShiftModifier, '5'},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Plus, Qt::NoModifier, 187},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Period, Qt::KeypadModifier, 110},
        // Num Lock off: the pad's keys send the navigation keys' codes.
        {Qt::Key_Left, Qt::KeypadModifier, 0x25},
        {Qt::Key_Home, Qt::KeypadModifier, 0x24},
        {Qt::Key_Clear, Qt::KeypadModifier, 0x0C},
        {Qt::Key_Delete, Qt::KeypadModifier, 0x2E},
        {Qt::Key_Colon, Qt::ShiftModifier, 186},
        {Qt::Key_Question, Qt::ShiftModifier, 191},
        {Qt::Key_BraceRight, Qt::ShiftModifier, 221},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 222},
        {Qt::Key_F13, Qt::NoModifier, 124},
        {Qt::Key_F24, Qt::NoModifier, 135},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Pause, Qt::NoModifier, 0x13},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qt, c.modifiers), c.vk) << std::hex << c.qt;

    // Every code that has a Qt key comes back as itself.
    for (int vk = 1; vk < 255; ++vk) {
        Qt::KeyboardModifiers extra;
        const int qt = QtKeyOf(vk, &extra);
        if (qt != 0) {
            EXPECT_EQ(VirtualKeyOf(qt, extra), vk) << vk;
        }
    }
}

// A window whose child logs the input it receives.
class InputLog : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::string> log;

protected:
    void mousePressEvent(QMouseEvent* e) override { Log("press", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Log("release", e); }
    void mouseMoveEvent(QMouseEvent* e) override { Log("move", e); }
    void keyPressEvent(QKeyEvent* e) override { log.push_back("key " + Keys(e->key(), e->modifiers())); }
    void keyReleaseEvent(QKeyEvent* e) override { log.push_back("up " + Keys(e->key(), e->modifiers())); }

private:
    void Log(const char* what, QMouseEvent* e)
    {
        const QPoint p = e->position().toPoint();
        log.push_back(std::string(what) + " " + std::to_string(p.x()) + "," + std::to_string(p.y()) +
                      ((e->modifiers() & Qt::ControlModifier) ? " ctrl" : ""));
    }
    static std::string Keys(int key, Qt::KeyboardModifiers modifiers)
    {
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

class QtHookedSite : public testsupport::FakeEventRecordSite {
public:
    bool InstallPlaybackHook() override { return hooks->InstallPlaybackHook(); }
    bool RemovePlaybackHook() override { return hooks->RemovePlaybackHook(); }
    bool InstallRecordHook() override { return hooks->InstallRecordHook(); }
    bool RemoveRecordHook() override { return hooks->RemoveRecordHook(); }
    Hooks* hooks = nullptr;
};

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
        QApplication::processEvents();
        site.hooks = &hooks;
        SetEventRecordWindows(&host);
    }
    ~QtInputHooksTest() override { SetEventRecordWindows(nullptr); }

    // Plays the lines through the pump, stepping it with the host's clock.
    void Play(const std::string& lines)
    {
        testsupport::WriteFileBytes(folder.File("p.evr"), "EventRecording\n" + lines);
        ASSERT_TRUE(manager.PlayFile(folder.File("p.evr").c_str()));
        for (int step = 0; step < 100; ++step) {
            const int wait = player.Step();
            if (wait < 0)
                return;
            host.now += static_cast<std::uint32_t>(wait);
        }
        FAIL() << "the playback did not end";
    }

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
    Play("LeftDownWith 100 Frame 100 Frame Ctrl\nLeftUp 150 Frame 120 Frame\nKeys \"{Ctrl+S}{Alt+F}\"\n");
    // Ctrl stays down until a played key sets the keyboard anew.
    EXPECT_EQ(child.log,
              (std::vector<std::string>{"press 100,100 ctrl", "move 150,120 ctrl", "release 150,120 ctrl",
                                        "key S+ctrl", "key Alt+alt", "key F+alt", "up Alt"}));
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_EQ(player.Modifiers(), Qt::NoModifier);
}

TEST_F(QtInputHooksTest, InputReachingTheWindowIsRecorded)
{
    testsupport::FakeKeyState keys;
    ASSERT_TRUE(manager.StartRecording(folder.File("r.evr").c_str()));
    player.Watch();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF local(20, 30);
    const QPointF global = handle->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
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
    manager.CancelRecording();
}

}  // namespace
