/*
 * Runs the dialogs that edit, rename and merge text styles, with scripts standing in for the user.
 * A test queues a script on a ScriptedModalDriver and then starts the dialog; the script runs
 * inside RunModal, checks the controls, types and presses keys, and has to leave the dialog
 * closed. After that the test looks at the result code, the style or the objects using it, and the
 * message boxes. Lengths are typed in mils and stored at 2540 units a mil, so 100 mil is 254000.
 */
#include "cmn/docs/TextStyleDlg.h"

#include "cmn/docs/tests/TextStyleDialogFixture.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;

constexpr int kName = 1400;
constexpr int kStrokeHeight = 1080;
constexpr int kStrokeWidth = 1082;
constexpr int kStrokeFace = 1020;
constexpr int kAllow = 1584;
constexpr int kUseStroke = 1274;
constexpr int kUseTrueType = 1275;
constexpr int kTrueTypeFace = 1399;
constexpr int kTrueTypeWeight = 1401;
constexpr int kTrueTypeHeight = 1081;
constexpr int kChoose = 1201;
// The controls that the tests expect to be enabled and disabled together. The box that allows
// TrueType belongs to the stroke group, because it stays usable while the TrueType group is off.
constexpr int kStrokeSection[] = {1587, 1588, kStrokeHeight, 1589, kStrokeWidth, 1590, kStrokeFace, kAllow};
constexpr int kTrueTypeSection[] = {1586, 1591, kTrueTypeFace, 1592, kTrueTypeWeight, 1593, kTrueTypeHeight, kChoose};

// Qt keeps a focus widget for a window even when that window is not the active one, so this also
// works offscreen. The comparison is between pointers, so the id must be that of an existing
// control.
bool Focused(ADialog& dialog, int id)
{
    return dialog.GetWindow()->focusWidget() == dialog.GetControl(id);
}

// Every control of the list has the enabled state.
::testing::AssertionResult AllEnabled(ADialog& dialog, std::initializer_list<int> ids, bool enabled)
{
    // Stops at the first control in the wrong state and names the state it was found in: with
    // enabled true, the message says "disabled".
    for (const int id : ids)
        if (dialog.IsItemEnabled(id) != enabled)
            return ::testing::AssertionFailure() << "control " << id << (enabled ? " disabled" : " enabled");
    return ::testing::AssertionSuccess();
}

// A named array does not convert to std::initializer_list, so the section arrays need an overload
// of their own; N is deduced from the array.
template <std::size_t N>
::testing::AssertionResult AllEnabled(ADialog& dialog, const int (&ids)[N], bool enabled)
{
    for (const int id : ids)
        if (dialog.IsItemEnabled(id) != enabled)
            return ::testing::AssertionFailure() << "control " << id << (enabled ? " disabled" : " enabled");
    return ::testing::AssertionSuccess();
}

class TextStyleDlgTest : public docstest::TextStyleDialogFixture {
protected:
    // The driver must exist and hold its script before RunModal starts, and it is declared first
    // so that it also outlives the dialog. The return value is the dialog's result: 1 after an
    // accepted OK, 0 after Escape.
    int RunStyleDialog(TextStyle* style, ScriptedModalDriver::Script script)
    {
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        TextStyleDlg dialog(style, nullptr);
        return dialog.RunModal();
    }
};

TEST_F(TextStyleDlgTest, ShowsTheStyleAndOkAppliesTheEditedStrokeFont)
{
    TextStyle* plain = Style("PLAIN");
    const int result = RunStyleDialog(plain, [](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(d.GetItemTextString(kName), "PLAIN");
        EXPECT_EQ(d.GetItemTextString(kStrokeHeight), "100.0mil");
        EXPECT_EQ(d.GetItemTextString(kStrokeWidth), "10.0mil");
        EXPECT_EQ(d.ComboSelectedText(kStrokeFace), "LETTERS");
        EXPECT_EQ(d.IsButtonChecked(kAllow), 0);
        EXPECT_EQ(d.IsButtonChecked(kUseStroke), 1);
        EXPECT_TRUE(AllEnabled(d, kStrokeSection, true));
        EXPECT_TRUE(AllEnabled(d, kTrueTypeSection, false));
        // PLAIN does not allow TrueType, so there is no choice between the two fonts to offer,
        // although the stroke button is shown as checked.
        EXPECT_TRUE(AllEnabled(d, {1585, kUseStroke, kUseTrueType, 1447}, false));
        EXPECT_TRUE(d.IsItemEnabled(win::IDOK));

        input.Type(kStrokeHeight, "50");
        input.Type(kStrokeWidth, "5");
        int quality = -1;
        // The row is looked up by name, so the test does not depend on the order of the faces. A
        // failed ASSERT leaves the script, not the test around it.
        ASSERT_TRUE(d.ComboFindStringExact(kStrokeFace, -1, "QUALITY", &quality));
        input.Choose(kStrokeFace, quality);
        input.PressEnter();
    });
    EXPECT_EQ(result, 1);
    // 50 mil x 2540 = 127000, and 5 mil x 2540 = 12700.
    EXPECT_EQ(plain->GetHeight(), 127000);
    EXPECT_EQ(plain->GetStrokeWidth(), 12700);
    EXPECT_STREQ(plain->GetStrokeFont()->faceName, "QUALITY");
    EXPECT_STREQ(plain->GetNameText(), "PLAIN");
    EXPECT_EQ(styles.FindByName("PLAIN"), plain);
    EXPECT_GE(design.modifiedCount, 1);

    // Cancel leaves the style as it is.
    EXPECT_EQ(RunStyleDialog(plain,
                             [](DialogInput& input) {
                                 // The typed 300 mil would be 762000, so a height still at 127000
                                 // shows that Escape threw the edit away.
                                 input.Type(kStrokeHeight, "300");
                                 input.PressEscape();
                             }),
              0);
    EXPECT_EQ(plain->GetHeight(), 127000);
}

TEST_F(TextStyleDlgTest, LengthsOutsideOneMilToOneInchOrNotLengthsKeepTheDialogOpen)
{
    struct Case {
        int edit;
        const char* text;
        int message;  // 0: accepted
        int height;
        int width;
    };
    // Both ends of the range are accepted: 1 mil gives 2540 and 1000 mil gives 2540000. A unit in
    // the text overrides the mils, so "2in" is 2000 mil and too large. Range errors have a message
    // for each field, 5051 for the height and 5052 for the width, while text that is no length,
    // the empty one included, gives 5025. The zeros in refused rows are not read.
    const Case kCases[] = {
        {kStrokeHeight, "1", 0, 2540, 25400},       {kStrokeHeight, "1000", 0, 2540000, 25400},
        {kStrokeHeight, "0.99", 5051, 0, 0},        {kStrokeHeight, "1000.1", 5051, 0, 0},
        {kStrokeHeight, "tall", 5025, 0, 0},        {kStrokeWidth, "1", 0, 254000, 2540},
        {kStrokeWidth, "0.5", 5052, 0, 0},          {kStrokeWidth, "2in", 5052, 0, 0},
        {kStrokeWidth, "", 5025, 0, 0},
    };
    for (const Case& c : kCases) {
        TextStyle* plain = Style("PLAIN");
        // The cases share one style and accepted ones change it, so each starts again from 100 mil
        // height and 10 mil strokes.
        plain->SetHeight(254000);
        plain->SetStrokeWidth(25400);
        testsupport::ScriptedMessageBox boxes;
        if (c.message)
            boxes.Answer(MessageBoxChoice::Ok);
        bool focused = false;
        const int result = RunStyleDialog(plain, [&](DialogInput& input) {
            input.Type(c.edit, c.text);
            input.PressEnter();
            if (c.message) {
                // Read before Escape, while the dialog is still open: after a refusal the focus
                // belongs in the field that caused it. Escape then ends the run, because the
                // refused OK did not.
                focused = Focused(input.Dialog(), c.edit);
                input.PressEscape();
            }
        });
        if (c.message) {
            EXPECT_EQ(result, 0) << c.text;
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.text;
            EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, c.message)) << c.text;
            EXPECT_TRUE(focused) << c.text;
            EXPECT_EQ(plain->GetHeight(), 254000) << c.text;
            EXPECT_EQ(plain->GetStrokeWidth(), 25400) << c.text;
        } else {
            EXPECT_EQ(result, 1) << c.text;
            EXPECT_EQ(plain->GetHeight(), c.height) << c.text;
            EXPECT_EQ(plain->GetStrokeWidth(), c.width) << c.text;
        }
    }
}

TEST_F(TextStyleDlgTest, TheDefaultStyleKeepsItsStrokeFontAndNeedsTrueTypeForOk)
{
    TextStyle* defaults = Style("(DefAuLT)");
    // The style has no TrueType font yet and its stroke font may not be edited, so there is
    // nothing to confirm and just Cancel remains. The result code is not looked at, since both
    // runs end with Escape.
    RunStyleDialog(defaults, [](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_TRUE(AllEnabled(d, kStrokeSection, false));
        EXPECT_TRUE(AllEnabled(d, kTrueTypeSection, false));
        EXPECT_FALSE(d.IsItemEnabled(win::IDOK));
        EXPECT_TRUE(d.IsItemEnabled(win::IDCANCEL));
        input.PressEscape();
    });

    // The font must be there and TrueType allowed before the second run. That switches on OK and
    // the choice between the fonts, while both font sections stay disabled.
    ASSERT_TRUE(defaults->EnsureTrueTypeFont());
    defaults->SetAllowTrueType(true);
    RunStyleDialog(defaults, [](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_TRUE(AllEnabled(d, kStrokeSection, false));
        EXPECT_TRUE(AllEnabled(d, kTrueTypeSection, false));
        EXPECT_TRUE(AllEnabled(d, {win::IDOK, 1585, kUseStroke, kUseTrueType}, true));
        input.PressEscape();
    });
}

TEST_F(TextStyleDlgTest, AllowingTrueTypeGivesAnArialFontAndDisallowingKeepsIt)
{
    TextStyle* plain = Style("PLAIN");
    // Makes sure the font seen later comes from ticking the box and was not there before.
    ASSERT_EQ(plain->GetTrueTypeFont(), nullptr);
    EXPECT_EQ(RunStyleDialog(plain,
                             [](DialogInput& input) {
                                 ADialog& d = input.Dialog();
                                 // Ticking the box creates the font at once, so the fields are
                                 // filled before OK. Its 125 mil are a default of its own and not
                                 // the stroke font's 100 mil.
                                 input.Click(kAllow);
                                 EXPECT_EQ(d.GetItemTextString(kTrueTypeFace), "Arial");
                                 EXPECT_EQ(d.GetItemTextString(kTrueTypeHeight), "125.0mil");
                                 EXPECT_EQ(d.GetItemTextString(kTrueTypeWeight), "Normal");
                                 EXPECT_TRUE(AllEnabled(d, kTrueTypeSection, true));
                                 EXPECT_FALSE(d.IsItemEnabled(1447));
                                 // Allowing TrueType does not yet use it; the style changes over
                                 // because this button is chosen as well.
                                 input.Click(kUseTrueType);
                                 input.PressEnter();
                             }),
              1);
    ASSERT_NE(plain->GetTrueTypeFont(), nullptr);
    EXPECT_STREQ(plain->GetTrueTypeFont()->faceName, "Arial");
    EXPECT_TRUE(plain->IsTrueTypeAllowed());
    EXPECT_TRUE(plain->IsTrueTypeUsed());

    EXPECT_EQ(RunStyleDialog(plain,
                             [](DialogInput& input) {
                                 ADialog& d = input.Dialog();
                                 EXPECT_EQ(d.IsButtonChecked(kUseTrueType), 1);
                                 // Unticking the box also moves the choice back to the stroke
                                 // font, so a style never ends up using a font it does not allow.
                                 // The TrueType font itself stays with the style, as the last
                                 // check shows.
                                 input.Click(kAllow);
                                 EXPECT_EQ(d.IsButtonChecked(kUseStroke), 1);
                                 EXPECT_EQ(d.IsButtonChecked(kUseTrueType), 0);
                                 EXPECT_TRUE(AllEnabled(d, kTrueTypeSection, false));
                                 input.PressEnter();
                             }),
              1);
    EXPECT_FALSE(plain->IsTrueTypeAllowed());
    EXPECT_FALSE(plain->IsTrueTypeUsed());
    EXPECT_NE(plain->GetTrueTypeFont(), nullptr);
}

TEST_F(TextStyleDlgTest, OkChecksTheTrueTypeHeightEvenWhileTrueTypeIsOff)
{
    TextStyle* plain = Style("PLAIN");
    ASSERT_TRUE(plain->EnsureTrueTypeFont());
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_EQ(RunStyleDialog(plain,
                             [&](DialogInput& input) {
                                 ADialog& d = input.Dialog();
                                 EXPECT_FALSE(d.IsItemEnabled(kTrueTypeHeight));
                                 // The field is disabled, so the text is set directly instead of
                                 // being typed. 2 inches are 2000 mil, above the limit of 1000,
                                 // and OK is refused although TrueType is off.
                                 d.SetItemText(kTrueTypeHeight, "2in");
                                 input.PressEnter();
                                 input.PressEscape();
                             }),
              0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, 5051));
    // The font was made with this default height, so finding it again means that the refused value
    // was not stored.
    EXPECT_EQ(plain->GetTrueTypeFont()->height, TextStyle::kTrueTypeHeight);

    // An edited height within the range becomes the TrueType font's.
    EXPECT_EQ(RunStyleDialog(Style("TT"),
                             [](DialogInput& input) {
                                 input.Type(kTrueTypeHeight, "200");
                                 input.PressEnter();
                             }),
              1);
    // 200 mil x 2540 = 508000.
    EXPECT_EQ(Style("TT")->GetTrueTypeFont()->height, 508000);
}

TEST_F(TextStyleDlgTest, AStyleAnObjectRefusesIsNotAppliedAndTheDialogStays)
{
    TextStyle* plain = Style("PLAIN");
    docstest::StyledObj* user = Use(plain);
    // The rule sees the style with the edited height. 300 mil is 762000 and fails the limit of
    // 500000; 150 mil is 381000 and passes. The cast holds because the object is given text
    // styles.
    user->accepts = [](const StyleObj* s) { return static_cast<const TextStyle*>(s)->GetHeight() < 500000; };
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    bool stayed = false;
    EXPECT_EQ(RunStyleDialog(plain,
                             [&](DialogInput& input) {
                                 input.Type(kStrokeHeight, "300");
                                 input.PressEnter();
                                 // Taken between the two attempts, since the second Enter closes
                                 // the dialog. One answer is queued, matching the single box the
                                 // refused attempt may show.
                                 stayed = input.Dialog().GetWindow()->isVisible();
                                 input.Type(kStrokeHeight, "150");
                                 input.PressEnter();
                             }),
              1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, 5142));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(plain->GetHeight(), 381000);
}

TEST_F(TextStyleDlgTest, TheFontButtonShowsTheChosenTrueTypeFace)
{
    // Stands in for the system's font dialog: it fills in the face and returns true, as if the
    // user had confirmed.
    TTFont::chooser = [](platform::WindowHandle, platform::LogFont* chosen) {
        std::strcpy(chosen->faceName, "Liberation Serif");
        return true;
    };
    TextStyle* tt = Style("TT");
    EXPECT_EQ(RunStyleDialog(tt,
                             [](DialogInput& input) {
                                 input.Click(kChoose);
                                 EXPECT_EQ(input.Dialog().GetItemTextString(kTrueTypeFace), "Liberation Serif");
                                 input.PressEnter();
                             }),
              1);
    // The chooser is static and would stay in force for later tests. No check before this line is
    // fatal, so it is reached even when one fails.
    TTFont::chooser = nullptr;
    EXPECT_STREQ(tt->GetTrueTypeFont()->faceName, "Liberation Serif");
}

TEST_F(TextStyleDlgTest, ShownReadOnlyEveryFontControlIsDisabled)
{
    // ShowDialog creates its own dialog, so RunStyleDialog cannot be used and the driver is set up
    // here.
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        ADialog& d = input.Dialog();
        // TT has both fonts, with TrueType allowed and used, so the disabled controls come from
        // the read-only display and not from a missing font.
        EXPECT_TRUE(AllEnabled(d, kStrokeSection, false));
        EXPECT_TRUE(AllEnabled(d, kTrueTypeSection, false));
        EXPECT_TRUE(AllEnabled(d, {1585, kUseStroke, kUseTrueType}, false));
        EXPECT_TRUE(AllEnabled(d, {win::IDOK, win::IDCANCEL}, true));
        input.PressEscape();
    });
    Style("TT")->ShowDialog(nullptr);
    // The checks sit inside the script, so this count shows that a dialog really came up and ran
    // them.
    EXPECT_EQ(driver.Runs().size(), 1u);
}

// --- renaming ---

class RenameStyleDlgTest : public docstest::TextStyleDialogFixture {
protected:
    // The buffer goes both ways: it brings in the old name and holds the new one after an accepted
    // OK. It must have room for oldName and its terminator; the longest one used, "Default text
    // style", needs 19 of the 22 bytes. Pass a fresh box recorder for each call, because a
    // recorded box is taken as a refusal.
    int Rename(const char* oldName, const char* typed, char* buffer, int size, testsupport::ScriptedMessageBox& boxes,
               bool* focused = nullptr)
    {
        std::strcpy(buffer, oldName);
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            EXPECT_EQ(input.Dialog().GetItemTextString(1074), oldName);
            input.Type(1074, typed);
            input.PressEnter();
            // A box means that the name was refused and the dialog is still open, so the script
            // has to close it. Without a box, Enter has already ended the dialog.
            if (!boxes.Boxes().empty()) {
                if (focused)
                    *focused = Focused(input.Dialog(), 1074);
                input.PressEscape();
            }
        });
        RenameStyleDlg dialog(&styles, buffer, size, nullptr);
        return dialog.RunModal();
    }
};

TEST_F(RenameStyleDlgTest, TheTrimmedNameIsTakenAndRefusalsKeepTheOldName)
{
    struct Case {
        const char* oldName;
        const char* typed;
        int message;  // 0: renamed
        const char* result;
    };
    // The rows build on each other: PLAIN becomes Thin, Thin becomes Slim, and the refusals start
    // from Slim, so their order matters. Leading blanks and asterisks and trailing white space are
    // dropped: "** Slim" gives "Slim", while " * " leaves nothing and gets a message of its own.
    const Case kCases[] = {
        {"PLAIN", "  *Thin \t", 0, "Thin"},
        {"Thin", "** Slim", 0, "Slim"},
        {"Slim", "tt", 5064, nullptr},          // another style's name in another case
        {"Slim", "Slim", 5064, nullptr},        // its own name is taken too
        {"Slim", " * ", 5041, nullptr},
        {"Default text style", "Other", 5064, nullptr},  // the built-in style
    };
    for (const Case& c : kCases) {
        testsupport::ScriptedMessageBox boxes;
        if (c.message)
            boxes.Answer(MessageBoxChoice::Ok);
        char buffer[22] = {};
        bool focused = false;
        const int result = Rename(c.oldName, c.typed, buffer, sizeof buffer, boxes, &focused);
        if (c.message) {
            EXPECT_EQ(result, 0) << c.typed;
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.typed;
            EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, c.message)) << c.typed;
            EXPECT_TRUE(focused) << c.typed;
            // After a refusal both the caller's buffer and the manager must still have the old
            // name.
            EXPECT_STREQ(buffer, c.oldName);
            EXPECT_NE(styles.FindByName(c.oldName), nullptr) << c.typed;
        } else {
            EXPECT_EQ(result, 1) << c.typed;
            EXPECT_STREQ(buffer, c.result);
            EXPECT_EQ(styles.FindByName(c.oldName), nullptr) << c.typed;
            EXPECT_NE(styles.FindByName(c.result), nullptr) << c.typed;
        }
    }
}

TEST_F(RenameStyleDlgTest, AllowingExistingNamesLeavesOnlyExactClashesToTheManager)
{
    testsupport::ScriptedMessageBox boxes;
    char buffer[22] = "PLAIN";
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(1074, "tt");
        input.PressEnter();
    });
    RenameStyleDlg dialog(&styles, buffer, sizeof buffer, nullptr);
    // Has to be set before RunModal, which is why the Rename helper is not used. With it "tt" is
    // accepted next to "TT", the same name that the table above sees refused with 5064.
    dialog.SetAllowExisting(true);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_STREQ(buffer, "tt");
    EXPECT_NE(styles.FindByName("tt"), nullptr);
    EXPECT_NE(styles.FindByName("TT"), nullptr);
}

// --- merging ---

class MergeStylesDlgTest : public docstest::TextStyleDialogFixture {
protected:
    // Reads the rows from top to bottom, so comparing the result checks the order of the list as
    // well as its contents.
    static std::vector<std::string> Entries(ADialog& dialog, int id)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < dialog.ListGetCount(id); ++i) {
            std::string entry;
            dialog.ListGetTextString(id, i, entry);
            entries.push_back(entry);
        }
        return entries;
    }
};

TEST_F(MergeStylesDlgTest, ListsParenthesizedStylesFirstAndMergesUsersIntoTheTarget)
{
    Add("(PortStyle)", nullptr, false, false);
    Add("(Notes)", nullptr, false, false);
    Add("alpha", nullptr, false, false);
    TextStyle* plain = Style("PLAIN");
    TextStyle* alpha = Style("alpha");
    // The fixture's layer owns these objects through unique_ptr, so the pointers stay good as more
    // objects are added, until TearDown clears the layer.
    docstest::StyledObj* plainUser = Use(plain);
    docstest::StyledObj* alphaUser = Use(alpha);
    docstest::StyledObj* ttUser = Use(Style("TT"));

    testsupport::ScriptedMessageBox boxes;
    // The answers are used in this order: the first Enter gets Cancel and merges nothing, the
    // second gets Ok.
    boxes.Answer(MessageBoxChoice::Cancel).Answer(MessageBoxChoice::Ok);
    // Names in parentheses come first, then the others by name without regard to case, which puts
    // the built-in style between alpha and PLAIN. "(PortStyle)" was added above but is not
    // offered. The rows begin with two blanks.
    const std::vector<std::string> expected = {"  (DefAuLT)", "  (Notes)", "  alpha", "  Default text style",
                                               "  PLAIN", "  TT"};
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(Entries(d, 2020), expected);
        EXPECT_EQ(Entries(d, 2022), expected);
        EXPECT_TRUE(d.ListGetSel(2020, 0));
        EXPECT_EQ(d.ListCaretText(2022), "  (DefAuLT)");

        // Sources alpha and PLAIN (and the target itself), into TT.
        d.ListSetSel(2020, false, -1);
        // The first row is selected when the dialog opens, so the selection is cleared before
        // this. The indexes follow the expected list: 2 is alpha, 4 is PLAIN and 5 is TT, which is
        // also the target.
        for (const int index : {2, 4, 5})
            d.ListSetSel(2020, true, index);
        input.Choose(2022, 5);
        input.PressEnter();  // the question is cancelled
        EXPECT_EQ(plainUser->style, plain);
        input.PressEnter();
        // The merge moves the users but deletes no style, so the list is the same as before. The
        // dialog stays open after a merge and is closed by Escape.
        EXPECT_EQ(Entries(d, 2020), expected);
        input.PressEscape();
    });
    MergeStylesDlg dialog(&styles, MergeStylesDlg::kTextStyles, nullptr);
    // Escape gives 1 here, and also in the next test where nothing is merged, so the result does
    // not tell whether a merge took place.
    EXPECT_EQ(dialog.RunModal(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, 5140));
    EXPECT_EQ(plainUser->style, Style("TT"));
    EXPECT_EQ(alphaUser->style, Style("TT"));
    EXPECT_EQ(ttUser->style, Style("TT"));
    EXPECT_EQ(Style("PLAIN"), plain);
    // Two attempts but one clearing: the cancelled question must leave the undo history alone.
    EXPECT_EQ(design.undoClearedCount, 1);
    EXPECT_GE(design.modifiedCount, 1);
}

TEST_F(MergeStylesDlgTest, OtherStyleKindsListTheBuiltInStyleFirst)
{
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        // The same styles in another order: for a kind other than kTextStyles the built-in style
        // leads the list, ahead of the name in parentheses.
        EXPECT_EQ(Entries(input.Dialog(), 2022),
                  (std::vector<std::string>{"  Default text style", "  (DefAuLT)", "  PLAIN", "  TT"}));
        input.PressEscape();
    });
    MergeStylesDlg dialog(&styles, 1, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
}

}  // namespace
