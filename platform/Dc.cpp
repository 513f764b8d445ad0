#include "platform/Dc.h"

#include <utility>

namespace platform {

Dc::Dc(int width, int height, int dpiX, int dpiY) : m_width(width), m_height(height), m_dpiX(dpiX), m_dpiY(dpiY) {}

DcPen Dc::SelectPen(const DcPen& pen)
{
    return std::exchange(m_pen, pen);
}

DcBrush Dc::SelectBrush(const DcBrush& brush)
{
    return std::exchange(m_brush, brush);
}

LogFont Dc::SelectFont(const LogFont& font)
{
    return std::exchange(m_font, font);
}

int Dc::SetRop2(int rop)
{
    return std::exchange(m_rop, rop);
}

int Dc::SetBkMode(int mode)
{
    return std::exchange(m_bkMode, mode);
}

DcColour Dc::SetBkColour(DcColour colour)
{
    return std::exchange(m_bkColour, colour);
}

DcColour Dc::SetTextColour(DcColour colour)
{
    return std::exchange(m_textColour, colour);
}

void Dc::SetClipRect(const DcRect* clip)
{
    m_hasClip = clip != nullptr;
    if (clip)
        m_clip = *clip;
}

DcPoint Dc::MoveTo(int x, int y)
{
    const DcPoint previous = m_position;
    m_position = {x, y};
    return previous;
}

}  // namespace platform
