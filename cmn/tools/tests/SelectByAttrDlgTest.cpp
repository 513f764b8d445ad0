/*
 * Drives the dialog that finds rows by their attributes, from the rows handed to it to the names
 * it returns. The fixture fills four attribute lists whose names differ in letter case, and a test
 * adds them as rows, queues scripted input and then runs the dialog modally. The input has to be
 * queued before RunModal, since the script is what ends the dialog. Results come back through the
 * vector and the flag whose addresses the constructor takes.
 */
#include "cmn/tools/SelectByAttrDlg.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/tools/tests/AttrDialogFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

constexpr int kList = SelectByAttrDlg::kEntryList;

class SelectByAttrDlgTest : public attrtest::AttrDialogFixture {
protected:
    static void Add(AttrMgr& list, const char* name, const char* value)
    {
        list.Append(MakeAttr(name, value));
    }
    // Rows: N1 {Speed=Fast, Kind=clock}, N2 {SPEED=fast}, N3 {speed=Fast, Kind=data}, N4 none.
    void SetUp() override
    {
        AttrDialogFixture::SetUp();
        Add(n1, "Speed", "Fast");
        Add(n1, "Kind", "clock");
        Add(n2, "SPEED", "fast");
        Add(n3, "speed", "Fast");
        Add(n3, "Kind", "data");
    }
    // N4 has an empty list and N5 has none at all; both are accepted as rows, and neither may turn
    // up in a result.
    void AddRows(SelectByAttrDlg& dialog)
    {
        EXPECT_TRUE(dialog.AddAttributeSource("N1", &n1));
        EXPECT_TRUE(dialog.AddAttributeSource("N2", &n2));
        EXPECT_TRUE(dialog.AddAttributeSource("N3", &n3));
        EXPECT_TRUE(dialog.AddAttributeSource("N4", &n4));
        EXPECT_TRUE(dialog.AddAttributeSource("N5", nullptr));
    }
    AttrMgr n1, n2, n3, n4;
};

TEST(SelectByAttrDlgLines, ValuesAreCutAndCarriageReturnsEndTheLine)
{
    // The limit is 40 characters of value: 40 stay whole, 41 become 40 and dots. A value that is
    // both too long and ended by a carriage return gets the dots once, and an empty name drops the
    // equals sign too.
    struct Case {
        const char* name;
        std::string value;
        std::string line;
    };
    const Case kCases[] = {
        {"Speed", "Fast", "Speed=Fast"},
        {"Note", "one\rtwo", "Note=one..."},
        {"Note", std::string(40, 'x'), "Note=" + std::string(40, 'x')},
        {"Note", std::string(41, 'x'), "Note=" + std::string(40, 'x') + "..."},
        {"Note", std::string(45, 'x') + "\r", "Note=" + std::string(40, 'x') + "..."},
        {"", "a\rb", "a..."},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(SelectByAttrDlg::DisplayLine(c.name, c.value), c.line) << c.value;
}

TEST_F(SelectByAttrDlgTest, NamesMergeWithoutCaseAndAnyValueSelectsEveryRowThatHasThem)
{
    std::vector<std::string> result;
    bool replace = false;
    SelectByAttrDlg dialog(&result, &replace, nullptr);
    AddRows(dialog);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        // The check box starts on although the caller's flag is false, so the flag's starting
        // value is not what the box shows.
        EXPECT_EQ(d.IsButtonChecked(SelectByAttrDlg::kReplaceCheck), 1);
        // The five attributes fall into two names, Kind and Speed. Kind is listed first although
        // Speed was added first.
        ASSERT_EQ(d.ListGetCount(kList), 2);
        std::string first, second;
        d.ListGetTextString(kList, 0, first);
        d.ListGetTextString(kList, 1, second);
        EXPECT_EQ(first, "Kind=<Any Value>");
        EXPECT_EQ(second, "Speed=<Any Value>");  // the letter case met first
        input.Choose(kList, 1);
        input.PressEnter();
    });
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(result, (std::vector<std::string>{"N1", "N2", "N3"}));
    EXPECT_TRUE(replace);
}

TEST_F(SelectByAttrDlgTest, ARequiredValueComparesWithCaseAndSelectionsSurviveTheValueDialog)
{
    std::vector<std::string> result;
    bool replace = false;
    SelectByAttrDlg dialog(&result, &replace, nullptr);
    AddRows(dialog);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Click(SelectByAttrDlg::kSelectAll);
        input.Choose(kList, 1);  // the caret on Speed, both rows still selected
        input.Dialog().ListSetSel(kList, true, 0);
        // The click opens the value dialog, which the second script answers before the click
        // returns, so the lines below already see the new value.
        input.Click(SelectByAttrDlg::kChangeValue);
        EXPECT_EQ(input.Dialog().ListGetSelCount(kList), 2);
        std::string line;
        input.Dialog().ListGetTextString(kList, 1, line);
        EXPECT_EQ(line, "Speed=Fast");
        // The box starts checked, so one click clears it and the flag must come back false.
        input.Click(SelectByAttrDlg::kReplaceCheck);
        input.PressEnter();
    });
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(ChangeValueDlg::kNameStatic), "Speed");
        // Values are kept apart by case: N1 and N3 share Fast, N2 adds fast, and the entry for any
        // value makes three.
        ASSERT_EQ(d.ListGetCount(ChangeValueDlg::kValueList), 3);  // any, Fast, fast
        EXPECT_EQ(d.ListCaretText(ChangeValueDlg::kValueList), "<Any Value>");
        input.Choose(ChangeValueDlg::kValueList, 1);
        input.PressEnter();
    });
    EXPECT_EQ(dialog.RunModal(), 1);
    // N2's "fast" differs in case only; N3 has Speed=Fast but Kind=data matches any value.
    EXPECT_EQ(result, (std::vector<std::string>{"N1", "N3"}));
    EXPECT_FALSE(replace);
}

TEST_F(SelectByAttrDlgTest, NothingSelectedGivesAnEmptyResultAndCancelClearsTheFlag)
{
    std::vector<std::string> result;
    // Starts true so that the false after the cancelled run is a visible change.
    bool replace = true;
    {
        SelectByAttrDlg dialog(&result, &replace, nullptr);
        AddRows(dialog);
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            input.Click(SelectByAttrDlg::kSelectAll);
            input.Click(SelectByAttrDlg::kDeselectAll);
            input.PressEnter();
        });
        // Confirming with no row selected still returns 1; the empty result alone tells the caller
        // that nothing was chosen.
        EXPECT_EQ(dialog.RunModal(), 1);
    }
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(replace);

    SelectByAttrDlg dialog(&result, &replace, nullptr);
    AddRows(dialog);
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        // A row is chosen before Escape, so the empty result comes from the cancel and not from a
        // lack of choice.
        input.Choose(kList, 0);
        input.PressEscape();
    });
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(replace);
}

}  // namespace
