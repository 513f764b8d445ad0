/*
 * Exercises the list box through its item list, its properties and synthetic mouse and key events,
 * and reads back the current item, the top item, the selection and the click count. The tests
 * share a fixture that owns the list and a hand-moved clock, which decides when the type-ahead
 * prefix expires and when drag scrolling ticks. Pixel positions are computed from the list's own
 * row height and column width, so the tests do not depend on a particular font.
 */
#include "RTL/controls/XPLists.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

struct ListFixture : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetXPClock(&clock);
        list = std::make_unique<TXPListBox>();
        list->OnClick = [this](TXPListBox&) { ++clicks; };
    }
    void TearDown() override
    {
        // The list is destroyed while the manual clock is still installed; the clock is then
        // uninstalled before the fixture's member goes away.
        list.reset();
        SetXPClock(nullptr);
    }
    // Adds the items as one update and then zeroes the click count, so a test counts just the
    // clicks it causes itself.
    void Fill(int count)
    {
        list->Items().BeginUpdate();
        for (int i = 0; i < count; ++i)
            list->Items().Add("item " + std::to_string(i));
        list->Items().EndUpdate();
        clicks = 0;
    }
    // A point of the list's client area as the widget sees it.
    QPoint At(int x, int y) const { return QPoint(x, y) + list->contentsRect().topLeft(); }
    // The vertical middle of a row counted from the top visible one, not from item 0: with
    // TopIndex 30, Row(0) hits item 30. The default x lies right of the check column, while x = 3
    // lies in it.
    QPoint Row(int row, int x = 30) const { return At(x, row * list->RowHeight() + list->RowHeight() / 2); }

    ManualXPClock clock;
    std::unique_ptr<TXPListBox> list;
    int clicks = 0;
};

}  // namespace

TEST_F(ListFixture, FirstItemBecomesCurrentAndClearingForgetsIt)
{
    EXPECT_EQ(list->ItemIndex(), -1);
    // The text query of a list with no current item answers nothing.
    char buffer[8] = "x";
    EXPECT_EQ(list->GetTextLen(), 0);
    EXPECT_EQ(list->GetTextBuf(buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    list->Items().Add("first");
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(clicks, 0);
    list->Items().Add("second");
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->GetTextLen(), 5);
    // A buffer of 4 holds three characters and the terminator, so "first" is cut to "fir" and 3 is
    // returned.
    EXPECT_EQ(list->GetTextBuf(buffer, 4), 3);
    EXPECT_STREQ(buffer, "fir");
    // Setting the text selects the item that matches it without regard to case.
    list->SetTextBuf("SECOND");
    EXPECT_EQ(list->ItemIndex(), 1);
    list->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListFixture, SortedListKeepsTheCurrentTextInNaturalOrder)
{
    list->SetSorted(true);
    for (const char* text : {"item 10", "item 2", "Item 1"})
        list->Items().Add(text);
    EXPECT_EQ(list->Items().Strings(0), "Item 1");
    EXPECT_EQ(list->Items().Strings(1), "item 2");
    EXPECT_EQ(list->Items().Strings(2), "item 10");
    list->SetItemIndex(1);
    // The new item sorts to the front and moves "item 2" from index 1 to 2; the current index has
    // to follow the text.
    list->Items().Add("item 0");
    EXPECT_EQ(list->Items().Strings(list->ItemIndex()), "item 2");
    // Without natural order the texts compare character by character.
    list->SetAlphaNumericSorting(false);
    // '1' sorts before '2', so "item 10" now precedes "item 2".
    EXPECT_EQ(list->Items().Strings(2), "item 10");
    EXPECT_EQ(list->Items().Strings(3), "item 2");
}

TEST_F(ListFixture, ItemAtPosAndTopIndexLimits)
{
    Fill(30);
    const int h = list->RowHeight();
    const int visible = list->VisibleCount();
    ASSERT_GT(visible, 1);
    EXPECT_EQ(visible, list->ListHeight() / h);
    list->SetTopIndex(5);
    struct Case {
        QPoint point;
        bool unbounded;
        int index;
    };
    // With item 5 on top, a point just above the list gives 4 and one in the third row gives 7.
    // The row at visible + 1 lies below the client area, so it counts only when unbounded.
    const Case cases[] = {
        {QPoint(3, -1), false, 4},
        {QPoint(3, 0), false, 5},
        {QPoint(3, 2 * h + 1), false, 7},
        {QPoint(3, (visible + 1) * h), false, -1},
        {QPoint(3, (visible + 1) * h), true, 5 + visible + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->ItemAtPos(c.point, c.unbounded), c.index) << c.point.y() << " " << c.unbounded;
    // The top stops where the last item fills the last full row, so no empty rows show below it.
    list->SetTopIndex(1000);
    EXPECT_EQ(list->TopIndex(), 30 - visible);
    list->SetTopIndex(-4);
    EXPECT_EQ(list->TopIndex(), 0);
    // With more items than fit, the vertical bar shows and follows the top.
    EXPECT_TRUE(list->VerticalBar().isVisibleTo(list.get()));
    list->SetTopIndex(3);
    EXPECT_EQ(list->VerticalBar().Position(), 3);
    list->VerticalBar().SetPosition(7);
    EXPECT_EQ(list->TopIndex(), 7);
}

TEST_F(ListFixture, CurrentItemScrollsIntoViewAndClicks)
{
    Fill(30);
    const int visible = list->VisibleCount();
    list->SetItemIndex(20);
    // Scrolling down goes just far enough to make item 20 the last full row; with 10 visible rows
    // the top would be 11.
    EXPECT_EQ(list->TopIndex(), 20 - visible + 1);
    EXPECT_EQ(clicks, 1);
    list->SetItemIndex(2);
    EXPECT_EQ(list->TopIndex(), 2);
    // Selecting the item that is already current raises no click, so the count stays at 2.
    list->SetItemIndex(2);
    EXPECT_EQ(clicks, 2);
    // An index past the end is held at the last item, while a negative one means no current item
    // and drops the selection.
    list->SetItemIndex(100);
    EXPECT_EQ(list->ItemIndex(), 29);
    list->SetItemIndex(-3);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(list->Selected(29));
}

TEST_F(ListFixture, CheckBoxesCycleThroughGrayed)
{
    Fill(3);
    list->SetUseCheckBoxes(true);
    list->SetAllowGrayed(true);
    int checks = 0;
    list->OnClickCheck = [&](TXPListBox&) { ++checks; };
    const QPoint box = Row(1, 3);
    // The order of the states from unchecked on, one full press and release for each.
    const TCheckBoxState expected[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState state : expected) {
        Mouse(*list, QEvent::MouseButtonPress, box);
        EXPECT_EQ(list->PressedCheck(), 1);
        Mouse(*list, QEvent::MouseButtonRelease, box);
        EXPECT_EQ(list->State(1), state);
    }
    EXPECT_EQ(checks, 3);
    // The press in the check column does not move the current item.
    EXPECT_EQ(list->ItemIndex(), 0);
    list->SetAllowGrayed(false);
    Click(*list, box);
    EXPECT_TRUE(list->Checked(1));
    // Space toggles the current item's check.
    Key(*list, Qt::Key_Space);
    EXPECT_TRUE(list->Checked(0));
}

TEST_F(ListFixture, TypeAheadSearchesThePrefixAndFallsBack)
{
    for (const char* text : {"apple", "apricot", "banana", "blueberry", "cherry"})
        list->Items().Add(text);
    clicks = 0;
    list->KeyPress(u'a');
    EXPECT_EQ(list->ItemIndex(), 1);  // the search starts after the current item
    list->KeyPress(u'p');  // from after "apricot" the search wraps to "apple"
    EXPECT_EQ(list->ItemIndex(), 0);
    // "apr" now matches "apricot" alone.
    list->KeyPress(u'r');
    EXPECT_EQ(list->ItemIndex(), 1);
    // A pause of 500 ends the prefix, so 'B' starts a new one.
    clock.Advance(500);
    list->KeyPress(u'B');
    list->KeyPress(u'l');
    list->KeyPress(u'x');  // "blx" matches nothing: "bl" is searched
    EXPECT_EQ(list->ItemIndex(), 3);
    // The failed 'x' was dropped from the prefix; otherwise 'u' could not extend it to "blu".
    clock.Advance(499);
    list->KeyPress(u'u');  // still within the pause: "blu"
    EXPECT_EQ(list->ItemIndex(), 3);
    clock.Advance(500);
    list->KeyPress(u'c');
    EXPECT_EQ(list->ItemIndex(), 4);
    // Eight keys raise eight clicks, although 'x' and 'u' leave the current item at 3.
    EXPECT_EQ(clicks, 8);
}

TEST_F(ListFixture, ExtendedMultiSelection)
{
    Fill(10);
    list->SetMultiSelect(true);
    Click(*list, Row(1));
    Click(*list, Row(4), Qt::LeftButton, Qt::ShiftModifier);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list->Selected(i), i >= 1 && i <= 4) << i;
    // Ctrl toggles row 2 alone and keeps the rest of the range.
    Click(*list, Row(2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(list->Selected(2));
    EXPECT_TRUE(list->Selected(1));
    // Shift with the arrows extends from the anchor.
    Click(*list, Row(5));
    Key(*list, Qt::Key_Down, Qt::ShiftModifier);
    Key(*list, Qt::Key_Down, Qt::ShiftModifier);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list->Selected(i), i >= 5 && i <= 7) << i;
    // Without Shift the arrows select only the current item.
    Key(*list, Qt::Key_Up);
    // The current item was 7, so Up lands on 6 and drops the range from 5 to 7.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list->Selected(i), i == 6) << i;
    // Dragging selects the range.
    list->SetTopIndex(0);
    Mouse(*list, QEvent::MouseButtonPress, Row(2));
    Mouse(*list, QEvent::MouseMove, Row(4));
    Mouse(*list, QEvent::MouseButtonRelease, Row(4));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list->Selected(i), i >= 2 && i <= 4) << i;
}

TEST_F(ListFixture, ColumnsMoveByAColumn)
{
    Fill(20);
    list->SetColumns(3);
    const int rows = list->RowsPerColumn();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(list->VisibleCount(), rows * 3);
    EXPECT_FALSE(list->VerticalBar().isVisibleTo(list.get()));
    list->SetItemIndex(1);
    Key(*list, Qt::Key_Right);
    EXPECT_EQ(list->ItemIndex(), 1 + rows);
    Key(*list, Qt::Key_Left);
    // The second Left would reach 1 - rows, which is held at 0.
    Key(*list, Qt::Key_Left);
    EXPECT_EQ(list->ItemIndex(), 0);
    // Items flow down the columns.
    EXPECT_EQ(list->ItemRect(rows).topLeft(), QPoint(list->ColumnWidth(), 0));
    EXPECT_EQ(list->ItemAtPos(QPoint(list->ColumnWidth() + 1, 1), false), rows);
}

TEST_F(ListFixture, DraggingFarAboveScrollsEvery25ms)
{
    Fill(40);
    list->SetTopIndex(30);
    Mouse(*list, QEvent::MouseButtonPress, Row(0));
    EXPECT_EQ(list->ItemIndex(), 30);
    // Above the list the item before the top is selected at once.
    Mouse(*list, QEvent::MouseMove, At(30, -110));
    EXPECT_EQ(list->ItemIndex(), 29);
    EXPECT_TRUE(list->DragTimer().Enabled());
    EXPECT_EQ(list->DragTimer().Interval(), 25);
    // Each tick selects the item under the pointer as if the list went on above.
    const int step = -110 / list->RowHeight();
    clock.Advance(24);
    EXPECT_EQ(list->ItemIndex(), 29);
    clock.Advance(1);
    EXPECT_EQ(list->ItemIndex(), 29 + step);
    EXPECT_EQ(list->TopIndex(), 29 + step);
    clock.Advance(25);
    EXPECT_EQ(list->ItemIndex(), 29 + 2 * step);
    // The nearer the pointer is to the list, the slower the scrolling: 25, 75 and then 300.
    Mouse(*list, QEvent::MouseMove, At(30, -60));
    EXPECT_EQ(list->DragTimer().Interval(), 75);
    Mouse(*list, QEvent::MouseMove, At(30, -20));
    EXPECT_EQ(list->DragTimer().Interval(), 300);
    Mouse(*list, QEvent::MouseButtonRelease, At(30, -20));
    EXPECT_FALSE(list->DragTimer().Enabled());
}

TEST_F(ListFixture, PressBesideTheItemsDoesNotHoldBackTheNextChange)
{
    Fill(3);
    // Below the last item: no item is hit.
    Click(*list, At(30, list->ListHeight() - 2));
    // The press itself is left out of the count; what matters is that the next change still
    // reports its click.
    clicks = 0;
    list->SetItemIndex(2);
    EXPECT_EQ(clicks, 1);
}
