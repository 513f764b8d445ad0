#include "gen/Dbcs.h"

#include "gen/GenAssert.h"
#include "platform/ShiftJis.h"

namespace {

constexpr std::uint16_t kNoGlyph = 0xFFFF;
constexpr int kFirstDoubleByteGlyph = 256;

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
    if (lead >= 0xF0 || trail < 0x3F || trail == 0x7F || trail > 0xFC)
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
    const int index = row * 96 + trail - 2945;
    // A code whose high byte is no lead byte would land among the single-byte glyphs
    // or below the table: it has no double-byte glyph.
    if (index < kFirstDoubleByteGlyph || index >= kNoGlyph)
        return kNoGlyph;
    return static_cast<std::uint16_t>(index);
}
