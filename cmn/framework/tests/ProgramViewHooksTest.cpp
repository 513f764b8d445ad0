/*
 * Sends mouse and key events to a view that has just the program's default hooks, and checks who
 * receives them. A left press goes to the grid manager while that picks an origin, else to the
 * recorder while that waits for one, else to the tool. Key presses can run a command through the
 * key bindings. The recorder, key manager and configuration are reached through global pointers,
 * which a test sets and TearDown clears. Small fakes replace the tool, the timers, the keyboard
 * state and the grid's display site.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/GridDisplay.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The hooks a view gets when nobody installs its own: clicks and keys reach the grid
// manager's origin pick, the recorder's origin pick and the key bindings of the program.
namespace {

// Logs each button event it receives, so an empty log shows that a hook took the event before the
// tool.
class Tool : public ViewTool {
public:
    bool OnLButtonDown(const GenPoint&, bool) override
    {
        log.push_back("ldown");
        return false;
    }
    bool OnLButtonUp(const GenPoint&, bool) override
    {
        log.push_back("lup");
        return false;
    }
    bool OnRButtonDown(const GenPoint&, bool) override
    {
        log.push_back("rdown");
        return false;
    }
    bool OnRButtonUp(const GenPoint&, bool) override
    {
        log.push_back("rup");
        return false;
    }
    bool SnapsToGrid() const override { return false; }
    std::vector<std::string> log;
};

// Accepts a timer but never calls its function, so nothing in these tests depends on elapsed time.
class Timers : public framework::ViewTimers {
public:
    bool Start(std::uintptr_t, int, std::function<void()>) override { return true; }
    void Stop(std::uintptr_t) override {}
};

// Is the registered display site for as long as it lives. It has no port to draw on, and keeps the
// prompt and cursor settings in plain fields that a test can read.
class GridSite : public framework::GridDisplaySite {
public:
    GridSite() { framework::SetGridDisplaySite(this); }
    ~GridSite() override { framework::SetGridDisplaySite(nullptr); }
    APort* GetPort() override { return nullptr; }
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    std::uint32_t GridColour() override { return 0; }
    std::uint32_t CoarseGridColour() override { return 0; }
    void RepaintActiveView() override {}
    void SetPromptId(int id) override { prompt = id; }
    void ClearPrompt() override { prompt = 0; }
    bool IsViewCursorEnabled() override { return cursorEnabled; }
    // Answers the state before the call, so that a caller can restore it later.
    bool EnableViewCursor(bool on) override
    {
        const bool was = cursorEnabled;
        cursorEnabled = on;
        return was;
    }
    int GetCursorStyle() override { return cursorStyle; }
    void SetCursorStyle(int style) override { cursorStyle = style; }
    bool PollInterrupt() override { return false; }

    GenRect workspace{0, 0, 10000, 10000};
    int prompt = 0;
    bool cursorEnabled = false;
    int cursorStyle = 3;
};

// Collects the commands sent by key bindings. It installs no defaults, so the bindings in force
// are those a test sets.
class Frame : public KeyBindingFrame {
public:
    void SendCommand(int commandId) override { commands.push_back(commandId); }
    void InstallDefaultKeyBindings(KeybdMgr&) override {}
    std::vector<int> commands;
};

// Each name list is one longer than its command list because of the closing 0.
constexpr int kMenuCommands[] = {100, 101};
constexpr int kMenuNames[] = {14500, 14501, 0};
constexpr int kShortcutCommands[] = {200};
constexpr int kShortcutNames[] = {14503, 0};

// A 100 x 100 pixel view showing (0, 0)-(1000, 1000), 10 units a pixel, of a design whose
// grids are the program's grid manager: primary step 100, alternate step 50.
class ProgramViewHooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        ASSERT_TRUE(grids.CreateDefaultGrids(true));
        // Passing the grid count as position appends the new grid. The position goes in by
        // address, so the index used afterwards is whatever InsertGrid left there.
        int position = grids.GetGridCount();
        bool existed = false;
        ASSERT_TRUE(grids.InsertGrid(new GridDefinition{std::vector<std::int32_t>{100}}, &position, &existed));
        grids.SetCurrentGrid(position);
        position = grids.GetGridCount();
        ASSERT_TRUE(grids.InsertGrid(new GridDefinition{std::vector<std::int32_t>{100, 50}}, &position, &existed));
        grids.SetAlternateGrid(position);
        // 7 is a multiple of neither 100 nor 50, so an untouched origin cannot be mistaken for a
        // picked one.
        grids.SetOrigin(GenPoint(7, 7));
        grids.ClearChanged();

        design.tool = &tool;
        design.grid = &grids;
        view.SetDesign(&design);
        view.SetTimers(&timers);
        ASSERT_EQ(view.OnCreate(), 0);
        view.OnSize(0, 100, 100);
        // Pixel y runs down and world y runs up, so pixel (x, y) is world (10x, 1000 - 10y).
        view.Mapping().SetWorldWindow(GenRect(0, 0, 1000, 1000), false);
    }
    // Runs after the locals of the test body are destroyed. The recorder, key manager and
    // configuration set there are gone by now, so the global pointers must be cleared before
    // another test can use them.
    void TearDown() override
    {
        SetEventRecordMgr(nullptr);
        SetKeybdMgr(nullptr);
        SetConfigMgr(nullptr);
        testsupport::SetActiveView(nullptr);
    }

    testsupport::FakeKeyState keys;
    // Declared before grids, so the site is registered before the grid manager is made and stays
    // registered until the manager is destroyed.
    GridSite site;
    GridMngr grids;
    Tool tool;
    FakeViewDesign design;
    Timers timers;
    AView view;
};

TEST_F(ProgramViewHooksTest, ALeftPressDuringTheOriginPickMovesTheGridOrigin)
{
    grids.BeginOriginPick();
    view.OnLButtonDown(14, 74);  // world (140, 260), on the primary grid (100, 300)
    EXPECT_FALSE(grids.IsPickingOrigin());
    // 140 goes down to 100 and 260 up to 300, the nearest multiples of 100. The alternate step of
    // 50 would have given (150, 250).
    EXPECT_EQ(grids.GetOrigin(), GenPoint(100, 300));
    // A press that sets the origin leaves the primary grid out of use, unlike a pick ended by a
    // release, which the next test covers.
    EXPECT_FALSE(grids.IsPrimaryInUse());
    EXPECT_EQ(site.cursorStyle, 3);
    // The pick is over: the release and the next clicks are the tool's.
    view.OnLButtonUp(14, 74);
    view.OnLButtonDown(30, 30);
    EXPECT_EQ(tool.log, (std::vector<std::string>{"lup", "ldown"}));
    EXPECT_EQ(grids.GetOrigin(), GenPoint(100, 300));
}

TEST_F(ProgramViewHooksTest, ReleasesEndThePickWithoutANewOriginAndTheRightPressIsSwallowed)
{
    // Left release, and right press then release: each pick ends on the primary grid.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        tool.log.clear();
        grids.BeginOriginPick();
        if (right) {
            // The right press neither ends the pick nor reaches the tool; its release ends the
            // pick.
            view.OnRButtonDown(50, 50);
            EXPECT_TRUE(grids.IsPickingOrigin());
            view.OnRButtonUp(50, 50);
        } else {
            view.OnLButtonUp(50, 50);
        }
        EXPECT_FALSE(grids.IsPickingOrigin());
        EXPECT_TRUE(grids.IsPrimaryInUse());
        EXPECT_EQ(grids.GetOrigin(), GenPoint(7, 7));
        EXPECT_EQ(site.prompt, 0);
        EXPECT_TRUE(tool.log.empty());
    }
    // Without a pick the tool has every click.
    view.OnRButtonDown(50, 50);
    view.OnRButtonUp(50, 50);
    EXPECT_EQ(tool.log, (std::vector<std::string>{"rdown", "rup"}));
}

TEST_F(ProgramViewHooksTest, AClickWhileTheRecorderWaitsForItsOriginResumesPlayback)
{
    testsupport::FakeEventRecordSite recorderSite;
    testsupport::PlainEventRecordMgr recorder{recorderSite};
    SetEventRecordMgr(&recorder);
    view.OnLButtonDown(20, 20);  // an idle recorder leaves the click to the tool
    EXPECT_EQ(tool.log, std::vector<std::string>{"ldown"});
    view.OnLButtonUp(20, 20);

    tool.log.clear();
    recorder.BeginOriginPick();
    // Pixel (25, 40) is world (250, 1000 - 400) = (250, 600). The recorder takes the point as it
    // is: 250 is not rounded to the primary step of 100.
    view.OnLButtonDown(25, 40);
    EXPECT_TRUE(recorder.IsPlaying());
    EXPECT_EQ(recorder.GetOrigin(), GenPoint(250, 600));
    EXPECT_TRUE(tool.log.empty());

    // The grid's pick comes before the recorder's.
    recorder.BeginOriginPick();
    grids.BeginOriginPick();
    // One press serves one pick: the grid takes it, and the recorder goes on waiting for its own.
    view.OnLButtonDown(30, 30);
    EXPECT_FALSE(grids.IsPickingOrigin());
    EXPECT_EQ(recorder.GetState(), kRecorderPickingOrigin);
}

TEST_F(ProgramViewHooksTest, KeysTheToolLeavesRunTheirBindings)
{
    Frame frame;
    KeybdMgr bindings(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, &frame);
    // The last argument is an index into the menu commands, so 1 stands for command 101.
    bindings.SetBinding('K', 0, kKeyMenuCommand, 1);
    EXPECT_FALSE(view.OnKeyDown('K', 1, 0)) << "no key manager yet";
    SetKeybdMgr(&bindings);
    EXPECT_TRUE(view.OnKeyDown('K', 1, 0));
    EXPECT_FALSE(view.OnKeyDown('J', 1, 0));
    EXPECT_EQ(frame.commands, std::vector<int>{101});
}

TEST_F(ProgramViewHooksTest, TheModifierSwitchMakesShiftPrimary)
{
    ConfigMgr config;
    ASSERT_TRUE(config.InitTables());
    // One key is held in each case, and it gives 0x8001 in the role it plays and 0 in the other.
    // Control is primary without a configuration or with the switch off; the switch exchanges the
    // two keys.
    const struct {
        bool haveConfig;
        bool shiftPrimary;
        int key;
        unsigned primary;
        unsigned secondary;
    } cases[] = {
        {false, false, platform::kVkControl, 0x8001, 0}, {false, false, platform::kVkShift, 0, 0x8001},
        {true, false, platform::kVkControl, 0x8001, 0},  {true, false, platform::kVkShift, 0, 0x8001},
        {true, true, platform::kVkShift, 0x8001, 0},     {true, true, platform::kVkControl, 0, 0x8001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.haveConfig) + std::to_string(c.shiftPrimary) + " key " + std::to_string(c.key));
        // Also set in the cases without a configuration, where the null global pointer keeps the
        // view from seeing it.
        config.switches[ConfigMgr::kShiftPrimarySwitch] = c.shiftPrimary ? 1 : 0;
        SetConfigMgr(c.haveConfig ? &config : nullptr);
        keys.Press(c.key);
        EXPECT_EQ(view.PrimaryModifierFlags(), c.primary);
        EXPECT_EQ(view.SecondaryModifierFlags(), c.secondary);
        // Without the release, the next case would start with two keys held.
        keys.Release(c.key);
    }
}

}  // namespace
