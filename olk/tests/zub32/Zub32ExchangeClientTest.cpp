// OLK's reading routines through the exchange library against a host that answers
// every call of one walk with one record: the records' fields arrive where OLK reads them.
#include "olk/ExchangeReads.h"
#include "olk/Stackup.h"
#include "olk/zub32/Zub32ExchangeClient.h"

#include "protocol/AttributeRecord.h"
#include "protocol/CmnZubUtils.h"
#include "protocol/ItemRecord.h"
#include "olk/tests/FakeExchangeClient.h"
#include "platform/LittleEndian.h"
#include "testhost/ZubTestHost.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

using testsupport::ZubScriptedAnswer;
using testsupport::ZubTestHost;

// Builds a record of `size` zero bytes, then writes 32-bit little-endian words and texts at their
// byte offsets. Nothing checks the offsets, so each word and text must fit inside `size`.
std::string Record(int size, std::initializer_list<std::pair<int, std::int32_t>> words,
                   std::initializer_list<std::pair<int, const char*>> texts)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (const auto& [offset, value] : words)
        platform::WriteLE32(bytes.data() + offset, static_cast<std::uint32_t>(value));
    // Each text replaces as many bytes as it has, so the record keeps its size, and the zero fill
    // after it serves as its terminator.
    for (const auto& [offset, text] : texts)
        bytes.replace(static_cast<std::size_t>(offset), std::strlen(text), text);
    return bytes;
}

// An answer that carries a single record under the given parameter id.
ZubScriptedAnswer Reply(int parameterId, const std::string& record)
{
    ZubScriptedAnswer answer;
    answer.items = {{parameterId, record}};
    return answer;
}

// The client belongs to the fixture and a test's host is a local of its body, so the host is gone
// before the client is destroyed.
class Zub32ExchangeClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The exchange has no time-out; a hung exchange must not hang the run.
        alarm(60);
    }
    void TearDown() override { alarm(0); }

    olk::Zub32ExchangeClient m_client;
};

// Scripts a design with one net, one attribute, one item and one layer, then reads it through
// OLK's own routines. This covers the whole path from the record bytes to the values the analyses
// use.
TEST_F(Zub32ExchangeClientTest, ReadsTheDesignThroughTheExports)
{
    ZubTestHost host;
    ASSERT_TRUE(host.Start());
    ZubScriptedAnswer open;
    // The open call is answered with 18000, the same number as the client's kClientVersion.
    open.items = {{13, Record(4, {{0, 18000}}, {})}};
    host.Script("ZUB_TOpenDesign", open);
    host.Script("ZUB_TGetDesignInfo", Reply(14, Record(856, {}, {{0, "C:\\BOARDS\\CPU.PCB"}})));
    // Net 7 "CLK", 100 mils long (254000 database units at byte 108).
    const std::string net = Record(116, {{0, 7}, {108, 254000}}, {{4, "CLK"}});
    host.Script("ZUB_TGetFirstNet", Reply(27, net));
    // The walks end by status: after the first record the next call answers 32162 for nets, 32163
    // for attributes and items, and 32161 for layers. None of these may reach the user as an
    // error, which the check for empty messages confirms.
    host.Script("ZUB_TGetNextNet", ZubScriptedAnswer::WithStatus(32162));
    host.Script("ZUB_TGetNetByName", Reply(27, net));
    host.Script("ZUB_TGetFirstNetAttribute", Reply(2, Record(1212, {}, {{4, "CLOCK"}, {104, "fast"}})));
    host.Script("ZUB_TGetNextNetAttribute", ZubScriptedAnswer::WithStatus(32163));
    // The item is packed by the protocol's own PackItemRecord, so the client's line offsets are
    // tested against the packer and not against numbers repeated here.
    ItemRecord item;
    item.kind = 5;
    item.line.width = 8 * 2540;
    item.line.x1 = 1;
    item.line.y1 = 2;
    item.line.x2 = 3;
    // A negative coordinate shows that words are read back as signed.
    item.line.y2 = -4;
    item.line.layerId = 4;
    std::unique_ptr<unsigned char[]> packed;
    int packedLength = 0;
    ASSERT_TRUE(PackItemRecord(item, &packed, &packedLength));
    host.Script("ZUB_TGetFirstNetItem",
                Reply(19, std::string(reinterpret_cast<const char*>(packed.get()), static_cast<std::size_t>(packedLength))));
    host.Script("ZUB_TGetNextNetItem", ZubScriptedAnswer::WithStatus(32163));
    host.Script("ZUB_TGetFirstLayer", Reply(20, Record(148, {{0, 4}, {104, 1}}, {{4, "GND"}})));
    host.Script("ZUB_TGetNextLayer", ZubScriptedAnswer::WithStatus(32161));

    olktest::RecordingUi ui;
    std::vector<std::string> names;
    std::string designName;
    olk::ReadNetNames(m_client, ui, names, designName);
    EXPECT_EQ(names, std::vector<std::string> {"CLK"});
    // Only the file name is kept from the path C:\BOARDS\CPU.PCB.
    EXPECT_EQ(designName, "CPU.PCB");

    // The lower-case "clock" has to find the attribute scripted as "CLOCK", so this also fixes
    // that case is ignored.
    olk::AnalysisNets nets = olk::CollectNetsByAttribute(m_client, ui, "clock", "", 2540.0);
    // Fatal, because the lines below index the first net; the same holds for the segment count
    // further on.
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0]->netId, 7);
    // 254000 database units divided by the 2540 passed above make 100 mils.
    EXPECT_DOUBLE_EQ(nets[0]->copperLength, 100.0);
    olk::ReadNetConnections(m_client, ui, nets, olk::kItemCopperLine);
    ASSERT_EQ(nets[0]->traceSegments.size(), 1u);
    const olk::TraceSegment& s = *nets[0]->traceSegments[0];
    EXPECT_EQ(s.width, 8 * 2540);
    EXPECT_EQ(s.x1, 1);
    EXPECT_EQ(s.y1, 2);
    EXPECT_EQ(s.x2, 3);
    EXPECT_EQ(s.y2, -4);
    EXPECT_EQ(s.layerId, 4);

    EXPECT_EQ(olk::CollectNamedNets(m_client, ui, {"CLK"}, 2540.0).size(), 1u);
    EXPECT_EQ(olk::LayerNameOf(olk::ReadLayerNames(m_client, ui), 4), "GND");
    EXPECT_TRUE(ui.messages.empty());

    // The keys went out as OLK gave them: the net id of the item walk, the name of the lookup.
    bool sawItemKey = false;
    bool sawNameKey = false;
    for (const auto& request : host.Requests()) {
        for (const auto& [id, bytes] : request.parameters) {
            // The net id is the first little-endian word of the key. Each matching request
            // overwrites the flag, so the last one decides.
            if (request.command == "ZUB_TGetFirstNetItem" && id == 31)
                sawItemKey = bytes.size() >= 4 && platform::ReadLE32Signed(bytes.data()) == 7;
            // The length of 4 takes in the terminating NUL, which belongs to the bytes sent.
            if (request.command == "ZUB_TGetNetByName" && id == 32)
                sawNameKey = bytes == std::string("CLK", 4);
        }
    }
    EXPECT_TRUE(sawItemKey);
    EXPECT_TRUE(sawNameKey);
}

// With no host started, the read must leave the list empty and show exactly one message, not one
// for each call that fails.
TEST_F(Zub32ExchangeClientTest, NoHostIsAConnectionError)
{
    olktest::RecordingUi ui;
    std::vector<std::string> names;
    std::string designName;
    olk::ReadNetNames(m_client, ui, names, designName);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Connection Error"});
}

}  // namespace
