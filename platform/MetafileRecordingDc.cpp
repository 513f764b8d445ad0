/*
 * Splits the work of a recorder in two: questions about text size go to a display context kept for
 * measuring, while boxed or mirrored text is reduced to plain TextOut calls for the derived
 * recorder to write. Both halves must hold the same font, so SelectFont has to reach this class
 * before any text in that font is measured or laid out.
 */
#include "platform/MetafileRecordingDc.h"

namespace platform {

MetafileRecordingDc::MetafileRecordingDc(int dpi) : Dc(32767, 32767, dpi, dpi), m_measure(CreateDisplayInfoDc()) {}

LogFont MetafileRecordingDc::SelectFont(const LogFont& font)
{
    m_measure->SelectFont(font);
    return Dc::SelectFont(font);
}

void MetafileRecordingDc::BitBlt(int, int, int, int, Dc&, int, int) {}

void MetafileRecordingDc::TextOutMirrored(int x, int y, std::string_view text, int) { TextOut(x, y, text); }

void MetafileRecordingDc::DrawTextEx(std::string_view text, const DcRect& box, unsigned flags)
{
    TextMetrics metrics;
    m_measure->GetTextMetrics(&metrics);
    std::vector<std::string_view> lines;
    if (flags & kDtSingleLine) {
        lines.push_back(text);
    } else {
        std::size_t start = 0;
        // The bound includes text.size(), so empty text still gives one empty line, and "a\r\n"
        // gives "a" and then an empty line from start 3.
        while (start <= text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }
    int y = box.top;
    // Only a lone line is moved to the bottom: with bottom 100 and height 16 it starts at 84.
    // Several lines start at the top even with the flag.
    if ((flags & kDtBottom) && lines.size() == 1)
        y = box.bottom - metrics.height;
    for (std::string_view line : lines) {
        TextOut(box.left, y, line);
        y += metrics.height;
    }
}

bool MetafileRecordingDc::GetTextMetrics(TextMetrics* metrics) { return m_measure->GetTextMetrics(metrics); }

bool MetafileRecordingDc::GetCharWidths(int first, int last, int* widths)
{
    return m_measure->GetCharWidths(first, last, widths);
}

bool MetafileRecordingDc::GetCharAbcWidths(int first, int last, AbcWidth* widths)
{
    return m_measure->GetCharAbcWidths(first, last, widths);
}

std::unique_ptr<Dc> MetafileRecordingDc::CreateCompatible(int width, int height)
{
    return m_measure->CreateCompatible(width, height);
}

}  // namespace platform
