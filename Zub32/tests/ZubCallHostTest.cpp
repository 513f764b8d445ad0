// The request template under the exports: its status rules and faults, its byte form,
// the class-to-class checks, null arguments, a connection busy with another request,
// and the item forms.
#include "Zub32/ZubConnection.h"
#include "protocol/ItemRecord.h"
#include "protocol/RecordConverters.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "platform/WindowMessages.h"
#include "Zub32/tests/ZubTestSupport.h"
#include "testhost/ZubTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ZubScriptedAnswer;
using testsupport::ZubTestHost;
using namespace zubtest;

// Byte i is i * 7 + seed, cut to eight bits: seed 3 gives 3, 10, 17 and so on. As 7 is odd the
// sequence repeats only after 256 bytes, so a record copied a few bytes off its place does not
// compare equal. Two seeds that differ modulo 256 differ in every byte, which tells the host's
// record from the caller's.
std::vector<unsigned char> Pattern(int size, int seed)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7 + seed);
    return bytes;
}

// Takes the first size bytes, zeros included, because the range constructor does not stop at a
// NUL. A size below the vector's length is how the tests build a record that is too short; a size
// above it would read past the end.
std::string AsString(const std::vector<unsigned char>& bytes, std::size_t size)
{
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Adds scripted answers of status 0 to the connection the base class opens, for commands whose
// reply is a status alone. A test may script one of these commands again: the later script is the
// one that answers, as the host termination test relies on.
class ZubCallHostTest : public ZubOpenDesignTest {
protected:
    void SetUp() override
    {
        ZubOpenDesignTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be looked for here before the host is used.
        if (HasFatalFailure())
            return;
        for (const char* command : {"ZUB_TSaveDesign", "ZUB_TSelectPrintJob", "ZUB_TDeleteTextStyle",
                                    "ZUB_TDeletePadViaStyle", "ZUB_TUnFixAll"})
            m_host.Script(command, Reply(0));
    }
};

// The move request of a current client, byte for byte: the name, then count 3; 25/4 x;
// 26/4 y; 1/60 the arc.
TEST_F(ZubCallHostTest, MoveRequestIsSerializedInAddOrder)
{
    std::vector<unsigned char> arc = Pattern(60, 1);
    m_host.Script("ZUB_TMoveArc", Reply(0));
    // The scripted reply has status 0 but no arc record, so the call ends in an internal parameter
    // error. The request was sent before that, and it is all this test looks at.
    ASSERT_EQ(TMoveArc(Client(19000), 0x11, -2, arc.data()), ZubInternalParameterError);
    // The name length 0x0D is 12 characters and the NUL. The block length 0x60 is 96: 4 for the
    // count, 12 for each of the two coordinates (id, length, value) and 8 + 60 for the arc. The y
    // of -2 goes out as FE FF FF FF, little-endian two's complement.
    const std::string expected = Bytes({0x0D, 0, 0, 0}) + std::string("ZUB_TMoveArc") + Bytes({0}) +
                                 Bytes({0x60, 0, 0, 0}) + Bytes({0x03, 0, 0, 0}) +
                                 Bytes({0x19, 0, 0, 0, 0x04, 0, 0, 0, 0x11, 0, 0, 0}) +
                                 Bytes({0x1A, 0, 0, 0, 0x04, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}) +
                                 Bytes({0x01, 0, 0, 0, 0x3C, 0, 0, 0}) + AsString(arc, 60);
    // Calling back() on an empty vector is undefined, so a request that never arrived has to stop
    // the test here.
    ASSERT_FALSE(m_host.RequestViews().empty());
    EXPECT_EQ(m_host.RequestViews().back(), expected);
}

// Uses values whose sign or top bit would show a wrong conversion. -450 is 0xFFFFFE3E, sent as 3E
// FE FF FF under id 0, and the point goes as its two words, eight bytes in a single parameter
// under id 10.
TEST_F(ZubCallHostTest, NegativeAngleAndThePointReachTheHostBitForBit)
{
    std::vector<unsigned char> component = Pattern(932, 3);
    const ZubPoint point {-1, 0x7FFFFFFF};
    // The reply has to bring back a component of the full 932 bytes under id 8, otherwise the call
    // would not return ZubStatusOk.
    m_host.Script("ZUB_TRotateComponent", Reply(0, {{8, AsString(component, 932)}}));
    ASSERT_EQ(TRotateComponent(Client(18000), -450, &point, component.data()), ZubStatusOk);
    const auto request = m_host.Requests().back();
    ASSERT_EQ(request.parameters.size(), 3u);
    EXPECT_EQ(request.parameters[0], std::make_pair(0, Bytes({0x3E, 0xFE, 0xFF, 0xFF})));
    EXPECT_EQ(request.parameters[1], std::make_pair(10, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})));
}

// How a plain record request (a net lookup) and a class-to-class one answer the replies a
// host can give; the caller's record is written only with the host's whole record.
TEST_F(ZubCallHostTest, RepliesGiveTheirStatusAndTouchTheRecordOnlyOnSuccess)
{
    // Raw parameter blocks: a count of 1, the id, the length, then the data. The first two carry
    // status id 53 with 2 and 8 bytes in place of 4; the third carries only id 27, so a status is
    // missing altogether.
    const std::string status2 = Bytes({1, 0, 0, 0, 53, 0, 0, 0, 2, 0, 0, 0, 0, 0});
    const std::string status8 = Bytes({1, 0, 0, 0, 53, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string noStatus = Bytes({1, 0, 0, 0, 27, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4});
    const std::vector<unsigned char> hostNet = Pattern(116, 90);
    // One answer is given to both requests. plain is the status expected from the net lookup,
    // classToClass the one from the attribute request, and copied tells whether the callers'
    // records must then hold the host's bytes.
    struct Case {
        const char* what;
        ZubScriptedAnswer answer;
        std::int32_t plain;
        std::int32_t classToClass;
        bool copied;
    };
    // The two columns differ only where the status has a wrong length: the plain request reports
    // an internal parameter error, the class-to-class one a client error. Rows with records carry
    // both id 27 for the net (116 bytes) and id 2 for the attribute (1212 bytes), so one reply
    // suits either request. The record of another length is 4 bytes short in both cases, 112 and
    // 1208.
    const Case cases[] = {
        {"empty reply", OfKind(ZubScriptedAnswer::kEmptyReply), ZubInternalParameterError, ZubInternalParameterError,
         false},
        {"status of 2 bytes", Raw(status2), ZubInternalParameterError, ZubClientError, false},
        {"status of 8 bytes", Raw(status8), ZubInternalParameterError, ZubClientError, false},
        {"reply without a status", Raw(noStatus), ZubFatalZUBError, ZubFatalZUBError, false},
        {"request refused", OfKind(ZubScriptedAnswer::kRefuse), ZubFatalZUBError, ZubFatalZUBError, false},
        {"host's status", Reply(ZubItemNotFound, {{27, AsString(hostNet, 116)}, {2, std::string(1212, 'a')}}),
         ZubItemNotFound, ZubItemNotFound, false},
        {"status 0 without the record", Reply(0), ZubInternalParameterError, ZubInternalParameterError, false},
        {"record of another length", Reply(0, {{27, AsString(hostNet, 112)}, {2, std::string(1208, 'a')}}),
         ZubInternalParameterError, ZubInternalParameterError, false},
        {"status 0 with the record", Reply(0, {{27, AsString(hostNet, 116)}, {2, std::string(1212, 'a')}}),
         ZubStatusOk, ZubStatusOk, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.Script("ZUB_TGetNetByName", c.answer);
        m_host.Script("ZUB_TAddClassToClassAttribute", c.answer);
        std::vector<unsigned char> net = Pattern(116, 5);
        // The copy is what the net must still equal after any failure, including a refusal whose
        // reply carries a complete record.
        const std::vector<unsigned char> before = net;
        EXPECT_EQ(TGetNetByName(Client(18000), "GND", net.data()), c.plain);
        EXPECT_TRUE(net == (c.copied ? hostNet : before));
        // The caller's bytes are 'z' and the host's are 'a', so a record overwritten even in part
        // fails the comparison below.
        std::vector<unsigned char> attribute(1212, 'z');
        EXPECT_EQ(TAddClassToClassAttribute(Client(18000), 1, 2, attribute.data()), c.classToClass);
        EXPECT_EQ(attribute, std::vector<unsigned char>(1212, c.copied ? 'a' : 'z'));
    }
}

// A 14000 client's converted record is sent in the current layout; whatever the reply,
// status 0 leaves in the caller's record the host's record or its own converted back.
TEST_F(ZubCallHostTest, FourteenThousandPadTravelsConvertedBothWays)
{
    // Works out beforehand the records the caller may end up with. roundTrip is the caller's own
    // pad taken to 484 bytes and back to 380, which is what remains when the status is 0 but no
    // usable record came. pad itself remains only when the host returns another status, since
    // nothing is then converted back.
    std::vector<unsigned char> pad = Pattern(380, 11);
    std::vector<unsigned char> current(484);
    ConvertPadToCurrent(pad.data(), current.data());
    std::vector<unsigned char> roundTrip(380);
    ConvertPadToV14000(current.data(), roundTrip.data());
    const std::vector<unsigned char> hostPad = Pattern(484, 60);
    std::vector<unsigned char> hostPadOld(380);
    ConvertPadToV14000(hostPad.data(), hostPadOld.data());

    // after points at one of the vectors above, which have to outlive the table and stay unchanged
    // while the cases run.
    struct Case {
        const char* what;
        ZubScriptedAnswer answer;
        std::int32_t status;
        const std::vector<unsigned char>* after;
    };
    const Case cases[] = {
        {"host's record", Reply(0, {{34, AsString(hostPad, 484)}}), ZubStatusOk, &hostPadOld},
        {"no record", Reply(0), ZubInternalParameterError, &roundTrip},
        {"record of the 14000 length", Reply(0, {{34, AsString(hostPad, 380)}}), ZubInternalParameterError,
         &roundTrip},
        {"host's status", Reply(ZubItemNotFound, {{34, AsString(hostPad, 484)}}), ZubItemNotFound, &pad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.Script("ZUB_TFlipPad", c.answer);
        std::vector<unsigned char> record = pad;
        const ZubPoint point {1, 2};
        EXPECT_EQ(TFlipPad(Client(14000), &point, record.data()), c.status);
        EXPECT_TRUE(record == *c.after);
        const auto request = m_host.Requests().back();
        ASSERT_EQ(request.parameters.size(), 2u);
        // The pad sent is the same in each case, because it is converted from a fresh copy of pad
        // before the host's answer is known.
        EXPECT_EQ(request.parameters[1], std::make_pair(34, AsString(current, 484)));
    }
    // The same client's point under the polygon id travels in its own 300 bytes.
    std::vector<unsigned char> point = Pattern(300, 2);
    TGetNextPolyPoint(Client(14000), point.data());
    EXPECT_EQ(m_host.Requests().back().parameters[0], std::make_pair(44, AsString(point, 300)));
}

// Shows the order of two checks. With a closed context a bad id gives ZubInvalidClassToClassId,
// while the ids 1 and 1 give ZubNoConnection, so the ids are looked at before the connection. A
// bad id in either place is enough: 0 first, 0 second, or 0xFFFFFFFF first.
TEST_F(ZubCallHostTest, ClassToClassIdsAreCheckedByFourExportsOnly)
{
    std::vector<unsigned char> record(1212, 0);
    ZubContext closed {};
    using Checked = std::int32_t (*)(ZubContext*, std::uint32_t, std::uint32_t, void*);
    // The four exports share one signature, so a single loop can call them through function
    // pointers.
    const Checked checked[] = {TAddClassToClassAttribute, TDeleteClassToClassAttribute,
                               TGetFirstClassToClassAttribute, TGetFirstClassToClassLayerRuleLayerName};
    const std::uint32_t pairs[][2] = {{0, 1}, {1, 0}, {0xFFFFFFFF, 5}};
    const std::size_t sent = RequestCount();
    for (const Checked call : checked) {
        for (const auto& ids : pairs) {
            EXPECT_EQ(call(&closed, ids[0], ids[1], record.data()), ZubInvalidClassToClassId);
            EXPECT_EQ(call(Client(18000), ids[0], ids[1], record.data()), ZubInvalidClassToClassId);
        }
        EXPECT_EQ(call(&closed, 1, 1, record.data()), ZubNoConnection);
    }
    // Refused ids and closed contexts must cost no request, so the count is still the one taken
    // before the loops.
    EXPECT_EQ(RequestCount(), sent);

    // The others send any id.
    TGetClassToClassById(Client(18000), 0, 0, record.data());
    TModifyClassToClassAttribute(Client(18000), 0, 0, record.data());
    TAddClassToClassLayerRule(Client(18000), 0, 0, "TOP", record.data());
    const auto requests = m_host.Requests();
    ASSERT_EQ(requests.size(), sent + 3);
    // Starts at sent to pass over the requests made before these three. Each carries the first id,
    // 0, as its first parameter under id 6.
    for (std::size_t i = sent; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].parameters[0], std::make_pair(6, Word(0)));
}

// Each call is made on an open and on a closed context with the same result, which puts the null
// check ahead of the connection check. No request may leave for the host.
TEST_F(ZubCallHostTest, NullArgumentsAreBadInputBeforeAnythingElse)
{
    std::vector<unsigned char> record(1212, 0);
    const ZubPoint point {0, 0};
    ZubContext closed {};
    const std::size_t sent = RequestCount();
    for (ZubContext* context : {Client(18000), &closed}) {
        EXPECT_EQ(TGetFirstNet(context, nullptr), ZubBadInput);
        EXPECT_EQ(TGetNetByName(context, nullptr, record.data()), ZubBadInput);
        EXPECT_EQ(TRotateComponent(context, 90, nullptr, record.data()), ZubBadInput);
        EXPECT_EQ(TFlipComponent(context, &point, nullptr), ZubBadInput);
        EXPECT_EQ(TGetFirstCompGraphicItem(context, "U1", nullptr, record.data()), ZubBadInput);
        // Null text is refused, whereas an empty string is a valid argument here: the status-only
        // test sends one as a single NUL.
        EXPECT_EQ(TSelectPrintJob(context, nullptr), ZubBadInput);
        EXPECT_EQ(TAddNetNode(context, 1, nullptr), ZubBadInput);
        EXPECT_EQ(TAddTextStyle(context, 1, nullptr), ZubBadInput);
        // The ids 0 and 0 would be refused on their own, so ZubBadInput here shows that the null
        // record is noticed before the ids are checked.
        EXPECT_EQ(TAddClassToClassAttribute(context, 0, 0, nullptr), ZubBadInput);
    }
    EXPECT_EQ(TGetFirstNet(nullptr, record.data()), ZubBadInput);
    EXPECT_EQ(TSaveDesign(nullptr), ZubBadInput);
    EXPECT_EQ(RequestCount(), sent);
}

// A call made while a request of the same connection is in the view is refused.
TEST_F(ZubCallHostTest, CallOnABusyConnectionIsRefused)
{
    std::vector<unsigned char> record(1212, 0);
    char name[] = "part";
    const std::size_t sent = RequestCount();
    {
        // Holds the connection's busy mark until the closing brace. The second attempt on the next
        // lines is not granted, and the end of that temporary must not release the mark held here:
        // the exports after it are still refused.
        const ZubRequestInProgress inProgress {m_context};
        ASSERT_TRUE(inProgress.Taken());
        EXPECT_FALSE(ZubRequestInProgress(m_context).Taken());
        EXPECT_EQ(TGetFirstNet(Client(18000), record.data()), ZubClientError);
        EXPECT_EQ(TSaveDesign(Client(18000)), ZubClientError);
        EXPECT_EQ(TGetFirstLayerItem(Client(18000), 1, record.data()), ZubClientError);
        EXPECT_EQ(TCopyComponent(Client(18000), name, "lib", name, "lib"), ZubClientError);
        EXPECT_EQ(RequestCount(), sent);
    }
    // The mark went with the block above, so the same call now gets through and is the only one
    // the host sees.
    EXPECT_EQ(TSaveDesign(Client(18000)), ZubStatusOk);
    EXPECT_EQ(RequestCount(), sent + 1);
}

// A message dispatched before the request is written may close the connection: the
// request is then not written into the view that went with it.
TEST_F(ZubCallHostTest, ConnectionClosedByADispatchedMessageIsNotWritten)
{
    // The dispatched message closes the connection through this copy, so m_context still holds the
    // old id and handles. The outer call therefore cannot learn of the close from its own context.
    ZubContext copy = m_context;
    bool pumped = false;
    bool closed = false;
    platform::SetPendingMessagePump([&] {
        // TCloseDesign sends a request of its own and so dispatches messages again. Without this
        // flag, set before that call, the pump would enter itself without end.
        if (pumped)
            return;
        pumped = true;
        closed = TCloseDesign(&copy, nullptr) == ZubStatusOk;
    });
    const std::size_t sent = RequestCount();
    EXPECT_EQ(TSaveDesign(Client(18000)), ZubInternalParameterError);
    // The pump refers to locals of this test and must be taken out before they go.
    platform::SetPendingMessagePump(nullptr);
    EXPECT_TRUE(closed);
    const auto requests = m_host.Requests();
    // The close is the one request that arrived; the save that was under way left none.
    ASSERT_EQ(requests.size(), sent + 1);
    EXPECT_EQ(requests.back().command, "ZUB_TCloseDesign");
    // The connection was closed through the copy. Emptying m_context keeps later code from using
    // an id, a mapping and a view that no longer exist.
    m_context = ZubContext {};
}

// A reply whose status is ZubServerTerminated hands that status to the caller and also clears the
// connection id. The next call on the same context is then stopped before it reaches the host.
TEST_F(ZubCallHostTest, HostTerminationDisconnectsTheContext)
{
    m_host.Script("ZUB_TUnFixAll", Reply(ZubServerTerminated));
    EXPECT_EQ(TUnFixAll(Client(18000)), ZubServerTerminated);
    EXPECT_EQ(m_context.connectionId, 0u);
    EXPECT_EQ(TUnFixAll(&m_context), ZubNoConnection);
}

TEST_F(ZubCallHostTest, StatusOnlyRequestsCarryTheirKeysAlone)
{
    const std::size_t sent = RequestCount();
    EXPECT_EQ(TSaveDesign(Client(18000)), ZubStatusOk);
    // An empty string still travels, as its NUL alone: one byte under id 48.
    EXPECT_EQ(TSelectPrintJob(Client(18000), ""), ZubStatusOk);
    EXPECT_EQ(TDeleteTextStyle(Client(18000), 7), ZubStatusOk);
    // Pad and via styles are deleted by one host command. The extra parameter 77 tells them apart,
    // 24 for a pad and 25 for a via.
    EXPECT_EQ(TDeletePadStyle(Client(18000), 7), ZubStatusOk);
    EXPECT_EQ(TDeleteViaStyle(Client(18000), 7), ZubStatusOk);
    m_host.Script("ZUB_TUnHighlightAll", OfKind(ZubScriptedAnswer::kEmptyReply));
    EXPECT_EQ(TUnHighlightAll(Client(18000)), ZubInternalParameterError);
    const auto requests = m_host.Requests();
    // The checks below index up to sent + 5, so a missing request has to end the test here.
    ASSERT_EQ(requests.size(), sent + 6);
    EXPECT_TRUE(requests[sent].parameters.empty());
    EXPECT_EQ(requests[sent + 1].parameters, (testsupport::ZubParameters {{48, Bytes({0})}}));
    EXPECT_EQ(requests[sent + 2].parameters, (testsupport::ZubParameters {{54, Word(7)}}));
    EXPECT_EQ(requests[sent + 3].command, "ZUB_TDeletePadViaStyle");
    EXPECT_EQ(requests[sent + 3].parameters, (testsupport::ZubParameters {{54, Word(7)}, {77, Word(24)}}));
    EXPECT_EQ(requests[sent + 4].command, "ZUB_TDeletePadViaStyle");
    EXPECT_EQ(requests[sent + 4].parameters, (testsupport::ZubParameters {{54, Word(7)}, {77, Word(25)}}));
    EXPECT_TRUE(requests[sent + 5].parameters.empty());
}

// The wire item of a pad: object type 3, then the 484-byte pad of the current layout.
std::string PadItem(const std::vector<unsigned char>& pad)
{
    return Word(3) + AsString(pad, 484);
}

TEST_F(ZubCallHostTest, ItemReadsDecodeIntoTheClientsLayout)
{
    using zubprotocol::ClientLayout;
    using zubprotocol::ItemMember;
    // The host answers in the current layout whatever the client's version; the loop below checks
    // what each client makes of the same 484 bytes.
    const std::vector<unsigned char> hostPad = Pattern(484, 40);
    m_host.Script("ZUB_TGetFirstLayerItem", Reply(0, {{19, PadItem(hostPad)}}));
    struct Case {
        std::int32_t version;
        ClientLayout layout;
        int padSize;
    };
    for (const Case c : {Case {19000, ClientLayout::Current, 484}, Case {15000, ClientLayout::V15000, 480},
                         Case {14000, ClientLayout::V14000, 380}}) {
        SCOPED_TRACE(c.version);
        // The buffer is larger than the record of each layout tried and filled with 0xEE, so a
        // write beyond the client's record would show in the tail.
        std::vector<unsigned char> item(10000, 0xEE);
        ASSERT_EQ(TGetFirstLayerItem(Client(c.version), 3, item.data()), ZubStatusOk);
        EXPECT_EQ(m_host.Requests().back().parameters, (testsupport::ZubParameters {{21, Word(3)}}));
        EXPECT_EQ(platform::ReadLE32Signed(item.data()), ItemKindPad);
        const int offset = zubprotocol::ItemMemberOffset(ItemMember::Pad, c.layout);
        // For 19000 and 15000 the expected pad is simply the first 484 or 480 bytes of the host's.
        // For 14000 the layout differs, so the 380 bytes put here serve only as room for the
        // converter, which overwrites them.
        std::vector<unsigned char> expected(hostPad.begin(), hostPad.begin() + c.padSize);
        if (c.layout == ClientLayout::V14000)
            ConvertPadToV14000(hostPad.data(), expected.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), item.begin() + offset));
        // Nothing is written past the client's record.
        const int size = zubprotocol::ItemRecordSize(c.layout);
        EXPECT_TRUE(std::all_of(item.begin() + size, item.end(), [](unsigned char b) { return b == 0xEE; }));
    }

    // A reply without the item, or with one shorter than its member, leaves the record.
    for (const ZubScriptedAnswer& answer : {Reply(0), Reply(0, {{19, Word(3) + std::string(100, 'p')}})}) {
        m_host.Script("ZUB_TGetNextLayerItem", answer);
        for (const std::int32_t version : {14000, 15000, 19000}) {
            std::vector<unsigned char> item(10000, 0xEE);
            EXPECT_EQ(TGetNextLayerItem(Client(version), item.data()), ZubInternalParameterError);
            EXPECT_EQ(item, std::vector<unsigned char>(10000, 0xEE));
        }
    }

    // A point of kind 75 has no form in the older layouts: an older client is refused it
    // and keeps its record, the current one reads it.
    const int pointSize = zubprotocol::ItemMemberSize(ItemMember::Point, ClientLayout::Current);
    m_host.Script("ZUB_TGetNextLayerItem", Reply(0, {{19, Word(ItemKindPoint75) + std::string(pointSize, 'q')}}));
    for (const std::int32_t version : {14000, 15000}) {
        std::vector<unsigned char> item(10000, 0xEE);
        EXPECT_EQ(TGetNextLayerItem(Client(version), item.data()), ZubInternalParameterError) << version;
        EXPECT_EQ(item, std::vector<unsigned char>(10000, 0xEE)) << version;
    }
    std::vector<unsigned char> item(10000, 0xEE);
    EXPECT_EQ(TGetNextLayerItem(Client(19000), item.data()), ZubStatusOk);
    EXPECT_EQ(platform::ReadLE32Signed(item.data()), ItemKindPoint75);
}

TEST_F(ZubCallHostTest, ItemPutPacksFirstAndReadsTheItemBack)
{
    using zubprotocol::ClientLayout;
    using zubprotocol::ItemMember;
    // A 14000 client's pad item: sent converted, as type word and current pad.
    std::vector<unsigned char> item(9232, 0);
    // The kind word at the start tells which member the item holds, and the member's place depends
    // on the client's layout, so the pad is written at the 14000 offset.
    platform::WriteLE32(item.data(), ItemKindPad);
    const int offset = zubprotocol::ItemMemberOffset(ItemMember::Pad, ClientLayout::V14000);
    const std::vector<unsigned char> pad = Pattern(380, 9);
    std::copy(pad.begin(), pad.end(), item.begin() + offset);
    std::vector<unsigned char> current(484);
    ConvertPadToCurrent(pad.data(), current.data());
    const std::vector<unsigned char> hostPad = Pattern(484, 77);
    m_host.Script("ZUB_TAddNetNode", Reply(0, {{19, PadItem(hostPad)}}));
    ASSERT_EQ(TAddNetNode(Client(14000), 12, item.data()), ZubStatusOk);
    // The node id goes first and the item second. The item on the wire is 488 bytes, the type word
    // and the converted pad, not the client's whole record.
    EXPECT_EQ(m_host.Requests().back().parameters,
              (testsupport::ZubParameters {{31, Word(12)}, {19, PadItem(current)}}));
    std::vector<unsigned char> back(380);
    ConvertPadToV14000(hostPad.data(), back.data());
    EXPECT_TRUE(std::equal(back.begin(), back.end(), item.begin() + offset));

    // A refusal leaves the item; a kind without a wire form is refused before the
    // connection is looked at.
    m_host.Script("ZUB_TDeleteNetNode", Reply(ZubItemNotFound, {{19, PadItem(hostPad)}}));
    const std::vector<unsigned char> before = item;
    EXPECT_EQ(TDeleteNetNode(Client(14000), 12, item.data()), ZubItemNotFound);
    EXPECT_EQ(item, before);
    ZubContext closed {};
    // The list must deduce a single type, hence the explicit std::int32_t around the two named
    // kinds. 10 and -1 stand for values that are no accepted kind at all.
    for (const std::int32_t kind : {std::int32_t {ItemKindPattern}, std::int32_t {ItemKindDesignInfo}, 10, -1}) {
        platform::WriteLE32(item.data(), static_cast<std::uint32_t>(kind));
        EXPECT_EQ(TAddNetNode(&closed, 1, item.data()), ZubInvalidItemType);
    }
    platform::WriteLE32(item.data(), ItemKindPad);
    // The same closed context with a pad kind gives ZubNoConnection, which confirms that the
    // refusals above came from the kind.
    EXPECT_EQ(TAddNetNode(&closed, 1, item.data()), ZubNoConnection);
}

}  // namespace
