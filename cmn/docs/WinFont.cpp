/*
 * Measures and draws text through the platform's font engine. Define must run first: it builds the
 * logical font that MeasureText and DrawText copy and adjust, and both refuse to work without it.
 * Measuring takes screen metrics through PixelExtent and scales the pixels back to application
 * units; drawing converts the box and the height to the port's device units instead.
 */
#include "cmn/docs/WinFont.h"

#include "cmn/docs/FontText.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr char kDefaultFace[] = "Modern";
constexpr std::uint8_t kOemCharSet = 255;
constexpr std::uint8_t kProofQuality = 2;
constexpr std::uint8_t kVariablePitch = 0x02;
constexpr int kFullTurn = 3600;

int LineWidth(const platform::FontMetrics& metrics, std::string_view line)
{
    int width = 0;
    for (const char c : line) {
        // Read as unsigned, a character such as 0xE9 gives 233; a negative code would miss the
        // range test and lose its width. Characters outside the font's range add nothing.
        const int code = static_cast<unsigned char>(c);
        if (code >= metrics.firstChar && code <= metrics.lastChar)
            width += metrics.widths[code] + metrics.extraSpacing;
    }
    return width;
}

}  // namespace

WinFont::WinFont() : VaskoFont(0, 0, kWindowsFont, kFamilyModern, nullptr, 0, kNormalWeight, 0) {}

std::uint8_t WinFont::PitchAndFamily(int family)
{
    switch (family) {
    case kFamilyRoman: return platform::kFamilyRoman | kVariablePitch;
    case kFamilySwiss: return platform::kFamilySwiss | kVariablePitch;
    default: return platform::kFamilyModern | kVariablePitch;
    }
}

void WinFont::SetFaceName(const char* face)
{
    if (!GEN_CHECK(face && *face))
        return;
    StoreFaceName(face);
}

bool WinFont::Define(const char* face, int family, int cellHeight, int penWidth, int fontWeight, char isItalic)
{
    // Dropped before the allocation, so a failed Define leaves no logical font and later measuring
    // and drawing are refused.
    logFont.reset();
    std::unique_ptr<platform::LogFont> font(new (std::nothrow) platform::LogFont{});
    if (!font)
        return false;
    fontType = family;
    height = cellHeight;
    strokeWidth = penWidth;
    weight = static_cast<std::int16_t>(fontWeight);
    italic = isItalic;

    font->charSet = technology == kWindowsFont ? kOemCharSet : 0;
    font->quality = kProofQuality;
    font->pitchAndFamily = PitchAndFamily(family);
    GenStrCopy(font->faceName, face && *face ? face : kDefaultFace, sizeof font->faceName);
    // Taken back from the logical font, so a null or empty argument is stored as Modern and the
    // two names agree.
    StoreFaceName(font->faceName);
    logFont = std::move(font);
    return true;
}

VaskoFont* WinFont::Clone() const
{
    std::unique_ptr<WinFont> copy(new (std::nothrow) WinFont);
    // Going through Define gives the copy a logical font of its own. A source without one passes
    // null, and its copy gets the face Modern.
    if (!copy || !copy->Define(logFont ? logFont->faceName : nullptr, fontType, height, strokeWidth, weight, italic))
        return nullptr;
    return copy.release();
}

bool WinFont::IsEqual(const VaskoFont* other) const
{
    // Weight, slant and line gap do not count: fonts that differ only in these are equal. Faces
    // match regardless of case.
    return other && other->technology == technology && other->fontType == fontType && other->height == height &&
           other->GetStrokeWidth() == GetStrokeWidth() && GenStrCompareNoCase(other->faceName, faceName) == 0;
}

GenPoint WinFont::PixelExtent(const platform::FontMetrics* metrics, const char* text)
{
    if (!metrics)
        return GenPoint(-1, -1);
    int widest = 0;
    int lines = 0;
    for (const std::string_view line : docs::SplitTextLines(text)) {
        widest = std::max(widest, LineWidth(*metrics, line));
        ++lines;
    }
    // Three lines with a cell height of 16 and an external leading of 2 give 3 * 18 = 54.
    return GenPoint(widest, lines * (metrics->cellHeight + metrics->externalLeading));
}

bool WinFont::MeasureText(const char* text, GenPoint* extent)
{
    if (!GEN_CHECK(text && extent && logFont))
        return false;
    int horizontal = 0;
    int vertical = 0;
    platform::GetScreenResolution(&horizontal, &vertical);
    // Without a resolution nothing can be scaled back to application units.
    if (!GEN_CHECK(horizontal > 0) || !GEN_CHECK(vertical > 0))
        return false;

    // Measured with a one-inch cell, so the pixel extent scales by height / resolution.
    platform::LogFont font = *logFont;
    font.height = vertical;
    font.escapement = 0;
    font.orientation = 0;
    platform::FontMetrics metrics;
    const bool measured = platform::GetScreenFontMetrics(font, &metrics);
    const GenPoint pixels = PixelExtent(measured ? &metrics : nullptr, text);
    // At 96 pixels to the inch, 480 pixels and a height of 100 give 480 * 100 / 96 = 500. The
    // product is formed as a double, so it cannot overflow an int.
    extent->x = docs::RoundToInt(static_cast<double>(pixels.x) * height / horizontal);
    extent->y = docs::RoundToInt(static_cast<double>(pixels.y) * height / vertical);
    return true;
}

bool WinFont::DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle, bool,
                       bool transparent)
{
    if (!GEN_CHECK(port && text && box && logFont) || !GEN_CHECK(port->HasDeviceContext()))
        return false;
    // In world units y grows upwards, so the box's top edge is y2, the larger value.
    GenPoint topLeft(box->x1, box->y2);
    int width = box->x2 - box->x1;
    int boxHeight = box->y2 - box->y1;
    int fontHeight = height;
    port->WorldToDevice(&topLeft);
    port->ScaleLengthToDevice(&width);
    port->ScaleHeightToDevice(&boxHeight);
    port->ScaleHeightToDevice(&fontHeight);

    platform::LogFont font = *logFont;
    font.height = fontHeight;
    font.escapement = angle;
    font.orientation = angle;
    if (angle == 0) {
        port->DrawTextInRect(font, GenRect(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + boxHeight), text,
                             colour, transparent);
        return true;
    }

    platform::FontMetrics metrics;
    const int pitch = port->GetTextMetrics(font, &metrics) ? metrics.cellHeight + metrics.externalLeading : 0;
    // Device y grows downwards, so the text's turn is the opposite one there.
    const double theta = (kFullTurn - angle) * std::numbers::pi / 1800.0;
    const double sine = std::sin(theta);
    const double cosine = std::cos(theta);
    // Distance of the current line from the first, across the text's direction. At an angle of 900
    // (90 degrees) theta is 270 degrees, sine -1 and cosine 0, so with a pitch of 18 the lines
    // start at x, x + 18 and x + 36 on the same y.
    int below = 0;
    for (const std::string_view line : docs::SplitTextLines(text)) {
        const GenPoint at(docs::RoundToInt(topLeft.x - sine * below), docs::RoundToInt(topLeft.y + cosine * below));
        port->TextOut(font, at, line, colour, transparent);
        below += pitch;
    }
    return true;
}
