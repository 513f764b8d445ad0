// The texts of the host's attribute and rule records as a load reads them and a write
// compares them, and what a write says it changed, over every owner of attributes and
// rules, in a design of the PCB editor and of the schematic editor.
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/AnsweredBoxes.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using loadtest::AnsweredBoxes;
using loadtest::Fixture;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using loadtest::NewAttr;
using testsupport::HostAttribute;
using testsupport::HostDesign;

constexpr char kTopLayer[] = "Top";

std::vector<HostAttribute>& HostRulesOnTop(std::vector<testsupport::HostLayerRule>& rules)
{
    for (testsupport::HostLayerRule& rule : rules) {
        if (testsupport::HostNamesEqual(rule.layerName, kTopLayer))
            return rule.attributes;
    }
    rules.push_back({kTopLayer, {}});
    return rules.back().attributes;
}

testsupport::HostClassToClass& HostPowerSignal(HostDesign& d)
{
    const testsupport::HostNetClass* power = d.FindNetClassByName("POWER");
    const testsupport::HostNetClass* signal = d.FindNetClassByName("SIGNAL");
    return d.classToClass.at(d.FindClassToClass(power->id, signal->id));
}

Net* QenNet(LoadTestDesign& design, const char* name)
{
    return static_cast<Net*>(design.nets->FindByName(name));
}

NetClass* QenClass(LoadTestDesign& design, const char* name)
{
    return design.GetNetClassMgr()->FindByName(name);
}

// An owner of attributes or rules: its list on the host and in QEN once loaded.
struct Owner {
    const char* name;
    std::vector<HostAttribute>& (*host)(HostDesign& d);
    AttrMgr* (*qen)(LoadTestDesign& design);
    // A component's attributes are a part of the component, not rules.
    bool component = false;
    bool pcbOnly = false;
};

const Owner kOwners[] = {
    {"the design", [](HostDesign& d) -> auto& { return d.attributes; },
     [](LoadTestDesign& design) { return design.GetAttrMgr(); }},
    {"a layer", [](HostDesign& d) -> auto& { return d.FindLayer(1)->attributes; },
     [](LoadTestDesign& design) {
         auto* top = dynamic_cast<QenLayer*>(design.layers->GetLayerById(1));
         return top != nullptr ? &top->GetAttrs() : nullptr;
     },
     false, true},
    {"a net", [](HostDesign& d) -> auto& { return d.FindNetByName("GND")->attributes; },
     [](LoadTestDesign& design) { return QenNet(design, "GND")->GetAttrMgr(); }},
    {"a net's rules on Top", [](HostDesign& d) -> auto& { return HostRulesOnTop(d.FindNetByName("GND")->layerRules); },
     [](LoadTestDesign& design) { return QenNet(design, "GND")->GetLayerRules()->GetLayerRules(kTopLayer); }},
    {"a component", [](HostDesign& d) -> auto& { return d.FindComponent("U1")->attributes; },
     [](LoadTestDesign& design) {
         auto* u1 = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject("U1"));
         return u1 != nullptr ? &u1->GetAttributes() : nullptr;
     },
     true},
    {"a net class", [](HostDesign& d) -> auto& { return d.FindNetClassByName("POWER")->attributes; },
     [](LoadTestDesign& design) { return &QenClass(design, "POWER")->GetAttrs(); }},
    {"a net class's rules on Top",
     [](HostDesign& d) -> auto& { return HostRulesOnTop(d.FindNetClassByName("POWER")->layerRules); },
     [](LoadTestDesign& design) { return QenClass(design, "POWER")->GetLayerRules().GetLayerRules(kTopLayer); }},
    {"a class pair", [](HostDesign& d) -> auto& { return HostPowerSignal(d).attributes; },
     [](LoadTestDesign& design) { return design.GetNetClassMgr()->GetClassToClassAttrMgr("POWER", "SIGNAL"); }},
    {"a class pair's rules on Top", [](HostDesign& d) -> auto& { return HostRulesOnTop(HostPowerSignal(d).layerRules); },
     [](LoadTestDesign& design) {
         LayerRulesMgr* rules = design.GetNetClassMgr()->GetClassToClassLayerRules("POWER", "SIGNAL");
         return rules != nullptr ? rules->GetLayerRules(kTopLayer) : nullptr;
     }},
    {"a room",
     [](HostDesign& d) -> auto& {
         for (auto& [id, room] : d.rooms) {
             if (testsupport::HostNamesEqual(room.name, "ANALOG"))
                 return room.attributes;
         }
         return d.rooms.begin()->second.attributes;
     },
     [](LoadTestDesign& design) -> AttrMgr* {
         for (Room* room : design.rooms->GetRooms()) {
             if (room->GetName() == AString("ANALOG"))
                 return room->GetAttributes();
         }
         return nullptr;
     },
     false, true},
};

// The status line after a write that changed one component or one rule.
std::string OneChangeOf(const Owner& owner)
{
    return owner.component
               ? "The design was written to the host. Changed: components 1, rules 0, net-class and room entries 0."
               : "The design was written to the host. Changed: components 0, rules 1, net-class and room entries 0.";
}

void ExpectNoFailedCheck(const std::string& where)
{
    for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
        ADD_FAILURE() << where << ": a failed check at " << report.path << ":" << report.line;
}

HostAttribute Tail(std::string value, std::string formula = {}, std::string auxiliary = {})
{
    return {0, "Tail", std::move(value), std::move(formula), std::move(auxiliary), 0};
}

// What a write says it changed: a change of a component's attributes is a change of the
// component, counted once with whatever else the write sent of it (a move); a change of
// the attributes or per-layer rules of the design, a layer, a net, a net class, a class
// pair or a room is a change of one rule. An attribute changed, added or deleted alike.
struct CountRow {
    const char* name;
    // The user's edit of the owner's list, which holds Tail as the host served it.
    void (*edit)(AttrMgr& list);
};

const CountRow kCountRows[] = {
    {"an attribute changed", [](AttrMgr& list) { list.FindByName("Tail")->SetValue("12mil"); }},
    {"an attribute added", [](AttrMgr& list) { ASSERT_TRUE(list.Add(NewAttr("Extra", "3mil"))); }},
    {"an attribute deleted", [](AttrMgr& list) { delete list.Remove(list.FindByName("Tail")); }},
};

TEST(WriteBackTextsTable, AChangedAttributeCountsAsAChangeOfItsOwner)
{
    LoadProgram program;
    alarm(600);
    const HostDesign original = Fixture("small-board.json");
    for (const char* topic : {"PCB", "SCH"}) {
        const bool pcb = std::string(topic) == "PCB";
        testsupport::ZubTestHost host(pcb ? "TIRVO PCB" : "Tirvo Schematic");
        hostlink::SetHostTopic(topic);
        HostDesign served = original;
        for (const Owner& owner : kOwners) {
            if (!owner.pcbOnly || pcb) {
                ASSERT_NE(served.AddAttribute(owner.host(served), Tail("10mil")), 0) << owner.name;
            }
        }
        host.ServeDesign(served);
        ASSERT_TRUE(host.Start());
        for (const Owner& owner : kOwners) {
            if (owner.pcbOnly && !pcb)
                continue;
            for (const CountRow& row : kCountRows) {
                const std::string where = std::string(topic) + ", " + owner.name + ", " + row.name;
                host.InspectDesign([&](HostDesign& d) { d = served; });
                {
                    LoadTestDesign design;
                    ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr)) << where;
                    AttrMgr* list = owner.qen(design);
                    ASSERT_NE(list, nullptr) << where;
                    row.edit(*list);
                    AnsweredBoxes boxes;
                    hostlink::WriteCounts counts;
                    EXPECT_EQ(hostlink::UpdateHostDesign(design, &counts), 0) << where;
                    EXPECT_TRUE(boxes.texts.empty()) << where << ": " << boxes.texts[0];
                    EXPECT_EQ(hostlink::WrittenText(counts), OneChangeOf(owner)) << where;
                }
                hostlink::CloseHostDesign();
                ExpectNoFailedCheck(where);
                if (testing::Test::HasFailure())
                    return;
            }
        }
        host.Stop();
    }

    // U1 moved and its attribute changed: one component.
    hostlink::SetHostTopic("PCB");
    testsupport::ZubTestHost host;
    HostDesign served = original;
    ASSERT_NE(served.AddAttribute(served.FindComponent("U1")->attributes, Tail("10mil")), 0);
    host.ServeDesign(served);
    ASSERT_TRUE(host.Start());
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        auto* u1 = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject("U1"));
        ASSERT_NE(u1, nullptr);
        u1->location.x += 25400;
        u1->GetAttributes().FindByName("Tail")->SetValue("12mil");
        AnsweredBoxes boxes;
        hostlink::WriteCounts counts;
        EXPECT_EQ(hostlink::UpdateHostDesign(design, &counts), 0);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(hostlink::WrittenText(counts),
                  "The design was written to the host. Changed: components 1, rules 0, net-class and room entries 0.");
        host.InspectDesign([&](HostDesign& d) {
            EXPECT_EQ(d.FindComponent("U1")->x, u1->location.x);
            EXPECT_EQ(loadtest::FindAttribute(d.FindComponent("U1")->attributes, "Tail")->value, "12mil");
        });
    }
    hostlink::CloseHostDesign();
    host.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
