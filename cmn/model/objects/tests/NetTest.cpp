/*
 * Exercises nets, their temporary nodes and their stored record against fakes for the design, the
 * store, the message box and the report writer. A net threads its members through links inside the
 * objects themselves, so a fixture keeps the objects alive, adds them, and takes them out again
 * before the net is destroyed. Expected chains are written newest first, because a new member
 * becomes the head. Record tests write to memory and either compare bytes laid out by hand or read
 * them back. Tests that give attributes to a net first initialise the attribute registry and shut
 * it down at their end.
 */
#include "cmn/model/objects/Net.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/tests/NetTestObjects.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "gen/GenStr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ByteLayout.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using modeltest::BoxObj;
using nettest::kLine;
using nettest::kPad;
using nettest::MakeObj;

namespace {

std::string NameOf(Net& net)
{
    // Longer than the 31 that GetMaxNameLength answers, so a full name with its terminator is not
    // cut here.
    char buffer[64];
    net.GetName(buffer, sizeof buffer, 0);
    return buffer;
}

// The chain from the head, checking every back link on the way.
std::vector<DrawObj*> Chain(const Net& net)
{
    // Returns a copy of the pointers, which lets callers unlink members while they loop. Walking
    // the chain itself would stop at the first removal, since taking a member out clears its
    // nextInNet.
    std::vector<DrawObj*> members;
    DrawObj* prev = nullptr;
    for (DrawObj* m = net.GetFirstMember(); m; m = m->nextInNet) {
        // A non-fatal check, so the walk goes on and the caller still gets the whole chain to
        // compare after a broken back link.
        EXPECT_EQ(m->prevInNet, prev);
        members.push_back(m);
        prev = m;
    }
    return members;
}

// A design with a net manager, so nodes take their stamps from its undo step serial.
class NetChain : public ::testing::Test {
protected:
    // The net is one of the design's manager's, as the manager makes its nets.
    NetChain() : m_scope(&m_design)
    {
        // Design and manager must know each other, and the net must know the manager, before the
        // first AddNode, since the stamps come from there.
        m_design.nets = &m_nets;
        m_nets.SetDesign(&m_design);
        net.SetNetMgr(&m_nets);
    }

    // Members are taken out again before the net goes, as their owners do.
    void TearDown() override
    {
        // Nodes and connections are counted separately and leave by different calls, so the kind
        // of each member decides which one is used.
        for (DrawObj* m : Chain(net)) {
            if (m->IsNetNode())
                net.RemoveNode(m, 0, 0);
            else
                net.RemoveConnection(m, 0);
        }
    }

    // Takes ownership and hands the same pointer back. The pointer stays good when the vector
    // grows, since only the unique_ptrs move and not the objects.
    BoxObj* Own(BoxObj* obj)
    {
        m_owned.emplace_back(obj);
        return obj;
    }

    // Declaration order matters. Members are destroyed in reverse, so the net goes first, then the
    // objects, the active scope, the design and last the manager, and nothing outlives what it
    // points to.
    NetMgr m_nets;
    nettest::NetsDesign m_design;
    modeltest::ActiveScope m_scope;
    std::vector<std::unique_ptr<BoxObj>> m_owned;
    // Lines made for this net are given net id 7 to match; nodes receive the id when they are
    // added.
    Net net{7};
};

TEST(Net, NamesAreUpperCaseAndAtMostThirtyCharacters)
{
    Net net(1);
    EXPECT_EQ(net.kind, VaskoObj::kNet);
    EXPECT_EQ(net.GetMaxNameLength(), 31);
    ASSERT_TRUE(net.SetName("gnd"));
    EXPECT_EQ(NameOf(net), "GND");
    // Thirty characters plus the terminator make the 31 of GetMaxNameLength, so this is the
    // longest name accepted.
    EXPECT_TRUE(net.SetName(std::string(30, 'a').c_str()));
    EXPECT_EQ(NameOf(net), std::string(30, 'A'));
    // One character too many is refused outright rather than cut, and the name set before stays.
    EXPECT_FALSE(net.SetName(std::string(31, 'b').c_str()));
    EXPECT_EQ(NameOf(net), std::string(30, 'A'));
}

TEST_F(NetChain, NewMembersGoToTheHeadAndCarryTheNet)
{
    // Two empty undo steps bring the serial to 2, so the join stamp expected below cannot be
    // mistaken for a field left at 0.
    for (int step = 0; step < 2; ++step) {
        m_nets.BeginUndoStep();
        m_nets.EndUndoStep(false);
    }
    BoxObj* a = Own(MakeObj(kPad));
    BoxObj* b = Own(MakeObj(kPad));
    // Stale values show what joining resets: 0x0F becomes 0x0E, so only the lowest mark bit is
    // cleared, and the leave stamp goes from 5 back to 0.
    a->connectivityMarks = 0x0F;
    a->netLeaveStamp = 5;
    EXPECT_TRUE(net.IsEmpty());
    ASSERT_TRUE(net.AddNode(a));
    ASSERT_TRUE(net.AddNode(b));
    EXPECT_EQ(Chain(net), (std::vector<DrawObj*>{b, a}));
    EXPECT_EQ(net.GetNodeCount(), 2);
    EXPECT_EQ(a->netId, 7);
    EXPECT_EQ(a->connectivityMarks, 0x0E);
    EXPECT_EQ(a->netJoinStamp, 2);
    EXPECT_EQ(a->netLeaveStamp, 0);
    EXPECT_FALSE(net.IsEmpty());

    // The third step, so the node removed inside it gets leave stamp 3.
    m_nets.BeginUndoStep();
    ASSERT_TRUE(net.RemoveNode(b, 0, 0));
    m_nets.EndUndoStep(false);
    EXPECT_EQ(Chain(net), (std::vector<DrawObj*>{a}));
    EXPECT_EQ(a->prevInNet, nullptr);
    // A node loses its net id on removal, while a connection keeps it.
    EXPECT_EQ(b->netId, 0);
    EXPECT_EQ(b->nextInNet, nullptr);
    EXPECT_EQ(b->netLeaveStamp, 3);
    EXPECT_EQ(net.GetNodeCount(), 1);
}

TEST_F(NetChain, RemovingAnyMemberKeepsTheOthersLinkedBothWays)
{
    // With three members, the rounds remove the tail, the middle and the head in turn, which are
    // the distinct relinking cases.
    for (int removed = 0; removed < 3; ++removed) {
        BoxObj* objs[3];
        for (BoxObj*& obj : objs) {
            obj = Own(MakeObj(kLine, 7));
            ASSERT_TRUE(net.AddConnection(obj));
        }
        // Chain order is objs[2], objs[1], objs[0].
        ASSERT_TRUE(net.RemoveConnection(objs[removed], 0));
        std::vector<DrawObj*> expected;
        // Counts down because the last object added is the head. With objs[1] removed, the
        // expected chain is objs[2], objs[0].
        for (int i = 2; i >= 0; --i)
            if (i != removed)
                expected.push_back(objs[i]);
        EXPECT_EQ(Chain(net), expected) << "removed " << removed;
        EXPECT_EQ(net.GetConnectionCount(), 2);
        EXPECT_EQ(objs[removed]->netId, 7) << "a connection keeps its net id";
        EXPECT_EQ(objs[removed]->nextInNet, nullptr);
        EXPECT_EQ(objs[removed]->prevInNet, nullptr);
        // Empties the net so that the next round starts with exactly its own three members and the
        // count of 2 holds again.
        for (DrawObj* m : Chain(net))
            net.RemoveConnection(m, 0);
    }
}

TEST_F(NetChain, ConnectionsMustCarryTheNetAndBeOfAConductingKind)
{
    // A wrong net id is reported but not refused: the line still joins, and its id changes from 3
    // to 7.
    BoxObj* foreign = Own(MakeObj(kLine, 3));
    EXPECT_ASSERTS(1, EXPECT_TRUE(net.AddConnection(foreign)));
    EXPECT_EQ(foreign->netId, 7);
    EXPECT_EQ(net.GetConnectionCount(), 1);

    // The net id matches here, so the kind alone causes the refusal. Neither the count nor the
    // chain may change.
    BoxObj* text = Own(MakeObj(VaskoObj::kVaskoText, 7));
    EXPECT_ASSERTS(1, EXPECT_FALSE(net.AddConnection(text)));
    EXPECT_EQ(net.GetConnectionCount(), 1);
    EXPECT_EQ(Chain(net).size(), 1u);
}

TEST_F(NetChain, CursorsWalkOneSortOfMemberInChainOrder)
{
    // A net without members gives no iterator at all, so callers must test for null before using
    // one.
    EXPECT_EQ(net.CreateNodeIterator(), nullptr);
    EXPECT_EQ(net.GetFirstNode(), nullptr);
    // Nodes and lines are added alternately, giving the chain line2, pad2, line1, pad1. Each
    // cursor therefore has to step over members of the other sort.
    BoxObj* pad1 = Own(MakeObj(kPad));
    BoxObj* line1 = Own(MakeObj(kLine, 7));
    BoxObj* pad2 = Own(MakeObj(kPad));
    BoxObj* line2 = Own(MakeObj(kLine, 7));
    net.AddNode(pad1);
    net.AddConnection(line1);
    net.AddNode(pad2);
    net.AddConnection(line2);
    EXPECT_EQ(net.CreateNodeIterator() != nullptr, true);

    std::vector<DrawObj*> nodes;
    // GetNextNode takes no position, so it depends on the GetFirstNode call before it.
    for (DrawObj* n = net.GetFirstNode(); n; n = net.GetNextNode())
        nodes.push_back(n);
    EXPECT_EQ(nodes, (std::vector<DrawObj*>{pad2, pad1}));
    std::vector<DrawObj*> connections;
    for (DrawObj* c = net.GetFirstConnection(); c; c = net.GetNextConnection())
        connections.push_back(c);
    EXPECT_EQ(connections, (std::vector<DrawObj*>{line2, line1}));

    std::unique_ptr<VaskoIterNetObject> it = net.CreateConnectionIterator();
    ASSERT_NE(it, nullptr);
    void* item = nullptr;
    // The tail of the chain is pad1, so the last connection is line1 just before it. Prev then
    // skips pad2 to reach line2, and from there fails because nothing lies ahead of the head.
    ASSERT_TRUE(it->Last(&item));
    EXPECT_EQ(item, line1);
    ASSERT_TRUE(it->Prev(&item));
    EXPECT_EQ(item, line2);
    item = nullptr;
    EXPECT_FALSE(it->Prev(&item));
    EXPECT_EQ(item, nullptr) << "a failed move leaves the item untouched";
    // Past the head the cursor is on no member until it is placed again.
    EXPECT_FALSE(it->Current(&item));
    EXPECT_FALSE(it->Next(&item));
    // Last places the cursor again after it ran off the head, and Prev and Next then work as
    // before: line1, line2, line1.
    ASSERT_TRUE(it->Last(&item));
    ASSERT_TRUE(it->Prev(&item));
    ASSERT_TRUE(it->Next(&item));
    EXPECT_EQ(item, line1);
    // Reset hands out no item itself, so Current is needed to see where the cursor landed.
    it->Reset();
    ASSERT_TRUE(it->Current(&item));
    EXPECT_EQ(item, line2) << "back on the start member, the head";
    ASSERT_TRUE(it->First(&item));
    EXPECT_EQ(item, line2);
}

TEST_F(NetChain, TemporaryNodesAreFoundIgnoringCaseAndDeleted)
{
    ASSERT_TRUE(net.AddTempNode("u1", "3"));
    ASSERT_TRUE(net.AddTempNode("U2", "a"));
    EXPECT_EQ(net.GetNodeCount(), 2);
    // Component and pin must both match; the right component with another pin removes nothing.
    EXPECT_FALSE(net.RemoveTempNode("U1", "4"));
    EXPECT_TRUE(net.RemoveTempNode("U1", "3"));
    EXPECT_EQ(net.GetNodeCount(), 1);
    // The node went with the first removal, so asking for it again fails.
    EXPECT_FALSE(net.RemoveTempNode("U1", "3"));
    // The cast holds because AddTempNode made both members of this net and one of them is left.
    auto* left = static_cast<TempNode*>(net.GetFirstMember());
    char name[8];
    EXPECT_EQ(left->GetComponentName(name, sizeof name), 2);
    EXPECT_STREQ(name, "U2");
    // The remaining node goes with the net (the sanitizer sees a leak otherwise).
    for (DrawObj* m : Chain(net)) {
        // Unlinking comes first, so that the net is not left pointing at a deleted node.
        net.RemoveNode(m, 0, 0);
        delete m;
    }
    // With no chain to search, the removal simply answers false.
    Net empty(3);
    EXPECT_FALSE(empty.RemoveTempNode("U1", "3"));
}

TEST(Net, DestroyingANetDeletesItsTemporaryNodesAndUnlinksTheRest)
{
    auto pad = std::unique_ptr<BoxObj>(MakeObj(kPad));
    auto line = std::unique_ptr<BoxObj>(MakeObj(kLine, 4));
    // Made with new so that its destruction can run inside EXPECT_ASSERTS, while the pad and the
    // line live on to be inspected.
    auto* net = new Net(4);
    net->AddTempNode("R1", "1");
    net->AddNode(pad.get());
    net->AddConnection(line.get());
    // One report for the node count, one for the connection count.
    EXPECT_ASSERTS(2, delete net);
    // Left by an owner that forgot them, they no longer point into the freed chain.
    EXPECT_EQ(pad->nextInNet, nullptr);
    EXPECT_EQ(pad->prevInNet, nullptr);
    EXPECT_EQ(line->nextInNet, nullptr);
    EXPECT_EQ(line->prevInNet, nullptr);
}

TEST(TempNode, NamesAndComparison)
{
    TempNode node;
    EXPECT_EQ(node.kind, 2);
    EXPECT_TRUE(node.IsNetNode());
    // Filled beforehand, so the empty string below proves that a node without names still writes a
    // terminator.
    char buffer[4] = "xx";
    EXPECT_EQ(node.GetPinName(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    ASSERT_TRUE(node.SetNames("U10", "PIN7"));
    // Names can be set only once. The second call reports and fails, and the later checks still
    // find U10 and PIN7.
    EXPECT_ASSERTS(1, EXPECT_FALSE(node.SetNames("U11", "1")));
    // Four bytes hold three characters and the terminator, so PIN7 is cut to PIN and the length
    // returned is that of the cut text.
    EXPECT_EQ(node.GetPinName(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "PIN");
    EXPECT_ASSERTS(1, EXPECT_EQ(node.GetComponentName(nullptr, 5), 0));
    // A temporary node can be neither copied nor written to a file.
    EXPECT_EQ(node.Clone(), nullptr);
    EXPECT_FALSE(node.Write(nullptr));

    struct Case {
        const char* component;
        const char* pin;
        int sign;
    };
    // The component decides first and the pin only breaks ties, both without regard to case. U10
    // sorts after U09 although PIN7 comes before PIN9, and the equal component in the third case
    // leaves PIN7 before PIN8.
    const Case kCases[] = {{"u10", "pin7", 0}, {"U09", "PIN9", 1}, {"U10", "PIN8", -1}, {"V1", "A", -1}};
    for (const Case& c : kCases) {
        TempNode other;
        other.SetNames(c.component, c.pin);
        const int result = TempNode::CompareTempNodes(&node, &other);
        // Reduces the result to -1, 0 or 1, since only its sign matters and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.component << " " << c.pin;
    }
}

TEST(Net, CloneCopiesNameClassAndAttributesButNoMembers)
{
    // The inner block below ends the net and its clone before the registry is shut down.
    AttrReg::Initialize();
    auto pad = std::unique_ptr<BoxObj>(MakeObj(kPad));
    {
        Net net(9);
        net.SetName("CLK");
        net.SetNetClassId(2);
        Attr* attr = nettest::MakeAttr("WIDTH_X", "12");
        net.GetAttrMgr()->Add(attr);
        net.AddNode(pad.get());

        std::unique_ptr<Net> clone(net.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(NameOf(*clone), "CLK");
        EXPECT_EQ(clone->id, 9);
        EXPECT_EQ(clone->GetNetClassId(), 2);
        EXPECT_EQ(clone->GetAttrMgr()->GetCount(), 1);
        // The clone holds its own attribute object, so a change to one net's attribute does not
        // reach the other.
        EXPECT_NE(clone->GetAttrMgr()->GetFirst(), attr);
        // An object is in one chain at a time: the clone must not reach into the
        // original's, or taking a member out of one would corrupt the other.
        EXPECT_EQ(clone->GetFirstMember(), nullptr);
        EXPECT_EQ(clone->GetNodeCount(), 0);
        EXPECT_TRUE(clone->IsEmpty());
        // Destroying a net that still has members raises reports, so the pad is taken out first.
        net.RemoveNode(pad.get(), 0, 0);
    }
    AttrReg::Shutdown();
}

TEST(Net, RipupSetting)
{
    AttrReg::Initialize();
    struct Case {
        const char* value;
        int expected;
    };
    // An attribute with an empty value counts as on, while a net without the attribute gives 255,
    // the same answer as for an unknown word. Case does not matter.
    const Case kCases[] = {{"", 1},    {"1", 1},   {"TRUE", 1}, {"yes", 1}, {"0", 0},
                           {"False", 0}, {"NO", 0}, {"maybe", 255}, {"2", 255}};
    for (const Case& c : kCases) {
        // A new net for each case, so that only one RIPUP attribute is ever present.
        Net net(1);
        Attr* attr = nettest::MakeAttr("RIPUP", c.value);
        net.GetAttrMgr()->Add(attr);
        EXPECT_EQ(net.GetRipup(), c.expected) << '"' << c.value << '"';
    }
    Net bare(1);
    EXPECT_EQ(bare.GetRipup(), 255);
    AttrReg::Shutdown();
}

TEST(Net, AttributeLengthsInTheDisplayUnit)
{
    AttrReg::Initialize();
    ConfigMgr config;
    config.displayUnit = 0;  // mil
    SetConfigMgr(&config);
    Net net(1);
    auto add = [&](const char* name, const char* value) {
        Attr* attr = nettest::MakeAttr(name, value);
        net.GetAttrMgr()->Add(attr);
    };
    int length = -1;
    EXPECT_FALSE(net.GetAttrLengthByName("GAP", &length));
    add("CLEARANCE", "10");
    EXPECT_TRUE(net.GetAttrLengthByName("GAP", &length)) << "falls back to the clearance";
    // A bare number is read in the display unit: 10 mil is 0.254 mm, and at 100000 units to the
    // millimetre that makes 25400.
    EXPECT_EQ(length, 25400);
    add("GAP", "1mm");
    // The net's own GAP now wins over the clearance, and the unit written in the value wins over
    // the display unit, so 1 mm gives 100000. The name is found in lower case too.
    EXPECT_TRUE(net.GetAttrLengthByName("gap", &length));
    EXPECT_EQ(length, 100000);
    // A negative length is refused, although the text is a valid number.
    add("NEG", "-5");
    EXPECT_FALSE(net.GetAttrLengthByName("NEG", &length));
    add("TEXT", "wide");
    // A known value, to show that a text that is no length leaves the caller's variable alone.
    length = 7;
    EXPECT_FALSE(net.GetAttrLengthByName("TEXT", &length));
    EXPECT_EQ(length, 7);
    // Also keeps the global pointer from outliving the local config. Without a manager the lookup
    // reports and fails, even for a GAP that names its own unit.
    SetConfigMgr(nullptr);
    EXPECT_ASSERTS(1, EXPECT_FALSE(net.GetAttrLengthByName("GAP", &length)));
    AttrReg::Shutdown();
}

// The record of a net with id 2, name "VCC" and no attributes, laid out by hand:
// record header = type byte, int16 length.
std::vector<unsigned char> GoldenNetRecord()
{
    // The offsets follow from the sizes: 3 bytes of net header, 3 of set object header, 2 of id, 4
    // of name, three more empty headers of 3 each, and the end byte, 22 in all.
    std::vector<unsigned char> bytes(22, 0);
    testsupport::Put(bytes, 0, {34, 0, 0});  // net header, empty
    // The length 6 covers the two id bytes, low byte first, and VCC with its terminating zero. The
    // header's own three bytes are not counted.
    testsupport::Put(bytes, 3, {29, 6, 0, 2, 0});  // set object: id, name
    testsupport::PutText(bytes, 8, "VCC");
    testsupport::Put(bytes, 12, {31, 0, 0});  // attribute list header
    testsupport::Put(bytes, 15, {0, 0, 0});  // end of the attribute list
    testsupport::Put(bytes, 18, {0, 0, 0});  // end of the net
    bytes[21] = 0xFF;  // end of block
    return bytes;
}

TEST(Net, RecordLayout)
{
    Net net(2);
    net.SetName("vcc");
    testsupport::MemoryStore store(256, 64);
    store.Open("", FileObj::kWrite);
    // The net has no layer rules, and the expected bytes show that nothing is written for them.
    ASSERT_TRUE(net.Write(&store));
    ASSERT_TRUE(store.Close());
    ASSERT_EQ(store.blocks.size(), 1u);
    const std::vector<unsigned char> golden = GoldenNetRecord();
    // Only as many bytes as the golden record has are compared, so whatever follows the end of
    // block does not matter.
    const std::vector<unsigned char> written(store.blocks[0].begin(), store.blocks[0].begin() + golden.size());
    EXPECT_EQ(written, golden);
}

TEST(Net, ReadsItsRecordSkippingOldNodeRecords)
{
    AttrReg::Initialize();
    std::vector<unsigned char> bytes(64, 0);
    // Length 7 is the two bytes of id 5 plus DATA and its terminator. No attribute list follows,
    // and the reader must accept that.
    testsupport::Put(bytes, 0, {34, 0, 0, 29, 7, 0, 5, 0});
    testsupport::PutText(bytes, 8, "DATA");
    // Length 5 is U1 and 2, each with its terminator, so the net's end record starts at offset 21.
    testsupport::Put(bytes, 13, {1, 5, 0});  // an old node record: component and pin
    testsupport::PutText(bytes, 16, "U1");
    testsupport::PutText(bytes, 19, "2");
    testsupport::Put(bytes, 21, {0, 0, 0, 0xFF});

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
    };
    std::vector<unsigned char> truncated = bytes;
    truncated[21] = 0xFF;  // the block ends before the net does
    std::vector<unsigned char> wrongEnd = bytes;
    // Puts an unexpected record type where the end record, type 0, belongs.
    wrongEnd[21] = 40;
    // The net's own record holds a later writer's byte: passed over.
    std::vector<unsigned char> withPayload = {34, 1, 0, 9};
    withPayload.insert(withPayload.end(), bytes.begin() + 3, bytes.end());
    const Case kCases[] = {{"whole", bytes, true},
                           {"truncated", truncated, false},
                           {"wrong end", wrongEnd, false},
                           {"own record longer", withPayload, true}};
    for (const Case& c : kCases) {
        testsupport::MemoryStore store(256, 64);
        store.blocks.push_back(c.bytes);
        store.Open("", FileObj::kRead);
        // Net::Read expects its own record header to have been read already, so the caller does
        // this first.
        ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordNet));
        Net net(0);
        // A class other than 0, so the check below shows that reading sets it back.
        net.SetNetClassId(4);
        EXPECT_EQ(net.Read(&store), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(net.id, 5);
            EXPECT_EQ(NameOf(net), "DATA");
            EXPECT_EQ(net.GetNetClassId(), 0);
            EXPECT_TRUE(net.IsEmpty()) << "node records of old files are read and ignored";
        }
    }
    AttrReg::Shutdown();
}

TEST(Net, ReadRoundTripKeepsAttributes)
{
    AttrReg::Initialize();
    Net net(3);
    net.SetName("sig");
    Attr* attr = nettest::MakeAttr("SPEED", "fast");
    net.GetAttrMgr()->Add(attr);
    testsupport::MemoryStore store(512, 512);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(net.Write(&store));
    // Closing completes the write; the same store is then opened again for reading.
    ASSERT_TRUE(store.Close());
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordNet));
    Net back(0);
    // The list makes its attributes with text style 0, which no design here holds.
    ASSERT_TRUE(back.Read(&store));
    // Drops what the missing text style may have raised during the read, so that it does not count
    // against the rest of the test.
    testsupport::TakeAsserts();
    EXPECT_EQ(NameOf(back), "SIG");
    ASSERT_EQ(back.GetAttrMgr()->GetCount(), 1);
    char value[16];
    back.GetAttrMgr()->GetFirst()->GetValue(value, sizeof value);
    // The value keeps its lower case, unlike the net's name.
    EXPECT_STREQ(value, "fast");
    AttrReg::Shutdown();
}

// A net whose pads name their component and pin, as the application's net does.
class PinNet : public Net {
public:
    using Net::Net;
    // The quote in the name lets the tests see whether a text is escaped on output. Any node other
    // than the named one gets an empty name.
    int GetNodeComponentName(DrawObj* node, char* buffer, int length) override
    {
        return Copy(node == named ? "U\"1" : "", buffer, length);
    }
    int GetNodePinName(DrawObj* node, char* buffer, int length) override
    {
        return Copy(node == named ? "3" : "", buffer, length);
    }
    // Returns the length of what fitted, measured after the copy, and not the length of the full
    // text.
    static int Copy(const char* text, char* buffer, int length)
    {
        GenStrCopy(buffer, text, length);
        return static_cast<int>(std::strlen(buffer));
    }
    // Not owned. While it is null, no member of the net has a name.
    DrawObj* named = nullptr;
};

// Gives these tests a suite name of their own; the writer and the line filter come from the base.
class NetReport : public testsupport::ReportCapture {};

TEST_F(NetReport, NodeLines)
{
    auto pad = std::unique_ptr<BoxObj>(MakeObj(kPad));
    auto unnamed = std::unique_ptr<BoxObj>(MakeObj(kPad));
    auto marked = std::unique_ptr<BoxObj>(MakeObj(kPad));
    PinNet net(2);
    net.SetName("A");
    net.named = pad.get();
    net.AddNode(pad.get());
    net.AddNode(unnamed.get());
    ASSERT_TRUE(net.WriteReport(&m_writer, nullptr, 0, false));
    // Set between the two reports, so the single line expected below comes from the first one.
    pad->displayFlags |= DrawObj::kSelectToolMark;
    ASSERT_TRUE(net.WriteReport(&m_writer, nullptr, 0, true));
    const std::vector<std::string> nodes = Lines("(node ");
    ASSERT_EQ(nodes.size(), 1u) << "nameless and marked nodes are left out";
    // The quote inside the component name must come out with a backslash, or it would end the
    // quoted text early.
    EXPECT_EQ(nodes[0], "(node \"U\\\"1\" \"3\")");
    // The net is destroyed before the pads, which were declared earlier, so they have to leave it
    // here.
    net.RemoveNode(pad.get(), 0, 0);
    net.RemoveNode(unnamed.get(), 0, 0);
}

TEST_F(NetChain, WritingReportsANodeOfAnotherNet)
{
    PinNet pins(7);
    pins.SetName("N7");
    BoxObj* pad = Own(MakeObj(kPad));
    pins.named = pad;
    pins.AddNode(pad);
    testsupport::MemoryStore store(256, 256);
    store.Open("", FileObj::kWrite);
    {
        // First the normal case: AddNode gave the pad id 7, so writing must not raise a box.
        testsupport::ScriptedMessageBox boxes;
        ASSERT_TRUE(pins.Write(&store));
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    // Changed behind the net's back: the pad stays in the chain but claims another net. Writing
    // still succeeds and raises one box that names the pad as component-pin.
    pad->netId = 8;
    {
        testsupport::ScriptedMessageBox boxes;
        // The answer must be ready before Write, because the box comes up during that call.
        boxes.Answer(platform::MessageBoxChoice::Ok);
        ASSERT_TRUE(pins.Write(&store));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].request.text.find("U\"1-3"), std::string::npos) << boxes.Boxes()[0].request.text;
    }
    // Restores the matching id before the node is taken out in the ordinary way.
    pad->netId = 7;
    pins.RemoveNode(pad, 0, 0);
}

TEST_F(NetChain, HighlightAndSelectionReachEveryMember)
{
    nettest::TestLayerMgr layers;
    m_design.layers = &layers;
    nettest::FakeSelectTool tool;
    m_design.selectTool = &tool;
    BoxObj* pad = Own(MakeObj(kPad));
    BoxObj* line = Own(MakeObj(kLine, 7));
    BoxObj* selected = Own(MakeObj(kLine, 7));
    // Selected beforehand, so SelectConnections has to pass it over: of two lines only one is
    // counted and sent to the tool. The pad is skipped as a node.
    selected->SetSelected(true);
    net.AddNode(pad);
    net.AddConnection(line);
    net.AddConnection(selected);
    EXPECT_TRUE(net.SetHighlight(3, nullptr));
    for (DrawObj* m : Chain(net))
        EXPECT_EQ(m->highlight, 3);
    EXPECT_EQ(net.SelectConnections(), 1);
    EXPECT_EQ(tool.selections, (std::vector<DrawObj*>{line}));

    // Without a select tool in the design the call raises an assert.
    m_design.selectTool = nullptr;
    EXPECT_ASSERTS(1, net.SelectConnections());
}

TEST(Net, AttributesGoToACollectionInOrder)
{
    AttrReg::Initialize();
    Net net(1);
    std::vector<Attr*> added;
    for (const char* name : {"ONE", "TWO"}) {
        Attr* attr = nettest::MakeAttr(name, "");
        net.GetAttrMgr()->Add(attr);
        added.push_back(attr);
    }
    VaskoSList list;
    net.ForEachAttr(&list);
    std::vector<Attr*> walked;
    void* item = nullptr;
    for (bool more = list.MoveFirst(&item); more; more = list.MoveNext(&item))
        walked.push_back(static_cast<Attr*>(item));
    // Compares pointers, so the list must hold the net's own attributes and not copies. They come
    // oldest first, the opposite of the member chain.
    EXPECT_EQ(walked, added);
    list.Truncate(nullptr);
    AttrReg::Shutdown();
}

}  // namespace

namespace {

TEST(Net, LayerRulesTravelWithTheRecordAndTheCopy)
{
    AttrReg::Initialize();
    Net net(4);
    net.SetName("pwr");
    // The layer is given as Top and later asked for as TOP and top, so layer names are matched
    // without regard to case.
    ASSERT_TRUE(net.GetLayerRules()->AddRule("Top", nettest::MakeAttr("WIDTH", "12")));
    testsupport::MemoryStore store(512, 512);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(net.Write(&store));
    ASSERT_TRUE(store.Close());

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordNet));
    Net back(0);
    // The rule lists make their attributes with text style 0, which no design here holds.
    ASSERT_TRUE(back.Read(&store));
    testsupport::TakeAsserts();
    EXPECT_EQ(back.GetLayerRules()->GetRuleCount("TOP"), 1);
    EXPECT_NE(back.GetLayerRules()->FindRuleByName("top", "WIDTH"), nullptr);

    // Cloned from the net that was read back, so the rule has to survive the record first and then
    // the copy.
    std::unique_ptr<Net> clone(net.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLayerRules()->GetRuleCount("TOP"), 1);
    AttrReg::Shutdown();
}

}  // namespace
