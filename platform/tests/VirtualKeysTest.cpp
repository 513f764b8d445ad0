/*
 * Checks the translation between Qt keys and numeric key codes in both directions. A table pins
 * chosen results of VirtualKeyOf, then a sweep over the codes feeds what QtKeyOf returns back into
 * it.
 */
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualKeys, QtKeysMapToTheUnshiftedKeysCode)
{
    // The modifiers matter as much as the key: Key_5 gives '5' alone but 101 with KeypadModifier.
    // A shifted symbol gives the code of the key it sits on, so Key_Percent with Shift is '5'
    // again. Key_Eacute has no code and gives 0.
    const struct {
        int qt;
        Qt::KeyboardModifiers modifiers;
        int vk;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_Percent, Qt::ShiftModifier, '5'},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Plus, Qt::NoModifier, 187},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Period, Qt::KeypadModifier, 110},
        // Num Lock off: the pad's keys send the navigation keys' codes.
        {Qt::Key_Left, Qt::KeypadModifier, 0x25},
        {Qt::Key_Home, Qt::KeypadModifier, 0x24},
        {Qt::Key_Clear, Qt::KeypadModifier, 0x0C},
        {Qt::Key_Delete, Qt::KeypadModifier, 0x2E},
        {Qt::Key_Colon, Qt::ShiftModifier, 186},
        {Qt::Key_Question, Qt::ShiftModifier, 191},
        {Qt::Key_BraceRight, Qt::ShiftModifier, 221},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 222},
        {Qt::Key_F13, Qt::NoModifier, 124},
        {Qt::Key_F24, Qt::NoModifier, 135},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Pause, Qt::NoModifier, 0x13},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qt, c.modifiers), c.vk) << std::hex << c.qt;

    // Every code that has a Qt key comes back as itself.
    for (int vk = 1; vk < 255; ++vk) {
        // The modifiers have to travel with the key, since Key_Plus alone means 187 and means 107
        // only with KeypadModifier.
        Qt::KeyboardModifiers extra;
        const int qt = QtKeyOf(vk, &extra);
        if (qt != 0) {
            EXPECT_EQ(VirtualKeyOf(qt, extra), vk) << vk;
        }
    }
}

}  // namespace
