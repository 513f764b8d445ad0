#pragma once

#include <cstdint>

class QFont;

// The Windows font description of the suite's Windows and TrueType fonts, and what the
// suite asks of a font on a device, answered by Qt's fonts.
namespace platform {

// A GDI logical font in its 60-byte ANSI form. Heights are in device pixels; a positive
// height is the cell height (ascent plus descent).
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    // Angles in tenths of a degree, counter-clockwise.
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(LogFont) == 60);

// Family bits of LogFont::pitchAndFamily.
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyModern = 0x30;
constexpr std::uint8_t kFamilyMask = 0xF0;

// The metrics of a font on a device, in device pixels: the text metrics and the
// advance widths of the single-byte character codes firstChar..lastChar.
struct FontMetrics {
    int cellHeight = 0;
    int externalLeading = 0;
    int firstChar = 0;
    int lastChar = -1;
    int widths[256] = {};
    // Extra space the device adds after every character.
    int extraSpacing = 0;
};

// The screen's resolution in pixels per inch; false (both 0) without a screen.
bool GetScreenResolution(int* horizontal, int* vertical);

// The metrics of the font at its own height on the screen; false when no font can be
// made (no application object).
bool GetScreenFontMetrics(const LogFont& font, FontMetrics* metrics);

// The Qt font of a logical font: the face (the family stands in when the face is
// missing), weight, slant and size. A positive height is the cell height (ascent plus
// descent), a negative one the em height, both in pixels.
QFont ToQFont(const LogFont& font);

}  // namespace platform
