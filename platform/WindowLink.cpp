#include "platform/WindowLink.h"

#include "platform/HandleTable.h"
#include "platform/LittleEndian.h"
#include "platform/WindowSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// Constant initialized, so it is there before any static initializer runs.
constinit HandleTable<int, -1> g_links;

HandleTable<int, -1>& Links()
{
    return g_links;
}

// The links this end shut after giving a message up.
std::set<WindowHandle>& ShutLinks()
{
    static std::set<WindowHandle> shut;
    return shut;
}
// Whether a link was ever shut: until then a message looks at no set.
constinit bool g_anyShut = false;

// Waits until the answer on `fd` can be read: true then; false when `timeoutMs` passed
// first (the link is then shut) or the wait failed.
bool AwaitAnswer(WindowHandle window, int fd, int timeoutMs, bool* timedOut)
{
    if (timeoutMs < 0)
        return true;
    // The clock is read only when a signal cuts the wait short: the wait then goes on to
    // the time-out from that moment, so at worst it lasts twice the time-out.
    std::chrono::steady_clock::time_point deadline {};
    int left = timeoutMs;
    for (;;) {
        pollfd ready {fd, POLLIN, 0};
        const int found = poll(&ready, 1, left);
        if (found > 0)
            return true;
        if (found < 0 && errno == EINTR) {
            const auto now = std::chrono::steady_clock::now();
            if (deadline == std::chrono::steady_clock::time_point {})
                deadline = now + std::chrono::milliseconds(timeoutMs);
            left = static_cast<int>(std::max<std::int64_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count(), 0));
            continue;
        }
        if (found < 0)
            return false;
        shutdown(fd, SHUT_RDWR);
        ShutLinks().insert(window);
        g_anyShut = true;
        if (timedOut != nullptr)
            *timedOut = true;
        return false;
    }
}

// Sends the frame with `passedFd` as the one descriptor it carries.
ssize_t SendWithDescriptor(int fd, unsigned char (&frame)[kMessageFrameSize], int passedFd)
{
    iovec io {frame, sizeof frame};
    msghdr header {};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &passedFd, sizeof(int));
    return sendmsg(fd, &header, MSG_NOSIGNAL);
}

std::intptr_t Exchange(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                       int passedFd, int timeoutMs = -1, bool* timedOut = nullptr)
{
    const int fd = Links().At(window);
    if (fd < 0 || (g_anyShut && ShutLinks().count(window) != 0))
        return 0;
    unsigned char frame[kMessageFrameSize];
    WriteLE32(frame, message);
    WriteLE32(frame + 4, static_cast<std::uint32_t>(wParam));
    WriteLE64(frame + 8, static_cast<std::uint64_t>(lParam));

    ssize_t sent;
    do {
        sent = passedFd >= 0 ? SendWithDescriptor(fd, frame, passedFd) : send(fd, frame, sizeof frame, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(sizeof frame))
        return 0;
    if (!AwaitAnswer(window, fd, timeoutMs, timedOut))
        return 0;

    unsigned char answer[kAnswerFrameSize];
    ssize_t received;
    do {
        received = recv(fd, answer, sizeof answer, 0);
    } while (received < 0 && errno == EINTR);
    if (received != static_cast<ssize_t>(sizeof answer))
        return 0;
    return static_cast<std::intptr_t>(ReadLE64(answer));
}

}  // namespace

WindowHandle FindWindow(const std::string& className)
{
    const int fd = ConnectSameUser(WindowClassSocketPath(className));
    if (fd < 0)
        return 0;
    return Links().Keep(fd);
}

void CloseWindowLink(WindowHandle window)
{
    const int fd = Links().At(window);
    if (fd < 0)
        return;
    close(fd);
    Links().Free(window);
    ShutLinks().erase(window);
}

std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    return Exchange(window, message, wParam, lParam, -1);
}

std::intptr_t SendMessageWithMapping(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                     MappingHandle mapping)
{
    return SendMessageWithMappingTimeout(window, message, wParam, mapping, -1, nullptr);
}

std::intptr_t SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam, int timeoutMs, bool* timedOut)
{
    return Exchange(window, message, wParam, lParam, -1, timeoutMs, timedOut);
}

std::intptr_t SendMessageWithMappingTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            MappingHandle mapping, int timeoutMs, bool* timedOut)
{
    const int fd = MappingDescriptor(mapping);
    if (fd < 0)
        return 0;
    return Exchange(window, message, wParam, 0, fd, timeoutMs, timedOut);
}

}  // namespace platform
