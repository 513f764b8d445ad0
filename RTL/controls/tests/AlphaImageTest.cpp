/*
 * Checks the compressed alpha picture format and the picture classes around it by comparing exact
 * pixels and bytes of tiny pictures. Several tests start from one hand-written uncompressed
 * picture: Compress turns it, or a deliberately damaged copy, into a stream to load, and Inflate
 * opens a saved stream so its bytes can be compared with the source. Other tests build plain
 * pictures in memory and pass them through drawing, resizing or form data. Picture class
 * registration outlasts the call that makes it, so the test that registers classes also
 * unregisters them.
 */
#include "RTL/controls/AlphaImage.h"

#include "testsupport/ScriptedMessageBox.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture 1 pixel wide and 2 high as the format stores it: count, header, then the
// bottom row (blue 10, green 20, red 30, opaque) and the top row (blue 200, green 100,
// red 51, alpha 128).
const Bytes kRaw = {
    48, 0, 0, 0,                                   // N = 40 + 4 * 1 * 2
    40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,           // header size, width, height
    1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0,           // planes, bits, compression, image size
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // resolutions and colour counts
    10, 20, 30, 255,                               // bottom row
    200, 100, 51, 128,                             // top row
};

// compressBound gives the worst-case length, so compress2 cannot run out of room. The size
// variable carries the capacity in and the written length out, hence the final resize.
Bytes Compress(const Bytes& raw, int level = Z_BEST_COMPRESSION)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// The format is unpacked into a fixed 64 KB buffer, far more than the 52 bytes of kRaw; a longer
// result would make uncompress report an error and fail the expectation.
Bytes Inflate(const Bytes& stream)
{
    Bytes out(1 << 16);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(size);
    return out;
}

}  // namespace

// Rows are stored bottom-up, so the first stored pixel has to arrive at y = 1. Its alpha is 255
// and its colour stays unchanged, while the top pixel shows the rounding: green 100 * 128 / 255 =
// 50.2 gives 50, blue 200 gives 100.
TEST(AlphaImage, LoadingPremultipliesRoundingDown)
{
    const QImage image = DecodeAlphaImage(Compress(kRaw));
    ASSERT_EQ(image.size(), QSize(1, 2));
    EXPECT_EQ(image.pixel(0, 1), qRgba(30, 20, 10, 255));  // the bottom row
    const QRgb top = reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
    EXPECT_EQ(top, qRgba(25, 50, 100, 128));                // 51*128/255 = 25.6 -> 25
}

TEST(AlphaImage, SavingWritesTheFormatWithStraightAlpha)
{
    const Bytes stream = EncodeAlphaImage(DecodeAlphaImage(Compress(kRaw)));
    ASSERT_GE(stream.size(), 2u);
    // These are the two header bytes zlib writes at its best compression level.
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(stream[1], 0xDA);
    // Straight colours: the smallest that premultiply back to the pixels held, so a
    // save and a load do not darken the picture.
    Bytes saved = kRaw;
    // 50 * 128 / 255 = 25.1 still rounds down to 25, while 49 would give 24. Green 100 and blue
    // 200 are already the smallest values for 50 and 100, so only this byte differs from kRaw.
    saved[50] = 50;  // red 51 at alpha 128 is held as 25, which 50 gives back
    EXPECT_EQ(Inflate(stream), saved);
    EXPECT_EQ(DecodeAlphaImage(stream), DecodeAlphaImage(Compress(kRaw)));
}

// One pixel for each alpha from 0 to 255, with colours already premultiplied and rounded down; at
// alpha 128 they are 100, 3 and 128. Equality shows that un-premultiplying on save loses nothing
// that loading would need.
TEST(AlphaImage, SaveAndLoadRoundTripsEveryAlpha)
{
    QImage image(256, 1, QImage::Format_ARGB32_Premultiplied);
    for (int a = 0; a < 256; ++a)
        image.setPixel(a, 0, qRgba(200 * a / 255, 7 * a / 255, a, a));
    const QImage again = DecodeAlphaImage(EncodeAlphaImage(image));
    EXPECT_EQ(again, image);
}

// Each case breaks one thing: 24 bits per pixel, a count that covers the header but no pixels, a
// width of 0x7FFFFFFF against a count of 48, a header size of 0, pixel data three bytes short, a
// bad compressed body, and no data. Loading must throw rather than return a partial picture.
TEST(AlphaImage, DamagedStreamsAreRefused)
{
    Bytes wrongBits = kRaw;
    wrongBits[18] = 24;
    Bytes shortCount = kRaw;
    shortCount[0] = 40;
    Bytes hugeWidth = kRaw;
    hugeWidth[8] = 0xFF, hugeWidth[9] = 0xFF, hugeWidth[10] = 0xFF, hugeWidth[11] = 0x7F;
    Bytes zeroHeader = kRaw;
    zeroHeader[4] = 0;
    const Bytes cut(kRaw.begin(), kRaw.end() - 3);
    const Bytes cases[] = {Compress(wrongBits), Compress(shortCount), Compress(hugeWidth), Compress(zeroHeader),
                           Compress(cut), Bytes{0x78, 0xDA, 1, 2, 3}, Bytes{}};
    for (const Bytes& stream : cases)
        EXPECT_THROW(DecodeAlphaImage(stream), EAlphaImageError);
}

TEST(AlphaImage, ReplaceColorKeepsAlpha)
{
    TAlphaImage image;
    image.LoadFromData("XPCHECKBOX", Compress(kRaw));
    EXPECT_EQ(image.ResourceName(), "XPCHECKBOX");
    image.ReplaceColor(qRgb(30, 20, 10), qRgb(255, 0, 0));
    // The colours are given straight, although the pixel is held premultiplied: (51, 100, 200) at
    // alpha 128 is held as (25, 50, 100), and the new blue 255 must be held as 128.
    image.ReplaceColor(qRgb(51, 100, 200), qRgb(0, 0, 255));
    EXPECT_EQ(image.Image().pixel(0, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.Image().constScanLine(0))[0], qRgba(0, 0, 128, 128));
}

// The bottom-left pixel is green, so green becomes the colour left out, and only the (9, 9, 9)
// pixel may reach the white target.
TEST(AlphaBitmap, PlainPicturesLeaveTheirBottomLeftColourOut)
{
    QImage plain(3, 2, QImage::Format_RGB32);
    plain.fill(qRgb(0, 255, 0));
    plain.setPixel(2, 0, qRgb(9, 9, 9));
    TAlphaBitmap bitmap;
    bitmap.AssignBitmap(plain);
    EXPECT_FALSE(bitmap.HasAlpha());
    EXPECT_TRUE(bitmap.Transparent());

    QImage target(3, 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgb(255, 255, 255));
    {
        // The inner block ends the painter before the target's pixels are read.
        QPainter painter(&target);
        bitmap.Draw(painter, QRect(0, 0, 3, 2));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 0), qRgb(9, 9, 9));

    // Switching transparency off must bring the green back opaque, so the original colour has to
    // survive while it is hidden.
    bitmap.SetTransparent(false);
    EXPECT_EQ(bitmap.Image().pixel(0, 1), qRgb(0, 255, 0));
    bitmap.SetTransparent(true);
    EXPECT_EQ(qAlpha(bitmap.Image().pixel(0, 1)), 0);
    EXPECT_EQ(bitmap.Image().pixel(2, 0), qRgb(9, 9, 9));
}

TEST(AlphaBitmap, HalfAlphaBlendsAtHalfStrength)
{
    TAlphaBitmap bitmap;
    bitmap.LoadFromStream(Compress(kRaw));
    EXPECT_TRUE(bitmap.HasAlpha());
    QImage target(1, 2, QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&target);
        bitmap.Draw(painter, QRect(0, 0, 1, 2));
    }
    // Over black the premultiplied colour arrives as it is held; multiplying by alpha a second
    // time would give a red of about 12 instead of 25.
    EXPECT_EQ(target.pixel(0, 0), qRgb(25, 50, 100));
}

// The new column appears on the right and the new row on top, so the old bottom pixel moves from y
// = 1 to y = 2.
TEST(AlphaBitmap, GrowingKeepsTheBottomLeftAndFillsOpaqueBlack)
{
    TAlphaBitmap bitmap;
    bitmap.LoadFromStream(Compress(kRaw));
    bitmap.SetWidth(2);
    ASSERT_EQ(bitmap.Width(), 2);
    bitmap.SetHeight(3);
    ASSERT_EQ(bitmap.Height(), 3);
    const QImage& image = bitmap.Image();
    EXPECT_EQ(image.pixel(0, 2), qRgba(30, 20, 10, 255));  // still at the bottom-left
    EXPECT_EQ(image.pixel(1, 2), qRgba(0, 0, 0, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 255));     // the new top row
    EXPECT_TRUE(bitmap.HasAlpha());
    bitmap.SetWidth(0);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(AlphaBitmap, StreamsOfPlainBitmapsAndClipboard)
{
    QImage plain(2, 1, QImage::Format_RGB32);
    plain.setPixel(0, 0, qRgb(1, 2, 3));
    plain.setPixel(1, 0, qRgb(4, 5, 6));
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(plain.save(&buffer, "BMP"));
    }
    // The prefix holds zero rather than the file's length, and the bitmap behind it must load just
    // as it does without one.
    Bytes withPrefix = {0, 0, 0, 0};
    withPrefix.insert(withPrefix.end(), bmp.begin(), bmp.end());
    for (const Bytes& stream : {Bytes(bmp.begin(), bmp.end()), withPrefix}) {
        TAlphaBitmap bitmap;
        bitmap.LoadFromStream(stream);
        EXPECT_FALSE(bitmap.HasAlpha());
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(qAlpha(bitmap.Image().pixel(0, 0)), 0);  // the bottom-left colour
        EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(4, 5, 6));
    }
    TAlphaBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromStream(Bytes{1, 2, 3, 4, 5}), EAlphaImageError);
    // Both clipboard calls must fail with the same message. The try block is there to compare that
    // text, which EXPECT_THROW alone would not do.
    for (const auto& clipboard : {&TAlphaBitmap::LoadFromClipboardFormat, &TAlphaBitmap::SaveToClipboardFormat}) {
        try {
            (bitmap.*clipboard)();
            ADD_FAILURE() << "the clipboard took an alpha picture";
        } catch (const EAlphaImageError& error) {
            EXPECT_STREQ(error.what(), "Clipboard does not support alpha images");
        }
    }
}

TEST(CompressedBitmap, FormDataIsTheBitmapThroughZlib)
{
    testsupport::EnsureQtApplication();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 100, 0));
    const std::vector<std::uint8_t> data = TCompressedBitmap(picture).WriteData();
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0], 0x78);
    EXPECT_EQ(data[1], 0xDA);
    TCompressedBitmap read;
    read.ReadData(data);
    ASSERT_EQ(read.Image().size(), QSize(3, 2));
    EXPECT_EQ(read.Image().pixel(2, 1), qRgb(200, 100, 0));
    EXPECT_EQ(read.Image().pixel(0, 0), qRgb(10, 20, 30));
    std::vector<std::uint8_t> damaged = data;
    damaged.resize(data.size() / 2);
    EXPECT_THROW(read.ReadData(damaged), EAlphaImageError);
    // A valid zlib header followed by 0xFF, which opens a deflate block of the reserved type, so
    // decompression fails at once instead of running out of input as above.
    EXPECT_THROW(read.ReadData({0x78, 0xDA, 0xFF, 0xFF, 0xFF}), EAlphaImageError);
}

TEST(CompressedBitmap, PictureClassesByExtension)
{
    testsupport::EnsureQtApplication();
    EXPECT_EQ(PictureClassFor("bmp"), "TBitmap");
    RegisterCompressedBitmapFormats();
    RegisterAlphaBitmapFormat();
    // Registration takes "bmp" over for the compressed class and moves the plain class to "bmpx";
    // the upper-case lookup shows that case is ignored.
    EXPECT_EQ(PictureClassFor("BMP"), "TCompressedBitmap");
    EXPECT_EQ(PictureClassFor("bmpx"), "TBitmap");
    EXPECT_EQ(PictureClassFor("img"), "TAlphaBitmap");
    const auto& formats = PictureFormats();
    const auto img = std::find_if(formats.begin(), formats.end(),
                                  [](const PictureFormat& format) { return format.extension == "img"; });
    ASSERT_NE(img, formats.end());
    EXPECT_EQ(img->description, "Compressed bitmaps with alpha channel");

    // Form data that names the plain bitmap class still loads: a 4-byte size, then the file.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    std::vector<std::uint8_t> data(4);
    const auto size = static_cast<std::uint32_t>(file.size());
    // The size goes in lowest byte first.
    data[0] = static_cast<std::uint8_t>(size);
    data[1] = static_cast<std::uint8_t>(size >> 8);
    data[2] = static_cast<std::uint8_t>(size >> 16);
    data[3] = static_cast<std::uint8_t>(size >> 24);
    data.insert(data.end(), file.begin(), file.end());
    EXPECT_EQ(LoadFormPicture("TBitmap", data).pixel(1, 1), qRgb(1, 2, 3));
    // The size now disagrees with the number of bytes that follow, which must be refused.
    data[0] = static_cast<std::uint8_t>(size + 1);
    EXPECT_THROW(LoadFormPicture("TBitmap", data), EAlphaImageError);
    EXPECT_EQ(LoadFormPicture("TCompressedBitmap", TCompressedBitmap(picture).WriteData()).pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_THROW(LoadFormPicture("TJPEGImage", data), EAlphaImageError);

    // Unregistering must hand "bmp" back to the plain class and leave the added extensions without
    // one, as an empty name.
    UnregisterAlphaBitmapFormat();
    UnregisterCompressedBitmapFormats();
    EXPECT_EQ(PictureClassFor("bmp"), "TBitmap");
    EXPECT_EQ(PictureClassFor("bmpx"), "");
    EXPECT_EQ(PictureClassFor("img"), "");
}

TEST(AlphaImage, LoadsTheProgramsNamedPictures)
{
    testsupport::EnsureQtApplication();
    const TAlphaImage check("XPCHECKBOX");
    EXPECT_EQ(check.Width(), 13);
    EXPECT_EQ(check.Height(), 156);
    EXPECT_EQ(check.ResourceName(), "XPCHECKBOX");
    EXPECT_THROW(TAlphaImage("NOSUCHPICTURE"), EAlphaImageError);
}
