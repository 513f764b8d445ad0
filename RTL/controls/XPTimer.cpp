/*
 * Runs repeating timers on a clock that can be exchanged, so time can be real or moved by hand. A
 * timer arms itself on the current clock and remembers which one it used; the clock calls Fire
 * when the period ends. An installed clock must outlive the timers armed on it, since they disarm
 * through the stored pointer.
 */
#include "RTL/controls/XPTimer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace {

class QtClock : public XPClock {
public:
    QtClock() { m_elapsed.start(); }
    std::int64_t Now() override { return m_elapsed.elapsed(); }
    void Arm(TXPTimer& timer, int interval) override
    {
        // One QTimer per timer, so arming again restarts it.
        std::unique_ptr<QTimer>& qtimer = m_timers[&timer];
        if (!qtimer) {
            qtimer = std::make_unique<QTimer>();
            QObject::connect(qtimer.get(), &QTimer::timeout, [&timer] { timer.Fire(); });
        }
        qtimer->start(interval);
    }
    void Disarm(TXPTimer& timer) override { m_timers.erase(&timer); }

private:
    QElapsedTimer m_elapsed;
    std::map<TXPTimer*, std::unique_ptr<QTimer>> m_timers;
};

XPClock* g_clock = nullptr;

QtClock& OwnClock()
{
    static QtClock clock;
    return clock;
}

}  // namespace

XPClock& GetXPClock()
{
    return g_clock ? *g_clock : OwnClock();
}

void SetXPClock(XPClock* clock)
{
    g_clock = clock;
}

TXPTimer::~TXPTimer()
{
    if (m_armedOn)
        m_armedOn->Disarm(*this);
}

void TXPTimer::SetInterval(int interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    Rearm();
}

void TXPTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Rearm();
}

void TXPTimer::Rearm()
{
    // Disarms on the remembered clock, because SetXPClock may have installed another since.
    if (m_armedOn) {
        m_armedOn->Disarm(*this);
        m_armedOn = nullptr;
    }
    if (m_enabled && m_interval > 0) {
        m_armedOn = &GetXPClock();
        m_armedOn->Arm(*this, m_interval);
    }
}

void TXPTimer::Fire()
{
    if (m_enabled && OnTimer)
        OnTimer();
}

void ManualXPClock::Arm(TXPTimer& timer, int interval)
{
    m_due[&timer] = {m_now + interval, ++m_sequence};
    m_interval[&timer] = interval;
}

void ManualXPClock::Disarm(TXPTimer& timer)
{
    m_due.erase(&timer);
    m_interval.erase(&timer);
}

void ManualXPClock::Advance(std::int64_t milliseconds)
{
    const std::int64_t end = m_now + milliseconds;
    for (;;) {
        TXPTimer* next = nullptr;
        // A bound just past the end: a timer due exactly at the end still fires, one due a
        // millisecond later does not.
        std::pair<std::int64_t, std::uint64_t> due{end + 1, 0};
        for (const auto& [timer, at] : m_due)
            if (at < due) {
                due = at;
                next = timer;
            }
        if (!next)
            break;
        // Time stands at the due moment while the handler runs, so Now agrees with it.
        m_now = due.first;
        // Re-armed before it fires, so a handler that changes the interval or stops
        // the timer has the last word.
        m_due[next] = {due.first + m_interval[next], ++m_sequence};
        next->Fire();
    }
    m_now = end;
}
