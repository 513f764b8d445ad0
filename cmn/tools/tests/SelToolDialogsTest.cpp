/*
 * Runs the duplicate, align, jump and string selection dialogs in their modal loops with scripted
 * typing and clicks. A script is queued on the driver before RunModal, acts while the dialog is
 * open and leaves what it saw in locals, which are checked after the dialog has closed. Where a
 * dialog is expected to report an error, the answer to the message box is queued beforehand and
 * the box's text is compared later. The first three dialogs work over the fixture's design and a
 * global configuration, while string selection needs only the Qt application. The pattern matching
 * behind the latter is also tested directly, without a window.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "platform/StringTable.h"

#include <QWidget>

namespace seltest {
namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// An id that is not in the table gives an empty string.
std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// The dialogs over the select tool's design, lengths in application units.
class SelToolDialogsTest : public SelToolTest {
protected:
    // The duplicate dialog keeps confirmed values from one instance to the next, so they are
    // forgotten here and again in TearDown. Otherwise the defaults a test sees would depend on the
    // tests run before it.
    void SetUp() override
    {
        SelToolTest::SetUp();
        design.selectTool = &tool;
        config.displayUnit = 4;
        SetConfigMgr(&config);
        DuplicateDlg::ForgetRemembered();
    }
    void TearDown() override
    {
        DuplicateDlg::ForgetRemembered();
        // The global pointer is cleared while the fixture's config member still exists.
        SetConfigMgr(nullptr);
        SelToolTest::TearDown();
    }
    // Selects without a mouse gesture, so the tool's selection state has to be brought up to date
    // by hand after the object is marked.
    void SelectBlock(const GenRect& box)
    {
        Block* block = Place("A", box);
        tool.SetObjectSelected(block, false, static_cast<DrawObj*>(nullptr));
        tool.UpdateSelectionState();
    }
    // The boxes gather over the whole test, so a loop that opens several dialogs has to look at
    // the last entry.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const auto& shown : boxes.Boxes())
            out.push_back(shown.request.text);
        return out;
    }

    ConfigMgr config;
};

// ---------------------------------------------------------------------------------------
// Duplicate.

TEST_F(SelToolDialogsTest, DuplicateRefusesCountsAndStepsItCannotUse)
{
    SelectBlock(GenRect(100, 100, 200, 200));
    // The message is a string table id; focus is the control that must hold the focus after the
    // refusal.
    struct Case {
        const char* columns;
        const char* rows;
        const char* xStep;
        int message;
        int focus;
    };
    // Each row spoils one field. A count of 0 or 501 gives 5029, and text that is no whole number,
    // or is missing, gives 5025. In the last row two steps of 400 already take the block from
    // 100-200 to 900-1000, as far as the workspace's edge, which gives 5028.
    const Case cases[] = {
        {"0", "1", "10", 5029, DuplicateDlg::kColumns},
        {"2", "501", "10", 5029, DuplicateDlg::kRows},
        {"2.5", "1", "10", 5025, DuplicateDlg::kColumns},
        {"", "1", "10", 5025, DuplicateDlg::kColumns},
        {"2", "1", "ten", 5025, DuplicateDlg::kXStep},
        {"3", "1", "400", 5028, DuplicateDlg::kXStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns + std::string("/") + c.rows + "/" + c.xStep);
        // No valid input gives -1, so a value stored in spite of the refusal would show.
        int columns = -1, rows = -1, dx = -1, dy = -1;
        bool focused = false;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            input.Type(DuplicateDlg::kColumns, c.columns);
            input.Type(DuplicateDlg::kRows, c.rows);
            input.Type(DuplicateDlg::kXStep, c.xStep);
            input.PressEnter();
            // Checked inside the script because the dialog's window has to be open for it. The
            // refused Enter leaves the dialog up, and the Escape that follows is what ends
            // RunModal with 0.
            focused = input.Dialog().GetWindow()->focusWidget() == input.Dialog().GetControl(c.focus);
            input.PressEscape();
        });
        DuplicateDlg dialog(&columns, &rows, &dx, &dy, nullptr);
        EXPECT_EQ(dialog.RunModal(), 0);
        EXPECT_EQ(Shown().back(), Text(c.message));
        EXPECT_TRUE(focused);
        EXPECT_EQ(columns, -1) << "nothing is stored";
    }
}

TEST_F(SelToolDialogsTest, DuplicateOffersTheGridFirstAndTheConfirmedValuesLater)
{
    // The fixture's own grid is replaced for this test by a real grid manager, whose formatted
    // text supplies the expected first step.
    GridMngr grids;
    ASSERT_TRUE(grids.CreateDefaultGrids(false));
    design.grid = &grids;
    char gridText[GridMngr::kGridTextBufferSize] = "";
    ASSERT_TRUE(grids.FormatCurrentGrid(gridText, sizeof gridText));
    // Takes what stands before the first space and drops the rest. Without a space, find gives
    // npos and substr keeps the whole text.
    const std::string gridStep = std::string(gridText).substr(0, std::string(gridText).find(' '));
    SelectBlock(GenRect(100, 100, 200, 200));

    std::vector<std::string> first;
    std::vector<std::string> second;
    // Reads the fields in the order columns, rows, x step, y step, the order of the expected lists
    // below.
    const auto fields = [](DialogInput& input) {
        ADialog& d = input.Dialog();
        return std::vector<std::string>{d.GetItemTextString(DuplicateDlg::kColumns),
                                        d.GetItemTextString(DuplicateDlg::kRows),
                                        d.GetItemTextString(DuplicateDlg::kXStep),
                                        d.GetItemTextString(DuplicateDlg::kYStep)};
    };
    int columns = 0, rows = 0, dx = 0, dy = 0;
    {
        // The braces end the first driver and dialog before the second pair is made, so only what
        // was confirmed can carry over.
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            first = fields(input);
            input.Type(DuplicateDlg::kColumns, "3");
            input.Type(DuplicateDlg::kRows, "2");
            input.Type(DuplicateDlg::kYStep, "50");
            input.Type(DuplicateDlg::kXStep, "100");
            input.PressEnter();
        });
        DuplicateDlg dialog(&columns, &rows, &dx, &dy, nullptr);
        EXPECT_EQ(dialog.RunModal(), 1);
    }
    // A first opening offers two columns, one row, the grid step across and no step down.
    EXPECT_EQ(first, (std::vector<std::string>{"2", "1", gridStep, "0"}));
    EXPECT_EQ(std::vector<int>({columns, rows, dx, dy}), std::vector<int>({3, 2, 100, 50}));
    {
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            second = fields(input);
            input.PressEscape();
        });
        DuplicateDlg dialog(&columns, &rows, &dx, &dy, nullptr);
        EXPECT_EQ(dialog.RunModal(), 0);
    }
    EXPECT_EQ(second, (std::vector<std::string>{"3", "2", "100", "50"}));
    // The grid manager is a local, so the design gets the fixture's grid back before it goes.
    design.grid = &grid;
}

// ---------------------------------------------------------------------------------------
// Align.

TEST_F(SelToolDialogsTest, AlignWithoutAMarkerOffersOnlySnapping)
{
    // Each output starts at the opposite of what is expected, and the length at 7 instead of 0, so
    // the test fails if the dialog leaves any of them unwritten.
    bool byX = true, byY = true, gap = true, snap = false;
    int length = 7;
    ScriptedModalDriver driver;
    // These start as true, so a script that never ran would fail the check below.
    bool enabled[3] = {true, true, true};
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        enabled[0] = d.IsItemEnabled(AlignDlg::kByX);
        enabled[1] = d.IsItemEnabled(AlignDlg::kByY);
        enabled[2] = d.IsItemEnabled(AlignDlg::kEqualGap);
        EXPECT_EQ(d.IsButtonChecked(AlignDlg::kSnap), 1);
        input.PressEnter();
    });
    AlignDlg dialog(&byX, &byY, &gap, &length, &snap);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_FALSE(enabled[0] || enabled[1] || enabled[2]);
    EXPECT_TRUE(snap);
    EXPECT_FALSE(byX || byY || gap);
    EXPECT_EQ(length, 0);
}

TEST_F(SelToolDialogsTest, AlignKeepsTheDialogOpenForAGapBeyondTheSmallerWorkspaceSide)
{
    // With the reference marker shown the alignment choices are open, in contrast to the test
    // before.
    tool.refMarker.SetShown(true);
    bool byX = false, byY = false, gap = false, snap = true;
    int length = 0;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    bool gapEnabledBefore = true;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.IsButtonChecked(AlignDlg::kByX), 1);
        // The length field stays disabled until equal gaps are chosen, so it is sampled before
        // that click.
        gapEnabledBefore = d.IsItemEnabled(AlignDlg::kGap);
        // Aligning by Y replaces the initial choice of X, as the results below show: byY is true
        // and byX false.
        input.Click(AlignDlg::kByY);
        input.Click(AlignDlg::kEqualGap);
        // The workspace is 1000 units on its smaller side, so 1001 is one too many. The later 1000
        // is accepted with the blanks around it.
        input.Type(AlignDlg::kGap, "1001");
        input.PressEnter();
        // The refused Enter leaves the dialog open with the focus on the field at fault, so the
        // same script can correct it and press Enter again.
        EXPECT_EQ(d.GetWindow()->focusWidget(), d.GetControl(AlignDlg::kGap));
        input.Type(AlignDlg::kGap, " 1000 ");
        input.PressEnter();
    });
    AlignDlg dialog(&byX, &byY, &gap, &length, &snap);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_FALSE(gapEnabledBefore);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The report has to name both the field and the value that was refused.
    EXPECT_NE(boxes.Boxes()[0].request.text.find("Spacing"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("1001"), std::string::npos);
    EXPECT_TRUE(byY);
    EXPECT_FALSE(byX);
    EXPECT_TRUE(gap);
    EXPECT_EQ(length, 1000);
    EXPECT_FALSE(snap);
}

// ---------------------------------------------------------------------------------------
// Jump.

TEST_F(SelToolDialogsTest, JumpTakesTheWorkspaceBorderAndRefusesOneUnitBeyond)
{
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ScriptedModalDriver driver;
    // Only X is typed again after the refusal; the 500 in Y stays in its field and is used by the
    // second Enter.
    driver.Then([](DialogInput& input) {
        input.Type(JumpLocationDlg::kX, "1001");
        input.Type(JumpLocationDlg::kY, "500");
        input.PressEnter();
        input.Type(JumpLocationDlg::kX, "1000");
        input.PressEnter();
    });
    // The border in the middle of the view, where the pointer can go.
    view.Mapping().SetWorldWindow(GenRect(0, 0, 2000, 2000), false);
    JumpLocationDlg dialog(nullptr);
    // This design has no view manager: each OK reports it.
    EXPECT_ASSERTS(2, EXPECT_EQ(dialog.RunModal(), 0));
    // There is one text for two Enters, so the border value 1000 itself was not refused.
    EXPECT_EQ(Shown(), std::vector<std::string>{Text(JumpLocationDlg::kMessageOutside)});
    GenPoint at;
    // RunModal gives 0 here even though the jump is made, so the pointer's position is what proves
    // it.
    ACursor::GetCursorLocation(&at);
    EXPECT_EQ(at, GenPoint(1000, 500));
}

TEST_F(SelToolDialogsTest, JumpOnTheAlternateGridCountsFromTheGridOrigin)
{
    GridMngr grids;
    ASSERT_TRUE(grids.CreateDefaultGrids(false));
    // The origin lies off zero on both axes and by different amounts, so a missing or swapped
    // offset would show in the result.
    grids.SetOrigin(GenPoint(100, 200));
    design.grid = &grids;
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(JumpLocationDlg::kX, "300");
        input.Type(JumpLocationDlg::kY, "300");
        input.PressEnter();
    });
    // Switches to the alternate grid before the dialog is built.
    grids.UsePrimaryGrid(false);
    JumpLocationDlg dialog(nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(dialog.RunModal(), 0));
    GenPoint at;
    ACursor::GetCursorLocation(&at);
    // The typed 300 and 300 count from the origin (100, 200), which gives 400 and 500.
    EXPECT_EQ(at, GenPoint(400, 500));
    design.grid = &grid;
}

// ---------------------------------------------------------------------------------------
// String selection.

TEST(SelectStringsPatternTest, PatternsChooseTheirItems)
{
    // The matches below are positions in this list.
    const std::vector<std::string> items{"C1", "R1", "R10", "R11", "R2", "R5", "r7"};
    struct Case {
        const char* pattern;
        std::vector<int> matches;
        bool closes;
    };
    // A star also stands for no characters, so "R1*" takes R1 itself, while "?" stands for exactly
    // one and "R?" leaves R10 out. Blanks around a pattern are dropped and its letters are raised
    // to capitals, but the items are compared as they are: "r5" finds R5, and neither "R7" nor
    // "r7" finds r7. Only a pattern without wildcards that finds its item closes the dialog.
    const Case cases[] = {
        {"R1*", {1, 2, 3}, false},
        {"R?", {1, 4, 5}, false},
        {"R5", {5}, true},
        {"r5", {5}, true},
        {" r5 ", {5}, true},
        {"*", {0, 1, 2, 3, 4, 5, 6}, false},
        {"R7", {}, false},
        {"r7", {}, false},
        {"", {}, false},
        {"??", {0, 1, 4, 5, 6}, false},  // every character of r7 is read as "?"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const tools::PatternChoice choice = tools::MatchPattern(items, c.pattern);
        EXPECT_EQ(choice.matches, c.matches);
        EXPECT_EQ(choice.closes, c.closes);
    }
}

// Needs no design or tool, only the Qt application for the widgets.
class SelectStringsDlgTest : public testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApplication(); }

    // Fill preselected before calling this. The items go in unsorted, yet the list shows them in
    // order, so scripts address C1 as row 0 and R1 as row 1. The selection is read back into
    // chosen whatever the dialog returned.
    int Run(ScriptedModalDriver::Script script)
    {
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        SelectStringsDlg dialog(nullptr);
        dialog.SetItems({"R2", "R1", "R10", "R5", "C1"});
        dialog.SetSelection(preselected);
        const int result = dialog.RunModal();
        dialog.GetSelection(&chosen);
        return result;
    }
    // Gathers the texts of the selected rows in list order.
    std::vector<std::string> Selected(ADialog& d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.ListGetCount(SelectStringsDlg::kList); ++i)
            if (d.ListGetSel(SelectStringsDlg::kList, i)) {
                std::string text;
                d.ListGetTextString(SelectStringsDlg::kList, i, text);
                out.push_back(text);
            }
        return out;
    }

    testsupport::ScriptedMessageBox boxes;
    std::vector<std::string> preselected;
    std::vector<std::string> chosen;
};

TEST_F(SelectStringsDlgTest, AnExactPatternClosesWithTheMatchedItemWhereverTheCaretIs)
{
    const int result = Run([&](DialogInput& input) {
        input.Choose(SelectStringsDlg::kList, 0);  // the caret on C1
        // Clears the row just chosen, so R5 can reach the result only through the pattern and C1
        // would appear if the caret's row were taken.
        input.Click(SelectStringsDlg::kSelectNone);
        input.Type(SelectStringsDlg::kPattern, "r5");
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, std::vector<std::string>{"R5"});
}

TEST_F(SelectStringsDlgTest, AStarPatternSelectsAndStaysOpenThenOkTakesTheSelection)
{
    std::vector<std::string> afterPattern;
    // The first Enter applies the pattern and the second accepts the selection it made.
    const int result = Run([&](DialogInput& input) {
        input.Type(SelectStringsDlg::kPattern, "R1*");
        input.PressEnter();
        afterPattern = Selected(input.Dialog());
        input.PressEnter();
    });
    EXPECT_EQ(afterPattern, (std::vector<std::string>{"R1", "R10"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, (std::vector<std::string>{"R1", "R10"}));
}

TEST_F(SelectStringsDlgTest, NoMatchIsReportedAndThePreselectionIsShown)
{
    // X9 is not among the items; it is left out without a message, and only R2 shows as selected.
    preselected = {"R2", "X9"};
    std::vector<std::string> shown;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    const int result = Run([&](DialogInput& input) {
        shown = Selected(input.Dialog());
        input.Click(SelectStringsDlg::kSelectNone);
        // Nothing fits this pattern, so Enter brings up the message and the dialog stays open
        // until Escape.
        input.Type(SelectStringsDlg::kPattern, "Q?");
        input.PressEnter();
        input.PressEscape();
    });
    EXPECT_EQ(shown, std::vector<std::string>{"R2"});
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("Q?"), std::string::npos);
}

TEST_F(SelectStringsDlgTest, ADoubleClickChoosesOneItem)
{
    // Row 1 is R1 in the sorted list. The double click both selects it and closes the dialog, with
    // no Enter.
    const int result = Run([&](DialogInput& input) { input.DoubleClick(SelectStringsDlg::kList, 1); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, std::vector<std::string>{"R1"});
}

}  // namespace
}  // namespace seltest
