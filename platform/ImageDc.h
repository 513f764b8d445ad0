#pragma once

#include "platform/Dc.h"

#include <memory>

class QImage;

namespace platform {

// A device context that draws into an image with Qt's raster engine, without
// antialiasing. One-pixel pens, fills, ellipses and arcs are set pixel by pixel so the
// raster operations touch each pixel once (a figure drawn twice with the XOR pen leaves
// the image as it was); wider pens and text go through a painter with the raster
// operation as its composition mode.
class ImageDc : public Dc {
public:
    // Draws into an image the caller keeps alive; it is converted to 32-bit RGB.
    explicit ImageDc(QImage* image, int dpiX = 96, int dpiY = 96);
    // Draws into an image of its own, white.
    ImageDc(int width, int height, int dpiX = 96, int dpiY = 96);
    ~ImageDc() override;

    QImage& Image() { return *m_image; }
    // The colour of a pixel; 0 outside the image.
    DcColour GetPixel(int x, int y) const;

    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) override;
    void Polygon(const DcPoint* points, int count) override;
    void Polyline(const DcPoint* points, int count) override;
    void SetPixel(int x, int y, DcColour colour) override;
    void PatBlt(int x, int y, int width, int height) override;
    void BitBlt(int x, int y, int width, int height, Dc& source, int sourceX, int sourceY) override;
    void TextOut(int x, int y, std::string_view text) override;
    void TextOutMirrored(int x, int y, std::string_view text, int axisX) override;
    void DrawTextEx(std::string_view text, const DcRect& box, unsigned flags) override;
    bool GetTextMetrics(TextMetrics* metrics) override;
    bool GetCharWidths(int first, int last, int* widths) override;
    bool GetCharAbcWidths(int first, int last, AbcWidth* widths) override;
    std::unique_ptr<Dc> CreateCompatible(int width, int height) override;

private:
    template <typename Inside>
    void DrawShape(int left, int top, int right, int bottom, Inside inside);
    void ThinLine(DcPoint from, DcPoint to);
    bool IsThinPen() const;
    bool Visible(int x, int y) const;
    void Plot(int x, int y, DcColour colour, int rop);
    void PenPixel(int x, int y, int step);
    void BrushPixel(int x, int y);
    template <typename Paint>
    void WithPainter(bool forText, Paint paint);

    std::unique_ptr<QImage> m_owned;
    QImage* m_image;
};

}  // namespace platform
