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
#include "QEN/hostlink/tests/WriteBackTableSupport.h"

#include "cmn/core/ResourceString.h"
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
using writebacktable::ExpectNoFailedCheck;
using writebacktable::PowerSignalPair;
using writebacktable::RulesOnTop;

constexpr int kNothingChangedMessage = 21066;
constexpr char kTopLayer[] = "Top";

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
    {"a net's rules on Top", [](HostDesign& d) -> auto& { return RulesOnTop(d.FindNetByName("GND")->layerRules); },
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
     [](HostDesign& d) -> auto& { return RulesOnTop(d.FindNetClassByName("POWER")->layerRules); },
     [](LoadTestDesign& design) { return QenClass(design, "POWER")->GetLayerRules().GetLayerRules(kTopLayer); }},
    {"a class pair", [](HostDesign& d) -> auto& { return PowerSignalPair(d).attributes; },
     [](LoadTestDesign& design) { return design.GetNetClassMgr()->GetClassToClassAttrMgr("POWER", "SIGNAL"); }},
    {"a class pair's rules on Top", [](HostDesign& d) -> auto& { return RulesOnTop(PowerSignalPair(d).layerRules); },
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

// QEN's attribute of the row in the owner's list; null when the load left it out.
Attr* QenAttribute(LoadTestDesign& design, const Owner& owner, const char* name)
{
    AttrMgr* list = owner.qen(design);
    return list != nullptr ? list->FindByName(name) : nullptr;
}

std::string ValueOf(const Attr& attr)
{
    AString value;
    attr.GetValueString(&value);
    return value.GetString();
}

// The change requests (modify, add, delete, create) the host serves while it lives.
class ChangeRequests {
public:
    explicit ChangeRequests(testsupport::ZubTestHost& host) : host(host)
    {
        host.SetReplyFilter([this](const char* command, const std::string&, std::string&, std::uint32_t&) {
            const std::string sent = command;
            for (const char* change : {"ZUB_TModify", "ZUB_TAdd", "ZUB_TDelete", "ZUB_TCreate"}) {
                if (sent.rfind(change, 0) == 0)
                    requests.push_back(sent);
            }
        });
    }
    ~ChangeRequests() { host.SetReplyFilter({}); }
    ChangeRequests(const ChangeRequests&) = delete;
    ChangeRequests& operator=(const ChangeRequests&) = delete;

    std::string First() const { return requests.empty() ? std::string() : requests[0]; }
    bool None() const { return requests.empty(); }

private:
    testsupport::ZubTestHost& host;
    std::vector<std::string> requests;
};

// The status line after a write that changed one component or one rule.
std::string OneChangeOf(const Owner& owner)
{
    return owner.component
               ? "The design was written to the host. Changed: components 1, rules 0, net-class and room entries 0."
               : "The design was written to the host. Changed: components 0, rules 1, net-class and room entries 0.";
}

// A record whose length words and texts disagree, as a broken host sends it, or with the
// old bytes a sound host may leave after a text. Each text ends at the length the host
// gives it, or at a NUL before that; a length word the field cannot hold bounds nothing
// and the text ends at its NUL. The load reads the texts so, and a write compares with the
// host's record what the load read: an untouched write sends nothing and says that nothing
// changed, and the host's record stays byte for byte as served. A record whose texts the
// length words end loads even where no NUL follows them. A write of the user's change of
// the attribute sends QEN's texts, and the host holds them as QEN shows them.
struct TextRow {
    const char* name;
    HostAttribute attribute;
    // The texts as QEN reads them.
    const char* value;
    const char* formula;
    const char* auxiliary;
};

HostAttribute Tail(std::string value, std::string formula = {}, std::string auxiliary = {})
{
    return {0, "Tail", std::move(value), std::move(formula), std::move(auxiliary), 0};
}

HostAttribute WithLength(HostAttribute attribute, int text, std::int32_t length, std::string after = {})
{
    attribute.lengthWords[static_cast<std::size_t>(text)] = length;
    attribute.bytesAfter[static_cast<std::size_t>(text)] = std::move(after);
    return attribute;
}

HostAttribute Unended(HostAttribute attribute)
{
    attribute.unended = true;
    return attribute;
}

constexpr int kName = 0;
constexpr int kValue = 1;
constexpr int kFormula = 2;
constexpr int kAuxiliary = 3;

std::vector<TextRow> TextRows()
{
    const std::string fullValue(256, 'V');
    return {
        {"a formula of length 0 over a text", WithLength(Tail("10mil", "2*x"), kFormula, 0), "10mil", "", ""},
        {"a formula of length 0 over a field without a NUL",
         WithLength(Unended(Tail("10mil", std::string(512, 'F'))), kFormula, 0), "10mil", "", ""},
        {"an auxiliary text of length 0 over a text", WithLength(Tail("10mil", "", "note"), kAuxiliary, 0), "10mil",
         "", ""},
        {"an auxiliary text of length 0 over a field without a NUL",
         WithLength(Unended(Tail("10mil", "", std::string(256, 'T'))), kAuxiliary, 0), "10mil", "", ""},
        {"a value of length 0 over a text", WithLength(Tail("10mil"), kValue, 0), "", "", ""},
        {"a value longer than its length", WithLength(Tail("10mil"), kValue, 3), "10m", "", ""},
        {"a value whose length runs past its NUL over old bytes", WithLength(Tail("10mil"), kValue, 9, "old"),
         "10mil", "", ""},
        {"a value with old bytes after its NUL", WithLength(Tail("10mil"), kValue, 5, "old"), "10mil", "", ""},
        {"a value its length ends in a field without a NUL", WithLength(Unended(Tail(fullValue)), kValue, 5),
         "VVVVV", "", ""},
        {"a name of length 0", WithLength(Tail("10mil"), kName, 0), "10mil", "", ""},
        {"a formula longer than its length", WithLength(Tail("10mil", "2*xyz"), kFormula, 3), "10mil", "2*x", ""},
        {"a formula whose length runs past its NUL over old bytes",
         WithLength(Tail("10mil", "2*x"), kFormula, 7, "yz"), "10mil", "2*x", ""},
    };
}

TEST(WriteBackTextsTable, AHostTextIsReadByItsLengthWordAndAnUntouchedWriteLeavesItAsServed)
{
    LoadProgram program;
    alarm(600);
    const HostDesign original = Fixture("small-board.json");
    const std::vector<TextRow> rows = TextRows();
    for (const char* topic : {"PCB", "SCH"}) {
        const bool pcb = std::string(topic) == "PCB";
        testsupport::ZubTestHost host(pcb ? "TIRVO PCB" : "Tirvo Schematic");
        host.ServeDesign(original);
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic(topic);
        for (const Owner& owner : kOwners) {
            if (owner.pcbOnly && !pcb)
                continue;
            for (const TextRow& row : rows) {
                const std::string where = std::string(topic) + ", " + owner.name + ", " + row.name;
                HostDesign served = original;
                const std::int32_t id = served.AddAttribute(owner.host(served), row.attribute);
                ASSERT_NE(id, 0) << where;
                host.ServeDesign(served);
                const std::string before = host.DumpDesign();
                {
                    LoadTestDesign design;
                    {
                        AnsweredBoxes boxes;
                        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr))
                            << where << ": " << (boxes.texts.empty() ? "" : boxes.texts[0]);
                        EXPECT_TRUE(boxes.texts.empty()) << where << ": " << boxes.texts[0];
                    }
                    const Attr* read = QenAttribute(design, owner, "Tail");
                    ASSERT_NE(read, nullptr) << where;
                    EXPECT_EQ(ValueOf(*read), row.value) << where;
                    EXPECT_STREQ(read->GetFormula().GetString(), row.formula) << where;
                    EXPECT_STREQ(read->GetAuxiliaryText().GetString(), row.auxiliary) << where;

                    {
                        ChangeRequests changes(host);
                        AnsweredBoxes boxes;
                        hostlink::WriteCounts counts;
                        EXPECT_EQ(hostlink::UpdateHostDesign(design, &counts), 0) << where;
                        EXPECT_TRUE(boxes.texts.empty()) << where << ": " << boxes.texts[0];
                        EXPECT_TRUE(changes.None()) << where << ": " << changes.First();
                        EXPECT_EQ(hostlink::WrittenText(counts), LoadedText(kNothingChangedMessage)) << where;
                        EXPECT_EQ(host.DumpDesign(), before) << where;
                    }

                    // The user's change of the attribute: its value.
                    QenAttribute(design, owner, "Tail")->SetValue("12mil");
                    AnsweredBoxes boxes;
                    hostlink::WriteCounts counts;
                    EXPECT_EQ(hostlink::UpdateHostDesign(design, &counts), 0) << where;
                    EXPECT_TRUE(boxes.texts.empty()) << where << ": " << boxes.texts[0];
                    EXPECT_EQ(hostlink::WrittenText(counts), OneChangeOf(owner)) << where;
                    host.InspectDesign([&](HostDesign& d) {
                        const HostAttribute* written = loadtest::FindAttribute(owner.host(d), "Tail");
                        ASSERT_NE(written, nullptr) << where;
                        EXPECT_EQ(written->value, "12mil") << where;
                        EXPECT_EQ(written->formula, row.formula) << where;
                        EXPECT_EQ(written->auxiliary, row.auxiliary) << where;
                    });
                }
                hostlink::CloseHostDesign();
                ExpectNoFailedCheck(where);
                if (testing::Test::HasFailure())
                    return;
            }
        }
        host.Stop();
    }
    hostlink::SetHostTopic("");
    alarm(0);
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
