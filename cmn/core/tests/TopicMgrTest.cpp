#include "cmn/core/TopicMgr.h"
#include "cmn/core/TopicObj.h"
#include "platform/DdeInstance.h"
#include "platform/PollLoop.h"
#include "platform/WindowSocket.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::DdeCall;
using platform::DdeEvent;
using platform::DdeReply;

class RecordingTopic : public TopicObj {
public:
    bool OnData(const char* item, const void* data, int size) override
    {
        items.push_back(item);
        received.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        return acknowledge;
    }
    bool OnRequest(const char* item, void** data, int* size) override
    {
        if (std::strcmp(item, "NAME") != 0)
            return false;
        auto* bytes = new unsigned char[3] {'U', '1', 0};
        *data = bytes;
        *size = 3;
        return true;
    }
    std::vector<std::string> items;
    std::string received;
    bool acknowledge = true;
};

// The cross-probe topic as the placement manager sets it up.
void SetUpCrossProbe(RecordingTopic& topic)
{
    ASSERT_TRUE(topic.SetNames("VASKO_HIGHLIGHT", "SCH"));
    for (const char* item : {"COMPONENT", "NET", "NONE", "PART"})
        ASSERT_TRUE(topic.AddAdviseItem(item));
}

// A partner program's end, recording what arrives and answering as told.
struct Partner {
    explicit Partner(platform::EventLoop& loop, platform::DdeClock& clock = platform::SteadyDdeClock())
        : instance(loop, [this](const DdeCall& call) { return Answer(call); }, clock)
    {
    }
    DdeReply Answer(const DdeCall& call)
    {
        events.push_back(call.event);
        if (call.event == DdeEvent::AdviseStart || call.event == DdeEvent::AdviseStop)
            advised.push_back(std::string(call.event == DdeEvent::AdviseStart ? "+" : "-") + call.item);
        if (call.event == DdeEvent::Poke) {
            poked = call.data;
            if (!postOnPoke.empty())
                instance.PostAdvise(call.topic, postOnPoke);
        }
        DdeReply reply;
        reply.accepted = call.event == DdeEvent::Connect ? call.topic == "VASKO_HIGHLIGHT" : acknowledge;
        if (call.event == DdeEvent::AdviseRequest)
            reply.data = current[call.item];
        return reply;
    }
    platform::DdeInstance instance;
    std::vector<DdeEvent> events;
    std::vector<std::string> advised;
    std::string poked;
    bool acknowledge = true;
    // The partner's current value of each item, which its advise posts send.
    std::map<std::string, std::string> current;
    // An item the partner posts while it handles a poke, before it answers.
    std::string postOnPoke;
};

template <typename Condition>
bool RunUntil(platform::PollLoop& loop, Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        loop.RunOnce(50);
    return condition();
}

std::string Payload()
{
    // A 31-byte name field and a 16-bit value.
    std::string payload(33, '\0');
    std::memcpy(payload.data(), "NET_WITH_A_LONG_NAME_0123456789", 31);
    payload[31] = 0x34;
    payload[32] = 0x12;
    return payload;
}

TEST(TopicMgr, CrossProbeTopicConnectsToItsPartnerAndPokes)
{
    platform::PollLoop loop;
    TopicMgr pcb;
    RecordingTopic topic;
    SetUpCrossProbe(topic);
    ASSERT_TRUE(pcb.Initialize("PCB", loop));
    ASSERT_TRUE(pcb.AddTopic(&topic));
    pcb.RegisterService();
    const std::string payload = Payload();
    EXPECT_FALSE(pcb.Poke("VASKO_HIGHLIGHT", "NET", payload.data(), 33)) << "no partner yet";

    // The partner's registration connects the topic and starts its advise loops.
    Partner sch(loop);
    ASSERT_TRUE(sch.instance.RegisterService("SCH"));
    ASSERT_TRUE(RunUntil(loop, [&] { return pcb.FindEntry("vasko_highlight")->client != 0; }));
    EXPECT_EQ(sch.advised, (std::vector<std::string> {"+COMPONENT", "+NET", "+NONE", "+PART"}));

    EXPECT_TRUE(pcb.Poke("VASKO_HIGHLIGHT", "NET", payload.data(), 33));
    EXPECT_EQ(sch.poked, payload);
    sch.acknowledge = false;
    EXPECT_FALSE(pcb.Poke("VASKO_HIGHLIGHT", "COMPONENT", payload.data(), 33)) << "not acknowledged";
    sch.acknowledge = true;

    // The partner's own conversation with this program's topic.
    const platform::DdeConversation back = sch.instance.Connect("PCB", "VASKO_HIGHLIGHT");
    ASSERT_NE(back, 0u);
    EXPECT_NE(pcb.FindEntry("VASKO_HIGHLIGHT")->server, 0u);
    EXPECT_FALSE(sch.instance.AdviseStart(back, "NET")) << "the topic serves no items";
    EXPECT_TRUE(sch.instance.Poke(back, "COMPONENT", "U12"));
    EXPECT_EQ(topic.items.back(), "COMPONENT");
    EXPECT_EQ(topic.received, "U12");
    topic.acknowledge = false;
    EXPECT_FALSE(sch.instance.Poke(back, "NET", "GND"));
    std::string name;
    EXPECT_TRUE(sch.instance.Request(back, "NAME", &name)) << "the topic answers its own requests";
    EXPECT_FALSE(sch.instance.Request(back, "OTHER", &name));
    EXPECT_EQ(sch.instance.Connect("PCB", "OTHER_TOPIC"), 0u);
    EXPECT_EQ(sch.instance.Connect("PCB", ""), 0u) << "a wildcard connect is refused";

    // When the partner ends its conversation, this program stops its advise loops too.
    sch.advised.clear();
    sch.instance.Disconnect(back);
    ASSERT_TRUE(RunUntil(loop, [&] { return pcb.FindEntry("VASKO_HIGHLIGHT")->client == 0; }));
    EXPECT_EQ(sch.advised, (std::vector<std::string> {"-COMPONENT", "-NET", "-NONE", "-PART"}));
    EXPECT_EQ(pcb.FindEntry("VASKO_HIGHLIGHT")->server, 0u);
    EXPECT_FALSE(pcb.Poke("VASKO_HIGHLIGHT", "NET", payload.data(), 33));

    pcb.UnregisterService();
    EXPECT_TRUE(pcb.RemoveTopic(&topic));
}

// The partner's posts on the advise loops the topic started reach the topic's OnData.
TEST(TopicMgr, AdviseDataFromThePartnerReachesTheTopic)
{
    platform::PollLoop loop;
    Partner sch(loop);
    ASSERT_TRUE(sch.instance.RegisterService("SCH"));
    TopicMgr pcb;
    RecordingTopic topic;
    SetUpCrossProbe(topic);
    ASSERT_TRUE(pcb.Initialize("PCB", loop));
    ASSERT_TRUE(pcb.AddTopic(&topic));
    pcb.RegisterService();
    ASSERT_NE(pcb.FindEntry("VASKO_HIGHLIGHT")->client, 0u);

    sch.current = {{"NET", "GND"}, {"COMPONENT", "U7"}, {"PIN", "U7.1"}};
    EXPECT_TRUE(sch.instance.PostAdvise("VASKO_HIGHLIGHT", "net"));
    ASSERT_TRUE(RunUntil(loop, [&] { return !topic.items.empty(); }));
    EXPECT_EQ(topic.items, std::vector<std::string> {"NET"});
    EXPECT_EQ(topic.received, "GND");
    sch.instance.PostAdvise("VASKO_HIGHLIGHT", "PIN");
    loop.RunOnce(100);
    EXPECT_EQ(topic.items.size(), 1u) << "the topic asked for no PIN";

    // Data posted while this program waits for the answer to its poke arrives first.
    sch.postOnPoke = "COMPONENT";
    EXPECT_TRUE(pcb.Poke("VASKO_HIGHLIGHT", "NET", "VCC", 3));
    EXPECT_EQ(topic.items, (std::vector<std::string> {"NET", "COMPONENT"}));
    EXPECT_EQ(topic.received, "U7");
    sch.postOnPoke.clear();

    // Once the topic has stopped its advise loops, posts no longer reach it.
    pcb.DisconnectTopic("VASKO_HIGHLIGHT");
    loop.RunOnce(100);
    sch.instance.PostAdvise("VASKO_HIGHLIGHT", "NET");
    loop.RunOnce(100);
    EXPECT_EQ(topic.items.size(), 2u);

    pcb.UnregisterService();
    EXPECT_TRUE(pcb.RemoveTopic(&topic));
}

TEST(TopicMgr, ServedItemsAnswerRequestsAndAdviseStarts)
{
    platform::PollLoop loop;
    TopicMgr pcb;
    RecordingTopic topic;
    ASSERT_TRUE(topic.SetNames("PARTS", nullptr));
    ASSERT_TRUE(topic.AddItem("NAME"));
    ASSERT_TRUE(pcb.Initialize("PCB", loop));
    ASSERT_TRUE(pcb.AddTopic(&topic));
    pcb.RegisterService();

    Partner client(loop);
    const platform::DdeConversation conversation = client.instance.Connect("pcb", "parts");
    ASSERT_NE(conversation, 0u);
    EXPECT_TRUE(client.instance.AdviseStart(conversation, "name"));
    EXPECT_FALSE(client.instance.AdviseStart(conversation, "VALUE"));
    std::string data;
    EXPECT_TRUE(client.instance.Request(conversation, "NAME", &data));
    EXPECT_EQ(data, std::string("U1\0", 3));
    EXPECT_ASSERTS(1, client.instance.AdviseStop(conversation, "VALUE"));
    client.instance.Disconnect(conversation);
    RunUntil(loop, [&] { return pcb.FindEntry("PARTS")->server == 0; });
    pcb.UnregisterService();
    EXPECT_TRUE(pcb.RemoveTopic(&topic));
}

TEST(TopicMgr, SameInstanceAndDuplicateTopicsAreRefused)
{
    platform::PollLoop loop;
    TopicMgr pcb;
    RecordingTopic self;
    ASSERT_TRUE(self.SetNames("SELF", "PCB"));
    RecordingTopic twin;
    ASSERT_TRUE(twin.SetNames("self", nullptr));
    EXPECT_FALSE(pcb.AddTopic(&self)) << "not initialized";
    ASSERT_TRUE(pcb.Initialize("PCB", loop));
    ASSERT_TRUE(pcb.AddTopic(&self));
    EXPECT_FALSE(pcb.AddTopic(&twin));
    EXPECT_EQ(pcb.FindTopic("Self"), &self);

    // A topic whose partner is this program itself never connects to itself.
    pcb.RegisterService();
    pcb.ConnectTopic("SELF");
    EXPECT_EQ(pcb.FindEntry("SELF")->client, 0u);

    EXPECT_ASSERTS(1, EXPECT_FALSE(pcb.Poke("NOPE", "NET", "x", 1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(pcb.Poke("SELF", "", "x", 1)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(pcb.AddTopic(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(pcb.Initialize("", loop)));
    pcb.UnregisterService();
    EXPECT_TRUE(pcb.RemoveTopic(&self));
    EXPECT_FALSE(pcb.RemoveTopic(&self));
}

// The client transactions' clock, driven by the test. While it ticks, every wait for
// the partner blocks for 1 ms and moves the clock on by up to 100 ms, so a time-out
// passes after a fixed number of waits; while it stands, a wait lasts until the partner
// answers.
class TestClock : public platform::DdeClock {
public:
    std::chrono::milliseconds Now() override { return now; }
    int WaitSlice(int leftMs) override
    {
        if (!ticking)
            return 50;
        now += std::chrono::milliseconds(std::min(leftMs, 100));
        return 1;
    }

    std::chrono::milliseconds now {5000};
    bool ticking = true;
};

TEST(TopicMgr, HungPartnerCostsTheTimeout)
{
    // A wait without its time-out would hang the run: the test keeps a watchdog.
    alarm(60);
    platform::PollLoop loop;
    TestClock clock;
    Partner client(loop, clock);

    // A service that takes connections and never answers.
    const std::string path = platform::RuntimeSocketPath("dde-s-", "HUNG");
    const int hung = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(hung, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // It queues one connection; later ones find it too busy to take them.
    ASSERT_EQ(listen(hung, 0), 0);
    // The first connection is queued and never answered; the later ones are never taken.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto start = clock.now;
        EXPECT_EQ(client.instance.Connect("HUNG", "VASKO_HIGHLIGHT"), 0u);
        EXPECT_EQ(clock.now - start, std::chrono::milliseconds(platform::DdeInstance::kTimeoutMs)) << attempt;
    }
    close(hung);
    unlink(path.c_str());

    // A partner on another thread that answers one poke late, after the client gave up
    // on it: the late answer is not taken for the next poke.
    std::atomic<bool> released {false};
    std::atomic<bool> stop {false};
    std::atomic<bool> ready {false};
    std::thread partnerThread([&] {
        platform::PollLoop partnerLoop;
        platform::DdeInstance partner(partnerLoop, [&](const DdeCall& call) {
            DdeReply reply;
            reply.accepted = call.event != DdeEvent::Poke || call.data == "fast";
            if (call.event == DdeEvent::Poke && call.data == "slow") {
                while (!released)
                    std::this_thread::yield();
            }
            return reply;
        });
        partner.RegisterService("SLOW");
        ready = true;
        while (!stop)
            partnerLoop.RunOnce(20);
    });
    while (!ready)
        std::this_thread::yield();
    clock.ticking = false;
    const platform::DdeConversation conversation = client.instance.Connect("SLOW", "T");
    ASSERT_NE(conversation, 0u);
    clock.ticking = true;
    const auto pokeStart = clock.now;
    EXPECT_FALSE(client.instance.Poke(conversation, "NET", "slow"));
    EXPECT_EQ(clock.now - pokeStart, std::chrono::milliseconds(platform::DdeInstance::kTimeoutMs));
    released = true;
    clock.ticking = false;
    EXPECT_FALSE(client.instance.Poke(conversation, "NET", "refused")) << "not the late answer of the slow poke";
    EXPECT_TRUE(client.instance.Poke(conversation, "NET", "fast"));
    stop = true;
    partnerThread.join();
    alarm(0);
}

TEST(TopicObj, NamesAndItemLists)
{
    RecordingTopic topic;
    EXPECT_ASSERTS(1, EXPECT_FALSE(topic.SetNames("", "SCH")));
    ASSERT_TRUE(topic.SetNames("VASKO_HIGHLIGHT", ""));
    char buffer[5];
    EXPECT_EQ(topic.GetTopicName(buffer, 5), 4);
    EXPECT_STREQ(buffer, "VASK");
    EXPECT_EQ(topic.GetServiceName(buffer, 5), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_ASSERTS(1, EXPECT_EQ(topic.GetTopicName(nullptr, 5), 0));

    EXPECT_TRUE(topic.AddItem("NET"));
    EXPECT_TRUE(topic.AddItem("net"));
    EXPECT_TRUE(topic.AddItem("PART"));
    EXPECT_STREQ(topic.FirstItem(), "NET");
    EXPECT_STREQ(topic.NextItem(), "PART");
    EXPECT_EQ(topic.NextItem(), nullptr);
    EXPECT_TRUE(topic.RemoveItem("Net"));
    EXPECT_FALSE(topic.HasItem("NET"));
    EXPECT_FALSE(topic.RemoveItem("NET"));
    EXPECT_FALSE(topic.HasAdviseItem("PART"));
    EXPECT_ASSERTS(1, EXPECT_FALSE(topic.AddAdviseItem("")));
}

}  // namespace
