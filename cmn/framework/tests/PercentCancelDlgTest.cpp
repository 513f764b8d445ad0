/*
 * Checks a progress dialog with a Cancel button: first the arithmetic behind its percentage and
 * bar, then live dialogs on an owner window that is never shown. A dialog built on the fixture's
 * owner disables that owner while it is up. Progress goes from a value and a total to a percentage
 * and then to a repaint, which the dialog counts so that a skipped repaint can be seen. The last
 * test reaches the dialog through the recorder's countdown interface.
 */
#include "cmn/framework/PercentCancelDlg.h"

#include "cmn/framework/EventRecordMgr.h"

#include "platform/QtWindow.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

class PercentCancelDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a QWidget can be made, so this comes first.
        testsupport::EnsureQtApplication();
        owner = std::make_unique<QWidget>();
    }
    platform::WindowHandle Parent() { return platform::HandleOf(owner.get()); }
    std::unique_ptr<QWidget> owner;
};

TEST(PercentCancelDlgMath, PercentAndBarTable)
{
    struct Case {
        int value, total, percent;
    };
    // Fractions are cut, not rounded: 2 of 3 is 66.67 and gives 66. A value past the total stops
    // at 100, and a total of 0 gives 100 instead of dividing by zero. In the last row value times
    // 100 would overflow a 32-bit int.
    const Case kCases[] = {{0, 100, 0}, {1, 3, 33}, {2, 3, 66}, {50, 100, 50}, {150, 100, 100},
                           {7, 0, 100}, {99, 100, 99}, {2000000000, 2100000000, 95}};
    for (const Case& c : kCases)
        EXPECT_EQ(PercentCancelDlg::PercentOf(c.value, c.total), c.percent) << c.value << "/" << c.total;

    // Half of a bar 280 wide ends at 140. The number is padded to three digits, hence the leading
    // space.
    const PercentCancelDlg::BarPaint half = PercentCancelDlg::ComputeBarPaint(50, 280);
    EXPECT_EQ(half.text, " 50%");
    EXPECT_EQ(half.filledRight, 140);
    EXPECT_EQ(PercentCancelDlg::ComputeBarPaint(100, 280).text, "100%");
    EXPECT_EQ(PercentCancelDlg::ComputeBarPaint(0, 280).filledRight, 0);
}

TEST_F(PercentCancelDlgTest, TheBarRepaintsOnlyWhenThePercentageGrows)
{
    PercentCancelDlg dlg(Parent(), "Replay", "Waiting", 0, 200, true, true);
    ASSERT_NE(dlg.GetWindow(), nullptr);
    EXPECT_FALSE(owner->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.GetControl(1395))->text(), "Waiting");
    EXPECT_EQ(dlg.GetRepaintCount(), 0);

    dlg.SetCurrentValue(1);  // 0.5 percent: below one step
    EXPECT_EQ(dlg.GetRepaintCount(), 0);
    dlg.SetCurrentValue(20);
    EXPECT_EQ(dlg.GetRepaintCount(), 1);
    EXPECT_EQ(dlg.GetLastPercent(), 10);
    dlg.SetCurrentValue(10);  // a falling value never repaints
    EXPECT_EQ(dlg.GetRepaintCount(), 1);
    EXPECT_EQ(dlg.GetLastPercent(), 10);
    // 400 of 200 is held at 100 percent. That is still a rise from 10, so the bar repaints.
    dlg.SetMessageAndPercent("Almost", 400);
    EXPECT_EQ(dlg.GetRepaintCount(), 2);
    EXPECT_EQ(dlg.GetLastPercent(), 100);
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.GetControl(1395))->text(), "Almost");
    // Painting runs without a fault in the offscreen window.
    dlg.GetControl(PercentCancelDlg::kBarControl)->repaint();
}

TEST_F(PercentCancelDlgTest, ATotalOfZeroShowsAHundredPercentAtOnce)
{
    PercentCancelDlg dlg(Parent(), "Replay", "Waiting", 0, 0, true, false);
    EXPECT_EQ(PercentCancelDlg::PercentOf(dlg.GetCurrentValue(), dlg.GetTotal()), 100);
    // isVisibleTo tells whether the control itself is hidden, whatever the state of its window.
    EXPECT_FALSE(dlg.GetControl(2)->isVisibleTo(dlg.GetWindow()));
}

TEST_F(PercentCancelDlgTest, TheRecordersDelayCountdownRunsOnTheProgressDialog)
{
    std::unique_ptr<DelayCountdownDialog> countdown =
        framework::MakePercentDelayDialog(Parent(), "Delay", "Waiting 4 s", 4, "Stop waiting");
    EXPECT_FALSE(owner->isEnabled());
    // The countdown interface gives no way to its controls, so the visible windows are searched
    // for the button; each match adds 1.
    int labelled = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            labelled += window->isVisible() && button->text() == QStringLiteral("Stop waiting");
    EXPECT_EQ(labelled, 1) << "the recorder's text on Cancel";
    countdown->SetPosition(1);
    countdown->SetMessage("Waiting 3 s");
    EXPECT_FALSE(countdown->PollCancel());
    countdown->End(0);
    countdown.reset();
    EXPECT_TRUE(owner->isEnabled());
}

}  // namespace
