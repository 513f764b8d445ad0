#include "QEN/app/QenConstraintSync.h"

#include "QEN/app/ConstraintErrorDlg.h"
#include "QEN/app/ConstraintOwners.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/DesignFixture.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/constraints/ConstraintText.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenRoom.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ReplacedStrings.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// The ids differ by kind of owner and so do the names they give: "Net Clearance", "Clearance" and
// "Component Clearance". A lookup by name must use the text that belongs to the owner's kind, or
// it finds nothing.
constexpr int kNetClearance = 14576;       // nets, classes, pairs
constexpr int kClearance = 14550;          // design, layers
constexpr int kComponentClearance = 14533;  // instances, rooms

// Copies the text out before the local buffer that GetValueString fills is gone.
std::string ValueOf(const Attr* attr)
{
    // A missing attribute becomes a readable mismatch in the comparison instead of a null access.
    if (!attr)
        return "<none>";
    AString value;
    return attr->GetValueString(&value)->GetString();
}

// Builds a rule whose value and formula are set independently, so a test can make them agree or
// disagree. The caller owns the result: it either hands it to an attribute manager or wraps it in
// a unique_ptr.
Attr* Rule(int nameId, const char* value, const char* formula = "")
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetNameById(nameId);
    attr->SetValue(value);
    attr->SetFormula(formula);
    return attr;
}

// Like Rule, but named by text instead of by id, for attributes such as "Height" that the tests
// name themselves.
Attr* UserAttr(const char* name, const char* value)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

// The frame's side of the synchronisation, recorded.
class RecordingSite : public QenConstraintSync::Site {
public:
    DesignContext* GetDesign() override { return design; }
    void UpdateNow() override { ++updates; }
    // Only the address is kept, so a test can tell "this design was shown" from "nothing was
    // shown", which leaves the pointer null.
    void ShowDesignInPanes(DesignContext& shownDesign) override { shown = &shownDesign; }
    void ClearPanes() override { ++cleared; }
    void PostCloseDesign() override { ++closesPosted; }
    void NotifySelectionChanged() override { ++selectionNotices; }
    // Decides by attribute name alone, whatever the domain. With "Component Clearance" set, a
    // room's change counts as displayed and a net's "Net Clearance" does not.
    bool IsDisplayedRuleConstraint(const Constraint& c) override { return c.GetAttrName() == displayedRule; }
    platform::WindowHandle DialogParent() override { return nullptr; }

    DesignContext* design = nullptr;
    DesignContext* shown = nullptr;
    int updates = 0;
    int cleared = 0;
    int closesPosted = 0;
    int selectionNotices = 0;
    std::string displayedRule;
};

// A loaded design with rules on objects of every scope, the frame's engine and flags, and
// the synchronisation over them.
class ConstraintSyncTest : public qenapptest::DesignFixture {
protected:
    // The members, sync among them, are already constructed when this body runs, so the design
    // reaches the synchronisation only afterwards, through the site's GetDesign.
    ConstraintSyncTest() { site.design = &design; }

    void FillDesign();
    void AddThreeConflicts();
    std::vector<Attr*> ConflictAttrs();
    static Constraint MakeConstraint(int domainId, const char* object, const char* layer, int nameId,
                                     const char* value);

    // The declaration order matters: sync is built from the four members before it, so they must
    // be constructed earlier and destroyed later than sync.
    RecordingSite site;
    ConstraintEngine engine;
    // Passed to sync, which sets it when resolving a conflict changes a value or a formula; the
    // tests read it here after the call.
    bool valuesChanged = false;
    // Set by a change to a displayed rule and cleared by FlushOverlayRedraw, so that several
    // changes lead to one repaint.
    bool overlayPending = false;
    QenConstraintSync sync{site, engine, valuesChanged, overlayPending};
};


// Rules on objects of every scope, all agreeing with what their constraints evaluate to.
void ConstraintSyncTest::FillDesign()
{
    design.GetAttrMgr()->Add(Rule(kClearance, "10mil"));
    Layer(kTopLayer)->GetAttrs().Add(Rule(kClearance, "8mil"));
    // This layer is not a signal layer. Its rule must stay out of the collected constraints,
    // although the owner lookup can still reach it.
    Layer(kBoardLayer)->GetAttrs().Add(Rule(kClearance, "9mil"));

    NetClass* power = AddClass("POWER");
    NetClass* signal = AddClass("SIGNAL");
    power->GetAttrs().Add(Rule(kNetClearance, "12mil"));
    // A per-layer rule stands beside the class's own rule of the same name, with another value, so
    // that a mix-up of the two owners shows.
    power->GetLayerRules().AddRule("Top", Rule(kNetClearance, "14mil"));

    Net* gnd = AddNet("GND");
    gnd->GetAttrMgr()->Add(Rule(kNetClearance, "6mil"));
    gnd->GetLayerRules()->AddRule("Bottom", Rule(kNetClearance, "7mil"));

    NetClassMgr* classes = design.GetNetClassMgr();
    // The pair must exist before its attributes and layer rules can be fetched in the lines that
    // follow.
    EXPECT_TRUE(classes->AddClassToClass(power, signal, nullptr, nullptr));
    classes->GetClassToClassAttrMgr("POWER", "SIGNAL")->Add(Rule(kNetClearance, "20mil"));
    classes->GetClassToClassLayerRules("POWER", "SIGNAL")->AddRule("Top", Rule(kNetClearance, "21mil"));

    AddRoom("R1")->GetAttributes()->Add(Rule(kComponentClearance, "30mil"));

    CompInstance* u1 = AddInstance("U1");
    u1->GetAttributes().Add(Rule(kComponentClearance, "40mil"));
    // Shares its owner with Height below: one of the two user attributes is left out and the other
    // collected, so the choice depends on the attribute and not on the component.
    u1->GetAttributes().Add(UserAttr("Partition", "P1"));
    u1->GetAttributes().Add(UserAttr("Height", "5"));
}

TEST_F(ConstraintSyncTest, EveryRuleAttributeBecomesAConstraintScopeByScope)
{
    FillDesign();
    ConstraintList all;
    // Only collects: nothing is evaluated or asked here, so the values compared below are the
    // texts FillDesign stored.
    sync.CollectDesignConstraints(all);

    struct Row {
        const char* domain;
        const char* object;
        const char* layer;
        const char* attr;
        const char* value;
    };
    // The non-signal board layer and the component's partition attribute stay out.
    const Row kExpected[] = {
        {"Design", "", "", "Clearance", "10mil"},
        {"Layers", "Top", "", "Clearance", "8mil"},
        {"Net Classes", "POWER", "", "Net Clearance", "12mil"},
        {"Net Classes", "POWER", "TOP", "Net Clearance", "14mil"},
        {"Nets", "GND", "", "Net Clearance", "6mil"},
        {"Nets", "GND", "BOTTOM", "Net Clearance", "7mil"},
        {"Class to Class", "POWER SIGNAL", "", "Net Clearance", "20mil"},
        {"Class to Class", "POWER SIGNAL", "TOP", "Net Clearance", "21mil"},
        {"Rooms", "R1", "", "Component Clearance", "30mil"},
        {"Components", "U1", "", "Component Clearance", "40mil"},
        {"Components", "U1", "", "Height", "5"},
    };
    // Must stop the test on a mismatch, since the loop indexes kExpected by the position in the
    // collected list. The comparison by position also fixes the order of the scopes.
    ASSERT_EQ(all.GetCount(), static_cast<int>(std::size(kExpected)));
    for (int i = 0; i < all.GetCount(); ++i) {
        const Constraint& c = *all.GetAt(i);
        const Row& row = kExpected[i];
        EXPECT_EQ(c.GetDomainName(), row.domain) << i;
        EXPECT_EQ(c.GetObjectName(), row.object) << i;
        // For a per-layer rule the second object name carries the layer, in capitals: the rule
        // added for "Top" comes back as "TOP". A class pair does not use this field for its second
        // class; both names stand in the object name, as "POWER SIGNAL".
        EXPECT_EQ(c.GetSecondObjectName(), row.layer) << i;
        EXPECT_EQ(c.GetAttrName(), row.attr) << i;
        EXPECT_EQ(c.GetValueText(), row.value) << i;
        // Each finds its way back to the attribute it came from.
        AttrMgr* owner = sync.FindConstraintAttrMgr(c);
        // The owner is dereferenced on the next line, so a failed lookup has to end the test here.
        ASSERT_NE(owner, nullptr) << i;
        EXPECT_EQ(ValueOf(owner->FindByName(row.attr)), row.value) << i;
    }
}

TEST_F(ConstraintSyncTest, AnAgreeingDesignLoadsWithoutQuestionsAndUnmodified)
{
    FillDesign();
    design.SetModified();  // as filling it from the host does
    // No answer is queued: the driver is there to show that no dialog was opened.
    ScriptedModalDriver driver;

    sync.ShowLoadedDesign();

    EXPECT_TRUE(driver.Runs().empty());
    // The flag was set just before the load, so this holds only if the load clears it when the
    // rules agree. Otherwise closing an untouched design would ask about saving.
    EXPECT_FALSE(design.IsModified());
    EXPECT_FALSE(design.IsChanged());
    EXPECT_FALSE(valuesChanged);
    EXPECT_EQ(site.shown, &design);
    EXPECT_EQ(site.updates, 1);
    EXPECT_EQ(site.closesPosted, 0);
    EXPECT_EQ(ValueOf(design.GetAttrMgr()->FindByName("Clearance")), "10mil");
}

// Three rules whose formulas evaluate to "10.0mil" while the design holds "10mil".
void ConstraintSyncTest::AddThreeConflicts()
{
    // The comparison is one of text: "2*5mil" evaluates to "10.0mil", which differs from the
    // stored "10mil" though the length is the same. One conflict each is placed on the design, a
    // net and a component, so that the questions come from three scopes.
    design.GetAttrMgr()->Add(Rule(kClearance, "10mil", "2*5mil"));
    AddNet("GND")->GetAttrMgr()->Add(Rule(kNetClearance, "10mil", "4mil+6mil"));
    AddInstance("U1")->GetAttributes().Add(Rule(kComponentClearance, "10mil", "20mil/2"));
}

std::vector<Attr*> ConstraintSyncTest::ConflictAttrs()
{
    // FindPlacedObject returns a more general type; the cast is valid because AddThreeConflicts
    // made U1 with AddInstance.
    auto* instance = static_cast<CompInstance*>(design.GetNetMgr()->FindPlacedObject("U1"));
    // The order is design, net, component, the same as the conflicts were added. The test that
    // keeps the constraints pairs this list with its formulas by index.
    return {design.GetAttrMgr()->FindByName("Clearance"),
            design.GetNetMgr()->FindByName("GND")->GetAttrMgr()->FindByName("Net Clearance"),
            instance->GetAttributes().FindByName("Component Clearance")};
}

TEST_F(ConstraintSyncTest, TakingTheDesignValueForAllAsksOnceAndMakesEveryFormulaLiteral)
{
    AddThreeConflicts();
    // Adding the objects may have marked the design; clearing that lets the later check of
    // IsModified speak for the load alone.
    ClearModified();
    std::string message;
    bool cancellable = false;
    ScriptedModalDriver driver;
    // Runs while the dialog is open, inside ShowLoadedDesign, so the locals captured by reference
    // are still alive. The fields are checked before any click, since OK ends the dialog.
    driver.Then([&](DialogInput& input) {
        message = input.Dialog().GetItemTextString(ConstraintErrorDlg::kMessageText);
        cancellable = input.Dialog().IsItemEnabled(win::IDCANCEL);
        // The three texts are, in order, the constraint's formula, the value it evaluates to and
        // the value the design holds.
        EXPECT_EQ(input.Dialog().GetItemTextString(ConstraintErrorDlg::kText2), "2*5mil");
        EXPECT_EQ(input.Dialog().GetItemTextString(ConstraintErrorDlg::kText3), "10.0mil");
        EXPECT_EQ(input.Dialog().GetItemTextString(ConstraintErrorDlg::kText4), "10mil");
        input.Click(ConstraintErrorDlg::kSecondChoice);
        // Makes this answer hold for the two conflicts still to come. It has to be ticked before
        // OK, and without it the load would ask three times.
        input.Click(ConstraintErrorDlg::kApplyToAll);
        input.Click(win::IDOK);
    });

    sync.ShowLoadedDesign();

    EXPECT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(message, "The value of Design.Clearance in the design differs from the value of its constraint.");
    EXPECT_TRUE(cancellable);
    for (Attr* attr : ConflictAttrs()) {
        ASSERT_NE(attr, nullptr);
        // Taking the design's value replaces the formula with that value as a literal: "2*5mil",
        // "4mil+6mil" and "20mil/2" all end as "10mil", so they no longer disagree with the
        // design.
        EXPECT_STREQ(attr->GetFormula().GetString(), "10mil");
    }
    // The values stay as they were, but the formulas changed, and that alone counts as a change
    // and leaves the design modified.
    EXPECT_TRUE(valuesChanged);
    EXPECT_TRUE(design.IsModified());
    EXPECT_EQ(site.shown, &design);
    EXPECT_EQ(site.closesPosted, 0);
}

TEST_F(ConstraintSyncTest, KeepingTheConstraintWritesItsValueIntoTheDesign)
{
    AddThreeConflicts();
    std::vector<std::string> labels;
    ScriptedModalDriver driver;
    // One answer per conflict, because none of them ticks "apply to all". Each presses only OK and
    // so accepts the choice the dialog opened with.
    for (int i = 0; i < 3; ++i) {
        driver.Then([&](DialogInput& input) {
            labels.push_back(input.Dialog().GetItemTextString(ConstraintErrorDlg::kMessageText));
            // The previous answer is offered again.
            EXPECT_EQ(input.Dialog().IsButtonChecked(ConstraintErrorDlg::kFirstChoice), 1);
            input.Click(win::IDOK);
        });
    }

    sync.ShowLoadedDesign();

    // Guards the indexing of labels below if fewer dialogs opened than expected.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_NE(labels[1].find("Nets{GND}.Net Clearance"), std::string::npos) << labels[1];
    EXPECT_NE(labels[2].find("Components{U1}.Component Clearance"), std::string::npos) << labels[2];
    const char* const kFormulas[] = {"2*5mil", "4mil+6mil", "20mil/2"};
    const std::vector<Attr*> attrs = ConflictAttrs();
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        EXPECT_STREQ(attrs[i]->GetFormula().GetString(), kFormulas[i]);
        // The opposite of taking the design's value: the formula is kept and its result is written
        // over the stored text, so "10mil" becomes "10.0mil".
        EXPECT_EQ(ValueOf(attrs[i]), "10.0mil");
    }
    EXPECT_TRUE(design.IsModified());
}

TEST_F(ConstraintSyncTest, CancellingAtTheSecondConflictClosesTheDesignUnchanged)
{
    AddThreeConflicts();
    // Marks the design as a fill from the host would, so that the check after the cancel proves
    // that the flag was cleared and not merely never set.
    design.SetModified();
    ScriptedModalDriver driver;
    // The first conflict is answered and the second cancelled, so one accepted answer already
    // exists when the load is given up.
    driver.Then([](DialogInput& input) {
        input.Click(ConstraintErrorDlg::kSecondChoice);
        input.Click(win::IDOK);
    });
    driver.ThenCancel();

    sync.ShowLoadedDesign();

    EXPECT_EQ(driver.Runs().size(), 2u);
    EXPECT_EQ(site.closesPosted, 1);
    // A cancelled load must not reach the panes: the design is about to be closed by the posted
    // request.
    EXPECT_EQ(site.shown, nullptr);
    // Closing asks no save question.
    EXPECT_FALSE(design.IsModified());
    EXPECT_FALSE(design.IsChanged());
    for (Attr* attr : ConflictAttrs())
        EXPECT_EQ(ValueOf(attr), "10mil");
}

TEST_F(ConstraintSyncTest, AConflictOfARebuildCannotBeCancelled)
{
    AddThreeConflicts();
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        // A rebuild works on a design that is already open, so there is no load to give up, and
        // the dialog offers no Cancel.
        EXPECT_FALSE(input.Dialog().IsItemEnabled(win::IDCANCEL));
        input.PressEscape();
        // Escape would normally end a dialog as Cancel does; here it has to leave the dialog
        // running, so that an answer is still required.
        EXPECT_NE(input.Dialog().GetMode(), ADialog::kNotRunning);
        input.Click(ConstraintErrorDlg::kApplyToAll);
        input.Click(win::IDOK);
    });

    // Returns true because the conflicts were answered; the single run below shows that "apply to
    // all" covered all three.
    EXPECT_TRUE(sync.BuildConstraintsFromDesign(QenConstraintSync::kModeRebuild));
    EXPECT_EQ(driver.Runs().size(), 1u);
}

TEST_F(ConstraintSyncTest, ADesignValueEqualButForCaseAndBlanksLeavesTheFormulaUnchanged)
{
    // Each row puts a formula against the design's text " 10MIL ". In the first, "10mil" is the
    // same apart from case and blanks and is left as it is. In the second, "2*5mil" is a different
    // text, so the design's value replaces it, trimmed to "10MIL" with its capitals kept.
    struct Case {
        const char* formula;
        const char* designValue;
        bool changed;
        const char* formulaAfter;
    };
    const Case kCases[] = {
        {"10mil", " 10MIL ", false, "10mil"},
        {"2*5mil", " 10MIL ", true, "10MIL"},
    };
    for (const Case& c : kCases) {
        // Removes the rule of the previous row, so that the collection below yields exactly one
        // constraint.
        design.GetAttrMgr()->RemoveAll(true);
        design.GetAttrMgr()->Add(Rule(kClearance, c.designValue));
        ConstraintList all;
        sync.CollectDesignConstraints(all);
        ASSERT_EQ(all.GetCount(), 1);
        // The constraint is collected from the design, so that it names a real owner, then copied
        // and given its formula and result by hand. This feeds the conflict step directly, without
        // the engine evaluating anything.
        Constraint evaluated = *all.GetAt(0);
        evaluated.Attribute().SetFormula(c.formula);
        evaluated.Attribute().SetValue("10.0mil");
        ConstraintList list;
        list.Add(evaluated);

        ScriptedModalDriver driver;
        driver.Then([](DialogInput& input) {
            input.Click(ConstraintErrorDlg::kSecondChoice);
            input.Click(win::IDOK);
        });
        ConstraintList accepted;
        // The return value says that the user did not cancel; the resolved constraints are handed
        // back in the second list, and the input list stays separate.
        EXPECT_TRUE(sync.ResolveConstraintConflicts(QenConstraintSync::kModeAfterLoad, list, accepted));
        ASSERT_EQ(accepted.GetCount(), 1);
        EXPECT_EQ(accepted.GetAt(0)->IsFormulaChanged(), c.changed) << c.formula;
        EXPECT_EQ(accepted.GetAt(0)->GetFormula(), c.formulaAfter) << c.formula;
        EXPECT_TRUE(valuesChanged);
    }
}

// A constraint the editor made for a rule the owner does not hold yet.
Constraint ConstraintSyncTest::MakeConstraint(int domainId, const char* object, const char* layer, int nameId,
                                              const char* value)
{
    // Needed only to turn the name id into its text. It joins no manager, so the unique_ptr frees
    // it on return.
    std::unique_ptr<Attr> attr(Rule(nameId, value));
    AString name;
    Constraint c;
    c.Attribute().SetName(nameId, attr->GetNameString(&name)->GetString());
    c.Attribute().SetValue(value);
    // A constraint keeps its domain as text, so the id is translated through the same table that
    // the synchronisation reads.
    c.SetDomain(constrainttext::DomainText(domainId));
    c.SetObjectName(object);
    c.SetSecondObjectName(layer);
    return c;
}

TEST_F(ConstraintSyncTest, EditorChangesReachTheOwnersAttributes)
{
    FillDesign();
    ClearModified();
    site.displayedRule = "Component Clearance";
    ConstraintList added;
    // GND has rules on Bottom only, so adding one on Top also has to create that layer's rule set.
    added.Add(MakeConstraint(constrainttext::kNets, "GND", "Top", kNetClearance, "3mil"));
    sync.AddConstraintAttributes(added);
    Net* gnd = design.GetNetMgr()->FindByName("GND");
    EXPECT_EQ(ValueOf(gnd->GetLayerRules()->FindRuleByName("Top", "Net Clearance")), "3mil");
    EXPECT_TRUE(design.IsModified());
    // "Net Clearance" is not the rule set as displayed above, so this change must not ask for an
    // overlay repaint.
    EXPECT_FALSE(overlayPending);

    ConstraintList updated;
    updated.Add(MakeConstraint(constrainttext::kRooms, "R1", "", kComponentClearance, "33mil"));
    // Updates the room's existing rule from 30mil to 33mil. Its name matches the displayed rule,
    // which is what sets the pending flag.
    sync.UpdateConstraintAttributes(updated);
    Room* room = design.GetRoomMgr()->FindRoomByName(AString("R1"));
    EXPECT_EQ(ValueOf(room->GetAttributes()->FindByName("Component Clearance")), "33mil");
    // The overlay shows room clearances: one repaint for all the changes.
    EXPECT_TRUE(overlayPending);
    // The first call sends the notice and clears the flag; the second finds nothing pending and
    // sends none, hence a count of one.
    sync.FlushOverlayRedraw();
    sync.FlushOverlayRedraw();
    EXPECT_EQ(site.selectionNotices, 1);
    EXPECT_FALSE(overlayPending);
}

TEST_F(ConstraintSyncTest, RemovingTheLastRuleOfALayerDropsTheLayersRuleSet)
{
    FillDesign();
    struct Case {
        int domain;
        const char* object;
        const char* layer;
    };
    const Case kCases[] = {
        {constrainttext::kNetClasses, "POWER", "TOP"},
        {constrainttext::kNets, "GND", "BOTTOM"},
        {constrainttext::kClassToClass, "POWER SIGNAL", "TOP"},
    };
    NetClassMgr* classes = design.GetNetClassMgr();
    // Fetched before the removals and read again after them. Only the layer's set inside each
    // manager goes away; the manager itself stays with its class, net or pair.
    LayerRulesMgr* const owners[] = {&classes->FindByName("POWER")->GetLayerRules(),
                                     design.GetNetMgr()->FindByName("GND")->GetLayerRules(),
                                     classes->GetClassToClassLayerRules("POWER", "SIGNAL")};
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        ASSERT_NE(owners[i]->GetLayerRules(c.layer), nullptr) << c.object;
        ConstraintList removed;
        // The value is left blank because a removal finds the rule by owner and name.
        removed.Add(MakeConstraint(c.domain, c.object, c.layer, kNetClearance, ""));
        sync.RemoveConstraintAttributes(removed);
        EXPECT_EQ(owners[i]->GetLayerRules(c.layer), nullptr) << c.object;
        // Each of these owners has rules on a single layer, so once that set is dropped nothing
        // may remain, not even an empty set.
        EXPECT_EQ(owners[i]->GetCount(), 0) << c.object;
    }
    // The owners' own rules stay.
    EXPECT_NE(classes->FindByName("POWER")->GetAttrs().FindByName("Net Clearance"), nullptr);
}

TEST_F(ConstraintSyncTest, AConstraintOfAnObjectTheDesignLacksIsReportedAndSkipped)
{
    FillDesign();
    ConstraintList list;
    // The unknown net comes first on purpose: U1's new value then proves that the loop went on
    // after the failure.
    list.Add(MakeConstraint(constrainttext::kNets, "VCC", "", kNetClearance, "1mil"));
    list.Add(MakeConstraint(constrainttext::kComponents, "U1", "", kComponentClearance, "41mil"));
    // The one missing net accounts for both reports; U1's update adds none.
    EXPECT_ASSERTS(2, sync.UpdateConstraintAttributes(list));
    auto* u1 = static_cast<CompInstance*>(design.GetNetMgr()->FindPlacedObject("U1"));
    EXPECT_EQ(ValueOf(u1->GetAttributes().FindByName("Component Clearance")), "41mil");
}

TEST_F(ConstraintSyncTest, ResetEmptiesTheEngineAndThePanes)
{
    FillDesign();
    ScriptedModalDriver driver;
    sync.ShowLoadedDesign();
    // Without nodes in the graph at this point, the check after the reset would prove nothing.
    ASSERT_GT(engine.GetGraph().GetNodeCount(), 0);
    sync.ResetConstraintModel();
    EXPECT_EQ(engine.GetGraph().GetNodeCount(), 0);
    // The count runs from the start of the test, so it also shows that loading does not clear the
    // panes.
    EXPECT_EQ(site.cleared, 1);
}

TEST_F(ConstraintSyncTest, ThePartitionAttributeIsExcludedAlways)
{
    // Written in small letters here and as "Partition" in FillDesign: the exclusion does not
    // depend on case. No manager takes these three attributes, so unique_ptr frees them.
    std::unique_ptr<Attr> partition(UserAttr("partition", "P1"));
    std::unique_ptr<Attr> height(UserAttr("Height", "5"));
    std::unique_ptr<Attr> referenceLayer(Rule(14535, "Top"));
    EXPECT_TRUE(IsExcludedConstraintAttr(*partition, true));
    EXPECT_TRUE(IsExcludedConstraintAttr(*partition, false));
    EXPECT_FALSE(IsExcludedConstraintAttr(*height, false));
    // This attribute depends on the flag: it is kept with true and excluded with false, whereas
    // the partition is excluded and the height kept whichever way the flag stands.
    EXPECT_FALSE(IsExcludedConstraintAttr(*referenceLayer, true));
    EXPECT_TRUE(IsExcludedConstraintAttr(*referenceLayer, false));
}

class ConstraintErrorDlgTest : public ::testing::Test {
protected:
    // Qt widgets can be created only once an application object exists, and this fixture starts no
    // application of its own.
    ConstraintErrorDlgTest() { testsupport::EnsureQtApplication(); }
};

TEST_F(ConstraintErrorDlgTest, OpensWithThePreviousChoiceAndAnswersOneOfTheTwo)
{
    // Rows with click 0 press only OK and so return the choice the dialog was opened with; the
    // other two switch to the opposite choice.
    struct Case {
        bool firstChoice;
        int click;  // 0: leave the choice
        bool first;
    };
    const Case kCases[] = {
        {true, 0, true},
        {false, 0, false},
        {true, ConstraintErrorDlg::kSecondChoice, false},
        {false, ConstraintErrorDlg::kFirstChoice, true},
    };
    for (const Case& c : kCases) {
        ScriptedModalDriver driver;
        // Starts at a value that is neither checked nor unchecked, so the comparison below also
        // fails if the dialog never ran its script.
        int firstChecked = -1;
        driver.Then([&](DialogInput& input) {
            firstChecked = input.Dialog().IsButtonChecked(ConstraintErrorDlg::kFirstChoice);
            if (c.click)
                input.Click(c.click);
            input.Click(win::IDOK);
        });
        ConstraintErrorDlg dialog(true, "Message", "F", "E", "D", c.firstChoice, nullptr);
        EXPECT_EQ(dialog.RunModal(), win::IDOK);
        EXPECT_EQ(firstChecked, c.firstChoice ? 1 : 0);
        EXPECT_EQ(dialog.IsFirstChoice(), c.first);
        // The two choices must exclude each other: a caller may ask for either one.
        EXPECT_NE(dialog.IsFirstChoice(), dialog.IsSecondChoice());
        EXPECT_FALSE(dialog.GetCheck());
    }
}

}  // namespace

namespace {

// QEN's own load, with a design the test fills as the host would.
class LoadSyncTest : public qenapptest::StartedAppTest {
protected:
    // Gives null when there is no active design or it is of another type. It is looked up afresh
    // on each use because the load creates the design and closing ends it.
    static QenDesign* Active() { return dynamic_cast<QenDesign*>(Design::GetActiveDesign()); }
    // The load gives the design one rule and leaves it modified, as filling it does.
    void LoadRule(const char* value, const char* formula)
    {
        // The callback runs inside the load, when the new design is already active. It keeps the
        // two pointers, not copies of the text, so the callers' strings must outlive it; the tests
        // pass literals.
        app.onLoad = [value, formula] {
            Active()->GetAttrMgr()->Add(Rule(kClearance, value, formula));
            Active()->SetModified();
        };
        // ASSERT macros work only in functions returning void, so the tests fetch the design
        // through Active() instead of receiving it from here.
        ASSERT_TRUE(app.OnLoadFromPcbEditor());
        ASSERT_NE(Active(), nullptr);
    }
    ConstraintEngine& Engine() { return app.GetMainFrame()->GetConstraintEngine(); }
};

TEST_F(LoadSyncTest, ALoadedDesignWhoseRulesAgreeIsLeftUnmodified)
{
    // Has to exist before LoadRule, since any question would be asked during the load.
    ScriptedModalDriver driver;
    LoadRule("10mil", "");
    EXPECT_TRUE(driver.Runs().empty());
    EXPECT_FALSE(Active()->IsModified());
    // The design holds a single rule, and each rule becomes one node of the graph.
    EXPECT_EQ(Engine().GetGraph().GetNodeCount(), 1);

    // Closing the design empties the engine.
    Active()->OnCloseDocument();
    EXPECT_EQ(Engine().GetGraph().GetNodeCount(), 0);
}

TEST_F(LoadSyncTest, ALoadedDesignWithAConflictAsksAndKeepsTheAnswer)
{
    ScriptedModalDriver driver;
    // Queued before the load, which opens the dialog. Taking the design's value is the choice that
    // shows in the formula afterwards.
    driver.Then([](DialogInput& input) {
        input.Click(ConstraintErrorDlg::kSecondChoice);
        input.Click(win::IDOK);
    });
    LoadRule("10mil", "2*5mil");
    EXPECT_EQ(driver.Runs().size(), 1u);
    // In contrast to the load whose rules agree, the flag stays set here, because the answer
    // changed a formula that has to be saved.
    EXPECT_TRUE(Active()->IsModified());
    EXPECT_STREQ(Active()->GetAttrMgr()->FindByName("Clearance")->GetFormula().GetString(), "10mil");
}

}  // namespace

namespace {

// The constraint editor as the frame sees it: what it is told.
class RecordingEditor : public qen::ConstraintEditorWindow {
public:
    // Records what the frame sends. For a modify message lParam points to the sender's constraint
    // list, so the texts are copied during the call and the pointer is not kept. Every message
    // counts in messages, also those of kinds not looked at further.
    win::LRESULT OnFrameMessage(unsigned message, win::WPARAM, win::LPARAM lParam) override
    {
        ++messages;
        if (message == qen::QM_MODIFY_CONSTRAINTS) {
            const auto* changes = reinterpret_cast<const ConstraintList*>(lParam);
            // Each changed rule is noted as object, attribute and value, for example "GND.Net
            // Clearance=12.0mil".
            for (int i = 0; i < changes->GetCount(); ++i)
                changed.push_back(changes->GetAt(i)->GetObjectName() + "." + changes->GetAt(i)->GetAttrName() + "=" +
                                  changes->GetAt(i)->GetValueText());
        }
        if (message == qen::QM_ADD_CONSTRAINTS || message == qen::QM_DELETE_CONSTRAINTS)
            ++rowNotices;
        return 1;
    }
    std::vector<std::string> changed;
    // The frame's word that rules came or went: the pane's rows and lists change.
    int rowNotices = 0;
    // Each message refreshes the pane.
    int messages = 0;
};

using FrameSyncTest = qenapptest::DesignFixture;

TEST_F(FrameSyncTest, TheEditorsChangeThroughTheFrameReachesTheAttributeAndComesBack)
{
    Net* gnd = AddNet("GND");
    gnd->GetAttrMgr()->Add(Rule(kNetClearance, "6mil"));
    RecordingEditor editor;
    // The frame gets a plain pointer to a local object, so it has to be taken back before the test
    // ends; the last line does that.
    frame.SetConstraintEditor(&editor);
    ScriptedModalDriver driver;
    frame.ShowLoadedDesign();
    ASSERT_EQ(frame.GetConstraintEngine().GetGraph().GetNodeCount(), 1);

    ConstraintList all;
    frame.GetConstraintSync().CollectDesignConstraints(all);
    ASSERT_EQ(all.GetCount(), 1);
    // A copy of the collected constraint with its formula replaced, so that it still names its
    // owner and rule as the editor's own edit would.
    Constraint edited = *all.GetAt(0);
    edited.SetFormula("2*6mil");
    ConstraintList list;
    list.Add(edited);
    win::LRESULT result = 0;
    // Enters by the same message the editor sends; the list has to live only until the call
    // returns.
    ASSERT_TRUE(frame.OnProtocolMessage(qen::QM_MODIFY_CONSTRAINTS, 1, reinterpret_cast<win::LPARAM>(&list), &result));

    const Attr* rule = gnd->GetAttrMgr()->FindByName("Net Clearance");
    EXPECT_STREQ(rule->GetFormula().GetString(), "2*6mil");
    // The engine evaluates the new formula: 2*6mil gives "12.0mil", and that result, not the old
    // 6mil, is stored with the rule.
    EXPECT_EQ(ValueOf(rule), "12.0mil");
    // Exactly one entry: the editor hears of the rule once, already with its evaluated value.
    EXPECT_EQ(editor.changed, std::vector<std::string> {"GND.Net Clearance=12.0mil"});
    EXPECT_TRUE(design.IsModified());
    frame.SetConstraintEditor(nullptr);
}

}  // namespace

namespace {

// Serves both as an attribute's value type and as a constraint's unit; the refusal messages name
// it "Mil (Length)".
constexpr int kMil = 0;

// A rule that knows its type. The type is what lets the frame refuse an edit such as "abc", so the
// edit tests need it.
Attr* TypedRule(const char* name, const char* value, const char* formula = "")
{
    Attr* attr = UserAttr(name, value);
    attr->SetFormula(formula);
    attr->SetValueType(kMil);
    return attr;
}

// The editor's edit of a net's rule as the pane sends it: a value typed alone replaces the
// formula.
Constraint Edited(Net& net, const char* rule, const char* value, const char* formula)
{
    // Starts from the rule as it stands, so the net must already hold one of that name: the result
    // of the lookup is dereferenced.
    Constraint c = MakeAttrConstraint(*net.GetAttrMgr()->FindByName(rule), "Nets", net.GetNameText(), "");
    // A formula takes precedence, and the value argument is then ignored. A value alone clears the
    // formula, otherwise the old formula would give the value again.
    if (*formula != '\0') {
        c.SetFormula(formula);
    } else {
        c.SetValueText(value);
        c.SetFormula("");
    }
    return c;
}

// GND's width and SIG1's, half of it, in the frame with its own engine.
class FrameRuleEditTest : public qenapptest::DesignFixture {
protected:
    FrameRuleEditTest()
    {
        gnd = AddNet("GND");
        sig1 = AddNet("SIG1");
        gnd->GetAttrMgr()->Add(TypedRule("Width", "20mil"));
        // The value has to be the exact text the formula evaluates to: 20mil / 2 gives "10.0mil".
        // "10mil" would count as a conflict and open a dialog during the load.
        Attr* half = TypedRule("Width", "10.0mil", "Net.GND.Width / 2");
        // The comment has no part in the evaluation; it is there to show whether undoing a
        // deletion restores the whole rule.
        half->SetAuxiliaryText("half of GND");
        sig1->GetAttrMgr()->Add(half);
        frame.SetConstraintEditor(&editor);
        ScriptedModalDriver driver;
        frame.ShowLoadedDesign();
        EXPECT_TRUE(driver.Runs().empty()) << "the rules agree: no question at the load";
    }
    // The frame belongs to the base class and outlives editor, a member of this one, so the
    // pointer is withdrawn before editor is destroyed.
    ~FrameRuleEditTest() override { frame.SetConstraintEditor(nullptr); }

    // The result of the frame's answer to the editor's change.
    win::LRESULT Send(const Constraint& edit)
    {
        ConstraintList list;
        list.Add(edit);
        // Neither of the two answers the tests expect, 1 for accepted and 0 for refused, so a
        // handler that leaves the result unset is noticed.
        win::LRESULT result = -1;
        EXPECT_TRUE(
            frame.OnProtocolMessage(qen::QM_MODIFY_CONSTRAINTS, 1, reinterpret_cast<win::LPARAM>(&list), &result));
        return result;
    }
    std::string Width(Net* net) { return ValueOf(net->GetAttrMgr()->FindByName("Width")); }

    Net* gnd = nullptr;
    Net* sig1 = nullptr;
    RecordingEditor editor;
};

TEST_F(FrameRuleEditTest, ARuleTakesOnlyItsTypeNoCycleAndEachEditIsOneUndoStep)
{
    struct Case {
        const char* net;
        const char* value;
        const char* formula;
        const char* gndAfter;
        const char* sig1After;
        // The one message a refused change shows; none for an accepted one.
        const char* message;
    };
    // The rows build on each other, so their order matters. 0.6mm is 0.6 / 25.4 * 1000 =
    // 23.622mil, and SIG1 follows with half, 11.811mil. The three refused rows after it expect
    // these same values, and 60mil then gives 30mil.
    const Case cases[] = {
        {"GND", "abc", "", "20mil", "10.0mil",
         "Nets{GND}.Width takes only a value of type Mil (Length), or a formula whose result has that type. \"abc\" "
         "is refused, and the rule keeps its value."},
        {"GND", "0.6mm", "", "23.622mil", "11.811mil", nullptr},
        {"GND", "", "2 *", "23.622mil", "11.811mil",
         "Nets{GND}.Width takes only a value of type Mil (Length), or a formula whose result has that type. \"2 *\" "
         "is refused: The formula cannot be read: syntax error. The rule keeps its value."},
        {"GND", "", "Net.SIG1.Width * 2", "23.622mil", "11.811mil",
         "The formula of Nets{GND}.Width would make rules read each other in a circle: Nets{GND}.Width, "
         "Nets{SIG1}.Width. It is refused, and the rules keep their values."},
        {"SIG1", "", "Net.SIG1.Width", "23.622mil", "11.811mil",
         "The formula of Nets{SIG1}.Width would make rules read each other in a circle: Nets{SIG1}.Width. It is "
         "refused, and the rules keep their values."},
        // SIG1 holds a floating number since 0.6mm, which shows without ".0".
        {"GND", "60mil", "", "60mil", "30mil", nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.value) + c.formula;
        // A fresh one for each row, so the count of boxes below belongs to this edit alone. An
        // answer is queued only where a refusal is expected.
        testsupport::ScriptedMessageBox boxes;
        if (c.message)
            boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_EQ(Send(Edited(*design.GetNetMgr()->FindByName(c.net), "Width", c.value, c.formula)), c.message ? 0 : 1) << label;
        EXPECT_EQ(Width(gnd), c.gndAfter) << label;
        EXPECT_EQ(Width(sig1), c.sig1After) << label;
        // Must end the test on a mismatch, because the first box is read right after.
        ASSERT_EQ(boxes.Boxes().size(), c.message ? 1u : 0u) << label;
        if (c.message) {
            EXPECT_EQ(boxes.Boxes()[0].request.text, c.message) << label;
        }
    }
    // SIG1's value was recomputed several times and two formulas were refused; its own formula
    // must have survived all of it.
    EXPECT_STREQ(sig1->GetAttrMgr()->FindByName("Width")->GetFormula().GetString(), "Net.GND.Width / 2");

    // Each accepted edit is one step: undo brings the earlier values back, dependents too.
    EXPECT_TRUE(frame.Undo());
    // Only 0.6mm and 60mil were accepted, so there are two steps. The first undo takes back 60mil;
    // had the refused edits left steps, the values here would not fit.
    EXPECT_EQ(Width(gnd), "23.622mil");
    EXPECT_EQ(Width(sig1), "11.811mil");
    EXPECT_TRUE(frame.Undo());
    EXPECT_EQ(Width(gnd), "20mil");
    // The value returns as "10mil" where the fixture had "10.0mil": the same length, shown without
    // the decimal.
    EXPECT_EQ(Width(sig1), "10mil");
    // The dependent rule is reported too, after the one that was edited, so the editor does not go
    // on showing 11.811mil.
    EXPECT_EQ(editor.changed.back(), "SIG1.Width=10mil") << "the editor shows the values again";
    EXPECT_TRUE(frame.Redo());
    EXPECT_EQ(Width(gnd), "23.622mil");
    EXPECT_EQ(Width(sig1), "11.811mil");
}

// The refusal's text comes from the resource library: one whose conversions do not take
// the rule's words is reported and formats nothing; the value is refused all the same.
TEST_F(FrameRuleEditTest, ARefusalTextThatDoesNotTakeItsWordsIsReportedAndFormatsNothing)
{
    // The replaced text asks for a number where the frame supplies the type's name, so its
    // conversions do not fit the words.
    const testsupport::ReplacedStrings strings({{25066, "%s takes only a value of type %d."}});
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_ASSERTS(1, EXPECT_EQ(Send(Edited(*gnd, "Width", "abc", "")), 0));
    // The box still opens, with an empty text, so the user learns that the edit was refused and
    // the queued answer is used up.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "");
    EXPECT_EQ(Width(gnd), "20mil");
}

// What the two nets' rules hold, per-layer rules too: name, value, formula and comment.
std::string NetRules(Net& net)
{
    // Writes one rule with all that an undo must restore, for example "Width=10.0mil
    // [Net.GND.Width / 2] 'half of GND'". Comparing whole strings catches a lost formula or
    // comment as well as a wrong value.
    const auto text = [](const Attr& attr) {
        AString value;
        char name[128] = {};
        attr.GetName(name, sizeof name);
        return std::string(name) + "=" + attr.GetValueString(&value)->GetString() + " [" +
               attr.GetFormula().GetString() + "] '" + attr.GetAuxiliaryText().GetString() + "'";
    };
    std::string rules = net.GetNameText() + std::string(":");
    for (const Attr* attr : net.GetAttrMgr()->Items())
        rules += " " + text(*attr);
    std::vector<CString> layers;
    net.GetLayerRules()->GetLayerNames(layers);
    // The names come from the same manager that is asked for the sets, so each lookup finds one.
    // The layer name goes before the rule, which keeps a per-layer rule apart from the net's own.
    for (const CString& layer : layers)
        for (const Attr* attr : net.GetLayerRules()->GetLayerRules(layer.GetString())->Items())
            rules += std::string(" ") + layer.GetString() + "." + text(*attr);
    return rules;
}

// A rule as the editor's Add Constraint command makes it for a net (on a layer, for a
// per-layer rule), here with its formula.
Constraint NewNetRule(const char* net, const char* layer, const char* name, const char* formula)
{
    Constraint c;
    // The name is set as id and text together, with the id looked up by the text.
    c.Attribute().SetName(AttrReg::GetNameId(name), name);
    c.SetDomain("Nets");
    c.SetObjectName(net);
    c.SetSecondObjectName(layer);
    c.SetUnit(kMil);
    // No value is given: the frame evaluates the formula when the rule is added, so "Net.GND.Width
    // / 4" becomes 5.0mil with GND at 20mil.
    c.SetFormula(formula);
    return c;
}

TEST_F(FrameRuleEditTest, AddingOrDeletingRulesIsOneUndoStepThatBringsThemBackWhole)
{
    // Copies a rule as a constraint while it still exists. The cases are built once, before the
    // loop deletes anything.
    const auto existing = [this](const char* net) {
        return MakeAttrConstraint(*design.GetNetMgr()->FindByName(net)->GetAttrMgr()->FindByName("Width"), "Nets",
                                  net, "");
    };
    struct Case {
        const char* what;
        unsigned message;
        std::vector<Constraint> rules;
        // What the nets hold once the change is made.
        const char* gndAfter;
        // Null where the exact text is not compared; such a row still has to change the two nets
        // and come back whole on undo.
        const char* sig1After;
    };
    const Case cases[] = {
        {"GND's width, on which SIG1's depends, deleted", qen::QM_DELETE_CONSTRAINTS, {existing("GND")}, "GND:",
         nullptr},
        {"SIG1's width deleted with its formula and comment", qen::QM_DELETE_CONSTRAINTS, {existing("SIG1")},
         "GND: Width=20mil [] ''", "SIG1:"},
        {"both widths deleted at once", qen::QM_DELETE_CONSTRAINTS, {existing("GND"), existing("SIG1")}, "GND:",
         "SIG1:"},
        {"a rule added with a formula", qen::QM_ADD_CONSTRAINTS,
         {NewNetRule("GND", "", "Gap", "Net.GND.Width / 4")},
         "GND: Width=20mil [] '' Gap=5.0mil [Net.GND.Width / 4] ''", nullptr},
        {"a per-layer rule added where the net had none", qen::QM_ADD_CONSTRAINTS,
         {NewNetRule("SIG1", "TOP", "Gap", "8mil")}, "GND: Width=20mil [] ''", nullptr},
    };
    // Taken once for all rows: each row ends with everything undone, so the next starts from this
    // same state.
    const std::string gndBefore = NetRules(*gnd);
    const std::string sig1Before = NetRules(*sig1);
    ASSERT_EQ(sig1Before, "SIG1: Width=10.0mil [Net.GND.Width / 2] 'half of GND'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConstraintList list;
        for (const Constraint& rule : c.rules)
            list.Add(rule);
        win::LRESULT result = -1;
        ASSERT_TRUE(frame.OnProtocolMessage(c.message, 0, reinterpret_cast<win::LPARAM>(&list), &result));
        const std::string gndAfter = NetRules(*gnd);
        const std::string sig1After = NetRules(*sig1);
        EXPECT_EQ(gndAfter, c.gndAfter);
        if (c.sig1After != nullptr) {
            EXPECT_EQ(sig1After, c.sig1After);
        }
        // Makes sure the message did something; otherwise the undo checks below would pass on nets
        // that were never touched.
        EXPECT_NE(gndAfter + sig1After, gndBefore + sig1Before);

        // One step back brings every rule back whole, and the values of those that depend
        // on it; the pane is told once, that rows changed, and so refreshes once.
        const int notices = editor.rowNotices;
        // Not constant, unlike the count above, because it is taken again before the redo.
        int messages = editor.messages;
        ASSERT_TRUE(frame.Undo());
        EXPECT_EQ(NetRules(*gnd), gndBefore);
        EXPECT_EQ(NetRules(*sig1), sig1Before);
        EXPECT_EQ(editor.rowNotices, notices + 1);
        // Together with the check above this means a single message, and one about rows: undoing
        // the deletion of two rules must not refresh the pane twice, nor send the values
        // separately.
        EXPECT_EQ(editor.messages, messages + 1);
        messages = editor.messages;
        ASSERT_TRUE(frame.Redo());
        // Compared with what the nets held right after the change, so the redo must also reproduce
        // recomputed values of dependent rules.
        EXPECT_EQ(NetRules(*gnd), gndAfter);
        EXPECT_EQ(NetRules(*sig1), sig1After);
        EXPECT_EQ(editor.messages, messages + 1);
        // Leaves the nets as they were found, which the next row and the final check of the
        // history rely on.
        ASSERT_TRUE(frame.Undo());
        EXPECT_EQ(NetRules(*gnd), gndBefore);
        EXPECT_EQ(NetRules(*sig1), sig1Before);
        // Takes the failed checks recorded so far and turns each into a test failure with its
        // place, under the label of the current row.
        for (const testsupport::AssertReport& report : testsupport::TakeAsserts())
            ADD_FAILURE() << "a failed check at " << report.path << ":" << report.line;
    }
    auto* history = dynamic_cast<UndoMgr*>(design.GetNetMgr()->GetUndoRecorder());
    ASSERT_NE(history, nullptr);
    // A change recorded as two steps would leave one behind after the single undo of its row, and
    // the history could still undo.
    EXPECT_FALSE(history->CanUndo()) << "each change was one step, and all are undone";
}

}  // namespace

namespace {

// The owner lookup that the editor and the synchronisation share: what a quiet lookup
// leaves alone, what a making one adds, and which layers the editor takes.
TEST_F(ConstraintSyncTest, TheOwnerLookupMakesAndReportsOnlyWhatItIsAskedTo)
{
    using constraintowner::FindOwner;
    using constraintowner::Lookup;
    // Gives GND rules on Bottom but none on Top, which the two lookups below need.
    FillDesign();
    Net* gnd = design.GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);

    // A layer without rules: a quiet lookup finds nothing and makes nothing.
    EXPECT_EQ(FindOwner(design, constrainttext::kNets, "GND", "Top", {.report = false}), nullptr);
    // Asks the net itself, since a null result alone would not show whether an empty set had been
    // left behind.
    EXPECT_EQ(gnd->GetLayerRules()->GetLayerRules("Top"), nullptr);
    AttrMgr* made = FindOwner(design, constrainttext::kNets, "GND", "Top", {.makeLayerSet = true});
    ASSERT_NE(made, nullptr);
    // The set has to be the net's own, not a detached one, or rules added to it would be lost to
    // the design.
    EXPECT_EQ(gnd->GetLayerRules()->GetLayerRules("Top"), made);
    // The layer's existing set and the object's own list.
    AttrMgr* bottom = FindOwner(design, constrainttext::kNets, "GND", "Bottom", {});
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(ValueOf(bottom->FindByName("Net Clearance")), "7mil");
    // With no layer given, the lookup returns the object's own list; for a pair it splits "POWER
    // SIGNAL" into the two classes.
    EXPECT_EQ(FindOwner(design, constrainttext::kClassToClass, "POWER SIGNAL", "", {}),
              design.GetNetClassMgr()->GetClassToClassAttrMgr("POWER", "SIGNAL"));

    // Missing objects: reported only when the lookup reports.
    struct Missing {
        std::int32_t domain;
        const char* object;
        const char* layer;
    };
    // Covers the kinds of owner one by one. "POWER NONE" has one existing class, so both halves
    // must be checked, and GND exists as a net but is named without a domain.
    const Missing kMissing[] = {
        {constrainttext::kNets, "NONE", ""},        {constrainttext::kNets, "NONE", "Top"},
        {constrainttext::kNetClasses, "NONE", ""},  {constrainttext::kClassToClass, "POWER NONE", ""},
        {constrainttext::kRooms, "NONE", ""},       {constrainttext::kComponents, "NONE", ""},
        {constrainttext::kLayers, "NONE", ""},      {constrainttext::kNoDomain, "GND", ""},
        {constrainttext::kClassToClass, "POWER NONE", "Top"},
    };
    for (const Missing& m : kMissing) {
        SCOPED_TRACE(std::string(m.object) + " of domain " + std::to_string(m.domain));
        // The same lookup twice: the result is null both times and only the reporting differs.
        // Empty options report, as the next line shows, so a caller that merely probes has to
        // switch it off.
        EXPECT_ASSERTS(0, EXPECT_EQ(FindOwner(design, m.domain, m.object, m.layer, {.report = false}), nullptr));
        EXPECT_ASSERTS(1, EXPECT_EQ(FindOwner(design, m.domain, m.object, m.layer, {}), nullptr));
    }

    // The non-signal board layer owns rules for the synchronisation, not for the editor.
    const std::string board = design.GetLayerMgr()->GetLayerNameStringById(kBoardLayer).GetString();
    // Takes the name from the design's own layer table, so the lookup depends on no fixed text.
    // Default options accept a layer that is not a signal layer.
    AttrMgr* boardRules = FindOwner(design, constrainttext::kLayers, board, "", {});
    ASSERT_NE(boardRules, nullptr);
    EXPECT_EQ(ValueOf(boardRules->FindByName("Clearance")), "9mil");
    // The same layer that was just found is now refused, with one report, because the option
    // restricts the lookup to signal layers.
    EXPECT_ASSERTS(1, EXPECT_EQ(FindOwner(design, constrainttext::kLayers, board, "", {.signalLayersOnly = true}),
                                nullptr));
}

}  // namespace
