#pragma once

#include <cstdint>
#include <vector>

namespace hostlink {

// A line of the rat's nest between two points of the builder, first < second.
struct TreeEdge {
    std::int32_t first;
    std::int32_t second;
};

// The minimum spanning tree between groups of points by Manhattan distance, the same
// lines in the same order as Kruskal's algorithm over every pair of points of different
// groups: shorter first, and among equal lengths the pair with the smaller first point,
// then the smaller second point. Only pairs that can join the tree are looked at: each
// round every group finds its nearest point outside it through a k-d tree whose nodes
// know when all their points already belong to one group (Boruvka's algorithm), so the
// work grows as n log n for points spread over a board.
//
// x, y and group are parallel; groups are numbered 1 .. groupCount. At most
// groupCount - 1 lines are answered.
std::vector<TreeEdge> SpanningTreeEdges(const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y,
                                        const std::vector<std::int32_t>& group, int groupCount);

}  // namespace hostlink
