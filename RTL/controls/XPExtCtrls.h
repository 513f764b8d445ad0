#pragma once

#include "RTL/controls/XPTimer.h"
#include "RTL/controls/XPUtils.h"

#include <functional>
#include <memory>
#include <vector>

// A pair of arrow buttons with auto-repeat. Button 1 is the top (vertical) or left
// (horizontal) half and performs the up action; button 2 the down action. Beside a
// themed spin edit a step also changes the edit's value.
enum TUpDownKind { udkHorizontal, udkVertical };

class TXPUpDown : public TXPCustomControl {
public:
    explicit TXPUpDown(QWidget* parent = nullptr);
    ~TXPUpDown() override;

    TUpDownKind Kind() const { return m_kind; }
    void SetKind(TUpDownKind kind);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    bool UpEnabled() const { return m_upEnabled; }
    bool DownEnabled() const { return m_downEnabled; }

    QRect ButtonRect(int button) const;
    bool Pressed(int button) const { return button == 1 ? m_pressed1 : m_pressed2; }
    bool Hot(int button) const { return button == 1 ? m_hot1 : m_hot2; }
    bool PointerInside() const { return m_pointerInside; }
    // The repeat timer, once the first press made it.
    const TXPTimer* RepeatTimer() const { return m_timer.get(); }

    std::function<void(TXPUpDown&)> OnUpClick;
    std::function<void(TXPUpDown&)> OnDownClick;

    void UpAction();
    void DownAction();

    // The pixel runs of a flat arrow in `rect`, each one pixel high (vertical kind) or
    // wide (horizontal kind).
    static std::vector<QRect> FlatArrowRuns(const QRect& rect, bool vertical, bool isUp);

protected:
    virtual void UpClick();
    virtual void DownClick();
    virtual void DrawButton(QPainter& painter, const QRect& rect, bool pressed, bool hot, bool isUp);
    void Paint(QPainter& painter) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TXPTimer& Timer();
    void UpdateButtons(const QPoint& point);
    void Pressing(const QPoint& point);
    int StateIndex(bool usable, bool pressed, bool hot) const;

    TUpDownKind m_kind = udkHorizontal;
    bool m_flat = false;
    bool m_upEnabled = true;
    bool m_downEnabled = true;
    bool m_pressed1 = false;
    bool m_hot1 = false;
    bool m_pressed2 = false;
    bool m_hot2 = false;
    bool m_pointerInside = false;
    bool m_buttonHeld = false;
    bool m_actingOnFirst = false;
    std::unique_ptr<TXPTimer> m_timer;
};
