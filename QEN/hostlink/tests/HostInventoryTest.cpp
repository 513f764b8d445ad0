// The write-back deletes on the host only what QEN read there and the user deleted: an
// entry QEN never read stays, and a write of an untouched design changes nothing.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostInventory.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "cmn/core/ResourceString.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::LoadProgram;
using loadtest::Fixture;
using loadtest::LoadTestDesign;
using testsupport::HostAttribute;
using testsupport::HostDesign;

// Names are compared with the host's own rule and not byte for byte, so a check here finds an
// entry exactly where the host would. An empty list holds nothing.
bool Holds(const std::vector<HostAttribute>& list, const char* name)
{
    for (const HostAttribute& attribute : list) {
        if (testsupport::HostNamesEqual(attribute.name, name))
            return true;
    }
    return false;
}

// Returns a pointer into the vector itself, so a caller can add to the layer's attributes. It is
// null when the layer has no entry, and a push_back on rules can make it dangle.
std::vector<HostAttribute>* RulesOn(std::vector<testsupport::HostLayerRule>& rules, const char* layer)
{
    for (testsupport::HostLayerRule& rule : rules) {
        if (testsupport::HostNamesEqual(rule.layerName, layer))
            return &rule.attributes;
    }
    return nullptr;
}

// A layer without an entry counts as not holding the name. A deletion therefore passes whether the
// write removed the one attribute or the layer's whole entry.
bool RulesHold(std::vector<testsupport::HostLayerRule>& rules, const char* layer, const char* name)
{
    const std::vector<HostAttribute>* list = RulesOn(rules, layer);
    return list != nullptr && Holds(*list, name);
}

// The host's room lists component serials, so each is looked up in d before its name is compared.
// The at call throws on a serial that d has no component for.
bool Includes(HostDesign& d, const testsupport::HostRoom& room, const char* refDes)
{
    for (std::int32_t serial : room.components) {
        if (testsupport::HostNamesEqual(d.components.at(serial).refDes, refDes))
            return true;
    }
    return false;
}

// Class members are net ids and are resolved through d. The result of FindNet is used unchecked,
// so each id in the class must belong to a net of the same design.
bool IsMember(HostDesign& d, const testsupport::HostNetClass& netClass, const char* net)
{
    for (std::int32_t id : netClass.nets) {
        if (testsupport::HostNamesEqual(d.FindNet(id)->name, net))
            return true;
    }
    return false;
}

// A failed assertion returns from this helper only, and the caller runs on; a test that needs the
// deletion must look at HasFailure afterwards. Remove detaches the attribute and hands it back,
// and it is freed here.
void DeleteAttr(AttrMgr* attributes, const char* name)
{
    ASSERT_NE(attributes, nullptr) << name;
    Attr* attr = attributes->FindByName(name);
    ASSERT_NE(attr, nullptr) << name;
    delete attributes->Remove(attr);
}

// One entry serves most rows below, since each list is searched on its own. It stands for what the
// host gained after the load, so no deletion in QEN ever names it.
const HostAttribute kForeign {0, "Foreign", "1", "", "", 0};

class HostInventoryTest : public testing::Test {
public:
    void SetUp() override
    {
        // SIGALRM ends the process after 120 seconds, so a link waiting for an answer that never
        // comes cannot hang the run. TearDown cancels it with alarm(0).
        alarm(120);
        host = std::make_unique<testsupport::ZubTestHost>();
        host->ServeDesign(Fixture("qen-board.json"));
        ASSERT_TRUE(host->Start());
        hostlink::SetHostTopic("PCB");
        // The load is not handed a design, yet the tests find the loaded objects in this one, so
        // it has to exist before the load. The host must be serving by then too.
        design = std::make_unique<LoadTestDesign>();
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
    }
    void TearDown() override
    {
        // This also runs when an assertion in SetUp failed: host is set before the first of them,
        // and resetting an empty design does nothing. The link is closed while the host still
        // runs, and the topic is cleared so that the next test does not inherit it.
        design.reset();
        hostlink::CloseHostDesign();
        host->Stop();
        hostlink::SetHostTopic("");
        alarm(0);
    }
    // The design is copied inside the callback, so the checks read one fixed state and keep no
    // pointer into the running host. Pointers found in the copy live only as long as the copy.
    HostDesign Snapshot()
    {
        HostDesign copy;
        host->InspectDesign([&](HostDesign& d) { copy = d; });
        return copy;
    }
    // Neither lookup is checked: the name must be one that the loaded design has, and what it
    // finds in nets must really be a Net.
    Net& NetNamed(const char* name) { return *static_cast<Net*>(design->nets->FindByName(name)); }
    NetClass& ClassNamed(const char* name) { return *design->GetNetClassMgr()->FindByName(name); }

    // Declared first, so it is constructed before host and design and destroyed after them.
    LoadProgram program;
    std::unique_ptr<testsupport::ZubTestHost> host;
    std::unique_ptr<LoadTestDesign> design;
};

// After the load the host gains an entry in each of its lists, which QEN never read, and
// the user deletes an entry QEN read there. The write deletes the one and keeps the other.
TEST_F(HostInventoryTest, AnEntryQenNeverReadIsNeverDeleted)
{
    // A row is used in two phases. hostAdds and userDeletes run for all rows before the single
    // write, then kept and deleted judge one snapshot taken after it. userDeletes gets the fixture
    // as an argument because the lambdas capture nothing.
    struct Row {
        const char* list;
        std::function<void(HostDesign&)> hostAdds;
        std::function<void(HostInventoryTest&)> userDeletes;
        // Whether the host kept its own entry, and whether the user's deletion reached it.
        std::function<bool(HostDesign&)> kept;
        std::function<bool(HostDesign&)> deleted;
    };
    // The rows pile up on one design, so each must leave alone what another row checks. That is
    // why the added classes have different names, LEGACY and LEGACY2.
    const Row rows[] = {
        {"design attributes", [](HostDesign& d) { d.AddAttribute(d.attributes, kForeign); },
         [](HostInventoryTest& t) { DeleteAttr(t.design->GetAttrMgr(), "Designer"); },
         [](HostDesign& d) { return Holds(d.attributes, "Foreign"); },
         [](HostDesign& d) { return !Holds(d.attributes, "Designer"); }},
        {"layer attributes", [](HostDesign& d) { d.AddAttribute(d.FindLayer(1)->attributes, kForeign); },
         [](HostInventoryTest& t) {
             // Layer id 1 has to mean the same layer here as in FindLayer(1) on the host, or the
             // deletion and its check would look at different lists.
             auto* top = dynamic_cast<QenLayer*>(t.design->layers->GetQenLayerById(1));
             DeleteAttr(&top->GetAttrs(), "Copper Thickness");
         },
         [](HostDesign& d) { return Holds(d.FindLayer(1)->attributes, "Foreign"); },
         [](HostDesign& d) { return !Holds(d.FindLayer(1)->attributes, "Copper Thickness"); }},
        {"net attributes", [](HostDesign& d) { d.AddAttribute(d.FindNetByName("GND")->attributes, kForeign); },
         [](HostInventoryTest& t) { DeleteAttr(t.NetNamed("GND").GetAttrMgr(), "Width"); },
         [](HostDesign& d) { return Holds(d.FindNetByName("GND")->attributes, "Foreign"); },
         [](HostDesign& d) { return !Holds(d.FindNetByName("GND")->attributes, "Width"); }},
        {"net layer rules",
         [](HostDesign& d) {
             // Two cases in one: an unread attribute on a layer QEN did read, and a whole layer
             // entry it never saw. Top is extended first, because the push_back may move the
             // entries that RulesOn points into.
             auto& rules = d.FindNetByName("GND")->layerRules;
             d.AddAttribute(*RulesOn(rules, "Top"), kForeign);
             rules.push_back({"Bottom", {}});
             d.AddAttribute(rules.back().attributes, {0, "Foreign2", "1", "", "", 0});
         },
         [](HostInventoryTest& t) { DeleteAttr(t.NetNamed("GND").GetLayerRules()->GetLayerRules("Top"), "Clearance"); },
         [](HostDesign& d) {
             auto& rules = d.FindNetByName("GND")->layerRules;
             return RulesHold(rules, "Top", "Foreign") && RulesHold(rules, "Bottom", "Foreign2");
         },
         [](HostDesign& d) { return !RulesHold(d.FindNetByName("GND")->layerRules, "Top", "Clearance"); }},
        {"component attributes", [](HostDesign& d) { d.AddAttribute(d.FindComponent("U1")->attributes, kForeign); },
         [](HostInventoryTest& t) {
             auto* u1 = dynamic_cast<CompInstance*>(t.design->nets->FindPlacedObject("U1"));
             ASSERT_NE(u1, nullptr);
             DeleteAttr(&u1->GetAttributes(), "Height");
         },
         [](HostDesign& d) { return Holds(d.FindComponent("U1")->attributes, "Foreign"); },
         [](HostDesign& d) { return !Holds(d.FindComponent("U1")->attributes, "Height"); }},
        {"net classes and their members",
         [](HostDesign& d) {
             // Covers an unread class and an unread member of a class QEN knows. SIG1 is appended
             // to POWER directly, and nothing here takes it out of any other class.
             d.AddNetClass({0, "LEGACY", {}, {}, {}});
             d.FindNetClassByName("POWER")->nets.push_back(d.FindNetByName("SIG1")->id);
         },
         [](HostInventoryTest& t) {
             // Membership is kept on both sides, in the class's list and in the net's class id.
             // Both are changed, or the write would meet a net that still names a class no longer
             // listing it.
             Net& sig2 = t.NetNamed("SIG2");
             t.ClassNamed("SIGNAL").RemoveNet(&sig2);
             sig2.SetNetClassId(0);
         },
         [](HostDesign& d) {
             return d.FindNetClassByName("LEGACY") != nullptr && IsMember(d, *d.FindNetClassByName("POWER"), "SIG1");
         },
         [](HostDesign& d) { return !IsMember(d, *d.FindNetClassByName("SIGNAL"), "SIG2"); }},
        {"net-class attributes and layer rules",
         [](HostDesign& d) {
             testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
             d.AddAttribute(power->attributes, kForeign);
             d.AddAttribute(*RulesOn(power->layerRules, "Top"), kForeign);
         },
         [](HostInventoryTest& t) {
             DeleteAttr(&t.ClassNamed("POWER").GetAttrs(), "Width");
             DeleteAttr(t.ClassNamed("POWER").GetLayerRules().GetLayerRules("Top"), "Width");
         },
         [](HostDesign& d) {
             testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
             return Holds(power->attributes, "Foreign") && RulesHold(power->layerRules, "Top", "Foreign");
         },
         [](HostDesign& d) {
             testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
             return !Holds(power->attributes, "Width") && !RulesHold(power->layerRules, "Top", "Width");
         }},
        {"class-to-class rules, their attributes and layer rules",
         [](HostDesign& d) {
             const std::int32_t legacy = d.AddNetClass({0, "LEGACY2", {}, {}, {}});
             // The new pair joins a known class to one QEN never read. The loaded pair must still
             // come first in the map afterwards, because the next line and both checks take
             // begin() for it.
             d.AddClassToClass({d.FindNetClassByName("POWER")->id, legacy, {}, {}});
             testsupport::HostClassToClass& pair = d.classToClass.begin()->second;
             d.AddAttribute(pair.attributes, kForeign);
             d.AddAttribute(*RulesOn(pair.layerRules, "Bottom"), kForeign);
         },
         [](HostInventoryTest& t) {
             NetClassMgr& classes = *t.design->GetNetClassMgr();
             ClassToClassRule& rule = classes.GetClassToClassAt(0);
             DeleteAttr(rule.attributes.get(), "Clearance");
             DeleteAttr(rule.layerRules->GetLayerRules("Bottom"), "Clearance");
         },
         [](HostDesign& d) {
             testsupport::HostClassToClass& pair = d.classToClass.begin()->second;
             // Two pairs are expected: the one that was loaded and POWER with LEGACY2. A write
             // that dropped the unread pair would leave one.
             return d.classToClass.size() == 2 && Holds(pair.attributes, "Foreign") &&
                    RulesHold(pair.layerRules, "Bottom", "Foreign");
         },
         [](HostDesign& d) {
             testsupport::HostClassToClass& pair = d.classToClass.begin()->second;
             return !Holds(pair.attributes, "Clearance") && !RulesHold(pair.layerRules, "Bottom", "Clearance");
         }},
        {"room members and attributes",
         [](HostDesign& d) {
             testsupport::HostRoom& room = d.rooms.begin()->second;
             room.components.push_back(d.FindComponentSerial("R1"));
             d.AddAttribute(room.attributes, kForeign);
         },
         [](HostInventoryTest& t) {
             Room* room = t.design->rooms->GetRooms().front();
             // The room is edited by component name here, while the host's room holds serials;
             // Includes bridges the two for the check.
             room->RemoveComponent(AString("C1"));
             DeleteAttr(room->GetAttributes(), "Room Height");
         },
         [](HostDesign& d) {
             testsupport::HostRoom& room = d.rooms.begin()->second;
             return Includes(d, room, "R1") && Holds(room.attributes, "Foreign");
         },
         [](HostDesign& d) {
             testsupport::HostRoom& room = d.rooms.begin()->second;
             return !Includes(d, room, "C1") && !Holds(room.attributes, "Room Height");
         }},
    };
    for (const Row& row : rows) {
        host->InspectDesign(row.hostAdds);
        row.userDeletes(*this);
    }
    // The assertions inside DeleteAttr and the row lambdas leave only those functions. Without
    // this stop, a deletion that never happened would go on to the write and show up as a
    // misleading failure there.
    ASSERT_FALSE(HasFailure());
    testsupport::ScriptedMessageBox boxes;
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    HostDesign after = Snapshot();
    for (const Row& row : rows) {
        EXPECT_TRUE(row.kept(after)) << row.list << ": what QEN never read stays";
        EXPECT_TRUE(row.deleted(after)) << row.list << ": what the user deleted goes";
    }

    // What the write put there is QEN's from then on: an entry the user adds, writes and
    // then deletes goes from the host too.
    NetNamed("VCC").GetAttrMgr()->Add(loadtest::NewAttr("Current", "2A"));
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    // The snapshot is a temporary that lives to the end of the full expression, so the net found
    // in it is still valid while Holds reads its attributes.
    EXPECT_TRUE(Holds(Snapshot().FindNetByName("VCC")->attributes, "Current"));
    DeleteAttr(NetNamed("VCC").GetAttrMgr(), "Current");
    EXPECT_EQ(hostlink::UpdateHostDesign(*design), 0);
    EXPECT_FALSE(Holds(Snapshot().FindNetByName("VCC")->attributes, "Current"));
}

// The host numbers its net classes otherwise after the load (POWER and SIGNAL swap ids)
// and gives SIGNAL a rule on Top named as the one QEN read on POWER's Top. The user deletes
// POWER's rules on Top: they go from the host's POWER, and SIGNAL's rule, which QEN never
// read, stays. A class the user deletes goes with what QEN knew of it: made again on the
// host by another program with a rule of the old name, it keeps that rule when the user
// makes the class again here.
TEST_F(HostInventoryTest, AHostThatRenumbersOrRemakesAClassCannotLendItAnotherClassesEntries)
{
    host->InspectDesign([](HostDesign& d) {
        // Both classes are copied by value, since storing one under its new id overwrites the
        // other. If POWER were 1 and SIGNAL 2, the copies would take 2 and 1, and netClasses[2]
        // would then hold POWER.
        testsupport::HostNetClass power = *d.FindNetClassByName("POWER");
        testsupport::HostNetClass signal = *d.FindNetClassByName("SIGNAL");
        std::swap(power.id, signal.id);
        d.netClasses[power.id] = power;
        d.netClasses[signal.id] = signal;
        // A pair refers to its classes by id, so it must follow the renumbering. With the ids
        // above, a pair (1, 2) of POWER and SIGNAL becomes (2, 1) and still names POWER first.
        for (auto& [serial, pair] : d.classToClass)
            std::swap(pair.classId1, pair.classId2);
        testsupport::HostNetClass& renumbered = d.netClasses[signal.id];
        renumbered.layerRules.push_back({"Top", {}});
        d.AddAttribute(renumbered.layerRules.back().attributes, {0, "Width", "9mil", "", "", 1});
    });
    // Had the write gone by the id known from the load, it would reach SIGNAL on the host and
    // delete the Width there, which has the same name. The two checks below look the classes up by
    // name to tell these outcomes apart.
    ClassNamed("POWER").GetLayerRules().RemoveLayer("Top");
    testsupport::ScriptedMessageBox boxes;
    ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
    HostDesign after = Snapshot();
    EXPECT_FALSE(RulesHold(after.FindNetClassByName("POWER")->layerRules, "Top", "Width")) << "the user's delete";
    EXPECT_TRUE(RulesHold(after.FindNetClassByName("SIGNAL")->layerRules, "Top", "Width")) << "never read";

    // SIGNAL deleted here and on the host; another program makes it again with a width.
    NetClassMgr& classes = *design->GetNetClassMgr();
    for (const char* net : {"SIG1", "SIG2"}) {
        ClassNamed("SIGNAL").RemoveNet(&NetNamed(net));
        NetNamed(net).SetNetClassId(0);
    }
    // The pair goes before the class, because this call needs the SIGNAL object and ClassNamed
    // could no longer find it after DeleteByName.
    ASSERT_TRUE(classes.DeleteClassToClass(&ClassNamed("POWER"), &ClassNamed("SIGNAL")));
    ASSERT_TRUE(classes.DeleteByName("SIGNAL"));
    {
        // The rule on Top the host gave SIGNAL is another program's change of the deleted
        // class: the delete is asked about, and the user chooses it.
        loadtest::AnsweredQuestion question(true);
        ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
        // The whole vector is compared, so exactly one question, with this text, may be asked. The
        // enclosing block ends the scripted answer before the later write.
        EXPECT_EQ(question.asked, std::vector<std::string> {FormattedText(21430, "net class SIGNAL")});
    }
    ASSERT_EQ(Snapshot().FindNetClassByName("SIGNAL"), nullptr) << "deleted on the host";
    host->InspectDesign([](HostDesign& d) {
        const std::int32_t id = d.AddNetClass({0, "SIGNAL", {}, {}, {}});
        d.AddAttribute(d.netClasses[id].attributes, {0, "Width", "7mil", "", "", 1});
    });
    // The new class has no attributes of its own. If QEN still remembered a Width from the deleted
    // SIGNAL, the write would take its absence here for a user's deletion and remove the host's.
    // Ownership passes to the manager with release.
    auto remade = std::make_unique<NetClass>(classes.GetFreeId());
    remade->SetName("SIGNAL");
    ASSERT_TRUE(classes.Add(remade.release()));
    ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
    HostDesign remadeOnHost = Snapshot();
    const testsupport::HostNetClass* hostSignal = remadeOnHost.FindNetClassByName("SIGNAL");
    ASSERT_NE(hostSignal, nullptr);
    EXPECT_TRUE(Holds(hostSignal->attributes, "Width")) << "the remade class's rule was never read";
}

// A write of the design as it was loaded leaves the host's design as it was, byte for
// byte, for both fixtures and both kinds of editor.
TEST(HostInventoryUntouched, AWriteOfAnUntouchedDesignChangesNothing)
{
    struct Case {
        const char* fixture;
        const char* topic;
        const char* windowClass;
    };
    const Case cases[] = {
        {"small-board.json", "PCB", "TIRVO PCB"},
        {"small-board.json", "SCH", "Tirvo Schematic"},
        {"qen-board.json", "PCB", "TIRVO PCB"},
        {"qen-board.json", "SCH", "Tirvo Schematic"},
    };
    LoadProgram program;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.topic);
        // Each case starts the 120 seconds afresh, as a new alarm replaces the pending one.
        alarm(120);
        testsupport::ZubTestHost host(c.windowClass);
        host.ServeDesign(Fixture(c.fixture));
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic(c.topic);
        // Taken before the load, so a change made by loading would be noticed as well as one made
        // by the write.
        const std::string before = host.DumpDesign();
        {
            // The block destroys the design before the link is closed, the same order as in
            // TearDown.
            LoadTestDesign design;
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            testsupport::ScriptedMessageBox boxes;
            loadtest::AnsweredQuestion question(false);
            EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
            EXPECT_TRUE(boxes.Boxes().empty());
            // The message is evaluated only when the expectation fails, and then asked has a first
            // element for front() to return.
            EXPECT_TRUE(question.asked.empty()) << question.asked.front();
        }
        hostlink::CloseHostDesign();
        // Dumped after the close, so whatever closing does to the host's design counts too, and
        // before the host stops.
        EXPECT_EQ(host.DumpDesign(), before);
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
