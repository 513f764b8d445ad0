/*
 * Drives the up-down control with synthetic mouse events and a hand-moved clock, checking its
 * layout, auto-repeat, link to a parent spin edit and arrow shapes. The fixture installs the clock
 * before a test creates its control, so the held-button timing follows the Advance calls and not
 * real time. FlatArrowRuns is static and needs neither clock nor control, so its test stands
 * outside the fixture.
 */
#include "RTL/controls/XPExtCtrls.h"

#include "RTL/controls/XPButtonEdits.h"
#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

struct UpDownFixture : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetXPClock(&clock);
    }
    // The global clock pointer is cleared while the clock member it refers to still exists.
    void TearDown() override { SetXPClock(nullptr); }
    ManualXPClock clock;
};

}  // namespace

TEST_F(UpDownFixture, ButtonsAreHalvesOfTheControl)
{
    TXPUpDown upDown;
    EXPECT_EQ(upDown.size(), QSize(32, 16));
    EXPECT_EQ(upDown.ButtonRect(1), QRect(0, 0, 16, 16));
    upDown.SetKind(udkVertical);
    EXPECT_EQ(upDown.size(), QSize(16, 32));
    // An odd length gives the spare pixel to the second button: 15 div 2 = 7, and 15 - 7 = 8.
    upDown.resize(16, 15);
    EXPECT_EQ(upDown.ButtonRect(1), QRect(0, 0, 16, 7));
    EXPECT_EQ(upDown.ButtonRect(2), QRect(0, 7, 16, 8));
    // Changing Flat also resets the size.
    upDown.SetFlat(true);
    EXPECT_EQ(upDown.size(), QSize(16, 32));
}

TEST_F(UpDownFixture, HeldButtonRepeatsAfter500ThenEvery100AndTheClickSteps)
{
    TXPUpDown upDown;
    int ups = 0;
    int downs = 0;
    upDown.OnUpClick = [&](TXPUpDown&) { ++ups; };
    upDown.OnDownClick = [&](TXPUpDown&) { ++downs; };
    const QPoint first(4, 8);
    Enter(upDown);
    Mouse(upDown, QEvent::MouseButtonPress, first);
    EXPECT_TRUE(upDown.Pressed(1));
    EXPECT_EQ(ups, 0);
    clock.Advance(499);
    EXPECT_EQ(ups, 0);
    clock.Advance(1);
    EXPECT_EQ(ups, 1);
    // Two more intervals of 100 take the count from 1 to 3.
    clock.Advance(200);
    EXPECT_EQ(ups, 3);
    // Moving off the button pauses the repeat.
    Mouse(upDown, QEvent::MouseMove, QPoint(20, 8));
    clock.Advance(300);
    EXPECT_EQ(ups, 3);
    Mouse(upDown, QEvent::MouseMove, first);
    // The release over the button adds a step of its own to the three repeats, hence 4.
    Mouse(upDown, QEvent::MouseButtonRelease, first);
    EXPECT_EQ(ups, 4);
    EXPECT_FALSE(upDown.Pressed(1));
    clock.Advance(1000);
    EXPECT_EQ(ups, 4);
    // A short click on the second button: one step.
    Click(upDown, QPoint(20, 8));
    EXPECT_EQ(downs, 1);
}

TEST_F(UpDownFixture, StepsChangeTheParentSpinEdit)
{
    TXPSpinEdit spin;
    spin.SetMinValue(0);
    spin.SetMaxValue(10);
    spin.SetValue(5);
    // A horizontal up-down's left button increments.
    TXPUpDown horizontal(&spin);
    int clicks = 0;
    horizontal.OnUpClick = [&](TXPUpDown&) { ++clicks; };
    Click(horizontal, QPoint(3, 8));
    EXPECT_EQ(spin.Value(), 6);
    EXPECT_EQ(clicks, 1);
    spin.SetIncrement(7);
    // 6 + 7 = 13 is held at MaxValue 10, and the click is still counted.
    Click(horizontal, QPoint(3, 8));
    EXPECT_EQ(spin.Value(), 10);
    // A read-only spin edit changes nothing and no click is raised.
    spin.SetReadOnly(true);
    Click(horizontal, QPoint(3, 8));
    Click(horizontal, QPoint(20, 8));
    EXPECT_EQ(spin.Value(), 10);
    EXPECT_EQ(clicks, 2);
}

TEST(UpDown, FlatArrowRuns)
{
    // Up button of a vertical pair: x0 = (0 + 16 - 7) div 2, y0 = (0 + 8 - 4) div 2 + 3.
    const std::vector<QRect> up = TXPUpDown::FlatArrowRuns(QRect(0, 0, 16, 8), true, true);
    // x0 = 4 and y0 = 5. The base row is split around x = 7; the rows above it narrow from 5 to 3
    // to 1 pixels and end at y = 2.
    const std::vector<QRect> expectedUp = {QRect(4, 5, 3, 1), QRect(8, 5, 3, 1), QRect(5, 4, 5, 1), QRect(6, 3, 3, 1),
                                           QRect(7, 2, 1, 1)};
    EXPECT_EQ(up, expectedUp);
    // Second button of a horizontal pair: the tip points right.
    const std::vector<QRect> right = TXPUpDown::FlatArrowRuns(QRect(16, 0, 16, 16), false, false);
    const std::vector<QRect> expectedRight = {QRect(22, 4, 1, 3), QRect(22, 8, 1, 3), QRect(23, 5, 1, 5),
                                              QRect(24, 6, 1, 3), QRect(25, 7, 1, 1)};
    EXPECT_EQ(right, expectedRight);
}
