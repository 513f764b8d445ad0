/*
 * Runs the life of a connection against test hosts: the version and target checks, the search for
 * the host window, the attach that shares a view, the open request in that view, later requests,
 * and the detach at the close. Hosts are told what to answer and keep the requests, views and
 * attach events they saw, and the tests compare these with bytes worked out by hand. Several
 * switches outlast a test, among them the message pump, the request time-out and the failing
 * message registration, so a test that sets one has to put it back before it ends.
 */
#include "Zub32/Zub32.h"
#include "Zub32/ZubConnection.h"
#include "protocol/DesignRecords.h"
#include "protocol/ZubChannel.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/PollLoop.h"
#include "platform/SharedMapping.h"
#include "platform/WindowLink.h"
#include "platform/WindowMessages.h"
#include "platform/WindowSocket.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"
#include "Zub32/tests/ZubTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ZubScriptedAnswer;
using testsupport::ZubTestHost;
using namespace zubtest;

// The wire form of parameter 33 as the host must see it, typed from the record layout:
// word0 0, protocol version 18000 (0x4650), word2 8, then the 260-byte target.
std::string OpenRecordBytes(const std::string& target)
{
    // The version word is 18000 even when the client opens with 19000: it belongs to the protocol
    // and not to the caller. 0x4650 is sent low byte first, as 50 46.
    std::string bytes = Bytes({0x00, 0x00, 0x00, 0x00, 0x50, 0x46, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00});
    std::string field(260, '\0');
    // Replaces as many bytes as it inserts, so the field stays 260 long with zeros behind the
    // target. This holds for targets of up to 260 bytes; one of 259 still leaves a NUL.
    field.replace(0, target.size(), target);
    return bytes + field;
}

class ZubConnectionTest : public testing::Test {
protected:
    // A hung exchange must not hang the test run.
    void SetUp() override { alarm(60); }
    // Cancels the pending alarm, which would otherwise end the process during a later test that
    // does not set its own.
    void TearDown() override { alarm(0); }

    // Opens with an empty application string, which finds a PCB host by its window. The host
    // argument is not used for that; it only makes the caller have one, and it must already be
    // started. A failed open is recorded but does not stop the test.
    ZubContext OpenPcb(ZubTestHost& host)
    {
        ZubContext context {};
        EXPECT_EQ(TOpenDesign(1, 18000, "", &context), ZubStatusOk);
        (void)host;
        return context;
    }
};

TEST_F(ZubConnectionTest, OpenAndCloseAgainstTheHost)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context {};
    // A value of the caller's own, set beforehand, shows that neither the open nor the close
    // writes this field.
    context.reserved = 0xABCD;
    ASSERT_EQ(TOpenDesign(7, 19000, "pcb:board", &context), ZubStatusOk);
    EXPECT_NE(context.connectionId, 0u);
    EXPECT_EQ(context.reserved, 0xABCDu);
    EXPECT_EQ(context.clientVersion, 19000);
    EXPECT_EQ(context.callerValue, 7u);
    EXPECT_NE(context.hostWindow, 0u);
    EXPECT_NE(context.mapping, 0u);
    EXPECT_NE(context.view, 0u);

    // The attach view holds the topic and its NUL.
    ASSERT_EQ(host.AttachViews().size(), 1u);
    EXPECT_EQ(host.AttachViews()[0].substr(0, 10), Bytes({'v', 'a', 's', 'k', 'o', '_', 'z', 'u', 'b', 0}));

    // The open request, byte for byte: N = 16, the name, B = 284, one parameter 33 of 272 bytes.
    const std::string expected =
        Bytes({0x10, 0x00, 0x00, 0x00}) + std::string("ZUB_TOpenDesign") + Bytes({0x00}) +
        Bytes({0x1C, 0x01, 0x00, 0x00}) + Bytes({0x01, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x10, 0x01, 0x00, 0x00}) +
        OpenRecordBytes("board");
    // 308 is 4 for the name length, 16 for the name and its NUL, 4 for the block length and 284
    // for the block. The block is 4 for the count, 8 for id and length, and the 272-byte record.
    ASSERT_EQ(expected.size(), 308u);
    ASSERT_EQ(host.RequestViews().size(), 1u);
    EXPECT_EQ(host.RequestViews()[0], expected);

    ASSERT_EQ(TCloseDesign(&context, "board.pcb"), ZubStatusOk);
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].command, "ZUB_TCloseDesign");
    ASSERT_EQ(requests[1].parameters.size(), 1u);
    // The length of 10 takes in the NUL after the nine characters: text parameters travel with
    // their terminator.
    EXPECT_EQ(requests[1].parameters[0], std::make_pair(15, std::string("board.pcb", 10)));
    // After the close each field is 0 except reserved, which keeps 0xABCD. Comparing the whole
    // structure also catches a handle that was left behind.
    const ZubContext cleared {0, 0xABCD, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&context, &cleared, sizeof context), 0);
    // "attach " is seven characters long, so the rest is the connection id. The detach has to name
    // the same one.
    const std::string id = host.Events()[0].substr(7);
    EXPECT_EQ(host.Events(), (std::vector<std::string> {"attach " + id, "detach " + id}));
}

TEST_F(ZubConnectionTest, StatusOnlyReplyIsReadFromItsProtocolBytes)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    // Count 1; id 53; length 4; status 0. A status without the server version.
    host.Script("ZUB_TOpenDesign", Raw(Bytes({0x01, 0, 0, 0, 0x35, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0}), 16));
    ZubContext context {};
    EXPECT_EQ(TOpenDesign(1, 18000, "", &context), ZubFatalZUBError);
    // Status 32141 (0x7D8D): the host's refusal reaches the caller unchanged.
    host.Script("ZUB_TOpenDesign", Raw(Bytes({0x01, 0, 0, 0, 0x35, 0, 0, 0, 0x04, 0, 0, 0, 0x8D, 0x7D, 0, 0}), 16));
    EXPECT_EQ(TOpenDesign(1, 18000, "", &context), ZubItemNotFound);
    EXPECT_EQ(context.connectionId, 0u);
    // Every failed open detached again.
    int attaches = 0;
    int detaches = 0;
    for (const std::string& event : host.Events()) {
        // rfind with position 0 matches only at the start of the string, and the comparison adds 0
        // or 1 to the count.
        attaches += event.rfind("attach ", 0) == 0;
        detaches += event.rfind("detach ", 0) == 0;
    }
    EXPECT_EQ(attaches, 2);
    EXPECT_EQ(detaches, 2);
}

TEST_F(ZubConnectionTest, ClientVersionIsCheckedBeforeTheWindowSearch)
{
    struct Case {
        std::int32_t version;
        std::int32_t expected;
    };
    // With no host running, ZubConnectionError means the version was accepted and the search found
    // nothing. 14000, 15000, 18000 and 19000 pass, while the values between them do not: 16000 and
    // 17999 are refused.
    const Case cases[] = {{16000, ZubVersionIncompatible}, {17999, ZubVersionIncompatible}, {0, ZubVersionIncompatible},
                          {14000, ZubConnectionError},      {15000, ZubConnectionError},    {18000, ZubConnectionError},
                          {19000, ZubConnectionError}};
    // No host runs: an accepted version gets as far as the window search.
    for (const Case& c : cases) {
        ZubContext context {};
        EXPECT_EQ(TOpenDesign(0, c.version, "", &context), c.expected) << c.version;
        EXPECT_EQ(TOpenLibrary(0, c.version, "lib", &context), c.expected) << c.version;
    }
    EXPECT_EQ(TOpenDesign(0, 18000, "", nullptr), ZubConnectionError);
}

TEST_F(ZubConnectionTest, AppSpecChoosesTheHostWindow)
{
    struct Case {
        const char* hostClass;
        const char* appSpec;
        std::int32_t expected;
        const char* target;
    };
    // The letters before the colon choose the kind of host, in either case; "pc" is too short to
    // match, while "cmpx" still counts as "cmp". The text after the colon picks a window of that
    // name, or the plain "TIRVO PCB" or "TIRVO Schematic", but not a "Pember" window without the
    // name. That text is also the target sent in the open request. A null target marks a row whose
    // open must fail.
    const Case cases[] = {
        {"TIRVO PCB", nullptr, ZubStatusOk, ""},
        {"TIRVO PCB", "", ZubStatusOk, ""},
        {"Tirvo PCB", "PCB", ZubStatusOk, ""},
        {"TIRVO PCB", "pcb:board 1", ZubStatusOk, "board 1"},
        {"TIRVO Hollin", "pcb", ZubStatusOk, ""},
        {"TIRVO Pember PCB:board", "pcb:board", ZubStatusOk, "board"},
        {"TIRVO Pember PCB", "pcb:board", ZubConnectionError, nullptr},
        {"TIRVO Schematic", "SCH:q", ZubStatusOk, "q"},
        {"TIRVO Pember Schematic:q", "sch:q", ZubStatusOk, "q"},
        {"TIRVO Pember Schematic", "sch", ZubStatusOk, ""},
        {"TIRVO Library Manager", "cmp", ZubStatusOk, ""},
        {"TIRVO Library Manager", "cmpx", ZubStatusOk, ""},
        {"TIRVO PCB", "cmp", ZubConnectionError, nullptr},
        {"TIRVO PCB", "xyz", ZubConnectionError, nullptr},
        {"TIRVO PCB", "pc", ZubConnectionError, nullptr},
        // A qualifier is user text: it cannot lead the search out of the runtime folder.
        {"TIRVO Pember PCB:../../x", "pcb:../../x", ZubStatusOk, "../../x"},
    };
    for (const Case& c : cases) {
        // A new host for each row means that one window class exists at a time, so a match cannot
        // come from the row before.
        ZubTestHost host(c.hostClass);
        ASSERT_TRUE(host.Start()) << c.hostClass;
        ZubContext context {};
        ASSERT_EQ(TOpenDesign(0, 18000, c.appSpec, &context), c.expected) << c.hostClass << " / " << (c.appSpec ? c.appSpec : "null");
        if (c.target == nullptr)
            continue;
        ASSERT_EQ(host.Requests().size(), 1u);
        EXPECT_EQ(host.Requests()[0].parameters[0], std::make_pair(33, OpenRecordBytes(c.target))) << c.appSpec;
        EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
    }
}

TEST_F(ZubConnectionTest, OverlongQualifierIsRefusedBeforeTheSearch)
{
    ZubContext context {};
    // The target field has 260 bytes including the NUL. 259 characters pass and the open fails
    // only for want of a host; with 260 the open is refused as bad input.
    const std::string fits = "pcb:" + std::string(259, 'q');
    const std::string tooLong = "pcb:" + std::string(260, 'q');
    EXPECT_EQ(TOpenDesign(0, 18000, fits.c_str(), &context), ZubConnectionError);
    EXPECT_EQ(TOpenDesign(0, 18000, tooLong.c_str(), &context), ZubBadInput);
}

TEST_F(ZubConnectionTest, LibraryPathLength)
{
    ZubTestHost host("TIRVO Library Manager");
    ASSERT_TRUE(host.Start());
    ZubContext context {};
    const std::string longest(259, 'p');
    ASSERT_EQ(TOpenLibrary(3, 18000, longest.c_str(), &context), ZubStatusOk);
    EXPECT_EQ(host.Requests()[0].command, "ZUB_TOpenLibrary");
    EXPECT_EQ(host.Requests()[0].parameters[0].second, OpenRecordBytes(longest));
    // A library is closed with the same host command as a design. There is no file name to pass,
    // so parameter 0 is an empty string, one NUL.
    EXPECT_EQ(TCloseLibrary(&context, 99), ZubStatusOk);
    EXPECT_EQ(host.Requests()[1].command, "ZUB_TCloseDesign");
    EXPECT_EQ(host.Requests()[1].parameters[0].second, std::string(1, '\0'));

    const std::string tooLong(260, 'p');
    EXPECT_EQ(TOpenLibrary(3, 18000, tooLong.c_str(), &context), ZubInvalidLibraryName);
    EXPECT_EQ(TOpenLibrary(3, 18000, "", &context), ZubInvalidLibraryName);
    EXPECT_EQ(TOpenLibrary(3, 18000, nullptr, &context), ZubInvalidLibraryName);
    // Still the open and the close from above: the three refused paths sent nothing.
    EXPECT_EQ(host.Requests().size(), 2u);
}

TEST_F(ZubConnectionTest, AttachRefusalsAndTheFullTable)
{
    ZubTestHost pcb("TIRVO PCB");
    ZubTestHost sch("TIRVO Schematic");
    ZubTestHost cmp("TIRVO Library Manager");
    ASSERT_TRUE(pcb.Start());
    ASSERT_TRUE(sch.Start());
    ASSERT_TRUE(cmp.Start());

    // Attach answers and the status each becomes. 108 and 109 have a status of their own, while
    // 103 and 104 both end as a plain connection error.
    const std::pair<std::intptr_t, std::int32_t> refusals[] = {
        {104, ZubConnectionError}, {108, ZubAlreadyConnected}, {109, ZubServerBusy}, {103, ZubConnectionError}};
    for (const auto& [answer, status] : refusals) {
        pcb.SetAttachAnswer(answer);
        ZubContext context {};
        EXPECT_EQ(TOpenDesign(0, 18000, "pcb", &context), status) << answer;
        EXPECT_EQ(context.connectionId, 0u);
    }
    pcb.SetAttachAnswer(0);
    // The attach itself now succeeds, but the host writes id 0. That value marks a context without
    // a connection, so the open must not accept it.
    pcb.SetAttachWritesIdZero(true);
    ZubContext zero {};
    EXPECT_EQ(TOpenDesign(0, 18000, "pcb", &zero), ZubConnectionError);
    pcb.SetAttachWritesIdZero(false);

    // None of that took a slot: four connections open.
    ZubContext contexts[5] {};
    ASSERT_EQ(TOpenDesign(0, 18000, "pcb", &contexts[0]), ZubStatusOk);
    ASSERT_EQ(TOpenDesign(0, 18000, "sch", &contexts[1]), ZubStatusOk);
    ASSERT_EQ(TOpenDesign(0, 18000, "cmp", &contexts[2]), ZubStatusOk);
    // A host whose service ended lets a new client take over its topic.
    pcb.Terminate();
    ASSERT_EQ(TOpenDesign(0, 18000, "pcb", &contexts[3]), ZubStatusOk);

    // The fifth: the host sees the attach and then the detach of the new id.
    sch.Terminate();
    const std::size_t before = sch.Events().size();
    EXPECT_EQ(TOpenDesign(0, 18000, "sch", &contexts[4]), ZubConnectionError);
    const auto events = sch.Events();
    ASSERT_EQ(events.size(), before + 2);
    const std::string id = events[before].substr(7);
    EXPECT_EQ(events[before], "attach " + id);
    EXPECT_EQ(events[before + 1], "detach " + id);
    EXPECT_EQ(contexts[4].connectionId, 0u);
    // Closes the fifth context too, though it was never opened. The results are not checked, since
    // two of the hosts have ended their service by now.
    for (ZubContext& context : contexts)
        TCloseDesign(&context, nullptr);
}

// A host window that hands every attach the same connection id and answers every request
// with success and server version 18000; it counts the detaches of that id.
class FixedIdHost {
public:
    FixedIdHost(const char* className, std::uint32_t id) : m_id(id)
    {
        // The window and its loop live on this thread, which also answers the messages, so m_views
        // is touched by this thread alone and needs no lock.
        m_thread = std::thread([this, className] {
            platform::MessageWindow window(m_loop, platform::RegisterWindowMessage("MmfAppMessage"), 1,
                                           [this](std::uint32_t, std::uintptr_t wParam, std::intptr_t lParam) {
                                               return Answer(wParam, lParam);
                                           });
            m_registered = window.Register(className);
            // Set after m_registered. The atomic store publishes the plain bool to the
            // constructor, which reads nothing until it has seen m_ready.
            m_ready = true;
            if (m_registered)
                m_loop.Run();
            // Unmaps only once the loop has ended, when no more messages can want a view.
            for (unsigned char* view : m_views)
                platform::UnmapViewOfFile(view, zubprotocol::ViewSize());
        });
        // Waits for the registration to be tried, so that a test can search for the window as soon
        // as the constructor returns. It also keeps className valid for as long as the thread uses
        // it.
        while (!m_ready)
            std::this_thread::yield();
    }
    ~FixedIdHost()
    {
        // The loop has to be told to stop before the join, which would otherwise wait for a thread
        // that is still serving messages.
        m_loop.Quit();
        m_thread.join();
    }
    bool Registered() const { return m_registered; }
    int Detaches() const { return m_detaches; }

private:
    // wParam 1 is an attach with the mapping handle in lParam, 2 a detach with the connection id,
    // and anything else is taken as a request. -1 is the answer for success in each case.
    std::intptr_t Answer(std::uintptr_t wParam, std::intptr_t lParam)
    {
        if (wParam == 1) {
            const auto mapping = static_cast<platform::MappingHandle>(lParam);
            m_views.push_back(static_cast<unsigned char*>(platform::MapViewOfFile(mapping, zubprotocol::ViewSize())));
            // The view stays mapped after its handle is closed. The client finds its connection id
            // in the first four bytes of that view.
            platform::CloseHandle(mapping);
            platform::WriteLE32(m_views.back(), m_id);
            return -1;
        }
        if (wParam == 2) {
            // Adds 1 only when the detach names this host's id, so a detach with another id would
            // not be counted.
            m_detaches += static_cast<std::uint32_t>(lParam) == m_id;
            return -1;
        }
        // R = 28: two parameters, status (53) 0 and server version (13) 18000 (0x4650).
        const std::string reply = Word(28) + Word(2) + Word(53) + Word(4) + Word(0) + Word(13) + Word(4) + Word(18000);
        // Writes to the view mapped last, which is the right one only while the host has a single
        // client at a time.
        std::memcpy(m_views.back(), reply.data(), reply.size());
        return -1;
    }

    std::uint32_t m_id;
    platform::PollLoop m_loop;
    // Started in the constructor's body and not in the initializer list, because the thread uses
    // members declared below it, which must exist first.
    std::thread m_thread;
    std::atomic<bool> m_ready {false};
    bool m_registered = false;
    std::vector<unsigned char*> m_views;
    // Atomic because the window thread counts while the test thread reads.
    std::atomic<int> m_detaches {0};
};

// Two hosts may hand out the same connection id (they number their clients each on its
// own, by the clock): each connection keeps its place, and closing one leaves the other
// open and served.
TEST_F(ZubConnectionTest, TwoHostsMayHandOutTheSameConnectionId)
{
    FixedIdHost pcb("TIRVO PCB", 4242);
    FixedIdHost sch("TIRVO Schematic", 4242);
    ASSERT_TRUE(pcb.Registered());
    ASSERT_TRUE(sch.Registered());
    ZubContext first {};
    ZubContext second {};
    ASSERT_EQ(TOpenDesign(0, 18000, "pcb", &first), ZubStatusOk);
    ASSERT_EQ(TOpenDesign(0, 18000, "sch", &second), ZubStatusOk);
    ASSERT_EQ(first.connectionId, 4242u);
    ASSERT_EQ(second.connectionId, 4242u);
    // With equal ids, a table searched by id alone could release the wrong entry. The detach
    // counts show which host was really let go: 1 for the first and 0 for the second.
    EXPECT_EQ(TCloseDesign(&first, nullptr), ZubStatusOk);
    EXPECT_EQ(pcb.Detaches(), 1);
    EXPECT_EQ(sch.Detaches(), 0);
    EXPECT_FALSE(ZubConnectionIsOpen(first));
    EXPECT_TRUE(ZubConnectionIsOpen(second));
    // The second still carries its requests, and closes as it should.
    EXPECT_EQ(TCloseDesign(&second, nullptr), ZubStatusOk);
    EXPECT_EQ(sch.Detaches(), 1);
    // A second close finds no entry any more, so the host is not asked again.
    EXPECT_EQ(TCloseDesign(&second, nullptr), ZubNoConnection);
}

TEST_F(ZubConnectionTest, OpenReplyFaults)
{
    ZubTestHost pcb;
    ZubTestHost cmp("TIRVO Library Manager");
    ASSERT_TRUE(pcb.Start());
    ASSERT_TRUE(cmp.Start());
    // The scripts that list only parameter 13, or nothing, leave the status to the host.
    // shortStatus sets parameter 53 itself, with 2 bytes in place of 4.
    ZubScriptedAnswer oldServer;
    oldServer.items = {{13, Word(17000)}};
    ZubScriptedAnswer noVersion;
    ZubScriptedAnswer shortVersion;
    shortVersion.items = {{13, Bytes({0x50, 0x46})}};
    ZubScriptedAnswer shortStatus;
    shortStatus.items = {{53, Bytes({0, 0})}, {13, Word(18000)}};

    struct Case {
        const char* what;
        ZubScriptedAnswer answer;
        std::int32_t design;
        std::int32_t library;
        // A handler that sets the status itself is reported by the host.
        std::size_t hostReports = 0;
    };
    // The results of the two opens differ in one row only: an empty reply is an internal parameter
    // error for a design and a server error for a library. A reply of 65533 bytes and its 4-byte
    // length word make 65537, one more than the view of 65536 holds. The reply cut short announces
    // two parameters but has bytes for one.
    const Case cases[] = {
        {"server version 17000", oldServer, ZubVersionIncompatible, ZubVersionIncompatible},
        {"no server version", noVersion, ZubFatalZUBError, ZubFatalZUBError},
        {"server version of 2 bytes", shortVersion, ZubInternalParameterError, ZubInternalParameterError},
        {"status of 2 bytes", shortStatus, ZubInternalParameterError, ZubInternalParameterError, 2},
        {"empty reply", OfKind(ZubScriptedAnswer::kEmptyReply), ZubInternalParameterError, ZubServerError},
        {"request refused", OfKind(ZubScriptedAnswer::kRefuse), ZubServerError, ZubServerError},
        {"link killed", OfKind(ZubScriptedAnswer::kKill), ZubServerError, ZubServerError},
        {"reply larger than the view", Raw(Bytes({1, 0, 0, 0}), 65533), ZubServerError, ZubServerError},
        {"reply cut short", Raw(Bytes({2, 0, 0, 0, 0x35, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}), 16), ZubServerError,
         ZubServerError},
        {"reply without status", Raw(Bytes({1, 0, 0, 0, 0x0D, 0, 0, 0, 4, 0, 0, 0, 0x50, 0x46, 0, 0}), 16),
         ZubServerError, ZubServerError},
    };
    for (const Case& c : cases) {
        pcb.Script("ZUB_TOpenDesign", c.answer);
        cmp.Script("ZUB_TOpenLibrary", c.answer);
        ZubContext context {};
        // The opens below pass 0 as the caller's value, so 55 survives only if a failed open
        // writes nothing to the context.
        context.callerValue = 55;
        EXPECT_EQ(TOpenDesign(0, 18000, "", &context), c.design) << c.what;
        EXPECT_EQ(TOpenLibrary(0, 18000, "lib", &context), c.library) << c.what;
        EXPECT_EQ(context.callerValue, 55u) << "a failed open leaves the context as it was";
        EXPECT_EQ(context.connectionId, 0u);
        // Taken inside the loop so that each row has its own count. The 2 for the short status is
        // one report for each of the two opens.
        EXPECT_EQ(testsupport::TakeAssertCount(), c.hostReports) << c.what;
    }
    // Each open that attached also detached: the host is free for the next client.
    pcb.Script("ZUB_TOpenDesign", [] {
        ZubScriptedAnswer ok;
        ok.items = {{13, Word(18000)}};
        return ok;
    }());
    ZubContext context {};
    EXPECT_EQ(TOpenDesign(0, 18000, "", &context), ZubStatusOk);
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
}

TEST_F(ZubConnectionTest, CloseNeedsAnOpenConnection)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    ZubContext stranger = context;
    // The mapping, view and window are those of an open connection and only the id is off by one.
    // That is enough for the close to find no entry.
    stranger.connectionId += 1;
    EXPECT_EQ(TCloseDesign(&stranger, nullptr), ZubNoConnection);
    EXPECT_EQ(stranger.connectionId, context.connectionId + 1) << "the context is untouched";
    EXPECT_EQ(TCloseDesign(nullptr, nullptr), ZubNoConnection);
    EXPECT_EQ(host.Requests().size(), 1u) << "nothing was sent";
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubNoConnection);
}

TEST_F(ZubConnectionTest, HostThatEndsLeavesRequestsUncarried)
{
    ZubContext context {};
    {
        ZubTestHost host;
        ASSERT_TRUE(host.Start());
        context = OpenPcb(host);
    }
    ParameterBlock request;
    ParameterBlock reply;
    // False means the request was not carried, here because the host went with the block above. It
    // is not a host status, and reply holds none.
    EXPECT_FALSE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    EXPECT_NE(context.connectionId, 0u) << "the connection stays until the caller closes it";
    // The close reports that the host could not be reached but clears the context all the same, so
    // a caller need not try again.
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubServerError);
    EXPECT_EQ(context.connectionId, 0u);
    EXPECT_EQ(context.view, 0u);
}

// A host that stops answering (paused, as by SIGSTOP) holds a request no longer than the
// request time-out: the request is not carried and the connection is released, so the
// next export finds none; an open of a host that does not answer its attach is not
// carried either (the host runs: it is not said to be out of reach). Answering again,
// the host takes a new connection.
TEST_F(ZubConnectionTest, AHostThatStopsAnsweringIsGivenUpAfterTheTimeOut)
{
    // Set before the open, since a connection takes its time-out when it is opened.
    SetZubRequestTimeout(300);
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    host.Pause();
    ParameterBlock request;
    ParameterBlock reply;
    EXPECT_FALSE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    EXPECT_EQ(context.connectionId, 0u) << "the connection is released";
    EXPECT_EQ(context.hostWindow, 0u);
    DesignInfoRecord info;
    EXPECT_EQ(TGetDesignInfo(&context, &info), ZubNoConnection);
    ZubContext second {};
    // The window is still found and takes the message, but the attach gets no answer. That is a
    // fatal error, distinct from the ZubConnectionError of a host that cannot be found.
    EXPECT_EQ(TOpenDesign(1, 18000, "", &second), ZubFatalZUBError);
    EXPECT_EQ(host.HeldMessages(), 1u) << "the host holds the first; the rest wait unread";
    host.Resume();
    second = OpenPcb(host);
    ParameterBlock again;
    ParameterBlock answered;
    EXPECT_TRUE(SendRequest(&second, "ZUB_TGetFirstNet", again, answered));
    EXPECT_NE(second.connectionId, 0u);
    EXPECT_EQ(TCloseDesign(&second, nullptr), ZubStatusOk);
    // Puts the usual time-out back for the tests that follow.
    SetZubRequestTimeout(0);
}

// The environment shortens the time-out to whole milliseconds up to the usual 15 seconds;
// anything else leaves it at 15 seconds.
TEST(ZubRequestTimeout, TheEnvironmentShortensItWithinItsRange)
{
    // Only plain digits from 1 to 15000 count. "0300" is 300, while a sign, a space, a unit or a
    // decimal point makes the whole text invalid. Values out of range, such as 0 or the
    // twenty-digit one that no int could hold, fall back to 15000.
    const struct {
        const char* text;
        int milliseconds;
    } cases[] = {
        {nullptr, 15000}, {"", 15000},     {"300", 300},      {"1", 1},        {"0300", 300},
        {"15000", 15000}, {"15001", 15000}, {"0", 15000},     {"-300", 15000}, {"300ms", 15000},
        {" 300", 15000},  {"3.5", 15000},   {"99999999999999999999", 15000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZubRequestTimeoutFrom(c.text), c.milliseconds) << (c.text != nullptr ? c.text : "(none)");
}

// A time-out set in the environment reaches the connections opened after it: a paused
// host is given up after a fraction of a second, not after the usual 15. The environment
// is read when the connection opens: the connection keeps the time-out after the variable
// has gone.
TEST_F(ZubConnectionTest, TheEnvironmentsTimeOutGivesAPausedHostUp)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context {};
    {
        // The variable is set only inside this block. The open falls within it and the request
        // after it, so a short wait shows that the connection kept the value.
        const testsupport::EnvOverride shortened(kZubTimeoutVariable, "300");
        context = OpenPcb(host);
    }
    host.Pause();
    ParameterBlock request;
    ParameterBlock reply;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    // Half of 15000 is 7500 ms, which leaves ample room above the 300 ms for a slow machine yet
    // still tells the two time-outs apart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kZubRequestTimeoutMs) / 2);
    EXPECT_EQ(context.connectionId, 0u) << "the connection is released";
    host.Resume();
}

// Letting go of a host that has stopped answering waits no longer than a request does.
TEST_F(ZubConnectionTest, ADetachFromAHostThatStopsAnsweringIsGivenUpAfterTheTimeOut)
{
    SetZubRequestTimeout(300);
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    host.Pause();
    // The context is cleared although the host never confirms the detach, so a caller is not left
    // with a connection it cannot get rid of.
    DisconnectFromHost(&context);
    EXPECT_EQ(context.connectionId, 0u);
    EXPECT_EQ(context.hostWindow, 0u);
    EXPECT_EQ(host.HeldMessages(), 1u) << "the detach reached the host and was held";
    host.Resume();
    SetZubRequestTimeout(0);
}

TEST_F(ZubConnectionTest, ServerTerminatedClearsTheContext)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    host.Terminate();
    ParameterBlock request;
    ParameterBlock reply;
    // Here the host does answer, so the request counts as carried and the news is in the status.
    // Compare the host that is gone altogether, where SendRequest returns false and the context
    // stays as it is.
    EXPECT_TRUE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    std::int32_t status = 0;
    // GetItem returns 0 when the item was found and copied, so it is checked before the value is
    // used.
    EXPECT_EQ(reply.GetItem(53, &status, 4), 0);
    EXPECT_EQ(status, ZubServerTerminated);
    EXPECT_EQ(context.connectionId, 0u);
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubNoConnection);
}

TEST_F(ZubConnectionTest, RequestMustFitTheView)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    host.Script("ZUB_Big", ZubScriptedAnswer {});
    ZubContext context = OpenPcb(host);
    // 8 + N ("ZUB_Big" and NUL: 8) + B (4 + 8 + L) = 65536 for L = 65508.
    const std::string payload(65508, 'x');
    ParameterBlock fits;
    fits.AddItem(2, payload.data(), static_cast<int>(payload.size()));
    ParameterBlock reply;
    EXPECT_TRUE(SendRequest(&context, "ZUB_Big", fits, reply));
    EXPECT_EQ(host.RequestViews().back().size(), 65536u);

    ParameterBlock tooBig;
    // The one extra byte is the NUL that std::string keeps behind its data, so reading size() + 1
    // bytes stays within the string. The total comes to 65537, one too many.
    tooBig.AddItem(2, payload.data(), static_cast<int>(payload.size()) + 1);
    ParameterBlock reply2;
    EXPECT_FALSE(SendRequest(&context, "ZUB_Big", tooBig, reply2));
    // The two are the open and the request that fitted exactly.
    EXPECT_EQ(host.Requests().size(), 2u) << "nothing was sent";
    // The view still holds the earlier reply, not a part of the refused request.
    ParameterBlock small;
    ParameterBlock reply3;
    EXPECT_TRUE(SendRequest(&context, "ZUB_Big", small, reply3));
    EXPECT_TRUE(reply3.HasItem(53));
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
}

TEST_F(ZubConnectionTest, EmptyContextCarriesNothing)
{
    ZubContext context {};
    ParameterBlock request;
    ParameterBlock reply;
    // A context without a connection, or none at all, gives true with an empty reply. A true
    // result therefore does not prove that a host answered; the status item has to be looked for.
    EXPECT_TRUE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    EXPECT_TRUE(SendRequest(nullptr, "ZUB_TGetFirstNet", request, reply));
    EXPECT_EQ(reply.GetCount(), 0);
}

TEST_F(ZubConnectionTest, MessageDispatchedBeforeARequestCannotOverwriteIt)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubScriptedAnswer outer;
    outer.items = {{31, Word(1)}};
    ZubScriptedAnswer inner;
    inner.items = {{31, Word(2)}};
    host.Script("ZUB_Outer", outer);
    host.Script("ZUB_Inner", inner);
    ZubContext context = OpenPcb(host);

    bool pumped = false;
    platform::SetPendingMessagePump([&] {
        // The inner SendRequest dispatches messages too. The flag is set before it, so the pump
        // sends one inner request and does not call itself again.
        if (pumped)
            return;
        pumped = true;
        ParameterBlock request;
        ParameterBlock reply;
        EXPECT_TRUE(SendRequest(&context, "ZUB_Inner", request, reply));
    });
    ParameterBlock request;
    ParameterBlock reply;
    EXPECT_TRUE(SendRequest(&context, "ZUB_Outer", request, reply));
    platform::SetPendingMessagePump(nullptr);
    std::int32_t value = 0;
    EXPECT_EQ(reply.GetItem(31, &value, 4), 0);
    // The outer caller gets its own answer, 1, and not the inner one's 2: the inner exchange was
    // over before the outer request was written into the shared view.
    EXPECT_EQ(value, 1);
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].command, "ZUB_Inner");
    EXPECT_EQ(requests[2].command, "ZUB_Outer");
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
}

TEST_F(ZubConnectionTest, UnregisteredMessageFailsTheOpen)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    platform::SetWindowMessageRegistrationFails(true);
    // The message number is obtained by this call and kept, so the failure takes effect only after
    // registering again. The same holds on the way back: the switch is cleared first and then the
    // message registered anew, or the later tests would have none.
    RegisterMmfAppMessage();
    ZubContext context {};
    EXPECT_EQ(TOpenDesign(0, 18000, "", &context), ZubConnectionError);
    platform::SetWindowMessageRegistrationFails(false);
    RegisterMmfAppMessage();
    EXPECT_TRUE(host.Events().empty()) << "nothing reached the host";
}

TEST_F(ZubConnectionTest, ConnectionIdAnswersOnlyOnTheLinkThatAttached)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    const std::uint32_t message = platform::RegisterWindowMessage("MmfAppMessage");
    // Opens a second link to the same window. The connection id is known to this link but was
    // handed out on another one, so the host answers 105 to a request and to a detach alike.
    const platform::WindowHandle intruder = platform::FindWindow("TIRVO PCB");
    ASSERT_NE(intruder, 0u);
    EXPECT_EQ(platform::SendMessage(intruder, message, 4, context.connectionId), 105);
    EXPECT_EQ(platform::SendMessage(intruder, message, 2, context.connectionId), 105);
    ParameterBlock request;
    ParameterBlock reply;
    EXPECT_TRUE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    EXPECT_TRUE(reply.HasItem(53)) << "the owner's connection still works";

    // A client that ends without detaching frees the topic for the next one.
    platform::CloseWindowLink(context.hostWindow);
    // The link is already closed, and with the handle at 0 the close does not send on it. Its
    // result is of no interest; the host has to notice the lost link by itself, which the next
    // open confirms.
    context.hostWindow = 0;
    TCloseDesign(&context, nullptr);
    ZubContext next {};
    EXPECT_EQ(TOpenDesign(0, 18000, "", &next), ZubStatusOk);
    EXPECT_EQ(TCloseDesign(&next, nullptr), ZubStatusOk);
    platform::CloseWindowLink(intruder);
}

// An exception raised while an export runs (here by the message the library dispatches
// before each request) becomes a status; the connection it was setting up or closing
// is released all the same.
TEST_F(ZubConnectionTest, ExceptionInsideAnExportBecomesAStatus)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::int32_t expected;
    };
    // std::bad_alloc has a status of its own. Other standard exceptions and thrown values of any
    // other type, here an int, both become ZubClientError, so none leaves the export.
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, ZubLowMemory},
        {"a standard exception", [] { throw std::runtime_error("dispatched message failed"); }, ZubClientError},
        {"anything else", [] { throw 7; }, ZubClientError},
    };
    for (const Case& c : cases) {
        ZubContext context {};
        // Messages are dispatched just before the open request is written, when the attach has
        // already been made. The exception thus strikes while there is a connection to undo.
        platform::SetPendingMessagePump(c.raise);
        EXPECT_EQ(TOpenDesign(0, 18000, "", &context), c.expected) << c.what;
        EXPECT_EQ(context.connectionId, 0u) << c.what;
        platform::SetPendingMessagePump(nullptr);
        // The failed open detached: the topic is free for the next open.
        ASSERT_EQ(TOpenDesign(0, 18000, "", &context), ZubStatusOk) << c.what;

        platform::SetPendingMessagePump(c.raise);
        // The close reports the exception's status and still releases the connection, so the
        // second close below finds none.
        EXPECT_EQ(TCloseDesign(&context, nullptr), c.expected) << c.what;
        platform::SetPendingMessagePump(nullptr);
        EXPECT_EQ(context.connectionId, 0u) << c.what;
        EXPECT_EQ(TCloseDesign(&context, nullptr), ZubNoConnection) << c.what;
    }
    int attaches = 0;
    int detaches = 0;
    for (const std::string& event : host.Events()) {
        attaches += event.rfind("attach ", 0) == 0;
        detaches += event.rfind("detach ", 0) == 0;
    }
    // Three cases with two opens each, one failing and one succeeding, make 6 attaches. The failed
    // opens and the interrupted closes make 6 detaches.
    EXPECT_EQ(attaches, 6);
    EXPECT_EQ(detaches, 6);
}

// A client that never reads its answers and a flood of connections that never speak:
// the host drops the one, pushes the others out, and goes on serving its clients.
TEST_F(ZubConnectionTest, StalledClientAndConnectionFloodDoNotStopTheHost)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    const std::string path = platform::WindowClassSocketPath("TIRVO PCB");

    const int stalled = platform::ConnectSameUser(path);
    ASSERT_GE(stalled, 0);
    bool stalledDropped = false;
    std::thread stall([stalled, &stalledDropped] {
        unsigned char frame[platform::kMessageFrameSize] {};
        platform::WriteLE32(frame, 1);
        // Sends without ever reading, so the answers pile up until the host gives the link up and
        // a send fails. The limit ends the loop if that never happens. MSG_NOSIGNAL turns the
        // broken link into an error return in place of a SIGPIPE, which would end the process.
        for (int i = 0; i < 100000 && !stalledDropped; ++i)
            stalledDropped = send(stalled, frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame);
    });
    std::vector<int> flood;
    for (std::size_t i = 0; i < 3 * platform::MessageWindow::kMaxSenders; ++i) {
        const int fd = platform::ConnectSameUser(path, 10000);
        // Some of these connections may be refused or pushed out, so a failed one is passed over
        // and not counted as an error.
        if (fd >= 0)
            flood.push_back(fd);
    }
    // stalledDropped is a plain bool written by the thread, so it may be read here only after the
    // join.
    stall.join();
    EXPECT_TRUE(stalledDropped);

    ParameterBlock request;
    ParameterBlock reply;
    // The client opened before the flood must still have its link: making room may not cost a
    // connection that is in use.
    EXPECT_TRUE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    EXPECT_TRUE(reply.HasItem(53));
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
    ZubContext next {};
    EXPECT_EQ(TOpenDesign(0, 18000, "", &next), ZubStatusOk);
    EXPECT_EQ(TCloseDesign(&next, nullptr), ZubStatusOk);
    // The sockets are kept open until here so that the host serves both clients while the flood
    // still stands.
    close(stalled);
    for (const int fd : flood)
        close(fd);
}

// The host remembers the latest requests only: a long session costs bounded memory.
TEST_F(ZubConnectionTest, HostJournalIsBounded)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubContext context = OpenPcb(host);
    const std::size_t sent = 3 * ZubTestHost::kJournalLength;
    for (std::size_t i = 0; i < sent; ++i) {
        ParameterBlock request;
        ParameterBlock reply;
        const std::string tag = std::to_string(i);
        // Each request carries its own number as text, with the NUL counted in, so the journal's
        // entries can be told apart.
        request.AddItem(32, tag.c_str(), static_cast<int>(tag.size() + 1));
        ASSERT_TRUE(SendRequest(&context, "ZUB_TGetFirstNet", request, reply));
    }
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), ZubTestHost::kJournalLength);
    EXPECT_EQ(host.RequestViews().size(), ZubTestHost::kJournalLength);
    // The count alone would also fit a journal that stops when full. Finding the number sent - 1
    // at the end shows that the oldest entries are the ones dropped.
    const std::string last = std::to_string(sent - 1);
    EXPECT_EQ(requests.back().parameters[0].second, std::string(last.c_str(), last.size() + 1));
    EXPECT_EQ(TCloseDesign(&context, nullptr), ZubStatusOk);
}

}  // namespace
