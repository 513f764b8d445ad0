#pragma once

#include <cstdint>

// The program's fixed palette of 20 colours (0x00BBGGRR): the highlight colours and the
// colours offered in colour pickers.
class AColor {
public:
    static constexpr int kCount = 20;

    // The colour of entry 0..19; an index outside is reported and answers black.
    static std::uint32_t PaletteColor(int index);
    // The entry nearest to a colour by the sum of the squared differences of red, green
    // and blue; the lower index wins a tie.
    static int NearestIndex(std::uint32_t colour);
};
