/*
 * Checks the tab control and the page control built on the same tab row: geometry, selection,
 * scrolling, and how pages follow their tabs. Selection can be changed by index, key, accelerator
 * or page, and OnChanging can refuse it. In the page control the tab index and the active page
 * must stay in step when pages are moved, hidden or deleted. Caption widths are measured with the
 * control's own font, so the expected sizes hold for whichever font is installed.
 */
#include "RTL/controls/XPPageControl.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

// The width a tab without an image should have: the caption's advance plus 12, but at least 42. A
// caption of 50 pixels gives 62; one of 20 would give 32 and is raised to 42.
int ExpectedTabWidth(const QWidget& control, const char* caption)
{
    return std::max(QFontMetrics(control.font()).horizontalAdvance(QString::fromLatin1(caption)) + 12, 42);
}

}  // namespace

TEST(XPTabControl, RowAndTabGeometry)
{
    testsupport::EnsureQtApplication();
    TWinXPTabControl tabs;
    EXPECT_EQ(tabs.TabRowRect().height(), 2);
    EXPECT_EQ(tabs.TabIndex(), -1);
    int changes = 0;
    tabs.OnChange = [&](TWinXPCustomTabControl&) { ++changes; };
    tabs.Tabs().Add("First");
    // The first tab becomes selected without a change being reported.
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_EQ(changes, 0);
    tabs.Tabs().Add("A rather longer caption");
    tabs.Tabs().Add("x");
    const int fontHeight = QFontMetrics(tabs.font()).height();
    EXPECT_EQ(tabs.TabRowRect().height(), fontHeight + 8);
    EXPECT_EQ(tabs.TabWidth(0), ExpectedTabWidth(tabs, "First"));
    EXPECT_EQ(tabs.TabWidth(2), 42);
    // The selected tab starts at the row's left and is 6 pixels wider; the others start
    // 2 pixels in, lower by 2, and end at the pane.
    EXPECT_EQ(tabs.TabRect(0), QRect(0, 0, tabs.TabWidth(0) + 6, fontHeight + 8));
    const QRect second = tabs.TabRect(1);
    // The selected tab overlaps its neighbour by 4 pixels: with a width of 50 it covers 0 to 55,
    // and the second tab starts at 52.
    EXPECT_EQ(second.left(), tabs.TabWidth(0) + 2);
    EXPECT_EQ(second.width(), tabs.TabWidth(1));
    EXPECT_EQ(second.top(), 2);
    // QRect::bottom() is top + height - 1, so 1 is added to get the edge. The pane starts on the
    // last pixel line of the tab row; with a row 22 high, both values are 21.
    EXPECT_EQ(second.bottom() + 1, tabs.DisplayRect().top());
    EXPECT_EQ(tabs.DisplayRect().top(), tabs.TabRowRect().height() - 1);
    EXPECT_EQ(tabs.ChildArea(), tabs.DisplayRect().adjusted(4, 4, -4, -4));
    EXPECT_EQ(tabs.TabAt(second.center()), 1);
}

TEST(XPTabControl, ChangingCanRefuseAndKeysAskTwice)
{
    testsupport::EnsureQtApplication();
    TWinXPTabControl tabs;
    for (const char* caption : {"One", "Two", "Three"})
        tabs.Tabs().Add(caption);
    int asked = 0;
    bool allow = false;
    tabs.OnChanging = [&](TWinXPCustomTabControl&, bool& allowChange) {
        ++asked;
        allowChange = allow;
    };
    // The refused change leaves the first tab selected, and the handler is asked once.
    tabs.SetTabIndex(2);
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_EQ(asked, 1);
    allow = true;
    asked = 0;
    Key(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs.TabIndex(), 1);
    // A key asks once more than setting the index does, so an OnChanging handler must cope with
    // two calls for one change.
    EXPECT_EQ(asked, 2);
    Key(tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs.TabIndex(), 2);
    // The arrow key stops at the last tab, unlike Ctrl+Tab below.
    Key(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs.TabIndex(), 2);
    // Qt reports Shift+Tab as Key_Backtab, so the backward step needs its own key code.
    Key(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs.TabIndex(), 1);
    // Ctrl+Tab wraps round.
    tabs.SetTabIndex(2);
    Key(tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs.TabIndex(), 0);
    // Accelerators.
    tabs.Tabs().Put(2, "T&hree");
    tabs.show();
    EXPECT_TRUE(tabs.DialogChar(u'h'));
    EXPECT_EQ(tabs.TabIndex(), 2);
    EXPECT_FALSE(tabs.DialogChar(u'q'));
    // Alt with the accelerator in another control of the form.
    tabs.Tabs().Put(0, "&One");
    // The tab control has no parent, so window() is the control itself. The key goes to the edit
    // and still has to reach the tabs.
    QLineEdit edit(tabs.window());
    Key(edit, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"));
    EXPECT_EQ(tabs.TabIndex(), 0);
}

TEST(XPTabControl, LongRowScrollsWithoutEmptySpaceAtTheRight)
{
    testsupport::EnsureQtApplication();
    TWinXPTabControl tabs;
    tabs.resize(300, 100);
    // Ten tabs of at least 42 pixels need 420 or more, so they cannot fit into 300 and the
    // scroller must show.
    for (int i = 0; i < 10; ++i)
        tabs.Tabs().Add("Tab number " + std::to_string(i));
    EXPECT_FALSE(tabs.Scroller().isHidden());
    const int limit = tabs.Scroller().x();
    tabs.ScrollTabs(9);
    const int first = tabs.FirstVisibleTab();
    // The check below uses the tab before this one, so there has to be one.
    ASSERT_GT(first, 0);
    // One more tab to the left would no longer fit: the last tab ends at the limit.
    const QRect last = tabs.TabRect(9);
    // QRect::right() is left + width - 1, hence the 1 added to get the edge. Together the two
    // checks pin the scroll position: the last tab fits, but adding the previous tab's width would
    // not.
    EXPECT_LE(last.right() + 1, limit);
    EXPECT_GT(last.right() + 1 + tabs.TabWidth(first - 1), limit);
    // Selecting a tab left of the first visible one scrolls it into view.
    tabs.SetTabIndex(1);
    EXPECT_EQ(tabs.FirstVisibleTab(), 1);
    // The scroller's left button scrolls one tab back.
    Click(tabs.Scroller(), QPoint(2, 2));
    EXPECT_EQ(tabs.FirstVisibleTab(), 0);
    // The leftmost pixel column stands for the tab before the first visible one.
    tabs.ScrollTabs(3);
    EXPECT_EQ(tabs.TabAt(QPoint(0, 5)), tabs.FirstVisibleTab() - 1);
}

TEST(XPTabControl, OnlyTabSheetsCanBeInserted)
{
    testsupport::EnsureQtApplication();
    TWinXPTabControl tabs;
    QLabel label;
    try {
        tabs.InsertControl(label);
        // Reached only if the insertion did not throw.
        FAIL() << "no error";
    } catch (const ETabControlError& error) {
        EXPECT_STREQ(error.what(), "QLabel can't be inserted into TWinXPTabControl.");
    }
    TWinXPPageControl pages;
    EXPECT_THROW(pages.InsertControl(label), ETabControlError);
    TWinXPTabSheet* sheet = new TWinXPTabSheet;
    pages.InsertControl(*sheet);
    EXPECT_EQ(sheet->PageControl(), &pages);
    EXPECT_EQ(pages.ActivePage(), sheet);
}

namespace {

// A page control with three pages. The page pointers do not own anything; some tests delete a page
// through them, and the control has to drop it from its list by itself.
struct PageFixture : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        control = std::make_unique<TWinXPPageControl>();
        a = control->AddPage("A");
        b = control->AddPage("B");
        c = control->AddPage("C");
    }
    std::unique_ptr<TWinXPPageControl> control;
    TWinXPTabSheet* a = nullptr;
    TWinXPTabSheet* b = nullptr;
    TWinXPTabSheet* c = nullptr;
};

}  // namespace

TEST_F(PageFixture, FirstPageIsShownAndSelectingShowsAnother)
{
    EXPECT_EQ(control->ActivePage(), a);
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    control->SetTabIndex(1);
    EXPECT_EQ(control->ActivePage(), b);
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    control->SetActivePage(c);
    EXPECT_EQ(control->TabIndex(), 2);
    EXPECT_EQ(c->geometry(), control->ChildArea());
    control->SetActivePage(nullptr);
    EXPECT_EQ(control->TabIndex(), -1);
}

TEST_F(PageFixture, PageIndexMovesThePageAndSelectsIt)
{
    // Moving A from 0 to 2 shifts B and C down by one, and the captions move with their pages.
    a->SetPageIndex(2);
    EXPECT_EQ(control->Pages(0), b);
    EXPECT_EQ(control->Pages(1), c);
    EXPECT_EQ(control->Pages(2), a);
    EXPECT_EQ(control->TabIndex(), 2);
    EXPECT_EQ(control->ActivePage(), a);
    EXPECT_EQ(control->Tabs().Get(0), "B");
    // An index past the end is held at the last place, 2.
    b->SetPageIndex(10);
    EXPECT_EQ(b->PageIndex(), 2);
}

TEST_F(PageFixture, RemovingTheActivePageShowsTheNextVisibleOne)
{
    b->SetTabVisible(false);
    control->SetActivePage(c);
    delete c;
    // Past the end it wraps to the first page; B's tab is hidden.
    EXPECT_EQ(control->ActivePage(), a);
    EXPECT_EQ(control->TabIndex(), 0);
    EXPECT_EQ(control->PageCount(), 2);
    // Removing a page that is not shown leaves the shown page.
    TWinXPTabSheet* d = control->AddPage("D");
    EXPECT_EQ(control->ActivePage(), a);
    control->SetActivePage(d);
    // D moves from index 2 to 1 when A goes, so the tab index has to change although the shown
    // page does not.
    delete a;
    EXPECT_EQ(control->ActivePage(), d);
    EXPECT_EQ(control->TabIndex(), control->IndexOfPage(d));
}

TEST_F(PageFixture, HiddenTabsTakeNoRoomAndAreSkipped)
{
    // Taken before B is hidden, because C is expected to move into exactly this place.
    const QRect bBefore = control->TabRect(1);
    b->SetTabVisible(false);
    EXPECT_EQ(control->TabWidth(1), 0);
    EXPECT_TRUE(control->TabRect(1).isEmpty());
    EXPECT_EQ(control->TabRect(2).left(), bBefore.left());
    Key(*control, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(control->ActivePage(), c);
    // Counts visible tabs alone: C has index 2 but is the second one showing.
    EXPECT_EQ(control->GetVisibleTabIndex(), 1);
    // Hiding the shown page's tab shows the first page with a visible tab.
    c->SetTabVisible(false);
    EXPECT_EQ(control->ActivePage(), a);
}

TEST_F(PageFixture, ImageRoomOnlyForAnImageOfTheList)
{
    TXPImageList images;
    images.Width = 16;
    images.Images.resize(2, QImage(16, 16, QImage::Format_ARGB32));
    control->SetImages(&images);
    a->SetCaption("Alpha page");
    const int plain = control->TabWidth(0);
    EXPECT_EQ(plain, ExpectedTabWidth(*control, "Alpha page"));
    a->SetImageIndex(1);
    // The image width of 16 plus 2.
    EXPECT_EQ(control->TabWidth(0), plain + 18);
    // The list holds images 0 and 1, so index 2 names none and the tab gets no extra room.
    a->SetImageIndex(2);
    EXPECT_EQ(control->TabWidth(0), plain);
    // The image list is local and dies before the fixture's control, so it is detached first.
    control->SetImages(nullptr);
}

TEST_F(PageFixture, FocusFollowsTheShownPage)
{
    QWidget window;
    control->setParent(&window);
    auto* first = new QLineEdit(a);
    auto* second = new QLineEdit(b);
    Focus(*first);
    ASSERT_EQ(QApplication::focusWidget(), first);
    control->SetTabIndex(1);
    EXPECT_EQ(control->ActivePage(), b);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The local window is now the control's parent and would delete it as a child. Destroying the
    // control first keeps the unique_ptr from deleting it a second time.
    control.reset();
}
