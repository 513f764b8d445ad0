#include "gen/Dbcs.h"

#include "gen/GenAssert.h"
#include "platform/CodePage.h"

namespace {

constexpr std::uint16_t kNoGlyph = 0xFFFF;

}  // namespace

const char* DbcsStrChr(const char* text, int character)
{
    if (!GEN_CHECK(text))
        return nullptr;
    const char wanted = static_cast<char>(character);
    for (const char* p = text; *p; ++p) {
        if (*p == wanted)
            return p;
        if (platform::IsShiftJisLeadByte(*p) && p[1])
            ++p;
    }
    return nullptr;
}

bool DbcsHasDoubleByte(const char* text)
{
    if (!text)
        return false;
    for (const char* p = text; *p; ++p) {
        if (platform::IsShiftJisLeadByte(*p))
            return true;
    }
    return false;
}

std::uint16_t DbcsToKanjiIndex(std::uint16_t code)
{
    int lead = code >> 8;
    int trail = code & 0xFF;
    // A high byte that is no lead byte (a half-width katakana, say) would otherwise land
    // beyond the glyph table or among the rows of another lead byte.
    if (!platform::IsShiftJisLeadByte(static_cast<unsigned char>(lead)) || lead >= 0xF0 || trail < 0x3F ||
        trail == 0x7F || trail > 0xFC)
        return kNoGlyph;
    if (lead >= 0xE0)
        lead -= 0x40;
    int row = 2 * lead - 0xE1;
    if (trail > 0x7F)
        --trail;
    if (trail > 0x9D) {
        ++row;
        trail -= 0x7D;
    } else {
        trail -= 0x1F;
    }
    const int jis = row * 256 + trail;
    if ((jis >= 0x7380 && jis <= 0x791E) || jis == 0x2120)
        return kNoGlyph;
    return static_cast<std::uint16_t>(row * 96 + trail - 2945);
}
