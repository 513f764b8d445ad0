#pragma once

#include <cstdint>
#include <vector>

class DrawObj;
class GenPoint;

namespace model {
class ConnectivityNet;
}

// The from-to lines of a net: given the connection points of the net's objects, each
// labelled with the connected part (group) of the net it belongs to, emits the edges
// that join all groups with the smallest total Manhattan length, the same edges in the
// same order as Kruskal's algorithm over every pair of points of different groups:
// shorter first, and among equal lengths the pair with the smaller first point, then
// the smaller second point. Only pairs that can join the tree are looked at: each point
// offers the pair with its nearest point outside its set, found through a k-d tree whose
// nodes know when all their points lie within one set, and looks again only when its
// offer comes first and its far point has joined its set meanwhile. A point far from
// every other group is searched from once, so joining the groups a change leaves, many
// of them large, costs about one search per point: n log n for points spread over a
// board, and the memory grows with the points. Lives for one computation: reserved,
// filled, computed, cleared.
class MinSpanTree {
public:
    // Edges go to the sink's CreateFromTo.
    explicit MinSpanTree(model::ConnectivityNet* sink) : sink(sink) {}

    // The tree must be empty.
    void Reserve(unsigned n);
    void AddPoint(GenPoint point, int group);
    int GetPointCount() const;
    // Empties the points; their room stays reserved.
    void Clear();
    // Joins the groups with the shortest edges, at most groupCount - 1 of them; the
    // lengths of the edges taken are added to *totalLength when it is given. Groups are
    // numbered 1 .. groupCount. Afterwards the points of groups joined carry one group's
    // number, as if each edge had given its second point's group the first point's.
    // Always true.
    bool Compute(int, int groupCount, bool emitEdges, double* totalLength);
    // Joins the groups in the order of the points, without regard to length.
    void ConnectInOrder();
    // Whether some object connected to obj is not a from-to line.
    static bool HasNonFromToConnection(DrawObj* obj);

    std::vector<std::int32_t> x;
    std::vector<std::int32_t> y;
    std::vector<std::int32_t> group;
    model::ConnectivityNet* sink;

private:
    void Emit(int p, int q);
};
