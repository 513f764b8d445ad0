#include "platform/DdeInstance.h"
#include "platform/PollLoop.h"
#include "platform/WindowSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::DdeCall;
using platform::DdeEvent;
using platform::DdeReply;
using Clock = std::chrono::steady_clock;

template <typename Condition>
bool RunUntil(platform::PollLoop& loop, Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        loop.RunOnce(50);
    return condition();
}

// The clock of a connect, moved on by its partner alone: it stands while the partner works,
// so what the client's time-out sees is the partner's delays, however loaded the machine.
// The partner moves it once the client has started to wait, and acts only after the client
// has looked at the clock since.
class PartnerClock : public platform::DdeClock {
public:
    std::chrono::milliseconds Now() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_looks;
        return m_now;
    }
    // Each wait for the partner blocks a little, in real time.
    int WaitSlice(int) override { return 20; }

    // Moves the clock on by `ms` once the client has looked at it, then waits until the
    // client looks again (at most half a minute).
    void Advance(int ms)
    {
        WaitForLooks(1);
        long looks = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_now += std::chrono::milliseconds(ms);
            looks = m_looks;
        }
        WaitForLooks(looks + 1);
    }

private:
    void WaitForLooks(long looks)
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < giveUp) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_looks >= looks)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::mutex m_mutex;
    std::chrono::milliseconds m_now {1000};
    long m_looks = 0;
};

// A service that is too busy to take a connection at first (its one queue place is
// taken), takes it once `takeMs` have passed on the clock, then answers the connect frame
// once `answerMs` more have passed.
class LatePartner {
public:
    LatePartner(PartnerClock& clock, int takeMs, int answerMs)
        : m_clock(clock), m_path(platform::RuntimeSocketPath("dde-s-", "LATE"))
    {
        m_listen = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        const sockaddr_un address = platform::SocketAddress(m_path);
        if (bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_listen, 0) != 0)
            return;
        m_filler = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (connect(m_filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return;
        m_thread = std::thread([this, takeMs, answerMs] { Serve(takeMs, answerMs); });
    }
    ~LatePartner()
    {
        if (m_thread.joinable())
            m_thread.join();
        close(m_filler);
        close(m_listen);
        unlink(m_path.c_str());
    }
    bool Ready() const { return m_thread.joinable(); }

private:
    void Serve(int takeMs, int answerMs)
    {
        m_clock.Advance(takeMs);
        close(accept(m_listen, nullptr, nullptr));  // the filler: its place goes to the waiting client
        const int fd = accept(m_listen, nullptr, nullptr);
        unsigned char frame[512];
        if (recv(fd, frame, sizeof frame, 0) >= 5) {
            m_clock.Advance(answerMs);
            // An answer: kind 7, the connect's sequence number, accepted, no data.
            const unsigned char answer[] = {7, frame[1], frame[2], frame[3], frame[4], 1, 0, 0, 0, 0};
            send(fd, answer, sizeof answer, MSG_NOSIGNAL);
        }
        close(fd);
    }

    PartnerClock& m_clock;
    std::string m_path;
    int m_listen = -1;
    int m_filler = -1;
    std::thread m_thread;
};

// Taking the connection and answering it share the one time-out of a connect: each delay
// alone is well inside it, the two together are not.
TEST(DdeInstance, ConnectHonoursOneTimeout)
{
    alarm(60);
    struct Case {
        int takeMs;
        int answerMs;
        bool connects;
    };
    const Case kCases[] = {{850, 0, true}, {0, 850, true}, {850, 100, true}, {850, 400, false}, {0, 1100, false}};
    platform::PollLoop loop;
    for (const Case& c : kCases) {
        PartnerClock clock;
        platform::DdeInstance client(loop, [](const DdeCall&) { return DdeReply {}; }, clock);
        LatePartner partner(clock, c.takeMs, c.answerMs);
        ASSERT_TRUE(partner.Ready());
        const platform::DdeConversation conversation = client.Connect("LATE", "T");
        EXPECT_EQ(conversation != 0, c.connects) << c.takeMs << "+" << c.answerMs;
        client.Disconnect(conversation);
    }
    alarm(0);
}

// A server's advise loops: started by an accepted advise start, ended by an advise stop,
// each fed by the server's posts of its item on its topic.
TEST(DdeInstance, PostAdviseFeedsTheAdviseLoops)
{
    platform::PollLoop loop;
    int requests = 0;
    platform::DdeInstance server(loop, [&requests](const DdeCall& call) {
        DdeReply reply;
        if (call.event == DdeEvent::Connect || call.event == DdeEvent::AdviseStart)
            reply.accepted = call.item != "SECRET";
        if (call.event == DdeEvent::AdviseRequest) {
            ++requests;
            reply.accepted = call.item != "EMPTY";
            reply.data = call.topic + ":" + call.item;
        }
        return reply;
    });
    std::vector<std::string> received;
    platform::DdeInstance client(loop, [&received](const DdeCall& call) {
        if (call.event == DdeEvent::AdviseData)
            received.push_back(call.topic + "/" + call.item + "=" + call.data);
        return DdeReply {};
    });
    ASSERT_TRUE(server.RegisterService("SRV"));
    const platform::DdeConversation conversation = client.Connect("SRV", "Parts");
    ASSERT_NE(conversation, 0u);
    EXPECT_TRUE(client.AdviseStart(conversation, "Net"));
    EXPECT_TRUE(client.AdviseStart(conversation, "EMPTY"));
    EXPECT_FALSE(client.AdviseStart(conversation, "SECRET"));

    EXPECT_TRUE(server.PostAdvise("PARTS", "NET"));
    EXPECT_TRUE(server.PostAdvise("Parts", "SECRET")) << "refused loop: nothing to send";
    EXPECT_TRUE(server.PostAdvise("Other", "Net")) << "another topic: nothing to send";
    EXPECT_TRUE(server.PostAdvise("Parts", "EMPTY")) << "the server has no data for it";
    ASSERT_TRUE(RunUntil(loop, [&] { return !received.empty(); }));
    loop.RunOnce(100);
    EXPECT_EQ(received, std::vector<std::string> {"Parts/Net=Parts:Net"});
    EXPECT_EQ(requests, 2);

    client.AdviseStop(conversation, "net");
    EXPECT_TRUE(server.PostAdvise("Parts", "Net"));
    loop.RunOnce(100);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(requests, 2) << "no loop left on the item";
    client.Disconnect(conversation);
}

// A partner that stops taking its advise data cannot hold up the server: the post that
// finds it full fails at once and ends that conversation.
TEST(DdeInstance, PostAdviseDoesNotWaitForAPartnerThatStopsReading)
{
    alarm(60);
    platform::PollLoop loop;
    platform::DdeInstance server(loop, [](const DdeCall& call) {
        DdeReply reply;
        reply.accepted = true;
        if (call.event == DdeEvent::AdviseRequest)
            reply.data.assign(4096, 'x');
        return reply;
    });
    bool disconnected = false;
    platform::DdeInstance client(loop, [&disconnected](const DdeCall& call) {
        disconnected = disconnected || call.event == DdeEvent::Disconnect;
        return DdeReply {};
    });
    ASSERT_TRUE(server.RegisterService("SRV"));
    const platform::DdeConversation conversation = client.Connect("SRV", "Parts");
    ASSERT_NE(conversation, 0u);
    ASSERT_TRUE(client.AdviseStart(conversation, "Net"));
    int posts = 0;
    while (posts < 100000 && server.PostAdvise("Parts", "Net"))
        ++posts;
    EXPECT_LT(posts, 100000);
    EXPECT_TRUE(server.PostAdvise("Parts", "Net")) << "no loop left to feed";
    // The partner takes what was queued (one frame a turn), then learns the end.
    for (int turn = 0; turn < 100000 && !disconnected; ++turn)
        loop.RunOnce(50);
    EXPECT_TRUE(disconnected);
    alarm(0);
}

}  // namespace

// An instance with static storage ends after the thread's own objects are destroyed at
// exit; its destructor still finds the thread's list of instances (the sanitizers see a
// read of freed memory otherwise, and the child's exit status says so).
TEST(DdeInstanceDeathTest, AnInstanceWithStaticStorageEndsCleanlyAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static platform::PollLoop loop;
            static platform::DdeInstance instance(loop, [](const DdeCall&) { return DdeReply {}; });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
