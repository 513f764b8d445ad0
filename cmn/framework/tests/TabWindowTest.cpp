/*
 * Drives a tab window through real Qt widgets and events and checks what a user would see. Pages
 * go in through AddTab, the window is shown and pending events are run so that the layout has
 * settled before anything is measured. Tabs are then found among the window's child buttons by
 * their text, while the page on show is read back through GetActiveTab and the visibility of the
 * pages.
 */
#include "cmn/framework/TabWindow.h"

#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Matches the exact text among all descendants, so it finds a tab at whatever depth it sits; null
// when no button has that label.
QAbstractButton* TabLabelled(QWidget* window, const QString& label)
{
    for (QAbstractButton* tab : window->findChildren<QAbstractButton*>())
        if (tab->text() == label)
            return tab;
    return nullptr;
}

// However narrow the window (down to its widest tab), each tab shows its whole label inside
// it, the tabs in as many rows as that takes; a wide window holds them in one row.
TEST(TabWindowTest, TabsWrapIntoRowsAndShowTheirWholeLabels)
{
    testsupport::EnsureQtApplication();
    framework::TabWindow tabs(1);
    const char* kLabels[] = {"Components", "Nets", "Partitions", "Rooms", "Net Classes", "Class to Class"};
    for (const char* label : kLabels)
        ASSERT_GE(tabs.AddTab(new QWidget, label), 0);
    QWidget* window = tabs.GetWindow();
    // The narrowest width the window allows and 180 must wrap the six tabs; 900 must not.
    for (const int width : {window->minimumSizeHint().width(), 180, 900}) {
        SCOPED_TRACE(width);
        window->resize(width, 400);
        window->show();
        QApplication::processEvents();
        std::vector<QRect> places;
        for (const char* label : kLabels) {
            QAbstractButton* tab = TabLabelled(window, label);
            ASSERT_NE(tab, nullptr) << label;
            // A tab's own geometry is relative to its parent, so it is mapped to the window before
            // being compared with the window and the other tabs.
            const QRect place(tab->mapTo(window, QPoint(0, 0)), tab->size());
            EXPECT_TRUE(window->rect().contains(place)) << label;
            // Strictly wider than the text, so a label that just touches both edges fails.
            EXPECT_GT(tab->width(), tab->fontMetrics().horizontalAdvance(label)) << label;
            for (const QRect& other : places)
                EXPECT_FALSE(place.intersects(other)) << label;
            places.push_back(place);
        }
        // Tabs share a row when their tops equal that of the first one.
        const bool oneRow = std::all_of(places.begin(), places.end(),
                                        [&](const QRect& place) { return place.top() == places.front().top(); });
        EXPECT_EQ(oneRow, width == 900);
    }
    tabs.Destroy();
}

// A press on a tab shows its page; Ctrl+Tab and Ctrl+Page Down go to the next page, with
// Shift or Page Up to the one before, round from the last to the first.
TEST(TabWindowTest, APressOrCtrlTabChoosesThePage)
{
    testsupport::EnsureQtApplication();
    framework::TabWindow tabs(1);
    std::vector<QWidget*> pages;
    for (const char* label : {"One", "Two", "Three"}) {
        pages.push_back(new QWidget);
        ASSERT_GE(tabs.AddTab(pages.back(), label), 0);
    }
    QWidget* window = tabs.GetWindow();
    window->resize(400, 300);
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    EXPECT_TRUE(pages[0]->isVisible());

    QAbstractButton* three = TabLabelled(window, "Three");
    ASSERT_NE(three, nullptr);
    const QPointF middle = QRectF(three->rect()).center();
    // The event carries the point twice, in the tab's coordinates and the screen's. Press and
    // release are both sent before the active tab is read.
    QMouseEvent press(QEvent::MouseButtonPress, middle, three->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(three, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, three->mapToGlobal(middle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(three, &release);
    EXPECT_EQ(tabs.GetActiveTab(), 2);
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int shown;
    };
    // Each step starts from the page the one before left, first from page 2: Ctrl+Tab wraps 2 to
    // 0, Page Down gives 1, Backtab 0, Page Up wraps 0 to 2, and Tab without Ctrl changes nothing.
    // Qt reports Shift+Tab as Key_Backtab, hence that key.
    const Step kSteps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::NoModifier, 2},
    };
    for (const Step& step : kSteps) {
        QKeyEvent press(QEvent::KeyPress, step.key, step.modifiers);
        // The key goes to the page on show, not to the tab window, as it would with the focus
        // inside a page; the target is looked up again for each step.
        QApplication::sendEvent(pages[static_cast<std::size_t>(tabs.GetActiveTab())], &press);
        EXPECT_EQ(tabs.GetActiveTab(), step.shown) << step.key;
    }
    tabs.ActivateTab(1);
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_EQ(tabs.GetTabLabel(1), "Two");
    // With three tabs 7 is out of range, and the request leaves page 1 active.
    tabs.ActivateTab(7);
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    tabs.Destroy();
}

}  // namespace
