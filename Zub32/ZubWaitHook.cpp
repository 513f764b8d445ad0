#include "Zub32/Zub32.h"
#include "Zub32/ZubExport.h"
#include "protocol/ZubStatus.h"
#include "platform/WindowLink.h"

namespace {

ZubWaitHook g_hook = nullptr;
void* g_hookData = nullptr;

bool CallHook(void*)
{
    return g_hook != nullptr && g_hook(g_hookData) != 0;
}

}  // namespace

extern "C" {

std::int32_t TSetRequestWaitHook(ZubWaitHook hook, void* data)
{
    g_hook = hook;
    g_hookData = hook != nullptr ? data : nullptr;
    platform::SetAnswerWaitHook(hook != nullptr ? &CallHook : nullptr, nullptr);
    return ZubStatusOk;
}

}
