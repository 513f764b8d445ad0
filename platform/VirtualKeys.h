#pragma once

#include <Qt>

class QKeyEvent;

// Windows virtual-key codes (0 to 254) of Qt key events, and back: one table for
// the whole program. Keys are named by their unshifted key, so Shift+1 ("!") is the
// 1 key and Shift+; (":") the ; key; a key of the numeric pad (Qt's keypad
// modifier) has its own code.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
int VirtualKeyOf(const QKeyEvent& event);
// The Qt key of a virtual key, with the keypad modifier for a numeric-pad key; 0 for
// a code that has none.
int QtKeyOf(int virtualKey, Qt::KeyboardModifiers* extraModifiers);
