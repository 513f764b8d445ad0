/*
 * Drives the shared memory manager the way a client does. Message 1 hands over a mapping whose
 * view starts with a topic name, and the host writes the connection id over that name. Message 4
 * with the id serves the request in the view: the manager copies it, the topic passes it to the
 * function registry, and the reply is written back from the start of the view. Message 2 detaches.
 * OnMessage returns -1 on success and a number from 101 to 109 on the refusals tested here. The
 * registry is static, so the fixture rebuilds it around each of its tests.
 */
#include "protocol/ZubChannel.h"
#include "cmn/core/AString.h"
#include "cmn/core/MmfMgr.h"
#include "cmn/core/ZubFunctionRegistry.h"
#include "cmn/core/ZubTopicObj.h"
#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A topic that counts reattaches and keeps the name of the last request, while the real work stays
// with the base class.
class TestTopic : public ZubTopicObj {
public:
    TestTopic() { SetName("vasko_zub"); }
    void OnReattach() override
    {
        ++reattached;
        ZubTopicObj::OnReattach();
    }
    void Terminate() { SetTerminated(true); }
    bool HandleRequest(const char* function, const void* request, int requestSize, void* reply, int replyCapacity,
                       int* replySize) override
    {
        // The hook runs before the name is stored and before the base class dispatches. A request
        // nested inside the hook therefore stores its name first, and the outer one then
        // overwrites it.
        if (beforeHandling)
            beforeHandling();
        seenFunction = function;
        return ZubTopicObj::HandleRequest(function, request, requestSize, reply, replyCapacity, replySize);
    }
    int reattached = 0;
    // Runs as the request reaches the topic, as a client rewriting its view would.
    std::function<void()> beforeHandling;
    std::string seenFunction;
};

// One client's mapping: the client's own handle and view, and handles it hands the host.
struct ClientMapping {
    ClientMapping() : ClientMapping(zubprotocol::ViewSize()) {}
    explicit ClientMapping(std::size_t size) : size(size)
    {
        handle = platform::CreateFileMapping(size);
        view = static_cast<unsigned char*>(platform::MapViewOfFile(handle, size));
    }
    // Closes just the client's own handle. Duplicates from ForHost belong to the host, which
    // closes them when it refuses the attach.
    ~ClientMapping()
    {
        platform::UnmapViewOfFile(view, size);
        platform::CloseHandle(handle);
    }
    // The NUL is copied too, so that bytes left in the view from earlier use do not lengthen the
    // name.
    void WriteTopic(const char* name) { std::memcpy(view, name, std::strlen(name) + 1); }
    // A duplicate for the host, as the client's duplication into the host process gives.
    platform::MappingHandle ForHost() const { return platform::MappingFromDescriptor(dup(platform::MappingDescriptor(handle))); }
    // Replaces just the first bytes; whatever an earlier request or reply left behind them stays
    // in the view.
    void Write(const Bytes& bytes) { std::memcpy(view, bytes.data(), bytes.size()); }
    Bytes Read(std::size_t count) const { return Bytes(view, view + count); }

    std::size_t size;
    platform::MappingHandle handle = 0;
    unsigned char* view = nullptr;
};

bool IsOpen(platform::MappingHandle handle)
{
    // F_GETFD fails on a closed descriptor. Ask right after the call under test, since a later
    // open may reuse the number.
    return fcntl(platform::MappingDescriptor(handle), F_GETFD) != -1;
}

class MmfMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Register keeps the first handler of a name, so entries left by an earlier test would win
        // over the ones below.
        ZubFunctionRegistry::Destroy();
        // Copies parameter 31 into the reply. The returned number reaches the client as the
        // status, item 53.
        ZubFunctionRegistry::Register("ZUB_Echo", [](ZubTopicObj&, ParameterBlock& request, ParameterBlock& reply) {
            int value = 0;
            if (request.GetItem(31, &value, 4) != 0)
                return 32122;
            reply.AddItem(31, &value, 4);
            return 0;
        });
        // Its reply cannot fit: 65532 data bytes, 8 for the item's id and length and 4 for the
        // count make 65544, more than the 65536 of the view.
        ZubFunctionRegistry::Register("ZUB_Flood", [](ZubTopicObj&, ParameterBlock&, ParameterBlock& reply) {
            const Bytes big(65532, 0x5A);
            reply.AddItem(2, big.data(), static_cast<int>(big.size()));
            return 0;
        });
        manager.Add(&topic);
    }
    void TearDown() override
    {
        manager.Remove(&topic);
        ZubFunctionRegistry::Destroy();
    }

    // Attaches the client and returns its connection id, read as a little-endian word from the
    // start of the view, where the host has put it over the name.
    std::uint32_t Attach(ClientMapping& client)
    {
        client.WriteTopic("vasko_zub");
        EXPECT_EQ(manager.OnMessage(1, client.ForHost()), -1);
        return platform::ReadLE32(client.view);
    }

    // Declared before the manager and so destroyed after it; the manager holds a pointer to the
    // topic.
    TestTopic topic;
    MmfMgr manager;
};

TEST_F(MmfMgrTest, ViewIsSixtyFourKilobytesForCommonGranularities)
{
    EXPECT_EQ(platform::RoundToGranularity(65536, 4096), 65536u);
    EXPECT_EQ(platform::RoundToGranularity(65536, 65536), 65536u);
    // Rounds up to a whole multiple: 21 times 3000 is too small for 65536, so the result is 22
    // times 3000.
    EXPECT_EQ(platform::RoundToGranularity(65536, 3000), 66000u);
    EXPECT_EQ(zubprotocol::ViewSize(), 65536u);
}

TEST_F(MmfMgrTest, AttachRefusals)
{
    ClientMapping first;
    const std::uint32_t id = Attach(first);
    EXPECT_NE(id, 0u);

    ClientMapping stranger;
    stranger.WriteTopic("no_such_topic");
    platform::MappingHandle handed = stranger.ForHost();
    EXPECT_EQ(manager.OnMessage(1, handed), 104);
    EXPECT_FALSE(IsOpen(handed)) << "a refused mapping is closed";

    // The same mapping under another descriptor number is still the same client.
    first.WriteTopic("vasko_zub");
    handed = first.ForHost();
    EXPECT_EQ(manager.OnMessage(1, handed), 108);
    EXPECT_FALSE(IsOpen(handed));

    ClientMapping second;
    // Topic names match regardless of case, so this reaches the same topic. Another client already
    // holds it and it is not terminated, hence 109.
    second.WriteTopic("VASKO_ZUB");
    handed = second.ForHost();
    EXPECT_EQ(manager.OnMessage(1, handed), 109);
    EXPECT_FALSE(IsOpen(handed));
    EXPECT_EQ(manager.FindByName("vasko_zub")->connectionId, id) << "the live connection is untouched";
    // A request on the first id still goes through after the refusals.
    first.Write({0x08, 0, 0, 0, 'Z', 'U', 'B', '_', 'N', 'o', 'p', 0, 0x04, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(manager.OnMessage(4, id), -1);

    // A zero handle gives 102, and a message number the manager does not know gives 101.
    EXPECT_EQ(manager.OnMessage(1, 0), 102);
    EXPECT_EQ(manager.OnMessage(3, id), 101);
}

TEST_F(MmfMgrTest, MappingThatCouldFaultIsRefused)
{
    // A mapping smaller than the view cannot be mapped whole: refused before any read.
    ClientMapping small(4096);
    small.WriteTopic("vasko_zub");
    platform::MappingHandle handed = small.ForHost();
    EXPECT_EQ(manager.OnMessage(1, handed), 103);
    EXPECT_FALSE(IsOpen(handed)) << "the host owns what it was handed";

    // An unsealed mapping could be shrunk under the host's view later.
    const int fd = memfd_create("unsealed", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 65536), 0);
    // Ten bytes are the nine letters of the name and its NUL.
    ASSERT_EQ(pwrite(fd, "vasko_zub", 10, 0), 10);
    handed = platform::MappingFromDescriptor(fd);
    EXPECT_EQ(manager.OnMessage(1, handed), 103);
    EXPECT_FALSE(IsOpen(handed));
    EXPECT_EQ(manager.FindByName("vasko_zub")->view, nullptr) << "nothing attached";
}

TEST_F(MmfMgrTest, TerminatedTopicIsTakenOverAndTheOldIdIsDead)
{
    ClientMapping first;
    const std::uint32_t oldId = Attach(first);
    // A terminated topic gives up its client: the next attach is accepted instead of refused with
    // 109, calls OnReattach and issues a new id. Requests and detaches with the old id then get
    // 105.
    topic.Terminate();
    ClientMapping second;
    const std::uint32_t newId = Attach(second);
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(topic.reattached, 1);
    EXPECT_EQ(manager.OnMessage(4, oldId), 105);
    EXPECT_EQ(manager.OnMessage(2, oldId), 105);

    // Detach, then attach again: a first attach, no reattach.
    EXPECT_EQ(manager.OnMessage(2, newId), -1);
    EXPECT_EQ(manager.OnMessage(2, newId), -1) << "a second detach also succeeds";
    EXPECT_EQ(manager.OnMessage(4, newId), 105) << "no view after detach";
    ClientMapping third;
    Attach(third);
    EXPECT_EQ(topic.reattached, 1);
    // Id 0 finds no connection, even while a client is attached.
    EXPECT_EQ(manager.OnMessage(2, 0), 105);
    EXPECT_EQ(manager.OnMessage(4, 0), 105);
}

TEST_F(MmfMgrTest, ConnectionsAttachedInOneTickGetTheirOwnIds)
{
    // Ids come from the millisecond tick: two attaches in one tick must still differ,
    // or one client's requests would reach the other's view.
    TestTopic other;
    // The constructor gives each TestTopic the same name, so this one must be renamed before it is
    // added.
    other.SetName("other_topic");
    manager.Add(&other);
    ClientMapping first;
    ClientMapping second;
    const std::uint32_t firstId = Attach(first);
    second.WriteTopic("other_topic");
    ASSERT_EQ(manager.OnMessage(1, second.ForHost()), -1);
    const std::uint32_t secondId = platform::ReadLE32(second.view);
    EXPECT_NE(secondId, 0u);
    EXPECT_NE(secondId, firstId);
    EXPECT_EQ(manager.FindById(secondId)->topic, &other);
    EXPECT_EQ(manager.OnMessage(2, secondId), -1);
    EXPECT_EQ(manager.OnMessage(2, firstId), -1);
    // This topic is a local that goes away before the fixture's manager, so it is taken out first.
    EXPECT_TRUE(manager.Remove(&other));
}

TEST_F(MmfMgrTest, RequestAndReplyLayoutInTheView)
{
    ClientMapping client;
    const std::uint32_t id = Attach(client);
    // "ZUB_Echo" with parameter 31 = 0x01020304.
    client.Write({0x09, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'E', 'c', 'h', 'o', 0x00,
                  0x10, 0x00, 0x00, 0x00,
                  0x01, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01});
    ASSERT_EQ(manager.OnMessage(4, id), -1);
    // A reply has no name, just the block size and the block. 0x1C is 28: 4 for the count and 12
    // for each of two items, the echoed 31 and the status 0x35 (53), which follows the handler's
    // own item.
    const Bytes expected = {0x1C, 0x00, 0x00, 0x00,
                            0x02, 0x00, 0x00, 0x00,
                            0x1F, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,
                            0x35, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(client.Read(expected.size()), expected);

    // A function nobody registered: carried, with status 32121 (0x7D79).
    client.Write({0x08, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'N', 'o', 'p', 0x00, 0x04, 0x00, 0x00, 0x00, 0, 0, 0, 0});
    // The -1 says that the request was carried; whether the function worked is told by the status
    // in the reply.
    ASSERT_EQ(manager.OnMessage(4, id), -1);
    EXPECT_EQ(client.Read(20), (Bytes {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x35, 0, 0, 0, 0x04, 0, 0, 0, 0x79, 0x7D, 0, 0}));

    // A terminated topic answers 32102 (0x7D66) without running the function, once.
    topic.Terminate();
    client.Write({0x09, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'E', 'c', 'h', 'o', 0x00, 0x04, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(manager.OnMessage(4, id), -1);
    EXPECT_EQ(client.Read(20), (Bytes {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x35, 0, 0, 0, 0x04, 0, 0, 0, 0x66, 0x7D, 0, 0}));
    // Giving that answer clears the terminated mark.
    EXPECT_FALSE(topic.IsTerminated());
}

TEST_F(MmfMgrTest, MalformedRequestsAreRefusedWithinTheView)
{
    ClientMapping client;
    const std::uint32_t id = Attach(client);
    struct Case {
        const char* what;
        Bytes request;
    };
    // 0xFFFFFFFF is -1 as a signed number. In the case of the block past the view, the block
    // starts at byte 10, and 10 plus 65528 ends at 65538, two bytes beyond the view. The block of
    // 4 bytes that claims three items has room for its count alone.
    const Case cases[] = {
        {"name length past the view", {0xF8, 0xFF, 0x00, 0x00}},
        {"negative name length", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"zero name length", {0x00, 0x00, 0x00, 0x00}},
        {"name without its NUL", {0x04, 0, 0, 0, 'Z', 'U', 'B', '_', 0x04, 0, 0, 0, 0, 0, 0, 0}},
        {"block size past the view", {0x02, 0, 0, 0, 'X', 0, 0xF8, 0xFF, 0x00, 0x00}},
        {"negative block size", {0x02, 0, 0, 0, 'X', 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"block announcing more than it holds", {0x02, 0, 0, 0, 'X', 0, 0x04, 0, 0, 0, 0x03, 0, 0, 0}},
        // Refused, and without an assertion report: the bytes are the client's fault.
        {"block with a negative count", {0x02, 0, 0, 0, 'X', 0, 0x04, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // All cases use one connection. A refused request does not end it, or the later cases would
    // get 105 instead of 106.
    for (const Case& c : cases) {
        client.Write(c.request);
        EXPECT_EQ(manager.OnMessage(4, id), 106) << c.what;
    }
    // A name length that reaches exactly the last byte of the view, the NUL there.
    std::memset(client.view, 'A', client.size);
    // The name takes bytes 4 to 65531 with its NUL at 65531. The last four bytes are then the
    // block size, and "AAAA" reads as 0x41414141, far more than the view holds.
    platform::WriteLE32(client.view, static_cast<std::uint32_t>(client.size - 8));
    client.view[client.size - 5] = '\0';
    EXPECT_EQ(manager.OnMessage(4, id), 106) << "block size word holds garbage";
}

// A client can rewrite its view while the host handles its request, for example to take
// the name's terminator away after it was checked: the host works on what it checked.
TEST_F(MmfMgrTest, ViewRewrittenDuringTheRequestChangesNothing)
{
    ClientMapping client;
    const std::uint32_t id = Attach(client);
    client.Write({0x09, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'E', 'c', 'h', 'o', 0x00,
                  0x10, 0x00, 0x00, 0x00,
                  0x01, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01});
    // Runs after the manager has taken its copy and before the echo handler looks for parameter
    // 31.
    topic.beforeHandling = [&client] { std::memset(client.view, 'A', client.size); };
    ASSERT_EQ(manager.OnMessage(4, id), -1);
    EXPECT_EQ(topic.seenFunction, "ZUB_Echo");
    // The echo found its parameter in the copy, though the view held only 'A's by then.
    EXPECT_EQ(client.Read(20), (Bytes {0x1C, 0, 0, 0, 0x02, 0, 0, 0, 0x1F, 0, 0, 0, 0x04, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));
}

// A handler may let the program serve another request before it ends (a dialog's
// message loop does): each request works on its own copy, and the outer one's reply is
// made from its own name and parameters.
TEST_F(MmfMgrTest, RequestServedInsideAnotherKeepsBothApart)
{
    ClientMapping client;
    const std::uint32_t id = Attach(client);
    client.Write({0x09, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'E', 'c', 'h', 'o', 0x00,
                  0x10, 0x00, 0x00, 0x00,
                  0x01, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01});
    // Neither a success nor a refusal code, so a hook that did not run shows up below.
    int nested = -2;
    Bytes nestedReply;
    bool inner = false;
    topic.beforeHandling = [&] {
        // The nested request comes through this same hook; without the flag it would call itself
        // without end. The flag stays set, so the last request in this test is not nested either.
        if (inner)
            return;
        inner = true;
        client.Write({0x08, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'N', 'o', 'p', 0x00, 0x04, 0x00, 0x00, 0x00, 0, 0, 0, 0});
        nested = manager.OnMessage(4, id);
        // Has to be read here, because the outer reply overwrites the view.
        nestedReply = client.Read(20);
    };
    ASSERT_EQ(manager.OnMessage(4, id), -1);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(nestedReply, (Bytes {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x35, 0, 0, 0, 0x04, 0, 0, 0, 0x79, 0x7D, 0, 0}));
    EXPECT_EQ(topic.seenFunction, "ZUB_Echo");
    EXPECT_EQ(client.Read(20), (Bytes {0x1C, 0, 0, 0, 0x02, 0, 0, 0, 0x1F, 0, 0, 0, 0x04, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));

    // The next request, shorter than the one before, is read whole and alone.
    client.Write({0x08, 0x00, 0x00, 0x00, 'Z', 'U', 'B', '_', 'N', 'o', 'p', 0x00, 0x04, 0x00, 0x00, 0x00, 0, 0, 0, 0});
    ASSERT_EQ(manager.OnMessage(4, id), -1);
    EXPECT_EQ(topic.seenFunction, "ZUB_Nop");
}

TEST_F(MmfMgrTest, ReplyOverTheCapacityIsRefused)
{
    ClientMapping client;
    const std::uint32_t id = Attach(client);
    // The name length, 10, counts the NUL, and the block of 4 bytes holds just a count of zero.
    // The request itself is well formed; what is refused is the size of the reply.
    client.Write({0x0A, 0, 0, 0, 'Z', 'U', 'B', '_', 'F', 'l', 'o', 'o', 'd', 0, 0x04, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(manager.OnMessage(4, id), 106);
}

TEST_F(MmfMgrTest, HandlerThatSetsItsOwnStatusKeepsIt)
{
    // Fills item 53 itself and returns 0. One assertion is reported, and the client sees 32141
    // rather than 0.
    ZubFunctionRegistry::Register("ZUB_Own", [](ZubTopicObj&, ParameterBlock&, ParameterBlock& reply) {
        const int status = 32141;
        reply.AddItem(53, &status, 4);
        return 0;
    });
    ClientMapping client;
    const std::uint32_t id = Attach(client);
    client.Write({0x08, 0, 0, 0, 'Z', 'U', 'B', '_', 'O', 'w', 'n', 0, 0x04, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_ASSERTS(1, ASSERT_EQ(manager.OnMessage(4, id), -1));
    // The status value starts at byte 16, after the block size, the count, the item's id and its
    // length, four bytes each.
    EXPECT_EQ(platform::ReadLE32(client.view + 16), 32141u);
}

TEST_F(MmfMgrTest, RegistryKeepsTheFirstHandlerAndFollowsTheCaseSwitch)
{
    ParameterBlock request;
    ParameterBlock reply;
    const int value = 5;
    request.AddItem(31, &value, 4);
    // The second registration is reported and dropped. The dispatch that follows still reaches the
    // echo handler and not the null one.
    EXPECT_ASSERTS(1, ZubFunctionRegistry::Register("ZUB_Echo", nullptr));
    EXPECT_EQ(ZubFunctionRegistry::Dispatch("ZUB_Echo", &topic, request, reply), 0);
    EXPECT_EQ(ZubFunctionRegistry::Dispatch("ZUB_ECHO", &topic, request, reply), 32121);
    EXPECT_EQ(ZubFunctionRegistry::Dispatch("ZUB_Missing", &topic, request, reply), 32121);

    // The switch is static and affects other name comparisons too, so it must be set back. A
    // failing EXPECT does not leave the test, so the line that restores it is still reached.
    AString::CaseSensitive = false;
    EXPECT_EQ(ZubFunctionRegistry::Dispatch("zub_echo", &topic, request, reply), 0);
    AString::CaseSensitive = true;

    ZubFunctionRegistry::Destroy();
    // With the registry gone a dispatch answers 32121, as for an unknown function, but also
    // reports an assertion.
    EXPECT_ASSERTS(1, EXPECT_EQ(ZubFunctionRegistry::Dispatch("ZUB_Echo", &topic, request, reply), 32121));
}

TEST_F(MmfMgrTest, TopicNamesAndLookups)
{
    char buffer[5];
    // Five bytes hold four characters and the NUL; the return value counts the characters copied.
    // A capacity of 0 is reported and gives 0.
    EXPECT_EQ(topic.GetName(buffer, 5), 4);
    EXPECT_STREQ(buffer, "vask");
    EXPECT_ASSERTS(1, EXPECT_EQ(topic.GetName(buffer, 0), 0));
    EXPECT_EQ(manager.FindByName("Vasko_Zub")->topic, &topic);
    // The whole name has to match; a leading part is not enough.
    EXPECT_EQ(manager.FindByName("vasko_zu"), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.FindByName(""), nullptr));

    TestTopic twin;
    // A second topic of the same name is accepted but reported.
    EXPECT_ASSERTS(1, EXPECT_TRUE(manager.Add(&twin)));
    EXPECT_EQ(manager.FindByName("vasko_zub")->topic, &topic) << "lookups find the earlier one";
    // Two entries carry this name, and two removals given twin succeed before the third finds
    // nothing. topic is then added again, before TearDown removes it.
    EXPECT_TRUE(manager.Remove(&twin));
    EXPECT_TRUE(manager.Remove(&twin));
    EXPECT_FALSE(manager.Remove(&twin));
    EXPECT_TRUE(manager.Add(&topic));
}

}  // namespace

namespace {

TEST(MmfMgr, WithoutTopicsEveryAttachIsRefused)
{
    // The placement manager adds no topic: every client is told there is none.
    MmfMgr manager;
    ClientMapping client;
    client.WriteTopic("vasko_zub");
    const platform::MappingHandle handed = client.ForHost();
    // The answer is the same as for an unknown name, and the handle is closed here too. No
    // connection exists, so a request with id 1 gets 105.
    EXPECT_EQ(manager.OnMessage(1, handed), 104);
    EXPECT_FALSE(IsOpen(handed));
    EXPECT_EQ(manager.OnMessage(4, 1), 105);
}

}  // namespace
