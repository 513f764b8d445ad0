/*
 * Checks the runner that opens dialogs for the rules code: that it registers itself as the current
 * RulesDialogs, and how it runs selection by attribute. The fixture supplies one attribute set,
 * and a scripted driver answers the modal dialog in place of a user.
 */
#include "cmn/tools/RulesDialogRunner.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/tools/SelectByAttrDlg.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

class RulesDialogRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        AttrReg::Initialize();
        auto* attr = new Attr();
        attr->styleId = -1;
        attr->SetName("W");
        attr->SetValue("1");
        attrs.Add(attr);
    }
    void TearDown() override { AttrReg::Shutdown(); }

    AttrMgr attrs;
};

TEST_F(RulesDialogRunnerTest, InstallsItselfWhileItLives)
{
    // The runner has to restore the instance it found, which need not be null.
    rules::RulesDialogs* before = rules::RulesDialogs::Get();
    {
        RulesDialogRunner runner;
        EXPECT_EQ(rules::RulesDialogs::Get(), &runner);
    }
    EXPECT_EQ(rules::RulesDialogs::Get(), before);
}

TEST_F(RulesDialogRunnerTest, SelectionByAttributeRunsTheDialogOverTheRows)
{
    RulesDialogRunner runner;
    std::vector<std::string> result;
    bool replace = true;
    ScriptedModalDriver driver;
    // Queued beforehand because the call does not return until the dialog closes. Two rows go in,
    // but N2 has no attributes, so the list shows the one entry from N1. Escape gives false and an
    // empty result.
    driver.Then([](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetTemplateId(), SelectByAttrDlg::kTemplate);
        EXPECT_EQ(input.Dialog().ListGetCount(SelectByAttrDlg::kEntryList), 1);
        input.PressEscape();
    });
    EXPECT_FALSE(runner.SelectByAttribute({{"N1", &attrs}, {"N2", nullptr}}, nullptr, &result, &replace));
    EXPECT_TRUE(result.empty());
}

TEST_F(RulesDialogRunnerTest, ARefusedRowEndsTheCommandBeforeTheDialog)
{
    RulesDialogRunner runner;
    std::vector<std::string> result;
    bool replace = false;
    ScriptedModalDriver driver;  // no script: the dialog must not run
    // The row has an empty name; it is reported once and the call returns false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(runner.SelectByAttribute({{"", &attrs}}, nullptr, &result, &replace)));
    EXPECT_TRUE(driver.Runs().empty());
}

}  // namespace
