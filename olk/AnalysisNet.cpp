/*
 * Precomputes each segment's direction angle and line equation when it is built, and sums a net's
 * from-to connections into its Manhattan length.
 */
#include "olk/AnalysisNet.h"

#include <cmath>
#include <cstdlib>

namespace olk {

TraceSegment::TraceSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t layerId,
                           std::string netName, std::int32_t width)
    : x1(x1), y1(y1), x2(x2), y2(y2), width(width), layerId(layerId), netName(std::move(netName))
{
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    // A vertical segment skips the division: dy / 0 would give pi/2 or -pi/2 depending on its
    // direction, and no number at all when both end points coincide.
    angle = x1 == x2 ? std::asin(1.0) : std::atan(dy / dx);
    A = static_cast<double>(y2) - y1;
    B = static_cast<double>(x1) - x2;
    C = static_cast<double>(x2) * y1 - static_cast<double>(x1) * y2;
}

void ComputeNetLengths(AnalysisNets& nets, double unitsFactor)
{
    for (auto& net : nets) {
        double length = 0.0;
        for (const auto& s : net->connectionSegments)
            length += std::fabs(static_cast<double>(s->x1) - s->x2) / unitsFactor +
                      std::fabs(static_cast<double>(s->y1) - s->y2) / unitsFactor;
        net->manhattanLength = length;
    }
}

}  // namespace olk
