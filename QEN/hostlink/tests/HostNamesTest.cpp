// Names from the host, whose records carry names of up to 99 characters: what QEN's model
// holds is held whole and written back unchanged; a room of a name QEN's rooms cannot
// hold is left out with a warning and never touched on the host; every other name beyond
// the model's limit ends the load with a message that names the object, its length and
// the limit.
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/LoadDriver.h"
#include "QEN/hostlink/WriteBack.h"
#include "QEN/hostlink/tests/HostFixture.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/tests/AnsweredQuestion.h"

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
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using loadtest::Fixture;
using loadtest::LoadProgram;
using loadtest::LoadTestDesign;
using testsupport::HostAttribute;
using testsupport::HostDesign;
using testsupport::ScriptedMessageBox;

// A name of `length` characters that starts with `start`.
std::string NameOf(std::size_t length, const std::string& start = "N")
{
    // A start longer than the wanted length is kept whole here and cut by the substr at the end.
    std::string name = start;
    // Letters run from A to Z and then begin again, so NameOf(5, "R") gives RABCD, and NameOf(30)
    // is N, the whole alphabet, then ABC.
    for (char c = 'A'; name.size() < length; c = c == 'Z' ? 'A' : static_cast<char>(c + 1))
        name += c;
    return name.substr(0, length);
}

std::string Dump(testsupport::ZubTestHost& host)
{
    // The callback fills this local by reference, so the result relies on InspectDesign running it
    // before it returns.
    std::string dump;
    host.InspectDesign([&](HostDesign& d) { dump = d.Dump(); });
    return dump;
}

void RenameNet(HostDesign& d, const char* from, const std::string& to)
{
    // The net must exist in the design, as the found pointer is used without a check.
    d.FindNetByName(from)->name = to;
}

void RenamePattern(HostDesign& d, const char* from, const std::string& to)
{
    // Each component of the pattern is renamed, not just the first, so components that shared a
    // pattern still share one afterwards.
    for (auto& [serial, component] : d.components) {
        if (component.patternName == from)
            component.patternName = to;
    }
}

void RenameType(HostDesign& d, const char* from, const std::string& to)
{
    // U1 and U2 share the type LM324, and renaming both keeps them sharing it, which the case of a
    // type that QEN tells apart depends on.
    for (auto& [serial, component] : d.components) {
        if (component.typeName == from)
            component.typeName = to;
    }
}

void RenameRoom(HostDesign& d, const char* from, const std::string& to)
{
    // Only the room's name changes; its id, components and attributes stay, so the load meets the
    // same room under another name.
    for (auto& [id, room] : d.rooms) {
        if (room.name == from)
            room.name = to;
    }
}

// An owner's rules on one layer of the host, made when it has none there.
std::vector<HostAttribute>& RulesOn(std::vector<testsupport::HostLayerRule>& rules, const char* layer)
{
    // Layer names are matched by HostNamesEqual and not by ==, so a second entry for a layer is
    // added only when the test host itself sees no match.
    for (testsupport::HostLayerRule& onLayer : rules) {
        if (testsupport::HostNamesEqual(onLayer.layerName, layer))
            return onLayer.attributes;
    }
    // Growing the vector can move its entries, so a reference returned earlier for another layer
    // may no longer be valid; callers use theirs at once.
    rules.push_back({layer, {}});
    return rules.back().attributes;
}

std::vector<HostAttribute>& U1Attributes(HostDesign& d)
{
    // A reference is returned so that what a caller adds lands in the design itself, not in a
    // copy. U1 must be in the design.
    return d.FindComponent("U1")->attributes;
}

std::vector<HostAttribute>& GndRulesOnTop(HostDesign& d)
{
    return RulesOn(d.FindNetByName("GND")->layerRules, "Top");
}

std::vector<HostAttribute>& PowerRulesOnTop(HostDesign& d)
{
    return RulesOn(d.FindNetClassByName("POWER")->layerRules, "Top");
}

std::vector<HostAttribute>& PairRulesOnBottom(HostDesign& d)
{
    // The pair is found by the ids of its two classes, so both names must still be in the design
    // when this runs.
    const std::int32_t pair =
        d.FindClassToClass(d.FindNetClassByName("POWER")->id, d.FindNetClassByName("SIGNAL")->id);
    // The at() throws when no record has this id, where operator[] would quietly add an empty one.
    return RulesOn(d.classToClass.at(pair).layerRules, "Bottom");
}

// Two entries of a list in the host's order, 11mil and 12mil, with ids far above the
// host's own.
void AddPair(std::vector<HostAttribute>& list, const std::string& first, const std::string& second)
{
    // The order of the two entries is part of the test: a lookup that stops at the first near
    // match would return this one for both names. The ids are fixed, so a list should get only one
    // such pair.
    list.push_back({9101, first, "11mil", "", "", 1});
    list.push_back({9102, second, "12mil", "", "", 1});
}

// Names that agree in their first 21 characters: two of 22 that differ in the last, a
// name of 26 and its first 21 characters, and the same the other way round.
const std::pair<std::string, std::string> kNamesAlike[] = {
    {"ClearanceToCopperPourA", "ClearanceToCopperPourB"},
    {"ClearanceToCopperPourMinim", "ClearanceToCopperPour"},
    {"ClearanceToCopperPour", "ClearanceToCopperPourMinim"},
};

// One row of the table below. The members after edit have defaults, so a row that gives only a
// name and an edit expects a load and write-back without a message box.
struct NameCase {
    const char* name;
    std::function<void(HostDesign&)> edit;
    // The message of a load that ends, with what it names; 0 for a load that succeeds.
    int messageId = 0;
    // Text the message box must contain. Left at its default it matches whatever the box says, so
    // such a row checks the message number alone.
    std::string named = {};
    // The warning of a load that succeeds; 0 for none.
    int warningId = 0;
};

// Each kind of name at its limit and beyond. A load that succeeds writes back untouched
// and leaves the host's design as it was.
TEST(HostNames, NamesAtAndBeyondEachLimit)
{
    // The edits in the table capture these strings by reference, so they must stay alive until the
    // last case has run.
    const std::string room20 = NameOf(20, "R");
    const std::string room21 = "ANALOG_FRONT_END_AREA";
    const std::string room99 = NameOf(99, "R");
    const std::string class30 = NameOf(30, "C");
    const std::string class31 = NameOf(31, "C");
    const std::string net30 = NameOf(30);
    const std::string net31 = NameOf(31);
    const std::string net60 = NameOf(60);
    const std::string pattern30 = NameOf(30, "P");
    const std::string pattern31 = NameOf(31, "P");
    // Within the limit by itself, but 29 characters and the 2 of "_1" make 31, one more than QEN's
    // 30.
    const std::string type29 = NameOf(29, "T");
    const std::string type30 = NameOf(30, "T");
    const std::string type31 = NameOf(31, "T");
    const std::string name99 = NameOf(99, "X");
    // A row with a warning has to write 0 and {} for the two members before it, since the values
    // are given in order. No row sets both a message and a warning.
    const NameCase cases[] = {
        {"a room of 20 characters", [&](HostDesign& d) { RenameRoom(d, "ANALOG", room20); }},
        {"a room of 21 characters", [&](HostDesign& d) { RenameRoom(d, "ANALOG", room21); }, 0, {}, 21221},
        {"a room of 99 characters", [&](HostDesign& d) { RenameRoom(d, "ANALOG", room99); }, 0, {}, 21221},
        {"a room whose name starts with a blank", [&](HostDesign& d) { RenameRoom(d, "ANALOG", " ANALOG"); }, 0,
         {}, 21221},
        {"a room without a name", [&](HostDesign& d) { RenameRoom(d, "ANALOG", ""); }, 0, {}, 21221},
        {"a net class of 30 characters", [&](HostDesign& d) { d.FindNetClassByName("POWER")->name = class30; }},
        {"a net class of 31 characters", [&](HostDesign& d) { d.FindNetClassByName("POWER")->name = class31; }, 21207,
         "net class " + class31 + " has a name of 31 characters; QEN holds at most 30."},
        {"a net of 30 characters", [&](HostDesign& d) { RenameNet(d, "GND", net30); }},
        {"a net of 31 characters", [&](HostDesign& d) { RenameNet(d, "GND", net31); }, 21207,
         "net " + net31 + " has a name of 31 characters; QEN holds at most 30."},
        {"a net of 60 characters", [&](HostDesign& d) { RenameNet(d, "SIG2", net60); }, 21207,
         "net " + net60 + " has a name of 60 characters; QEN holds at most 30."},
        {"a pattern of 30 characters that two components share",
         [&](HostDesign& d) { RenamePattern(d, "SOIC14", pattern30); }},
        {"a pattern of 31 characters", [&](HostDesign& d) { RenamePattern(d, "R0805", pattern31); }, 21207,
         "pattern " + pattern31 + " has a name of 31 characters; QEN holds at most 30."},
        {"a component type of 30 characters", [&](HostDesign& d) { RenameType(d, "CAP", type30); }},
        // U1 and U2 share their type and pattern: QEN tells U2's definition apart by a
        // suffix, which makes the name longer than QEN holds.
        {"a component type of 29 characters that QEN tells apart",
         [&](HostDesign& d) { RenameType(d, "LM324", type29); }, 21207,
         "component type " + type29 + " (in QEN " + type29 + "_1, which tells it apart) has a name of 31 characters"},
        {"a component type of 31 characters", [&](HostDesign& d) { RenameType(d, "RES", type31); }, 21207,
         "component type " + type31 + " has a name of 31 characters; QEN holds at most 30."},
        {"a reference designator of 99 characters", [&](HostDesign& d) { d.FindComponent("R1")->refDes = name99; }},
        {"an attribute name of 99 characters",
         [&](HostDesign& d) { d.FindNetByName("GND")->attributes.at(0).name = name99; }},
        {"a layer name of 99 characters", [&](HostDesign& d) { d.FindLayer(1)->name = name99; }},
        {"two attributes of a component alike in their first 21 characters",
         [&](HostDesign& d) { AddPair(U1Attributes(d), kNamesAlike[0].first, kNamesAlike[0].second); }},
        {"an attribute of 26 characters and one of its first 21",
         [&](HostDesign& d) { AddPair(U1Attributes(d), kNamesAlike[1].first, kNamesAlike[1].second); }},
        {"a net's rule of 21 characters after a longer one beginning with it",
         [&](HostDesign& d) { AddPair(GndRulesOnTop(d), kNamesAlike[1].first, kNamesAlike[1].second); }},
        {"a net class's rule of 21 characters after a longer one beginning with it",
         [&](HostDesign& d) { AddPair(PowerRulesOnTop(d), kNamesAlike[1].first, kNamesAlike[1].second); }},
        {"a class-to-class rule of 21 characters after a longer one beginning with it",
         [&](HostDesign& d) { AddPair(PairRulesOnBottom(d), kNamesAlike[1].first, kNamesAlike[1].second); }},
    };
    // A hang in the host or the load would otherwise block the run for good: SIGALRM ends the
    // process. The 300 seconds cover all the cases together.
    alarm(300);
    LoadProgram program;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the fixture, so one case's edit can't carry over
        // into the next.
        HostDesign served = Fixture("small-board.json");
        c.edit(served);
        testsupport::ZubTestHost host;
        host.ServeDesign(served);
        ASSERT_TRUE(host.Start());
        hostlink::SetHostTopic("PCB");
        // Taken from the running host before the load, so the comparison below covers what the
        // load does to the host as well as the write-back.
        const std::string before = Dump(host);
        ScriptedMessageBox boxes;
        // One answer is scripted only where one box is expected, whether it reports a failure or a
        // warning.
        if (c.messageId != 0 || c.warningId != 0)
            boxes.Answer(platform::MessageBoxChoice::Ok);
        {
            // The load isn't handed this design, yet its results are read from it, so it must be
            // made before the load. The block ends its life before the connection is closed.
            LoadTestDesign design;
            // The result is true when the load failed, the reverse of what a reader may expect.
            const bool failed = hostlink::LoadDesignFromHost(nullptr);
            EXPECT_EQ(failed, c.messageId != 0);
            // A load that only warned counts as a success, so the cases with a room left out are
            // written back and compared too; that room must still be in the host's dump.
            if (!failed) {
                EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
                EXPECT_EQ(Dump(host), before) << "the names went back as the host has them";
            }
        }
        hostlink::CloseHostDesign();
        host.Stop();
        // At most one of the two numbers is set, so this is the number the single box must show,
        // or 0 for no box.
        const int shown = c.messageId != 0 ? c.messageId : c.warningId;
        if (shown == 0) {
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            // This has to stop the test on a mismatch, because the next line takes the first box
            // without a check.
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            const platform::MessageBoxRequest& box = boxes.Boxes()[0].request;
            EXPECT_NE(box.caption.find(std::to_string(shown)), std::string::npos) << box.caption;
            EXPECT_NE(box.text.find(c.named), std::string::npos) << box.text;
        }
        // The reports are taken inside the loop so that each failure carries the SCOPED_TRACE name
        // of the case that caused it.
        for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
            ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
    }
    // The topic outlives CloseHostDesign, so it is set back here rather than left for later tests
    // in the same process.
    hostlink::SetHostTopic("");
    alarm(0);
}

// Where two entries of alike names are in QEN: the list that holds them.
struct AlikeOwner {
    // Used only in the trace that names a failing combination.
    const char* what;
    // Gives the list inside the design passed in, so the same function serves both to add the pair
    // and to edit the expected copy.
    std::function<std::vector<HostAttribute>&(HostDesign&)> onHost;
    // Gives QEN's list after a load, or null when its owner isn't found; the test asserts on the
    // pointer before using it.
    std::function<AttrMgr*(LoadTestDesign&)> inQen;
};

// Both functions of a row must lead to the same owner and the same layer, or the test would
// compare unrelated lists.
const AlikeOwner kAlikeOwners[] = {
    {"component U1", U1Attributes,
     [](LoadTestDesign& design) -> AttrMgr* {
         // The cast gives null both when nothing is placed as U1 and when the object found is of
         // another type.
         auto* u1 = dynamic_cast<CompInstance*>(design.nets->FindPlacedObject("U1"));
         return u1 != nullptr ? &u1->GetAttributes() : nullptr;
     }},
    {"net GND on Top", GndRulesOnTop,
     [](LoadTestDesign& design) -> AttrMgr* {
         auto* gnd = static_cast<Net*>(design.nets->FindByName("GND"));
         return gnd != nullptr ? gnd->GetLayerRules()->GetLayerRules("Top") : nullptr;
     }},
    {"net class POWER on Top", PowerRulesOnTop,
     [](LoadTestDesign& design) -> AttrMgr* {
         NetClass* power = design.GetNetClassMgr()->FindByName("POWER");
         return power != nullptr ? power->GetLayerRules().GetLayerRules("Top") : nullptr;
     }},
    {"class-to-class rule POWER - SIGNAL on Bottom", PairRulesOnBottom,
     [](LoadTestDesign& design) -> AttrMgr* {
         NetClassMgr& classes = *design.GetNetClassMgr();
         NetClass* power = classes.FindByName("POWER");
         NetClass* signal = classes.FindByName("SIGNAL");
         // The rule is looked up by the ids of QEN's own class objects, and only once both classes
         // have been found.
         ClassToClassRule* pair =
             power != nullptr && signal != nullptr ? classes.GetClassToClassRecord(power->id, signal->id) : nullptr;
         return pair != nullptr ? pair->layerRules->GetLayerRules("Bottom") : nullptr;
     }},
};

// The value of the entry of exactly this name, "(none)" when the list has none, or
// "(twice)" when it has two.
std::string ValueNamed(const AttrMgr& list, const std::string& name)
{
    // This text also serves as the mark that nothing has matched yet, so no entry may have
    // "(none)" as its real value.
    std::string found = "(none)";
    // The walk over the items doesn't use FindByName, so a fault in that lookup can't hide a wrong
    // or doubled entry here.
    for (const Attr* attr : list.Items()) {
        AString held;
        attr->GetNameString(&held);
        // Whole names are compared, so ClearanceToCopperPour doesn't match
        // ClearanceToCopperPourMinim.
        if (name != held.GetString())
            continue;
        if (found != "(none)")
            return "(twice)";
        AString value;
        attr->GetValueString(&value);
        found = value.GetString();
    }
    return found;
}

// Two entries of one owner whose names agree in their first 21 characters stay two: both
// load with their own values, QEN's lookups find each by its own name, an untouched write
// asks nothing and leaves the host as it was, and an edit of one changes that one alone.
TEST(HostNames, NamesAlikeInTheirFirst21CharactersStayApart)
{
    // Four owners with three pairs of names make 12 rounds, each with its own host, one load and
    // three write-backs.
    alarm(600);
    LoadProgram program;
    for (const AlikeOwner& owner : kAlikeOwners) {
        for (const auto& [first, second] : kNamesAlike) {
            SCOPED_TRACE(std::string(owner.what) + ": " + first + ", " + second);
            HostDesign served = Fixture("small-board.json");
            // The pair must be added before the design is served, and served is kept unchanged
            // afterwards as the base for the expected result.
            AddPair(owner.onHost(served), first, second);
            testsupport::ZubTestHost host;
            host.ServeDesign(served);
            ASSERT_TRUE(host.Start());
            hostlink::SetHostTopic("PCB");
            {
                LoadTestDesign design;
                // No answer is scripted, as no box is expected in this test.
                ScriptedMessageBox boxes;
                loadtest::AnsweredQuestion question(false);
                ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
                // The same list is used for the checks and for both edits, across the write-backs
                // in between.
                AttrMgr* list = owner.inQen(design);
                ASSERT_NE(list, nullptr);
                // The different values show which entry is which: names cut to 21 characters would
                // give "(none)", "(twice)" or the other entry's value.
                EXPECT_EQ(ValueNamed(*list, first), "11mil");
                EXPECT_EQ(ValueNamed(*list, second), "12mil");
                // Both names are looked up because a lookup by the first 21 characters would still
                // be right for whichever entry comes first.
                for (const std::string* name : {&first, &second}) {
                    const Attr* found = list->FindByName(name->c_str());
                    AString foundName;
                    if (found != nullptr)
                        found->GetNameString(&foundName);
                    EXPECT_EQ(std::string(foundName.GetString()), *name) << "found by its own name";
                }

                const std::string before = Dump(host);
                EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
                EXPECT_EQ(Dump(host), before) << "an untouched write changes nothing";

                // The copy gathers the edits of both passes, so the second comparison also proves
                // that the first edit is still in place.
                HostDesign expected = served;
                // The second entry is edited first, so a write that matched loosely would hit the
                // first. The values go from 11mil and 12mil to 11mil and 13mil, then to 14mil and
                // 13mil.
                for (const auto& [name, value] : {std::pair {second, "13mil"}, std::pair {first, "14mil"}}) {
                    Attr* edited = list->FindByName(name.c_str());
                    ASSERT_NE(edited, nullptr) << name;
                    edited->SetValue(value);
                    EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
                    // The same edit is made by hand on the expected design, matching the whole
                    // name so that only one entry changes.
                    for (HostAttribute& entry : owner.onHost(expected)) {
                        if (entry.name == name)
                            entry.value = value;
                    }
                    EXPECT_EQ(Dump(host), expected.Dump()) << "an edit of " << name << " changes it alone";
                }
                // The first question is printed on failure; the test for an empty list keeps the
                // message from indexing into nothing.
                EXPECT_TRUE(question.asked.empty()) << (question.asked.empty() ? "" : question.asked[0]);
                EXPECT_TRUE(boxes.Boxes().empty());
            }
            hostlink::CloseHostDesign();
            host.Stop();
            for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
                ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
        }
    }
    hostlink::SetHostTopic("");
    alarm(0);
}

// A room left out is named once in the warning, and a write-back that changes the rooms
// QEN holds never touches it on the host.
TEST(HostNames, ARoomLeftOutIsNamedAndNeverWritten)
{
    alarm(120);
    LoadProgram program;
    HostDesign served = Fixture("small-board.json");
    // Renamed before the design is served, so served can stand as the record of how the room was.
    RenameRoom(served, "ANALOG", "ANALOG_FRONT_END_AREA");
    testsupport::ZubTestHost host;
    host.ServeDesign(served);
    ASSERT_TRUE(host.Start());
    hostlink::SetHostTopic("PCB");
    ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    {
        LoadTestDesign design;
        ASSERT_FALSE(hostlink::LoadDesignFromHost(nullptr));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].request.text.find("\"ANALOG_FRONT_END_AREA\""), std::string::npos)
            << boxes.Boxes()[0].request.text;
        // With ANALOG left out, OUTPUT is the only room QEN holds, and front() below relies on
        // there being one.
        ASSERT_EQ(design.rooms->GetRoomCount(), 1);
        Room* output = design.rooms->GetRooms().front();
        EXPECT_EQ(std::string(output->GetName().GetString()), "OUTPUT");
        // Gives the write-back a real change to the rooms; without it the test would show only
        // that an untouched write leaves the other room alone.
        output->AddComponent(AString("U1"));
        EXPECT_EQ(hostlink::UpdateHostDesign(design), 0);
    }
    hostlink::CloseHostDesign();
    // The whole design is copied out while the host is still running, so it can be examined after
    // the host has stopped.
    HostDesign after;
    host.InspectDesign([&](HostDesign& d) { after = d; });
    host.Stop();
    // The result points into the design passed in, so served and after must outlive the pointers
    // below.
    const auto roomNamed = [](const HostDesign& d) -> const testsupport::HostRoom* {
        for (const auto& [id, room] : d.rooms) {
            if (room.name == "ANALOG_FRONT_END_AREA")
                return &room;
        }
        return nullptr;
    };
    const testsupport::HostRoom* was = roomNamed(served);
    const testsupport::HostRoom* is = roomNamed(after);
    // A null here would mean the rename found no room ANALOG in the fixture, which is a fault of
    // the setup and not of the write-back.
    ASSERT_NE(was, nullptr);
    ASSERT_NE(is, nullptr);
    EXPECT_EQ(is->components, was->components);
    // Equal sizes are required before the first values are compared; at(0) also needs the
    // fixture's room to have at least one attribute.
    ASSERT_EQ(is->attributes.size(), was->attributes.size());
    EXPECT_EQ(is->attributes.at(0).value, was->attributes.at(0).value);
    for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
        ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
