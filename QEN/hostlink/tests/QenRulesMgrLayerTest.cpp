/*
 * Checks how rule lookups fall through their scopes when layers and components take part: a value
 * on the component or the layer comes before the same rule of the design. Each lookup test puts
 * rule attributes on chosen scopes of one fixture design, asks the manager for a rule id in a
 * unit, and compares the value written, the result or the text naming the scope that answered. Two
 * further tests cover which layer types count towards the largest clearance and which can hold
 * rooms.
 */
#include "QEN/hostlink/QenRulesMgr.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenRoomMgr.h"
#include "QEN/hostlink/tests/RulesTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rulestest::MakeRule;
using rulestest::Mils;

constexpr int kClearance = 14550;
constexpr int kPadToPad = 14554;
constexpr int kLineToLine = 14556;
constexpr int kViaToVia = 14559;
constexpr int kSpacing = 14709;
// Seeds an out value, so a lookup that finds nothing yet writes something is caught.
constexpr int kUntouched = -777;

// A layer manager ready to take layers as the host's are added.
class LoadedLayerMgr : public QenLayerMgr {
public:
    LoadedLayerMgr() { initialised = true; }
};

// The rules design with placement layers as a PCB load leaves them: the built-in ids
// (Top and Bottom signal layers, the others non-signal) and a plane layer 12.
class QenRulesMgrLayerTest : public testing::Test {
protected:
    // Ids 1 and 2 become signal layers, the other built-in ids non-signal, and 12 a plane. The
    // tests pick ids by that type: 3 and 6 serve as non-signal layers, 12 as a layer that is
    // neither.
    QenRulesMgrLayerTest()
    {
        design.layers = &layerMgr;
        for (int id = 0; id < QenLayer::kBuiltInNameCount; ++id)
            Add(new QenLayer(id == 1 || id == 2 ? QenLayer::kSignal : QenLayer::kNonSignal, id >= 1 && id <= 3, id), "");
        Add(new QenLayer(QenLayer::kPlane, false, 12), "GND Plane");
    }

    void Add(QenLayer* layer, const char* name)
    {
        EXPECT_TRUE(layer->CreateLocatorAndName(&extent, name, &design));
        EXPECT_TRUE(layerMgr.AddLayer(layer));
    }
    // layerMgr is declared after design and so is destroyed first; clearing the pointer keeps the
    // design's destructor from seeing a dead layer manager.
    ~QenRulesMgrLayerTest() override { design.layers = nullptr; }

    // Dereferences without a check, so use it only with ids the constructor added.
    QenLayer& Layer(int id) { return *layerMgr.GetQenLayerById(id); }

    GenRect extent{0, 0, 25400000, 25400000};
    rulestest::RulesDesign design;
    LoadedLayerMgr layerMgr;
    QenRulesMgr& rules = design.manager;
};

TEST_F(QenRulesMgrLayerTest, LayerValueThenTheSameRuleOfTheDesign)
{
    design.designAttrs.Add(MakeRule(kClearance, "9"));
    design.designAttrs.Add(MakeRule(kPadToPad, "7"));
    Layer(1).GetAttrs().Add(MakeRule(kLineToLine, "5"));

    int out = 0;
    AString description;
    EXPECT_TRUE(rules.GetLayerRule(kLineToLine, 1, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(5));
    EXPECT_STREQ(description.GetString(), "Layer{Top}.Line To Line Clearance=5");
    // Not the design's general clearance: the rule asked for.
    EXPECT_TRUE(rules.GetLayerRule(kPadToPad, 1, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(7));
    EXPECT_STREQ(description.GetString(), "Design.Pad To Pad Clearance=7");
    // Neither layer 1 nor the design holds this rule. The general clearance of 9 does not stand in
    // for it, so the lookup fails and leaves out as it was.
    out = kUntouched;
    EXPECT_FALSE(rules.GetLayerRule(kViaToVia, 1, out, QenRulesMgr::kDisplayUnit));
    EXPECT_EQ(out, kUntouched);
}

TEST_F(QenRulesMgrLayerTest, MissingLayerIsReportedAndTheDesignAnswers)
{
    design.designAttrs.Add(MakeRule(kPadToPad, "7"));
    int out = 0;
    // Id 55 is not in the fixture. The lookup asserts once, then still returns the design's 7.
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.GetLayerRule(kPadToPad, 55, out, QenRulesMgr::kDisplayUnit)));
    EXPECT_EQ(out, Mils(7));
}

TEST_F(QenRulesMgrLayerTest, NetAndNetClassGoOnToTheLayerGiven)
{
    design.designAttrs.Add(MakeRule(kLineToLine, "10"));
    Layer(2).GetAttrs().Add(MakeRule(kLineToLine, "6"));
    Net* classless = design.AddNet(1, "A");
    Net* member = design.AddNet(2, "B");
    NetClass* netClass = design.AddClass(1, "c");
    netClass->AddNet(member);
    // The class holds only another rule, so for line to line both nets miss at net and class scope
    // and go on to the layer.
    netClass->AddAttr(MakeRule(kSpacing, "33"));

    int out = 0;
    AString description;
    EXPECT_TRUE(rules.GetNetRule(kLineToLine, 1, 2, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(6));
    EXPECT_TRUE(rules.GetNetRule(kLineToLine, 2, 2, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_STREQ(description.GetString(), "Layer{Bottom}.Line To Line Clearance=6");
    // With layer id 0 the 6 on layer 2 plays no part, and the design's 10 answers.
    EXPECT_TRUE(rules.GetNetRule(kLineToLine, 2, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_STREQ(description.GetString(), "Design.Line To Line Clearance=10");
    EXPECT_TRUE(rules.GetNetClassRule(kLineToLine, 1, 2, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(6));
    (void)classless;
}

TEST_F(QenRulesMgrLayerTest, UnitSixAtTheDesignNamesALayerOrNothing)
{
    struct Case {
        const char* value;
        bool found;
        int layerId;
    };
    // Names match whatever their case: gnd plane finds GND Plane and writes its id 12. Nowhere
    // matches no layer, so the lookup returns false and out stays at -777; the 0 in that row is
    // not compared.
    const Case kCases[] = {{"Bottom", true, 2}, {"top silk", true, 6}, {"gnd plane", true, 12}, {"Nowhere", false, 0}};
    for (const Case& c : kCases) {
        design.designAttrs.RemoveAll(true);
        design.designAttrs.Add(MakeRule(kSpacing, c.value));
        int out = kUntouched;
        EXPECT_EQ(rules.GetDesignRule(kSpacing, out, QenRulesMgr::kLayerNameUnit), c.found) << c.value;
        EXPECT_EQ(out, c.found ? c.layerId : kUntouched) << c.value;
    }
}

TEST_F(QenRulesMgrLayerTest, ComponentValueThenLayerOrDesign)
{
    design.designAttrs.Add(MakeRule(kSpacing, "30"));
    Layer(1).GetAttrs().Add(MakeRule(kSpacing, "25"));
    CompInstance instance;
    instance.refDes = "U17";

    int out = 0;
    AString description;
    EXPECT_TRUE(rules.GetComponentRule(kSpacing, &instance, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_STREQ(description.GetString(), "Design.Component Spacing=30");
    EXPECT_TRUE(rules.GetComponentRule(kSpacing, &instance, 1, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(25));

    instance.GetAttributes().Add(MakeRule(kSpacing, ""));
    EXPECT_TRUE(rules.GetComponentRule(kSpacing, &instance, 0, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(30)) << "an empty value is absent";

    instance.GetAttributes().RemoveAll(true);
    instance.GetAttributes().Add(MakeRule(kSpacing, "20"));
    // The component's 20 wins although layer 1 was given and holds 25.
    EXPECT_TRUE(rules.GetComponentRule(kSpacing, &instance, 1, out, QenRulesMgr::kDisplayUnit, &description));
    EXPECT_EQ(out, Mils(20));
    EXPECT_STREQ(description.GetString(), "Component{U17}.Component Spacing=20");
}

TEST_F(QenRulesMgrLayerTest, UnitSixAtAComponentIsFoundEvenForALayerThatDoesNotExist)
{
    CompInstance instance;
    instance.refDes = "J1";
    struct Case {
        const char* value;
        int layerId;
    };
    // Unlike the design scope, the component scope reports an unknown layer name as found and
    // writes 0. A caller has to check the id as well as the result.
    const Case kCases[] = {{"bottom", 2}, {"Nowhere", 0}};
    for (const Case& c : kCases) {
        instance.GetAttributes().RemoveAll(true);
        instance.GetAttributes().Add(MakeRule(kSpacing, c.value));
        int out = kUntouched;
        EXPECT_TRUE(rules.GetComponentRule(kSpacing, &instance, 0, out, QenRulesMgr::kLayerNameUnit)) << c.value;
        EXPECT_EQ(out, c.layerId) << c.value;
    }
}

TEST_F(QenRulesMgrLayerTest, NoInstanceIsReportedAndTheDesignAnswers)
{
    design.designAttrs.Add(MakeRule(kSpacing, "30"));
    int out = 0;
    EXPECT_ASSERTS(1, EXPECT_TRUE(rules.GetComponentRule(kSpacing, nullptr, 0, out, QenRulesMgr::kDisplayUnit)));
    EXPECT_EQ(out, Mils(30));
}

TEST_F(QenRulesMgrLayerTest, MaximumTakesTheRulesOfSignalAndPlaneLayersOnly)
{
    design.designAttrs.Add(MakeRule(kClearance, "8"));
    Layer(3).GetAttrs().Add(MakeRule(kPadToPad, "99"));  // Board: non-signal
    // This first query computes the maximum: the 99 on layer 3 is skipped because that layer is
    // non-signal, which leaves 8.
    EXPECT_EQ(rules.GetMaxClearance(), Mils(8)) << "layers without rules take the design's clearance";
    Layer(12).GetAttrs().Add(MakeRule(kViaToVia, "14"));
    // The maximum is kept between calls, so a rule added straight to a layer counts only after a
    // recompute; Recalculate below has the same effect.
    rules.RecomputeMaxClearance();
    EXPECT_EQ(rules.GetMaxClearance(), Mils(14));
    Layer(2).GetAttrs().Add(MakeRule(kLineToLine, "21"));
    rules.Recalculate();
    EXPECT_EQ(rules.GetMaxClearance(), Mils(21));
}

TEST_F(QenRulesMgrLayerTest, RoomsLieOnlyOnNonSignalLayers)
{
    QenRoomMgr rooms;
    EXPECT_FALSE(rooms.IsRoomLayer(&Layer(1)));
    EXPECT_FALSE(rooms.IsRoomLayer(&Layer(12)));
    EXPECT_TRUE(rooms.IsRoomLayer(&Layer(3)));
    EXPECT_TRUE(rooms.IsRoomLayer(&Layer(6)));
    EXPECT_TRUE(rooms.AcceptsLayerId(3));
    EXPECT_FALSE(rooms.AcceptsLayerId(2));
    // A null layer asserts once and is answered with false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(rooms.IsRoomLayer(nullptr)));
}

}  // namespace
