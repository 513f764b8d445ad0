/*
 * Draws on a small in-memory image through ImageDc and checks the result pixel by pixel, so the
 * edge rules of the figures are fixed exactly. Most tests take a fresh white canvas, draw one or a
 * few figures and compare its top-left corner with a picture written as text. The raster
 * operation, clip rectangle, pen, brush and current position stay in the device context between
 * calls, so the order of the calls within a test matters. The text tests measure ranges instead of
 * exact pixels, because glyph shapes depend on the installed fonts.
 */
#include "platform/ImageDc.h"

#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

namespace {

using platform::DcColour;
using platform::DcPoint;
using platform::ImageDc;

// Colours keep red in the lowest byte, so 0x0000FF is red and 0x00FF00 is green; QImage's own qRgb
// order is different.
constexpr DcColour kWhite = 0xFFFFFF;
constexpr DcColour kBlack = 0x000000;
constexpr DcColour kRed = 0x0000FF;
constexpr int kSize = 64;

// A new 64 x 64 white image with a black one-pixel pen and a red brush.
std::unique_ptr<ImageDc> Canvas()
{
    auto dc = std::make_unique<ImageDc>(kSize, kSize);
    dc->SelectPen({platform::kPenSolid, 1, kBlack});
    dc->SelectBrush({platform::kBrushSolid, kRed});
    return dc;
}

// Compares the image with a picture of its top-left corner ('.' white, '#' black,
// 'o' red); every pixel outside the picture must be white.
void ExpectPicture(const ImageDc& dc, const std::vector<std::string>& rows)
{
    // Goes over all 64 rows, also those below the picture, so a stray pixel anywhere on the canvas
    // fails the test.
    for (int y = 0; y < kSize; ++y) {
        std::string actual;
        std::string expected;
        for (int x = 0; x < kSize; ++x) {
            const DcColour pixel = dc.GetPixel(x, y);
            // A colour other than the three becomes '?', which matches no picture character, so a
            // blended or wrongly combined pixel is reported too.
            actual += pixel == kWhite ? '.' : pixel == kBlack ? '#' : pixel == kRed ? 'o' : '?';
            // Rows may be missing or shorter than the canvas; what they leave out counts as white.
            const char want = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size()) ? rows[y][x] : '.';
            expected += want;
        }
        EXPECT_EQ(actual, expected) << "row " << y;
    }
}

TEST(ImageDc, RectangleLeavesOutItsRightAndBottomEdgesAndOutlinesInside)
{
    const auto dc = Canvas();
    // Covers x 2 to 8 and y 1 to 5: right 9 and bottom 6 are left out. The one-pixel outline lies
    // within that area, which leaves 5 x 3 pixels for the brush.
    dc->Rectangle(2, 1, 9, 6);
    ExpectPicture(*dc, {
                           "..........",
                           "..#######.",
                           "..#ooooo#.",
                           "..#ooooo#.",
                           "..#ooooo#.",
                           "..#######.",
                           "..........",
                       });
}

TEST(ImageDc, RoundRectangleCutsItsCornersWithQuarterEllipses)
{
    const auto dc = Canvas();
    // The last two numbers are the full width and height of the corner ellipse, so a corner takes
    // half of each: 3 columns and 2 rows. The top row therefore starts at x = 1 + 3 = 4, and the
    // third row is the first with the full width of 1 to 11.
    dc->RoundRect(1, 1, 12, 9, 6, 4);
    ExpectPicture(*dc, {
                           ".............",
                           "....#####....",
                           "..##ooooo##..",
                           ".#ooooooooo#.",
                           ".#ooooooooo#.",
                           ".#ooooooooo#.",
                           ".#ooooooooo#.",
                           "..##ooooo##..",
                           "....#####....",
                           ".............",
                       });
}

TEST(ImageDc, EllipseIsTheInscribedOneOfTheBox)
{
    const auto dc = Canvas();
    // The box holds 9 x 9 pixels, 1 to 9 each way. The odd size gives a single centre pixel at 5,
    // 5, and the figure touches each side of the box in one pixel.
    dc->Ellipse(1, 1, 10, 10);
    ExpectPicture(*dc, {
                           "...........",
                           ".....#.....",
                           "...##o##...",
                           "..#ooooo#..",
                           "..#ooooo#..",
                           ".#ooooooo#.",
                           "..#ooooo#..",
                           "..#ooooo#..",
                           "...##o##...",
                           ".....#.....",
                           "...........",
                       });
}

TEST(ImageDc, PolygonFillsLikeARectangleAndOutlinesThroughEveryPoint)
{
    const auto dc = Canvas();
    // The slanted side runs where x + y = 12. Unlike the right and bottom edges of a rectangle,
    // the corners at x = 10 and y = 10 are drawn, because the outline passes through the points
    // themselves.
    const DcPoint triangle[] = {{2, 2}, {10, 2}, {2, 10}};
    dc->Polygon(triangle, 3);
    ExpectPicture(*dc, {
                           "............",
                           "............",
                           "..#########.",
                           "..#oooooo#..",
                           "..#ooooo#...",
                           "..#oooo#....",
                           "..#ooo#.....",
                           "..#oo#......",
                           "..#o#.......",
                           "..##........",
                           "..#.........",
                           "............",
                       });
}

TEST(ImageDc, ArcRunsCounterClockwiseFromTheStartRayUpToTheEndRay)
{
    const auto dc = Canvas();
    // From east to north of the circle of the ellipse picture: the north pixel belongs
    // to the next arc.
    dc->Arc(1, 1, 10, 10, 9, 5, 5, 1);
    ExpectPicture(*dc, {
                           "...........",
                           "...........",
                           "......##...",
                           "........#..",
                           "........#..",
                           ".........#.",
                           "...........",
                       });

    // From north to east is the other three quarters; together they make the circle.
    dc->Arc(1, 1, 10, 10, 5, 1, 9, 5);
    // The null brush leaves only the outline, which is what the two arcs must add up to. A pixel
    // missed or added where they meet would show in the comparison.
    const auto circle = Canvas();
    circle->SelectBrush(platform::kNullBrush);
    circle->Ellipse(1, 1, 10, 10);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(dc->GetPixel(x, y), circle->GetPixel(x, y)) << x << ", " << y;
    }
}

TEST(ImageDc, LinesLeaveOutTheirLastPixelAndStyledPensSkip)
{
    const auto dc = Canvas();
    // The first line draws x 1 to 4 and stops before 5, 1; the second starts there and draws that
    // corner, then stops before 5, 4.
    dc->MoveTo(1, 1);
    dc->LineTo(5, 1);
    dc->LineTo(5, 4);
    dc->MoveTo(1, 3);
    dc->LineTo(4, 6);
    // The end point becomes the current position although its pixel is not drawn, so a following
    // LineTo would start with it.
    EXPECT_EQ(dc->CurrentPosition(), (DcPoint{4, 6}));
    ExpectPicture(*dc, {
                           ".......",
                           ".#####.",
                           ".....#.",
                           ".#...#.",
                           "..#....",
                           "...#...",
                           ".......",
                       });

    // A line far longer than the image draws only where it crosses it.
    const auto far = Canvas();
    // The line is 4,000,000,000 pixels long, more than a 32-bit int can hold (2,147,483,647), so
    // lengths must be computed in a wider type. Stepping along the part outside the image would
    // also take far too long.
    far->MoveTo(-2000000000, 10);
    far->LineTo(2000000000, 10);
    for (int x = 0; x < kSize; ++x)
        EXPECT_EQ(far->GetPixel(x, 10), kBlack) << x;
    // The pixels of these figures are not checked: what counts is that the calls return, in
    // reasonable time, with sizes and differences that overflow an int.
    const DcPoint spike[] = {{-2000000000, -2000000000}, {2000000000, 2000000000}, {0, 2000000000}};
    far->Polygon(spike, 3);
    far->Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    far->RoundRect(-2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 2000000000);
    far->Arc(-2000000000, -2000000000, 2000000000, 2000000000, 0, 0, 0, 0);

    const auto dotted = Canvas();
    // The dot pen draws 3 pixels and skips 3. The transparent mode leaves the skipped ones as they
    // were, and the twelfth pixel, x = 11, is the last.
    dotted->SelectPen({platform::kPenDot, 1, kBlack});
    dotted->SetBkMode(platform::kTransparent);
    dotted->MoveTo(0, 0);
    dotted->LineTo(12, 0);
    ExpectPicture(*dotted, {"###...###..."});
}

TEST(ImageDc, XorFiguresDrawnTwiceLeaveTheImageAsItWas)
{
    auto dc = Canvas();
    // A reference to the image the context draws on, so later figures show in it directly; the
    // copy taken below keeps the state before them.
    QImage& image = dc->Image();
    // Gives the pixels many different colours, so restoring the image means restoring varied
    // values and not just white. The largest red or green is 63 * 4 = 252, which fits a byte.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) & 0xFF));
    }
    const QImage before = image.copy();
    dc->SetRop2(platform::kRopXorPen);
    dc->SelectPen({platform::kPenSolid, 1, kWhite});
    const DcPoint path[] = {{3, 3}, {40, 3}, {40, 30}, {7, 50}, {3, 3}};
    const DcPoint star[] = {{32, 2}, {40, 60}, {2, 20}, {60, 20}, {24, 60}};
    // Xor undoes itself when the same pixels are hit by the same pen and brush again. Figures may
    // overlap within a pass: a pixel hit n times in one pass is hit 2n times in both, an even
    // number. It fails only if a figure picks other pixels the second time.
    auto drawAll = [&] {
        dc->MoveTo(0, 63);
        dc->LineTo(63, 5);
        dc->Polyline(path, 5);
        dc->Polygon(star, 5);
        dc->Ellipse(10, 10, 50, 31);
        dc->RoundRect(5, 5, 60, 60, 12, 20);
        dc->Arc(4, 4, 44, 44, 40, 10, 4, 24);
        dc->SelectPen({platform::kPenSolid, 5, 0x00FF00});
        dc->MoveTo(8, 50);
        dc->LineTo(55, 12);
        // Puts back the thin white pen the pass started with. Otherwise the second pass would draw
        // its first figures with the wide green pen and not cancel them.
        dc->SelectPen({platform::kPenSolid, 1, kWhite});
    };
    drawAll();
    // Without this check, figures that draw nothing at all would pass the comparison after the
    // second pass.
    EXPECT_NE(image, before);
    drawAll();
    EXPECT_EQ(image, before);
}

TEST(ImageDc, APolylineTogglesTheCornersItSharesOnce)
{
    const auto dc = Canvas();
    dc->SetRop2(platform::kRopXorPen);
    dc->SelectPen({platform::kPenSolid, 1, kWhite});
    // The path closes on its first point. Each segment leaves out its last pixel, so a corner is
    // drawn only by the segment that starts there, and 1, 1 is not drawn again at the end. With
    // xor, a corner drawn twice would turn white again.
    const DcPoint path[] = {{1, 1}, {4, 1}, {4, 3}, {1, 1}};
    dc->Polyline(path, 4);
    ExpectPicture(*dc, {
                           "......",
                           ".####.",
                           "..###.",
                           "....#.",
                       });
}

TEST(ImageDc, ClippingAndCopyingStayInsideTheirRectangles)
{
    const auto dc = Canvas();
    // Right and bottom are left out here as well: the clip holds x 2 to 4 and y 2 to 3, so the 10
    // x 10 fill below leaves 3 x 2 red pixels.
    const platform::DcRect clip{2, 2, 5, 4};
    dc->SetClipRect(&clip);
    dc->PatBlt(0, 0, 10, 10);
    // The clip has to go first: 0, 0 lies outside it, and the black pixel marks the corner of the
    // source for the copy.
    dc->SetClipRect(nullptr);
    dc->SetPixel(0, 0, kBlack);

    const auto copy = Canvas();
    // Takes columns 0 to 3 and rows 0 to 4 of the source and moves them 6 to the right: the black
    // pixel lands at x = 6, the red ones of columns 2 and 3 at 8 and 9. Red column 4 lies outside
    // the width and stays behind.
    copy->BitBlt(6, 0, 4, 5, *dc, 0, 0);
    ExpectPicture(*copy, {
                             "......#...",
                             "..........",
                             "........oo",
                             "........oo",
                             "..........",
                         });
}

// A solid fill reaches exactly the pixels of its rectangle that the image and the clip
// hold, whatever the rectangle's raster operation before; a null brush fills none.
TEST(ImageDc, SolidFillCoversOnlyTheVisiblePartOfItsRectangle)
{
    const auto dc = Canvas();
    // Shows that the fill does not use this mode: red combined by xor with white would give
    // 0xFFFF00, which the picture reports as '?'.
    dc->SetRop2(platform::kRopXorPen);
    // Spans x -3 to 1 and y -2 to 1, of which only the 2 x 2 pixels from 0, 0 lie on the image.
    dc->PatBlt(-3, -2, 5, 4);
    dc->PatBlt(kSize - 2, kSize - 1, 10, 10);
    const platform::DcRect clip{4, 1, 7, 3};
    dc->SetClipRect(&clip);
    // The clip cuts this fill to x 4 to 6 and y 1 to 2, the red block on the right of the picture.
    dc->PatBlt(3, 0, 20, 20);
    dc->SelectBrush({platform::kBrushNull, kBlack});
    dc->PatBlt(0, 0, kSize, kSize);
    dc->SetClipRect(nullptr);
    EXPECT_EQ(dc->GetRop2(), platform::kRopXorPen);
    EXPECT_EQ(dc->GetPixel(kSize - 2, kSize - 1), kRed);
    EXPECT_EQ(dc->GetPixel(kSize - 1, kSize - 1), kRed);
    EXPECT_EQ(dc->GetPixel(kSize - 3, kSize - 1), kWhite);
    EXPECT_EQ(dc->GetPixel(kSize - 1, kSize - 2), kWhite);
    // The two corner pixels have been checked; they are made white again because ExpectPicture
    // takes whatever lies outside its picture as white.
    dc->SetPixel(kSize - 2, kSize - 1, kWhite);
    dc->SetPixel(kSize - 1, kSize - 1, kWhite);
    ExpectPicture(*dc, {
                           "oo.....",
                           "oo..ooo",
                           "....ooo",
                       });
}

TEST(ImageDc, HatchedBrushCrossesDiagonallyEveryEightPixels)
{
    const auto dc = Canvas();
    dc->SelectBrush({platform::kBrushHatched, kRed});
    dc->SetBkMode(platform::kTransparent);
    // Red falls where x - y or x + y is a multiple of 8. Nine pixels each way show one whole
    // period and the start of the next, and the transparent mode leaves the gaps white.
    dc->PatBlt(0, 0, 9, 9);
    ExpectPicture(*dc, {
                           "o.......o",
                           ".o.....o.",
                           "..o...o..",
                           "...o.o...",
                           "....o....",
                           "...o.o...",
                           "..o...o..",
                           ".o.....o.",
                           "o.......o",
                       });
}

TEST(ImageDc, PositiveFontHeightIsTheCellAndWidthsScaleWithIt)
{
    // Qt needs an application object before it can work with fonts.
    testsupport::EnsureQtApplication();
    ImageDc dc(kSize, kSize);
    platform::LogFont font{};
    std::snprintf(font.faceName, sizeof font.faceName, "Arial");
    font.weight = 400;
    int previousWidth = 0;
    for (const int height : {12, 20, 40, 100, 200}) {
        font.height = height;
        dc.SelectFont(font);
        platform::TextMetrics metrics;
        ASSERT_TRUE(dc.GetTextMetrics(&metrics));
        EXPECT_NEAR(metrics.height, height, 1) << height;
        EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
        EXPECT_GT(metrics.internalLeading, 0) << height;
        int widths[26];
        ASSERT_TRUE(dc.GetCharWidths('A', 'Z', widths));
        int total = 0;
        for (const int w : widths)
            total += w;
        // By then previousWidth belongs to height 100, so the alphabet should be twice as wide.
        // The tolerance of 26 allows each letter one pixel of rounding.
        if (height == 200) {
            EXPECT_NEAR(total, 2 * previousWidth, 26);
        }
        previousWidth = total;
    }
    // A negative height is the em size: the cell is larger.
    font.height = -100;
    dc.SelectFont(font);
    platform::TextMetrics metrics;
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_GT(metrics.height, 100);
}

TEST(ImageDc, TextDrawsInsideItsCellAndIgnoresTheXorPen)
{
    testsupport::EnsureQtApplication();
    const auto dc = Canvas();
    platform::LogFont font{};
    std::snprintf(font.faceName, sizeof font.faceName, "Arial");
    font.height = 20;
    dc->SelectFont(font);
    dc->SetBkMode(platform::kTransparent);
    // Black combined by xor with the white ground would leave it white, so the ink counted below
    // proves that the text is drawn plainly.
    dc->SetRop2(platform::kRopXorPen);
    dc->TextOut(10, 10, "HI");
    int ink = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (dc->GetPixel(x, y) == kWhite)
                continue;
            ++ink;
            // Exactly black, not grey: smoothed glyph edges would fail here.
            EXPECT_EQ(dc->GetPixel(x, y), kBlack);
            EXPECT_TRUE(x >= 10 && x < 40 && y >= 10 && y < 30) << x << ", " << y;
        }
    }
    EXPECT_GT(ink, 20);
}

TEST(ImageDc, BottomAlignmentNeedsASingleLine)
{
    testsupport::EnsureQtApplication();
    // Draws the text on a new canvas and returns the first and last row with ink. A blank canvas
    // gives 64 and -1, which the last check relies on.
    auto inkRows = [](const char* text, unsigned flags) {
        ImageDc dc(kSize, kSize);
        platform::LogFont font{};
        std::snprintf(font.faceName, sizeof font.faceName, "Arial");
        font.height = 12;
        dc.SelectFont(font);
        dc.SetBkMode(platform::kTransparent);
        dc.DrawTextEx(text, platform::DcRect{0, 0, kSize, kSize}, flags);
        int top = kSize;
        int bottom = -1;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (dc.GetPixel(x, y) != kWhite) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return std::make_pair(top, bottom);
    };
    const auto single = inkRows("HI", platform::kDtBottom | platform::kDtSingleLine | platform::kDtNoPrefix);
    EXPECT_GE(single.first, kSize - 12);
    EXPECT_LT(single.second, kSize);
    // Without a single line the bottom flag is ignored: the lines start at the top.
    const auto lines = inkRows("HI\nHI", platform::kDtBottom | platform::kDtNoPrefix);
    // Two lines of 12 take rows 0 to 23: the first has its ink above row 12, the second from row
    // 12 on.
    EXPECT_LT(lines.first, 12);
    EXPECT_GE(lines.second, 12);
    EXPECT_LT(lines.second, 24);
    // A prefix ampersand is not shown; with kDtNoPrefix it is.
    const auto prefixed = inkRows("&", platform::kDtSingleLine);
    EXPECT_EQ(prefixed.second, -1);
}

}  // namespace
