/*
 * Runs the net name dialog through scripted modal sessions against a design that holds three nets.
 * Run queues a script, opens the dialog and returns an Outcome, so each test only compares what
 * the session left behind. The script has to be queued before RunModal, which returns only once
 * the dialog has ended.
 */
#include "QEN/hostlink/QenNetNameDlg.h"

#include "QEN/hostlink/tests/NetTestDesign.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

class QenNetNameDlgTest : public nettest::NetFixture {
protected:
    QenNetNameDlgTest()
    {
        testsupport::EnsureQtApplication();
        AddNet("clk");
        AddNet("GND");
        AddNet("GNDA");
    }

    // The items are read before the text is typed, the selection after OK; the result and chosen
    // name are taken once RunModal has returned.
    struct Outcome {
        int result;
        std::string chosen;
        std::vector<std::string> items;
        std::string selected;
    };

    // Types the text, presses OK, and cancels when the dialog stays open.
    Outcome Run(const char* typed)
    {
        Outcome outcome{};
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            ADialog& dialog = input.Dialog();
            for (int i = 0; i < dialog.ComboGetCount(QenNetNameDlg::kNameCombo); ++i) {
                char text[QenNetNameDlg::kNameSize] = "";
                dialog.ComboGetLBText(QenNetNameDlg::kNameCombo, i, text, sizeof text);
                outcome.items.emplace_back(text);
            }
            input.Type(QenNetNameDlg::kNameCombo, typed);
            input.Click(1);
            outcome.selected = dialog.ComboSelectedText(QenNetNameDlg::kNameCombo);
            // A refused OK leaves the dialog running, and without this cancel RunModal would not
            // return.
            if (dialog.GetMode() != ADialog::kNotRunning)
                input.Click(2);
        });
        QenNetNameDlg dialog(nullptr);
        outcome.result = dialog.RunModal();
        outcome.chosen = dialog.GetChosenName().GetString();
        return outcome;
    }
};

TEST_F(QenNetNameDlgTest, ListsTheNetsUpperCaseInIdOrder)
{
    const Outcome outcome = Run("");
    EXPECT_EQ(outcome.items, (std::vector<std::string>{"CLK", "GND", "GNDA"}));
    EXPECT_EQ(outcome.result, 0);
}

TEST_F(QenNetNameDlgTest, ANameInAnyCaseEndsTheDialog)
{
    const Outcome outcome = Run("gnda");
    EXPECT_EQ(outcome.result, 1);
    // The chosen name keeps the case as typed, although the list shows GNDA.
    EXPECT_EQ(outcome.chosen, "gnda");
}

TEST_F(QenNetNameDlgTest, TheStartOfANameSelectsTheFirstSuchNetAndStaysOpen)
{
    const Outcome outcome = Run("gn");
    // Both GND and GNDA begin with "gn"; the first is selected, and the 0 comes from the script's
    // cancel.
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.selected, "GND");
    const Outcome none = Run("VCC");
    EXPECT_EQ(none.result, 0);
    // No net matches, yet the typed text is still what GetChosenName returns after the cancel.
    EXPECT_EQ(none.chosen, "VCC");
}

}  // namespace
