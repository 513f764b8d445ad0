#pragma once

#include "gen/GenPoint.h"

#include <span>
#include <vector>

// Polygon booleans for the shape geometry, through the Clipper library. Each
// operand is one closed contour; contours are filled by the even-odd rule.
namespace gen {

enum class ClipOperation {
    Union,
    Difference,  // subject minus clip
};

// The outer contours of the result, holes left out, each counter-clockwise;
// empty when nothing remains.
std::vector<std::vector<GenPoint>> ClipOuterContours(std::span<const GenPoint> subject, std::span<const GenPoint> clip,
                                                     ClipOperation operation);

}  // namespace gen
