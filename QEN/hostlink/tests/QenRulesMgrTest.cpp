/*
 * Checks the rule lookups of design, net class, net and room scope, and the largest clearance the
 * manager keeps. A lookup tries the narrowest scope first: net, then one net class, then the
 * design; or room, then the design. It writes the value and, if asked, a text naming the scope
 * that answered. The clearance tests build on a remembered maximum: the first query computes it,
 * later ones return it, and the notification calls raise it, leave it or recompute it. An
 * attribute changed directly after that first query therefore shows only once the maximum is
 * recomputed.
 */
#include "QEN/hostlink/QenRulesMgr.h"

#include "QEN/hostlink/tests/RulesTestDesign.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/Room.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rulestest::MakeRule;
using rulestest::MakeUserAttr;
using rulestest::Mils;

constexpr int kClearance = 14550;
constexpr int kSpacing = 14709;
constexpr int kSpanningTree = 14540;
constexpr int kRoomClearance = 14712;
constexpr int kUnitMil = 0;
constexpr int kUnitMmCode = 2;
// The unit the connectivity limit asks the spanning-tree rule in.
constexpr int kTruthUnit = 41;
// An out value no lookup produces, to tell "not written".
constexpr int kUntouched = -777;

class TestRoom : public Room {
public:
    explicit TestRoom(const char* name) : Room(Record(name)) {}
    DrawObj* Clone() override { return nullptr; }
    DrawObj* EditProperties(bool, SelectTool*, int) override { return nullptr; }

private:
    // Static because it runs before the Room base is constructed, when no member of this object
    // may be used.
    static RectRecord Record(const char* name)
    {
        RectRecord record;
        record.x2 = 1000;
        record.y2 = 1000;
        record.name = name;
        return record;
    }
};

// googletest builds a new fixture for each test, so attributes and the remembered maximum do not
// carry over from one test to the next.
class QenRulesMgrTest : public testing::Test {
protected:
    rulestest::RulesDesign design;
    QenRulesMgr& rules = design.manager;
};

// Design scope.

TEST_F(QenRulesMgrTest, DesignValueIsReadInTheUnitAsked)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    design.designAttrs.Add(MakeRule(kSpacing, "2.5mm"));
    struct Case {
        int rule;
        int unit;
        int displayUnit;
        int expected;
    };
    // The stored text 10 has no unit, so the unit asked decides: as mils it gives Mils(10), as
    // millimetres 10 * 100000 = 1000000. kDisplayUnit takes the design's configured unit, while an
    // explicit unit ignores it, as the third and fourth rows show.
    const Case kCases[] = {
        {kClearance, QenRulesMgr::kDisplayUnit, kUnitMil, Mils(10)},
        {kClearance, QenRulesMgr::kDisplayUnit, kUnitMmCode, 1000000},
        {kClearance, kUnitMil, kUnitMmCode, Mils(10)},
        {kClearance, kUnitMmCode, kUnitMil, 1000000},
        // A unit suffix wins over the unit asked.
        {kSpacing, kUnitMil, kUnitMil, 250000},
    };
    for (const Case& c : kCases) {
        design.config.displayUnit = c.displayUnit;
        int out = kUntouched;
        EXPECT_TRUE(rules.GetDesignRule(c.rule, out, c.unit)) << c.rule << " unit " << c.unit;
        EXPECT_EQ(out, c.expected) << c.rule << " unit " << c.unit << " display unit " << c.displayUnit;
    }
}

TEST_F(QenRulesMgrTest, DesignValueThatIsMissingEmptyUnreadableOrRefusedIsAbsent)
{
    design.designAttrs.Add(MakeRule(kSpacing, ""));
    design.designAttrs.Add(MakeRule(kRoomClearance, "wide"));
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    struct Case {
        int rule;
        int unit;
    };
    // In order: no attribute at all, an empty text, a text that is no length, and a readable value
    // asked for in the refused unit.
    const Case kCases[] = {
        {kSpanningTree, QenRulesMgr::kDisplayUnit},
        {kSpacing, QenRulesMgr::kDisplayUnit},
        {kRoomClearance, QenRulesMgr::kDisplayUnit},
        {kClearance, QenRulesMgr::kRefusedUnit},
    };
    for (const Case& c : kCases) {
        int out = kUntouched;
        // Seeded so that a failed lookup that touches the description is noticed too.
        AString description("kept");
        EXPECT_FALSE(rules.GetDesignRule(c.rule, out, c.unit, &description)) << c.rule;
        EXPECT_EQ(out, kUntouched) << c.rule;
        EXPECT_STREQ(description.GetString(), "kept") << c.rule;
    }
}

TEST_F(QenRulesMgrTest, DesignDescriptionNamesScopeRuleAndText)
{
    // The description quotes the text as stored, unit suffix included, not the converted value.
    design.designAttrs.Add(MakeRule(kClearance, "10mil"));
    int out = 0;
    AString description;
    ASSERT_TRUE(rules.GetDesignRule(kClearance, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_STREQ(description.GetString(), "Design.Clearance=10mil");
}

// Net-class scope.

TEST_F(QenRulesMgrTest, NetClassValueComesBeforeTheDesignValue)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    design.designAttrs.Add(MakeRule(kSpacing, "30"));
    NetClass* power = design.AddClass(1, "power");
    power->AddAttr(MakeRule(kClearance, "12"));

    int out = 0;
    AString description;
    EXPECT_TRUE(rules.GetNetClassRule(kClearance, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(12));
    EXPECT_STREQ(description.GetString(), "Net Class{POWER}.Clearance=12");

    // The class has no spacing rule, so this rule falls through to the design although the class
    // answers for the clearance.
    EXPECT_TRUE(rules.GetNetClassRule(kSpacing, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(30));
    EXPECT_STREQ(description.GetString(), "Design.Component Spacing=30");
}

TEST_F(QenRulesMgrTest, NetClassRefusesUnitSevenAndSoDoesTheDesign)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    design.AddClass(1, "power")->AddAttr(MakeRule(kClearance, "12"));
    int out = kUntouched;
    EXPECT_FALSE(rules.GetNetClassRule(kClearance, 1, 0, out, QenRulesMgr::kRefusedUnit));
    EXPECT_EQ(out, kUntouched);
}

TEST_F(QenRulesMgrTest, MissingNetClassIsReportedAndTheDesignAnswers)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    int out = 0;
    // No class has id 9: one assert, then the design's 10 is returned as a normal result.
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.GetNetClassRule(kClearance, 9, 0, out, QenRulesMgr::kDisplayUnit)));
    EXPECT_EQ(out, Mils(10));
}

// Net scope.

TEST_F(QenRulesMgrTest, NetValueComesFirst)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    Net* gnd = design.AddNet(1, "GND");
    gnd->GetAttrMgr()->Add(MakeRule(kClearance, "8"));
    NetClass* power = design.AddClass(1, "power");
    power->AddAttr(MakeRule(kClearance, "12"));
    power->AddNet(gnd);

    int out = 0;
    AString description;
    // The 8 wins by scope, not by size: the class's 12 is larger and the design's 10 lies between.
    EXPECT_TRUE(rules.GetNetRule(kClearance, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(8));
    EXPECT_STREQ(description.GetString(), "Net{GND}.Clearance=8");
}

TEST_F(QenRulesMgrTest, NetInTwoClassesTakesOnlyTheClassWithTheLowerId)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    Net* vcc = design.AddNet(1, "VCC");
    // Added in the other order: the id decides, not the order of joining.
    NetClass* high = design.AddClass(5, "high");
    NetClass* low = design.AddClass(2, "low");
    high->AddAttr(MakeRule(kClearance, "20"));
    high->AddAttr(MakeRule(kSpacing, "40"));
    low->AddAttr(MakeRule(kSpacing, "25"));
    ASSERT_TRUE(high->AddNet(vcc));
    // Joining a second class asserts once but succeeds, which leaves the net in both classes.
    EXPECT_ASSERTS(1, ASSERT_TRUE(low->AddNet(vcc)));

    int out = 0;
    AString description;
    // Class 2 answers with 25 although class 5 was created and joined first and holds 40.
    EXPECT_TRUE(rules.GetNetRule(kSpacing, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(25));
    EXPECT_STREQ(description.GetString(), "Net Class{LOW}.Component Spacing=25");
    // The lower class lacks the clearance: the design's, never the other class's.
    EXPECT_TRUE(rules.GetNetRule(kClearance, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(10));
    EXPECT_STREQ(description.GetString(), "Design.Clearance=10");

    // Once the net leaves the lower class, the other one answers.
    EXPECT_TRUE(low->RemoveNet(vcc));
    EXPECT_TRUE(rules.GetNetRule(kClearance, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(20));
    // The net no longer names the class it leaves: reported, and left all the same.
    EXPECT_ASSERTS(1, high->RemoveNet(vcc));
    EXPECT_TRUE(rules.GetNetRule(kClearance, 1, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_STREQ(description.GetString(), "Design.Clearance=10") << "no class holds the net";
}

TEST_F(QenRulesMgrTest, NetClassDeletedAfterALookupNoLongerAnswers)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    Net* net = design.AddNet(3, "CLK");
    NetClass* fast = design.AddClass(1, "fast");
    fast->AddAttr(MakeRule(kClearance, "15"));
    fast->AddNet(net);
    int out = 0;
    EXPECT_TRUE(rules.GetNetRule(kClearance, 3, 0, out, QenRulesMgr::kDisplayUnit));
    EXPECT_EQ(out, Mils(15));

    // DeleteNetClass hands the class back and the caller deletes it. The lookup above runs first
    // so that a membership remembered from it would show up here as a stale 15.
    delete design.classMgr.DeleteNetClass(fast);
    EXPECT_TRUE(rules.GetNetRule(kClearance, 3, 0, out, QenRulesMgr::kDisplayUnit));
    EXPECT_EQ(out, Mils(10));
}

TEST_F(QenRulesMgrTest, UnitSevenSkipsNetAndClassAndTheDesignRefusesItToo)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    Net* net = design.AddNet(1, "GND");
    net->GetAttrMgr()->Add(MakeRule(kClearance, "8"));
    NetClass* power = design.AddClass(1, "power");
    power->AddAttr(MakeRule(kClearance, "12"));
    power->AddNet(net);
    int out = kUntouched;
    // Net 8, class 12 and design 10 are readable in another unit, so false shows that none of the
    // three scopes answers in this one.
    EXPECT_FALSE(rules.GetNetRule(kClearance, 1, 0, out, QenRulesMgr::kRefusedUnit));
    EXPECT_EQ(out, kUntouched);
}

TEST_F(QenRulesMgrTest, MissingNetIsReportedAndTheSearchGoesOn)
{
    design.designAttrs.Add(MakeRule(kClearance, "10"));
    int out = 0;
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.GetNetRule(kClearance, 44, 0, out, QenRulesMgr::kDisplayUnit)));
    EXPECT_EQ(out, Mils(10));
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.GetNetRule(kClearance, -3, 0, out, QenRulesMgr::kDisplayUnit)));
}

TEST_F(QenRulesMgrTest, SpanningTreeRuleOfANetIsATruthValueThatIsAlwaysFound)
{
    Net* net = design.AddNet(1, "BUS");
    struct Case {
        const char* text;
        int expected;
    };
    // Truth words match whatever their case. Texts outside the set, such as maybe or 10, still
    // return true but leave out at -777, so a caller must set out before asking.
    const Case kCases[] = {
        {"Yes", 1}, {"yES", 1}, {"TRUE", 1}, {"true", 1}, {"1", 1},
        {"No", 0},  {"NO", 0},  {"False", 0}, {"0", 0},
        {"maybe", kUntouched}, {"", kUntouched}, {"10", kUntouched},
    };
    for (const Case& c : kCases) {
        net->GetAttrMgr()->RemoveAll(true);
        net->GetAttrMgr()->Add(MakeRule(kSpanningTree, c.text));
        int out = kUntouched;
        AString description;
        EXPECT_TRUE(rules.GetNetRule(kSpanningTree, 1, 0, out, kTruthUnit, &description)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(std::string(description.GetString()), std::string("Net{BUS}.Spanning Tree=") + c.text);
    }
}

TEST_F(QenRulesMgrTest, SpanningTreeRuleAboveTheNetIsReadAsALength)
{
    Net* net = design.AddNet(1, "BUS");
    NetClass* netClass = design.AddClass(1, "bus");
    netClass->AddNet(net);
    netClass->AddAttr(MakeRule(kSpanningTree, "Yes"));
    int out = kUntouched;
    // Above the net the text is read as a length. Yes is none, so the class gives no value, the
    // design has none either, and the lookup fails in both units.
    EXPECT_FALSE(rules.GetNetRule(kSpanningTree, 1, 0, out, kTruthUnit));
    EXPECT_EQ(out, kUntouched);
    EXPECT_FALSE(rules.GetNetRule(kSpanningTree, 1, 0, out, QenRulesMgr::kDisplayUnit));

    netClass->GetAttrs().RemoveAll(true);
    netClass->AddAttr(MakeRule(kSpanningTree, "3"));
    EXPECT_TRUE(rules.GetNetRule(kSpanningTree, 1, 0, out, kUnitMil));
    EXPECT_EQ(out, Mils(3));
    // A bare number in a unit the length reader does not know cannot be read.
    out = kUntouched;
    EXPECT_ASSERTS(1, EXPECT_FALSE(rules.GetNetRule(kSpanningTree, 1, 0, out, kTruthUnit)));
    EXPECT_EQ(out, kUntouched);
}

// Room scope.

TEST_F(QenRulesMgrTest, RoomValueComesBeforeTheDesignValue)
{
    design.designAttrs.Add(MakeRule(kRoomClearance, "50"));
    TestRoom room("ROOM1");
    int out = 0;
    AString description;
    EXPECT_TRUE(rules.GetRoomRule(kRoomClearance, &room, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_STREQ(description.GetString(), "Design.Room Clearance=50");

    room.GetAttributes()->Add(MakeRule(kRoomClearance, "0.1in"));
    EXPECT_TRUE(rules.GetRoomRule(kRoomClearance, &room, 0, out, QenRulesMgr::kDisplayUnit, &description));
    // 0.1 inch is 100 mils; the suffix decides although the display unit was asked.
    EXPECT_EQ(out, Mils(100));
    EXPECT_STREQ(description.GetString(), "Room{ROOM1}.Room Clearance=0.1in");

    room.GetAttributes()->RemoveAll(true);
    room.GetAttributes()->Add(MakeRule(kRoomClearance, ""));
    EXPECT_TRUE(rules.GetRoomRule(kRoomClearance, &room, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(50)) << "an empty room value is absent";
}

TEST_F(QenRulesMgrTest, NoRoomIsReportedAndTheDesignAnswers)
{
    design.designAttrs.Add(MakeRule(kRoomClearance, "50"));
    int out = 0;
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.GetRoomRule(kRoomClearance, nullptr, 0, out, QenRulesMgr::kDisplayUnit)));
    EXPECT_EQ(out, Mils(50));
}

// The clearance maximum.

TEST_F(QenRulesMgrTest, MaximumTakesTheLargestClearanceOfNetsClassesAndPairs)
{
    Net* net = design.AddNet(1, "GND");
    net->GetAttrMgr()->Add(MakeRule(kClearance, "10"));
    net->GetAttrMgr()->Add(MakeRule(kSpacing, "90"));  // not a clearance
    // The name contains Clearance, but a user attribute is not counted, otherwise the maximum
    // would be 95.
    net->GetAttrMgr()->Add(MakeUserAttr("MyClearance", "95"));
    NetClass* a = design.AddClass(1, "a");
    NetClass* b = design.AddClass(2, "b");
    a->AddAttr(MakeRule(14556, "12"));
    // A negative clearance is not counted, neither as -40 nor as 40.
    b->AddAttr(MakeRule(14559, "-40"));
    AttrMgr pairRules;
    pairRules.Add(MakeRule(14554, "15"));
    VaskoSList pairList;
    pairList.Add(pairRules.GetFirst());
    ASSERT_TRUE(design.classMgr.AddClassToClass(a, b, &pairList, nullptr));
    // Takes the rule off the list before the list is destroyed; pairRules still holds it.
    pairList.Pop();

    // The candidates are 10 from the net, 12 from class a and 15 from the pair of classes.
    EXPECT_EQ(rules.GetMaxClearance(), Mils(15));
    a->AddAttr(MakeRule(kClearance, "16"));
    EXPECT_EQ(rules.GetMaxClearance(), Mils(15)) << "kept until recomputed";
    // The 16 went onto the class without a notification, so the manager sees it only in this
    // recompute.
    rules.Recalculate();
    EXPECT_EQ(rules.GetMaxClearance(), Mils(16));
}

TEST_F(QenRulesMgrTest, MaximumOfADesignWithoutClearancesIsZero)
{
    // An unreadable text counts as nothing, and with no other clearance in the design the maximum
    // is 0.
    design.AddNet(1, "GND")->GetAttrMgr()->Add(MakeRule(kClearance, "none"));
    EXPECT_EQ(rules.GetMaxClearance(), 0);
}

TEST_F(QenRulesMgrTest, RemovingTheLargestClearanceRecomputesAndASmallerOneChangesNothing)
{
    Net* net = design.AddNet(1, "GND");
    net->GetAttrMgr()->Add(MakeRule(kClearance, "10"));
    Attr* largest = MakeRule(14555, "15");
    net->GetAttrMgr()->Add(largest);
    // This first query computes the maximum that the notifications below then work on.
    ASSERT_EQ(rules.GetMaxClearance(), Mils(15));

    // A rule the editors add raises the maximum at once.
    std::unique_ptr<Attr> added(MakeRule(14557, "20"));
    // The rule is never put on the net, so the 20 lives only in the remembered maximum and a
    // recompute would lose it. This lets the next checks tell a kept value from a recomputed one.
    rules.ClearanceRuleAdded(added.get());
    EXPECT_EQ(rules.GetMaxClearance(), Mils(20));
    // A smaller one going leaves the maximum alone (a recompute would give 15).
    std::unique_ptr<Attr> smaller(MakeRule(kClearance, "10"));
    rules.ClearanceRuleRemoved(smaller.get());
    EXPECT_EQ(rules.GetMaxClearance(), Mils(20));
    // The largest going recomputes.
    rules.ClearanceRuleRemoved(added.get());
    // The 20 equalled the maximum, so the attributes are read afresh: 10 and 15 on the net give
    // 15.
    EXPECT_EQ(rules.GetMaxClearance(), Mils(15));
    // The order matters: the rule leaves the net first, or the recompute would find 15 again, and
    // it is deleted last because the notification reads it. After Remove the test owns it.
    net->GetAttrMgr()->Remove(largest);
    rules.ClearanceRuleRemoved(largest);
    delete largest;
    EXPECT_EQ(rules.GetMaxClearance(), Mils(10));
    // Other attributes are no clearance rules.
    std::unique_ptr<Attr> other(MakeRule(kSpacing, "99"));
    rules.ClearanceRuleAdded(other.get());
    EXPECT_EQ(rules.GetMaxClearance(), Mils(10));
    // A null attribute asserts once in either call.
    EXPECT_ASSERTS(1, rules.ClearanceRuleAdded(nullptr));
    EXPECT_ASSERTS(1, rules.ClearanceRuleRemoved(nullptr));
}

TEST_F(QenRulesMgrTest, RuleAddedBeforeTheFirstComputationDoesNotStandForTheMaximum)
{
    design.AddNet(1, "GND")->GetAttrMgr()->Add(MakeRule(kClearance, "30"));
    std::unique_ptr<Attr> added(MakeRule(kClearance, "5"));
    // No maximum has been computed yet. Were the 5 or the changed value 6 taken as one, the later
    // query would return it and miss the net's 30.
    rules.ClearanceRuleAdded(added.get());
    rules.ClearanceValueChanged(Mils(1), Mils(6));
    EXPECT_EQ(rules.GetMaxClearance(), Mils(30));
}

TEST_F(QenRulesMgrTest, ChangedValueRaisesOrRecomputes)
{
    Net* net = design.AddNet(1, "GND");
    Attr* rule = MakeRule(kClearance, "10");
    net->GetAttrMgr()->Add(rule);
    ASSERT_EQ(rules.GetMaxClearance(), Mils(10));
    // Only the two values are passed and the net's text stays 10, so 25 exists only in the
    // remembered maximum.
    rules.ClearanceValueChanged(Mils(3), Mils(25));
    EXPECT_EQ(rules.GetMaxClearance(), Mils(25));
    // The old 3 was not the maximum and the new 4 lies below it, so 25 stays.
    rules.ClearanceValueChanged(Mils(3), Mils(4));
    EXPECT_EQ(rules.GetMaxClearance(), Mils(25));
    // The old value equals the maximum, so a recompute follows. It finds the 10 still on the net,
    // not the 4 passed in.
    rules.ClearanceValueChanged(Mils(25), Mils(4));
    EXPECT_EQ(rules.GetMaxClearance(), Mils(10));
}

TEST_F(QenRulesMgrTest, ClearanceValueIsAPositiveLength)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Text that is zero, negative, empty or no number gives 0, so a result of 0 means no usable
    // clearance. 1mm gives 100000 units, and a bare 10 is read as mils.
    const Case kCases[] = {{"10", Mils(10)}, {"1mm", 100000}, {"0", 0}, {"-5", 0}, {"", 0}, {"abc", 0}};
    for (const Case& c : kCases) {
        std::unique_ptr<Attr> attr(MakeRule(kClearance, c.text));
        EXPECT_EQ(QenRulesMgr::ClearanceValueOf(attr.get()), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
