#pragma once

#include "gen/GenRect.h"

// The drawing port as the design model reaches it: one current port for the whole
// process (none while nothing is drawn) and the operations the model calls on it.
// The application framework supplies the port itself.
class APort {
public:
    APort() = default;
    APort(const APort&) = delete;
    APort& operator=(const APort&) = delete;
    virtual ~APort() = default;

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

    static APort* Current() { return current; }
    static void SetCurrent(APort* port) { current = port; }

private:
    static inline APort* current = nullptr;
};
