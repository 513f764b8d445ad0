/*
 * Builds a key event by polling the installed key state source for the modifier keys, lock keys
 * and mouse buttons in a table, and gathers those that count as on into one bit mask.
 */
#include "cmn/framework/KeyEvent.h"

#include "platform/KeyState.h"

namespace {

struct ModifierKey {
    int virtualKey;
    std::uint32_t bit;
    // Counted when pressed or toggled on, not only when pressed.
    bool orToggled;
};

constexpr ModifierKey kModifierKeys[] = {
    {platform::kVkShift, KeyEvent::kShift, false},
    {platform::kVkLeftShift, KeyEvent::kLeftShift, false},
    {platform::kVkRightShift, KeyEvent::kRightShift, false},
    {platform::kVkControl, KeyEvent::kCtrl, false},
    {platform::kVkLeftControl, KeyEvent::kLeftCtrl, false},
    {platform::kVkRightControl, KeyEvent::kRightCtrl, false},
    {platform::kVkMenu, KeyEvent::kAlt, false},
    {platform::kVkLeftMenu, KeyEvent::kLeftAlt, false},
    {platform::kVkRightMenu, KeyEvent::kRightAlt, false},
    {platform::kVkNumLock, KeyEvent::kNumLock, true},
    {platform::kVkScroll, KeyEvent::kScrollLock, true},
    {platform::kVkCapital, KeyEvent::kCapsLock, true},
    {platform::kVkPause, KeyEvent::kPause, true},
    {platform::kVkLeftButton, KeyEvent::kLeftButton, true},
    {platform::kVkMiddleButton, KeyEvent::kMiddleButton, true},
    {platform::kVkRightButton, KeyEvent::kRightButton, true},
};

}  // namespace

// The modifiers are those at the moment of construction, so an event built late can miss a key
// released in between. With left Ctrl held and Caps Lock on, a source that reports Ctrl both
// generally and by side gives 0x8 | 0x10 | 0x800 = 0x818.
KeyEvent::KeyEvent(int virtualKey_, int repeatCount_, int flags_)
    : flags(flags_), virtualKey(virtualKey_), repeatCount(repeatCount_)
{
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    for (const ModifierKey& key : kModifierKeys)
        if (keys.IsKeyDown(key.virtualKey) || (key.orToggled && keys.IsKeyToggled(key.virtualKey)))
            modifiers |= key.bit;
}
