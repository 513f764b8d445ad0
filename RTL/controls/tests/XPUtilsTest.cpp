/*
 * Checks the shared helpers behind the XP-style controls: paint mode and colours, gradients,
 * nine-part image drawing, clipping, text and number functions, and image resources. Drawing
 * helpers paint into small in-memory images whose pixels are then compared exactly. The paint mode
 * and XPColors are global, so tests that change them do it through PaintModeScope, which puts the
 * defaults back for the tests that follow. Most of the other tests are tables of inputs with their
 * expected results.
 */
#include "RTL/controls/XPUtils.h"

#include "RTL/controls/AlphaImage.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Restores the paint-mode switches a test changed.
struct PaintModeScope {
    PaintModeScope(bool styles, int major, int minor, bool emulate = true)
    {
        SetVisualStylesEnabled(styles);
        SetSystemVersion(major, minor);
        EmulateXPLook = emulate;
        // The colour set is built from the switches above, so this has to come after them.
        InitXPColors();
    }
    ~PaintModeScope()
    {
        // These are fixed defaults and not the values found on entry, so an inner scope would not
        // bring back those of an outer one.
        SetVisualStylesEnabled(true);
        SetSystemVersion(10, 0);
        EmulateXPLook = true;
        InitXPColors();
    }
};

QImage Canvas(int width, int height, QRgb fill)
{
    // A format without alpha reads back as opaque, so pixels compare equal to plain qRgb values.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

}  // namespace

TEST(XPUtils, PaintModeFollowsStylesSwitchAndSystemVersion)
{
    testsupport::EnsureQtApplication();
    struct Case {
        bool styles;
        int major;
        int minor;
        bool emulate;
        TXPPaintMode mode;
    };
    // Enabled styles give the themed mode. Without them emulation needs both the switch and a
    // system older than 5.1; the remaining rows fall back to classic.
    const Case cases[] = {
        {true, 5, 0, true, xpmThemed},    {false, 5, 0, true, xpmEmulated}, {false, 4, 10, true, xpmEmulated},
        {false, 5, 1, true, xpmClassic},  {false, 6, 0, true, xpmClassic},  {false, 5, 0, false, xpmClassic},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each row starts from the defaults.
        PaintModeScope scope(c.styles, c.major, c.minor, c.emulate);
        EXPECT_EQ(GetXPPaintMode(), c.mode) << c.styles << " " << c.major << "." << c.minor;
    }
}

TEST(XPUtils, EmulatedColourSetIsFixed)
{
    testsupport::EnsureQtApplication();
    {
        // The block ends the scope before the last two checks, which need the default mode back.
        PaintModeScope scope(false, 5, 0);
        EXPECT_EQ(XPColors.ScrollButtonSize, 17);
        EXPECT_EQ(XPColors.BtnFace, RGBColor(239, 235, 222));
        EXPECT_EQ(XPColors.Highlight, RGBColor(49, 106, 197));
        EXPECT_EQ(XPColors.GrayText, RGBColor(161, 161, 146));
    }
    // Back in the themed mode the set holds system colour references again.
    EXPECT_EQ(XPColors.BtnFace, clBtnFace);
    EXPECT_EQ(XPColors.Window, clWindow);
}

TEST(XPUtils, PixelGradientSteps)
{
    // Rounded steps of (end - start) * i / n; a one-pixel rectangle takes the start colour
    // instead of dividing by zero.
    const std::vector<QRgb> up = GradientSteps(qRgb(0, 200, 10), qRgb(100, 0, 10), 4);
    // Four steps divide by 3, so that the last one is the end colour. Red goes 0, 33.3, 66.7, 100
    // and green 200, 133.3, 66.7, 0, each rounded to nearest.
    ASSERT_EQ(up.size(), 4u);
    EXPECT_EQ(up[0], qRgb(0, 200, 10));
    EXPECT_EQ(up[1], qRgb(33, 133, 10));
    EXPECT_EQ(up[2], qRgb(67, 67, 10));
    EXPECT_EQ(up[3], qRgb(100, 0, 10));
    const std::vector<QRgb> single = GradientSteps(qRgb(1, 2, 3), qRgb(200, 200, 200), 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], qRgb(1, 2, 3));
}

TEST(XPUtils, FillGradientPaintsRowsOrColumns)
{
    testsupport::EnsureQtApplication();
    QImage image = Canvas(6, 5, qRgb(9, 9, 9));
    {
        QPainter painter(&image);
        // The true argument makes the colour change from column to column. The rectangle covers
        // columns 1 to 4, which take the four steps checked above; columns 0 and 5 must keep the
        // background.
        FillGradient(painter, QRect(1, 1, 4, 3), RGBColor(0, 200, 10), RGBColor(100, 0, 10), true);
    }
    for (int y = 1; y <= 3; ++y) {
        EXPECT_EQ(image.pixel(1, y), qRgb(0, 200, 10));
        EXPECT_EQ(image.pixel(2, y), qRgb(33, 133, 10));
        EXPECT_EQ(image.pixel(4, y), qRgb(100, 0, 10));
    }
    EXPECT_EQ(image.pixel(0, 1), qRgb(9, 9, 9));
    EXPECT_EQ(image.pixel(5, 1), qRgb(9, 9, 9));

    QImage tall = Canvas(3, 3, qRgb(9, 9, 9));
    {
        QPainter painter(&tall);
        // A single row takes the start colour and ignores the end colour. The two-row fill after
        // it shows both of its colours unmixed.
        FillGradient(painter, QRect(0, 0, 3, 1), RGBColor(50, 60, 70), RGBColor(0, 0, 0), false);
        FillGradient(painter, QRect(0, 1, 3, 2), RGBColor(0, 0, 0), RGBColor(200, 100, 50), false);
    }
    EXPECT_EQ(tall.pixel(2, 0), qRgb(50, 60, 70));
    EXPECT_EQ(tall.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(tall.pixel(2, 2), qRgb(200, 100, 50));
}

TEST(XPUtils, NineGridPiecesKeepCornersAndStretchTheRest)
{
    // The combo button's cell 2 of 15 x 16 with the inner rectangle (3, 3)-(12, 13).
    const std::vector<NineGridPiece> pieces =
        NineGridPieces(QRect(10, 20, 40, 30), QRect(3, 3, 9, 10), QRect(0, 16, 15, 16));
    ASSERT_EQ(pieces.size(), 9u);
    // The inner rectangle leaves margins of 3 on each side: 15 - 12 and 16 - 13. Margins keep
    // their size, so the middle of the 40 x 30 target is 34 x 24, and its right and bottom pieces
    // start at 10 + 40 - 3 and 20 + 30 - 3, both 47. Source rows count from 16, where the second
    // cell begins. The order of the pieces is part of the check.
    const NineGridPiece expected[] = {
        {QRect(0, 16, 3, 3), QRect(10, 20, 3, 3)},     // top-left
        {QRect(12, 16, 3, 3), QRect(47, 20, 3, 3)},    // top-right
        {QRect(0, 29, 3, 3), QRect(10, 47, 3, 3)},     // bottom-left
        {QRect(12, 29, 3, 3), QRect(47, 47, 3, 3)},    // bottom-right
        {QRect(3, 16, 9, 3), QRect(13, 20, 34, 3)},    // top edge
        {QRect(3, 29, 9, 3), QRect(13, 47, 34, 3)},    // bottom edge
        {QRect(0, 19, 3, 10), QRect(10, 23, 3, 24)},   // left edge
        {QRect(12, 19, 3, 10), QRect(47, 23, 3, 24)},  // right edge
        {QRect(3, 19, 9, 10), QRect(13, 23, 34, 24)},  // centre
    };
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(pieces[i].source, expected[i].source) << i;
        EXPECT_EQ(pieces[i].dest, expected[i].dest) << i;
    }
}

TEST(XPUtils, NineGridCopiesCornersOneToOne)
{
    testsupport::EnsureQtApplication();
    // A 6 x 6 cell: distinct corner pixels, grey elsewhere.
    QImage cell = Canvas(6, 6, qRgb(128, 128, 128));
    cell.setPixel(0, 0, qRgb(255, 0, 0));
    cell.setPixel(5, 0, qRgb(0, 255, 0));
    cell.setPixel(0, 5, qRgb(0, 0, 255));
    cell.setPixel(5, 5, qRgb(255, 255, 0));
    QImage target = Canvas(20, 12, qRgb(0, 0, 0));
    {
        QPainter painter(&target);
        // Borders of 2 pixels surround a 2 x 2 middle. The corner pixels must land unscaled in the
        // corners of the larger target, while the grey middle is stretched.
        DrawNineGrid(QRect(0, 0, 20, 12), QRect(2, 2, 2, 2), QRect(0, 0, 6, 6), painter, cell, false);
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(19, 0), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(0, 11), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(19, 11), qRgb(255, 255, 0));
    EXPECT_EQ(target.pixel(10, 6), qRgb(128, 128, 128));
}

TEST(XPUtils, TransparentCopyLeavesKeyColourOut)
{
    testsupport::EnsureQtApplication();
    QImage source = Canvas(2, 1, qRgb(255, 0, 255));
    source.setPixel(1, 0, qRgb(200, 0, 0));
    QImage target = Canvas(4, 2, qRgb(0, 0, 90));
    {
        QPainter painter(&target);
        // The first source pixel has the key colour, so target pixel 1 keeps its blue and pixel 2
        // turns red.
        DrawTransparent(painter, 1, 0, 2, 1, source, 0, 0, RGBColor(255, 0, 255));
        // Stretching 2 pixels to 4 doubles each one: the left half stays blue and the right half
        // turns red.
        StretchDrawTransparent(painter, 0, 1, 4, 1, source, 0, 0, 2, 1, RGBColor(255, 0, 255));
    }
    EXPECT_EQ(target.pixel(1, 0), qRgb(0, 0, 90));
    EXPECT_EQ(target.pixel(2, 0), qRgb(200, 0, 0));
    EXPECT_EQ(target.pixel(0, 1), qRgb(0, 0, 90));
    EXPECT_EQ(target.pixel(3, 1), qRgb(200, 0, 0));
}

TEST(XPUtils, ClipRectIsPushedAndPopped)
{
    testsupport::EnsureQtApplication();
    QImage target = Canvas(10, 10, qRgb(0, 0, 0));
    QPainter painter(&target);
    SavedClip saved;
    // With true the rectangle is cut out of the painting area, so the white fill leaves (3, 3)
    // black. With false, further down, painting is confined to the rectangle.
    PushClipRect(painter, QRect(2, 2, 3, 3), saved, true);
    painter.fillRect(target.rect(), Qt::white);
    PopClipRect(painter, saved);
    // There was no clip before the push, so the pop has to switch clipping off again and not just
    // restore a region.
    EXPECT_FALSE(painter.hasClipping());
    PushClipRect(painter, QRect(8, 8, 2, 2), saved, false);
    painter.fillRect(target.rect(), Qt::red);
    PopClipRect(painter, saved);
    // Painting is finished before the pixels are read.
    painter.end();
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(9, 9), qRgb(255, 0, 0));
}

TEST(XPUtils, ColorToHSL)
{
    struct Case {
        TColor color;
        int hue;
        int saturation;
        int lightness;
    };
    // Hue, saturation and lightness run to 255, so green lies at a third, 85, and blue at 170. For
    // (64, 32, 32) the lightness is (64 + 32) / 2 = 48 and the saturation 32 / 96 of 255 = 85.
    // Pure colours have a lightness of 127.5, rounded to 128.
    const Case cases[] = {
        {RGBColor(255, 0, 0), 0, 255, 128},     {RGBColor(0, 255, 0), 85, 255, 128},
        {RGBColor(0, 0, 255), 170, 255, 128},   {RGBColor(255, 128, 0), 21, 255, 128},
        {RGBColor(64, 32, 32), 0, 85, 48},
    };
    for (const Case& c : cases) {
        HSL hsl;
        ColorToHSL(c.color, hsl);
        EXPECT_EQ(hsl.hue, c.hue) << std::hex << c.color;
        EXPECT_EQ(hsl.saturation, c.saturation) << std::hex << c.color;
        EXPECT_EQ(hsl.lightness, c.lightness) << std::hex << c.color;
    }
    // A grey leaves the hue as it was.
    HSL grey{77, 9, 9};
    // A grey has no hue to compute, so the caller's 77 must survive while the other two fields are
    // overwritten.
    ColorToHSL(RGBColor(128, 128, 128), grey);
    EXPECT_EQ(grey.hue, 77);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_EQ(grey.lightness, 128);
}

TEST(XPUtils, StripHotkeyPrefix)
{
    struct Case {
        std::u16string text;
        std::u16string stripped;
        int position;
    };
    // The result is the 1-based place of the last marked character in the stripped text, or 0 for
    // none. In "&Save As" the A is the seventh character. A doubled ampersand becomes one literal
    // character, and one at the very end is dropped without marking anything.
    const Case cases[] = {
        {u"&&Save &As", u"&Save As", 7}, {u"&File", u"File", 1}, {u"Plain", u"Plain", 0},
        {u"R&&D", u"R&D", 0},            {u"Trail&", u"Trail", 0}, {u"&a&b", u"ab", 2},
    };
    for (const Case& c : cases) {
        // The function strips its argument in place, so it works on a copy of the table's text.
        std::u16string text = c.text;
        EXPECT_EQ(StripHotkeyPrefix(text), c.position);
        EXPECT_EQ(text, c.stripped);
    }
}

TEST(XPUtils, CompareTextNumeric)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Digits compare as decimal numbers, not character by character: 10 is above 9, and 1.5 above
    // 1.25. The same rule puts "v1.2.3" above "v1.2.10", so this is not an order for version
    // numbers. A leading sign counts as well, and letter case does not.
    const Case cases[] = {
        {"a10", "a9", 1},        {"A", "a", 0},           {"abc", "abd", -1},     {"10", "9.5", 1},
        {"-5", "3", -1},         {"file 2", "file10", -1}, {"x1.5y", "x1.25y", 1}, {"R2C", "R2B", 1},
        {"a", "a1", -1},         {"a1", "a1", 0},          {"+7x", "-7x", 1},     {"v1.2.3", "v1.2.10", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareTextNumeric(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which a sort relies on.
        EXPECT_EQ(CompareTextNumeric(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(XPUtils, MulDivRoundsToNearestWithA64BitProduct)
{
    // 15 / 2 = 7.5 gives 8, and the negative case gives -8: halves round away from zero. 7 / 3 =
    // 2.33 gives 2.
    EXPECT_EQ(MulDiv(5, 3, 2), 8);
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    EXPECT_EQ(MulDiv(7, 1, 3), 2);
    // The product needs more than 32 bits, but the quotient fits again.
    EXPECT_EQ(MulDiv(INT_MAX, 2, 2), INT_MAX);
    // -1 stands for a zero divisor and, below, for a quotient too large for an int. It is also a
    // possible true result, so a caller cannot tell them apart by value.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT_MAX, 4, 1), -1);
}

TEST(XPUtils, ValueStateMessage)
{
    testsupport::EnsureQtApplication();
    struct Valued : TXPCustomControl {
        bool modified = true;
        bool GetValueModified() const override { return modified; }
        void ResetValueModified() override { modified = false; }
    } control;
    std::intptr_t result = 0;
    // Code 1 writes the modified flag into the result. Code 2 clears the flag and leaves the
    // result alone; 3 touches neither.
    control.ValueStateMessage(1, result);
    EXPECT_EQ(result, 1);
    result = 42;
    control.ValueStateMessage(2, result);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(control.modified);
    control.ValueStateMessage(1, result);
    EXPECT_EQ(result, 0);
    control.modified = true;
    result = 5;
    control.ValueStateMessage(3, result);
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(control.modified);
}

TEST(XPUtils, SystemColouredImagesTakeTheSystemGreys)
{
    testsupport::EnsureQtApplication();
    StartPaintingSupport();
    TAlphaImage pattern;
    LoadSystemColoredImage(pattern, "STDSCROLLPATTERN");
    // Loading into the same image again must not register it twice, so the count below stays at 1.
    LoadSystemColoredImage(pattern, "STDSCROLLPATTERN");
    EXPECT_EQ(SystemColoredImageCount(), 1u);
    ASSERT_EQ(pattern.Width(), 8);
    // The pattern is a checker of white and 192 grey: they become the button highlight
    // and the button face.
    EXPECT_EQ(pattern.Image().pixel(0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pattern.Image().pixel(1, 0), ColorToRGB(clBtnFace));
    // The image is local, so it is taken off the list before it goes out of scope.
    ForgetSystemColoredImage(pattern);
    StopPaintingSupport();
}

TEST(XPUtils, ImagesHaveTheirCellLayouts)
{
    testsupport::EnsureQtApplication();
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // Cells are cut from these images by fixed offsets, so the sizes must be exact. The 15 x 64
    // combo button image, for example, holds four cells of 15 x 16.
    const Case cases[] = {
        {"XPCHECKBOX", 13, 156},         {"XPRADIOBUTTON", 13, 104},      {"XPPUSHBUTTON", 20, 115},
        {"XPCOMBOBUTTON", 15, 64},       {"XPCOMBO", 20, 7},              {"STDCOMBO", 18, 5},
        {"XPELLIPSIS", 20, 4},           {"STDARROWS", 16, 32},           {"SCROLLARROWS", 17, 68},
        {"SCROLLARROWGLYPHS", 9, 144},   {"SCROLLTHUMBHORIZONTAL", 22, 60}, {"SCROLLTHUMBVERTICAL", 15, 88},
        {"XPSPINBTNUP", 15, 64},         {"XPSPINGLYPHLEFT", 6, 28},      {"SCROLLTHUMBGRIPPERVERTICAL", 8, 32},
    };
    for (const Case& c : cases) {
        const QImage image = LoadResourceBitmap(c.name);
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
    }
    // An unknown name gives a null image and no exception.
    EXPECT_TRUE(LoadResourceBitmap("NOSUCHIMAGE").isNull());
    ASSERT_NE(GetButtonCheckImage(), nullptr);
    EXPECT_EQ(GetButtonCheckImage()->Height(), 156);
}
