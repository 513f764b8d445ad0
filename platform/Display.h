#pragma once

#include <functional>
#include <string>

namespace platform {

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Why the windowing system cannot be reached, checked before the first window is made
// (the toolkit ends the process when it cannot open its display); empty when a display
// can be opened. The platform the toolkit is told to use (QT_QPA_PLATFORM) holds: one
// that draws without a display needs none; the X display is looked for at its local
// socket in `x11Sockets` (a display on another host is taken as reachable); a Wayland
// display is taken as reachable when it is named.
std::string DisplayProblem(const EnvironmentLookup& environment, const std::string& x11Sockets = "/tmp/.X11-unix");
std::string DisplayProblem();

}  // namespace platform
