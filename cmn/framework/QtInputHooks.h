#pragma once

#include "cmn/framework/Hooks.h"

#include <QObject>
#include <Qt>

#include <cstdint>
#include <functional>

class QWidget;

// The Qt side of the recorder's hooks, on the program's own windows only. Recording
// watches the input events the top-level windows receive; playback is a pump that
// takes the hooks' messages with their waits and sends each as a synthesized Qt event
// to the window under its position or to the focus widget.
class QtInputHooks : public QObject {
public:
    explicit QtInputHooks(Hooks& hooks);
    ~QtInputHooks() override;
    QtInputHooks(const QtInputHooks&) = delete;
    QtInputHooks& operator=(const QtInputHooks&) = delete;

    // Starts watching the application's input (for recording).
    void Watch();
    // Starts the pump on a timer (after the playback hook was installed).
    void StartPlayback();
    // One step of the pump: the milliseconds until the next step, or -1 once the
    // playback ended. Tests step it with their clock; StartPlayback runs it on a timer.
    int Step();

    // Sends one played message to the program's windows.
    void Deliver(const PlaybackMessage& message);
    Qt::KeyboardModifiers Modifiers() const { return m_modifiers; }
    Qt::MouseButtons Buttons() const { return m_buttons; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DeliverMouse(const PlaybackMessage& message);
    void DeliverKey(const PlaybackMessage& message);
    void ScheduleStep(int wait);

    Hooks& m_hooks;
    bool m_needSkip = false;
    bool m_watching = false;
    bool m_scheduled = false;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
    Qt::MouseButtons m_buttons = Qt::NoButton;
    const QEvent* m_lastInput = nullptr;
    int m_lastInputType = 0;
    int m_lastInputDetail = 0;
    std::uint64_t m_lastInputTime = 0;
};
