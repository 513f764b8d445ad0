#pragma once

// The keyboard and mouse state that long operations poll, by Windows virtual-key code.
namespace platform {

constexpr int kVkLeftButton = 0x01;
constexpr int kVkRightButton = 0x02;
constexpr int kVkMiddleButton = 0x04;
constexpr int kVkXButton1 = 0x05;
constexpr int kVkXButton2 = 0x06;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkLeftShift = 0xA0;
constexpr int kVkRightShift = 0xA1;
constexpr int kVkLeftControl = 0xA2;
constexpr int kVkRightControl = 0xA3;
constexpr int kVkLeftMenu = 0xA4;
constexpr int kVkRightMenu = 0xA5;
constexpr int kVkEscape = 0x1B;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;

class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    // Whether the key or mouse button is down now.
    virtual bool IsKeyDown(int virtualKey) = 0;
    // Whether a toggle key (NumLock, ScrollLock, CapsLock ...) is on.
    virtual bool IsKeyToggled(int virtualKey)
    {
        (void)virtualKey;
        return false;
    }
    // Whether the user swapped the primary and secondary mouse buttons.
    virtual bool ButtonsSwapped() { return false; }
};

// The installed source: the application's own (ApplicationKeyState.h: the keys and
// buttons its windows saw, watched from the application's start) unless a test
// installed another. Null restores the application's own.
KeyStateSource& GetKeyStateSource();
void SetKeyStateSource(KeyStateSource* source);

}  // namespace platform
