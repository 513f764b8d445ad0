/*
 * Translates Qt keys to Windows virtual-key codes and back, with range arithmetic for letters,
 * digits and function keys and two tables for the rest. VirtualKeyOf tries the pad's codes first
 * when the keypad modifier is set. QtKeyOf walks the same tables the other way and takes the first
 * match, so the order of entries decides which Qt key stands for a code that several share.
 */
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

namespace {

struct KeyPair {
    int qt;
    int vk;
};

// Keys off the numeric pad; the first entry of a virtual key is its Qt key.
constexpr KeyPair kMainKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},      {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},   {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22},   {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},       {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},      {Qt::Key_NumLock, 0x90},    {Qt::Key_ScrollLock, 0x91},
    // Shifted digits are their digit keys.
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},   {Qt::Key_ParenLeft, '9'},
    // The punctuation keys, unshifted then shifted.
    {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},       {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},     {Qt::Key_Slash, 191},       {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
};

// Keys of the numeric pad.
constexpr KeyPair kPadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Return, 0x0D},
};
// With Num Lock off the pad's digit keys move the caret; they then send the codes of the
// navigation keys (left arrow, Home, ...), as the main block's keys do.

}  // namespace

int VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // A pad key that neither test below knows falls through to the main lookup, so Left on the pad
    // gives 0x25 just like the arrow key.
    if (modifiers & Qt::KeypadModifier) {
        // Pad 5 gives 96 + 5 = 101, where the main 5 key gives '5'.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        for (const KeyPair& pair : kPadKeys)
            if (pair.qt == key)
                return pair.vk;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;  // the same codes
    // F1 to F24 are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const KeyPair& pair : kMainKeys)
        if (pair.qt == key)
            return pair.vk;
    return 0;
}

int VirtualKeyOf(const QKeyEvent& event)
{
    return VirtualKeyOf(event.key(), event.modifiers());
}

int QtKeyOf(int vk, Qt::KeyboardModifiers* extraModifiers)
{
    // Cleared first, so the modifier is set for pad keys and empty otherwise, also when 0 is
    // returned.
    if (extraModifiers)
        *extraModifiers = Qt::NoModifier;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    // 0x87 is F24, the end of the range that VirtualKeyOf produces.
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    if (vk >= 96 && vk <= 105) {
        if (extraModifiers)
            *extraModifiers = Qt::KeypadModifier;
        return Qt::Key_0 + (vk - 96);
    }
    for (const KeyPair& pair : kPadKeys) {
        // Enter on the pad and on the main block share 0x0D, so that code is left to kMainKeys,
        // which answers Key_Return without the keypad modifier. Code 110 gives Key_Period, the
        // earlier of its two entries.
        if (pair.vk == vk && vk != 0x0D) {
            if (extraModifiers)
                *extraModifiers = Qt::KeypadModifier;
            return pair.qt;
        }
    }
    for (const KeyPair& pair : kMainKeys)
        if (pair.vk == vk)
            return pair.qt;
    return 0;
}
