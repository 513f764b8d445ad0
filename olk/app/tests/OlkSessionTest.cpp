// The program OLK itself on a display of its own, driven by xdotool as a user drives it,
// beside a host in the test's process. The user runs Check Connection Length on every net
// of a generated design and stops the run from its progress box: with Cancel, with Escape,
// or by closing the box. The host holds its answer at one net's first item until the user
// has acted, so the test knows how far the run had come: after it, the run may finish
// that net's walk and close its connection, and no more.
// The user also stops Find Parallelism while its report is written, and the earlier
// report stays as it was, and stops the reading of the analysis dialog's net list.
#include "platform/FileSystem.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The host's answer to the first item of the net `netIndex` (counted from 1 in the run's
// order) waits until the test lets it go; or the answer to the `netIndex`-th request of
// another command.
class HeldAnswer {
public:
    HeldAnswer(testsupport::ZubTestHost& host, int netIndex, const char* command = "ZUB_TGetFirstNetItem")
        : m_host(host), m_netIndex(netIndex), m_command(command)
    {
    }

    void Install()
    {
        m_host.SetReplyFilter([this](const char* command, const std::string&, std::string&, std::uint32_t&) {
            if (std::strcmp(command, m_command) != 0)
                return;
            std::unique_lock lock(m_mutex);
            if (++m_firstItems != m_netIndex)
                return;
            m_heldAt = m_host.RequestCount();
            m_held = true;
            m_changed.notify_all();
            // Bounded, so a test that failed before letting go still ends.
            m_changed.wait_for(lock, std::chrono::minutes(2), [this] { return m_released; });
        });
    }

    // Waits until the answer is held; the requests the host had received then.
    bool WaitUntilHeld(std::uint64_t* requests)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::minutes(2), [this] { return m_held; }))
            return false;
        *requests = m_heldAt;
        return true;
    }

    void Release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    testsupport::ZubTestHost& m_host;
    const int m_netIndex;
    const char* const m_command;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_firstItems = 0;
    bool m_held = false;
    bool m_released = false;
    std::uint64_t m_heldAt = 0;
};

// How the user stops the run, given the progress box's window.
enum class Stop { CancelButton, EscapeKey, CloseBox };

struct Case {
    const char* name;
    Stop stop;
    bool windowManager;
};

std::vector<std::string> StopInput(Stop stop, const std::string& box)
{
    switch (stop) {
    case Stop::CancelButton:
        // The middle of the box's Cancel button, where its template puts it.
        return {"mousemove", "--window", box, "130", "55", "click", "1"};
    case Stop::EscapeKey:
        return {"windowfocus", "--sync", box, "key", "Escape"};
    case Stop::CloseBox:
        // The window manager's close key: it asks the box to close.
        return {"windowactivate", "--sync", box, "key", "alt+F4"};
    }
    return {};
}

// The keyboard focus to the window, as the user gives it: through the window manager when
// there is one.
std::vector<std::string> Focus(const std::string& window, bool windowManager)
{
    return {windowManager ? "windowactivate" : "windowfocus", "--sync", window};
}

// One run of Check Connection Length stopped by the user, from OLK's start to its end.
// The steps that bring the run to the held net are the user's way there, not what is
// checked: on a loaded display a key pressed as its window comes up can be lost, and the
// way, when `lastTry` is false, is then given up (`lost`) to be taken again from the start.
void StopARun(testsupport::XSession& screen, const Case& c, bool lastTry, bool* lost)
{
    testsupport::TempDir temp;
    const testsupport::PrivateUserFolders folders;
    const std::string output = temp.File("olk.txt");
    const std::string reports = temp.File("reports");
    std::filesystem::create_directory(reports);
    // The report lies beside the design, where an earlier run left one.
    const std::string report = reports + "/board.TXT";
    const std::string earlier = "An earlier report\r\nof this board\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(report, earlier));

    testsupport::HostDesign design = testsupport::GenerateDesign(200, 600, 12000);
    design.info.name = platform::ToWindowsPath(reports + "/board.pcb");
    std::size_t longestWalk = 0;
    for (const auto& [id, net] : design.nets)
        longestWalk = std::max(longestWalk, net.items.size());
    testsupport::ZubTestHost host;
    host.ServeDesign(std::move(design));
    HeldAnswer held(host, 95);
    held.Install();
    // However the run ends, the host's held answer goes and the host ends before the
    // answer it holds does.
    const struct LetGo {
        HeldAnswer& held;
        testsupport::ZubTestHost& host;
        ~LetGo()
        {
            held.Release();
            host.Stop();
        }
    } letGo{held, host};
    ASSERT_TRUE(host.Start());
    // A step of the way the display lost: said, and the way is given up unless it was the
    // last try.
    const auto lose = [&](const std::string& step) {
        const std::string what = step + "\n" + testsupport::ReadFileBytes(output) + "on the screen:\n" + screen.VisibleTitles();
        if (lastTry)
            ADD_FAILURE() << what;
        else
            std::printf("The way to the held net was lost (%s); it is taken again.\n", what.c_str());
        *lost = !lastTry;
    };

    ASSERT_NO_FATAL_FAILURE(screen.Start(c.windowManager));
    testsupport::HostProgram olk(OLK_PROGRAM_PATH, {}, output);
    ASSERT_TRUE(olk.Started());

    // Check Connection Length on the main form; in its dialog every net, the report to
    // a file only, and the run.
    const std::string main = screen.WaitForWindow("^ZUB$");
    if (main.empty())
        return lose("no main form");
    const std::string dialog =
        screen.GiveUntilWindow(testsupport::Then(Focus(main, c.windowManager), {"key", "alt+l"}), "^Connection Lengths$");
    if (dialog.empty())
        return lose("no dialog");
    const std::string question =
        screen.GiveUntilWindow(testsupport::Then(Focus(dialog, c.windowManager),
                                                 {"key", "alt+a", "mousemove", "--window", dialog, "370", "194",
                                                  "click", "1", "key", "alt+l"}),
                               "^OLK$");
    if (question.empty())
        return lose("no question");
    // The earlier report is to be replaced: Yes.
    if (!screen.GiveUntilNoWindow(testsupport::Then(Focus(question, c.windowManager), {"key", "Return"}), "^OLK$"))
        return lose("the question stayed");

    // The run reads the nets' connections; at the 95th net, between two updates of the
    // box's text, the user stops it.
    const std::string box = screen.WaitForWindow("^Check Connection Length$");
    if (box.empty())
        return lose("no progress box");
    std::uint64_t heldAt = 0;
    if (!held.WaitUntilHeld(&heldAt))
        return lose("the run did not reach the held net");
    screen.Xdotool(StopInput(c.stop, box));
    held.Release();

    // The run says it stopped, with the box gone, within one net's walk and the close
    // of its connection.
    const std::string said = screen.WaitForWindow("^OLK$");
    ASSERT_FALSE(said.empty()) << "the run did not stop: " << testsupport::ReadFileBytes(output) << "on the screen:\n"
                             << screen.VisibleTitles();
    const std::uint64_t stoppedAt = host.RequestCount();
    EXPECT_LE(stoppedAt - heldAt, longestWalk + 1) << "requests after the user stopped the run";
    EXPECT_EQ(screen.WindowsNamed("^Check Connection Length$"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(reports))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>{"board.TXT"}) << "no half-written report is left";

    // The program still answers: the message closes, the dialog returns to the main
    // form, and the program ends; nothing more reached the host.
    ASSERT_TRUE(
        screen.GiveUntilNoWindow(testsupport::Then(Focus(said, c.windowManager), {"key", "Return"}), "^OLK$"));
    ASSERT_TRUE(screen.GiveUntilNoWindow(testsupport::Then(Focus(dialog, c.windowManager), {"key", "alt+r"}),
                                         "^Connection Lengths$"))
        << testsupport::ReadFileBytes(output);
    ASSERT_TRUE(screen.GiveUntilNoWindow(
        testsupport::Then(Focus(main, c.windowManager), {"key", "alt+f", "sleep", "0.3", "key", "x"}), "^ZUB$"));
    ASSERT_TRUE(olk.WaitForEnd(1200)) << "OLK did not end: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(olk.End(), 0) << testsupport::ReadFileBytes(output);
    EXPECT_EQ(host.RequestCount(), stoppedAt);
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    host.Stop();
}

TEST(OlkSession, AStoppedRunEndsWithinOneNetAndKeepsTheEarlierReport)
{
    const Case kCases[] = {
        {"Cancel", Stop::CancelButton, false},
        {"Escape", Stop::EscapeKey, false},
        {"Cancel under a window manager", Stop::CancelButton, true},
        {"the box closed", Stop::CloseBox, true},
    };
    testsupport::TempDir answers;
    testsupport::XSession screen(answers, {"xprop", "openbox"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(900);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        bool lost = true;
        for (int tries = 1; lost && tries <= 3; ++tries) {
            lost = false;
            StopARun(screen, c, tries == 3, &lost);
        }
    }
    alarm(0);
}

// A design whose parallelism report takes seconds to write and little to work out: every
// net is one line 1000 mils long, 2 mils above the net before, so that within the search
// distance of 100 mils each runs parallel to the 50 below it and the 50 above it.
testsupport::HostDesign ParallelLines(const std::string& name)
{
    constexpr std::int32_t kMil = 2540;
    constexpr int kNets = 2000;
    testsupport::HostDesign design = testsupport::GenerateDesign(0, 0, 0);
    design.info.name = name;
    design.info.width = 1200 * kMil;
    design.info.height = (200 + 2 * kNets) * kMil;
    for (int n = 0; n < kNets; ++n) {
        const std::int32_t id = design.AddNet({0, "P" + std::to_string(n + 1), 1000 * kMil, 0, {}, {}, {}});
        const std::int32_t y = (100 + 2 * n) * kMil;
        testsupport::HostItem line = testsupport::LineItem(1, 8 * kMil, {100 * kMil, y}, {1100 * kMil, y});
        line.netId = id;
        design.AddItem(std::move(line));
    }
    return design;
}

// The files of the folder but `name`.
std::vector<std::string> Beside(const std::string& folder, const std::string& name)
{
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != name)
            others.push_back(entry.path().string());
    }
    return others;
}

// One run of Find Parallelism stopped by the user while its report is written, from OLK's
// start to its end. Once the report's first lines are on the disk (beside the earlier
// report, under a name of their own) the program is held (SIGSTOP) and the user's stop
// given: the window system keeps it for the program, which takes it in its own time when
// let go, however far the writing had come; so the stop falls in the writing on any
// machine. Steps of the way there that the display lost are taken again as in StopARun.
void StopTheWriting(testsupport::XSession& screen, const Case& c, bool lastTry, bool* lost)
{
    testsupport::TempDir temp;
    const testsupport::PrivateUserFolders folders;
    const std::string output = temp.File("olk.txt");
    const std::string reports = temp.File("reports");
    std::filesystem::create_directory(reports);
    const std::string report = reports + "/board.TXT";
    const std::string earlier = "An earlier report\r\nof this board\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(report, earlier));

    testsupport::ZubTestHost host;
    host.ServeDesign(ParallelLines(platform::ToWindowsPath(reports + "/board.pcb")));
    ASSERT_TRUE(host.Start());
    const auto lose = [&](const std::string& step) {
        const std::string what = step + "\n" + testsupport::ReadFileBytes(output) + "on the screen:\n" + screen.VisibleTitles();
        if (lastTry)
            ADD_FAILURE() << what;
        else
            std::printf("The way to the report's writing was lost (%s); it is taken again.\n", what.c_str());
        *lost = !lastTry;
    };

    ASSERT_NO_FATAL_FAILURE(screen.Start(c.windowManager));
    testsupport::HostProgram olk(OLK_PROGRAM_PATH, {}, output);
    ASSERT_TRUE(olk.Started());
    // However the test ends, a held program goes on.
    const struct LetGo {
        pid_t pid;
        ~LetGo() { kill(pid, SIGCONT); }
    } letGo{olk.Pid()};

    // Find Parallelism on the main form; in its dialog the stack-up confirmed, every net,
    // the report to a file only, and the run.
    const std::string main = screen.WaitForWindow("^ZUB$");
    if (main.empty())
        return lose("no main form");
    const std::string dialog =
        screen.GiveUntilWindow(testsupport::Then(Focus(main, c.windowManager), {"key", "alt+p"}), "^Parallelism$");
    if (dialog.empty())
        return lose("no dialog");
    const std::string stackup =
        screen.GiveUntilWindow(testsupport::Then(Focus(dialog, c.windowManager), {"key", "alt+l"}), "^Layer Stackup$");
    if (stackup.empty())
        return lose("no stack-up");
    if (!screen.GiveUntilNoWindow(testsupport::Then(Focus(stackup, c.windowManager), {"key", "Return"}),
                                  "^Layer Stackup$"))
        return lose("the stack-up stayed");
    const std::string question =
        screen.GiveUntilWindow(testsupport::Then(Focus(dialog, c.windowManager),
                                                 {"key", "alt+a", "mousemove", "--window", dialog, "370", "194",
                                                  "click", "1", "key", "alt+p"}),
                               "^OLK$");
    if (question.empty())
        return lose("no question");
    if (!screen.GiveUntilNoWindow(testsupport::Then(Focus(question, c.windowManager), {"key", "Return"}), "^OLK$"))
        return lose("the question stayed");
    const std::string box = screen.WaitForWindow("^Check Parallelism$");
    if (box.empty())
        return lose("no progress box");

    // The report's first lines beside the earlier one: the program is held there.
    std::string partial;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            const std::vector<std::string> others = Beside(reports, "board.TXT");
            std::error_code gone;
            if (others.size() != 1 || std::filesystem::file_size(others[0], gone) == 0 || gone)
                return false;
            partial = others[0];
            return true;
        },
        2400))
        << "the report was not begun: " << testsupport::ReadFileBytes(output) << "on the screen:\n"
        << screen.VisibleTitles();
    ASSERT_EQ(kill(olk.Pid(), SIGSTOP), 0);
    // Held while it writes: the new report is not in place yet.
    ASSERT_TRUE(std::filesystem::exists(partial)) << "the report was written before the program was held";
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    const std::uintmax_t writtenWhenHeld = std::filesystem::file_size(partial);
    screen.Xdotool(StopInput(c.stop, box));
    const auto letGoAt = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(olk.Pid(), SIGCONT), 0);

    // The run says it stopped, at once.
    const std::string said = screen.WaitForWindow("^OLK$", 30);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - letGoAt).count();
    ASSERT_FALSE(said.empty()) << "the run did not stop: " << testsupport::ReadFileBytes(output) << "on the screen:\n"
                               << screen.VisibleTitles();
    EXPECT_LT(seconds, 3.0) << "the stop was said late";
    std::printf("Stopped %.2f s after the program went on, %ju bytes of the report written when held.\n", seconds,
                writtenWhenHeld);
    EXPECT_EQ(screen.WindowsNamed("^Check Parallelism$"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    EXPECT_EQ(Beside(reports, "board.TXT"), std::vector<std::string>{}) << "no half-written report is left";

    // The program still answers, and ends.
    ASSERT_TRUE(
        screen.GiveUntilNoWindow(testsupport::Then(Focus(said, c.windowManager), {"key", "Return"}), "^OLK$"));
    ASSERT_TRUE(screen.GiveUntilNoWindow(testsupport::Then(Focus(dialog, c.windowManager), {"key", "alt+r"}),
                                         "^Parallelism$"))
        << testsupport::ReadFileBytes(output);
    ASSERT_TRUE(screen.GiveUntilNoWindow(
        testsupport::Then(Focus(main, c.windowManager), {"key", "alt+f", "sleep", "0.3", "key", "x"}), "^ZUB$"));
    ASSERT_TRUE(olk.WaitForEnd(1200)) << "OLK did not end: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(olk.End(), 0) << testsupport::ReadFileBytes(output);
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    host.Stop();
}

TEST(OlkSession, AStopWhileTheReportIsWrittenKeepsTheEarlierReport)
{
    const Case kCases[] = {
        {"Escape", Stop::EscapeKey, false},
        {"Cancel under a window manager", Stop::CancelButton, true},
        {"the box closed", Stop::CloseBox, true},
    };
    testsupport::TempDir answers;
    testsupport::XSession screen(answers, {"xprop", "openbox"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(900);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        bool lost = true;
        for (int tries = 1; lost && tries <= 3; ++tries) {
            lost = false;
            StopTheWriting(screen, c, tries == 3, &lost);
        }
    }
    alarm(0);
}

// The net list of the analysis dialog, read from a large design as the dialog opens, stopped
// by the user from its box "Nets" at the 50th net, from OLK's start to its end: the host is
// asked for no further net, a message says what the list holds, the dialog opens on it, and
// the next opening reads the whole list again instead of keeping the part.
void StopTheNetList(testsupport::XSession& screen, const Case& c, bool lastTry, bool* lost)
{
    testsupport::TempDir temp;
    const testsupport::PrivateUserFolders folders;
    const std::string output = temp.File("olk.txt");
    constexpr int kNets = 600;
    testsupport::HostDesign design = testsupport::GenerateDesign(200, kNets, 12000);
    design.info.name = platform::ToWindowsPath(temp.File("board.pcb"));
    testsupport::ZubTestHost host;
    host.ServeDesign(std::move(design));
    HeldAnswer held(host, 50, "ZUB_TGetNextNet");
    held.Install();
    const struct LetGo {
        HeldAnswer& held;
        testsupport::ZubTestHost& host;
        ~LetGo()
        {
            held.Release();
            host.Stop();
        }
    } letGo{held, host};
    ASSERT_TRUE(host.Start());
    const auto lose = [&](const std::string& step) {
        const std::string what = step + "\n" + testsupport::ReadFileBytes(output) + "on the screen:\n" + screen.VisibleTitles();
        if (lastTry)
            ADD_FAILURE() << what;
        else
            std::printf("The way to the held net was lost (%s); it is taken again.\n", what.c_str());
        *lost = !lastTry;
    };

    ASSERT_NO_FATAL_FAILURE(screen.Start(c.windowManager));
    testsupport::HostProgram olk(OLK_PROGRAM_PATH, {}, output);
    ASSERT_TRUE(olk.Started());
    const std::string main = screen.WaitForWindow("^ZUB$");
    if (main.empty())
        return lose("no main form");
    const std::string box =
        screen.GiveUntilWindow(testsupport::Then(Focus(main, c.windowManager), {"key", "alt+l"}), "^Nets$");
    if (box.empty())
        return lose("no progress box");
    std::uint64_t heldAt = 0;
    if (!held.WaitUntilHeld(&heldAt))
        return lose("the read did not reach the held net");
    screen.Xdotool(StopInput(c.stop, box));
    held.Release();

    // The message says what the list holds; after the held net only the design's name and
    // the close of the connection reach the host.
    const std::string said = screen.WaitForWindow("^OLK$");
    ASSERT_FALSE(said.empty()) << "the read did not stop: " << testsupport::ReadFileBytes(output) << "on the screen:\n"
                               << screen.VisibleTitles();
    const std::uint64_t stoppedAt = host.RequestCount();
    EXPECT_LE(stoppedAt - heldAt, 3u) << "requests after the user stopped the read";
    EXPECT_EQ(screen.WindowsNamed("^Nets$"), 0);
    const std::string dialog = screen.GiveUntilWindow(testsupport::Then(Focus(said, c.windowManager), {"key", "Return"}),
                                                      "^Connection Lengths$");
    ASSERT_FALSE(dialog.empty()) << testsupport::ReadFileBytes(output) << screen.VisibleTitles();
    EXPECT_EQ(host.RequestCount(), stoppedAt);

    // Back to the main form and into the dialog again: the whole list is read.
    ASSERT_TRUE(screen.GiveUntilNoWindow(testsupport::Then(Focus(dialog, c.windowManager), {"key", "alt+r"}),
                                         "^Connection Lengths$"))
        << testsupport::ReadFileBytes(output);
    const std::string again =
        screen.GiveUntilWindow(testsupport::Then(Focus(main, c.windowManager), {"key", "alt+l"}), "^Connection Lengths$");
    ASSERT_FALSE(again.empty()) << testsupport::ReadFileBytes(output) << screen.VisibleTitles();
    EXPECT_GE(host.RequestCount() - stoppedAt, static_cast<std::uint64_t>(kNets)) << "the part was kept";
    EXPECT_EQ(screen.WindowsNamed("^OLK$"), 0) << "the whole read says nothing";
    ASSERT_TRUE(screen.GiveUntilNoWindow(testsupport::Then(Focus(again, c.windowManager), {"key", "alt+r"}),
                                         "^Connection Lengths$"));
    ASSERT_TRUE(screen.GiveUntilNoWindow(
        testsupport::Then(Focus(main, c.windowManager), {"key", "alt+f", "sleep", "0.3", "key", "x"}), "^ZUB$"));
    ASSERT_TRUE(olk.WaitForEnd(1200)) << "OLK did not end: " << testsupport::ReadFileBytes(output);
    EXPECT_EQ(olk.End(), 0) << testsupport::ReadFileBytes(output);
    host.Stop();
}

TEST(OlkSession, AStoppedNetListSaysWhatItHoldsAndIsReadAgain)
{
    const Case kCases[] = {
        {"Escape", Stop::EscapeKey, false},
        {"Cancel under a window manager", Stop::CancelButton, true},
        {"the box closed", Stop::CloseBox, true},
    };
    testsupport::TempDir answers;
    testsupport::XSession screen(answers, {"xprop", "openbox"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(900);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        bool lost = true;
        for (int tries = 1; lost && tries <= 3; ++tries) {
            lost = false;
            StopTheNetList(screen, c, tries == 3, &lost);
        }
    }
    alarm(0);
}

// The main form's frame, title bar included, is placed at (5, 5) of the screen, with and
// without a window manager; the user does not size the form, so no resize handle is drawn
// under it.
TEST(OlkSession, TheMainFormsFrameLiesAtItsPlaceWithAndWithoutAWindowManager)
{
    testsupport::TempDir answers;
    testsupport::XSession screen(answers, {"xprop", "xwininfo", "openbox"});
    XSESSION_REQUIRE_TOOLS(screen);
    alarm(200);
    for (const bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "under openbox" : "without a window manager");
        testsupport::TempDir temp;
        const testsupport::PrivateUserFolders folders;
        testsupport::ZubTestHost host;
        host.ServeDesign(testsupport::GenerateDesign(2, 4, 8));
        ASSERT_TRUE(host.Start());
        ASSERT_NO_FATAL_FAILURE(screen.Start(windowManager));
        const std::string output = temp.File("olk.txt");
        testsupport::HostProgram olk(OLK_PROGRAM_PATH, {}, output);
        const std::string main = screen.WaitForWindow("^ZUB$");
        ASSERT_FALSE(main.empty()) << testsupport::ReadFileBytes(output) << "on the screen:\n" << screen.VisibleTitles();
        const testsupport::WindowFrame frame = screen.FrameOf(main);
        EXPECT_EQ(frame.x, 5);
        EXPECT_EQ(frame.y, 5) << "the title bar is on the screen";
        EXPECT_EQ(frame.bottom, frame.left) << "no resize handle under the form, where it reads as a status bar";
        ASSERT_TRUE(screen.GiveUntilNoWindow(
            testsupport::Then(Focus(main, windowManager), {"key", "alt+f", "sleep", "0.3", "key", "x"}), "^ZUB$"));
        ASSERT_TRUE(olk.WaitForEnd(1200)) << "OLK did not end: " << testsupport::ReadFileBytes(output);
        EXPECT_EQ(olk.End(), 0) << testsupport::ReadFileBytes(output);
        host.Stop();
    }
    alarm(0);
}

}  // namespace
