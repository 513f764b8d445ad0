/*
 * Checks the log line written for a failed assertion, the conditions for writing it, and the box
 * that asks whether to go on. The AssertLog fixture fixes the clock, the time zone and the program
 * folder, so whole log lines can be compared as text. OK in the box ends the process with code 7,
 * while Cancel, Return and a box closed without an answer give control back to the caller. Cases
 * that may end the process run in a child through EXPECT_EXIT, and the log file is read afterwards
 * in the parent.
 */
#include "cmn/framework/AssertHandler.h"

#include "cmn/core/Environment.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "testsupport/ActiveDesignStandIn.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ctime>
#include <unistd.h>

namespace {

// Sets up a known environment and log system for each test and puts the former state back
// afterwards.
class AssertLog : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        tz.emplace("TZ", "UTC");
        // The C library picks up a changed TZ reliably only through tzset, so it is called after
        // setting the variable and again after restoring it.
        tzset();
        environment.SetTitle(CString("QEN"));
        SetEnvironment(&environment);
        framework::AssertLogSystem system;
        // One day plus 3723 seconds (1 h, 2 min, 3 s) after the epoch, which the log shows as Fri
        // Jan 2 01:02:03 1970.
        system.now = [] { return std::time_t(86400 + 3723); };
        system.programDirectory = [this] { return folder.Path(); };
        previous = framework::SetAssertLogSystem(system);
    }
    void TearDown() override
    {
        // The installed functions capture this fixture, so the former system goes back before the
        // fixture and its folder are destroyed.
        framework::SetAssertLogSystem(previous);
        SetEnvironment(nullptr);
        tz.reset();
        tzset();
    }
    // A log that was never written reads as an empty string, which the tests use as proof that no
    // line was added.
    std::string Log() const { return testsupport::ReadFileBytes(folder.File("tirvo_uc.log")); }
    // Taken from the string table so that the expected lines follow the product's version; string
    // 2401 must exist, as the result is dereferenced unchecked.
    std::string Version() const { return *platform::FindString(2401); }

    std::optional<testsupport::EnvOverride> tz;
    testsupport::TempDir folder;
    Environment environment;
    framework::AssertLogSystem previous;
};

TEST_F(AssertLog, LineFormsWithAndWithoutTheDesignPath)
{
    EXPECT_EQ(framework::AssertLogLine("QEN", "2.1", "/d/board.pcb", "View.cpp", 42, 0),
              "QEN(v2.1) '/d/board.pcb': View.cpp (42) at Thu Jan  1 00:00:00 1970\n");
    // Without a design path the quoted part and the space before it are left out, and the colon
    // follows the version directly.
    EXPECT_EQ(framework::AssertLogLine("QEN", "2.1", "", "View.cpp", 42, 0),
              "QEN(v2.1): View.cpp (42) at Thu Jan  1 00:00:00 1970\n");
}

TEST_F(AssertLog, WritesOnlyWithAnEnvironmentAndAnActiveDesign)
{
    framework::LogAssertion("Grid.cpp", 7);  // no design at all
    {
        testsupport::ActiveDesignStandIn design;
        design.active = false;
        framework::LogAssertion("Grid.cpp", 8);
    }
    EXPECT_EQ(Log(), "");
    // With this design active, call 9 logs without a path and call 10 with one. Call 11 comes
    // after the environment is removed and adds nothing, so two lines remain.
    testsupport::ActiveDesignStandIn design;
    framework::LogAssertion("Grid.cpp", 9);
    design.pathName = "/work/board.pcb";
    framework::LogAssertion("Grid.cpp", 10);
    SetEnvironment(nullptr);
    framework::LogAssertion("Grid.cpp", 11);
    EXPECT_EQ(Log(), "QEN(v" + Version() + "): Grid.cpp (9) at Fri Jan  2 01:02:03 1970\n" +
                         "QEN(v" + Version() + ") '/work/board.pcb': Grid.cpp (10) at Fri Jan  2 01:02:03 1970\n");
}

TEST_F(AssertLog, AnUnwritableFolderSkipsTheLineOnly)
{
    testsupport::ActiveDesignStandIn design;
    // Replaces the fixture's system for this test only; TearDown still restores the one that was
    // in place before SetUp.
    framework::AssertLogSystem system;
    system.now = [] { return std::time_t(0); };
    system.programDirectory = [this] { return folder.File("missing"); };
    framework::SetAssertLogSystem(system);
    framework::LogAssertion("Grid.cpp", 9);
    system.programDirectory = [] { return std::string(); };
    framework::SetAssertLogSystem(system);
    framework::LogAssertion("Grid.cpp", 9);
    // The writer must not create the missing folder to get its line out.
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

int g_beeps = 0;
// Starts at -1 so that a box that never opened differs from one that opened before any beep, which
// would leave 0.
int g_beepsWhenShown = -1;

TEST_F(AssertLog, CancelGoesOnAfterShowingTheFileAndLine)
{
    std::string shown;
    g_beeps = 0;
    const platform::BeepHook previousBeep = platform::SetBeepHook([] { ++g_beeps; });
    framework::ScriptedModalDriver driver;
    driver.Then([&](framework::DialogInput& input) {
        // Read while the box is open, as its controls are not available after the run.
        shown = input.Dialog().GetItemTextString(1288);
        g_beepsWhenShown = g_beeps;
        input.Click(2);
    });
    framework::AssertHandler("/src/cmn/framework/GridMngr.cpp", 120);  // no design: no line, still the box
    platform::SetBeepHook(previousBeep);
    EXPECT_EQ(g_beepsWhenShown, 1);  // the beep comes before the box
    EXPECT_EQ(g_beeps, 1);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, 202u);
    // Only the file name is shown; the folders in front of it are cut off.
    EXPECT_EQ(shown, "GridMngr.cpp (120).");
    EXPECT_EQ(Log(), "");
    framework::AssertHandler(nullptr, 1);  // a null path does nothing
    EXPECT_EQ(driver.Runs().size(), 1u);
}

TEST_F(AssertLog, ABoxThatEndsWithoutAnAnswerLetsTheProgramGoOn)
{
    framework::ScriptedModalDriver driver;
    driver.Then([](framework::DialogInput&) {});  // the run ends with -1, not with OK
    // The driver reports the run it had to end.
    EXPECT_ASSERTS(1, framework::AssertHandler("View.cpp", 3));
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_TRUE(driver.Runs()[0].leftOpen);
}

// A Return pressed at the box, delivered where the window system delivers it: to the
// control that has the focus, else to the box itself.
void PressReturnAsTheUserDoes(framework::DialogInput& input)
{
    QWidget* window = input.Dialog().GetWindow();
    ASSERT_NE(window, nullptr);
    // sendEvent delivers at once, so the answer is given before the driver's step returns.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Tests the dialog alone first, where Return gives 0, and then the handler in a child process. The
// child prints a line after the handler and leaves through _exit with 0, so both the text and the
// code show that it came back.
TEST_F(AssertLog, AStrayReturnGoesOnAndOnlyOkEndsTheProgram)
{
    {
        framework::ScriptedModalDriver driver;
        driver.Then(PressReturnAsTheUserDoes);
        AssertDlg dialog("View.cpp", 3, nullptr);
        EXPECT_EQ(dialog.RunModal(), 0) << "Return is the answer Cancel, go on";
    }
    // The whole handler: Return lets the program go on.
    EXPECT_EXIT(
        {
            framework::ScriptedModalDriver driver;
            driver.Then(PressReturnAsTheUserDoes);
            framework::AssertHandler("View.cpp", 4);
            std::fputs("went on\n", stderr);
            std::fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), testing::HasSubstr("went on"));
}

// Prints when it is destroyed, so its text in the child's output would reveal that the stack was
// unwound.
struct Noisy {
    ~Noisy() { std::fputs("destructor ran\n", stderr); }
};

TEST_F(AssertLog, OkEndsTheProcessWithCodeSevenSkippingDestructors)
{
    testsupport::ActiveDesignStandIn design;
    design.pathName = "C:\\boards\\main.pcb";
    EXPECT_EXIT(
        {
            Noisy noisy;
            framework::ScriptedModalDriver driver;
            driver.Then([](framework::DialogInput& input) { input.Click(1); });
            framework::AssertHandler("C:\\src\\View.cpp", 5);
        },
        testing::ExitedWithCode(7), testing::Not(testing::HasSubstr("destructor ran")));
    // The child wrote this line to the shared folder before it ended. The source path is cut at
    // its backslashes to View.cpp, while the design path is kept whole.
    EXPECT_EQ(Log(), "QEN(v" + Version() + ") 'C:\\boards\\main.pcb': View.cpp (5) at Fri Jan  2 01:02:03 1970\n");
}

}  // namespace
