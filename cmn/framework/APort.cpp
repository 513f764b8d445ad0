/*
 * Draws figures given in world coordinates into a device context, turning and scaling them,
 * caching pens and brushes, and keeping device coordinates within the limits of the context. The
 * device rectangle and world window fix the scale; between BeginDraw and EndDraw a borrowed
 * context is open, a pen is selected, and the figures convert their points and draw. Cached pens
 * have widths for one scale, so setting either rectangle empties the cache and a pen must be
 * selected again. Off-screen painting swaps in another context, and the same drawing methods then
 * work on that one. World y grows upwards and device y downwards.
 */
#include "cmn/framework/APort.h"

#include "cmn/framework/ContextMgr.h"

#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppEllipse.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/TextFont.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GenAssert.h"
#include "gen/GeomIntersect.h"
#include "gen/GeometricUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Device coordinates and the distances between them must stay below this in size, unless
// coordinatesUnlimited is set.
constexpr int kGdiLimit = 32767;
constexpr int kWideLineLimit = 16000;
constexpr int kExactWidthClamp = 30000;
// Angles are in tenths of a degree and run counterclockwise, with 0 pointing right.
constexpr int kFullTurn = 3600;
constexpr int kQuarterTurn = 900;
constexpr int kHalfTurn = 1800;
// Application units of one segment of an ellipse drawn as lines (10 mil).
constexpr double kEllipseSegmentLength = 25400.0;
constexpr int kPortKindNoWindow = 1;
constexpr int kPortKindNoHatch = 3;

// Held to the int range: a far zoom can map a world point beyond it.
int ToInt(double value)
{
    // The comparisons are negated so that a NaN fails the first one and becomes the smallest int.
    // Converting it, or a value outside the int range, directly would be undefined.
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Rounded half away from zero.
int Round(double value)
{
    return ToInt(GeomRound(value));
}

int PositiveModulo(int value, int modulus)
{
    // C++ gives a remainder the sign of the dividend, so the modulus is added once more: -900 by
    // 3600 gives -900, then 2700.
    return ((value % modulus) + modulus) % modulus;
}

bool Overlaps(const platform::DcRect& a, const platform::DcRect& b)
{
    // Right and bottom edges are exclusive, so two boxes that just touch do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const platform::DcRect& outer, const platform::DcRect& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Two device corners no more than two pixels apart, except exactly two by two.
bool DotSized(const GenPoint& a, const GenPoint& b)
{
    // Widened before subtracting, since two int coordinates far apart can differ by more than an
    // int holds.
    const long long dx = std::llabs(static_cast<long long>(a.x) - b.x);
    const long long dy = std::llabs(static_cast<long long>(a.y) - b.y);
    return dx <= 2 && dy <= 2 && !(dx == 2 && dy == 2);
}

GenRect Normalised(GenRect r)
{
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
    return r;
}

platform::DcRect Normalised(platform::DcRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Device coordinates and radii that boxes built from them can hold.
bool Representable(long long value)
{
    // With centre and radius below 2^30, centre + radius + 1 is at most 2^31 - 1, which still fits
    // an int.
    constexpr long long kLimit = 1LL << 30;
    return value > -kLimit && value < kLimit;
}

// The corner ellipse of a rounded rectangle: 2 min(|dx|, |dy|) / divisor pixels.
int CornerSize(const GenPoint& a, const GenPoint& b, int divisor)
{
    // Corners 100 by 40 pixels apart with divisor 4 give 2 * 40 / 4 = 20. That is the ellipse's
    // full width, so the corner radius is 10, a quarter of the shorter side.
    const long long dx = std::llabs(static_cast<long long>(a.x) - b.x);
    const long long dy = std::llabs(static_cast<long long>(a.y) - b.y);
    return static_cast<int>(std::min<long long>(2 * std::min(dx, dy) / divisor, std::numeric_limits<int>::max()));
}

// A device point of an angle on a circle, y downwards.
GenPoint PointOnCircle(const GenPoint& centre, int radius, int angle)
{
    // 4 * atan(1) is pi, and kHalfTurn tenths of a degree make pi radians. For centre (50, 50),
    // radius 10 and angle 900 the point is (50, 40), straight above on the device.
    const double radians = angle * (4 * std::atan(1.0)) / kHalfTurn;
    return GenPoint(centre.x + Round(std::cos(radians) * radius), centre.y - Round(std::sin(radians) * radius));
}

// The offset of half a width across a segment.
GenPoint HalfWidthOffset(const GenPoint& a, const GenPoint& b, int half)
{
    if (a.x == b.x)
        return GenPoint(half, 0);
    if (a.y == b.y)
        return GenPoint(0, half);
    // This angle gives the direction at right angles to the segment: from (0, 0) to (30, 40) with
    // half 10 the offset is (8, -6). Its sign doesn't matter, as callers both add and subtract it.
    // Upright and level segments are answered above without rounding.
    const double theta = std::atan2(static_cast<double>(a.x - b.x), static_cast<double>(b.y - a.y));
    return GenPoint(Round(std::cos(theta) * half), Round(std::sin(theta) * half));
}

// The slot of a pen or brush cache for an entry: the first that is free or matches;
// else the least used that is neither current nor pinned, emptied for the new entry;
// -1 when every slot is current or pinned.
template <typename Entry, std::size_t N, typename Matches>
int CacheSlot(Entry (&cache)[N], int current, Matches matches)
{
    // The search ends at the first free slot without looking behind it. That relies on slots being
    // filled from the front and released all together; a gap could otherwise lead to a second copy
    // of an entry.
    for (int i = 0; i < static_cast<int>(N); ++i) {
        if (!cache[i].created || matches(cache[i]))
            return i;
    }
    int slot = -1;
    for (int i = 0; i < static_cast<int>(N); ++i) {
        // The current entry is spared because its index is still in use. Among equal use counts
        // the lowest slot is taken.
        if (i != current && cache[i].useCount < APort::kPinnedUseCount &&
            (slot < 0 || cache[i].useCount < cache[slot].useCount))
            slot = i;
    }
    // Emptied so that the caller sees `created` false and builds the new entry; it must do so at
    // once to leave no gap.
    if (slot >= 0)
        cache[slot] = Entry{};
    return slot;
}

}  // namespace

APort::APort(PortWindow* portWindow, int portKind) : window(portWindow)
{
    kind = portKind;
    rop = kRopCopyPen;
    // Ports of kind 1 may go without a window, but BeginDraw fails for them, so they can draw only
    // into a context supplied another way.
    if (portKind != kPortKindNoWindow)
        GEN_CHECK(window != nullptr);
}

APort::~APort()
{
    GEN_CHECK(drawDepth == 0);
    ContextMgr::ForgetPort(this);
}

// Drawing scopes.

bool APort::BeginDraw()
{
    // Off-screen painting has its own context already, so nested scopes are neither counted here
    // nor in EndDraw.
    if (offscreen)
        return true;
    // Scopes nest: the outermost one fetches the context, inner ones just raise the count. Each
    // call that answers true needs its EndDraw.
    if (drawDepth++ > 0)
        return true;
    GEN_CHECK(dc == nullptr);
    if (!GEN_CHECK(window != nullptr)) {
        drawDepth = 0;
        return false;
    }
    dc = window->GetDc();
    // A failed start sets the count back to 0, so a caller that gets false must not call EndDraw.
    if (!dc) {
        drawDepth = 0;
        return false;
    }
    // Selecting a stock pen and brush serves to learn what the context held before; those objects
    // are put back before it is released.
    savedPen = dc->SelectPen(platform::kWhitePen);
    savedBrush = dc->SelectBrush(platform::kWhiteBrush);
    hasSavedObjects = true;
    rop = dc->GetRop2();
    return true;
}

void APort::EndDraw()
{
    if (offscreen)
        return;
    if (!GEN_CHECK(drawDepth > 0))
        return;
    if (--drawDepth > 0)
        return;
    if (dc) {
        if (hasSavedObjects) {
            // The context goes back with the pen and brush it came with, so this has to happen
            // before ReleaseDc.
            dc->SelectPen(savedPen);
            dc->SelectBrush(savedBrush);
            hasSavedObjects = false;
        }
        platform::Dc* released = dc;
        // Cleared before the release, so that ReleaseGdiCache below merely empties the caches and
        // doesn't select anything into a context already given back.
        dc = nullptr;
        GEN_CHECK(window && window->ReleaseDc(released));
    }
    ReleaseGdiCache();
}

void APort::ReportDrawingProblem(int) {}

// The resolution is known while a context is open; otherwise the answer is false and the value 0.
bool APort::GetDpiX(int* out)
{
    *out = dc ? dc->DpiX() : 0;
    return dc != nullptr;
}

bool APort::GetDpiY(int* out)
{
    *out = dc ? dc->DpiY() : 0;
    return dc != nullptr;
}

// Mapping.

void APort::Remap()
{
    const int deviceWidth = deviceRect.right - deviceRect.left;
    const int deviceHeight = deviceRect.bottom - deviceRect.top;
    const int worldWidth = worldWindow.x2 - worldWindow.x1;
    const int worldHeight = worldWindow.y2 - worldWindow.y1;
    // With rescaling off, or a side still zero, the former scale stays in force.
    if (!autoRescale || deviceWidth == 0 || deviceHeight == 0 || worldWidth == 0 || worldHeight == 0)
        return;
    // The smaller ratio is used on both axes, so the whole window fits and circles stay round. A
    // device of 800 by 600 and a world of 4000 by 6000 give min(0.2, 0.1) = 0.1.
    const double scale = std::min(static_cast<double>(deviceWidth) / worldWidth,
                                  static_cast<double>(deviceHeight) / worldHeight);
    scaleX = scale;
    scaleY = scale;
    mappedWorldWindow = worldWindow;
    mappedDeviceRect = deviceRect;
    // The remembered pen width belongs to the old scale; -1 makes DrawWidePolyline compute it
    // afresh.
    cachedPenWorldWidth = -1;
    cachedPenDeviceWidth = -1;

    // The visible world grows along the axis that has room to spare.
    const bool valid = mappingValid;
    // DeviceToWorld refuses to work on an invalid mapping, so the flag is raised for the two
    // conversions and then put back. Both corners must be converted before worldWindow changes,
    // because the conversion reads it. In the example of 800 by 600 pixels at scale 0.1, the 4000
    // by 6000 window becomes 8000 by 6000, growing from its lower-left corner.
    mappingValid = true;
    GenPoint topLeft(deviceRect.left, deviceRect.top);
    GenPoint bottomRight(deviceRect.right, deviceRect.bottom);
    DeviceToWorld(&topLeft);
    DeviceToWorld(&bottomRight);
    mappingValid = valid;
    worldWindow = Normalised(GenRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
    mappedWorldWindow = worldWindow;
}

void APort::RecomputePixelSize()
{
    // The world length of one pixel, never below 1: a scale of 0.001 gives 1000, while a scale of
    // 4 rounds to 0 and is raised to 1.
    int size = 1;
    if (!ScaleLengthToWorld(&size) || size < 1)
        size = 1;
    pixelSize = size;
}

bool APort::SetDeviceRect(const platform::DcRect* r)
{
    // An empty side is widened to one pixel, as the scale and its inverse divide by these sizes.
    platform::DcRect rect = *r;
    if (rect.right == rect.left)
        ++rect.right;
    if (rect.bottom == rect.top)
        ++rect.bottom;
    deviceRect = Normalised(rect);
    // The order matters: the scale comes first, then the pens made for the old scale are dropped,
    // and the pixel size is read from the new scale.
    Remap();
    ReleaseGdiCache();
    RecomputePixelSize();
    return true;
}

bool APort::SetWorldWindow(const GenRect* w, bool integral)
{
    GenRect window = *w;
    if (window.x2 == window.x1)
        ++window.x2;
    if (window.y2 == window.y1)
        ++window.y2;
    window = Normalised(window);
    const int width = window.x2 - window.x1;
    const int height = window.y2 - window.y1;
    // A window of unchanged size is a plain shift, so the scale is kept and Remap isn't needed.
    // The comparison is with the window as Remap enlarged it, not with the one last asked for.
    if (width == worldWindow.x2 - worldWindow.x1 && height == worldWindow.y2 - worldWindow.y1) {
        worldWindow = window;
        mappedWorldWindow = window;
    } else {
        const int deviceWidth = deviceRect.right - deviceRect.left;
        const int deviceHeight = deviceRect.bottom - deviceRect.top;
        // One pixel then covers a whole number of application units.
        if (integral && deviceWidth > 0 && deviceHeight > 0) {
            // A width of 1000 on 300 pixels becomes (3 + 1) * 300 = 1200, four units to a pixel.
            // An exact multiple grows as well: 900 also becomes 1200.
            window.x2 = window.x1 + (width / deviceWidth + 1) * deviceWidth;
            window.y2 = window.y1 + (height / deviceHeight + 1) * deviceHeight;
        }
        worldWindow = window;
        Remap();
    }
    ReleaseGdiCache();
    RecomputePixelSize();
    return true;
}

void APort::CopyMappingTo(APort* other) const
{
    model::PortMapping mapping;
    GetMapping(&mapping);
    other->SetMapping(mapping);
}

bool APort::GetMapping(model::PortMapping* out) const
{
    out->deviceRect = deviceRect;
    out->worldWindow = worldWindow;
    out->valid = mappingValid;
    out->scaleX = scaleX;
    out->scaleY = scaleY;
    out->quarterTurn = quarterTurn;
    out->mirrorX = mirrorX;
    out->autoRescale = autoRescale;
    out->mappedDeviceRect = mappedDeviceRect;
    out->mappedWorldWindow = mappedWorldWindow;
    out->cachedPenWorldWidth = cachedPenWorldWidth;
    out->cachedPenDeviceWidth = cachedPenDeviceWidth;
    out->pixelSize = pixelSize;
    return true;
}

void APort::SetMapping(const model::PortMapping& mapping)
{
    // All values are taken over as they are, without Remap, so a port that receives a mapping has
    // the very scale of its source. Pens are released because their device widths came from the
    // former scale.
    deviceRect = mapping.deviceRect;
    worldWindow = mapping.worldWindow;
    mappingValid = mapping.valid;
    scaleX = mapping.scaleX;
    scaleY = mapping.scaleY;
    quarterTurn = mapping.quarterTurn;
    mirrorX = mapping.mirrorX;
    autoRescale = mapping.autoRescale;
    mappedDeviceRect = mapping.mappedDeviceRect;
    mappedWorldWindow = mapping.mappedWorldWindow;
    cachedPenWorldWidth = mapping.cachedPenWorldWidth;
    cachedPenDeviceWidth = mapping.cachedPenDeviceWidth;
    pixelSize = mapping.pixelSize;
    ReleaseGdiCache();
}

bool APort::WorldToDevice(GenPoint* p)
{
    if (!mappingValid)
        return false;
    const GenRect& w = worldWindow;
    if (quarterTurn) {
        // Mirroring reflects x inside the window: with x from 0 to 1000, 200 becomes 800. The sum
        // is made in double because two large edges could overflow an int.
        const double x = mirrorX ? static_cast<double>(w.x2) + w.x1 - p->x : p->x;
        // Under a quarter turn world y runs to the right and world x downwards. With a window of
        // 1000 by 1000 at the origin, scale 0.1 and a device of 100 by 100, (200, 300) lands on
        // (30, 20). Fractions are cut off here, whereas the unturned case rounds.
        const int deviceX = ToInt((static_cast<double>(p->y) - w.y1) * scaleX + deviceRect.left);
        const int deviceY = ToInt(deviceRect.bottom - (w.x2 - x) * scaleY);
        p->Set(deviceX, deviceY);
        return true;
    }
    const double x = mirrorX ? static_cast<double>(w.x2) + w.x1 - p->x : p->x;
    // World y is subtracted from the bottom edge because device y grows downwards. With the same
    // 1000 by 1000 window on 100 by 100 pixels, (200, 300) lands on (20, 70).
    p->Set(Round((x - w.x1) * scaleX + deviceRect.left),
           Round(deviceRect.bottom - (static_cast<double>(p->y) - w.y1) * scaleY));
    return true;
}

bool APort::DeviceToWorld(GenPoint* p)
{
    const GenRect& w = worldWindow;
    // Covers the scale divisors and empty rectangles before anything is computed; on failure the
    // point keeps its device coordinates.
    if (!mappingValid || w.x2 == w.x1 || w.y2 == w.y1 || deviceRect.right == deviceRect.left ||
        deviceRect.bottom == deviceRect.top || scaleX == 0 || scaleY == 0)
        return false;
    p->Set(Round((static_cast<double>(p->x) - deviceRect.left) / scaleX + w.x1),
           Round((static_cast<double>(deviceRect.bottom) - p->y) / scaleY + w.y1));
    return true;
}

bool APort::WorldRectToDevice(const GenRect* world, platform::DcRect* out)
{
    // The y axis flips on the way, so the corners are sorted afterwards. One is added to right and
    // bottom because those edges are exclusive: corners (20, 70) and (40, 50) give 20, 50, 41, 71.
    GenPoint a(world->x1, world->y1);
    GenPoint b(world->x2, world->y2);
    if (!WorldToDevice(&a) || !WorldToDevice(&b))
        return false;
    *out = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    return true;
}

bool APort::WorldToDevice(const GenRect& world, GenRect* device)
{
    platform::DcRect rect;
    if (!WorldRectToDevice(&world, &rect))
        return false;
    *device = GenRect(rect.left, rect.top, rect.right, rect.bottom);
    return true;
}

bool APort::ScaleLengthToDevice(int* length)
{
    if (!mappingValid)
        return false;
    *length = Round(*length * scaleX);
    return true;
}

bool APort::ScaleHeightToDevice(int* length)
{
    if (!mappingValid || worldWindow.y2 == worldWindow.y1 || deviceRect.bottom == deviceRect.top)
        return false;
    *length = Round(*length * scaleY);
    return true;
}

bool APort::ScaleLengthToWorld(int* length)
{
    if (!mappingValid || worldWindow.x2 == worldWindow.x1 || worldWindow.y2 == worldWindow.y1 ||
        deviceRect.right == deviceRect.left || deviceRect.bottom == deviceRect.top || scaleX == 0)
        return false;
    *length = Round(*length / scaleX);
    return true;
}

bool APort::ScaleHeightToWorld(int* length)
{
    if (worldWindow.y2 == worldWindow.y1 || deviceRect.bottom == deviceRect.top || scaleY == 0)
        return false;
    *length = Round(*length / scaleY);
    return true;
}

int APort::ScaleLengthToWorld(int pixels)
{
    // This form can't report failure, so it falls back on the pixel count itself. Its answer is at
    // least 1: at scale 0.1, 3 pixels give 30, and at scale 4 one pixel rounds to 0 and becomes 1.
    int length = pixels;
    if (!ScaleLengthToWorld(&length))
        return pixels > 1 ? pixels : 1;
    return length > 1 ? length : 1;
}

int APort::ScaleHeightToWorld(int pixels)
{
    int height = pixels;
    if (!ScaleHeightToWorld(&height))
        return pixels > 1 ? pixels : 1;
    return height > 1 ? height : 1;
}

// Pens and brushes.

COLORREF APort::PenColour() const
{
    // The pen cache is the source of the colour for dots and text, so a pen must have been
    // selected since the cache was last released; otherwise the answer is 0.
    if (!GEN_CHECK(currentPen >= 0))
        return 0;
    return penCache[currentPen].colour;
}

bool APort::SelectPen(int style, int worldWidth, COLORREF colour)
{
    // The pen in use is just counted again, without touching the context. ReleaseGdiCache sets
    // currentPen to -1, so this shortcut can't survive a change of scale.
    if (currentPen >= 0 && penKey.style == style && penKey.worldWidth == worldWidth && penKey.colour == colour) {
        ++penCache[currentPen].useCount;
        return true;
    }
    if (!GEN_CHECK(IsDrawing()) || !dc)
        return false;
    // Entries are matched by world width. That is enough to tell device widths apart, because the
    // setters of the mapping empty the cache.
    const int slot = CacheSlot(penCache, currentPen, [&](const PenEntry& entry) {
        return entry.style == style && entry.worldWidth == worldWidth && entry.colour == colour;
    });
    if (!GEN_CHECK(slot >= 0))
        return false;
    PenEntry& entry = penCache[slot];
    if (entry.created) {
        ++entry.useCount;
    } else {
        int deviceWidth = worldWidth;
        // The result isn't tested: on an invalid mapping the width simply stays unscaled.
        ScaleLengthToDevice(&deviceWidth);
        entry = PenEntry{style, worldWidth, colour, true, platform::DcPen{style, deviceWidth, colour}, 1};
    }
    dc->SelectPen(entry.pen);
    currentPen = slot;
    penKey = PenKey{style, worldWidth, colour};
    return true;
}

bool APort::GetPen(int* style, int* width, COLORREF* colour)
{
    if (currentPen < 0)
        return false;
    const PenEntry& entry = penCache[currentPen];
    if (style)
        *style = entry.style;
    if (width)
        *width = entry.worldWidth;
    if (colour)
        *colour = entry.colour;
    return true;
}

// Selects a brush, not a pen, and records it in the brush cache. The context gets the brush on a
// cache hit as well; callers that want to avoid this try ReuseCurrentBrush first.
bool APort::UsePen(COLORREF colour, bool hatched)
{
    if (!GEN_CHECK(dc != nullptr))
        return false;
    const int slot = CacheSlot(brushCache, currentBrush, [&](const BrushEntry& entry) {
        return entry.colour == colour && entry.hatched == hatched;
    });
    if (!GEN_CHECK(slot >= 0))
        return false;
    BrushEntry& entry = brushCache[slot];
    // Starts at 0 because the count is raised below for new and found entries alike.
    if (!entry.created)
        entry = BrushEntry{colour, true, hatched, 0};
    dc->SelectBrush(platform::DcBrush{hatched ? platform::kBrushHatched : platform::kBrushSolid, colour});
    currentBrush = slot;
    ++entry.useCount;
    return true;
}

bool APort::IsDottedPen(int brushEntry) const
{
    // The argument is a slot of the brush cache, and the answer tells whether that slot holds a
    // hatched brush. An index outside the cache or an empty slot answers false.
    return brushEntry >= 0 && brushEntry < kCacheSize && brushCache[brushEntry].created &&
           brushCache[brushEntry].hatched;
}

bool APort::ReuseCurrentBrush(COLORREF colour, bool hatched)
{
    // False means that the caller still has to select the brush through UsePen.
    if (currentBrush < 0 || brushCache[currentBrush].colour != colour || brushCache[currentBrush].hatched != hatched)
        return false;
    ++brushCache[currentBrush].useCount;
    return true;
}

void APort::ReleaseGdiCache()
{
    // In an open scope the context first gets its own pen and brush back, since the cached ones
    // are about to be forgotten. Drawing can go on afterwards, but a pen has to be selected again
    // before LineTo or Arc.
    if (dc && hasSavedObjects) {
        dc->SelectPen(savedPen);
        dc->SelectBrush(savedBrush);
    }
    for (PenEntry& entry : penCache) {
        entry.created = false;
        entry.useCount = 0;
    }
    for (BrushEntry& entry : brushCache) {
        entry.created = false;
        entry.useCount = 0;
    }
    penKey.style = -1;
    penKey.colour = static_cast<COLORREF>(-1);
    currentPen = -1;
    currentBrush = -1;
}

int APort::SetROP2(int mode)
{
    rop = mode;
    // Without a context the mode is just stored and handed back.
    return dc ? dc->SetRop2(mode) : mode;
}

int APort::SetBkMode(int mode)
{
    return dc ? dc->SetBkMode(mode) : 0;
}

bool APort::CoordsFitGdi(const GenPoint* a, const GenPoint* b)
{
    if (coordinatesUnlimited)
        return true;
    // The differences are tested as well as the coordinates: -20000 and 20000 each fit, but they
    // lie 40000 apart.
    const long long values[] = {static_cast<long long>(a->x) - b->x, static_cast<long long>(a->y) - b->y, a->x, a->y,
                                b->x, b->y};
    return std::all_of(std::begin(values), std::end(values), [](long long v) { return std::llabs(v) < kGdiLimit; });
}

// Points and lines.

void APort::SetDevicePixel(int x, int y, COLORREF colour)
{
    if (!GEN_CHECK(IsDrawing()) || !dc)
        return;
    dc->SetPixel(x, y, colour);
}

void APort::DrawDot(const GenPoint* world, COLORREF colour)
{
    GenPoint device = *world;
    if (!WorldToDevice(&device) || !dc)
        return;
    DotPixel(device.x, device.y, colour);
}

void APort::DotPixel(int x, int y, COLORREF colour)
{
    if (dc->GetRop2() == platform::kRopCopyPen) {
        dc->SetPixel(x, y, colour);
        return;
    }
    // A set pixel ignores the raster operation, so a dot drawn in XOR would stay behind
    // when it is drawn again to erase it. Under any other operation the dot is a line of
    // one pixel, which follows the operation like every other figure.
    const platform::DcPen previous = dc->SelectPen(platform::DcPen{platform::kPenSolid, 1, colour});
    // MoveTo answers the former position, which is put back afterwards so that a dot in the middle
    // of a polyline doesn't shift the start of the next line. A line leaves out its end point, so
    // going to x + 1 sets a single pixel. The pen is restored too, keeping the context in step
    // with currentPen.
    const platform::DcPoint at = dc->MoveTo(x, y);
    dc->LineTo(x + 1, y);
    dc->MoveTo(at.x, at.y);
    dc->SelectPen(previous);
}

void APort::MoveTo(const GenPoint& point)
{
    GenPoint device = point;
    WorldToDevice(&device);
    // Held in device coordinates and stored even without a context. LineTo measures its segments
    // from here, so other code that moves the context's position must restore it or be followed by
    // MoveTo.
    currentPosition = device;
    if (dc)
        dc->MoveTo(device.x, device.y);
}

void APort::DeviceLine(const GenPoint& from, const GenPoint& to)
{
    GenPoint a;
    GenPoint b;
    const GenRect visible(deviceRect.left, deviceRect.top, deviceRect.right, deviceRect.bottom);
    // Clipping to the device rectangle brings far-away ends back near the visible area before the
    // context sees them. Nothing is drawn when the segment misses it, and currentPosition is left
    // to the caller.
    if (!GeomClipSegmentToRect(visible, from, to, &a, &b))
        return;
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
}

void APort::LineTo(const GenPoint& point)
{
    if (!GEN_CHECK(IsDrawing()) || !dc || !GEN_CHECK(currentPen >= 0))
        return;
    GenPoint d = point;
    WorldToDevice(&d);
    // A copy, because the SelectPen calls below change currentPen while the original style, width
    // and colour are still needed.
    const PenEntry pen = penCache[currentPen];
    // The context draws nothing for a line without length, so a segment that shrinks to one pixel
    // becomes a dot.
    if (d == currentPosition) {
        DrawDot(&point, pen.colour);
        return;
    }
    int w = pen.worldWidth;
    ScaleLengthToDevice(&w);
    const GenPoint from = currentPosition;
    const bool horizontal = d.y == from.y;
    const bool vertical = d.x == from.x;
    const long long length = std::llabs(static_cast<long long>(d.x) - from.x) + std::llabs(static_cast<long long>(d.y) - from.y);
    if (w >= 2 && w <= 4 && (horizontal || vertical) && kind == 0 && (coordinatesUnlimited || length < kGdiLimit)) {
        // Rectangles of exact width: a wide pen's shape would make the width depend on
        // the pen; one-pixel outlines inside the boxes fill exactly w rows.
        SelectPen(pen.style, 1, pen.colour);
        // With the null brush the boxes are outlines; the rows between them are covered by the
        // second box and not by whatever brush is selected.
        const platform::DcBrush brush = dc->SelectBrush(platform::kNullBrush);
        if (horizontal) {
            const int left = std::min(from.x, d.x);
            const int right = std::max(from.x, d.x);
            // For d.y = 100 and w = 3 the top is 99. The first box outlines rows 99 and 101, as
            // its bottom edge is exclusive, and the second rows 100 and 101. For w = 4 the boxes
            // give 98 and 101, then 99 and 100.
            const int top = d.y - w / 2;
            dc->Rectangle(left, top, right, top + w);
            if (w == 3)
                dc->Rectangle(left, top + 1, right, top + w);
            else if (w == 4)
                dc->Rectangle(left, top + 1, right, top + w - 1);
        } else {
            const int top = std::min(from.y, d.y);
            const int bottom = std::max(from.y, d.y);
            const int left = d.x - w / 2;
            dc->Rectangle(left, top, left + w, bottom);
            if (w == 3)
                dc->Rectangle(left + 1, top, left + w, bottom);
            else if (w == 4)
                dc->Rectangle(left + 1, top, left + w - 1, bottom);
        }
        // Brings back the caller's pen, so the next segment sees its real width and not 1.
        SelectPen(pen.style, pen.worldWidth, pen.colour);
        dc->SelectBrush(brush);
        // Rectangles don't move the context's position as a line would, so it is moved to the end
        // by hand for the next segment.
        dc->MoveTo(d.x, d.y);
    } else if (!coordinatesUnlimited &&
               (std::hypot(static_cast<double>(d.x) - from.x, static_cast<double>(d.y) - from.y) >= kGdiLimit ||
                !CoordsFitGdi(&from, &d))) {
        DeviceLine(from, d);
    } else {
        dc->LineTo(d.x, d.y);
    }
    // Set to the unclipped end, whichever way the segment was drawn.
    currentPosition = d;
}

void APort::Polyline(const GenPoint* points, int count, bool closed)
{
    // Two points make a segment; the closing segment needs a third.
    if (!points || count < 2)
        return;
    MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        LineTo(points[i]);
    if (closed && count >= 3)
        LineTo(points[0]);
}

void APort::Polyline(const AppPoly* poly, bool closed)
{
    const auto vertices = poly->Vertices();
    Polyline(vertices.data(), static_cast<int>(vertices.size()), closed);
}

void APort::DrawDevicePolyline(platform::Dc* target, const GenPoint* points, int count)
{
    // The points are device coordinates already: they are neither converted nor tested against the
    // coordinate limits, and currentPosition isn't updated.
    if (!target || !points || count < 1)
        return;
    std::vector<platform::DcPoint> device(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        device[i] = {points[i].x, points[i].y};
    target->Polyline(device.data(), count);
}

void APort::DrawPolylineRaw(const GenPoint* points, int count)
{
    DrawDevicePolyline(dc, points, count);
}

void APort::DrawWidePolyline(const GenPoint& a, const GenPoint& b, int worldWidth, COLORREF colour, int lineStyle)
{
    if (!GEN_CHECK(IsDrawing()) || !dc)
        return;
    GenPoint da = a;
    GenPoint db = b;
    int w = worldWidth;
    const bool inlinePath = kind == 0 && !mirrorX;
    if (inlinePath) {
        // The cached scale and pen width instead of the virtual transform.
        auto convert = [this](const GenPoint& p) {
            return GenPoint(
                ToInt(GeomRound((static_cast<double>(p.x) - mappedWorldWindow.x1) * scaleX) + mappedDeviceRect.left),
                ToInt(mappedDeviceRect.bottom - GeomRound((static_cast<double>(p.y) - mappedWorldWindow.y1) * scaleY)));
        };
        da = convert(a);
        db = convert(b);
        // Neighbouring segments often share a width, so the last result is kept. It is at least
        // one pixel, to keep narrow lines visible.
        if (worldWidth == cachedPenWorldWidth) {
            w = cachedPenDeviceWidth;
        } else {
            ScaleLengthToDevice(&w);
            w = std::max(w, 1);
            cachedPenWorldWidth = worldWidth;
            cachedPenDeviceWidth = w;
        }
        // Solid upright or level lines of 2 to 5 pixels are drawn as that many one-pixel strokes
        // side by side, which gives an exact width. At x = 100 a width of 5 covers 98 to 102, and
        // a width of 4 covers 98 to 101.
        if (lineStyle == 0 && w >= 2 && w <= 5 && (da.x == db.x || da.y == db.y)) {
            SelectPen(0, 1, colour);
            // Limits the strokes lengthwise to 0 to 30000, which keeps their ends within what the
            // context accepts.
            auto clamp = [](int v) { return std::clamp(v, 0, kExactWidthClamp); };
            for (int i = 0; i < w; ++i) {
                if (da.x == db.x) {
                    const int x = da.x + i - w / 2;
                    dc->MoveTo(x, clamp(da.y));
                    dc->LineTo(x, clamp(db.y));
                } else {
                    const int y = da.y + i - w / 2;
                    dc->MoveTo(clamp(da.x), y);
                    dc->LineTo(clamp(db.x), y);
                }
            }
            return;
        }
    } else {
        WorldToDevice(&da);
        WorldToDevice(&db);
    }

    int style = platform::kPenSolid;
    int width = worldWidth;
    if (lineStyle == 1 || lineStyle == 2) {
        style = lineStyle == 1 ? platform::kPenDash : platform::kPenDot;
        // GDI draws dashes and dots with thin pens only; a wide one would come out solid. The
        // requested width is therefore dropped.
        width = 1;
    }
    SelectPen(style, width, colour);
    const bool fits = std::abs(db.x - da.x) <= kWideLineLimit && std::abs(da.x) <= kWideLineLimit &&
                      std::abs(da.y) <= kWideLineLimit && std::abs(db.x) <= kWideLineLimit &&
                      std::abs(db.y) <= kWideLineLimit;
    if (!coordinatesUnlimited && !fits) {
        // Far-away ends are clipped first. This path returns before the background mode is
        // touched, so there is nothing to restore.
        DeviceLine(da, db);
        return;
    }
    const bool styled = lineStyle == 1 || lineStyle == 2;
    // In opaque mode the gaps of a dashed line would be filled with the background colour, so the
    // mode is switched for this line and put back.
    const int savedMode = styled ? dc->SetBkMode(platform::kTransparent) : 0;
    dc->MoveTo(da.x, da.y);
    dc->LineTo(db.x, db.y);
    if (styled)
        dc->SetBkMode(savedMode);
}

void APort::DrawWideSegment(const GenPoint& a, const GenPoint& b, int worldWidth, COLORREF colour, int)
{
    // Draws the outline of a segment with round ends: a circle at either end and two edges half a
    // width to each side.
    const int half = worldWidth / 2;
    // One and a half pixels in world units. With 10 units to a pixel the limit is 15: a width of
    // 30 is drawn as a single line, a width of 32 as an outline. Narrower outlines would run
    // together.
    const int limit = 3 * ScaleLengthToWorld(1) / 2;
    if (a == b) {
        if (half <= limit) {
            DrawWidePolyline(a, b, worldWidth, colour, 0);
        } else {
            // Equal angles mean a full circle, as DeviceArc turns an end of 0 into 3600.
            const AppArc circle(&a, half, 0, 0);
            DrawArcWithPen(&circle, 1, colour);
        }
        return;
    }
    if (half <= limit) {
        DrawWidePolyline(a, b, 1, colour, 0);
        return;
    }
    const GenPoint o = HalfWidthOffset(a, b, half);
    const AppArc atA(&a, half, 0, 0);
    const AppArc atB(&b, half, 0, 0);
    DrawArcWithPen(&atA, 1, colour);
    DrawArcWithPen(&atB, 1, colour);
    DrawWidePolyline(GenPoint(a.x + o.x, a.y + o.y), GenPoint(b.x + o.x, b.y + o.y), 1, colour, 0);
    DrawWidePolyline(GenPoint(a.x - o.x, a.y - o.y), GenPoint(b.x - o.x, b.y - o.y), 1, colour, 0);
}

void APort::DrawArcWithPen(const AppArc* arc, int worldWidth, COLORREF colour)
{
    SelectPen(0, worldWidth, colour);
    Arc(arc);
}

void APort::DrawLineOutline(const Line* line)
{
    GenPoint a;
    GenPoint b;
    line->GetEndpoints(&a, &b);
    // Outlines the line in the same shape as DrawWideSegment, but with the pen already selected,
    // so the caller has to select one first.
    const int half = line->GetWidth() / 2;
    if (a == b) {
        if (half > 1) {
            Arc(a, half, 0, 0);
        } else {
            MoveTo(a);
            // Moving and drawing to the same point makes LineTo set a dot.
            LineTo(a);
        }
        return;
    }
    if (half * 2 <= 3 * ScaleLengthToWorld(1)) {
        MoveTo(a);
        LineTo(b);
        return;
    }
    const GenPoint o = HalfWidthOffset(a, b, half);
    Arc(a, half, 0, 0);
    Arc(b, half, 0, 0);
    MoveTo(GenPoint(a.x + o.x, a.y + o.y));
    LineTo(GenPoint(b.x + o.x, b.y + o.y));
    MoveTo(GenPoint(a.x - o.x, a.y - o.y));
    LineTo(GenPoint(b.x - o.x, b.y - o.y));
}

void APort::DrawArcOutline(const VaskoArc* arcObject)
{
    const AppArc& arc = arcObject->arc;
    const GenPoint centre = arc.Center();
    const int radius = arc.GetRadius();
    const int start = arc.GetStartAngle();
    const int end = arc.GetEndAngle();
    const int half = arcObject->GetWidth() / 2;
    const int inner = radius - half;
    const int outer = radius + half;
    // Up to three pixels wide, the arc is drawn as its centre line. A width beyond the diameter
    // makes the inner radius negative, and then just the outer edge remains. A radius of 100 with
    // width 40 gives edges at 80 and 120.
    const bool thin = half * 2 <= 3 * ScaleLengthToWorld(1) || inner < 0;
    const bool onlyOuter = inner < 0;
    const bool full = start == end || (start == 0 && end == kFullTurn);
    if (full) {
        Arc(centre, thin && !onlyOuter ? radius : outer, 0, 0);
        if (!thin)
            Arc(centre, inner, 0, 0);
        return;
    }
    Arc(centre, thin && !onlyOuter ? radius : outer, start, end);
    if (thin)
        return;
    Arc(centre, inner, start, end);
    // Full circles of half the width round off both ends; a closed ring has returned before and
    // gets none.
    Arc(arc.Start(), half, 0, 0);
    Arc(arc.End(), half, 0, 0);
}

// Arcs.

void APort::Arc(const AppArc* arc)
{
    Arc(arc->Center(), arc->GetRadius(), arc->GetStartAngle(), arc->GetEndAngle());
}

void APort::Arc(const GenPoint& centre, int radius, int startAngle, int endAngle)
{
    if (!GEN_CHECK(IsDrawing()) || !dc)
        return;
    int r = radius;
    if (!ScaleLengthToDevice(&r))
        return;
    // Too small for an arc: one dot in the pen's colour stands for it.
    if (r <= 1) {
        DrawDot(&centre, PenColour());
        return;
    }
    int start = startAngle;
    int end = endAngle;
    if (mirrorX) {
        // Mirroring turns an angle into 1800 minus the angle and reverses the direction, so start
        // and end change places. The additional 3600 in 5400 keeps the value positive: 0 to 900
        // becomes 900 to 1800.
        start = PositiveModulo(5400 - endAngle, kFullTurn);
        end = PositiveModulo(5400 - startAngle, kFullTurn);
    }
    if (quarterTurn) {
        // Adding 2700 turns clockwise by 90 degrees, matching WorldToDevice, where world x then
        // points down. The turn follows the mirroring, in the same order as there.
        start = PositiveModulo(start + 2700, kFullTurn);
        end = PositiveModulo(end + 2700, kFullTurn);
    }
    GenPoint c = centre;
    WorldToDevice(&c);
    DeviceArc(c, r, start, end);
}

void APort::DeviceArc(GenPoint c, int r, int start, int end)
{
    int s = PositiveModulo(start, kFullTurn);
    int e = PositiveModulo(end, kFullTurn);
    // An end at 0 is the end of the turn: 2700 to 3600 stays a quarter, and 0 to 0 becomes a full
    // circle.
    if (e == 0)
        e = kFullTurn;
    // Beyond a billion pixels no box can be given to the context.
    if (!Representable(c.x) || !Representable(c.y) || !Representable(r))
        return;
    const platform::DcRect box{c.x - r, c.y - r, c.x + r + 1, c.y + r + 1};
    // Arcs are drawn as far as the active port shows them (the view's, while a picture of it
    // is recorded).
    platform::DcRect visible = deviceRect;
    if (const model::DrawPort* active = Current())
        active->GetDeviceBounds(&visible);
    if (!Overlaps(box, visible))
        return;
    if (!coordinatesUnlimited) {
        const int edges[] = {box.left, box.top, box.right, box.bottom};
        // An arc whose box exceeds the limits is left out entirely, even where a part of it would
        // be visible.
        if (2 * r >= kGdiLimit || std::any_of(std::begin(edges), std::end(edges),
                                              [](int v) { return std::abs(v) >= kGdiLimit; }))
            return;
    }
    const GenPoint startPoint = PointOnCircle(c, r, s);
    const GenPoint endPoint = PointOnCircle(c, r, e);
    // The whole arc falls on one pixel. Given two equal end points, the context would draw the
    // complete circle, so a line of one pixel is drawn instead.
    if (s < e && e < s + kHalfTurn && startPoint == endPoint) {
        dc->MoveTo(startPoint.x, startPoint.y);
        dc->LineTo(startPoint.x, startPoint.y + 1);
        return;
    }
    // The same for a start beyond the end, which is an arc that passes angle 0; the pixel line
    // goes the other way.
    if (s > e && startPoint == endPoint) {
        dc->MoveTo(startPoint.x, startPoint.y);
        dc->LineTo(startPoint.x, startPoint.y - 1);
        return;
    }
    auto arcBetween = [&](const GenPoint& from, const GenPoint& to) {
        // Drops pieces whose ends share a row or a column. Among them are coinciding ends, which
        // would bring out the complete circle.
        if (from.x != to.x && from.y != to.y)
            dc->Arc(box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
    };
    if (Contains(visible, box)) {
        dc->Arc(box.left, box.top, box.right, box.bottom, startPoint.x, startPoint.y, endPoint.x, endPoint.y);
        return;
    }
    // Quadrant by quadrant, skipping those outside the visible box.
    const GenPoint closings[] = {{c.x, box.top}, {box.left, c.y}, {c.x, box.bottom}, {box.right, c.y}};
    const platform::DcRect quarters[] = {{c.x, box.top, box.right, c.y + 1},
                                         {box.left, box.top, c.x + 1, c.y + 1},
                                         {box.left, c.y, c.x + 1, box.bottom},
                                         {c.x, c.y, box.right, box.bottom}};
    int q = s / kQuarterTurn;
    GenPoint previous = startPoint;
    // A full turn has at most five quadrants (the first one twice, in two parts).
    for (int step = 0; step < 5; ++step) {
        int quadrantEnd = (q + 1) * kQuarterTurn;
        GenPoint closing = closings[q];
        // While the start still lies beyond the end, the arc has to pass angle 0 first, so no
        // quadrant can be the last. From 3000 to 600 the first step runs to 3600, s becomes 0, and
        // the next quadrant then ends at 600.
        const bool last = s < e && quadrantEnd >= e;
        if (last) {
            quadrantEnd = e;
            closing = endPoint;
        }
        if (Overlaps(quarters[q], visible)) {
            const int middle = q * kQuarterTurn + kQuarterTurn / 2;
            if (s < middle && middle < quadrantEnd) {
                const GenPoint middlePoint = PointOnCircle(c, r, middle);
                arcBetween(previous, middlePoint);
                arcBetween(middlePoint, closing);
            } else {
                arcBetween(previous, closing);
            }
        }
        if (last)
            break;
        // Moves on even when the quadrant was skipped, so that the next visible one starts at its
        // proper corner.
        previous = closing;
        s = quadrantEnd == kFullTurn ? 0 : quadrantEnd;
        q = (q + 1) % 4;
    }
}

// Rectangles, ellipses and polygons.

// Turns the world corners of a box into device corners. A box of a dot's size is drawn
// as a dot at its world lower-left corner; false then, and for a box the device cannot
// draw.
bool APort::DeviceBox(GenPoint* lowerLeft, GenPoint* upperRight)
{
    // Kept because both corners are overwritten with device coordinates, while DrawDot expects a
    // world point.
    const GenPoint corner = *lowerLeft;
    WorldToDevice(lowerLeft);
    WorldToDevice(upperRight);
    if (DotSized(*lowerLeft, *upperRight)) {
        DrawDot(&corner, PenColour());
        return false;
    }
    return CoordsFitGdi(lowerLeft, upperRight);
}

void APort::DrawRect(const GenRect* r)
{
    if (!dc)
        return;
    GenPoint lowerLeft(r->x1, r->y1);
    GenPoint upperRight(r->x2, r->y2);
    if (!DeviceBox(&lowerLeft, &upperRight))
        return;
    const platform::DcBrush brush = dc->SelectBrush(platform::kNullBrush);
    // The upper corner supplies the top and the lower one the bottom, as device y grows downwards.
    // The null brush leaves the inside untouched, and the former brush is put back for later
    // fills.
    dc->Rectangle(lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y);
    dc->SelectBrush(brush);
}

void APort::FillRect(const GenRect* r)
{
    if (!dc)
        return;
    GenPoint lowerLeft(r->x1, r->y1);
    GenPoint upperRight(r->x2, r->y2);
    if (!DeviceBox(&lowerLeft, &upperRight))
        return;
    // Filled with whichever brush is selected and edged with the current pen, so both have to be
    // chosen beforehand.
    dc->Rectangle(lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y);
}

void APort::DrawRoundRect(const GenRect* r, int divisor)
{
    if (!dc || !GEN_CHECK(divisor > 0))
        return;
    GenPoint lowerLeft(r->x1, r->y1);
    GenPoint upperRight(r->x2, r->y2);
    if (!DeviceBox(&lowerLeft, &upperRight))
        return;
    // Computed from device corners, so the rounding follows the shorter side as it appears on the
    // device.
    const int corner = CornerSize(lowerLeft, upperRight, divisor);
    const platform::DcBrush brush = dc->SelectBrush(platform::kNullBrush);
    dc->RoundRect(lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y, corner, corner);
    dc->SelectBrush(brush);
}

void APort::FillRoundRect(const GenRect* r, int divisor)
{
    if (!dc || !GEN_CHECK(divisor > 0))
        return;
    GenPoint lowerLeft(r->x1, r->y1);
    GenPoint upperRight(r->x2, r->y2);
    if (!DeviceBox(&lowerLeft, &upperRight))
        return;
    const int corner = CornerSize(lowerLeft, upperRight, divisor);
    dc->RoundRect(lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y, corner, corner);
}

void APort::DrawEllipse(const AppEllipse* e)
{
    if (!dc)
        return;
    GenPoint lowerLeft(e->centre.x - e->rx, e->centre.y - e->ry);
    GenPoint upperRight(e->centre.x + e->rx, e->centre.y + e->ry);
    if (!DeviceBox(&lowerLeft, &upperRight))
        return;
    const platform::DcBrush brush = dc->SelectBrush(platform::kNullBrush);
    dc->Ellipse(lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y);
    dc->SelectBrush(brush);
}

void APort::FillEllipse(const AppEllipse* e)
{
    if (!dc)
        return;
    GenPoint c = e->centre;
    WorldToDevice(&c);
    int rx = e->rx;
    int ry = e->ry;
    ScaleLengthToDevice(&rx);
    ScaleHeightToDevice(&ry);
    // The radii were scaled along the world axes, which trade places on the device under a quarter
    // turn.
    if (quarterTurn)
        std::swap(rx, ry);
    if (!Representable(c.x) || !Representable(c.y) || !Representable(rx) || !Representable(ry))
        return;
    // For ports of kind 0, an ellipse with both radii at most one pixel ends up as a dot; other
    // kinds still get an ellipse.
    if (rx > 1 || ry > 1 || kind != 0) {
        const GenPoint a(c.x - rx, c.y - ry);
        const GenPoint b(c.x + rx, c.y + ry);
        if (CoordsFitGdi(&a, &b))
            dc->Ellipse(a.x, a.y, b.x, b.y);
        else if (rx > 1 || ry > 1)
            ScanLineEllipse(c.x, c.y, rx, ry);
        return;
    }
    DotPixel(c.x, c.y, PenColour());
}

void APort::ScanLineEllipse(int cx, int cy, int a, int b)
{
    if (a < 0 || b < 0)
        return;
    // The walk takes a + b steps and a row table of b entries. Past a million pixels only
    // the device's own rows are filled, each from the ellipse's equation.
    constexpr int kLargestWalk = 1 << 20;
    if (a > kLargestWalk || b > kLargestWalk) {
        const long long first = std::max<long long>(static_cast<long long>(cy) - b, deviceRect.top);
        const long long last = std::min<long long>(static_cast<long long>(cy) + b, deviceRect.bottom - 1);
        for (long long row = first; row <= last; ++row) {
            const double v = static_cast<double>(row - cy) / b;
            // Half the row's width from the ellipse's equation: at v = 0.6 it is 0.8 a. The
            // maximum keeps a slightly negative rounding result out of the square root.
            const long long half = static_cast<long long>(a * std::sqrt(std::max(0.0, 1 - v * v)));
            const long long left = std::max<long long>(static_cast<long long>(cx) - half, deviceRect.left);
            const long long right = std::min<long long>(static_cast<long long>(cx) + half + 1, deviceRect.right);
            if (left < right)
                DeviceLine(GenPoint(static_cast<int>(left), static_cast<int>(row)),
                           GenPoint(static_cast<int>(right), static_cast<int>(row)));
        }
        return;
    }
    const long long aa = static_cast<long long>(a) * a;
    const long long bb = static_cast<long long>(b) * b;
    long long x = 0;
    long long y = b;
    long long px = 0;
    // Both radii are at most 2^20 here, so 2 * a * a * b stays within 2^61 and fits 64 bits.
    long long py = 2 * aa * b;
    long long d = aa / 4 - aa * b + bb;
    // The midpoint walk visits a row several times while x grows; each row is drawn once,
    // at its widest, when the walk is done. Nothing is carried over from another ellipse.
    std::vector<long long> halfWidths(static_cast<std::size_t>(b) + 1, -1);
    auto note = [&] {
        long long& widest = halfWidths[static_cast<std::size_t>(y)];
        widest = std::max(widest, x);
    };
    // The flat part near the top: x grows with every step, and y drops when the decision value is
    // positive. It ends where the outline becomes steeper than 45 degrees.
    while (px < py) {
        note();
        if (d > 0) {
            --y;
            py -= 2 * aa;
            d -= py;
        }
        ++x;
        px += 2 * bb;
        d += px + bb;
    }
    // Shifts the decision value over to the steep part, where y drops with every step and x grows
    // when the value is negative.
    d += ((3 * (aa - bb)) / 2 - py - px) / 2;
    while (y >= 0) {
        note();
        if (d < 0) {
            ++x;
            px += 2 * bb;
            d += px;
        }
        py -= 2 * aa;
        d += aa - py;
        --y;
    }
    auto span = [&](long long row, long long half) {
        // The line leaves out its last pixel: one past the span's right end.
        DeviceLine(GenPoint(static_cast<int>(cx - half), static_cast<int>(row)),
                   GenPoint(static_cast<int>(cx + half + 1), static_cast<int>(row)));
    };
    for (long long row = b; row >= 0; --row) {
        const long long half = halfWidths[static_cast<std::size_t>(row)];
        if (half < 0)
            continue;
        span(cy - row, half);
        // The middle row is its own mirror image. Drawn twice, it would cancel itself out under an
        // XOR operation.
        if (row != 0)
            span(cy + row, half);
    }
}

void APort::DrawPolygon(const AppPoly* poly)
{
    Polyline(poly, true);
}

void APort::DrawPolygonLines(const AppPoly* poly)
{
    Polyline(poly, true);
}

void APort::FillPolygon(const AppPoly* poly)
{
    if (!dc)
        return;
    // The dot and limit tests use the polygon's box in place of the single vertices; a polygon of
    // a dot's size is drawn as a dot at the box's lower-left corner.
    const GenRect& box = poly->GetBox();
    GenPoint lowerLeft(box.x1, box.y1);
    GenPoint upperRight(box.x2, box.y2);
    if (!DeviceBox(&lowerLeft, &upperRight))
        return;
    const auto vertices = poly->Vertices();
    std::vector<platform::DcPoint> device;
    device.reserve(vertices.size());
    // Taken by value, so converting the point leaves the polygon's own vertices in world
    // coordinates.
    for (GenPoint p : vertices) {
        WorldToDevice(&p);
        device.push_back({p.x, p.y});
    }
    dc->Polygon(device.data(), static_cast<int>(device.size()));
}

void APort::Polygon(const GenPoint* points, int count)
{
    if (!points || count < 1)
        return;
    AppPoly poly;
    for (int i = 0; i < count; ++i)
        poly.AddPoint(&points[i]);
    FillPolygon(&poly);
}

void APort::DrawRectLines(const GenRect* r)
{
    // Goes through LineTo side by side, so a far-reaching rectangle is clipped to what is visible,
    // where DrawRect would leave it out. The pen's exact-width handling applies as well.
    MoveTo(GenPoint(r->x1, r->y1));
    LineTo(GenPoint(r->x1, r->y2));
    LineTo(GenPoint(r->x2, r->y2));
    LineTo(GenPoint(r->x2, r->y1));
    LineTo(GenPoint(r->x1, r->y1));
}

void APort::DrawRoundRectLines(const GenRect* r, int divisor)
{
    if (!GEN_CHECK(divisor > 0))
        return;
    // The corner radius in world units: 100 by 40 with divisor 4 gives 10. Sides and corners are
    // drawn counterclockwise from the lower left.
    const int rr = std::min(r->x2 - r->x1, r->y2 - r->y1) / divisor;
    MoveTo(GenPoint(r->x1 + rr, r->y1));
    LineTo(GenPoint(r->x2 - rr, r->y1));
    Arc(GenPoint(r->x2 - rr, r->y1 + rr), rr, 2700, 3600);
    // Arc doesn't update currentPosition, so each side needs a MoveTo of its own.
    MoveTo(GenPoint(r->x2, r->y1 + rr));
    LineTo(GenPoint(r->x2, r->y2 - rr));
    Arc(GenPoint(r->x2 - rr, r->y2 - rr), rr, 0, 900);
    MoveTo(GenPoint(r->x2 - rr, r->y2));
    LineTo(GenPoint(r->x1 + rr, r->y2));
    Arc(GenPoint(r->x1 + rr, r->y2 - rr), rr, 900, 1800);
    MoveTo(GenPoint(r->x1, r->y2 - rr));
    LineTo(GenPoint(r->x1, r->y1 + rr));
    Arc(GenPoint(r->x1 + rr, r->y1 + rr), rr, 1800, 2700);
}

void APort::DrawEllipseLines(const AppEllipse* e)
{
    const GenPoint& c = e->centre;
    if (e->rx <= 0 || e->ry <= 0) {
        DrawDot(&c, PenColour());
        return;
    }
    // At least one segment: a radius under about 4 mil would otherwise divide by zero.
    const double turn = 2 * std::numbers::pi;
    // The count follows the circle of the larger radius: 2 pi * 100000 / 25400 is 24.7, rounded to
    // 25 segments.
    const int n = std::max(1, static_cast<int>(std::floor(turn * std::max(e->rx, e->ry) / kEllipseSegmentLength + 0.5)));
    const double step = turn / n;
    MoveTo(GenPoint(c.x + e->rx, c.y));
    // Runs up to and including n, so the last segment returns to the starting point and closes the
    // figure.
    for (int i = 0; i <= n; ++i)
        LineTo(GenPoint(Round(c.x + std::cos(i * step) * e->rx), Round(c.y + std::sin(i * step) * e->ry)));
}

void APort::FillRectHatched(const GenRect* r, COLORREF colour)
{
    if (kind == kPortKindNoHatch || !GEN_CHECK(dc != nullptr))
        return;
    int penWidth = 1;
    ScaleLengthToDevice(&penWidth);
    SelectPen(0, penWidth, colour);
    // The brush is selected anew only when the current one differs in colour or hatching.
    if (!ReuseCurrentBrush(colour, true))
        UsePen(colour, true);
    // In transparent mode the picture under the rectangle stays visible between the hatch lines.
    const int savedMode = dc->SetBkMode(platform::kTransparent);
    FillRect(r);
    dc->SetBkMode(savedMode);
}

// Text.

int APort::DrawText(const char* text, const GenRect* box, int angle, bool mirror, int flag)
{
    if (!GEN_CHECK(text != nullptr) || !GEN_CHECK(box != nullptr) || !dc)
        return 0;
    if (!currentFont) {
        // Without a font object the context's own text output is used, placed at the box's
        // upper-left corner, which is y2 in world coordinates. Angle and mirroring aren't applied
        // there.
        GenPoint corner(box->x1, box->y2);
        WorldToDevice(&corner);
        dc->TextOut(corner.x, corner.y, text);
        return 1;
    }
    if (!GEN_CHECK(currentPen >= 0))
        return 0;
    // The port's own mirroring reverses that of the text. This comes before the turn, which
    // depends on the result.
    if (mirrorX)
        mirror = !mirror;
    if (quarterTurn)
        angle += mirror ? 900 : 2700;
    angle = PositiveModulo(angle, kFullTurn);
    return currentFont->DrawText(this, text, box, PenColour(), angle, mirror, flag != 0) ? 1 : 0;
}

bool APort::GetTextMetrics(const platform::LogFont& font, platform::FontMetrics* metrics)
{
    *metrics = platform::FontMetrics{};
    if (!dc)
        return false;
    const platform::LogFont previous = dc->SelectFont(font);
    platform::TextMetrics text;
    bool ok = dc->GetTextMetrics(&text);
    if (ok) {
        metrics->cellHeight = text.height;
        metrics->externalLeading = text.externalLeading;
        // The width table is indexed by character code, so the range is limited to 0 to 255 before
        // it is used as an index.
        metrics->firstChar = std::clamp(text.firstChar, 0, 255);
        metrics->lastChar = std::clamp(text.lastChar, 0, 255);
        // An empty character range counts as success without asking for widths. Otherwise they are
        // stored from the first character's own index on.
        ok = metrics->firstChar > metrics->lastChar ||
             dc->GetCharWidths(metrics->firstChar, metrics->lastChar, &metrics->widths[metrics->firstChar]);
    }
    // Reached after a failure too, so the context keeps its former font in either case.
    dc->SelectFont(previous);
    return ok;
}

void APort::TextOut(const platform::LogFont& font, const GenPoint& at, std::string_view text, COLORREF colour,
                    bool transparent)
{
    if (!dc)
        return;
    // The position is in device coordinates and isn't converted. Font, colour and background mode
    // are all put back, so that the call leaves no trace in later text.
    const platform::LogFont previousFont = dc->SelectFont(font);
    const COLORREF previousColour = dc->SetTextColour(colour);
    const int previousMode = dc->SetBkMode(transparent ? platform::kTransparent : platform::kOpaque);
    dc->TextOut(at.x, at.y, text);
    dc->SetBkMode(previousMode);
    dc->SetTextColour(previousColour);
    dc->SelectFont(previousFont);
}

void APort::DrawTextInRect(const platform::LogFont& font, const GenRect& box, std::string_view text, COLORREF colour,
                           bool transparent)
{
    if (!dc)
        return;
    const platform::LogFont previousFont = dc->SelectFont(font);
    const COLORREF previousColour = dc->SetTextColour(colour);
    const int previousMode = dc->SetBkMode(transparent ? platform::kTransparent : platform::kOpaque);
    // The box is passed on as device left, top, right and bottom. No prefix handling means that an
    // ampersand is drawn as such, and without clipping, text may run past the box.
    dc->DrawTextEx(text, platform::DcRect{box.x1, box.y1, box.x2, box.y2}, platform::kDtNoPrefix | platform::kDtNoClip);
    dc->SetBkMode(previousMode);
    dc->SetTextColour(previousColour);
    dc->SelectFont(previousFont);
}

// Off-screen painting, clipping and erasing.

void APort::BeginOffscreen(platform::Dc* target)
{
    // A second call before EndOffscreen is ignored, so the first saved context isn't overwritten.
    if (offscreen || !GEN_CHECK(target != nullptr))
        return;
    savedDc = dc;
    offscreen = true;
    ++drawDepth;
    // Sized like the device rectangle. The port owns this context until EndOffscreen, while `dc`
    // merely points to it.
    offscreenDc = target->CreateCompatible(deviceRect.right - deviceRect.left, deviceRect.bottom - deviceRect.top);
    dc = offscreenDc.get();
    dc->SelectPen(platform::kWhitePen);
    dc->SelectBrush(platform::kWhiteBrush);
}

void APort::EndOffscreen(platform::Dc* target, const platform::DcRect& paintRect)
{
    if (!offscreen || !GEN_CHECK(target != nullptr))
        return;
    // Source and target use the same coordinates, so just the part that needs painting is copied.
    // This must happen before the off-screen context is destroyed.
    target->BitBlt(paintRect.left, paintRect.top, paintRect.right - paintRect.left, paintRect.bottom - paintRect.top,
                   *offscreenDc, paintRect.left, paintRect.top);
    // Cleared first, so that ReleaseGdiCache has no context to select the saved pen and brush
    // into. The former context comes back after the caches are empty, because their entries were
    // selected into the other one.
    dc = nullptr;
    offscreenDc.reset();
    ReleaseGdiCache();
    offscreen = false;
    --drawDepth;
    dc = savedDc;
    savedDc = nullptr;
}

void APort::SetClipRect(const GenRect* world)
{
    // Works outside a drawing scope too by opening a short one of its own, and closes just that
    // one at the end.
    const bool opened = !IsDrawing();
    if (opened && !BeginDraw())
        return;
    if (dc) {
        if (world) {
            GenPoint a(world->x1, world->y1);
            GenPoint b(world->x2, world->y2);
            WorldToDevice(&a);
            WorldToDevice(&b);
            // The flipped y axis puts the corners in the wrong order, so they are sorted before
            // the context gets them.
            const platform::DcRect clip = Normalised(platform::DcRect{a.x, a.y, b.x, b.y});
            dc->SetClipRect(&clip);
        } else {
            dc->SetClipRect(nullptr);
        }
    }
    if (opened)
        EndDraw();
}

void APort::EraseWorldRect(const GenRect* world)
{
    // The cursor is hidden before anything is erased, and this happens even when the port has no
    // context to erase in.
    if (activeCursor)
        activeCursor->ShowSoftwareCursor(false);
    DisplayMgr* display = DisplayMgr::Get();
    if (!GEN_CHECK(display != nullptr) || !dc)
        return;
    platform::DcRect device;
    if (!WorldRectToDevice(world, &device))
        return;
    const platform::DcBrush previous =
        dc->SelectBrush({platform::kBrushSolid, display->GetEntry(DisplayMgr::kBackgroundEntry)});
    // A pattern fill uses the brush alone, so no pen outline appears around the erased area.
    dc->PatBlt(device.left, device.top, device.right - device.left, device.bottom - device.top);
    dc->SelectBrush(previous);
}

void APort::CopyArea(int x, int y, int width, int height, int sourceX, int sourceY, std::uint32_t copyRop)
{
    if (!GEN_CHECK(copyRop == kSourceCopy) || !dc)
        return;
    // Source and target are the same context, so a part of the picture is moved within it, in
    // device coordinates. Raster operations other than the plain copy are refused above.
    dc->BitBlt(x, y, width, height, *dc, sourceX, sourceY);
}
