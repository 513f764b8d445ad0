// The program QEN itself, started as a user starts it beside the test host, each in a
// process of its own. From outside, the program is reached as its partner editors reach it:
// through its cross-probe topic, whose highlight of a component is acknowledged only when
// the loaded design holds that component.
#include "QEN/tests/ProgramRun.h"
#include "platform/DdeInstance.h"
#include "platform/PollLoop.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <sys/wait.h>

namespace {

using qenprogramtest::DumpUntouched;
using qenprogramtest::Highlight;

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";

bool Ended(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

TEST(QenProgram, LoadsTheHostsDesignAtStartAndLeavesItUnchanged)
{
    testsupport::TempDir temp;
    const std::string config = temp.File("config");
    const std::string runtime = temp.File("runtime");
    std::filesystem::create_directory(config);
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ASSERT_TRUE(testsupport::WriteFileBytes(config + "/QEN.INI", ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(config + "/QEN.KEY", "# no bindings\r\n"));
    const testsupport::EnvOverride configFolder("TIRVO_CONFIG_DIR", config);
    const testsupport::EnvOverride runtimeFolder("TIRVO_RUNTIME_DIR", runtime);
    const testsupport::EnvOverride platform("QT_QPA_PLATFORM", "offscreen");

    const std::string untouched = temp.File("untouched.txt");
    ASSERT_NO_FATAL_FAILURE(DumpUntouched(kFixture, untouched));
    const std::string dump = temp.File("dump.txt");
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--design", kFixture, "--dump", dump});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    const std::string output = temp.File("qen.txt");
    testsupport::HostProgram qen(QEN_PROGRAM_PATH, {}, output);
    ASSERT_TRUE(qen.Started());

    platform::PollLoop loop;
    platform::DdeInstance partner(loop, [](const platform::DdeCall&) { return platform::DdeReply{}; });
    ASSERT_TRUE(partner.IsValid());
    platform::DdeConversation conversation = 0;
    // A poke the program answers too late counts as refused: one that must be taken is
    // asked again a few times.
    const auto taken = [&](const char* item, const char* name) {
        for (int i = 0; i < 5; ++i)
            if (partner.Poke(conversation, item, Highlight(name)))
                return true;
        return false;
    };
    // The topic comes up at the end of the start; the design is there once a name it does
    // not hold is refused while one it holds is taken (with no design every highlight is
    // let pass).
    bool loaded = false;
    for (int i = 0; i < 600 && !loaded; ++i) {
        ASSERT_FALSE(Ended(qen.Pid())) << testsupport::ReadFileBytes(output);
        if (conversation == 0)
            conversation = partner.Connect("PCB", "VASKO_HIGHLIGHT");
        loaded = conversation != 0 && !partner.Poke(conversation, "COMPONENT", Highlight("NO_SUCH_PART")) &&
                 taken("COMPONENT", "U1") && !partner.Poke(conversation, "COMPONENT", Highlight("NO_SUCH_PART"));
        if (!loaded)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(loaded) << testsupport::ReadFileBytes(output);
    for (const char* refDes : {"U2", "R1", "C1"})
        EXPECT_TRUE(taken("COMPONENT", refDes)) << refDes;
    EXPECT_TRUE(taken("NET", "GND"));
    // A net put out and lit again draws at once: the program answers in time, with no box
    // of a failed check in the way (each try starts from a dark net, so it draws anew).
    bool relit = false;
    for (int i = 0; i < 5 && !relit; ++i)
        relit = partner.Poke(conversation, "NONE", std::string()) && partner.Poke(conversation, "NET", Highlight("VCC"));
    EXPECT_TRUE(relit);
    EXPECT_FALSE(partner.Poke(conversation, "NET", Highlight("NO_SUCH_NET")));
    partner.Disconnect(conversation);

    // The program still runs; a signal ends it (a user closes its window, which no one
    // can do in an offscreen process from outside). The host holds what it held.
    ASSERT_FALSE(Ended(qen.Pid())) << testsupport::ReadFileBytes(output);
    EXPECT_EQ(qen.End(SIGTERM), -1) << "ended by the signal, not by itself: " << testsupport::ReadFileBytes(output);
    ASSERT_EQ(host.End(SIGTERM), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(dump), testsupport::ReadFileBytes(untouched));
}

}  // namespace
