/*
 * Plays scripted input into the small template dialogs and checks what they hand back, after a
 * table of ValidateName's limits that needs no window. A script is queued on a ScriptedModalDriver
 * before RunModal, and the results are read once RunModal has returned. Where input should be
 * refused, answers to the message boxes are queued first and the box ids compared in order
 * afterwards. The last tests create a template on disk, because their dialogs show the state of an
 * open group or item.
 */
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TemplateDialogs.h"
#include "cmn/templates/tests/EditorFixture.h"
#include "testsupport/AssertCapture.h"
#include "platform/Desktop.h"
#include "platform/StringTable.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace templates;
using namespace templatetest;
using framework::DialogInput;
using Choice = platform::MessageBoxChoice;

namespace {

// The rows sit on both sides of a limit: 31 characters pass and 32 fail for a group, 20 pass and
// 21 fail for a text style. Blanks separate the kinds too: a group takes blanks and tabs, a layer
// clearance takes blanks but no tab, and a text style or net rule refuses a blank.
TEST(TemplateNameRules, EachKindHasItsLengthAndCharacters)
{
    struct Case {
        int kind;
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {kGroupKind, std::string(31, 'g'), true},
        {kGroupKind, "a group with blanks\tand tab", true},
        {kGroupKind, std::string(32, 'g'), false},
        {kGroupKind, "", false},
        {kTextStyleItem, std::string(20, 's'), true},
        {kTextStyleItem, std::string(21, 's'), false},
        {kTextStyleItem, "two words", false},
        {kLayerClearanceItem, "Top layer 1", true},
        {kLayerClearanceItem, "tab\there", false},
        {kLayerClearanceItem, std::string(31, 'l'), false},
        {kItem18, "with blank", true},
        {kNetRulesItem, std::string(30, 'n'), true},
        {kNetRulesItem, "N 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateName(c.kind, c.name), c.valid) << c.kind << " \"" << c.name << "\"";
    // A section kind is not a valid argument here: the call must raise exactly one assertion and
    // still answer false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(ValidateName(kNetRulesSection, "x")));
}

class TemplateDialogsTest : public testing::Test {
protected:
    TemplateDialogsTest()
    {
        testsupport::EnsureQtApplication();
        SetConfigMgr(&config);
    }
    // The registered pointer refers to a member, so it is cleared in the destructor's body, before
    // config itself is destroyed.
    ~TemplateDialogsTest() override { SetConfigMgr(nullptr); }

    ConfigMgr config;
};

TEST_F(TemplateDialogsTest, NameDialogTrimsChecksAndUpperCasesNetNames)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetItemTextString(EnterNameDlg::kNameEdit), "old");
        input.Type(EnterNameDlg::kNameEdit, "two words");
        input.Click(1);
        // The refused OK leaves the dialog modal, which is what lets the same script type a second
        // name.
        EXPECT_EQ(input.Dialog().GetMode(), ADialog::kModal);
        input.Type(EnterNameDlg::kNameEdit, "  gnd  ");
        input.Click(1);
    });
    std::string name = "old";
    // The string behind the pointer is both the text first shown and the place the result is
    // written to. The typed "  gnd  " reaches it as "GND", trimmed at both ends and upper-cased.
    EnterNameDlg dialog("Net", &name, 30, kNetRulesItem, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(name, "GND");
    EXPECT_EQ(BoxIds(boxes), std::vector<int>{5923});

    // A clearance name keeps its case and its blanks; Cancel empties the name.
    driver.Then([](DialogInput& input) {
        input.Type(EnterNameDlg::kNameEdit, "Top Layer");
        input.Click(1);
    });
    EnterNameDlg clearance("Layer", &name, 30, kLayerClearanceItem, nullptr);
    clearance.RunModal();
    EXPECT_EQ(name, "Top Layer");
    driver.ThenCancel();
    EnterNameDlg cancelled("Layer", &name, 30, kLayerClearanceItem, nullptr);
    // Cancel does not leave the caller's text alone: name held "Top Layer" and is empty
    // afterwards, so a caller must look at the 0 before using it.
    EXPECT_EQ(cancelled.RunModal(), 0);
    EXPECT_EQ(name, "");
}

// The prompt the name dialog shows as its title is shown whole, the longest included.
TEST_F(TemplateDialogsTest, NameDialogIsWideEnoughForItsPrompt)
{
    const std::string prompt = *platform::FindString(19035);
    framework::ScriptedModalDriver driver;
    driver.Then([&prompt](DialogInput& input) {
        win::RECT frame{};
        ASSERT_TRUE(input.Dialog().GetDialogRect(&frame));
        EXPECT_GE(frame.right - frame.left, platform::WindowWidthForTitle(prompt)) << prompt;
        input.Click(2);
    });
    std::string name = "Top";
    EnterNameDlg dialog(prompt, &name, 30, kLayerClearanceItem, nullptr);
    dialog.RunModal();
}

TEST_F(TemplateDialogsTest, ClassPairNamesMustFitOneElementName)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok).Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(EnterClassClassNameDlg::kFirstEdit, "bad name");
        input.Click(1);
        input.Type(EnterClassClassNameDlg::kFirstEdit, std::string(15, 'A').c_str());
        input.Type(EnterClassClassNameDlg::kSecondEdit, std::string(16, 'B').c_str());
        input.Click(1);
        EXPECT_TRUE(input.Dialog().ItemHasFocus(EnterClassClassNameDlg::kSecondEdit) ||
                    input.Dialog().GetMode() == ADialog::kModal);
        input.Type(EnterClassClassNameDlg::kSecondEdit, std::string(15, 'B').c_str());
        input.Click(1);
    });
    std::string first = "x";
    std::string second = "y";
    EnterClassClassNameDlg dialog(&first, &second, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    // The ids follow the order of the clicks: 5084 for the blank in the first name, 5935 for 15
    // letters paired with 16. The pair of 15 and 15 then passes without a box.
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5084, 5935}));
    EXPECT_EQ(first, std::string(15, 'A'));
    EXPECT_EQ(second, std::string(15, 'B'));
}

TEST_F(TemplateDialogsTest, OverwriteBoxAnswersByButtonAndStopsWhenClosed)
{
    // Each pair is a button id and the answer it must give. RunModal returns 1 for all four, id 2
    // included, so the caller has to tell them apart by GetAnswer.
    const std::pair<int, int> cases[] = {{TechnologyItemOverwriteBox::kNoButton, 1},
                                         {TechnologyItemOverwriteBox::kYesButton, 2},
                                         {TechnologyItemOverwriteBox::kYesToAllButton, 3},
                                         {2, 0}};
    for (const auto& [button, answer] : cases) {
        framework::ScriptedModalDriver driver;
        // The init capture copies button, as a structured binding cannot be captured by name
        // before C++20.
        driver.Then([button = button](DialogInput& input) {
            // The question appears as it was passed, its %s still in place, so filling in a name
            // is not the box's work.
            EXPECT_EQ(input.Dialog().GetItemTextString(TechnologyItemOverwriteBox::kQuestion), "Replace \"%s\"?");
            input.Click(button);
        });
        TechnologyItemOverwriteBox box("Replace \"%s\"?", nullptr);
        EXPECT_EQ(box.RunModal(), 1);
        EXPECT_EQ(box.GetAnswer(), answer) << button;
    }
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) { input.Close(); });
    TechnologyItemOverwriteBox box("?", nullptr);
    box.RunModal();
    EXPECT_EQ(box.GetAnswer(), 0);
}

TEST_F(TemplateDialogsTest, ClearancesKeepUntouchedValuesAndRefuseZero)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        // A clearance of -1 shows as an empty edit, and left untouched it comes back as -1.
        EXPECT_EQ(input.Dialog().GetItemTextString(LayerClearanceDlg::kFirstEdit + 5), "");
        input.Type(LayerClearanceDlg::kFirstEdit + 2, "0");
        input.Click(1);
        input.Type(LayerClearanceDlg::kFirstEdit + 2, "15");
        input.Click(1);
    });
    LayerClearanceDlg dialog("TOP", {30480, 30480, 30480, 30480, 30480, -1}, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(BoxIds(boxes), std::vector<int>{5945});
    // Typed values are multiplied by 2540: the third one, typed as 15, becomes 38100, while its
    // neighbours keep 30480.
    EXPECT_EQ(dialog.GetValues(), (std::array<int, 6>{30480, 30480, 15 * 2540, 30480, 30480, -1}));

    driver.Then([](DialogInput& input) {
        input.Type(LayerClearanceDlg::kAllEdit, "20");
        input.Click(LayerClearanceDlg::kSetAll);
        input.Click(1);
    });
    // Setting all also fills the edit that was empty: 20 typed gives 20 * 2540 = 50800 in all six
    // values, the former -1 among them.
    LayerClearanceDlg all("TOP", {1, 2, 3, 4, 5, -1}, nullptr);
    all.RunModal();
    EXPECT_EQ(all.GetValues(), (std::array<int, 6>{50800, 50800, 50800, 50800, 50800, 50800}));
}

TEST_F(TemplateDialogsTest, NetListRefusesBadAndRepeatedNames)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(Choice::Ok).Answer(Choice::Ok);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        ADialog& dialog = input.Dialog();
        EXPECT_EQ(dialog.GetItemTextString(NetClassDefinitionDlg::kNetEdit), "GND");
        EXPECT_TRUE(dialog.IsItemEnabled(NetClassDefinitionDlg::kReplace));
        // Each Add is one case: a name with a blank brings box 5923, a name already listed brings
        // 5939, and V5 goes in without a box. Neither refusal ends the dialog.
        input.Type(NetClassDefinitionDlg::kNetEdit, "two words");
        input.Click(NetClassDefinitionDlg::kAdd);
        input.Type(NetClassDefinitionDlg::kNetEdit, "VCC");
        input.Click(NetClassDefinitionDlg::kAdd);
        input.Type(NetClassDefinitionDlg::kNetEdit, "V5");
        input.Click(NetClassDefinitionDlg::kAdd);
        input.Click(1);
    });
    const std::vector<std::string> names = {"GND", "VCC"};
    NetClassDefinitionDlg dialog("PWR", &names, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(BoxIds(boxes), (std::vector<int>{5923, 5939}));
    std::vector<std::string> result = dialog.GetNames();
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, (std::vector<std::string>{"GND", "V5", "VCC"}));
}

class SmallDialogsOnFile : public EditorFixture {};

TEST_F(SmallDialogsOnFile, NewSectionsDialogCountsOnlyBoxesTheUserCouldTick)
{
    TechnologyTemplate tmpl;
    ASSERT_TRUE(tmpl.Create(chosenPath, true));
    ASSERT_TRUE(tmpl.OpenRoot()->AddGroup("G"));
    auto group = tmpl.OpenEntry(Path({"G"}));
    ASSERT_TRUE(group->AddSection(kNetRulesSection));
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        // The section the group already has shows as ticked but is disabled, and IsTicked later
        // answers false for it. A caller that adds a section for each ticked kind thus does not
        // add it twice.
        EXPECT_EQ(input.Dialog().IsButtonChecked(NewSectionDlg::CheckBoxOf(kNetRulesSection)), 1);
        EXPECT_FALSE(input.Dialog().IsItemEnabled(NewSectionDlg::CheckBoxOf(kNetRulesSection)));
        input.Click(NewSectionDlg::CheckBoxOf(kGridSection));
        input.Click(1);
    });
    NewSectionDlg dialog(group.get(), NewSectionDlg::kNewMode, 19044, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_FALSE(dialog.IsTicked(kNetRulesSection));
    EXPECT_TRUE(dialog.IsTicked(kGridSection));
    EXPECT_ASSERTS(1, EXPECT_FALSE(dialog.IsTicked(kGroupKind)));
}

// The text of the label on a control's row, left of it; empty when there is none.
std::string LabelLeftOf(ADialog& dialog, int id)
{
    const QWidget* control = dialog.GetControl(id);
    if (!control)
        return {};
    // A label matches when its right edge lies left of the control and their vertical centres are
    // equal to the pixel. Positions are relative to each widget's parent, so the two compare only
    // while they share one. The first match in child order is returned, not the nearest.
    for (const QLabel* label : dialog.GetWindow()->findChildren<QLabel*>())
        if (label != control && label->geometry().right() < control->x() &&
            label->geometry().center().y() == control->geometry().center().y() && !label->text().isEmpty())
            return label->text().toStdString();
    return {};
}

TEST_F(SmallDialogsOnFile, StatisticsShowWhoAndWhen)
{
    TimeZone utc("UTC0");
    TechnologyTemplate tmpl;
    ASSERT_TRUE(tmpl.Create(chosenPath, true));
    ASSERT_TRUE(tmpl.OpenRoot()->AddGroup("G"));
    auto group = tmpl.OpenEntry(Path({"G"}));
    ASSERT_TRUE(group->AddSection(kNetRulesSection));
    auto section = group->OpenChild(TechnologyTemplate::SectionDisplayName(kNetRulesSection), false);
    ASSERT_TRUE(section->AddItem("GND", kNetRulesItem));
    auto item = section->OpenChild("GND", true);
    ASSERT_TRUE(item);
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        ADialog& dialog = input.Dialog();
        EXPECT_EQ(dialog.GetItemTextString(1532), "ann");
        EXPECT_EQ(dialog.GetItemTextString(1533), "Tuesday, November 14, 2023  22:13:20");
        EXPECT_EQ(dialog.GetItemTextString(1536), TechnologyTemplate::SectionDisplayName(kNetRulesSection) + ":");
        // Each name and time stands on a row whose label says which they are.
        EXPECT_EQ(LabelLeftOf(dialog, 1532), "Created by:");
        EXPECT_EQ(LabelLeftOf(dialog, 1534), "Modified by:");
        input.Click(1);
    });
    // The dialog gets a plain pointer while item keeps ownership, so item has to outlive it. The
    // cast is needed because OpenChild returns the general entry type.
    TechnologyItemStatisticsDlg dialog(dynamic_cast<TechnologyTemplateItem*>(item.get()), nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
}

}  // namespace
