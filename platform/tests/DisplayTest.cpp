/*
 * Runs DisplayProblem over a table of environments, with a lookup function in place of the process
 * environment and a temporary directory in place of the usual socket directory. Only display 5 has
 * a listener there, and an empty result means that no problem was found.
 */
#include "platform/Display.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening local socket at `path` for as long as it lives.
class Listener {
public:
    explicit Listener(const std::string& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Leaves the last byte alone, so the zeroed address keeps its terminator.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Nothing accepts: a connection succeeds as soon as it is queued.
        EXPECT_EQ(listen(m_fd, 1), 0);
    }
    ~Listener() { close(m_fd); }

private:
    int m_fd = -1;
};

}  // namespace

TEST(Display, ProblemsAreFoundBeforeTheToolkitEndsTheProcess)
{
    testsupport::TempDir sockets;
    const Listener display5(sockets.File("X5"));
    struct Case {
        std::map<std::string, std::string> Environment;
        std::string Problem;
    };
    // The cases also fix precedence: "xcb" demands DISPLAY even when WAYLAND_DISPLAY is set, and a
    // remote display passes though no local socket stands for it.
    const Case cases[] = {
        {{}, "no display could be opened: DISPLAY is not set"},
        {{{"DISPLAY", ":5"}}, ""},
        {{{"DISPLAY", ":5.0"}}, ""},
        {{{"DISPLAY", "unix:5"}}, ""},
        {{{"DISPLAY", ":6"}}, "no display could be opened: nothing answers on display :6"},
        {{{"DISPLAY", "remote.example:0"}}, ""},
        {{{"DISPLAY", "junk"}}, "no display could be opened: DISPLAY \"junk\" names no display number"},
        {{{"DISPLAY", ":x"}}, "no display could be opened: DISPLAY \":x\" names no display number"},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, ""},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "no display could be opened: DISPLAY is not set"},
        {{{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":5"}}, ""},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, ""},
        {{{"QT_QPA_PLATFORM", "wayland"}}, "no display could be opened: WAYLAND_DISPLAY is not set"},
    };
    for (const Case& c : cases) {
        // Answers as getenv does, with null for an unset name; the pointer stays valid while the
        // case's map does.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.Environment.find(name);
            return found == c.Environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(platform::DisplayProblem(lookup, sockets.Path()), c.Problem)
            << (c.Environment.empty() ? "(nothing set)" : c.Environment.begin()->second);
    }
}
