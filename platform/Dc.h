#pragma once

#include "platform/GdiFont.h"

#include <cstdint>
#include <memory>
#include <string_view>

// A device context with the Windows GDI rules the drawing code relies on: integer device
// pixels with y downwards, rectangles whose right and bottom edges are excluded, a 1-pixel
// outline inside the box, lines without their last pixel, arcs given by a box and two
// radial points and run counter-clockwise, raster operations of the pen (copy, XOR,
// merge), and logical fonts whose positive height is the cell height. Every backend
// follows these rules; only the way pixels are stored differs.
namespace platform {

// A colour as 0x00BBGGRR.
using DcColour = std::uint32_t;

struct DcPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DcPoint&, const DcPoint&) = default;
};

// Left and top included, right and bottom excluded.
struct DcRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const DcRect&, const DcRect&) = default;
};

// Raster operations of the pen and brush.
constexpr int kRopNot = 6;
constexpr int kRopXorPen = 7;
constexpr int kRopCopyPen = 13;
constexpr int kRopMergePen = 15;

// Pen styles; dashes and dots only at width 1, wider pens draw solid.
constexpr int kPenSolid = 0;
constexpr int kPenDash = 1;
constexpr int kPenDot = 2;
constexpr int kPenNull = 5;

// Brush styles (the LOGBRUSH style values).
constexpr int kBrushSolid = 0;
constexpr int kBrushNull = 1;
constexpr int kBrushHatched = 2;

// Background modes.
constexpr int kTransparent = 1;
constexpr int kOpaque = 2;

// Text box flags of DrawTextEx.
constexpr unsigned kDtBottom = 0x0008;
constexpr unsigned kDtSingleLine = 0x0020;
constexpr unsigned kDtNoClip = 0x0100;
constexpr unsigned kDtNoPrefix = 0x0800;
constexpr unsigned kDtEndEllipsis = 0x8000;

// Device technologies.
constexpr int kTechnologyRasterDisplay = 1;
constexpr int kTechnologyMetafile = 5;

// A pen as created: width in device pixels (0 and 1 are one pixel).
struct DcPen {
    int style = kPenSolid;
    int width = 1;
    DcColour colour = 0;
    friend bool operator==(const DcPen&, const DcPen&) = default;
};

// Hatched brushes cross diagonally.
struct DcBrush {
    int style = kBrushSolid;
    DcColour colour = 0;
    friend bool operator==(const DcBrush&, const DcBrush&) = default;
};

// The stock objects every context starts with.
constexpr DcPen kWhitePen{kPenSolid, 1, 0xFFFFFF};
constexpr DcPen kBlackPen{kPenSolid, 1, 0};
constexpr DcBrush kWhiteBrush{kBrushSolid, 0xFFFFFF};
constexpr DcBrush kNullBrush{kBrushNull, 0};

// The text metrics of the selected font, in device pixels.
struct TextMetrics {
    int height = 0;  // ascent + descent: the cell
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // cell height minus the em height
    int externalLeading = 0;
    int averageCharWidth = 0;
    int weight = 0;
    int italic = 0;
    int firstChar = 0;
    int lastChar = 0;
};

// The A (space before the glyph), B (the glyph) and C (space after) widths of a character.
struct AbcWidth {
    int a = 0;
    int b = 0;
    int c = 0;
};

class Dc {
public:
    Dc(int width, int height, int dpiX, int dpiY);
    virtual ~Dc() = default;
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Pixels per inch (LOGPIXELSX, LOGPIXELSY).
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    virtual int Technology() const { return kTechnologyRasterDisplay; }

    // Each selector answers what was selected before.
    virtual DcPen SelectPen(const DcPen& pen);
    virtual DcBrush SelectBrush(const DcBrush& brush);
    virtual LogFont SelectFont(const LogFont& font);
    virtual int SetRop2(int rop);
    virtual int SetBkMode(int mode);
    virtual DcColour SetBkColour(DcColour colour);
    virtual DcColour SetTextColour(DcColour colour);
    const DcPen& GetPen() const { return m_pen; }
    const DcBrush& GetBrush() const { return m_brush; }
    const LogFont& GetFont() const { return m_font; }
    int GetRop2() const { return m_rop; }
    int GetBkMode() const { return m_bkMode; }
    DcColour GetBkColour() const { return m_bkColour; }
    DcColour GetTextColour() const { return m_textColour; }
    // A rectangle in device pixels that bounds all drawing, or null for none.
    virtual void SetClipRect(const DcRect* clip);
    const DcRect* GetClipRect() const { return m_hasClip ? &m_clip : nullptr; }

    // Answers the previous current position.
    virtual DcPoint MoveTo(int x, int y);
    DcPoint CurrentPosition() const { return m_position; }
    // From the current position to (x, y) without its last pixel; moves there.
    virtual void LineTo(int x, int y) = 0;
    // Filled with the brush and outlined with the pen, both inside the box.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // A rectangle whose corners are quarters of an ellipse cornerWidth by cornerHeight.
    virtual void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) = 0;
    // The ellipse inscribed in the box.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // The part of the box's ellipse from the ray through the start point counter-clockwise
    // to the ray through the end point; the whole ellipse when the rays coincide.
    virtual void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) = 0;
    // Filled (alternate rule) with the brush and outlined with the pen through every point.
    virtual void Polygon(const DcPoint* points, int count) = 0;
    // Joined segments; neither uses nor moves the current position.
    virtual void Polyline(const DcPoint* points, int count) = 0;
    // Sets the pixel whatever the raster operation.
    virtual void SetPixel(int x, int y, DcColour colour) = 0;
    // Fills with the brush, whatever the raster operation.
    virtual void PatBlt(int x, int y, int width, int height) = 0;
    // Copies pixels of another context of the same backend.
    virtual void BitBlt(int x, int y, int width, int height, Dc& source, int sourceX, int sourceY) = 0;

    // One line of text with the cell's top-left corner at (x, y), turned by the font's
    // escapement; the background behind it is filled when the mode is opaque. Text
    // ignores the raster operation.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // The text reflected about the vertical line x = axisX, filled with the brush.
    virtual void TextOutMirrored(int x, int y, std::string_view text, int axisX) = 0;
    // Text in a box. Lines break at CR, LF and CR LF unless kDtSingleLine; kDtBottom puts a
    // single line on the box's bottom and is ignored for several lines, which start at the
    // top.
    virtual void DrawTextEx(std::string_view text, const DcRect& box, unsigned flags) = 0;
    virtual bool GetTextMetrics(TextMetrics* metrics) = 0;
    // Advance widths of the characters first..last of the selected font.
    virtual bool GetCharWidths(int first, int last, int* widths) = 0;
    virtual bool GetCharAbcWidths(int first, int last, AbcWidth* widths) = 0;

    // A memory context of the same backend, its pixels white.
    virtual std::unique_ptr<Dc> CreateCompatible(int width, int height) = 0;

protected:
    // The current position without drawing, for backends.
    void SetPosition(DcPoint p) { m_position = p; }

private:
    int m_width;
    int m_height;
    int m_dpiX;
    int m_dpiY;
    DcPen m_pen = kBlackPen;
    DcBrush m_brush = kWhiteBrush;
    LogFont m_font{};
    int m_rop = kRopCopyPen;
    int m_bkMode = kOpaque;
    DcColour m_bkColour = 0xFFFFFF;
    DcColour m_textColour = 0;
    DcPoint m_position;
    DcRect m_clip;
    bool m_hasClip = false;
};

// An information context of the screen: resolutions and fonts, nothing to draw on. The
// screen's own resolution where there is one, else 96 pixels per inch.
std::unique_ptr<Dc> CreateDisplayInfoDc();

}  // namespace platform
