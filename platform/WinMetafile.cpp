/*
 * Reads Windows metafiles, converts them to enhanced ones and records new ones.
 * WinMetafile::FromBytes checks the headers and walks the records once, leaving a list of offsets
 * and sizes that the Converter relies on. The Converter writes enhanced counterparts of those
 * records through an EmfBuilder. WmfRecordingDc appends records as drawing calls come in, and
 * Close puts a header before them and passes the result to FromBytes. Converter and recorder each
 * keep a table of used object indexes, which must follow the format's rule that a new object takes
 * the lowest free index.
 */
#include "platform/WinMetafile.h"

#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform {
namespace {

namespace meta {
// Function numbers of the records. For coordinate records of fixed size the high byte is the count
// of parameter words, as in 0x0418 for an ellipse (4) and 0x0817 for an arc (8).
constexpr std::uint16_t kEof = 0x0000;
constexpr std::uint16_t kSaveDc = 0x001E;
constexpr std::uint16_t kSetBkColor = 0x0201;
constexpr std::uint16_t kSetBkMode = 0x0102;
constexpr std::uint16_t kSetMapMode = 0x0103;
constexpr std::uint16_t kSetRop2 = 0x0104;
constexpr std::uint16_t kSetPolyFillMode = 0x0106;
constexpr std::uint16_t kRestoreDc = 0x0127;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kSetTextAlign = 0x012E;
constexpr std::uint16_t kDeleteObject = 0x01F0;
constexpr std::uint16_t kSetTextColor = 0x0209;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kSetViewportOrg = 0x020D;
constexpr std::uint16_t kSetViewportExt = 0x020E;
constexpr std::uint16_t kLineTo = 0x0213;
constexpr std::uint16_t kMoveTo = 0x0214;
constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t kPolygon = 0x0324;
constexpr std::uint16_t kPolyline = 0x0325;
constexpr std::uint16_t kEllipse = 0x0418;
constexpr std::uint16_t kRectangle = 0x041B;
constexpr std::uint16_t kSetPixel = 0x041F;
constexpr std::uint16_t kTextOut = 0x0521;
constexpr std::uint16_t kPolyPolygon = 0x0538;
constexpr std::uint16_t kRoundRect = 0x061C;
constexpr std::uint16_t kArc = 0x0817;
constexpr std::uint16_t kPie = 0x081A;
constexpr std::uint16_t kChord = 0x0830;
constexpr std::uint16_t kExtTextOut = 0x0A32;
// Records that create an object the converter does not draw with; they still take an
// index of the object table.
constexpr std::uint16_t kCreatePalette = 0x00F7;
constexpr std::uint16_t kCreatePatternBrush = 0x01F9;
constexpr std::uint16_t kDibCreatePatternBrush = 0x0142;
constexpr std::uint16_t kCreateRegion = 0x06FF;
// Bitmap records.
constexpr std::uint16_t kBitmapRecords[] = {0x0922, 0x0B23, 0x0940, 0x0B41, 0x0F43, 0x0D33};
}  // namespace meta

constexpr std::uint32_t kStretchDiBits = 81;
constexpr int kMmAnisotropic = 8;

// Sign-extends: the bytes FF FF give -1, not 65535.
std::int16_t I16(const std::uint8_t* at) { return static_cast<std::int16_t>(ReadLE16(at)); }

bool Fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

std::vector<std::uint8_t> EncodePlaceableHeader(const PlaceableHeader& header)
{
    std::vector<std::uint8_t> out;
    AppendLE32(out, kPlaceableKey);
    AppendLE16(out, 0);
    for (std::int16_t v : {header.left, header.top, header.right, header.bottom})
        AppendLE16(out, static_cast<std::uint16_t>(v));
    AppendLE16(out, header.unitsPerInch);
    AppendLE32(out, 0);
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, the 20 bytes written so far: key
    // 4, handle 2, box 8, units 2, reserved 4.
    for (int i = 0; i < 10; ++i)
        checksum ^= ReadLE16(out.data() + 2 * i);
    AppendLE16(out, checksum);
    return out;
}

// Answers null, with a reason in why, for malformed data. A placeable header is read and then left
// out of the picture's own copy of the bytes, so record offsets count from the standard header.
std::shared_ptr<const WinMetafile> WinMetafile::FromBytes(const std::uint8_t* bytes, std::size_t size, std::string* why)
{
    if (!bytes) {
        Fail(why, "no data");
        return nullptr;
    }
    std::shared_ptr<WinMetafile> picture(new WinMetafile);
    if (size >= 4 && ReadLE32(bytes) == kPlaceableKey) {
        if (size < kPlaceableHeaderSize + kWmfHeaderSize) {
            Fail(why, "shorter than the header");
            return nullptr;
        }
        picture->m_placeable = true;
        PlaceableHeader& p = picture->m_placeableHeader;
        p.left = I16(bytes + 6);
        p.top = I16(bytes + 8);
        p.right = I16(bytes + 10);
        p.bottom = I16(bytes + 12);
        p.unitsPerInch = ReadLE16(bytes + 14);
        bytes += kPlaceableHeaderSize;
        size -= kPlaceableHeaderSize;
    }
    if (size < kWmfHeaderSize) {
        Fail(why, "shorter than the header");
        return nullptr;
    }
    const std::uint16_t type = ReadLE16(bytes);
    // Type 1 is a metafile in memory and 2 one on disk; the header is 9 words long in both.
    if ((type != 1 && type != 2) || ReadLE16(bytes + 2) != 9) {
        Fail(why, "no Windows-metafile header");
        return nullptr;
    }
    // The size field counts 16-bit words, and the 64-bit product keeps a large count from wrapping
    // before it is compared with size. Bytes after the declared size are dropped.
    const std::uint64_t declaredBytes = 2ull * ReadLE32(bytes + 6);
    if (declaredBytes < kWmfHeaderSize || declaredBytes > size) {
        Fail(why, "size in words disagrees with the data");
        return nullptr;
    }
    picture->m_objects = ReadLE16(bytes + 10);
    picture->m_bytes.assign(bytes, bytes + declaredBytes);
    const std::uint8_t* b = picture->m_bytes.data();
    std::uint64_t at = kWmfHeaderSize;
    bool ended = false;
    while (!ended && at < declaredBytes) {
        if (declaredBytes - at < 6) {
            Fail(why, "record past the end");
            return nullptr;
        }
        const std::uint32_t words = ReadLE32(b + at);
        // At least 3 words guarantees that the walk moves on and that Translate's parameter
        // length, 2 * words - 6, does not go below zero.
        if (words < 3 || 2ull * words > declaredBytes - at) {
            Fail(why, "record size outside the data");
            return nullptr;
        }
        const std::uint16_t function = ReadLE16(b + at + 4);
        picture->m_records.push_back({static_cast<std::uint32_t>(at), words, function});
        // The end record is kept in the list and stops the walk, so records after it are not read.
        ended = function == meta::kEof;
        at += 2ull * words;
    }
    if (!ended) {
        Fail(why, "no end record");
        return nullptr;
    }
    return picture;
}

std::shared_ptr<const WinMetafile> WinMetafile::FromFile(const std::string& path, std::string* why)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) {
        Fail(why, "cannot read the file");
        return nullptr;
    }
    return FromBytes(bytes.data(), bytes.size(), why);
}

// Conversion.

namespace {

// Builds one enhanced metafile from one picture, which must outlive the converter. m_table mirrors
// the object table of a player, true for an index in use. It is not reset, so a converter serves a
// single Run.
class Converter {
public:
    explicit Converter(const WinMetafile& picture) : m_picture(picture) {}

    // Sets up the mapping first, because the translated records draw in its coordinates. A
    // placeable picture takes its size from its header, another from its first window extent; with
    // neither, just the mapping mode is set.
    std::shared_ptr<const EnhMetafile> Run()
    {
        DcRect frame;
        const DcRect* frameHundredths = nullptr;
        DcRect hundredths;
        // In this mode window and viewport extents scale x and y separately; the default text mode
        // would ignore them.
        m_builder.Add(emr::kSetMapMode, {kMmAnisotropic});
        if (m_picture.IsPlaceable()) {
            const PlaceableHeader& p = m_picture.Placeable();
            // Zero units per inch would divide by zero, so it counts as 1440.
            const int inch = p.unitsPerInch ? p.unitsPerInch : 1440;
            const int width = std::abs(p.right - p.left);
            const int height = std::abs(p.bottom - p.top);
            // A box 2880 wide at 1440 units per inch is 2 inches: 192 pixels at 96 dpi and 5080
            // hundredths of a millimetre.
            const int px = static_cast<int>(std::lround(width * 96.0 / inch));
            const int py = static_cast<int>(std::lround(height * 96.0 / inch));
            hundredths = {0, 0, static_cast<int>(std::lround(width * 2540.0 / inch)),
                          static_cast<int>(std::lround(height * 2540.0 / inch))};
            frameHundredths = &hundredths;
            // The box may have its corners swapped, so the smaller value is the origin and the
            // extents are absolute.
            m_builder.Add(emr::kSetWindowOrgEx, {std::min(p.left, p.right), std::min(p.top, p.bottom)});
            m_builder.Add(emr::kSetWindowExtEx, {std::max(width, 1), std::max(height, 1)});
            m_builder.Add(emr::kSetViewportOrgEx, {0, 0});
            m_builder.Add(emr::kSetViewportExtEx, {std::max(px, 1), std::max(py, 1)});
        } else if (FirstWindowExtent(&frame.right, &frame.bottom)) {
            frame.right = std::abs(frame.right);
            frame.bottom = std::abs(frame.bottom);
            m_builder.Add(emr::kSetViewportOrgEx, {0, 0});
            m_builder.Add(emr::kSetViewportExtEx, {std::max(frame.right, 1), std::max(frame.bottom, 1)});
        }
        for (const WinMetafile::Record& record : m_picture.Records())
            Translate(record);
        // Handle 0 of an enhanced metafile is the file itself, so the count is one more than the
        // slots. The table does not shrink, so its size is the most slots needed at one time.
        const std::uint16_t handles =
            static_cast<std::uint16_t>(std::min<std::size_t>(m_table.size() + 1, 0xFFFF));
        const std::vector<std::uint8_t> bytes = m_builder.Finish("", frame, 96, handles, frameHundredths);
        return EnhMetafile::FromBytes(bytes.data(), bytes.size());
    }

private:
    // Parameters are stored last argument first, so the height comes before the width. The 5 words
    // are the 3 of the record head and these 2.
    bool FirstWindowExtent(int* width, int* height) const
    {
        for (const WinMetafile::Record& record : m_picture.Records()) {
            if (record.function == meta::kSetWindowExt && record.words >= 5) {
                const std::uint8_t* p = m_picture.Bytes().data() + record.offset + 6;
                *height = I16(p);
                *width = I16(p + 2);
                return true;
            }
        }
        return false;
    }

    // Gives the lowest free index, as a player does on creating an object; another choice would
    // make later select records name the wrong one. The answer is -1 when the table is full.
    int TakeIndex()
    {
        for (std::size_t i = 0; i < m_table.size(); ++i) {
            if (!m_table[i]) {
                m_table[i] = true;
                return static_cast<int>(i);
            }
        }
        // The limit keeps index + 1 and the handle count within 16 bits.
        if (m_table.size() >= 0xFFFE)
            return -1;
        m_table.push_back(true);
        return static_cast<int>(m_table.size() - 1);
    }

    // Handle 0 is taken, so index 0 goes out as handle 1. With type 0 the index is used up but no
    // record is written.
    void Create(std::uint32_t type, std::vector<std::uint8_t> payload)
    {
        const int index = TakeIndex();
        if (index < 0 || type == 0)
            return;
        std::vector<std::uint8_t> record;
        AppendLE32(record, static_cast<std::uint32_t>(index + 1));
        record.insert(record.end(), payload.begin(), payload.end());
        m_builder.Add(type, record);
    }

    void Text(const std::uint8_t* chars, std::size_t count, int x, int y)
    {
        std::vector<std::uint8_t> payload;
        for (int i = 0; i < 4; ++i)
            AppendLE32(payload, 0);
        AppendLE32(payload, 1);
        AppendLE32(payload, 0x3F800000);
        AppendLE32(payload, 0x3F800000);
        AppendLE32(payload, static_cast<std::uint32_t>(x));
        AppendLE32(payload, static_cast<std::uint32_t>(y));
        AppendLE32(payload, static_cast<std::uint32_t>(count));
        // The offset of the text counts from the record's start: 8 bytes of record head and 68 of
        // fixed payload make 76. A field added to or removed from this layout would change it.
        AppendLE32(payload, 76);
        AppendLE32(payload, 0);
        for (int i = 0; i < 4; ++i)
            AppendLE32(payload, 0);
        AppendLE32(payload, 0);
        payload.insert(payload.end(), chars, chars + count);
        m_builder.Add(emr::kExtTextOutA, payload);
    }

    // Widens 16-bit points to 32 bits with their sign. Points are stored x first, unlike the
    // parameters of other records. The caller must have checked that 4 * count bytes are there.
    void Points(std::uint32_t type, const std::uint8_t* p, std::size_t count)
    {
        std::vector<std::uint8_t> payload;
        for (int i = 0; i < 4; ++i)
            AppendLE32(payload, 0);
        AppendLE32(payload, static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            AppendLE32(payload, static_cast<std::uint32_t>(static_cast<std::int32_t>(I16(p + 4 * i))));
            AppendLE32(payload, static_cast<std::uint32_t>(static_cast<std::int32_t>(I16(p + 4 * i + 2))));
        }
        m_builder.Add(type, payload);
    }

    // Writes the enhanced counterpart of one record. Coordinates are stored last argument first
    // and so are read by falling index. A record too short for its case is skipped and does not
    // fail the conversion.
    void Translate(const WinMetafile::Record& record)
    {
        const std::uint8_t* p = m_picture.Bytes().data() + record.offset + 6;
        const std::size_t n = 2ull * record.words - 6;  // parameter bytes
        // Reading past the parameters gives 0, so word stays inside the record; enough lets a case
        // drop a short record altogether.
        auto word = [&](std::size_t i) -> std::int32_t { return 2 * i + 2 <= n ? I16(p + 2 * i) : 0; };
        auto enough = [&](std::size_t words) { return n >= 2 * words; };
        const std::uint16_t f = record.function;
        if (std::find(std::begin(meta::kBitmapRecords), std::end(meta::kBitmapRecords), f) !=
            std::end(meta::kBitmapRecords)) {
            // The bitmap itself is not carried over: the record gets 72 zero bytes, the fixed part
            // of this type without its 8-byte head.
            m_builder.Add(kStretchDiBits, std::vector<std::uint8_t>(72, 0));
            return;
        }
        switch (f) {
        case meta::kSaveDc:
            m_builder.Add(emr::kSaveDc, std::vector<std::uint8_t>{});
            break;
        case meta::kRestoreDc:
            if (enough(1))
                m_builder.Add(emr::kRestoreDc, {word(0)});
            break;
        case meta::kSetBkColor:
        case meta::kSetTextColor:
            if (enough(2))
                m_builder.Add(f == meta::kSetBkColor ? emr::kSetBkColor : emr::kSetTextColor,
                              {static_cast<std::int32_t>(ReadLE32(p) & 0xFFFFFF)});
            break;
        case meta::kSetBkMode:
        case meta::kSetMapMode:
        case meta::kSetRop2:
        case meta::kSetPolyFillMode:
        case meta::kSetTextAlign: {
            static constexpr std::pair<std::uint16_t, std::uint32_t> kModes[] = {
                {meta::kSetBkMode, emr::kSetBkMode}, {meta::kSetMapMode, emr::kSetMapMode},
                {meta::kSetRop2, emr::kSetRop2}, {meta::kSetPolyFillMode, emr::kSetPolyFillMode},
                {meta::kSetTextAlign, emr::kSetTextAlign}};
            // The mask undoes the sign extension: 0xFFFF goes out as 65535, not -1.
            if (enough(1)) {
                for (const auto& mode : kModes) {
                    if (mode.first == f)
                        m_builder.Add(mode.second, {word(0) & 0xFFFF});
                }
            }
            break;
        }
        case meta::kSetWindowOrg:
        case meta::kSetWindowExt:
        case meta::kSetViewportOrg:
        case meta::kSetViewportExt:
        case meta::kLineTo:
        case meta::kMoveTo: {
            static constexpr std::pair<std::uint16_t, std::uint32_t> kPoints[] = {
                {meta::kSetWindowOrg, emr::kSetWindowOrgEx}, {meta::kSetWindowExt, emr::kSetWindowExtEx},
                {meta::kSetViewportOrg, emr::kSetViewportOrgEx}, {meta::kSetViewportExt, emr::kSetViewportExtEx},
                {meta::kLineTo, emr::kLineTo}, {meta::kMoveTo, emr::kMoveToEx}};
            // Run has already set the viewport from the placeable header's physical size; the
            // picture's own viewport records would override that scale.
            if (!enough(2) || (m_picture.IsPlaceable() && (f == meta::kSetViewportOrg || f == meta::kSetViewportExt)))
                break;
            // A line to x 10, y 20 is stored as the words 20 and 10, so word(1) is x.
            for (const auto& point : kPoints) {
                if (point.first == f)
                    m_builder.Add(point.second, {word(1), word(0)});
            }
            break;
        }
        case meta::kRectangle:
        case meta::kEllipse:
            if (enough(4))
                m_builder.Add(f == meta::kRectangle ? emr::kRectangle : emr::kEllipse,
                              {word(3), word(2), word(1), word(0)});
            break;
        case meta::kRoundRect:
            if (enough(6))
                m_builder.Add(emr::kRoundRect, {word(5), word(4), word(3), word(2), word(1), word(0)});
            break;
        case meta::kArc:
        case meta::kChord:
        case meta::kPie:
            // Stored as end y, end x, start y, start x, bottom, right, top, left; the enhanced
            // record wants the reverse.
            if (enough(8))
                m_builder.Add(f == meta::kArc ? emr::kArc : f == meta::kChord ? emr::kChord : emr::kPie,
                              {word(7), word(6), word(5), word(4), word(3), word(2), word(1), word(0)});
            break;
        // The colour fills words 0 and 1, so y is word 2 and x is word 3.
        case meta::kSetPixel:
            if (enough(4))
                m_builder.Add(emr::kSetPixelV,
                              {word(3), word(2), static_cast<std::int32_t>(ReadLE32(p) & 0xFFFFFF)});
            break;
        case meta::kPolygon:
        case meta::kPolyline: {
            if (!enough(1))
                break;
            // Taken as unsigned, since a count of 40000 would otherwise come out negative and turn
            // into a huge size.
            const std::size_t count = static_cast<std::uint16_t>(word(0));
            if (n < 2 + 4 * count)
                break;
            Points(f == meta::kPolygon ? emr::kPolygon : emr::kPolyline, p + 2, count);
            break;
        }
        case meta::kPolyPolygon: {
            if (!enough(1))
                break;
            const std::size_t polygons = static_cast<std::uint16_t>(word(0));
            if (n < 2 + 2 * polygons)
                break;
            // The point lists follow all the counts. For polygons of 3 and 4 points the counts end
            // at byte 6, the second list starts at 18 and the record needs 34 parameter bytes.
            std::size_t offset = 2 + 2 * polygons;
            for (std::size_t i = 0; i < polygons; ++i) {
                const std::size_t count = ReadLE16(p + 2 + 2 * i);
                if (offset + 4 * count > n)
                    break;
                Points(emr::kPolygon, p + offset, count);
                offset += 4 * count;
            }
            break;
        }
        case meta::kCreatePenIndirect: {
            if (!enough(5))
                break;
            // The stored width is a point of two words, of which x is used, so the colour starts
            // at byte 6. Widened, the pen is 16 bytes: style, width x, width y, colour.
            std::vector<std::uint8_t> pen;
            AppendLE32(pen, static_cast<std::uint16_t>(word(0)));
            AppendLE32(pen, static_cast<std::uint32_t>(std::abs(word(1))));
            AppendLE32(pen, 0);
            AppendLE32(pen, ReadLE32(p + 6) & 0xFFFFFF);
            Create(emr::kCreatePen, pen);
            break;
        }
        case meta::kCreateBrushIndirect: {
            if (!enough(4))
                break;
            std::vector<std::uint8_t> brush;
            AppendLE32(brush, static_cast<std::uint16_t>(word(0)));
            AppendLE32(brush, ReadLE32(p + 2) & 0xFFFFFF);
            AppendLE32(brush, static_cast<std::uint16_t>(word(3)));
            Create(emr::kCreateBrushIndirect, brush);
            break;
        }
        case meta::kCreateFontIndirect: {
            if (!enough(9))
                break;
            std::vector<std::uint8_t> font;
            for (int i = 0; i < 5; ++i)
                AppendLE32(font, static_cast<std::uint32_t>(word(i)));
            font.insert(font.end(), p + 10, p + 18);
            // The enhanced font record has a name of 32 UTF-16 units, so each byte becomes one
            // unit. A shorter stored name is filled up with zeros, and unit 31 stays zero to end
            // it.
            for (std::size_t i = 0; i < 32; ++i)
                AppendLE16(font, i < 31 && 18 + i < n ? p[18 + i] : 0);
            Create(emr::kExtCreateFontIndirectW, font);
            break;
        }
        case meta::kCreatePalette:
        case meta::kCreatePatternBrush:
        case meta::kDibCreatePatternBrush:
        case meta::kCreateRegion:
            // Without this the indexes of objects created later would no longer match those in the
            // picture's select records.
            Create(0, {});
            break;
        case meta::kSelectObject:
        case meta::kDeleteObject: {
            if (!enough(1))
                break;
            const std::uint16_t index = static_cast<std::uint16_t>(word(0));
            if (index >= m_table.size())
                break;
            m_builder.Add(f == meta::kSelectObject ? emr::kSelectObject : emr::kDeleteObject, {index + 1});
            // Frees the index for the next create record, as a player would.
            if (f == meta::kDeleteObject)
                m_table[index] = false;
            break;
        }
        case meta::kTextOut: {
            if (!enough(1))
                break;
            const std::size_t count = static_cast<std::uint16_t>(word(0));
            // The text is padded to whole words before y and x: 5 characters take 6 bytes, so y is
            // at byte 8, x at 10, and the record needs 12.
            const std::size_t padded = (count + 1) / 2 * 2;
            if (n < 2 + padded + 4)
                break;
            Text(p + 2, count, I16(p + 2 + padded + 2), I16(p + 2 + padded));
            break;
        }
        case meta::kExtTextOut: {
            if (!enough(4))
                break;
            const std::size_t count = static_cast<std::uint16_t>(word(2));
            const std::uint16_t options = static_cast<std::uint16_t>(word(3));
            // Either of these option bits means that a rectangle of 4 words stands before the
            // text, which then starts at byte 16 instead of 8.
            const std::size_t start = 8 + ((options & 0x0006) ? 8 : 0);
            if (n < start + count)
                break;
            Text(p + start, count, word(1), word(0));
            break;
        }
        default:
            break;
        }
    }

    const WinMetafile& m_picture;
    EmfBuilder m_builder;
    std::vector<bool> m_table;
};

}  // namespace

std::shared_ptr<const EnhMetafile> ConvertToEnhMetafile(const WinMetafile& picture)
{
    return Converter(picture).Run();
}

// Recording.

WmfRecordingDc::WmfRecordingDc(int dpi) : MetafileRecordingDc(dpi) {}

// Appends one record and keeps m_largest for the header that Close writes. The size counts words,
// including the 3 of the head: a payload of 5 bytes gives 3 + 3 = 6 words and one zero byte of
// padding.
void WmfRecordingDc::Add(std::uint16_t function, const std::vector<std::uint8_t>& payload)
{
    const std::vector<std::uint8_t>& even = payload;
    const std::uint32_t words = static_cast<std::uint32_t>(3 + (even.size() + 1) / 2);
    AppendLE32(m_records, words);
    AppendLE16(m_records, function);
    m_records.insert(m_records.end(), even.begin(), even.end());
    if (even.size() % 2)
        m_records.push_back(0);
    m_largest = std::max(m_largest, words);
}

void WmfRecordingDc::Add(std::uint16_t function, std::initializer_list<std::int16_t> words)
{
    std::vector<std::uint8_t> payload;
    for (std::int16_t w : words)
        AppendLE16(payload, static_cast<std::uint16_t>(w));
    Add(function, payload);
}

namespace {

// Holds a value at the limit instead of letting it wrap: 40000 becomes 32767, where a plain cast
// would give -25536.
std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// The format wants y before x, here and in the coordinate records below.
void WmfRecordingDc::SetWindowOrg(int x, int y) { Add(meta::kSetWindowOrg, {Clamp16(y), Clamp16(x)}); }

void WmfRecordingDc::SetWindowExt(int width, int height)
{
    Add(meta::kSetWindowExt, {Clamp16(height), Clamp16(width)});
}

// Works once: a second call gives null. The bytes go through FromBytes, so the result has a record
// list like a loaded picture.
std::shared_ptr<const WinMetafile> WmfRecordingDc::Close()
{
    if (m_closed)
        return nullptr;
    m_closed = true;
    std::vector<std::uint8_t> bytes;
    // Add pads records to whole words, so the total, with 6 bytes for the end record, divides
    // evenly by 2.
    const std::uint32_t total = static_cast<std::uint32_t>(kWmfHeaderSize + m_records.size() + 6);
    AppendLE16(bytes, 1);  // in memory
    AppendLE16(bytes, 9);
    AppendLE16(bytes, 0x0300);
    AppendLE32(bytes, total / 2);
    AppendLE16(bytes, static_cast<std::uint16_t>(m_table.size()));
    AppendLE32(bytes, m_largest);
    AppendLE16(bytes, 0);
    bytes.insert(bytes.end(), m_records.begin(), m_records.end());
    AppendLE32(bytes, 3);
    AppendLE16(bytes, meta::kEof);
    return WinMetafile::FromBytes(bytes.data(), bytes.size());
}

// Makes a new object current for its kind (0 pen, 1 brush, 2 font). It takes the lowest free
// index, as playback will, and is selected before the old one is deleted, so that a selected
// object is not deleted. If the first pen has index 0, a second takes 1, is selected, and then 0
// is deleted and free again.
void WmfRecordingDc::ReplaceObject(int kind, std::uint16_t function, const std::vector<std::uint8_t>& payload)
{
    int index = -1;
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        if (!m_table[i]) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        index = static_cast<int>(m_table.size());
        m_table.push_back(false);
    }
    m_table[index] = true;
    Add(function, payload);
    Add(meta::kSelectObject, {static_cast<std::int16_t>(index)});
    // Negative means that no object of this kind has been recorded yet.
    if (m_current[kind] >= 0) {
        Add(meta::kDeleteObject, {static_cast<std::int16_t>(m_current[kind])});
        m_table[m_current[kind]] = false;
    }
    m_current[kind] = index;
}

// The width is stored as a point whose y stays 0, the layout that Translate reads back. The base
// class call then supplies the return value.
DcPen WmfRecordingDc::SelectPen(const DcPen& pen)
{
    std::vector<std::uint8_t> payload;
    AppendLE16(payload, static_cast<std::uint16_t>(pen.style));
    AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(pen.width)));
    AppendLE16(payload, 0);
    AppendLE32(payload, pen.colour & 0xFFFFFF);
    ReplaceObject(0, meta::kCreatePenIndirect, payload);
    return Dc::SelectPen(pen);
}

DcBrush WmfRecordingDc::SelectBrush(const DcBrush& brush)
{
    std::vector<std::uint8_t> payload;
    AppendLE16(payload, static_cast<std::uint16_t>(brush.style));
    AppendLE32(payload, brush.colour & 0xFFFFFF);
    AppendLE16(payload, brush.style == kBrushHatched ? 5 : 0);
    ReplaceObject(1, meta::kCreateBrushIndirect, payload);
    return Dc::SelectBrush(brush);
}

LogFont WmfRecordingDc::SelectFont(const LogFont& font)
{
    std::vector<std::uint8_t> payload;
    for (int v : {font.height, font.width, font.escapement, font.orientation, font.weight})
        AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(v)));
    for (std::uint8_t v : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                           font.clipPrecision, font.quality, font.pitchAndFamily})
        payload.push_back(v);
    // The name takes its full 32 bytes, and the last is cleared so that it ends even if the source
    // fills them all.
    payload.insert(payload.end(), font.faceName, font.faceName + 32);
    payload.back() = 0;
    ReplaceObject(2, meta::kCreateFontIndirect, payload);
    return MetafileRecordingDc::SelectFont(font);
}

int WmfRecordingDc::SetRop2(int rop)
{
    Add(meta::kSetRop2, {Clamp16(rop), 0});
    return Dc::SetRop2(rop);
}

int WmfRecordingDc::SetBkMode(int mode)
{
    Add(meta::kSetBkMode, {Clamp16(mode), 0});
    return Dc::SetBkMode(mode);
}

DcColour WmfRecordingDc::SetBkColour(DcColour colour)
{
    std::vector<std::uint8_t> payload;
    AppendLE32(payload, colour & 0xFFFFFF);
    Add(meta::kSetBkColor, payload);
    return Dc::SetBkColour(colour);
}

DcColour WmfRecordingDc::SetTextColour(DcColour colour)
{
    std::vector<std::uint8_t> payload;
    AppendLE32(payload, colour & 0xFFFFFF);
    Add(meta::kSetTextColor, payload);
    return Dc::SetTextColour(colour);
}

DcPoint WmfRecordingDc::MoveTo(int x, int y)
{
    Add(meta::kMoveTo, {Clamp16(y), Clamp16(x)});
    return Dc::MoveTo(x, y);
}

void WmfRecordingDc::LineTo(int x, int y)
{
    Add(meta::kLineTo, {Clamp16(y), Clamp16(x)});
    // The base class LineTo is not called, so the current position is moved here.
    SetPosition({x, y});
}

void WmfRecordingDc::Rectangle(int left, int top, int right, int bottom)
{
    Add(meta::kRectangle, {Clamp16(bottom), Clamp16(right), Clamp16(top), Clamp16(left)});
}

void WmfRecordingDc::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    Add(meta::kRoundRect, {Clamp16(cornerHeight), Clamp16(cornerWidth), Clamp16(bottom), Clamp16(right),
                           Clamp16(top), Clamp16(left)});
}

void WmfRecordingDc::Ellipse(int left, int top, int right, int bottom)
{
    Add(meta::kEllipse, {Clamp16(bottom), Clamp16(right), Clamp16(top), Clamp16(left)});
}

void WmfRecordingDc::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    Add(meta::kArc, {Clamp16(endY), Clamp16(endX), Clamp16(startY), Clamp16(startX), Clamp16(bottom),
                     Clamp16(right), Clamp16(top), Clamp16(left)});
}

void WmfRecordingDc::AddPoints(std::uint16_t function, const DcPoint* points, int count)
{
    if (!points || count < 1)
        return;
    // The count is stored in 16 bits; points beyond the first 32767 are left out.
    count = std::min(count, 0x7FFF);
    std::vector<std::uint8_t> payload;
    AppendLE16(payload, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(points[i].x)));
        AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(points[i].y)));
    }
    Add(function, payload);
}

void WmfRecordingDc::Polygon(const DcPoint* points, int count) { AddPoints(meta::kPolygon, points, count); }

void WmfRecordingDc::Polyline(const DcPoint* points, int count) { AddPoints(meta::kPolyline, points, count); }

void WmfRecordingDc::SetPixel(int x, int y, DcColour colour)
{
    std::vector<std::uint8_t> payload;
    AppendLE32(payload, colour & 0xFFFFFF);
    AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(y)));
    AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(x)));
    Add(meta::kSetPixel, payload);
}

// Fills by recording a Rectangle with a null pen, so no outline is drawn. The pen is put back
// afterwards, and both changes go through ReplaceObject and add records of their own.
void WmfRecordingDc::PatBlt(int x, int y, int width, int height)
{
    const DcPen pen = GetPen();
    SelectPen({kPenNull, 1, 0});
    // With a null pen Windows fills a rectangle one pixel short at the right and bottom, so both
    // edges move out by 1: a 5 by 5 block at (10, 10) is recorded as (10, 10, 16, 16).
    Rectangle(x, y, x + width + 1, y + height + 1);
    SelectPen(pen);
}

void WmfRecordingDc::TextOut(int x, int y, std::string_view text)
{
    if (text.empty())
        return;
    const std::size_t count = std::min<std::size_t>(text.size(), 0x7FFF);
    std::vector<std::uint8_t> payload;
    AppendLE16(payload, static_cast<std::uint16_t>(count));
    payload.insert(payload.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count));
    // The zero byte puts y on a whole word; it is not part of the stored count.
    if (count % 2)
        payload.push_back(0);
    AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(y)));
    AppendLE16(payload, static_cast<std::uint16_t>(Clamp16(x)));
    Add(meta::kTextOut, payload);
}

// Handles.

std::uint32_t KeepWinMetafile(std::shared_ptr<const WinMetafile> picture)
{
    return PictureHandles<WinMetafile>::Keep(std::move(picture));
}

std::shared_ptr<const WinMetafile> WinMetafileOf(std::uint32_t handle)
{
    return PictureHandles<WinMetafile>::Of(handle);
}

void DeleteWinMetafile(std::uint32_t handle) { PictureHandles<WinMetafile>::Delete(handle); }

}  // namespace platform
