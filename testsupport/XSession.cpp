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
    std::vector<std::string> words{server, "-displayfd", std::to_string(tell[1]), "-screen", "0",
                                   std::to_string(XSession::kWidth) + "x" + std::to_string(XSession::kHeight) + "x24",
                                   "-nolisten", "tcp"};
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
    // a program started on it before then cannot open it. Waited for by a program that
    // asks it something, with a minute by the clock as a loaded machine may need that.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const std::string xdotool = Program("xdotool");
    bool answers = false;
    while (!answers && std::chrono::steady_clock::now() < giveUp) {
        HostProgram ask(xdotool, {"getdisplaygeometry"}, m_temp.File("display.txt"));
        answers = ask.WaitForEnd(600) && ask.End() == 0;
        if (!answers)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(answers) << "the virtual display does not answer: " << ReadFileBytes(m_temp.File("display.txt"));
    if (!windowManager)
        return;
    const std::string openbox = Program("openbox");
    const std::string xprop = Program("xprop");
    ASSERT_FALSE(openbox.empty() || xprop.empty()) << "a window manager needs openbox and xprop looked for";
    // The window manager is up once the root window names it; one that ended without is
    // started again.
    std::string said;
    for (int starts = 0; starts < 3 && said.find("window id") == std::string::npos; ++starts) {
        m_windowManager = std::make_unique<HostProgram>(openbox, std::vector<std::string>{}, m_temp.File("openbox.txt"));
        while (said.find("window id") == std::string::npos && std::chrono::steady_clock::now() < giveUp &&
               !m_windowManager->WaitForEnd(1)) {
            HostProgram check(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"}, m_temp.File("wm.txt"));
            check.WaitForEnd(600);
            check.End();
            said = ReadFileBytes(m_temp.File("wm.txt"));
            if (said.find("window id") == std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_NE(said.find("window id"), std::string::npos)
        << "openbox did not start: " << said << "\nopenbox " << (m_windowManager->WaitForEnd(1) ? "ended" : "runs")
        << " and said: " << ReadFileBytes(m_temp.File("openbox.txt"));
}

std::string XSession::Xdotool(const std::vector<std::string>& words) const
{
    const std::string said = m_temp.File("xdotool.txt");
    // A search that meets a window while it closes fails with an X error (BadWindow); a
    // run that only searches first is made again.
    const bool searchFirstOnly =
        !words.empty() && words[0] == "search" && std::count(words.begin(), words.end(), "search") == 1;
    for (int tries = 1;; ++tries) {
        HostProgram run(Program("xdotool"), words, said);
        const bool ended = run.WaitForEnd(1200);
        EXPECT_TRUE(ended) << "xdotool did not end: " << ReadFileBytes(said);
        if (!ended)
            break;
        const int status = run.End();
        const std::string text = ReadFileBytes(said);
        if (status != 0 && tries < 3 && searchFirstOnly && text.find("BadWindow") != std::string::npos)
            continue;
        EXPECT_EQ(status, 0) << text;
        break;
    }
    return ReadFileBytes(said);
}

bool XSession::Finds(const std::vector<std::string>& words) const
{
    const std::string said = m_temp.File("xdotool-search.txt");
    HostProgram run(Program("xdotool"), words, said);
    EXPECT_TRUE(run.WaitForEnd(1200)) << "xdotool did not end: " << ReadFileBytes(said);
    return run.End() == 0;
}

int XSession::WindowsNamed(const std::string& title) const
{
    const std::string said = m_temp.File("windows.txt");
    // xdotool ends with 1 when no window matches, and when a window it looked at closed
    // under it (an X error, BadWindow): that look counts nothing.
    HostProgram run(Program("xdotool"), {"search", "--onlyvisible", "--name", title}, said);
    if (!run.WaitForEnd(1200))
        return -1;
    const int status = run.End();
    const std::string text = ReadFileBytes(said);
    if (status != 0 && text.find("Error") != std::string::npos)
        return -1;
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) ? 1 : 0;
    return count;
}

std::string XSession::VisibleTitles() const
{
    const std::string said = m_temp.File("titles.txt");
    HostProgram run(Program("xdotool"), {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}, said);
    if (!run.WaitForEnd(1200))
        return "(xdotool did not end)";
    run.End();
    return ReadFileBytes(said);
}

std::string XSession::WaitForWindow(const std::string& title, int seconds) const
{
    const std::string said = m_temp.File("windows.txt");
    for (int look = 0; look < seconds * 10; ++look) {
        HostProgram run(Program("xdotool"), {"search", "--onlyvisible", "--name", title}, said);
        if (run.WaitForEnd(1200) && run.End() == 0) {
            std::istringstream lines(ReadFileBytes(said));
            std::string line;
            if (std::getline(lines, line) && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
                return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

bool XSession::WaitForNoWindow(const std::string& title, int seconds) const
{
    for (int look = 0; look < seconds * 10; ++look) {
        if (WindowsNamed(title) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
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
    const std::string info = m_temp.File("xwininfo.txt");
    HostProgram look(Program("xwininfo"), {"-id", window}, info);
    EXPECT_TRUE(look.WaitForEnd(600));
    look.End();
    const std::string said = ReadFileBytes(info);
    const auto value = [&said](const std::string& name) {
        const std::size_t at = said.find(name + ":");
        return at == std::string::npos ? -1 : std::atoi(said.c_str() + at + name.size() + 1);
    };
    // `_NET_FRAME_EXTENTS(CARDINAL) = l, r, t, b`; none without a window manager.
    const std::string extentsFile = m_temp.File("xprop.txt");
    HostProgram extents(Program("xprop"), {"-id", window, "_NET_FRAME_EXTENTS"}, extentsFile);
    EXPECT_TRUE(extents.WaitForEnd(600));
    extents.End();
    const std::string text = ReadFileBytes(extentsFile);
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
