/*
 * Drives a modal layer-picking dialog with scripted input and checks its row order, preselection,
 * rule list and reaction to OK. Each test fills the fixture's rules, builds the dialog over them
 * and a vector of layer names, and hands Run a script that executes while the dialog is open. What
 * the lists show is therefore checked inside the script, and the result and the chosen layers
 * after it.
 */
#include "cmn/rules/EditNetLayerAttrsDlg.h"

#include "cmn/rules/tests/RulesPagesFixture.h"
#include "platform/MessageBox.h"
#include "testsupport/AssertCapture.h"

namespace {

using namespace rulestest;

constexpr int kLayers = EditNetLayerAttrsDlg::kLayerList;
constexpr int kRules = EditNetLayerAttrsDlg::kRuleList;

// Outside the fixture because CountBeep takes no argument through which it could reach one; SetUp
// resets it for each test.
int g_beeps = 0;
void CountBeep()
{
    ++g_beeps;
}

// Counts beeps for the length of one test. SetUp keeps the hook it replaces and TearDown puts it
// back, so CountBeep does not stay installed for tests that follow.
class EditNetLayerAttrsDlgTest : public RulesPagesTest {
protected:
    void SetUp() override
    {
        RulesPagesTest::SetUp();
        g_beeps = 0;
        previousBeep = platform::SetBeepHook(&CountBeep);
    }
    void TearDown() override
    {
        platform::SetBeepHook(previousBeep);
        RulesPagesTest::TearDown();
    }

    // Runs the dialog with one script and returns what RunModal gives. The script has to close the
    // dialog itself: in these tests an accepted Enter gives 1 and Escape gives 0.
    int Run(EditNetLayerAttrsDlg& dialog, ScriptedModalDriver::Script script)
    {
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        return dialog.RunModal();
    }

    platform::BeepHook previousBeep = nullptr;
    LayerRulesMgr rules;
};

// Rows: the caller's layers sorted, then the layers that only the rules name. The rules'
// layers are preselected by their exact names, whatever their order: TOP2 is not TOP,
// and L2 comes after L10 in the rules but before it in the list.
TEST_F(EditNetLayerAttrsDlgTest, RowsAreSortedWithUnknownLayersLastAndPreselectedByExactName)
{
    // Added in lower case, yet the preselection says TOP and the row TOP gets the star.
    AddRule(&rules, "top", "W", "1");
    AddRule(&rules, "L10", "W", "2");
    AddRule(&rules, "INNER", "W", "3");
    // An empty rule set still makes L2 a layer of the rules: it is preselected and counted among
    // the 4, but its row has no star.
    rules.SetLayerRules("L2", new AttrMgr());
    const std::vector<std::string> layers = {"TOP2", "TOP", "L10", "L2", "BOTTOM"};
    EditNetLayerAttrsDlg dialog(&rules, &layers, "Net N1", EditNetLayerAttrsDlg::kTemplate, nullptr);
    EXPECT_EQ(dialog.GetPreselectLayers(), (Lines{"INNER", "L10", "L2", "TOP"}));
    const int result = Run(dialog, [&](DialogInput& input) {
        EXPECT_EQ(ViewRows(input.Dialog(), kLayers), (Lines{"BOTTOM|", "L2|", "L10|*", "TOP|*", "TOP2|", "INNER|*"}));
        // Rows count from 0. BOTTOM (0) and TOP2 (4) are not in the rules and stay unselected.
        EXPECT_EQ(SelectedRows(input.Dialog(), kLayers), (std::vector<int>{1, 2, 3, 5}));
        char title[64] = "";
        input.Dialog().GetTitle(title, sizeof title);
        EXPECT_STREQ(title, "Net N1");
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    // The chosen layers come back in row order, so INNER, first in the preselection, is last here.
    EXPECT_EQ(dialog.GetChosenLayers(), (Lines{"L2", "L10", "TOP", "INNER"}));
    // The dialog changed none of the caller's rules.
    EXPECT_EQ(rules.GetCount(), 4);
}

TEST_F(EditNetLayerAttrsDlgTest, ANameWithoutItsOwnRowSelectsItsBracedRow)
{
    const std::vector<std::string> layers = {"{PWR}", "PWR2", "GND"};
    EditNetLayerAttrsDlg dialog(&rules, &layers, "", EditNetLayerAttrsDlg::kTemplate, nullptr);
    // PWR has no row, so it selects {PWR} and not PWR2, which merely starts the same way. VCC has
    // neither kind of row and selects nothing.
    dialog.SetPreselectLayers({"PWR", "VCC"});
    Run(dialog, [&](DialogInput& input) {
        EXPECT_EQ(ViewRows(input.Dialog(), kLayers), (Lines{"GND|", "PWR2|", "{PWR}|"}));
        EXPECT_EQ(SelectedRows(input.Dialog(), kLayers), (std::vector<int>{2}));
        input.PressEscape();
    });
}

TEST_F(EditNetLayerAttrsDlgTest, TheRuleListShowsTheRulesTheSelectedLayersShare)
{
    AddRule(&rules, "TOP", "W", "1");
    AddRule(&rules, "TOP", "ONLY", "x");
    AddRule(&rules, "BOTTOM", "W", "2");
    const std::vector<std::string> layers = {"TOP", "BOTTOM", "INNER"};
    EditNetLayerAttrsDlg dialog(&rules, &layers, "", EditNetLayerAttrsDlg::kTemplate, nullptr);
    dialog.SetPreselectLayers({"TOP"});
    Run(dialog, [&](DialogInput& input) {
        EXPECT_EQ(ListLines(input.Dialog(), kRules), (Lines{"W=1", "ONLY=x"}));
        // The rows are BOTTOM, INNER, TOP, so TOP is row 2.
        input.Choose(kLayers, 2);                             // TOP
        input.Dialog().ListViewSelectItem(kLayers, true, 0);  // and BOTTOM
        // Both layers have W, but with the values 1 and 2, so text 55804 takes the place of a
        // value. ONLY is missing from BOTTOM and drops out.
        EXPECT_EQ(ListLines(input.Dialog(), kRules), (Lines{"W=" + Text(55804)}));
        input.Dialog().ListViewSelectItem(kLayers, true, 1);  // and INNER, which has no rules
        EXPECT_TRUE(ListLines(input.Dialog(), kRules).empty());
        input.PressEscape();
    });
}

TEST_F(EditNetLayerAttrsDlgTest, OkWithoutALayerBeepsAndKeepsTheDialogOpen)
{
    const std::vector<std::string> layers = {"TOP"};
    EditNetLayerAttrsDlg dialog(&rules, &layers, "", EditNetLayerAttrsDlg::kTemplate, nullptr);
    const int result = Run(dialog, [&](DialogInput& input) {
        input.PressEnter();
        EXPECT_EQ(g_beeps, 1);
        // Checked before Escape, while the script still runs: the refused Enter must have left the
        // window in place.
        EXPECT_NE(input.Dialog().GetWindow(), nullptr);
        input.PressEscape();
    });
    EXPECT_EQ(result, 0);
}

TEST_F(EditNetLayerAttrsDlgTest, SelectByAttributeAddsToOrReplacesTheSelection)
{
    AddRule(&rules, "TOP", "W", "1");
    AddRule(&rules, "BOTTOM", "W", "2");
    AddRule(&rules, "INNER", "W", "2");
    const std::vector<std::string> layers = {"TOP", "BOTTOM", "INNER", "PLAIN"};
    // One entry is used per click, in this order. The last flag decides what happens to the
    // selection: with false, INNER joins TOP, and with true, BOTTOM alone remains. The lower-case
    // name still finds its row.
    rulesDialogs.selections.push_back({true, {"inner"}, false});
    rulesDialogs.selections.push_back({true, {"BOTTOM"}, true});
    EditNetLayerAttrsDlg dialog(&rules, &layers, "", EditNetLayerAttrsDlg::kTemplate, nullptr);
    dialog.SetPreselectLayers({"TOP"});
    Run(dialog, [&](DialogInput& input) {
        input.Click(EditNetLayerAttrsDlg::kSelectByAttrButton);
        // Offered: the layers that have rules, in row order.
        EXPECT_EQ(rulesDialogs.offered, (Lines{"BOTTOM", "INNER", "TOP"}));
        // PLAIN is row 2, so rows 1 and 3 are INNER and TOP. Their W values 2 and 1 differ, hence
        // the text in place of a value.
        EXPECT_EQ(SelectedRows(input.Dialog(), kLayers), (std::vector<int>{1, 3}));
        EXPECT_EQ(ListLines(input.Dialog(), kRules), (Lines{"W=" + Text(55804)}));
        input.Click(EditNetLayerAttrsDlg::kSelectByAttrButton);
        EXPECT_EQ(SelectedRows(input.Dialog(), kLayers), (std::vector<int>{0}));
        EXPECT_EQ(ListLines(input.Dialog(), kRules), (Lines{"W=2"}));
        input.PressEnter();
    });
    EXPECT_EQ(dialog.GetChosenLayers(), (Lines{"BOTTOM"}));
}

}  // namespace
