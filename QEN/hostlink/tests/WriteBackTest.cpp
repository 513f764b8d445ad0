// The write-back against the test host: a fixture is loaded, the model edited, the
// changes written, and the host's design and request journal show what was sent.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeComponents.h"
#include "QEN/hostlink/MergeGroups.h"
#include "QEN/hostlink/MergeUpdaters.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenRoom.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"
#include "QEN/hostlink/tests/CancelWhileHeld.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/ShortExchangeTimeout.h"

#include "Zub32/Zub32.h"
#include "protocol/AttributeRecord.h"
#include "protocol/ComponentRecords.h"
#include "protocol/DesignRecords.h"
#include "protocol/NetRecords.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "platform/LittleEndian.h"
#include "platform/Window.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ReplacedStrings.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::LoadProgram;
using loadtest::Bytes;
using loadtest::EndlessAttribute;
using loadtest::Fixture;
using loadtest::FindAttribute;
using loadtest::NewAttr;
using loadtest::LoadTestDesign;
using loadtest::RepeatedRecord;
using loadtest::SetText;
using platform::MessageBoxChoice;
using testsupport::HostDesign;
using testsupport::ScriptedMessageBox;
using testsupport::ZubRecordedRequest;
using testsupport::ZubScriptedAnswer;

const std::string kFixture = std::string(TESTHOST_FIXTURE_DIR) + "/qen-board.json";

const std::string* Parameter(const ZubRecordedRequest& request, int id)
{
    for (const auto& [parameterId, bytes] : request.parameters) {
        if (parameterId == id)
            return &bytes;
    }
    return nullptr;
}

std::int32_t IntParameter(const ZubRecordedRequest& request, int id, int offset = 0)
{
    const std::string* bytes = Parameter(request, id);
    if (bytes == nullptr || bytes->size() < static_cast<std::size_t>(offset) + 4)
        return -99999;
    return platform::ReadLE32Signed(reinterpret_cast<const unsigned char*>(bytes->data()) + offset);
}

std::string TextParameter(const ZubRecordedRequest& request, int id, int offset = 0)
{
    const std::string* bytes = Parameter(request, id);
    if (bytes == nullptr || bytes->size() <= static_cast<std::size_t>(offset))
        return {};
    return std::string(bytes->c_str() + offset);
}

// The progress dialog a write-back runs under, for the writers called on their own.
class WriteProgressForTest {
public:
    WriteProgressForTest()
        : dialog(std::make_unique<CancelDlg>(platform::GetMainWindow(), "Writing", "", true, true, 206))
    {
        hostlink::SetProgressDialog(dialog.get());
    }
    ~WriteProgressForTest() { hostlink::SetProgressDialog(nullptr); }

private:
    std::unique_ptr<CancelDlg> dialog;
};

class WriteBackTest : public testing::Test {
public:
    void SetUp() override
    {
        alarm(120);
        host = std::make_unique<testsupport::ZubTestHost>();
        host->ServeDesign(Fixture());
        ASSERT_TRUE(host->Start());
        hostlink::SetHostTopic("PCB");
        design = std::make_unique<LoadTestDesign>();
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
    }
    void TearDown() override
    {
        design.reset();
        hostlink::CloseHostDesign();
        host->Stop();
        alarm(0);
    }
    HostDesign Snapshot()
    {
        HostDesign copy;
        host->InspectDesign([&](HostDesign& d) { copy = d; });
        return copy;
    }
    std::vector<ZubRecordedRequest> Sent(const std::vector<std::string>& commands)
    {
        std::vector<ZubRecordedRequest> found;
        for (const ZubRecordedRequest& request : host->Requests()) {
            if (std::find(commands.begin(), commands.end(), request.command) != commands.end())
                found.push_back(request);
        }
        return found;
    }
    int Count(const std::string& command) { return static_cast<int>(Sent({command}).size()); }
    // A net class new in QEN, which the net-class step makes on the host.
    void AddNewClass(const char* name)
    {
        NetClassMgr& classes = *design->GetNetClassMgr();
        auto netClass = std::make_unique<NetClass>(classes.GetFreeId());
        netClass->SetName(name);
        ASSERT_TRUE(classes.Add(netClass.release()));
    }
    // The host no longer holds the rule between POWER and SIGNAL, and QEN never knew it
    // there: the rule is new in QEN, and the class-to-class step makes it.
    void MakePowerSignalNew()
    {
        host->InspectDesign([](HostDesign& d) { d.classToClass.clear(); });
        design->GetHostInventory().ForgetClassPair(hostlink::HostInventory::ClassPairName("POWER", "SIGNAL"));
    }
    // One writer run on its own, in a write of its own.
    std::int32_t RunWriter(std::int32_t (*writer)(hostlink::WriteSession&))
    {
        hostlink::WriteSession write(*design);
        return writer(write);
    }
    CompInstance& Instance(const char* refDes)
    {
        auto* instance = dynamic_cast<CompInstance*>(design->nets->FindPlacedObject(refDes));
        EXPECT_NE(instance, nullptr) << refDes;
        return *instance;
    }
    Net& NetNamed(const char* name) { return *static_cast<Net*>(design->nets->FindByName(name)); }
    QenLayer& LayerNamed(const char* name) { return *dynamic_cast<QenLayer*>(design->layers->FindLayerByName(name)); }

    LoadProgram program;
    std::unique_ptr<testsupport::ZubTestHost> host;
    std::unique_ptr<LoadTestDesign> design;
};

// U1 moved and turned by 90 degrees, U2 (at 900 on the host) flipped and turned back to
// 0, R1 only fixed: in key order R1's modify; U1's rotate about the point that carries it
// to its new location, then its modify; U2's rotate by -900, flip, modify.
TEST_F(WriteBackTest, ComponentsAreTurnedFlippedAndModified)
{
    CompInstance& u1 = Instance("U1");
    const AppPoint old = u1.location;
    u1.location.x += 254000;
    u1.rotation = 900;
    CompInstance& u2 = Instance("U2");
    u2.rotation = 0;
    u2.SetSide(1);
    Instance("R1").SetFixed(1);

    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteComponents), 0);
    const auto sent = Sent({"ZUB_TRotateComponent", "ZUB_TFlipComponent", "ZUB_TModifyComponent"});
    std::vector<std::string> order;
    for (const auto& request : sent)
        order.push_back(request.command.substr(4) + " " + TextParameter(request, 8, 4));
    EXPECT_EQ(order, (std::vector<std::string> {"TModifyComponent R1", "TRotateComponent U1", "TModifyComponent U1",
                                                 "TRotateComponent U2", "TFlipComponent U2", "TModifyComponent U2"}));
    // Each component the write changes is read again before it is changed; no other is.
    std::vector<std::string> readAgain;
    for (const auto& request : Sent({"ZUB_TGetCompByRefDes"}))
        readAgain.push_back(TextParameter(request, ParamRefDes));
    EXPECT_EQ(readAgain, (std::vector<std::string> {"R1", "U1", "U2"}));
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(IntParameter(sent[1], 0), 900);
    // A quarter turn about the pivot takes the old location to the new one.
    const std::int32_t px = IntParameter(sent[1], 10, 0);
    const std::int32_t py = IntParameter(sent[1], 10, 4);
    EXPECT_NEAR(px - (old.y - py), old.x + 254000, 1);
    EXPECT_NEAR(py + (old.x - px), old.y, 1);
    EXPECT_EQ(IntParameter(sent[2], 8, 660), old.x + 254000);
    EXPECT_EQ(IntParameter(sent[3], 0), -900);
    // U2's definition is "LM324_1" in QEN (the load tells it apart from U1's by a suffix):
    // the host's own name goes back.
    EXPECT_EQ(TextParameter(sent[5], 8, 104), "LM324");

    HostDesign after = Snapshot();
    EXPECT_EQ(after.FindComponent("U1")->x, old.x + 254000);
    EXPECT_EQ(after.FindComponent("U1")->rotation, 900);
    EXPECT_EQ(after.FindComponent("U2")->rotation, 0);
    EXPECT_NE(after.FindComponent("U2")->flipped, 0);
    EXPECT_NE(after.FindComponent("R1")->fixed, 0);
}

TEST_F(WriteBackTest, UnchangedComponentsStayAsTheHostHasThem)
{
    const std::string before = Snapshot().Dump();
    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteComponents), 0);
    EXPECT_TRUE(Sent({"ZUB_TRotateComponent", "ZUB_TFlipComponent"}).empty());
    EXPECT_EQ(Snapshot().Dump(), before);
}

// A write of components moved, turned and flipped that the host stops after any of its
// requests leaves each component either as the host had it or where and as the user turned
// it: never turned at its old place, nor moved without its turn.
TEST_F(WriteBackTest, AWriteStoppedAfterAnyRequestLeavesEachComponentAsTheUserPlacedIt)
{
    struct Placement {
        std::int32_t x;
        std::int32_t y;
        std::int32_t rotation;
    };
    struct Edit {
        const char* refDes;
        std::int32_t dx;
        std::int32_t dy;
        std::int32_t rotation;
        bool flip;
    };
    const Edit edits[] = {
        {"U1", 254000, 0, 900, false},
        {"U2", 0, -127001, 0, true},
        {"R1", -50801, 25400, 2700, false},
        {"C1", 12345, 0, 450, true},
    };
    std::map<std::string, Placement> before;
    std::map<std::string, Placement> wanted;
    auto edit = [&] {
        for (const Edit& e : edits) {
            CompInstance& instance = Instance(e.refDes);
            before[e.refDes] = {instance.location.x, instance.location.y, instance.rotation};
            instance.location.x += e.dx;
            instance.location.y += e.dy;
            instance.rotation = e.rotation;
            if (e.flip)
                instance.SetSide(instance.IsFlipped() ? 0 : 1);
            wanted[e.refDes] = {instance.location.x, instance.location.y, e.rotation};
        }
    };
    edit();
    std::uint64_t requests = host->RequestCount();
    {
        WriteProgressForTest progress;
        ASSERT_EQ(RunWriter(hostlink::WriteComponents), 0);
    }
    requests = host->RequestCount() - requests;
    HostDesign written = Snapshot();
    for (const Edit& e : edits) {
        const testsupport::HostComponent* c = written.FindComponent(e.refDes);
        EXPECT_EQ(c->x, wanted[e.refDes].x) << e.refDes;
        EXPECT_EQ(c->y, wanted[e.refDes].y) << e.refDes;
        EXPECT_EQ(c->rotation, wanted[e.refDes].rotation) << e.refDes;
    }

    ZubScriptedAnswer stop;
    stop.kind = ZubScriptedAnswer::kKill;
    for (std::uint64_t served = 0; served < requests; ++served) {
        SCOPED_TRACE("the host stops after " + std::to_string(served) + " requests");
        TearDown();
        SetUp();
        edit();
        host->InjectAtRequest(host->RequestCount() + served, stop);
        {
            WriteProgressForTest progress;
            EXPECT_NE(RunWriter(hostlink::WriteComponents), 0);
        }
        HostDesign after = Snapshot();
        for (const Edit& e : edits) {
            const testsupport::HostComponent* c = after.FindComponent(e.refDes);
            const Placement& from = before[e.refDes];
            const Placement& to = wanted[e.refDes];
            const bool untouched = c->x == from.x && c->y == from.y && c->rotation == from.rotation;
            const bool placed = std::abs(c->x - to.x) <= 2 && std::abs(c->y - to.y) <= 2 && c->rotation == to.rotation;
            EXPECT_TRUE(untouched || placed) << e.refDes << " at " << c->x << "," << c->y << " rotation " << c->rotation;
        }
    }
}

// The component updater tells which phase runs, in order, and never goes back.
TEST_F(WriteBackTest, TheComponentUpdaterShowsItsPhasesInOrder)
{
    WriteProgressForTest progress;
    CancelDlg* dialog = hostlink::GetProgressDialog();
    hostlink::MergeComponentDataInterfaceUpdater updater;
    auto shown = [&] { return dialog->GetItemTextString(CancelDlg::kMessageControl); };
    EXPECT_TRUE(updater.StepReadHost());
    EXPECT_EQ(shown(), LoadedText(21057));
    EXPECT_TRUE(updater.StepReadLocal());
    EXPECT_EQ(shown(), LoadedText(21058));
    EXPECT_TRUE(updater.StepMerge());
    EXPECT_EQ(shown(), LoadedText(21059));
    EXPECT_TRUE(updater.StepReadHost());
    EXPECT_EQ(shown(), LoadedText(21059)) << "the message never goes back";
}

// While it sends, the component updater says how many of QEN's components it has written
// of all, every few components.
TEST_F(WriteBackTest, TheComponentUpdaterSaysHowManyComponentsOfAllAreWritten)
{
    WriteProgressForTest progress;
    CancelDlg* dialog = hostlink::GetProgressDialog();
    hostlink::MergeComponentDataInterfaceUpdater updater;
    auto shown = [&] { return dialog->GetItemTextString(CancelDlg::kMessageControl); };
    for (int local = 0; local < 60; ++local)
        EXPECT_TRUE(updater.StepReadLocal());
    std::vector<std::string> seen;
    for (int pass = 0; pass < 60; ++pass) {
        EXPECT_TRUE(updater.StepMerge());
        if (seen.empty() || seen.back() != shown())
            seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string> {LoadedText(21059), "Writing the components to the host: 25 of 60",
                                                "Writing the components to the host: 50 of 60"}));
}

// Cancel pressed before the host's list is read: the merge ends with the cancel status
// and sends nothing.
TEST_F(WriteBackTest, CancelWhileTheHostListIsReadSendsNothing)
{
    Instance("U1").location.x += 2540;
    WriteProgressForTest progress;
    hostlink::GetProgressDialog()->OnControl(2, 0, 0);
    EXPECT_EQ(RunWriter(hostlink::WriteComponents), ZubDisconnectError);
    EXPECT_EQ(RunWriter(hostlink::WriteNets), ZubDisconnectError);
    EXPECT_TRUE(Sent({"ZUB_TRotateComponent", "ZUB_TFlipComponent", "ZUB_TModifyComponent", "ZUB_TModifyNetAttribute",
                      "ZUB_TAddNetAttribute", "ZUB_TDeleteNetAttribute"})
                    .empty());
}

// A component that only one side holds refuses the write before anything is sent; the
// design stays modified.
void AddHostComponentQ9(HostDesign& d)
{
    testsupport::HostComponent extra;
    extra.refDes = "Q9";
    extra.typeName = "RES";
    EXPECT_NE(d.AddComponent(extra), 0);
}

TEST_F(WriteBackTest, DifferentComponentsRefuseTheWrite)
{
    struct Case {
        const char* name;
        std::function<void(HostDesign&)> change;
        const char* text;
    };
    const Case cases[] = {
        {"more on the host", AddHostComponentQ9,
         "Component Q9 is in the host's design but not in QEN. The design was not written."},
        {"one renamed on the host", [](HostDesign& d) { d.FindComponent("C1")->refDes = "C9"; },
         "Component C1 is in QEN and component C9 in the host's design, but neither is on the other side. "
         "The design was not written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        host->InspectDesign(c.change);
        Instance("U1").location.x += 100;
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        EXPECT_EQ(hostlink::UpdateHostDesign(*design), 1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].request.caption.find("5537"), std::string::npos);
        EXPECT_EQ(boxes.Boxes()[0].request.text, c.text);
        EXPECT_EQ(Count("ZUB_TModifyComponent"), 0);
        EXPECT_EQ(Count("ZUB_TAddDesignAttribute"), 0);
        EXPECT_TRUE(design->IsModified());
        EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
    }
}

// The host's user deletes a component after the membership check: the component merge
// meets a list that no longer matches QEN's and ends the write with the components'
// message and the reconnect question, without a failed check, where it once answered
// success with the move unwritten.
TEST_F(WriteBackTest, AComponentListThatShrinksDuringTheWriteEndsItWithAMessage)
{
    Instance("U1").location.x += 2540;
    // The membership check makes the first component walk; the merge's walk ends at once.
    host->Inject("ZUB_TGetFirstComponent", 1, ZubScriptedAnswer::WithStatus(ZubNoMoreItems));
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Cancel);
    EXPECT_ASSERTS(0, EXPECT_NE(hostlink::UpdateHostDesign(*design), 0));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5514"), std::string::npos) << boxes.Boxes()[0].request.caption;
    EXPECT_EQ(boxes.Boxes()[1].request.caption, LoadedText(21061));
    EXPECT_EQ(Count("ZUB_TModifyComponent"), 0);
}

// A net's attributes: a value changed only in case is written, a new one added, one the
// user deleted deleted; its per-layer rules: a layer the user emptied loses its rules, a
// layer only QEN has gets them, and a length rule of 0 leaves the host's value.
TEST_F(WriteBackTest, NetAttributesAndLayerRulesFollowTheModel)
{
    const std::string padToPad = LoadedText(14554);
    host->InspectDesign([&](HostDesign& d) {
        testsupport::HostNet* gnd = d.FindNetByName("GND");
        d.AddAttribute(gnd->attributes, {0, "Obsolete", "1", "", "", 0});
        testsupport::HostLayerRule bottom {"Bottom", {}};
        gnd->layerRules.push_back(bottom);
        d.AddAttribute(gnd->layerRules.back().attributes, {0, padToPad, "10mil", "", "", 1});
    });
    design.reset();
    hostlink::CloseHostDesign();
    design = std::make_unique<LoadTestDesign>();
    ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
    Net& gnd = NetNamed("GND");
    delete gnd.GetAttrMgr()->Remove(gnd.GetAttrMgr()->FindByName("Obsolete"));
    gnd.GetAttrMgr()->FindByName("Width")->SetValue("20MIL");
    gnd.GetAttrMgr()->Add(NewAttr("Note", "star point"));
    gnd.GetLayerRules()->RemoveLayer("Top");
    gnd.GetLayerRules()->AddRule("Bottom", NewAttr(padToPad.c_str(), "0"));
    gnd.GetLayerRules()->AddRule("GND Plane", NewAttr("Clearance", "8mil"));
    gnd.GetLayerRules()->AddRule("Bottom", NewAttr("Clearance", "9mil"));

    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteNets), 0);
    HostDesign after = Snapshot();
    const testsupport::HostNet* net = after.FindNetByName("GND");
    ASSERT_NE(net, nullptr);
    ASSERT_NE(FindAttribute(net->attributes, "Width"), nullptr);
    EXPECT_EQ(FindAttribute(net->attributes, "Width")->value, "20MIL");
    ASSERT_NE(FindAttribute(net->attributes, "Note"), nullptr);
    EXPECT_EQ(FindAttribute(net->attributes, "Note")->value, "star point");
    EXPECT_EQ(FindAttribute(net->attributes, "Obsolete"), nullptr);
    std::vector<std::string> layers;
    for (const auto& rule : net->layerRules) {
        layers.push_back(rule.layerName);
        if (testsupport::HostNamesEqual(rule.layerName, "Bottom")) {
            ASSERT_NE(FindAttribute(rule.attributes, padToPad.c_str()), nullptr);
            EXPECT_EQ(FindAttribute(rule.attributes, padToPad.c_str())->value, "10mil") << "the host keeps its value";
            ASSERT_NE(FindAttribute(rule.attributes, "Clearance"), nullptr);
            EXPECT_EQ(FindAttribute(rule.attributes, "Clearance")->value, "9mil");
        }
    }
    EXPECT_EQ(std::count_if(layers.begin(), layers.end(), [](const std::string& n) { return testsupport::HostNamesEqual(n, "Top"); }), 0)
        << "the host-only layer's rules are deleted";
    EXPECT_EQ(std::count(layers.begin(), layers.end(), "GND Plane"), 1)
        << "the layer only QEN had is added, under the layer's name as the host spells it: "
        << testing::PrintToString(layers);
}

// A rule on a layer the owner has no rules on yet goes to the host under the layer's name
// as the host's layer list spells it. A host that answers an error in the middle of that
// list fails the step that needed it, with the step's message and the host's answer, and
// the reconnect question: a list read in part would send the rule under QEN's own spelling,
// which renames the layer in the host's rule list.
TEST_F(WriteBackTest, ALayerListTheHostCutsShortFailsTheStepThatNeedsIt)
{
    struct Case {
        const char* name;
        std::function<void(WriteBackTest&)> edit;
        int stepMessage;
    };
    const Case cases[] = {
        {"a net's rule",
         [](WriteBackTest& t) { t.NetNamed("GND").GetLayerRules()->AddRule("BOTTOM", NewAttr("Width", "9mil")); },
         5513},
        {"a net class's rule",
         [](WriteBackTest& t) {
             t.design->GetNetClassMgr()->FindByName("POWER")->GetLayerRules().AddRule("BOTTOM",
                                                                                       NewAttr("Width", "9mil"));
         },
         5517},
        {"a class-to-class rule's rule",
         [](WriteBackTest& t) {
             t.design->GetNetClassMgr()->GetClassToClassLayerRules("POWER", "SIGNAL")->AddRule(
                 "TOP", NewAttr("Clearance", "9mil"));
         },
         5518},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.edit(*this);
        host->SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
            if (std::string(command) == "ZUB_TGetFirstLayer")
                host->InjectAtRequest(host->RequestCount(), ZubScriptedAnswer::WithStatus(ZubServerError));
        });
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Cancel);
        EXPECT_EQ(hostlink::UpdateHostDesign(*design), 1);
        host->SetReplyFilter({});
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_NE(boxes.Boxes()[0].request.caption.find(std::to_string(c.stepMessage)), std::string::npos)
            << boxes.Boxes()[0].request.caption;
        EXPECT_EQ(boxes.Boxes()[0].request.text.rfind(LoadedText(c.stepMessage) + "\n\n" + LoadedText(21018), 0), 0u)
            << boxes.Boxes()[0].request.text;
        EXPECT_EQ(boxes.Boxes()[1].request.text, LoadedText(21060));
    }
}

// Attributes the user did not touch go back as the host keeps them, whatever their unit
// code: 0 and a code beyond the exchange's table both read as "no unit" here, and 6 as
// the display unit; none of them is rewritten to the code QEN would give a new one.
TEST_F(WriteBackTest, AnUntouchedDesignWritesBackAsTheHostHasIt)
{
    host->InspectDesign([&](HostDesign& d) {
        for (const std::int32_t unit : {0, 60, 6}) {
            const std::string name = "Note " + std::to_string(unit);
            d.AddAttribute(d.attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.FindLayer(1)->attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.FindNetByName("GND")->attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.FindNetByName("GND")->layerRules.front().attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.FindComponent("U1")->attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.FindNetClassByName("POWER")->attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.classToClass.begin()->second.attributes, {0, name, "kept", "", "", unit});
            d.AddAttribute(d.rooms.begin()->second.attributes, {0, name, "kept", "", "", unit});
        }
    });
    design.reset();
    hostlink::CloseHostDesign();
    design = std::make_unique<LoadTestDesign>();
    ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
    const std::string before = Snapshot().Dump();
    ASSERT_NE(before.find("\"Note 0\" = \"kept\" unit 0"), std::string::npos) << before;

    ScriptedMessageBox boxes;
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Snapshot().Dump(), before);
    EXPECT_EQ(Count("ZUB_TModifyDesignAttribute") + Count("ZUB_TModifyLayerAttribute") +
                  Count("ZUB_TModifyNetAttribute") + Count("ZUB_TModifyNetLayerRule") +
                  Count("ZUB_TModifyCompAttribute") + Count("ZUB_TModifyNetClassAttribute") +
                  Count("ZUB_TModifyClassToClassAttribute") + Count("ZUB_TModifyRoomAttribute"),
              0)
        << "nothing differs, so nothing is modified";

    // An attribute whose unit the user did change takes QEN's code; one whose value alone
    // changed keeps the host's code.
    NetNamed("GND").GetAttrMgr()->FindByName("Note 0")->SetValueType(0);
    Instance("U1").GetAttributes().FindByName("Note 60")->SetValue("changed");
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    HostDesign after = Snapshot();
    const testsupport::HostAttribute* unit = FindAttribute(after.FindNetByName("GND")->attributes, "Note 0");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->unitCode, 1);
    const testsupport::HostAttribute* value = FindAttribute(after.FindComponent("U1")->attributes, "Note 60");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, "changed");
    EXPECT_EQ(value->unitCode, 60);

    // Another client deletes attributes of each kind of code; the user chooses QEN's
    // version and each is made again as the host had it: the one the load read, and the
    // one the last write modified.
    host->InspectDesign([&](HostDesign& d) {
        const auto drop = [](std::vector<testsupport::HostAttribute>& list, const char* name) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& a) { return testsupport::HostNamesEqual(a.name, name); }),
                       list.end());
        };
        drop(d.attributes, "Note 0");
        drop(d.attributes, "Note 60");
        drop(d.FindComponent("U1")->attributes, "Note 60");
    });
    loadtest::AnsweredQuestion question(true);
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    EXPECT_EQ(question.asked.size(), 1u);
    after = Snapshot();
    struct Made {
        const std::vector<testsupport::HostAttribute>* list;
        const char* name;
        const char* value;
        std::int32_t unitCode;
    };
    for (const Made& made : {Made {&after.attributes, "Note 0", "kept", 0}, Made {&after.attributes, "Note 60", "kept", 60},
                             Made {&after.FindComponent("U1")->attributes, "Note 60", "changed", 60}}) {
        const testsupport::HostAttribute* again = FindAttribute(*made.list, made.name);
        ASSERT_NE(again, nullptr) << made.name;
        EXPECT_EQ(again->value, made.value) << made.name;
        EXPECT_EQ(again->unitCode, made.unitCode) << made.name << " " << made.value;
    }
}

// The save question runs for every open document: the design written is the one given,
// with its nets, even while another design is the active one.
TEST_F(WriteBackTest, ADesignThatIsNotActiveWritesItsOwnNets)
{
    NetNamed("GND").GetAttrMgr()->FindByName("Width")->SetValue("20MIL");
    // A delete is sent only for what this design's own load read.
    AttrMgr& attributes = *design->GetAttrMgr();
    delete attributes.Remove(attributes.FindByName("Designer"));
    {
        LoadTestDesign other;
        ASSERT_EQ(DesignContext::GetActive(), static_cast<DesignContext*>(&other));
        ScriptedMessageBox boxes;
        EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    HostDesign after = Snapshot();
    const testsupport::HostNet* net = after.FindNetByName("GND");
    ASSERT_NE(net, nullptr);
    ASSERT_NE(FindAttribute(net->attributes, "Width"), nullptr);
    EXPECT_EQ(FindAttribute(net->attributes, "Width")->value, "20MIL");
    EXPECT_EQ(FindAttribute(after.attributes, "Designer"), nullptr);
}

// The components written are named by the design's own definitions, while another design
// without any is the active one: an untouched design sends no component at all. Named
// through the active design, every component would differ and go.
TEST_F(WriteBackTest, ADesignThatIsNotActiveNamesItsComponentsByItsOwnDefinitions)
{
    const std::string before = Snapshot().Dump();
    hostlink::WriteCounts counts;
    {
        LoadTestDesign other;
        ASSERT_EQ(DesignContext::GetActive(), static_cast<DesignContext*>(&other));
        ScriptedMessageBox boxes;
        EXPECT_EQ(hostlink::UpdateHostDesign(*design, &counts), 0);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    std::vector<std::string> sent;
    for (const auto& request : Sent({"ZUB_TRotateComponent", "ZUB_TFlipComponent", "ZUB_TModifyComponent"}))
        sent.push_back(request.command.substr(4) + " " + TextParameter(request, 8, 4));
    EXPECT_EQ(sent, std::vector<std::string> {});
    EXPECT_EQ(counts.components, 0);
    EXPECT_EQ(counts.rules, 0);
    EXPECT_EQ(counts.groups, 0);
    EXPECT_EQ(Snapshot().Dump(), before);
}

// A design written back at once after its load sends no component, nor reads one again:
// each compares equal to the host's, also those whose definition the load told apart from another of the same
// host name by a suffix (U2's on both boards, C1's on the QEN board).
TEST(WriteBackUntouched, ALoadWrittenAtOnceSendsNoComponent)
{
    alarm(120);
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    for (const char* board : {"small-board.json", "qen-board.json"}) {
        SCOPED_TRACE(board);
        // Every request the host answers, not only those its journal keeps.
        std::vector<std::string> sent;
        testsupport::ZubTestHost host;
        host.ServeDesign(Fixture(board));
        host.SetReplyFilter([&](const char* command, const std::string& request, std::string&, std::uint32_t&) {
            const std::string name = command;
            if (name == "ZUB_TGetCompByRefDes")
                sent.push_back("TGetCompByRefDes");
            if (name != "ZUB_TRotateComponent" && name != "ZUB_TFlipComponent" && name != "ZUB_TModifyComponent")
                return;
            ParameterBlock block;
            ComponentRecord record {};
            if (block.Deserialize(request.data(), static_cast<int>(request.size())))
                block.GetItem(ParamComponent, &record, sizeof record);
            record.refDes[sizeof record.refDes - 1] = '\0';
            sent.push_back(name.substr(4) + " " + record.refDes);
        });
        ASSERT_TRUE(host.Start());
        {
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            const std::string before = host.DumpDesign();
            ScriptedMessageBox boxes;
            hostlink::WriteCounts counts;
            EXPECT_EQ(hostlink::UpdateHostDesign(design, &counts), 0);
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_EQ(sent, std::vector<std::string> {});
            EXPECT_EQ(counts.components, 0);
            EXPECT_EQ(host.DumpDesign(), before);
        }
        hostlink::CloseHostDesign();
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// A host that answers success to every delete and keeps the rule cannot hold the write.
TEST_F(WriteBackTest, ADeleteTheHostIgnoresDoesNotLoop)
{
    ZubScriptedAnswer keep = ZubScriptedAnswer::WithStatus(0);
    keep.items = {{2, std::string(1212, '\0')}};
    host->Script("ZUB_TDeleteNetLayerRule", keep);
    NetNamed("GND").GetLayerRules()->RemoveLayer("Top");
    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteNets), 0);
    EXPECT_EQ(Count("ZUB_TDeleteNetLayerRule"), 1);
}

// The design's attributes are merged: a failure part way through leaves every host
// attribute there; the further text 1 travels even when it equals the value.
TEST_F(WriteBackTest, DesignAttributesAreMergedAndNotLostOnAFailure)
{
    AttrMgr& attributes = *design->GetAttrMgr();
    attributes.FindByName("Revision")->SetValue("C");
    Attr* owner = NewAttr("Owner", "Lab");
    owner->SetFormula("Lab");
    attributes.Add(owner);
    delete attributes.Remove(attributes.FindByName("Designer"));

    host->Inject("ZUB_TAddDesignAttribute", 0, ZubScriptedAnswer::WithStatus(ZubCreateError));
    EXPECT_EQ(RunWriter(hostlink::WriteDesignAttributes), ZubCreateError);
    HostDesign kept = Snapshot();
    EXPECT_NE(FindAttribute(kept.attributes, "Designer"), nullptr);
    EXPECT_EQ(FindAttribute(kept.attributes, "Revision")->value, "B");

    EXPECT_EQ(RunWriter(hostlink::WriteDesignAttributes), 0);
    HostDesign after = Snapshot();
    EXPECT_EQ(FindAttribute(after.attributes, "Designer"), nullptr);
    ASSERT_NE(FindAttribute(after.attributes, "Revision"), nullptr);
    EXPECT_EQ(FindAttribute(after.attributes, "Revision")->value, "C");
    ASSERT_NE(FindAttribute(after.attributes, "Owner"), nullptr);
    EXPECT_EQ(FindAttribute(after.attributes, "Owner")->formula, "Lab");
    EXPECT_NE(FindAttribute(after.attributes, "Clearance"), nullptr);
}

// A class the host gained since the load stays, QEN never read it; a class only QEN has
// is created and filled; when the host already holds a class of the name under another
// id, that id is filled.
TEST_F(WriteBackTest, NetClassesAndTheirMembers)
{
    NetClassMgr& classes = *design->GetNetClassMgr();
    NetClass* signal = classes.FindByName("SIGNAL");
    Net& sig2 = NetNamed("SIG2");
    signal->RemoveNet(&sig2);
    sig2.SetNetClassId(0);
    auto fast = std::make_unique<NetClass>(classes.GetFreeId());
    fast->SetName("FAST");
    NetClass* held = fast.get();
    ASSERT_TRUE(classes.Add(fast.release()));
    ASSERT_TRUE(held->AddNet(&sig2));

    std::int32_t hostFastId = 0;
    host->InspectDesign([&](HostDesign& d) {
        d.AddNetClass({0, "LEGACY", {}, {}, {}});
        testsupport::HostNetClass taken {0, "Fast", {}, {}, {}};
        hostFastId = d.AddNetClass(taken);
    });
    ASSERT_NE(hostFastId, held->id) << "the host numbers the class otherwise";

    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteNetClasses), 0);
    HostDesign after = Snapshot();
    EXPECT_NE(after.FindNetClassByName("LEGACY"), nullptr);
    const testsupport::HostNetClass* hostFast = after.FindNetClassByName("FAST");
    ASSERT_NE(hostFast, nullptr);
    EXPECT_EQ(hostFast->id, hostFastId);
    ASSERT_EQ(hostFast->nets.size(), 1u);
    EXPECT_EQ(after.FindNet(hostFast->nets[0])->name, "SIG2");
    const testsupport::HostNetClass* hostSignal = after.FindNetClassByName("SIGNAL");
    ASSERT_NE(hostSignal, nullptr);
    ASSERT_EQ(hostSignal->nets.size(), 1u);
    EXPECT_EQ(after.FindNet(hostSignal->nets[0])->name, "SIG1");
}

// The host names SIG1 in small letters; QEN holds it in capitals. The class's members are
// the same on both sides: nothing is deleted and added again, and the host keeps its order.
TEST_F(WriteBackTest, AMemberInSmallLettersIsTheNetQenHolds)
{
    host->InspectDesign([](HostDesign& d) { d.FindNetByName("SIG1")->name = "Sig1"; });
    design.reset();
    hostlink::CloseHostDesign();
    design = std::make_unique<LoadTestDesign>();
    ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
    const std::vector<std::int32_t> members = Snapshot().FindNetClassByName("SIGNAL")->nets;
    ASSERT_EQ(members.size(), 2u);
    ASSERT_EQ(Snapshot().FindNet(members[0])->name, "Sig1");

    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteNetClasses), 0);
    EXPECT_EQ(Count("ZUB_TDeleteNetClassNet"), 0);
    EXPECT_EQ(Count("ZUB_TAddNetClassNet"), 0);
    EXPECT_EQ(Snapshot().FindNetClassByName("SIGNAL")->nets, members);
}

TEST_F(WriteBackTest, ClassToClassRules)
{
    // The host holds the pair the other way round: it is kept.
    host->InspectDesign([](HostDesign& d) {
        for (auto& [serial, pair] : d.classToClass)
            std::swap(pair.classId1, pair.classId2);
    });
    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteClassToClass), 0);
    EXPECT_EQ(Count("ZUB_TDeleteClassToClass"), 0);
    EXPECT_EQ(Snapshot().classToClass.size(), 1u);

    EXPECT_EQ(Count("ZUB_TCreateClassToClass"), 0) << "a rule the host holds is not made again";

    // A negative status of the creation is a failure.
    MakePowerSignalNew();
    host->Inject("ZUB_TCreateClassToClass", 0, ZubScriptedAnswer::WithStatus(-3));
    EXPECT_EQ(RunWriter(hostlink::WriteClassToClass), -3);
}

// Every refusal of the host in the writers of net classes, class-to-class rules and rooms
// is a failure of that writer, whatever the sign of its status: a class, a member or a
// pair the host would not delete, a class-to-class rule it would not make. A member or an
// included component the host lists without a name ends the writer before anything is
// sent for it, without a failed check.
TEST_F(WriteBackTest, EveryRefusalOfTheGroupWritersIsAFailure)
{
    const auto deleteSignal = [](WriteBackTest& t) {
        NetClassMgr& classes = *t.design->GetNetClassMgr();
        for (const char* net : {"SIG1", "SIG2"}) {
            classes.FindByName("SIGNAL")->RemoveNet(&t.NetNamed(net));
            t.NetNamed(net).SetNetClassId(0);
        }
        ASSERT_TRUE(classes.DeleteClassToClass(classes.FindByName("POWER"), classes.FindByName("SIGNAL")));
        ASSERT_TRUE(classes.DeleteByName("SIGNAL"));
    };
    struct Case {
        const char* name;
        const char* command;
        ZubScriptedAnswer answer;
        std::function<void(WriteBackTest&)> edit;
        std::int32_t (*writer)(hostlink::WriteSession&);
        std::int32_t result;
    };
    const Case cases[] = {
        {"a class-to-class rule refused", "ZUB_TCreateClassToClass", ZubScriptedAnswer::WithStatus(ZubServerError),
         [](WriteBackTest& t) { t.MakePowerSignalNew(); }, hostlink::WriteClassToClass, ZubServerError},
        {"a class not deleted", "ZUB_TDeleteNetClass", ZubScriptedAnswer::WithStatus(ZubDeleteError), deleteSignal,
         hostlink::WriteNetClasses, ZubDeleteError},
        {"a pair not deleted", "ZUB_TDeleteClassToClass", ZubScriptedAnswer::WithStatus(ZubDeleteError),
         deleteSignal, hostlink::WriteClassToClass, ZubDeleteError},
        {"a member not deleted", "ZUB_TDeleteNetClassNet", ZubScriptedAnswer::WithStatus(ZubDeleteError),
         [](WriteBackTest& t) {
             t.design->GetNetClassMgr()->FindByName("SIGNAL")->RemoveNet(&t.NetNamed("SIG2"));
             t.NetNamed("SIG2").SetNetClassId(0);
         },
         hostlink::WriteNetClasses, ZubDeleteError},
        {"a member without a name", "ZUB_TGetFirstNetClassNet", [] {
             ZubScriptedAnswer answer;
             answer.items = {{ParamNet, Bytes(NetRecord())}};
             return answer;
         }(),
         [](WriteBackTest&) {}, hostlink::WriteNetClasses, hostlink::kHostListsDisagree},
        {"an included component without a name", "ZUB_TGetFirstIncludedRoomComponent", [] {
             ZubScriptedAnswer answer;
             answer.items = {{ParamComponent, Bytes(ComponentRecord())}};
             return answer;
         }(),
         [](WriteBackTest&) {}, hostlink::WriteRooms, hostlink::kHostListsDisagree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.edit(*this);
        host->Script(c.command, c.answer);
        WriteProgressForTest progress;
        EXPECT_ASSERTS(0, EXPECT_EQ(RunWriter(c.writer), c.result));
    }
}

// Room contents: every change is tried, and a failure of any of them is reported, not
// only the last one's. A room matches the host's whatever the case of its name.
TEST_F(WriteBackTest, RoomContentsAndTheirFailures)
{
    host->InspectDesign([](HostDesign& d) {
        for (auto& [id, room] : d.rooms)
            room.name = "analog";
    });
    Room* room = design->rooms->GetRooms().front();
    room->RemoveComponent(AString("C1"));
    room->AddComponent(AString("R1"));
    ASSERT_EQ(room->GetAttributes()->GetCount(), 1);
    room->GetAttributes()->Items().front()->SetValue("6mm");

    host->Inject("ZUB_TDeleteIncludedRoomComponent", 0, ZubScriptedAnswer::WithStatus(ZubDeleteError));
    WriteProgressForTest progress;
    EXPECT_EQ(RunWriter(hostlink::WriteRooms), ZubDeleteError) << "the delete failed though the add after it succeeded";
    EXPECT_EQ(Count("ZUB_TAddIncludedRoomComponent"), 1);

    EXPECT_EQ(RunWriter(hostlink::WriteRooms), 0);
    HostDesign after = Snapshot();
    const testsupport::HostRoom& hostRoom = after.rooms.begin()->second;
    std::vector<std::string> names;
    for (std::int32_t serial : hostRoom.components)
        names.push_back(after.components.at(serial).refDes);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"R1", "U1"})) << "the host's own list held U1 twice";
    ASSERT_EQ(hostRoom.attributes.size(), 1u);
    EXPECT_EQ(hostRoom.attributes[0].value, "6mm");
}

// The comparison switches come back as the user had them on every way out of a write.
TEST_F(WriteBackTest, TheSwitchesAreRestoredOnEveryExit)
{
    struct Case {
        const char* name;
        std::function<void(WriteBackTest&)> arrange;
        std::vector<MessageBoxChoice> answers;
        int result;
    };
    const Case cases[] = {
        {"written", [](WriteBackTest&) {}, {}, 0},
        {"a length rule refused",
         [](WriteBackTest& t) { t.LayerNamed("Top").GetAttrs().Add(NewAttr(LoadedText(14555).c_str(), "0")); },
         {MessageBoxChoice::No}, hostlink::kWriteDeclined},
        {"design info refused, no reconnect",
         // The load made the host's first design-information request.
         [](WriteBackTest& t) { t.host->Inject("ZUB_TGetDesignInfo", 1, ZubScriptedAnswer::WithStatus(ZubServerError)); },
         {MessageBoxChoice::Ok, MessageBoxChoice::Cancel}, ZubServerError},
        {"another design, no reconnect offered",
         [](WriteBackTest& t) { t.host->InspectDesign([](HostDesign& d) { d.info.name = "C:\\other.pcb"; }); },
         {MessageBoxChoice::Ok}, ZubBadServerData},
        {"different components",
         [](WriteBackTest& t) { t.host->InspectDesign([](HostDesign& d) { d.FindComponent("C1")->refDes = "C9"; }); },
         {MessageBoxChoice::Ok}, 1},
        {"the host's components cannot be read",
         [](WriteBackTest& t) { t.host->Script("ZUB_TGetFirstComponent", ZubScriptedAnswer::WithStatus(ZubServerError)); },
         {MessageBoxChoice::Ok}, 1},
        {"a writer fails, no reconnect",
         [](WriteBackTest& t) {
             t.AddNewClass("FAST");
             t.host->Script("ZUB_TCreateNetClass", ZubScriptedAnswer::WithStatus(ZubCreateError));
         },
         {MessageBoxChoice::Ok, MessageBoxChoice::Cancel}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        AString::CaseSensitive = true;
        AString::NaturalOrder = true;
        ScriptedMessageBox boxes;
        for (MessageBoxChoice answer : c.answers)
            boxes.Answer(answer);
        EXPECT_EQ(hostlink::UpdateHostDesign(*design), c.result);
        EXPECT_TRUE(AString::CaseSensitive);
        EXPECT_TRUE(AString::NaturalOrder);
        EXPECT_EQ(boxes.Boxes().size(), c.answers.size());
        EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
        EXPECT_TRUE(program.window->isEnabled());
        AString::NaturalOrder = false;
    }
}

TEST_F(WriteBackTest, AWriterFailureShowsItsMessageAndAReconnectWritesAgain)
{
    AddNewClass("FAST");
    host->Inject("ZUB_TCreateNetClass", 0, ZubScriptedAnswer::WithStatus(ZubCreateError));
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5517"), std::string::npos) << boxes.Boxes()[0].request.caption;
    EXPECT_EQ(boxes.Boxes()[1].request.caption, LoadedText(21061)) << "the reconnect question";
    EXPECT_FALSE(hostlink::GetHostTopic().IsEmpty()) << "the reconnect keeps the host topic";
}

// Answers boxes from a script as ScriptedMessageBox does, and first runs `before` with the
// box: what the user or the host does while the box is up.
class BoxesWithActions : public ScriptedMessageBox {
public:
    std::function<void(const platform::MessageBoxRequest&)> before;
    MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        if (before)
            before(request);
        return ScriptedMessageBox::Present(request);
    }
};

// The host stops answering (paused, as by SIGSTOP) after it has moved U1: the write gives
// the held request up after the exchange's time-out (a second here), says that the host stopped
// answering, that the design on the host may hold part of the write and what went before,
// then asks whether to connect again. With the host answering again, Yes writes the design
// whole.
TEST_F(WriteBackTest, AHostThatStopsAnsweringDuringTheWriteIsSaidAndAskedAbout)
{
    Instance("U1").location.x += 2540;
    Instance("U2").location.x += 2540;
    // U1's modify comes first, then U2's: the host stops after U1's.
    std::atomic<int> modifies {0};
    host->SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
        if (std::string(command) == "ZUB_TModifyComponent" && ++modifies == 1)
            host->Pause();
    });
    BoxesWithActions boxes;
    boxes.before = [&](const platform::MessageBoxRequest& request) {
        if (request.caption == LoadedText(21061)) {
            host->SetReplyFilter(nullptr);
            host->Resume();
        }
    };
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    hostlink::WriteCounts counts;
    {
        const loadtest::ShortExchangeTimeout shortTimeout;
        EXPECT_EQ(hostlink::UpdateHostDesign(*design, &counts), 0);
    }
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5514"), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "The components could not be written to the host.\n\n"
              "The host editor stopped answering during the write. The design on the host may hold part of the "
              "write.\n\n"
              "Written to the host before this: components 1, rules 0, net-class and room entries 0.");
    EXPECT_EQ(boxes.Boxes()[1].request.text, LoadedText(21060));
    EXPECT_GE(host->HeldMessages(), 1u);
    EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
    EXPECT_TRUE(program.window->isEnabled());
    HostDesign after = Snapshot();
    EXPECT_EQ(after.FindComponent("U1")->x, Instance("U1").location.x);
    EXPECT_EQ(after.FindComponent("U2")->x, Instance("U2").location.x);
    // The held request was carried out once the host answered again: the second attempt
    // found U2 where QEN has it, and the two attempts together changed both.
    EXPECT_EQ(counts.components, 2);
    EXPECT_EQ(hostlink::WrittenText(counts),
              "The design was written to the host. Changed: components 2, rules 0, net-class and room entries 0.");
}

// The host is started afresh with the design as it was loaded while the reconnect question
// is up: the second attempt moves the same components again, and the status line's count
// still names each of them once.
TEST_F(WriteBackTest, AComponentWrittenByTwoAttemptsCountsOnce)
{
    Instance("U1").location.x += 2540;
    Instance("U2").location.x += 2540;
    AddNewClass("FAST");
    host->Inject("ZUB_TCreateNetClass", 0, ZubScriptedAnswer::WithStatus(ZubCreateError));
    design->GetNetClassMgr()->FindByName("SIGNAL")->RemoveNet(&NetNamed("SIG2"));
    NetNamed("SIG2").SetNetClassId(0);
    BoxesWithActions boxes;
    // The host is started afresh while the reconnect question is up, and not again.
    boxes.before = [&](const platform::MessageBoxRequest& request) {
        if (request.caption == LoadedText(21061) && request.text == LoadedText(21060))
            host->ServeDesign(Fixture());
    };
    // The host started afresh holds the moves of the first attempt no more: that is asked
    // like any change of the host's since QEN last wrote, and QEN's version goes over it.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Yes);
    const std::string before = Snapshot().Dump();
    hostlink::WriteCounts counts;
    EXPECT_EQ(hostlink::UpdateHostDesign(*design, &counts), 0);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_NE(boxes.Boxes()[2].request.text.find("component U1"), std::string::npos) << boxes.Boxes()[2].request.text;
    EXPECT_NE(boxes.Boxes()[0].request.text.find("components 2,"), std::string::npos) << boxes.Boxes()[0].request.text;
    EXPECT_EQ(counts.components, 2);
    EXPECT_EQ(Snapshot().FindComponent("U2")->x, Instance("U2").location.x);
}

// The host's layer list is read again at each attempt of a write: a layer another client
// spelled anew while the reconnect question was up gets the rule under its new spelling.
TEST_F(WriteBackTest, AReconnectReadsTheHostsLayerListAgain)
{
    NetNamed("GND").GetLayerRules()->AddRule("BOTTOM", NewAttr("Width", "9mil"));
    host->Inject("ZUB_TAddNetLayerRule", 0, ZubScriptedAnswer::WithStatus(ZubServerError));
    BoxesWithActions boxes;
    boxes.before = [&](const platform::MessageBoxRequest& request) {
        if (request.caption == LoadedText(21061))
            host->InspectDesign([](HostDesign& d) { d.FindLayer(2)->name = "bottom"; });
    };
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    HostDesign after = Snapshot();
    std::vector<std::string> layers;
    for (const testsupport::HostLayerRule& rule : after.FindNetByName("GND")->layerRules)
        layers.push_back(rule.layerName);
    EXPECT_EQ(std::count(layers.begin(), layers.end(), "bottom"), 1) << testing::PrintToString(layers);
}

// A write that failed part way, then a reconnect that finds the host's components other
// than QEN's: the refusal says what the first attempt had written.
TEST_F(WriteBackTest, AReconnectRefusedForItsComponentsSaysWhatWasWrittenBefore)
{
    Instance("U1").location.x += 2540;
    AddNewClass("FAST");
    host->Inject("ZUB_TCreateNetClass", 0, ZubScriptedAnswer::WithStatus(ZubCreateError));
    design->GetNetClassMgr()->FindByName("SIGNAL")->RemoveNet(&NetNamed("SIG2"));
    NetNamed("SIG2").SetNetClassId(0);
    BoxesWithActions boxes;
    boxes.before = [&](const platform::MessageBoxRequest& request) {
        if (request.caption == LoadedText(21061)) {
            HostDesign fewer = Fixture();
            fewer.components.erase(fewer.FindComponentSerial("C1"));
            host->ServeDesign(fewer);
        }
    };
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_NE(hostlink::UpdateHostDesign(*design), 0);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    const std::string& refused = boxes.Boxes()[2].request.text;
    EXPECT_NE(refused.find("C1"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Written to the host before this: components 1,"), std::string::npos) << refused;
}

// How a failed write ends, by what failed: each failure is said once with its cause, and
// the reconnect question comes only where connecting again can help; the questions are
// asked in a loop, never one inside another, and an attempt that fails as the one before
// it did, with nothing sent in between, ends the loop.
TEST_F(WriteBackTest, AFailedWriteNamesItsCauseAndOffersOnlyWhatCanHelp)
{
    struct Case {
        const char* name;
        std::function<void(WriteBackTest&)> arrange;
        // Done while the first reconnect question is up.
        std::function<void(WriteBackTest&)> atQuestion;
        std::vector<MessageBoxChoice> answers;
        int result;
        // The texts of the boxes, in order.
        std::vector<std::string> texts;
    };
    const std::string question = LoadedText(21060);
    const std::string nets = LoadedText(5513);
    const std::string nothing = "\n\nNothing had been written to the host before this.";
    const Case cases[] = {
        {"the host ends the connection",
         [](WriteBackTest& t) {
             t.host->Script("ZUB_TGetFirstNetAttribute", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kKill));
         },
         nullptr,
         {MessageBoxChoice::Ok, MessageBoxChoice::Cancel},
         1,
         {nets + "\n\nThe host editor has ended, or it closed the connection." + nothing, question}},
        {"the host answers a status",
         [](WriteBackTest& t) {
             t.host->Script("ZUB_TGetFirstNetAttribute", ZubScriptedAnswer::WithStatus(ZubServerError));
         },
         nullptr,
         {MessageBoxChoice::Ok, MessageBoxChoice::Cancel},
         1,
         {nets + "\n\n" + LoadedText(21018) + nothing, question}},
        {"the host answers the same status at every attempt: the second says so and asks no more",
         [](WriteBackTest& t) {
             t.host->Script("ZUB_TGetFirstNetAttribute", ZubScriptedAnswer::WithStatus(ZubServerError));
         },
         nullptr,
         {MessageBoxChoice::Ok, MessageBoxChoice::Ok, MessageBoxChoice::Ok},
         1,
         {nets + "\n\n" + LoadedText(21018) + nothing, question,
          nets + "\n\n" + LoadedText(21018) + nothing + "\n\n" + LoadedText(21351)}},
        {"the host ends, and connecting again finds none",
         [](WriteBackTest& t) {
             t.host->Script("ZUB_TGetFirstNetAttribute", ZubScriptedAnswer::OfKind(ZubScriptedAnswer::kKill));
         },
         [](WriteBackTest& t) { t.host->Stop(); },
         {MessageBoxChoice::Ok, MessageBoxChoice::Ok, MessageBoxChoice::Ok},
         ZubConnectionError,
         {nets + "\n\nThe host editor has ended, or it closed the connection." + nothing, question,
          LoadedText(21015) + nothing}},
        {"another design open in the host",
         [](WriteBackTest& t) { t.host->InspectDesign([](HostDesign& d) { d.info.name = "C:\\other.pcb"; }); },
         nullptr,
         {MessageBoxChoice::Ok},
         ZubBadServerData,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        NetNamed("GND").GetAttrMgr()->FindByName("Width")->SetValue("25mil");
        c.arrange(*this);
        BoxesWithActions boxes;
        bool asked = false;
        boxes.before = [&](const platform::MessageBoxRequest& request) {
            if (request.text == question && !asked && c.atQuestion) {
                asked = true;
                c.atQuestion(*this);
            }
        };
        for (MessageBoxChoice answer : c.answers)
            boxes.Answer(answer);
        EXPECT_EQ(hostlink::UpdateHostDesign(*design), c.result);
        std::vector<std::string> texts;
        for (const auto& shown : boxes.Boxes())
            texts.push_back(shown.request.text);
        if (!c.texts.empty()) {
            EXPECT_EQ(texts, c.texts);
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], LoadedText(21062) + design->GetPathNameString().GetString() + "\n\n" +
                                    LoadedText(21306))
                << "one message that says what can help, and no question";
        }
        EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
    }
}

// Cancel pressed while the write sends: the write ends, says that it was cancelled and
// that nothing had been written, asks nothing, and the design stays unwritten.
TEST_F(WriteBackTest, CancelDuringTheWriteEndsItAndSaysSo)
{
    NetNamed("GND").GetAttrMgr()->FindByName("Width")->SetValue("25mil");
    host->SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
        if (std::string(command) == "ZUB_TGetFirstNetAttribute")
            QMetaObject::invokeMethod(program.window.get(), [] {
                if (CancelDlg* dialog = hostlink::GetProgressDialog())
                    dialog->OnControl(2, 0, 0);
            }, Qt::QueuedConnection);
    });
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_NE(hostlink::UpdateHostDesign(*design), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, LoadedText(21061));
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "The write to the host was cancelled.\n\nNothing had been written to the host before this.");
    EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
}

// A write that ends unwritten, by a failure or by Cancel, ends its message with what it had
// written to the host before: the counts, or, when nothing had gone, that nothing had been
// written. A failure and a cancel in the same state say it alike.
TEST_F(WriteBackTest, AWriteThatEndsUnwrittenSaysWhatHadBeenWrittenBefore)
{
    struct Case {
        const char* name;
        // The request (a read) whose answer is a failure, or on whose answer Cancel is
        // pressed, and which of its requests since the write began.
        const char* command;
        int call;
        bool cancel;
        // U1 moved: the component step sends it.
        bool moveU1;
        // The message's first paragraph and its last.
        std::string first;
        std::string last;
    };
    const std::string nothing = "Nothing had been written to the host before this.";
    const std::string oneComponent = "Written to the host before this: components 1, rules 0, net-class and room entries 0.";
    const std::string cancelled = "The write to the host was cancelled.";
    const Case kCases[] = {
        {"the nets' step fails", "ZUB_TGetFirstNetAttribute", 0, false, false, LoadedText(5513), nothing},
        {"the nets' step is cancelled", "ZUB_TGetFirstNetAttribute", 0, true, false, cancelled, nothing},
        // The component step's own walk: the write's second of the host's component list.
        {"the components' step fails", "ZUB_TGetFirstComponent", 1, false, true, LoadedText(5514), nothing},
        {"the components' step is cancelled", "ZUB_TGetFirstComponent", 1, true, true, cancelled, nothing},
        {"the design's step fails", "ZUB_TGetFirstDesignAttribute", 0, false, false, LoadedText(5511), nothing},
        {"the components' attributes fail after U1 went", "ZUB_TGetFirstCompAttribute", 0, false, true,
         LoadedText(5515), oneComponent},
        {"the components' attributes are cancelled after U1 went", "ZUB_TGetFirstCompAttribute", 0, true, true,
         cancelled, oneComponent},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.moveU1)
            Instance("U1").location.x += 2540;
        int calls = 0;
        host->SetReplyFilter([&](const char* command, const std::string&, std::string& reply, std::uint32_t& size) {
            if (std::string(command) != c.command || calls++ != c.call)
                return;
            if (c.cancel) {
                QMetaObject::invokeMethod(program.window.get(), [] {
                    if (CancelDlg* dialog = hostlink::GetProgressDialog())
                        dialog->OnControl(2, 0, 0);
                }, Qt::QueuedConnection);
                return;
            }
            ParameterBlock failed;
            const std::int32_t status = ZubServerError;
            failed.AddItem(ParamStatus, &status, sizeof status);
            reply.assign(static_cast<std::size_t>(failed.GetSerializedSize()), '\0');
            EXPECT_TRUE(failed.Serialize(reply.data(), static_cast<int>(reply.size())));
            size = static_cast<std::uint32_t>(reply.size());
        });
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        if (!c.cancel)
            boxes.Answer(MessageBoxChoice::Cancel);
        EXPECT_NE(hostlink::UpdateHostDesign(*design), 0);
        host->SetReplyFilter({});
        ASSERT_EQ(boxes.Boxes().size(), c.cancel ? 1u : 2u);
        const std::string& text = boxes.Boxes()[0].request.text;
        EXPECT_EQ(text.substr(0, text.find("\n\n")), c.first) << text;
        const std::size_t lastBreak = text.rfind("\n\n");
        ASSERT_NE(lastBreak, std::string::npos) << text;
        EXPECT_EQ(text.substr(lastBreak + 2), c.last) << text;
        EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
    }
}

// The host stops answering after it has moved U1 (paused, as by SIGSTOP), with the whole
// time-out of 15 seconds: Cancel pressed while U2's request waits gives the request up at
// once. The write says that it was cancelled, that the host may still carry out the request
// it held, and what went before; it asks nothing. The next write, with the host answering
// again, connects anew and writes the rest; the late answer to the given-up request is
// never taken for another's.
TEST_F(WriteBackTest, CancelWhileThePausedHostHoldsARequestEndsTheWriteAtOnceAndSaysWhatWent)
{
    Instance("U1").location.x += 2540;
    Instance("U2").location.x += 2540;
    std::atomic<int> modifies {0};
    host->SetReplyFilter([&](const char* command, const std::string&, std::string&, std::uint32_t&) {
        if (std::string(command) == "ZUB_TModifyComponent" && ++modifies == 1)
            host->Pause();
    });
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    {
        loadtest::CancelWhileHeld cancel(*host);
        EXPECT_NE(hostlink::UpdateHostDesign(*design), 0);
        EXPECT_EQ(cancel.presses, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - cancel.pressed, std::chrono::milliseconds(kZubRequestTimeoutMs) / 3)
            << "the wait ended long before the time-out";
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "no question follows";
    EXPECT_EQ(boxes.Boxes()[0].request.caption, LoadedText(21061));
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "The write to the host was cancelled. The host editor had not answered its last request, which it may "
              "still carry out.\n\n"
              "Written to the host before this: components 1, rules 0, net-class and room entries 0.");
    EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
    EXPECT_TRUE(program.window->isEnabled());
    EXPECT_FALSE(hostlink::IsHostConnected()) << "the connection that waited is given up";

    host->SetReplyFilter(nullptr);
    host->Resume();
    ScriptedMessageBox none;
    hostlink::WriteCounts counts;
    EXPECT_EQ(hostlink::UpdateHostDesign(*design, &counts), 0);
    EXPECT_TRUE(none.Boxes().empty());
    HostDesign after = Snapshot();
    EXPECT_EQ(after.FindComponent("U1")->x, Instance("U1").location.x);
    EXPECT_EQ(after.FindComponent("U2")->x, Instance("U2").location.x);
    EXPECT_EQ(counts.components, 1) << "U2, moved by the request the host held";
}

// A write counts what went: components whose placement changed (not C1, whose names
// alone differ), rules added, changed or deleted, and net-class members moved. A write
// with nothing to send counts nothing and says so.
TEST_F(WriteBackTest, AWriteCountsWhatWent)
{
    Instance("U1").location.x += 2540;
    Instance("R1").SetFixed(1);
    NetNamed("GND").GetAttrMgr()->FindByName("Width")->SetValue("25mil");
    NetNamed("GND").GetLayerRules()->RemoveLayer("Top");
    design->GetNetClassMgr()->FindByName("SIGNAL")->RemoveNet(&NetNamed("SIG2"));
    NetNamed("SIG2").SetNetClassId(0);
    ScriptedMessageBox none;
    hostlink::WriteCounts counts;
    ASSERT_EQ(hostlink::UpdateHostDesign(*design, &counts), 0);
    EXPECT_EQ(counts.components, 2);
    EXPECT_EQ(counts.rules, 2) << "GND's width changed and its clearance on Top deleted";
    EXPECT_EQ(counts.groups, 1) << "SIG2 out of SIGNAL";
    const std::string text = hostlink::WrittenText(counts);
    EXPECT_EQ(text, "The design was written to the host. Changed: components 2, rules 2, net-class and room entries 1.");

    ASSERT_EQ(hostlink::UpdateHostDesign(*design, &counts), 0);
    EXPECT_EQ(hostlink::WrittenText(counts), LoadedText(21066));
}

// The layers' attributes have a message of their own, and the layer-rule check's Yes
// writes everything.
TEST_F(WriteBackTest, TheLayerAttributesMessageAndALengthRuleWrittenAllTheSame)
{
    EXPECT_EQ(hostlink::FailureMessageId(hostlink::WriteStepFailure(5510)), 5510);
    EXPECT_FALSE(LoadedText(5510).empty());

    LayerNamed("Top").GetAttrs().Add(NewAttr(LoadedText(14556).c_str(), "-2mil"));
    LayerNamed("Top").GetAttrs().FindByName("Copper Thickness")->SetValue("2mil");
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5510"), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "The layer rule Line To Line Clearance has the value '-2mil' on layer Top, "
                                             "which is not a length above zero. Write the design to the host all the "
                                             "same?");
    EXPECT_EQ(FindAttribute(Snapshot().FindLayer(1)->attributes, "Copper Thickness")->value, "2mil");
}

// Rules in error stop the write before anything reaches the host, with one message that
// names them all; once they are put right, the same write goes through.
TEST_F(WriteBackTest, RulesInErrorStopTheWriteBeforeAnythingIsSent)
{
    const std::string error = "Type mismatch in operator /.";
    NetNamed("GND").GetAttrMgr()->FindByName("Width")->SetValue(error.c_str());
    struct Case {
        std::vector<std::string> rules;
        std::string names;
    };
    const Case cases[] = {{{"Nets{GND}.Width", "Nets{SIG1}{TOP}.Clearance"}, "Nets{GND}.Width, Nets{SIG1}{TOP}.Clearance"},
                          {{"Design.Clearance"}, "Design.Clearance"}};
    for (const auto& [rules, names] : cases) {
        design->rulesInError = rules;
        const std::size_t requestsBefore = host->Requests().size();
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        EXPECT_EQ(hostlink::UpdateHostDesign(*design), hostlink::kWriteDeclined);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "one message";
        EXPECT_NE(boxes.Boxes()[0].request.caption.find("5540"), std::string::npos) << boxes.Boxes()[0].request.caption;
        EXPECT_EQ(boxes.Boxes()[0].request.text, "These rules hold an evaluation error, not a value: " + names +
                                                     ". Nothing was written to the host. Correct the rules and write "
                                                     "the design again.");
        EXPECT_EQ(host->Requests().size(), requestsBefore) << "nothing asked of the host, nothing written";
    }
    EXPECT_EQ(FindAttribute(Snapshot().FindNetByName("GND")->attributes, "Width")->value, "20mil");

    design->rulesInError.clear();
    NetNamed("GND").GetAttrMgr()->FindByName("Width")->SetValue("25mil");
    ScriptedMessageBox none;
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    EXPECT_TRUE(none.Boxes().empty());
    EXPECT_EQ(FindAttribute(Snapshot().FindNetByName("GND")->attributes, "Width")->value, "25mil");
}

// The write's messages are texts of the resource library: one whose conversions do not
// take the arguments is reported and formats nothing, where it once showed its "%d" and
// left the name out; the write is refused or counted all the same.
TEST_F(WriteBackTest, AMessageTextThatDoesNotTakeItsArgumentsIsReportedAndFormatsNothing)
{
    {
        const testsupport::ReplacedStrings strings({{21065, "%s components, %d rules and %s entries changed."}});
        EXPECT_ASSERTS(1, EXPECT_EQ(hostlink::WrittenText({1, 2, 3}), ""));
    }
    EXPECT_EQ(hostlink::WrittenText({1, 2, 3}),
              "The design was written to the host. Changed: components 1, rules 2, net-class and room entries 3.");

    design->rulesInError = {"Design.Clearance"};
    {
        const testsupport::ReplacedStrings strings({{5540, "These rules hold an evaluation error: %s, %s."}});
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        EXPECT_ASSERTS(1, EXPECT_EQ(hostlink::UpdateHostDesign(*design), hostlink::kWriteDeclined));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text, "");
    }
    design->rulesInError.clear();

    host->InspectDesign(AddHostComponentQ9);
    Instance("U1").location.x += 100;
    const testsupport::ReplacedStrings strings({{5522, "Component %d is in the host's design but not in QEN."}});
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_ASSERTS(1, EXPECT_EQ(hostlink::UpdateHostDesign(*design), 1));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "");
    EXPECT_EQ(Count("ZUB_TModifyComponent"), 0);
}

// For a design of the schematic editor the layers and components are not written, and
// a failure of the rooms does not stop the write.
TEST_F(WriteBackTest, ASchematicDesignSkipsLayersAndComponentsAndIgnoresRooms)
{
    hostlink::SetHostTopic("SCH");
    Instance("U1").location.x += 2540;
    LayerNamed("Top").GetAttrs().FindByName("Copper Thickness")->SetValue("2mil");
    host->Script("ZUB_TGetFirstRoom", ZubScriptedAnswer::WithStatus(ZubServerError));
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    EXPECT_EQ(Count("ZUB_TModifyComponent"), 0);
    EXPECT_EQ(FindAttribute(Snapshot().FindLayer(1)->attributes, "Copper Thickness")->value, "1.4mil");
}

template <typename Record, std::size_t Size>
std::string NamedRecord(char (Record::*field)[Size], const char* text)
{
    Record record;
    SetText(record.*field, text);
    return Bytes(record);
}

bool IsChangeCommand(const std::string& command)
{
    for (const char* change : {"ZUB_TAdd", "ZUB_TDelete", "ZUB_TModify", "ZUB_TCreate", "ZUB_TPlace", "ZUB_TRotate",
                               "ZUB_TFlip"}) {
        if (command.rfind(change, 0) == 0)
            return true;
    }
    return false;
}

// A host that answers every next of one walk of the write-back with a record never ends
// that walk. Each walk is bounded as the load's walk of the same list (the bounds are
// lowered here): the write ends with the message of its step and the reconnect question
// (the membership check, with the message of a walk that ran away and without the
// question), after a bounded number of requests, and nothing is sent after the walk. The
// room attribute QEN no longer has would be deleted by a write that went on; it is still
// on the host. A member the host lists again is QEN's member all the same and stays. A
// walk that ends with a failure instead of its end ends the write the same way. The
// component walk ends at the record given again: a reference designator the host lists
// twice cannot say which component a change is for (the message says that the host's
// lists do not fit together). An attribute given again stands for its name in the place of
// the one before it, and its walk runs to its bound like the others.
TEST(WriteBackWalks, AHostThatNeverEndsAWalkCannotHoldTheWriteBack)
{
    struct Row {
        const char* command;
        int parameter;
        std::string record;
        int message;
        // QEN's rules of the net GND on the layer Top are taken away: the host's are
        // deleted in a walk of their own.
        bool withoutNetRules = false;
        // Instead of the record, the `repeatWalk`-th walk of `repeatFirst` in the write
        // gives its first record again.
        const char* repeatFirst = nullptr;
        int repeatWalk = 0;
        // The first next of the walk fails instead.
        bool fails = false;
    };
    constexpr int kMembershipMessage = -1;
    const Row rows[] = {
        {"ZUB_TGetNextComponent", ParamComponent, NamedRecord(&ComponentRecord::refDes, "U1"), kMembershipMessage},
        {"ZUB_TGetNextDesignAttribute", ParamAttribute, EndlessAttribute(), 5511},
        {"ZUB_TGetNextLayerAttribute", ParamAttribute, EndlessAttribute(), 5510},
        {"ZUB_TGetNextNetAttribute", ParamAttribute, EndlessAttribute(), 5513},
        {"ZUB_TGetNextNetLayerRuleLayerName", ParamLayer, NamedRecord(&LayerRecord::name, "Top"), 5513},
        {"ZUB_TGetNextNetLayerRule", ParamAttribute, EndlessAttribute(), 5513},
        {"ZUB_TGetNextNetLayerRule", ParamAttribute, EndlessAttribute(), 5513, true},
        {"ZUB_TGetNextCompAttribute", ParamAttribute, EndlessAttribute(), 5515},
        {"ZUB_TGetNextNetClass", ParamNetClass, NamedRecord(&NetClassRecord::name, "ENDLESS"), 5517},
        {"ZUB_TGetNextNetClassNet", ParamNet, NamedRecord(&NetRecord::name, "ENDLESS"), 5517},
        {"ZUB_TGetNextNetClassNet", ParamNet, NamedRecord(&NetRecord::name, "GND"), 5517},
        {"ZUB_TGetNextNetClassAttribute", ParamAttribute, EndlessAttribute(), 5517},
        {"ZUB_TGetNextNetClassLayerRuleLayerName", ParamLayer, NamedRecord(&LayerRecord::name, "Top"), 5517},
        {"ZUB_TGetNextNetClassLayerRule", ParamAttribute, EndlessAttribute(), 5517},
        {"ZUB_TGetNextClassToClass", ParamClassToClass,
         NamedRecord(&ClassToClassRecord::netClassName1, "ENDLESS"), 5518},
        {"ZUB_TGetNextNetClass", 0, {}, 5518, false, "ZUB_TGetFirstNetClass", 2},
        {"ZUB_TGetNextClassToClassAttribute", ParamAttribute, EndlessAttribute(), 5518},
        {"ZUB_TGetNextClassToClassLayerRuleLayerName", ParamLayer, NamedRecord(&LayerRecord::name, "Bottom"), 5518},
        {"ZUB_TGetNextClassToClassLayerRule", ParamAttribute, EndlessAttribute(), 5518},
        {"ZUB_TGetNextRoom", ParamRoom, NamedRecord(&RoomRecord::name, "NOWHERE"), 5519},
        {"ZUB_TGetNextIncludedRoomComponent", ParamComponent, NamedRecord(&ComponentRecord::refDes, "Z9"), 5519},
        {"ZUB_TGetNextRoomAttribute", ParamAttribute, EndlessAttribute(), 5519},
        {"ZUB_TGetNextNetLayerRuleLayerName", 0, {}, 5513, false, nullptr, 0, true},
        {"ZUB_TGetNextNetLayerRule", 0, {}, 5513, true, nullptr, 0, true},
        {"ZUB_TGetNextNetClass", 0, {}, 5517, false, nullptr, 0, true},
        {"ZUB_TGetNextNetClassLayerRuleLayerName", 0, {}, 5517, false, nullptr, 0, true},
        {"ZUB_TGetNextClassToClass", 0, {}, 5518, false, nullptr, 0, true},
    };
    const auto endsAtRepeat = [](const Row& row) {
        return !row.fails && !row.withoutNetRules && row.repeatFirst == nullptr &&
               std::string(row.command) == "ZUB_TGetNextComponent";
    };
    constexpr int kCap = 300;
    alarm(300);
    hostlink::CapWalkLimits(kCap);
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    const auto dropRoomHeight = [](LoadTestDesign& design) {
        AttrMgr* attributes = design.rooms->GetRooms().front()->GetAttributes();
        delete attributes->Remove(attributes->FindByName("Room Height"));
    };

    // The same edit written to an honest host: how many requests the write takes, and
    // that it deletes the room attribute.
    std::uint64_t honest = 0;
    {
        testsupport::ZubTestHost host;
        host.ServeDesign(Fixture());
        ASSERT_TRUE(host.Start());
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        dropRoomHeight(design);
        const std::uint64_t before = host.RequestCount();
        EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
        honest = host.RequestCount() - before;
        EXPECT_EQ(host.DumpDesign().find("Room Height"), std::string::npos);
        hostlink::CloseHostDesign();
        host.Stop();
    }
    ASSERT_GT(honest, 20u);

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + (row.repeatFirst != nullptr ? " repeating its first record" : "") +
                     (row.withoutNetRules ? " deleting" : "") + (row.fails ? " failing" : "") + ", message " + std::to_string(row.message));
        testsupport::ZubTestHost host;
        host.ServeDesign(Fixture());
        ASSERT_TRUE(host.Start());
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        dropRoomHeight(design);
        if (row.withoutNetRules)
            static_cast<Net*>(design.nets->FindByName("GND"))->GetLayerRules()->RemoveLayer("Top");
        const std::string dump = host.DumpDesign();
        ASSERT_NE(dump.find("Room Height"), std::string::npos);

        RepeatedRecord repeated(row.repeatFirst != nullptr ? row.repeatFirst : "", row.command, -1, 0, row.repeatWalk);
        if (row.fails) {
            host.Script(row.command, ZubScriptedAnswer::WithStatus(ZubServerError));
        } else if (row.repeatFirst != nullptr) {
            host.SetReplyFilter([&repeated](const char* command, const std::string& request, std::string& reply,
                                            std::uint32_t& size) { repeated(command, request, reply, size); });
        } else {
            ZubScriptedAnswer endless;
            endless.items = {{row.parameter, row.record}};
            host.Script(row.command, endless);
        }
        const std::uint64_t before = host.RequestCount();
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        if (row.message != kMembershipMessage)
            boxes.Answer(MessageBoxChoice::Cancel);
        EXPECT_NE(hostlink::UpdateHostDesign(design), 0);
        const std::uint64_t requests = host.RequestCount() - before;
        for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
            ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;

        ASSERT_EQ(boxes.Boxes().size(), row.message == kMembershipMessage ? 1u : 2u);
        const std::string expected =
            std::to_string(row.message == kMembershipMessage ? (endsAtRepeat(row) ? 21067 : 21027) : row.message);
        EXPECT_NE(boxes.Boxes()[0].request.caption.find(expected), std::string::npos)
            << boxes.Boxes()[0].request.caption;
        if (row.message != kMembershipMessage) {
            EXPECT_EQ(boxes.Boxes()[1].request.caption, LoadedText(21061)) << "the reconnect question";
        }
        if (endsAtRepeat(row)) {
            EXPECT_LE(requests, honest) << "the write ends at the name given again";
        } else if (!row.fails) {
            EXPECT_GT(requests, static_cast<std::uint64_t>(kCap)) << "the walk ran to its bound";
        }
        EXPECT_LE(requests, honest + kCap + 2) << "the walk is bounded";

        const std::vector<ZubRecordedRequest> journal = host.Requests();
        const auto last = std::find_if(journal.rbegin(), journal.rend(),
                                       [&](const ZubRecordedRequest& r) { return r.command == row.command; });
        ASSERT_NE(last, journal.rend());
        for (auto it = journal.rbegin(); it != last; ++it)
            EXPECT_FALSE(IsChangeCommand(it->command)) << it->command << " sent after the walk";
        const std::string after = host.DumpDesign();
        EXPECT_NE(after.find("Room Height"), std::string::npos) << "the write went on";
        if (!row.withoutNetRules) {
            EXPECT_EQ(after, dump);
        }
        EXPECT_EQ(hostlink::GetProgressDialog(), nullptr);
        hostlink::CloseHostDesign();
        host.Stop();
        if (testing::Test::HasFailure())
            break;
    }
    hostlink::CapWalkLimits(0);
    hostlink::SetHostTopic("");
    alarm(0);
}

// Load, edit, write, load again: the second model holds the edits. The host runs in a
// process of its own.
TEST(WriteBackRoundTrip, EditsReachTheHostAndComeBack)
{
    alarm(120);
    testsupport::TempDir folder;
    const std::string dump = folder.File("dump.txt");
    testsupport::HostProgram host(ZUBHOST_PROGRAM_PATH, {"--design", kFixture, "--dump", dump});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    LoadProgram program;
    hostlink::SetHostTopic("PCB");
    AppPoint moved;
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        auto* u2 = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject("U2"));
        ASSERT_NE(u2, nullptr);
        u2->location.y -= 127000;
        u2->rotation = 1800;
        moved = u2->location;
        static_cast<Net*>(design.nets->FindByName("VCC"))->GetAttrMgr()->Add(NewAttr("Current", "2A"));
        design.rooms->GetRooms().front()->AddComponent(AString("U2"));
        EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
    }
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        auto* u2 = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject("U2"));
        ASSERT_NE(u2, nullptr);
        EXPECT_EQ(u2->location, moved);
        EXPECT_EQ(u2->rotation, 1800);
        Attr* current = static_cast<Net*>(design.nets->FindByName("VCC"))->GetAttrMgr()->FindByName("Current");
        ASSERT_NE(current, nullptr);
        AString value;
        EXPECT_STREQ(current->GetValueString(&value)->GetString(), "2A");
        EXPECT_TRUE(design.rooms->GetRooms().front()->ContainsComponent(AString("U2")));
    }
    hostlink::CloseHostDesign();
    EXPECT_EQ(host.End(SIGTERM), 0);
    std::ifstream file(dump);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string u2 = "component U2 \"LM324\" at " + std::to_string(moved.x) + "," + std::to_string(moved.y) +
                           " rotation 1800";
    EXPECT_NE(written.find(u2), std::string::npos) << written;
    EXPECT_NE(written.find("Current"), std::string::npos);
    alarm(0);
}

}  // namespace
