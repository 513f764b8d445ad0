/*
 * Serves a fixed table of twenty colours: one method looks up an entry by its index, the other
 * searches the whole table for the entry closest to a given colour.
 */
#include "cmn/framework/AColor.h"

#include "gen/GenAssert.h"

#include <initializer_list>

namespace {

// The twenty static colours of a display palette.
constexpr std::uint32_t kPalette[AColor::kCount] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6,
    0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

int Channel(std::uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

}  // namespace

std::uint32_t AColor::PaletteColor(int index)
{
    if (!GEN_CHECK(index >= 0 && index < kCount))
        return 0;
    return kPalette[index];
}

int AColor::NearestIndex(std::uint32_t colour)
{
    int nearest = 0;
    long best = -1;
    for (int i = 0; i < kCount; ++i) {
        long distance = 0;
        for (const int shift : {0, 8, 16}) {
            const long d = Channel(colour, shift) - Channel(kPalette[i], shift);
            distance += d * d;
        }
        // The strict comparison keeps the earlier entry on a tie, and -1 marks that none is taken
        // yet. 0x0000F0 gives 225 for entry 13 and 12544 for entry 1, so 13 wins.
        if (best < 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}
