#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

AssertHandler g_handler = nullptr;

// The runtime report: one line on the error stream, then back to the caller.
// TIRVO_ASSERT_ABORT=1 turns a failed check into an abort, for debugging.
void RuntimeReport(const char* path, int line)
{
    std::fprintf(stderr, "Assertion failed: TIRVO Assertion Failed, file %s, line %d\n",
                 path ? path : "(null)", line);
    std::fflush(stderr);
    const char* abortSwitch = std::getenv("TIRVO_ASSERT_ABORT");
    if (abortSwitch && std::strcmp(abortSwitch, "1") == 0)
        std::abort();
}

}  // namespace

void AssertFailed(const char* path, int line)
{
    if (g_handler) {
        g_handler(path, line);
        return;
    }
    RuntimeReport(path, line);
}

void SetAssertHandler(AssertHandler handler)
{
    g_handler = handler;
}
