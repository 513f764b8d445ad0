/*
 * Drives the rules pages for nets, net classes and class pairs through scripted dialogs and checks
 * what they show, change and report. A test fills the fixture's design, queues answers for the
 * attribute and selection dialogs, and calls RunPage, whose script then works the open page.
 * Answers must be queued before the click that uses them, and one left over fails the test in
 * TearDown. Where change records matter, Heard() is called before the run to drop what the setup
 * posted, and again afterwards to read what the page posted.
 */
#include "cmn/rules/ClassToClassRulesPage.h"
#include "cmn/rules/EditNetLayerAttrsDlg.h"
#include "cmn/rules/NetRulesPages.h"
#include "cmn/rules/RulesPage.h"
#include "cmn/rules/RulesText.h"
#include "cmn/rules/tests/RulesPagesFixture.h"
#include "testsupport/AssertCapture.h"

namespace {

using namespace rulestest;

// kObjects is a list view, read with ViewRows and SelectedRows; the other two are list boxes, read
// with ListLines. Rows count from 0 in the order shown, not in the order the objects were added.
constexpr int kObjects = RulesPage::kObjectList;
constexpr int kAttrs = RulesPage::kAttrList;
constexpr int kLayerRules = RulesPage::kLayerRuleList;

// The three factories share the signature that RunPage and OnePageSheet take as a plain function
// pointer, so they cannot capture anything. The sheet calls one from its constructor and passes
// itself as the host.
VaskoPropertyPage* MakeNetPage(ADialog* host)
{
    return new NetRulesPage(host);
}
VaskoPropertyPage* MakeClassPage(ADialog* host)
{
    return new NetClassRulesPage(host);
}
VaskoPropertyPage* MakePairPage(ADialog* host)
{
    return new ClassToClassRulesPage(host);
}

// Adds `row` to the selection as a ctrl-click does.
void AlsoSelect(DialogInput& input, int row)
{
    // The other rows keep their state, so a test sets its starting row with Choose and then adds
    // to it here.
    input.Dialog().ListViewSelectItem(kObjects, true, row);
}

class RulesPageTest : public RulesPagesTest {};

TEST_F(RulesPageTest, NetRowsAreSortedOnceAndMarkedByWhatRulesTheyHave)
{
    // The nets are added out of order and N10 gets its rule last, so the expected rows match
    // neither the order of creation nor a plain text sort.
    AddNet("N10", {{"W", "1"}});
    AddRule(AddNet("N2")->GetLayerRules(), "TOP", "CLR", "5");
    AddNet("A");
    AddNet("N1", {{"W", "2"}});
    AddRule(design.netMgr.FindByName("N10")->GetLayerRules(), "TOP", "CLR", "5");
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage& page) {
        auto& rules = static_cast<RulesPage&>(page);
        // Digits compare as numbers: N2 stands before N10, where a comparison by character would
        // put N10 first. The second column shows * for attributes and L for layer rules, so A with
        // neither is blank and N10 with both reads "*,L".
        EXPECT_EQ(ViewRows(input.Dialog(), kObjects), (Lines{"A|", "N1|*", "N2|L", "N10|*,L"}));
        EXPECT_EQ(rules.GetObjectNames(), (Lines{"A", "N1", "N2", "N10"}));
        // The first row is chosen when the page opens.
        EXPECT_EQ(SelectedRows(input.Dialog(), kObjects), (std::vector<int>{0}));
        EXPECT_TRUE(input.Dialog().IsItemEnabled(RulesPage::kEditAttrsButton));
        input.PressEscape();
    });
}

TEST_F(RulesPageTest, ADesignWithoutNetsDisablesThePage)
{
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage&) {
        // Without nets even kEditObjectsButton is off, while the net class page keeps it on when
        // its list is empty. The id goes into the failure message because the loop would otherwise
        // not tell which control failed.
        for (int id : {kAttrs, kObjects, RulesPage::kReportButton, RulesPage::kSelectByLayerRuleButton,
                       RulesPage::kEditAttrsButton, RulesPage::kEditLayerRulesButton, RulesPage::kSelectByAttrButton,
                       RulesPage::kEditObjectsButton})
            EXPECT_FALSE(input.Dialog().IsItemEnabled(id)) << id;
        EXPECT_EQ(input.Dialog().ListViewGetItemCount(kObjects), 0);
        input.PressEscape();
    });
}

TEST_F(RulesPageTest, TheListsShowWhatTheSelectedNetsShare)
{
    AddNet("N1", {{"W", "abc"}, {"ONLY", "1"}});
    AddNet("N2", {{"W", "ABC"}, {"G", "5"}});
    AddNet("N3", {{"W", "xyz"}, {"G", "5"}});
    AddRule(design.netMgr.FindByName("N1")->GetLayerRules(), "TOP", "CLR", "5");
    AddRule(design.netMgr.FindByName("N2")->GetLayerRules(), "TOP", "CLR", "6");
    AddRule(design.netMgr.FindByName("N2")->GetLayerRules(), "BOTTOM", "CLR", "6");
    // The global case switch is on: values that differ only in case differ.
    const std::string mixed = Text(55804);
    struct Case {
        std::vector<int> rows;
        Lines attrs;
        Lines layerRules;
    };
    // Rows 0 and 1 share W and TOP's CLR with different values, so both show the mixed text; ONLY,
    // G and BOTTOM are missing from one of the nets and drop out. Rows 1 and 2 agree on G=5, and
    // N3 has no rules, so no layer is shared. Row 1 alone shows all its entries, with BOTTOM
    // before TOP although TOP was added first.
    const Case kCases[] = {
        {{0, 1}, {"W=" + mixed}, {"TOP", "\tCLR=" + mixed}},
        {{1, 2}, {"W=" + mixed, "G=5"}, {}},
        {{1}, {"W=ABC", "G=5"}, {"BOTTOM", "\tCLR=6", "TOP", "\tCLR=6"}},
    };
    for (const Case& c : kCases) {
        RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage&) {
            // Choose sets the first row of the case; the loop then selects that row once more,
            // which leaves it selected.
            input.Choose(kObjects, c.rows.front());
            for (int row : c.rows)
                AlsoSelect(input, row);
            EXPECT_EQ(ListLines(input.Dialog(), kAttrs), c.attrs) << c.rows.back();
            EXPECT_EQ(ListLines(input.Dialog(), kLayerRules), c.layerRules) << c.rows.back();
            // Nothing selected: both lists empty.
            input.Dialog().ListViewSelectRange(kObjects, false, 0, 2);
            EXPECT_TRUE(ListLines(input.Dialog(), kAttrs).empty());
            EXPECT_TRUE(ListLines(input.Dialog(), kLayerRules).empty());
            input.PressEscape();
        });
    }
}

// One edit of three nets: a changed value, a value left mixed, a deleted attribute and
// two added ones; the ECO records say what changed where.
TEST_F(RulesPageTest, AttributeEditsApplyToEverySelectedNetAndAreRecorded)
{
    // W differs, G and Z agree, and K is missing from N3 and differs in case between the other
    // two, so the edit meets each kind of difference at once.
    Net* n1 = AddNet("N1", {{"W", "1"}, {"G", "5"}, {"Z", "z"}, {"K", "k"}});
    Net* n2 = AddNet("N2", {{"W", "2"}, {"G", "5"}, {"Z", "z"}, {"K", "K"}});
    Net* n3 = AddNet("N3", {{"W", "1"}, {"G", "5"}, {"Z", "z"}});
    attrDialogs.sheetEdits.push_back([&](AttrMgr& common) {
        // The sheet shows differing values as string 2037, while the page's list uses string 55804
        // for the same state. The edit leaves W at this text, and the nets then keep their own
        // values 1, 2 and 1.
        EXPECT_EQ(ValueOf(common.FindByName("W")), Text(2037));
        EXPECT_EQ(common.FindByName("K"), nullptr);
        common.FindByName("G")->SetValue("6");
        // String 2027 as a value asks for deletion: it ends up as a NetAttrDelete for each net,
        // not as a stored value.
        common.FindByName("Z")->SetValue(Text(2027).c_str());
        // K was not common, so adding it just fills the gap: N1 already has k, N2 keeps its own K,
        // and N3 gets the new one. That is why a single NetAttrAdd for K is expected and the list
        // afterwards shows K as mixed.
        common.Add(ecotest::MakeAttr("K", "k").release());
        auto added = ecotest::MakeAttr("H", "h");
        // Nonzero on purpose: the check of N3's copy at the end expects 0 for both, which shows
        // that neither setting is carried over to the nets.
        added->SetVisibilityBits(3);
        added->SetLayerId(7);
        common.Add(added.release());
        return 1;
    });
    Heard();
    // The ECO manager's count already includes the setup, so the test compares the difference and
    // not the total.
    const int keptBefore = eco.GetEventCount();
    bool modified = false;
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage& page) {
        input.Choose(kObjects, 0);
        AlsoSelect(input, 1);
        AlsoSelect(input, 2);
        input.Click(RulesPage::kEditAttrsButton);
        // Read inside the script, while the page is open; the sheet that hosts it is a local of
        // RunPage and is gone when that returns.
        modified = static_cast<RulesPage&>(page).IsModified();
        EXPECT_EQ(ViewRows(input.Dialog(), kObjects), (Lines{"N1|*", "N2|*", "N3|*"}));
        EXPECT_EQ(SelectedRows(input.Dialog(), kObjects), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"W=" + Text(55804), "G=6", "K=" + Text(55804), "H=h"}));
        input.PressEnter();
    });
    EXPECT_TRUE(modified);
    // The digits are the sheet's options in the order ScriptedAttrDialogs writes them: kind 2,
    // placement 0, markDeletions 1, showAll 0 and show14528 0.
    EXPECT_EQ(attrDialogs.sheets, (Lines{Text(8485) + " 20100"}));
    // The records are grouped by net, and within a net changes come before deletions and deletions
    // before additions. N1 and N2 have three each and N3 has four because of K, which makes the
    // ten counted next.
    EXPECT_EQ(Heard(), (Lines{"NetAttrModify(N1,G=6)", "NetAttrDelete(N1,Z)", "NetAttrAdd(N1,H=h)",
                              "NetAttrModify(N2,G=6)", "NetAttrDelete(N2,Z)", "NetAttrAdd(N2,H=h)",
                              "NetAttrModify(N3,G=6)", "NetAttrDelete(N3,Z)", "NetAttrAdd(N3,K=k)",
                              "NetAttrAdd(N3,H=h)"}));
    EXPECT_EQ(eco.GetEventCount() - keptBefore, 10);
    // Three nets and ten records lead to one recalculation, so it must not be triggered per net or
    // per record.
    EXPECT_EQ(rulesMgr.recalculations, 1);
    EXPECT_EQ(ValueOf(n1->GetAttrMgr()->FindByName("W")), "1");
    EXPECT_EQ(ValueOf(n2->GetAttrMgr()->FindByName("W")), "2");
    EXPECT_EQ(ValueOf(n2->GetAttrMgr()->FindByName("K")), "K");
    EXPECT_EQ(n1->GetAttrMgr()->FindByName("Z"), nullptr);
    const Attr* copy = n3->GetAttrMgr()->FindByName("H");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVisibility(), 0);
    EXPECT_EQ(copy->layerId, 0);
    // Leaving the page marked the design modified.
    EXPECT_GE(design.modifiedCount, 1);
}

TEST_F(RulesPageTest, ACancelledSheetChangesNothing)
{
    AddNet("N1", {{"W", "1"}});
    attrDialogs.sheetEdits.push_back([&](AttrMgr& common) {
        // The list is changed before the sheet answers 0, so the page has to drop what was written
        // there: N1 must still read 1 at the end.
        common.FindByName("W")->SetValue("9");
        return 0;
    });
    Heard();
    const int modifiedBefore = design.modifiedCount;
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage& page) {
        // No row is chosen first, because the page opens with row 0 selected.
        input.Click(RulesPage::kEditAttrsButton);
        EXPECT_FALSE(static_cast<RulesPage&>(page).IsModified());
        // The page is closed with Enter, so its accept path runs and still must not raise the
        // design's modified count.
        input.PressEnter();
    });
    EXPECT_EQ(ValueOf(design.netMgr.FindByName("N1")->GetAttrMgr()->FindByName("W")), "1");
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(rulesMgr.recalculations, 0);
    EXPECT_EQ(design.modifiedCount, modifiedBefore);
}

TEST_F(RulesPageTest, ADoubleClickedAttributeIsEditedOnEverySelectedNet)
{
    AddNet("N1", {{"W", "1"}});
    AddNet("N2", {{"W", "1"}});
    // One dialog run serves both nets: it gets an attribute with their shared value, and the new
    // value is then written to each net and recorded once for each.
    attrDialogs.dialogEdits.push_back([](Attr& attr) {
        EXPECT_EQ(ValueOf(&attr), "1");
        attr.SetValue("4");
        return 1;
    });
    Heard();
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.Choose(kObjects, 0);
        AlsoSelect(input, 1);
        input.DoubleClick(kAttrs, 0);
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"W=4"}));
        input.PressEnter();
    });
    EXPECT_EQ(Heard(), (Lines{"NetAttrModify(N1,W=4)", "NetAttrModify(N2,W=4)"}));
}

// A name may hold '=': a double-click edits the attribute or layer rule of its line, not
// the one named by the line's text up to its first '='.
TEST_F(RulesPageTest, ADoubleClickedLineEditsItsOwnAttributeOrRuleWhateverItsName)
{
    // Both longer names start with another name that is present. Cut at the first '=', the line
    // "W=TOP=2" would lead to W and "CLR=PAD=6" to CLR, and the wrong value would become 9.
    Net* n1 = AddNet("N1", {{"W", "1"}, {"W=TOP", "2"}});
    AddRule(n1->GetLayerRules(), "TOP", "CLR", "5");
    AddRule(n1->GetLayerRules(), "TOP", "CLR=PAD", "6");
    std::vector<std::string> edited;
    // Each dialog run uses up one script, so two double-clicks need two. They note the name they
    // were handed, so `edited` lists the targets in click order.
    for (int i = 0; i < 2; ++i)
        attrDialogs.dialogEdits.push_back([&edited](Attr& attr) {
            edited.push_back(rules::AttrName(attr));
            attr.SetValue("9");
            return 1;
        });
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.Choose(kObjects, 0);
        ASSERT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"W=1", "W=TOP=2"}));
        input.DoubleClick(kAttrs, 1);
        ASSERT_EQ(ListLines(input.Dialog(), kLayerRules), (Lines{"TOP", "\tCLR=5", "\tCLR=PAD=6"}));
        // Layer and rule lines are counted together: 0 is TOP, 1 is CLR and 2 is CLR=PAD.
        input.DoubleClick(kLayerRules, 2);
        input.PressEnter();
    });
    EXPECT_EQ(edited, (std::vector<std::string>{"W=TOP", "CLR=PAD"}));
    EXPECT_EQ(ValueOf(n1->GetAttrMgr()->FindByName("W")), "1");
    EXPECT_EQ(ValueOf(n1->GetAttrMgr()->FindByName("W=TOP")), "9");
    EXPECT_EQ(ValueOf(n1->GetLayerRules()->FindRuleByName("TOP", "CLR")), "5");
    EXPECT_EQ(ValueOf(n1->GetLayerRules()->FindRuleByName("TOP", "CLR=PAD")), "9");
}

// The layer dialog chooses TOP, the sheet changes and adds a rule; the nets get them
// and nothing is recorded. The dialog comes again with TOP preselected and is closed.
TEST_F(RulesPageTest, LayerRuleEditsApplyToTheChosenLayersAndRecordNothing)
{
    Net* n1 = AddNet("N1");
    Net* n2 = AddNet("N2");
    // Both nets have TOP, with different values, but N2 alone has BOTTOM. The layer dialog
    // therefore lists just TOP, and the sheet shows CLR as mixed.
    AddRule(n1->GetLayerRules(), "TOP", "CLR", "5");
    AddRule(n2->GetLayerRules(), "TOP", "CLR", "6");
    AddRule(n2->GetLayerRules(), "BOTTOM", "CLR", "1");
    attrDialogs.sheetEdits.push_back([&](AttrMgr& common) {
        EXPECT_EQ(ValueOf(common.FindByName("CLR")), Text(2037));
        common.FindByName("CLR")->SetValue("7");
        common.Add(ecotest::MakeAttr("VIA", "v").release());
        return 1;
    });
    Heard();
    const int keptBefore = eco.GetEventCount();
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.Choose(kObjects, 0);
        AlsoSelect(input, 1);
        // The layer dialog runs modally inside the page's script, so it gets a driver of its own.
        // The driver has to be ready before the click, since both runs of the dialog are over by
        // the time Click returns.
        ScriptedModalDriver layerDialogs;
        layerDialogs
            .Then([](DialogInput& dialog) {
                EXPECT_EQ(ViewRows(dialog.Dialog(), EditNetLayerAttrsDlg::kLayerList), (Lines{"TOP|*"}));
                EXPECT_EQ(SelectedRows(dialog.Dialog(), EditNetLayerAttrsDlg::kLayerList), (std::vector<int>{0}));
                // Enter accepts the preselected layer and leads to the attribute sheet, which
                // takes the queued edit; the second step then sees its result, CLR=7 and VIA=v.
                dialog.PressEnter();
            })
            .Then([](DialogInput& dialog) {
                EXPECT_EQ(SelectedRows(dialog.Dialog(), EditNetLayerAttrsDlg::kLayerList), (std::vector<int>{0}));
                EXPECT_EQ(ListLines(dialog.Dialog(), EditNetLayerAttrsDlg::kRuleList), (Lines{"CLR=7", "VIA=v"}));
                dialog.PressEscape();
            });
        input.Click(RulesPage::kEditLayerRulesButton);
        EXPECT_EQ(ListLines(input.Dialog(), kLayerRules), (Lines{"TOP", "\tCLR=7", "\tVIA=v"}));
        input.PressEnter();
    });
    for (Net* net : {n1, n2}) {
        EXPECT_EQ(ValueOf(net->GetLayerRules()->FindRuleByName("TOP", "CLR")), "7");
        EXPECT_EQ(ValueOf(net->GetLayerRules()->FindRuleByName("TOP", "VIA")), "v");
    }
    // This rule has the same name as the edited one but lies on a layer that was not chosen, so it
    // keeps its 1.
    EXPECT_EQ(ValueOf(n2->GetLayerRules()->FindRuleByName("BOTTOM", "CLR")), "1");
    EXPECT_TRUE(Heard().empty());
    // Posted events and kept ECO records are checked separately, as either could appear without
    // the other.
    EXPECT_EQ(eco.GetEventCount(), keptBefore);
}

TEST_F(RulesPageTest, ADeletedLayerRuleTakesAnEmptiedLayerAlong)
{
    Net* n1 = AddNet("N1");
    AddRule(n1->GetLayerRules(), "TOP", "CLR", "5");
    AddRule(n1->GetLayerRules(), "BOTTOM", "CLR", "5");
    attrDialogs.sheetEdits.push_back([&](AttrMgr& common) {
        // CLR is the one rule on TOP, so deleting it leaves the layer without rules.
        common.FindByName("CLR")->SetValue(Text(2027).c_str());
        return 1;
    });
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage&) {
        // The double-click below counts layer and rule lines together: BOTTOM is 0, its CLR 1, TOP
        // 2 and its CLR 3.
        ASSERT_EQ(ListLines(input.Dialog(), kLayerRules), (Lines{"BOTTOM", "\tCLR=5", "TOP", "\tCLR=5"}));
        input.DoubleClick(kLayerRules, 2);  // the TOP line: the layer's own sheet
        EXPECT_EQ(ListLines(input.Dialog(), kLayerRules), (Lines{"BOTTOM", "\tCLR=5"}));
        // N1 keeps its L because BOTTOM still has a rule.
        EXPECT_EQ(ViewRows(input.Dialog(), kObjects), (Lines{"N1|L"}));
        input.PressEnter();
    });
    EXPECT_EQ(attrDialogs.sheets, (Lines{"TOP " + Text(13502) + " 20100"}));
    // Null means that the layer's entry itself is gone, not that an empty list was left behind.
    EXPECT_EQ(n1->GetLayerRules()->GetLayerRules("TOP"), nullptr);
}

TEST_F(RulesPageTest, SelectByAttributeReplacesOrAddsToTheSelection)
{
    AddNet("N1", {{"W", "1"}});
    AddNet("N2", {{"W", "2"}});
    AddNet("N3", {{"W", "1"}});
    // Each entry holds the dialog's result, the chosen names and the replace flag. The lower-case
    // n3 has to find N3, so names are matched here without regard to case.
    rulesDialogs.selections.push_back({true, {"n3"}, false});
    rulesDialogs.selections.push_back({true, {"N2"}, true});
    rulesDialogs.selections.push_back({false, {}, false});
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage& page) {
        input.Choose(kObjects, 0);
        input.Click(RulesPage::kSelectByAttrButton);
        // The dialog is offered every row of the list, not just the selected N1.
        EXPECT_EQ(rulesDialogs.offered, (Lines{"N1", "N2", "N3"}));
        // Without the replace flag row 2 joins row 0. Both nets have W=1, so the list shows the
        // plain value.
        EXPECT_EQ(static_cast<RulesPage&>(page).GetSelectedRows(), (std::vector<int>{0, 2}));
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"W=1"}));
        input.Click(RulesPage::kSelectByAttrButton);
        // With the replace flag N2 takes the place of both earlier rows.
        EXPECT_EQ(static_cast<RulesPage&>(page).GetSelectedRows(), (std::vector<int>{1}));
        input.Click(RulesPage::kSelectByAttrButton);  // cancelled
        EXPECT_EQ(static_cast<RulesPage&>(page).GetSelectedRows(), (std::vector<int>{1}));
        input.PressEscape();
    });
}

TEST_F(RulesPageTest, TheReportCutsLongValuesAndValuesWithALineBreak)
{
    // Thirty characters is the longest value shown whole: A has 30 and stays, B has 31 and is cut
    // to 30 plus dots. C is cut at its carriage return, far below that limit, and gets the dots
    // too.
    const std::string thirty(30, 'a');
    AddNet("N1", {{"A", thirty.c_str()}, {"B", (thirty + "b").c_str()}, {"C", "ab\rcd"}});
    AddRule(design.netMgr.FindByName("N1")->GetLayerRules(), "TOP", "R", "1");
    AddRule(design.netMgr.FindByName("N1")->GetLayerRules(), "TOP", "S", "2");
    AddNet("N2");
    std::string report;
    RunPage(NetRulesPage::kTemplate, MakeNetPage, [&](DialogInput& input, VaskoPropertyPage& page) {
        input.Choose(kObjects, 0);
        AlsoSelect(input, 1);
        report = static_cast<RulesPage&>(page).BuildRulesReport();
        input.PressEscape();
    });
    // One blank follows the colon and another precedes the first value, hence the double blank
    // after "N1:". N2 has no values and keeps just the first one, so its line ends in a blank.
    EXPECT_EQ(report, "N1:  A=\"" + thirty + "\", B=\"" + thirty + "...\", C=\"ab...\"\r\n"
                      "\tTOP:  R=\"1\", S=\"2\"\r\n"
                      "N2: \r\n");
}

TEST_F(RulesPageTest, TheNetClassPageRebuildsAfterItsDialog)
{
    // The class is created while the dialog runs, so the page opens on an empty list and has to
    // read the classes again when the dialog returns.
    rulesDialogs.editObjects = [&] { AddClass(1, "HS", {{"W", "1"}}); };
    RunPage(NetClassRulesPage::kTemplate, MakeClassPage, [&](DialogInput& input, VaskoPropertyPage&) {
        EXPECT_FALSE(input.Dialog().IsItemEnabled(RulesPage::kEditAttrsButton));
        EXPECT_TRUE(input.Dialog().IsItemEnabled(RulesPage::kEditObjectsButton));
        input.Click(RulesPage::kEditObjectsButton);
        EXPECT_EQ(rulesDialogs.editRuns, 1);
        EXPECT_EQ(ViewRows(input.Dialog(), kObjects), (Lines{"HS|*"}));
        // Nobody clicked the new row, so the rebuild itself must select it for its attributes to
        // appear.
        EXPECT_EQ(ListLines(input.Dialog(), kAttrs), (Lines{"W=1"}));
        EXPECT_TRUE(input.Dialog().IsItemEnabled(RulesPage::kEditAttrsButton));
        input.PressEscape();
    });
}

TEST_F(RulesPageTest, NetClassAttributeEditsAreRecordedAsClassChanges)
{
    AddClass(1, "HS", {{"W", "1"}});
    attrDialogs.sheetEdits.push_back([&](AttrMgr& common) {
        common.FindByName("W")->SetValue("2");
        return 1;
    });
    Heard();
    RunPage(NetClassRulesPage::kTemplate, MakeClassPage, [&](DialogInput& input, VaskoPropertyPage&) {
        input.Click(RulesPage::kEditAttrsButton);
        input.PressEnter();
    });
    // The change is recorded once under the class's name, with no record for a net.
    EXPECT_EQ(Heard(), (Lines{"NetClassAttrModify(HS,W=2)"}));
}

TEST_F(RulesPageTest, ClassPairsAreLabelledLowerIdFirstAndRecordedByTheirClasses)
{
    NetClass* zed = AddClass(3, "ZED");
    NetClass* alpha = AddClass(5, "ALPHA");
    NetClass* beta = AddClass(6, "BETA");
    // The pairs are added with the higher id first, 5 with 3 and 6 with 3, yet the labels below
    // start with ZED, whose id 3 is the lowest. By name ALPHA would come first, so the label
    // cannot come from the alphabet either.
    ASSERT_TRUE(classes.AddClassToClass(alpha, zed, nullptr, nullptr));
    ASSERT_TRUE(classes.AddClassToClass(beta, zed, nullptr, nullptr));
    classes.GetClassToClassAttrMgr("ZED", "ALPHA")->Add(ecotest::MakeAttr("GAP", "1").release());
    classes.GetClassToClassAttrMgr("ZED", "BETA")->Add(ecotest::MakeAttr("GAP", "2").release());
    AddRule(classes.GetClassToClassLayerRules("ZED", "BETA"), "TOP", "GAP", "3");
    attrDialogs.sheetEdits.push_back([&](AttrMgr& common) {
        EXPECT_EQ(ValueOf(common.FindByName("GAP")), Text(2037));
        common.FindByName("GAP")->SetValue("9");
        return 1;
    });
    Heard();
    RunPage(ClassToClassRulesPage::kTemplate, MakePairPage, [&](DialogInput& input, VaskoPropertyPage&) {
        EXPECT_EQ(ViewRows(input.Dialog(), kObjects), (Lines{"ZED To ALPHA|*", "ZED To BETA|*,L"}));
        input.Choose(kObjects, 0);
        AlsoSelect(input, 1);
        input.Click(RulesPage::kEditAttrsButton);
        input.PressEnter();
    });
    // The records name the two classes in the order of the label, lower id first, and follow the
    // order of the rows.
    EXPECT_EQ(Heard(), (Lines{"ClassToClassAttrModify(ZED,ALPHA,GAP=9)", "ClassToClassAttrModify(ZED,BETA,GAP=9)"}));
    EXPECT_EQ(ValueOf(classes.GetClassToClassAttrMgr("ZED", "BETA")->FindByName("GAP")), "9");
}

TEST_F(RulesPageTest, WithoutPairsOnlyTheClassToClassDialogIsOffered)
{
    struct Case {
        bool withClasses;
        bool dialogEnabled;
    };
    // The round without classes has to come first: both rounds share the fixture's class manager,
    // and classes added for the second one stay there.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        if (c.withClasses && classes.GetCount() == 0) {
            AddClass(1, "A");
            AddClass(2, "B");
        }
        // Set in both rounds but run just in the second, where the button is enabled and clicked.
        // A failed ASSERT in here leaves this function alone, not the whole test.
        rulesDialogs.editObjects = [&] {
            ASSERT_TRUE(classes.AddClassToClass(classes.FindByName("A"), classes.FindByName("B"), nullptr, nullptr));
            AddRule(classes.GetClassToClassLayerRules("A", "B"), "TOP", "GAP", "3");
        };
        RunPage(ClassToClassRulesPage::kTemplate, MakePairPage, [&](DialogInput& input, VaskoPropertyPage&) {
            EXPECT_FALSE(input.Dialog().IsItemEnabled(RulesPage::kEditAttrsButton));
            EXPECT_EQ(input.Dialog().IsItemEnabled(RulesPage::kEditObjectsButton), c.dialogEnabled);
            if (c.dialogEnabled) {
                input.Click(RulesPage::kEditObjectsButton);
                EXPECT_EQ(ViewRows(input.Dialog(), kObjects), (Lines{"A To B|L"}));
            }
            input.PressEscape();
        });
    }
}

TEST(ClassToClassRulesPageLabel, SplitsAtTheFirstAndLastBlank)
{
    std::string first;
    std::string second;
    // The word in the middle and the blanks around it go to neither part. The function is static,
    // so this test needs no page and no fixture.
    ClassToClassRulesPage::SplitPairLabel("HS To GND", &first, &second);
    EXPECT_EQ(first, "HS");
    EXPECT_EQ(second, "GND");
}

}  // namespace
