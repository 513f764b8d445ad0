#pragma once

#include "cmn/model/objects/NetConnectivityGraph.h"

#include <cstdint>
#include <vector>

class DrawObj;
class GenPoint;
class MinSpanTree;
class QenNet;

// The rat's-nest engine of one placement net: which of the net's pads and from-to
// lines touch, the clusters of joined objects, and the from-to lines that join the
// clusters (a minimum spanning tree by Manhattan distance, or a chain through the
// first point of each cluster for nets above the connectivity limit).
//
// A from-to line links to at most one pad at each end: the first pad in the net's
// chain order that sits exactly on that end. A pad links to every line that ends
// within kTouchDistance of it in x and in y and is not yet linked at both ends.
class QenNetConnectivityGraph : public NetConnectivityGraph {
public:
    // A line end this close to a pad (in x and in y, limits included) touches it.
    static constexpr int kTouchDistance = 5;

    explicit QenNetConnectivityGraph(QenNet* net);
    ~QenNetConnectivityGraph() override;
    QenNetConnectivityGraph(const QenNetConnectivityGraph&) = delete;
    QenNetConnectivityGraph& operator=(const QenNetConnectivityGraph&) = delete;

    void FindConnected(DrawObj* obj, std::vector<DrawObj*>& out) override;
    bool Touches(DrawObj* a, DrawObj* b) override;
    void ClearChanged() { changed = false; }

    // The full rat's-nest update: dangling from-to lines leave the design (recorded
    // for undo) and the clusters are joined by new lines. Does nothing while the graph
    // is clean.
    void Update() override;
    // The rebuild while dragging: every from-to line leaves the net and the clusters
    // are joined afresh at the pads' current places.
    void Rebuild();

    QenNet* GetNet() const { return m_net; }

private:
    // Labels the clusters of the net in chain order, feeding every point to the tree
    // builder; answers the number of clusters.
    int LabelClusters(MinSpanTree& tree);
    // Joins the clusters with from-to lines: a spanning tree within the limit, a
    // chain above it.
    void JoinClusters();
    void PruneDanglingFromTos();
    // FindConnected for a line that JoinClusters adds: the same pads the walk of the net
    // would find, looked up by place. False when the index no longer fits the net.
    bool FindEndPads(DrawObj* line, const GenPoint& end1, const GenPoint& end2, std::vector<DrawObj*>& out);

    // A pad of the net at its place and its position in the net's chain.
    struct PadAtPlace {
        std::int32_t x;
        std::int32_t y;
        std::int32_t order;
        DrawObj* pad;
    };

    QenNet* m_net;
    // While JoinClusters adds its lines: the net's pads by place, built at the first
    // line's search (a drag's lines are never searched), so that joining n clusters does
    // not walk the whole net n times.
    bool m_joining = false;
    int m_indexedNodeCount = -1;
    std::vector<PadAtPlace> m_padsByPlace;
};
