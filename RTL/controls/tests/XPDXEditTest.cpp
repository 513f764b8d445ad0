/*
 * Tests an in-place cell editor, the measuring of cell text, an edit with an ellipsis button and a
 * combo box. PrepareColumn gives the editor its character case, length limit and OEM conversion in
 * one call, and text is then loaded with SetEditingText. With OEM conversion on, Text() returns
 * the bytes held and GetEditingText() the text converted back, so the two can differ. The visual
 * style and system version are global; the test that changes them sets them to styles on and
 * version 10.0 before it ends.
 */
#include "RTL/controls/XPDXCombo.h"
#include "RTL/controls/XPDXEdit.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QClipboard>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace controltest;

TEST(XPDXEdit, ClassicGeometryWithoutBorderInEveryMode)
{
    testsupport::EnsureQtApplication();
    TdxInplaceTreeListTextEditW edit;
    EXPECT_EQ(edit.BorderWidth(), 0);
    EXPECT_EQ(edit.InnerMargin(), 1);
    EXPECT_EQ(edit.contentsRect(), edit.rect());
    EXPECT_EQ(edit.height(), 2 + edit.GetTextHeight() + 2);
    // Read-only keeps the window background in the emulated look.
    SetVisualStylesEnabled(false);
    // InitXPColors works out the shared colours from the style and version, so it has to run after
    // both are changed, here and again below.
    SetSystemVersion(5, 0);
    InitXPColors();
    edit.SetReadOnly(true);
    EXPECT_EQ(edit.CurrentColors().back, XPColors.Window);
    SetVisualStylesEnabled(true);
    SetSystemVersion(10, 0);
    InitXPColors();
    EXPECT_TRUE(edit.IsCapable());
}

TEST(XPDXEdit, CharacterCaseAppliesToTypedPastedAndExistingText)
{
    testsupport::EnsureQtApplication();
    TdxInplaceTreeListTextEditW edit;
    edit.SetEditingText("Mixed");
    // The arguments are the case, the maximum length with 0 for none, and the OEM switch. Text
    // already in the edit is converted too.
    edit.PrepareColumn(ecUpperCase, 0, false);
    EXPECT_EQ(edit.GetEditingText(), "MIXED");
    edit.MoveCaret(5);
    edit.KeyPress(u'x');
    QGuiApplication::clipboard()->setText(QStringLiteral("yz"));
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetEditingText(), "MIXEDXYZ");
    edit.SetCharCase(ecLowerCase);
    EXPECT_EQ(edit.GetEditingText(), "mixedxyz");
    // With a limit of 3 the fourth character, d, is dropped, and ecNormal keeps the letters as
    // typed.
    edit.PrepareColumn(ecNormal, 3, false);
    edit.SetEditingText("");
    edit.KeyPress(u'A');
    edit.KeyPress(u'b');
    edit.KeyPress(u'C');
    edit.KeyPress(u'd');
    EXPECT_EQ(edit.GetEditingText(), "AbC");
}

TEST(XPDXEdit, OemConversionRoundTrip)
{
    testsupport::EnsureQtApplication();
    TdxInplaceTreeListTextEditW edit;
    edit.PrepareColumn(ecNormal, 0, true);
    edit.SetEditingText("M\xFCller 10\xB0");
    // Held in the OEM form: u-umlaut is byte 0x81, the degree sign 0xF8.
    EXPECT_EQ(edit.Text(), "M\x81ller 10\xF8");
    EXPECT_EQ(edit.GetEditingText(), "M\xFCller 10\xB0");
    // A character the OEM code page lacks does not survive.
    edit.SetEditingText("5 \x80");
    // Byte 0x80 is the euro sign in Windows-1252. Code page 437 has none, so it is stored as a
    // question mark and cannot be recovered.
    EXPECT_EQ(edit.GetEditingText(), "5 ?");
    // Typed text goes the same way.
    edit.SetEditingText("");
    edit.KeyPress(u'\u00E9');
    EXPECT_EQ(edit.GetEditingText(), "\xE9");
    // Golden bytes of code page 437 by hand.
    EXPECT_EQ(CharToOem("\xC7\xE9\xF1\xDF\xB1"), "\x80\x82\xA4\xE1\xF1");
    // The way back: 0x9C is the pound sign, 0xA3 in Windows-1252, and 0xAB is one half, 0xBD
    // there.
    EXPECT_EQ(OemToChar("\x9C\xAB"), "\xA3\xBD");
}

TEST(XPDXEdit, ModifiedFollowsTheUsersChanges)
{
    testsupport::EnsureQtApplication();
    TdxInplaceTreeListTextEditW edit;
    edit.SetEditingText("value");
    // A value loaded by the tree list is not a modification, whatever its text.
    EXPECT_FALSE(edit.GetModified());
    edit.MoveCaret(5);
    edit.KeyPress(u'!');
    EXPECT_TRUE(edit.GetModified());
    edit.SetModified(false);
    EXPECT_FALSE(edit.GetModified());
    edit.SetModified(true);
    // Loaded clears the flag even when it was set by hand just before.
    edit.Loaded();
    EXPECT_FALSE(edit.GetModified());
    edit.SelectAllText();
    EXPECT_EQ(edit.SelLength(), 6);
}

TEST(XPDXEdit, CellTextInsetsAndMeasure)
{
    testsupport::EnsureQtApplication();
    const QRect cell(10, 20, 100, 40);
    TdxCellViewData view;
    view.leftMargin = 3;
    view.topMargin = 2;
    view.rightMargin = 4;
    // The cell covers x 10..109 and y 20..59. Each margin gets one pixel more: left 10 + 3 + 1 =
    // 14, top 20 + 2 + 1 = 23, right 109 - 4 - 1 = 104, bottom 59 - 1 = 58.
    EXPECT_EQ(CellTextRect(cell, view), QRect(QPoint(14, 23), QPoint(104, 58)));
    view.hAlign = haRight;
    // Right-aligned text keeps one further pixel from the edge, 103 instead of 104.
    EXPECT_EQ(CellTextRect(cell, view).right(), 103);
    view.otherLayout = true;
    // The other layout ignores the margins set above and insets each side by 2.
    EXPECT_EQ(CellTextRect(cell, view), cell.adjusted(2, 2, -2, -2));
    QFont font;
    const int line = QFontMetrics(font).height();
    // Without a painter the call just measures. For a line height of 16 the three calls return 14,
    // 12 and 16.
    EXPECT_EQ(DrawCellText(nullptr, font, cell, u"text", view), line - 2);
    view.otherLayout = false;
    EXPECT_EQ(DrawCellText(nullptr, font, cell, u"text", view), line - 2 - 2);
    view.lineCount = 3;
    EXPECT_EQ(DrawCellText(nullptr, font, cell, u"text", view), line);
}

TEST(XPDXButtonEdit, ClassicFaceAndEllipsis)
{
    testsupport::EnsureQtApplication();
    TXPDXCustomButtonEdit edit;
    EXPECT_EQ(edit.width(), 145);
    EXPECT_EQ(edit.Button().width(), 19);
    // Compares addresses: the button uses the one shared image, not an equal copy.
    EXPECT_EQ(&edit.GetButtonGlyph(edit.Button()), &TXPCustomButtonEdit::GetEllipsisGlyph());
    int clicks = 0;
    edit.OnButtonClick = [&](TXPCustomButtonEdit&) { ++clicks; };
    Key(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
}

TEST(XPDXCombo, ClassicArrowGeometry)
{
    // A 17-pixel button: 14 pixels inside the column and the edge, a triangle 7 wide
    // and 4 rows high.
    const ClassicComboArrow up = ComputeClassicComboArrow(QRect(0, 0, 17, 19), false);
    EXPECT_EQ(up.inner.width(), 14);
    // Both end pixels belong to the triangle, hence the 1: x runs from 5 to 11, which is 7 pixels.
    EXPECT_EQ(up.right.x() - up.left.x() + 1, 7);
    EXPECT_EQ(up.tip.y() - up.left.y() + 1, 4);
    EXPECT_EQ(up.left, QPoint(5, 7));
    const ClassicComboArrow down = ComputeClassicComboArrow(QRect(0, 0, 17, 19), true);
    // A pressed button moves the arrow one pixel right and down.
    EXPECT_EQ(down.left, up.left + QPoint(1, 1));
}

TEST(XPDXCombo, DropDownSizeAndPlace)
{
    testsupport::EnsureQtApplication();
    QWidget host;
    host.move(50, 50);
    TXPDXCombobox combo(&host);
    combo.move(10, 10);
    host.show();
    // The first item becomes the list's current item, the text stays.
    combo.SetText("typed");
    combo.Items().Add("first");
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(combo.Text(), "typed");
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i)
        items.push_back("item " + std::to_string(i));
    combo.SetItems(items);
    const QPoint corner = combo.DropDownCorner();
    // The list starts 3 pixels above the combo's lower edge and so overlaps it.
    EXPECT_EQ(corner, combo.mapToGlobal(QPoint(0, combo.height() - 3)));
    const QRect geometry = combo.DropDownGeometry(corner);
    TXPPopupListBox& list = combo.PopupList();
    EXPECT_EQ(list.VisibleCount(), 8);
    // "item 10" stands for the longest texts. The larger of the combo's width and the text with
    // scroll bar and 6 pixels wins, then 8 are added: for a combo of 145, a text of 50 and a bar
    // of 17, max(145, 73) + 8 = 153.
    EXPECT_EQ(geometry.width(), std::max(combo.width(), QFontMetrics(combo.font()).horizontalAdvance("item 10") +
                                                            XPColors.ScrollButtonSize + 6) + 8);
    const int bar = list.HorizontalBar().isVisibleTo(&list) ? XPColors.ScrollButtonSize : 0;
    EXPECT_EQ(geometry.height(), 8 * list.RowHeight() + 2 + bar);
    combo.SetAutoWidth(false);
    EXPECT_EQ(combo.DropDownGeometry(corner).width(), combo.width());
}

TEST(XPDXCombo, AltDownClicksTheListWithoutDroppingDown)
{
    testsupport::EnsureQtApplication();
    TXPDXCombobox combo;
    combo.SetItems({"one", "two"});
    // The text starts empty, so "two" can only come from the list's item set next.
    combo.SetEditingText("");
    combo.PopupList().SetItemIndex(1);
    int selects = 0;
    combo.OnSelect = [&](TXPCustomComboBox&) { ++selects; };
    Key(combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(combo.GetEditingText(), "two");
    EXPECT_FALSE(combo.DroppedDown());
    EXPECT_EQ(selects, 1);
    EXPECT_TRUE(combo.GetModified());
    combo.SetDroppedDown(true);
    EXPECT_TRUE(combo.DroppedDown());
    // With the list showing, the same key closes it.
    Key(combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(combo.DroppedDown());
}
