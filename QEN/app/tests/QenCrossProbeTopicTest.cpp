/*
 * Checks the highlight exchange between QEN and a schematic editor over DDE, from the bytes of one
 * payload up to a live conversation. The payload tests fix the encoding by hand-written bytes; the
 * later tests then build their requests and expected pokes with that same encoder. The first
 * fixture hands requests straight to the topic's OnData and reads the outcome from the highlights
 * of one component and its pads. The exchange fixture adds a partner on the same event loop, which
 * records what QEN pokes and sends requests of its own. Configuration and display are installed
 * globally, so they must be taken out again before the fixture's members go.
 */
#include "QEN/app/QenCrossProbeTopic.h"

#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/tests/DesignFixture.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/TopicMgr.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/DrawPort.h"
#include "platform/DdeInstance.h"
#include "platform/PollLoop.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::DdeCall;
using platform::DdeEvent;
using platform::DdeReply;

// "GND", then zero bytes to the end of the 31-byte field, then the colour 5.
const std::string kGndColour5 = std::string("GND", 3) + std::string(28, '\0') + std::string("\x05\x00", 2);

// Copies by length, not up to the first zero, because the name field is padded with zero bytes and
// the colour comes after them.
std::string Bytes(const crossprobe::Payload& payload)
{
    return std::string(reinterpret_cast<const char*>(payload.data()), payload.size());
}

TEST(CrossProbePayload, EncodesTheNameFieldAndTheColourLittleEndian)
{
    // The whole payload is 3 + 28 + 2 = 33 bytes: the name from offset 0, the colour at offsets 31
    // and 32 with its low byte first.
    EXPECT_EQ(Bytes(crossprobe::EncodeHighlight("GND", 5)), kGndColour5);

    const std::string removed = Bytes(crossprobe::EncodeHighlight("U1", 0));
    // The explicit length 3 keeps the zero byte in the expected string; built from the literal
    // alone it would end after "U1".
    EXPECT_EQ(removed.substr(0, 3), std::string("U1\0", 3));
    EXPECT_EQ(removed.substr(31), std::string("\0\0", 2));
    // The low 16 bits of the colour.
    EXPECT_EQ(Bytes(crossprobe::EncodeHighlight("N", 0x12345)).substr(31), std::string("\x45\x23", 2));
    // -1 travels as FF FF in two's complement, so the decoder has to extend the sign to get -1
    // back and not 65535.
    EXPECT_EQ(Bytes(crossprobe::EncodeHighlight("N", -1)).substr(31), std::string("\xFF\xFF", 2));

    // A name longer than the field is cut to 30 bytes and still ends with its zero byte.
    const std::string longName(40, 'A');
    // Of the 40 characters, offsets 0 to 29 keep an A and offset 30 holds the zero byte, so the
    // colour stays at offset 31.
    const std::string cut = Bytes(crossprobe::EncodeHighlight(longName.c_str(), 1));
    EXPECT_EQ(cut.substr(0, 31), std::string(30, 'A') + std::string(1, '\0'));
}

TEST(CrossProbePayload, DecodesOnlyWholePayloadsWithATerminatedName)
{
    // The longest name that fits: 30 characters and the zero byte fill the field exactly. The next
    // string puts a character in that last place and so has no end within the field.
    std::string thirtyChars = std::string(30, 'N') + std::string(1, '\0') + std::string("\xFF\xFF", 2);
    std::string unterminated = std::string(31, 'N') + std::string("\x01\x00", 2);
    struct Case {
        std::string bytes;
        bool ok;
        const char* name;
        int colour;
    };
    // The length is a minimum: 33 bytes with more behind them decode as usual, while 32 bytes, one
    // short of the full colour, are refused.
    const Case kCases[] = {
        {kGndColour5, true, "GND", 5},
        {thirtyChars, true, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", -1},
        {kGndColour5 + "trailing bytes", true, "GND", 5},
        {kGndColour5.substr(0, 32), false, "", 0},
        {"GND", false, "", 0},
        {"", false, "", 0},
        {unterminated, false, "", 0},
    };
    for (const Case& c : kCases) {
        crossprobe::Highlight out;
        EXPECT_EQ(crossprobe::DecodeHighlight(c.bytes.data(), static_cast<int>(c.bytes.size()), &out), c.ok)
            << c.bytes.size();
        // After a refusal the contents of out are not looked at, so the empty name and 0 in those
        // rows are mere fillers.
        if (!c.ok)
            continue;
        EXPECT_EQ(out.name, c.name);
        EXPECT_EQ(out.colour, c.colour);
    }
    crossprobe::Highlight out;
    // The length given is that of a full payload, so the null pointer alone must cause the
    // refusal.
    EXPECT_FALSE(crossprobe::DecodeHighlight(nullptr, 33, &out));
}

// A design with a net on a component's pads, the display's highlight colour, the
// configuration's cross-probe switch and QEN's topic (not connected to any partner).
class CrossProbeTest : public qenapptest::DesignFixture {
protected:
    // The topic is built on the topic manager, which is therefore declared before it: members are
    // constructed in the order of declaration and destroyed in reverse.
    CrossProbeTest() : topic(topics)
    {
        SetConfigMgr(&config);
        DisplayMgr::SetInstance(&display);
        gnd = AddNet("GND");
        vcc = AddNet("VCC");
        // Pads 0 and 2 are on GND and pad 1 is on VCC. The tests below rely on these indexes, and
        // on GND coming up twice.
        u1 = AddInstance("U1", {gnd->id, vcc->id, gnd->id});
        EXPECT_TRUE(topic.Init());
    }
    ~CrossProbeTest() override
    {
        // This body runs before the members are destroyed, so the global pointers are cleared
        // while display and config still exist.
        DisplayMgr::SetInstance(nullptr);
        SetConfigMgr(nullptr);
    }

    std::vector<QenPad*> Pads() { return u1->GetPads(); }
    bool Incoming(const char* item, const std::string& bytes)
    {
        return topic.OnData(item, bytes.data(), static_cast<int>(bytes.size()));
    }
    static std::string Payload(const char* name, int colour) { return Bytes(crossprobe::EncodeHighlight(name, colour)); }

    ConfigMgr config;
    QenDisplayMgr display;
    // The topic manager works on the loop until it goes.
    platform::PollLoop loop;
    TopicMgr topics;
    QenHighlightTopicObj topic;
    Net* gnd = nullptr;
    Net* vcc = nullptr;
    CompInstance* u1 = nullptr;
};

TEST_F(CrossProbeTest, TheTopicAdvisesItsFourItemsFromTheSchematicEditor)
{
    EXPECT_EQ(topic.TopicName(), "VASKO_HIGHLIGHT");
    EXPECT_EQ(topic.ServiceName(), "SCH");
    std::vector<std::string> items;
    // The topic keeps the position of the walk itself: the first call starts it, the following
    // calls advance it, and a null item ends it.
    for (const char* item = topic.FirstAdviseItem(); item; item = topic.NextAdviseItem())
        items.emplace_back(item);
    EXPECT_EQ(items, (std::vector<std::string> {"COMPONENT", "NET", "NONE", "PART"}));
    EXPECT_EQ(QenHighlightTopicObj::Current(), &topic);
}

TEST_F(CrossProbeTest, AnIncomingNetLightsTheNetInTheColourAsked)
{
    const int highlight = display.HighlightColorIndex();
    // Zero means dark, so a highlight colour of 0 would make the -1 case below pass without
    // anything being lit.
    ASSERT_GT(highlight, 0);
    struct Case {
        const char* item;
        const char* name;
        int colour;
        int expected;  // on the net's pads
    };
    // The rows build on each other. The second shows that item and net names ignore case and that
    // -1 stands for the display's own highlight colour; the third puts out what the second lit.
    const Case kCases[] = {
        {"NET", "GND", 4, 4},
        {"net", "gnd", -1, highlight},
        {"NET", "GND", 0, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_TRUE(Incoming(c.item, Payload(c.name, c.colour))) << c.colour;
        const std::vector<QenPad*> pads = Pads();
        ASSERT_EQ(pads.size(), 3u);
        EXPECT_EQ(pads[0]->GetHighlight(), c.expected) << c.colour;
        EXPECT_EQ(pads[2]->GetHighlight(), c.expected) << c.colour;
        EXPECT_EQ(pads[1]->GetHighlight(), 0) << "VCC stays dark";
    }
}

TEST_F(CrossProbeTest, AnIncomingComponentLightsTheInstanceAndNoneClearsEverything)
{
    EXPECT_TRUE(Incoming("COMPONENT", Payload("U1", 2)));
    EXPECT_EQ(u1->GetHighlight(0), 2);
    EXPECT_TRUE(Incoming("NET", Payload("VCC", 3)));
    EXPECT_EQ(Pads()[1]->GetHighlight(), 3);

    // NONE carries no payload. The empty data that fails to decode as a highlight must not make
    // this request fail.
    EXPECT_TRUE(Incoming("NONE", ""));
    EXPECT_EQ(u1->GetHighlight(0), 0);
    for (QenPad* pad : Pads())
        EXPECT_EQ(pad->GetHighlight(), 0);
}

// Each request the partner sends draws inside a bracket of the active port of its own,
// closed again at its end: a net lit draws its members at once, and drawing outside the
// bracket has no device context (the program stopped on that, past the partner's time-out).
// A NONE after a net puts the net's pads out again.
TEST_F(CrossProbeTest, RequestsDrawInsideABracketOfTheActivePortAndNoneClearsANet)
{
    // Counts the brackets opened and leaves the real work to the base class, so that IsDrawing
    // still reports the true state.
    struct CountingPort : model::DrawPort {
        bool BeginDraw() override
        {
            ++opened;
            return DrawPort::BeginDraw();
        }
        void Message(int) override {}
        // World and device coordinates are the same here, and the conversion always succeeds, so
        // drawing is never turned away for its position.
        bool WorldToDevice(const GenRect& world, GenRect* device) override
        {
            *device = world;
            return true;
        }
        int opened = 0;
    };
    // The port of the active view.
    CountingPort port;
    // The test's port and view are locals: the previous port is put back and the view cleared at
    // the end, or later tests would be left with dangling pointers.
    model::DrawPort* previous = model::DrawPort::Current();
    testsupport::SetActivePort(&port);
    AView view;
    testsupport::SetActiveView(&view);
    struct Case {
        const char* item;
        std::string bytes;
        int lit;  // GND's pads afterwards (a component lights its pads)
    };
    // Order matters: nothing clears the component before the net request, so GND's pads go from 2
    // to 3 directly, and the last NONE has to put out both the net and the component.
    const Case kCases[] = {
        {"NET", Payload("GND", 4), 4},
        {"NONE", "", 0},
        {"COMPONENT", Payload("U1", 2), 2},
        {"NET", Payload("GND", 3), 3},
        {"NONE", "", 0},
    };
    for (const Case& c : kCases) {
        // Counting starts afresh for each request; otherwise the first bracket would satisfy the
        // check for all that follow.
        port.opened = 0;
        EXPECT_TRUE(Incoming(c.item, c.bytes)) << c.item;
        EXPECT_GE(port.opened, 1) << c.item;
        EXPECT_FALSE(port.IsDrawing()) << c.item << ": the bracket is closed again";
        EXPECT_EQ(Pads()[0]->GetHighlight(), c.lit) << c.item;
        EXPECT_EQ(Pads()[2]->GetHighlight(), c.lit) << c.item;
    }
    EXPECT_EQ(u1->GetHighlight(0), 0);
    testsupport::SetActiveView(nullptr);
    testsupport::SetActivePort(previous);
}

TEST_F(CrossProbeTest, MalformedOrUnknownRequestsChangeNothing)
{
    std::string unterminated = std::string(31, 'G') + std::string("\x01\x00", 2);
    struct Case {
        const char* item;
        std::string bytes;
    };
    // Two length or name faults come first, then colours 21 and -2, which are refused although -1
    // is accepted. "u1" fails because component names, unlike net names, respect case; "GND" is a
    // net and no component. PART is refused even though the topic advises it.
    const Case kCases[] = {
        {"NET", Payload("GND", 2).substr(0, 32)},
        {"NET", unterminated},
        {"NET", Payload("GND", 21)},
        {"NET", Payload("GND", -2)},
        {"NET", Payload("NOSUCHNET", 2)},
        {"COMPONENT", Payload("u1", 2)},
        {"COMPONENT", Payload("GND", 2)},
        {"PART", Payload("U1", 2)},
        {"PIN", Payload("U1", 2)},
    };
    for (const Case& c : kCases) {
        EXPECT_FALSE(Incoming(c.item, c.bytes)) << c.item << " " << c.bytes.size();
        // Nothing is cleared between the rows, so a highlight wrongly set by one of them would
        // show in the later checks as well.
        EXPECT_EQ(u1->GetHighlight(0), 0);
        for (QenPad* pad : Pads())
            EXPECT_EQ(pad->GetHighlight(), 0);
    }
}

TEST_F(CrossProbeTest, WithCrossProbingOffIncomingRequestsAreIgnored)
{
    // The switch is turned off after Init, so the topic must consult it per request. An ignored
    // request still returns true, unlike a malformed one.
    config.crossProbing = 0;
    EXPECT_TRUE(Incoming("COMPONENT", Payload("U1", 2)));
    EXPECT_EQ(u1->GetHighlight(0), 0);
    // QEN's own highlighting works either way.
    QenHighLightTool tool(model::DrawPort::Current());
    EXPECT_TRUE(tool.HighlightObject(u1, &topic));
    EXPECT_NE(u1->GetHighlight(0), 0);
}

// The schematic editor's end, recording the pokes that arrive on the highlight topic.
struct SchematicPartner {
    // The callback holds a pointer to this object, so a partner must stay where it was constructed
    // and not be copied or moved.
    explicit SchematicPartner(platform::EventLoop& loop)
        : instance(loop, [this](const DdeCall& call) { return Answer(call); })
    {
    }
    DdeReply Answer(const DdeCall& call)
    {
        if (call.event == DdeEvent::Poke)
            pokes.push_back(call.item + ":" + call.data);
        DdeReply reply;
        // A connection is accepted for the highlight topic alone; the other events are accepted
        // whatever their topic.
        reply.accepted = call.event != DdeEvent::Connect || call.topic == "VASKO_HIGHLIGHT";
        // An advise request is answered with what the test stored for that item, which is how a
        // change of the partner's highlight reaches QEN.
        if (call.event == DdeEvent::AdviseRequest)
            reply.data = current[call.item];
        return reply;
    }
    platform::DdeInstance instance;
    std::vector<std::string> pokes;
    std::map<std::string, std::string> current;
};

// Gives up after 100 rounds, so a condition that never comes true fails the test instead of
// hanging it. A condition that already holds runs no round at all.
template <typename Condition>
bool RunUntil(platform::PollLoop& loop, Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        loop.RunOnce(50);
    return condition();
}

// QEN's service with its cross-probe topic and a schematic editor beside it.
class CrossProbeExchangeTest : public CrossProbeTest {
protected:
    CrossProbeExchangeTest()
    {
        EXPECT_TRUE(topics.Initialize("PCB", loop));
        EXPECT_TRUE(topics.AddTopic(&topic));
        topics.RegisterService();
        EXPECT_TRUE(partner.instance.RegisterService("SCH"));
        // Pokes travel over the topic's client conversation, so the tests must not start before it
        // stands.
        EXPECT_TRUE(RunUntil(loop, [&] { return topics.FindEntry("VASKO_HIGHLIGHT")->client != 0; }));
    }
    ~CrossProbeExchangeTest() override
    {
        // The partner is still alive here, as members are destroyed after this body; QEN's service
        // ends first, then its topic is taken out of the manager.
        topics.UnregisterService();
        topics.RemoveTopic(&topic);
    }

    SchematicPartner partner{loop};
};

TEST_F(CrossProbeExchangeTest, QensHighlightsAreToldToTheSchematicEditor)
{
    QenHighLightTool tool(model::DrawPort::Current());
    EXPECT_TRUE(tool.SetDeepHighlight(gnd, 5, &topic));
    EXPECT_TRUE(tool.UnhighlightObject(u1, &topic));
    EXPECT_TRUE(tool.ClearAllHighlights(&topic));
    // The refused pad must also send nothing: the list below has three entries for the three calls
    // before this one.
    EXPECT_FALSE(topic.UnhighlightComponent(Pads()[0])) << "a pad is no component";

    const std::vector<std::string> expected = {
        "NET:" + kGndColour5,
        "COMPONENT:" + Payload("U1", 0),
        "NONE:",
    };
    // The loop is not run in between, so the pokes must have arrived by the time the tool's calls
    // return.
    EXPECT_EQ(partner.pokes, expected);
}

TEST_F(CrossProbeExchangeTest, TheNetsOfAComponentAreToldOncePerPad)
{
    QenHighLightTool tool(model::DrawPort::Current());
    EXPECT_TRUE(tool.HighlightComponentNets(u1));
    const int colour = display.HighlightColorIndex();
    // The pokes follow the order of the pads, GND, VCC, GND, without merging the repeated net. No
    // topic was passed to the tool, yet the partner is told.
    EXPECT_EQ(partner.pokes, (std::vector<std::string> {"NET:" + Payload("GND", colour), "NET:" + Payload("VCC", colour),
                                                          "NET:" + Payload("GND", colour)}));
    for (QenPad* pad : Pads())
        EXPECT_EQ(pad->GetHighlight(), colour);

    // Drops the three pokes of the highlighting, so that the count below covers the unhighlighting
    // alone.
    partner.pokes.clear();
    EXPECT_TRUE(tool.UnhighlightComponentNets(u1));
    EXPECT_EQ(partner.pokes.size(), 3u);
    EXPECT_EQ(partner.pokes[1], "NET:" + Payload("VCC", 0));
    EXPECT_EQ(Pads()[1]->GetHighlight(), 0);
}

TEST_F(CrossProbeExchangeTest, ASelectionOfPadsAnnouncesTheirNetOnce)
{
    const std::vector<QenPad*> pads = Pads();
    VaskoSList selection;
    for (QenPad* pad : pads)
        selection.Add(pad);
    HighlightTool tool(model::DrawPort::Current());
    EXPECT_TRUE(tool.SetCollectionHighlight(&selection, 3, &topic));
    selection.Truncate(nullptr);
    for (QenPad* pad : pads)
        EXPECT_EQ(pad->GetHighlight(), 3);
    // Pads are no components: only their nets go to the partner, GND once.
    std::vector<std::string> sorted = partner.pokes;
    // Sorting keeps the test independent of the order in which the nets are announced; a second
    // poke for GND would still show.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string> {"NET:" + Payload("GND", 3), "NET:" + Payload("VCC", 3)}));
}

TEST_F(CrossProbeExchangeTest, ANetClassLightsEachMemberNetAndTellsEach)
{
    NetClass* power = AddClass("POWER");
    // VCC joins the class before GND, though GND was created first, so the expected pokes show
    // that the order of the class is followed.
    power->AddNet(vcc);
    power->AddNet(gnd);
    HighlightTool tool(model::DrawPort::Current());
    EXPECT_TRUE(tool.SetNetClassHighlight(power, 4, &topic));
    EXPECT_EQ(partner.pokes, (std::vector<std::string> {"NET:" + Payload("VCC", 4), "NET:" + Payload("GND", 4)}));
    for (QenPad* pad : Pads())
        EXPECT_EQ(pad->GetHighlight(), 4);
    // Empties the class so that it no longer refers to the nets when the fixture is torn down.
    power->ClearNets();
}

TEST_F(CrossProbeExchangeTest, WithCrossProbingOffNothingIsPoked)
{
    // The conversation already stands, so the silence comes from the switch. The calls still
    // return true: not telling the partner is no failure.
    config.crossProbing = 0;
    QenHighLightTool tool(model::DrawPort::Current());
    EXPECT_TRUE(tool.HighlightDeep(gnd, &topic));
    EXPECT_TRUE(topic.PokeComponent(u1, 1));
    EXPECT_TRUE(topic.ClearHighlights());
    EXPECT_TRUE(partner.pokes.empty());
}

// The partner's field holds 30 characters of a name: a component whose reference
// designator is longer is not told, as its cut name would light the partner's component
// of that name; one of exactly 30 characters is told whole.
TEST_F(CrossProbeExchangeTest, AComponentWhoseNameTheFieldCannotHoldIsNotTold)
{
    const std::string thirty(30, 'R');
    CompInstance* fits = AddInstance(thirty.c_str(), {});
    CompInstance* longer = AddInstance((thirty + "1").c_str(), {});
    // Cut to 30 characters this name would equal that of the other component. Keeping it back
    // counts as success, so a caller cannot tell from the result that nothing was sent.
    EXPECT_TRUE(topic.PokeComponent(longer, 3));
    EXPECT_TRUE(topic.PokeComponent(fits, 4));
    EXPECT_EQ(partner.pokes, (std::vector<std::string>{"COMPONENT:" + Payload(thirty.c_str(), 4)}));
}

TEST_F(CrossProbeExchangeTest, TheSchematicEditorsHighlightsLightQenAndAreNotSentBack)
{
    // Its advise loops: a change of its highlighted net.
    partner.current["NET"] = Payload("VCC", 6);
    // The advise names just the item; its data is fetched by a request that the partner answers
    // from current, so the loop has to run before the pad changes.
    EXPECT_TRUE(partner.instance.PostAdvise("VASKO_HIGHLIGHT", "NET"));
    ASSERT_TRUE(RunUntil(loop, [&] { return Pads()[1]->GetHighlight() == 6; }));

    // A poke of its own conversation with QEN's service.
    const platform::DdeConversation back = partner.instance.Connect("PCB", "VASKO_HIGHLIGHT");
    ASSERT_NE(back, 0u);
    EXPECT_TRUE(partner.instance.Poke(back, "COMPONENT", Payload("U1", 7)));
    EXPECT_EQ(u1->GetHighlight(0), 7);
    // 20 bytes are short of the 33 needed, and the refusal by QEN's topic comes back to the
    // partner as the result of its poke.
    EXPECT_FALSE(partner.instance.Poke(back, "NET", Payload("GND", 9).substr(0, 20))) << "a short payload";
    // Still the 7 that the pad got with its component, so the refused request for colour 9 left no
    // trace.
    EXPECT_EQ(Pads()[0]->GetHighlight(), 7);
    EXPECT_TRUE(partner.instance.Poke(back, "NONE", ""));
    EXPECT_EQ(u1->GetHighlight(0), 0);
    EXPECT_EQ(Pads()[1]->GetHighlight(), 0);
    partner.instance.Disconnect(back);

    // One more round gives a late echo the chance to arrive; without it the empty list could
    // merely mean that the check came too early.
    loop.RunOnce(50);
    EXPECT_TRUE(partner.pokes.empty());
}

}  // namespace
