/*
 * Pins the palette of twenty colours and the stepping through it: a colour is matched to its
 * nearest entry, and the entry after or before that one is written back into the same variable.
 */
#include "cmn/framework/AColor.h"

#include <gtest/gtest.h>

namespace {

// Red sits in the low byte, so Rgb(255, 0, 0) is 0x0000FF. A component above 255 would spill into
// its neighbour.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

TEST(AColor, PaletteInTheChoosersOrder)
{
    EXPECT_EQ(AColor::PaletteColor(1), Rgb(128, 0, 0));
    EXPECT_EQ(AColor::PaletteColor(8), Rgb(128, 128, 128));
    EXPECT_EQ(AColor::PaletteColor(9), Rgb(255, 0, 0));
    EXPECT_EQ(AColor::PaletteColor(12), Rgb(0, 0, 255));
    EXPECT_EQ(AColor::PaletteColor(15), Rgb(255, 255, 255));
    EXPECT_EQ(AColor::PaletteColor(16), Rgb(192, 220, 192));
    EXPECT_EQ(AColor::PaletteColor(17), Rgb(166, 202, 240));
    EXPECT_EQ(AColor::PaletteColor(18), Rgb(255, 251, 240));
    EXPECT_EQ(AColor::PaletteColor(19), Rgb(160, 160, 164));
}

TEST(AColor, StepsFromTheNearestEntryAndWraps)
{
    struct Case {
        std::uint32_t colour;
        std::uint32_t next;
        std::uint32_t previous;
    };
    // Red 200 is 55 from entry 9 and 72 from entry 1, so it steps from 9; red 64 is 64 from both 0
    // and 128.
    const Case kCases[] = {
        {Rgb(255, 255, 255), Rgb(192, 220, 192), Rgb(0, 255, 255)},  // white (15) -> 16
        {Rgb(160, 160, 164), Rgb(0, 0, 0), Rgb(255, 251, 240)},      // 19 wraps to 0
        {Rgb(0, 0, 0), Rgb(128, 0, 0), Rgb(160, 160, 164)},          // 0 wraps back to 19
        {Rgb(200, 0, 0), Rgb(0, 255, 0), Rgb(128, 128, 128)},        // nearer to red (9) than to dark red
        {Rgb(64, 0, 0), Rgb(128, 0, 0), Rgb(160, 160, 164)},         // a tie takes the lower entry (0)
    };
    for (const Case& c : kCases) {
        std::uint32_t colour = c.colour;
        AColor::NextColor(colour);
        EXPECT_EQ(colour, c.next) << std::hex << c.colour;
        // NextColor overwrote the variable, so the second step needs the start colour again.
        colour = c.colour;
        AColor::PreviousColor(colour);
        EXPECT_EQ(colour, c.previous) << std::hex << c.colour;
    }
}

}  // namespace
