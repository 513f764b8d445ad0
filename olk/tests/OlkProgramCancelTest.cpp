// The program OLK on a display of its own, against the test host's generated design, driven
// by xdotool as a user drives it: a run of Check Connection Length stops at the progress
// box's Cancel and at Escape, keeps the report the folder held, and the analysis dialog
// cannot be closed under a run.
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The first program of that name in the folders of PATH; empty when none is there.
std::string ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// An X server of its own: Xvfb writes the display number it chose on its standard output,
// which goes to a file.
class Xvfb {
public:
    Xvfb(const std::string& program, const testsupport::TempDir& temp)
        : m_said(temp.File("xvfb.txt")),
          m_server(program, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, m_said)
    {
        for (int look = 0; look < 400 && m_name.empty(); ++look) {
            const std::string said = testsupport::ReadFileBytes(m_said);
            for (std::size_t start = 0, end; (end = said.find('\n', start)) != std::string::npos; start = end + 1) {
                const std::string line = said.substr(start, end - start);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    m_name = ":" + line;
            }
            if (m_name.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    const std::string& Name() const { return m_name; }

private:
    std::string m_said;
    testsupport::HostProgram m_server;
    std::string m_name;
};

class OlkProgramTest : public ::testing::Test {
protected:
    // xdotool with these words; true when it ended well within a minute.
    bool Xdotool(const std::vector<std::string>& words)
    {
        const std::string said = temp.File("xdotool.txt");
        testsupport::HostProgram run(xdotool, words, said);
        if (!run.WaitForEnd(1200)) {
            ADD_FAILURE() << "xdotool did not end: " << testsupport::ReadFileBytes(said);
            return false;
        }
        return run.End() == 0;
    }
    // Waits for a shown window whose name is exactly `name` and gives it the keyboard, then
    // runs `more` on it (%1).
    bool OnWindow(const std::string& name, std::vector<std::string> more = {})
    {
        std::vector<std::string> words{"search", "--sync", "--onlyvisible", "--name", "^" + name + "$",
                                       "windowfocus", "--sync", "%1"};
        words.insert(words.end(), more.begin(), more.end());
        return Xdotool(words);
    }
    bool WindowShown(const std::string& name)
    {
        return Xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"});
    }
    // Waits until no window of that name shows, at most half a minute.
    bool WindowGone(const std::string& name)
    {
        for (int look = 0; look < 60; ++look) {
            if (!WindowShown(name))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return false;
    }

    // Starts a run in the shown analysis dialog and answers Yes to replacing the report;
    // true once the run's progress box shows.
    bool StartRun()
    {
        if (!OnWindow("Connection Lengths", {"key", "alt+l"})) {
            ADD_FAILURE() << "the dialog did not take the run's key";
            return false;
        }
        if (!OnWindow("OLK", {"key", "Return"})) {
            ADD_FAILURE() << "no question before the report is replaced";
            return false;
        }
        return OnWindow("Check Connection Length", {"sleep", "1"});
    }
    // Waits for the message that ends the run, and answers how long that took.
    double SecondsToTheRunsEnd(Clock::time_point from)
    {
        EXPECT_TRUE(OnWindow("OLK"));
        return std::chrono::duration<double>(Clock::now() - from).count();
    }

    std::string xdotool;
    testsupport::TempDir temp;
};

TEST_F(OlkProgramTest, CancelAndEscapeStopTheRunAndKeepTheEarlierReport)
{
    const std::string server = ProgramOnPath("Xvfb");
    xdotool = ProgramOnPath("xdotool");
    if (server.empty() || xdotool.empty())
        GTEST_SKIP() << "the program's session needs Xvfb and xdotool on the search path (scripts/setup.sh)";
    alarm(240);
    const std::string runtime = temp.File("runtime");
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    const testsupport::EnvOverride runtimeFolder("TIRVO_RUNTIME_DIR", runtime);
    const testsupport::EnvOverride configFolder("TIRVO_CONFIG_DIR", temp.Path());

    const Xvfb display(server, temp);
    ASSERT_FALSE(display.Name().empty()) << "the virtual display did not start";
    const testsupport::EnvOverride displayName("DISPLAY", display.Name());
    const testsupport::EnvOverride platform("QT_QPA_PLATFORM", "xcb");

    // A design whose full run takes far longer than the waits below, even under the
    // sanitizers on a small machine: 3,000 nets of 50 connections each.
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--generated", "300", "3000", "150000", "--no-journal"},
                                  temp.File("host.txt"));
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB")) << testsupport::ReadFileBytes(temp.File("host.txt"));

    // The generated design lies in a folder this system does not have: its report goes to
    // the folder OLK starts in, where an earlier report waits.
    const std::string report = temp.File("generated.TXT");
    const std::string earlier = "The earlier report\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(report, earlier));
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    testsupport::HostProgram olk(OLK_PROGRAM_PATH, {}, temp.File("olk.txt"));
    std::filesystem::current_path(started);

    // Check Connection Length on all nets.
    ASSERT_TRUE(OnWindow("ZUB", {"key", "alt+l"})) << testsupport::ReadFileBytes(temp.File("olk.txt"));
    ASSERT_TRUE(OnWindow("Connection Lengths"));
    ASSERT_TRUE(WindowGone("Nets")) << "the dialog reads the design's nets as it opens";
    ASSERT_TRUE(OnWindow("Connection Lengths", {"key", "alt+a"}));

    // The progress box's Cancel button.
    ASSERT_TRUE(StartRun());
    Clock::time_point cancelled = Clock::now();
    ASSERT_TRUE(OnWindow("Check Connection Length", {"mousemove", "--window", "%1", "130", "55", "click", "1"}));
    EXPECT_LT(SecondsToTheRunsEnd(cancelled), 10.0) << "the run stops at Cancel";
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    ASSERT_TRUE(OnWindow("OLK", {"key", "Return"}));

    // Escape in the progress box.
    ASSERT_TRUE(StartRun());
    cancelled = Clock::now();
    ASSERT_TRUE(OnWindow("Check Connection Length", {"key", "Escape"}));
    EXPECT_LT(SecondsToTheRunsEnd(cancelled), 10.0) << "the run stops at Escape";
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    ASSERT_TRUE(OnWindow("OLK", {"key", "Return"}));

    // "Return To Main Menu" under a run: the dialog stays with its run, which Escape stops.
    ASSERT_TRUE(StartRun());
    ASSERT_TRUE(Xdotool({"search", "--onlyvisible", "--name", "^Connection Lengths$", "mousemove", "--window", "%1",
                         "414", "364", "click", "1", "sleep", "1"}));
    EXPECT_TRUE(WindowShown("Connection Lengths")) << "the dialog was closed under its run";
    EXPECT_TRUE(WindowShown("Check Connection Length")) << "the run's progress box is gone";
    cancelled = Clock::now();
    ASSERT_TRUE(OnWindow("Check Connection Length", {"key", "Escape"}));
    EXPECT_LT(SecondsToTheRunsEnd(cancelled), 10.0);
    EXPECT_EQ(testsupport::ReadFileBytes(report), earlier);
    ASSERT_TRUE(OnWindow("OLK", {"key", "Return"}));
    // Without a run the same click leaves the dialog.
    ASSERT_TRUE(OnWindow("Connection Lengths", {"mousemove", "--window", "%1", "414", "364", "click", "1"}));
    EXPECT_TRUE(WindowGone("Connection Lengths"));

    olk.Kill();
    host.Kill();
    alarm(0);
}

}  // namespace
