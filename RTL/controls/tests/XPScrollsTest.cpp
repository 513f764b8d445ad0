#include "RTL/controls/XPScrolls.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <vector>

using namespace controltest;

namespace {

struct ScrollFixture : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetXPClock(&clock);
        bar = std::make_unique<TXPScrollBar>();
        bar->resize(200, 17);
        bar->OnChange = [this](TXPScrollBar&) { ++changes; };
        bar->OnScroll = [this](TXPScrollBar&, TScrollCode code, std::int32_t&) { codes.push_back(code); };
    }
    void TearDown() override
    {
        bar.reset();
        SetXPClock(nullptr);
    }

    ManualXPClock clock;
    std::unique_ptr<TXPScrollBar> bar;
    int changes = 0;
    std::vector<TScrollCode> codes;
};

}  // namespace

TEST_F(ScrollFixture, ParametersAndTheirLimits)
{
    // With no page the largest position is Max + 1.
    bar->SetPosition(101);
    EXPECT_EQ(bar->Position(), 101);
    bar->SetPosition(500);
    EXPECT_EQ(bar->Position(), 101);
    // The same position again still reports a change.
    changes = 0;
    bar->SetPosition(101);
    EXPECT_EQ(changes, 1);
    // Min above Max changes nothing and reports nothing.
    bar->SetParams(5, 50, 10);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(changes, 1);
    // A page larger than the range is cut to it; the thumb then sits at the first arrow.
    bar->SetPageSize(500);
    EXPECT_EQ(bar->PageSize(), 101);
    EXPECT_EQ(bar->LargestPosition(), 0);
    bar->SetPosition(0);
    EXPECT_EQ(bar->ThumbRect().left(), bar->ArrowSize());
    // The page does not re-clamp the position, nor report a change.
    bar->SetPageSize(20);
    bar->SetPosition(81);
    changes = 0;
    bar->SetPageSize(30);
    EXPECT_EQ(bar->Position(), 81);
    EXPECT_EQ(changes, 0);
    // Shrinking the range below the page keeps the position at Min, never below it.
    bar->SetMax(10);
    EXPECT_EQ(bar->Position(), 0);
}

TEST_F(ScrollFixture, ThumbAndTrackGeometry)
{
    EXPECT_EQ(bar->ArrowSize(), 17);
    bar->SetPageSize(20);
    bar->SetPosition(40);
    // Length MulDiv(20, 166, 101) = 33; start 17 + MulDiv(40, 133, 81) = 17 + 66.
    EXPECT_EQ(bar->ThumbRect(), QRect(83, 0, 33, 17));
    EXPECT_EQ(bar->TrackBeforeRect(), QRect(17, 0, 66, 17));
    EXPECT_EQ(bar->TrackAfterRect(), QRect(116, 0, 67, 17));
    EXPECT_EQ(bar->FirstArrowRect(), QRect(0, 0, 17, 17));
    EXPECT_EQ(bar->SecondArrowRect(), QRect(183, 0, 17, 17));
    // The thumb is never shorter than the bar is thick.
    bar->SetPageSize(1);
    EXPECT_EQ(bar->ThumbLength(), 17);

    bar->SetKind(sbVertical);
    bar->resize(17, 200);
    EXPECT_EQ(bar->SecondArrowRect(), QRect(0, 183, 17, 17));
    // A bar shorter than twice its thickness gets arrows of half its length.
    bar->resize(17, 30);
    EXPECT_EQ(bar->ArrowSize(), 15);
}

TEST_F(ScrollFixture, HeldArrowStepsAtOnceThenAfter200ThenEvery30)
{
    bar->SetPosition(50);
    const QPoint arrow(5, 5);
    Mouse(*bar, QEvent::MouseButtonPress, arrow);
    EXPECT_EQ(bar->Position(), 49);
    EXPECT_EQ(bar->PressedPart(), 1);
    clock.Advance(199);
    EXPECT_EQ(bar->Position(), 49);
    clock.Advance(1);
    EXPECT_EQ(bar->Position(), 48);
    clock.Advance(60);
    EXPECT_EQ(bar->Position(), 46);
    // Leaving the arrow stops the repeat; coming back steps at once.
    Mouse(*bar, QEvent::MouseMove, QPoint(100, 5));
    clock.Advance(500);
    EXPECT_EQ(bar->Position(), 46);
    Mouse(*bar, QEvent::MouseMove, arrow);
    EXPECT_EQ(bar->Position(), 45);
    codes.clear();
    Mouse(*bar, QEvent::MouseButtonRelease, arrow);
    EXPECT_EQ(bar->PressedPart(), 0);
    EXPECT_FALSE(bar->RepeatTimer().Enabled());
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), scEndScroll);
    clock.Advance(1000);
    EXPECT_EQ(bar->Position(), 45);
}

TEST_F(ScrollFixture, TrackPagesAndTheScrollHandlerMayMoveThePosition)
{
    bar->SetLargeChange(10);
    bar->SetPosition(50);
    bar->OnScroll = [this](TXPScrollBar&, TScrollCode code, std::int32_t& position) {
        codes.push_back(code);
        if (code == scPageDown)
            position += 1;
    };
    const QRect after = bar->TrackAfterRect();
    Mouse(*bar, QEvent::MouseButtonPress, after.center());
    EXPECT_EQ(bar->PressedPart(), 4);
    EXPECT_EQ(bar->Position(), 61);
    Mouse(*bar, QEvent::MouseButtonRelease, after.center());
}

TEST_F(ScrollFixture, DraggingTheThumbTracksThePosition)
{
    bar->SetPageSize(20);
    bar->SetPosition(0);
    const QRect thumb = bar->ThumbRect();
    const QPoint grab(thumb.left() + 5, 8);
    Mouse(*bar, QEvent::MouseButtonPress, grab);
    EXPECT_EQ(bar->PressedPart(), 3);
    EXPECT_EQ(bar->Position(), 0);
    // Free space 200 - (34 + 33) = 133 pixels for 81 positions.
    Mouse(*bar, QEvent::MouseMove, grab + QPoint(66, 0));
    EXPECT_EQ(bar->Position(), MulDiv(66, 81, 133));
    EXPECT_EQ(codes.back(), scTrack);
    Mouse(*bar, QEvent::MouseButtonRelease, grab + QPoint(66, 0));
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], scPosition);
    EXPECT_EQ(codes.back(), scEndScroll);
    // The drag never runs the repeat timer.
    EXPECT_FALSE(bar->RepeatTimer().Enabled());
}

TEST_F(ScrollFixture, KeysStep)
{
    bar->SetSmallChange(2);
    bar->SetLargeChange(10);
    bar->SetPosition(50);
    struct Case {
        int key;
        std::int32_t position;
    };
    const Case cases[] = {{Qt::Key_Right, 52}, {Qt::Key_Up, 50},   {Qt::Key_PageDown, 60},
                          {Qt::Key_PageUp, 50}, {Qt::Key_End, 101}, {Qt::Key_Home, 0}};
    for (const Case& c : cases) {
        codes.clear();
        Key(*bar, c.key);
        EXPECT_EQ(bar->Position(), c.position) << c.key;
        EXPECT_EQ(codes.back(), scEndScroll) << c.key;
    }
}
