#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

class APort;

namespace framework {

// The view's mapping between world and device coordinates: the world window shown in
// the device rectangle, world y upwards and device y downwards. The view's port keeps it.
class ViewMapping {
public:
    virtual ~ViewMapping() = default;
    virtual bool WorldToDevice(GenPoint* point) = 0;
    virtual bool DeviceToWorld(GenPoint* point) = 0;
    virtual GenRect GetWorldWindow() = 0;
    // `integral`: the scale is rounded to whole world units per pixel.
    virtual void SetWorldWindow(const GenRect& window, bool integral) = 0;
    virtual GenRect GetDeviceRect() = 0;
    virtual void SetDeviceRect(const GenRect& device) = 0;
    // The world length of `pixels` device pixels along x (length) and along y (height).
    virtual int ScaleLengthToWorld(int pixels) = 0;
    virtual int ScaleHeightToWorld(int pixels) = 0;
};

// A mapping of its own: one scale for both axes, conversions rounding half away from zero.
class LinearViewMapping : public ViewMapping {
public:
    bool WorldToDevice(GenPoint* point) override;
    bool DeviceToWorld(GenPoint* point) override;
    GenRect GetWorldWindow() override { return window; }
    void SetWorldWindow(const GenRect& window, bool integral) override;
    GenRect GetDeviceRect() override { return device; }
    void SetDeviceRect(const GenRect& device) override;
    int ScaleLengthToWorld(int pixels) override;
    int ScaleHeightToWorld(int pixels) override;

private:
    double Scale() const;
    GenRect window;
    GenRect device;
    bool integral = false;
};

// The mapping of a drawing port: the view maps through the port it draws with.
class PortViewMapping : public ViewMapping {
public:
    explicit PortViewMapping(APort& port) : port(port) {}
    bool WorldToDevice(GenPoint* point) override;
    bool DeviceToWorld(GenPoint* point) override;
    GenRect GetWorldWindow() override;
    // Also declares the port's mapping usable.
    void SetWorldWindow(const GenRect& window, bool integral) override;
    GenRect GetDeviceRect() override;
    void SetDeviceRect(const GenRect& device) override;
    int ScaleLengthToWorld(int pixels) override;
    int ScaleHeightToWorld(int pixels) override;

private:
    APort& port;
};

}  // namespace framework
