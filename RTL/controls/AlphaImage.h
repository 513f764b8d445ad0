#pragma once

#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class QPainter;
class QRect;

// Pictures with per-pixel alpha in the suite's compressed format: one zlib stream
// (written at the maximum level, so it begins 78 DA) holding a 4-byte little-endian
// count N, a 40-byte bitmap information header (bottom-up rows, 32 bits per pixel, no
// compression) and the pixels as blue, green, red, alpha with straight alpha.
// In memory the pixels are premultiplied (QImage::Format_ARGB32_Premultiplied).

// A picture that cannot be read or made.
class EAlphaImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes the compressed format; EAlphaImageError for a damaged or cut stream.
QImage DecodeAlphaImage(const std::vector<std::uint8_t>& stream);
// Encodes a picture held premultiplied; the stream holds straight alpha.
std::vector<std::uint8_t> EncodeAlphaImage(const QImage& image);

// One picture loaded from the program's images, drawn by the themed controls.
class TAlphaImage {
public:
    TAlphaImage() = default;
    // Loads the named picture of the program; EAlphaImageError when there is none.
    explicit TAlphaImage(const std::string& resourceName) { LoadFromResource(resourceName); }
    void LoadFromResource(const std::string& resourceName);
    // Loads the compressed picture `data`, remembering the name it is known by.
    void LoadFromData(const std::string& resourceName, const std::vector<std::uint8_t>& data);
    // Every pixel whose colour is `oldColor`'s gets `newColor`'s; alpha stays.
    void ReplaceColor(QRgb oldColor, QRgb newColor);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }
    // Replaces the picture (held premultiplied), keeping the resource name.
    void SetImage(const QImage& image) { m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }
    const std::string& ResourceName() const { return m_resourceName; }

private:
    QImage m_image;
    std::string m_resourceName;
};

// A 32-bit picture with alpha, or a plain picture drawn with a transparent colour.
class TAlphaBitmap {
public:
    TAlphaBitmap() = default;

    // Shares nothing: a copy of the other's picture and its has-alpha state.
    void Assign(const TAlphaBitmap& source);
    // Takes a plain picture: opaque, has alpha off, then transparency on.
    void AssignBitmap(const QImage& plain);

    bool Empty() const { return m_image.isNull() || m_image.width() == 0 || m_image.height() == 0; }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // A new size keeps the picture at its bottom-left corner; new pixels are opaque black.
    void SetWidth(int width);
    void SetHeight(int height);
    bool HasAlpha() const { return m_hasAlpha; }
    bool Transparent() const { return m_transparent; }
    // Without own alpha: pixels of the bottom-left pixel's colour become transparent,
    // or every pixel opaque when transparency is off.
    void SetTransparent(bool transparent);

    // Draws the whole picture stretched into `rect`, blended by its alpha.
    void Draw(QPainter& painter, const QRect& rect) const;

    // The compressed format, or a plain bitmap ("BM", possibly after a 4-byte size).
    void LoadFromStream(const std::vector<std::uint8_t>& stream);
    std::vector<std::uint8_t> SaveToStream() const;
    [[noreturn]] void LoadFromClipboardFormat() const;
    [[noreturn]] void SaveToClipboardFormat() const;

    const QImage& Image() const { return m_image; }

private:
    void Resize(int width, int height);
    void RecomputeAlpha();

    QImage m_image;
    QImage m_plain;  // the colours of a picture without own alpha
    bool m_hasAlpha = true;
    bool m_transparent = false;
};

// A plain bitmap whose form data is stored compressed: the bitmap file's bytes through
// one zlib stream at the maximum level.
class TCompressedBitmap {
public:
    TCompressedBitmap() = default;
    explicit TCompressedBitmap(const QImage& image) : m_image(image) {}

    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }
    std::vector<std::uint8_t> WriteData() const;
    // EAlphaImageError for data that is not a compressed bitmap.
    void ReadData(const std::vector<std::uint8_t>& data);

private:
    QImage m_image;
};

// The picture classes known by file extension. While the compressed bitmap's unit runs,
// "bmp" names TCompressedBitmap and "bmpx" the plain TBitmap; "img" names TAlphaBitmap
// while the alpha picture's unit runs.
struct PictureFormat {
    std::string extension;
    std::string className;
    std::string description;
};
void RegisterCompressedBitmapFormats();
void UnregisterCompressedBitmapFormats();
void RegisterAlphaBitmapFormat();
void UnregisterAlphaBitmapFormat();
// The class registered for an extension (compared without case); empty when none.
std::string PictureClassFor(const std::string& extension);
const std::vector<PictureFormat>& PictureFormats();

// A picture of form data by the class the form names: "TBitmap" (a 4-byte size, then the
// bitmap file), "TCompressedBitmap" or "TAlphaBitmap". EAlphaImageError for another class
// or damaged data.
QImage LoadFormPicture(const std::string& className, const std::vector<std::uint8_t>& data);
