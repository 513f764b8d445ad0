#pragma once

#include "gen/GenRect.h"

// The spatial index of one layer's drawable objects; it owns the objects entered in
// it. Declared here as far as the layer manager uses it: the extent of its objects
// and moving its grid to a new workspace extent.
class Locator {
public:
    virtual ~Locator() = default;

    // Recomputes objectsExtent when extentDirty is set; otherwise does nothing.
    virtual void UpdateExtent() = 0;
    // Gives the grid a new extent, keeping the objects. False, nothing changed, while
    // a search runs or when the objects' extent does not lie inside the new extent.
    virtual bool SetExtent(const GenRect& extent) = 0;

    // The union of the objects' boxes; all four coordinates 0 when empty.
    GenRect objectsExtent;
    // objectsExtent must be recomputed before it is used.
    bool extentDirty = false;

protected:
    Locator() = default;
    Locator(const Locator&) = default;
    Locator& operator=(const Locator&) = default;
};
