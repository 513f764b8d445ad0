#pragma once

#include "platform/KeyState.h"

#include <QObject>
#include <QPointer>

#include <bitset>

class QCoreApplication;
class QKeyEvent;

namespace platform {

// The key state of the application's own input, as GetKeyState answers it on Windows:
// every key and mouse button is down from the press its windows saw to the release, by
// the one virtual-key table (VirtualKeys.h), and Caps Lock, Num Lock and Scroll Lock keep
// a toggle state.
//
// Qt tells neither the lock states nor a key's side, so both come from the events:
// - a lock key toggles on each press that finds it up (a held key's repeats do not);
// - a letter typed with text corrects Caps Lock: upper case without Shift, or lower case
//   with Shift, means it is on (Shift cancels Caps Lock for letters, as on Windows and in
//   the usual X keyboard maps);
// - a key of the numeric pad typed without Shift corrects Num Lock: a digit or the decimal
//   key means it is on, a navigation key (the pad sends those with Num Lock off) that it
//   is off;
// - Scroll Lock has no such evidence and follows its presses alone.
// The state before the first press or correction is off. Shift, Ctrl and Alt take their
// side from the native key symbol where the platform gives one (X keysyms); a press of
// unknown side counts as both. The modifiers carried by every other key and mouse event
// correct them (a release missed while another program had the keyboard). Keys held when
// the application loses the keyboard are taken as released.
class ApplicationKeyState : public QObject, public KeyStateSource {
public:
    // Starts watching the application's input (as soon as one exists).
    ApplicationKeyState();
    ~ApplicationKeyState() override;
    ApplicationKeyState(const ApplicationKeyState&) = delete;
    ApplicationKeyState& operator=(const ApplicationKeyState&) = delete;

    bool IsKeyDown(int virtualKey) override;
    bool IsKeyToggled(int virtualKey) override;

    // Puts this watcher ahead of the application's other event filters, so that they read
    // the state an input event leaves, as a Windows program reads it while handling the
    // message.
    void WatchFirst();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch();
    void OnKey(const QKeyEvent& key, bool press);
    void SyncModifiers(Qt::KeyboardModifiers modifiers);
    void SyncButtons(Qt::MouseButtons buttons);
    void CorrectLocks(const QKeyEvent& key);
    void SetDown(int virtualKey, bool down) { m_down.set(static_cast<std::size_t>(virtualKey & 0xFF), down); }
    bool Down(int virtualKey) const { return m_down.test(static_cast<std::size_t>(virtualKey & 0xFF)); }

    QPointer<QCoreApplication> m_watched;
    std::bitset<256> m_down;
    bool m_capsLock = false;
    bool m_numLock = false;
    bool m_scrollLock = false;
};

// Puts the application's own key state, and the installed source when it is one of these,
// ahead of the application's other event filters (see WatchFirst).
void WatchKeysFirst();

}  // namespace platform
