/*
 * Checks the smooth text drawing from its arithmetic up to finished images: render factor, colour
 * blending, shortening with an ellipsis, the glyph cache, measuring and placement. The cache is
 * shared by the whole program, so the tests that use it clear it before and after, which keeps
 * their counts independent of test order.
 */
#include "RTL/controls/SmoothText.h"

#include "testsupport/ScriptedMessageBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A size in pixels keeps the metrics independent of the screen's resolution.
QFont PixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

// Counts the pixels that differ from the background. QRect's bottom() and right() are the last row
// and column inside it, hence <=. The area must lie within the image.
int InkedPixels(const QImage& image, const QRect& area, QRgb background)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != background;
    return count;
}

}  // namespace

TEST(SmoothText, RenderFactorBySize)
{
    // Each upper limit belongs to its own step: 50 still gives 16 and 100 still gives 8.
    const int cases[][2] = {{12, 16}, {50, 16}, {51, 8}, {100, 8}, {101, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(SmoothRenderFactor(c[0]), c[1]) << c[0];
}

TEST(SmoothText, BlendMath)
{
    // Full ink is the text colour; otherwise (dest * c + text * (255 - c)) >> 8.
    EXPECT_EQ(BlendSmoothPixel(qRgb(10, 20, 30), 0, qRgb(200, 100, 50)), qRgb(200, 100, 50));
    EXPECT_EQ(BlendSmoothPixel(qRgb(255, 255, 255), 128, qRgb(0, 0, 0)), qRgb(127, 127, 127));
    // Red is 255 * 64 >> 8 = 63 and green is 255 * 191 >> 8 = 190. Blue is 100 on both sides yet
    // comes out as 25500 >> 8 = 99, because the weights add up to 255 while the shift divides by
    // 256.
    EXPECT_EQ(BlendSmoothPixel(qRgb(255, 0, 100), 64, qRgb(0, 255, 100)), qRgb(63, 190, 99));
}

TEST(SmoothText, EllipsisShrinksOneCharacterAtATime)
{
    // Every character 10 pixels wide.
    const auto width = [](const std::u16string& t) { return static_cast<int>(t.size()) * 10; };
    EXPECT_EQ(FitWithEllipsis(u"abcdef", 60, width), u"abcdef");
    // The dots count towards the width: "abc..." needs 60 and is too wide for 59, "ab..." needs 50
    // and fits.
    EXPECT_EQ(FitWithEllipsis(u"abcdef", 59, width), u"ab...");
    EXPECT_EQ(FitWithEllipsis(u"abcdef", 50, width), u"ab...");
    EXPECT_EQ(FitWithEllipsis(u"abcdef", 70, width), u"abcdef");
    // Even one character and "..." is too wide: that form is drawn.
    EXPECT_EQ(FitWithEllipsis(u"abcdef", 10, width), u"a...");
}

TEST(SmoothText, GlyphsAreRenderedOncePerFontAndColourDoesNotCount)
{
    testsupport::EnsureQtApplication();
    ClearSmoothTextCache();
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont font = PixelFont(14);
    DrawSmoothText(painter, image.rect(), u"Hello", font, RGBColor(255, 0, 0), haLeft, vaTop, xtfNoPrefix);
    const std::uint64_t afterFirst = SmoothGlyphRenderCount();
    DrawSmoothText(painter, image.rect(), u"Hello", font, RGBColor(0, 0, 255), haLeft, vaTop, xtfNoPrefix);
    // "oleH" uses only letters already drawn for "Hello", so neither the new text nor the new
    // colour may add a rendering.
    DrawSmoothText(painter, image.rect(), u"oleH", font, RGBColor(0, 0, 0), haLeft, vaTop, xtfNoPrefix);
    EXPECT_EQ(SmoothGlyphRenderCount(), afterFirst);
    EXPECT_EQ(SmoothFontEntryCount(), 1);
    DrawSmoothText(painter, image.rect(), u"Hello", PixelFont(15), RGBColor(0, 0, 0), haLeft, vaTop, xtfNoPrefix);
    EXPECT_EQ(SmoothFontEntryCount(), 2);
    ClearSmoothTextCache();
}

TEST(SmoothText, CacheReusesEntriesInTurnWhenFull)
{
    testsupport::EnsureQtApplication();
    ClearSmoothTextCache();
    for (int size = 1; size <= 1000; ++size)
        SmoothSymbolSetFor(PixelFont(size));
    EXPECT_EQ(SmoothFontEntryCount(), 1000);
    // This share is taken before size 1002 claims the entry, so the set must stay alive through
    // the pointer alone.
    const std::shared_ptr<TSmoothSymbolSet> second = SmoothSymbolSetFor(PixelFont(2));
    // The next font takes the first entry's place, the one after that the second's.
    SmoothSymbolSetFor(PixelFont(1001));
    SmoothSymbolSetFor(PixelFont(1002));
    EXPECT_EQ(SmoothFontEntryCount(), 1000);
    EXPECT_NE(SmoothSymbolSetFor(PixelFont(3)), nullptr);
    EXPECT_EQ(SmoothSymbolSetFor(PixelFont(3))->Font().pixelSize(), 3);
    // A caller's share outlives the reuse of its entry.
    EXPECT_EQ(second->Font().pixelSize(), 2);
    ClearSmoothTextCache();
}

TEST(SmoothText, MeasuresLinesFromTheCachedGlyphs)
{
    testsupport::EnsureQtApplication();
    ClearSmoothTextCache();
    const QFont font = PixelFont(14);
    const std::shared_ptr<TSmoothSymbolSet> set = SmoothSymbolSetFor(font);
    // Both references are used after further glyphs have been requested, so the set must not move
    // a glyph it has already handed out.
    const TSmoothGlyph& a = set->Glyph(u'a');
    const TSmoothGlyph& b = set->Glyph(u'b');
    const int height = set->Glyph(u'X').height;
    EXPECT_EQ(height, QFontMetrics(font).height());
    // Every character but the last counts with its advance, the last with its full glyph width.
    // For several lines the widest one decides, so the extra "b" line below changes nothing.
    EXPECT_EQ(GetSmoothTextWidth(font, u"ab"), a.advance + b.width);
    EXPECT_EQ(GetSmoothTextWidth(font, u"b\r\nab"), a.advance + b.width);
    EXPECT_EQ(GetSmoothTextHeight(font, u"ab\r\nb"), 2 * height);
    // Empty text still counts as one line.
    EXPECT_EQ(GetSmoothTextHeight(font, u""), height);
    EXPECT_EQ(a.coverage.size(), std::size_t(a.width) * std::size_t(a.height));
    ClearSmoothTextCache();
}

TEST(SmoothText, DrawsInsideItsRectangleWithoutTheHotkeyMark)
{
    testsupport::EnsureQtApplication();
    ClearSmoothTextCache();
    const QFont font = PixelFont(14);
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect rect(10, 5, 60, 20);
    QRect box;
    {
        // The painter's scope ends before the pixels are read, so the drawing is finished by then.
        QPainter painter(&image);
        box = DrawSmoothText(painter, rect, u"&File", font, RGBColor(0, 0, 0), haLeft, vaTop, 0);
    }
    // With flags 0 the & is a hotkey mark and takes no room, so the box is as wide as "File".
    EXPECT_EQ(box.width(), GetSmoothTextWidth(font, u"File"));
    EXPECT_EQ(box.topLeft(), rect.topLeft());
    EXPECT_GT(InkedPixels(image, rect, qRgb(255, 255, 255)), 0);
    // Equal counts for the whole image and for the rectangle mean that nothing was drawn outside
    // it.
    EXPECT_EQ(InkedPixels(image, image.rect(), qRgb(255, 255, 255)), InkedPixels(image, rect, qRgb(255, 255, 255)));

    // Centred and right-aligned blocks land where the alignment puts them.
    QImage other(120, 40, QImage::Format_RGB32);
    other.fill(Qt::white);
    QPainter painter(&other);
    const QRect right = DrawSmoothText(painter, rect, u"ab", font, RGBColor(0, 0, 0), haRight, vaBottom, 0);
    EXPECT_EQ(right.right(), rect.right());
    EXPECT_EQ(right.bottom(), rect.bottom());
    const QRect vertical =
        DrawSmoothText(painter, rect, u"ab", font, RGBColor(0, 0, 0), haLeft, vaTop, xtfVertical);
    // Vertical text turns the block by a quarter, so its width and height change places.
    EXPECT_EQ(vertical.size(), QSize(right.height(), right.width()));
    ClearSmoothTextCache();
}
