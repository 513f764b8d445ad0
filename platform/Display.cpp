/*
 * Finds out whether a display can be reached and returns the reason in words when it cannot.
 * DisplayProblem picks the window system from the environment, and for X it passes the display
 * name to X11Problem, which takes the name apart and tries the local socket with CanConnect. An
 * empty string means no problem was found, not that a window has been opened. Variables are read
 * through a lookup function, so a caller can supply its own environment.
 */
#include "platform/Display.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Value(const EnvironmentLookup& environment, const char* name)
{
    const char* value = environment(name);
    return value ? value : "";
}

// Connects to a local stream socket at `path`; `abstract` uses the abstract namespace.
bool CanConnect(const std::string& path, bool abstract)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // Refuses a path that would leave no byte for the closing zero.
    if (path.size() + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // Never waits: a server whose queue of connections is full still answers.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A file path is counted with its closing zero, an abstract name with its leading zero and
    // nothing after it, as further bytes would belong to the name. "/tmp/.X11-unix/X0" has 17
    // characters and takes 18 bytes either way.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EAGAIN ||
                           errno == EINPROGRESS;
    close(fd);
    return connected;
}

std::string X11Problem(const std::string& display, const std::string& x11Sockets)
{
    if (display.empty())
        return "no display could be opened: DISPLAY is not set";
    // The last colon is searched for, since a host name may hold colons itself.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return "no display could be opened: DISPLAY \"" + display + "\" names no display number";
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return "";
    std::string number = display.substr(colon + 1);
    // Drops the screen number: ":0.1" leaves "0", and the socket name becomes "X0".
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return "no display could be opened: DISPLAY \"" + display + "\" names no display number";
    const std::string socket = x11Sockets + "/X" + number;
    if (CanConnect(socket, false) || CanConnect(socket, true))
        return "";
    return "no display could be opened: nothing answers on display " + display;
}

}  // namespace

std::string DisplayProblem(const EnvironmentLookup& environment, const std::string& x11Sockets)
{
    std::string platform = Value(environment, "QT_QPA_PLATFORM");
    // Options may follow the platform's name after a colon and play no part in the choice.
    platform = platform.substr(0, platform.find(':'));
    if (platform.empty() || platform == "xcb") {
        // Without a platform named, a Wayland session is used before X.
        if (platform.empty() && !Value(environment, "WAYLAND_DISPLAY").empty())
            return "";
        return X11Problem(Value(environment, "DISPLAY"), x11Sockets);
    }
    if (platform == "wayland" && Value(environment, "WAYLAND_DISPLAY").empty())
        return "no display could be opened: WAYLAND_DISPLAY is not set";
    return "";
}

std::string DisplayProblem()
{
    return DisplayProblem([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
