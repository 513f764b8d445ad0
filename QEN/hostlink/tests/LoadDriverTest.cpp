// The load from a host editor end to end: the test host serves a fixture, the load fills
// a design document, and failures injected through the host end it with their message.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenRoom.h"
#include "QEN/hostlink/tests/CancelWhileHeld.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/ShortExchangeTimeout.h"

#include "Zub32/Zub32.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/Units.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::LoadProgram;
using loadtest::Fixture;
using loadtest::LoadTestDesign;
using testsupport::ScriptedMessageBox;
using testsupport::ZubScriptedAnswer;

const std::string kFixture = std::string(TESTHOST_FIXTURE_DIR) + "/qen-board.json";

std::string NameOf(SetObj* object)
{
    char name[64] {};
    object->GetName(name, sizeof name, 0);
    return name;
}

std::vector<std::string> SetNames(SetMgr& set)
{
    std::vector<std::string> names;
    for (SetObj* object = set.GetFirst(); object != nullptr; object = set.GetNext())
        names.push_back(NameOf(object));
    std::sort(names.begin(), names.end());
    return names;
}

int FromToCount(QenNetMgr& nets)
{
    int count = 0;
    for (SetObj* net = nets.GetFirst(); net != nullptr; net = nets.GetNext())
        count += static_cast<int>(static_cast<QenNet*>(net)->CollectFromTos().size());
    return count;
}

QenNet* NetNamed(QenNetMgr& nets, const char* name)
{
    return static_cast<QenNet*>(nets.FindByName(name));
}

// The load against zubhost in a process of its own, serving the fixture: the model holds
// exactly the fixture's objects.
TEST(LoadDriver, APcbDesignLoadsFromAHostInAnotherProcess)
{
    alarm(120);
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--design", kFixture});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    LoadTestDesign design;
    ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));

    EXPECT_EQ(design.GetPathName(), "C:\\boards\\qen\\placement.pcb");
    EXPECT_EQ(design.title, "C:\\boards\\qen\\placement.pcb");
    EXPECT_FALSE(design.IsModified());
    EXPECT_FALSE(design.IsChanged());
    EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
    EXPECT_TRUE(program.window->isEnabled());
    EXPECT_TRUE(hostlink::IsHostConnected()) << "the host design stays open";

    // Display unit, view rotation and the host's grid index: the invalid first grid is
    // skipped, so the host's third grid is the design's second.
    EXPECT_EQ(GetConfigMgr()->displayUnit, ZubUnitToUnit(2));
    EXPECT_EQ(design.viewRotation, 1);
    auto* grids = dynamic_cast<GridMngr*>(design.GetGridLinks());
    ASSERT_NE(grids, nullptr);
    EXPECT_EQ(grids->GetCurrentGrid(), 1);
    ASSERT_NE(grids->GetGrid(1), nullptr);
    EXPECT_EQ(grids->GetGrid(1)->steps.size(), 3u);

    // The outline: the four board lines closed in five points.
    ASSERT_EQ(design.outline.GetCount(), 5);
    EXPECT_EQ(design.outline.Vertices().front(), design.outline.Vertices().back());
    EXPECT_EQ(design.outline.GetBox(), GenRect(127000, 127000, 4953000, 3683000));

    // Two components share a pattern name; two definitions of one name differ in count.
    EXPECT_EQ(SetNames(design.patterns), (std::vector<std::string> {"C0603", "R0805", "SOIC14", "SOIC14_1"}));
    EXPECT_EQ(SetNames(design.components), (std::vector<std::string> {"LM324", "LM324_1", "RES", "RES_3"}));
    auto* resistor = static_cast<QenComponent*>(design.components.FindByName("RES"));
    ASSERT_NE(resistor, nullptr);
    EXPECT_GE(resistor->PinIndexForPad(0), 0);
    EXPECT_EQ(resistor->PinIndexForPad(1), -1) << "the pad whose pin is NC maps to no pin";
    auto* u1Pattern = static_cast<QenPattern*>(design.patterns.FindByName("SOIC14"));
    ASSERT_NE(u1Pattern, nullptr);
    EXPECT_EQ(u1Pattern->GetGraphicsCount(), 2);
    EXPECT_EQ(std::string(u1Pattern->GetGraphicsNameForOrientation(2).GetString()), "Rotated");
    EXPECT_EQ(u1Pattern->orientationGraphics.count(1), 0u) << "orientation 1 answered 32141";

    // Placed components and their pads' nets.
    for (const char* refDes : {"U1", "U2", "R1", "C1"})
        EXPECT_NE(design.nets->FindPlacedObject(refDes), nullptr) << refDes;
    auto* u1 = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject("U1"));
    ASSERT_NE(u1, nullptr);
    QenNet* sig1 = NetNamed(*design.nets, "SIG1");
    QenNet* gnd = NetNamed(*design.nets, "GND");
    ASSERT_NE(sig1, nullptr);
    ASSERT_NE(gnd, nullptr);
    const std::vector<QenPad*> pads = u1->GetPads();
    ASSERT_EQ(pads.size(), 3u);
    for (QenPad* pad : pads) {
        const int expected = pad->padNumber == 1 ? sig1->id : (pad->padNumber == 3 ? gnd->id : NetNamed(*design.nets, "VCC")->id);
        EXPECT_EQ(pad->netId, expected) << "pad " << pad->padNumber;
    }
    EXPECT_EQ(design.nets->GetCount(), 4);
    // One from-to line fewer than pads per net: GND 3 pads, VCC, SIG1 and SIG2 2 each.
    EXPECT_EQ(FromToCount(*design.nets), 5);

    // The keepout once, the free pad inside the outline only, the room's components once.
    EXPECT_EQ(design.keepouts.GetCount(), 1);
    EXPECT_EQ(design.freePads.GetCount(), 1);
    ASSERT_EQ(design.rooms->GetRoomCount(), 1);
    Room* room = design.rooms->GetRooms().front();
    EXPECT_EQ(room->GetComponentCount(), 2);
    EXPECT_EQ(room->GetAttributes()->GetCount(), 1);

    NetClassMgr* classes = design.GetNetClassMgr();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->GetCount(), 2);
    EXPECT_EQ(gnd->GetAttrMgr()->GetCount(), 1);
    EXPECT_NE(gnd->GetLayerRules()->GetLayerRules("TOP"), nullptr);

    // U1 keeps a graphics for the quarter turn that the host supplies already turned: a
    // turn shows it where the host has it, turned once, and a turn back restores the first.
    const auto padAt = [](const CompInstance& instance, int number) {
        for (QenPad* pad : instance.GetPads())
            if (pad->padNumber == number)
                return GenPoint(pad->location);
        return GenPoint(-1, -1);
    };
    ASSERT_TRUE(u1->Rotate(900, nullptr, nullptr));
    EXPECT_EQ(std::string(u1->GetCurrentGraphicsName().GetString()), "Rotated");
    EXPECT_EQ(padAt(*u1, 1), GenPoint(762000, 1524000));
    EXPECT_EQ(u1->GetPads().size(), 1u);
    EXPECT_GE(u1->box.x1, 600000);
    EXPECT_LE(u1->box.x2, 1100000);
    ASSERT_TRUE(u1->Rotate(2700, nullptr, nullptr));
    EXPECT_EQ(std::string(u1->GetCurrentGraphicsName().GetString()), "Default");
    EXPECT_EQ(padAt(*u1, 1), GenPoint(1016000, 1778000));
    EXPECT_EQ(host.End(SIGTERM), 0);
    alarm(0);
}

// The progress box of a load of the generated design says what is being read and how
// far it came: the components with their count as it grows, then the rooms and the net
// classes. Every progress step lets window messages through here (the clock moves a poll
// interval each time it is read), so every count is shown.
TEST(LoadDriverProgress, TheProgressBoxSaysWhatIsReadAndHowFar)
{
    alarm(120);
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--generated", "120", "300", "600"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    std::vector<std::string> shown;
    std::uint32_t now = 0;
    hostlink::SetProgressClock([&] {
        if (CancelDlg* dialog = hostlink::GetProgressDialog(); dialog != nullptr && dialog->GetWindow() != nullptr) {
            const std::string text = dialog->GetItemTextString(CancelDlg::kMessageControl);
            if (shown.empty() || shown.back() != text)
                shown.push_back(text);
        }
        return now += hostlink::kProgressPollInterval;
    });
    {
        LoadTestDesign design;
        EXPECT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        EXPECT_NE(design.nets->FindPlacedObject("U120"), nullptr);
    }
    hostlink::SetProgressClock({});

    const auto counts = [&shown](const std::string& stage) {
        std::vector<int> numbers;
        for (const std::string& text : shown) {
            if (text.rfind(stage, 0) == 0)
                numbers.push_back(std::atoi(text.c_str() + stage.size()));
        }
        return numbers;
    };
    const std::vector<int> components = counts("Reading the components: ");
    ASSERT_FALSE(components.empty()) << testing::PrintToString(shown);
    EXPECT_EQ(components.front(), 0);
    EXPECT_EQ(components.back(), 120) << "the last component is shown";
    EXPECT_TRUE(std::is_sorted(components.begin(), components.end()));
    EXPECT_GE(components.size(), 100u) << "the count is shown as it grows";
    const std::vector<int> items = counts("Reading the layers: ");
    ASSERT_FALSE(items.empty()) << testing::PrintToString(shown);
    EXPECT_GT(items.back(), 120) << "the pads of the top layer are counted";
    // The clock is read before a poll shows the new count: a stage whose last object has
    // nothing more to read is seen one short of its end.
    for (const char* stage : {"Reading the rooms: ", "Reading the net classes: "}) {
        const std::vector<int> read = counts(stage);
        ASSERT_FALSE(read.empty()) << stage;
        EXPECT_GE(read.back(), 9) << stage;
    }
    EXPECT_EQ(host.End(SIGTERM), 0);
    alarm(0);
}

// The host ends in the middle of a load (killed at a progress step among the components):
// the one message says that the host stopped answering and that nothing was loaded.
TEST(LoadDriverProgress, AHostThatEndsDuringTheLoadIsSaidToHaveStoppedAnswering)
{
    alarm(120);
    auto host = std::make_unique<testsupport::HostProgram>(
        ZUBHOST_PROGRAM_PATH, std::vector<std::string> {"--generated", "60", "100", "200"});
    ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    std::uint32_t now = 0;
    hostlink::SetProgressClock([&] {
        if (host && hostlink::LoadStageText().rfind("Reading the components: 20 ", 0) == 0)
            host.reset();
        return now += hostlink::kProgressPollInterval;
    });
    {
        LoadTestDesign design;
        ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr));
        EXPECT_EQ(host, nullptr) << "the host ended during the load";
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const std::string& text = boxes.Boxes()[0].request.text;
        EXPECT_NE(text.find("A request could not be carried to the host editor."), std::string::npos) << text;
        EXPECT_NE(text.find("stopped answering during the load. Nothing was loaded"), std::string::npos) << text;
    }
    hostlink::SetProgressClock({});
    alarm(0);
}

class LoadFailureTest : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(120);
        NewHost();
    }
    void TearDown() override
    {
        hostlink::CloseHostDesign();
        hostPtr.reset();
        hostlink::SetProgressClock({});
        alarm(0);
    }
    // A host of its own for each load: injections count the requests of one host.
    void NewHost()
    {
        hostlink::CloseHostDesign();
        hostPtr.reset();
        hostPtr = std::make_unique<testsupport::ZubTestHost>();
        started = false;
        hostPtr->ServeDesign(Fixture());
    }
    // Loads and answers whether it failed; `boxes` sees the messages.
    bool Load()
    {
        if (!started) {
            started = host().Start();
            EXPECT_TRUE(started);
        }
        hostlink::SetHostTopic("PCB");
        LoadTestDesign design;
        const bool failed = hostlink::LoadDesignFromHost(nullptr);
        EXPECT_FALSE(design.IsModified());
        EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
        EXPECT_TRUE(program.window->isEnabled());
        EXPECT_TRUE(hostlink::GetPendingRecords().empty());
        loadedComponents = design.components.GetCount();
        loadedPatterns = SetNames(design.patterns);
        loadedRooms = design.rooms->GetRoomCount();
        return failed;
    }
    int Count(const std::string& command)
    {
        int n = 0;
        for (const auto& request : host().Requests())
            n += request.command == command ? 1 : 0;
        return n;
    }

    std::unique_ptr<testsupport::ZubTestHost> hostPtr;
    bool started = false;
    testsupport::ZubTestHost& host() { return *hostPtr; }
    LoadProgram program;
    int loadedComponents = 0;
    int loadedRooms = 0;
    std::vector<std::string> loadedPatterns;
};

TEST_F(LoadFailureTest, AnOpenRefusedOnceLoadsWithoutAMessage)
{
    host().Inject("ZUB_TOpenDesign", 0, ZubScriptedAnswer::WithStatus(ZubServerError));
    EXPECT_FALSE(Load());
    EXPECT_EQ(loadedComponents, 4);
}

TEST_F(LoadFailureTest, EachFailureEndsTheLoadWithItsMessage)
{
    struct Case {
        const char* name;
        const char* command;
        int callIndex;
        ZubScriptedAnswer answer;
        int messageId;
    };
    const Case cases[] = {
        {"layer walk ends with the item end", "ZUB_TGetNextLayer", 1, ZubScriptedAnswer::WithStatus(ZubNoMoreItems), 21027},
        {"a net cannot be fetched by id", "ZUB_TGetNetById", 0, ZubScriptedAnswer::WithStatus(32217), 21219},
        {"the design information comes short", "ZUB_TGetDesignInfo", 0, ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kShortRecord), 21027},
        {"the host stops answering", "ZUB_TGetFirstCompGraphic", 1, ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kKill), 21019},
        {"a pad style the host refuses", "ZUB_TGetPadStyle", 0, ZubScriptedAnswer::WithStatus(32178), 21027},
        {"the net-class walk ends with the item end", "ZUB_TGetNextNetClass", 0, ZubScriptedAnswer::WithStatus(ZubNoMoreItems), 21027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host().Inject(c.command, c.callIndex, c.answer);
        ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(Load());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].request.caption.find(std::to_string(c.messageId)), std::string::npos)
            << boxes.Boxes()[0].request.caption;
        NewHost();
    }
}

// The host ends (drops QEN's link unanswered) at any request of the load after the open,
// or stops answering: whatever was being read, the one message says that the host stopped
// answering and that nothing was loaded.
TEST_F(LoadFailureTest, EveryEndOfTheHostDuringTheLoadIsSaidToHaveStoppedAnswering)
{
    ASSERT_FALSE(Load());
    const std::uint64_t requests = host().RequestCount();
    ASSERT_GT(requests, 20u);
    const auto expectStopped = [](const ScriptedMessageBox& boxes) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const std::string& text = boxes.Boxes()[0].request.text;
        EXPECT_NE(text.find("stopped answering during the load. Nothing was loaded"), std::string::npos) << text;
    };
    for (std::uint64_t at = 1; at < requests; ++at) {
        SCOPED_TRACE("the host ends at request " + std::to_string(at));
        NewHost();
        host().InjectAtRequest(at, ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kKill));
        ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(Load());
        expectStopped(boxes);
        if (testing::Test::HasFailure())
            break;
    }

    // Paused, the host holds a request past the exchange's time-out, here shortened to a
    // second: the load ends seconds before the whole time-out would have passed.
    NewHost();
    host().SetReplyFilter([this](const char* command, const std::string&, std::string&, std::uint32_t&) {
        if (std::string(command) == "ZUB_TGetFirstLayer")
            host().Pause();
    });
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    const loadtest::ShortExchangeTimeout shortTimeout;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kZubRequestTimeoutMs) / 2);
    expectStopped(boxes);
    EXPECT_GE(host().HeldMessages(), 1u);
}

// Cancel pressed while a paused host holds a request of the load, with the whole time-out
// of 15 seconds: the request is given up at once and the load ends as a cancelled load
// does, saying nothing, whether the host stopped at the open or in the middle of the load.
TEST_F(LoadFailureTest, CancelWhileThePausedHostHoldsARequestEndsTheLoadAtOnce)
{
    struct Case {
        const char* name;
        // The request after whose answer the host stops; empty: the host is paused at once.
        const char* pauseAfter;
    };
    for (const Case& c : {Case {"the open waits", ""}, Case {"a layer walk waits", "ZUB_TGetFirstLayer"}}) {
        SCOPED_TRACE(c.name);
        NewHost();
        const std::string pauseAfter = c.pauseAfter;
        if (pauseAfter.empty()) {
            ASSERT_TRUE(host().Start());
            started = true;
            host().Pause();
        } else {
            host().SetReplyFilter([this, pauseAfter](const char* command, const std::string&, std::string&,
                                                     std::uint32_t&) {
                if (command == pauseAfter)
                    host().Pause();
            });
        }
        ScriptedMessageBox boxes;
        loadtest::CancelWhileHeld cancel(host());
        EXPECT_TRUE(Load());
        const auto ended = std::chrono::steady_clock::now();
        EXPECT_EQ(cancel.presses, 1);
        EXPECT_LT(ended - cancel.pressed, std::chrono::milliseconds(kZubRequestTimeoutMs) / 3)
            << "the wait ended long before the time-out";
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].request.text;
        EXPECT_FALSE(hostlink::IsHostConnected());
        EXPECT_EQ(loadedComponents, 0);
        host().Resume();
    }
}

TEST_F(LoadFailureTest, AnOpenRefusedTwiceShowsTheSecondStatusAndReadsNothing)
{
    host().SetAttachAnswer(108);
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(Load());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("21024"), std::string::npos) << boxes.Boxes()[0].request.caption;
    EXPECT_EQ(Count("ZUB_TGetDesignInfo"), 0);
}

// A second client while another holds the host (a second QEN): the host runs, so the
// message says it is in use, not that it cannot be reached.
TEST_F(LoadFailureTest, AHostInUseByAnotherClientSaysSo)
{
    ASSERT_TRUE(host().Start());
    started = true;
    ZubContext other {};
    ASSERT_EQ(TOpenDesign(0, hostlink::kClientVersion, "PCB", &other), 0);
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(Load());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("21024"), std::string::npos) << boxes.Boxes()[0].request.caption;
    EXPECT_NE(boxes.Boxes()[0].request.text.find("in use"), std::string::npos) << boxes.Boxes()[0].request.text;
    EXPECT_EQ(TCloseDesign(&other, ""), 0);
}

// A host that never ends a walk cannot keep the load going: here every next layer is
// the same non-signal layer, which the load refuses as given twice.
TEST_F(LoadFailureTest, AWalkTheHostNeverEndsEndsTheLoad)
{
    std::string layer(148, '\0');
    layer[0] = 99;
    layer[4] = 'X';
    layer[104] = 2;
    ZubScriptedAnswer endless;
    endless.items = {{20, layer}};
    host().Script("ZUB_TGetNextLayer", endless);
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(Load());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("21209"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("layer 99 (X) twice"), std::string::npos)
        << boxes.Boxes()[0].request.text;
}

// A board layer without lines or arcs: the outline's own message, then the load's.
TEST_F(LoadFailureTest, ABoardWithoutOutlineShowsBothMessages)
{
    testsupport::HostDesign design = Fixture();
    for (auto it = design.items.begin(); it != design.items.end();)
        it = it->second.layerId == 3 ? design.items.erase(it) : std::next(it);
    host().ServeDesign(design);
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(Load());
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("21076"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].request.caption.find("21026"), std::string::npos);
}

// Cancel pressed at the k-th progress step: no message, the dialog gone, the main
// window enabled, no pending record left and the document unmodified (Load checks).
TEST_F(LoadFailureTest, CancelAtAnyStepEndsTheLoadSilently)
{
    for (int k : {1, 2, 7, 25}) {
        SCOPED_TRACE(k);
        int calls = 0;
        std::uint32_t now = 0;
        hostlink::SetProgressClock([&] {
            if (++calls == k) {
                if (CancelDlg* dialog = hostlink::GetProgressDialog())
                    dialog->OnControl(2, 0, 0);
            }
            return now += 1000;
        });
        EXPECT_TRUE(Load());
        EXPECT_GE(calls, k);
        hostlink::SetProgressClock({});
        NewHost();
    }
}

// A second load while the first design is open talks to the same editor kind: the
// topic survives the close of the first design.
TEST_F(LoadFailureTest, ASecondLoadReadsTheSameKindOfDesignAgain)
{
    EXPECT_FALSE(Load());
    hostlink::CloseHostDesign();
    EXPECT_FALSE(Load()) << "a host that serves on: the same connection is opened again";
    EXPECT_EQ(loadedComponents, 4);
    EXPECT_EQ(loadedRooms, 1) << "the second load is a PCB load";
    EXPECT_EQ(loadedPatterns, (std::vector<std::string> {"C0603", "R0805", "SOIC14", "SOIC14_1"}))
        << "a new design numbers its patterns afresh";
}

// The schematic editor: nets before components, pins from the host's pin list, and no
// board outline, rooms or connectivity.
TEST(LoadDriverSchematic, ASchematicDesignReadsNetsFirstAndPins)
{
    alarm(120);
    testsupport::ZubTestHost host("Tirvo Schematic");
    host.ServeDesign(Fixture());
    ASSERT_TRUE(host.Start());
    LoadProgram program;
    hostlink::SetHostTopic("SCH");
    {
        LoadTestDesign design;
        EXPECT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        EXPECT_EQ(design.outline.GetCount(), 0);
        EXPECT_EQ(design.rooms->GetRoomCount(), 0);
        EXPECT_EQ(design.nets->GetCount(), 4);
        auto* opamp = static_cast<QenComponent*>(design.components.FindByName("LM324"));
        ASSERT_NE(opamp, nullptr);
        EXPECT_EQ(opamp->GetPinCount(), 3);
    }
    hostlink::CloseHostDesign();
    for (const auto& request : host.Requests())
        EXPECT_NE(request.command, "ZUB_TGetFirstRoom");

    host.Stop();

    // The nets come first: a host that stops at the net walk was never asked for
    // components.
    testsupport::ZubTestHost stopping("Tirvo Schematic");
    stopping.ServeDesign(Fixture());
    stopping.Inject("ZUB_TGetFirstNet", 0, ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kKill));
    ASSERT_TRUE(stopping.Start());
    {
        LoadTestDesign design;
        ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr));
    }
    for (const auto& request : stopping.Requests())
        EXPECT_NE(request.command, "ZUB_TGetFirstComponent");
    hostlink::CloseHostDesign();
    stopping.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace

namespace {

// The fixture with one text replaced, served by a host of its own.
testsupport::HostDesign EditedFixture(const std::string& from, const std::string& to)
{
    std::ifstream in(kFixture);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const std::size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        json.replace(at, from.size(), to);
    testsupport::TempDir folder;
    const std::string path = folder.File("edited.json");
    std::ofstream(path) << json;
    testsupport::HostDesign design;
    std::string error;
    EXPECT_TRUE(testsupport::LoadDesignFixture(path, &design, &error)) << error;
    return design;
}

// Values from the host that the design cannot hold end the load with a message, never
// with a wrong object: a net id beyond the design's 16-bit ids is not cut to another
// net's id, and a pad number beyond the pattern's pads indexes nothing.
TEST(LoadDriverHostValues, ValuesTheDesignCannotHoldEndTheLoad)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* messageId;
        // What the message must name; empty: the general message is enough.
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"a net id above 16 bits", "\"id\": 4,\n   \"name\": \"SIG2\"", "\"id\": 70001,\n   \"name\": \"SIG2\"", "21028",
         {"SIG2", "70001", "32767"}},
        {"a pad number beyond the pads", "\"number\": 2,\n     \"pin\": \"unused\"", "\"number\": 9,\n     \"pin\": \"unused\"",
         "21211", {"graphics Default of component R1", "pad number 9; QEN holds 1 to 2."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alarm(120);
        testsupport::ZubTestHost host;
        host.ServeDesign(EditedFixture(c.from, c.to));
        ASSERT_TRUE(host.Start());
        LoadProgram program;
        hostlink::SetHostTopic("PCB");
        {
            LoadTestDesign design;
            ScriptedMessageBox boxes;
            boxes.Answer(platform::MessageBoxChoice::Ok);
            EXPECT_TRUE(hostlink::LoadDesignFromHost(nullptr));
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_NE(boxes.Boxes()[0].request.caption.find(c.messageId), std::string::npos)
                << boxes.Boxes()[0].request.caption;
            for (const std::string& named : c.named)
                EXPECT_NE(boxes.Boxes()[0].request.text.find(named), std::string::npos) << boxes.Boxes()[0].request.text;
            EXPECT_FALSE(design.IsModified());
        }
        // The net of a pad is refused at the walk of the top layer's items, before the
        // components are walked: the host was never asked for one.
        if (std::string(c.messageId) == "21028") {
            EXPECT_LT(host.RequestCount(), 64u) << "the journal holds every request";
            for (const auto& request : host.Requests())
                EXPECT_EQ(request.command.find("Comp"), std::string::npos) << request.command;
        }
        for (const auto& request : host.Requests()) {
            if (request.command != "ZUB_TGetNetById")
                continue;
            for (const auto& parameter : request.parameters) {
                if (parameter.first == 31 && parameter.second.size() == 4) {
                    EXPECT_NE(parameter.second, std::string("\x71\x11\x00\x00", 4)) << "net 70001 cut to 4465";
                }
            }
        }
        hostlink::CloseHostDesign();
        host.Stop();
        alarm(0);
    }
}

}  // namespace

namespace {

// A design without a name loads as "Untitled"; the progress dialog's title ends in the
// name's last component only, the document keeps the whole name.
TEST(LoadDriverNames, TheDesignNameGivesPathTitleAndDialogTitle)
{
    struct Case {
        const char* hostName;
        const char* pathName;
        const char* dialogTitleEnd;
    };
    const Case cases[] = {
        {"\"\"", "Untitled", "Untitled"},
        {"\"C:\\\\boards\\\\qen\\\\placement.pcb\"", "C:\\boards\\qen\\placement.pcb", "placement.pcb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathName);
        alarm(120);
        testsupport::ZubTestHost host;
        host.ServeDesign(EditedFixture("\"C:\\\\boards\\\\qen\\\\placement.pcb\"", c.hostName));
        ASSERT_TRUE(host.Start());
        LoadProgram program;
        hostlink::SetHostTopic("PCB");
        std::string dialogTitle;
        hostlink::SetProgressClock([&dialogTitle] {
            if (CancelDlg* dialog = hostlink::GetProgressDialog(); dialog != nullptr && dialog->GetWindow() != nullptr)
                dialogTitle = dialog->GetWindow()->windowTitle().toStdString();
            return 0u;
        });
        {
            LoadTestDesign design;
            EXPECT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            EXPECT_EQ(design.GetPathName(), c.pathName);
            EXPECT_EQ(design.title, c.pathName);
        }
        hostlink::SetProgressClock({});
        const std::string end = c.dialogTitleEnd;
        ASSERT_GE(dialogTitle.size(), end.size());
        EXPECT_EQ(dialogTitle.substr(dialogTitle.size() - end.size()), end);
        EXPECT_EQ(dialogTitle.find("boards"), std::string::npos);
        hostlink::CloseHostDesign();
        host.Stop();
        alarm(0);
    }
}

}  // namespace
