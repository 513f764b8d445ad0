/*
 * Draws text from glyph images that are rendered and cached here, so measuring and drawing use the
 * same sizes. DrawSmoothText strips the hotkey prefix, shortens the text if asked, measures its
 * block, composes the glyphs into one grey coverage image, turns that for vertical text and blends
 * it into the painter. The symbol sets render a glyph when it is first asked for and keep it. One
 * process-wide cache holds these sets for all callers; it takes no lock, so its users have to
 * share a thread.
 */
#include "RTL/controls/SmoothText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <array>
#include <cmath>

namespace {

constexpr int kMaxEntries = 1000;
// A soft limit in bytes: it is checked only when a new font entry is wanted, and entries keep
// growing afterwards as glyphs are rendered into them. Once it is exceeded, a new font replaces an
// old entry even while free slots remain.
constexpr std::size_t kCoverageBudget = 1000000;

// Used slots are contiguous from 1: a new entry takes the first free slot or replaces a used one,
// and clearing empties them all. Slot 0 stays empty, which lets 0 stand for "none" in lastFreed.
struct GlyphCache {
    std::array<std::shared_ptr<TSmoothSymbolSet>, kMaxEntries + 1> entries;  // 1-based
    int lastFreed = 0;
    std::uint64_t renders = 0;
};

GlyphCache& Cache()
{
    static GlyphCache cache;
    return cache;
}

// The font's line height (ascent plus descent), the same for each character, so all glyphs of one
// set are equally high.
int XHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

QFont Enlarged(const QFont& font, int factor)
{
    QFont big = font;
    // A font sized in points reports a pixel size of -1, so the unit the font was set in is the
    // one scaled: 12 pixels at factor 16 become 192.
    if (font.pixelSize() > 0)
        big.setPixelSize(font.pixelSize() * factor);
    else
        big.setPointSizeF(font.pointSizeF() * factor);
    return big;
}

// CR LF, a lone CR and a lone LF each count as one break. There is at least one line, and a
// trailing break adds an empty one: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::u16string> Lines(const std::u16string& text)
{
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

int LineWidth(TSmoothSymbolSet& set, const std::u16string& line)
{
    int width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const TSmoothGlyph& glyph = set.Glyph(line[i]);
        // The last glyph counts with its full ink width, so a slanted letter that reaches past its
        // advance is not cut off: advances of 7 and a last width of 9 make 16 for two characters.
        width += i + 1 < line.size() ? glyph.advance : glyph.width;
    }
    return width;
}

int BlockWidth(TSmoothSymbolSet& set, const std::u16string& text)
{
    int widest = 0;
    for (const std::u16string& line : Lines(text))
        widest = std::max(widest, LineWidth(set, line));
    return widest;
}

// The average glyph height times the number of lines. Empty text is measured as "X" and so is one
// line high, while its width stays 0; text made only of breaks has no glyph to average and also
// falls back to "X".
int BlockHeight(TSmoothSymbolSet& set, const std::u16string& text)
{
    const std::u16string measured = text.empty() ? u"X" : text;
    long total = 0;
    int count = 0;
    for (char16_t c : measured)
        if (c != u'\r' && c != u'\n') {
            total += set.Glyph(c).height;
            ++count;
        }
    const int average = count ? static_cast<int>(std::lround(double(total) / count)) : set.Glyph(u'X').height;
    return average * static_cast<int>(Lines(measured).size());
}

// Draws the text's coverage, white where there is no ink, into a block of its size.
QImage Coverage(TSmoothSymbolSet& plain, TSmoothSymbolSet* underlined, const std::u16string& text, int hotkey,
                int hAlign, const QSize& block)
{
    QImage coverage(block, QImage::Format_Grayscale8);
    coverage.fill(255);
    const int lineHeight = plain.Glyph(u'X').height;
    int y = 0;
    int index = 0;  // position in the whole text, for the hotkey
    for (const std::u16string& line : Lines(text)) {
        const int width = LineWidth(plain, line);
        // Each line is aligned within the block by its own width: a 60 pixel line in a 100 pixel
        // block starts at 40 for right and at 20 for centre.
        int x = hAlign == haRight ? block.width() - width : hAlign == haCenter ? (block.width() - width) / 2 : 0;
        for (char16_t c : line) {
            ++index;
            // The index was raised just before, so it counts from 1 and a hotkey of 0 matches no
            // character.
            TSmoothSymbolSet& set = (underlined && index == hotkey) ? *underlined : plain;
            const TSmoothGlyph& glyph = set.Glyph(c);
            for (int row = 0; row < glyph.height; ++row) {
                if (y + row < 0 || y + row >= block.height())
                    continue;
                std::uint8_t* out = coverage.scanLine(y + row);
                const std::uint8_t* in = glyph.coverage.data() + std::size_t(row) * std::size_t(glyph.width);
                for (int column = 0; column < glyph.width; ++column)
                    if (in[column] < 255 && x + column >= 0 && x + column < block.width())
                        out[x + column] = in[column];
            }
            x += glyph.advance;
        }
        ++index;  // the line break
        y += lineHeight;
    }
    return coverage;
}

// The coverage turned for vertical text: bottom-to-top text reads upwards.
QImage Oriented(const QImage& coverage, int flags)
{
    if (!(flags & xtfVertical))
        return coverage;
    QTransform turn;
    // Positive angles turn clockwise on screen. Either turn swaps the sides, so a 40 by 13 block
    // becomes 13 by 40 and the caller has to take the size from the result.
    turn.rotate((flags & xtfTopToBottom) ? 90 : -90);
    return coverage.transformed(turn);
}

// Puts ink of one colour through the coverage at `at`, limited to `clip`; both are in the
// painter's logical coordinates. Only a 32-bit image under a pure translation is written directly,
// since a scaled or turned painter has no one-to-one match between coverage and device pixels.
void Blend(QPainter& painter, const QPoint& at, const QImage& coverage, const QRect& clip, QRgb text)
{
    QImage* target = painter.device()->devType() == QInternal::Image ? static_cast<QImage*>(painter.device()) : nullptr;
    const QTransform transform = painter.deviceTransform();
    if (target && transform.type() <= QTransform::TxTranslate &&
        (target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32 ||
         target->format() == QImage::Format_ARGB32_Premultiplied)) {
        // The raster engine draws at once into the image's memory, so the pixels are
        // read and written in place.
        const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
        // The area is in device pixels and lies within both the image and the coverage, so the
        // loops need no further bounds checks. Taking off the offset and `at` leads back to the
        // coverage: with offset 5 and `at` 10, device column 17 reads coverage column 2.
        const QRect area = QRect(at, coverage.size()).intersected(clip).translated(offset).intersected(target->rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(target->scanLine(y));
            const std::uint8_t* cover = coverage.constScanLine(y - offset.y() - at.y());
            for (int x = area.left(); x <= area.right(); ++x) {
                const std::uint8_t c = cover[x - offset.x() - at.x()];
                // Full-blank coverage must be skipped, not blended: the shift by 8 would darken
                // the background, turning 200 into (200 * 255) >> 8 = 199.
                if (c < 255)
                    line[x] = BlendSmoothPixel(line[x], c, text);
            }
        }
        return;
    }
    // Other devices cannot be read back: the ink goes over them with its coverage as
    // alpha, which is the same blend up to rounding.
    QImage ink(coverage.size(), QImage::Format_ARGB32);
    for (int y = 0; y < coverage.height(); ++y) {
        const std::uint8_t* cover = coverage.constScanLine(y);
        QRgb* line = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            line[x] = (text & 0xFFFFFF) | (QRgb(255 - cover[x]) << 24);
    }
    // Saving and restoring keeps the clip and the composition mode from leaking into the caller's
    // later drawing.
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, ink);
    painter.restore();
}

}  // namespace

TSmoothSymbolSet::TSmoothSymbolSet(const QFont& font) : m_font(font) {}

// Sizes are compared in the unit the entry's font was set in, so a font in points does not match
// one in pixels even if both look alike. Underline takes part, which gives hotkey characters an
// entry of their own.
bool TSmoothSymbolSet::Matches(const QFont& font) const
{
    const bool sized = m_font.pixelSize() > 0 ? font.pixelSize() == m_font.pixelSize()
                                              : font.pixelSize() <= 0 && font.pointSizeF() == m_font.pointSizeF();
    return sized && font.family() == m_font.family() && font.fixedPitch() == m_font.fixedPitch() &&
           font.bold() == m_font.bold() && font.italic() == m_font.italic() &&
           font.underline() == m_font.underline() && font.strikeOut() == m_font.strikeOut() &&
           font.weight() == m_font.weight();
}

// The factor falls as the font grows, which keeps the enlarged image at 800 rows or fewer up to
// height 100: 50 * 16 = 800, 51 * 8 = 408, 100 * 8 = 800.
int SmoothRenderFactor(int height)
{
    return height <= 50 ? 16 : height <= 100 ? 8 : 4;
}

// The returned reference stays valid while further glyphs are added, since an unordered_map does
// not move its elements when it grows. It ends with the symbol set, so callers must hold their
// share of the set meanwhile.
const TSmoothGlyph& TSmoothSymbolSet::Glyph(char16_t code)
{
    const auto found = m_glyphs.find(code);
    if (found != m_glyphs.end())
        return found->second;

    const int h = XHeight(m_font);
    const int f = SmoothRenderFactor(h);
    const QFont big = Enlarged(m_font, f);
    const QFontMetrics metrics(big);
    const QChar character(code);
    const int advance = metrics.horizontalAdvance(character);
    // The ink may reach beyond the advance: A + B is the advance less the right bearing.
    const int bigWidth = std::max(advance, advance - metrics.rightBearing(character));
    // Rounds up to whole pixels: at factor 16, 112 gives 7 and 113 gives 8. The smallest possible
    // fraction is 1/16, so adding 0.99 is enough.
    const int w = static_cast<int>(double(bigWidth) / f + 0.99);

    TSmoothGlyph glyph;
    glyph.width = w;
    glyph.height = h;
    glyph.advance = static_cast<int>(double(advance) / f + 0.99);
    // A character without width keeps an empty coverage but is still cached, so it is not measured
    // again.
    if (w > 0 && h > 0) {
        QImage large(w * f, h * f, QImage::Format_RGB32);
        large.fill(Qt::white);
        {
            QPainter painter(&large);
            painter.setFont(big);
            painter.setPen(Qt::black);
            // The character's own underline ends at its advance, while the cell may be wider
            // through rounding or overhang. An underlined space across the right edge carries the
            // line to the end of the cell.
            if (big.underline())
                painter.drawText(QPoint(w * f - metrics.horizontalAdvance(QLatin1Char(' ')) / 2, metrics.ascent()),
                                 QStringLiteral(" "));
            painter.drawText(QPoint(0, metrics.ascent()), QString(character));
        }
        glyph.coverage.resize(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each f by f square becomes one value, first averaged per channel and then over
                // the three channels, so coloured edges of the system's text rendering turn grey.
                // A square half black and half white at factor 16 gives 128 * 255 / 256 = 127.
                long r = 0;
                long g = 0;
                long b = 0;
                for (int dy = 0; dy < f; ++dy) {
                    const QRgb* line = reinterpret_cast<const QRgb*>(large.constScanLine(y * f + dy));
                    for (int dx = 0; dx < f; ++dx) {
                        const QRgb p = line[x * f + dx];
                        r += qRed(p);
                        g += qGreen(p);
                        b += qBlue(p);
                    }
                }
                const long cells = long(f) * f;
                glyph.coverage[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    static_cast<std::uint8_t>((r / cells + g / cells + b / cells) / 3);
            }
    }
    ++Cache().renders;
    m_coverageBytes += glyph.coverage.size();
    return m_glyphs.emplace(code, std::move(glyph)).first->second;
}

// Searches the used slots in order and stops at the first free one, behind which nothing is
// stored. The bytes added up on the way therefore cover the whole cache whenever no match is
// found.
std::shared_ptr<TSmoothSymbolSet> SmoothSymbolSetFor(const QFont& font)
{
    GlyphCache& cache = Cache();
    int firstFree = 0;
    std::size_t bytes = 0;
    for (int i = 1; i <= kMaxEntries; ++i) {
        if (!cache.entries[i]) {
            firstFree = i;
            break;
        }
        if (cache.entries[i]->Matches(font))
            return cache.entries[i];
        bytes += cache.entries[i]->CoverageBytes();
    }
    int slot = firstFree;
    if (slot == 0 || bytes > kCoverageBudget) {
        // The next used entry after the one freed last is freed and reused, in turn.
        slot = cache.lastFreed;
        // Steps through 1 to 1000 and wraps round, passing over empty slots: after slot 3 of three
        // used ones comes slot 1. It ends because reaching this point means at least one slot is
        // in use.
        do
            slot = slot % kMaxEntries + 1;
        while (!cache.entries[slot]);
        cache.lastFreed = slot;
    }
    cache.entries[slot] = std::make_shared<TSmoothSymbolSet>(font);
    return cache.entries[slot];
}

int SmoothFontEntryCount()
{
    int count = 0;
    for (const auto& entry : Cache().entries)
        count += entry ? 1 : 0;
    return count;
}

std::uint64_t SmoothGlyphRenderCount()
{
    return Cache().renders;
}

// Counts what the slots hold now; sets that have lost their slot but are still held by a caller
// are not included.
std::size_t SmoothCoverageBytes()
{
    std::size_t bytes = 0;
    for (const auto& entry : Cache().entries)
        bytes += entry ? entry->CoverageBytes() : 0;
    return bytes;
}

// Drops only the cache's shares, so sets in use elsewhere live on. The render count is kept, as it
// runs for the whole process.
void ClearSmoothTextCache()
{
    for (auto& entry : Cache().entries)
        entry.reset();
    Cache().lastFreed = 0;
}

QRgb BlendSmoothPixel(QRgb dest, std::uint8_t coverage, QRgb text)
{
    // Full ink needs its own case: the shift divides by 256, so white text would come out as (255
    // * 255) >> 8 = 254. The destination's alpha is kept here as below.
    if (coverage == 0)
        return (text & 0xFFFFFF) | (dest & 0xFF000000u);
    const auto channel = [coverage](int d, int t) { return (d * coverage + t * (255 - coverage)) >> 8; };
    return qRgba(channel(qRed(dest), qRed(text)), channel(qGreen(dest), qGreen(text)),
                 channel(qBlue(dest), qBlue(text)), qAlpha(dest));
}

std::u16string FitWithEllipsis(const std::u16string& text, int space,
                               const std::function<int(const std::u16string&)>& widthOf)
{
    if (widthOf(text) <= space)
        return text;
    std::u16string candidate = text;
    // Tries ever shorter beginnings. With 10 pixels per character and 60 of space, "Settings" ends
    // as "Set...". When even one character does not fit, the last candidate is returned although
    // it is too wide; empty text stays empty.
    for (std::size_t n = text.size(); n >= 1; --n) {
        candidate = text.substr(0, n) + u"...";
        if (widthOf(candidate) <= space)
            break;
    }
    return candidate;
}

// Measures the text as given, so a hotkey prefix counts as a character unless the caller has
// removed it. For several lines the widest one decides.
int GetSmoothTextWidth(const QFont& font, const std::u16string& text)
{
    return BlockWidth(*SmoothSymbolSetFor(font), text);
}

int GetSmoothTextHeight(const QFont& font, const std::u16string& text)
{
    return BlockHeight(*SmoothSymbolSetFor(font), text);
}

// The prefix goes before fitting and measuring, so it takes up no room. Drawing is clipped to
// `rect`, but the returned block is not and may reach beyond it; it is empty when there is nothing
// to draw.
QRect DrawSmoothText(QPainter& painter, const QRect& rect, const std::u16string& source, const QFont& font,
                     TColor color, int hAlign, int vAlign, int flags)
{
    std::u16string text = source;
    int hotkey = 0;
    if (!(flags & xtfNoPrefix))
        hotkey = StripHotkeyPrefix(text);
    // Both entries stay alive for the drawing even when making one reuses the other's slot.
    const std::shared_ptr<TSmoothSymbolSet> plain = SmoothSymbolSetFor(font);
    TSmoothSymbolSet& set = *plain;
    const bool vertical = flags & xtfVertical;
    // Vertical text runs along the height of the rectangle, and fitting happens before the turn,
    // so the height is the space available.
    if (flags & xtfEndEllipsis)
        text = FitWithEllipsis(text, vertical ? rect.height() : rect.width(),
                               [&set](const std::u16string& t) { return BlockWidth(set, t); });
    std::shared_ptr<TSmoothSymbolSet> underlined;
    if (hotkey > 0) {
        QFont withLine = font;
        withLine.setUnderline(true);
        underlined = SmoothSymbolSetFor(withLine);
    }
    const QSize block(BlockWidth(set, text), BlockHeight(set, text));
    if (block.isEmpty())
        return QRect();
    const QImage coverage = Oriented(Coverage(set, underlined.get(), text, hotkey, hAlign, block), flags);
    const QSize placed = coverage.size();
    // QRect::right() is the last column inside, hence the + 1: a block 30 wide in columns 0 to 99
    // starts at 70. The size used is the one after turning.
    const int x = hAlign == haRight ? rect.right() + 1 - placed.width()
                  : hAlign == haCenter ? rect.left() + (rect.width() - placed.width()) / 2
                                       : rect.left();
    const int y = vAlign == vaBottom ? rect.bottom() + 1 - placed.height()
                  : vAlign == vaCenter ? rect.top() + (rect.height() - placed.height()) / 2
                                       : rect.top();
    const QRect box(QPoint(x, y), placed);
    // The highlight goes first, one pixel down and right, and the shadow colour over it; in the
    // other order the highlight would cover the text. The caller's colour is not used for disabled
    // text.
    if (flags & xtfDisabled) {
        Blend(painter, box.topLeft() + QPoint(1, 1), coverage, rect, ColorToRGB(clBtnHighlight));
        Blend(painter, box.topLeft(), coverage, rect, ColorToRGB(clBtnShadow));
    } else {
        Blend(painter, box.topLeft(), coverage, rect, ColorToRGB(color));
    }
    if (flags & xtfFocus) {
        QStyleOptionFocusRect option;
        option.rect = box;
        option.backgroundColor = ToQColor(clBtnFace);
        // Widget styles exist only under a QApplication, so with a plainer application object the
        // text is drawn without its focus frame.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
    }
    return box;
}
