/*
 * Draws a pair of arrow buttons, side by side or stacked, and turns mouse input on them into up
 * and down steps. Mouse handlers keep the held, pointer-inside, hot and pressed flags, and
 * painting reads the last two to choose each button's look. A step starts from a release inside
 * the control or from a repeat timer that runs while the button is held. When the parent widget is
 * a spin edit, the step first changes that edit's value; then the click callback runs. Painting
 * takes one of four routes: flat, emulated, classic or the widget style's own drawing.
 */
#include "RTL/controls/XPExtCtrls.h"

#include "RTL/controls/XPButtonEdits.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// Both tables are indexed by the direction number worked out in DrawButton (0 up, 1 down, 2 left,
// 3 right), so their orders must stay in step with it and with each other.
const char* const kSpinBackgrounds[] = {"XPSPINBTNUP", "XPSPINBTNDOWN", "XPSPINBTNLEFT", "XPSPINBTNRIGHT"};
const char* const kSpinGlyphs[] = {"XPSPINGLYPHUP", "XPSPINGLYPHDOWN", "XPSPINGLYPHLEFT", "XPSPINGLYPHRIGHT"};

TXPSpinEdit* SpinParent(QWidget* widget)
{
    // Gives null when there is no parent or it is of another type; the callers then skip the edit
    // and only run their callbacks.
    return dynamic_cast<TXPSpinEdit*>(widget->parentWidget());
}

}  // namespace

TXPUpDown::TXPUpDown(QWidget* parent) : TXPCustomControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends moves only while a button is down, and the hot look could not
    // follow the pointer from one half to the other.
    setMouseTracking(true);
    resize(32, 16);
    // The unit's images are made with the first control.
    for (const char* name : kSpinBackgrounds)
        SharedResourceImage(name);
}

TXPUpDown::~TXPUpDown() = default;

void TXPUpDown::SetKind(TUpDownKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    resize(kind == udkHorizontal ? QSize(32, 16) : QSize(16, 32));
    update();
}

void TXPUpDown::SetFlat(bool flat)
{
    if (flat == m_flat)
        return;
    m_flat = flat;
    // Like SetKind, this puts the control back to its standard size, so a caller who wants another
    // size must set it after changing the look.
    resize(m_kind == udkHorizontal ? QSize(32, 16) : QSize(16, 32));
    update();
}

// Button 1 is the upper or left half and any other number gives the second half. The second takes
// the odd pixel: a height of 33 splits into 16 and 17, leaving no gap.
QRect TXPUpDown::ButtonRect(int button) const
{
    if (m_kind == udkVertical) {
        const int half = height() / 2;
        return button == 1 ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
    }
    const int half = width() / 2;
    return button == 1 ? QRect(0, 0, half, height()) : QRect(half, 0, width() - half, height());
}

TXPTimer& TXPUpDown::Timer()
{
    if (!m_timer) {
        m_timer = std::make_unique<TXPTimer>();
        // The first tick comes after the 500 set in Pressing; each tick then sets 100, so repeats
        // run faster than the initial delay. The direction is read at every tick, not fixed when
        // the timer is made.
        m_timer->OnTimer = [this] {
            m_timer->SetInterval(100);
            m_actingOnFirst ? UpAction() : DownAction();
        };
    }
    return *m_timer;
}

void TXPUpDown::UpClick()
{
    if (OnUpClick)
        OnUpClick(*this);
}

void TXPUpDown::DownClick()
{
    if (OnDownClick)
        OnDownClick(*this);
}

void TXPUpDown::UpAction()
{
    if (!m_upEnabled)
        return;
    if (TXPSpinEdit* spin = SpinParent(this)) {
        if (spin->ReadOnly())
            return;
        // The sum is formed in 64 bits so that a value near the int limit does not wrap before
        // Clamp sees it. A disabled button or a read-only edit returns earlier, which also
        // suppresses the callback.
        spin->SetValue(spin->Clamp(std::int64_t(spin->Value()) + spin->Increment()));
    }
    UpClick();
}

void TXPUpDown::DownAction()
{
    if (!m_downEnabled)
        return;
    if (TXPSpinEdit* spin = SpinParent(this)) {
        if (spin->ReadOnly())
            return;
        spin->SetValue(spin->Clamp(std::int64_t(spin->Value()) - spin->Increment()));
    }
    DownClick();
}

void TXPUpDown::UpdateButtons(const QPoint& point)
{
    const bool hot1 = m_pointerInside && ButtonRect(1).contains(point);
    const bool hot2 = m_pointerInside && ButtonRect(2).contains(point);
    const bool pressed1 = hot1 && m_buttonHeld;
    const bool pressed2 = hot2 && m_buttonHeld;
    // Each half is repainted only when its own look changes, so moves within one button cause no
    // drawing.
    if (hot1 != m_hot1 || pressed1 != m_pressed1) {
        m_hot1 = hot1;
        m_pressed1 = pressed1;
        update(ButtonRect(1));
    }
    if (hot2 != m_hot2 || pressed2 != m_pressed2) {
        m_hot2 = hot2;
        m_pressed2 = pressed2;
        update(ButtonRect(2));
    }
}

void TXPUpDown::Pressing(const QPoint& point)
{
    m_buttonHeld = true;
    // A press inside counts as pointer-inside even if no enter event came first; otherwise the
    // button would not show as pressed.
    m_pointerInside = rect().contains(point) || m_pointerInside;
    // This control refuses focus itself, so a press hands it to the surrounding edit if that can
    // take it.
    if (TXPSpinEdit* spin = SpinParent(this))
        if (spin->isEnabled() && spin->isVisible() && spin->focusPolicy() != Qt::NoFocus)
            spin->setFocus(Qt::MouseFocusReason);
    UpdateButtons(point);
    TXPTimer& timer = Timer();
    timer.SetInterval(500);
    timer.SetEnabled(true);
    m_actingOnFirst = ButtonRect(1).contains(point);
}

void TXPUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Pressing(event->position().toPoint());
}

void TXPUpDown::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Sliding off the pressed button pauses the repeat and sliding back resumes it; the direction
    // stays that of the press until release.
    if (m_buttonHeld)
        Timer().SetEnabled(ButtonRect(m_actingOnFirst ? 1 : 2).contains(point));
    UpdateButtons(point);
}

void TXPUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_buttonHeld)
        return;
    const QPoint point = event->position().toPoint();
    Timer().SetEnabled(false);
    m_buttonHeld = false;
    // The release point, not the press point, picks the final step: press on the first half,
    // release on the second, and DownAction runs. This step is added to the repeats, so three
    // ticks and a release inside give four steps.
    m_actingOnFirst = ButtonRect(1).contains(point);
    UpdateButtons(point);
    // The click of a release inside the control: one step.
    if (rect().contains(point))
        m_actingOnFirst ? UpAction() : DownAction();
}

void TXPUpDown::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click presses again.
    if (event->button() == Qt::LeftButton)
        Pressing(event->position().toPoint());
}

void TXPUpDown::enterEvent(QEnterEvent* event)
{
    m_pointerInside = true;
    TXPCustomControl::enterEvent(event);
}

void TXPUpDown::leaveEvent(QEvent* event)
{
    m_pointerInside = false;
    TXPCustomControl::leaveEvent(event);
    // With the inside flag already cleared, both halves lose their hot and pressed looks whatever
    // point is passed.
    UpdateButtons(QPoint(-1, -1));
}

void TXPUpDown::changeEvent(QEvent* event)
{
    TXPCustomControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

int TXPUpDown::StateIndex(bool usable, bool pressed, bool hot) const
{
    // Unusable outranks pressed, and pressed outranks hot. The result also selects the row in the
    // emulated images, so the numbers must match their layout.
    return !usable ? 3 : pressed ? 2 : hot ? 1 : 0;
}

std::vector<QRect> TXPUpDown::FlatArrowRuns(const QRect& rect, bool vertical, bool isUp)
{
    const int left = rect.left();
    // Right and bottom are exclusive here, unlike QRect::right() and QRect::bottom(), which lie
    // one pixel less.
    const int right = rect.left() + rect.width();
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();
    const int d = isUp ? -1 : 1;
    std::vector<QRect> runs;
    if (vertical) {
        // For an up arrow in a 16 x 16 rectangle at 0,0, x0 is 4 and y0 is 9: two 3-pixel runs
        // with a gap at x 7, then widths 5, 3 and 1 on rows 8, 7 and 6.
        const int x0 = (left + right - 7) / 2;
        const int y0 = (top + bottom - 4) / 2 + (isUp ? 3 : 0);
        runs.push_back(QRect(x0, y0, 3, 1));
        runs.push_back(QRect(x0 + 4, y0, 3, 1));
        for (int i = 1; i <= 3; ++i)
            runs.push_back(QRect(x0 + i, y0 + d * i, 7 - 2 * i, 1));
    } else {
        const int x0 = (left + right - 4) / 2 + (isUp ? 3 : 0);
        const int y0 = (top + bottom - 7) / 2;
        runs.push_back(QRect(x0, y0, 1, 3));
        runs.push_back(QRect(x0, y0 + 4, 1, 3));
        for (int i = 1; i <= 3; ++i)
            runs.push_back(QRect(x0 + d * i, y0 + i, 1, 7 - 2 * i));
    }
    return runs;
}

void TXPUpDown::Paint(QPainter& painter)
{
    painter.fillRect(rect(), ToQColor(ParentColorOf(this)));
    DrawButton(painter, ButtonRect(1), m_pressed1, m_hot1, true);
    DrawButton(painter, ButtonRect(2), m_pressed2, m_hot2, false);
}

void TXPUpDown::DrawButton(QPainter& painter, const QRect& rect, bool pressed, bool hot, bool isUp)
{
    const bool usable = isEnabled() && (isUp ? m_upEnabled : m_downEnabled);
    const int state = StateIndex(usable, pressed, hot);
    const bool vertical = m_kind == udkVertical;
    const TXPPaintMode mode = GetXPPaintMode();
    if (m_flat) {
        TColor fill = clBtnFace;
        if (!isEnabled())
            fill = XPColors.BtnHighlight;
        else if (!usable)
            fill = clBtnFace;
        else if (pressed)
            fill = 0xB59285;
        else if (hot)
            fill = 0xD2BDB6;
        painter.fillRect(rect, ToQColor(fill));
        if (usable && (pressed || hot)) {
            painter.setPen(ToQColor(0x6A240A));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws the outline one pixel beyond the rectangle's width and height,
            // so it is shrunk to stay within this button.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        const TColor arrow = !usable ? XPColors.BtnShadow : pressed ? clWindow : clWindowText;
        for (const QRect& run : FlatArrowRuns(rect, vertical, isUp))
            painter.fillRect(run, ToQColor(arrow));
        return;
    }
    if (mode == xpmEmulated) {
        const int direction = vertical ? (isUp ? 0 : 1) : (isUp ? 2 : 3);
        // The source rows are 16 pixels high, one per state: a pressed button (state 2) reads from
        // y 32.
        DrawNineGrid(rect, QRect(4, 4, 7, 8), QRect(0, 16 * state, 15, 16), painter,
                     SharedResourceImage(kSpinBackgrounds[direction]), true);
        const QSize glyph = vertical ? QSize(7, 6) : QSize(6, 7);
        const int left = (rect.left() + rect.left() + rect.width() - glyph.width()) / 2;
        const int top = (rect.top() + rect.top() + rect.height() - glyph.height()) / 2;
        AlphaBlit(painter, QRect(QPoint(left, top), glyph), SharedResourceImage(kSpinGlyphs[direction]),
                  QPoint(0, glyph.height() * state));
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect;
    option.state = QStyle::State_None;
    if (usable)
        option.state |= QStyle::State_Enabled;
    if (hot)
        option.state |= QStyle::State_MouseOver;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    if (mode == xpmClassic) {
        // The 8 x 8 cell of the standard arrows: rows down, up, right, left.
        const int column = usable ? 0 : 1;
        const int row = (isUp ? 1 : 0) + (vertical ? 0 : 2);
        // A pressed classic button moves its arrow one pixel right and down. A usable left arrow
        // has column 0 and row 3, so its source cell starts at 0,24.
        const int p = pressed ? 1 : 0;
        DrawTransparent(painter, (rect.left() + rect.left() + rect.width() - 8) / 2 + p,
                        (rect.top() + rect.top() + rect.height() - 8) / 2 + p, 8, 8, SharedResourceImage("STDARROWS"),
                        column * 8, row * 8, RGBColor(255, 0, 255));
        return;
    }
    const QStyle::PrimitiveElement arrow = vertical ? (isUp ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown)
                                                    : (isUp ? QStyle::PE_IndicatorArrowLeft
                                                            : QStyle::PE_IndicatorArrowRight);
    // The option filled for the bevel is reused, so the arrow gets the same enabled, hot and
    // sunken state.
    style()->drawPrimitive(arrow, &option, &painter, this);
}
