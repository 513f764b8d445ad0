#pragma once

#include "cmn/model/objects/DrawPort.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"
#include "platform/Dc.h"

#include <cstdint>
#include <memory>

class AppArc;
class AppEllipse;
class AppPoly;
class Line;
class VaskoArc;

// What a port's mapping is made of: the world window on the device rectangle and what was
// worked out from them.
struct model::PortMapping {
    platform::DcRect deviceRect;
    GenRect worldWindow;
    bool valid = false;
    double scaleX = 0;
    double scaleY = 0;
    bool quarterTurn = false;
    bool mirrorX = false;
    bool autoRescale = true;
    platform::DcRect mappedDeviceRect;
    GenRect mappedWorldWindow;
    int cachedPenWorldWidth = -1;
    int cachedPenDeviceWidth = -1;
    int pixelSize = 1;
};

// Where a port's device context comes from: the window whose client area it draws into.
class PortWindow {
public:
    virtual ~PortWindow() = default;
    // The context for one drawing scope, in its default state (as a window's context is
    // handed out: stock pen and brush, copying raster operation, no clip); null when the
    // window has none. A view hands a context on the image it shows (platform::ImageDc):
    // the raster operations need one.
    virtual platform::Dc* GetDc() = 0;
    // False when the context cannot be given back.
    virtual bool ReleaseDc(platform::Dc* dc) = 0;
};

// The active view's software cursor, which must be hidden before the port erases.
class SoftwareCursor {
public:
    virtual ~SoftwareCursor() = default;
    // Answers whether it was shown.
    virtual bool ShowSoftwareCursor(bool show) = 0;
};

// The drawing surface of the editor framework: every drawable object, tool and view draws
// through it in world coordinates (application units, y upwards, angles in tenths of a
// degree). It maps a world window onto a device rectangle (y downwards), acquires the
// window's device context in nested drawing scopes, and keeps small caches of pens and
// brushes that live inside a scope. One port belongs to each design view; the active
// view's port is the current port (model::DrawPort::Current).
class APort : public model::DrawPort {
public:
    static constexpr int kCacheSize = 10;
    // Cache entries used this often are never replaced.
    static constexpr std::uint32_t kPinnedUseCount = 65534;
    static constexpr std::uint32_t kSourceCopy = 0x00CC0020;

    struct PenEntry {
        int style = 0;
        int worldWidth = 0;
        COLORREF colour = 0;
        bool created = false;
        platform::DcPen pen;
        std::uint32_t useCount = 0;
    };
    struct BrushEntry {
        COLORREF colour = 0;
        bool created = false;
        bool hatched = false;
        std::uint32_t useCount = 0;
    };

    // A window is required unless kind is 1.
    APort(PortWindow* window, int kind);
    ~APort() override;

    // Drawing scopes: only the outermost acquires and releases the device context.
    bool BeginDraw() override;
    void EndDraw() override;
    bool IsDrawing() const override { return drawDepth > 0; }
    bool HasDeviceContext() const override { return dc != nullptr; }
    // Polygon code reports its problems here (messages 5201, 5202); nothing is shown.
    virtual void ReportDrawingProblem(int messageId);
    void Message(int stringId) override { ReportDrawingProblem(stringId); }
    // The device context's resolutions; 0 and false outside a drawing scope.
    bool GetDpiX(int* out) override;
    bool GetDpiY(int* out) override;
    bool WorldToDevice(GenPoint* point) override;
    bool DeviceToWorld(GenPoint* point) override;
    using model::DrawPort::WorldToDevice;
    bool WorldToDevice(const GenRect& world, GenRect* device) override;
    // Text in the port's text font (null: plain text at the box's upper-left corner in the
    // context's font); flag non-zero asks for a transparent background.
    int DrawText(const char* text, const GenRect* box, int angle, bool mirror, int flag) override;
    void MoveTo(int x, int y) { MoveTo(GenPoint(x, y)); }
    void MoveTo(const GenPoint& point) override;
    void LineTo(int x, int y) { LineTo(GenPoint(x, y)); }
    void LineTo(const GenPoint& point) override;
    // Polylines of at least two points; closed ones of three or more get the closing segment.
    void Polyline(const AppPoly* poly, bool closed);
    void Polyline(const GenPoint* points, int count, bool closed) override;
    virtual void DrawDevicePolyline(platform::Dc* target, const GenPoint* points, int count);
    void DrawPolylineRaw(const GenPoint* points, int count) override;
    void Arc(const GenPoint& centre, int radius, int startAngle, int endAngle) override;
    void Arc(const AppArc* arc) override;
    // Outlines with the current pen (no fill).
    void DrawRect(const GenRect* r) override;
    void DrawRoundRect(const GenRect* r, int divisor) override;
    void DrawEllipse(const AppEllipse* e) override;
    virtual void DrawPolygon(const AppPoly* poly);
    virtual void DrawLineOutline(const Line* line);
    void DrawArcOutline(const VaskoArc* arc) override;
    // Outlines made of world segments.
    void DrawRectLines(const GenRect* r) override;
    virtual void DrawRoundRectLines(const GenRect* r, int divisor);
    virtual void DrawEllipseLines(const AppEllipse* e);
    virtual void DrawPolygonLines(const AppPoly* poly);
    // Filled with the current brush and outlined with the current pen.
    void FillRect(const GenRect* r) override;
    void FillRoundRect(const GenRect* r, int divisor) override;
    void FillEllipse(const AppEllipse* e) override;
    void FillPolygon(const AppPoly* poly) override;
    virtual void FillRectHatched(const GenRect* r, COLORREF colour);
    bool GetPen(int* style, int* width, COLORREF* colour) override;
    bool SelectPen(int style, int worldWidth, COLORREF colour) override;
    virtual bool IsMetafile() const { return false; }

    // Mapping.
    bool SetDeviceRect(const platform::DcRect* r);
    bool SetWorldWindow(const GenRect* w, bool integral);
    void CopyMappingTo(APort* other) const;
    bool GetMapping(model::PortMapping* out) const override;
    void SetMapping(const model::PortMapping& mapping) override;
    // {min x, min y, max x + 1, max y + 1} of the converted corners.
    bool WorldRectToDevice(const GenRect* world, platform::DcRect* out) override;
    bool ScaleLengthToDevice(int* length) override;
    bool ScaleHeightToDevice(int* length) override;
    bool ScaleLengthToWorld(int* length);
    bool ScaleHeightToWorld(int* length);
    int ScaleLengthToWorld(int pixels) override;
    int ScaleHeightToWorld(int pixels) override;

    // Drawing support.
    int SetROP2(int mode) override;
    int SetBkMode(int mode) override;
    // Replaces the device context by a memory context of the device rectangle's size for
    // one paint; EndOffscreen copies the paint rectangle back to the target.
    void BeginOffscreen(platform::Dc* target);
    void EndOffscreen(platform::Dc* target, const platform::DcRect& paintRect);
    void SetClipRect(const GenRect* world);
    void EraseWorldRect(const GenRect* world);
    // Copies pixels within the port's own context; only plain copies (kSourceCopy).
    void CopyArea(int x, int y, int width, int height, int sourceX, int sourceY, std::uint32_t rop);
    void SetDevicePixel(int x, int y, COLORREF colour) override;
    // One pixel in the colour: set outright when copying, drawn with the raster operation
    // otherwise (so a dot drawn twice in XOR is gone again).
    void DrawDot(const GenPoint* world, COLORREF colour);
    bool UsePen(COLORREF colour, bool hatched) override;
    bool IsDottedPen(int brushEntry) const;
    // Counts one more use of the selected brush when it has the colour and hatch; false
    // (nothing counted) otherwise.
    bool ReuseCurrentBrush(COLORREF colour, bool hatched) override;
    void DrawWidePolyline(const GenPoint& a, const GenPoint& b, int worldWidth, COLORREF colour,
                          int lineStyle) override;
    void DrawWideSegment(const GenPoint& a, const GenPoint& b, int worldWidth, COLORREF colour, int lineStyle) override;
    void DrawArcWithPen(const AppArc* arc, int worldWidth, COLORREF colour);
    // True when coordinates are unlimited or both points fit the 16-bit range.
    static bool CoordsFitGdi(const GenPoint* a, const GenPoint* b);
    bool DeviceBox(GenPoint* lowerLeft, GenPoint* upperRight);
    void ReleaseGdiCache();

    // Text of a logical font on the device context, for the Windows fonts.
    bool GetTextMetrics(const platform::LogFont& font, platform::FontMetrics* metrics) override;
    void TextOut(const platform::LogFont& font, const GenPoint& at, std::string_view text, COLORREF colour,
                 bool transparent) override;
    void DrawTextInRect(const platform::LogFont& font, const GenRect& box, std::string_view text, COLORREF colour,
                        bool transparent) override;
    void Rectangle(const GenRect& r) override { DrawRect(&r); }
    void Polygon(const GenPoint* points, int count) override;

    // The device context of the current scope; null outside one.
    platform::Dc* GetDc() const override { return dc; }
    const platform::DcRect& GetDeviceRect() const { return deviceRect; }
    const GenRect& GetWorldWindow() const override { return worldWindow; }
    bool GetDeviceBounds(platform::DcRect* out) const override
    {
        *out = deviceRect;
        return true;
    }
    double GetScaleX() const { return scaleX; }
    double GetScaleY() const { return scaleY; }
    int GetPixelSize() const { return pixelSize; }
    int GetDrawDepth() const { return drawDepth; }
    bool IsMappingValid() const { return mappingValid; }
    // The owner declares the mapping usable (a view's initial update).
    void SetMappingValid(bool valid) override { mappingValid = valid; }
    const PenEntry& GetPenEntry(int index) const { return penCache[index]; }
    const BrushEntry& GetBrushEntry(int index) const { return brushCache[index]; }
    int GetCurrentPen() const { return currentPen; }
    int GetCurrentBrush() const { return currentBrush; }

    // Device coordinates are unlimited (true on every system this runs on); when false
    // every operation keeps them within the 16-bit range. Process-wide.
    static inline bool coordinatesUnlimited = true;
    // The active view's software cursor; null when there is none.
    static inline SoftwareCursor* activeCursor = nullptr;

    // When false a remap leaves the scales and the world window as they are.
    bool autoRescale = true;
    // The world is shown turned by a quarter (never set in this system).
    bool quarterTurn = false;

private:
    void Remap();
    void RecomputePixelSize();
    COLORREF PenColour() const;
    void DeviceArc(GenPoint centre, int radius, int start, int end);
    // The device pixel of a dot (DrawDot).
    void DotPixel(int x, int y, COLORREF colour);
    void ScanLineEllipse(int cx, int cy, int a, int b);
    void DeviceLine(const GenPoint& from, const GenPoint& to);

    PortWindow* window;
    platform::DcRect deviceRect;
    double scaleX = 0;
    double scaleY = 0;
    platform::DcRect mappedDeviceRect;
    GenRect mappedWorldWindow;
    int cachedPenWorldWidth = -1;
    int cachedPenDeviceWidth = -1;
    int pixelSize = 1;
    GenPoint currentPosition;
    struct PenKey {
        int style = -1;
        int worldWidth = 0;
        COLORREF colour = static_cast<COLORREF>(-1);
    } penKey;
    BrushEntry brushCache[kCacheSize];
    int currentBrush = -1;
    bool offscreen = false;
    platform::Dc* savedDc = nullptr;
    std::unique_ptr<platform::Dc> offscreenDc;
    platform::Dc* dc = nullptr;
    bool mappingValid = false;
    GenRect worldWindow;
    int drawDepth = 0;
    platform::DcPen savedPen;
    platform::DcBrush savedBrush;
    bool hasSavedObjects = false;
    PenEntry penCache[kCacheSize];
    int currentPen = -1;
};
