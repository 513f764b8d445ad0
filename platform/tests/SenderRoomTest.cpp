// Which link makes room for a new connection, followed with made-up process ids and a
// clock of the test's own.
#include "platform/SenderRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::ChooseRoom;
using platform::RoomChoice;
using platform::SenderState;

constexpr std::uint64_t kMinute = 60000;

// A window's table as the window keeps it: links come, speak and go by the choices.
class Table {
public:
    // A new connection from `peer`; true when it was taken in.
    bool Connect(int peer)
    {
        const RoomChoice choice = ChooseRoom(senders, peer, now, false);
        if (choice.kind == RoomChoice::kRefuse)
            return false;
        if (choice.kind == RoomChoice::kDrop)
            Remove(choice.link);
        SenderState sender;
        sender.link = nextLink++;
        sender.peer = peer;
        sender.order = ++order;
        sender.lastHeard = now;
        senders.push_back(sender);
        return true;
    }
    // The link of `peer` speaks; false when it has none.
    bool Speak(int peer)
    {
        const auto at = std::find_if(senders.begin(), senders.end(), [peer](const SenderState& s) { return s.peer == peer; });
        if (at == senders.end())
            return false;
        at->spoken = true;
        at->lastFrame = ++frames;
        at->lastHeard = now;
        return true;
    }
    // The link of `peer` opens a design and holds it, or closes it.
    void Hold(int peer, bool holds)
    {
        for (SenderState& sender : senders) {
            if (sender.peer == peer) {
                sender.holdsDesign = holds;
                sender.openedDesign = true;
            }
        }
    }
    bool Linked(int peer) const
    {
        return std::any_of(senders.begin(), senders.end(), [peer](const SenderState& s) { return s.peer == peer; });
    }
    void Remove(int link)
    {
        senders.erase(std::find_if(senders.begin(), senders.end(), [link](const SenderState& s) { return s.link == link; }));
    }

    std::vector<SenderState> senders;
    std::uint64_t now = 1000;

private:
    int nextLink = 3;
    std::uint64_t order = 0;
    std::uint64_t frames = 0;
};

// An honest client, started first and with the lowest process id, and then a flood of
// one-link processes that all keep speaking: every process is equal, so the ones that come
// last are turned away and the first client is served throughout.
TEST(SenderRoom, TheFirstClientKeepsItsLinkThroughAFloodOfSpeakingProcesses)
{
    for (const int processes : {32, 40, 70}) {
        Table table;
        const int honest = 100;
        ASSERT_TRUE(table.Connect(honest));
        ASSERT_TRUE(table.Speak(honest));
        int served = 0;
        for (int i = 0; i < processes; ++i) {
            table.now += 10;
            const int peer = 1000 + i;
            if (table.Connect(peer) && table.Speak(peer))
                ++served;
            // Every linked process walks on, the honest client among them.
            for (SenderState& sender : table.senders)
                table.Speak(sender.peer);
            ASSERT_TRUE(table.Linked(honest)) << processes << " processes, after " << i;
        }
        EXPECT_EQ(table.senders.size(), platform::kMaxSenders) << processes;
        EXPECT_EQ(served, static_cast<int>(platform::kMaxSenders) - 1) << processes;
        // Those that came first are the ones linked.
        for (int i = 0; i < processes; ++i)
            EXPECT_EQ(table.Linked(1000 + i), i < static_cast<int>(platform::kMaxSenders) - 1) << processes << ": " << i;
    }
}

// A client that loaded a design and holds it open goes quiet (its user edits for ten
// minutes) while one-link processes flood the window, each speaking once and then only
// now and then: the client is never the link that goes. Of the flood, a link that once
// opened a design stays while quiet links that never did go.
TEST(SenderRoom, AClientThatHoldsADesignKeepsItsLinkWhileItIsQuiet)
{
    for (const int processes : {32, 40, 70}) {
        Table table;
        const int client = 100;
        ASSERT_TRUE(table.Connect(client));
        ASSERT_TRUE(table.Speak(client));
        table.Hold(client, true);
        // A tool that opened a design once and closed it again.
        const int tool = 101;
        ASSERT_TRUE(table.Connect(tool));
        ASSERT_TRUE(table.Speak(tool));
        table.Hold(tool, false);
        int taken = 0;
        for (int i = 0; i < processes; ++i) {
            // Every newcomer comes after a quiet minute and a half of everybody else.
            table.now += 90000;
            const int peer = 1000 + i;
            if (table.Connect(peer) && table.Speak(peer))
                ++taken;
            ASSERT_TRUE(table.Linked(client)) << processes << " processes, after " << i;
            ASSERT_TRUE(table.Linked(tool)) << processes << " processes, after " << i;
        }
        // Every newcomer found room: once the table was full, the idlest flood link went.
        EXPECT_EQ(taken, processes) << processes;
        EXPECT_EQ(table.senders.size(), std::min<std::size_t>(processes + 2, platform::kMaxSenders)) << processes;
    }
    // Once it closes its design it is like any other link: quiet for a minute, it goes
    // before a flood link that never opened one.
    Table table;
    ASSERT_TRUE(table.Connect(100));
    ASSERT_TRUE(table.Speak(100));
    table.Hold(100, true);
    for (int i = 1; i < static_cast<int>(platform::kMaxSenders); ++i)
        ASSERT_TRUE(table.Connect(1000 + i) && table.Speak(1000 + i));
    table.now += 10 * kMinute;
    table.Hold(100, false);
    ASSERT_TRUE(table.Connect(2000));
    EXPECT_TRUE(table.Linked(100));
    EXPECT_FALSE(table.Linked(1001));
}

// Rows of a full table and the link that goes for a newcomer of process 9.
TEST(SenderRoom, TheLinkThatGoesIsTheIdlestOfTheBusiestOrOneQuietForAMinute)
{
    struct Link {
        int peer;
        bool spoken;
        std::uint64_t lastFrame;
        std::uint64_t lastHeard;
        bool holds = false;
        bool opened = false;
    };
    struct Case {
        const char* what;
        std::vector<Link> links;  // the first of them is link 0, each further one link+1
        std::uint64_t now;
        RoomChoice::Kind kind;
        int link;
    };
    // A table of 32 one-link processes; links[at] changed by `change`.
    const auto equals = [](std::vector<std::pair<int, Link>> changes) {
        std::vector<Link> links;
        for (int i = 0; i < 32; ++i)
            links.push_back({10 + i, true, static_cast<std::uint64_t>(100 + i), static_cast<std::uint64_t>(5000 + i)});
        for (const auto& [at, link] : changes)
            links[at] = link;
        return links;
    };
    // Two processes of 16 links each; links of process 2 spoke between those of process 1.
    std::vector<Link> twoFloods;
    for (int i = 0; i < 32; ++i)
        twoFloods.push_back({i % 2 ? 2 : 1, true, static_cast<std::uint64_t>(200 - i), 5000});
    const Case cases[] = {
        {"all speaking, all equal: the newcomer is turned away", equals({}), 5100, RoomChoice::kRefuse, -1},
        {"the lowest process id is no reason to go", equals({{0, {1, true, 150, 5050}}}), 5100, RoomChoice::kRefuse, -1},
        {"a link quiet for a minute goes", equals({{7, {17, true, 1, 40}}}), 40 + kMinute, RoomChoice::kDrop, 7},
        {"one just short of a minute stays", equals({{7, {17, true, 1, 41}}}), 40 + kMinute, RoomChoice::kRefuse, -1},
        {"of several quiet ones the idlest goes", equals({{3, {13, true, 2, 20}}, {9, {19, true, 1, 10}}}), 10 * kMinute,
         RoomChoice::kDrop, 9},
        {"a link that never spoke goes first", equals({{5, {15, false, 0, 5000}}}), 5100, RoomChoice::kDrop, 5},
        {"a process of three links gives up its idlest, however recent",
         equals({{30, {40, true, 300, 5099}}, {31, {40, true, 301, 5099}}, {4, {40, true, 299, 5099}}}), 5100,
         RoomChoice::kDrop, 4},
        {"two processes of sixteen: the idlest of all their links", twoFloods, 5100, RoomChoice::kDrop, 31},
        {"a link that holds a design stays however long it is quiet", equals({{7, {17, true, 1, 40, true, true}}}),
         40 + kMinute, RoomChoice::kRefuse, -1},
        {"past it, the next quiet one goes", equals({{7, {17, true, 1, 40, true, true}}, {9, {19, true, 2, 40}}}),
         40 + kMinute, RoomChoice::kDrop, 9},
        {"a quiet link that never opened a design goes before an idler one that did",
         equals({{3, {13, true, 1, 20, false, true}}, {9, {19, true, 2, 40}}}), 40 + kMinute, RoomChoice::kDrop, 9},
        {"with only links that opened one quiet, the idlest of them goes",
         equals({{3, {13, true, 2, 20, false, true}}, {9, {19, true, 1, 40, false, true}}}), 40 + kMinute,
         RoomChoice::kDrop, 9},
        {"a busy process gives up a link that never opened a design first",
         equals({{30, {40, true, 300, 5099}}, {31, {40, true, 301, 5099}}, {4, {40, true, 299, 5099, false, true}}}),
         5100, RoomChoice::kDrop, 30},
        {"but never the one that holds a design",
         equals({{30, {40, true, 300, 5099}}, {31, {40, true, 301, 5099}}, {4, {40, true, 299, 5099, true, true}}}),
         5100, RoomChoice::kDrop, 30},
    };
    for (const Case& c : cases) {
        std::vector<SenderState> senders;
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            SenderState s;
            s.link = static_cast<int>(i);
            s.peer = c.links[i].peer;
            s.order = i + 1;
            s.spoken = c.links[i].spoken;
            s.lastFrame = c.links[i].lastFrame;
            s.lastHeard = c.links[i].lastHeard;
            s.holdsDesign = c.links[i].holds;
            s.openedDesign = c.links[i].opened;
            senders.push_back(s);
        }
        const RoomChoice choice = ChooseRoom(senders, 9, c.now, false);
        EXPECT_EQ(choice.kind, c.kind) << c.what;
        if (c.kind == RoomChoice::kDrop) {
            EXPECT_EQ(choice.link, c.link) << c.what;
        }
    }
}

// Below the table's limit a newcomer fits unless its process is at its own limit or no
// descriptor is left; then it is as for a full table.
TEST(SenderRoom, LimitsOfTheProcessAndOfTheDescriptors)
{
    std::vector<SenderState> senders;
    for (int i = 0; i < 16; ++i) {
        SenderState s;
        s.link = i;
        s.peer = 7;
        s.order = static_cast<std::uint64_t>(i + 1);
        s.spoken = true;
        s.lastFrame = static_cast<std::uint64_t>(50 - i);
        s.lastHeard = 1000;
        senders.push_back(s);
    }
    EXPECT_EQ(ChooseRoom(senders, 8, 1000, false).kind, RoomChoice::kFits);
    // Its own process's seventeenth: its own idlest goes.
    const RoomChoice own = ChooseRoom(senders, 7, 1000, false);
    EXPECT_EQ(own.kind, RoomChoice::kDrop);
    EXPECT_EQ(own.link, 15);
    // Its idlest holds a design: the next idlest goes for it; with all holding, it is turned away.
    senders[15].holdsDesign = true;
    EXPECT_EQ(ChooseRoom(senders, 7, 1000, false).link, 14);
    for (SenderState& s : senders)
        s.holdsDesign = true;
    EXPECT_EQ(ChooseRoom(senders, 7, 1000, false).kind, RoomChoice::kRefuse);
    for (SenderState& s : senders)
        s.holdsDesign = false;
    // No descriptor left: another process's first link takes the place of the busy
    // process's idlest, though every one of its links is speaking.
    const RoomChoice other = ChooseRoom(senders, 8, 1000, true);
    EXPECT_EQ(other.kind, RoomChoice::kDrop);
    EXPECT_EQ(other.link, 15);
    // The busy process's own newcomer, or one of a process that holds as many: turned away.
    senders.resize(2);
    senders[1].peer = 8;
    EXPECT_EQ(ChooseRoom(senders, 8, 1000, true).kind, RoomChoice::kRefuse);
    EXPECT_EQ(ChooseRoom(std::vector<SenderState>(), 8, 1000, true).kind, RoomChoice::kRefuse);
}

}  // namespace
