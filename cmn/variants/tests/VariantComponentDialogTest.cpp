/*
 * Drives VariantComponentDialog through scripted modal runs and checks its lists, its buttons, the
 * manager's variants and the events that OK records. A test prepares the variants, creates the
 * dialog and queues a step; RunModal then runs that step, which works the controls and ends with
 * OK or Cancel. Results are compared after RunModal returns, apart from what the open dialog
 * shows, which the step checks itself. Rows are numbered in list order: components R1, R2, C1 and
 * variants Lite, Full, Test.
 */
#include "cmn/variants/VariantComponentDialog.h"

#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/variants/tests/VariantTestDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using varianttest::MakeAttr;
using varianttest::Texts;

using Dlg = VariantComponentDialog;

class VariantComponentDialogTest : public varianttest::VariantFixture {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        VariantFixture::SetUp();
        for (const char* name : {"Lite", "Full", "Test"})
            ASSERT_TRUE(manager.AddVariant(name));
        // OK hands its events to this ECO manager, and Recorded reads them back from it, so events
        // and recording are both switched on before a test body runs.
        eco.EnableChangeEvents(true);
        eco.SetRecording(true, false);
    }

    void TearDown() override
    {
        // Recording ends first, then the events left in the ECO manager and in the observers are
        // thrown away, before the base fixture takes the design down.
        eco.SetRecording(false, false);
        eco.DeleteAllEvents();
        observers.DiscardEvents();
        VariantFixture::TearDown();
    }

    static std::vector<std::string> Items(ADialog& dialog, int list)
    {
        std::vector<std::string> items;
        for (int i = 0; i < dialog.ListGetCount(list); ++i) {
            std::string text;
            dialog.ListGetTextString(list, i, text);
            items.push_back(text);
        }
        return items;
    }

    // Selects exactly the given rows of a multiple-selection list and sends the list's
    // selection change, as a user's ctrl-clicks end.
    static void Select(DialogInput& input, int list, std::vector<int> rows)
    {
        ADialog& dialog = input.Dialog();
        // Row -1 stands for all rows, as in the Windows list box message. Clearing them first
        // makes the given rows the whole selection; an empty vector leaves nothing selected.
        dialog.ListSetSel(list, false, -1);
        for (int row : rows)
            dialog.ListSetSel(list, true, row);
        // Setting rows from code is not a user's click, so the notification is sent by hand, once
        // for the finished selection. The dialog brings its included list and buttons up to date
        // on it.
        dialog.OnControl(list, win::LBN_SELCHANGE, 0);
    }

    // "E Lite R1" or "I Full C1" for each recorded event, in order.
    std::vector<std::string> Recorded()
    {
        std::vector<std::string> out;
        for (EcoEvent* event : eco.GetEvents()) {
            // An event of neither type is written as "? ", so an unexpected one makes the
            // comparison fail instead of going unseen.
            const char* kind = dynamic_cast<VariantComponentExcludeEvent*>(event)   ? "E "
                               : dynamic_cast<VariantComponentIncludeEvent*>(event) ? "I "
                                                                                    : "? ";
            // Name 0 is the variant and name 1 the component.
            const auto* named = dynamic_cast<EcoNamedEvent*>(event);
            out.push_back(std::string(kind) + (named ? std::string(named->GetName(0)) + " " + named->GetName(1) : ""));
        }
        return out;
    }

    std::vector<AString> components{"R1", "R2", "C1"};
};

TEST_F(VariantComponentDialogTest, OpensWithTheFirstComponentAndVariantSelected)
{
    // The exclusion is made before the dialog exists. With only Lite selected at the start, the
    // included list must already lack R2.
    manager.ExcludeComponent("Lite", "R2");
    Dlg dialog(&manager, components, nullptr);
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        ADialog& d = input.Dialog();
        EXPECT_EQ(Items(d, Dlg::kComponentList), (std::vector<std::string>{"R1", "R2", "C1"}));
        EXPECT_EQ(Items(d, Dlg::kVariantList), (std::vector<std::string>{"Lite", "Full", "Test"}));
        EXPECT_TRUE(d.ListGetSel(Dlg::kComponentList, 0));
        EXPECT_TRUE(d.ListGetSel(Dlg::kVariantList, 0));
        EXPECT_EQ(d.ListGetSelCount(Dlg::kVariantList), 1);
        EXPECT_EQ(Items(d, Dlg::kIncludedList), (std::vector<std::string>{"R1", "C1"}));
        EXPECT_TRUE(d.IsItemEnabled(Dlg::kExclude));
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
}

// Two components in two variants are four pairs, so four events are expected, and a second click
// on the same pairs must add none.
TEST_F(VariantComponentDialogTest, TwoComponentsFromTwoVariantsRaiseFourEventsOnceAndOkRecordsThem)
{
    const int modifiedBefore = design.modifiedCount;
    Dlg dialog(&manager, components, nullptr);
    ScriptedModalDriver driver;
    driver.Then([this](DialogInput& input) {
        ADialog& d = input.Dialog();
        Select(input, Dlg::kVariantList, {0, 1});
        Select(input, Dlg::kComponentList, {0, 2});
        input.Click(Dlg::kExclude);
        // The exclusion shows at once; the component list lost its selection.
        EXPECT_EQ(Items(d, Dlg::kIncludedList), (std::vector<std::string>{"R2"}));
        EXPECT_EQ(d.ListGetSelCount(Dlg::kComponentList), 0);
        // Both buttons need a selected component; the variants are still selected here, so it is
        // the cleared component list that turns them off.
        EXPECT_FALSE(d.IsItemEnabled(Dlg::kExclude));
        EXPECT_FALSE(d.IsItemEnabled(Dlg::kInclude));

        // Repeating raises nothing.
        Select(input, Dlg::kComponentList, {0, 2});
        // The button depends on the selection alone: it is enabled although every selected pair is
        // already excluded.
        EXPECT_TRUE(d.IsItemEnabled(Dlg::kExclude));
        input.Click(Dlg::kExclude);
        // Nothing is recorded before OK.
        EXPECT_EQ(eco.GetEventCount(), 0);
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);

    // The order shows that components form the outer loop and variants the inner one: R1 in Lite
    // and Full, then C1 in Lite and Full.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"E Lite R1", "E Full R1", "E Lite C1", "E Full C1"}));
    EXPECT_EQ(Texts(manager.FindVariant("Lite")->GetExcludedComponents()), (std::vector<std::string>{"R1", "C1"}));
    EXPECT_EQ(manager.FindVariant("Test")->GetExcludedCount(), 0);
    // The design is marked modified once per OK, not once per event.
    EXPECT_EQ(design.modifiedCount, modifiedBefore + 1);
}

// Lite excludes R1 and Full excludes C1. With both selected only R2 is left; with Full alone R1
// comes back. With no variant selected the list is empty rather than holding every component.
TEST_F(VariantComponentDialogTest, TheIncludedListIsWhatNoSelectedVariantExcludes)
{
    manager.ExcludeComponent("Lite", "R1");
    manager.ExcludeComponent("Full", "C1");
    Dlg dialog(&manager, components, nullptr);
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        ADialog& d = input.Dialog();
        Select(input, Dlg::kVariantList, {0, 1});
        EXPECT_EQ(Items(d, Dlg::kIncludedList), (std::vector<std::string>{"R2"}));
        Select(input, Dlg::kVariantList, {1});
        EXPECT_EQ(Items(d, Dlg::kIncludedList), (std::vector<std::string>{"R1", "R2"}));
        Select(input, Dlg::kVariantList, {});
        EXPECT_EQ(d.ListGetCount(Dlg::kIncludedList), 0);
        input.Click(win::IDCANCEL);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);
}

// R2 is selected for Lite and Full, but only Full excludes it, so the pair with Lite is passed
// over and a single event is recorded.
TEST_F(VariantComponentDialogTest, IncludingRaisesEventsOnlyForExcludedPairs)
{
    manager.ExcludeComponent("Full", "R2");
    Dlg dialog(&manager, components, nullptr);
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        Select(input, Dlg::kVariantList, {0, 1});
        Select(input, Dlg::kComponentList, {1});
        input.Click(Dlg::kInclude);
        input.Click(win::IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"I Full R2"}));
    EXPECT_FALSE(manager.FindVariant("Full")->IsExcluded("R2"));
}

// Lite has a value for R1, and excluding R1 drops that value. Including R1 again would not restore
// it, so this checks that Cancel puts whole variants back instead of reversing the single steps.
TEST_F(VariantComponentDialogTest, CancelPutsEveryVariantBackAndRecordsNothing)
{
    manager.ExcludeComponent("Full", "R2");
    manager.FindVariant("Lite")->AddComponent("R1");
    manager.FindVariant("Lite")->SetComponentValue("R1", MakeAttr("Value", "22k"));
    const int modifiedBefore = design.modifiedCount;
    Dlg dialog(&manager, components, nullptr);
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        Select(input, Dlg::kVariantList, {0, 1, 2});
        Select(input, Dlg::kComponentList, {0});
        input.Click(Dlg::kExclude);
        Select(input, Dlg::kComponentList, {1});
        input.Click(Dlg::kInclude);
        input.Click(win::IDCANCEL);
    });
    EXPECT_EQ(dialog.RunModal(), win::IDCANCEL);

    EXPECT_EQ(eco.GetEventCount(), 0);
    EXPECT_EQ(design.modifiedCount, modifiedBefore);
    // The variants are looked up by name after the run, since Cancel hands the manager copies and
    // a pointer taken earlier could refer to a destroyed object.
    ASSERT_EQ(manager.GetVariantCount(), 3);
    EXPECT_EQ(manager.FindVariant("Lite")->GetExcludedCount(), 0);
    ASSERT_TRUE(manager.FindVariant("Lite")->HasComponent("R1"));
    EXPECT_EQ(varianttest::Values(*manager.FindVariant("Lite")->FindComponent("R1")),
              (std::vector<std::string>{"Value=22k"}));
    EXPECT_EQ(Texts(manager.FindVariant("Full")->GetExcludedComponents()), (std::vector<std::string>{"R2"}));
    EXPECT_EQ(manager.FindVariant("Test")->GetExcludedCount(), 0);
}

// The design counts as modified through OK itself, even when there is no event to record.
TEST_F(VariantComponentDialogTest, OkWithoutAChangeStillMarksTheDesignModified)
{
    const int modifiedBefore = design.modifiedCount;
    Dlg dialog(&manager, components, nullptr);
    ScriptedModalDriver driver;
    driver.ThenOk();
    EXPECT_EQ(dialog.RunModal(), win::IDOK);
    EXPECT_EQ(design.modifiedCount, modifiedBefore + 1);
    EXPECT_EQ(eco.GetEventCount(), 0);
}

}  // namespace
