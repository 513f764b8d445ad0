#include "platform/DdeInstance.h"
#include "platform/PollLoop.h"
#include "platform/WindowSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::DdeCall;
using platform::DdeReply;
using Clock = std::chrono::steady_clock;

// A service that is too busy to take a connection at first (its one queue place is
// taken), takes it after `takeMs`, then answers the connect frame after `answerMs`.
class LatePartner {
public:
    LatePartner(int takeMs, int answerMs) : m_path(platform::RuntimeSocketPath("dde-s-", "LATE"))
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
        std::this_thread::sleep_for(std::chrono::milliseconds(takeMs));
        close(accept(m_listen, nullptr, nullptr));  // the filler: its place goes to the waiting client
        const int fd = accept(m_listen, nullptr, nullptr);
        unsigned char frame[512];
        if (recv(fd, frame, sizeof frame, 0) >= 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(answerMs));
            // An answer: kind 7, the connect's sequence number, accepted, no data.
            const unsigned char answer[] = {7, frame[1], frame[2], frame[3], frame[4], 1, 0, 0, 0, 0};
            send(fd, answer, sizeof answer, MSG_NOSIGNAL);
        }
        close(fd);
    }

    std::string m_path;
    int m_listen = -1;
    int m_filler = -1;
    std::thread m_thread;
};

// Taking the connection and answering it share the one time-out of a connect.
TEST(DdeInstance, ConnectHonoursOneTimeout)
{
    alarm(60);
    struct Case {
        int takeMs;
        int answerMs;
        bool connects;
    };
    const Case kCases[] = {{850, 0, true}, {850, 400, false}, {0, 850, true}};
    platform::PollLoop loop;
    platform::DdeInstance client(loop, [](const DdeCall&) { return DdeReply {}; });
    for (const Case& c : kCases) {
        LatePartner partner(c.takeMs, c.answerMs);
        ASSERT_TRUE(partner.Ready());
        const Clock::time_point start = Clock::now();
        const platform::DdeConversation conversation = client.Connect("LATE", "T");
        const auto waited = Clock::now() - start;
        EXPECT_EQ(conversation != 0, c.connects) << c.takeMs << "+" << c.answerMs;
        EXPECT_LT(waited, std::chrono::milliseconds(1150)) << c.takeMs << "+" << c.answerMs;
        client.Disconnect(conversation);
    }
    alarm(0);
}

}  // namespace
