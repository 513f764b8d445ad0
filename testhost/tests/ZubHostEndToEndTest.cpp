// The host program serving the small fixture, and a client in this process that walks
// it over the channel and changes it.
#include "Zub32/Zub32.h"
#include "protocol/CmnZubUtils.h"
#include "protocol/ItemRecord.h"
#include "protocol/ZubStatus.h"
#include "testhost/HostDesign.h"
#include "testhost/program/DesignFixture.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::HostDesign;

// TESTHOST_FIXTURE_DIR is a string literal defined by the build, so the fixture is found whatever
// the working directory is.
const std::string kSmallBoard = std::string(TESTHOST_FIXTURE_DIR) + "/small-board.json";

// The host program, started with an argument vector; its standard output and error go
// to `output`.
class HostProgram : public testsupport::HostProgram {
public:
    // The base is written with its namespace because this class has the same name. The path of the
    // program comes from the build.
    HostProgram(const std::vector<std::string>& arguments, const std::string& output)
        : testsupport::HostProgram(ZUBHOST_PROGRAM_PATH, arguments, output)
    {
    }
};

// Reads in binary, so the text is compared byte for byte. A file that cannot be opened gives an
// empty string and no error, and then the check on its contents fails. Output is complete only
// once End has returned.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ZubHostEndToEndTest : public testing::Test {
protected:
    // A host that hangs would block the client's calls or End forever. After 120 seconds SIGALRM
    // ends the whole test process instead.
    void SetUp() override { alarm(120); }
    // Cancels the pending alarm, which would otherwise run on into whatever follows this test.
    void TearDown() override { alarm(0); }

    // Each test gets its own fixture object, and so its own folder, which lets several tests use
    // the name host.txt. It outlives the host programs, which are locals of the test bodies.
    testsupport::TempDir folder;
};

TEST_F(ZubHostEndToEndTest, HelpAndBadArguments)
{
    HostProgram help({"--help"}, folder.File("help.txt"));
    EXPECT_EQ(help.End(), 0);
    const std::string usage = ReadFile(folder.File("help.txt"));
    EXPECT_NE(usage.find("usage: zubhost"), std::string::npos);
    EXPECT_NE(usage.find("--design FILE"), std::string::npos);

    HostProgram missing({"--design", folder.File("none.json")}, folder.File("missing.txt"));
    EXPECT_EQ(missing.End(), 1);
    EXPECT_NE(ReadFile(folder.File("missing.txt")).find("cannot open"), std::string::npos);

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the host is started on it. The kind "wire" is the bad value, and the message has
    // to give its place by the full path from the root.
    std::ofstream(folder.File("bad.json")) << R"({"nets": [{"name": "A", "items": [{"kind": "wire"}]}]})";
    HostProgram bad({"--design", folder.File("bad.json")}, folder.File("bad.txt"));
    EXPECT_EQ(bad.End(), 1);
    EXPECT_NE(ReadFile(folder.File("bad.txt")).find("nets[0].items[0].kind"), std::string::npos);

    // Each wrong command line ends at once with status 2, the reason and the usage.
    const struct {
        // Arguments are judged from the left: with "-v" before an incomplete "--generated", the
        // reason named is "-v".
        std::vector<std::string> arguments;
        // The text expected directly after "zubhost: ".
        const char* reason;
    } wrong[] = {
        {{"--colour"}, "unknown option \"--colour\""},
        {{"-v"}, "unknown option \"-v\""},
        {{"Tirvo Schematic", "-v", "--generated"}, "unknown option \"-v\""},
        {{"--generated", "Tirvo Schematic"}, "unexpected argument \"Tirvo Schematic\""},
        {{"Tirvo Schematic", "stray"}, "unexpected argument \"stray\""},
        {{""}, "unexpected argument \"\""},
        {{"--generated", "10", "20"}, "--generated takes three counts"},
        {{"--generated", "10", "20", "x"}, "--generated takes three counts"},
        {{"--generated", "10", "-20", "30"}, "--generated takes three counts"},
        {{"--generated", "1", "1", "200000"}, "--generated: at most 100000 items per net"},
        {{"--generated", "200000", "1", "1"}, "--generated: at most 100000 components"},
        {{"--design"}, "--design needs a value"},
    };
    // Numbers the output files, so that no case reads what an earlier one wrote.
    int n = 0;
    for (const auto& c : wrong) {
        const std::string output = folder.File("wrong" + std::to_string(n++) + ".txt");
        HostProgram program(c.arguments, output);
        EXPECT_EQ(program.End(), 2) << c.reason;
        const std::string text = ReadFile(output);
        // With a start position of 0, rfind can match only at the very beginning, so a result of 0
        // means that the output starts with the reason and nothing is printed before it.
        EXPECT_EQ(text.rfind(std::string("zubhost: ") + c.reason, 0), 0u) << text;
        EXPECT_NE(text.find("usage: zubhost"), std::string::npos) << c.reason;
    }
}

// A generated design of very few components and more nets than pads serves: the nets
// without pads have their lines too.
TEST_F(ZubHostEndToEndTest, SmallGeneratedDesignServes)
{
    HostProgram host({"Tirvo Schematic", "--generated", "1", "3", "40"}, folder.File("host.txt"));
    // The first argument names the window waited for here. The client must not connect earlier, as
    // the host may not be ready to answer. If the wait fails, the host's own output is shown.
    ASSERT_TRUE(host.WaitForWindow("Tirvo Schematic")) << ReadFile(folder.File("host.txt"));
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(0, 18000, "sch", &context), ZubStatusOk);
    std::vector<std::size_t> items;
    ItemRecord item;
    for (std::int32_t net = 1; net <= 3; ++net) {
        // The entry is made before the walk, so a net without items still counts as 0 and the
        // positions stay in step with the net ids. The expected 13, 12 and 11 are the 12, 11 and
        // 11 lines and from-tos plus one pad each for nets 1 and 2; net 3 has no pad.
        items.push_back(0);
        for (std::int32_t s = TGetFirstNetItem(&context, net, &item); s == 0; s = TGetNextNetItem(&context, &item))
            ++items.back();
    }
    // Two pads and 34 lines and from-tos, 12, 11 and 11 to the three nets.
    EXPECT_EQ(items, (std::vector<std::size_t> {13, 12, 11}));
    EXPECT_EQ(TCloseDesign(&context, ""), 0);
    // Status 0 means that the program caught the signal and ended by itself; End gives -1 for a
    // program that the signal killed.
    EXPECT_EQ(host.End(SIGINT), 0);
}

// A fixture whose net holds "Width" and "WIDTH" is served as a host holds it: the program
// starts, and a client's walk of the net's attributes answers both, each with its value.
TEST_F(ZubHostEndToEndTest, AttributesNamedAlikeButForLetterCaseAreServedBoth)
{
    const std::string fixture = folder.File("alike.json");
    // The two raw literals join into one JSON text with both attributes in the same net.
    std::ofstream(fixture) << R"({"nets": [{"id": 1, "name": "GND", "attributes": [)"
                              R"({"name": "Width", "value": "20mil", "unit": 1}, {"name": "WIDTH", "value": "21mil", "unit": 1}]}]})";
    HostProgram host({"--design", fixture}, folder.File("host.txt"));
    ASSERT_TRUE(host.WaitForWindow("Tirvo PCB")) << ReadFile(folder.File("host.txt"));
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(0, 18000, "", &context), ZubStatusOk);
    // Holds name and value together in the order of the walk. If names were matched without regard
    // to case, one entry would be lost or one would appear twice.
    std::vector<std::string> walked;
    AttributeRecord attribute;
    for (std::int32_t a = TGetFirstNetAttribute(&context, 1, &attribute); a == 0;
         a = TGetNextNetAttribute(&context, &attribute))
        walked.push_back(std::string(attribute.name) + "=" + attribute.value);
    EXPECT_EQ(walked, (std::vector<std::string> {"Width=20mil", "WIDTH=21mil"}));
    EXPECT_EQ(TCloseDesign(&context, ""), 0);
    EXPECT_EQ(host.End(SIGINT), 0);
}

// A client in another process than the host reads back the fixture's counts and values,
// changes the design, and the host's dump at its end shows the change.
TEST_F(ZubHostEndToEndTest, ClientWalksTheSmallBoard)
{
    // The same fixture loaded in this process, as the reference for what comes over the channel.
    // The literal values checked further on do not depend on it.
    HostDesign expected;
    std::string error;
    ASSERT_TRUE(testsupport::LoadDesignFixture(kSmallBoard, &expected, &error)) << error;

    // The host writes this file as it ends, so it is read only after End.
    const std::string dump = folder.File("dump.txt");
    HostProgram host({"--design", kSmallBoard, "--dump", dump}, folder.File("host.txt"));
    ASSERT_TRUE(host.WaitForWindow("Tirvo PCB"));
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(0, 18000, "", &context), ZubStatusOk);

    DesignInfoRecord info;
    ASSERT_EQ(TGetDesignInfo(&context, &info), 0);
    EXPECT_STREQ(info.designName, "C:\\boards\\small.pcb");
    EXPECT_EQ(info.workspaceWidth, 5080000);
    EXPECT_EQ(info.unit, 1);

    std::vector<std::string> layers;
    LayerRecord layer;
    // Declared outside the loop so that the code that ended the walk can be checked. A failed call
    // also stops the loop, and only ZubNoMoreLayers shows that the list was really finished.
    std::int32_t status = TGetFirstLayer(&context, &layer);
    for (; status == 0; status = TGetNextLayer(&context, &layer))
        layers.push_back(std::to_string(layer.id) + " " + layer.name + " " + std::to_string(layer.type));
    EXPECT_EQ(status, ZubNoMoreLayers);
    EXPECT_EQ(layers, (std::vector<std::string> {"1 Top 0", "2 Bottom 0", "3 Board 2", "4 GND Plane 1"}));

    // Every net with its length, attributes and items, in the fixture's order.
    std::size_t nets = 0;
    NetRecord net;
    for (status = TGetFirstNet(&context, &net); status == 0; status = TGetNextNet(&context, &net), ++nets) {
        const testsupport::HostNet* fixture = expected.FindNet(net.id);
        // ASSERT leaves the test here, since the lines below dereference the pointer.
        ASSERT_NE(fixture, nullptr) << net.id;
        EXPECT_EQ(fixture->name, net.name);
        EXPECT_EQ(fixture->copperLength, net.copperLength) << net.name;
        std::size_t attributes = 0;
        AttributeRecord attribute;
        // The counter is the index into the fixture's attributes. One attribute too many makes
        // at() throw, which fails the test; one too few shows in the count compared after the
        // loop.
        for (std::int32_t a = TGetFirstNetAttribute(&context, net.id, &attribute); a == 0;
             a = TGetNextNetAttribute(&context, &attribute), ++attributes)
            EXPECT_EQ(fixture->attributes.at(attributes).value, attribute.value);
        EXPECT_EQ(attributes, fixture->attributes.size());
        // The item walk runs inside the net walk without disturbing it.
        std::vector<std::int32_t> kinds;
        ItemRecord item;
        std::int32_t i = TGetFirstNetItem(&context, net.id, &item);
        for (; i == 0; i = TGetNextNetItem(&context, &item)) {
            // kinds has not grown yet for this item, so its size is the item's index: 0 for the
            // first, 1 for the second. The net lists serial numbers, and the item itself is looked
            // up by its serial.
            const testsupport::HostItem& line = expected.items.at(fixture->items.at(kinds.size()));
            kinds.push_back(item.kind);
            // Only these two kinds have their line fields compared. The others are checked by kind
            // and position through the list below.
            if (item.kind != ItemKindLine && item.kind != ItemKindFromTo)
                continue;
            EXPECT_EQ(item.line.width, line.width) << net.name;
            EXPECT_EQ(item.line.x1, line.x1) << net.name;
            EXPECT_EQ(item.line.y1, line.y1) << net.name;
            EXPECT_EQ(item.line.x2, line.x2) << net.name;
            EXPECT_EQ(item.line.y2, line.y2) << net.name;
            EXPECT_EQ(item.line.layerId, line.layerId) << net.name;
        }
        EXPECT_EQ(i, ZubNoMoreItems);
        std::vector<std::int32_t> fixtureKinds;
        // The fixture stores object types and the client receives item kinds, so the types are
        // translated before the comparison. Comparing whole lists also catches a walk that ended
        // early.
        for (const std::int32_t serial : fixture->items)
            fixtureKinds.push_back(ItemKindFromObjectType(expected.items.at(serial).objectType));
        EXPECT_EQ(kinds, fixtureKinds) << net.name;
    }
    EXPECT_EQ(status, ZubNoMoreNets);
    EXPECT_EQ(nets, expected.nets.size());
    // The net is called SIG1, so the lookup has to ignore letter case.
    ASSERT_EQ(TGetNetByName(&context, "sig1", &net), 0);
    // Only its copper line (type 5) counts, not the type-20 line.
    EXPECT_EQ(net.copperLength, 1270000);

    // One text for each component, as designator@x,y/pads: U1 at 1016000,1524000 with 3 pads gives
    // "U1@1016000,1524000/3".
    std::vector<std::string> components;
    ComponentRecord component;
    for (status = TGetFirstComponent(&context, &component); status == 0;
         status = TGetNextComponent(&context, &component))
        components.push_back(std::string(component.refDes) + "@" + std::to_string(component.x) + "," +
                             std::to_string(component.y) + "/" + std::to_string(component.padCount));
    // The component walk ends with the same code as the item walks, not with one of its own.
    EXPECT_EQ(status, ZubNoMoreItems);
    EXPECT_EQ(components, (std::vector<std::string> {"U1@1016000,1524000/3", "U2@3048000,2286000/2",
                                                     "R1@3556000,2286000/2", "C1@1270000,2032000/2"}));

    // One component read by its designator, in letters of another case; an unknown one
    // leaves the record as it was.
    ComponentRecord one;
    ASSERT_EQ(TGetCompByRefDes(&context, "u2", &one), 0);
    EXPECT_STREQ(one.refDes, "U2");
    EXPECT_EQ(one.x, 3048000);
    EXPECT_EQ(one.y, 2286000);
    EXPECT_EQ(TGetCompByRefDes(&context, "U9", &one), ZubComponentNotFound);
    EXPECT_STREQ(one.refDes, "U2");

    // Layer 0: the components, the free pad and the keepout.
    std::vector<std::int32_t> board;
    ItemRecord item;
    for (status = TGetFirstLayerItem(&context, 0, &item); status == 0; status = TGetNextLayerItem(&context, &item))
        board.push_back(item.kind);
    EXPECT_EQ(board, (std::vector<std::int32_t> {9, 9, 9, 9, 3, 21}));

    // The map sorts by class name, so the order in which the host lists the classes is not tested.
    // The order of the nets within a class is.
    std::map<std::string, std::vector<std::string>> classes;
    NetClassRecord netClass;
    for (status = TGetFirstNetClass(&context, &netClass); status == 0; status = TGetNextNetClass(&context, &netClass)) {
        // The lookup creates the entry, so a class without members would still appear, with an
        // empty list.
        std::vector<std::string>& members = classes[netClass.name];
        // This walk runs between two steps of the class walk, which has to keep its place
        // meanwhile. The net record is reused, as nothing needs its earlier contents.
        std::int32_t n = TGetFirstNetClassNet(&context, netClass.id, &net);
        for (; n == 0; n = TGetNextNetClassNet(&context, &net))
            members.push_back(net.name);
        EXPECT_EQ(n, ZubNoMoreNets);
        // The count in the class record must agree with the members actually walked.
        EXPECT_EQ(static_cast<std::size_t>(netClass.memberCount), members.size());
    }
    EXPECT_EQ(status, ZubNoMoreNetClasses);
    EXPECT_EQ(classes, (std::map<std::string, std::vector<std::string>> {{"POWER", {"GND", "VCC"}},
                                                                         {"SIGNAL", {"SIG1", "SIG2"}}}));
    ClassToClassRecord pair;
    ASSERT_EQ(TGetFirstClassToClass(&context, &pair), 0);
    EXPECT_STREQ(pair.netClassName1, "POWER");
    EXPECT_STREQ(pair.netClassName2, "SIGNAL");
    // The fixture has one pair, so the second call already answers the end code.
    EXPECT_EQ(TGetNextClassToClass(&context, &pair), ZubNoMoreClassToClassRules);

    std::vector<std::string> rooms;
    RoomRecord room;
    for (status = TGetFirstRoom(&context, &room); status == 0; status = TGetNextRoom(&context, &room)) {
        // The room's name followed by its components in walk order, such as "ANALOG U1 C1". The
        // inner walk must leave the outer one at its place.
        std::string line = room.name;
        for (std::int32_t c = TGetFirstIncludedRoomComponent(&context, room.id, &component); c == 0;
             c = TGetNextIncludedRoomComponent(&context, &component))
            line += std::string(" ") + component.refDes;
        rooms.push_back(line);
    }
    EXPECT_EQ(status, ZubNoMoreRooms);
    EXPECT_EQ(rooms, (std::vector<std::string> {"ANALOG U1 C1", "OUTPUT U2 R1"}));

    // A change: the new attribute comes back with the host's id.
    AttributeRecord added;
    // A negative start value, so a positive number afterwards can only have come back in the
    // reply.
    added.serialNumber = -1;
    std::strcpy(added.name, "Impedance");
    std::strcpy(added.value, "50ohm");
    // Net 4 is SIG2, the net under which the dump is searched for this attribute below.
    ASSERT_EQ(TAddNetAttribute(&context, 4, &added), 0);
    EXPECT_GT(added.serialNumber, 0);
    NetClassRecord created;
    // The fixture already has a class of this name, so the host has to refuse.
    std::strcpy(created.name, "POWER");
    EXPECT_EQ(TCreateNetClass(&context, &created), ZubNetClassExists);

    EXPECT_EQ(TCloseDesign(&context, ""), 0);
    // End returns once the host is gone, and by then the dump is written. Reading it earlier could
    // find it absent or incomplete.
    EXPECT_EQ(host.End(SIGTERM), 0);
    const std::string dumped = ReadFile(dump);
    // The serial number from the reply goes into the expected text, so the id told to the client
    // must be the one the host stored. The attribute has to stand directly below its net's line.
    EXPECT_NE(dumped.find("net 4 \"SIG2\" length 123456\n  attribute " + std::to_string(added.serialNumber) +
                          " \"Impedance\" = \"50ohm\""),
              std::string::npos)
        << dumped;
}

// The generated design loads and serves like a fixture.
TEST_F(ZubHostEndToEndTest, GeneratedDesignServes)
{
    HostProgram host({"Tirvo Schematic", "--generated", "30", "20", "300", "--no-journal"}, folder.File("host.txt"));
    ASSERT_TRUE(host.WaitForWindow("Tirvo Schematic"));
    ZubContext context {};
    ASSERT_EQ(TOpenDesign(0, 18000, "sch", &context), ZubStatusOk);
    std::size_t items = 0;
    ItemRecord item;
    // The nets are addressed by id from 1 to 20 without a net walk. Only the total is compared,
    // and a walk cut short by an error would make it fall below 296.
    for (std::int32_t net = 1; net <= 20; ++net)
        for (std::int32_t s = TGetFirstNetItem(&context, net, &item); s == 0; s = TGetNextNetItem(&context, &item))
            ++items;
    EXPECT_EQ(items, 296u);
    EXPECT_EQ(TCloseDesign(&context, ""), 0);
    EXPECT_EQ(host.End(SIGINT), 0);
}

}  // namespace
