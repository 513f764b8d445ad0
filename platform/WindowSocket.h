#pragma once

#include <cstdint>
#include <string>
#include <sys/un.h>

// What the two ends of a window-message link share: where a window class listens, who
// may talk to it, and the frames of one synchronous message.
namespace platform {

// The socket of a window class in the runtime folder. Classes are found without regard
// to ASCII case, and a class name is user text (it may carry a qualifier), so it is
// folded and percent-encoded before it becomes a file name; a name too long for a
// socket path is named by its hash. Empty when there is no usable runtime folder.
std::string WindowClassSocketPath(const std::string& className);
// The same naming for any socket of the runtime folder: `prefix` and the encoded name.
std::string RuntimeSocketPath(const std::string& prefix, const std::string& name);

// Whether the process at the other end of a connected socket runs as this user.
bool PeerIsSameUser(int fd);
// The address of a socket path; the path must fit, as the runtime socket paths do.
sockaddr_un SocketAddress(const std::string& path);
// A connection to the socket at `path` where a process of this user listens; -1 otherwise.
// With `timeoutMs` of 0 or more, a listener too busy to take the connection, and later a
// send that cannot go out, give up after that long instead of waiting for ever.
int ConnectSameUser(const std::string& path, int timeoutMs = -1);
// A waiting connection from a process of this user; -1 when none (errno as accept set
// it) or another user's (errno EPERM, the connection closed).
int AcceptSameUser(int listenFd);

// A message frame: u32 message, u32 wParam, i64 lParam, little-endian; a mapping's
// descriptor rides along with it. The answer is one i64, the message's result.
constexpr int kMessageFrameSize = 16;
constexpr int kAnswerFrameSize = 8;

}  // namespace platform
