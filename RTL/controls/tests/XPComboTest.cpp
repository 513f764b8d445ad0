/*
 * Tests a combo box in a host window, where the edit's text, the button and the popup list have to
 * agree on the current item. Text set by the program is looked up among the items and decides the
 * index. Moving the pointer over the open list moves just the list's own item; Enter or a click
 * then carries it into the text, while Escape or deactivation sets the list back to match the
 * text. The fixture counts changes, selections and close-ups, and each test adds its items before
 * anything else.
 */
#include "RTL/controls/XPCombo.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QScreen>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

struct ComboFixture : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->move(100, 100);
        combo = std::make_unique<TXPComboBox>(host.get());
        combo->move(20, 20);
        combo->OnChange = [this](TCustomXPEdit&) { ++changes; };
        combo->OnSelect = [this](TXPCustomComboBox&) { ++selects; };
        combo->OnCloseUp = [this](TXPCustomComboBox&) { ++closeUps; };
        Focus(*combo);
    }
    void TearDown() override
    {
        // The host is the combo's Qt parent and deletes its remaining children. The combo has to
        // go first, which takes it out of the host, or it would be deleted twice.
        combo.reset();
        host.reset();
    }
    void Fill(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            combo->Items().Add(text);
        // Adding items may itself raise events, so these two counters restart and a test sees just
        // its own. closeUps is left as it is.
        changes = selects = 0;
    }
    // A point over list row `row`, in the list's coordinates.
    QPoint ListRow(int row)
    {
        // Aims 10 pixels in and at the middle of the row, so rounding cannot hit a neighbour. Rows
        // are counted from the top of the visible part, which fits a list that is not scrolled.
        TXPPopupListBox& list = combo->PopupList();
        return list.contentsRect().topLeft() + QPoint(10, row * list.RowHeight() + list.RowHeight() / 2);
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<TXPComboBox> combo;
    int changes = 0;
    int selects = 0;
    int closeUps = 0;
};

}  // namespace

TEST_F(ComboFixture, FirstItemShowsWithoutAChange)
{
    Fill({"Alpha", "Beta"});
    EXPECT_EQ(combo->Text(), "Alpha");
    EXPECT_EQ(combo->ItemIndex(), 0);
    // The lookup ignores case, so "beta" finds item 1. Text that matches no item gives -1 instead
    // of keeping the old index.
    combo->SetText("beta");
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetText("Gamma");
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboFixture, TwentyItemsDropDownEightRowsAndNoWiderThan400)
{
    // Item 7 has 120 letters where the others have 3, which makes the list want more than the 400
    // pixels it may have.
    for (int i = 0; i < 20; ++i)
        combo->Items().Add(std::string(i == 7 ? 120 : 3, 'W') + std::to_string(i));
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    TXPPopupListBox& list = combo->PopupList();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.VisibleCount(), 8);
    const int frame = list.FrameWidth();
    // The long item can bring up the horizontal bar, whose thickness adds to the height. The eight
    // rows stay fully visible either way.
    const int bar = list.HorizontalBar().isVisibleTo(&list) ? XPColors.ScrollButtonSize : 0;
    EXPECT_EQ(list.height(), 8 * list.RowHeight() + 2 * frame + bar);
    EXPECT_EQ(list.width(), 400);
    EXPECT_TRUE(list.VerticalBar().isVisibleTo(&list));
    // Right under the combo.
    EXPECT_EQ(list.pos(), combo->mapToGlobal(QPoint(0, combo->height())));
    combo->SetDroppedDown(false);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(closeUps, 1);

    // A combo wider than 400 pixels keeps its own width; a short list is as wide as the combo.
    combo->resize(450, combo->height());
    EXPECT_EQ(combo->DropDownGeometry(QPoint(0, 0)).width(), 450);
    combo->Items().Clear();
    combo->Items().Add("x");
    combo->resize(145, combo->height());
    EXPECT_EQ(combo->DropDownGeometry(QPoint(0, 0)).width(), 145);
}

TEST_F(ComboFixture, ListIsMovedUpNotFlippedAtTheScreenEdge)
{
    Fill({"one", "two", "three", "four"});
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves 50 pixels to the right and 10 below, too little for the list in both directions.
    const QPoint corner(work.right() - 50, work.bottom() - 10);
    const QRect placed = combo->DropDownGeometry(corner);
    EXPECT_EQ(placed.bottom(), work.bottom());
    EXPECT_EQ(placed.right(), work.right());
    // Still below the corner's row would be a flip; it only moved up by the excess.
    EXPECT_GT(placed.top(), corner.y() - placed.height() - combo->height());
    // bottom() is top + height - 1. With a work area ending at 599 and a list 80 high, the top is
    // 600 - 80 = 520.
    EXPECT_EQ(placed.top(), work.bottom() + 1 - placed.height());
}

TEST_F(ComboFixture, ClickThatClosesTheListDoesNotReopenIt)
{
    Fill({"one", "two"});
    TXPEditButton& button = combo->Button();
    Click(button, QPoint(3, 3));
    ASSERT_TRUE(combo->DroppedDown());
    // This click meets an open list and closes it; the same click must not also count as a request
    // to open.
    Click(button, QPoint(3, 3));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(combo->PopupList().isVisible());
    // The next click opens it again.
    Click(button, QPoint(3, 3));
    EXPECT_TRUE(combo->DroppedDown());
    // A click elsewhere closes it too.
    Click(*host, QPoint(350, 250));
    EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboFixture, EscapeAndDeactivationRestoreTheListToTheText)
{
    Fill({"one", "two", "three"});
    combo->SetDroppedDown(true);
    TXPPopupListBox& list = combo->PopupList();
    Mouse(list, QEvent::MouseMove, ListRow(2));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "one");
    Key(*combo, Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "one");
    // The list's item is back at "one", the item of the unchanged text, so the next drop-down
    // starts there.
    EXPECT_EQ(list.ItemIndex(), 0);

    combo->SetDroppedDown(true);
    Mouse(list, QEvent::MouseMove, ListRow(1));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // Sent to the application object and not to the combo, so the combo has to notice it there.
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "one");
    EXPECT_EQ(list.ItemIndex(), 0);
}

TEST_F(ComboFixture, EnterAndClickInTheListAccept)
{
    Fill({"one", "two", "three"});
    combo->SetDroppedDown(true);
    TXPPopupListBox& list = combo->PopupList();
    Mouse(list, QEvent::MouseMove, ListRow(2));
    Key(*combo, Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "three");
    EXPECT_EQ(combo->SelLength(), 5);

    combo->SetDroppedDown(true);
    Click(list, ListRow(1));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), "two");
    // Keys move the list's item while it shows, and the text follows.
    combo->SetDroppedDown(true);
    // Unlike the pointer, a key changes the text at once, without Enter.
    Key(*combo, Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "three");
    EXPECT_GE(selects, 1);
    Key(*combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboFixture, TypingCompletesAndBackspaceDeletesTheTail)
{
    Fill({"Alpha", "Beta", "Bravo"});
    // The selection makes the typed letter replace "Alpha" instead of being inserted into it.
    combo->SelectAll();
    combo->KeyPress(u'b');
    // The typed b keeps its case and the rest comes from the first match, Beta: "b" + "eta". The 3
    // added characters are selected, so the next key overwrites them.
    EXPECT_EQ(combo->Text(), "beta");
    EXPECT_EQ(combo->SelStart(), 1);
    EXPECT_EQ(combo->SelLength(), 3);
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->KeyPress(u'r');
    EXPECT_EQ(combo->Text(), "bravo");
    EXPECT_EQ(combo->SelStart(), 2);
    // Backspace removes the selected "avo" and does not complete again; otherwise the tail would
    // come straight back.
    combo->KeyPress(8);
    EXPECT_EQ(combo->Text(), "br");
    EXPECT_EQ(combo->CaretPos(), 2);
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->KeyPress(8);
    EXPECT_EQ(combo->Text(), "b");
    // No item begins with the typed text: the character is simply inserted.
    combo->KeyPress(u'z');
    EXPECT_EQ(combo->Text(), "bz");
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboFixture, ArrowsAndWheelStepThroughTheItems)
{
    Fill({"one", "two", "three"});
    Key(*combo, Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "two");
    EXPECT_EQ(combo->SelLength(), 3);
    Key(*combo, Qt::Key_Down);
    // Already on the last item: the step stays there and does not wrap round to "one".
    Key(*combo, Qt::Key_Down);
    EXPECT_EQ(combo->Text(), "three");
    Wheel(*combo, 120);
    EXPECT_EQ(combo->Text(), "two");
    Key(*combo, Qt::Key_Up);
    Key(*combo, Qt::Key_Up);
    EXPECT_EQ(combo->Text(), "one");
    EXPECT_GE(changes, 3);
    // A read-only combo neither steps nor drops down.
    combo->SetReadOnly(true);
    Key(*combo, Qt::Key_Down);
    combo->ButtonClick();
    EXPECT_EQ(combo->Text(), "one");
    EXPECT_FALSE(combo->DroppedDown());
}
