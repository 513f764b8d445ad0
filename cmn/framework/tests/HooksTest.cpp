/*
 * Tests the playback and recording of input events against a fake screen, clock and set of
 * windows. For playback, Play loads a recording and PlayAll acts as the message pump: GetNext
 * gives a message and a wait, the clock moves on by that wait, and Skip steps past the message
 * once it has been delivered. For recording, captured messages go in through OnRecordedMessage and
 * are compared as formatted event lines. The manager is built on the site and the hooks on the
 * manager, while the site points back to the hooks, so both directions work.
 */
#include "cmn/framework/Hooks.h"

#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::MessageBoxChoice;

// Windows are told apart by address alone, so the numbers do not matter, but the four must stay
// separate objects.
const int kView = 1;
const int kFrame = 2;
const int kTool = 3;
const int kOtherProgram = 4;

// A main window at (100, 50) whose view maps world units 10:1 from the window's corner.
class FakeHost : public HooksHost {
public:
    // World (10, 20) lands on screen (101, 52). The integer division drops the last digit, so the
    // way back is exact only for multiples of 10.
    bool WorldToScreen(int& x, int& y) override { x = 100 + x / 10; y = 50 + y / 10; return true; }
    bool ScreenToWorld(int& x, int& y) override { x = (x - 100) * 10; y = (y - 50) * 10; return true; }
    bool FrameToScreen(int& x, int& y) override { x += 100; y += 50; return true; }
    bool ScreenToFrame(int& x, int& y) override { x -= 100; y -= 50; return true; }
    bool IsInActiveView(int x, int y) override { return x >= 100 && y >= 50 && x < 600 && y < 450; }
    bool IsInMainWindow(int x, int y) override { return x >= 100 && y >= 50 && x < 800 && y < 650; }
    std::uint32_t TickCount() override { return *now; }
    std::uint32_t DoubleClickTime() override { return 500; }
    bool CheckPause() override { return pause; }
    bool IsApplicationWindow(const void* w) override { return w != &kOtherProgram; }
    bool IsDocumentViewWindow(const void* w) override { return w == &kView; }
    bool IsRecordingToolWindow(const void* w) override { return w == &kTool; }
    bool IsForegroundApplicationWindow() override { return true; }
    void ShowSystemCursor() override { ++cursorShown; }

    std::uint32_t* now = nullptr;
    bool pause = false;
    int cursorShown = 0;
};

// The recorder's site with its hooks in place.
class HookedSite : public testsupport::FakeEventRecordSite {
public:
    bool InstallPlaybackHook() override
    {
        FakeEventRecordSite::InstallPlaybackHook();
        return hooks->InstallPlaybackHook();
    }
    bool RemovePlaybackHook() override
    {
        FakeEventRecordSite::RemovePlaybackHook();
        return hooks->RemovePlaybackHook();
    }
    bool InstallRecordHook() override { return hooks->InstallRecordHook(); }
    bool RemoveRecordHook() override { return hooks->RemoveRecordHook(); }
    Hooks* hooks = nullptr;
};

struct Played {
    std::uint32_t message;
    std::uint32_t x;
    std::uint32_t y;
    bool operator==(const Played&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Played& p)
{
    return out << std::hex << p.message << std::dec << "(" << p.x << "," << p.y << ")";
}

// Member order matters: the manager needs the site, and the hooks need the manager and the host.
// The clock and the site's pointer to the hooks are filled in by the constructor body, before a
// test can play anything.
class HooksTest : public ::testing::Test {
protected:
    HooksTest()
    {
        host.now = &site.now;
        site.hooks = &hooks;
        SetEventRecordWindows(&host);
    }
    ~HooksTest() override { SetEventRecordWindows(nullptr); }
    void Play(const std::string& lines)
    {
        testsupport::WriteFileBytes(folder.File("p.evr"), "EventRecording\n" + lines);
        ASSERT_TRUE(manager.PlayFile(folder.File("p.evr").c_str()));
    }
    // Runs the player to the end the way the Qt pump does, moving the clock by every wait.
    std::vector<Played> PlayAll()
    {
        std::vector<Played> played;
        bool needSkip = false;
        // The limit ends a playback that does not finish, where an open loop would hang the test.
        for (int step = 0; step < 200; ++step) {
            if (needSkip) {
                // A message is skipped on the pass after its delivery. The last Skip takes the
                // hook out, and the loop must then stop without another GetNext.
                needSkip = false;
                hooks.Skip();
                if (!hooks.IsPlaybackInstalled())
                    break;
            }
            PlaybackMessage message;
            int wait = 0;
            if (!hooks.GetNext(message, &wait))
                break;
            waits.push_back(wait);
            // A positive wait means the message is not due yet. It is not counted as played; the
            // clock moves and the next pass asks for it again.
            if (wait > 0) {
                site.now += static_cast<std::uint32_t>(wait);
                continue;
            }
            played.push_back({message.message, message.paramL, message.paramH});
            states.push_back(message);
            needSkip = true;
        }
        return played;
    }

    testsupport::TempDir folder;
    HookedSite site;
    FakeHost host;
    testsupport::PlainEventRecordMgr manager{site};
    Hooks hooks{manager, host};
    std::vector<int> waits;
    std::vector<PlaybackMessage> states;
};

TEST_F(HooksTest, ReleaseAwayFromThePressMovesThereFirst)
{
    // Frame (50, 70) is screen (150, 120), away from the press at (100, 100), so a move goes in
    // before the release. The right button's press gets no move although it is elsewhere, and its
    // release is on the same spot.
    Play("LeftDown 0 Frame 50 Frame\nLeftUp 50 Frame 70 Frame\nRightDown 10 View 20 View\nRightUp 10 View 20 View\n");
    EXPECT_EQ(PlayAll(), (std::vector<Played>{{recmsg::kLeftButtonDown, 100, 100},
                                              {recmsg::kMouseMove, 150, 120},
                                              {recmsg::kLeftButtonUp, 150, 120},
                                              {recmsg::kRightButtonDown, 101, 52},
                                              {recmsg::kRightButtonUp, 101, 52}}));
    // The last event played, the playback ends at once.
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_FALSE(hooks.IsPlaybackInstalled());
}

TEST_F(HooksTest, KeyStrokesCarryTheirModifiersAndAltIsPressedAroundTheKey)
{
    // Ctrl (0x11) travels only in the key table sent with S, while Alt (0x12) also gets a press
    // and a release of its own around F.
    Play("Keys \"{Ctrl+S}{Alt+F}\"\n");
    EXPECT_EQ(PlayAll(), (std::vector<Played>{{recmsg::kKeyDown, 'S', 0},
                                              {recmsg::kSysKeyDown, 0x12, 0},
                                              {recmsg::kSysKeyDown, 'F', 0},
                                              {recmsg::kSysKeyUp, 0x12, 0}}));
    ASSERT_EQ(states.size(), 4u);
    EXPECT_TRUE(states[0].applyKeyboardState);
    EXPECT_EQ(states[0].keyboardState[0x11], 0xFF);
    EXPECT_EQ(states[0].keyboardState[0x12], 0);
    EXPECT_EQ(states[1].keyboardState[0x12], 0xFF);
}

TEST_F(HooksTest, EachMessageWaitsTenMillisecondsAndTheIntervalAfterTheLastSkip)
{
    manager.SetPlaybackInterval(0.05f);
    Play("LeftDown 0 Frame 0 Frame\nLeftDoubleClick 0 Frame 0 Frame\nLeftDown 0 Frame 0 Frame\n");
    const std::vector<Played> played = PlayAll();
    ASSERT_EQ(played.size(), 3u);
    // The double click is played as a press at once.
    EXPECT_EQ(played[1].message, recmsg::kLeftButtonDown);
    // The interval of 0.05 seconds is 50 ms, and 10 ms more make 60. The third message is first
    // refused with that wait and then given with 0, so three messages leave four waits.
    EXPECT_EQ(waits, (std::vector<int>{0, 0, 60, 0}));
}

TEST_F(HooksTest, HeldPlaybackPlaysHoverMessagesEverySecondOneAfterAPause)
{
    Play("LeftDown 0 Frame 0 Frame\nLeftDown 1 Frame 1 Frame\n");
    // The hold keeps both queued events back and hover messages are given out in their place;
    // after the release the two events are still there to play.
    manager.HoldForDialog();
    PlaybackMessage message;
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        int wait = -1;
        ASSERT_TRUE(hooks.GetNext(message, &wait));
        EXPECT_EQ(message.message, recmsg::kMouseHover);
        held.push_back(wait);
        hooks.Skip();
    }
    EXPECT_EQ(held, (std::vector<int>{100, 0, 100, 0}));
    manager.ReleaseDialogHold();
    site.now += 1000;
    EXPECT_EQ(PlayAll().size(), 2u);
}

TEST_F(HooksTest, PauseStopsThePlaybackAndEmptiesTheQueue)
{
    Play("LeftDown 0 Frame 0 Frame\nLeftDown 1 Frame 1 Frame\nLeftDown 2 Frame 2 Frame\n");
    PlaybackMessage message;
    int wait = 0;
    ASSERT_TRUE(hooks.GetNext(message, &wait));
    // Skip is where the pause is noticed. Two events are still waiting at that point, and they are
    // thrown away, not kept for later.
    host.pause = true;
    hooks.Skip();
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_FALSE(hooks.IsPlaybackInstalled());
    EXPECT_TRUE(manager.Events().empty());
}

TEST_F(HooksTest, APositionOutsideItsWindowStopsThePlayback)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    // World x 9000 is screen 100 + 900 = 1000, beyond the view's right edge at 600. The press
    // before it has been played by then; the one after it is dropped.
    Play("LeftDown 0 Frame 0 Frame\nLeftDown 9000 View 0 View\nLeftDown 2 Frame 2 Frame\n");
    EXPECT_EQ(PlayAll().size(), 1u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 30903");
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_TRUE(manager.Events().empty());
}

TEST_F(HooksTest, RecordingKeepsButtonsAndKeysOfTheProgramsOwnWindows)
{
    testsupport::FakeKeyState keys;
    ASSERT_TRUE(manager.StartRecording(folder.File("r.evr").c_str()));
    auto capture = [&](std::uint32_t message, int x, int y, std::uint32_t time, const int* window,
                       std::uint32_t key = 0) {
        hooks.OnRecordedMessage({message, key, x, y, time, window});
    };
    // Three quick presses: press, double click, press.
    capture(recmsg::kLeftButtonDown, 110, 60, 1000, &kView);
    capture(recmsg::kLeftButtonUp, 110, 60, 1100, &kView);
    // Comes 200 ms after the first press and on the same spot, inside the 500 ms limit, so it is
    // recorded as a double click. Screen (110, 60) is world (100, 100).
    capture(recmsg::kLeftButtonDown, 110, 60, 1200, &kView);
    // Only 100 ms later but on another spot, so a plain press again. The window decides the units:
    // the point lies within the view's area, yet kFrame makes it Frame (200, 150).
    capture(recmsg::kLeftButtonDown, 300, 200, 1300, &kFrame);
    capture(recmsg::kRightButtonDown, 300, 200, 1400, &kTool);        // the recording tool's own
    capture(recmsg::kRightButtonDown, 300, 200, 1400, &kOtherProgram);
    capture(recmsg::kMouseMove, 300, 200, 1500, &kFrame);
    capture(recmsg::kKeyDown, 0, 0, 1600, &kFrame, 0x11);  // Ctrl alone
    // The message carries only S. Ctrl is read from the key state, so it must be down before the
    // capture and up again before the Pause key.
    keys.Press(0x11);
    capture(recmsg::kKeyDown, 0, 0, 1700, &kFrame, 'S');
    keys.Release(0x11);
    capture(recmsg::kKeyDown, 0, 0, 1800, &kFrame, 0x13);  // Pause: a suspend
    std::vector<std::string> lines;
    for (const auto& event : manager.Events())
        lines.push_back(event->Format());
    EXPECT_EQ(lines, (std::vector<std::string>{"LeftDown 100 View 100 View", "LeftUp 100 View 100 View",
                                               "LeftDoubleClick 100 View 100 View", "LeftDown 200 Frame 150 Frame",
                                               "Keys \"{Ctrl+S}\"", "Suspend"}));
}

}  // namespace
