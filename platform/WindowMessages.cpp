#include "platform/WindowMessages.h"

#include "platform/AsciiCase.h"

#include <ctime>

namespace platform {
namespace {

bool g_registrationFails = false;

std::function<void()>& Pump()
{
    static std::function<void()> pump;
    return pump;
}

// Whether a pump is set, read before every request without touching the function.
bool g_havePump = false;

}  // namespace

std::uint32_t RegisterWindowMessage(const char* name)
{
    if (g_registrationFails || name == nullptr || *name == '\0')
        return 0;
    // FNV-1a of the folded name: stable across processes without a shared registry.
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c; ++c) {
        hash ^= static_cast<unsigned char>(AsciiToLower(*c));
        hash *= 16777619u;
    }
    return 0xC000u + (hash % 0x4000u);
}

void SetWindowMessageRegistrationFails(bool fails)
{
    g_registrationFails = fails;
}

std::uint32_t GetTickCount()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

void PumpOnePendingMessage()
{
    if (g_havePump)
        Pump()();
}

void SetPendingMessagePump(std::function<void()> pump)
{
    Pump() = std::move(pump);
    g_havePump = static_cast<bool>(Pump());
}

}  // namespace platform
