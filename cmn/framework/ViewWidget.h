#pragma once

#include "cmn/framework/AView.h"

#include <QAbstractScrollArea>
#include <QCursor>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace framework {

// The design view's window: a scroll area whose bars map the workspace and whose
// viewport's events become the view's messages.
class ViewWidget : public QAbstractScrollArea {
public:
    explicit ViewWidget(AView& view);

    // The bars show the view's scroll positions again, without scrolling it.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AView& m_view;
};

// The Qt timers of the views.
class QtViewTimers : public ViewTimers {
public:
    QtViewTimers();
    ~QtViewTimers() override;
    bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) override;
    void Stop(std::uintptr_t id) override;

private:
    std::map<std::uintptr_t, std::unique_ptr<QTimer>> m_timers;
};

// The mouse pointer of a view cursor style: the system's shapes, and the resource
// library's cursors by name; the arrow for any other style.
QCursor CursorOfStyle(int style);

}  // namespace framework
