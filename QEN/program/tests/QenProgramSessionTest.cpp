// A user's session with the program QEN itself, on a display of its own beside the test
// host, each in a process of its own. The user changes a net's rules in the constraint
// editor with the keyboard, writes a constraint report through the reports dialog, then
// presses one key: the key is bound to a record file of the rest of the session, which
// QEN's recorder plays into its own windows: a component is selected and turned, another
// dragged, the design written back to the host and the program quit. The host's design
// then holds every edit.
//
// The input comes from xdotool, at places that do not follow the machine's fonts: the
// dialog's controls lie where its template puts them, and the constraint editor is reached
// by one click in the middle of its tree, then keys.
#include "QEN/app/QenCommandIds.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/program/tests/ProgramRun.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/ResourceLibraryFile.h"
#include "platform/StringTable.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qenprogramtest::DumpBlocks;
using qenprogramtest::ExpectSessionNetEditsOnly;
using qenprogramtest::ProgramBesideHost;
using qenprogramtest::ProgramSession;
using testsupport::ShellValue;
using testsupport::Then;

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";
const std::string kSession = std::string(SUITE_SOURCE_DIR) + "/QEN/program/tests/data/qen-session.evr";

// The location and rotation of a component's record:
// `component U1 "LM324" at 1016000,1524000 rotation 0 ...`.
struct Placement {
    long x = 0;
    long y = 0;
    int rotation = -1;
};

Placement PlacementOf(const std::string& line)
{
    Placement placement;
    const std::size_t at = line.find(" at ");
    const std::size_t rotation = line.find(" rotation ");
    if (at != std::string::npos && rotation != std::string::npos) {
        char* end = nullptr;
        placement.x = std::strtol(line.c_str() + at + 4, &end, 10);
        placement.y = *end == ',' ? std::strtol(end + 1, nullptr, 10) : 0;
        placement.rotation = std::atoi(line.c_str() + rotation + 10);
    }
    return placement;
}

// Two points of QEN's main window, once it shows. The constraint editor lies docked along
// the bottom above the prompt bar and the status line, its tree on the left: `tree` is on
// one of the tree's first rows. The placement view fills the rest left of the design
// manager; the board, fitted to it, leaves `view` free (a click there selects nothing, and
// the pointer there raises no title tip).
struct MainWindowPoints {
    std::string tree[2];
    std::string view[2];
};

void FindMainWindowPoints(const testsupport::XSession& screen, MainWindowPoints* points)
{
    const std::string geometry =
        screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "getwindowgeometry", "--shell"});
    const int left = ShellValue(geometry, "X");
    const int top = ShellValue(geometry, "Y");
    const int width = ShellValue(geometry, "WIDTH");
    const int height = ShellValue(geometry, "HEIGHT");
    ASSERT_TRUE(left >= 0 && top >= 0 && width > 600 && height > 400) << geometry;
    *points = {{std::to_string(left + 120), std::to_string(top + height - 110)},
               {std::to_string(left + width - 250), std::to_string(top + height * 2 / 5)}};
}

std::string FirstLine(const std::string& said)
{
    return said.substr(0, said.find('\n'));
}

// Waits until a window whose title matches `title` shows and has the keys: Qt has taken it
// in, and clicks and keys reach it.
void WaitForFocusedWindow(const testsupport::XSession& screen, const std::string& title)
{
    const std::string window = FirstLine(screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", title}));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return FirstLine(screen.Xdotool({"getwindowfocus"})) == window; }, 200))
        << title << " does not take the keys";
}

// Opens QEN's File menu and presses `key` there once the menu shows: a window of QEN's
// named after the program alone.
void ChooseFromFileMenu(const testsupport::XSession& screen, const testsupport::HostProgram& qen,
                        const std::string& key)
{
    screen.Xdotool({"key", "alt+f"});
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(qen.Pid()), "--name", "^QEN$"});
    screen.Xdotool({"key", key});
}

// Waits until QEN's write to the host has ended: its progress box, once it shows, has gone.
// A key QEN takes while it writes finds the design unsaved. A box that came and went before
// the first look is looked for ten seconds in vain.
void WaitForTheWriteToEnd(const testsupport::XSession& screen)
{
    const char* const progress = "^Writing to the host: ";
    if (!screen.WaitForWindow(progress, 10).empty()) {
        EXPECT_TRUE(screen.WaitForNoWindow(progress)) << "the write to the host did not end";
    }
}

// Waits until QEN's splash box has gone after its two seconds. A search that meets the box
// as it closes fails as if it found none, so it is gone only when two looks in a row miss
// it; false when it stays.
bool WaitForTheSplashToGo(const testsupport::XSession& screen, const testsupport::HostProgram& qen)
{
    const std::vector<std::string> splash{"search", "--all", "--onlyvisible", "--pid", std::to_string(qen.Pid()),
                                          "--name", "^$"};
    int missed = 0;
    return testsupport::WaitUntil(
        [&] {
            missed = screen.Finds(splash) ? 0 : missed + 1;
            return missed == 2;
        },
        400);
}

// QEN's main window once it shows and its splash box has gone: its id and its two points;
// fatal failures when it does not come about.
struct ShownMainWindow {
    std::string id;
    MainWindowPoints points;
};

void WaitForTheMainWindow(const testsupport::XSession& screen, const testsupport::HostProgram& qen,
                          ShownMainWindow* shown)
{
    shown->id = screen.WaitForWindow("^QEN - ");
    ASSERT_FALSE(shown->id.empty()) << "the main window did not show";
    ASSERT_NO_FATAL_FAILURE(FindMainWindowPoints(screen, &shown->points));
    ASSERT_TRUE(WaitForTheSplashToGo(screen, qen)) << "the splash box stays";
}

// The desktop's opener, first on the search path while the object lives, notes the
// addresses it is given.
class NotingOpener {
public:
    explicit NotingOpener(const testsupport::TempDir& temp) : opened(temp.File("opened.txt"))
    {
        const std::string bin = temp.File("bin");
        std::filesystem::create_directory(bin);
        EXPECT_TRUE(testsupport::WriteFileBytes(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n"));
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        searchPath = std::make_unique<testsupport::EnvOverride>("PATH", bin + ":" + (path ? path : ""));
    }

    // The addresses opened so far, one a line.
    std::string Opened() const { return testsupport::ReadFileBytes(opened); }
    // Waits until QEN's help page was opened at `anchor`, at most ten seconds.
    bool OpenedAt(const std::string& anchor) const
    {
        return testsupport::WaitUntil([&] { return Opened().find("/QEN.html#" + anchor + "\n") != std::string::npos; },
                                      200);
    }

private:
    const std::string opened;
    std::unique_ptr<testsupport::EnvOverride> searchPath;
};

// Starts QEN beside the host for a session of recorded events: F9 plays `events` (kept as
// the record file `name`), F8 writes to the host and F7 exits; the session's `before` holds
// what the host held before anyone touched it.
void StartPlayedSession(ProgramSession& session, testsupport::XSession& screen, const std::string& name,
                        const std::string& events)
{
    const std::string record = session.WriteRecord(name, events);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Macro \"F9\" \"" + record +
                                                  "\"\r\nMenu \"F8\" \"Write to Host\"\r\nMenu \"F7\" \"Exit\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    ASSERT_NO_FATAL_FAILURE(session.DumpBefore(kFixture));
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
}

TEST(QenProgramSession, AUsersKeysAndClicksReachTheHost)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    // The program loads the host's design as it starts.
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(StartPlayedSession(session, screen, "session", testsupport::ReadFileBytes(kSession)));
    const std::map<std::string, std::string>& before = session.before;
    ASSERT_TRUE(before.count("component U1") && before.count("component C1") && before.count("net 1"));
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    testsupport::HostProgram& host = *session.run.host;
    testsupport::HostProgram& qen = *session.run.qen;

    MainWindowPoints points;
    ASSERT_NO_FATAL_FAILURE(FindMainWindowPoints(screen, &points));
    const std::string(&tree)[2] = points.tree;
    const std::string(&view)[2] = points.view;

    // --- The constraint editor, by keys. The tree starts with the design's folder open:
    // Design, its Design, Layers, Net Classes, Nets. GND is the first net; its layer rules
    // hold TOP, whose Clearance is the grid's first row. A cell takes what is typed over it;
    // Return keeps it. (xdotool's `type` takes the rest of its words as text, so it ends a
    // run.)
    const std::vector<std::string> mainWindow{"search", "--sync", "--onlyvisible", "--name", "^QEN - ",
                                              "windowfocus", "--sync"};
    // GND's Top clearance becomes half GND's width.
    screen.Xdotool(Then(mainWindow, {"mousemove", tree[0], tree[1], "click", "1", "sleep", "0.5", "key", "Home",
                                     "Down", "Down", "Down", "Down", "Right", "Down", "Right", "Down", "Right", "Down",
                                     "sleep", "0.5", "key", "Tab", "Right", "Right", "type", "Net.GND.Width / 2"}));
    // GND's width, the tree's sixth row now, becomes 30mil.
    screen.Xdotool({"key", "Return", "sleep", "1", "mousemove", tree[0], tree[1], "click", "1", "sleep", "0.5", "key",
                    "Home", "Down", "Down", "Down", "Down", "Down", "sleep", "0.5", "key", "Tab", "type", "30mil"});
    screen.Xdotool({"key", "Return", "sleep", "1"});

    // --- A constraint report: File, Constraint Reports; the constraint domains, to a file
    // only, under a base name typed over the one shown; Generate.
    const std::vector<std::string> reportsDialog{"search", "--sync", "--onlyvisible", "--name",
                                                 "^Constraint Reports$"};
    const std::string reportBase = temp.File("session");
    // The menu's keys go alone: a search that meets the closing menu is made again.
    ChooseFromFileMenu(screen, qen, "r");
    WaitForFocusedWindow(screen, "^Constraint Reports$");
    screen.Xdotool(Then(reportsDialog, {"mousemove", "--window", "%1", "28", "114", "click", "1", "mousemove",
                                        "--window", "%1", "238", "120", "click", "1", "mousemove", "--window", "%1",
                                        "240", "258", "click", "1", "key", "ctrl+a", "type", reportBase}));
    screen.Xdotool(Then(reportsDialog, {"mousemove", "--window", "%1", "210", "348", "click", "1"}));
    const std::string reportFile = reportBase + "_domains.rpt";
    testsupport::WaitUntil([&] { return std::filesystem::exists(reportFile); }, 400);
    const std::string report = testsupport::ReadFileBytes(reportFile);
    EXPECT_NE(report.find("GND TOP: Net.GND.Width / 2=15.0mil"), std::string::npos)
        << "the clearance follows the width:\n"
        << report;
    // Cancel.
    screen.Xdotool(Then(reportsDialog, {"mousemove", "--window", "%1", "390", "348", "click", "1"}));

    // --- Back in the placement view the user presses F9; the recorder does the rest and QEN
    // quits.
    screen.Xdotool(Then(mainWindow, {"mousemove", view[0], view[1], "click", "1", "sleep", "0.5", "key", "F9"}));
    ASSERT_TRUE(qen.WaitForEnd(1000)) << "QEN did not quit at the end of the session: "
                                      << testsupport::ReadFileBytes(output);
    EXPECT_EQ(qen.End(), 0) << testsupport::ReadFileBytes(output);

    ASSERT_EQ(host.End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_EQ(after.size(), before.size());
    const Placement u1Before = PlacementOf(before.at("component U1"));
    const Placement u1After = PlacementOf(after.at("component U1"));
    EXPECT_GT(u1After.x, u1Before.x) << after.at("component U1");
    EXPECT_LT(u1After.y, u1Before.y) << "down the screen is down the board: " << after.at("component U1");
    EXPECT_EQ(u1After.rotation, u1Before.rotation) << after.at("component U1");
    const Placement c1Before = PlacementOf(before.at("component C1"));
    const Placement c1After = PlacementOf(after.at("component C1"));
    EXPECT_EQ(c1After.rotation, 900) << after.at("component C1");
    EXPECT_EQ(c1After.x, c1Before.x) << after.at("component C1");
    EXPECT_EQ(c1After.y, c1Before.y) << after.at("component C1");
    ExpectSessionNetEditsOnly(before, after);
    alarm(0);
}

// --- A second QEN and a failing viewer ---------------------------------------------------
// Each of these starts the host and QEN on a virtual display of its own and reads what the
// user sees: the caption of a message box ("Error N") names its message.

// Children of `pid` that ended and were never reaped.
int DefunctChildrenOf(pid_t pid)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = testsupport::ReadFileBytes(entry.path().string() + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        count += state == 'Z' && parent == pid ? 1 : 0;
    }
    return count;
}

// A second QEN started while the first holds the host: the host runs, so the second says
// that it is in use by another program (message 21024), not that it cannot be reached.
TEST(QenProgramSession, ASecondQenIsToldTheHostIsInUse)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F8\" \"Write to Host\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    ProgramBesideHost& run = session.run;
    const std::string secondOutput = temp.File("second.txt");
    testsupport::HostProgram second(QEN_PROGRAM_PATH, {}, secondOutput);
    ASSERT_TRUE(second.Started());
    const std::string box = screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Error 21024$"});
    EXPECT_FALSE(box.empty()) << testsupport::ReadFileBytes(secondOutput);
    EXPECT_EQ(screen.WindowsNamed("^Error 21015$"), 0) << "not 'cannot be reached'";
    second.End(SIGTERM);
    run.qen->End(SIGTERM);
    alarm(0);
}

// Several reports with a viewer that ends with an error (xdg-open without a handler): one
// box, shown once the last viewer has ended, says them all, and no ended viewer is left
// unreaped.
TEST(QenProgramSession, FailingViewersAreSaidInOneBoxAndReaped)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(240);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F8\" \"Write to Host\"\r\n"));
    // The desktop's opener QEN finds first ends with an error, as xdg-open does on a
    // system without a handler for the file; each leaves a mark beside itself as it ends.
    const std::string bin = temp.File("bin");
    std::filesystem::create_directory(bin);
    ASSERT_TRUE(testsupport::WriteFileBytes(bin + "/xdg-open", "#!/bin/sh\n"
                                                               ": > \"$0.ended.$$\"\n"
                                                               "exit 4\n"));
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    const testsupport::EnvOverride searchPath("PATH", bin + ":" + (path ? path : ""));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    ProgramBesideHost& run = session.run;
    // File, Constraint Reports: class to class, net classes and partitions, to a file and
    // the viewer (xdg-open), under a base name typed over the one shown; Generate.
    const std::vector<std::string> reportsDialog{"search", "--sync", "--onlyvisible", "--name",
                                                 "^Constraint Reports$"};
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync"});
    ChooseFromFileMenu(screen, *run.qen, "r");
    WaitForFocusedWindow(screen, "^Constraint Reports$");
    screen.Xdotool(Then(reportsDialog, {"mousemove", "--window", "%1", "28", "34", "click", "1", "mousemove",
                                        "--window", "%1", "28", "54", "click", "1", "mousemove", "--window", "%1",
                                        "28", "74", "click", "1", "mousemove", "--window", "%1", "238", "100",
                                        "click", "1", "mousemove", "--window", "%1", "240", "288", "click", "1",
                                        "key", "ctrl+a", "type", "xdg-open"}));
    screen.Xdotool(Then(reportsDialog, {"mousemove", "--window", "%1", "240", "258", "click", "1", "key", "ctrl+a",
                                        "type", temp.File("viewed")}));
    screen.Xdotool(Then(reportsDialog, {"mousemove", "--window", "%1", "210", "348", "click", "1"}));
    for (const char* suffix : {"_c2c.rpt", "_netclasses.rpt", "_partitions.rpt"}) {
        const std::string report = temp.File(std::string("viewed") + suffix);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(report); }, 400)) << suffix;
        // Each report ends its lines with CR LF, as every text file written does.
        const std::string text = testsupport::ReadFileBytes(report);
        std::size_t lines = 0;
        std::size_t crLf = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
            ++lines;
            crLf += at > 0 && text[at - 1] == '\r' ? 1 : 0;
        }
        EXPECT_GT(lines, 0u) << suffix;
        EXPECT_EQ(crLf, lines) << suffix;
    }
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Error 5254$"});
    // The box comes once every viewer has ended, and is the only one.
    const auto ended = [&bin] {
        int marks = 0;
        for (const auto& entry : std::filesystem::directory_iterator(bin))
            marks += entry.path().filename().string().rfind("xdg-open.ended.", 0) == 0 ? 1 : 0;
        return marks;
    };
    EXPECT_EQ(ended(), 3) << "a viewer for each report";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return DefunctChildrenOf(run.qen->Pid()) == 0; }, 600));
    EXPECT_EQ(screen.WindowsNamed("^Error 5254$"), 1);
    run.qen->End(SIGTERM);
    alarm(0);
}

// ---------------------------------------------------------------------------------------
// A key binding with the constraint grid focused: the user types a net's width into the
// grid, then presses Ctrl+S and F7 there, without going back to the placement view. The
// title marks the session's first edit until the write; the design reaches the host and QEN
// quits, which it does without asking only once the design was written.
TEST(QenProgramSession, ABindingRunsWithTheConstraintGridFocused)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"Ctrl+S\" \"Write to Host\"\r\nMenu \"F7\" \"Exit\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    MainWindowPoints points;
    ASSERT_NO_FATAL_FAILURE(FindMainWindowPoints(screen, &points));
    const std::string(&tree)[2] = points.tree;

    // The tree's Nets, then GND, the first net; Tab goes to the grid, whose first cell is
    // GND's width and takes what is typed; Return keeps it and leaves the grid focused.
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    tree[0], tree[1], "click", "1", "sleep", "0.5", "key", "Home", "Down", "Down", "Down", "Down",
                    "Right", "Down", "sleep", "0.5", "key", "Tab", "type", "30mil"});
    // The session's first edit marks the title; the write takes the mark away.
    const std::string window = screen.WaitForWindow("^QEN - ");
    const auto title = [&] { return FirstLine(screen.Xdotool({"getwindowname", window})); };
    screen.Xdotool({"key", "Return"});
    EXPECT_TRUE(testsupport::WaitUntil([&] { return title().find(" *") != std::string::npos; }, 100))
        << "the edit is not marked: " << title();
    screen.Xdotool({"key", "ctrl+s"});
    WaitForTheWriteToEnd(screen);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return title().find(" *") == std::string::npos; }, 100)) << title();
    screen.Xdotool({"key", "F7"});
    ASSERT_TRUE(run.qen->WaitForEnd(400)) << "QEN did not quit: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::string written = testsupport::ReadFileBytes(dump);
    EXPECT_NE(written.find("\"Width\" = \"30mil\""), std::string::npos) << written;
    alarm(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A rule in error: the user types a text that is no length into GND's width. The editor
// refuses it with one message, the rule keeps its value, and the write-back that follows
// leaves the host's width as it was.
TEST(QenProgramSession, AValueThatIsNoLengthIsRefusedAndTheHostKeepsTheWidth)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F8\" \"Write to Host\"\r\nMenu \"F7\" \"Exit\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    ASSERT_NO_FATAL_FAILURE(session.DumpBefore(kFixture));
    const std::map<std::string, std::string>& before = session.before;
    ASSERT_TRUE(before.count("net 1"));
    ASSERT_NE(before.at("net 1").find("\"Width\" = \"20mil\""), std::string::npos) << before.at("net 1");
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    MainWindowPoints points;
    ASSERT_NO_FATAL_FAILURE(FindMainWindowPoints(screen, &points));
    const std::string(&tree)[2] = points.tree;
    const std::string(&view)[2] = points.view;

    // Nets is the tree's fifth row; GND its first net, whose width is the grid's first row.
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    tree[0], tree[1], "click", "1", "sleep", "0.5", "key", "Home", "Down", "Down", "Down", "Down",
                    "Right", "Down", "sleep", "0.5", "key", "Tab", "type", "abc"});
    screen.Xdotool({"key", "Return"});
    // The one message, answered with its default button once it shows. A key that closes a
    // window goes to whatever has the focus (no window named), so nothing is sent to a
    // window that is gone.
    WaitForFocusedWindow(screen, "^Warning 25066$");
    screen.Xdotool({"key", "Return"});
    ASSERT_TRUE(screen.WaitForNoWindow("^Warning 25066$"));
    // Written to the host, then quit once the write has ended.
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    view[0], view[1], "click", "1", "sleep", "0.5", "key", "F8"});
    WaitForTheWriteToEnd(screen);
    screen.Xdotool({"key", "F7"});
    ASSERT_TRUE(run.qen->WaitForEnd(1000)) << "QEN did not quit: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);

    const std::string written = testsupport::ReadFileBytes(dump);
    const std::map<std::string, std::string> after = DumpBlocks(written);
    ASSERT_TRUE(after.count("net 1")) << written;
    EXPECT_NE(after.at("net 1").find("\"Width\" = \"20mil\""), std::string::npos) << after.at("net 1");
    EXPECT_EQ(written.find("abc"), std::string::npos) << written;
    alarm(0);
}

// ---------------------------------------------------------------------------------------
// A drag of a selection that holds a room: the room cannot move, so it stays where it is
// while its components move, and the write-back moves them on the host.
namespace {

// QEN's record file of the drag, in the placement view's world units: a rubber band around
// the room ANALOG of the small board, which holds U1 and C1, then pad 1 of U1, selected
// with them, grabbed and dragged 100 mil right and 100 mil down; the design written back
// (F8) and the program quit (F7).
const char kRoomDragSession[] =
    "EventRecording\r\n"
    "' Rubber-band the room ANALOG with U1 and C1 in it.\r\n"
    "LeftDown 203200 View 3606800 View\r\n"
    "LeftUp 2590800 View 203200 View\r\n"
    "' Drag pad 1 of U1 by 100 mil right and 100 mil down.\r\n"
    "LeftDown 1016000 View 1778000 View\r\n"
    "LeftUp 1270000 View 1524000 View\r\n"
    "Keys \"{F8}\"\r\n"
    "Keys \"{F7}\"\r\n"
    "EndRecording\r\n";

}  // namespace

TEST(QenProgramSession, ADragOfARoomWithItsComponentsMovesTheComponentsAndLeavesTheRoom)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(StartPlayedSession(session, screen, "roomdrag", kRoomDragSession));
    const std::map<std::string, std::string>& before = session.before;
    ASSERT_TRUE(before.count("component U1") && before.count("component C1") && before.count("room 1"));
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    MainWindowPoints points;
    ASSERT_NO_FATAL_FAILURE(FindMainWindowPoints(screen, &points));
    const std::string& freeX = points.view[0];
    const std::string& freeY = points.view[1];
    screen.Xdotool({"mousemove", freeX, freeY});
    // The splash box lies over the view's corner where the band starts, for its two
    // seconds: the drag is played once it has gone.
    ASSERT_TRUE(WaitForTheSplashToGo(screen, *run.qen)) << "the splash box stays";
    // A click on the free point gives the view the focus; F9 plays the drag.
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    freeX, freeY, "click", "1", "sleep", "0.5", "key", "F9"});
    // A failed check would hold the program in its box: it quits only when none came up.
    ASSERT_TRUE(run.qen->WaitForEnd(1000)) << "QEN did not quit after the drag: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    EXPECT_EQ(testsupport::ReadFileBytes(output).find("A check of the program failed"), std::string::npos);

    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_EQ(after.size(), before.size());
    const Placement u1Before = PlacementOf(before.at("component U1"));
    const Placement u1After = PlacementOf(after.at("component U1"));
    const Placement c1Before = PlacementOf(before.at("component C1"));
    const Placement c1After = PlacementOf(after.at("component C1"));
    EXPECT_EQ(u1After.x - u1Before.x, 254000) << after.at("component U1");
    EXPECT_EQ(u1After.y - u1Before.y, -254000) << after.at("component U1");
    EXPECT_EQ(c1After.x - c1Before.x, u1After.x - u1Before.x) << "C1 moves with U1: " << after.at("component C1");
    EXPECT_EQ(c1After.y - c1Before.y, u1After.y - u1Before.y) << after.at("component C1");
    // The rooms, their members and everything else are as the host had them.
    for (const auto& [key, block] : before) {
        if (key != "component U1" && key != "component C1") {
            EXPECT_EQ(after.count(key) ? after.at(key) : "<gone>", block) << key;
        }
    }
    alarm(0);
}

// ---------------------------------------------------------------------------------------
// Write to Host as a person does it: a component dragged, then Ctrl+S. The window's title
// marks the change until the host has it, the status line then says what went, and the
// program quits without asking.
namespace {

// A session bus of the test's own, on which the desktop's accessibility bus starts once a
// program asks for it: there QEN's windows tell a screen reader what they show, and the
// test reads it with gdbus. Programs started while the object lives use it.
class AccessibilityBus {
public:
    AccessibilityBus(const testsupport::TempDir& temp, const testsupport::XSession& screen)
        : temp(temp), gdbus(screen.Program("gdbus")), runtime(temp.File("bus")),
          runtimeFolder("XDG_RUNTIME_DIR", runtime)
    {
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        const std::string said = temp.File("bus.txt");
        const std::vector<std::string> words{"--session", "--nofork", "--print-address=1"};
        daemon = std::make_unique<testsupport::HostProgram>(screen.Program("dbus-daemon"), words, said);
        std::string address;
        testsupport::WaitUntil(
            [&] {
                const std::string text = testsupport::ReadFileBytes(said);
                address = text.substr(0, text.find('\n'));
                return text.find('\n') != std::string::npos;
            },
            200);
        if (address.empty())
            return;
        sessionBus = std::make_unique<testsupport::EnvOverride>("DBUS_SESSION_BUS_ADDRESS", address);
        alwaysOn = std::make_unique<testsupport::EnvOverride>("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    bool Started() const { return sessionBus != nullptr; }

    // The texts of the labels in the bars of QEN's main window (its tool bars, the status
    // line among them, and the prompt bar), as a screen reader finds them.
    std::set<std::string> BarLabels()
    {
        std::set<std::string> labels;
        const std::string address = Quoted(Call({"--session", "--dest", "org.a11y.Bus", "--object-path",
                                                 "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"}));
        if (address.empty())
            return labels;
        const std::string root = "/org/a11y/atspi/accessible/root";
        for (const std::string& app :
             Names(Call({"--address", address, "--dest", "org.a11y.atspi.Registry", "--object-path", root, "--method",
                         "org.a11y.atspi.Accessible.GetChildren"}),
                   "':")) {
            const Node top{address, ":" + app, root};
            if (Quoted(Call(top.Get("Name"))) == "QEN")
                Walk(top, false, &labels);
        }
        return labels;
    }

private:
    struct Node {
        std::string address;
        std::string bus;
        std::string path;

        std::vector<std::string> Call(const std::string& method) const
        {
            return {"--address", address, "--dest", bus, "--object-path", path, "--method", method};
        }
        std::vector<std::string> Get(const char* property) const
        {
            std::vector<std::string> words = Call("org.freedesktop.DBus.Properties.Get");
            words.insert(words.end(), {"org.a11y.atspi.Accessible", property});
            return words;
        }
    };

    // The frames, bars and fillers that lead to the bars' labels; under a bar, the labels'
    // texts.
    void Walk(const Node& node, bool inBar, std::set<std::string>* labels)
    {
        const std::string role = Quoted(Call(node.Call("org.a11y.atspi.Accessible.GetRoleName")));
        if (role == "label" && inBar) {
            labels->insert(Quoted(Call(node.Get("Name"))));
            return;
        }
        static const std::set<std::string> kBars{"tool bar", "status bar"};
        static const std::set<std::string> kLeading{"application", "frame", "filler"};
        if (!kLeading.count(role) && !kBars.count(role))
            return;
        const std::string children = Call(node.Call("org.a11y.atspi.Accessible.GetChildren"));
        for (const std::string& path : Names(children, "'/org/a11y/atspi/accessible/"))
            Walk({node.address, node.bus, "/org/a11y/atspi/accessible/" + path}, inBar || kBars.count(role) > 0,
                 labels);
    }

    // What gdbus answers to a call.
    std::string Call(std::vector<std::string> words)
    {
        words.insert(words.begin(), "call");
        const std::string answer = temp.File("gdbus.txt");
        testsupport::HostProgram call(gdbus, words, answer);
        if (!call.WaitForEnd(200))
            return {};
        return call.End() == 0 ? testsupport::ReadFileBytes(answer) : std::string();
    }

    // The first quoted text of an answer, escapes undone: "(<'QEN'>,)" is "QEN".
    static std::string Quoted(const std::string& answer)
    {
        const std::size_t open = answer.find('\'');
        std::string text;
        for (std::size_t at = open == std::string::npos ? answer.size() : open + 1; at < answer.size(); ++at) {
            if (answer[at] == '\'')
                break;
            if (answer[at] == '\\' && at + 1 < answer.size())
                ++at;
            text += answer[at];
        }
        return text;
    }
    // What follows each `lead` up to the next quote.
    static std::vector<std::string> Names(const std::string& answer, const std::string& lead)
    {
        std::vector<std::string> names;
        for (std::size_t at = answer.find(lead); at != std::string::npos; at = answer.find(lead, at + 1)) {
            const std::size_t start = at + lead.size();
            names.push_back(answer.substr(start, answer.find('\'', start) - start));
        }
        return names;
    }

    const testsupport::TempDir& temp;
    const std::string gdbus;
    const std::string runtime;
    testsupport::EnvOverride runtimeFolder;
    std::unique_ptr<testsupport::HostProgram> daemon;
    std::unique_ptr<testsupport::EnvOverride> sessionBus;
    std::unique_ptr<testsupport::EnvOverride> alwaysOn;
};

// The status line's text after a write that moved one component, as the program's
// resource library words it.
std::string WrittenOneComponentText()
{
    const auto library = resources::LoadResourceModule(std::string(SUITE_RESOURCE_LIBRARY_DIR) + "/QENrsc.dll");
    if (!library)
        return {};
    platform::InstallStringTable(&library->strings);
    const std::string text = hostlink::WrittenText({1, 0, 0});
    platform::InstallStringTable(nullptr);
    return text;
}

// QEN's record file of the move, in the placement view's world units: U1 selected by a
// click on its body, then dragged by it to the right and down the board.
const char kMoveSession[] =
    "EventRecording\r\n"
    "LeftDown 1016000 View 1365250 View\r\n"
    "LeftUp 1016000 View 1365250 View\r\n"
    "LeftDown 1016000 View 1365250 View\r\n"
    "LeftUp 1143000 View 1047750 View\r\n"
    "EndRecording\r\n";

// Starts QEN beside the host, the display already up, for a session in which F9 plays the
// move and Ctrl+S writes to the host (`more` binds other keys), once the host's untouched
// design is taken; `shown` is the main window once it shows.
void StartMoveSession(ProgramSession& session, const testsupport::XSession& screen, const std::string& more,
                      ShownMainWindow* shown)
{
    const std::string move = session.WriteRecord("move", kMoveSession);
    ASSERT_NO_FATAL_FAILURE(
        session.WriteSettings("Macro \"F9\" \"" + move + "\"\r\nMenu \"Ctrl+S\" \"Write to Host\"\r\n" + more));
    ASSERT_NO_FATAL_FAILURE(session.DumpBefore(kFixture));
    ASSERT_TRUE(session.before.count("component U1"));
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    ASSERT_NO_FATAL_FAILURE(WaitForTheMainWindow(screen, *session.run.qen, shown));
}

}  // namespace

TEST(QenProgramSession, CtrlSWritesAMoveToTheHostAndSaysSoInTheStatusLineAndTheTitle)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp, {"dbus-daemon", "gdbus"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    AccessibilityBus bus(temp, screen);
    ASSERT_TRUE(bus.Started());
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(StartMoveSession(session, screen, "Menu \"F7\" \"Exit\"\r\n", &shown));
    const std::map<std::string, std::string>& before = session.before;
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    const std::string& window = shown.id;
    const MainWindowPoints& points = shown.points;
    const auto title = [&] { return FirstLine(screen.Xdotool({"getwindowname", window})); };
    const std::string written = title();
    EXPECT_EQ(written.find(" *"), std::string::npos) << written;

    // A click on the free point gives the view the focus; F9 plays the move.
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    points.view[0], points.view[1], "click", "1", "sleep", "0.5", "key", "F9"});
    EXPECT_TRUE(testsupport::WaitUntil([&] { return title().find(" *") != std::string::npos; }, 200))
        << "the moved design is marked: " << title();

    // The mark goes once the write has ended and the host has the move; the status line
    // says what went.
    screen.Xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title() == written; }, 400)) << title();
    const std::string said = WrittenOneComponentText();
    ASSERT_FALSE(said.empty());
    std::set<std::string> labels;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            labels = bus.BarLabels();
            return labels.count(said) > 0;
        },
        5))
        << "the bars' labels: " << testing::PrintToString(labels);

    // Nothing is left to ask about: F7 quits at once.
    screen.Xdotool({"key", "F7"});
    ASSERT_TRUE(run.qen->WaitForEnd(400)) << "QEN did not quit: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_TRUE(after.count("component U1"));
    const Placement u1Before = PlacementOf(before.at("component U1"));
    const Placement u1After = PlacementOf(after.at("component U1"));
    EXPECT_GT(u1After.x, u1Before.x) << after.at("component U1");
    EXPECT_LT(u1After.y, u1Before.y) << after.at("component U1");
    alarm(0);
}

// Ctrl+S held down with the display's key repeat on, quick, while QEN holds a move: the
// repeats that come while the write runs (its box lets events through) and after it start
// no other write. No failed check is said, the move is written once, and the status line
// goes on saying what that write did: a second write would say that nothing had changed.
TEST(QenProgramSession, AHeldCtrlSWritesTheMoveOnceAndTheStatusLineSaysWhatItWrote)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp, {"dbus-daemon", "gdbus", "xset"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    AccessibilityBus bus(temp, screen);
    ASSERT_TRUE(bus.Started());
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(StartMoveSession(session, screen, "Menu \"F7\" \"Exit\"\r\n", &shown));
    const std::map<std::string, std::string>& before = session.before;
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    const auto title = [&] { return FirstLine(screen.Xdotool({"getwindowname", shown.id})); };
    const std::string written = title();
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    shown.points.view[0], shown.points.view[1], "click", "1", "sleep", "0.5", "key", "F9"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title().find(" *") != std::string::npos; }, 200))
        << "the moved design is marked: " << title();

    const std::string xset = screen.Program("xset");
    ASSERT_EQ(std::system((xset + " r on").c_str()), 0);
    ASSERT_EQ(std::system((xset + " r rate 150 40").c_str()), 0);
    screen.Xdotool({"keydown", "ctrl+s", "sleep", "3", "keyup", "ctrl+s"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title() == written; }, 400)) << title();
    WaitForTheWriteToEnd(screen);
    const std::string said = WrittenOneComponentText();
    ASSERT_FALSE(said.empty());
    std::set<std::string> labels;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            labels = bus.BarLabels();
            return labels.count(said) > 0;
        },
        5))
        << "the bars' labels: " << testing::PrintToString(labels);
    EXPECT_FALSE(screen.Finds({"search", "--onlyvisible", "--name", "^Assertion Failed$"})) << screen.VisibleTitles();
    EXPECT_EQ(screen.WindowsNamed("^Writing to the host: "), 0) << screen.VisibleTitles();

    screen.Xdotool({"key", "F7"});
    ASSERT_TRUE(run.qen->WaitForEnd(400)) << "QEN did not quit: " << screen.VisibleTitles() << "\n"
                                          << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_TRUE(after.count("component U1"));
    EXPECT_GT(PlacementOf(after.at("component U1")).x, PlacementOf(before.at("component U1")).x)
        << after.at("component U1");
    alarm(0);
}

// The host stopped (SIGSTOP) while QEN holds a move: Ctrl+S shows its progress box, and
// the user closes the main window at once. The window stays while the write waits for the
// host; after the exchange's time-out a box says the request could not be carried and that
// the host stopped answering, then QEN asks whether to connect again. With the host
// running again, OK writes the move, and the close asked for earlier ends QEN.
TEST(QenProgramSession, AHostThatStopsAnsweringDuringAWriteIsSaidAndACloseWaitsForTheWrite)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp, {"openbox", "xprop"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(200);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(screen.Start(true));
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(StartMoveSession(session, screen, "", &shown));
    const std::map<std::string, std::string>& before = session.before;
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    const std::string& window = shown.id;
    const MainWindowPoints& points = shown.points;
    const auto title = [&] { return FirstLine(screen.Xdotool({"getwindowname", window})); };
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    points.view[0], points.view[1], "click", "1", "sleep", "0.5", "key", "F9"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title().find(" *") != std::string::npos; }, 200))
        << "the moved design is marked: " << title();

    ASSERT_EQ(kill(run.host->Pid(), SIGSTOP), 0);
    screen.Xdotool({"key", "ctrl+s"});
    ASSERT_FALSE(screen.WaitForWindow("^Writing to the host: ", 20).empty()) << "no progress box";
    // Alt+F4 on the main window, through the window manager, once the main window is the
    // active one (the window manager's Alt+F4 closes the active window).
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            screen.Xdotool({"windowactivate", window});
            return FirstLine(screen.Xdotool({"getactivewindow"})) == window;
        },
        100))
        << "the main window does not become the active one";
    screen.Xdotool({"key", "alt+F4", "sleep", "1"});
    EXPECT_TRUE(screen.Finds({"search", "--onlyvisible", "--name", "^QEN - "})) << "the main window stays";
    EXPECT_TRUE(screen.Finds({"search", "--onlyvisible", "--name", "^Writing to the host: "}))
        << "the write's box stays";

    EXPECT_FALSE(screen.WaitForWindow("^Error 21019$", 60).empty())
        << "no failure box: " << screen.VisibleTitles();
    EXPECT_TRUE(screen.GiveUntilNoWindow({"key", "Return"}, "^Error 21019$"));
    EXPECT_FALSE(screen.WaitForWindow("^Write to Host$", 20).empty()) << "no reconnect question";
    ASSERT_EQ(kill(run.host->Pid(), SIGCONT), 0);
    EXPECT_TRUE(screen.GiveUntilNoWindow({"key", "Return"}, "^Write to Host$"));

    ASSERT_TRUE(run.qen->WaitForEnd(600)) << "QEN did not end: " << screen.VisibleTitles() << "\n"
                                          << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_TRUE(after.count("component U1"));
    EXPECT_GT(PlacementOf(after.at("component U1")).x, PlacementOf(before.at("component U1")).x)
        << after.at("component U1");
    alarm(0);
}

// The host stopped (SIGSTOP) while QEN holds a move, with the exchange's whole time-out of
// 15 seconds: Ctrl+S shows the write's box, which keeps working while the write waits for
// the host. The user ends the wait from the box, once with Escape, once with Alt+F4 (the
// window manager closes the active window, the box): each time the box goes within three
// seconds and QEN says that the write was cancelled, with the host still stopped, so
// neither the host nor the time-out ended the wait; no failure is said and QEN keeps the
// design marked. With the host running again, Ctrl+S writes the move and F7 quits.
TEST(QenProgramSession, AWriteWaitingOnAStoppedHostEndsAtEscapeOrAltF4OnItsBoxAndSaysSo)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp, {"openbox", "xprop"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(240);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(screen.Start(true));
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(StartMoveSession(session, screen, "Menu \"F7\" \"Exit\"\r\n", &shown));
    const std::map<std::string, std::string>& before = session.before;
    const std::string dump = session.Dump();
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    const std::string& window = shown.id;
    const MainWindowPoints& points = shown.points;
    const auto title = [&] { return FirstLine(screen.Xdotool({"getwindowname", window})); };
    const std::string written = title();
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowactivate", "--sync", "mousemove",
                    points.view[0], points.view[1], "click", "1", "sleep", "0.5", "key", "F9"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title().find(" *") != std::string::npos; }, 200))
        << "the moved design is marked: " << title();
    // Makes `id` the active window, which takes the keys; false when it does not become so.
    const auto activate = [&](const std::string& id) {
        return testsupport::WaitUntil(
            [&] {
                screen.Xdotool({"windowactivate", id});
                return FirstLine(screen.Xdotool({"getactivewindow"})) == id;
            },
            100);
    };

    ASSERT_EQ(kill(run.host->Pid(), SIGSTOP), 0);
    for (const char* key : {"Escape", "alt+F4"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(activate(window)) << "the main window does not become the active one";
        screen.Xdotool({"key", "ctrl+s"});
        const std::string box = screen.WaitForWindow("^Writing to the host: ", 20);
        ASSERT_FALSE(box.empty()) << "no progress box: " << screen.VisibleTitles();
        ASSERT_TRUE(activate(box)) << "the write's box does not become the active one: it is dead";
        const auto pressed = std::chrono::steady_clock::now();
        screen.Xdotool({"key", key});
        const std::string said = screen.WaitForWindow("^Write to Host$", 12);
        const auto elapsed = std::chrono::steady_clock::now() - pressed;
        ASSERT_FALSE(said.empty()) << "the cancel is not said: " << screen.VisibleTitles();
        EXPECT_LT(elapsed, std::chrono::seconds(3))
            << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
        EXPECT_FALSE(screen.Finds({"search", "--onlyvisible", "--name", "^Writing to the host: "}))
            << "the write's box stays";
        EXPECT_FALSE(screen.Finds({"search", "--onlyvisible", "--name", "^Error"})) << screen.VisibleTitles();
        EXPECT_TRUE(screen.GiveUntilNoWindow({"key", "Return"}, "^Write to Host$"));
        EXPECT_NE(title().find(" *"), std::string::npos) << "the design stays marked: " << title();
    }

    // Running again, the host takes a new connection and the move.
    ASSERT_EQ(kill(run.host->Pid(), SIGCONT), 0);
    ASSERT_TRUE(activate(window));
    screen.Xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return title() == written; }, 400))
        << title() << ": " << screen.VisibleTitles();
    screen.Xdotool({"key", "F7"});
    ASSERT_TRUE(run.qen->WaitForEnd(400)) << "QEN did not quit: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = DumpBlocks(testsupport::ReadFileBytes(dump));
    ASSERT_TRUE(after.count("component U1"));
    EXPECT_GT(PlacementOf(after.at("component U1")).x, PlacementOf(before.at("component U1")).x)
        << after.at("component U1");
    alarm(0);
}

// ---------------------------------------------------------------------------------------
// The place of the main window with and without a window manager: each a session of its own.
namespace {

// The main window's frame on the display, once it shows.
testsupport::WindowFrame MainWindowFrame(const testsupport::XSession& screen)
{
    const std::string window = screen.WaitForWindow("^QEN - ");
    EXPECT_FALSE(window.empty()) << "the main window did not show";
    return screen.FrameOf(window);
}

TEST(QenProgramSession, TheMainWindowsFrameLiesOnTheScreenWithAndWithoutAWindowManager)
{
    testsupport::TempDir answers;
    testsupport::XSession screen(answers, {"xprop", "xwininfo", "openbox"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(280);

    for (const bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "under openbox" : "without a window manager");
        testsupport::TempDir temp;
        ProgramSession session(temp);
        // The place a start without a window manager keeps: the top left corner.
        ASSERT_NO_FATAL_FAILURE(session.WriteSettings(
            "Menu \"F7\" \"Exit\"\r\n", "[Orvanel]\r\nWindowPlacement=0,1,-1,-1,-1,-1,0,0,853,682\r\n"));
        ASSERT_NO_FATAL_FAILURE(screen.Start(windowManager));

        // Two starts: the second finds the place the first left.
        testsupport::WindowFrame frames[2];
        for (testsupport::WindowFrame& frame : frames) {
            const std::string output = session.Output();
            ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
            ProgramBesideHost& run = session.run;
            frame = MainWindowFrame(screen);
            EXPECT_GE(frame.x, 0);
            EXPECT_GE(frame.y, 0) << "the title bar is on the screen";
            EXPECT_LE(frame.x + frame.width, testsupport::XSession::kWidth);
            EXPECT_LE(frame.y + frame.height, testsupport::XSession::kHeight);
            // A window manager gives the focus to the window it activates.
            screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ",
                            windowManager ? "windowactivate" : "windowfocus", "--sync", "key", "F7"});
            ASSERT_TRUE(run.qen->WaitForEnd(600)) << testsupport::ReadFileBytes(output);
            EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
        }
        EXPECT_EQ(frames[1].x, frames[0].x) << "the window stays where it was";
        EXPECT_EQ(frames[1].y, frames[0].y) << "the window stays where it was";
    }
    alarm(0);
}

// ---------------------------------------------------------------------------------------
// Help and the window's layout, with and without a window manager: F1 opens the help page
// at its contents; Shift+F1, then a click on the design manager or in the placement view,
// opens it at their lines. A session that opened a second window (Window, New Window) leaves
// the next start with the board filling the workbook.

// The share of the window's picture that the placement view's black background covers.
double BlackShareOf(const testsupport::TempDir& temp, const std::string& window)
{
    const std::string picture = temp.File("window.ppm");
    const std::string command = "xwd -silent -id " + window + " | xwdtopnm > '" + picture + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return -1;
    const std::string bytes = testsupport::ReadFileBytes(picture);
    std::istringstream in(bytes);
    std::string magic;
    int width = 0;
    int height = 0;
    int most = 0;
    in >> magic >> width >> height >> most;
    in.get();
    if (magic != "P6" || most != 255 || width <= 0 || height <= 0)
        return -1;
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (bytes.size() < start + pixels * 3)
        return -1;
    std::size_t black = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const char* rgb = bytes.data() + start + i * 3;
        black += rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0 ? 1 : 0;
    }
    return static_cast<double>(black) / static_cast<double>(pixels);
}

TEST(QenProgramSession, HelpOpensAtWhatIsClickedAndARestoredLayoutKeepsTheBoardInView)
{
    testsupport::TempDir answers;
    testsupport::XSession screen(answers, {"xprop", "xwininfo", "openbox", "xwd", "xwdtopnm"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(400);

    for (const bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "under openbox" : "without a window manager");
        testsupport::TempDir temp;
        ProgramSession session(temp);
        ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F1\" \"Help Topics\"\r\nMenu \"F7\" \"Exit\"\r\n"));
        const NotingOpener opener(temp);
        ASSERT_NO_FATAL_FAILURE(screen.Start(windowManager));
        const std::vector<std::string> mainWindow{"search", "--sync", "--onlyvisible", "--name", "^QEN - ",
                                                  windowManager ? "windowactivate" : "windowfocus", "--sync"};

        double shares[2] = {0, 0};
        for (int start = 0; start < 2; ++start) {
            const std::string output = session.Output();
            ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
            ProgramBesideHost& run = session.run;
            ShownMainWindow shown;
            ASSERT_NO_FATAL_FAILURE(WaitForTheMainWindow(screen, *run.qen, &shown));
            const std::string& window = shown.id;
            const MainWindowPoints& points = shown.points;
            const testsupport::WindowFrame frame = screen.FrameOf(window);
            shares[start] = BlackShareOf(temp, window);
            if (start == 0) {
                screen.Xdotool(Then(mainWindow, {"key", "F1"}));
                EXPECT_TRUE(opener.OpenedAt("contents")) << opener.Opened();
                // The design manager lies along the right side, below its title.
                screen.Xdotool(Then(mainWindow, {"key", "shift+F1", "sleep", "0.5", "mousemove",
                                                 std::to_string(frame.x + frame.width - 80),
                                                 std::to_string(frame.y + frame.height / 3), "click", "1"}));
                EXPECT_TRUE(opener.OpenedAt("context-98408")) << opener.Opened();
                screen.Xdotool(Then(mainWindow, {"key", "shift+F1", "sleep", "0.5", "mousemove", points.view[0],
                                                 points.view[1], "click", "1"}));
                EXPECT_TRUE(opener.OpenedAt("context-98321")) << opener.Opened();
                // Window, New Window: two windows, shown as tabs.
                screen.Xdotool(Then(mainWindow, {"key", "alt+w"}));
                screen.Xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(run.qen->Pid()),
                                "--name", "^QEN$"});
                screen.Xdotool({"key", "n"});
                testsupport::WaitUntil([] { return false; }, 20);
            }
            // With two windows the main window's title names the program alone.
            screen.Xdotool({windowManager ? "windowactivate" : "windowfocus", "--sync", window, "key", "F7"});
            ASSERT_TRUE(run.qen->WaitForEnd(600)) << testsupport::ReadFileBytes(output);
            EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
        }
        // The board's black background fills as much of the window at the second start as
        // at the first.
        EXPECT_GT(shares[0], 0.25);
        EXPECT_GT(shares[1], shares[0] * 0.85) << "first start " << shares[0] << ", after New Window " << shares[1];
    }
    alarm(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A selection that holds a shown connection line: the user shows GND's connections from the
// design manager and boxes U1 and C1 with the line between them; the status line counts the
// line with them. Then R and F, and a drag of the selection. QEN stays up, writes the design
// to the host and quits; the host has U1 and C1 moved and the others where they were.
namespace {

// The record files of the selection's edits, in the placement view's world units: F9 plays
// the box from an empty place around U1 and C1; F10 the two keys, then a drag from the
// middle of the selection, F8 (write to the host) and F7 (exit).
const char kConnectionLineBox[] =
    "EventRecording\r\n"
    "LeftDown 600000 View 2250000 View\r\n"
    "LeftUp 1750000 View 1000000 View\r\n"
    "EndRecording\r\n";
const char kConnectionLineEdits[] =
    "EventRecording\r\n"
    "Keys \"{R}\"\r\n"
    "Keys \"{F}\"\r\n"
    "LeftDown 1181100 View 1625600 View\r\n"
    "LeftUp 1435100 View 1371600 View\r\n"
    "Keys \"{F8}\"\r\n"
    "Keys \"{F7}\"\r\n"
    "EndRecording\r\n";

// The status line's text for a selection of `count` objects of more than one kind, as the
// program's resource library words it.
std::string MixedSelectionText(int count)
{
    const auto library = resources::LoadResourceModule(std::string(SUITE_RESOURCE_LIBRARY_DIR) + "/QENrsc.dll");
    if (!library)
        return {};
    platform::InstallStringTable(&library->strings);
    const std::string text = FormattedText(2002, count, LoadedText(2001).c_str());
    platform::InstallStringTable(nullptr);
    return text;
}

TEST(QenProgramSession, ASelectionWithAShownConnectionLineIsTurnedFlippedAndDragged)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp, {"dbus-daemon", "gdbus"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    const std::string box = session.WriteRecord("linebox", kConnectionLineBox);
    const std::string edits = session.WriteRecord("lineedits", kConnectionLineEdits);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Macro \"F9\" \"" + box + "\"\r\nMacro \"F10\" \"" + edits +
                                                  "\"\r\nMenu \"F8\" \"Write to Host\"\r\nMenu \"F7\" \"Exit\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    AccessibilityBus bus(temp, screen);
    ASSERT_TRUE(bus.Started());
    ASSERT_NO_FATAL_FAILURE(session.DumpBefore(kFixture));
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    const std::map<std::string, std::string>& before = session.before;
    ASSERT_TRUE(before.count("component U1") && before.count("component C1") && before.count("component R1"));
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(WaitForTheMainWindow(screen, *run.qen, &shown));
    const std::string& window = shown.id;
    const MainWindowPoints& points = shown.points;
    const std::string geometry = screen.Xdotool({"getwindowgeometry", "--shell", window});
    const int left = ShellValue(geometry, "X");
    const int top = ShellValue(geometry, "Y");
    const int width = ShellValue(geometry, "WIDTH");

    // Design manager: the Nets button below its list, then a right click on GND, the first
    // net of the tree that takes the list's place, and Show Connections from its menu. The
    // window starts at its default size: the places are measured from its top left corner.
    const std::vector<std::string> mainWindow{"search", "--sync", "--onlyvisible", "--name", "^QEN - ",
                                              "windowfocus", "--sync"};
    screen.Xdotool(Then(mainWindow, {"mousemove", std::to_string(left + width - 143), std::to_string(top + 375),
                                     "click", "1", "sleep", "0.5", "mousemove", std::to_string(left + width - 105),
                                     std::to_string(top + 92), "click", "3", "sleep", "0.5", "key", "s"}));
    // A click on the free point gives the view the keys; F9 boxes U1 and C1. With GND's
    // line shown the box takes it too: three objects of two kinds. Had the clicks above
    // missed, it would hold the two components alone.
    screen.Xdotool(Then(mainWindow, {"mousemove", points.view[0], points.view[1], "click", "1", "sleep", "0.5",
                                     "key", "F9"}));
    const std::string withLine = MixedSelectionText(3);
    ASSERT_FALSE(withLine.empty());
    std::set<std::string> labels;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            labels = bus.BarLabels();
            return labels.count(withLine) > 0;
        },
        10))
        << "the selection holds the line: " << testing::PrintToString(labels);
    // F10 turns, flips and drags the selection, writes it to the host and quits.
    screen.Xdotool({"key", "F10"});
    ASSERT_TRUE(run.qen->WaitForEnd(1000)) << "QEN did not quit: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    const std::map<std::string, std::string> after = session.After();
    ASSERT_EQ(after.size(), before.size());
    for (const char* moved : {"component U1", "component C1"}) {
        const Placement was = PlacementOf(before.at(moved));
        const Placement is = PlacementOf(after.at(moved));
        EXPECT_TRUE(was.x != is.x || was.y != is.y) << after.at(moved);
        EXPECT_NE(is.rotation, was.rotation) << "turned: " << after.at(moved);
    }
    for (const char* kept : {"component U2", "component R1"})
        EXPECT_EQ(after.at(kept), before.at(kept));
    alarm(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shift+F1, then a click on the Zoom In button of the design window's bar: while QEN waits
// for the click the prompt says so; the click opens the help at that button's entry and
// does not start Zoom In, whose prompt never shows. The same click without Shift+F1 starts
// it, which shows that the look would have seen it.
namespace {

// A text of the program's resource library, as QEN shows it.
std::string ProgramText(int id)
{
    const auto library = resources::LoadResourceModule(std::string(SUITE_RESOURCE_LIBRARY_DIR) + "/QENrsc.dll");
    if (!library)
        return {};
    platform::InstallStringTable(&library->strings);
    const std::string text = LoadedText(id);
    platform::InstallStringTable(nullptr);
    return text;
}

constexpr int kWaitingForTheClickId = 5543;
constexpr int kZoomInPromptId = 3021;

}  // namespace

TEST(QenProgramSession, ShiftF1ThenAClickOnZoomInOpensItsHelpAndDoesNotStartIt)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp, {"dbus-daemon", "gdbus"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F7\" \"Exit\"\r\n"));
    const NotingOpener opener(temp);
    const std::string waiting = ProgramText(kWaitingForTheClickId);
    const std::string zooming = ProgramText(kZoomInPromptId);
    ASSERT_FALSE(waiting.empty() || zooming.empty());
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    AccessibilityBus bus(temp, screen);
    ASSERT_TRUE(bus.Started());
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(WaitForTheMainWindow(screen, *session.run.qen, &shown));
    const std::string& window = shown.id;

    std::set<std::string> labels;
    const auto prompts = [&](const std::string& text) {
        return testsupport::WaitUntil(
            [&] {
                labels = bus.BarLabels();
                return labels.count(text) > 0;
            },
            10);
    };
    // The middle of Zoom In's button, from the window's top left corner: the design window's
    // bar lies below the main tool bar, its buttons from its left end.
    const std::vector<std::string> clickZoomIn{"mousemove", "--window", window, "157", "64", "click", "1"};
    const std::string zoomInHelp =
        "context-" +
        std::to_string(framework::ContextHelpMode::kCommandHelpBase + static_cast<unsigned>(qencmd::kZoomInMode));

    screen.Xdotool({"windowfocus", "--sync", window, "key", "shift+F1"});
    EXPECT_TRUE(prompts(waiting)) << "the bars' labels: " << testing::PrintToString(labels);
    screen.Xdotool(clickZoomIn);
    EXPECT_TRUE(opener.OpenedAt(zoomInHelp)) << "help opened at: " << opener.Opened();
    // The help opens as the click ends, after the command the click would start: one look
    // then sees what the click did.
    labels = bus.BarLabels();
    EXPECT_EQ(labels.count(zooming), 0u) << "the click started Zoom In";
    EXPECT_EQ(labels.count(waiting), 0u) << "the help was given: QEN waits no more";

    // The same click alone starts Zoom In; Escape ends it.
    screen.Xdotool(clickZoomIn);
    EXPECT_TRUE(prompts(zooming)) << "the bars' labels: " << testing::PrintToString(labels);
    EXPECT_EQ(opener.Opened().find(zoomInHelp), opener.Opened().rfind(zoomInHelp)) << "help opened once";
    screen.Xdotool({"key", "Escape", "key", "F7"});
    ASSERT_TRUE(session.run.qen->WaitForEnd(400)) << "QEN did not quit: " << session.Said();
    EXPECT_EQ(session.run.qen->End(), 0) << session.Said();
    alarm(0);
}

// ---------------------------------------------------------------------------------------
// Edit, Select All on the small board, then R: the board's outline runs along the
// workspace's edges, so the quarter turn would take what lies there out of it. QEN says so
// in a box, the title gains no mark, and F7 quits without asking, since nothing changed;
// the host keeps the design as it was.
TEST(QenProgramSession, ATurnOfEverythingIsRefusedWithItsReasonAndMarksNothing)
{
    testsupport::TempDir temp;
    testsupport::XSession screen(temp);
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(150);
    ProgramSession session(temp);
    ASSERT_NO_FATAL_FAILURE(session.WriteSettings("Menu \"F6\" \"Select All\"\r\nMenu \"F7\" \"Exit\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(screen.Start());
    ASSERT_NO_FATAL_FAILURE(session.DumpBefore(kFixture));
    ASSERT_NO_FATAL_FAILURE(session.Start(kFixture));
    const std::string output = session.Output();
    ProgramBesideHost& run = session.run;
    ShownMainWindow shown;
    ASSERT_NO_FATAL_FAILURE(WaitForTheMainWindow(screen, *run.qen, &shown));
    const std::string& window = shown.id;
    const auto title = [&] { return FirstLine(screen.Xdotool({"getwindowname", window})); };
    const std::string loaded = title();
    ASSERT_EQ(loaded.find(" *"), std::string::npos) << loaded;

    // A click on the free point gives the view the keys; F6 selects everything, R turns it.
    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "mousemove",
                    shown.points.view[0], shown.points.view[1], "click", "1", "sleep", "0.5", "key", "F6", "sleep",
                    "0.5", "key", "r"});
    EXPECT_FALSE(screen.WaitForWindow("^Error 5142$", 20).empty())
        << "the refusal is not said: " << screen.VisibleTitles();
    EXPECT_TRUE(screen.GiveUntilNoWindow({"key", "Return"}, "^Error 5142$"));
    // A mark would come with the refusal: a look a second later finds none.
    testsupport::WaitUntil([] { return false; }, 20);
    EXPECT_EQ(title(), loaded) << "nothing changed";

    screen.Xdotool({"search", "--sync", "--onlyvisible", "--name", "^QEN - ", "windowfocus", "--sync", "key", "F7"});
    ASSERT_TRUE(run.qen->WaitForEnd(400)) << "QEN did not quit without asking: " << screen.VisibleTitles() << "\n"
                                          << testsupport::ReadFileBytes(output);
    EXPECT_EQ(run.qen->End(), 0) << testsupport::ReadFileBytes(output);
    ASSERT_EQ(run.host->End(SIGTERM), 0);
    EXPECT_EQ(session.After(), session.before);
    alarm(0);
}
