#include "testsupport/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

bool InContinuousIntegration()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

VirtualDisplay::VirtualDisplay(const std::string& server)
{
    int tell[2];
    if (pipe(tell) != 0)
        return;
    // Without -noreset the server starts over each time its last client leaves, and a
    // client that connects meanwhile is refused: a program started just after a look of
    // xdotool's, with no window manager connected, could not open the display.
    std::vector<std::string> words{server, "-displayfd", std::to_string(tell[1]), "-screen", "0",
                                   std::to_string(XSession::kWidth) + "x" + std::to_string(XSession::kHeight) + "x24",
                                   "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls until exec.
        close(tell[0]);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        execv(server.c_str(), argv.data());
        _exit(127);
    }
    close(tell[1]);
    if (m_pid > 0)
        ReadDisplayNumber(tell[0]);
    close(tell[0]);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

void VirtualDisplay::ReadDisplayNumber(int fd)
{
    std::string number;
    // Twenty seconds of looks a tenth of a second apart.
    for (int look = 0; look < 200; ++look) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return;
        if (c == '\n') {
            if (!number.empty())
                m_name = ":" + number;
            return;
        }
        number += c;
    }
}

XSession::XSession(const TempDir& temp, const std::vector<std::string>& alsoNeeded) : m_temp(temp)
{
    std::vector<std::string> names{"Xvfb", "xdotool"};
    names.insert(names.end(), alsoNeeded.begin(), alsoNeeded.end());
    std::string missing;
    for (const std::string& name : names) {
        const std::string path = FindProgram(name.c_str());
        if (path.empty())
            missing += (missing.empty() ? "" : ", ") + name;
        m_programs.emplace_back(name, path);
    }
    if (!missing.empty())
        m_missing = "the session needs " + missing + " on the search path (scripts/setup.sh installs them)";
}

XSession::~XSession()
{
    // The window manager goes before its display, the display before its name.
    m_windowManager.reset();
    m_display.reset();
}

std::string XSession::Program(const std::string& name) const
{
    for (const auto& [known, path] : m_programs)
        if (known == name)
            return path;
    return {};
}

void XSession::Start(bool windowManager)
{
    ASSERT_TRUE(m_missing.empty()) << m_missing;
    // A session started again ends its earlier display first.
    m_windowManager.reset();
    m_platform.reset();
    m_displayName.reset();
    m_display.reset();
    m_display = std::make_unique<VirtualDisplay>(Program("Xvfb"));
    ASSERT_FALSE(m_display->Name().empty()) << "the virtual display did not start";
    m_displayName = std::make_unique<EnvOverride>("DISPLAY", m_display->Name());
    m_platform = std::make_unique<EnvOverride>("QT_QPA_PLATFORM", "xcb");
    // The server names its display as it starts to listen, which may be before it answers:
    // a program started on it before then cannot open it. A loaded machine may need a
    // minute before it does.
    ASSERT_TRUE(WaitUntil([this] { return Run("xdotool", {"getdisplaygeometry"}).status == 0; }, kMinuteOfLooks))
        << "the virtual display does not answer";
    if (!windowManager)
        return;
    const std::string openbox = Program("openbox");
    ASSERT_FALSE(openbox.empty() || Program("xprop").empty()) << "a window manager needs openbox and xprop looked for";
    // The window manager is up once the root window names it; one that ended without is
    // started again.
    const auto up = [this] {
        return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).text.find("window id") != std::string::npos;
    };
    bool started = false;
    for (int starts = 0; starts < 3 && !started; ++starts) {
        m_windowManager = std::make_unique<HostProgram>(openbox, std::vector<std::string>{}, m_temp.File("openbox.txt"));
        WaitUntil([&] { return (started = up()) || m_windowManager->WaitForEnd(1); }, kMinuteOfLooks);
    }
    ASSERT_TRUE(started) << "openbox did not start; it " << (m_windowManager->WaitForEnd(1) ? "ended" : "runs")
                         << " and said: " << ReadFileBytes(m_temp.File("openbox.txt"));
}

XSession::Said XSession::Run(const std::string& name, const std::vector<std::string>& words) const
{
    const std::string file = m_temp.File(name + ".txt");
    HostProgram run(Program(name), words, file);
    Said said;
    said.ended = run.WaitForEnd(1200);
    said.status = run.End();
    said.text = ReadFileBytes(file);
    return said;
}

std::optional<std::vector<std::string>> XSession::Search(const std::string& title) const
{
    // xdotool ends with 1 when no window matches, and when a window it looked at closed
    // under it (an X error, BadWindow): that look counts nothing.
    const Said said = Run("xdotool", {"search", "--onlyvisible", "--name", title});
    if (!said.ended || (said.status != 0 && said.text.find("Error") != std::string::npos))
        return std::nullopt;
    std::vector<std::string> windows;
    std::istringstream lines(said.text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            windows.push_back(line);
    return windows;
}

std::string XSession::Xdotool(const std::vector<std::string>& words) const
{
    // A search that meets a window while it closes fails with an X error (BadWindow); a
    // run that only searches first is made again.
    const bool searchFirstOnly =
        !words.empty() && words[0] == "search" && std::count(words.begin(), words.end(), "search") == 1;
    Said said;
    for (int tries = 1;; ++tries) {
        said = Run("xdotool", words);
        EXPECT_TRUE(said.ended) << "xdotool did not end: " << said.text;
        if (!said.ended)
            break;
        if (said.status != 0 && tries < 3 && searchFirstOnly && said.text.find("BadWindow") != std::string::npos)
            continue;
        EXPECT_EQ(said.status, 0) << said.text;
        break;
    }
    return said.text;
}

bool XSession::Finds(const std::vector<std::string>& words) const
{
    const Said said = Run("xdotool", words);
    EXPECT_TRUE(said.ended) << "xdotool did not end: " << said.text;
    return said.status == 0;
}

int XSession::WindowsNamed(const std::string& title) const
{
    // A look that met a window while it closed counts nothing: look again.
    for (int tries = 0; tries < 5; ++tries) {
        if (const auto windows = Search(title))
            return static_cast<int>(windows->size());
    }
    return -1;
}

std::string XSession::VisibleTitles() const
{
    const Said said = Run("xdotool", {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
    return said.ended ? said.text : "(xdotool did not end)";
}

std::string XSession::WaitForWindow(const std::string& title, int seconds) const
{
    std::string window;
    WaitUntil(
        [&] {
            const auto windows = Search(title);
            if (windows && !windows->empty())
                window = windows->front();
            return !window.empty();
        },
        seconds * kLooksPerSecond);
    return window;
}

bool XSession::WaitForNoWindow(const std::string& title, int seconds) const
{
    return WaitUntil([&] { return WindowsNamed(title) == 0; }, seconds * kLooksPerSecond);
}

std::string XSession::GiveUntilWindow(const std::vector<std::string>& input, const std::string& title,
                                      int seconds) const
{
    std::string window;
    for (int tries = 0; tries < 3 && window.empty(); ++tries) {
        Xdotool(input);
        window = WaitForWindow(title, seconds);
    }
    return window;
}

bool XSession::GiveUntilNoWindow(const std::vector<std::string>& input, const std::string& title, int seconds) const
{
    for (int tries = 0; tries < 3; ++tries) {
        Xdotool(input);
        if (WaitForNoWindow(title, seconds))
            return true;
    }
    return false;
}

WindowFrame XSession::FrameOf(const std::string& window) const
{
    // The client's place on the screen; xdotool's own adds the client's offset in its frame.
    const Said info = Run("xwininfo", {"-id", window});
    EXPECT_TRUE(info.ended);
    const std::string& said = info.text;
    const auto value = [&said](const std::string& name) {
        const std::size_t at = said.find(name + ":");
        return at == std::string::npos ? -1 : std::atoi(said.c_str() + at + name.size() + 1);
    };
    // `_NET_FRAME_EXTENTS(CARDINAL) = l, r, t, b`; none without a window manager.
    const Said extents = Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    EXPECT_TRUE(extents.ended);
    const std::string& text = extents.text;
    std::vector<int> margins;
    if (const std::size_t equals = text.find(" = "); equals != std::string::npos) {
        std::istringstream numbers(text.substr(equals + 3));
        for (std::string number; std::getline(numbers, number, ',');)
            margins.push_back(std::atoi(number.c_str()));
    }
    if (margins.size() != 4)
        margins = {0, 0, 0, 0};
    WindowFrame frame;
    frame.x = value("Absolute upper-left X") - margins[0];
    frame.y = value("Absolute upper-left Y") - margins[2];
    frame.width = value("Width") + margins[0] + margins[1];
    frame.height = value("Height") + margins[2] + margins[3];
    frame.left = margins[0];
    frame.right = margins[1];
    frame.top = margins[2];
    frame.bottom = margins[3];
    return frame;
}

int ShellValue(const std::string& said, const std::string& name)
{
    const std::size_t at = said.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(said.c_str() + at + name.size() + 1);
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

}  // namespace testsupport
