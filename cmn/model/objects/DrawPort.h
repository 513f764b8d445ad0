#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <string_view>

namespace platform {
struct LogFont;
struct FontMetrics;
struct DcRect;
class Dc;
}  // namespace platform

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

class AppArc;
class AppEllipse;
class AppPoly;
class VaskoArc;

namespace model {

// The colour the design objects use for what is drawn white whatever the layer's colour.
constexpr COLORREF kWhite = 0xFFFFFF;

class TextFont;
class PortRef;
// A port's mapping as its owner keeps it; the ports that have one define it.
struct PortMapping;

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
    // Lets go of every PortRef that still names the port.
    virtual ~DrawPort();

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

    // The port of the active context (model::ActiveRecord): the active view's, or for
    // its time the port of a drawing into another surface (a metafile).
    static DrawPort* Current();

    // A drawing scope; false when no device context can be had.
    virtual bool BeginDraw()
    {
        ++openCount;
        return true;
    }
    virtual void EndDraw()
    {
        if (openCount > 0)
            --openCount;
    }
    virtual bool IsDrawing() const { return openCount > 0; }
    virtual bool HasDeviceContext() const { return openCount > 0; }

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

    // Raster operations of the pen.
    static constexpr int kRopXorPen = 7;
    static constexpr int kRopCopyPen = 13;
    static constexpr int kRopMergePen = 15;
    // Answers the previous raster operation.
    virtual int SetROP2(int op)
    {
        const int previous = rop;
        rop = op;
        return previous;
    }
    // The world length of the given number of device pixels, at least 1.
    virtual int ScaleLengthToWorld(int pixels) { return pixels > 1 ? pixels : 1; }
    // The same along the vertical axis.
    virtual int ScaleHeightToWorld(int pixels) { return pixels > 1 ? pixels : 1; }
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

    // What lines and arcs draw with. A segment with a pen of world width: thin or printing
    // ports draw a plain line; line style 0 solid, 1 dashed, 2 dotted (both one pixel).
    virtual void DrawWidePolyline(const GenPoint& a, const GenPoint& b, int width, COLORREF colour, int lineStyle)
    {
        (void)a;
        (void)b;
        (void)width;
        (void)colour;
        (void)lineStyle;
    }
    // A circular arc with the current pen, counter-clockwise from start to end (tenths of a
    // degree; equal angles make a full circle).
    virtual void Arc(const GenPoint& centre, int radius, int startAngle, int endAngle)
    {
        (void)centre;
        (void)radius;
        (void)startAngle;
        (void)endAngle;
    }
    virtual void Arc(const AppArc* arc) { (void)arc; }
    // The outline of an arc object's band: arcs at radius +- width / 2 and round caps.
    virtual void DrawArcOutline(const VaskoArc* arc) { (void)arc; }
    // Makes the cached brush of the colour current, dotted (hatched) or solid; false when
    // the port has none.
    virtual bool UsePen(COLORREF colour, bool dotted)
    {
        (void)colour;
        (void)dotted;
        return false;
    }
    // Background modes of the device context: 1 transparent, 2 opaque. Answers the
    // previous mode, 0 without a device context.
    virtual int SetBkMode(int mode)
    {
        (void)mode;
        return 0;
    }

    // The device context of the current drawing scope; null outside one and for a port
    // without a device.
    virtual platform::Dc* GetDc() const { return nullptr; }
    // The device context's resolutions; 0 and false when the port cannot tell.
    virtual bool GetDpiX(int* out);
    virtual bool GetDpiY(int* out);
    // The world window the port shows (empty without a mapping) and its device rectangle
    // (false without one).
    virtual const GenRect& GetWorldWindow() const;
    virtual bool GetDeviceBounds(platform::DcRect* out) const
    {
        (void)out;
        return false;
    }
    // The owner declares the mapping usable (a view's initial update).
    virtual void SetMappingValid(bool valid) { (void)valid; }
    // The whole mapping, to be given to another port of the same kind (a picture
    // recorded as the view shows it); false when the port keeps none.
    virtual bool GetMapping(PortMapping* out) const
    {
        (void)out;
        return false;
    }
    virtual void SetMapping(const PortMapping& mapping) { (void)mapping; }
    // {min x, min y, max x + 1, max y + 1} of the converted corners; false without a mapping.
    virtual bool WorldRectToDevice(const GenRect* world, platform::DcRect* out)
    {
        (void)world;
        (void)out;
        return false;
    }
    // Text in the port's text font (currentFont); flag non-zero asks for a transparent
    // background. Answers 1 when the text was drawn, 0 when not.
    virtual int DrawText(const char* text, const GenRect* box, int angle, bool mirror, int flag)
    {
        (void)text;
        (void)box;
        (void)angle;
        (void)mirror;
        (void)flag;
        return 0;
    }
    // Outlines with the current pen (no fill); the rectangle's also made of world segments.
    virtual void DrawRect(const GenRect* r) { (void)r; }
    virtual void DrawRoundRect(const GenRect* r, int divisor)
    {
        (void)r;
        (void)divisor;
    }
    virtual void DrawEllipse(const AppEllipse* e) { (void)e; }
    virtual void DrawRectLines(const GenRect* r) { (void)r; }
    // Filled with the current brush and outlined with the current pen.
    virtual void FillRect(const GenRect* r) { (void)r; }
    virtual void FillRoundRect(const GenRect* r, int divisor)
    {
        (void)r;
        (void)divisor;
    }
    virtual void FillEllipse(const AppEllipse* e) { (void)e; }
    virtual void FillPolygon(const AppPoly* poly) { (void)poly; }
    // One device pixel set in the colour.
    virtual void SetDevicePixel(int x, int y, COLORREF colour)
    {
        (void)x;
        (void)y;
        (void)colour;
    }
    // Counts one more use of the selected brush when it has the colour and hatch; false
    // (nothing counted) otherwise.
    virtual bool ReuseCurrentBrush(COLORREF colour, bool hatched)
    {
        (void)colour;
        (void)hatched;
        return false;
    }

    int rop = kRopCopyPen;
    // The font of the text being drawn; null between texts.
    TextFont* currentFont = nullptr;
    // What kind of surface the port draws on; metafile ports tell themselves apart by it.
    int kind = 0;
    // The port draws a printed page.
    bool printing = false;
    // The view shows the world mirrored about its vertical or horizontal axis.
    bool mirrorX = false;
    bool mirrorY = false;

private:
    friend class PortRef;

    int openCount = 0;
    // The references that name the port, linked through PortRef::next.
    PortRef* refs = nullptr;
};

// A port held by one who does not own it (a tool keeps the port of the view it works in):
// it answers null once the port is gone, so a view closed while its tool holds the port
// leaves nothing dangling.
class PortRef {
public:
    PortRef() = default;
    explicit PortRef(DrawPort* port) { Reset(port); }
    PortRef(const PortRef& other) { Reset(other.port); }
    PortRef& operator=(const PortRef& other)
    {
        if (this != &other)
            Reset(other.port);
        return *this;
    }
    ~PortRef() { Reset(nullptr); }

    DrawPort* Get() const { return port; }
    void Reset(DrawPort* newPort);

private:
    friend class DrawPort;

    DrawPort* port = nullptr;
    PortRef* next = nullptr;
};

// One drawing bracket of a port for the life of the scope; nothing when there is no port
// or it does not open. The port is held by reference: a view closed within the scope (a
// dialog run inside it) leaves nothing to close.
class DrawingBracket {
public:
    explicit DrawingBracket(DrawPort* port) : port(port), open(port && port->BeginDraw()) {}
    ~DrawingBracket()
    {
        if (open && port.Get() != nullptr)
            port.Get()->EndDraw();
    }
    DrawingBracket(const DrawingBracket&) = delete;
    DrawingBracket& operator=(const DrawingBracket&) = delete;

    // The port while it lives; null without one or once it is gone.
    DrawPort* Port() const { return port.Get(); }
    // The bracket opened and its port still lives: drawing on it reaches the device.
    bool IsOpen() const { return open && port.Get() != nullptr; }

private:
    PortRef port;
    bool open;
};

}  // namespace model
