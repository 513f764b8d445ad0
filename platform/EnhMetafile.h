#pragma once

#include "platform/Dc.h"
#include "platform/MetafileRecordingDc.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Enhanced metafiles (the published EMF format) as the program holds, plays and records
// them. Every picture is outside input: the bytes are checked once when the picture is
// made (header, every record's size and, per record type, its counts and string
// offsets), and playback only ever looks at records that passed.
namespace platform {

// Record types used here.
namespace emr {
constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kPolyBezier = 2;
constexpr std::uint32_t kPolygon = 3;
constexpr std::uint32_t kPolyline = 4;
constexpr std::uint32_t kSetWindowExtEx = 9;
constexpr std::uint32_t kSetWindowOrgEx = 10;
constexpr std::uint32_t kSetViewportExtEx = 11;
constexpr std::uint32_t kSetViewportOrgEx = 12;
constexpr std::uint32_t kSetBrushOrgEx = 13;
constexpr std::uint32_t kEof = 14;
constexpr std::uint32_t kSetPixelV = 15;
constexpr std::uint32_t kSetMapMode = 17;
constexpr std::uint32_t kSetBkMode = 18;
constexpr std::uint32_t kSetPolyFillMode = 19;
constexpr std::uint32_t kSetRop2 = 20;
constexpr std::uint32_t kSetStretchBltMode = 21;
constexpr std::uint32_t kSetTextAlign = 22;
constexpr std::uint32_t kSetTextColor = 24;
constexpr std::uint32_t kSetBkColor = 25;
constexpr std::uint32_t kMoveToEx = 27;
constexpr std::uint32_t kScaleViewportExtEx = 31;
constexpr std::uint32_t kScaleWindowExtEx = 32;
constexpr std::uint32_t kSaveDc = 33;
constexpr std::uint32_t kRestoreDc = 34;
constexpr std::uint32_t kSetWorldTransform = 35;
constexpr std::uint32_t kModifyWorldTransform = 36;
constexpr std::uint32_t kSelectObject = 37;
constexpr std::uint32_t kCreatePen = 38;
constexpr std::uint32_t kCreateBrushIndirect = 39;
constexpr std::uint32_t kDeleteObject = 40;
constexpr std::uint32_t kAngleArc = 41;
constexpr std::uint32_t kEllipse = 42;
constexpr std::uint32_t kRectangle = 43;
constexpr std::uint32_t kRoundRect = 44;
constexpr std::uint32_t kArc = 45;
constexpr std::uint32_t kChord = 46;
constexpr std::uint32_t kPie = 47;
constexpr std::uint32_t kExtFloodFill = 53;
constexpr std::uint32_t kLineTo = 54;
constexpr std::uint32_t kArcTo = 55;
constexpr std::uint32_t kPolyDraw = 56;
constexpr std::uint32_t kSetArcDirection = 57;
constexpr std::uint32_t kSetMiterLimit = 58;
constexpr std::uint32_t kGdiComment = 70;
constexpr std::uint32_t kBitBlt = 76;
constexpr std::uint32_t kExtCreateFontIndirectW = 82;
constexpr std::uint32_t kExtTextOutA = 83;
constexpr std::uint32_t kExtTextOutW = 84;
constexpr std::uint32_t kPolygon16 = 86;
constexpr std::uint32_t kPolyline16 = 87;
constexpr std::uint32_t kExtCreatePen = 95;
}  // namespace emr

// " EMF" at offset 40 of the header.
constexpr std::uint32_t kEmfSignature = 0x464D4520;
// The header's size up to and including bOpenGL; the smallest header a reader asks for.
constexpr std::size_t kEmfHeaderReadSize = 100;
// The smallest header record the format allows (up to szlMillimeters).
constexpr std::size_t kEmfMinimumHeader = 88;
// The header record this program writes (every field up to szlMicrometers).
constexpr std::size_t kEmfWrittenHeader = 108;

struct EmfHeader {
    DcRect bounds;  // device units of the reference device
    DcRect frame;  // 0.01 mm
    std::uint32_t version = 0;
    std::uint32_t bytes = 0;
    std::uint32_t records = 0;
    std::uint16_t handles = 0;
    std::uint32_t descriptionChars = 0;
    std::uint32_t descriptionOffset = 0;
    int deviceWidth = 0;  // szlDevice, pixels
    int deviceHeight = 0;
    int millimetresWidth = 0;  // szlMillimeters
    int millimetresHeight = 0;
};

// One record of a picture: where it lies and whether its fields fit inside it.
struct EmfRecord {
    std::uint32_t type = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    // False when the record's counts or offsets reach past its end; it is never played.
    bool wellFormed = false;
};

// A checked, immutable enhanced metafile.
class EnhMetafile {
public:
    // Null for bytes that are not a whole enhanced metafile: shorter than the header, no
    // signature, a record size below 8, not a multiple of 4 or past the end, no
    // end-of-file record, a description outside the header record. `why` says what.
    static std::shared_ptr<const EnhMetafile> FromBytes(const std::uint8_t* bytes, std::size_t size,
                                                        std::string* why = nullptr);
    static std::shared_ptr<const EnhMetafile> FromFile(const std::string& path, std::string* why = nullptr);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    const EmfHeader& Header() const { return m_header; }
    const std::vector<EmfRecord>& Records() const { return m_records; }
    // The description as 8-bit text (code units above 0xFF become '?'): its strings,
    // each ended by a NUL, as stored; empty when the picture has none.
    std::string Description() const;
    // The payload of a record (its first byte is the record type).
    const std::uint8_t* RecordData(const EmfRecord& record) const { return m_bytes.data() + record.offset; }
    // Writes the bytes to a file; false when it cannot be written whole.
    bool SaveToFile(const std::string& path) const;

private:
    EnhMetafile() = default;

    std::vector<std::uint8_t> m_bytes;
    EmfHeader m_header;
    std::vector<EmfRecord> m_records;
};

// A 2x3 world transform (XFORM): x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct EmfTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// Plays a picture's records into a device context, stretched so that its frame fills the
// target rectangle: the device-context state machine of the format (map mode, window
// and viewport, world transform, saved states, object table, current position). The
// context's pen, brush, font, colours and modes are put back after the enumeration.
class EmfPlayer {
public:
    // Answers whether the enumeration goes on.
    using Callback = std::function<bool(EmfPlayer& player, const EmfRecord& record)>;

    EmfPlayer(Dc& dc, const EnhMetafile& picture, const DcRect& target);

    // Calls the callback with every record in order (the header included) until it
    // answers false; false then, true when every record was visited.
    bool Enumerate(const Callback& callback);
    // Plays one record; records that are not well formed, and types this player does not
    // draw (bitmaps, paths, regions, palettes), do nothing.
    void Play(const EmfRecord& record);
    // Enumerate with a callback that plays every record.
    void PlayAll();

    Dc& Target() { return m_dc; }
    const EnhMetafile& Picture() const { return m_picture; }

private:
    struct Object {
        enum Kind { kNone, kPen, kBrush, kFont } kind = kNone;
        DcPen pen;
        DcBrush brush;
        LogFont font;
        int logicalPenWidth = 0;
        int logicalFontHeight = 0;
    };
    struct State {
        int mapMode = 1;
        double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
        double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
        EmfTransform world;
        DcPen pen = kBlackPen;
        DcBrush brush = kWhiteBrush;
        LogFont font{};
        int logicalPenWidth = 0;
        int logicalFontHeight = 0;
        int textAlign = 0;
        DcPoint position;
    };

    DcPoint ToDevice(double x, double y) const;
    int LengthToDevice(double length) const;
    void SelectObjectIndex(std::uint32_t index);
    void SelectStock(std::uint32_t stock);
    void CreateObject(const std::uint8_t* record, std::uint32_t type);
    void DrawPoints(const std::uint8_t* points, std::uint32_t count, bool wide, bool closed);
    void DrawBox(const std::uint8_t* record, std::uint32_t type);
    void DrawText(const std::uint8_t* record, std::uint32_t size, bool wide);
    void ApplyPen();
    void ApplyFont();

    Dc& m_dc;
    const EnhMetafile& m_picture;
    // Reference-device pixels of the frame, and their scale onto the target.
    double m_frameX = 0, m_frameY = 0, m_scaleX = 1, m_scaleY = 1;
    DcRect m_target;
    State m_state;
    std::vector<State> m_saved;
    std::vector<Object> m_objects;
};

// Builds the bytes of an enhanced metafile record by record.
class EmfBuilder {
public:
    EmfBuilder();
    // A record of the type with the payload that follows type and size (padded to 4).
    void Add(std::uint32_t type, const std::vector<std::uint8_t>& payload);
    void Add(std::uint32_t type, std::initializer_list<std::int32_t> fields);
    // Widens the bounds of what is drawn.
    void Cover(const DcRect& area);
    // The finished bytes: the header (with the description, UTF-16, and the frame: the
    // given one in 0.01 mm, else `framePixels` of a reference device of `dpi` pixels per
    // inch, else the bounds), the records and the end-of-file record.
    std::vector<std::uint8_t> Finish(const std::string& description, DcRect framePixels, int dpi,
                                     std::uint16_t handles, const DcRect* frameHundredths = nullptr) const;

private:
    std::vector<std::uint8_t> m_records;
    std::uint32_t m_count = 0;
    DcRect m_bounds;
    bool m_hasBounds = false;
};

// A device context that records into an enhanced metafile, in device units (map mode
// MM_TEXT). Text is measured as the screen would show it.
class EmfRecordingDc : public MetafileRecordingDc {
public:
    // `description` holds NUL-ended strings as the header stores them (8-bit text).
    EmfRecordingDc(std::string description, int dpi = 96);

    // The window of the picture: its origin moves what is drawn, and its area becomes
    // the picture's frame.
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int width, int height);
    // The recorded picture; the context records nothing more afterwards.
    std::shared_ptr<const EnhMetafile> Close();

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
    void Cover(int left, int top, int right, int bottom);
    void ReplaceObject(std::uint32_t slot, std::uint32_t stock, std::uint32_t type,
                       const std::vector<std::uint8_t>& payload);

    EmfBuilder m_builder;
    std::string m_description;
    int m_dpi;
    bool m_closed = false;
    int m_windowX = 0, m_windowY = 0, m_windowWidth = 0, m_windowHeight = 0;
};

// Enhanced metafiles by handle (HENHMETAFILE), for the clipboard and the object code
// that hands pictures around as 32-bit values; 0 is no picture.
std::uint32_t KeepEnhMetafile(std::shared_ptr<const EnhMetafile> picture);
std::shared_ptr<const EnhMetafile> EnhMetafileOf(std::uint32_t handle);
void DeleteEnhMetafile(std::uint32_t handle);

}  // namespace platform
