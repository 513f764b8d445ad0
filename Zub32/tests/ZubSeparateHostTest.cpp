// The shared library, as a client program loads it, against the test host running as a
// program of its own.
#include "Zub32/ZubContext.h"
#include "Zub32/protocol/ZubStatus.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using OpenFn = std::int32_t (*)(std::uint32_t, std::int32_t, const char*, ZubContext*);
using CloseFn = std::int32_t (*)(ZubContext*, const char*);

// The host program, started with an argument vector and ended with SIGKILL.
class HostProcess {
public:
    explicit HostProcess(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), ZUBHOST_PROGRAM_PATH);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, ZUBHOST_PROGRAM_PATH, nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }
    ~HostProcess() { Kill(); }

    // Waits until the host's window answers, at most 20 s.
    bool WaitForWindow(const std::string& className)
    {
        for (int i = 0; i < 400 && m_pid > 0; ++i) {
            if (const platform::WindowHandle window = platform::FindWindow(className)) {
                platform::CloseWindowLink(window);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

class ZubSeparateHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(60);
        m_library = dlopen(ZUB32_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        open = reinterpret_cast<OpenFn>(dlsym(m_library, "TOpenDesign"));
        close = reinterpret_cast<CloseFn>(dlsym(m_library, "TCloseDesign"));
        ASSERT_NE(open, nullptr);
        ASSERT_NE(close, nullptr);
        // Only the exports leave the library.
        EXPECT_EQ(dlsym(m_library, "_Z11SendRequestP10ZubContextPKcR22ParameterBlockTemplateILi5ELi1024EES5_"), nullptr);
    }
    void TearDown() override
    {
        if (m_library)
            dlclose(m_library);
        alarm(0);
    }

    OpenFn open = nullptr;
    CloseFn close = nullptr;

private:
    void* m_library = nullptr;
};

TEST_F(ZubSeparateHostTest, OpenCloseAndAHostThatIsKilled)
{
    HostProcess host({"TIRVO Schematic"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO Schematic"));

    ZubContext context {};
    ASSERT_EQ(open(1, 18000, "sch:design", &context), ZubStatusOk);
    EXPECT_NE(context.connectionId, 0u);
    EXPECT_EQ(close(&context, "design.sch"), ZubStatusOk);
    EXPECT_EQ(context.connectionId, 0u);

    ASSERT_EQ(open(1, 18000, "sch", &context), ZubStatusOk);
    host.Kill();
    EXPECT_EQ(close(&context, nullptr), ZubServerError);
    EXPECT_EQ(context.connectionId, 0u);
    EXPECT_EQ(open(1, 18000, "sch", &context), ZubConnectionError) << "a stale socket is no window";
}

TEST_F(ZubSeparateHostTest, HostOfAnotherVersionIsRefused)
{
    HostProcess host({"TIRVO PCB", "--server-version", "17000"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    ZubContext context {};
    EXPECT_EQ(open(1, 18000, "", &context), ZubVersionIncompatible);
    EXPECT_EQ(context.connectionId, 0u);
}

}  // namespace
