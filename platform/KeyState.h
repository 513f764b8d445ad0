#pragma once

// The keyboard and mouse state that long operations poll, by Windows virtual-key code.
namespace platform {

constexpr int kVkLeftButton = 0x01;
constexpr int kVkRightButton = 0x02;
constexpr int kVkEscape = 0x1B;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;

class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    // Whether the key or mouse button is down now.
    virtual bool IsKeyDown(int virtualKey) = 0;
    // Whether the user swapped the primary and secondary mouse buttons.
    virtual bool ButtonsSwapped() { return false; }
};

// The installed source: the application's own (keys seen by its windows, Qt's mouse
// buttons) unless a test installed another. Null restores the application's own.
KeyStateSource& GetKeyStateSource();
void SetKeyStateSource(KeyStateSource* source);

}  // namespace platform
