// The hook a program installs to work while a request waits for the host: it is called
// while the host does not answer, it may give the request up long before the time-out, and
// the host's late answer to a given-up request is never taken for the answer to a later one.
#include "Zub32/Zub32.h"
#include "Zub32/ZubConnection.h"
#include "protocol/DesignRecords.h"
#include "protocol/ZubStatus.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/HostProgram.h"
#include "Zub32/tests/ZubTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::ZubTestHost;
using namespace zubtest;

// Counts its calls and gives the request up at the `giveUpAt`-th (never at 0); at each call
// it also tries an export on the connection that waits, which is refused.
struct CancellingHook {
    int calls = 0;
    int giveUpAt = 0;
    ZubContext* waiting = nullptr;
    std::int32_t nestedStatus = 0;

    static std::int32_t Call(void* data)
    {
        auto* self = static_cast<CancellingHook*>(data);
        ++self->calls;
        if (self->waiting != nullptr) {
            DesignInfoRecord info;
            self->nestedStatus = TGetDesignInfo(self->waiting, &info);
        }
        return self->giveUpAt != 0 && self->calls >= self->giveUpAt ? 1 : 0;
    }
};

class ZubWaitHookTest : public testing::Test {
protected:
    void SetUp() override { alarm(60); }
    void TearDown() override
    {
        TSetRequestWaitHook(nullptr, nullptr);
        alarm(0);
    }
};

// A paused host: the hook is called while the request waits and gives it up after three
// calls, long before the 15-second time-out. The request fails as one the host did not
// answer in time does: not carried, the connection released. Answering again, the host
// takes a new connection, whose request gets its own answer, not the late one of the
// given-up request. The same holds for an attach the host does not answer.
TEST_F(ZubWaitHookTest, AHookGivesUpARequestThatWaitsAndTheLateAnswerIsNeverRead)
{
    SetZubRequestTimeout(kZubRequestTimeoutMs);
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    host.Script("ZUB_TSaveDesign", Reply(32777));
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(1, 18000, "", &context), ZubStatusOk);

    CancellingHook hook;
    hook.giveUpAt = 3;
    hook.waiting = &context;
    ASSERT_EQ(TSetRequestWaitHook(&CancellingHook::Call, &hook), ZubStatusOk);
    host.Pause();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TSaveDesign(&context), ZubFatalZUBError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kZubRequestTimeoutMs) / 2);
    EXPECT_EQ(hook.calls, 3);
    EXPECT_EQ(hook.nestedStatus, ZubClientError) << "an export on the waiting connection is refused";
    EXPECT_EQ(context.connectionId, 0u) << "the connection is released";
    EXPECT_EQ(context.hostWindow, 0u);
    EXPECT_EQ(host.HeldMessages(), 1u) << "the request reached the host";

    // An attach the host does not answer is given up the same way.
    hook.calls = 0;
    hook.waiting = nullptr;
    ZubContext second {};
    EXPECT_EQ(TOpenDesign(1, 18000, "", &second), ZubFatalZUBError);
    EXPECT_EQ(hook.calls, 3);
    EXPECT_EQ(second.connectionId, 0u);

    // The host answers the held messages, into links that are gone; a new connection
    // reads its own answers.
    host.Resume();
    TSetRequestWaitHook(nullptr, nullptr);
    ASSERT_EQ(TOpenDesign(1, 18000, "", &second), ZubStatusOk);
    host.Script("ZUB_TGetDesignInfo", Reply(32888));
    DesignInfoRecord info;
    EXPECT_EQ(TGetDesignInfo(&second, &info), 32888) << "its own answer, not the given-up request's 32777";
    EXPECT_EQ(TSaveDesign(&second), 32777);
    EXPECT_EQ(TCloseDesign(&second, nullptr), ZubStatusOk);
    SetZubRequestTimeout(0);
}

// A hook that lets the wait go on changes nothing: the host's answer comes when it comes.
// Without a hook the wait is the time-out's alone.
TEST_F(ZubWaitHookTest, AHookThatLetsTheWaitGoOnGetsTheHostsAnswer)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    host.Script("ZUB_TSaveDesign", Reply(32777));
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(1, 18000, "", &context), ZubStatusOk);
    CancellingHook hook;
    ASSERT_EQ(TSetRequestWaitHook(&CancellingHook::Call, &hook), ZubStatusOk);
    EXPECT_EQ(TSaveDesign(&context), 32777);
    EXPECT_EQ(hook.calls, 0) << "an answer that comes at once waits for no hook";

    host.Pause();
    std::thread resume([&] {
        while (hook.calls < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        host.Resume();
    });
    EXPECT_EQ(TSaveDesign(&context), 32777);
    resume.join();
    EXPECT_GE(hook.calls, 2);
    EXPECT_NE(context.connectionId, 0u);

    // Without a hook a paused host is given up at the time-out alone.
    TSetRequestWaitHook(nullptr, nullptr);
    hook.calls = 0;
    SetZubRequestTimeout(300);
    host.Pause();
    EXPECT_EQ(TSaveDesign(&context), ZubFatalZUBError);
    EXPECT_EQ(hook.calls, 0);
    host.Resume();
    SetZubRequestTimeout(0);
}

// The shared library a program loads, against the host program stopped by SIGSTOP: the
// hook installed through the library's export gives the request up.
TEST_F(ZubWaitHookTest, TheSharedLibrarysHookGivesUpARequestToAStoppedHostProgram)
{
    void* library = dlopen(ZUB32_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using OpenFn = std::int32_t (*)(std::uint32_t, std::int32_t, const char*, ZubContext*);
    using StatusFn = std::int32_t (*)(ZubContext*);
    using HookFn = std::int32_t (*)(ZubWaitHook, void*);
    const auto open = reinterpret_cast<OpenFn>(dlsym(library, "TOpenDesign"));
    const auto save = reinterpret_cast<StatusFn>(dlsym(library, "TSaveDesign"));
    const auto setHook = reinterpret_cast<HookFn>(dlsym(library, "TSetRequestWaitHook"));
    ASSERT_TRUE(open != nullptr && save != nullptr && setHook != nullptr);

    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"TIRVO PCB"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    ZubContext context {};
    ASSERT_EQ(open(1, 18000, "", &context), ZubStatusOk);
    CancellingHook hook;
    hook.giveUpAt = 5;
    ASSERT_EQ(setHook(&CancellingHook::Call, &hook), ZubStatusOk);
    ASSERT_EQ(kill(host.Pid(), SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(save(&context), ZubFatalZUBError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kZubRequestTimeoutMs) / 2);
    EXPECT_EQ(hook.calls, 5);
    EXPECT_EQ(context.connectionId, 0u);
    ASSERT_EQ(kill(host.Pid(), SIGCONT), 0);
    setHook(nullptr, nullptr);
    dlclose(library);
}

}  // namespace
