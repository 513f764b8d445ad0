#pragma once

#include <cstdint>
#include <functional>

// Registered window messages, the system tick count and the pending-message pump of
// the calling thread: the small services the exchange channel asks of the window system.
namespace platform {

// The id of the message `name`: non-zero, the same in every process for the same name
// (compared without regard to ASCII case), in the registered range 0xC000–0xFFFF.
// 0 while registration is made to fail.
std::uint32_t RegisterWindowMessage(const char* name);
// Makes every later registration fail (answer 0), for tests of that path.
void SetWindowMessageRegistrationFails(bool fails);

// A 32-bit millisecond counter that wraps, like the system tick count.
std::uint32_t GetTickCount();

namespace detail {
// Whether a pump is installed: read before every exchange request, so the test is inline.
extern bool g_havePendingMessagePump;
void RunPendingMessagePump();
}  // namespace detail

// Removes and dispatches at most one pending message of the calling thread. A program
// with a message queue installs its pump; without one there is nothing to dispatch.
// False when no pump is installed, so nothing can have run.
inline bool PumpOnePendingMessage()
{
    if (!detail::g_havePendingMessagePump)
        return false;
    detail::RunPendingMessagePump();
    return true;
}
void SetPendingMessagePump(std::function<void()> pump);

}  // namespace platform
