/*
 * Checks the tips that show an item's whole text when its list is too narrow for it. The placement
 * arithmetic is tested alone, with plain rectangles; the other tests attach tips to real list,
 * combo box and tree widgets and ask for a tip by item or cell. A tip must give way to a click, to
 * a request for an item that needs none and to a pointer at rest, and must survive the death of
 * the control it was attached to.
 */
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/TitleTip.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TitleTip, PlacedOverTheItemOnlyWhenTheTextDoesNotFit)
{
    struct Case {
        QRect item;
        int clientWidth;
        int textWidth;
        QPoint origin;
        std::optional<QRect> tip;
    };
    // In the cases below the tip starts 2 left of and 1 above the item, and is 8 wider than the
    // text and 3 higher than the item: 96 gives 104, and 16 gives 19.
    const TipMargins box = TitleTipListBox::kMargins;
    const Case kCases[] = {
        {QRect(0, 20, 100, 16), 100, 95, QPoint(0, 0), std::nullopt},             // 95 + 4 < 100: fits
        {QRect(0, 20, 100, 16), 100, 96, QPoint(0, 0), QRect(-2 + 2, 19, 104, 19)},  // at the screen's left: moved right
        {QRect(0, 20, 100, 16), 100, 96, QPoint(300, 200), QRect(298, 219, 104, 19)},
        {QRect(0, 20, 200, 16), 80, 96, QPoint(300, 200), QRect(298, 219, 104, 19)},  // item cut at the client
        {QRect(0, 0, 100, 16), 100, 150, QPoint(600, 0), QRect(640 - 158, -1, 158, 19)},  // right edge: moved left
    };
    // The last case would start at 600 - 2 = 598 and end at 756, past the screen's 640, so it
    // moves left to 640 - 158 = 482. Its top stays at -1: only the horizontal position is
    // corrected. In the case before it, 96 would fit the item's 200 but not the 80 left of it in
    // the client area.
    for (const Case& c : kCases)
        EXPECT_EQ(TitleTipRect(c.item, c.clientWidth, c.textWidth, box, c.origin, 640), c.tip)
            << c.textWidth << " at " << c.origin.x();
    // The list control's margins: 0 left, 7 right.
    EXPECT_EQ(TitleTipRect(QRect(10, 0, 50, 16), 300, 80, TitleTipListCtrl::kMargins, QPoint(100, 100), 640),
              QRect(110, 99, 87, 19));
}

class TipLists : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
        window->resize(300, 200);
        list = new QListWidget(window.get());
        // Narrow enough to cut the long name while "A" still fits.
        list->setGeometry(0, 0, 100, 150);
        list->addItem("A");
        list->addItem("A very long layer name that cannot fit the list");
        window->show();
        // A fatal failure here keeps the test body from running on tips without a list.
        ASSERT_TRUE(tips.Attach(list));
    }
    std::unique_ptr<QWidget> window;
    QListWidget* list = nullptr;
    // Declared last, so the tips are destroyed first, while the window and its list still exist.
    TitleTipListBox tips;
};

TEST_F(TipLists, ATipShowsTheWholeTextAndAClickHidesItBeforeTheClickIsHandled)
{
    tips.ShowTipFor(0);
    EXPECT_FALSE(tips.GetTip().IsVisible());
    tips.ShowTipFor(1);
    ASSERT_TRUE(tips.GetTip().IsVisible());
    EXPECT_EQ(tips.GetTip().GetText(), "A very long layer name that cannot fit the list");
    EXPECT_TRUE(tips.HasCapture());
    // The list's own press handler runs after the tip is gone.
    bool tipVisibleAtClick = true;
    // The flag starts as true, so the check below also fails if the press never reaches the list.
    QObject::connect(list, &QListWidget::itemPressed, list,
                     [&] { tipVisibleAtClick = tips.GetTip().IsVisible(); });
    const QPoint at = list->visualItemRect(list->item(1)).center();
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates, so the point needs no mapping.
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    EXPECT_FALSE(tipVisibleAtClick);
    EXPECT_FALSE(tips.GetTip().IsVisible());
    EXPECT_FALSE(tips.HasCapture());
    // Brings the tip back first, so that the request for no item has something to hide.
    tips.ShowTipFor(1);
    tips.ShowTipFor(TitleTipListBox::kNoItem);
    EXPECT_FALSE(tips.GetTip().IsVisible());
}

TEST(TitleTipComboBox, TheDropDownListIsATitleTipList)
{
    testsupport::EnsureQtApplication();
    QComboBox combo;
    TitleTipComboBox tips;
    ASSERT_TRUE(tips.Attach(&combo));
    EXPECT_EQ(tips.GetListBox().GetList(), combo.view());
    EXPECT_FALSE(TitleTipComboBox().Attach(nullptr));
}

// A dialog deletes its controls before the tips attached to them: the events a list sends
// on its way out, when it is no list any more, reach the tips without being read as a list's.
TEST(TitleTip, AListDestroyedBeforeItsTipsGoesQuietly)
{
    testsupport::EnsureQtApplication();
    TitleTipComboBox comboTips;
    auto combo = std::make_unique<QComboBox>();
    combo->addItem("a text far too long for the narrow box it drops down from");
    ASSERT_TRUE(comboTips.Attach(combo.get()));
    // Destroys the combo box and its drop-down list while the tips are still attached; afterwards
    // they must hold no pointer to the list.
    combo.reset();
    EXPECT_EQ(comboTips.GetListBox().GetList(), nullptr);

    TitleTipListCtrl cellTips;
    auto tree = std::make_unique<QTreeWidget>();
    ASSERT_TRUE(cellTips.Attach(tree.get()));
    tree.reset();
    EXPECT_EQ(cellTips.GetView(), nullptr);
}

TEST(TitleTipListCtrl, CellsNeedTheHeaderAndColumnsCannotBeResized)
{
    testsupport::EnsureQtApplication();
    QTreeWidget view;
    view.setColumnCount(2);
    view.setColumnWidth(0, 40);
    view.setColumnWidth(1, 60);
    view.resize(200, 100);
    auto* row = new QTreeWidgetItem(QStringList{"Component U123456789", "ok"});
    // The view takes ownership of the row.
    view.addTopLevelItem(row);
    view.show();
    TitleTipListCtrl tips;
    ASSERT_TRUE(tips.Attach(&view));
    // Attaching fixes the column widths, so a shown tip cannot be left beside a column that has
    // moved.
    EXPECT_EQ(view.header()->sectionResizeMode(0), QHeaderView::Fixed);
    QRect cell;
    ASSERT_TRUE(tips.GetCellRect(&cell, 0, 0));
    EXPECT_EQ(cell.width(), 40);
    // The long name does not fit the 40 pixels of column 0, so a tip shows. "ok" fits the 60 of
    // column 1, and asking for that cell hides the tip.
    tips.ShowTipFor(0, 0);
    EXPECT_TRUE(tips.GetTip().IsVisible());
    tips.ShowTipFor(0, 1);
    EXPECT_FALSE(tips.GetTip().IsVisible());
    view.setHeaderHidden(true);
    EXPECT_FALSE(tips.GetCellRect(&cell, 0, 0));
}

}  // namespace

namespace {

TEST(TitleTip, HidesOnceThePointerRestsForTheDelayAndRepaintsOnlyForANewRectangle)
{
    testsupport::EnsureQtApplication();
    QPoint pointer(10, 10);
    // The source is shared by all tips and reads a local variable by reference, so it must be
    // reset before this test returns.
    TitleTip::SetCursorSource([&] { return pointer; });
    QWidget owner;
    TitleTip tip;
    ASSERT_TRUE(tip.Create(&owner));
    EXPECT_EQ(tip.GetWindow()->size(), QSize(0, 0));
    tip.SetText("A long name");

    tip.Show(QRect(100, 100, 80, 18));
    EXPECT_TRUE(tip.IsVisible());
    EXPECT_TRUE(tip.IsTimerRunning());
    // The first rectangle costs one repaint; showing the same one again adds none.
    EXPECT_EQ(tip.GetInvalidateCount(), 1);
    tip.Show(QRect(100, 100, 80, 18));
    EXPECT_EQ(tip.GetInvalidateCount(), 1);

    // The pointer moved during the delay: the tip stays, and hides after a resting one.
    pointer = QPoint(12, 10);
    // The timer handler is called directly, so nothing waits. The first call finds the pointer
    // moved from (10, 10) to (12, 10) and keeps the tip; the second finds it at (12, 10) still,
    // hides the tip and stops the timer.
    tip.OnHideTimer();
    EXPECT_TRUE(tip.IsVisible());
    tip.OnHideTimer();
    EXPECT_FALSE(tip.IsVisible());
    EXPECT_FALSE(tip.IsTimerRunning());

    tip.Show(QRect(100, 120, 80, 18));
    EXPECT_EQ(tip.GetInvalidateCount(), 2);
    TitleTip::SetCursorSource(nullptr);
}

}  // namespace
