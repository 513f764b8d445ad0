#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/PollLoop.h"
#include "platform/QtEventLoop.h"
#include "platform/SharedMapping.h"
#include "platform/WindowLink.h"
#include "platform/WindowMessages.h"
#include "platform/WindowSocket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(WindowMessages, RegisteredIdsAreStableAndFoldCase)
{
    const std::uint32_t id = platform::RegisterWindowMessage("MmfAppMessage");
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(platform::RegisterWindowMessage("mmfappmessage"), id);
    EXPECT_NE(platform::RegisterWindowMessage("RIVAVOZIVozezaDizidav"), id);
    platform::SetWindowMessageRegistrationFails(true);
    EXPECT_EQ(platform::RegisterWindowMessage("MmfAppMessage"), 0u);
    platform::SetWindowMessageRegistrationFails(false);
}

TEST(WindowSocket, ClassNamesAreFoldedAndEncoded)
{
    const std::string folder = platform::RuntimeFolder();
    struct Case {
        const char* className;
        const char* fileName;
    };
    const Case cases[] = {
        {"TIRVO PCB", "wnd-tirvo%20pcb"},
        {"Tirvo pcb", "wnd-tirvo%20pcb"},
        {"TIRVO Pember PCB:../../etc", "wnd-tirvo%20pember%20pcb%3A..%2F..%2Fetc"},
        {"..", "wnd-.."},
        {"a\xE9", "wnd-a%E9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WindowClassSocketPath(c.className), folder + "/" + c.fileName) << c.className;

    // A long qualifier is named by its hash, still inside the folder and still case-blind.
    const std::string longName = "TIRVO PCB:" + std::string(300, 'Q');
    const std::string path = platform::WindowClassSocketPath(longName);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(folder + "/wnd-%23", 0), 0u);
    EXPECT_LT(path.size(), sizeof(sockaddr_un {}.sun_path));
    EXPECT_EQ(platform::WindowClassSocketPath("tirvo pcb:" + std::string(300, 'q')), path);
    EXPECT_NE(platform::WindowClassSocketPath(longName + "x"), path);
    EXPECT_EQ(platform::WindowClassSocketPath(""), "");
}

// A window whose handler doubles lParam, served by a poll loop on its own thread.
struct DoublingWindow {
    DoublingWindow(const char* className)
    {
        thread = std::thread([this, className] {
            platform::MessageWindow window(loop, 0xC001, 1, [](std::uint32_t, std::uintptr_t, std::intptr_t lParam) {
                return lParam * 2;
            });
            registered = window.Register(className);
            ready = true;
            if (registered)
                loop.Run();
        });
        while (!ready)
            std::this_thread::yield();
    }
    ~DoublingWindow()
    {
        loop.Quit();
        thread.join();
    }
    platform::PollLoop loop;
    std::thread thread;
    std::atomic<bool> ready {false};
    bool registered = false;
};

TEST(WindowLink, MessagesAreAnsweredSynchronously)
{
    DoublingWindow host("Test Window");
    ASSERT_TRUE(host.registered);
    const platform::WindowHandle window = platform::FindWindow("TEST WINDOW");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 21), 42);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, -3000000000LL), -6000000000LL);
    // A mapping may only ride with the command that expects one.
    const platform::MappingHandle mapping = platform::CreateFileMapping(4096);
    EXPECT_EQ(platform::SendMessageWithMapping(window, 0xC001, 2, mapping), 0);
    platform::CloseHandle(mapping);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 1), 0) << "the link was dropped";
    platform::CloseWindowLink(window);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 1), 0);
    EXPECT_EQ(platform::FindWindow("No Such Window"), 0u);
}

// A window that answers 7, but not before it is let go.
struct HoldingWindow {
    HoldingWindow(const char* className)
    {
        thread = std::thread([this, className] {
            platform::MessageWindow window(loop, 0xC001, 1, [this](std::uint32_t, std::uintptr_t, std::intptr_t) {
                while (held)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return std::intptr_t {7};
            });
            registered = window.Register(className);
            ready = true;
            if (registered)
                loop.Run();
        });
        while (!ready)
            std::this_thread::yield();
    }
    ~HoldingWindow()
    {
        held = false;
        loop.Quit();
        thread.join();
    }
    platform::PollLoop loop;
    std::thread thread;
    std::atomic<bool> ready {false};
    std::atomic<bool> held {true};
    bool registered = false;
};

// A message the window does not answer is given up after its time-out: it answers 0 and
// says so, and its link carries nothing more, also once the window answers again. A
// window that answers in time is waited for.
TEST(WindowLink, AMessageWithATimeOutIsGivenUpWhenTheWindowDoesNotAnswer)
{
    HoldingWindow host("Holding Window");
    ASSERT_TRUE(host.registered);
    const platform::WindowHandle window = platform::FindWindow("Holding Window");
    ASSERT_NE(window, 0u);
    bool timedOut = false;
    EXPECT_EQ(platform::SendMessageTimeout(window, 0xC001, 4, 1, 200, &timedOut), 0);
    EXPECT_TRUE(timedOut);
    host.held = false;
    timedOut = false;
    EXPECT_EQ(platform::SendMessageTimeout(window, 0xC001, 4, 1, 60000, &timedOut), 0) << "the link stays shut";
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 1), 0);
    EXPECT_FALSE(timedOut);
    platform::CloseWindowLink(window);

    const platform::WindowHandle again = platform::FindWindow("Holding Window");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(platform::SendMessageTimeout(again, 0xC001, 4, 1, 60000, &timedOut), 7);
    EXPECT_FALSE(timedOut);
    host.held = true;
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host.held = false;
    });
    EXPECT_EQ(platform::SendMessageTimeout(again, 0xC001, 4, 1, 60000, &timedOut), 7) << "answered in time";
    letGo.join();
    EXPECT_FALSE(timedOut);
    platform::CloseWindowLink(again);
}

// What a wait hook saw and does: it counts its calls, sends a message of its own on the
// link that waits, and gives the message up at its `giveUpAt`-th call (never at 0).
struct CountingHook {
    int calls = 0;
    int giveUpAt = 0;
    platform::WindowHandle waiting = 0;
    std::intptr_t ownAnswer = -1;
    std::function<void()> onCall;

    static bool Call(void* data)
    {
        auto* self = static_cast<CountingHook*>(data);
        ++self->calls;
        bool ownGivenUp = false;
        self->ownAnswer = platform::SendMessageTimeout(self->waiting, 0xC001, 4, 1, 60000, &ownGivenUp);
        if (self->onCall)
            self->onCall();
        return self->giveUpAt != 0 && self->calls >= self->giveUpAt;
    }
};

// Installs a hook for the lifetime of the object.
class InstalledHook {
public:
    explicit InstalledHook(CountingHook& hook) { platform::SetAnswerWaitHook(&CountingHook::Call, &hook); }
    ~InstalledHook() { platform::SetAnswerWaitHook(nullptr, nullptr); }
};

// With a wait hook, a message that waits calls it every slice of the wait: the hook's own
// message on the waiting link answers 0 at once, and the hook gives the message up long
// before the time-out, like a time-out: the link is shut and the late answer is never
// read. An answer that comes at once calls no hook, and a hook that lets the wait go on
// gets the answer when it comes.
TEST(WindowLink, AWaitHookIsCalledWhileTheAnswerWaitsAndMayGiveTheMessageUp)
{
    HoldingWindow host("Hooked Window");
    ASSERT_TRUE(host.registered);
    CountingHook hook;
    const InstalledHook installed(hook);

    hook.waiting = platform::FindWindow("Hooked Window");
    ASSERT_NE(hook.waiting, 0u);
    hook.giveUpAt = 3;
    bool givenUp = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::SendMessageTimeout(hook.waiting, 0xC001, 4, 1, 60000, &givenUp), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "given up, not timed out";
    EXPECT_TRUE(givenUp);
    EXPECT_EQ(hook.calls, 3);
    EXPECT_EQ(hook.ownAnswer, 0) << "the hook's message on the waiting link";
    host.held = false;
    givenUp = false;
    EXPECT_EQ(platform::SendMessageTimeout(hook.waiting, 0xC001, 4, 1, 60000, &givenUp), 0) << "the link stays shut";
    EXPECT_FALSE(givenUp);
    platform::CloseWindowLink(hook.waiting);

    // A new link reads the answers to its own messages.
    hook = CountingHook {};
    hook.waiting = platform::FindWindow("Hooked Window");
    ASSERT_NE(hook.waiting, 0u);
    EXPECT_EQ(platform::SendMessageTimeout(hook.waiting, 0xC001, 4, 1, 60000, &givenUp), 7);
    EXPECT_EQ(hook.calls, 0) << "an answer that came at once";
    host.held = true;
    hook.onCall = [&] {
        if (hook.calls == 2)
            host.held = false;
    };
    EXPECT_EQ(platform::SendMessageTimeout(hook.waiting, 0xC001, 4, 1, 60000, &givenUp), 7);
    EXPECT_FALSE(givenUp);
    EXPECT_GE(hook.calls, 2);
    platform::CloseWindowLink(hook.waiting);
}

// A hook that drops the link it waits on ends the wait: the message answers 0.
TEST(WindowLink, AWaitHookThatDropsTheWaitingLinkEndsTheWait)
{
    HoldingWindow host("Dropping Window");
    ASSERT_TRUE(host.registered);
    CountingHook hook;
    const InstalledHook installed(hook);
    hook.waiting = platform::FindWindow("Dropping Window");
    ASSERT_NE(hook.waiting, 0u);
    hook.onCall = [&] { platform::CloseWindowLink(hook.waiting); };
    bool givenUp = false;
    EXPECT_EQ(platform::SendMessageTimeout(hook.waiting, 0xC001, 4, 1, 60000, &givenUp), 0);
    EXPECT_EQ(hook.calls, 1);
}

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(WindowLink, FramesOutsideTheProtocolDropTheLinkAndCloseWhatTheyBrought)
{
    DoublingWindow host("Strict Window");
    ASSERT_TRUE(host.registered);
    const platform::MappingHandle mapping = platform::CreateFileMapping(65536);
    const int mappingFd = platform::MappingDescriptor(mapping);
    struct Case {
        const char* what;
        std::size_t size;
        int descriptors;
        std::uint32_t wParam;
    };
    const Case cases[] = {
        {"short frame", 5, 0, 4},
        {"long frame", platform::kMessageFrameSize + 1, 0, 4},
        {"two mappings", platform::kMessageFrameSize, 2, 1},
        {"a mapping with a command that takes none", platform::kMessageFrameSize, 1, 4},
    };
    for (const Case& c : cases) {
        const std::size_t before = OpenDescriptors();
        const int link = platform::ConnectSameUser(platform::WindowClassSocketPath("Strict Window"));
        ASSERT_GE(link, 0);
        unsigned char frame[platform::kMessageFrameSize + 1] {};
        platform::WriteLE32(frame, 0xC001);
        platform::WriteLE32(frame + 4, c.wParam);
        iovec io {frame, c.size};
        msghdr header {};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] {};
        if (c.descriptors > 0) {
            header.msg_control = control;
            header.msg_controllen = CMSG_SPACE(sizeof(int) * static_cast<std::size_t>(c.descriptors));
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int) * static_cast<std::size_t>(c.descriptors));
            for (int i = 0; i < c.descriptors; ++i)
                std::memcpy(CMSG_DATA(rights) + i * sizeof(int), &mappingFd, sizeof(int));
        }
        ASSERT_EQ(sendmsg(link, &header, MSG_NOSIGNAL), static_cast<ssize_t>(c.size)) << c.what;
        pollfd wait {link, POLLIN, 0};
        ASSERT_EQ(poll(&wait, 1, 10000), 1) << c.what;
        unsigned char answer[platform::kAnswerFrameSize];
        EXPECT_EQ(recv(link, answer, sizeof answer, 0), 0) << c.what << ": the link is dropped unanswered";
        close(link);
        EXPECT_EQ(OpenDescriptors(), before) << c.what << ": what the frame brought is closed";
    }
    platform::CloseHandle(mapping);
}

// A window served by a poll loop the test turns itself, one step at a time.
struct SteppedWindow {
    explicit SteppedWindow(const char* className)
        : window(loop, 0xC001, 1,
                 [this](std::uint32_t, std::uintptr_t, std::intptr_t lParam) {
                     lastSender = platform::MessageWindow::CurrentSender();
                     return lParam;
                 }),
          path(platform::WindowClassSocketPath(className))
    {
        registered = window.Register(className);
    }
    // Runs the loop until nothing is ready; false when it is still busy after `limit` steps.
    bool Settle(int limit = 1000)
    {
        for (int i = 0; i < limit; ++i) {
            if (!loop.RunOnce(0))
                return true;
        }
        return false;
    }
    platform::PollLoop loop;
    platform::MessageWindow window;
    std::string path;
    bool registered = false;
    // The sender of the message answered last.
    std::uint64_t lastSender = 0;
};

bool SendFrame(int fd, std::int64_t lParam)
{
    unsigned char frame[platform::kMessageFrameSize] {};
    platform::WriteLE32(frame, 0xC001);
    platform::WriteLE32(frame + 4, 4);
    platform::WriteLE64(frame + 8, static_cast<std::uint64_t>(lParam));
    return send(fd, frame, sizeof frame, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof frame);
}

// The answer waiting on a link: its value, or nothing when the link was closed.
std::optional<std::int64_t> ReadAnswer(int fd)
{
    unsigned char answer[platform::kAnswerFrameSize];
    if (recv(fd, answer, sizeof answer, MSG_DONTWAIT) != static_cast<ssize_t>(sizeof answer))
        return std::nullopt;
    return static_cast<std::int64_t>(platform::ReadLE64(answer));
}

bool ClosedByTheWindow(int fd)
{
    unsigned char answer[platform::kAnswerFrameSize];
    ssize_t received;
    while ((received = recv(fd, answer, sizeof answer, MSG_DONTWAIT)) > 0) {
    }
    return received == 0;
}

// A process of one link that connects, speaks `frame` once and waits, linked, until the
// `release` pipe is closed; its exit status is 0 when its message was answered (and, with
// `mustStayLinked`, the window had not closed its link by then). Answers once it has spoken.
pid_t ForkSpeaker(const std::string& path, int frame, const int release[2], bool mustStayLinked)
{
    int sent[2];
    if (pipe(sent) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(sent[0]);
        close(release[1]);
        const int fd = platform::ConnectSameUser(path);
        const bool spoke = fd >= 0 && SendFrame(fd, frame);
        char byte = 1;
        (void)!write(sent[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        const bool served = spoke && ReadAnswer(fd) == frame && !(mustStayLinked && ClosedByTheWindow(fd));
        _exit(served ? 0 : 1);
    }
    close(sent[1]);
    char byte = 0;
    const bool spoke = child > 0 && read(sent[0], &byte, 1) == 1;
    close(sent[0]);
    if (child > 0 && !spoke) {
        // A child that never said it spoke is not left behind.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return spoke ? child : -1;
}

// A sender that never reads its answers is dropped once they stop fitting, and the
// window goes on serving the others; before, the window's one thread blocked in send.
TEST(MessageWindow, SenderThatDoesNotReadIsDropped)
{
    alarm(60);
    SteppedWindow host("Stalled Window");
    ASSERT_TRUE(host.registered);
    const int stalled = platform::ConnectSameUser(host.path);
    const int reader = platform::ConnectSameUser(host.path);
    ASSERT_GE(stalled, 0);
    ASSERT_GE(reader, 0);
    bool dropped = false;
    for (int i = 0; i < 100000 && !dropped; ++i) {
        dropped = !SendFrame(stalled, i) && (errno == EPIPE || errno == ECONNRESET);
        host.Settle();
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(ClosedByTheWindow(stalled));

    ASSERT_TRUE(SendFrame(reader, 77));
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ(ReadAnswer(reader), 77);
    close(stalled);
    close(reader);
    alarm(0);
}

// Messages already waiting on the link just answered are served without another wait,
// but a few at a time: a link with a long queue lets the others in between.
TEST(MessageWindow, ALinkWithAQueueIsServedAFewMessagesATurn)
{
    alarm(60);
    SteppedWindow host("Queued Window");
    ASSERT_TRUE(host.registered);
    const int busy = platform::ConnectSameUser(host.path);
    const int other = platform::ConnectSameUser(host.path);
    ASSERT_GE(busy, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(host.Settle());
    const int queued = 3 * platform::MessageWindow::kMessagesPerTurn;
    for (int i = 0; i < queued; ++i)
        ASSERT_TRUE(SendFrame(busy, i));
    ASSERT_TRUE(SendFrame(other, 1000));

    ASSERT_TRUE(host.loop.RunOnce(0));
    std::vector<std::int64_t> answered;
    while (const std::optional<std::int64_t> answer = ReadAnswer(busy))
        answered.push_back(*answer);
    EXPECT_EQ(static_cast<int>(answered.size()), platform::MessageWindow::kMessagesPerTurn);
    EXPECT_EQ(ReadAnswer(other), 1000) << "the other link is served in the same turn";

    ASSERT_TRUE(host.Settle());
    while (const std::optional<std::int64_t> answer = ReadAnswer(busy))
        answered.push_back(*answer);
    ASSERT_EQ(static_cast<int>(answered.size()), queued);
    for (int i = 0; i < queued; ++i)
        EXPECT_EQ(answered[static_cast<std::size_t>(i)], i) << "answers in the order of the messages";
    close(busy);
    close(other);
    alarm(0);
}

// Past the limit of one process's links a new connection pushes out that process's oldest
// link that never spoke; links that spoke keep their place.
TEST(MessageWindow, ConnectionFloodPushesOutSilentLinksOnly)
{
    SteppedWindow host("Flooded Window");
    ASSERT_TRUE(host.registered);
    const int speaker = platform::ConnectSameUser(host.path);
    ASSERT_TRUE(SendFrame(speaker, 1));
    ASSERT_TRUE(host.Settle());
    ASSERT_EQ(ReadAnswer(speaker), 1);

    const std::size_t flood = 2 * platform::MessageWindow::kMaxSenders;
    std::vector<int> silent;
    for (std::size_t i = 0; i < flood; ++i) {
        silent.push_back(platform::ConnectSameUser(host.path));
        ASSERT_GE(silent.back(), 0);
        ASSERT_TRUE(host.Settle());
    }
    std::size_t closed = 0;
    for (std::size_t i = 0; i < flood; ++i) {
        const bool gone = ClosedByTheWindow(silent[i]);
        closed += gone;
        if (i >= flood - (platform::MessageWindow::kMaxSendersPerPeer - 1)) {
            EXPECT_FALSE(gone) << "the newest links stay: " << i;
        }
    }
    EXPECT_EQ(closed, flood - (platform::MessageWindow::kMaxSendersPerPeer - 1));

    ASSERT_TRUE(SendFrame(speaker, 2));
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ(ReadAnswer(speaker), 2);
    for (const int fd : silent)
        close(fd);
    close(speaker);
}

// Another process opens many links and speaks on each: it pushes out only its own links, a
// client that keeps speaking is served throughout, and a new client is let in.
TEST(MessageWindow, AProcessThatFloodsWithSpeakingLinksPushesOutOnlyItsOwn)
{
    for (const int links : {32, 500}) {
        SteppedWindow host("Spoken Flood Window");
        ASSERT_TRUE(host.registered);
        const int client = platform::ConnectSameUser(host.path);
        ASSERT_TRUE(SendFrame(client, 1));
        ASSERT_TRUE(host.Settle());
        ASSERT_EQ(ReadAnswer(client), 1);

        int done[2];
        int release[2];
        ASSERT_EQ(pipe(done), 0);
        ASSERT_EQ(pipe(release), 0);
        const pid_t flooder = fork();
        ASSERT_GE(flooder, 0);
        if (flooder == 0) {
            // Connects and speaks once on every link, keeps them open until released.
            std::vector<int> fds;
            for (int i = 0; i < links; ++i) {
                const int fd = platform::ConnectSameUser(host.path);
                if (fd >= 0 && SendFrame(fd, 1000 + i))
                    fds.push_back(fd);
            }
            char byte = 1;
            (void)!write(done[1], &byte, 1);
            (void)!read(release[0], &byte, 1);
            _exit(0);
        }
        close(done[1]);
        close(release[0]);
        // Serve the flood as it comes, the client speaking between its frames.
        pollfd finished {done[0], POLLIN, 0};
        int answered = 1;
        while (poll(&finished, 1, 0) == 0) {
            host.Settle(10);
            ASSERT_TRUE(SendFrame(client, answered + 1)) << links;
            host.Settle();
            const std::optional<std::int64_t> answer = ReadAnswer(client);
            ASSERT_TRUE(answer.has_value()) << links << " links, after " << answered << " answers";
            EXPECT_EQ(*answer, answered + 1);
            ++answered;
        }
        EXPECT_TRUE(host.Settle());
        ASSERT_TRUE(SendFrame(client, -5));
        ASSERT_TRUE(host.Settle());
        EXPECT_EQ(ReadAnswer(client), -5) << links;
        // A client that comes while the flood's links stay open is let in and served.
        const int late = platform::ConnectSameUser(host.path);
        ASSERT_GE(late, 0);
        ASSERT_TRUE(host.Settle());
        ASSERT_TRUE(SendFrame(late, 9));
        ASSERT_TRUE(host.Settle());
        EXPECT_EQ(ReadAnswer(late), 9) << links;
        close(late);

        char byte = 1;
        (void)!write(release[1], &byte, 1);
        int status = 0;
        waitpid(flooder, &status, 0);
        close(done[0]);
        close(release[1]);
        close(client);
    }
}

// Processes of one link each come one by one, each speaking once and keeping its link,
// while the client that came first (the lowest process id) speaks between them: it is
// served throughout, and once the table is full the processes that come later are turned
// away. The window's clock stands still, so every link counts as speaking. (Larger floods
// are followed in SenderRoomTest; a process costs a fork here.)
TEST(MessageWindow, AFloodOfOneLinkProcessesLeavesTheFirstClientServed)
{
    alarm(120);
    for (const int processes : {static_cast<int>(platform::MessageWindow::kMaxSenders) + 1}) {
        SteppedWindow host("One Link Flood Window");
        ASSERT_TRUE(host.registered);
        host.window.SetClock([] { return std::uint64_t {1000}; });
        const int client = platform::ConnectSameUser(host.path);
        ASSERT_TRUE(SendFrame(client, 1));
        ASSERT_TRUE(host.Settle());
        ASSERT_EQ(ReadAnswer(client), 1);

        int release[2];
        ASSERT_EQ(pipe(release), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < processes; ++i) {
            // Served: answered, and still linked at the end of the flood.
            const pid_t child = ForkSpeaker(host.path, 100 + i, release, true);
            ASSERT_GE(child, 0);
            children.push_back(child);
            ASSERT_TRUE(host.Settle());
            ASSERT_TRUE(SendFrame(client, 2 + i));
            ASSERT_TRUE(host.Settle());
            ASSERT_EQ(ReadAnswer(client), 2 + i) << processes << " processes, after " << i;
        }
        close(release[1]);
        int served = 0;
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            served += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        EXPECT_EQ(served, static_cast<int>(platform::MessageWindow::kMaxSenders) - 1) << processes;
        ASSERT_TRUE(SendFrame(client, -1));
        ASSERT_TRUE(host.Settle());
        EXPECT_EQ(ReadAnswer(client), -1) << processes;
        close(release[0]);
        close(client);
    }
    alarm(0);
}

// A client that holds an open design is quiet for ten minutes (its user edits what it
// loaded) while more one-link processes than the window takes come, each speaking once, a
// minute and a half apart: every newcomer finds room, but never in the client's place, and
// the client's next message is answered.
TEST(MessageWindow, AClientThatHoldsADesignKeepsItsLinkThroughAFloodWhileItIsQuiet)
{
    alarm(120);
    constexpr int kProcesses = static_cast<int>(platform::MessageWindow::kMaxSenders) + 2;
    SteppedWindow host("Holding Flood Window");
    ASSERT_TRUE(host.registered);
    std::uint64_t now = 1000;
    host.window.SetClock([&now] { return now; });
    std::uint64_t holder = 0;
    host.window.SetDesignStanding([&holder](std::uint64_t sender) {
        return platform::MessageWindow::DesignStanding {sender == holder, sender == holder};
    });
    const int client = platform::ConnectSameUser(host.path);
    ASSERT_TRUE(SendFrame(client, 1));
    ASSERT_TRUE(host.Settle());
    ASSERT_EQ(ReadAnswer(client), 1);
    holder = host.lastSender;
    ASSERT_NE(holder, 0u);
    now += 10 * 60000;

    int release[2];
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> children;
    int served = 0;
    for (int i = 0; i < kProcesses; ++i) {
        now += 90000;
        const pid_t child = ForkSpeaker(host.path, 100 + i, release, false);
        ASSERT_GE(child, 0);
        children.push_back(child);
        ASSERT_TRUE(host.Settle());
    }
    close(release[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        served += WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(served, kProcesses) << "each newcomer took the place of a quiet flood link";
    ASSERT_TRUE(SendFrame(client, 2));
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ(ReadAnswer(client), 2) << "the client that holds a design was dropped";
    close(release[0]);
    close(client);
    alarm(0);
}

// With no descriptor left, another process's sixteen speaking links do not turn a new
// client away: the busy process gives up its idlest link for it.
TEST(MessageWindow, AtTheDescriptorLimitABusyProcessMakesRoomForANewClient)
{
    alarm(60);
    SteppedWindow host("Busy Limited Window");
    ASSERT_TRUE(host.registered);
    constexpr int kLinks = static_cast<int>(platform::MessageWindow::kMaxSendersPerPeer);
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t busy = fork();
    ASSERT_GE(busy, 0);
    if (busy == 0) {
        close(ready[0]);
        close(release[1]);
        std::vector<int> links;
        for (int i = 0; i < kLinks; ++i) {
            links.push_back(platform::ConnectSameUser(host.path));
            if (links.back() < 0 || !SendFrame(links.back(), i))
                _exit(2);
        }
        char byte = 1;
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        int closed = 0;
        for (const int fd : links)
            closed += ClosedByTheWindow(fd);
        _exit(closed);
    }
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_TRUE(host.Settle());

    // The new client's socket is made first; then no descriptor is left to take it in.
    const int client = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> fillers;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    ASSERT_FALSE(fillers.empty());
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(*std::max_element(fillers.begin(), fillers.end()) + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

    const sockaddr_un address = platform::SocketAddress(host.path);
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(host.Settle(100));
    ASSERT_TRUE(SendFrame(client, 77));
    EXPECT_TRUE(host.Settle(100));
    EXPECT_EQ(ReadAnswer(client), 77);

    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    for (const int fd : fillers)
        close(fd);
    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(busy, &status, 0), busy);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "one of the busy process's links made room";
    close(ready[0]);
    close(client);
    alarm(0);
}

// At the descriptor limit a waiting connection can be neither taken nor left waiting
// without the loop waking for it again and again: the window makes room or turns it
// away, and the loop goes idle.
TEST(MessageWindow, DescriptorLimitDoesNotSpinTheLoop)
{
    SteppedWindow host("Limited Window");
    ASSERT_TRUE(host.registered);
    std::vector<int> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(platform::ConnectSameUser(host.path));
        ASSERT_GE(clients.back(), 0);
    }
    // Leave exactly two descriptors free under a lowered limit.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(*std::max_element(clients.begin(), clients.end()) + 8);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);
    ASSERT_GE(fillers.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        close(fillers.back());
        fillers.pop_back();
    }

    // Silent links make room for the waiting ones: the two newest stay linked.
    EXPECT_TRUE(host.Settle(100));
    EXPECT_TRUE(SendFrame(clients[5], 5));
    EXPECT_TRUE(SendFrame(clients[4], 4));
    EXPECT_TRUE(host.Settle(100));
    EXPECT_EQ(ReadAnswer(clients[5]), 5);
    EXPECT_EQ(ReadAnswer(clients[4]), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ClosedByTheWindow(clients[i])) << i;

    // Every link has spoken: a new connection is turned away through the reserve.
    close(clients[0]);
    const int late = platform::ConnectSameUser(host.path);
    ASSERT_GE(late, 0);
    EXPECT_TRUE(host.Settle(100));
    EXPECT_TRUE(ClosedByTheWindow(late));
    EXPECT_TRUE(SendFrame(clients[5], 6));
    EXPECT_TRUE(host.Settle(100));
    EXPECT_EQ(ReadAnswer(clients[5]), 6);

    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    for (const int fd : fillers)
        close(fd);
    for (std::size_t i = 1; i < clients.size(); ++i)
        close(clients[i]);
    close(late);
}

// At the descriptor limit a new link's first frame still brings its mapping in: the window
// keeps a descriptor in reserve for it.
TEST(MessageWindow, ALinksMappingIsTakenInAtTheDescriptorLimit)
{
    SteppedWindow host("Full Window");
    ASSERT_TRUE(host.registered);
    const int client = platform::ConnectSameUser(host.path);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(host.Settle());
    const platform::MappingHandle mapping = platform::CreateFileMapping(65536);
    const int mappingFd = platform::MappingDescriptor(mapping);

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(std::max(client, mappingFd) + 8);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> fillers;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(fd);

    unsigned char frame[platform::kMessageFrameSize] {};
    platform::WriteLE32(frame, 0xC001);
    platform::WriteLE32(frame + 4, 1);
    iovec io {frame, sizeof frame};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] {};
    msghdr header {};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &mappingFd, sizeof(int));
    ASSERT_EQ(sendmsg(client, &header, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof frame));
    EXPECT_TRUE(host.Settle());
    const std::optional<std::int64_t> answer = ReadAnswer(client);

    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    for (const int fd : fillers)
        close(fd);
    ASSERT_TRUE(answer.has_value()) << "the link was dropped";
    EXPECT_NE(*answer, 0) << "the mapping arrived";
    platform::CloseHandle(static_cast<platform::MappingHandle>(*answer));
    platform::CloseHandle(mapping);
    close(client);
}

TEST(WindowLink, LiveClassIsNotTakenOverButAStaleOneIs)
{
    {
        DoublingWindow first("Busy Window");
        ASSERT_TRUE(first.registered);
        DoublingWindow second("busy window");
        EXPECT_FALSE(second.registered);
    }
    // A socket left behind by a program that ended.
    const std::string path = platform::WindowClassSocketPath("Busy Window");
    const int stale = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    EXPECT_EQ(platform::FindWindow("Busy Window"), 0u);
    DoublingWindow again("Busy Window");
    EXPECT_TRUE(again.registered);
}

TEST(WindowLink, QtEventLoopServesMessagesOnItsThread)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    platform::QtEventLoop loop;
    std::thread::id servedOn;
    platform::MessageWindow window(loop, 0xC001, 1, [&](std::uint32_t, std::uintptr_t, std::intptr_t lParam) {
        servedOn = std::this_thread::get_id();
        return lParam + 1;
    });
    ASSERT_TRUE(window.Register("Qt Window"));
    std::intptr_t answer = 0;
    std::thread client([&answer] {
        const platform::WindowHandle link = platform::FindWindow("Qt Window");
        answer = platform::SendMessage(link, 0xC001, 4, 9);
        platform::CloseWindowLink(link);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    client.join();
    EXPECT_EQ(answer, 10);
    EXPECT_EQ(servedOn, std::this_thread::get_id());
}

TEST(SharedMapping, SealedMappingsOnly)
{
    const platform::MappingHandle mapping = platform::CreateFileMapping(65536);
    ASSERT_NE(mapping, 0u);
    EXPECT_EQ(ftruncate(platform::MappingDescriptor(mapping), 4096), -1) << "sealed against shrinking";
    void* view = platform::MapViewOfFile(mapping, 65536);
    EXPECT_NE(view, nullptr);
    platform::UnmapViewOfFile(view, 65536);
    EXPECT_EQ(platform::MapViewOfFile(mapping, 65537), nullptr);
    const platform::MappingHandle copy = platform::MappingFromDescriptor(dup(platform::MappingDescriptor(mapping)));
    EXPECT_TRUE(platform::SameMapping(mapping, copy));
    const platform::MappingHandle other = platform::CreateFileMapping(65536);
    EXPECT_FALSE(platform::SameMapping(mapping, other));
    platform::CloseHandle(other);
    platform::CloseHandle(copy);
    platform::CloseHandle(mapping);
}

}  // namespace
