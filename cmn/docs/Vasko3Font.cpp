/*
 * Measures and draws multi-line text whose glyphs are stroke lists held by a shared font manager,
 * in single-byte and Shift-JIS faces. Define and SetFaceName load a face and store its name;
 * MeasureText and DrawText look the data up by that name on each call. DrawText reduces the box to
 * device units and a scale fraction, then StrokeTextDrawer walks lines, characters and strokes,
 * gathers points in one static buffer and sends each polyline to the port. Measuring and drawing
 * share NextCharacter, so they split bytes alike. The manager must be set in the font services
 * first.
 */
#include "cmn/docs/Vasko3Font.h"

#include "cmn/core/MessageBox.h"
#include "cmn/docs/FontData.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/FontText.h"
#include "cmn/docs/V3FntMgr.h"
#include "gen/Dbcs.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/CodePage.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr int kMessageFaceReplaced = 5053;
constexpr int kFullTurn = 3600;
constexpr int kMissingGlyph = '?';
constexpr int kSpace = 32;
constexpr int kLastSingleByteIndex = 256;
constexpr std::uint16_t kInvalidKanji = 0xFFFF;
// Ports of this kind always draw strokes as plain polylines.
constexpr int kPortKindPlainStrokes = 3;
constexpr int kSolidPen = 0;
constexpr int kRoundEnds = 0;
// Scale numerators from here on are computed in floating point.
constexpr long long kIntegerScaleLimit = 65536;
constexpr long long kLargestDenominator = 32768;

// v * f / g, truncated toward zero; 0 when g is 0.
int ScaleValue(long long v, long long f, long long g)
{
    if (g == 0)
        return 0;
    // Multiplying before dividing keeps small values: 7 * 100 / 32 gives 21, while 7 / 32 alone
    // would already be 0. With f below 65536 and an int-sized v the product fits in 64 bits. A
    // negative f takes the floating point path too.
    if (f >= 0 && f < kIntegerScaleLimit)
        return static_cast<int>(v * f / g);
    return static_cast<int>(static_cast<double>(v) * static_cast<double>(f) / static_cast<double>(g));
}

// The program-wide point buffer of stroke text: a glyph has at most 255 stroke entries.
std::array<GenPoint, 256>& PointBuffer()
{
    static std::array<GenPoint, 256> points;
    return points;
}

// The glyph index of a double-byte character; '?' for a code without a glyph.
int KanjiIndex(const FontData& data, unsigned lead, unsigned trail)
{
    const std::uint16_t index = DbcsToKanjiIndex(static_cast<std::uint16_t>(lead << 8 | trail));
    // The index is checked against the glyph count before Width is asked for it. A glyph of width
    // 0 counts as missing as well.
    if (index == kInvalidKanji || index >= data.GlyphCount() || data.Width(index) == 0)
        return kMissingGlyph;
    return index;
}

// One character of a line: its glyph index and the bytes it takes.
struct Character {
    int index;
    std::size_t length;
    // A lead byte without its trail byte ends the line.
    bool endsLine;
};

// In a double-byte face the bytes 0x82 0xA0 make one character of length 2, looked up as code
// 0x82A0, while 0x41 is index 65 with length 1. The length is at least 1, which keeps the callers'
// loops moving; `at` must lie inside the line.
Character NextCharacter(const FontData& data, std::string_view line, std::size_t at)
{
    const unsigned char c = static_cast<unsigned char>(line[at]);
    if (!data.doubleByte || !platform::IsShiftJisLeadByte(c))
        return {c, 1, false};
    if (at + 1 >= line.size())
        return {kMissingGlyph, 1, true};
    return {KanjiIndex(data, c, static_cast<unsigned char>(line[at + 1])), 2, false};
}

// The advance widths of a line in font units.
int LineUnits(const FontData& data, std::string_view line)
{
    int units = 0;
    for (std::size_t at = 0; at < line.size();) {
        const Character character = NextCharacter(data, line, at);
        at += character.length;
        if (character.length == 2 || character.endsLine) {
            if (character.index >= 1 && character.index <= data.lastIndex)
                units += 2 * data.Width(character.index);
            if (character.endsLine)
                break;
        } else if (character.index >= data.firstCode && character.index <= data.lastIndex) {
            const int width = data.Width(character.index);
            // Widths of single-byte faces are signed: a stored 0xF6 counts as -10 and moves back.
            // GlyphAdvance reads them the same way, and the two must stay in step.
            units += data.doubleByte ? width : static_cast<std::int8_t>(width);
        }
    }
    return units;
}

// Draws the lines of one text on a port, in device coordinates.
class StrokeTextDrawer {
public:
    StrokeTextDrawer(model::DrawPort& port, const FontData& data, int numerator, int denominator, int kanjiDenominator)
        : m_port(port), m_data(data), m_f(numerator), m_g(denominator), m_gK(kanjiDenominator)
    {
    }

    void DrawLines(std::string_view text, const GenPoint& bottomLeft, int boxHeight, int pitch, int angle, bool mirror)
    {
        // Angles are tenths of a degree, and device y grows downward, so the turn is taken as its
        // complement: angle 900 gives 2700, which carries a point 10 right of the pivot to 10
        // above it. Angles 0 and 3600 both count as unrotated.
        m_theta = kFullTurn - angle;
        m_rotated = m_theta != 0 && m_theta != kFullTurn;
        const double radians = m_theta * std::numbers::pi / 1800.0;
        m_sine = std::sin(radians);
        m_cosine = std::cos(radians);
        m_mirror = mirror;
        m_axis = bottomLeft.x;
        // The first line lies one pitch below the top of the box: with the bottom at 500, height
        // 120 and pitch 60, lines fall at 440 and 500. Further lines run on below the box.
        int t = bottomLeft.y - boxHeight + pitch;
        for (const std::string_view line : docs::SplitTextLines(text)) {
            GenPoint start(bottomLeft.x, t);
            if (m_rotated)
                start.Set(docs::RoundToInt(bottomLeft.x - m_sine * (t - bottomLeft.y)),
                          docs::RoundToInt(bottomLeft.y + m_cosine * (t - bottomLeft.y)));
            DrawLine(line, start);
            t += pitch;
        }
    }

private:
    int Scale(int v, int denominator) const { return ScaleValue(v, m_f, denominator); }

    void DrawLine(std::string_view line, const GenPoint& start)
    {
        m_pivot = start;
        m_fast = !m_rotated && !m_mirror;
        const int descent = Scale(std::abs(m_data.Bottom()), m_g);
        int advance = 0;
        for (std::size_t at = 0; at < line.size();) {
            const Character character = NextCharacter(m_data, line, at);
            at += character.length;
            DrawGlyph(character.index, start, descent, advance);
            if (character.endsLine)
                break;
        }
    }

    // Draws one glyph at the pen position and moves the pen by its advance.
    void DrawGlyph(int index, const GenPoint& start, int descent, int& advance)
    {
        const FontData::Stroke* strokes = nullptr;
        const int count = m_data.StrokeCount(index);
        if (m_data.doubleByte)
            strokes = m_data.ReadKanjiStrokes(index, m_strokes, FontData::kMaxStrokes);
        else
            strokes = m_data.Strokes(index);
        // Such a glyph returns before any kEnd is seen, so the pen does not move for it.
        if (!strokes || count == 0)
            return;

        // Double-byte glyphs sit on the line itself and have their own scale; their
        // widths count in half units.
        const bool kanji = m_data.doubleByte && index > kLastSingleByteIndex;
        const int baseline = kanji ? start.y : start.y - descent;
        const int denominator = kanji ? m_gK : m_g;
        // The running advance is scaled as a whole from the line's start, so truncation does not
        // add up: at a scale of 1/2, two advances of 7 end at 7, not at 3 + 3 = 6.
        int penX = start.x + Scale(advance, m_g);
        std::array<GenPoint, 256>& points = PointBuffer();
        int pending = 0;
        for (int i = 0; i < count; ++i) {
            const FontData::Stroke& stroke = strokes[i];
            const GenPoint point(penX + Scale(stroke.x, denominator), baseline - Scale(stroke.y, denominator));
            switch (stroke.opcode) {
            // Only this opcode moves the pen. The space of a double-byte face reaches it too, so
            // it takes up room although its strokes are not drawn.
            case FontData::kEnd:
                // The glyph's last strokes are drawn even when no move follows them.
                if (pending >= 2 && !(m_data.doubleByte && index == kSpace))
                    DrawPolyline(points.data(), pending);
                pending = 0;
                advance += GlyphAdvance(index, kanji);
                penX = start.x + Scale(advance, m_g);
                break;
            case FontData::kMove:
                if (pending >= 1 && !(m_data.doubleByte && index == kSpace))
                    DrawPolyline(points.data(), pending);
                points[0] = point;
                pending = 1;
                break;
            case FontData::kDraw:
                // Points past the buffer's 256 are dropped, and the polyline ends at the last one
                // that fitted.
                if (pending < static_cast<int>(points.size()))
                    points[static_cast<std::size_t>(pending++)] = point;
                break;
            default:
                break;
            }
        }
    }

    int GlyphAdvance(int index, bool kanji) const
    {
        const int width = m_data.Width(index);
        if (kanji)
            return static_cast<std::uint8_t>(2 * width);
        return m_data.doubleByte ? width : static_cast<std::int8_t>(width);
    }

    void DrawPolyline(GenPoint* points, int count)
    {
        if (m_fast) {
            if (m_data.doubleByte)
                m_port.DrawPolylineRaw(points, count);
            else
                Output(points, count);
            return;
        }
        // The shared buffer is overwritten in place, which works because both callers start a new
        // polyline straight after this call.
        for (int i = 0; i < count; ++i)
            points[i] = Transformed(points[i]);
        Output(points, count);
    }

    // Turns a point about the line's start by the line's angle, then mirrors it.
    GenPoint Transformed(const GenPoint& point) const
    {
        const int dx = point.x - m_pivot.x;
        const int dy = point.y - m_pivot.y;
        GenPoint turned;
        // Right angles are done in whole numbers, without rounding. Text that is mirrored but not
        // turned takes the default branch, where the cosine is 1 and the point keeps its place.
        switch (m_theta) {
        case 900: turned.Set(-dy, dx); break;
        case 1800: turned.Set(-dx, -dy); break;
        case 2700: turned.Set(dy, -dx); break;
        default:
            turned.Set(docs::RoundToInt(dx * m_cosine - dy * m_sine), docs::RoundToInt(dx * m_sine + dy * m_cosine));
            break;
        }
        // The mirror axis is the left edge of the box, not the line's start: with the axis at 100,
        // x 130 becomes 70.
        int x = m_pivot.x + turned.x;
        if (m_mirror)
            x = 2 * m_axis - x;
        return GenPoint(x, m_pivot.y + turned.y);
    }

    void Output(const GenPoint* points, int count)
    {
        if (m_port.kind == kPortKindPlainStrokes || !docs::GetFontServices().wideOutlines) {
            m_port.DrawPolylineRaw(points, count);
            return;
        }
        // Wide outlines are drawn in world coordinates, where the view's mirroring would
        // apply a second time.
        const bool mirrorX = m_port.mirrorX;
        const bool mirrorY = m_port.mirrorY;
        // Both flags must be put back on every way out from here on, or later drawing on this port
        // would lose its mirroring.
        m_port.mirrorX = false;
        m_port.mirrorY = false;
        int style = kSolidPen;
        int width = 1;
        COLORREF colour = 0;
        if (!m_port.GetPen(&style, &width, &colour)) {
            width = 1;
            colour = 0;
        }
        for (int i = 0; i + 1 < count; ++i) {
            // Copies are needed because DeviceToWorld converts in place and an inner point serves
            // twice, as the end of one segment and the start of the next.
            GenPoint from = points[i];
            GenPoint to = points[i + 1];
            m_port.DeviceToWorld(&from);
            m_port.DeviceToWorld(&to);
            m_port.DrawWideSegment(from, to, width, colour, kRoundEnds);
        }
        m_port.SelectPen(kSolidPen, width, colour);
        m_port.mirrorX = mirrorX;
        m_port.mirrorY = mirrorY;
    }

    model::DrawPort& m_port;
    const FontData& m_data;
    int m_f;
    int m_g;
    int m_gK;
    int m_theta = kFullTurn;
    bool m_rotated = false;
    double m_sine = 0;
    double m_cosine = 1;
    bool m_mirror = false;
    int m_axis = 0;
    GenPoint m_pivot;
    bool m_fast = true;
    FontData::Stroke m_strokes[FontData::kMaxStrokes];
};

}  // namespace

Vasko3Font::Vasko3Font() : VaskoFont(0, 0, kStrokeFont, kFamilySwiss, nullptr, 0, kNormalWeight, 0) {}

// Stores at most `keep` characters of the face once the manager has it loaded; otherwise warns and
// falls back to the default face. True therefore means that some face is usable, not that it is
// the one asked for. On false, faceName is unchanged.
bool Vasko3Font::TakeFace(const char* face, int keep)
{
    V3FntMgr* manager = docs::GetFontServices().manager;
    if (!GEN_CHECK(manager))
        return false;
    // A face without a name (as a damaged file gives it) is replaced like one that is missing.
    if (face && *face && manager->Load(face)) {
        GenStrCopy(faceName, face, keep + 1);
        return true;
    }
    WarningBox(0, kMessageFaceReplaced, nullptr, face ? face : "", kDefaultFace);
    if (!manager->Load(kDefaultFace))
        return false;
    StoreFaceName(kDefaultFace);
    return true;
}

// Keeps only the 8 characters the manager matches on, whereas Define keeps as much of the name as
// the field holds. Both forms find the same table entry.
void Vasko3Font::SetFaceName(const char* face)
{
    GEN_CHECK(TakeFace(face, V3FntMgr::kNameLength));
}

bool Vasko3Font::Define(const char* face, int family, int cellHeight, int penWidth, int fontWeight, char isItalic)
{
    GEN_CHECK(technology == kStrokeFont);
    fontType = family;
    height = cellHeight;
    strokeWidth = penWidth;
    weight = static_cast<std::int16_t>(fontWeight);
    italic = isItalic;
    return TakeFace(face, kFaceSize - 1);
}

// The name is stored directly, since TakeFace could show the warning and swap the face. The caller
// owns the copy and gets null when memory runs out.
VaskoFont* Vasko3Font::Clone() const
{
    Vasko3Font* copy = new (std::nothrow) Vasko3Font;
    if (!copy)
        return nullptr;
    copy->technology = technology;
    copy->fontType = fontType;
    copy->StoreFaceName(faceName);
    copy->height = height;
    copy->strokeWidth = strokeWidth;
    copy->weight = weight;
    copy->italic = italic;
    return copy;
}

// Weight and italic take no part. The whole stored name is compared, so a face cut to 8 characters
// differs from the same face under its longer name.
bool Vasko3Font::IsEqual(const VaskoFont* other) const
{
    return other && other->height == height && other->GetStrokeWidth() == GetStrokeWidth() &&
           other->technology == technology && other->fontType == fontType &&
           GenStrCompareNoCase(other->faceName, faceName) == 0;
}

// Null when the stored face is not in the manager's table. The data stays owned by the manager.
const FontData* Vasko3Font::UsableData() const
{
    const V3FntMgr* manager = docs::GetFontServices().manager;
    if (!GEN_CHECK(manager))
        return nullptr;
    const FontData* data = manager->GetFontData(faceName);
    if (!data)
        return nullptr;
    if (!GEN_CHECK(data->doubleByte == 0 || data->doubleByte == 1))
        return nullptr;
    return data;
}

bool Vasko3Font::MeasureText(const char* text, GenPoint* extent)
{
    if (!GEN_CHECK(text && extent))
        return false;
    const FontData* data = UsableData();
    if (!GEN_CHECK(data))
        return false;
    const int cell = data->cellHeight;
    // The gap is converted to font units so that it can be added to the cell: height 100, cell 32
    // and lineGap 25 give 8. Two lines are then 2 * 40 = 80 units, scaled back to 250. The gap
    // after the last line is included.
    const int gap = height ? static_cast<int>(static_cast<long long>(lineGap) * cell / height) : 0;
    int widest = 0;
    int lines = 0;
    for (const std::string_view line : docs::SplitTextLines(text)) {
        widest = std::max(widest, LineUnits(*data, line));
        ++lines;
    }
    extent->x = ScaleValue(widest, height, cell);
    extent->y = ScaleValue(static_cast<long long>(lines) * (cell + gap), height, cell);
    return true;
}

bool Vasko3Font::DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF, int angle, bool mirror, bool)
{
    if (!GEN_CHECK(port && text && box))
        return false;
    PointBuffer();
    const FontData* data = UsableData();
    if (!data)
        return false;

    const int width = box->x2 - box->x1;
    const int boxHeight = box->y2 - box->y1;
    // Scaling by devWidth over this value equals height / cellHeight times the device scale. With
    // cell 32, width 400 and height 100 it is 128; if the width is 200 on the device, 32 units
    // become 50, half the height. A height of 0 gives 0, which ScaleValue turns into 0 for every
    // length.
    const long long denominator = height ? static_cast<long long>(data->cellHeight) * width / height : 0;
    // A font whose cells are tall beside the text's width cannot be scaled into the box.
    if (denominator >= kLargestDenominator)
        return false;
    // Double-byte glyphs are drawn on a grid where 16 units fill the font height. In the same
    // example this is 64, and 16 * 200 / 64 is again 50.
    const int kanjiDenominator = height ? static_cast<int>(static_cast<long long>(width) * 16 / height) : 0;

    GenPoint bottomLeft(box->x1, box->y1);
    int devWidth = width;
    int devHeight = boxHeight;
    int devFontHeight = height;
    // These calls convert in place, so the world values needed for the ratios stay in width,
    // boxHeight and height.
    port->WorldToDevice(&bottomLeft);
    port->ScaleLengthToDevice(&devWidth);
    port->ScaleHeightToDevice(&devHeight);
    port->ScaleHeightToDevice(&devFontHeight);
    // The line gap shrinks or grows with the font: lineGap 25 at height 100, drawn 50 high, gives
    // 12 + 50 = 62.
    const int pitch = ScaleValue(lineGap, devFontHeight, height) + devFontHeight;

    StrokeTextDrawer drawer(*port, *data, devWidth, static_cast<int>(denominator), kanjiDenominator);
    drawer.DrawLines(text, bottomLeft, devHeight, pitch, angle, mirror);
    return true;
}
