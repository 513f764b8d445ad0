#pragma once

#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The program of that name on the search path; empty when there is none.
std::string FindProgram(const char* name);

// A virtual X display on a free display number, which the server chooses and tells
// through a pipe. It ends with the object (and with the test, should that die first).
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& server);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server runs; empty otherwise.
    const std::string& Name() const { return m_name; }

private:
    void ReadDisplayNumber(int fd);

    pid_t m_pid = -1;
    std::string m_name;
};

// A window's frame, title bar included, as the display shows it.
struct WindowFrame {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    // What the frame adds on each side of the client area: the title bar above, and below
    // a resize handle where the window manager draws one.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Whether the tests run in continuous integration: the environment variable CI is set (CI
// runs with CI=true). There the machine is set up with every tool the tests use.
bool InContinuousIntegration();

// Ends the test when `session` cannot run here: a skip on a machine without the X tools,
// a failure in continuous integration, where a skip would hide that nothing was tested.
#define XSESSION_REQUIRE_TOOLS(session)                                                                  \
    do {                                                                                                 \
        if (!(session).Missing().empty()) {                                                              \
            if (testsupport::InContinuousIntegration())                                                 \
                GTEST_FAIL() << (session).Missing() << " (CI is set: the X tools belong to the machine)"; \
            GTEST_SKIP() << (session).Missing();                                                         \
        }                                                                                                \
    } while (false)

// A user's screen for the programs a test starts: a virtual display of 1280 × 1024 (Xvfb),
// optionally with a window manager (openbox), named in DISPLAY with Qt's X platform while
// the object lives, and xdotool to look at its windows and to type and click on them.
//
//     testsupport::XSession x(temp, {"xprop"});
//     XSESSION_REQUIRE_TOOLS(x);
//     ASSERT_NO_FATAL_FAILURE(x.Start());
class XSession {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // Looks for Xvfb, xdotool and `alsoNeeded` on the search path; `temp` takes the
    // answers of the programs run.
    explicit XSession(const TempDir& temp, const std::vector<std::string>& alsoNeeded = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Why the session cannot run here (the programs missing); empty when it can.
    const std::string& Missing() const { return m_missing; }
    // The path of a program looked for.
    std::string Program(const std::string& name) const;

    // Starts the display, and openbox on it when `windowManager` (openbox and xprop must
    // then be among the programs looked for); fatal failures when either does not come up.
    // A session started again first ends the display it had.
    void Start(bool windowManager = false);

    // Runs xdotool with `words` and answers what it printed; fails the test when it does
    // not end well within a minute.
    std::string Xdotool(const std::vector<std::string>& words) const;
    // Whether an xdotool search (`words`) finds a window: it ends with status 0 only then.
    bool Finds(const std::vector<std::string>& words) const;
    // How many visible windows have a title that matches `title`, looked at again while a
    // window that closed under a look spoilt it; -1 when xdotool hangs or every look was
    // spoilt.
    int WindowsNamed(const std::string& title) const;
    // The titles of the visible windows, one a line: what the screen shows when a test
    // fails.
    std::string VisibleTitles() const;
    // Waits until a visible window's title matches `title`, at most `seconds`; its id, or
    // empty when none came.
    std::string WaitForWindow(const std::string& title, int seconds = 60) const;
    // Waits until no visible window's title matches `title`, at most `seconds`.
    bool WaitForNoWindow(const std::string& title, int seconds = 60) const;
    // Gives `input` (xdotool's words) until a visible window's title matches `title`, at
    // most three times, `seconds` apart: on a loaded display a key pressed as a window
    // comes up can be lost before the toolkit takes that window as active. Only for input
    // that does no more when given twice; the window's id, or empty when none came.
    std::string GiveUntilWindow(const std::vector<std::string>& input, const std::string& title,
                                int seconds = 20) const;
    // The same, until no visible window's title matches `title`.
    bool GiveUntilNoWindow(const std::vector<std::string>& input, const std::string& title, int seconds = 20) const;
    // The frame of the window (an id xdotool gave): its client area where the display
    // shows it, widened by the window manager's frame (none without one). Needs xwininfo
    // and xprop among the programs looked for.
    WindowFrame FrameOf(const std::string& window) const;

private:
    // WaitUntil looks every 50 ms: twenty looks a second, fewer when a look runs a program.
    static constexpr int kLooksPerSecond = 20;
    static constexpr int kMinuteOfLooks = 60 * kLooksPerSecond;

    // What a program of the session (looked for by name) said, and how it ended.
    struct Said {
        bool ended = false;
        int status = -1;
        std::string text;
    };
    Said Run(const std::string& name, const std::vector<std::string>& words) const;
    // The visible windows whose title matches `title`; none when the look was spoilt (a
    // window closed under it) or xdotool hung.
    std::optional<std::vector<std::string>> Search(const std::string& title) const;

    const TempDir& m_temp;
    std::vector<std::pair<std::string, std::string>> m_programs;
    std::string m_missing;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<EnvOverride> m_displayName;
    std::unique_ptr<EnvOverride> m_platform;
    std::unique_ptr<HostProgram> m_windowManager;
};

// The value of `NAME=` in xdotool's shell-form answer (getwindowgeometry --shell); -1 when
// it is not there.
int ShellValue(const std::string& said, const std::string& name);

// `first` followed by `more`: xdotool's chained commands.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more);

}  // namespace testsupport
