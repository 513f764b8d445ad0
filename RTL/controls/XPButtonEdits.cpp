/*
 * Implements edits that carry a control at their right edge: a spin edit with an up-down, and an
 * edit with a push button. The shared base places the control, enables it with the edit and
 * rechecks its visibility when the mouse or the focus comes or goes. The spin edit keeps its
 * number only as text and corrects it on each change. The button leaves its painting to the edit,
 * and its clicks come back to the edit as well.
 */
#include "RTL/controls/XPButtonEdits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr int kAttachedWidth = 19;

// The area inside the border that the attached control is aligned in.
QRect AlignArea(const TCustomXPEdit& edit)
{
    const int border = edit.BorderWidth();
    return edit.contentsRect().adjusted(border, border, -border, -border);
}

// The control keeps its own width and takes the area's full height. The + 1 makes up for
// QRect::right() being the last column inside: with right 118 and width 19 the control covers
// columns 100 to 118.
void PlaceAtRight(const TCustomXPEdit& edit, QWidget& attached)
{
    const QRect area = AlignArea(edit);
    attached.setGeometry(area.right() + 1 - attached.width(), area.top(), attached.width(), area.height());
}

// Reads a whole number with an optional sign and surrounding spaces: " +12 " gives 12, while "-",
// "1 2" and "2147483648" fail. On failure `value` is left untouched, so the caller's default
// stands.
bool ParseInt32(const std::string& text, std::int32_t& value)
{
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return false;
    const std::size_t end = text.find_last_not_of(' ');
    const std::string trimmed = text.substr(begin, end - begin + 1);
    std::size_t i = 0;
    if (trimmed[0] == '+' || trimmed[0] == '-')
        ++i;
    if (i == trimmed.size())
        return false;
    // strtoll stops quietly at the first character it cannot use and would read "12a" as 12, so
    // the digits are checked beforehand.
    for (std::size_t j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9')
            return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    const long long parsed = std::strtoll(trimmed.c_str(), nullptr, 10);
    if (errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

}  // namespace

// ---- Shared rules --------------------------------------------------------------------

void DrawAttachedGap(QPainter& painter, const QWidget& edit, const QWidget& attached, int borderWidth, int innerMargin)
{
    painter.setPen(ToQColor(edit.isEnabled() ? XPColors.Window : XPColors.BtnHighlight));
    // Fills the columns just left of the control, between the top and bottom borders: with height
    // 21 and border 1 the lines run from row 1 to row 19.
    for (int i = 1; i <= innerMargin; ++i) {
        const int x = attached.x() - i;
        painter.drawLine(x, borderWidth, x, edit.height() - borderWidth - 1);
    }
}

bool AttachedControlShown(const TCustomXPEdit& edit, const QWidget& attached, bool wanted)
{
    if (!wanted)
        return false;
    // A transparent edit shows its control only while it has the focus or the mouse. The control
    // is asked for the mouse too, otherwise it could vanish as the pointer moves from the edit
    // onto it.
    const bool hidden = edit.Transparent() && !edit.hasFocus() && !edit.MouseInside() && !attached.underMouse();
    return !hidden;
}

bool ColorsClose(QRgb a, QRgb b)
{
    HSL x;
    HSL y;
    ColorToHSL(RGBColor(qRed(a), qGreen(a), qBlue(a)), x);
    ColorToHSL(RGBColor(qRed(b), qGreen(b), qBlue(b)), y);
    const int dl = std::abs(x.lightness - y.lightness);
    // For nearly grey colours hue and saturation say little, so lightness alone decides: greys of
    // lightness 100 and 130 are close, 100 and 131 are not. The next test does the same for
    // colours that are both almost black or both almost white, whatever their hue.
    if (x.saturation < 8 && y.saturation < 8 && dl < 31)
        return true;
    if ((x.lightness < 8 && y.lightness < 8) || (x.lightness >= 241 && y.lightness > 240))
        return true;
    return dl < 31 && std::abs(x.saturation - y.saturation) < 41 && std::abs(x.hue - y.hue) < 31;
}

// Works row by row: skips a run of background, takes the following run of another colour as arrow
// and replaces it with a gradient between its neighbours. With background in columns 0 to 4 and 10
// to 14, columns 5 to 9 are filled from the colour at 4 to the colour at 10. Pixels are compared
// with the first of their run, not with the one before, so slow shading can also end a run.
void EraseArrowRuns(QImage& image, const QRect& rect)
{
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int x = area.left();
        while (x < area.right()) {
            const QRgb base = image.pixel(x, y);
            while (x <= area.right() && ColorsClose(image.pixel(x, y), base))
                ++x;
            if (x > area.right())
                break;
            const int start = x;
            const QRgb ink = image.pixel(x, y);
            while (x <= area.right() && ColorsClose(image.pixel(x, y), ink))
                ++x;
            // A run that reaches the end of the row is left as it is.
            if (x > area.right())
                break;
            QPainter painter(&image);
            const QRgb from = image.pixel(start > 0 ? start - 1 : start, y);
            const QRgb to = image.pixel(x, y);
            FillGradient(painter, QRect(start, y, x - start, 1), RGBColor(qRed(from), qGreen(from), qBlue(from)),
                         RGBColor(qRed(to), qGreen(to), qBlue(to)), true);
        }
    }
}

// ---- Attached control ----------------------------------------------------------------

void TXPAttachedControlEdit::PlaceAttachedControl()
{
    // The derived constructors set the control only after this base is built, so there may be none
    // yet.
    if (m_attached)
        PlaceAtRight(*this, *m_attached);
}

void TXPAttachedControlEdit::MouseEntered()
{
    TCustomXPEdit::MouseEntered();
    UpdateAttachedVisibility();
    update();
}

void TXPAttachedControlEdit::MouseLeft()
{
    TCustomXPEdit::MouseLeft();
    UpdateAttachedVisibility();
    update();
}

// Passing the state on matters for the look too: an edit button picks its disabled face and glyph
// from its own enabled state.
void TXPAttachedControlEdit::EnabledChanged()
{
    TCustomXPEdit::EnabledChanged();
    if (m_attached)
        m_attached->setEnabled(isEnabled());
}

void TXPAttachedControlEdit::focusInEvent(QFocusEvent* event)
{
    TCustomXPEdit::focusInEvent(event);
    UpdateAttachedVisibility();
}

void TXPAttachedControlEdit::focusOutEvent(QFocusEvent* event)
{
    TCustomXPEdit::focusOutEvent(event);
    UpdateAttachedVisibility();
}

void TXPAttachedControlEdit::resizeEvent(QResizeEvent* event)
{
    // Placed before the base class handles the new size, so that whatever asks for the button's
    // rectangle there gets the new position.
    PlaceAttachedControl();
    TCustomXPEdit::resizeEvent(event);
}

void TXPAttachedControlEdit::Paint(QPainter& painter)
{
    // The gap is painted before the base class paints, so the edit's own drawing lies on top. A
    // transparent edit gets no filled gap.
    if (m_attached && !Transparent())
        DrawAttachedGap(painter, *this, *m_attached, BorderWidth(), InnerMargin());
    TCustomXPEdit::Paint(painter);
}

// ---- Spin edit -----------------------------------------------------------------------

TXPSpinEdit::TXPSpinEdit(QWidget* parent) : TXPAttachedControlEdit(parent), m_upDown(new TXPUpDown(this))
{
    SetAttachedControl(m_upDown);
    m_upDown->SetKind(udkVertical);
    // The width has to be set before placing, because placing keeps the width and changes only
    // position and height.
    m_upDown->resize(kAttachedWidth, m_upDown->height());
    PlaceAttachedControl();
    m_upDown->show();
    SetText("0");
}

// The text is the only store of the number, so it is parsed at each call. Text that is no 32-bit
// number, such as an empty one, counts as the minimum.
std::int32_t TXPSpinEdit::Value() const
{
    std::int32_t value = 0;
    return ParseInt32(Text(), value) ? value : m_minValue;
}

// Equal limits mean no limits beyond the 32-bit range: with 0 and 0 the value 15 stays 15, with 0
// and 10 it becomes 10. The wider parameter lets a sum that leaves the 32-bit range be clamped
// instead of wrapping.
std::int32_t TXPSpinEdit::Clamp(std::int64_t value) const
{
    if (m_minValue == m_maxValue)
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, m_minValue, m_maxValue));
}

void TXPSpinEdit::SetValue(std::int32_t value)
{
    // Text that already reads as this value is left alone, so "007" is not rewritten for 7. The
    // same test ends the correction made in TextChanged: once the text reads as the clamped value,
    // nothing is set again.
    if (value != Value())
        SetText(std::to_string(Clamp(value)));
}

// Lets digits, signs, the locale's decimal separator and control characters other than carriage
// return (13) through. With the editor switched off only the control characters remain, without
// backspace (8), so typing cannot alter the text.
bool TXPSpinEdit::IsValidChar(char16_t character) const
{
    const QString separator = QLocale().decimalPoint();
    const bool allowed = (character >= u'0' && character <= u'9') || character == u'+' || character == u'-' ||
                         (!separator.isEmpty() && character == separator.at(0).unicode());
    if ((!allowed && character >= 32) || character == 13)
        return false;
    if (m_editorEnabled)
        return true;
    return character < 32 && character != 8;
}

void TXPSpinEdit::KeyPress(char16_t character)
{
    if (!IsValidChar(character))
        return;
    TCustomXPEdit::KeyPress(character);
}

// The up and down keys step the value whatever modifiers are held, and they do not reach the base
// class.
bool TXPSpinEdit::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Up) {
        m_upDown->UpAction();
        return true;
    }
    if (key == Qt::Key_Down) {
        m_upDown->DownAction();
        return true;
    }
    return TCustomXPEdit::KeyDown(key, modifiers);
}

// One step per wheel event, however large its delta: 120 and 240 both step once, and a purely
// sideways turn does nothing. The event is accepted in each case, so a scrolling parent does not
// move along.
void TXPSpinEdit::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta >= 1)
        m_upDown->UpAction();
    else if (delta < 0)
        m_upDown->DownAction();
    event->accept();
}

// Brings typed numbers into range: with limits 0 and 10, "15" becomes "10". Unreadable text reads
// as the minimum, which equals its clamped value, so a half-typed "-" stays as it is.
void TXPSpinEdit::TextChanged()
{
    SetValue(Clamp(Value()));
    TCustomXPEdit::TextChanged();
}

QRect TXPSpinEdit::GetEditRect() const
{
    QRect rect = TCustomXPEdit::GetEditRect();
    // isVisibleTo answers for the up-down itself and is true even before the window is shown, when
    // isVisible would still be false. The text gives up the width only while the up-down is shown.
    if (m_upDown && m_upDown->isVisibleTo(this))
        rect.setRight(rect.right() - m_upDown->width());
    return rect;
}

QRect TXPSpinEdit::GetButtonRect() const
{
    return m_upDown ? m_upDown->geometry() : QRect();
}

int TXPSpinEdit::GetContentWidth() const
{
    return TCustomXPEdit::GetContentWidth() + (m_upDown->isVisibleTo(this) ? m_upDown->width() : 0);
}

void TXPSpinEdit::SetTransparent(bool transparent)
{
    // The base class goes first, because the visibility test that follows asks the edit whether it
    // is transparent.
    TCustomXPEdit::SetTransparent(transparent);
    UpdateUpDownVisibility();
}

void TXPSpinEdit::UpdateUpDownVisibility()
{
    // The up-down has no switch of its own, so it is always wanted and only the transparency rule
    // can hide it.
    m_upDown->setVisible(AttachedControlShown(*this, *m_upDown, true));
}

// ---- Edit button ---------------------------------------------------------------------

TXPEditButton::TXPEditButton(TXPCustomButtonEdit* edit) : QAbstractButton(edit), m_edit(edit)
{
    // The button never takes the focus itself; a press hands it to the edit, which keeps the caret
    // and the keys there.
    setFocusPolicy(Qt::NoFocus);
    resize(kAttachedWidth, 17);
    setAttribute(Qt::WA_Hover);
}

// Disabled goes before pressed and pressed before hovered; 1 is the plain state. The numbers
// matter beyond this class, as DrawButton uses them to choose a row of the button image.
int TXPEditButton::ButtonState() const
{
    if (!isEnabled())
        return 4;
    if (isDown())
        return 3;
    if (m_mouseInside)
        return 2;
    return 1;
}

void TXPEditButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_edit->DrawButton(painter, *this);
}

void TXPEditButton::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    QAbstractButton::enterEvent(event);
    update();
}

void TXPEditButton::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    QAbstractButton::leaveEvent(event);
    update();
}

void TXPEditButton::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the button is already down when the focus change
    // and the repaint follow.
    QAbstractButton::mousePressEvent(event);
    m_edit->setFocus(Qt::MouseFocusReason);
    update();
}

// ---- Button edit ---------------------------------------------------------------------

TXPCustomButtonEdit::TXPCustomButtonEdit(QWidget* parent)
    : TXPAttachedControlEdit(parent), m_button(new TXPEditButton(this))
{
    SetAttachedControl(m_button);
    resize(145, height());
    // Placing needs the attached control and the edit's width to be set already; it replaces the
    // button's initial height with that of the area inside the border.
    PlaceAttachedControl();
    m_button->show();
    QObject::connect(m_button, &QAbstractButton::clicked, [this] { DispatchButtonClick(); });
}

// An assigned handler replaces ButtonClick, it does not run in addition to it.
void TXPCustomButtonEdit::DispatchButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(*this);
    else
        ButtonClick();
}

void TXPCustomButtonEdit::ButtonClick() {}

// Goes through the button's own click, so key and mouse end in the same dispatch, and a disabled
// button does nothing.
void TXPCustomButtonEdit::PressButton()
{
    m_button->click();
}

void TXPCustomButtonEdit::SetButtonVisible(bool visible)
{
    if (visible == m_buttonVisible)
        return;
    m_buttonVisible = visible;
    UpdateButtonVisibility();
    // Setting the scroll position to itself makes the edit work it out again, since the text area
    // has just changed its width.
    SetFirstVisible(FirstVisible());
}

bool TXPCustomButtonEdit::ComputeButtonVisible(TXPEditButton& button, bool wanted) const
{
    return AttachedControlShown(*this, button, wanted);
}

void TXPCustomButtonEdit::UpdateButtonVisibility()
{
    m_button->setVisible(ComputeButtonVisible(*m_button, m_buttonVisible));
}

QRect TXPCustomButtonEdit::GetButtonRect() const
{
    return m_buttonVisible ? m_button->geometry() : TCustomXPEdit::GetButtonRect();
}

// Goes by whether the button is wanted, not by whether it shows right now. A transparent edit that
// hides its button therefore keeps the text area steady as the mouse comes and goes. With width 19
// and inner margin 2 the text gives up 18 pixels.
QRect TXPCustomButtonEdit::GetEditRect() const
{
    QRect rect = TCustomXPEdit::GetEditRect();
    if (m_buttonVisible)
        rect.setRight(rect.right() - (m_button->width() - InnerMargin() + 1));
    return rect;
}

int TXPCustomButtonEdit::GetContentWidth() const
{
    return TCustomXPEdit::GetContentWidth() + (m_button->isVisibleTo(this) ? m_button->width() : 0);
}

void TXPCustomButtonEdit::SetTransparent(bool transparent)
{
    TCustomXPEdit::SetTransparent(transparent);
    UpdateButtonVisibility();
}

bool TXPCustomButtonEdit::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool used = TCustomXPEdit::KeyDown(key, modifiers);
    // The keypad flag is masked out, so Enter on the number pad works as well. Ctrl has to be the
    // only modifier: Ctrl+Shift+Enter does not press the button.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        PressButton();
        return true;
    }
    return used;
}

bool TXPCustomButtonEdit::event(QEvent* event)
{
    // The edit wants Ctrl+Enter for itself, before the form's default button.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of running a shortcut, and that press then reaches KeyDown.
            event->accept();
            return true;
        }
    }
    return TCustomXPEdit::event(event);
}

const QImage& TXPCustomButtonEdit::GetComboGlyph()
{
    return SharedResourceImage(GetXPPaintMode() == xpmClassic ? "STDCOMBO" : "XPCOMBO");
}

const QImage& TXPCustomButtonEdit::GetEllipsisGlyph()
{
    return SharedResourceImage("XPELLIPSIS");
}

// Draws the face in one of three ways and then the glyph over it. The emulated mode stretches a
// cell of a prepared image, the classic mode uses the style's push button, and the remaining mode
// uses the style's bevel with the arrow removed. A classic face set on the edit overrides the
// general paint mode.
void TXPCustomButtonEdit::DrawButton(QPainter& painter, TXPEditButton& button)
{
    const QRect client = button.rect();
    const int state = button.ButtonState();
    const TXPPaintMode mode = m_classicButtonFace ? xpmClassic : GetXPPaintMode();
    if (mode == xpmEmulated) {
        // The states lie below each other in rows of 16 pixels, so pressed (3) starts at row 32.
        DrawNineGrid(client, QRect(3, 3, 9, 10), QRect(0, 16 * (state - 1), 15, 16), painter,
                     SharedResourceImage("XPCOMBOBUTTON"), false);
    } else {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.rect = client;
        option.state = QStyle::State_None;
        if (state != 4)
            option.state |= QStyle::State_Enabled;
        if (state == 2)
            option.state |= QStyle::State_MouseOver;
        option.state |= state == 3 ? QStyle::State_Sunken : QStyle::State_Raised;
        if (mode == xpmClassic) {
            button.style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, &button);
        } else {
            // The themed drop-down button without its own arrow: the arrow's runs are
            // painted over with the shades around them.
            QImage face(client.size(), QImage::Format_RGB32);
            // The image has no transparency, so wherever the style leaves pixels unpainted, the
            // parent's colour shows instead of random memory.
            face.fill(ToQColor(ParentColorOf(this)));
            {
                // This painter has to end before the arrow is erased, because EraseArrowRuns opens
                // its own on the same image and Qt allows only one at a time.
                QPainter facePainter(&face);
                button.style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &facePainter, &button);
            }
            // The two outer pixels are left out so that the button's frame is not taken for arrow
            // ink and smoothed away.
            EraseArrowRuns(face, face.rect().adjusted(2, 2, -2, -2));
            painter.drawImage(client.topLeft(), face);
        }
    }
    DrawButtonGlyph(painter, button, client);
}

void TXPCustomButtonEdit::DrawButtonGlyph(QPainter& painter, TXPEditButton& button, const QRect& rect)
{
    const QImage& glyph = GetButtonGlyph(button);
    if (glyph.isNull())
        return;
    // The glyph image holds two cells side by side, the enabled picture on the left and the
    // disabled one on the right. A cell of 9 in a button 19 wide starts at (19 - 9) / 2 = 5.
    const int cell = glyph.width() / 2;
    int x = (rect.left() + rect.left() + rect.width() - cell) / 2;
    int y = (rect.top() + rect.top() + rect.height() - glyph.height()) / 2;
    const TXPPaintMode mode = m_classicButtonFace ? xpmClassic : GetXPPaintMode();
    // Only a classic face moves its glyph when pressed; the other modes show the press through the
    // face alone.
    if (mode == xpmClassic && button.ButtonState() == 3) {
        ++x;
        ++y;
    }
    // The bottom left pixel of the image gives the colour that is left out when drawing, so a
    // glyph must have background in that corner.
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    DrawTransparent(painter, x, y, cell, glyph.height(), glyph, button.isEnabled() ? 0 : cell, 0,
                    RGBColor(qRed(key), qGreen(key), qBlue(key)));
}
