/*
 * Exercises a single-line edit through key, mouse and focus events and through direct calls, and
 * checks text, selection, caret, scrolling, undo and clipboard. KeyPress takes characters, where
 * control codes stand for commands: 8 deletes backwards, 22 pastes and 24 cuts. Key sends keys
 * such as the arrows and Delete. All tests but the last share a fixture whose counter records
 * OnChange, which also fires for some edits that leave the text as it was.
 */
#include "RTL/controls/XPEdit.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

struct EditFixture : ::testing::Test {
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        // The clipboard outlives a single test, so text copied by an earlier one would otherwise
        // be found here.
        QGuiApplication::clipboard()->clear();
        host = std::make_unique<QWidget>();
        edit = std::make_unique<TXPEdit>(host.get());
        edit->OnChange = [this](TCustomXPEdit&) { ++changes; };
    }
    // Puts in the starting text and then restarts the counter, so a test counts just its own
    // changes. Since SetText also clears the undo buffer, each loaded text starts without an undo
    // step.
    void Load(const char* text)
    {
        edit->SetText(text);
        changes = 0;
    }
    std::string Text() const { return edit->Text(); }

    // Declared before edit because members are destroyed in reverse order. The edit goes first and
    // leaves its parent; the other way round the host would delete it and the pointer would do so
    // again.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TXPEdit> edit;
    int changes = 0;
};

}  // namespace

TEST_F(EditFixture, TypingInsertsAtTheCaretAndReplacesTheSelection)
{
    Focus(*edit);
    Type(*edit, QStringLiteral("hello"));
    EXPECT_EQ(Text(), "hello");
    EXPECT_EQ(edit->CaretPos(), 5);
    EXPECT_EQ(changes, 5);
    Key(*edit, Qt::Key_Left, Qt::ShiftModifier);
    Key(*edit, Qt::Key_Left, Qt::ShiftModifier);
    // SelStart is the lower end even though the selection grew leftwards from 5: it covers 3..5,
    // the letters "lo", which the typed p then replaces.
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_EQ(edit->SelLength(), 2);
    Type(*edit, QStringLiteral("p"));
    EXPECT_EQ(Text(), "help");
    EXPECT_EQ(edit->SelLength(), 0);
    Key(*edit, Qt::Key_Home);
    Key(*edit, Qt::Key_Delete);
    EXPECT_EQ(Text(), "elp");
    Key(*edit, Qt::Key_End);
    Key(*edit, Qt::Key_Backspace);
    EXPECT_EQ(Text(), "el");
}

TEST_F(EditFixture, FullEditInsertsNothingButStillReportsAChange)
{
    Load("abc");
    edit->SetMaxLength(3);
    edit->MoveCaret(3);
    edit->KeyPress(u'x');
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(changes, 1);
    // Pasted text is cut to the room left.
    edit->SetMaxLength(5);
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    edit->PasteFromClipboard();
    // Three of the five places are taken, so just "12" fits.
    EXPECT_EQ(Text(), "abc12");
}

TEST_F(EditFixture, DeleteAtTheEndRemovesNothingAndReportsAChange)
{
    Load("abc");
    edit->MoveCaret(3);
    Key(*edit, Qt::Key_Delete);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditFixture, UndoTogglesBetweenTwoTextsAndSelectsAll)
{
    Load("first");
    edit->SelectAll();
    edit->Insert(u"second");
    EXPECT_EQ(Text(), "second");
    edit->Undo();
    EXPECT_EQ(Text(), "first");
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 5);
    // Undo swaps the current text with the stored one, so a second undo brings "second" back. The
    // selection spans the whole restored text each time, first 5 and then 6 characters.
    Key(*edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Text(), "second");
    EXPECT_EQ(edit->SelLength(), 6);
    // The program's own SetText clears the undo buffer.
    edit->SetText("third");
    edit->Undo();
    EXPECT_EQ(Text(), "third");
}

TEST_F(EditFixture, PastedControlCharactersBecomeBlanks)
{
    Load("");
    // Each control character turns into one blank of its own: CR and LF give two, the tab gives
    // one.
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\tthree"));
    Key(*edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Text(), "one  two three");
    // Paste with nothing on the clipboard inserts nothing.
    QGuiApplication::clipboard()->clear();
    edit->KeyPress(22);
    EXPECT_EQ(Text(), "one  two three");
}

TEST_F(EditFixture, ReadOnlyEditCopiesButChangesNothing)
{
    Load("keep me");
    edit->SetReadOnly(true);
    edit->SelectAll();
    edit->KeyPress(24);  // cut
    EXPECT_EQ(Text(), "keep me");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
    edit->KeyPress(u'x');
    edit->KeyPress(8);
    Key(*edit, Qt::Key_Delete);
    // Fresh clipboard text, so that a paste which got through would show in the edit.
    QGuiApplication::clipboard()->setText(QStringLiteral("new"));
    edit->PasteFromClipboard();
    EXPECT_EQ(Text(), "keep me");
    // A refused edit reports nothing, whereas a writable one reports even a Delete that removes
    // nothing.
    EXPECT_EQ(changes, 0);
}

TEST_F(EditFixture, WordMovesStopAtBlanks)
{
    Load("alpha  beta gamma");
    struct Case {
        int from;
        int key;
        int to;
    };
    // The words start at 0, 7 and 12 and the text ends at 17. Ctrl+Left goes to the start of the
    // word, or of the one before when already there, as from 7 to 0. Ctrl+Right goes to the next
    // word's start, or to the end after the last word.
    const Case cases[] = {
        {2, Qt::Key_Left, 0},   {9, Qt::Key_Left, 7},  {7, Qt::Key_Left, 0},   {17, Qt::Key_Left, 12},
        {2, Qt::Key_Right, 7},  {5, Qt::Key_Right, 7}, {14, Qt::Key_Right, 17}, {12, Qt::Key_Right, 17},
    };
    for (const Case& c : cases) {
        edit->MoveCaret(c.from);
        Key(*edit, c.key, Qt::ControlModifier);
        EXPECT_EQ(edit->CaretPos(), c.to) << c.from << (c.key == Qt::Key_Left ? " left" : " right");
    }
    // With Shift the word move extends the selection.
    edit->MoveCaret(17);
    Key(*edit, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelStart(), 12);
    EXPECT_EQ(edit->SelLength(), 5);
}

TEST_F(EditFixture, DoubleClickSelectsAWordWithoutBlanks)
{
    Load("  one  two  ");
    struct Case {
        int at;
        int start;
        int length;
    };
    // "one" covers 2..4 and "two" 7..9 in a text of 12 characters, so 12 is the position behind
    // the last blank.
    const Case cases[] = {
        {3, 2, 3},   // inside "one"
        {5, 2, 3},   // on the blank after "one": the word before it
        {8, 7, 3},   // inside "two"
        {12, 7, 3},  // at the end of the text
        {0, 2, 3},   // only blanks to the left: the word after them
    };
    for (const Case& c : cases) {
        edit->SelectWordAt(c.at);
        EXPECT_EQ(edit->SelStart(), c.start) << c.at;
        EXPECT_EQ(edit->SelLength(), c.length) << c.at;
        EXPECT_EQ(edit->CaretPos(), c.start + c.length) << c.at;
    }
}

TEST_F(EditFixture, SelectionIsClamped)
{
    Load("abcdef");
    edit->SetSelStart(100);
    EXPECT_EQ(edit->SelStart(), 6);
    edit->SetSelStart(2);
    // Counted from the start at 2, only 4 of the 6 characters remain.
    edit->SetSelLength(100);
    EXPECT_EQ(edit->SelLength(), 4);
    edit->SetSelLength(-3);
    EXPECT_EQ(edit->SelLength(), 0);
    edit->MoveCaret(-5);
    EXPECT_EQ(edit->CaretPos(), 0);
}

TEST_F(EditFixture, CaretScrollsTheTextAndClicksHitCharacters)
{
    host->resize(300, 100);
    // 80 pixels cannot hold the 43 characters, so moving to the end has to scroll.
    edit->resize(80, edit->height());
    Load("the quick brown fox jumps over the lazy dog");
    Focus(*edit);
    Key(*edit, Qt::Key_End);
    EXPECT_GT(edit->FirstVisible(), 0);
    // Behind the last character the caret may stand one pixel past the text rectangle.
    EXPECT_LE(edit->CaretPoint().x(), edit->GetEditRect().right() + 1);
    // Scrolling back to the start also matters for the clicks below, whose positions are measured
    // from the first character.
    Key(*edit, Qt::Key_Home);
    EXPECT_EQ(edit->FirstVisible(), 0);

    // A click on the right half of a character puts the caret after it.
    const QFontMetrics metrics(edit->font());
    const int left = edit->GetEditRect().left();
    const int t = metrics.horizontalAdvance(QLatin1Char('t'));
    // The last pixel of the t lies in its right half and gives position 1; one pixel from its left
    // edge gives 0.
    Click(*edit, QPoint(left + t - 1, edit->height() / 2));
    EXPECT_EQ(edit->CaretPos(), 1);
    Click(*edit, QPoint(left + 1, edit->height() / 2));
    EXPECT_EQ(edit->CaretPos(), 0);
    // Dragging selects.
    Mouse(*edit, QEvent::MouseButtonPress, QPoint(left + 1, 5));
    Mouse(*edit, QEvent::MouseMove, QPoint(left + metrics.horizontalAdvance(QStringLiteral("the")) + 1, 5));
    Mouse(*edit, QEvent::MouseButtonRelease, QPoint(left + metrics.horizontalAdvance(QStringLiteral("the")) + 1, 5));
    EXPECT_EQ(edit->SelLength(), 3);
}

TEST_F(EditFixture, SelectionIsShownOnlyWhileFocused)
{
    // Being local, this widget is destroyed before the fixture's host and leaves it in time.
    QWidget other(host.get());
    other.setFocusPolicy(Qt::StrongFocus);
    Load("text");
    Focus(*edit, Qt::TabFocusReason);
    // Entered by the keyboard: everything is selected.
    EXPECT_EQ(edit->SelLength(), 4);
    EXPECT_TRUE(edit->CaretShown());
    TCustomXPEdit::EditColors colors = edit->CurrentColors();
    EXPECT_NE(colors.selBack, colors.back);
    Focus(other);
    EXPECT_FALSE(edit->CaretShown());
    colors = edit->CurrentColors();
    // The selection is hidden by giving it the ordinary colours. It is not dropped: its length is
    // still 4.
    EXPECT_EQ(colors.selBack, colors.back);
    EXPECT_EQ(colors.selFore, colors.text);
    EXPECT_EQ(edit->SelLength(), 4);
}

TEST_F(EditFixture, WindowTextBufferIsCut)
{
    Load("abcdef");
    // Filled with x so that a missing terminator would show. The size of 4 includes the zero,
    // which leaves room for 3 characters.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(edit->GetTextBuf(buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(edit->GetTextLen(), 6);
    // 8-bit text goes through the active code page.
    edit->SetText("caf\xE9");
    EXPECT_EQ(edit->WideText(), u"caf\u00E9");
    EXPECT_EQ(edit->Text(), "caf\xE9");
}

TEST_F(EditFixture, ContextMenuItemsFollowTheEditsState)
{
    Load("two words");
    QMenu* menu = edit->PrepareContextMenu();
    ASSERT_NE(menu, nullptr);
    // Taken once and used to the end: preparing the menu again updates these same actions instead
    // of making new ones.
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(items[7]->text(), QStringLiteral("Select &All"));
    EXPECT_FALSE(items[0]->isEnabled());  // not modified
    EXPECT_FALSE(items[2]->isEnabled());  // nothing selected
    EXPECT_FALSE(items[4]->isEnabled());  // empty clipboard
    EXPECT_TRUE(items[7]->isEnabled());
    edit->SelectAll();
    edit->CopyToClipboard();
    menu = edit->PrepareContextMenu();
    EXPECT_TRUE(items[2]->isEnabled());
    EXPECT_TRUE(items[4]->isEnabled());
    // Everything is selected already, so Select All has nothing left to do.
    EXPECT_FALSE(items[7]->isEnabled());
    // The commands act on the edit the menu was prepared for.
    items[5]->trigger();
    EXPECT_EQ(Text(), "");
    menu = edit->PrepareContextMenu();
    EXPECT_TRUE(items[0]->isEnabled());
    items[0]->trigger();
    EXPECT_EQ(Text(), "two words");
}

TEST_F(EditFixture, ValueModifiedComparesWithTheMarkedText)
{
    Load("a");
    // True although nobody has typed: no text has been marked yet, and ResetValueModified marks
    // the current one.
    EXPECT_TRUE(edit->GetValueModified());
    edit->ResetValueModified();
    EXPECT_FALSE(edit->GetValueModified());
    edit->KeyPress(u'b');
    EXPECT_TRUE(edit->GetValueModified());
}

TEST(XPEdit, BorderAndHeightFollowThePaintModeAtCreation)
{
    testsupport::EnsureQtApplication();
    TXPEdit themed;
    EXPECT_EQ(themed.BorderWidth(), 1);
    EXPECT_EQ(themed.InnerMargin(), 2);
    // Border 1 and inner margin 2 make 3 above and below. With a text height of 16 that is 6 + 16
    // + 2 = 24, and the text rectangle runs from 3 to 24 - 1 - 3 - 2 = 18, exactly 16 rows.
    EXPECT_EQ(themed.height(), 2 * 3 + themed.GetTextHeight() + 2);
    EXPECT_EQ(themed.GetEditRect().top(), 3);
    EXPECT_EQ(themed.GetEditRect().bottom(), themed.height() - 1 - 3 - 2);

    SetVisualStylesEnabled(false);
    // The paint mode is read while the edit is created. This one keeps its classic measures
    // although the styles are switched on again right after.
    TXPEdit classic;
    SetVisualStylesEnabled(true);
    EXPECT_EQ(classic.BorderWidth(), 0);
    EXPECT_EQ(classic.InnerMargin(), 1);
    // The classic window border adds twice the edge.
    EXPECT_EQ(classic.height(), 2 * 1 + classic.GetTextHeight() + 2 + 4);
    // The inner margin of 1 plus the window border's edge of 2.
    EXPECT_EQ(classic.GetEditRect().left(), 3);
}
