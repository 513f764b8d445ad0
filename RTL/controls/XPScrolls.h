/*
 * Declares a scroll bar whose look and behaviour are computed by the program, not by a native
 * control. Range, page and position are plain values, and the part rectangles are derived from
 * them on each call, so there is no layout to refresh. Setting Min, Max or Position funnels into
 * SetParams, which keeps them consistent and notifies through Change. User input arrives through
 * ScrollStep, which calls Scroll first and Change second.
 */
#pragma once

#include "RTL/controls/XPTimer.h"
#include "RTL/controls/XPUtils.h"

#include <cstdint>
#include <functional>

// A scroll bar drawn entirely by the program. Parts: 0 none, 1 first arrow (top or
// left), 2 track before the thumb, 3 thumb, 4 track after the thumb, 5 second arrow.
enum TScrollBarKind { sbHorizontal, sbVertical };
// The line, page, top and bottom codes move the position; scPosition, scTrack and scEndScroll only
// report a drop, a drag and the end of an action.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

class TXPScrollBar : public TXPCustomControl {
public:
    explicit TXPScrollBar(QWidget* parent = nullptr);

    TScrollBarKind Kind() const { return m_kind; }
    void SetKind(TScrollBarKind kind);
    std::int16_t LargeChange() const { return m_largeChange; }
    // Zero and negative steps become 1, so a page step cannot stand still or run backwards.
    void SetLargeChange(std::int16_t change) { m_largeChange = std::max<std::int16_t>(1, change); }
    std::int16_t SmallChange() const { return m_smallChange; }
    void SetSmallChange(std::int16_t change) { m_smallChange = std::max<std::int16_t>(1, change); }
    std::int32_t Min() const { return m_min; }
    std::int32_t Max() const { return m_max; }
    std::int32_t Position() const { return m_position; }
    std::int32_t PageSize() const { return m_pageSize; }
    std::int32_t LargestPosition() const { return m_largest; }
    // Refused when the value lies above the current maximum. To move the whole range upwards, use
    // SetParams with both ends at once.
    void SetMin(std::int32_t value) { SetParams(m_position, value, m_max); }
    void SetMax(std::int32_t value) { SetParams(m_position, m_min, value); }
    void SetPosition(std::int32_t value) { SetParams(value, m_min, m_max); }
    void SetPageSize(std::int32_t pageSize);
    void SetParams(std::int32_t position, std::int32_t min, std::int32_t max);
    bool Embedded() const { return m_embedded; }
    void SetEmbedded(bool embedded);

    // The bar's thickness, or half its length when it is shorter than two of them.
    int ArrowSize() const;
    int HotPart() const { return m_hotPart; }
    int PressedPart() const { return m_pressedPart; }
    const TXPTimer& RepeatTimer() const { return m_timer; }

    // Part geometry in client coordinates (Windows-style: right and bottom exclusive,
    // given as QRect by size).
    QRect FirstArrowRect() const;
    QRect SecondArrowRect() const;
    QRect ThumbRect() const;
    QRect TrackBeforeRect() const;
    QRect TrackAfterRect() const;
    QRect GripperRect() const;
    int ThumbLength() const;
    int PartAt(const QPoint& point) const;

    std::function<void(TXPScrollBar&)> OnChange;
    // Runs before the position is stored and may alter it; OnChange runs afterwards.
    std::function<void(TXPScrollBar&, TScrollCode, std::int32_t&)> OnScroll;

    void ScrollStep(TScrollCode code);

protected:
    virtual void Change();
    virtual void Scroll(TScrollCode code, std::int32_t& position);
    void Paint(QPainter& painter) override;

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateHotPart(const QPoint& point);
    int Along() const;
    int Across() const;
    int StateIndex(int part) const;
    void DrawPart(QPainter& painter, int part, const QRect& rect);

    TScrollBarKind m_kind = sbHorizontal;
    std::int16_t m_largeChange = 1;
    std::int16_t m_smallChange = 1;
    std::int32_t m_min = 0;
    std::int32_t m_max = 100;
    std::int32_t m_pageSize = 0;
    std::int32_t m_position = 0;
    // Derived from the three values above, Max - PageSize + 1, here 100 - 0 + 1. A changed default
    // must be carried over by hand.
    std::int32_t m_largest = 101;
    int m_grabOffset = 0;
    int m_hotPart = 0;
    int m_pressedPart = 0;
    bool m_embedded = false;
    TXPTimer m_timer;
    TScrollCode m_timerCode = scLineUp;
    // Empty unless an arrow or a track part is held; a dragged thumb leaves it empty.
    std::function<QRect()> m_pressedArea;
};
