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
// that join all groups with the smallest total Manhattan length (Kruskal's algorithm
// over the point pairs of different groups, sorting the edge list only as far as the
// tree needs it; equal lengths are taken in pair enumeration order). Lives for one
// computation: reserved, filled, computed, cleared.
class MinSpanTree {
public:
    using EdgeCallback = void (*)(model::ConnectivityNet* sink, int x1, int y1, int x2, int y2);
    // How the tree learns whether the edge list fits in memory; tests replace it.
    using PageFileCheck = bool (*)(std::uint64_t bytes);

    // A pair of point indices, first < second.
    struct Edge {
        std::int32_t first;
        std::int32_t second;
    };
    static_assert(sizeof(Edge) == 8);

    // Edges go to the callback when one is given, otherwise to the sink's CreateFromTo.
    explicit MinSpanTree(model::ConnectivityNet* sink, EdgeCallback edgeCallback = nullptr)
        : sink(sink), edgeCallback(edgeCallback)
    {
    }

    // The tree must be empty.
    void Reserve(unsigned n);
    void AddPoint(GenPoint point, int group);
    int GetPointCount() const;
    // Empties the points; their room stays reserved.
    void Clear();
    // Joins the groups with the shortest edges; the lengths of the edges taken are added
    // to *totalLength when it is given. Points must come group by group, the groups
    // numbered 1, 2, 3, ... When the edge list would not fit in memory the user chooses
    // between joining in point order and the slow nearest-pair search. Always true.
    bool Compute(int, int groupCount, bool emitEdges, double* totalLength);
    // Joins the groups in the order of the points, without regard to length.
    void ConnectInOrder();
    // Whether some object connected to obj is not a from-to line.
    static bool HasNonFromToConnection(DrawObj* obj);

    static PageFileCheck SetPageFileCheck(PageFileCheck check);

    std::vector<std::int32_t> x;
    std::vector<std::int32_t> y;
    std::vector<std::int32_t> group;
    model::ConnectivityNet* sink;
    EdgeCallback edgeCallback;

private:
    struct Join {
        int groupCount;
        int merges;
        bool emitEdges;
        double* totalLength;
    };

    std::int64_t Length(const Edge& edge) const;
    std::int64_t Length(int i, int j) const;
    void Emit(int p, int q);
    // Every point of q's group joins p's group.
    void MergeGroups(int p, int q);
    // The size of the edge list for points given group by group.
    std::uint64_t EstimateEdgeCount() const;
    bool AskUserForConnectInOrder(std::uint64_t bytes);
    void ComputeKruskal(Edge* edges, std::uint64_t capacity, Join& join);
    // The order the edges are joined in: shorter first, and among equal lengths the
    // order in which the pairs were enumerated (first point, then second point), so
    // the tree never depends on how the sort splits its ranges.
    bool Precedes(const Edge& a, const Edge& b) const;
    std::int64_t PartitionEdges(Edge* edges, std::int64_t lo, std::int64_t hi) const;
    void SortSmallRange(Edge* edges, std::int64_t lo, std::int64_t hi) const;
    bool JoinAlongEdges(const Edge* edges, std::int64_t lo, std::int64_t hi, Join& join);
    void JoinNearestPairs(bool emitEdges, double* totalLength);
};
