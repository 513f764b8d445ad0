// The helper that starts the host program for tests: the child ends with the process
// that started it, even when that process never gets to end it.
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::HostProgram;

class HostProgramTest : public testing::Test {
protected:
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

TEST_F(HostProgramTest, ExitStatusOutputAndSignals)
{
    testsupport::TempDir folder;
    HostProgram echo("/bin/echo", {"two words", "and*"}, folder.File("echo.txt"));
    ASSERT_TRUE(echo.Started());
    EXPECT_EQ(echo.End(), 0);
    // The arguments arrive as given: no shell splits or expands them.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("echo.txt")), "two words and*\n");

    HostProgram failing("/bin/false", {});
    EXPECT_EQ(failing.End(), 1);

    HostProgram sleeper("/bin/sleep", {"60"});
    ASSERT_TRUE(sleeper.Started());
    EXPECT_FALSE(sleeper.WaitForWindow("Tirvo No Such Class", 1));
    EXPECT_EQ(sleeper.End(SIGTERM), -1) << "ended by a signal";
    EXPECT_EQ(sleeper.End(), -1) << "already reaped";

    HostProgram missing(folder.File("no-such-program"), {});
    EXPECT_FALSE(missing.Started());
    EXPECT_EQ(missing.End(), -1);
}

TEST_F(HostProgramTest, AProgramThatEndsWhileAwaitedGivesItsStatus)
{
    HostProgram quick("/bin/false", {});
    EXPECT_FALSE(quick.WaitForWindow("Tirvo No Such Class"));
    EXPECT_EQ(quick.End(), 1);
}

// A process starts a child through the helper and dies without ending it, normally or
// killed as an aborting test is: the child is killed with it. This process takes in
// the orphan as its subreaper, so waiting for it needs no clock.
TEST_F(HostProgramTest, TheChildDiesWithItsParent)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Case {
        const char* name;
        bool killed;
    };
    for (const Case c : {Case {"parent exits", false}, Case {"parent killed", true}}) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t parent = fork();
        ASSERT_GE(parent, 0);
        if (parent == 0) {
            close(pipeFds[0]);
            // Never destroyed: the process ends before the object would kill its child.
            auto* child = new HostProgram("/bin/sleep", {"300"});
            const pid_t pid = child->Pid();
            if (write(pipeFds[1], &pid, sizeof pid) != sizeof pid)
                _exit(3);
            if (c.killed)
                kill(getpid(), SIGKILL);
            _exit(0);
        }
        close(pipeFds[1]);
        pid_t grandchild = -1;
        ASSERT_EQ(read(pipeFds[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild))
            << c.name;
        close(pipeFds[0]);
        ASSERT_GT(grandchild, 0) << c.name;
        int status = 0;
        ASSERT_EQ(waitpid(parent, &status, 0), parent) << c.name;
        EXPECT_EQ(c.killed, WIFSIGNALED(status)) << c.name;
        // The orphan comes to this process; it is reaped once it is gone.
        ASSERT_EQ(waitpid(grandchild, &status, 0), grandchild) << c.name;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.name;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
