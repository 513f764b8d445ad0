/*
 * Answers the platform's key queries from two sets and a flag that a test changes, so held keys,
 * toggled keys and swapped buttons need no real input.
 */
#pragma once

#include "platform/KeyState.h"

#include <set>

namespace testsupport {

// The keyboard and mouse buttons as a test sets them, installed while it lives.
class FakeKeyState : public platform::KeyStateSource {
public:
    FakeKeyState() { platform::SetKeyStateSource(this); }
    // Leaves no source set instead of restoring an earlier one, so two of these should not overlap
    // in lifetime.
    ~FakeKeyState() override { platform::SetKeyStateSource(nullptr); }
    FakeKeyState(const FakeKeyState&) = delete;
    FakeKeyState& operator=(const FakeKeyState&) = delete;

    void Press(int virtualKey) { m_down.insert(virtualKey); }
    void Release(int virtualKey) { m_down.erase(virtualKey); }
    // insert and erase return different types; the casts to void let both stand in one
    // conditional.
    void Toggle(int virtualKey, bool on) { on ? (void)m_toggled.insert(virtualKey) : (void)m_toggled.erase(virtualKey); }
    void SwapButtons(bool swapped) { m_swapped = swapped; }

    bool IsKeyDown(int virtualKey) override { return m_down.count(virtualKey) > 0; }
    bool IsKeyToggled(int virtualKey) override { return m_toggled.count(virtualKey) > 0; }
    bool ButtonsSwapped() override { return m_swapped; }

private:
    std::set<int> m_down;
    std::set<int> m_toggled;
    bool m_swapped = false;
};

}  // namespace testsupport
