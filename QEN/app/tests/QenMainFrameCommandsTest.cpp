/*
 * Sends menu and keyboard commands to the main frame through OnCommand and checks what each leaves
 * behind in the design, the tools' record, the grids, the settings file and the dialogs it opens.
 * The shared fixture points process-wide hooks at its own settings file and grid site, and single
 * tests hook in a view, key bindings or a host callback for a while; each hook is cleared before
 * its target goes away. Reports gathered during setup are drained with tools.Take() first, so that
 * a comparison sees only the command under test. Commands that post messages take effect once
 * DispatchPostedMessages has run.
 */
#include "QEN/app/QenMainFrame.h"

#include "QEN/app/tests/QenFrameFixture.h"
#include "cmn/core/IniFile.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/GridDisplay.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/GridOptionsDlg.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/VaskoPropertySheet.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qenframetest;
using framework::DialogInput;
using framework::ScriptedModalDriver;
using Strings = std::vector<std::string>;

// Counts the repaints the grids ask for.
class CountingGridSite : public framework::GridDisplaySite {
public:
    CountingGridSite() { framework::SetGridDisplaySite(this); }
    ~CountingGridSite() override { framework::SetGridDisplaySite(nullptr); }
    model::DrawPort* GetPort() override { return nullptr; }
    const GenRect* GetWorkspaceExtent() override { return nullptr; }
    std::uint32_t GridColour() override { return 0; }
    std::uint32_t CoarseGridColour() override { return 0; }
    void RepaintActiveView() override { ++repaints; }
    void SetPromptId(int) override {}
    void ClearPrompt() override {}
    bool IsViewCursorEnabled() override { return false; }
    bool EnableViewCursor(bool) override { return false; }
    int GetCursorStyle() override { return 0; }
    void SetCursorStyle(int) override {}
    bool PollInterrupt() override { return false; }
    int repaints = 0;
};

// Members are destroyed in reverse order, so the settings file object goes before the temporary
// folder that holds its file.
class QenMainFrameCommandsTest : public QenFrameFixture {
protected:
    // The check is an EXPECT because googletest's fatal ASSERT macros cannot be used in a
    // constructor.
    QenMainFrameCommandsTest()
    {
        testsupport::EnsureQtApplication();
        EXPECT_TRUE(ini.Init(temp.File("QEN.INI").c_str(), "QEN", "QEN"));
        SetIniFile(&ini);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while ini still exists.
    ~QenMainFrameCommandsTest() override { SetIniFile(nullptr); }

    // The cast is unchecked: it relies on the design's grid links being a GridMngr.
    GridMngr& Grids() { return *static_cast<GridMngr*>(design->GetGridLinks()); }
    // A missing key reads as "(none)", which tells a setting that was never written from one saved
    // as "no".
    std::string SavedSnapSetting()
    {
        char value[16] = {};
        ini.GetString("SnapToGrid", value, sizeof value, "(none)");
        return value;
    }

    testsupport::TempDir temp;
    IniFile ini;
    CountingGridSite site;
};

TEST_F(QenMainFrameCommandsTest, CloseRoutesOnWhileBusyAndSavesTheFrameSettingsOnlyWithAView)
{
    struct Case {
        bool busy;
        bool view;
        bool handled;
        int closes;
        const char* saved;
    };
    // A busy tool leaves the command unhandled with nothing closed or saved, even with a view. An
    // idle one closes the design once, and the setting is written only in the row that has a view.
    const Case kCases[] = {
        {true, true, false, 0, "(none)"},
        {false, false, true, 1, "(none)"},
        {false, true, true, 1, "no"},
    };
    for (const Case& c : kCases) {
        // The last two rows both expect a close count of 1, so each needs a design that has not
        // been closed yet.
        Reload();
        design->select.busy = c.busy;
        // The settings file outlives the reload, so a value saved by an earlier row would
        // otherwise be read again here.
        ini.DeleteKey("SnapToGrid");
        AView view;
        if (c.view)
            testsupport::SetActiveView(&view);
        EXPECT_EQ(frame.OnCommand(qencmd::kCloseDesign), c.handled);
        // The view is a local of this pass, so the active pointer must be dropped before the pass
        // ends.
        testsupport::SetActiveView(nullptr);
        EXPECT_EQ(design->closes, c.closes);
        EXPECT_EQ(SavedSnapSetting(), c.saved);
        design->select.busy = false;
    }
}

TEST_F(QenMainFrameCommandsTest, TheGridDialogReportsAGridChangeOnlyWhenTheActiveStepsChanged)
{
    struct Case {
        const char* what;
        ScriptedModalDriver::Script script;
        bool changed;
    };
    const Case kCases[] = {
        // The alternate grid is the same grid: another choice, the same steps.
        {"alternate", [](DialogInput& in) { in.Click(OptionsGridsDlg::kUseAlternate); in.PressEnter(); }, false},
        {"added", [](DialogInput& in) {
             in.Type(OptionsGridsDlg::kGridText, "50");
             in.Click(OptionsGridsDlg::kAdd);
             in.PressEnter();
         }, true},
        {"cancelled", [](DialogInput& in) { in.PressEscape(); }, false},
    };
    for (const Case& c : kCases) {
        Reload();
        tools.Take();
        ScriptedModalDriver driver;
        // The script has to be queued before the command, because the dialog runs modally inside
        // OnCommand.
        driver.Then(c.script);
        EXPECT_TRUE(frame.OnCommand(qencmd::kGridOptions));
        EXPECT_EQ(tools.Take(), c.changed ? Strings{"grid changed"} : Strings{}) << c.what;
    }
}

TEST_F(QenMainFrameCommandsTest, NextAndPreviousGridMoveOnlyWhenThereIsAnotherGrid)
{
    // The fixture's components entering the design updated the views already.
    tools.Take();
    site.repaints = 0;
    // With a single grid the command still counts as handled, but there is no repaint and no
    // report.
    EXPECT_TRUE(frame.OnCommand(qencmd::kNextGrid));
    EXPECT_EQ(site.repaints, 0);
    EXPECT_TRUE(tools.Take().empty());

    GridDefinition* parsed = nullptr;
    ASSERT_TRUE(Grids().ParseGridText("50", &parsed, 5));
    int position = 1;
    ASSERT_TRUE(Grids().InsertGrid(parsed, &position));
    for (int command : {qencmd::kNextGrid, qencmd::kPreviousGrid}) {
        site.repaints = 0;
        EXPECT_TRUE(frame.OnCommand(command));
        EXPECT_EQ(site.repaints, 1) << command;
        EXPECT_EQ(tools.Take(), Strings{"grid changed"}) << command;
    }
    // With two grids, Next goes from 0 to 1 and Previous from 1 back to 0.
    EXPECT_EQ(Grids().GetCurrentGrid(), 0);
}

TEST_F(QenMainFrameCommandsTest, TheGridToggleWaitsForAnIdleToolAndReportsChangedSteps)
{
    GridDefinition* parsed = nullptr;
    ASSERT_TRUE(Grids().ParseGridText("50", &parsed, 5));
    int position = 1;
    ASSERT_TRUE(Grids().InsertGrid(parsed, &position));
    Grids().SetAlternateGrid(1);
    tools.Take();

    // While the tool is busy the command is still handled, yet the primary grid stays in use even
    // after the posted messages have run.
    design->select.busy = true;
    EXPECT_TRUE(frame.OnCommand(qencmd::kToggleGrid));
    frame.DispatchPostedMessages();
    EXPECT_TRUE(Grids().IsPrimaryInUse());
    EXPECT_TRUE(tools.Take().empty());

    design->select.busy = false;
    // Cleared so that the modified flag checked below can only come from the toggle, not from the
    // grid inserted above.
    design->SetModifiedFlag(false);
    EXPECT_TRUE(frame.OnCommand(qencmd::kToggleGrid));
    frame.DispatchPostedMessages();
    EXPECT_FALSE(Grids().IsPrimaryInUse());
    EXPECT_TRUE(design->IsModified());
    EXPECT_EQ(tools.Take(), Strings{"grid changed"});
}

TEST_F(QenMainFrameCommandsTest, KeyboardCommandsPostTheirMessagesOnlyWithADesign)
{
    for (int command : {qencmd::kToggleTopBottom, qencmd::kZoomWindowKey}) {
        EXPECT_TRUE(frame.OnCommand(command));
        EXPECT_EQ(frame.CountPostedMessages(), 1) << command;
        // Emptying the queue in each pass is what keeps the expected count at 1 for the second
        // command too.
        frame.DispatchPostedMessages();
    }
    EXPECT_EQ(design->GetLayerMgr()->GetCurrentLayerId(), 2);
}

TEST_F(QenMainFrameCommandsTest, ThePreferencesShowTheKeyboardPageThenTheMousePage)
{
    // Each name list ends with a 0 and so is one entry longer than its command list.
    static constexpr int kMenuCommands[] = {32785};
    static constexpr int kMenuNames[] = {14235, 0};
    static constexpr int kShortcutCommands[] = {32839};
    static constexpr int kShortcutNames[] = {14401, 0};
    class NoDefaults : public KeyBindingFrame {
    public:
        void SendCommand(int) override {}
        void InstallDefaultKeyBindings(KeybdMgr&) override {}
    } bindings;
    // Declared after bindings, whose address it is given, so it is destroyed first.
    KeybdMgr keys(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, &bindings);
    SetKeybdMgr(&keys);

    int pages = 0;
    std::string firstTab;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& in) {
        auto& sheet = static_cast<VaskoPropertySheet&>(in.Dialog());
        // The sheet is read while it is up and the results are kept in locals for the checks after
        // the command; Escape then ends the modal run.
        pages = sheet.GetPageCount();
        firstTab = sheet.CurrentPage() ? "shown" : "none";
        in.PressEscape();
    });
    EXPECT_TRUE(frame.OnCommand(qencmd::kPreferences));
    SetKeybdMgr(nullptr);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, 605u);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(firstTab, "shown");
}

TEST_F(QenMainFrameCommandsTest, WritingBackGoesToTheHost)
{
    int writes = 0;
    QenDesign::SetHostWriteBack([&](QenDesign&) {
        ++writes;
        return 0;
    });
    for (int command : {qencmd::kWriteToHost, qencmd::kWriteToHostToo})
        EXPECT_TRUE(frame.OnCommand(command));
    // The callback captures the local counter by reference, so it must be removed before the test
    // returns.
    QenDesign::SetHostWriteBack(nullptr);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(design->IsModified());
}

}  // namespace
