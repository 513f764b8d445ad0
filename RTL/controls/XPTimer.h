#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class TXPTimer;

// The clock behind the controls' timers and tick counts. The application's own runs on
// Qt timers; tests install a manual one and move time themselves.
class XPClock {
public:
    virtual ~XPClock() = default;
    // Milliseconds since some fixed start.
    virtual std::int64_t Now() = 0;
    virtual void Arm(TXPTimer& timer, int interval) = 0;
    virtual void Disarm(TXPTimer& timer) = 0;
};

XPClock& GetXPClock();
// Null restores the application's own clock.
void SetXPClock(XPClock* clock);

// A repeating timer: fires OnTimer every Interval milliseconds while enabled. A change
// of the interval or a re-enable restarts the period.
class TXPTimer {
public:
    TXPTimer() = default;
    ~TXPTimer();
    TXPTimer(const TXPTimer&) = delete;
    TXPTimer& operator=(const TXPTimer&) = delete;

    int Interval() const { return m_interval; }
    void SetInterval(int interval);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;
    // Called by the clock.
    void Fire();

private:
    void Rearm();

    int m_interval = 1000;
    bool m_enabled = false;
    XPClock* m_armedOn = nullptr;
};

// A clock moved by hand: Advance fires every timer that falls due, in time order.
class ManualXPClock : public XPClock {
public:
    std::int64_t Now() override { return m_now; }
    void Arm(TXPTimer& timer, int interval) override;
    void Disarm(TXPTimer& timer) override;
    void Advance(std::int64_t milliseconds);
    bool Armed(const TXPTimer& timer) const { return m_due.count(const_cast<TXPTimer*>(&timer)) != 0; }

private:
    std::int64_t m_now = 0;
    // Due time and arming order: timers due at the same moment fire in the order armed.
    std::map<TXPTimer*, std::pair<std::int64_t, std::uint64_t>> m_due;
    std::uint64_t m_sequence = 0;
    std::map<TXPTimer*, int> m_interval;
};
