#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <string_view>

class AppArc;

namespace platform {
struct LogFont;
struct FontMetrics;
}  // namespace platform

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

namespace model {

class TextFont;

// The drawing surface of a view, a printed page or a metafile, as design objects and
// fonts reach it: one current port for the whole process (none while nothing is drawn)
// and the operations the model calls on it. The application framework's ports
// (model::DrawPort and the kinds derived from it) implement it.
//
// World coordinates are application units with y upwards; device coordinates are the
// surface's pixels with y downwards. A port holds its device context only between
// BeginDraw and the matching EndDraw; the brackets nest. The base port has no mapping
// and draws nothing.
class DrawPort {
public:
    DrawPort() = default;
    DrawPort(const DrawPort&) = delete;
    DrawPort& operator=(const DrawPort&) = delete;
    virtual ~DrawPort() = default;

    // Shows the text of a string id in the port's context.
    virtual void Message(int stringId) = 0;
    // Converts a world rectangle to device coordinates; false when the port cannot,
    // with `device` holding what could be converted. A port without a device answers
    // false.
    virtual bool WorldToDevice(const GenRect& world, GenRect* device)
    {
        (void)world;
        (void)device;
        return false;
    }

    static DrawPort* Current() { return current; }
    static void SetCurrent(DrawPort* port) { current = port; }

    void BeginDraw() { ++openCount; }
    void EndDraw()
    {
        if (openCount > 0)
            --openCount;
    }
    bool IsDrawing() const { return openCount > 0; }
    bool HasDeviceContext() const { return openCount > 0; }

    // Coordinate and length conversions; false while the port has no mapping.
    virtual bool WorldToDevice(GenPoint*) { return false; }
    virtual bool DeviceToWorld(GenPoint*) { return false; }
    virtual bool ScaleLengthToDevice(int*) { return false; }
    virtual bool ScaleHeightToDevice(int*) { return false; }

    // The current pen (width in world units); false when none is selected.
    virtual bool GetPen(int* style, int* width, COLORREF* colour);
    virtual bool SelectPen(int style, int width, COLORREF colour);
    // A polyline of device points with the current pen.
    virtual void DrawPolylineRaw(const GenPoint* points, int count);
    // A segment of world width between world points, with round ends.
    virtual void DrawWideSegment(const GenPoint& from, const GenPoint& to, int width, COLORREF colour, int endStyle);

    // Text of a logical font whose height is in device pixels; false when the port
    // cannot tell.
    virtual bool GetTextMetrics(const platform::LogFont& font, platform::FontMetrics* metrics);
    // One line with its top-left corner at a device point, turned by the font's escapement.
    virtual void TextOut(const platform::LogFont& font, const GenPoint& at, std::string_view text, COLORREF colour,
                         bool transparent);
    // Text in a device box (x1, y1 the top-left corner), broken into lines at its line
    // breaks; nothing is clipped.
    virtual void DrawTextInRect(const platform::LogFont& font, const GenRect& box, std::string_view text,
                                COLORREF colour, bool transparent);

    // The straight path between two world points at a world width in the line style
    // (0 continuous, 1 dashed, 2 dotted); thin and printing ports draw a plain line.
    virtual void DrawWidePolyline(const GenPoint& from, const GenPoint& to, int width, COLORREF colour, int lineStyle)
    {
        (void)from;
        (void)to;
        (void)width;
        (void)colour;
        (void)lineStyle;
    }
    // An arc in world coordinates with the current pen.
    virtual void DrawArc(const AppArc& arc) { (void)arc; }
    // The outline of the band an arc of a world width covers: the arcs at radius
    // R - width/2 and R + width/2 joined by round caps, with the current pen.
    virtual void DrawArcBand(const AppArc& arc, int width)
    {
        (void)arc;
        (void)width;
    }

    // Raster operations of the pen.
    static constexpr int kRopXorPen = 7;
    static constexpr int kRopCopyPen = 13;
    static constexpr int kRopMergePen = 15;
    virtual void SetROP2(int op) { rop = op; }
    // The world length of the given number of device pixels, at least 1.
    virtual int ScaleLengthToWorld(int pixels) { return pixels > 1 ? pixels : 1; }
    // World-coordinate drawing with the current pen.
    virtual void MoveTo(const GenPoint&) {}
    virtual void LineTo(const GenPoint&) {}
    virtual void Polyline(const GenPoint* points, int count, bool closed)
    {
        (void)points;
        (void)count;
        (void)closed;
    }
    virtual void Rectangle(const GenRect&) {}
    virtual void Polygon(const GenPoint* points, int count)
    {
        (void)points;
        (void)count;
    }

    int rop = kRopCopyPen;
    // The font of the text being drawn; null between texts.
    TextFont* currentFont = nullptr;
    // What kind of surface the port draws on; metafile ports tell themselves apart by it.
    int kind = 0;
    // The view shows the world mirrored about its vertical or horizontal axis.
    bool mirrorX = false;
    bool mirrorY = false;

private:
    static inline DrawPort* current = nullptr;
    int openCount = 0;
};

}  // namespace model
