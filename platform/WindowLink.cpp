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

AnswerWaitHook g_waitHook = nullptr;
void* g_waitHookData = nullptr;
// The link whose wait runs the hook now; 0 while the hook does not run. A wait begun in
// the hook waits in one piece, and a message the hook sends on that link answers 0.
WindowHandle g_hookedLink = 0;

// Gives the message on `fd` up: the link is shut, so that its answer is never read.
void GiveUp(WindowHandle window, int fd, bool* givenUp)
{
    shutdown(fd, SHUT_RDWR);
    ShutLinks().insert(window);
    if (givenUp != nullptr)
        *givenUp = true;
}

// Waits until the answer on `fd` can be read: true then; false when `timeoutMs` passed
// first or the wait hook gave the message up (the link is then shut), or the wait failed.
bool AwaitAnswer(WindowHandle window, int fd, int timeoutMs, bool* givenUp)
{
    if (timeoutMs < 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::int64_t wait = std::max<std::int64_t>(left.count(), 0);
        // With a hook the wait goes in slices, the hook between them.
        const AnswerWaitHook hook = g_waitHook;
        const bool sliced = hook != nullptr && g_hookedLink == 0 && wait > kAnswerWaitSliceMs;
        if (sliced)
            wait = kAnswerWaitSliceMs;
        pollfd ready {fd, POLLIN, 0};
        const int found = poll(&ready, 1, static_cast<int>(wait));
        if (found > 0)
            return true;
        if (found < 0 && errno == EINTR)
            continue;
        if (found < 0)
            return false;
        if (sliced) {
            bool giveUp = false;
            {
                g_hookedLink = window;
                struct Unhook {
                    ~Unhook() { g_hookedLink = 0; }
                } unhook;
                giveUp = hook(g_waitHookData);
            }
            // The hook may have dropped the link: there is nothing more to wait on.
            if (Links().At(window) != fd)
                return false;
            if (giveUp) {
                GiveUp(window, fd, givenUp);
                return false;
            }
            continue;
        }
        GiveUp(window, fd, givenUp);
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
                       int passedFd, int timeoutMs = -1, bool* givenUp = nullptr)
{
    const int fd = Links().At(window);
    if (fd < 0 || window == g_hookedLink || ShutLinks().count(window) != 0)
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
    if (!AwaitAnswer(window, fd, timeoutMs, givenUp))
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
                                 std::intptr_t lParam, int timeoutMs, bool* givenUp)
{
    return Exchange(window, message, wParam, lParam, -1, timeoutMs, givenUp);
}

std::intptr_t SendMessageWithMappingTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            MappingHandle mapping, int timeoutMs, bool* givenUp)
{
    const int fd = MappingDescriptor(mapping);
    if (fd < 0)
        return 0;
    return Exchange(window, message, wParam, 0, fd, timeoutMs, givenUp);
}

void SetAnswerWaitHook(AnswerWaitHook hook, void* data)
{
    g_waitHook = hook;
    g_waitHookData = hook != nullptr ? data : nullptr;
}

}  // namespace platform
