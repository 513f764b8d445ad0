/*
 * Installs the caller's wait hook, with CallHook turning its integer answer into a bool; a null
 * hook removes it from both places.
 */
#include "Zub32/Zub32.h"
#include "Zub32/ZubExport.h"
#include "protocol/ZubStatus.h"
#include "platform/WindowLink.h"

namespace {

ZubWaitHook g_hook = nullptr;

bool CallHook(void* data)
{
    return g_hook != nullptr && g_hook(data) != 0;
}

}  // namespace

extern "C" {

std::int32_t TSetRequestWaitHook(ZubWaitHook hook, void* data)
{
    g_hook = hook;
    platform::SetAnswerWaitHook(hook != nullptr ? &CallHook : nullptr, data);
    return ZubStatusOk;
}

}
