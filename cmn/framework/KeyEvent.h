#pragma once

#include <cstdint>

// A key press as the views pass it to the current tool: the message's flags, the state
// of the modifier keys and mouse buttons when it was built, the virtual key and the
// repeat count.
struct KeyEvent {
    static constexpr std::uint32_t kShift = 0x1;
    static constexpr std::uint32_t kLeftShift = 0x2;
    static constexpr std::uint32_t kRightShift = 0x4;
    static constexpr std::uint32_t kCtrl = 0x8;
    static constexpr std::uint32_t kLeftCtrl = 0x10;
    static constexpr std::uint32_t kRightCtrl = 0x20;
    static constexpr std::uint32_t kAlt = 0x40;
    static constexpr std::uint32_t kLeftAlt = 0x80;
    static constexpr std::uint32_t kRightAlt = 0x100;
    static constexpr std::uint32_t kNumLock = 0x200;
    static constexpr std::uint32_t kScrollLock = 0x400;
    static constexpr std::uint32_t kCapsLock = 0x800;
    static constexpr std::uint32_t kPause = 0x1000;
    static constexpr std::uint32_t kLeftButton = 0x2000;
    static constexpr std::uint32_t kMiddleButton = 0x4000;
    static constexpr std::uint32_t kRightButton = 0x8000;

    // Reads the modifiers from the installed key state.
    KeyEvent(int virtualKey, int repeatCount, int flags);

    bool HasModifier(std::uint32_t mask) const { return (modifiers & mask) != 0; }

    std::int32_t flags = 0;
    std::uint32_t modifiers = 0;
    std::int32_t virtualKey = 0;
    std::int32_t repeatCount = 0;
};
