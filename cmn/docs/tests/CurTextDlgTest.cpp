/*
 * Drives the current-text-style dialog through scripted input and checks the list, the buttons,
 * the message boxes and the styles left behind. Scripts are consumed in the order dialogs open: a
 * click that opens a second dialog runs the next script to its end before the first script goes
 * on. Checks after such a click therefore see the result of the inner dialog. List positions in
 * the tests depend on the sort order, which shifts whenever a style is added, deleted or made
 * current.
 */
#include "cmn/docs/CurTextDlg.h"

#include "cmn/docs/TextStyleDlg.h"
#include "cmn/docs/tests/TextStyleDialogFixture.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/tools/AttrPropertyDlg.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;

// Control ids of the dialog. The add dialog's list of model styles answers to kList as well.
constexpr int kList = 1108;
constexpr int kCurrent = 1308;
constexpr int kAdd = 1145;
constexpr int kDelete = 1146;
constexpr int kEdit = 1147;
constexpr int kRename = 1148;
constexpr int kUseStroke = 1582;
constexpr int kUseTrueType = 1583;
constexpr int kSelectAll = 1594;
constexpr int kSelectNone = 1595;
constexpr int kPurge = 1945;
constexpr int kMerge = 2023;

// The list's texts in display order, each with its two-character prefix: an asterisk and a blank
// for the current style, two blanks for the others.
std::vector<std::string> Entries(ADialog& dialog)
{
    std::vector<std::string> entries;
    for (int i = 0; i < dialog.ListGetCount(kList); ++i) {
        std::string entry;
        dialog.ListGetTextString(kList, i, entry);
        entries.push_back(entry);
    }
    return entries;
}

// Positions of the selected entries in ascending order, so a test can compare them with a plain
// list.
std::vector<int> Selected(ADialog& dialog)
{
    std::vector<int> selected;
    for (int i = 0; i < dialog.ListGetCount(kList); ++i)
        if (dialog.ListGetSel(kList, i))
            selected.push_back(i);
    return selected;
}

// Selects exactly the entries, as the user's clicks do.
void SelectOnly(DialogInput& input, std::initializer_list<int> indexes)
{
    ADialog& d = input.Dialog();
    input.Click(kSelectNone);
    for (const int index : indexes)
        d.ListSetSel(kList, true, index);
    // Sent once by hand after the whole selection is set, so the dialog reacts to the final
    // selection and not to each step towards it.
    d.OnControl(kList, win::LBN_SELCHANGE, 0);
}

// Stands in for the selection tool: a test fills the vector with the objects the dialog should
// find selected. The other answers are fixed.
class SelectionStandIn : public model::SelectToolLinks {
public:
    std::vector<DrawObj*> GetSelection(SelectTool*) override { return selection; }
    bool IsSelected(const DrawObj*) override { return false; }
    GenPoint GetAnchorPoint() override { return {}; }
    bool AllSelectedHaveLayer() override { return true; }
    bool ApplyToSelection(const DrawObj*) override { return false; }

    std::vector<DrawObj*> selection;
};

// Lets a test choose which tool the dialog takes as current; 0 is the neutral start value.
class ToolState : public AttrPropertyDlg::EditingState {
public:
    bool SelectionHasOwnedParts() override { return false; }
    int CurrentToolKind() override { return toolKind; }
    int toolKind = 0;
};

class CurTextDlgTest : public docstest::TextStyleDialogFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since it supplies the styles that alpha joins. With alpha
        // the list has five entries, and PLAIN is the current one.
        TextStyleDialogFixture::SetUp();
        Add("alpha", nullptr, false, false);
        ASSERT_TRUE(styles.SetCurrentStyleByName("PLAIN"));
        // Cleared last, so the tests count only the changes made through the dialog.
        design.modifiedCount = 0;
    }

    // Runs the current-text-style dialog with the scripts (its own first); its result.
    int Run(std::initializer_list<ScriptedModalDriver::Script> scripts)
    {
        // The driver must exist before RunModal and outlast it, because its scripts are what close
        // the dialogs.
        ScriptedModalDriver driver;
        for (const auto& script : scripts)
            driver.Then(script);
        CurTextDlg dialog(nullptr);
        return dialog.RunModal();
    }

    std::string CurrentName() { return styles.GetCurrentStyle()->GetNameText(); }
};

// Follows the current style through four runs: OK on another style, OK on the same one, a
// double-click and a cancel. Only the two that really change the style raise the modified count,
// to 1 and then to 2.
TEST_F(CurTextDlgTest, ListsDefaultStylesFirstMarksTheCurrentOneAndOkMakesTheSelectionCurrent)
{
    // Sorted as the list sorts: the current style's mark sorts after the blanks.
    const std::vector<std::string> expected = {"  (DefAuLT)", "  alpha", "  Default text style", "  TT", "* PLAIN"};
    EXPECT_EQ(Run({[&](DialogInput& input) {
                  ADialog& d = input.Dialog();
                  EXPECT_EQ(Entries(d), expected);
                  // The current style is also the one selected on opening; its mark puts it last,
                  // at position 4.
                  EXPECT_EQ(Selected(d), std::vector<int>{4});
                  EXPECT_EQ(d.GetItemTextString(kCurrent), "PLAIN");
                  SelectOnly(input, {3});
                  input.PressEnter();
              }}),
              win::IDOK);
    EXPECT_EQ(CurrentName(), "TT");
    EXPECT_EQ(design.modifiedCount, 1);

    // OK on the current style leaves the design unmodified.
    EXPECT_EQ(Run({[](DialogInput& input) { input.PressEnter(); }}), win::IDOK);
    EXPECT_EQ(CurrentName(), "TT");
    EXPECT_EQ(design.modifiedCount, 1);

    // Double-clicking one style acts as OK.
    EXPECT_EQ(Run({[](DialogInput& input) {
                  // The list's double-click notification with PLAIN selected.
                  SelectOnly(input, {3});
                  // TT is current by now and has moved to the end with its mark, so position 3
                  // holds PLAIN.
                  input.Dialog().OnControl(kList, win::LBN_DBLCLK, 0);
              }}),
              win::IDOK);
    EXPECT_EQ(CurrentName(), "PLAIN");
    EXPECT_EQ(design.modifiedCount, 2);

    EXPECT_EQ(Run({[](DialogInput& input) {
                  // Selecting alpha and then pressing Escape must leave PLAIN current.
                  SelectOnly(input, {1});
                  input.PressEscape();
              }}),
              win::IDCANCEL);
    EXPECT_EQ(CurrentName(), "PLAIN");
}

// Runs the dialog once for each combination of list selection, current tool and selected object,
// and compares the states of the buttons. Edit, delete and rename need exactly one style; purge
// does not depend on the list selection.
TEST_F(CurTextDlgTest, ButtonsFollowTheSelectionAndTextEditingBlocksDeleting)
{
    SelectionStandIn selectTool;
    model::Editing().selectTool = &selectTool;
    ToolState tool;
    AttrPropertyDlg::EditingState* previous = AttrPropertyDlg::SetEditingState(&tool);
    docstest::StyledObj freeText(nullptr, VaskoObj::kVaskoText);
    docstest::StyledObj otherObject(nullptr, VaskoObj::kDrawObj);

    struct Case {
        std::vector<int> selection;
        int toolKind;
        DrawObj* selected;
        bool edit, remove, rename, purge;
    };
    // A text tool or a selected free text turns off delete and purge but leaves edit and rename.
    // The parenthesized style can be edited but neither deleted nor renamed.
    const Case kCases[] = {
        {{1}, 0, nullptr, true, true, true, true},          // alpha
        {{0}, 0, nullptr, true, false, false, true},        // (DefAuLT)
        {{1, 3}, 0, nullptr, false, false, false, true},    // two styles
        {{}, 0, nullptr, false, false, false, true},
        {{1}, 10, nullptr, true, false, true, false},       // a text tool is current
        {{1}, 35, nullptr, true, true, true, true},
        {{1}, 0, &freeText, true, false, true, false},      // a free text is selected
        {{1}, 0, &otherObject, true, true, true, true},
    };
    for (const Case& c : kCases) {
        tool.toolKind = c.toolKind;
        selectTool.selection.clear();
        if (c.selected)
            selectTool.selection.push_back(c.selected);
        // The tool and the object are set before the dialog opens, so each case gets a fresh
        // dialog that finds them in place.
        Run({[&](DialogInput& input) {
            ADialog& d = input.Dialog();
            input.Click(kSelectNone);
            for (const int index : c.selection)
                d.ListSetSel(kList, true, index);
            d.OnControl(kList, win::LBN_SELCHANGE, 0);
            EXPECT_EQ(d.IsItemEnabled(kEdit), c.edit) << c.selection.size() << " " << c.toolKind;
            EXPECT_EQ(d.IsItemEnabled(kDelete), c.remove) << c.selection.size() << " " << c.toolKind;
            EXPECT_EQ(d.IsItemEnabled(kRename), c.rename) << c.selection.size() << " " << c.toolKind;
            EXPECT_EQ(d.IsItemEnabled(kPurge), c.purge) << c.selection.size() << " " << c.toolKind;
            EXPECT_TRUE(d.IsItemEnabled(kAdd));
            EXPECT_TRUE(d.IsItemEnabled(kUseStroke));
            EXPECT_TRUE(d.IsItemEnabled(kUseTrueType));
            // One selected style or two, merge stays disabled in all these cases.
            EXPECT_FALSE(d.IsItemEnabled(kMerge));
            input.PressEscape();
        }});
    }
    // Select all selects every entry.
    Run({[](DialogInput& input) {
        input.Click(kSelectAll);
        EXPECT_EQ(Selected(input.Dialog()).size(), 5u);
        input.PressEscape();
    }});
    // The checks above are EXPECTs, which do not leave the test, so a failing case still reaches
    // these two lines and no dangling pointer stays behind.
    AttrPropertyDlg::SetEditingState(previous);
    model::Editing().selectTool = nullptr;
}

TEST_F(CurTextDlgTest, DeleteRemovesAnUnusedStyleAfterTheQuestionAndRefusesAUsedOne)
{
    // Gives TT an object that uses it, which is what makes its deletion fail below.
    Use(Style("TT"));
    testsupport::ScriptedMessageBox boxes;
    // The answers are used in order: No and Yes to the question about alpha, Yes to the one about
    // TT, and Ok to the refusal that follows.
    boxes.Answer(MessageBoxChoice::No).Answer(MessageBoxChoice::Yes).Answer(MessageBoxChoice::Yes).Answer(
        MessageBoxChoice::Ok);
    Run({[](DialogInput& input) {
        ADialog& d = input.Dialog();
        SelectOnly(input, {1});  // alpha
        input.Click(kDelete);    // No
        EXPECT_EQ(d.ListGetCount(kList), 5);
        input.Click(kDelete);    // Yes
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"  (DefAuLT)", "  Default text style", "  TT", "* PLAIN"}));
        // With alpha gone TT has moved up from position 3 to 2.
        SelectOnly(input, {2});  // TT, which an object uses
        input.Click(kDelete);
        EXPECT_EQ(d.ListGetCount(kList), 4);
        input.PressEscape();
    }});
    ASSERT_EQ(boxes.Boxes().size(), 4u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("\"alpha\""), std::string::npos);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, 5043));
    // The fourth box is the refusal: whether a style is in use is reported after the user has said
    // Yes.
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[3].request.text, 5044));
    EXPECT_EQ(styles.FindByName("alpha"), nullptr);
    EXPECT_NE(styles.FindByName("TT"), nullptr);
    // Neither the declined question nor the refused deletion counts as a change, so one deletion
    // gives 1.
    EXPECT_EQ(design.modifiedCount, 1);
}

// The current style may be deleted when nothing uses it. The built-in style then takes its place,
// and its new mark moves it to the end of the list.
TEST_F(CurTextDlgTest, DeletingTheCurrentStyleShowsTheBuiltInStyleAsCurrent)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    Run({[](DialogInput& input) {
        ADialog& d = input.Dialog();
        SelectOnly(input, {4});  // PLAIN, the current style
        input.Click(kDelete);
        EXPECT_EQ(d.GetItemTextString(kCurrent), "Default text style");
        EXPECT_EQ(Entries(d), (std::vector<std::string>{"  (DefAuLT)", "  alpha", "  TT", "* Default text style"}));
        input.PressEscape();
    }});
    EXPECT_EQ(CurrentName(), "Default text style");
}

// Purging asks once for all styles. Of the five, alpha and PLAIN go, PLAIN even though it is
// current; TT stays because an object uses it, and the built-in style becomes current.
TEST_F(CurTextDlgTest, PurgeKeepsParenthesizedBuiltInAndUsedStyles)
{
    Use(Style("TT"));
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    Run({[](DialogInput& input) {
        input.Click(kPurge);
        EXPECT_EQ(Entries(input.Dialog()),
                  (std::vector<std::string>{"  (DefAuLT)", "  TT", "* Default text style"}));
        input.PressEscape();
    }});
    // Using at() makes a missing box throw and fail the test instead of reading past the end.
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes().at(0).request.text, 5401));
    EXPECT_EQ(styles.FindByName("alpha"), nullptr);
    EXPECT_EQ(styles.FindByName("PLAIN"), nullptr);
    EXPECT_NE(styles.FindByName("(DefAuLT)"), nullptr);
    EXPECT_GE(design.modifiedCount, 1);
}

// The second script answers the rename dialog during the click, so the entries are compared after
// the new name is in place. Being current, the style keeps its mark, its position 4 and its
// selection, and the label follows the new name.
TEST_F(CurTextDlgTest, RenameShowsTheNewNameSelectedAtTheSamePlace)
{
    Run({[](DialogInput& input) {
             ADialog& d = input.Dialog();
             SelectOnly(input, {4});  // PLAIN
             input.Click(kRename);
             EXPECT_EQ(Entries(d), (std::vector<std::string>{"  (DefAuLT)", "  alpha", "  Default text style", "  TT",
                                                             "* Plainer"}));
             EXPECT_EQ(Selected(d), std::vector<int>{4});
             EXPECT_EQ(d.GetItemTextString(kCurrent), "Plainer");
             input.PressEscape();
         },
         [](DialogInput& input) {
             EXPECT_EQ(input.Dialog().GetTemplateId(), RenameStyleDlg::kTemplateId);
             EXPECT_EQ(input.Dialog().GetItemTextString(1074), "PLAIN");
             input.Type(1074, "Plainer");
             input.PressEnter();
         }});
    EXPECT_NE(styles.FindByName("Plainer"), nullptr);
}

TEST_F(CurTextDlgTest, EditOpensTheSelectedStylesDialog)
{
    Run({[](DialogInput& input) {
             SelectOnly(input, {1});
             input.Click(kEdit);
             input.PressEscape();
         },
         [](DialogInput& input) {
             EXPECT_EQ(input.Dialog().GetTemplateId(), TextStyleDlg::kTemplateId);
             EXPECT_EQ(input.Dialog().GetItemTextString(1400), "alpha");
             input.Type(1080, "20");
             input.PressEnter();
         }});
    // The typed 20 is stored as 50800, that is 2540 application units for each unit typed.
    EXPECT_EQ(Style("alpha")->GetHeight(), 50800);
}

// Both buttons act on the whole selection. Styles that do not allow TrueType are passed over
// without stopping the others, as PLAIN shows.
TEST_F(CurTextDlgTest, StrokeAndTrueTypeButtonsSwitchTheSelectedStyles)
{
    TextStyle* allowed = Add("allowed", nullptr, true, false);
    Run({[](DialogInput& input) {
        input.Click(kSelectAll);
        input.Click(kUseTrueType);
        input.PressEscape();
    }});
    EXPECT_TRUE(allowed->IsTrueTypeUsed());
    EXPECT_TRUE(Style("TT")->IsTrueTypeUsed());
    EXPECT_FALSE(Style("PLAIN")->IsTrueTypeUsed());  // TrueType not allowed

    Run({[](DialogInput& input) {
        input.Click(kSelectAll);
        input.Click(kUseStroke);
        input.PressEscape();
    }});
    EXPECT_FALSE(allowed->IsTrueTypeUsed());
    EXPECT_FALSE(Style("TT")->IsTrueTypeUsed());
    // Switching to the stroke font clears only the use of TrueType; the permission stays, so the
    // style can be switched back.
    EXPECT_TRUE(Style("TT")->IsTrueTypeAllowed());

    // A style an object refuses stops the loop with a message.
    docstest::StyledObj* user = Use(Style("TT"));
    // This object accepts TT only while it does not use TrueType, so the switch is refused.
    user->accepts = [](const StyleObj* s) { return !static_cast<const TextStyle*>(s)->IsTrueTypeUsed(); };
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    Run({[](DialogInput& input) {
        // The list now has six entries, since the style named allowed sorts between the
        // parenthesized one and alpha; TT is therefore at 4 instead of 3.
        SelectOnly(input, {4});  // TT
        input.Click(kUseTrueType);
        input.PressEscape();
    }});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, 5142));
    // The refused switch has been undone: TT is still drawn with the stroke font.
    EXPECT_FALSE(Style("TT")->IsTrueTypeUsed());
}

// One click on add opens two dialogs in turn, first for the name and the model, then for the new
// style's properties. Cancelling the second does not take back the added style.
TEST_F(CurTextDlgTest, AddCopiesTheChosenStyleUnderTheTypedNameAndOpensItsDialog)
{
    Run({[](DialogInput& input) {
             input.Click(kAdd);
             EXPECT_EQ(Entries(input.Dialog())[2], "  Bold text");
             input.PressEscape();
         },
         [](DialogInput& input) {
             ADialog& d = input.Dialog();
             EXPECT_EQ(d.GetTemplateId(), AddTextDlg::kTemplateId);
             EXPECT_EQ(d.ListCaretText(kList), "* PLAIN");
             // Blanks at both ends and the leading asterisk are removed, so the name becomes Bold
             // text and cannot be mistaken for a marked entry.
             input.Type(1032, " *Bold text ");
             input.PressEnter();
         },
         [](DialogInput& input) {
             EXPECT_EQ(input.Dialog().GetTemplateId(), TextStyleDlg::kTemplateId);
             EXPECT_EQ(input.Dialog().GetItemTextString(1400), "Bold text");
             input.PressEscape();
         }});
    const TextStyle* added = Style("Bold text");
    ASSERT_NE(added, nullptr);
    // A style of its own, not the model under a second name; its face and height are copied.
    EXPECT_NE(added, Style("PLAIN"));
    EXPECT_STREQ(added->GetStrokeFont()->faceName, "LETTERS");
    EXPECT_EQ(added->GetHeight(), Style("PLAIN")->GetHeight());
}

// Both refusals keep the add dialog open for another try, and no style is created.
TEST_F(CurTextDlgTest, AddWithoutANameOrAModelSaysSoAndStaysOpen)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    const int before = styles.GetCount();
    Run({[](DialogInput& input) {
             input.Click(kAdd);
             input.PressEscape();
         },
         [](DialogInput& input) {
             ADialog& d = input.Dialog();
             // Nothing is left of this text once the asterisks and the blank are stripped, so it
             // counts as no name, and the focus returns to the name field.
             input.Type(1032, "** ");
             input.PressEnter();
             EXPECT_EQ(d.GetWindow()->focusWidget(), d.GetControl(1032));
             input.Type(1032, "Named");
             // A valid name with no entry chosen in the list isolates the second refusal, the
             // missing model.
             d.ListSetCurSel(kList, -1);
             input.PressEnter();
             input.PressEscape();
         }});
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, 5041));
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[1].request.text, 5040));
    EXPECT_EQ(styles.GetCount(), before);
}

// Records one run that adds Copy, deletes alpha and chooses Copy, then checks that the macro file
// holds the three commands in that order.
TEST_F(CurTextDlgTest, AddingDeletingAndChoosingAStyleAreRecordedAsMacroCommands)
{
    testsupport::TempDir folder;
    const std::string path = folder.File("_styles.mac");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Yes);
    ASSERT_TRUE(StartRecording(path.c_str()));
    Run({[](DialogInput& input) {
             input.Click(kAdd);
             SelectOnly(input, {1});  // alpha
             input.Click(kDelete);
             // Deleting alpha moved Copy up from position 2 to 1.
             SelectOnly(input, {1});  // Copy
             input.PressEnter();
         },
         [](DialogInput& input) {
             input.Type(1032, "Copy");
             input.PressEnter();
         },
         [](DialogInput& input) { input.PressEscape(); }});
    // Recording ends before the file is read back.
    StopRecording();
    EXPECT_EQ(CurrentName(), "Copy");
    const std::string recorded = testsupport::ReadFileBytes(path);
    const std::size_t added = recorded.find("TextStyles NewStyle=");
    ASSERT_NE(added, std::string::npos) << recorded;
    // Each value is searched from its command onwards. A command that was not found gives npos,
    // and a search from there finds nothing, so the checks below fail too.
    const std::size_t copy = recorded.find("Copy", added);
    const std::size_t model = recorded.find("ModelStyle=", added);
    const std::size_t deleted = recorded.find("TextStyles Delete=");
    const std::size_t current = recorded.find("TextStyles Current=");
    EXPECT_LT(copy, model) << recorded;
    EXPECT_NE(recorded.find("PLAIN", model), std::string::npos) << recorded;
    EXPECT_LT(model, deleted) << recorded;
    EXPECT_NE(recorded.find("alpha", deleted), std::string::npos) << recorded;
    EXPECT_LT(deleted, current) << recorded;
    EXPECT_NE(recorded.find("Copy", current), std::string::npos) << recorded;
}

// The attribute dialog's style button runs this dialog once it is installed.
class AttrStyleButtonTest : public CurTextDlgTest {
protected:
    void SetUp() override
    {
        // The styles come first, then the attribute registry, and last the link that lets the
        // attribute dialog open this one.
        CurTextDlgTest::SetUp();
        AttrReg::Initialize();
        CurTextDlg::InstallForAttrDialog();
    }
    void TearDown() override
    {
        // Undone in the reverse order, so the static runner is cleared before the registry and the
        // styles go away.
        AttrPropertyDlg::SetStyleDialogRunner(nullptr);
        AttrReg::Shutdown();
        CurTextDlgTest::TearDown();
    }
};

// Three scripts run here: the attribute dialog's own, and one for each of the two clicks on its
// style button. The first click is cancelled and leaves the combo at alpha; the second chooses
// PLAIN, which reaches the combo, the attribute and the design's current style.
TEST_F(AttrStyleButtonTest, TheCombosStyleOpensAsCurrentAndOkSelectsTheNewCurrentStyle)
{
    Attr attr;
    attr.SetName("NOTE");
    attr.SetValue("v");
    attr.SetVisibilityBits(1);
    attr.SetLayerId(3);
    // Differs from the design's current style PLAIN, so the dialog must take its current entry
    // from the combo to show alpha.
    attr.SetStyleId(Style("alpha")->id);
    std::string shownCurrent;
    std::string afterCancel;
    ScriptedModalDriver driver;
    driver
        .Then([&](DialogInput& input) {
            ADialog& d = input.Dialog();
            EXPECT_EQ(d.ComboSelectedText(1002), "alpha");
            input.Click(1137);  // cancelled
            afterCancel = d.ComboSelectedText(1002);
            input.Click(1137);  // PLAIN chosen
            EXPECT_EQ(d.ComboSelectedText(1002), "PLAIN");
            input.PressEnter();
        })
        .Then([&](DialogInput& input) {
            shownCurrent = input.Dialog().GetItemTextString(kCurrent);
            input.PressEscape();
        })
        .Then([](DialogInput& input) {
            // With alpha marked as current and sorted last, PLAIN is at position 2.
            SelectOnly(input, {2});  // PLAIN
            input.PressEnter();
        });
    AttrPropertyDlg dialog(&attr, true, 0, AttrPropertyDlg::kModeModify, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(shownCurrent, "alpha");
    EXPECT_EQ(afterCancel, "alpha");
    EXPECT_EQ(attr.styleId, Style("PLAIN")->id);
    EXPECT_EQ(CurrentName(), "PLAIN");
}

}  // namespace
