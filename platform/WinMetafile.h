#pragma once

#include "platform/Dc.h"
#include "platform/EnhMetafile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Windows metafiles (the published 16-bit WMF format), with or without the 22-byte
// placeable header in front: checked once when read, turned into enhanced metafiles for
// playback, and recorded from a device context.
namespace platform {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;

// The placeable header: the bounding box in the picture's units and their number per
// inch.
struct PlaceableHeader {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::uint16_t unitsPerInch = 0;
};

// The 22 bytes of a placeable header: key, handle 0, the box, the units per inch, 0 and
// the checksum (the exclusive or of the first ten 16-bit words).
std::vector<std::uint8_t> EncodePlaceableHeader(const PlaceableHeader& header);

// A checked, immutable Windows metafile (its bytes start with the 18-byte header).
class WinMetafile {
public:
    struct Record {
        std::uint32_t offset = 0;
        std::uint32_t words = 0;
        std::uint16_t function = 0;
    };

    // Null for bytes that are not a whole Windows metafile: shorter than its header(s),
    // a header size other than 9 words, a size in words that disagrees with the bytes, a
    // record shorter than 3 words or past the end, no end record. A placeable header in
    // front is taken off and kept.
    static std::shared_ptr<const WinMetafile> FromBytes(const std::uint8_t* bytes, std::size_t size,
                                                        std::string* why = nullptr);
    static std::shared_ptr<const WinMetafile> FromFile(const std::string& path, std::string* why = nullptr);

    // The metafile's bytes without any placeable header (GetMetaFileBitsEx).
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    const std::vector<Record>& Records() const { return m_records; }
    bool IsPlaceable() const { return m_placeable; }
    const PlaceableHeader& Placeable() const { return m_placeableHeader; }
    std::uint16_t Objects() const { return m_objects; }

private:
    WinMetafile() = default;

    std::vector<std::uint8_t> m_bytes;
    std::vector<Record> m_records;
    bool m_placeable = false;
    PlaceableHeader m_placeableHeader;
    std::uint16_t m_objects = 0;
};

// The picture as an enhanced metafile (SetWinMetaFileBits without a reference device or
// picture-size record): records the enhanced format also has are carried over with their
// logical coordinates; bitmaps become bitmap records that nothing plays; the rest is
// dropped. A placeable picture's frame is its box at its units per inch; otherwise the
// window extent the picture sets, in pixels of a 96 per inch reference.
std::shared_ptr<const EnhMetafile> ConvertToEnhMetafile(const WinMetafile& picture);

// A device context that records into a Windows metafile, in device units.
class WmfRecordingDc : public MetafileRecordingDc {
public:
    explicit WmfRecordingDc(int dpi = 96);

    void SetWindowOrg(int x, int y);
    void SetWindowExt(int width, int height);
    // The recorded picture; the context records nothing more afterwards.
    std::shared_ptr<const WinMetafile> Close();

    DcPen SelectPen(const DcPen& pen) override;
    DcBrush SelectBrush(const DcBrush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    int SetRop2(int rop) override;
    int SetBkMode(int mode) override;
    DcColour SetBkColour(DcColour colour) override;
    DcColour SetTextColour(DcColour colour) override;
    DcPoint MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) override;
    void Polygon(const DcPoint* points, int count) override;
    void Polyline(const DcPoint* points, int count) override;
    void SetPixel(int x, int y, DcColour colour) override;
    void PatBlt(int x, int y, int width, int height) override;
    void TextOut(int x, int y, std::string_view text) override;

private:
    void Add(std::uint16_t function, std::initializer_list<std::int16_t> words);
    void Add(std::uint16_t function, const std::vector<std::uint8_t>& payload);
    void ReplaceObject(int kind, std::uint16_t function, const std::vector<std::uint8_t>& payload);
    void AddPoints(std::uint16_t function, const DcPoint* points, int count);

    std::vector<std::uint8_t> m_records;
    std::uint32_t m_largest = 3;
    bool m_closed = false;
    // The object table (a created object takes the lowest free index) and the index of
    // the selected pen, brush and font.
    std::vector<bool> m_table;
    int m_current[3] = {-1, -1, -1};
};

// Windows metafiles by handle (HMETAFILE); 0 is no picture.
std::uint32_t KeepWinMetafile(std::shared_ptr<const WinMetafile> picture);
std::shared_ptr<const WinMetafile> WinMetafileOf(std::uint32_t handle);
void DeleteWinMetafile(std::uint32_t handle);

}  // namespace platform
