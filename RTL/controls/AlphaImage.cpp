/*
 * Reads, writes, edits and draws 32-bit pictures with alpha, and keeps the table that maps file
 * extensions to picture classes. A stream is inflated with zlib, its header checked, and its
 * straight-alpha pixels turned into the premultiplied form held in memory; saving runs the same
 * steps backwards. TAlphaBitmap also takes plain bitmaps, for which it keeps the opaque colours
 * beside the drawn picture and derives transparency from the bottom-left pixel. LoadFormPicture
 * picks the reader by class name, while the register functions change one table shared by the
 * whole process. Unusable data is reported by throwing EAlphaImageError.
 */
#include "RTL/controls/AlphaImage.h"

#include "RTL/controls/XPUtils.h"
#include "platform/AsciiCase.h"
#include "platform/LittleEndian.h"

#include <QBuffer>
#include <QPainter>

#include <zlib.h>

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
// The largest picture read: a stream cannot make us allocate more than this.
constexpr std::uint64_t kMaxPixelBytes = 256u * 1024 * 1024;
constexpr const char* kClipboardError = "Clipboard does not support alpha images";

// Inflates at most `limit` bytes of a zlib stream.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& stream, std::size_t limit)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EAlphaImageError("The picture cannot be decompressed");
    // The buffer starts at 64 KB or the limit, whichever is smaller, and doubles when full, so
    // memory follows the data really produced: a header request of 44 bytes allocates just 44, and
    // 1 MB of output takes four doublings.
    std::vector<std::uint8_t> out(std::min<std::size_t>(limit, 64 * 1024));
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    std::size_t produced = 0;
    while (status == Z_OK && produced < limit) {
        if (produced == out.size())
            out.resize(std::min(limit, out.size() * 2));
        // Set again on each round, because the resize may have moved the buffer.
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(out.size() - produced);
        status = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    // Released before the status is judged, so damaged data does not leak zlib's state.
    inflateEnd(&z);
    // Z_BUF_ERROR passes: a stream that stops early yields the bytes inflated so far, and callers
    // that need a given length must compare the size themselves.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        throw EAlphaImageError("The picture's compressed data is damaged");
    out.resize(produced);
    return out;
}

std::uint8_t Premultiply(std::uint8_t channel, std::uint8_t alpha)
{
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down:
    // channel 200 at alpha 128 gives 25600 / 255 = 100.
    return static_cast<std::uint8_t>(channel * alpha / 255);
}

// The smallest straight value that premultiplies back to `channel`.
std::uint8_t Unpremultiply(std::uint8_t channel, std::uint8_t alpha)
{
    if (alpha == 0)
        return 0;
    // Rounds up to undo the rounding down in Premultiply: channel 100 at alpha 128 gives (25500 +
    // 127) / 128 = 200, which premultiplies to 100 again. Plain division would give 199, and that
    // premultiplies to 99.
    const unsigned value = (channel * 255u + alpha - 1) / alpha;
    // The cap matters only when a channel exceeds its alpha, which a correctly premultiplied pixel
    // does not have.
    return static_cast<std::uint8_t>(std::min(255u, value));
}

QImage OpaqueBlack(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 0, 255));
    return image;
}

// Row `row` counted from the bottom.
QRgb* BottomUpRow(QImage& image, int row)
{
    return reinterpret_cast<QRgb*>(image.scanLine(image.height() - 1 - row));
}

// A new picture of the size, anchored at the bottom-left corner; new pixels opaque black.
QImage Resized(QImage image, int width, int height)
{
    // Both pictures must share one pixel format, since the rows are copied as raw 32-bit values.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage resized = OpaqueBlack(width, height);
    // Only the overlap is copied. Growing from 10 to 14 rows leaves the top 4 black, shrinking to
    // 6 drops the top 4, and a null source copies nothing and gives an all-black picture.
    const int columns = std::min(width, image.width());
    const int rows = std::min(height, image.height());
    for (int row = 0; row < rows; ++row) {
        const QRgb* from = BottomUpRow(image, row);
        std::copy(from, from + columns, BottomUpRow(resized, row));
    }
    return resized;
}

}  // namespace

// The inflated data is a 4-byte count, an info header and then the pixels, four bytes each. It is
// inflated twice: first just the 44 bytes that give the sizes, then the whole once those sizes
// have been checked.
QImage DecodeAlphaImage(const std::vector<std::uint8_t>& stream)
{
    const std::vector<std::uint8_t> head = Inflate(stream, 4 + kInfoHeaderSize);
    if (head.size() < 4 + kInfoHeaderSize)
        throw EAlphaImageError("The picture is cut short");
    const std::uint32_t count = platform::ReadLE32(head.data());
    const std::uint8_t* info = head.data() + 4;
    const std::uint32_t headerSize = platform::ReadLE32(info);
    const std::int32_t width = platform::ReadLE32Signed(info + 4);
    const std::int32_t height = platform::ReadLE32Signed(info + 8);
    const std::uint16_t bitCount = platform::ReadLE16(info + 14);
    const std::uint32_t compression = platform::ReadLE32(info + 16);
    // The header may be longer than 40 bytes, because its own size field decides where the pixels
    // start. A negative height is valid and means top-down rows.
    if (headerSize < kInfoHeaderSize || width <= 0 || height == 0 || height == INT32_MIN || bitCount != 32 ||
        compression != 0)
        throw EAlphaImageError("The picture's header is not one of a 32-bit picture");
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -std::int64_t(height) : height);
    // Computed in 64 bits, where even the largest width and height, 4 * (2^31 - 1)^2, do not wrap
    // round; the limit below can therefore trust the product.
    const std::uint64_t pixelBytes = 4u * static_cast<std::uint64_t>(width) * rows;
    // The count covers header and pixels but not itself. A picture of 2 by 3 has 24 pixel bytes,
    // so with a 40-byte header the count must be at least 64; a larger count is accepted.
    if (pixelBytes > kMaxPixelBytes || std::uint64_t(headerSize) + pixelBytes > count)
        throw EAlphaImageError("The picture's sizes do not agree");
    const std::vector<std::uint8_t> data = Inflate(stream, 4 + std::size_t(headerSize) + std::size_t(pixelBytes));
    if (data.size() < 4 + headerSize + pixelBytes)
        throw EAlphaImageError("The picture is cut short");

    QImage image(width, static_cast<int>(rows), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw EAlphaImageError("Not enough resources to make the picture");
    const std::uint8_t* pixel = data.data() + 4 + headerSize;
    // The source pointer runs straight through the data, as 32-bit rows need no padding; only the
    // target row depends on the sign of the height.
    for (int row = 0; row < image.height(); ++row) {
        // A positive height stores the rows bottom-up.
        QRgb* line = height > 0 ? BottomUpRow(image, row) : reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < width; ++column, pixel += 4) {
            const std::uint8_t alpha = pixel[3];
            // The bytes are stored as blue, green, red, alpha.
            line[column] = qRgba(Premultiply(pixel[2], alpha), Premultiply(pixel[1], alpha),
                                 Premultiply(pixel[0], alpha), alpha);
        }
    }
    return image;
}

// Writes the layout DecodeAlphaImage reads, with a 40-byte header and a positive height, hence the
// rows from the bottom up.
std::vector<std::uint8_t> EncodeAlphaImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t width = static_cast<std::uint32_t>(image.width());
    const std::uint32_t height = static_cast<std::uint32_t>(image.height());
    const std::uint32_t pixelBytes = 4 * width * height;
    // Zero filling supplies the header fields not written below, among them the compression field
    // at offset 16, which the decoder requires to be 0.
    std::vector<std::uint8_t> raw(4 + kInfoHeaderSize + pixelBytes, 0);
    platform::WriteLE32(raw.data(), static_cast<std::uint32_t>(kInfoHeaderSize) + pixelBytes);
    std::uint8_t* info = raw.data() + 4;
    platform::WriteLE32(info, kInfoHeaderSize);
    platform::WriteLE32(info + 4, width);
    platform::WriteLE32(info + 8, height);
    platform::WriteLE16(info + 12, 1);
    platform::WriteLE16(info + 14, 32);
    platform::WriteLE32(info + 20, pixelBytes);
    std::uint8_t* pixel = info + kInfoHeaderSize;
    for (int row = 0; row < image.height(); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() - 1 - row));
        for (int column = 0; column < image.width(); ++column, pixel += 4) {
            // Straight alpha, as the format's readers expect: a save and a load give
            // back the same picture.
            const QRgb p = line[column];
            const std::uint8_t alpha = static_cast<std::uint8_t>(qAlpha(p));
            pixel[0] = Unpremultiply(static_cast<std::uint8_t>(qBlue(p)), alpha);
            pixel[1] = Unpremultiply(static_cast<std::uint8_t>(qGreen(p)), alpha);
            pixel[2] = Unpremultiply(static_cast<std::uint8_t>(qRed(p)), alpha);
            pixel[3] = alpha;
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> stream(size);
    // Level 9 makes zlib begin the stream with 0x78 0xDA, the two bytes by which
    // TAlphaBitmap::LoadFromStream knows an alpha picture. Another level would change the second
    // byte and the stream would be taken for a bitmap file.
    if (compress2(stream.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw EAlphaImageError("The picture cannot be compressed");
    // compress2 has replaced the worst-case bound in size with the length really used.
    stream.resize(size);
    return stream;
}

void TAlphaImage::LoadFromResource(const std::string& resourceName)
{
    const std::vector<std::uint8_t>* data = FindImageResource(resourceName);
    if (!data)
        throw EAlphaImageError("Resource " + resourceName + " not found");
    LoadFromData(resourceName, *data);
}

void TAlphaImage::LoadFromData(const std::string& resourceName, const std::vector<std::uint8_t>& data)
{
    m_resourceName = resourceName;
    m_image = DecodeAlphaImage(data);
}

// Repaints each pixel of one colour while keeping its alpha; the alpha of both arguments is
// ignored. Replacing red by blue turns a pixel of alpha 128 from (128, 0, 0) into (0, 0, 128).
void TAlphaImage::ReplaceColor(QRgb oldColor, QRgb newColor)
{
    const auto premultiplied = [](QRgb colour, std::uint8_t alpha) {
        return qRgba(Premultiply(static_cast<std::uint8_t>(qRed(colour)), alpha),
                     Premultiply(static_cast<std::uint8_t>(qGreen(colour)), alpha),
                     Premultiply(static_cast<std::uint8_t>(qBlue(colour)), alpha), alpha);
    };
    for (int row = 0; row < m_image.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(row));
        for (int column = 0; column < m_image.width(); ++column) {
            // Pixels are held premultiplied: a partly transparent pixel of the old
            // colour holds that colour premultiplied by its alpha.
            const auto alpha = static_cast<std::uint8_t>(qAlpha(line[column]));
            // The exact comparison relies on the decoder having premultiplied with the same
            // rounding as this helper.
            if (line[column] == premultiplied(oldColor, alpha))
                line[column] = premultiplied(newColor, alpha);
        }
    }
}

// QImage shares its pixels until one side writes, so this is cheap and later changes to either
// bitmap leave the other alone.
void TAlphaBitmap::Assign(const TAlphaBitmap& source)
{
    m_image = source.m_image;
    m_plain = source.m_plain;
    m_hasAlpha = source.m_hasAlpha;
    m_transparent = source.m_transparent;
}

// Takes a picture as opaque, dropping any alpha it has, and switches the colour key on.
void TAlphaBitmap::AssignBitmap(const QImage& plain)
{
    m_plain = plain.convertToFormat(QImage::Format_RGB32);
    m_image = m_plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Must be cleared before SetTransparent, which derives the alpha only for pictures that have
    // none of their own.
    m_hasAlpha = false;
    SetTransparent(true);
}

void TAlphaBitmap::SetWidth(int width)
{
    Resize(width, Height());
}

void TAlphaBitmap::SetHeight(int height)
{
    Resize(Width(), height);
}

void TAlphaBitmap::Resize(int width, int height)
{
    // A side of zero or less drops both pictures, but the alpha and transparency flags keep their
    // values.
    if (width <= 0 || height <= 0) {
        m_image = QImage();
        m_plain = QImage();
        return;
    }
    // Anchoring at the bottom-left leaves the pixel that RecomputeAlpha uses as key in place, so
    // resizing does not change the key colour. The plain copy must follow, or the next recompute
    // would bring the old size back.
    m_image = Resized(m_image, width, height);
    if (!m_hasAlpha)
        m_plain = Resized(m_plain, width, height).convertToFormat(QImage::Format_RGB32);
}

// For a picture with its own alpha just the flag changes; the pixels stay as they are.
void TAlphaBitmap::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    if (!m_hasAlpha && !Empty())
        RecomputeAlpha();
}

void TAlphaBitmap::RecomputeAlpha()
{
    // A picture without own alpha keeps its colours in `m_plain`, so transparency can
    // be switched on and off without losing the colour it hides.
    const QRgb key = m_plain.pixel(0, m_plain.height() - 1) & 0xFFFFFF;
    // Rebuilt from the plain colours each time, so any edit made in m_image alone is lost here.
    m_image = QImage(m_plain.size(), QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < m_plain.height(); ++row) {
        const QRgb* from = reinterpret_cast<const QRgb*>(m_plain.constScanLine(row));
        QRgb* to = reinterpret_cast<QRgb*>(m_image.scanLine(row));
        for (int column = 0; column < m_plain.width(); ++column) {
            const QRgb colour = from[column] & 0xFFFFFF;
            // With a white bottom-left pixel all white pixels become 0, fully transparent, and the
            // others get alpha 255. Both results are valid premultiplied values, so no
            // multiplication is needed.
            to[column] = m_transparent && colour == key ? 0 : (colour | 0xFF000000u);
        }
    }
}

void TAlphaBitmap::Draw(QPainter& painter, const QRect& rect) const
{
    if (Empty())
        return;
    // Save and restore keep the hint and the composition mode from affecting the caller's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(rect, m_image);
    painter.restore();
}

// Tells three forms apart by their first bytes: a zlib stream at level 9 is an alpha picture, "BM"
// starts a bitmap file, and anything else is taken as a bitmap file behind a 4-byte prefix, which
// is skipped unread.
void TAlphaBitmap::LoadFromStream(const std::vector<std::uint8_t>& stream)
{
    if (stream.size() >= 2 && stream[0] == 0x78 && stream[1] == 0xDA) {
        m_image = DecodeAlphaImage(stream);
        // The plain copy serves only pictures without own alpha; m_hasAlpha then keeps
        // SetTransparent from using it.
        m_plain = QImage();
        m_hasAlpha = true;
        return;
    }
    std::size_t start = 0;
    if (!(stream.size() >= 2 && stream[0] == 'B' && stream[1] == 'M'))
        start = 4;
    if (stream.size() < start)
        throw EAlphaImageError("The picture is cut short");
    QImage plain;
    if (!plain.loadFromData(stream.data() + start, static_cast<int>(stream.size() - start), "BMP"))
        throw EAlphaImageError("The picture is not a bitmap");
    AssignBitmap(plain);
}

// Writes the picture as drawn: a colour-keyed bitmap is saved with its hidden pixels as zeros, and
// loading it gives a picture with its own alpha.
std::vector<std::uint8_t> TAlphaBitmap::SaveToStream() const
{
    return EncodeAlphaImage(m_image);
}

void TAlphaBitmap::LoadFromClipboardFormat() const
{
    throw EAlphaImageError(kClipboardError);
}

void TAlphaBitmap::SaveToClipboardFormat() const
{
    throw EAlphaImageError(kClipboardError);
}

// ---- Compressed bitmaps and picture classes -------------------------------------------

namespace {

constexpr const char* kBitmapDescription = "Bitmaps";
constexpr const char* kAlphaDescription = "Compressed bitmaps with alpha channel";
// The largest bitmap file a form's data may inflate to.
constexpr std::size_t kMaxBitmapBytes = 256u * 1024 * 1024;

// A function-local static, so the table exists at its first use even when another unit registers
// during start-up. Plain bitmaps are known from the beginning.
std::vector<PictureFormat>& Formats()
{
    static std::vector<PictureFormat> formats = {{"bmp", "TBitmap", kBitmapDescription}};
    return formats;
}

// Keeps one entry per extension, compared without case: registering a known extension replaces its
// entry in place, a new one goes to the end.
void Register(const std::string& extension, const std::string& className, const std::string& description)
{
    std::vector<PictureFormat>& formats = Formats();
    for (PictureFormat& format : formats)
        if (platform::AsciiEqualNoCase(format.extension, extension)) {
            format = {extension, className, description};
            return;
        }
    formats.push_back({extension, className, description});
}

// Removes each entry of the class, whatever its extension; the class name must match in case. An
// unknown class changes nothing.
void Unregister(const std::string& className)
{
    std::vector<PictureFormat>& formats = Formats();
    formats.erase(std::remove_if(formats.begin(), formats.end(),
                                 [&](const PictureFormat& format) { return format.className == className; }),
                  formats.end());
}

QImage BitmapFromFile(const std::uint8_t* bytes, std::size_t size)
{
    QImage image;
    // The size is checked first because the loader is given an int, which a larger value would not
    // fit.
    if (size > INT32_MAX || !image.loadFromData(bytes, static_cast<int>(size), "BMP"))
        throw EAlphaImageError("The picture is not a bitmap");
    return image;
}

}  // namespace

std::vector<std::uint8_t> TCompressedBitmap::WriteData() const
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    // A null image writes no bytes; the result is a valid stream of zero length, which ReadData
    // turns back into a null image.
    if (!m_image.isNull() && !m_image.save(&buffer, "BMP"))
        throw EAlphaImageError("The bitmap cannot be written");
    uLongf size = compressBound(static_cast<uLong>(file.size()));
    std::vector<std::uint8_t> stream(size);
    if (compress2(stream.data(), &size, reinterpret_cast<const Bytef*>(file.constData()),
                  static_cast<uLong>(file.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw EAlphaImageError("The bitmap cannot be compressed");
    stream.resize(size);
    return stream;
}

void TCompressedBitmap::ReadData(const std::vector<std::uint8_t>& data)
{
    const std::vector<std::uint8_t> file = Inflate(data, kMaxBitmapBytes);
    m_image = file.empty() ? QImage() : BitmapFromFile(file.data(), file.size());
}

// Hands "bmp" to the compressed class and moves the plain one to "bmpx". A second call leaves the
// same mappings.
void RegisterCompressedBitmapFormats()
{
    Unregister("TBitmap");
    Register("bmp", "TCompressedBitmap", kBitmapDescription);
    Register("bmpx", "TBitmap", kBitmapDescription);
}

// Both classes are removed first, so that "bmpx" goes too and "bmp" alone maps to TBitmap again.
void UnregisterCompressedBitmapFormats()
{
    Unregister("TCompressedBitmap");
    Unregister("TBitmap");
    Register("bmp", "TBitmap", kBitmapDescription);
}

void RegisterAlphaBitmapFormat()
{
    Register("img", "TAlphaBitmap", kAlphaDescription);
}

void UnregisterAlphaBitmapFormat()
{
    Unregister("TAlphaBitmap");
}

// Gives the class name for an extension written without its dot, or an empty string when none is
// registered.
std::string PictureClassFor(const std::string& extension)
{
    for (const PictureFormat& format : Formats())
        if (platform::AsciiEqualNoCase(format.extension, extension))
            return format.className;
    return std::string();
}

// This is the live table, not a copy: later registrations show in it and may invalidate iterators
// held by the caller.
const std::vector<PictureFormat>& PictureFormats()
{
    return Formats();
}

// The class name, not the data, selects the reader: compressed bitmaps also begin with 0x78 0xDA,
// so the bytes alone would not tell them from alpha pictures.
QImage LoadFormPicture(const std::string& className, const std::vector<std::uint8_t>& data)
{
    if (className == "TBitmap") {
        // The form keeps the bitmap file after its 4-byte size.
        if (data.size() < 4)
            throw EAlphaImageError("The picture is cut short");
        const std::uint32_t size = platform::ReadLE32(data.data());
        // The subtraction cannot wrap, as at least 4 bytes are present. With 104 bytes of data the
        // size may be up to 100; bytes beyond it are ignored.
        if (size > data.size() - 4)
            throw EAlphaImageError("The picture is cut short");
        return BitmapFromFile(data.data() + 4, size);
    }
    if (className == "TCompressedBitmap") {
        TCompressedBitmap bitmap;
        bitmap.ReadData(data);
        return bitmap.Image();
    }
    if (className == "TAlphaBitmap") {
        TAlphaBitmap bitmap;
        bitmap.LoadFromStream(data);
        return bitmap.Image();
    }
    throw EAlphaImageError("Unknown picture class " + className);
}
