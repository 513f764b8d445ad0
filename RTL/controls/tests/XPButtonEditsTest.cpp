/*
 * Drives a spin edit and an edit with a button through synthetic key, wheel, focus and pointer
 * events, then compares text, value and geometry. The spin edit's number is read out of its text,
 * so the tests go back and forth between SetText, SetValue and typed keys to see where clamping
 * sets in. A plain edit of the same size serves as the yardstick for the room the attached control
 * takes. Tests that build widgets call EnsureQtApplication first, because Qt widgets need an
 * application object; the two colour tests work on plain values and an image and do without.
 */
#include "RTL/controls/XPButtonEdits.h"

#include "RTL/controls/tests/ControlEvents.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QClipboard>
#include <QPainter>
#include <gtest/gtest.h>

using namespace controltest;

namespace {

class EllipsisEdit : public TXPCustomButtonEdit {
public:
    using TXPCustomButtonEdit::TXPCustomButtonEdit;
    const QImage& GetButtonGlyph(TXPEditButton&) override { return GetEllipsisGlyph(); }
};

}  // namespace

TEST(XPSpinEdit, ValueIsClampedUnlessTheLimitsAreEqual)
{
    testsupport::EnsureQtApplication();
    TXPSpinEdit spin;
    EXPECT_EQ(spin.Text(), "0");
    // The defaults 0 and 0: no limit.
    spin.SetValue(-123456);
    EXPECT_EQ(spin.Value(), -123456);
    // From here the limits differ, so clamping is active, first to -5..0 and then to -5..20.
    spin.SetMinValue(-5);
    spin.SetMaxValue(20);
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Text that is no integer reads as MinValue; blanks around a number are trimmed.
    const Case reads[] = {{" 7 ", 7}, {"", -5}, {"abc", -5}, {"1.5", -5}, {"99999999999", -5}};
    // 99999999999 does not fit 32 bits and counts as no integer, hence -5. Clamping it would have
    // given 20.
    for (const Case& c : reads) {
        spin.SetText(c.text);
        EXPECT_EQ(spin.Value(), c.value) << c.text;
    }
}

TEST(XPSpinEdit, ProgramTextOutOfRangeIsClampedAtOnceButTypedTextIsKept)
{
    testsupport::EnsureQtApplication();
    TXPSpinEdit spin;
    spin.SetMinValue(0);
    spin.SetMaxValue(10);
    int changes = 0;
    spin.OnChange = [&](TCustomXPEdit&) { ++changes; };
    spin.SetText("50");
    EXPECT_EQ(spin.Text(), "10");
    // Two reports for one call: one for the text 50, one for its replacement by 10.
    EXPECT_EQ(changes, 2);
    // Typed digits beyond MaxValue stay until the program or the up-down acts.
    spin.MoveCaret(2);
    spin.KeyPress(u'7');
    EXPECT_EQ(spin.Text(), "107");
    // The step starts from the typed number: 107 - 1 = 106, which is clamped to 10. Clamping
    // before the step would have ended at 9.
    Key(spin, Qt::Key_Down);
    EXPECT_EQ(spin.Text(), "10");
}

TEST(XPSpinEdit, EditorDisabledDropsTypingButKeepsStepsAndPaste)
{
    testsupport::EnsureQtApplication();
    TXPSpinEdit spin;
    spin.SetEditorEnabled(false);
    spin.SetValue(3);
    // The caret stands behind the 3, so a backspace that got through would have a digit to delete.
    spin.MoveCaret(1);
    spin.KeyPress(u'4');
    spin.KeyPress(8);
    EXPECT_EQ(spin.Text(), "3");
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 4);
    // A delta of 120 is one wheel notch and moves the value by one increment, here 1.
    Wheel(spin, 120);
    EXPECT_EQ(spin.Value(), 5);
    Wheel(spin, -120);
    Wheel(spin, -120);
    EXPECT_EQ(spin.Value(), 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    // With everything selected the paste replaces the old 3 instead of joining it.
    spin.SelectAll();
    Key(spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin.Text(), "9");

    struct Case {
        char16_t character;
        bool enabledEditor;
        bool valid;
    };
    // As characters, 13 is Enter, 8 is Backspace and 22 is Ctrl+V. Disabling the editor turns away
    // digits and Backspace but still lets 22 pass, in line with the paste above.
    const Case cases[] = {{u'5', true, true},  {u'-', true, true},   {u'a', true, false}, {13, true, false},
                          {8, true, true},     {u'5', false, false}, {8, false, false},   {22, false, true}};
    for (const Case& c : cases) {
        spin.SetEditorEnabled(c.enabledEditor);
        EXPECT_EQ(spin.IsValidChar(c.character), c.valid) << int(c.character) << " " << c.enabledEditor;
    }
}

TEST(XPSpinEdit, TextStopsBeforeTheUpDown)
{
    testsupport::EnsureQtApplication();
    TXPSpinEdit spin;
    TXPEdit plain;
    plain.resize(spin.size());
    EXPECT_EQ(spin.UpDown().width(), 19);
    EXPECT_EQ(spin.GetEditRect().right(), plain.GetEditRect().right() - 19);
    // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1: the up-down
    // ends right where the border begins.
    EXPECT_EQ(spin.UpDown().geometry().right(), spin.width() - 1 - spin.BorderWidth());
    EXPECT_EQ(spin.GetButtonRect(), spin.UpDown().geometry());
}

TEST(XPButtonEdit, CtrlEnterClicksTheButtonAndKeepsTheKey)
{
    testsupport::EnsureQtApplication();
    EllipsisEdit edit;
    EXPECT_EQ(edit.width(), 145);
    int clicks = 0;
    edit.OnButtonClick = [&](TXPCustomButtonEdit&) { ++clicks; };
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the
    // key arrive as an ordinary key press, so a window's shortcut cannot take Ctrl+Enter away.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &override);
    EXPECT_TRUE(override.isAccepted());
    Key(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    // Only Ctrl alone counts: plain Enter and Ctrl+Shift+Enter leave the counter at 1.
    Key(edit, Qt::Key_Return);
    Key(edit, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clicks, 1);
    // Without a handler the click goes to ButtonClick, which does nothing here.
    edit.OnButtonClick = nullptr;
    edit.PressButton();
    EXPECT_EQ(clicks, 1);
}

TEST(XPButtonEdit, TransparentEditsShowTheirControlOnlyWhileInUse)
{
    testsupport::EnsureQtApplication();
    QWidget host;
    // A second widget that accepts focus, so that the edits can lose theirs.
    QWidget other(&host);
    other.setFocusPolicy(Qt::StrongFocus);
    EllipsisEdit button(&host);
    TXPSpinEdit spin(&host);
    // Away from the pointer, which the offscreen screen keeps at its corner.
    host.resize(400, 300);
    button.move(100, 100);
    spin.move(100, 200);
    const struct {
        const char* name;
        TCustomXPEdit& edit;
        QWidget& attached;
    } kinds[] = {{"button edit", button, button.Button()}, {"spin edit", spin, spin.UpDown()}};
    for (const auto& [name, edit, attached] : kinds) {
        SCOPED_TRACE(name);
        // Focus has to be elsewhere first, since a focused edit counts as in use and would keep
        // its control visible.
        Focus(other);
        edit.SetTransparent(true);
        EXPECT_FALSE(attached.isVisible());
        Enter(edit);
        EXPECT_TRUE(attached.isVisible());
        Leave(edit);
        EXPECT_FALSE(attached.isVisible());
        Focus(edit);
        EXPECT_TRUE(attached.isVisible());
        Focus(other);
        EXPECT_FALSE(attached.isVisible());
        edit.SetTransparent(false);
        EXPECT_TRUE(attached.isVisible());

        // The control follows the edit's enabled state and stays at its right end.
        edit.setEnabled(false);
        EXPECT_FALSE(attached.isEnabled());
        edit.setEnabled(true);
        EXPECT_TRUE(attached.isEnabled());
        edit.resize(edit.width() + 40, edit.height());
        EXPECT_EQ(attached.geometry().right(), edit.width() - 1 - edit.BorderWidth());
    }
}

TEST(XPButtonEdit, GeometryAndButtonStates)
{
    testsupport::EnsureQtApplication();
    EllipsisEdit edit;
    TXPEdit plain;
    plain.resize(edit.size());
    // The button is 19 wide but overlaps part of the inner margin: with a margin of 2 the text
    // gives up 19 - 2 + 1 = 18 pixels.
    EXPECT_EQ(edit.GetEditRect().right(), plain.GetEditRect().right() - (19 - edit.InnerMargin() + 1));
    EXPECT_EQ(edit.GetButtonRect(), edit.Button().geometry());
    EXPECT_EQ(edit.Button().ButtonState(), 1);
    edit.Button().setDown(true);
    EXPECT_EQ(edit.Button().ButtonState(), 3);
    edit.Button().setDown(false);
    edit.setEnabled(false);
    EXPECT_EQ(edit.Button().ButtonState(), 4);
    edit.setEnabled(true);
    // A hidden button yields an empty rectangle, and the text gets the full width of a plain edit
    // back.
    edit.SetButtonVisible(false);
    EXPECT_TRUE(edit.GetButtonRect().isEmpty());
    EXPECT_EQ(edit.GetEditRect().right(), plain.GetEditRect().right());
}

TEST(XPButtonEdit, ColourCloseness)
{
    struct Case {
        QRgb a;
        QRgb b;
        bool close;
    };
    // Greys 20 apart are close, greys 80 apart are not. Near black and near white the hue does not
    // matter.
    const Case cases[] = {
        {qRgb(200, 200, 200), qRgb(180, 180, 180), true},  // greys a little apart
        {qRgb(200, 200, 200), qRgb(120, 120, 120), false}, // greys far apart
        {qRgb(2, 0, 0), qRgb(0, 3, 4), true},              // both nearly black
        {qRgb(255, 250, 250), qRgb(250, 252, 255), true},  // both nearly white
        {qRgb(200, 40, 40), qRgb(40, 40, 200), false},     // red and blue
        {qRgb(200, 40, 40), qRgb(190, 50, 45), true},      // two reds
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorsClose(c.a, c.b), c.close) << std::hex << c.a << " " << c.b;
}

TEST(XPButtonEdit, ArrowRunsArePaintedOverWithTheirSurroundings)
{
    QImage face(12, 3, QImage::Format_RGB32);
    face.fill(qRgb(220, 220, 220));
    // A dark arrow run on the middle row, and one reaching the row's end on the last.
    for (int x = 4; x < 7; ++x)
        face.setPixel(x, 1, qRgb(20, 20, 20));
    for (int x = 9; x < 12; ++x)
        face.setPixel(x, 2, qRgb(20, 20, 20));
    // The run at 4..6 has face pixels on both sides and takes their colour. The run at 9..11 ends
    // at the edge with no face pixel after it, so it stays.
    EraseArrowRuns(face, face.rect());
    for (int x = 4; x < 7; ++x)
        EXPECT_EQ(face.pixel(x, 1), qRgb(220, 220, 220)) << x;
    EXPECT_EQ(face.pixel(10, 2), qRgb(20, 20, 20));
}

TEST(XPSpinEdit, StepsDoNotOverflow)
{
    testsupport::EnsureQtApplication();
    TXPSpinEdit spin;
    spin.SetIncrement(10);
    // Only 5 is left before the type's limit while the increment is 10. The step must stop at
    // INT32_MAX; wrapping around would give a large negative number.
    spin.SetValue(INT32_MAX - 5);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), INT32_MAX);
    spin.SetValue(INT32_MIN + 5);
    Key(spin, Qt::Key_Down);
    EXPECT_EQ(spin.Value(), INT32_MIN);
}
