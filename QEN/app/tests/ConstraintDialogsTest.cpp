/*
 * Drives two modal dialogs as a user would. A test that runs a dialog queues its step on a
 * ScriptedModalDriver before RunModal, which returns only once the dialog has ended; the step
 * types, chooses and clicks through DialogInput while the dialog is open. What has to be seen at
 * that moment is copied into locals, and the dialog's results are read after RunModal. One dialog
 * picks a constraint's name and value type from the attribute registry and the names in use; the
 * other offers two choices that exclude each other.
 */
#include "QEN/app/AddConstraintDlg.h"
#include "QEN/app/ConstraintErrorDlg.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/AttrReg.h"
#include "gen/FormatChecked.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "cmn/core/AString.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

constexpr int kComponentKindLine = 2;  // after "Any Object" and the user-defined line
constexpr int kUserKindLine = 1;

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class AddConstraintDlgTest : public ::testing::Test {
protected:
    // The dialog member is constructed before this body runs and destroyed after the destructor's
    // body, so its own constructor and destructor cannot count on the registry; only what happens
    // between them, such as RunModal, can.
    AddConstraintDlgTest()
    {
        testsupport::EnsureQtApplication();
        AttrReg::Initialize();
    }
    ~AddConstraintDlgTest() override { AttrReg::Shutdown(); }

    // The names come unsorted and tell the orders apart: by character alpha10 would precede
    // alpha9, and with case counted Zeta9 would come first.
    AddConstraintDlg dialog{nullptr, [] { return std::vector<std::string>{"Zeta9", "alpha10", "alpha9"}; }};
};

TEST_F(AddConstraintDlgTest, KindsOfferRegisteredAndInUseNamesInNaturalOrderWithoutHiddenOnes)
{
    std::vector<std::string> anyObject;
    std::vector<std::string> userDefined;
    std::vector<std::string> kindTexts;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        for (int i = 0; i < dialog.ListGetCount(AddConstraintDlg::kKindList); ++i) {
            std::string text;
            dialog.ListGetTextString(AddConstraintDlg::kKindList, i, text);
            kindTexts.push_back(text);
        }
        anyObject = dialog.GetOfferedNames();
        input.Choose(AddConstraintDlg::kKindList, kUserKindLine);
        // Read a second time because choosing a kind changes the names on offer.
        userDefined = dialog.GetOfferedNames();
        input.Click(win::IDCANCEL);
    });
    dialog.RunModal();

    ASSERT_EQ(kindTexts.size(), 12u);
    EXPECT_EQ(kindTexts[0], "Any Object");
    EXPECT_EQ(kindTexts[1], "<User Defined>");
    // Any object: the registry's names of every kind and the names in use, natural order ignoring case.
    EXPECT_TRUE(Contains(anyObject, "Clearance"));
    EXPECT_TRUE(Contains(anyObject, "Zeta9"));
    EXPECT_FALSE(Contains(anyObject, "Partition"));
    EXPECT_FALSE(Contains(anyObject, "Reference Layer"));
    const auto a9 = std::find(anyObject.begin(), anyObject.end(), "alpha9");
    const auto a10 = std::find(anyObject.begin(), anyObject.end(), "alpha10");
    const auto z9 = std::find(anyObject.begin(), anyObject.end(), "Zeta9");
    // A name that is missing gives end(), which is less than no other position, so these
    // comparisons also prove that alpha9 and alpha10 are listed; Zeta9 is checked above.
    EXPECT_TRUE(a9 < a10 && a10 < z9);
    // User-defined: only the names in use.
    EXPECT_EQ(userDefined, (std::vector<std::string>{"alpha9", "alpha10", "Zeta9"}));
    EXPECT_EQ(dialog.GetName(), "");
    EXPECT_EQ(dialog.GetValueType(), 53);
}

TEST_F(AddConstraintDlgTest, AnUnknownNameListsEveryTypeButCodeFourAndARegisteredNameSelectsItsType)
{
    std::vector<int> typesForUnknown;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Type(AddConstraintDlg::kNameBox, "  My Rule ");
        // Copied here because the registered name typed next narrows the list of types.
        typesForUnknown = dialog.GetListedTypes();
        input.Type(AddConstraintDlg::kNameBox, "Clearance");
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(typesForUnknown.size(), 52u);
    EXPECT_EQ(std::count(typesForUnknown.begin(), typesForUnknown.end(), 4), 0);
    EXPECT_EQ(dialog.GetName(), "Clearance");
    // The expected code is asked of the registry, so the test holds whatever type is registered
    // for the name.
    EXPECT_EQ(dialog.GetValueType(), AttrReg::GetValueTypeCode("Clearance"));
    // Length types leave out codes 8 to 11.
    for (const int code : dialog.GetListedTypes())
        EXPECT_TRUE(code < 8 || code > 11) << code;
}

TEST_F(AddConstraintDlgTest, TypedNameIsTrimmedAndTheChosenTypeKept)
{
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Choose(AddConstraintDlg::kKindList, kComponentKindLine);
        input.Type(AddConstraintDlg::kNameBox, "  Height ");
        input.Choose(AddConstraintDlg::kTypeList, 2);
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(dialog.GetName(), "Height");
    EXPECT_EQ(dialog.GetValueType(), dialog.GetListedTypes()[2]);
}

TEST_F(AddConstraintDlgTest, ANameTypedKeyByKeyStaysAsTyped)
{
    // "Length" begins longer registered names ("Length Tolerance"); typing it must not
    // turn it into one of them.
    std::string offered;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        auto* box = qobject_cast<QComboBox*>(dialog.GetControl(AddConstraintDlg::kNameBox));
        ASSERT_NE(box, nullptr);
        // The trailing space in "Length " keeps "Length" itself out. Unless a longer name is on
        // offer there is nothing to complete to and the test proves nothing, hence the check of
        // `offered` at the end.
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith("Length "))
                offered = box->itemText(i).toStdString();
        QLineEdit* edit = box->lineEdit();
        ASSERT_NE(edit, nullptr);
        box->window()->activateWindow();
        QApplication::setActiveWindow(box->window());
        edit->setFocus();
        for (const char c : std::string("Length")) {
            // The letter travels as the event's text, with no key code. Sending the letters one at
            // a time gives a completion the chance to act after each; sendEvent delivers at once,
            // so the events can live on the stack.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(edit, &release);
        }
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_FALSE(offered.empty());
    EXPECT_EQ(dialog.GetName(), "Length");
}

TEST_F(AddConstraintDlgTest, AnEmptyNameIsRefusedAndTheDialogStaysOpen)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    bool stillOpen = false;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        input.Type(AddConstraintDlg::kNameBox, "   ");
        input.Click(win::IDOK);
        stillOpen = dialog.GetWindow() != nullptr && boxes.Boxes().size() == 1;
        // OK was refused, so something else has to end the dialog, or RunModal would not return.
        input.Click(win::IDCANCEL);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Enter a name for the constraint.");
    EXPECT_EQ(dialog.GetName(), "");
}

// A constraint's name is an attribute's: a registered name longer than 20 characters is
// taken whole from the list, and a typed name up to the 99 characters a host's record
// carries.
TEST_F(AddConstraintDlgTest, NamesAreKeptWholeUpToTheHostsLength)
{
    // 24 characters, 74 and 1 make 99. With the "X" added below, the typed name has 100 and must
    // lose just that last one.
    const std::string longest = "CLEARANCE_TO_BOARD_EDGE_" + std::string(74, 'T') + "1";
    ASSERT_EQ(longest.size(), 99u);
    struct Case {
        std::string typed;
        std::string name;
    };
    const Case kCases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {longest + "X", longest},
    };
    for (const Case& c : kCases) {
        AddConstraintDlg typed(nullptr);
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            input.Type(AddConstraintDlg::kNameBox, c.typed.c_str());
            input.Click(win::IDOK);
        });
        typed.RunModal();
        EXPECT_EQ(typed.GetName(), c.name);
    }
    const std::string registered = AString(14556).GetString();
    // A registered name of 20 characters or fewer would not show that longer ones stay whole.
    ASSERT_GT(registered.size(), 20u);
    for (const std::string& name : {registered, std::string("CLEARANCE_TO_BOARD_EDGE_TOP_SIDE")}) {
        AddConstraintDlg picked(nullptr, [] { return std::vector<std::string>{"CLEARANCE_TO_BOARD_EDGE_TOP_SIDE"}; });
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            const std::vector<std::string> offered = picked.GetOfferedNames();
            const auto at = std::find(offered.begin(), offered.end(), name);
            ASSERT_NE(at, offered.end()) << name;
            // The position among the offered names serves as the line to choose, which needs both
            // to be in the same order.
            input.Choose(AddConstraintDlg::kNameBox, static_cast<int>(at - offered.begin()));
            input.Click(win::IDOK);
        });
        picked.RunModal();
        EXPECT_EQ(picked.GetName(), name);
    }
}

class ConstraintErrorDlgEndingTest : public ::testing::Test {
protected:
    ConstraintErrorDlgEndingTest() { testsupport::EnsureQtApplication(); }
};

TEST_F(ConstraintErrorDlgEndingTest, WithoutCancelOnlyOkEndsItAndTheChoicesExcludeEachOther)
{
    // The first argument forbids Cancel; the sixth, false, makes the second choice the one set at
    // the start.
    ConstraintErrorDlg dialog(false, "Width", "2*5mil", "10.0mil", "12mil", false, nullptr);
    bool secondSet = false;
    bool cancelEnabled = true;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        secondSet = dialog.IsButtonChecked(ConstraintErrorDlg::kSecondChoice) == 1 &&
                    dialog.IsButtonChecked(ConstraintErrorDlg::kFirstChoice) == 0;
        cancelEnabled = dialog.IsItemEnabled(win::IDCANCEL);
        // Neither Escape nor closing the window may end the dialog here; if one did, the clicks
        // that follow would come too late and RunModal would not return IDOK.
        input.PressEscape();
        input.Close();
        input.Click(ConstraintErrorDlg::kFirstChoice);
        input.Click(ConstraintErrorDlg::kApplyToAll);
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_TRUE(secondSet);
    EXPECT_FALSE(cancelEnabled);
    EXPECT_TRUE(dialog.IsFirstChoice());
    EXPECT_FALSE(dialog.IsSecondChoice());
    EXPECT_TRUE(dialog.GetCheck());
}

TEST_F(ConstraintErrorDlgEndingTest, CancelAllowedEndsWithCancel)
{
    ConstraintErrorDlg dialog(true, "Width", "", "", "", true, nullptr);
    bool firstSet = false;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        firstSet = dialog.IsButtonChecked(ConstraintErrorDlg::kFirstChoice) == 1;
        input.PressEscape();
    });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);
    EXPECT_TRUE(firstSet);
    // On two bools != is an exclusive or: exactly one choice is set, even after Cancel.
    EXPECT_TRUE(dialog.IsFirstChoice() != dialog.IsSecondChoice());
    EXPECT_FALSE(dialog.GetCheck());
}

TEST_F(ConstraintErrorDlgEndingTest, ALongConflictMessageWrapsWithinItsLabel)
{
    // The message names the object and its attribute; a net class's rule makes it longer
    // than one line of the label.
    const std::string message = AString(21181).GetString();
    const std::string text = gen::FormatChecked(message.c_str(), "Net Classes{SIGNAL_DIFFERENTIAL}.Width").value_or("");
    ConstraintErrorDlg dialog(true, text.c_str(), "4mil+5mil", "9.0mil", "8mil", true, nullptr);
    int needed = 0;
    int height = 0;
    ScriptedModalDriver driver;
    driver.Then([&](DialogInput& input) {
        auto* label = qobject_cast<QLabel*>(dialog.GetControl(ConstraintErrorDlg::kMessageText));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), text);
        // A label that wraps reports the height its text needs at its width. One that doesn't
        // needs 0 if the text fits on its line, and otherwise 1000, a height chosen to fail the
        // comparison below.
        needed = label->wordWrap() ? label->heightForWidth(label->width())
                                   : label->fontMetrics().horizontalAdvance(label->text()) > label->width() ? 1000 : 0;
        height = label->height();
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    // Both heights start at 0, so without this check the next one would pass even if the step
    // never measured the label.
    EXPECT_GT(height, 0);
    EXPECT_LE(needed, height);
}

TEST_F(ConstraintErrorDlgEndingTest, AnEmptyFormulaIsReported)
{
    // Only the second argument differs from the dialog in CancelAllowedEndsWithCancel, which
    // passes "Width" there and the same three empty texts after it.
    EXPECT_ASSERTS(1, ConstraintErrorDlg dialog(true, "", "", "", "", true, nullptr));
}

}  // namespace
