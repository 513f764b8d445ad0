/*
 * Keeps the drawing state for the backends derived from it: pen, brush, font, raster operation,
 * background mode, colours, clip rectangle and current position. Each selector stores the new
 * value and answers the old one, so a caller can put it back when it has finished.
 */
#include "platform/Dc.h"

namespace platform {

Dc::Dc(int width, int height, int dpiX, int dpiY) : m_width(width), m_height(height), m_dpiX(dpiX), m_dpiY(dpiY) {}

DcPen Dc::SelectPen(const DcPen& pen)
{
    const DcPen previous = m_pen;
    m_pen = pen;
    return previous;
}

DcBrush Dc::SelectBrush(const DcBrush& brush)
{
    const DcBrush previous = m_brush;
    m_brush = brush;
    return previous;
}

LogFont Dc::SelectFont(const LogFont& font)
{
    const LogFont previous = m_font;
    m_font = font;
    return previous;
}

int Dc::SetRop2(int rop)
{
    const int previous = m_rop;
    m_rop = rop;
    return previous;
}

int Dc::SetBkMode(int mode)
{
    const int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

DcColour Dc::SetBkColour(DcColour colour)
{
    const DcColour previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

DcColour Dc::SetTextColour(DcColour colour)
{
    const DcColour previous = m_textColour;
    m_textColour = colour;
    return previous;
}

void Dc::SetClipRect(const DcRect* clip)
{
    // The rectangle is copied, so the caller's own need not outlive the call. Null only clears the
    // flag, after which GetClipRect answers null.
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
