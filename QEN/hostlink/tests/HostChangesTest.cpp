// What another client changes in the host between QEN's load and its write is never
// written over unasked, and names a host list gives twice load with the later kept: the
// test host serves a fixture, QEN loads it, the host's design changes, the model is
// edited, the design is written, and the host's design shows what stayed.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/ScopedAlarm.h"

#include "cmn/core/ResourceString.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using loadtest::Fixture;
using loadtest::FindAttribute;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::HostAttribute;
using testsupport::HostDesign;
using testsupport::ScriptedMessageBox;

using loadtest::AnsweredQuestion;

// A host serving a fixture and a design loaded from it.
class Session {
public:
    explicit Session(const char* fixture)
    {
        host.ServeDesign(Fixture(fixture));
        started = host.Start();
        hostlink::SetHostTopic("PCB");
        design = std::make_unique<LoadTestDesign>();
        loadFailed = hostlink::LoadDesignFromHost(nullptr);
    }
    ~Session()
    {
        design.reset();
        hostlink::CloseHostDesign();
        host.Stop();
        hostlink::SetHostTopic("");
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    HostDesign Snapshot()
    {
        HostDesign copy;
        host.InspectDesign([&](HostDesign& d) { copy = d; });
        return copy;
    }
    CompInstance* Instance(const char* refDes)
    {
        return dynamic_cast<CompInstance*>(design->nets->FindPlacedObject(refDes));
    }
    Net* NetNamed(const char* name) { return static_cast<Net*>(design->nets->FindByName(name)); }

    testsupport::ZubTestHost host;
    std::unique_ptr<LoadTestDesign> design;
    bool started = false;
    bool loadFailed = true;
};

HostAttribute* FindAttributeToChange(std::vector<HostAttribute>& list, const char* name)
{
    for (HostAttribute& attribute : list) {
        if (testsupport::HostNamesEqual(attribute.name, name))
            return &attribute;
    }
    ADD_FAILURE() << "the host has no attribute " << name;
    static HostAttribute none;
    return &none;
}

std::string ValueOrNone(const HostAttribute* attribute)
{
    return attribute != nullptr ? attribute->value : "(none)";
}

// GND's rules on a layer of the host; null when it has none there.
std::vector<HostAttribute>* GndRules(HostDesign& d, const char* layer)
{
    testsupport::HostNet* gnd = d.FindNetByName("GND");
    if (gnd == nullptr)
        return nullptr;
    for (auto& rules : gnd->layerRules) {
        if (testsupport::HostNamesEqual(rules.layerName, layer))
            return &rules.attributes;
    }
    return nullptr;
}

void Erase(std::vector<HostAttribute>& list, const char* name)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const HostAttribute& a) { return testsupport::HostNamesEqual(a.name, name); }),
               list.end());
}

// The host's rule between POWER and SIGNAL; null when it has none.
testsupport::HostClassToClass* PowerSignal(HostDesign& d)
{
    testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
    testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
    const std::int32_t serial = power != nullptr && signal != nullptr ? d.FindClassToClass(power->id, signal->id) : 0;
    return serial != 0 ? &d.classToClass.at(serial) : nullptr;
}

testsupport::HostRoom* RoomNamed(HostDesign& d, const char* name)
{
    for (auto& [id, room] : d.rooms) {
        if (testsupport::HostNamesEqual(room.name, name))
            return &room;
    }
    return nullptr;
}

// Whether the host's class holds the net, or the room the component: "in" or "out".
std::string InClass(HostDesign& d, const char* className, const char* netName)
{
    testsupport::HostNetClass* netClass = d.FindNetClassByName(className);
    testsupport::HostNet* net = d.FindNetByName(netName);
    const bool in = netClass != nullptr && net != nullptr &&
                    std::find(netClass->nets.begin(), netClass->nets.end(), net->id) != netClass->nets.end();
    return in ? "in" : "out";
}
std::string InRoom(HostDesign& d, const char* roomName, const char* refDes)
{
    testsupport::HostRoom* room = RoomNamed(d, roomName);
    const std::int32_t serial = d.FindComponentSerial(refDes);
    const bool in = room != nullptr &&
                    std::find(room->components.begin(), room->components.end(), serial) != room->components.end();
    return in ? "in" : "out";
}

// One change of another client's between the load and the write, the user's own change of
// the same object (none where the user can change the entry only by taking it out too),
// and the object's state on the host: as the fixture has it (QEN's version when the user
// did not change it), after the other client, after QEN's user. The question names the
// object, and after it `alsoNamed` where the change takes another object with it.
struct OtherClient {
    const char* what;
    const char* named;
    std::function<void(HostDesign&)> change;
    std::function<void(Session&)> userChange;
    std::function<std::string(HostDesign&)> state;
    const char* loaded;
    const char* theirs;
    const char* ours;
    const char* alsoNamed = nullptr;
    // The user's change deletes what the other client changed.
    bool userDeletes = false;
};

const OtherClient kOtherClients[] = {
    {"a move of U1", "component U1",
     [](HostDesign& d) { d.FindComponent("U1")->x = 1041400; },
     [](Session& s) { s.Instance("U1")->location.x = 1066800; },
     [](HostDesign& d) { return std::to_string(d.FindComponent("U1")->x); }, "1016000", "1041400", "1066800"},
    {"an edit of the design's Revision", "the design's attribute Revision",
     [](HostDesign& d) { FindAttributeToChange(d.attributes, "Revision")->value = "C"; },
     [](Session& s) { s.design->GetAttrMgr()->FindByName("Revision")->SetValue("D"); },
     [](HostDesign& d) { return ValueOrNone(FindAttribute(d.attributes, "Revision")); }, "B", "C", "D"},
    {"a delete of the design's Designer", "the design's attribute Designer",
     [](HostDesign& d) { Erase(d.attributes, "Designer"); },
     [](Session& s) { s.design->GetAttrMgr()->FindByName("Designer")->SetValue("Bench two"); },
     [](HostDesign& d) { return ValueOrNone(FindAttribute(d.attributes, "Designer")); }, "Tirvo test bench", "(none)",
     "Bench two"},
    {"an edit of GND's width, which the user deletes", "attribute Width of net GND",
     [](HostDesign& d) { FindAttributeToChange(d.FindNetByName("GND")->attributes, "Width")->value = "30mil"; },
     [](Session& s) {
         AttrMgr* attributes = s.NetNamed("GND")->GetAttrMgr();
         delete attributes->Remove(attributes->FindByName("Width"));
     },
     [](HostDesign& d) { return ValueOrNone(FindAttribute(d.FindNetByName("GND")->attributes, "Width")); }, "20mil",
     "30mil", "(none)", nullptr, true},
    {"an edit of GND's rule on Top, whose rules the user deletes", "rule Clearance of net GND on layer Top",
     [](HostDesign& d) { FindAttributeToChange(*GndRules(d, "Top"), "Clearance")->value = "11mil"; },
     [](Session& s) { s.NetNamed("GND")->GetLayerRules()->RemoveLayer("Top"); },
     [](HostDesign& d) {
         std::vector<HostAttribute>* rules = GndRules(d, "Top");
         return rules != nullptr ? ValueOrNone(FindAttribute(*rules, "Clearance")) : "(none)";
     },
     "10mil", "11mil", "(none)", nullptr, true},
    {"a delete of GND's rules on Top", "rule Clearance of net GND on layer Top",
     [](HostDesign& d) {
         auto& rules = d.FindNetByName("GND")->layerRules;
         rules.erase(std::remove_if(rules.begin(), rules.end(),
                                    [](const auto& r) { return testsupport::HostNamesEqual(r.layerName, "Top"); }),
                     rules.end());
     },
     [](Session& s) { s.NetNamed("GND")->GetLayerRules()->FindRuleByName("Top", "Clearance")->SetValue("12mil"); },
     [](HostDesign& d) {
         std::vector<HostAttribute>* rules = GndRules(d, "Top");
         return rules != nullptr ? ValueOrNone(FindAttribute(*rules, "Clearance")) : "(none)";
     },
     "10mil", "(none)", "12mil"},
    {"a delete of net class SIGNAL, which takes its rule with POWER with it", "net class SIGNAL",
     [](HostDesign& d) { d.DeleteNetClass(d.FindNetClassByName("SIGNAL")->id); },
     [](Session& s) {
         s.design->GetNetClassMgr()->FindByName("SIGNAL")->GetAttrs().FindByName("Width")->SetValue("9mil");
     },
     [](HostDesign& d) {
         testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
         if (signal == nullptr)
             return std::string("(none)");
         return ValueOrNone(FindAttribute(signal->attributes, "Width")) + " " + InClass(d, "SIGNAL", "SIG2") +
                (PowerSignal(d) != nullptr ? " paired" : "");
     },
     "8mil in paired", "(none)", "9mil in paired", "class-to-class rule POWER \x96 SIGNAL"},
    {"a removal of GND from net class POWER", "net GND in net class POWER",
     [](HostDesign& d) {
         auto& nets = d.FindNetClassByName("POWER")->nets;
         nets.erase(std::remove(nets.begin(), nets.end(), d.FindNetByName("GND")->id), nets.end());
     },
     nullptr, [](HostDesign& d) { return InClass(d, "POWER", "GND"); }, "in", "out", "in"},
    {"a delete of the rule between POWER and SIGNAL", "class-to-class rule POWER \x96 SIGNAL",
     [](HostDesign& d) {
         testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
         testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
         if (power != nullptr && signal != nullptr)
             d.classToClass.erase(d.FindClassToClass(power->id, signal->id));
     },
     [](Session& s) {
         AttrMgr* rule = s.design->GetNetClassMgr()->GetClassToClassAttrMgr("POWER", "SIGNAL");
         rule->FindByName("Clearance")->SetValue("13mil");
     },
     [](HostDesign& d) {
         testsupport::HostClassToClass* pair = PowerSignal(d);
         return pair != nullptr ? ValueOrNone(FindAttribute(pair->attributes, "Clearance")) : "(none)";
     },
     "12mil", "(none)", "13mil"},
    {"a removal of C1 from room ANALOG", "component C1 in room ANALOG",
     [](HostDesign& d) {
         auto& components = RoomNamed(d, "ANALOG")->components;
         components.erase(std::remove(components.begin(), components.end(), d.FindComponentSerial("C1")),
                          components.end());
     },
     nullptr, [](HostDesign& d) { return InRoom(d, "ANALOG", "C1"); }, "in", "out", "in"},
};

// Each change of another client's, with and without the user's own change of the same
// object, with both answers: the write names the object once (as changed in QEN too when
// the user changed it), keeps the host's version or writes QEN's as the user answers, and
// writes the user's other edit (R1 fixed) either way. What was kept is in the status line
// and asked again by the next write; after QEN's version went, the next write asks nothing.
TEST(HostChanges, WhatAnotherClientChangedIsNamedAndKeptOrWrittenOverAsTheUserChooses)
{
    LoadProgram program;
    const loadtest::ScopedAlarm timeLimit(600);
    for (const OtherClient& c : kOtherClients) {
        for (const bool userChanged : {false, true}) {
            if (userChanged && c.userChange == nullptr)
                continue;
            for (const bool writeOurs : {false, true}) {
                const std::string where = std::string(c.what) + (userChanged ? ", changed in QEN too" : "") +
                                          (writeOurs ? ", QEN's version written" : ", the host's kept");
                SCOPED_TRACE(where);
                Session s("qen-board.json");
                ASSERT_TRUE(s.started);
                ASSERT_FALSE(s.loadFailed);
                s.host.InspectDesign([&](HostDesign& d) {
                    ASSERT_EQ(c.state(d), c.loaded);
                    c.change(d);
                });
                if (userChanged)
                    c.userChange(s);
                s.Instance("R1")->SetFixed(1);

                AnsweredQuestion question(writeOurs);
                ScriptedMessageBox noBox;
                hostlink::WriteCounts counts;
                ASSERT_EQ(hostlink::UpdateHostDesign(*s.design, &counts), 0);
                EXPECT_TRUE(noBox.Boxes().empty());
                for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                    ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
                std::string named =
                    userChanged ? FormattedText(c.userDeletes ? 21430 : 5613, c.named) : std::string(c.named);
                if (c.alsoNamed != nullptr)
                    named += std::string("\n") + c.alsoNamed;
                ASSERT_EQ(question.asked, std::vector<std::string> {named});

                HostDesign after = s.Snapshot();
                EXPECT_EQ(c.state(after), writeOurs ? (userChanged ? c.ours : c.loaded) : c.theirs);
                EXPECT_NE(after.FindComponent("R1")->fixed, 0) << "the user's other edit is written";
                const std::string status = hostlink::WrittenText(counts);
                EXPECT_EQ(status.find(named.substr(0, named.find('\n'))) != std::string::npos, !writeOurs) << status;

                ASSERT_EQ(hostlink::UpdateHostDesign(*s.design), 0);
                EXPECT_EQ(question.asked.size(), writeOurs ? 1u : 2u) << "a kept object is asked about again";
                EXPECT_EQ(c.state(after = s.Snapshot()), writeOurs ? (userChanged ? c.ours : c.loaded) : c.theirs);
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// Several objects changed by another client are named in one question, and one answer
// decides for all of them.
TEST(HostChanges, OneQuestionNamesEveryObjectAndOneAnswerDecidesForAll)
{
    LoadProgram program;
    const loadtest::ScopedAlarm timeLimit(120);
    for (const bool writeOurs : {false, true}) {
        Session s("qen-board.json");
        ASSERT_TRUE(s.started);
        ASSERT_FALSE(s.loadFailed);
        s.host.InspectDesign([&](HostDesign& d) {
            for (const OtherClient& c : kOtherClients) {
                if (std::string(c.what) != "a delete of GND's rules on Top")
                    c.change(d);
            }
        });
        AnsweredQuestion question(writeOurs);
        ASSERT_EQ(hostlink::UpdateHostDesign(*s.design), 0);
        ASSERT_EQ(question.asked.size(), 1u);
        HostDesign after = s.Snapshot();
        for (const OtherClient& c : kOtherClients) {
            if (std::string(c.what) == "a delete of GND's rules on Top")
                continue;
            EXPECT_NE(question.asked[0].find(c.named), std::string::npos) << c.what << ": " << question.asked[0];
            EXPECT_EQ(c.state(after), writeOurs ? c.loaded : c.theirs) << c.what;
        }
    }
}

// Another client and QEN's user both make a net class FAST with a width: where the widths
// differ, the host's is not written over unasked (the user changed it in QEN too); where
// they agree, nothing is asked. The class's members are QEN's and the host's together.
TEST(HostChanges, AClassBothMadeKeepsTheHostsDifferingAttributeUnlessTheUserChoosesQens)
{
    LoadProgram program;
    const loadtest::ScopedAlarm timeLimit(120);
    for (const char* ours : {"12mil", "10mil"}) {
        for (const bool writeOurs : {false, true}) {
            SCOPED_TRACE(std::string(ours) + (writeOurs ? ", QEN's version written" : ", the host's kept"));
            Session s("qen-board.json");
            ASSERT_TRUE(s.started);
            ASSERT_FALSE(s.loadFailed);
            s.host.InspectDesign([&](HostDesign& d) {
                testsupport::HostNetClass fast;
                fast.name = "FAST";
                fast.nets = {d.FindNetByName("SIG1")->id};
                fast.attributes = {{0, "Width", "10mil", "", "", 1}};
                ASSERT_NE(d.AddNetClass(fast), 0);
            });
            NetClassMgr& classes = *s.design->GetNetClassMgr();
            auto fast = std::make_unique<NetClass>(classes.GetFreeId());
            fast->SetName("FAST");
            Attr* width = loadtest::NewAttr("Width", ours);
            // In mils, as the host gives its width.
            width->SetValueType(ZubUnitToUnit(1));
            fast->GetAttrs().Add(width);
            ASSERT_TRUE(classes.Add(fast.release()));

            AnsweredQuestion question(writeOurs);
            ScriptedMessageBox noBox;
            ASSERT_EQ(hostlink::UpdateHostDesign(*s.design), 0);
            EXPECT_TRUE(noBox.Boxes().empty());
            const bool differ = std::string(ours) != "10mil";
            if (differ) {
                EXPECT_EQ(question.asked,
                          std::vector<std::string> {FormattedText(5613, "attribute Width of net class FAST")});
            } else {
                EXPECT_TRUE(question.asked.empty()) << (question.asked.empty() ? "" : question.asked[0]);
            }
            HostDesign after = s.Snapshot();
            testsupport::HostNetClass* onHost = after.FindNetClassByName("FAST");
            ASSERT_NE(onHost, nullptr);
            EXPECT_EQ(ValueOrNone(FindAttribute(onHost->attributes, "Width")),
                      differ && writeOurs ? ours : "10mil");
            EXPECT_EQ(InClass(after, "FAST", "SIG1"), "in");
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
        }
    }
}

std::string ValueOf(const Attr* attr)
{
    AString value;
    if (attr == nullptr)
        return "(none)";
    attr->GetValueString(&value);
    return value.GetString();
}

// The host's design with a second attribute of a name in other letters, given after the
// first, on the design, a net, a net class and a net's rules on a layer. Ids far above the
// host's own.
void AddRepeatedNames(HostDesign& d)
{
    d.attributes.push_back({9001, "REVISION", "C", "", "", 0});
    d.FindNetByName("GND")->attributes.push_back({9002, "WIDTH", "21mil", "", "", 1});
    d.FindNetClassByName("POWER")->attributes.push_back({9003, "WIDTH", "26mil", "", "", 1});
    GndRules(d, "Top")->push_back({9004, "CLEARANCE", "11mil", "", "", 1});
}

// The later of two attributes of a name is the one QEN holds and writes: the load says
// once which names it met twice, an untouched write leaves the host's design as it was,
// and a write of edits changes the later entries alone. No check fails on the way.
TEST(HostChanges, TheLaterOfTwoAttributesOfANameLoadsAndIsTheOneWritten)
{
    LoadProgram program;
    const loadtest::ScopedAlarm timeLimit(120);
    for (const char* fixture : {"small-board.json", "qen-board.json"}) {
        SCOPED_TRACE(fixture);
        HostDesign served = Fixture(fixture);
        AddRepeatedNames(served);
        testsupport::ZubTestHost host;
        host.ServeDesign(served);
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic("PCB");
        {
            auto design = std::make_unique<LoadTestDesign>();
            ScriptedMessageBox boxes;
            boxes.Answer(platform::MessageBoxChoice::Ok);
            ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            const std::string& told = boxes.Boxes()[0].request.text;
            // Named as QEN holds them: a registered name in its own letters.
            for (const char* named : {"the design's attribute Revision", "attribute WIDTH of net GND",
                                      "attribute WIDTH of net class POWER", "rule Clearance of net GND on layer Top"})
                EXPECT_NE(told.find(named), std::string::npos) << named << " in " << told;

            auto* gnd = static_cast<Net*>(design->nets->FindByName("GND"));
            ASSERT_EQ(gnd->GetAttrMgr()->GetCount(), 1);
            EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "21mil");
            EXPECT_EQ(ValueOf(design->GetAttrMgr()->FindByName("Revision")), "C");
            NetClass* power = design->GetNetClassMgr()->FindByName("POWER");
            EXPECT_EQ(ValueOf(power->GetAttrs().FindByName("Width")), "26mil");
            EXPECT_EQ(ValueOf(gnd->GetLayerRules()->FindRuleByName("Top", "Clearance")), "11mil");

            AnsweredQuestion question(false);
            ScriptedMessageBox noBox;
            const std::string before = host.DumpDesign();
            ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
            EXPECT_EQ(host.DumpDesign(), before) << "an untouched write changes nothing";

            gnd->GetAttrMgr()->FindByName("Width")->SetValue("22mil");
            design->GetAttrMgr()->FindByName("Revision")->SetValue("D");
            power->GetAttrs().FindByName("Width")->SetValue("27mil");
            gnd->GetLayerRules()->FindRuleByName("Top", "Clearance")->SetValue("12mil");
            ASSERT_EQ(hostlink::UpdateHostDesign(*design), 0);
            EXPECT_TRUE(question.asked.empty()) << (question.asked.empty() ? "" : question.asked[0]);
            EXPECT_TRUE(noBox.Boxes().empty());

            HostDesign expected = served;
            expected.attributes.back().value = "D";
            expected.FindNetByName("GND")->attributes.back().value = "22mil";
            expected.FindNetClassByName("POWER")->attributes.back().value = "27mil";
            GndRules(expected, "Top")->back().value = "12mil";
            EXPECT_EQ(host.DumpDesign(), expected.Dump());
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
        }
        hostlink::CloseHostDesign();
        host.Stop();
    }
    hostlink::SetHostTopic("");
}

}  // namespace

namespace {

// The host's class: "(none)", or its width, its member nets, its rules per layer and
// whether it has its rule with the other class.
std::string ClassState(HostDesign& d, const char* name)
{
    testsupport::HostNetClass* netClass = d.FindNetClassByName(name);
    if (netClass == nullptr)
        return "(none)";
    std::string state = "Width " + ValueOrNone(FindAttribute(netClass->attributes, "Width"));
    for (const char* net : {"GND", "VCC", "SIG1", "SIG2"}) {
        if (InClass(d, name, net) == "in")
            state += std::string(" ") + net;
    }
    for (const testsupport::HostLayerRule& rules : netClass->layerRules) {
        for (const HostAttribute& rule : rules.attributes)
            state += " " + rules.layerName + ":" + rule.name + "=" + rule.value;
    }
    return state + (PowerSignal(d) != nullptr ? " paired" : "");
}

// The host's rule between POWER and SIGNAL: "(none)", or its clearance and its rules per
// layer.
std::string PairState(HostDesign& d)
{
    testsupport::HostClassToClass* pair = PowerSignal(d);
    if (pair == nullptr)
        return "(none)";
    std::string state = "Clearance " + ValueOrNone(FindAttribute(pair->attributes, "Clearance"));
    for (const testsupport::HostLayerRule& rules : pair->layerRules) {
        for (const HostAttribute& rule : rules.attributes)
            state += " " + rules.layerName + ":" + rule.name + "=" + rule.value;
    }
    return state;
}

void DeleteClass(Session& s, const char* name)
{
    NetClassMgr& classes = *s.design->GetNetClassMgr();
    NetClass* netClass = classes.FindByName(name);
    ASSERT_NE(netClass, nullptr);
    delete classes.DeleteNetClass(netClass);
}

void DeletePowerSignal(Session& s)
{
    NetClassMgr& classes = *s.design->GetNetClassMgr();
    ASSERT_TRUE(classes.DeleteClassToClass(classes.FindByName("POWER"), classes.FindByName("SIGNAL")));
}

// A class or class-to-class rule the user deletes in QEN, another client's change of it
// on the host between the load and the write (none: the delete goes unasked), and the
// object's state on the host after the other client.
struct DeletedThere {
    const char* what;
    std::function<void(Session&)> userDelete;
    std::function<void(HostDesign&)> change;
    std::function<std::string(HostDesign&)> state;
    const char* named;
    const char* theirs;
};

const DeletedThere kDeletedThere[] = {
    {"SIGNAL deleted, GND added to it on the host", [](Session& s) { DeleteClass(s, "SIGNAL"); },
     [](HostDesign& d) { d.FindNetClassByName("SIGNAL")->nets.push_back(d.FindNetByName("GND")->id); },
     [](HostDesign& d) { return ClassState(d, "SIGNAL"); }, "net class SIGNAL", "Width 8mil GND SIG1 SIG2 paired"},
    {"SIGNAL deleted, SIG2 taken out of it on the host", [](Session& s) { DeleteClass(s, "SIGNAL"); },
     [](HostDesign& d) {
         auto& nets = d.FindNetClassByName("SIGNAL")->nets;
         nets.erase(std::remove(nets.begin(), nets.end(), d.FindNetByName("SIG2")->id), nets.end());
     },
     [](HostDesign& d) { return ClassState(d, "SIGNAL"); }, "net class SIGNAL", "Width 8mil SIG1 paired"},
    {"SIGNAL deleted, its width edited on the host", [](Session& s) { DeleteClass(s, "SIGNAL"); },
     [](HostDesign& d) { FindAttributeToChange(d.FindNetClassByName("SIGNAL")->attributes, "Width")->value = "7mil"; },
     [](HostDesign& d) { return ClassState(d, "SIGNAL"); }, "net class SIGNAL", "Width 7mil SIG1 SIG2 paired"},
    {"SIGNAL deleted, its width deleted on the host", [](Session& s) { DeleteClass(s, "SIGNAL"); },
     [](HostDesign& d) { Erase(d.FindNetClassByName("SIGNAL")->attributes, "Width"); },
     [](HostDesign& d) { return ClassState(d, "SIGNAL"); }, "net class SIGNAL", "Width (none) SIG1 SIG2 paired"},
    {"SIGNAL deleted, a rule on Top added to it on the host", [](Session& s) { DeleteClass(s, "SIGNAL"); },
     [](HostDesign& d) {
         d.FindNetClassByName("SIGNAL")->layerRules.push_back({"Top", {{0, "Clearance", "6mil", "", "", 1}}});
     },
     [](HostDesign& d) { return ClassState(d, "SIGNAL"); }, "net class SIGNAL",
     "Width 8mil SIG1 SIG2 Top:Clearance=6mil paired"},
    {"POWER deleted, its rule on Top edited on the host", [](Session& s) { DeleteClass(s, "POWER"); },
     [](HostDesign& d) {
         FindAttributeToChange(d.FindNetClassByName("POWER")->layerRules.at(0).attributes, "Width")->value = "32mil";
     },
     [](HostDesign& d) { return ClassState(d, "POWER"); }, "net class POWER",
     "Width 25mil GND VCC Top:Width=32mil paired"},
    {"the rule POWER - SIGNAL deleted, its clearance edited on the host", DeletePowerSignal,
     [](HostDesign& d) { FindAttributeToChange(PowerSignal(d)->attributes, "Clearance")->value = "14mil"; },
     PairState, "class-to-class rule POWER \x96 SIGNAL", "Clearance 14mil Bottom:Clearance=15mil"},
    {"the rule POWER - SIGNAL deleted, its rules on Bottom deleted on the host", DeletePowerSignal,
     [](HostDesign& d) { PowerSignal(d)->layerRules.clear(); }, PairState, "class-to-class rule POWER \x96 SIGNAL",
     "Clearance 12mil"},
    {"SIGNAL deleted, unchanged on the host", [](Session& s) { DeleteClass(s, "SIGNAL"); }, nullptr,
     [](HostDesign& d) { return ClassState(d, "SIGNAL"); }, nullptr, nullptr},
    {"the rule POWER - SIGNAL deleted, unchanged on the host", DeletePowerSignal, nullptr, PairState, nullptr,
     nullptr},
};

}  // namespace

// A net class or class-to-class rule the user deleted that another client changed on the
// host since the load (a member, an attribute or a per-layer rule) is named in the write's
// one question; Yes deletes it, No keeps it as the host has it, says so in the status line
// and asks again at the next write. The user's other edit is written either way. A delete
// of an object the host did not change goes unasked.
TEST(HostChanges, ADeletedClassOrRuleAnotherClientChangedGoesOnlyWhenTheUserChooses)
{
    LoadProgram program;
    const loadtest::ScopedAlarm timeLimit(600);
    for (const DeletedThere& c : kDeletedThere) {
        for (const bool writeOurs : {false, true}) {
            if (c.change == nullptr && writeOurs)
                continue;
            SCOPED_TRACE(std::string(c.what) + (writeOurs ? ", deleted" : ", the host's kept"));
            Session s("qen-board.json");
            ASSERT_TRUE(s.started);
            ASSERT_FALSE(s.loadFailed);
            if (c.change != nullptr)
                s.host.InspectDesign([&](HostDesign& d) { c.change(d); });
            c.userDelete(s);
            s.Instance("R1")->SetFixed(1);

            AnsweredQuestion question(writeOurs);
            ScriptedMessageBox noBox;
            hostlink::WriteCounts counts;
            ASSERT_EQ(hostlink::UpdateHostDesign(*s.design, &counts), 0);
            EXPECT_TRUE(noBox.Boxes().empty());
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
            HostDesign after = s.Snapshot();
            EXPECT_NE(after.FindComponent("R1")->fixed, 0) << "the user's other edit is written";
            if (c.change == nullptr) {
                EXPECT_TRUE(question.asked.empty()) << (question.asked.empty() ? "" : question.asked[0]);
                EXPECT_EQ(c.state(after), "(none)");
                continue;
            }
            const std::string named = FormattedText(21430, c.named);
            ASSERT_EQ(question.asked, std::vector<std::string> {named});
            EXPECT_EQ(c.state(after), writeOurs ? "(none)" : c.theirs);
            const std::string status = hostlink::WrittenText(counts);
            EXPECT_EQ(status.find(named) != std::string::npos, !writeOurs) << status;

            ASSERT_EQ(hostlink::UpdateHostDesign(*s.design), 0);
            EXPECT_EQ(question.asked.size(), writeOurs ? 1u : 2u) << "a kept object is asked about again";
            EXPECT_EQ(c.state(after = s.Snapshot()), writeOurs ? "(none)" : c.theirs);
            if (testing::Test::HasFailure())
                break;
        }
    }
}
