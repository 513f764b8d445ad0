/*
 * Reads, plays back and records enhanced metafiles. FromBytes walks the record chain once and
 * notes for each record whether its fields fit, and EmfPlayer relies on that note when it reads
 * fields at fixed offsets. The player keeps the picture's logical state, such as mapping,
 * transform and selected objects, and turns coordinates into positions on the target before it
 * draws. In the other direction, EmfRecordingDc turns drawing calls into records that EmfBuilder
 * collects; Close adds the header and end record and passes the bytes through FromBytes again.
 * Finished pictures can also be kept under numeric handles.
 */
#include "platform/EnhMetafile.h"

#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

// In a select record this bit marks the rest of the number as a stock object and not a slot of the
// picture's table: 0x80000007 selects the black pen.
constexpr std::uint32_t kStockFlag = 0x80000000;
constexpr std::uint32_t kStockWhiteBrush = 0;
constexpr std::uint32_t kStockBlackBrush = 4;
constexpr std::uint32_t kStockNullBrush = 5;
constexpr std::uint32_t kWhitePenStock = 6;
constexpr std::uint32_t kBlackPenStock = 7;
constexpr std::uint32_t kNullPen = 8;
constexpr std::uint32_t kDefaultGuiFont = 17;

constexpr int kMmText = 1;
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;

// These values share bits: centre (6) contains right (2), and baseline (24) contains the bottom
// bit (8). DrawText therefore compares the masked value with the whole constant before it takes
// the lesser case.
constexpr int kTaRight = 2;
constexpr int kTaCenter = 6;
constexpr int kTaBaseline = 24;

// Five 32-bit numbers, eight single bytes and 32 two-byte characters of the face name: 20 + 8 + 64
// = 92.
constexpr std::size_t kLogFontWSize = 92;
// The fixed part of a text record, counted from the record's start. The string comes after it, so
// a smaller string offset would point into the fields.
constexpr std::size_t kTextRecordSize = 76;

std::int32_t I32(const std::uint8_t* at) { return ReadLE32Signed(at); }
std::uint32_t U32(const std::uint8_t* at) { return ReadLE32(at); }
// The cast brings back the sign: 0xFFFF is -1 here, not 65535.
std::int16_t I16(const std::uint8_t* at) { return static_cast<std::int16_t>(ReadLE16(at)); }

float F32(const std::uint8_t* at)
{
    const std::uint32_t bits = ReadLE32(at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // An infinity or NaN becomes 0, since in the world transform it would spread to the points
    // drawn later and could not be rounded to a pixel.
    return std::isfinite(value) ? value : 0.0f;
}

bool Fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

// Whether the fields a record type carries fit inside the record.
bool FieldsFit(std::uint32_t type, const std::uint8_t* r, std::uint32_t size)
{
    // Tests a record made of a fixed part and a counted array. The space left is divided, not the
    // count multiplied, so a huge count cannot wrap round: a polygon record of 60 bytes has room
    // for (60 - 28) / 8 = 4 points.
    auto countFits = [&](std::uint32_t fixed, std::uint32_t countAt, std::uint32_t each) {
        if (size < fixed)
            return false;
        return U32(r + countAt) <= (size - fixed) / each;
    };
    switch (type) {
    case emr::kPolyBezier:
    case emr::kPolygon:
    case emr::kPolyline:
    case 5:
    case 6:
        return countFits(28, 24, 8);
    case 85:
    case emr::kPolygon16:
    case emr::kPolyline16:
    case 88:
    case 89:
        return countFits(28, 24, 4);
    case emr::kPolyDraw:
        // Nine bytes a point: eight for the coordinates and one in the array of type bytes behind
        // them.
        return countFits(28, 24, 9);
    case emr::kSetWindowExtEx:
    case emr::kSetWindowOrgEx:
    case emr::kSetViewportExtEx:
    case emr::kSetViewportOrgEx:
    case emr::kSetBrushOrgEx:
    case emr::kMoveToEx:
    case emr::kLineTo:
        return size >= 16;
    case emr::kSetPixelV:
        return size >= 20;
    case emr::kSetMapMode:
    case emr::kSetBkMode:
    case emr::kSetPolyFillMode:
    case emr::kSetRop2:
    case emr::kSetStretchBltMode:
    case emr::kSetTextAlign:
    case emr::kSetTextColor:
    case emr::kSetBkColor:
    case emr::kRestoreDc:
    case emr::kSelectObject:
    case emr::kDeleteObject:
    case emr::kSetArcDirection:
    case emr::kSetMiterLimit:
        return size >= 12;
    case emr::kScaleViewportExtEx:
    case emr::kScaleWindowExtEx:
    case emr::kExtFloodFill:
    case emr::kEllipse:
    case emr::kRectangle:
    case emr::kCreateBrushIndirect:
    case 29:
    case 30:
        return size >= 24;
    case emr::kSetWorldTransform:
        return size >= 32;
    case emr::kModifyWorldTransform:
        return size >= 36;
    case emr::kCreatePen:
    case emr::kAngleArc:
        return size >= 28;
    case emr::kRoundRect:
        return size >= 32;
    case emr::kArc:
    case emr::kChord:
    case emr::kPie:
    case emr::kArcTo:
        return size >= 40;
    case emr::kExtCreatePen:
        return countFits(52, 48, 4);
    case emr::kGdiComment:
        return countFits(12, 8, 1);
    case emr::kExtCreateFontIndirectW:
        return size >= 12 + kLogFontWSize;
    case emr::kExtTextOutA:
    case emr::kExtTextOutW: {
        if (size < kTextRecordSize)
            return false;
        // Worked out in 64 bits, because 0x80000000 wide characters times 2 would be 0 in 32 bits
        // and pass the test.
        const std::uint64_t chars = U32(r + 44);
        const std::uint64_t offset = U32(r + 48);
        const std::uint64_t width = type == emr::kExtTextOutW ? 2 : 1;
        return offset >= kTextRecordSize && offset + chars * width <= size;
    }
    default:
        // Other types need only their type and size, the 8 bytes that lead to the next record.
        return size >= 8;
    }
}

}  // namespace

// Checks the structure before a picture is handed out: signature, byte count, chain of records,
// end record and description. A null result means that one of these failed, with the reason in
// *why if the caller gave one. A single record with misfitting fields does not fail the picture.
std::shared_ptr<const EnhMetafile> EnhMetafile::FromBytes(const std::uint8_t* bytes, std::size_t size, std::string* why)
{
    if (!bytes || size < kEmfMinimumHeader) {
        Fail(why, "shorter than the header");
        return nullptr;
    }
    if (U32(bytes) != emr::kHeader || U32(bytes + 40) != kEmfSignature) {
        Fail(why, "no enhanced-metafile header");
        return nullptr;
    }
    const std::uint32_t declared = U32(bytes + 48);
    if (declared < kEmfMinimumHeader || declared > size) {
        Fail(why, "byte count outside the data");
        return nullptr;
    }
    std::shared_ptr<EnhMetafile> picture(new EnhMetafile);
    // Only the declared bytes are copied, so data behind them is dropped and SaveToFile does not
    // write it back. The picture no longer needs the caller's buffer.
    picture->m_bytes.assign(bytes, bytes + declared);
    const std::uint8_t* b = picture->m_bytes.data();
    EmfHeader& h = picture->m_header;
    h.bounds = {I32(b + 8), I32(b + 12), I32(b + 16), I32(b + 20)};
    h.frame = {I32(b + 24), I32(b + 28), I32(b + 32), I32(b + 36)};
    h.version = U32(b + 44);
    h.bytes = declared;
    h.records = U32(b + 52);
    h.handles = ReadLE16(b + 56);
    h.descriptionChars = U32(b + 60);
    h.descriptionOffset = U32(b + 64);
    h.deviceWidth = I32(b + 72);
    h.deviceHeight = I32(b + 76);
    h.millimetresWidth = I32(b + 80);
    h.millimetresHeight = I32(b + 84);

    // Follows the sizes from record to record and stops at the first end-of-file record. Bytes
    // between that record and the declared end stay in the copy but get no entry in the record
    // list.
    bool ended = false;
    std::uint32_t at = 0;
    while (at < declared && !ended) {
        if (declared - at < 8) {
            Fail(why, "record header past the end");
            return nullptr;
        }
        const std::uint32_t type = U32(b + at);
        const std::uint32_t recordSize = U32(b + at + 4);
        // A size of 8 or more makes the walk move forward, where 0 would loop forever. Comparing
        // with the space left avoids an overflowing sum: at 180 of 200 bytes, a size of 24 is more
        // than the 20 left.
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > declared - at) {
            Fail(why, "record size outside the data");
            return nullptr;
        }
        // The header's fields were read at fixed offsets before its own size was known, so the
        // size has to cover them.
        if (at == 0 && (type != emr::kHeader || recordSize < kEmfMinimumHeader)) {
            Fail(why, "header record too short");
            return nullptr;
        }
        // Fields that do not fit are only marked. Play skips such a record and the rest of the
        // picture is still drawn.
        EmfRecord record{type, at, recordSize, FieldsFit(type, b + at, recordSize)};
        picture->m_records.push_back(record);
        ended = type == emr::kEof;
        at += recordSize;
    }
    if (!ended) {
        Fail(why, "no end-of-file record");
        return nullptr;
    }
    const std::uint32_t headerSize = picture->m_records.front().size;
    if (h.descriptionChars != 0) {
        // The text has to lie inside the header record and behind the fixed fields. With a header
        // of 128 bytes, 10 characters at offset 108 end at 108 + 20 = 128 and just fit. The sum is
        // 64 bits wide so that a large count cannot wrap.
        const std::uint64_t end = static_cast<std::uint64_t>(h.descriptionOffset) + 2ull * h.descriptionChars;
        if (h.descriptionOffset < kEmfMinimumHeader || end > headerSize) {
            Fail(why, "description outside the header");
            return nullptr;
        }
    }
    return picture;
}

std::shared_ptr<const EnhMetafile> EnhMetafile::FromFile(const std::string& path, std::string* why)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes)) {
        Fail(why, "cannot read the file");
        return nullptr;
    }
    // An empty file arrives as size 0 and is refused as shorter than the header.
    return FromBytes(bytes.data(), bytes.size(), why);
}

// Turns the 16-bit text into one byte a character: codes up to 0xFF keep their value and higher
// ones become '?'. Zeros inside the text are kept, so the result may hold several parts. FromBytes
// has already checked the range read here.
std::string EnhMetafile::Description() const
{
    std::string text;
    const std::uint8_t* at = m_bytes.data() + m_header.descriptionOffset;
    for (std::uint32_t i = 0; i < m_header.descriptionChars; ++i) {
        const std::uint16_t unit = ReadLE16(at + 2 * i);
        text += unit > 0xFF ? '?' : static_cast<char>(unit);
    }
    return text;
}

bool EnhMetafile::SaveToFile(const std::string& path) const
{
    ReplacementFile file;
    if (!file.CreateForPosixPath(path))
        return false;
    std::fwrite(m_bytes.data(), 1, m_bytes.size(), file.Stream());
    return file.Commit();
}

// Playback.

EmfPlayer::EmfPlayer(Dc& dc, const EnhMetafile& picture, const DcRect& target)
    : m_dc(dc), m_picture(picture), m_target(target)
{
    const EmfHeader& h = picture.Header();
    // The header gives the reference device in pixels and in millimetres, and their quotient is
    // its density: 1920 pixels over 508 mm are 3.78 a millimetre. If a size is missing or
    // negative, 96 dpi is assumed.
    const double pxPerMmX =
        h.millimetresWidth > 0 && h.deviceWidth > 0 ? double(h.deviceWidth) / h.millimetresWidth : 96 / 25.4;
    const double pxPerMmY =
        h.millimetresHeight > 0 && h.deviceHeight > 0 ? double(h.deviceHeight) / h.millimetresHeight : 96 / 25.4;
    // The frame is in hundredths of a millimetre, hence the 0.01. Taking the smaller side here and
    // the absolute width below accepts a frame with its sides swapped.
    m_frameX = std::min(h.frame.left, h.frame.right) * 0.01 * pxPerMmX;
    m_frameY = std::min(h.frame.top, h.frame.bottom) * 0.01 * pxPerMmY;
    const double frameWidth = std::abs(double(h.frame.right) - h.frame.left) * 0.01 * pxPerMmX;
    const double frameHeight = std::abs(double(h.frame.bottom) - h.frame.top) * 0.01 * pxPerMmY;
    // Stretches the frame to the target: a frame of 2540 is 25.4 mm or 96 pixels at 96 dpi, so a
    // target 192 wide gives a scale of 2. An empty frame is drawn unscaled.
    m_scaleX = frameWidth > 0 ? (double(target.right) - target.left) / frameWidth : 1.0;
    m_scaleY = frameHeight > 0 ? (double(target.bottom) - target.top) / frameHeight : 1.0;
    // The header's handle count includes slot 0, so objects made by the picture use slots 1 up to
    // the count less one.
    m_objects.resize(h.handles);
}

// Hands the records to the callback in file order until it returns false, and returns whether the
// end was reached. The target's pen, brush, font, modes, colours and position are read before and
// put back after, also on an early stop. The callback draws a record by calling Play, as PlayAll
// does.
bool EmfPlayer::Enumerate(const Callback& callback)
{
    const DcPen pen = m_dc.GetPen();
    const DcBrush brush = m_dc.GetBrush();
    const LogFont font = m_dc.GetFont();
    const int rop = m_dc.GetRop2();
    const int bkMode = m_dc.GetBkMode();
    const DcColour bk = m_dc.GetBkColour();
    const DcColour text = m_dc.GetTextColour();
    const DcPoint position = m_dc.CurrentPosition();
    // Mapping, transform and alignment start from their defaults, so an earlier run leaves no
    // trace in them. Pen, brush and font start as the target's own, which a save and restore
    // inside the picture can then select again.
    m_state = State{};
    m_state.pen = pen;
    m_state.brush = brush;
    m_state.font = font;
    m_saved.clear();
    bool whole = true;
    for (const EmfRecord& record : m_picture.Records()) {
        if (!callback(*this, record)) {
            whole = false;
            break;
        }
    }
    m_dc.SelectPen(pen);
    m_dc.SelectBrush(brush);
    m_dc.SelectFont(font);
    m_dc.SetRop2(rop);
    m_dc.SetBkMode(bkMode);
    m_dc.SetBkColour(bk);
    m_dc.SetTextColour(text);
    m_dc.MoveTo(position.x, position.y);
    return whole;
}

void EmfPlayer::PlayAll()
{
    Enumerate([](EmfPlayer& player, const EmfRecord& record) {
        player.Play(record);
        return true;
    });
}

// Takes a logical point through three steps: the world transform, the mapping from window to
// viewport, and the move from the picture's frame to the target. In text mode with no origins set,
// a frame at 0, a scale of 2 and a target starting at 10, x = 30 lands on 10 + 30 * 2 = 70.
DcPoint EmfPlayer::ToDevice(double x, double y) const
{
    const EmfTransform& w = m_state.world;
    const double px = w.m11 * x + w.m21 * y + w.dx;
    const double py = w.m12 * x + w.m22 * y + w.dy;
    double dx = 0;
    double dy = 0;
    if (m_state.mapMode == kMmIsotropic || m_state.mapMode == kMmAnisotropic) {
        // A window 200 wide shown in a viewport 100 wide halves distances, so 50 becomes 25. Play
        // stores 1 in place of a zero extent, which keeps the divisor from being set to 0.
        dx = (px - m_state.windowOrgX) * m_state.viewportExtX / m_state.windowExtX + m_state.viewportOrgX;
        dy = (py - m_state.windowOrgY) * m_state.viewportExtY / m_state.windowExtY + m_state.viewportOrgY;
    } else if (m_state.mapMode == kMmText || m_state.mapMode < 1 || m_state.mapMode > kMmAnisotropic) {
        // Unknown map modes are treated as text mode too. That leaves 2 to 6 for the last branch,
        // the range in which its unit table has entries.
        dx = px - m_state.windowOrgX + m_state.viewportOrgX;
        dy = py - m_state.windowOrgY + m_state.viewportOrgY;
    } else {
        // The metric and English modes: fixed units with y upwards.
        static constexpr double kMmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
        const EmfHeader& h = m_picture.Header();
        const double pxPerMmX = h.millimetresWidth > 0 ? double(h.deviceWidth) / h.millimetresWidth : 96 / 25.4;
        const double pxPerMmY = h.millimetresHeight > 0 ? double(h.deviceHeight) / h.millimetresHeight : 96 / 25.4;
        // In mode 2 a unit is 0.1 mm, so 100 units are 10 mm, or about 38 pixels at 96 dpi.
        const double unit = kMmPerUnit[m_state.mapMode];
        dx = (px - m_state.windowOrgX) * unit * pxPerMmX + m_state.viewportOrgX;
        dy = -(py - m_state.windowOrgY) * unit * pxPerMmY + m_state.viewportOrgY;
    }
    const double tx = m_target.left + (dx - m_frameX) * m_scaleX;
    const double ty = m_target.top + (dy - m_frameY) * m_scaleY;
    // Limits the value before it is rounded, as a double beyond the range of int has no defined
    // conversion.
    auto clamp = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); };
    return {clamp(tx), clamp(ty)};
}

// Maps both ends of a horizontal line and measures between them. Origins cancel out, and a
// rotation in the world transform does not shorten the result.
int EmfPlayer::LengthToDevice(double length) const
{
    const DcPoint a = ToDevice(0, 0);
    const DcPoint b = ToDevice(length, 0);
    return static_cast<int>(std::lround(std::hypot(double(b.x) - a.x, double(b.y) - a.y)));
}

// The width is worked out afresh from the logical width, never from the last device width, so
// repeated calls do not add up. It has to run again when the mapping changes. A width of 0 or one
// that shrinks below a pixel is drawn 1 pixel wide.
void EmfPlayer::ApplyPen()
{
    DcPen pen = m_state.pen;
    pen.width = std::max(1, LengthToDevice(m_state.logicalPenWidth));
    m_dc.SelectPen(pen);
}

// Scales the height along the y axis, where LengthToDevice measures along x. The sign is taken off
// and put back because it has a meaning: negative asks for a character height, positive for a cell
// height. At a scale of 2, -12 becomes -24.
void EmfPlayer::ApplyFont()
{
    LogFont font = m_state.font;
    const DcPoint a = ToDevice(0, 0);
    const DcPoint b = ToDevice(0, std::abs(m_state.logicalFontHeight));
    const int height = static_cast<int>(std::lround(std::hypot(double(b.x) - a.x, double(b.y) - a.y)));
    font.height = m_state.logicalFontHeight < 0 ? -height : height;
    m_dc.SelectFont(font);
}

void EmfPlayer::SelectStock(std::uint32_t stock)
{
    switch (stock) {
    case kStockWhiteBrush:
    case 1:
    case 2:
    case 3:
    case kStockBlackBrush: {
        static constexpr DcColour kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
        // The first five stock numbers are brushes from white to black and index the table
        // directly: 2 gives 0x808080.
        m_state.brush = {kBrushSolid, kGreys[stock]};
        m_dc.SelectBrush(m_state.brush);
        break;
    }
    case kStockNullBrush:
        m_state.brush = platform::kNullBrush;
        m_dc.SelectBrush(m_state.brush);
        break;
    case kWhitePenStock:
    case kBlackPenStock:
    case kNullPen:
        m_state.pen = stock == kWhitePenStock ? kWhitePen : stock == kBlackPenStock ? kBlackPen : DcPen{kPenNull, 1, 0};
        // A logical width of 0 makes ApplyPen choose one pixel whatever the scale.
        m_state.logicalPenWidth = 0;
        ApplyPen();
        break;
    default:
        // The stock fonts in this range are all replaced by the default font. Other numbers change
        // nothing.
        if (stock >= 10 && stock <= kDefaultGuiFont) {
            m_state.font = LogFont{};
            m_state.logicalFontHeight = 0;
            m_dc.SelectFont(m_state.font);
        }
        break;
    }
}

// Copies the object into the state as well as selecting it, so a later delete of the slot does not
// change what is in use and a restore can select it again. A number outside the table or an empty
// slot leaves the selection alone.
void EmfPlayer::SelectObjectIndex(std::uint32_t index)
{
    if (index & kStockFlag) {
        SelectStock(index & ~kStockFlag);
        return;
    }
    if (index >= m_objects.size())
        return;
    const Object& object = m_objects[index];
    switch (object.kind) {
    case Object::kPen:
        m_state.pen = object.pen;
        m_state.logicalPenWidth = object.logicalPenWidth;
        ApplyPen();
        break;
    case Object::kBrush:
        m_state.brush = object.brush;
        m_dc.SelectBrush(object.brush);
        break;
    case Object::kFont:
        m_state.font = object.font;
        m_state.logicalFontHeight = object.logicalFontHeight;
        ApplyFont();
        break;
    case Object::kNone:
        break;
    }
}

void EmfPlayer::CreateObject(const std::uint8_t* r, std::uint32_t type)
{
    const std::uint32_t index = U32(r + 8);
    // Slot 0 is reserved for the metafile itself. Objects for it or for a slot beyond the header's
    // count are dropped.
    if (index == 0 || index >= m_objects.size())
        return;
    Object object;
    if (type == emr::kCreatePen) {
        object.kind = Object::kPen;
        // The low four bits hold the line style; the higher ones, for caps, joins and pen type,
        // are ignored. A style beyond the null pen becomes solid. The width of 1 is only a start
        // value, as ApplyPen sets it from the logical width.
        const int style = static_cast<int>(U32(r + 12) & 0x0F);
        object.pen = {style <= kPenNull ? style : kPenSolid, 1, U32(r + 24) & 0xFFFFFF};
        object.logicalPenWidth = std::abs(I32(r + 16));
    } else if (type == emr::kExtCreatePen) {
        object.kind = Object::kPen;
        const int style = static_cast<int>(U32(r + 28) & 0x0F);
        object.pen = {style <= kPenNull ? style : kPenSolid, 1, U32(r + 40) & 0xFFFFFF};
        // This width is unsigned in the file, so it is capped before it becomes an int and cannot
        // turn negative.
        object.logicalPenWidth = static_cast<int>(std::min<std::uint32_t>(U32(r + 32), 1u << 24));
    } else if (type == emr::kCreateBrushIndirect) {
        object.kind = Object::kBrush;
        const std::uint32_t style = U32(r + 12);
        // Style 1 draws nothing and 2 is hatched; other styles, patterns among them, are filled
        // with the plain colour.
        object.brush = {style == 1 ? kBrushNull : style == 2 ? kBrushHatched : kBrushSolid, U32(r + 16) & 0xFFFFFF};
    } else {
        object.kind = Object::kFont;
        const std::uint8_t* f = r + 12;
        // The limit keeps std::abs in ApplyFont defined, which it is not for the smallest int.
        object.logicalFontHeight = std::clamp(I32(f), -(1 << 24), 1 << 24);
        object.font.width = 0;
        // Angles are in tenths of a degree, so 3600 is a full turn. The remainder keeps its sign:
        // -3700 becomes -100.
        object.font.escapement = I32(f + 8) % 3600;
        object.font.orientation = I32(f + 12) % 3600;
        object.font.weight = std::clamp(I32(f + 16), 0, 1000);
        object.font.italic = f[20];
        object.font.underline = f[21];
        object.font.strikeOut = f[22];
        object.font.charSet = f[23];
        object.font.outPrecision = f[24];
        object.font.clipPrecision = f[25];
        object.font.quality = f[26];
        object.font.pitchAndFamily = f[27];
        // Reads at most 31 of the 32 characters, which leaves the last place in faceName for the
        // closing zero.
        for (int i = 0; i < 31; ++i) {
            const std::uint16_t unit = ReadLE16(f + 28 + 2 * i);
            if (unit == 0)
                break;
            object.font.faceName[i] = unit > 0xFF ? '?' : static_cast<char>(unit);
        }
    }
    m_objects[index] = object;
}

// Maps the points and draws them in one call, closed as a polygon or open as a polyline. Wide
// points are two 32-bit numbers, the others two 16-bit ones. The count is not tested here:
// FieldsFit has compared it with the record's size.
void EmfPlayer::DrawPoints(const std::uint8_t* points, std::uint32_t count, bool wide, bool closed)
{
    std::vector<DcPoint> device;
    device.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = points + i * (wide ? 8 : 4);
        device.push_back(wide ? ToDevice(I32(p), I32(p + 4)) : ToDevice(I16(p), I16(p + 2)));
    }
    if (device.empty())
        return;
    if (closed)
        m_dc.Polygon(device.data(), static_cast<int>(device.size()));
    else
        m_dc.Polyline(device.data(), static_cast<int>(device.size()));
}

void EmfPlayer::DrawBox(const std::uint8_t* r, std::uint32_t type)
{
    const DcPoint a = ToDevice(I32(r + 8), I32(r + 12));
    const DcPoint b = ToDevice(I32(r + 16), I32(r + 20));
    // The mapping may flip an axis, so the corners are sorted after it. In a mode with y upwards,
    // a top of 0 and a bottom of 10 could land on 100 and 90.
    const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    switch (type) {
    case emr::kEllipse:
        m_dc.Ellipse(left, top, right, bottom);
        break;
    case emr::kRectangle:
        m_dc.Rectangle(left, top, right, bottom);
        break;
    case emr::kRoundRect: {
        const int cw = LengthToDevice(I32(r + 24));
        const int ch = LengthToDevice(I32(r + 28));
        m_dc.RoundRect(left, top, right, bottom, cw, ch);
        break;
    }
    default: {
        const DcPoint s = ToDevice(I32(r + 24), I32(r + 28));
        const DcPoint e = ToDevice(I32(r + 32), I32(r + 36));
        if (type == emr::kArcTo) {
            m_dc.LineTo(s.x, s.y);
            m_dc.Arc(left, top, right, bottom, s.x, s.y, e.x, e.y);
            m_dc.MoveTo(e.x, e.y);
            return;
        }
        m_dc.Arc(left, top, right, bottom, s.x, s.y, e.x, e.y);
        // The closing lines of a chord or pie move the current position, which these shapes must
        // leave alone, so it is put back below.
        const DcPoint saved = m_dc.CurrentPosition();
        if (type == emr::kChord) {
            m_dc.MoveTo(s.x, s.y);
            m_dc.LineTo(e.x, e.y);
        } else if (type == emr::kPie) {
            const DcPoint c{(left + right) / 2, (top + bottom) / 2};
            m_dc.MoveTo(s.x, s.y);
            m_dc.LineTo(c.x, c.y);
            m_dc.LineTo(e.x, e.y);
        }
        m_dc.MoveTo(saved.x, saved.y);
        break;
    }
    }
}

void EmfPlayer::DrawText(const std::uint8_t* r, std::uint32_t size, bool wide)
{
    (void)size;
    const std::uint32_t chars = U32(r + 44);
    const std::uint8_t* at = r + U32(r + 48);
    std::string text;
    text.reserve(chars);
    for (std::uint32_t i = 0; i < chars; ++i) {
        if (wide) {
            const std::uint16_t unit = ReadLE16(at + 2 * i);
            text += unit > 0xFF ? '?' : static_cast<char>(unit);
        } else {
            text += static_cast<char>(at[i]);
        }
    }
    DcPoint p = ToDevice(I32(r + 36), I32(r + 40));
    const int align = m_state.textAlign;
    // TextOut is given the top of the text, so other vertical alignments are turned into that.
    // With an ascent of 12 and a height of 15, a reference y of 100 becomes 88 for baseline and 85
    // for bottom.
    if ((align & kTaBaseline) != 0) {
        TextMetrics metrics;
        if (m_dc.GetTextMetrics(&metrics))
            p.y -= (align & kTaBaseline) == kTaBaseline ? metrics.ascent : metrics.height;
    }
    // The start is moved left by the text's width as measured on the target. For 60 pixels of text
    // at x = 100, centred text starts at 70 and right-aligned text at 40. The characters are taken
    // as unsigned because they index the table of 256 widths.
    if ((align & kTaCenter) != 0 && !text.empty()) {
        std::vector<int> widths(256);
        if (m_dc.GetCharWidths(0, 255, widths.data())) {
            int total = 0;
            for (unsigned char c : text)
                total += widths[c];
            p.x -= (align & kTaCenter) == kTaCenter ? total / 2 : (align & kTaRight) ? total : 0;
        }
    }
    m_dc.TextOut(p.x, p.y, text);
}

// Carries out one record: it draws, or changes the state that later records are drawn with.
// Records depend on those before them, so they have to come in file order. Unhandled types are
// passed over.
void EmfPlayer::Play(const EmfRecord& record)
{
    if (!record.wellFormed)
        return;
    const std::uint8_t* r = m_picture.RecordData(record);
    // Extents end up as divisors in ToDevice and in later scaling, so a 0 is stored as 1.
    auto guardExtent = [](double v) { return v == 0 ? 1.0 : v; };
    switch (record.type) {
    case emr::kPolygon:
    case emr::kPolyline:
        DrawPoints(r + 28, U32(r + 24), true, record.type == emr::kPolygon);
        break;
    case emr::kPolygon16:
    case emr::kPolyline16:
        DrawPoints(r + 28, U32(r + 24), false, record.type == emr::kPolygon16);
        break;
    case emr::kSetWindowExtEx:
        m_state.windowExtX = guardExtent(I32(r + 8));
        m_state.windowExtY = guardExtent(I32(r + 12));
        // The pen's width is in logical units, so a new extent changes its width in pixels.
        ApplyPen();
        break;
    case emr::kSetWindowOrgEx:
        m_state.windowOrgX = I32(r + 8);
        m_state.windowOrgY = I32(r + 12);
        break;
    case emr::kSetViewportExtEx:
        m_state.viewportExtX = guardExtent(I32(r + 8));
        m_state.viewportExtY = guardExtent(I32(r + 12));
        ApplyPen();
        break;
    case emr::kSetViewportOrgEx:
        m_state.viewportOrgX = I32(r + 8);
        m_state.viewportOrgY = I32(r + 12);
        break;
    case emr::kScaleViewportExtEx:
    case emr::kScaleWindowExtEx: {
        const double nx = I32(r + 8), dx = guardExtent(I32(r + 12)), ny = I32(r + 16), dy = guardExtent(I32(r + 20));
        // References let one calculation serve both records: an extent of 100 scaled by 3 / 2
        // becomes 150.
        double& ex = record.type == emr::kScaleViewportExtEx ? m_state.viewportExtX : m_state.windowExtX;
        double& ey = record.type == emr::kScaleViewportExtEx ? m_state.viewportExtY : m_state.windowExtY;
        ex = guardExtent(ex * nx / dx);
        ey = guardExtent(ey * ny / dy);
        break;
    }
    case emr::kSetPixelV: {
        const DcPoint p = ToDevice(I32(r + 8), I32(r + 12));
        m_dc.SetPixel(p.x, p.y, U32(r + 16) & 0xFFFFFF);
        break;
    }
    case emr::kSetMapMode:
        m_state.mapMode = I32(r + 8);
        break;
    case emr::kSetBkMode:
        m_dc.SetBkMode(I32(r + 8));
        break;
    case emr::kSetRop2:
        m_dc.SetRop2(I32(r + 8));
        break;
    case emr::kSetTextAlign:
        m_state.textAlign = I32(r + 8);
        break;
    case emr::kSetTextColor:
        m_dc.SetTextColour(U32(r + 8) & 0xFFFFFF);
        break;
    case emr::kSetBkColor:
        m_dc.SetBkColour(U32(r + 8) & 0xFFFFFF);
        break;
    case emr::kMoveToEx: {
        const DcPoint p = ToDevice(I32(r + 8), I32(r + 12));
        m_dc.MoveTo(p.x, p.y);
        break;
    }
    case emr::kLineTo: {
        const DcPoint p = ToDevice(I32(r + 8), I32(r + 12));
        m_dc.LineTo(p.x, p.y);
        break;
    }
    case emr::kSaveDc:
        // The limit bounds the memory that a picture full of saves can take. The position is
        // fetched from the target because the state does not follow it while drawing.
        if (m_saved.size() < 1024) {
            m_state.position = m_dc.CurrentPosition();
            m_saved.push_back(m_state);
        }
        break;
    case emr::kRestoreDc: {
        const int relative = I32(r + 8);
        // Only negative numbers count, -1 being the latest save. Zero, positive numbers and those
        // reaching below the first save are ignored. The negation is done in 64 bits, as the
        // smallest 32-bit number has no positive partner.
        if (relative >= 0 || static_cast<std::size_t>(-static_cast<std::int64_t>(relative)) > m_saved.size())
            break;
        // Drops the newer saves and keeps the wanted one on top: with 3 saved and -2 asked for, 2
        // remain, the second is taken and 1 is left.
        m_saved.resize(m_saved.size() + relative + 1);
        m_state = m_saved.back();
        m_saved.pop_back();
        // Replacing the state does not touch the target, so its pen, brush, font and position are
        // set again from the restored copy.
        ApplyPen();
        m_dc.SelectBrush(m_state.brush);
        ApplyFont();
        m_dc.MoveTo(m_state.position.x, m_state.position.y);
        break;
    }
    case emr::kSetWorldTransform:
    case emr::kModifyWorldTransform: {
        const EmfTransform t{F32(r + 8), F32(r + 12), F32(r + 16), F32(r + 20), F32(r + 24), F32(r + 28)};
        // A plain set is handled as mode 4, which replaces the transform.
        const std::uint32_t mode = record.type == emr::kSetWorldTransform ? 4 : U32(r + 32);
        EmfTransform& w = m_state.world;
        if (mode == 1) {
            w = EmfTransform{};
        } else if (mode == 2 || mode == 3) {
            // Left multiplies t × w; right multiplies w × t.
            const EmfTransform& a = mode == 2 ? t : w;
            const EmfTransform& b = mode == 2 ? w : t;
            // The order matters: with a present scale of 2 and a new shift of 10, mode 2 shifts
            // first and gives 20, while mode 3 gives 10. One of the operands is w itself, so the
            // result is built in full before it is assigned.
            w = {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,
                 a.m21 * b.m11 + a.m22 * b.m21, a.m21 * b.m12 + a.m22 * b.m22,
                 a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
        } else if (mode == 4) {
            w = t;
        }
        ApplyPen();
        break;
    }
    case emr::kSelectObject:
        SelectObjectIndex(U32(r + 8));
        break;
    case emr::kCreatePen:
    case emr::kExtCreatePen:
    case emr::kCreateBrushIndirect:
    case emr::kExtCreateFontIndirectW:
        CreateObject(r, record.type);
        break;
    case emr::kDeleteObject: {
        const std::uint32_t index = U32(r + 8);
        // Only the table's entry is emptied; a selected object stays in use through the copy in
        // the state.
        if (index < m_objects.size())
            m_objects[index] = Object{};
        break;
    }
    case emr::kAngleArc: {
        const double cx = I32(r + 8), cy = I32(r + 12), radius = U32(r + 16);
        const double start = F32(r + 20), sweep = std::clamp<double>(F32(r + 24), -3600.0, 3600.0);
        // One step for about 5 degrees: a sweep of 90 gives 19 steps. The sweep is limited to ten
        // turns, hence to 721 steps. The first LineTo of the loop also joins the current position
        // to the start of the arc.
        const int steps = std::max(2, static_cast<int>(std::abs(sweep) / 5) + 1);
        for (int i = 0; i <= steps; ++i) {
            const double angle = (start + sweep * i / steps) * M_PI / 180;
            // The sine is subtracted because angles run anticlockwise while y grows downwards.
            const DcPoint p = ToDevice(cx + radius * std::cos(angle), cy - radius * std::sin(angle));
            m_dc.LineTo(p.x, p.y);
        }
        break;
    }
    case emr::kEllipse:
    case emr::kRectangle:
    case emr::kRoundRect:
    case emr::kArc:
    case emr::kChord:
    case emr::kPie:
    case emr::kArcTo:
        DrawBox(r, record.type);
        break;
    case emr::kPolyDraw: {
        const std::uint32_t count = U32(r + 24);
        // The type bytes stand in an array of their own behind the last point.
        const std::uint8_t* types = r + 28 + 8 * count;
        DcPoint figureStart = m_dc.CurrentPosition();
        for (std::uint32_t i = 0; i < count; ++i) {
            const DcPoint p = ToDevice(I32(r + 28 + 8 * i), I32(r + 32 + 8 * i));
            // A move starts a new figure and its point is remembered, so that the close bit can
            // draw back to it. A type of 3 draws a line to the point and then closes the figure.
            if ((types[i] & 0x06) == 0x06) {
                m_dc.MoveTo(p.x, p.y);
                figureStart = p;
            } else {
                m_dc.LineTo(p.x, p.y);
            }
            if (types[i] & 0x01)
                m_dc.LineTo(figureStart.x, figureStart.y);
        }
        break;
    }
    case emr::kExtTextOutA:
    case emr::kExtTextOutW:
        DrawText(r, record.size, record.type == emr::kExtTextOutW);
        break;
    default:
        break;
    }
}

// Recording.

namespace {

// Gives the bit pattern and not the rounded value: 1.0f becomes 0x3F800000.
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The recorder uses one fixed slot for each kind of object again and again. Slot 0 is reserved, so
// the header counts four handles.
constexpr std::uint32_t kPenSlot = 1;
constexpr std::uint32_t kBrushSlot = 2;
constexpr std::uint32_t kFontSlot = 3;
constexpr std::uint16_t kRecordedHandles = 4;

}  // namespace

EmfBuilder::EmfBuilder() = default;

// Writes type, size and payload, filled with zeros to a multiple of four as FromBytes demands. The
// size counts the 8 bytes in front: a payload of 5 is padded to 8 and gives a record of 16.
void EmfBuilder::Add(std::uint32_t type, const std::vector<std::uint8_t>& payload)
{
    const std::size_t padded = (payload.size() + 3) / 4 * 4;
    AppendLE32(m_records, type);
    AppendLE32(m_records, static_cast<std::uint32_t>(8 + padded));
    m_records.insert(m_records.end(), payload.begin(), payload.end());
    m_records.resize(m_records.size() + padded - payload.size(), 0);
    ++m_count;
}

void EmfBuilder::Add(std::uint32_t type, std::initializer_list<std::int32_t> fields)
{
    std::vector<std::uint8_t> payload;
    for (std::int32_t field : fields)
        AppendLE32(payload, static_cast<std::uint32_t>(field));
    Add(type, payload);
}

void EmfBuilder::Cover(const DcRect& area)
{
    // The first area is taken as it is. Merging it with the empty rectangle would stretch the
    // bounds to the origin.
    if (!m_hasBounds) {
        m_bounds = area;
        m_hasBounds = true;
        return;
    }
    m_bounds.left = std::min(m_bounds.left, area.left);
    m_bounds.top = std::min(m_bounds.top, area.top);
    m_bounds.right = std::max(m_bounds.right, area.right);
    m_bounds.bottom = std::max(m_bounds.bottom, area.bottom);
}

// Builds the complete file from the records collected so far and leaves the builder unchanged. The
// frame is taken from frameHundredths if given, else from the frame in pixels, and if that is
// empty from the bounds of what was drawn.
std::vector<std::uint8_t> EmfBuilder::Finish(const std::string& description, DcRect frame, int dpi,
                                             std::uint16_t handles, const DcRect* frameHundredths) const
{
    if (dpi <= 0)
        dpi = 96;
    // Two bytes a character, rounded up to a multiple of four: 5 characters take 10 bytes and
    // occupy 12.
    const std::size_t descriptionBytes = (description.size() * 2 + 3) / 4 * 4;
    const std::uint32_t headerSize = static_cast<std::uint32_t>(kEmfWrittenHeader + descriptionBytes);
    // The 20 is the size of the end record written last.
    const std::uint32_t total = headerSize + static_cast<std::uint32_t>(m_records.size()) + 20;
    if (frame == DcRect{} && m_hasBounds)
        frame = m_bounds;
    // There are 2540 hundredths of a millimetre in an inch, so 96 pixels at 96 dpi become 2540.
    auto hundredths = [dpi](int pixels) { return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / dpi)); };
    std::vector<std::uint8_t> out;
    out.reserve(total);
    AppendLE32(out, emr::kHeader);
    AppendLE32(out, headerSize);
    const DcRect bounds = m_hasBounds ? m_bounds : DcRect{};
    for (std::int32_t v : {bounds.left, bounds.top, bounds.right, bounds.bottom})
        AppendLE32(out, static_cast<std::uint32_t>(v));
    const DcRect written = frameHundredths ? *frameHundredths
                                           : DcRect{hundredths(frame.left), hundredths(frame.top),
                                                    hundredths(frame.right), hundredths(frame.bottom)};
    for (std::int32_t v : {written.left, written.top, written.right, written.bottom})
        AppendLE32(out, static_cast<std::uint32_t>(v));
    AppendLE32(out, kEmfSignature);
    AppendLE32(out, 0x10000);
    AppendLE32(out, total);
    // The builder counts only added records; the header and the end record make two more.
    AppendLE32(out, m_count + 2);
    AppendLE16(out, handles);
    AppendLE16(out, 0);
    AppendLE32(out, static_cast<std::uint32_t>(description.size()));
    AppendLE32(out, description.empty() ? 0 : static_cast<std::uint32_t>(kEmfWrittenHeader));
    AppendLE32(out, 0);  // palette entries
    // A notional reference screen of 20 by 15 inches at the resolution.
    AppendLE32(out, static_cast<std::uint32_t>(dpi * 20));
    AppendLE32(out, static_cast<std::uint32_t>(dpi * 15));
    // Twenty and fifteen inches in millimetres. EmfPlayer divides the pixels by these and gets the
    // resolution back: 1920 / 508 * 25.4 = 96. The same sizes follow below in micrometres.
    AppendLE32(out, 508);
    AppendLE32(out, 381);
    AppendLE32(out, 0);  // pixel format size
    AppendLE32(out, 0);  // pixel format offset
    AppendLE32(out, 0);  // no OpenGL
    AppendLE32(out, 508000);
    AppendLE32(out, 381000);
    // Going through an unsigned byte keeps characters above 127 from turning into 0xFFxx.
    for (char c : description)
        AppendLE16(out, static_cast<std::uint8_t>(c));
    out.resize(headerSize, 0);
    out.insert(out.end(), m_records.begin(), m_records.end());
    AppendLE32(out, emr::kEof);
    AppendLE32(out, 20);
    // The end record holds no palette: a count of 0, an offset, and the record's size once more,
    // so that it can be found from the end of the file.
    AppendLE32(out, 0);
    AppendLE32(out, 16);
    AppendLE32(out, 20);
    return out;
}

EmfRecordingDc::EmfRecordingDc(std::string description, int dpi)
    : MetafileRecordingDc(dpi), m_description(std::move(description)), m_dpi(dpi)
{
}

// Adds an area to the picture's bounds, in whatever order its corners come. The window origin is
// taken off, so with an origin of 100 an x of 130 counts as 30. A new origin affects only the
// areas covered after it.
void EmfRecordingDc::Cover(int left, int top, int right, int bottom)
{
    m_builder.Cover({std::min(left, right) - m_windowX, std::min(top, bottom) - m_windowY,
                     std::max(left, right) - m_windowX, std::max(top, bottom) - m_windowY});
}

void EmfRecordingDc::SetWindowOrg(int x, int y)
{
    m_windowX = x;
    m_windowY = y;
    m_builder.Add(emr::kSetWindowOrgEx, {x, y});
}

void EmfRecordingDc::SetWindowExt(int width, int height)
{
    m_windowWidth = width;
    m_windowHeight = height;
    m_builder.Add(emr::kSetWindowExtEx, {width, height});
}

// Ends the recording and gives the picture once; later calls return null. The window's extent
// becomes the frame if both sides are above 0, otherwise an empty frame makes Finish use the
// bounds.
std::shared_ptr<const EnhMetafile> EmfRecordingDc::Close()
{
    if (m_closed)
        return nullptr;
    m_closed = true;
    const DcRect frame = m_windowWidth > 0 && m_windowHeight > 0 ? DcRect{0, 0, m_windowWidth, m_windowHeight} : DcRect{};
    const std::vector<std::uint8_t> bytes = m_builder.Finish(m_description, frame, m_dpi, kRecordedHandles);
    return EnhMetafile::FromBytes(bytes.data(), bytes.size());
}

// Puts a new object into a slot that is already in use. A stock object is selected first because a
// selected object must not be deleted; then the slot is emptied, filled and selected. The payload
// comes without the slot number, which is put in front here.
void EmfRecordingDc::ReplaceObject(std::uint32_t slot, std::uint32_t stock, std::uint32_t type,
                                   const std::vector<std::uint8_t>& payload)
{
    m_builder.Add(emr::kSelectObject, {static_cast<std::int32_t>(kStockFlag | stock)});
    m_builder.Add(emr::kDeleteObject, {static_cast<std::int32_t>(slot)});
    std::vector<std::uint8_t> create;
    AppendLE32(create, slot);
    create.insert(create.end(), payload.begin(), payload.end());
    m_builder.Add(type, create);
    m_builder.Add(emr::kSelectObject, {static_cast<std::int32_t>(slot)});
}

DcPen EmfRecordingDc::SelectPen(const DcPen& pen)
{
    std::vector<std::uint8_t> logPen;
    AppendLE32(logPen, static_cast<std::uint32_t>(pen.style));
    AppendLE32(logPen, static_cast<std::uint32_t>(pen.width));
    // The pen's width is stored as a point, and only its x part carries the width.
    AppendLE32(logPen, 0);
    AppendLE32(logPen, pen.colour & 0xFFFFFF);
    ReplaceObject(kPenSlot, kBlackPenStock, emr::kCreatePen, logPen);
    return Dc::SelectPen(pen);
}

DcBrush EmfRecordingDc::SelectBrush(const DcBrush& brush)
{
    std::vector<std::uint8_t> logBrush;
    AppendLE32(logBrush, static_cast<std::uint32_t>(brush.style));
    AppendLE32(logBrush, brush.colour & 0xFFFFFF);
    AppendLE32(logBrush, brush.style == kBrushHatched ? 5 : 0);  // diagonal cross
    ReplaceObject(kBrushSlot, kStockWhiteBrush, emr::kCreateBrushIndirect, logBrush);
    return Dc::SelectBrush(brush);
}

LogFont EmfRecordingDc::SelectFont(const LogFont& font)
{
    std::vector<std::uint8_t> logFont;
    for (std::int32_t v : {font.height, font.width, font.escapement, font.orientation, font.weight})
        AppendLE32(logFont, static_cast<std::uint32_t>(v));
    for (std::uint8_t v : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                           font.clipPrecision, font.quality, font.pitchAndFamily})
        logFont.push_back(v);
    // Writes 32 characters with the last one zero, which completes the 92 bytes that FieldsFit
    // expects of a font.
    for (int i = 0; i < 32; ++i)
        AppendLE16(logFont, static_cast<std::uint8_t>(i < 31 ? font.faceName[i] : 0));
    ReplaceObject(kFontSlot, kDefaultGuiFont, emr::kExtCreateFontIndirectW, logFont);
    return MetafileRecordingDc::SelectFont(font);
}

int EmfRecordingDc::SetRop2(int rop)
{
    m_builder.Add(emr::kSetRop2, {rop});
    return Dc::SetRop2(rop);
}

int EmfRecordingDc::SetBkMode(int mode)
{
    m_builder.Add(emr::kSetBkMode, {mode});
    return Dc::SetBkMode(mode);
}

DcColour EmfRecordingDc::SetBkColour(DcColour colour)
{
    m_builder.Add(emr::kSetBkColor, {static_cast<std::int32_t>(colour & 0xFFFFFF)});
    return Dc::SetBkColour(colour);
}

DcColour EmfRecordingDc::SetTextColour(DcColour colour)
{
    m_builder.Add(emr::kSetTextColor, {static_cast<std::int32_t>(colour & 0xFFFFFF)});
    return Dc::SetTextColour(colour);
}

DcPoint EmfRecordingDc::MoveTo(int x, int y)
{
    m_builder.Add(emr::kMoveToEx, {x, y});
    return Dc::MoveTo(x, y);
}

void EmfRecordingDc::LineTo(int x, int y)
{
    const DcPoint from = CurrentPosition();
    Cover(from.x, from.y, x, y);
    m_builder.Add(emr::kLineTo, {x, y});
    // Calling MoveTo here would add a move record for a position the line has already reached.
    SetPosition({x, y});
}

void EmfRecordingDc::Rectangle(int left, int top, int right, int bottom)
{
    Cover(left, top, right, bottom);
    m_builder.Add(emr::kRectangle, {left, top, right, bottom});
}

void EmfRecordingDc::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    Cover(left, top, right, bottom);
    m_builder.Add(emr::kRoundRect, {left, top, right, bottom, cornerWidth, cornerHeight});
}

void EmfRecordingDc::Ellipse(int left, int top, int right, int bottom)
{
    Cover(left, top, right, bottom);
    m_builder.Add(emr::kEllipse, {left, top, right, bottom});
}

void EmfRecordingDc::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    Cover(left, top, right, bottom);
    m_builder.Add(emr::kArc, {left, top, right, bottom, startX, startY, endX, endY});
}

namespace {

// Lays out bounds, count and points, so that with the 8 bytes in front the points begin at offset
// 28, where DrawPoints is told to read. The first point starts the bounds, so count has to be at
// least 1; both callers make sure of it.
std::vector<std::uint8_t> PolyPayload(const DcPoint* points, int count, DcRect* bounds)
{
    std::vector<std::uint8_t> payload;
    DcRect b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.right = std::max(b.right, points[i].x);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    for (std::int32_t v : {b.left, b.top, b.right, b.bottom})
        AppendLE32(payload, static_cast<std::uint32_t>(v));
    AppendLE32(payload, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        AppendLE32(payload, static_cast<std::uint32_t>(points[i].x));
        AppendLE32(payload, static_cast<std::uint32_t>(points[i].y));
    }
    *bounds = b;
    return payload;
}

}  // namespace

void EmfRecordingDc::Polygon(const DcPoint* points, int count)
{
    if (!points || count < 1)
        return;
    DcRect b;
    const std::vector<std::uint8_t> payload = PolyPayload(points, count, &b);
    Cover(b.left, b.top, b.right, b.bottom);
    m_builder.Add(emr::kPolygon, payload);
}

void EmfRecordingDc::Polyline(const DcPoint* points, int count)
{
    if (!points || count < 1)
        return;
    DcRect b;
    const std::vector<std::uint8_t> payload = PolyPayload(points, count, &b);
    Cover(b.left, b.top, b.right, b.bottom);
    m_builder.Add(emr::kPolyline, payload);
}

void EmfRecordingDc::SetPixel(int x, int y, DcColour colour)
{
    Cover(x, y, x, y);
    m_builder.Add(emr::kSetPixelV, {x, y, static_cast<std::int32_t>(colour & 0xFFFFFF)});
}

void EmfRecordingDc::PatBlt(int x, int y, int width, int height)
{
    // A brush fill without an outline: the rectangle under the null pen.
    Cover(x, y, x + width, y + height);
    m_builder.Add(emr::kSelectObject, {static_cast<std::int32_t>(kStockFlag | kNullPen)});
    // Without a pen the fill ends one pixel short of the right and bottom sides, so a fill of 10
    // by 10 at the origin is recorded up to 11.
    m_builder.Add(emr::kRectangle, {x, y, x + width + 1, y + height + 1});
    // The null pen was only for this rectangle, so lines recorded next use the pen's slot again.
    m_builder.Add(emr::kSelectObject, {static_cast<std::int32_t>(kPenSlot)});
}

// Records the text with its place, its bounds and the advance of each character, taken from the
// measuring context. The bounds run from the reference point over the sum of the advances and down
// by the line height.
void EmfRecordingDc::TextOut(int x, int y, std::string_view text)
{
    if (text.empty())
        return;
    const int count = static_cast<int>(text.size());
    std::vector<int> widths(256);
    Measure().GetCharWidths(0, 255, widths.data());
    TextMetrics metrics;
    Measure().GetTextMetrics(&metrics);
    int advance = 0;
    for (unsigned char c : text)
        advance += widths[c];
    const std::uint32_t stringOffset = static_cast<std::uint32_t>(kTextRecordSize);
    // The string is padded so that the advances behind it start at a multiple of four: 5
    // characters take 8 bytes, and the advances begin at 76 + 8 = 84.
    const std::uint32_t paddedText = static_cast<std::uint32_t>((text.size() + 3) / 4 * 4);
    std::vector<std::uint8_t> payload;
    for (std::int32_t v : {x, y, x + advance, y + metrics.height})
        AppendLE32(payload, static_cast<std::uint32_t>(v));
    AppendLE32(payload, 1);  // compatible graphics mode
    AppendLE32(payload, FloatBits(1.0f));
    AppendLE32(payload, FloatBits(1.0f));
    AppendLE32(payload, static_cast<std::uint32_t>(x));
    AppendLE32(payload, static_cast<std::uint32_t>(y));
    AppendLE32(payload, static_cast<std::uint32_t>(count));
    AppendLE32(payload, stringOffset);
    AppendLE32(payload, 0);  // options
    for (int i = 0; i < 4; ++i)
        AppendLE32(payload, 0);
    AppendLE32(payload, stringOffset + paddedText);
    payload.insert(payload.end(), text.begin(), text.end());
    payload.resize(payload.size() + paddedText - text.size(), 0);
    for (unsigned char c : text)
        AppendLE32(payload, static_cast<std::uint32_t>(widths[c]));
    Cover(x, y, x + advance, y + metrics.height);
    m_builder.Add(emr::kExtTextOutA, payload);
}

// Handles.

std::uint32_t KeepEnhMetafile(std::shared_ptr<const EnhMetafile> picture)
{
    return PictureHandles<EnhMetafile>::Keep(std::move(picture));
}

std::shared_ptr<const EnhMetafile> EnhMetafileOf(std::uint32_t handle)
{
    return PictureHandles<EnhMetafile>::Of(handle);
}

void DeleteEnhMetafile(std::uint32_t handle) { PictureHandles<EnhMetafile>::Delete(handle); }

}  // namespace platform
