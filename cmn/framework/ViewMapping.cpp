/*
 * Converts points and lengths between world units and device pixels, either with arithmetic of its
 * own or by handing the work to a drawing port. LinearViewMapping derives a single scale from the
 * widths of its two rectangles, so the device rectangle has to be set before the world window is
 * fitted to it. PortViewMapping keeps no state beyond the reference to its port, which must
 * outlive it.
 */
#include "cmn/framework/ViewMapping.h"

#include "cmn/framework/APort.h"

#include <algorithm>
#include <cmath>

namespace framework {

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
long RoundAway(double value)
{
    return std::lround(value);
}

}  // namespace

bool LinearViewMapping::WorldToDevice(GenPoint* point)
{
    const double scale = Scale();
    if (!point || scale <= 0)
        return false;
    // World y2, the top, lands on device y1. With window 0..1000 by 0..500 on a device of 100 by
    // 50 the scale is 10, and world (250, 400) becomes pixel (25, 10).
    point->x = device.x1 + static_cast<int>(RoundAway((point->x - window.x1) / scale));
    point->y = device.y1 + static_cast<int>(RoundAway((window.y2 - point->y) / scale));
    return true;
}

bool LinearViewMapping::DeviceToWorld(GenPoint* point)
{
    const double scale = Scale();
    if (!point || scale <= 0)
        return false;
    point->x = window.x1 + static_cast<int>(RoundAway((point->x - device.x1) * scale));
    point->y = window.y2 - static_cast<int>(RoundAway((point->y - device.y1) * scale));
    return true;
}

// World units per pixel, taken from x alone because SetWorldWindow fits both axes to one scale. An
// empty device gives 0, which makes the point conversions refuse.
double LinearViewMapping::Scale() const
{
    const int pixels = device.x2 - device.x1;
    if (pixels <= 0 || device.y2 <= device.y1)
        return 0;
    return static_cast<double>(window.x2 - window.x1) / pixels;
}

void LinearViewMapping::SetWorldWindow(const GenRect& world, bool integral_)
{
    // Corners may come in any order; the stored window has x1 <= x2 and y1 <= y2 even when there
    // is no device to fit it to yet.
    window = GenRect(std::min(world.x1, world.x2), std::min(world.y1, world.y2), std::max(world.x1, world.x2),
                     std::max(world.y1, world.y2));
    integral = integral_;
    const int dw = device.x2 - device.x1;
    const int dh = device.y2 - device.y1;
    if (dw <= 0 || dh <= 0)
        return;
    // One scale for both axes: the larger, whole units per pixel when asked.
    double scale = std::max(static_cast<double>(window.x2 - window.x1) / dw,
                            static_cast<double>(window.y2 - window.y1) / dh);
    // Rounded up, so the asked world still fits: 2.4 units per pixel become 3, and 0.3 becomes 1.
    if (integral)
        scale = std::max(1.0, std::ceil(scale));
    // The lower left corner stays and the window grows to the device's shape. World 1000 by 300 on
    // 200 by 100 pixels needs scales 5 and 3, takes 5, and ends as 1000 by 500.
    window.x2 = window.x1 + static_cast<int>(RoundAway(scale * dw));
    window.y2 = window.y1 + static_cast<int>(RoundAway(scale * dh));
}

// The world window is not refitted here; that happens at the next SetWorldWindow.
void LinearViewMapping::SetDeviceRect(const GenRect& rect)
{
    device = rect;
}

int LinearViewMapping::ScaleLengthToWorld(int pixels)
{
    // At least one unit, so a length of some pixels does not vanish when zoomed far in.
    return std::max(1, static_cast<int>(RoundAway(pixels * Scale())));
}

int LinearViewMapping::ScaleHeightToWorld(int pixels)
{
    // One scale for both axes; the height needs a window and a device of some height.
    if (window.y2 == window.y1 || device.y2 == device.y1)
        return pixels > 1 ? pixels : 1;
    return ScaleLengthToWorld(pixels);
}

bool PortViewMapping::WorldToDevice(GenPoint* point)
{
    return point && port.WorldToDevice(point);
}

bool PortViewMapping::DeviceToWorld(GenPoint* point)
{
    return point && port.DeviceToWorld(point);
}

GenRect PortViewMapping::GetWorldWindow()
{
    return port.GetWorldWindow();
}

void PortViewMapping::SetWorldWindow(const GenRect& window, bool integral)
{
    port.SetWorldWindow(&window, integral);
    // Marked valid only after the new window is in place.
    port.SetMappingValid(true);
}

GenRect PortViewMapping::GetDeviceRect()
{
    const platform::DcRect& device = port.GetDeviceRect();
    return GenRect(device.left, device.top, device.right, device.bottom);
}

void PortViewMapping::SetDeviceRect(const GenRect& device)
{
    const platform::DcRect rect{device.x1, device.y1, device.x2, device.y2};
    port.SetDeviceRect(&rect);
}

int PortViewMapping::ScaleLengthToWorld(int pixels)
{
    return port.ScaleLengthToWorld(pixels);
}

int PortViewMapping::ScaleHeightToWorld(int pixels)
{
    // As the length: a mapping that cannot convert leaves the pixels, at least one unit.
    int height = pixels;
    if (!port.ScaleHeightToWorld(&height))
        height = pixels;
    return height > 1 ? height : 1;
}

}  // namespace framework
