#pragma once

#include "cmn/model/objects/NetConnectivityGraph.h"

#include <vector>

class DrawObj;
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

    QenNet* m_net;
};
