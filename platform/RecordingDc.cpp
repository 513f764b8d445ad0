/*
 * Writes drawing calls as lines of text into a log instead of drawing them. Calls that set state
 * are logged and then passed to Dc, while shapes and text are only logged. Contexts made by
 * CreateCompatible share their creator's log, so the calls on all of them stand in the order they
 * were made, told apart by a prefix. Text measures are computed from the selected font's height
 * and the widths and abc tables, not from a real font.
 */
#include "platform/RecordingDc.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr int kDefaultCell = 12;
constexpr int kFirstChar = 0x20;
constexpr int kLastChar = 0xFF;

// Pads to six digits, so 255 becomes "0x0000ff" and equal colours give equal text.
std::string Hex(DcColour colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", colour);
    return text;
}

// Puts a blank before each number, so the result joins straight onto the call's name: 1 and 2 give
// " 1 2".
std::string Numbers(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += ' ' + std::to_string(v);
    return out;
}

std::string Points(const DcPoint* points, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += Numbers({points[i].x, points[i].y});
    return out;
}

}  // namespace

// Starts a log of its own, with no prefix.
RecordingDc::RecordingDc(int width, int height, int dpiX, int dpiY, int technology)
    : RecordingDc(std::make_shared<std::vector<std::string>>(), "", width, height, dpiX, dpiY, technology)
{
}

// The log is held jointly, so a memory context can still write to it after the context that
// created it is gone.
RecordingDc::RecordingDc(std::shared_ptr<std::vector<std::string>> log, const std::string& prefix, int width,
                         int height, int dpiX, int dpiY, int technology)
    : Dc(width, height, dpiX, dpiY), m_log(std::move(log)), m_prefix(prefix), m_technology(technology)
{
}

void RecordingDc::Write(const std::string& line)
{
    m_log->push_back(m_prefix + line);
}

DcPen RecordingDc::SelectPen(const DcPen& pen)
{
    Write("SelectPen" + Numbers({pen.style, pen.width}) + ' ' + Hex(pen.colour));
    return Dc::SelectPen(pen);
}

DcBrush RecordingDc::SelectBrush(const DcBrush& brush)
{
    Write("SelectBrush" + Numbers({brush.style}) + ' ' + Hex(brush.colour));
    return Dc::SelectBrush(brush);
}

LogFont RecordingDc::SelectFont(const LogFont& font)
{
    // Only height, escapement and face name reach the log; fonts that differ just in weight or
    // italic give the same line. strnlen bounds the read, since a name that fills the array has no
    // terminator.
    Write("SelectFont" + Numbers({font.height, font.escapement}) + ' ' +
          std::string(font.faceName, strnlen(font.faceName, sizeof font.faceName)));
    return Dc::SelectFont(font);
}

int RecordingDc::SetRop2(int rop)
{
    Write("SetRop2" + Numbers({rop}));
    return Dc::SetRop2(rop);
}

int RecordingDc::SetBkMode(int mode)
{
    Write("SetBkMode" + Numbers({mode}));
    return Dc::SetBkMode(mode);
}

DcColour RecordingDc::SetTextColour(DcColour colour)
{
    Write("SetTextColour " + Hex(colour));
    return Dc::SetTextColour(colour);
}

void RecordingDc::SetClipRect(const DcRect* clip)
{
    // A null clip has its own wording, so it cannot be mistaken for an empty rectangle.
    Write(clip ? "SetClipRect" + Numbers({clip->left, clip->top, clip->right, clip->bottom}) : "SetClipRect none");
    Dc::SetClipRect(clip);
}

DcPoint RecordingDc::MoveTo(int x, int y)
{
    Write("MoveTo" + Numbers({x, y}));
    return Dc::MoveTo(x, y);
}

void RecordingDc::LineTo(int x, int y)
{
    Write("LineTo" + Numbers({x, y}));
    // There is no call to the base here, so the end point is stored explicitly as the position
    // from which a following line starts.
    SetPosition({x, y});
}

void RecordingDc::Rectangle(int left, int top, int right, int bottom)
{
    Write("Rectangle" + Numbers({left, top, right, bottom}));
}

void RecordingDc::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    Write("RoundRect" + Numbers({left, top, right, bottom, cornerWidth, cornerHeight}));
}

void RecordingDc::Ellipse(int left, int top, int right, int bottom)
{
    Write("Ellipse" + Numbers({left, top, right, bottom}));
}

void RecordingDc::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    Write("Arc" + Numbers({left, top, right, bottom, startX, startY, endX, endY}));
}

void RecordingDc::Polygon(const DcPoint* points, int count)
{
    Write("Polygon" + Points(points, count));
}

void RecordingDc::Polyline(const DcPoint* points, int count)
{
    Write("Polyline" + Points(points, count));
}

void RecordingDc::SetPixel(int x, int y, DcColour colour)
{
    Write("SetPixel" + Numbers({x, y}) + ' ' + Hex(colour));
}

void RecordingDc::PatBlt(int x, int y, int width, int height)
{
    Write("PatBlt" + Numbers({x, y, width, height}));
}

void RecordingDc::BitBlt(int x, int y, int width, int height, Dc&, int sourceX, int sourceY)
{
    // The source context itself is not named in the line, only the offsets into it.
    Write("BitBlt" + Numbers({x, y, width, height, sourceX, sourceY}));
}

void RecordingDc::TextOut(int x, int y, std::string_view text)
{
    // The text comes last and unquoted, so blanks inside it cannot be confused with the numbers
    // before it.
    Write("TextOut" + Numbers({x, y}) + ' ' + std::string(text));
}

void RecordingDc::TextOutMirrored(int x, int y, std::string_view text, int axisX)
{
    Write("TextOutMirrored" + Numbers({x, y, axisX}) + ' ' + std::string(text));
}

void RecordingDc::DrawTextEx(std::string_view text, const DcRect& box, unsigned flags)
{
    Write("DrawTextEx" + Numbers({box.left, box.top, box.right, box.bottom, static_cast<int>(flags)}) + ' ' +
          std::string(text));
}

// A negative font height counts by its size, so -20 gives 20; a height of 0 gives the default of
// 12.
int RecordingDc::CellHeight() const
{
    const int height = GetFont().height;
    return height > 0 ? height : height < 0 ? -height : kDefaultCell;
}

// An entry in widths wins; other codes get half the cell height, so a 20 high font advances by 10.
int RecordingDc::AdvanceOf(int code) const
{
    const auto found = widths.find(code);
    return found != widths.end() ? found->second : CellHeight() / 2;
}

bool RecordingDc::GetTextMetrics(TextMetrics* metrics)
{
    *metrics = TextMetrics{};
    metrics->height = CellHeight();
    metrics->ascent = CellHeight() * 4 / 5;
    // Taken as the remainder, so ascent and descent add up to the height despite the integer
    // division: a cell of 12 gives 48 / 5 = 9 and 3.
    metrics->descent = metrics->height - metrics->ascent;
    metrics->averageCharWidth = CellHeight() / 2;
    metrics->weight = GetFont().weight > 0 ? GetFont().weight : 400;
    metrics->italic = GetFont().italic;
    metrics->firstChar = kFirstChar;
    metrics->lastChar = kLastChar;
    return true;
}

// The caller's array needs last - first + 1 elements, with the width of first at index 0. A
// reversed range writes nothing and answers false, yet is still counted in widthQueries.
bool RecordingDc::GetCharWidths(int first, int last, int* out)
{
    ++widthQueries;
    for (int code = first; code <= last; ++code)
        out[code - first] = AdvanceOf(code);
    return first <= last;
}

bool RecordingDc::GetCharAbcWidths(int first, int last, AbcWidth* out)
{
    ++widthQueries;
    for (int code = first; code <= last; ++code) {
        const auto found = abc.find(code);
        // Without an entry in abc the side bearings are 0, so the three parts add up to the
        // advance that GetCharWidths gives.
        out[code - first] = found != abc.end() ? found->second : AbcWidth{0, AdvanceOf(code), 0};
    }
    return first <= last;
}

std::unique_ptr<Dc> RecordingDc::CreateCompatible(int width, int height)
{
    Write("CreateCompatible" + Numbers({width, height}));
    // The prefix is added to the present one, so a memory context made from a memory context logs
    // with "memory: memory: ".
    return std::make_unique<RecordingDc>(m_log, m_prefix + "memory: ", width, height, DpiX(), DpiY(), m_technology);
}

}  // namespace platform
