// The design commands of the test host, called directly: walks and their end codes,
// the wire form of records and items, and the changes clients make.
#include "protocol/CmnZubUtils.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "testhost/HostDesign.h"
#include "testhost/HostDesignServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testsupport::HostAttribute;
using testsupport::HostComponent;
using testsupport::HostDesign;
using testsupport::HostDesignServer;
using testsupport::HostItem;
using testsupport::HostNet;
using testsupport::HostNetClass;
using testsupport::HostRoom;

// A parameter of a request: an id with its bytes.
struct Param {
    int id;
    std::string bytes;
};

Param Int(int id, std::int32_t value)
{
    std::string bytes(4, '\0');
    platform::WriteLE32(bytes.data(), static_cast<std::uint32_t>(value));
    return {id, bytes};
}

Param Text(int id, const std::string& text)
{
    return {id, std::string(text.c_str(), text.size() + 1)};
}

// A zeroed record of `size` bytes with the given 32-bit words and texts at their offsets.
Param Record(int id, int size, std::vector<std::pair<int, std::int32_t>> words = {},
             std::vector<std::pair<int, std::string>> texts = {})
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (const auto& [offset, value] : words)
        platform::WriteLE32(bytes.data() + offset, static_cast<std::uint32_t>(value));
    for (const auto& [offset, text] : texts)
        std::memcpy(bytes.data() + offset, text.data(), text.size());
    return {id, bytes};
}

std::int32_t WordAt(const std::string& bytes, int offset)
{
    return platform::ReadLE32Signed(bytes.data() + offset);
}

std::string TextAt(const std::string& bytes, int offset)
{
    return std::string(bytes.c_str() + offset);
}

// One exchange: the status and the reply's parameter `id` (empty when absent).
struct Answer {
    int status = -1;
    std::string record;
    int count = 0;
};

class HostDesignServerTest : public testing::Test {
protected:
    HostDesignServerTest() : server(design)
    {
        design.info.name = "C:\\boards\\test.pcb";
        design.info.width = 1000000;
        design.info.height = 800000;
        design.info.unitCode = 2;
        design.info.viewRotation = 1;
        design.grids = {{0, "25400"}, {3, "12700_25400"}};
        design.AddLayer({1, "Top", 0, {{0, "Thickness", "35um", "", "", 2}}});
        design.AddLayer({2, "Bottom", 0, {}});
        design.AddLayer({3, "Board", 2, {}});
        design.padStyles[1] = {1, 24, "R60", 7, {{1, {1, 1500, 1600, 0}}}};
        gnd = design.AddNet({0, "GND", 0, 0, {{0, "Width", "10mil", "", "", 1}}, {}, {}});
        vcc = design.AddNet({0, "VCC", 0, 0, {}, {}, {}});
        sig = design.AddNet({0, "SIG", 4321, 0, {}, {{"Top", {{0, "Clearance", "8mil", "", "", 1}}}}, {}});
        HostItem copper = testsupport::LineItem(1, 300, {10, 20}, {30, 40});
        copper.netId = gnd;
        design.AddItem(copper);
        HostItem fromTo = testsupport::FromToItem({30, 40}, {50, 60});
        fromTo.netId = gnd;
        design.AddItem(fromTo);
        HostComponent u1;
        u1.refDes = "U1";
        u1.componentId = 4;
        u1.typeName = "LM324";
        u1.x = 1000;
        u1.y = 2000;
        u1.graphicName = "Default";
        u1.graphics = {{"Default", {testsupport::LineItem(1, 5, {0, 0}, {10, 0})}, {}}};
        u1.orientationGraphicNames = {{0, "Default"}};
        u1.pins = {{"1", 1, 1, 1, 0, 0, 2}};
        u1.attributes = {{0, "Height", "2mm", "", "", 2}};
        design.AddComponent(u1, {testsupport::PadItem(1, 1, {1100, 2000}, 1, "1", gnd),
                                 testsupport::PadItem(1, 1, {1200, 2000}, 2, "2", vcc)});
        HostComponent r1;
        r1.refDes = "R1";
        design.AddComponent(r1);
        design.AddItem(testsupport::PadItem(1, 1, {5000, 5000}, 0, "MH1"));
        design.AddItem(testsupport::PolyItem(1, {{0, 0}, {10, 0}, {10, 10}}, 21));
        design.AddItem(testsupport::LineItem(3, 100, {0, 0}, {1000, 0}));
        power = design.AddNetClass({0, "POWER", {gnd, vcc}, {}, {}});
        signal = design.AddNetClass({0, "SIGNAL", {sig}, {}, {}});
        design.AddClassToClass({power, signal, {{0, "Clearance", "12mil", "", "", 1}}, {}});
        design.AddRoom({0, "ANALOG", 0, 0, 100, 100, 1, {design.FindComponentSerial("U1")}, {}});
    }

    Answer Call(const char* command, std::vector<Param> params, int replyId, std::uint32_t connection = 1)
    {
        ParameterBlock request;
        ParameterBlock reply;
        for (const Param& p : params)
            request.AddItem(p.id, p.bytes.data(), static_cast<int>(p.bytes.size()));
        Answer answer;
        answer.status = server.Handle(connection, command, request, reply);
        answer.count = reply.GetCount();
        const int index = reply.FindItem(replyId);
        const int length = index >= 0 ? reply.GetItemLengthAt(index) : 0;
        if (length > 0) {
            answer.record.resize(static_cast<std::size_t>(length));
            reply.GetItem(replyId, answer.record.data(), length);
        }
        return answer;
    }

    // Walks a family to its end: the records in order, and the status that ended it.
    std::vector<std::string> Walk(const std::string& family, std::vector<Param> keys, const Param& record,
                                  int* end, std::uint32_t connection = 1)
    {
        std::vector<std::string> records;
        std::vector<Param> first = keys;
        if (!record.bytes.empty())
            first.push_back(record);
        Answer answer = Call(("ZUB_TGetFirst" + family).c_str(), first, record.id, connection);
        while (answer.status == 0 && records.size() < 100) {
            records.push_back(answer.record);
            std::vector<Param> next;
            if (!record.bytes.empty())
                next.push_back(record);
            answer = Call(("ZUB_TGetNext" + family).c_str(), next, record.id, connection);
        }
        *end = answer.status;
        return records;
    }

    HostDesign design;
    HostDesignServer server;
    std::int32_t gnd = 0;
    std::int32_t vcc = 0;
    std::int32_t sig = 0;
    std::int32_t power = 0;
    std::int32_t signal = 0;
};

const Param kAttribute = Record(2, 1212);
const Param kLayer = Record(20, 148);
const Param kNet = Record(27, 116);
const Param kComponent = Record(8, 932);
const Param kItem {19, ""};

// Every walk family: how many records it gives for this design and the status that
// ends it; a next after the end answers the end again.
TEST_F(HostDesignServerTest, WalksEndWithTheirFamilysStatus)
{
    struct Case {
        const char* family;
        std::vector<Param> keys;
        Param record;
        std::size_t count;
        int end;
    };
    const Case kCases[] = {
        {"DesignAttribute", {}, kAttribute, 0, ZubNoMoreItems},
        {"Grid", {}, Record(17, 260), 2, ZubNoMoreItems},
        {"Layer", {}, kLayer, 3, ZubNoMoreLayers},
        {"LayerAttribute", {Int(21, 1)}, kAttribute, 1, ZubNoMoreItems},
        {"LayerItem", {Int(21, 1)}, kItem, 5, ZubNoMoreItems},
        {"LayerItem", {Int(21, 0)}, kItem, 4, ZubNoMoreItems},
        {"PolyPoint", {Int(43, 1)}, Record(44, 320), 3, ZubNoMoreItems},
        {"CompAttribute", {Text(49, "U1")}, kAttribute, 1, ZubNoMoreItems},
        {"CompGraphic", {Text(49, "U1")}, Record(72, 112), 1, ZubNoMoreItems},
        {"CompGraphicPad", {Text(49, "U1"), Text(73, "Default")}, Record(34, 484), 2, ZubNoMoreItems},
        {"CompGraphicItem", {Text(49, "U1"), Text(73, "Default")}, kItem, 1, ZubNoMoreItems},
        {"CompPin", {Text(49, "U1")}, Record(40, 496), 1, ZubNoMoreItems},
        {"CompPad", {Text(49, "U1")}, Record(34, 484), 2, ZubNoMoreItems},
        {"NetAttribute", {Int(31, 1)}, kAttribute, 1, ZubNoMoreItems},
        {"NetLayerRuleLayerName", {Int(31, 3)}, kLayer, 1, ZubNoMoreItems},
        {"NetLayerRule", {Int(31, 3), Text(22, "top")}, kAttribute, 1, ZubNoMoreItems},
        {"Net", {}, kNet, 3, ZubNoMoreNets},
        {"NetItem", {Int(31, 1)}, kItem, 3, ZubNoMoreItems},
        {"Component", {}, kComponent, 2, ZubNoMoreItems},
        {"NetClass", {}, Record(28, 108), 2, ZubNoMoreNetClasses},
        {"NetClassNet", {Int(29, 1)}, kNet, 2, ZubNoMoreNets},
        {"NetClassAttribute", {Int(29, 1)}, kAttribute, 0, ZubNoMoreItems},
        {"ClassToClass", {}, Record(5, 208), 1, ZubNoMoreClassToClassRules},
        {"ClassToClassAttribute", {Int(6, 2), Int(7, 1)}, kAttribute, 1, ZubNoMoreItems},
        {"Room", {}, Record(50, 164), 1, ZubNoMoreRooms},
        {"IncludedRoomComponent", {Int(51, 1)}, kComponent, 1, ZubNoMoreItems},
        {"RoomAttribute", {Int(51, 1)}, kAttribute, 0, ZubNoMoreItems},
    };
    for (const Case& c : kCases) {
        int end = 0;
        const auto records = Walk(c.family, c.keys, c.record, &end);
        EXPECT_EQ(records.size(), c.count) << c.family;
        EXPECT_EQ(end, c.end) << c.family;
        std::vector<Param> next;
        if (!c.record.bytes.empty())
            next.push_back(c.record);
        EXPECT_EQ(Call(("ZUB_TGetNext" + std::string(c.family)).c_str(), next, 0).status, c.end) << c.family;
        // A next on a connection that never began the walk.
        EXPECT_EQ(Call(("ZUB_TGetNext" + std::string(c.family)).c_str(), next, 0, 99).status, ZubGetFirstNotCalled)
            << c.family;
    }
}

// Keys that name nothing answer a status and start no walk.
TEST_F(HostDesignServerTest, UnknownKeysAndCommands)
{
    struct Case {
        const char* command;
        std::vector<Param> params;
        int status;
    };
    const Case kCases[] = {
        {"ZUB_TGetNetById", {Int(31, 77), kNet}, ZubNetNotFound},
        {"ZUB_TGetNetByName", {Text(32, "NOPE"), kNet}, ZubNetNotFound},
        {"ZUB_TGetFirstNetItem", {Int(31, 77)}, ZubNetNotFound},
        {"ZUB_TGetFirstLayerItem", {Int(21, 9)}, ZubInvalidLayer},
        {"ZUB_TGetFirstCompAttribute", {Text(49, "U9"), kAttribute}, ZubComponentNotFound},
        {"ZUB_TGetFirstNetClassNet", {Int(29, 9), kNet}, ZubNetClassNotFound},
        {"ZUB_TGetFirstIncludedRoomComponent", {Int(51, 9), kComponent}, ZubRoomNotFound},
        {"ZUB_TGetFirstClassToClassAttribute", {Int(6, 1), Int(7, 1), kAttribute}, ZubClassToClassNotFound},
        {"ZUB_TGetFirstNetLayerRule", {Int(31, 3), Text(22, "Bottom"), kAttribute}, ZubInvalidLayerName},
        {"ZUB_TGetPadStyle", {Int(54, 9), Record(36, 136)}, ZubInvalidPadstyle},
        {"ZUB_TGetPadShapeByLayer", {Int(54, 1), Int(21, 2), Record(35, 44)}, ZubNoMoreItems},
        {"ZUB_TGetCompGraphicByOrientation", {Text(49, "U1"), Int(74, 3), Record(72, 112)}, ZubItemNotFound},
        {"ZUB_TGetFirstNetAttribute", {kAttribute}, ZubBadInput},
        {"ZUB_TGetFirstVia", {}, ZubIllegalOperation},
    };
    for (const Case& c : kCases) {
        const Answer answer = Call(c.command, c.params, 0);
        EXPECT_EQ(answer.status, c.status) << c.command;
        EXPECT_EQ(answer.count, 0) << c.command;
    }
}

// Records carry each field at the place clients read it (offsets typed from the record
// layouts), and the rest is zero.
TEST_F(HostDesignServerTest, RecordsHoldTheirFieldsAtTheirOffsets)
{
    const Answer info = Call("ZUB_TGetDesignInfo", {Record(14, 856)}, 14);
    ASSERT_EQ(info.status, 0);
    EXPECT_EQ(TextAt(info.record, 0), "C:\\boards\\test.pcb");
    EXPECT_EQ(WordAt(info.record, 800), 1000000);
    EXPECT_EQ(WordAt(info.record, 804), 800000);
    EXPECT_EQ(WordAt(info.record, 832), 1);
    EXPECT_EQ(WordAt(info.record, 836), 2);
    EXPECT_EQ(WordAt(info.record, 852), 1);

    const Answer net = Call("ZUB_TGetNetById", {Int(31, sig), kNet}, 27);
    ASSERT_EQ(net.status, 0);
    ASSERT_EQ(net.record.size(), 116u);
    EXPECT_EQ(WordAt(net.record, 0), sig);
    EXPECT_EQ(TextAt(net.record, 4), "SIG");
    EXPECT_EQ(WordAt(net.record, 108), 4321);
    EXPECT_EQ(net.record.find_first_not_of('\0', 8), 108u);

    const Answer component = Call("ZUB_TGetFirstComponent", {kComponent}, 8);
    ASSERT_EQ(component.status, 0);
    EXPECT_EQ(WordAt(component.record, 0), 4);
    EXPECT_EQ(TextAt(component.record, 4), "U1");
    EXPECT_EQ(TextAt(component.record, 104), "LM324");
    EXPECT_EQ(WordAt(component.record, 660), 1000);
    EXPECT_EQ(WordAt(component.record, 664), 2000);
    EXPECT_EQ(WordAt(component.record, 688), 2);
    EXPECT_EQ(TextAt(component.record, 728), "Default");

    const Answer pad = Call("ZUB_TGetFirstCompPad", {Text(49, "U1"), Record(34, 484)}, 34);
    ASSERT_EQ(pad.status, 0);
    EXPECT_EQ(WordAt(pad.record, 104), 1);
    EXPECT_EQ(WordAt(pad.record, 108), 1100);
    EXPECT_EQ(WordAt(pad.record, 132), gnd);
    EXPECT_EQ(TextAt(pad.record, 156), "1");
    EXPECT_EQ(WordAt(pad.record, 264), 1);

    const Answer attribute = Call("ZUB_TGetFirstNetAttribute", {Int(31, gnd), kAttribute}, 2);
    ASSERT_EQ(attribute.status, 0);
    EXPECT_GT(WordAt(attribute.record, 0), 0);
    EXPECT_EQ(TextAt(attribute.record, 4), "Width");
    EXPECT_EQ(TextAt(attribute.record, 104), "10mil");
    EXPECT_EQ(WordAt(attribute.record, 1128), 5);
    EXPECT_EQ(WordAt(attribute.record, 1132), 5);
    EXPECT_EQ(WordAt(attribute.record, 1208), 1);

    const Answer shape = Call("ZUB_TGetPadShapeByLayer", {Int(54, 1), Int(21, 1), Record(35, 44)}, 35);
    ASSERT_EQ(shape.status, 0);
    EXPECT_EQ(WordAt(shape.record, 12), 1);
    EXPECT_EQ(WordAt(shape.record, 20), 1500);
    EXPECT_EQ(WordAt(shape.record, 24), 1600);

    const Answer pair = Call("ZUB_TGetFirstClassToClass", {Record(5, 208)}, 5);
    EXPECT_EQ(WordAt(pair.record, 0), power);
    EXPECT_EQ(WordAt(pair.record, 4), signal);
    EXPECT_EQ(TextAt(pair.record, 8), "POWER");
    EXPECT_EQ(TextAt(pair.record, 108), "SIGNAL");
}

// An item travels as its object type, then its member: a copper line with its width,
// ends and layer; a from-to as a line of kind 6; a component of layer 0 as its record.
TEST_F(HostDesignServerTest, ItemsTravelAsObjectTypeAndMember)
{
    int end = 0;
    const auto items = Walk("NetItem", {Int(31, gnd)}, kItem, &end);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(WordAt(items[0], 0), 5);
    EXPECT_EQ(items[0].size(), 4u + 60u);
    EXPECT_EQ(WordAt(items[0], 4 + 8), 300);
    EXPECT_EQ(WordAt(items[0], 4 + 12), 10);
    EXPECT_EQ(WordAt(items[0], 4 + 16), 20);
    EXPECT_EQ(WordAt(items[0], 4 + 20), 30);
    EXPECT_EQ(WordAt(items[0], 4 + 24), 40);
    EXPECT_EQ(WordAt(items[0], 4 + 48), 1);
    EXPECT_EQ(WordAt(items[1], 0), 6);
    EXPECT_EQ(WordAt(items[1], 4 + 12), 30);
    // The pad of U1 on GND: object type 3, pad member with its net id at 132.
    EXPECT_EQ(WordAt(items[2], 0), 3);
    EXPECT_EQ(WordAt(items[2], 4 + 132), gnd);

    const auto board = Walk("LayerItem", {Int(21, 0)}, kItem, &end);
    ASSERT_EQ(board.size(), 4u);
    EXPECT_EQ(WordAt(board[0], 0), 9);
    EXPECT_EQ(TextAt(board[0], 4 + 4), "U1");
    EXPECT_EQ(WordAt(board[2], 0), 3);
    EXPECT_EQ(TextAt(board[2], 4 + 156), "MH1");
    EXPECT_EQ(WordAt(board[3], 0), 21);
}

// Items of the other kinds travel with their own object type, so a client meets the
// whole type mapping: a point (48) keeps its location, the rest a zero member.
TEST_F(HostDesignServerTest, OtherKindsTravelWithTheirObjectTypes)
{
    const std::int32_t kTypes[] = {2, 39, 16, 17, 18, 40, 48, 75, 58, 61, 62, 63, 64, 65, 66, 74, 13, 11, 4};
    for (const std::int32_t type : kTypes)
        design.AddItem(testsupport::OtherItem(2, type, {70, 80}));
    int end = 0;
    const auto items = Walk("LayerItem", {Int(21, 2)}, kItem, &end);
    ASSERT_EQ(items.size(), std::size(kTypes));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(WordAt(items[i], 0), kTypes[i]);
        ItemRecord record;
        EXPECT_TRUE(UnpackItemRecord(reinterpret_cast<const unsigned char*>(items[i].data()),
                                     static_cast<int>(items[i].size()), &record))
            << kTypes[i];
    }
    // Type 48 is a point: x and y at 4 and 8 of the 320-byte point member.
    EXPECT_EQ(items[6].size(), 4u + 320u);
    EXPECT_EQ(WordAt(items[6], 4 + 4), 70);
    EXPECT_EQ(WordAt(items[6], 4 + 8), 80);
    EXPECT_EQ(items[0].find_first_not_of('\0', 4), std::string::npos);
}

// A client of an older layout gets its record back at the length it sent.
TEST_F(HostDesignServerTest, RecordLengthIsEchoed)
{
    const Answer pad = Call("ZUB_TGetFirstCompPad", {Text(49, "U1"), Record(34, 380)}, 34);
    ASSERT_EQ(pad.status, 0);
    EXPECT_EQ(pad.record.size(), 380u);
    EXPECT_EQ(WordAt(pad.record, 108), 1100);
}

// Nested walks keep their own cursors, connections keep theirs, and an object deleted
// during a walk is passed over.
TEST_F(HostDesignServerTest, CursorsPerFamilyAndConnection)
{
    ASSERT_EQ(Call("ZUB_TGetFirstNet", {kNet}, 27).status, 0);
    ASSERT_EQ(Call("ZUB_TGetFirstNetItem", {Int(31, gnd)}, 19).status, 0);
    ASSERT_EQ(Call("ZUB_TGetFirstNet", {kNet}, 27, 2).status, 0);
    // Connection 2 is one net ahead of connection 1 after this.
    ASSERT_EQ(WordAt(Call("ZUB_TGetNextNet", {kNet}, 27, 2).record, 0), vcc);
    EXPECT_EQ(WordAt(Call("ZUB_TGetNextNetItem", {}, 19).record, 0), 6);
    design.nets.erase(vcc);
    EXPECT_EQ(WordAt(Call("ZUB_TGetNextNet", {kNet}, 27).record, 0), sig);
    EXPECT_EQ(WordAt(Call("ZUB_TGetNextNet", {kNet}, 27, 2).record, 0), sig);
    EXPECT_EQ(Call("ZUB_TGetNextNet", {kNet}, 27).status, ZubNoMoreNets);
    server.ForgetConnection(1);
    EXPECT_EQ(Call("ZUB_TGetNextNet", {kNet}, 27).status, ZubGetFirstNotCalled);
}

// Reference designators, layer and net names are found whatever their case.
TEST_F(HostDesignServerTest, LookupsIgnoreCase)
{
    EXPECT_EQ(Call("ZUB_TGetFirstCompAttribute", {Text(49, "u1"), kAttribute}, 2).status, 0);
    EXPECT_EQ(WordAt(Call("ZUB_TGetNetByName", {Text(32, "vcc"), kNet}, 27).record, 0), vcc);
    EXPECT_EQ(Call("ZUB_TGetFirstNetLayerRule", {Int(31, sig), Text(22, "TOP"), kAttribute}, 2).status, 0);
}

// Attributes: an added one gets the host's id whatever it came with, a name is taken
// once per owner, a modify finds the attribute by the host's id, a delete by id or name.
TEST_F(HostDesignServerTest, AttributeChanges)
{
    const Param added = Record(2, 1212, {{0, -1}, {1208, 1}}, {{4, "Length"}, {104, "2in"}});
    const Answer add = Call("ZUB_TAddNetAttribute", {Int(31, vcc), added}, 2);
    ASSERT_EQ(add.status, 0);
    const std::int32_t id = WordAt(add.record, 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(Call("ZUB_TAddNetAttribute", {Int(31, vcc), added}, 2).status, ZubDuplicateAttribute);
    EXPECT_EQ(Call("ZUB_TAddNetAttribute", {Int(31, 99), added}, 2).status, ZubNetNotFound);

    const Param changed = Record(2, 1212, {{0, id}}, {{4, "Length"}, {104, "3in"}});
    ASSERT_EQ(Call("ZUB_TModifyNetAttribute", {Int(31, vcc), changed}, 2).status, 0);
    EXPECT_EQ(design.nets[vcc].attributes.at(0).value, "3in");
    const Param stranger = Record(2, 1212, {{0, id + 100}}, {{4, "Length"}, {104, "4in"}});
    EXPECT_EQ(Call("ZUB_TModifyNetAttribute", {Int(31, vcc), stranger}, 2).status, ZubItemNotFound);

    const Param byName = Record(2, 1212, {{0, -1}}, {{4, "LENGTH"}});
    ASSERT_EQ(Call("ZUB_TDeleteNetAttribute", {Int(31, vcc), byName}, 2).status, 0);
    EXPECT_TRUE(design.nets[vcc].attributes.empty());

    // A layer rule is made by its first attribute and goes with its last.
    const Param rule = Record(2, 1212, {{0, -1}}, {{4, "Width"}, {104, "9mil"}});
    ASSERT_EQ(Call("ZUB_TAddClassToClassLayerRule", {Int(6, signal), Int(7, power), Text(22, "Bottom"), rule}, 2).status, 0);
    int end = 0;
    EXPECT_EQ(Walk("ClassToClassLayerRuleLayerName", {Int(6, power), Int(7, signal)}, kLayer, &end).size(), 1u);
    EXPECT_EQ(Call("ZUB_TAddNetLayerRule", {Int(31, vcc), Text(22, "Inner9"), rule}, 2).status, ZubInvalidLayerName);
    ASSERT_EQ(Call("ZUB_TDeleteClassToClassLayerRule", {Int(6, power), Int(7, signal), Text(22, "bottom"), rule}, 2).status, 0);
    EXPECT_TRUE(design.classToClass.begin()->second.layerRules.empty());

    ASSERT_EQ(Call("ZUB_TAddDesignAttribute", {rule}, 2).status, 0);
    EXPECT_EQ(design.attributes.size(), 1u);
}

TEST_F(HostDesignServerTest, NetClassClassPairAndRoomChanges)
{
    const Answer created = Call("ZUB_TCreateNetClass", {Record(28, 108, {{0, -1}}, {{4, "HIGHSPEED"}})}, 28);
    ASSERT_EQ(created.status, 0);
    const std::int32_t id = WordAt(created.record, 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(Call("ZUB_TCreateNetClass", {Record(28, 108, {}, {{4, "power"}})}, 28).status, ZubNetClassExists);

    ASSERT_EQ(Call("ZUB_TAddNetClassNet", {Int(29, id), Record(27, 116, {{0, sig}})}, 27).status, 0);
    EXPECT_EQ(design.netClasses[id].nets, std::vector<std::int32_t> {sig});
    EXPECT_EQ(Call("ZUB_TDeleteNetClassNet", {Int(29, id), Record(27, 116, {{0, gnd}})}, 27).status, ZubNetNotFound);

    ASSERT_EQ(Call("ZUB_TCreateClassToClass", {Record(5, 208, {{0, id}, {4, power}})}, 5).status, 0);
    EXPECT_EQ(Call("ZUB_TCreateClassToClass", {Record(5, 208, {{0, power}, {4, id}})}, 5).status,
              ZubDuplicateClassToClassName);
    EXPECT_EQ(Call("ZUB_TCreateClassToClass", {Record(5, 208, {{0, 40}, {4, power}})}, 5).status, ZubInvalidNetClassId);
    // Deleting a class takes its class pairs with it.
    ASSERT_EQ(Call("ZUB_TDeleteNetClass", {Record(28, 108, {{0, id}})}, 28).status, 0);
    EXPECT_EQ(design.classToClass.size(), 1u);
    EXPECT_EQ(Call("ZUB_TDeleteNetClass", {Record(28, 108, {{0, id}})}, 28).status, ZubNetClassNotFound);

    const Param r1 = Record(8, 932, {}, {{4, "r1"}});
    ASSERT_EQ(Call("ZUB_TAddIncludedRoomComponent", {Int(51, 1), r1}, 8).status, 0);
    EXPECT_EQ(design.rooms[1].components.size(), 2u);
    ASSERT_EQ(Call("ZUB_TDeleteIncludedRoomComponent", {Int(51, 1), Record(8, 932, {}, {{4, "U1"}})}, 8).status, 0);
    EXPECT_EQ(design.rooms[1].components, std::vector<std::int32_t> {design.FindComponentSerial("R1")});
    EXPECT_EQ(Call("ZUB_TAddIncludedRoomComponent", {Int(51, 1), Record(8, 932, {}, {{4, "Q7"}})}, 8).status,
              ZubComponentNotFound);
}

// Modify takes fixed, location, graphic and the orientation byte; rotate and flip move
// the component and its pads about the reference point; delete takes its pads off
// their nets and the component out of its rooms.
TEST_F(HostDesignServerTest, ComponentChanges)
{
    const Param modified = Record(8, 932, {{660, 3000}, {664, 4000}, {720, 1}, {928, 0x101}, {684, 450}},
                                  {{4, "U1"}, {728, "Rotated"}});
    const Answer modify = Call("ZUB_TModifyComponent", {modified}, 8);
    ASSERT_EQ(modify.status, 0);
    HostComponent& u1 = *design.FindComponent("U1");
    EXPECT_EQ(u1.x, 3000);
    EXPECT_EQ(u1.y, 4000);
    EXPECT_EQ(u1.fixed, 1);
    EXPECT_EQ(u1.graphicName, "Rotated");
    EXPECT_EQ(u1.orientationGraphics, 1);
    EXPECT_EQ(u1.rotation, 0);
    EXPECT_EQ(design.items[u1.pads[0]].x1, 3100);

    const Param point = Record(10, 8, {{0, 3000}, {4, 4000}});
    ASSERT_EQ(Call("ZUB_TRotateComponent", {Int(0, -900), point, Record(8, 932, {}, {{4, "U1"}})}, 8).status, 0);
    EXPECT_EQ(u1.rotation, 2700);
    EXPECT_EQ(design.items[u1.pads[0]].x1, 3000);
    EXPECT_EQ(design.items[u1.pads[0]].y1, 3900);

    ASSERT_EQ(Call("ZUB_TFlipComponent", {Record(10, 8, {{0, 2000}}), Record(8, 932, {}, {{4, "U1"}})}, 8).status, 0);
    EXPECT_EQ(u1.x, 1000);
    EXPECT_EQ(u1.flipped, 1);

    const Param placed = Record(8, 932, {{0, 9}, {660, 10}, {664, 20}}, {{4, "Q1"}, {104, "BC847"}});
    ASSERT_EQ(Call("ZUB_TPlaceComponent", {placed}, 8).status, 0);
    EXPECT_EQ(Call("ZUB_TPlaceComponent", {placed}, 8).status, ZubDuplicateRefdes);
    EXPECT_EQ(design.FindComponent("Q1")->typeName, "BC847");

    ASSERT_EQ(Call("ZUB_TDeleteComponent", {Record(8, 932, {}, {{4, "U1"}})}, 8).status, 0);
    EXPECT_EQ(design.FindComponent("U1"), nullptr);
    EXPECT_TRUE(design.rooms[1].components.empty());
    int end = 0;
    EXPECT_EQ(Walk("NetItem", {Int(31, vcc)}, kItem, &end).size(), 0u);
    EXPECT_EQ(Call("ZUB_TDeleteComponent", {Record(8, 932, {}, {{4, "U1"}})}, 8).status, ZubComponentNotFound);
}

// A component read by its reference designator: found whatever the letters' case, with
// its record as the walk gives it and as the design holds it now; an unknown or empty
// designator answers 32215 and no record.
TEST_F(HostDesignServerTest, AComponentIsReadByItsReferenceDesignator)
{
    struct Case {
        const char* key;
        int status;
        const char* refDes;
        std::int32_t x;
    };
    const Case kCases[] = {
        {"U1", 0, "U1", 1000}, {"u1", 0, "U1", 1000}, {"r1", 0, "R1", 0},
        {"U9", ZubComponentNotFound, "", 0}, {"U", ZubComponentNotFound, "", 0}, {"", ZubComponentNotFound, "", 0},
    };
    for (const Case& c : kCases) {
        const Answer answer = Call("ZUB_TGetCompByRefDes", {Text(49, c.key), kComponent}, 8);
        EXPECT_EQ(answer.status, c.status) << c.key;
        if (c.status != 0) {
            EXPECT_EQ(answer.count, 0) << c.key;
            continue;
        }
        ASSERT_EQ(answer.record.size(), 932u) << c.key;
        EXPECT_EQ(TextAt(answer.record, 4), c.refDes) << c.key;
        EXPECT_EQ(WordAt(answer.record, 660), c.x) << c.key;
    }
    const Answer u1 = Call("ZUB_TGetCompByRefDes", {Text(49, "U1"), kComponent}, 8);
    EXPECT_EQ(u1.record, Call("ZUB_TGetFirstComponent", {kComponent}, 8).record) << "the walk's record";
    EXPECT_EQ(Call("ZUB_TGetCompByRefDes", {kComponent}, 8).status, ZubBadInput) << "no designator";

    design.FindComponent("U1")->x = 7000;
    EXPECT_EQ(WordAt(Call("ZUB_TGetCompByRefDes", {Text(49, "U1"), kComponent}, 8).record, 660), 7000);
}

// The dump names every object and what a change did to it.
TEST_F(HostDesignServerTest, DumpShowsChanges)
{
    ASSERT_EQ(Call("ZUB_TAddRoomAttribute", {Int(51, 1), Record(2, 1212, {{0, -1}}, {{4, "Height"}, {104, "5mm"}})}, 2).status, 0);
    const std::string dump = design.Dump();
    EXPECT_NE(dump.find("room 1 \"ANALOG\" 0,0 100,100 side 1 components U1\n  attribute"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Height\" = \"5mm\""), std::string::npos);
    EXPECT_NE(dump.find("net 1 \"GND\" length 0\n"), std::string::npos);
    EXPECT_NE(dump.find("classtoclass 1 2\n"), std::string::npos);
}

// A component is found by its reference designator whatever the case, and only while
// it is there: a deleted one is gone, one added again under the name in another case is
// the new one, and a copy of the design finds its own components.
TEST(HostDesignComponentsTest, FoundByNameWhileThere)
{
    HostDesign design;
    HostComponent u1;
    u1.refDes = "U1";
    HostComponent r7;
    r7.refDes = "r7";
    const std::int32_t first = design.AddComponent(u1);
    const std::int32_t second = design.AddComponent(r7);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_EQ(design.AddComponent(u1), 0);
    const HostDesign copy = design;

    struct Case {
        const char* name;
        std::int32_t serial;
    };
    for (const Case& c : {Case {"U1", first}, Case {"u1", first}, Case {"R7", second}, Case {"r7", second},
                          Case {"U", 0}, Case {"U1 ", 0}, Case {"", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(design.FindComponentSerial(c.name), c.serial);
    }

    design.DeleteComponent(first);
    EXPECT_EQ(design.FindComponentSerial("U1"), 0);
    EXPECT_EQ(design.FindComponent("u1"), nullptr);
    u1.refDes = "u1";
    const std::int32_t again = design.AddComponent(u1);
    ASSERT_NE(again, 0);
    EXPECT_NE(again, first);
    EXPECT_EQ(design.FindComponentSerial("U1"), again);
    EXPECT_EQ(design.FindComponent("U1")->refDes, "u1");
    EXPECT_EQ(design.FindComponentSerial("R7"), second);

    EXPECT_EQ(copy.FindComponentSerial("u1"), first);
    EXPECT_EQ(copy.FindComponentSerial("R7"), second);
}

// A net is found by its name in any letter case, however the nets came: generated,
// added, given a new name in place, or taken out and put in by a test.
TEST(HostDesignNetsTest, FoundByNameWhileThere)
{
    HostDesign design = testsupport::GenerateDesign(4, 30, 100);
    EXPECT_EQ(design.FindNetByName("n7")->id, 7);
    HostNet added;
    added.name = "Clk";
    const std::int32_t clk = design.AddNet(added);
    ASSERT_EQ(clk, 31);
    EXPECT_EQ(design.AddNet(added), 0);
    EXPECT_EQ(design.FindNetByName("CLK")->id, clk);
    EXPECT_EQ(design.FindNetByName("N30")->id, 30);
    EXPECT_EQ(design.FindNetByName("N31"), nullptr);
    EXPECT_EQ(design.FindNetByName("N"), nullptr);
    EXPECT_EQ(design.FindNetByName(""), nullptr);

    design.nets[7].name = "RESET";
    EXPECT_EQ(design.FindNetByName("N7"), nullptr);
    EXPECT_EQ(design.FindNetByName("reset")->id, 7);
    // Of two nets of one name the first in id order is found.
    design.nets[3].name = "reset";
    EXPECT_EQ(design.FindNetByName("Reset")->id, 3);

    design.nets.erase(clk);
    design.nets.emplace(40, HostNet {40, "DATA", 0, 0, {}, {}, {}});
    EXPECT_EQ(design.FindNetByName("clk"), nullptr);
    EXPECT_EQ(design.FindNetByName("data")->id, 40);
    design.nets.emplace(2000, HostNet {2000, "LATE", 0, 0, {}, {}, {}});
    EXPECT_EQ(design.FindNetByName("late")->id, 2000);
    EXPECT_EQ(design.FindNetByName("N12")->id, 12);
}

// The generated design has the counts asked for and walks like any other.
TEST(HostDesignGeneratorTest, CountsAndShape)
{
    HostDesign design = testsupport::GenerateDesign(40, 30, 400);
    EXPECT_EQ(design.components.size(), 40u);
    EXPECT_EQ(design.nets.size(), 30u);
    EXPECT_EQ(design.items.size(), 400u);
    std::size_t inNets = 0;
    for (const auto& [id, net] : design.nets) {
        EXPECT_FALSE(net.items.empty()) << net.name;
        inNets += net.items.size();
    }
    // Everything but the board outline's four lines belongs to a net.
    EXPECT_EQ(inNets, 396u);
    EXPECT_EQ(design.Dump(), testsupport::GenerateDesign(40, 30, 400).Dump());
}

// Up to 2,500 components the board is 50 columns wide; a larger one grows as a square, and
// every component lies inside the design's extent.
TEST(HostDesignGeneratorTest, LargeBoardsGrowAsASquare)
{
    struct Case {
        int components;
        std::int32_t width, height;
    };
    // Columns and rows of 2.5 mm (250000 units) and one free pitch on each side.
    const Case cases[] = {
        {500, 13000000, 3000000},
        {2000, 13000000, 10500000},
        {8000, 23000000, 22750000},
        {20000, 36000000, 35750000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        HostDesign design = testsupport::GenerateDesign(c.components, 10, 0);
        EXPECT_EQ(design.info.width, c.width);
        EXPECT_EQ(design.info.height, c.height);
        ASSERT_EQ(design.components.size(), static_cast<std::size_t>(c.components));
        for (const auto& [serial, component] : design.components) {
            EXPECT_TRUE(component.x > 0 && component.x < c.width && component.y > 0 && component.y < c.height)
                << component.refDes;
        }
    }
}

// Small and lopsided counts make a design too: nets without pads get lines of their own,
// and a design of fewer items than its pads and outline keeps those.
TEST(HostDesignGeneratorTest, SmallCounts)
{
    struct Case {
        int components, nets, items;
        std::size_t expectedItems;
    };
    // One component has two pads; every design has the four lines of its outline.
    const Case cases[] = {
        {0, 0, 0, 4}, {1, 3, 1, 6}, {1, 3, 40, 40}, {0, 5, 20, 20}, {3, 0, 50, 4 + 2 + 3 + 4}, {2, 1, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.components << " " << c.nets << " " << c.items);
        EXPECT_EQ(testsupport::GeneratedDesignProblem(c.components, c.nets, c.items), "");
        HostDesign design = testsupport::GenerateDesign(c.components, c.nets, c.items);
        EXPECT_EQ(design.components.size(), static_cast<std::size_t>(c.components));
        EXPECT_EQ(design.nets.size(), static_cast<std::size_t>(c.nets));
        EXPECT_EQ(design.items.size(), c.expectedItems);
        for (const auto& [serial, item] : design.items) {
            EXPECT_GT(item.x1, 0);
            EXPECT_GT(item.y1, 0);
        }
    }
}

// Counts whose design would not fit the host's 32-bit coordinates are refused, with the
// reason; the largest allowed ones keep every coordinate in range.
TEST(HostDesignGeneratorTest, CountsOutOfBounds)
{
    EXPECT_EQ(testsupport::GeneratedDesignProblem(-1, 0, 0), "the counts cannot be negative");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(0, 0, -5), "the counts cannot be negative");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(100001, 10, 10), "at most 100000 components");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(1, 1000001, 10), "at most 1000000 nets");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(1, 100, 1000001), "at most 1000000 items");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(1, 1, 100001), "at most 100000 items per net");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(1, 1, 100000), "");
    EXPECT_EQ(testsupport::GeneratedDesignProblem(100000, 1000000, 1000000), "");

    // One net carries all the lines: the last one ends far right, still in range.
    HostDesign design = testsupport::GenerateDesign(1, 1, 100000);
    std::int32_t right = 0;
    for (const auto& [serial, item] : design.items)
        right = std::max({right, item.x1, item.x2});
    EXPECT_GT(right, 100000 / 2 * 5000);
}

}  // namespace
