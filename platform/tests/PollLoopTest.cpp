// The headless event loop: callbacks that change the watched set while a round runs,
// and Quit from another thread.
#include "platform/PollLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A pipe whose read end is readable once a byte is written.
struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
    void Ready() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    void Drain()
    {
        char byte;
        while (read(fds[0], &byte, 1) == 1) {
        }
    }
    int fds[2] = {-1, -1};
};

TEST(PollLoopTest, CallbacksChangeTheWatchedSet)
{
    platform::PollLoop loop;
    Pipe a;
    Pipe b;
    Pipe c;
    std::string ran;
    // A callback that unwatches itself runs to its end with what it captured.
    auto owned = std::make_shared<std::string>("a");
    loop.Watch(a.fds[0], [&, owned] {
        a.Drain();
        loop.Unwatch(a.fds[0]);
        loop.Unwatch(b.fds[0]);
        loop.Watch(c.fds[0], [&] {
            c.Drain();
            ran += "c";
        });
        ran += *owned;
    });
    loop.Watch(b.fds[0], [&] {
        b.Drain();
        ran += "b";
    });
    owned.reset();
    a.Ready();
    b.Ready();
    c.Ready();
    // b was unwatched by a in the same round: it does not run; c joins the next round.
    EXPECT_TRUE(loop.RunOnce(1000));
    EXPECT_EQ(ran, "a");
    EXPECT_TRUE(loop.RunOnce(1000));
    EXPECT_EQ(ran, "ac");
    EXPECT_FALSE(loop.RunOnce(0));
}

// A callback may run a nested round, in which another callback unwatches the outer one:
// the outer one still runs to its end with what it captured.
TEST(PollLoopTest, OuterCallbackUnwatchedInANestedRoundRunsToItsEnd)
{
    platform::PollLoop loop;
    Pipe a;
    Pipe b;
    std::string ran;
    auto owned = std::make_shared<std::string>("a");
    loop.Watch(a.fds[0], [&, owned] {
        a.Drain();
        b.Ready();
        EXPECT_TRUE(loop.RunOnce(1000));
        ran += *owned;
    });
    loop.Watch(b.fds[0], [&] {
        b.Drain();
        loop.Unwatch(a.fds[0]);
        loop.Unwatch(b.fds[0]);
        ran += "b";
    });
    owned.reset();
    a.Ready();
    EXPECT_TRUE(loop.RunOnce(1000));
    EXPECT_EQ(ran, "ba");
    a.Ready();
    EXPECT_FALSE(loop.RunOnce(0));
}

TEST(PollLoopTest, QuitEndsRunFromAnotherThread)
{
    platform::PollLoop loop;
    Pipe a;
    int served = 0;
    loop.Watch(a.fds[0], [&] {
        a.Drain();
        ++served;
    });
    for (int round = 0; round < 2; ++round) {
        a.Ready();
        std::thread quitter([&] { loop.Quit(); });
        loop.Run();
        quitter.join();
    }
    // A Quit before Run ends the next Run at once; the loop can run again after it.
    loop.Quit();
    loop.Run();
    EXPECT_GE(served, 1);
    a.Ready();
    EXPECT_TRUE(loop.RunOnce(1000));
}

}  // namespace
