/*
 * Turns names into socket paths in the runtime folder and opens Unix-domain connections between
 * processes of one user. Two ends that start from the same name and folder derive the same path,
 * so they meet without exchanging it. The connecting and the accepting side each check the peer's
 * user id once a connection exists, and close the descriptor when it differs. On success the
 * caller owns the returned descriptor.
 */
#include "platform/WindowSocket.h"

#include "platform/AsciiCase.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t kLongestEncodedName = 80;

bool IsPlainByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// "My App" becomes "my%20app". A result over 80 characters is replaced by "%23" and the 16 hex
// digits of a 64-bit hash of the folded name, 19 characters whatever the input.
std::string EncodeName(const std::string& className)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char raw : className) {
        const auto c = static_cast<unsigned char>(AsciiToLower(raw));
        if (IsPlainByte(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    if (encoded.size() <= kLongestEncodedName)
        return encoded;
    std::uint64_t hash = 14695981039346656037ull;
    for (const char raw : className) {
        hash ^= static_cast<unsigned char>(AsciiToLower(raw));
        hash *= 1099511628211ull;
    }
    std::string hashed = "%23";
    for (int shift = 60; shift >= 0; shift -= 4)
        hashed += kHex[(hash >> shift) & 15];
    return hashed;
}

}  // namespace

std::string RuntimeSocketPath(const std::string& prefix, const std::string& name)
{
    const std::string folder = RuntimeFolder();
    if (folder.empty() || name.empty())
        return {};
    // The prefix keeps "." and ".." from ever being a whole file name.
    const std::string path = folder + "/" + prefix + EncodeName(name);
    // The address also needs room for the terminating zero, so a path of exactly the array's size
    // is refused too.
    if (path.size() >= sizeof(sockaddr_un {}.sun_path))
        return {};
    return path;
}

std::string WindowClassSocketPath(const std::string& className)
{
    return RuntimeSocketPath("wnd-", className);
}

bool PeerIsSameUser(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

sockaddr_un SocketAddress(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int ConnectSameUser(const std::string& path, int timeoutMs)
{
    if (path.empty())
        return -1;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (timeoutMs >= 0) {
        // 1500 ms becomes 1 s and 500000 µs. It is set before connect because the send limit also
        // bounds a connect that waits on a full backlog.
        const timeval limit {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
            close(fd);
            return -1;
        }
    }
    const sockaddr_un address = SocketAddress(path);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !PeerIsSameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

int AcceptSameUser(int listenFd)
{
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0 && !PeerIsSameUser(fd)) {
        close(fd);
        // Set after close, which could overwrite errno.
        errno = EPERM;
        return -1;
    }
    return fd;
}

}  // namespace platform
