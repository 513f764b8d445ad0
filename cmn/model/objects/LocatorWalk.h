#pragma once

#include "gen/GenRect.h"

#include <functional>

class DrawObj;
class Locator;

namespace model {

// Walks of one layer's objects for drawing and picking. The locator counts as searched
// while a walk runs, so nothing may enter or leave it from inside the visitor. A visitor
// answers false to stop the walk; the walk then answers false.

// Every object of the locator: its grid, the objects that fit no cell and its from-to list.
bool WalkAllObjects(Locator& locator, const std::function<bool(DrawObj&)>& visit);

// The objects whose bounding box meets the area (edges included): only the grid cells
// that can hold such an object are looked at, then the from-to list. Objects that fit no
// cell are left out, as every search of the locator leaves them out.
bool WalkObjectsIn(Locator& locator, const GenRect& area, const std::function<bool(DrawObj&)>& visit);

// Whether two rectangles (normalised, edges included) meet.
inline bool BoxesMeet(const GenRect& a, const GenRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

}  // namespace model
