#pragma once

#include "RTL/controls/XPUtils.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

// Anti-aliased captions whatever the system's font smoothing: every character is drawn
// once at a multiple of its size, reduced to a coverage image kept per font, and the
// cached glyphs are blended into the destination in the text colour. Each UTF-16 code
// unit is one glyph.

struct TSmoothGlyph {
    std::vector<std::uint8_t> coverage;  // row by row, top first; 0 full ink, 255 none
    int height = -1;
    int width = -1;
    int advance = 0;
};

// One font entry of the glyph cache. Glyphs are kept by code unit as they are rendered.
class TSmoothSymbolSet {
public:
    explicit TSmoothSymbolSet(const QFont& font);

    const QFont& Font() const { return m_font; }
    bool Matches(const QFont& font) const;
    // The glyph of `code`, rendered on first use.
    const TSmoothGlyph& Glyph(char16_t code);
    std::size_t CoverageBytes() const { return m_coverageBytes; }

private:
    QFont m_font;
    std::unordered_map<char16_t, TSmoothGlyph> m_glyphs;
    std::size_t m_coverageBytes = 0;
};

// The enlargement a glyph is rendered at for a font whose "X" is `height` pixels high.
int SmoothRenderFactor(int height);

// The cache's entry for the font (colour plays no part), made or reused as needed. The
// caller's share keeps an entry alive after the cache has reused its slot.
std::shared_ptr<TSmoothSymbolSet> SmoothSymbolSetFor(const QFont& font);
// What the cache holds, for callers that watch its cost.
int SmoothFontEntryCount();
std::uint64_t SmoothGlyphRenderCount();
std::size_t SmoothCoverageBytes();
void ClearSmoothTextCache();

// Blends one coverage value into a destination pixel in the text colour: c = 0 gives
// the text colour; otherwise each channel is (dest * c + text * (255 - c)) >> 8.
QRgb BlendSmoothPixel(QRgb dest, std::uint8_t coverage, QRgb text);

// The text that the end-ellipsis rule draws in `space` pixels: the text itself when it
// fits, else its first n characters and "..." for the largest n that fits, else the
// first character and "...".
std::u16string FitWithEllipsis(const std::u16string& text, int space,
                               const std::function<int(const std::u16string&)>& widthOf);

int GetSmoothTextWidth(const QFont& font, const std::u16string& text);
int GetSmoothTextHeight(const QFont& font, const std::u16string& text);

// Draws the text (flags and alignments as for DrawXPText); returns the block drawn.
QRect DrawSmoothText(QPainter& painter, const QRect& rect, const std::u16string& text, const QFont& font, TColor color,
                     int hAlign, int vAlign, int flags);
