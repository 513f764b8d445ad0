#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

// The data of one analysis run: the kept nets with their copper lines and from-to
// connections, and the parallel pairs found among the lines.
namespace olk {

class ParallelPair;
class SegmentPairs;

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
    SegmentPairs Pairs() const;
    // The latest of them (null: none), from which each leads to the one found before it.
    ParallelPair* latestPair = nullptr;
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

// Two segments of different nets that run parallel. Nothing to free of its own: a run's
// pairs go with the blocks that hold them (ParallelPairs).
class ParallelPair {
public:
    ParallelPair(TraceSegment* segmentA, TraceSegment* segmentB, double overlapLength, double distance)
        : segmentA(segmentA), segmentB(segmentB), overlapLength(overlapLength), distance(distance)
    {
    }

    // The pair found before this one that holds `segment`, one of this pair's two.
    const ParallelPair* EarlierOf(const TraceSegment& segment) const
    {
        return &segment == segmentA ? m_earlierOfA : m_earlierOfB;
    }

    TraceSegment* segmentA;
    TraceSegment* segmentB;
    double overlapLength;  // display units
    double distance;       // display units, the absolute distance of the two lines

private:
    friend class ParallelPairs;
    ParallelPair* m_earlierOfA = nullptr;
    ParallelPair* m_earlierOfB = nullptr;
};

// A segment's pairs, latest first, as a range; it costs the segment no memory of its own.
class SegmentPairs {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const ParallelPair*;
        using difference_type = std::ptrdiff_t;
        using pointer = const ParallelPair* const*;
        using reference = const ParallelPair*;

        Iterator() = default;
        Iterator(const TraceSegment* segment, const ParallelPair* pair) : m_segment(segment), m_pair(pair) {}
        const ParallelPair* operator*() const { return m_pair; }
        Iterator& operator++()
        {
            m_pair = m_pair->EarlierOf(*m_segment);
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_pair == other.m_pair; }

    private:
        const TraceSegment* m_segment = nullptr;
        const ParallelPair* m_pair = nullptr;
    };

    explicit SegmentPairs(const TraceSegment& segment) : m_segment(&segment) {}
    Iterator begin() const { return {m_segment, m_segment->latestPair}; }
    Iterator end() const { return {m_segment, nullptr}; }
    bool empty() const { return m_segment->latestPair == nullptr; }
    const ParallelPair* front() const { return m_segment->latestPair; }

private:
    const TraceSegment* m_segment;
};

inline SegmentPairs TraceSegment::Pairs() const { return SegmentPairs(*this); }

// The pairs a run finds, latest first. They lie in a few large blocks, which go when the
// list goes: a run's pairs, however many, cost a few frees, not one each.
class ParallelPairs {
public:
    ParallelPairs() = default;
    ParallelPairs(const ParallelPairs&) = delete;
    ParallelPairs& operator=(const ParallelPairs&) = delete;

    // A pair of a and b, put at the front of the list and of both segments' lists.
    const ParallelPair& AddFront(TraceSegment& a, TraceSegment& b, double overlapLength, double distance)
    {
        ParallelPair& pair = m_pairs.emplace_front(&a, &b, overlapLength, distance);
        pair.m_earlierOfA = a.latestPair;
        a.latestPair = &pair;
        if (&b != &a) {
            pair.m_earlierOfB = b.latestPair;
            b.latestPair = &pair;
        }
        return pair;
    }

    std::size_t size() const { return m_pairs.size(); }
    bool empty() const { return m_pairs.empty(); }
    const ParallelPair& front() const { return m_pairs.front(); }
    auto begin() const { return m_pairs.begin(); }
    auto end() const { return m_pairs.end(); }

private:
    // Declared first, so that it outlives the list whose blocks it holds.
    std::pmr::monotonic_buffer_resource m_blocks;
    std::pmr::deque<ParallelPair> m_pairs {&m_blocks};
};

// The Manhattan length of every net: the sum over its connection segments of
// |x1 - x2| / f + |y1 - y2| / f.
void ComputeNetLengths(AnalysisNets& nets, double unitsFactor);

}  // namespace olk
