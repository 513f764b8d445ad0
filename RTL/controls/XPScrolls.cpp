/*
 * Turns mouse, keyboard and timer input into position changes of a scroll bar, and paints its
 * parts. The geometry functions compute the part rectangles on demand from the widget's size,
 * kind, range, page and position, and both hit testing and painting use them, so what is drawn and
 * what reacts agree. Line, page and jump steps go through ScrollStep, which offers the clamped
 * position to Scroll and then stores it through SetPosition. A press records a part, a scroll code
 * and an area; the repeat timer reuses that code until the button is released or the pointer
 * leaves the area.
 */
#include "RTL/controls/XPScrolls.h"

#include "RTL/controls/AlphaImage.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <memory>

namespace {

// Names of the sheets for the emulated look. DrawPart asks for them by the same strings, so a name
// changed here must change there too.
const char* const kScrollImages[] = {"SCROLLARROWS",
                                     "SCROLLARROWGLYPHS",
                                     "SCROLLSHAFTHORIZONTAL",
                                     "SCROLLSHAFTVERTICAL",
                                     "SCROLLTHUMBHORIZONTAL",
                                     "SCROLLTHUMBVERTICAL",
                                     "SCROLLTHUMBGRIPPERHORIZONTAL",
                                     "SCROLLTHUMBGRIPPERVERTICAL"};

// The classic track's pattern, whose greys follow the system colours.
TAlphaImage& ScrollPattern()
{
    // The static gives the image a fixed address, which matters because LoadSystemColoredImage
    // keeps a pointer to it for later recolouring.
    static TAlphaImage pattern;
    if (pattern.ResourceName().empty())
        LoadSystemColoredImage(pattern, "STDSCROLLPATTERN");
    return pattern;
}

// The glyph and gripper sheets carry their transparent colour in the top-left pixel, so that pixel
// must stay background in the artwork.
TColor TopLeftKey(const QImage& image)
{
    const QRgb key = image.pixel(0, 0);
    return RGBColor(qRed(key), qGreen(key), qBlue(key));
}

}  // namespace

TXPScrollBar::TXPScrollBar(QWidget* parent) : TXPCustomControl(parent)
{
    // Fills the shared cache now, so the first paint does not have to decode the sheets.
    for (const char* name : kScrollImages)
        SharedResourceImage(name);
    // Qt then skips clearing the background, so a pixel that Paint leaves uncovered keeps its old
    // contents.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held and parts would not light up
    // under the mouse.
    setMouseTracking(true);
    resize(121, XPColors.ScrollButtonSize);
    // Repeats whatever code the last press stored. Capturing this is sound because the timer is a
    // member and is destroyed with the bar.
    m_timer.OnTimer = [this] { ScrollStep(m_timerCode); };
}

// Width and height are not swapped here; a caller that turns the bar must resize it as well.
void TXPScrollBar::SetKind(TScrollBarKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
}

void TXPScrollBar::SetEmbedded(bool embedded)
{
    if (embedded == m_embedded)
        return;
    m_embedded = embedded;
    update();
}

// The one place where range and position are stored. A reversed range is refused as a whole,
// leaving the old values. The largest position puts the last page at the end: range 0 to 100 with
// page 10 gives 100 - 10 + 1 = 91. Change runs on an accepted call even if no value differs.
void TXPScrollBar::SetParams(std::int32_t position, std::int32_t min, std::int32_t max)
{
    if (min > max)
        return;
    m_min = min;
    m_max = max;
    m_largest = static_cast<std::int32_t>(std::int64_t(m_max) - m_pageSize + 1);
    // A page larger than a shrunk range leaves the largest position below Min: the
    // position then stays at Min.
    m_position = std::clamp(position, m_min, std::max(m_min, m_largest));
    Change();
    update();
}

void TXPScrollBar::SetPageSize(std::int32_t pageSize)
{
    // Computed in 64 bits because a range across most of the 32-bit span does not fit in 32 bits.
    const std::int64_t range = std::int64_t(m_max) - m_min + 1;
    const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(pageSize, 0, range));
    if (clamped == m_pageSize)
        return;
    // The page is held between 0 and the number of positions: for 0 to 100 a request of 200
    // becomes 101, and the largest position becomes 0.
    m_pageSize = clamped;
    m_largest = static_cast<std::int32_t>(std::int64_t(m_max) - m_pageSize + 1);
    update();
}

// An override that does not call this base version silences OnChange.
void TXPScrollBar::Change()
{
    if (OnChange)
        OnChange(*this);
}

// The position goes by reference, so a handler can replace the proposed value before ScrollStep
// stores it.
void TXPScrollBar::Scroll(TScrollCode code, std::int32_t& position)
{
    if (OnScroll)
        OnScroll(*this, code, position);
}

// ---- Geometry ------------------------------------------------------------------------

int TXPScrollBar::Along() const
{
    return m_kind == sbVertical ? height() : width();
}

int TXPScrollBar::Across() const
{
    return m_kind == sbVertical ? width() : height();
}

// A bar 17 thick and 121 long has arrows of 17. Shortened to 20 it is below 34, so the arrows
// become 10 each and no track is left.
int TXPScrollBar::ArrowSize() const
{
    // Kept in step with the bounds on every change of size or kind.
    return Along() < 2 * Across() ? Along() / 2 : Across();
}

QRect TXPScrollBar::FirstArrowRect() const
{
    return m_kind == sbVertical ? QRect(0, 0, width(), ArrowSize()) : QRect(0, 0, ArrowSize(), height());
}

QRect TXPScrollBar::SecondArrowRect() const
{
    return m_kind == sbVertical ? QRect(0, height() - ArrowSize(), width(), ArrowSize())
                                : QRect(width() - ArrowSize(), 0, ArrowSize(), height());
}

// The page's share of the track, but not less than the bar's thickness. With length 121, thickness
// 17 and range 0 to 100 the track is 87: page 50 gives 50 * 87 / 101, rounded to 43, while page 10
// gives 9 and is raised to 17.
int TXPScrollBar::ThumbLength() const
{
    const int track = Along() - 2 * ArrowSize();
    // MulDiv takes int arguments, so a range beyond 32 bits is capped.
    const auto range = static_cast<int>(std::min<std::int64_t>(INT32_MAX, std::int64_t(m_max) - m_min + 1));
    return std::max(Across(), MulDiv(m_pageSize, track, range));
}

// Maps the position onto the room the thumb can move in. With length 121, thickness 17, page 0 and
// range 0 to 100 the room is 87 - 17 = 70, so position 50 starts at 17 + 35 = 52, and the largest
// position, 101, starts at 87, flush with the second arrow.
QRect TXPScrollBar::ThumbRect() const
{
    const int track = Along() - 2 * ArrowSize();
    const int length = ThumbLength();
    int start = ArrowSize();
    // With a single possible position the divisor would be zero; MulDiv answers that with -1,
    // which would push the thumb one pixel into the arrow.
    if (m_largest != m_min)
        start += MulDiv(static_cast<int>(std::int64_t(m_position) - m_min), track - length,
                        static_cast<int>(std::int64_t(m_largest) - m_min));
    return m_kind == sbVertical ? QRect(0, start, width(), length) : QRect(start, 0, length, height());
}

// Empty when the thumb touches the first arrow. An empty rectangle contains no point and DrawPart
// skips it.
QRect TXPScrollBar::TrackBeforeRect() const
{
    const QRect thumb = ThumbRect();
    return m_kind == sbVertical ? QRect(thumb.left(), ArrowSize(), thumb.width(), thumb.top() - ArrowSize())
                                : QRect(ArrowSize(), thumb.top(), thumb.left() - ArrowSize(), thumb.height());
}

QRect TXPScrollBar::TrackAfterRect() const
{
    const QRect thumb = ThumbRect();
    if (m_kind == sbVertical) {
        // Top plus height, because QRect::bottom() is one less than the exclusive edge needed
        // here.
        const int top = thumb.top() + thumb.height();
        return QRect(thumb.left(), top, thumb.width(), height() - ArrowSize() - top);
    }
    const int left = thumb.left() + thumb.width();
    return QRect(left, thumb.top(), width() - ArrowSize() - left, thumb.height());
}

QRect TXPScrollBar::GripperRect() const
{
    const QRect thumb = ThumbRect();
    const int left = thumb.left();
    const int top = thumb.top();
    const int right = thumb.left() + thumb.width();
    const int bottom = thumb.top() + thumb.height();
    // Across the bar the thumb starts at 0, so the centre coordinate equals half the thickness and
    // half of it is a quarter inset. A horizontal thumb from 17 to 60, 17 thick, has its centre at
    // 38 and 8, giving a grip from 28 to 47 and from 4 to 12.
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    if (m_kind == sbHorizontal)
        return QRect(QPoint(cx - 10, top + cy / 2), QPoint(cx + 10 - 1, bottom - cy / 2 - 1));
    return QRect(QPoint(left + cx / 2, cy - 10), QPoint(right - cx / 2 - 1, cy + 10 - 1));
}

// The arrows are tested first, so they win where a short bar makes the thumb overlap them. A point
// outside the parts gives 0.
int TXPScrollBar::PartAt(const QPoint& point) const
{
    if (FirstArrowRect().contains(point))
        return 1;
    if (SecondArrowRect().contains(point))
        return 5;
    if (TrackBeforeRect().contains(point))
        return 2;
    if (TrackAfterRect().contains(point))
        return 4;
    if (ThumbRect().contains(point))
        return 3;
    return 0;
}

// ---- Steps, mouse and keys -----------------------------------------------------------

void TXPScrollBar::ScrollStep(TScrollCode code)
{
    // Sets the fast repeat rate. SetInterval ignores an unchanged value, so later repeats do not
    // restart the period.
    m_timer.SetInterval(30);
    // In 64 bits, so a step near the 32-bit limits cannot wrap before it is clamped.
    std::int64_t position = m_position;
    switch (code) {
    case scLineUp: position -= m_smallChange; break;
    case scLineDown: position += m_smallChange; break;
    case scPageUp: position -= m_largeChange; break;
    case scPageDown: position += m_largeChange; break;
    case scTop: position = m_min; break;
    case scBottom: position = m_largest; break;
    // scPosition, scTrack and scEndScroll move nothing; they only report the current position to
    // Scroll.
    default: break;
    }
    // The upper bound is raised to the minimum because std::clamp needs ordered bounds, and a page
    // larger than the range puts m_largest below m_min.
    auto next = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, m_min, std::max(m_min, m_largest)));
    Scroll(code, next);
    // SetPosition clamps again, so a value written by the handler ends up in range as well.
    SetPosition(next);
}

// Run for pointer events: it refreshes the lit part, then decides whether the held arrow or track
// goes on repeating. Leaving the pressed area stops the timer, and coming back with the button
// still held starts it again with an immediate step.
void TXPScrollBar::UpdateHotPart(const QPoint& point)
{
    m_hotPart = PartAt(point);
    update();
    // A held thumb follows the mouse in mouseMoveEvent and does not use the timer.
    if (m_pressedPart == 3)
        return;
    const bool repeat = m_pressedPart != 0 && m_pressedArea && m_pressedArea().contains(point);
    m_timer.SetEnabled(repeat);
    if (repeat) {
        ScrollStep(m_timerCode);
        // Must follow ScrollStep, which sets 30. The first repeat thus waits 200 ms, and the step
        // it makes switches to 30 ms.
        m_timer.SetInterval(200);
    }
}

void TXPScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // An embedded bar leaves the focus with the control it serves, provided that control accepts
    // focus.
    QWidget* owner = parentWidget();
    if (m_embedded && owner && owner->focusPolicy() != Qt::NoFocus)
        owner->setFocus(Qt::MouseFocusReason);
    else
        setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    struct Press {
        int part;
        TScrollCode code;
        QRect (TXPScrollBar::*area)() const;
    };
    // The thumb has no row here: a press that hits none of these areas is taken as a thumb press.
    const Press presses[] = {{1, scLineUp, &TXPScrollBar::FirstArrowRect},
                             {5, scLineDown, &TXPScrollBar::SecondArrowRect},
                             {2, scPageUp, &TXPScrollBar::TrackBeforeRect},
                             {4, scPageDown, &TXPScrollBar::TrackAfterRect}};
    m_pressedPart = 3;
    m_pressedArea = nullptr;
    for (const Press& press : presses)
        if ((this->*press.area)().contains(point)) {
            m_pressedPart = press.part;
            m_timerCode = press.code;
            // Stores which function to call, not its rectangle, because the track areas change as
            // the thumb moves.
            m_pressedArea = [this, area = press.area] { return (this->*area)(); };
            break;
        }
    if (m_pressedPart == 3) {
        const QRect thumb = ThumbRect();
        const int along = m_kind == sbVertical ? point.y() - thumb.top() : point.x() - thumb.left();
        // The arrow's size is included so that the pointer minus this offset is the thumb's
        // distance from the start of the track. With arrows of 17 and the thumb at 52, a press at
        // 60 stores 17 + 8 = 25.
        m_grabOffset = ArrowSize() + along;
    }
    UpdateHotPart(point);
}

void TXPScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    UpdateHotPart(point);
    if (m_pressedPart != 3)
        return;
    // The distance the thumb can travel, the same room ThumbRect uses; the mapping below is its
    // inverse.
    const int free = Along() - (2 * ArrowSize() + ThumbLength());
    const int along = m_kind == sbVertical ? point.y() : point.x();
    // With a grab offset of 25, a pointer at 70 means 45 pixels of 70, and 45 * 101 / 70 rounds to
    // position 65. If the thumb fills the track there is nothing to divide by, and the minimum is
    // used.
    const std::int32_t next =
        free == 0 ? m_min
                  : static_cast<std::int32_t>(m_min + std::int64_t(MulDiv(
                                                          along - m_grabOffset,
                                                          static_cast<int>(std::int64_t(m_largest) - m_min), free)));
    const std::int32_t before = m_position;
    SetPosition(next);
    // The drag has already stored the position, so scTrack only tells the handler about it, and
    // only when the value really changed.
    if (m_position != before)
        ScrollStep(scTrack);
}

void TXPScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_pressedPart == 3)
        ScrollStep(scPosition);
    // Cleared before UpdateHotPart, which would otherwise step once more and keep the timer
    // running. scEndScroll comes last, after the final position has been reported.
    m_pressedPart = 0;
    m_pressedArea = nullptr;
    UpdateHotPart(event->position().toPoint());
    ScrollStep(scEndScroll);
}

void TXPScrollBar::enterEvent(QEnterEvent* event)
{
    TXPCustomControl::enterEvent(event);
    UpdateHotPart(event->position().toPoint());
}

void TXPScrollBar::leaveEvent(QEvent* event)
{
    TXPCustomControl::leaveEvent(event);
    // A leave event carries no position, so the cursor is asked.
    UpdateHotPart(mapFromGlobal(QCursor::pos()));
}

namespace {

// Both arrow axes work whatever the bar's kind. For other keys the code is left unset, so callers
// must test the result first.
bool ScrollKey(int key, TScrollCode& code)
{
    switch (key) {
    case Qt::Key_PageUp: code = scPageUp; return true;
    case Qt::Key_PageDown: code = scPageDown; return true;
    case Qt::Key_End: code = scBottom; return true;
    case Qt::Key_Home: code = scTop; return true;
    case Qt::Key_Left:
    case Qt::Key_Up: code = scLineUp; return true;
    case Qt::Key_Right:
    case Qt::Key_Down: code = scLineDown; return true;
    default: return false;
    }
}

}  // namespace

void TXPScrollBar::keyPressEvent(QKeyEvent* event)
{
    TScrollCode code;
    if (ScrollKey(event->key(), code)) {
        ScrollStep(code);
        return;
    }
    TXPCustomControl::keyPressEvent(event);
}

void TXPScrollBar::keyReleaseEvent(QKeyEvent* event)
{
    TXPCustomControl::keyReleaseEvent(event);
    TScrollCode code;
    // A held key produces auto-repeat releases too; only the real one ends the scroll.
    if (!event->isAutoRepeat() && ScrollKey(event->key(), code))
        ScrollStep(scEndScroll);
}

void TXPScrollBar::resizeEvent(QResizeEvent* event)
{
    TXPCustomControl::resizeEvent(event);
    update();
}

void TXPScrollBar::changeEvent(QEvent* event)
{
    TXPCustomControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

// ---- Painting ------------------------------------------------------------------------

int TXPScrollBar::StateIndex(int part) const
{
    // The result doubles as the row in the image sheets: 0 normal, 1 under the mouse, 2 pressed, 3
    // disabled. Disabled outranks the others, and pressed outranks hot.
    if (!isEnabled())
        return 3;
    if (part == m_pressedPart)
        return (part == 3 && GetXPPaintMode() == xpmClassic) ? 1 : 2;
    if (part == m_hotPart)
        return 1;
    return 0;
}

void TXPScrollBar::DrawPart(QPainter& painter, int part, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    const bool vertical = m_kind == sbVertical;
    const int state = StateIndex(part);
    const TXPPaintMode mode = GetXPPaintMode();
    // The classic face of a thumb or an arrow button, raised, lit under the mouse and
    // sunken while pressed.
    QStyleOptionButton option;
    // Also fills the option that the arrow primitive at the end of DrawPart reuses, so the bevel
    // has to be drawn first.
    const auto drawBevel = [&] {
        option.initFrom(this);
        option.rect = rect;
        option.state = (isEnabled() ? QStyle::State_Enabled : QStyle::State_None) |
                       (state == 2 ? QStyle::State_Sunken : QStyle::State_Raised) |
                       (state == 1 ? QStyle::State_MouseOver : QStyle::State_None);
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    };
    // A disabled classic bar shows no thumb: its place is filled like the track.
    if (part == 2 || part == 4 || (part == 3 && mode == xpmClassic && !isEnabled())) {
        if (mode == xpmEmulated) {
            // The sheet stacks cells of 17 by 17, so state 2 starts at row 34. Only the one-pixel
            // borders along the bar's sides keep their size.
            DrawNineGrid(rect, vertical ? QRect(1, 0, 15, 17) : QRect(0, 1, 17, 15), QRect(0, 17 * state, 17, 17),
                         painter, SharedResourceImage(vertical ? "SCROLLSHAFTVERTICAL" : "SCROLLSHAFTHORIZONTAL"),
                         false);
        } else if (mode == xpmClassic && state == 2) {
            painter.fillRect(rect, Qt::black);
        } else {
            painter.fillRect(rect, QBrush(ScrollPattern().Image()));
        }
        return;
    }
    if (part == 3) {
        if (mode == xpmEmulated) {
            const QSize cell = vertical ? QSize(15, 22) : QSize(22, 15);
            DrawNineGrid(rect, QRect(5, 5, cell.width() - 10, cell.height() - 10),
                         QRect(QPoint(0, cell.height() * state), cell), painter,
                         SharedResourceImage(vertical ? "SCROLLTHUMBVERTICAL" : "SCROLLTHUMBHORIZONTAL"), false);
            const QImage& gripper =
                SharedResourceImage(vertical ? "SCROLLTHUMBGRIPPERVERTICAL" : "SCROLLTHUMBGRIPPERHORIZONTAL");
            // Centres an 8 by 8 grip on the thumb: left 52 and width 17 give (104 + 17 - 8) / 2 =
            // 56.
            DrawTransparent(painter, (rect.left() + rect.left() + rect.width() - 8) / 2,
                            (rect.top() + rect.top() + rect.height() - 8) / 2, 8, 8, gripper, 0, 8 * state,
                            TopLeftKey(gripper));
            return;
        }
        drawBevel();
        return;
    }
    // Arrows: direction 0 up, 1 down, 2 left, 3 right.
    const int direction = vertical ? (part == 1 ? 0 : 1) : (part == 1 ? 2 : 3);
    if (mode == xpmEmulated) {
        DrawNineGrid(rect, QRect(5, 5, 7, 7), QRect(0, 17 * state, 17, 17), painter,
                     SharedResourceImage("SCROLLARROWS"), false);
        const QImage& glyphs = SharedResourceImage("SCROLLARROWGLYPHS");
        // Glyphs are stacked in groups of four states per direction. The pressed down arrow is
        // cell 1 * 4 + 2 = 6, at row 54.
        DrawTransparent(painter, (rect.left() + rect.left() + rect.width() - 9) / 2,
                        (rect.top() + rect.top() + rect.height() - 9) / 2, 9, 9, glyphs, 0,
                        9 * (direction * 4 + state), TopLeftKey(glyphs));
        return;
    }
    drawBevel();
    const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                               QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
    style()->drawPrimitive(arrows[direction], &option, &painter, this);
}

void TXPScrollBar::Paint(QPainter& painter)
{
    DrawPart(painter, 2, TrackBeforeRect());
    DrawPart(painter, 4, TrackAfterRect());
    DrawPart(painter, 3, ThumbRect());
    if (GetXPPaintMode() == xpmThemed && !GripperRect().isEmpty()) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = GripperRect();
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
    }
    // Drawn after the thumb, so the arrows stay whole when a short bar lets the thumb overlap
    // them.
    DrawPart(painter, 1, FirstArrowRect());
    DrawPart(painter, 5, SecondArrowRect());
    // Comes last because it frames the finished parts; no fill brush is passed, so the inside is
    // kept.
    if (GetXPPaintMode() == xpmClassic && !m_embedded)
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
}
