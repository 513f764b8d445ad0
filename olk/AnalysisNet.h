#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The data of one analysis run: the kept nets with their copper lines and from-to
// connections, and the parallel pairs found among the lines.
namespace olk {

class ParallelPair;

// One straight line item of a net; coordinates and width in database units.
class TraceSegment {
public:
    TraceSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t layerId,
                 std::string netName, std::int32_t width);
    virtual ~TraceSegment() = default;

    std::int32_t x1, y1, x2, y2;
    std::int32_t width;
    std::int32_t layerId;
    std::string netName;
    // atan((y1 - y2) / (x1 - x2)); pi/2 for a vertical segment.
    double angle;
    // The line through both end points: A*x + B*y + C = 0.
    double A, B, C;
    // The pairs that hold this segment, latest first; the pairs belong to the analysis.
    std::deque<ParallelPair*> pairs;
};

class AnalysisNet {
public:
    AnalysisNet(std::int32_t netId, std::string name, double copperLength)
        : netId(netId), copperLength(copperLength), name(std::move(name))
    {
    }
    virtual ~AnalysisNet() = default;

    std::int32_t netId;
    // The host's length of the net, in display units.
    double copperLength;
    // The sum of the from-to connections' x and y extents, in display units.
    double manhattanLength = 0.0;
    std::string name;
    std::vector<std::unique_ptr<TraceSegment>> traceSegments;       // copper lines
    std::vector<std::unique_ptr<TraceSegment>> connectionSegments;  // from-to connections
    int hasParallelSegments = 0;
};

using AnalysisNets = std::vector<std::unique_ptr<AnalysisNet>>;

// Two segments of different nets that run parallel.
class ParallelPair {
public:
    ParallelPair(TraceSegment* segmentA, TraceSegment* segmentB, double overlapLength, double distance)
        : segmentA(segmentA), segmentB(segmentB), overlapLength(overlapLength), distance(distance)
    {
    }
    virtual ~ParallelPair() = default;

    TraceSegment* segmentA;
    TraceSegment* segmentB;
    double overlapLength;  // display units
    double distance;       // display units, the absolute distance of the two lines
};

// The Manhattan length of every net: the sum over its connection segments of
// |x1 - x2| / f + |y1 - y2| / f.
void ComputeNetLengths(AnalysisNets& nets, double unitsFactor);

}  // namespace olk
