#pragma once

#include "cmn/model/objects/NetConnectivityGraph.h"

#include <cstdint>
#include <memory>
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
// A large net finds these by place rather than by walking all of its members, so that
// building a net of n members costs n log n.
class QenNetConnectivityGraph : public NetConnectivityGraph {
public:
    // A line end this close to a pad (in x and in y, limits included) touches it.
    static constexpr int kTouchDistance = 5;
    // A net of at most this many members is searched by walking it; a larger one keeps
    // its pads and line ends in an index of places.
    static constexpr int kWalkLimit = 32;

    // How FindConnected searches: by the net's size (the walk up to kWalkLimit members,
    // the index above), always through the index of places, or always by walking the
    // whole net, whose answer the index always gives.
    enum class Search { kBySize, kIndex, kWalk };

    explicit QenNetConnectivityGraph(QenNet* net);
    ~QenNetConnectivityGraph() override;
    QenNetConnectivityGraph(const QenNetConnectivityGraph&) = delete;
    QenNetConnectivityGraph& operator=(const QenNetConnectivityGraph&) = delete;

    void FindConnected(DrawObj* obj, std::vector<DrawObj*>& out) override;
    bool Touches(DrawObj* a, DrawObj* b) override;
    void ClearChanged() { changed = false; }
    // The index follows each member the net links in or out.
    void AddObject(DrawObj* obj) override;
    void RemoveObject(DrawObj* obj) override;

    // FindConnected by a walk of the whole net in chain order.
    void FindConnectedByWalk(DrawObj* obj, std::vector<DrawObj*>& out);
    void SetSearch(Search search);
    // A pad or from-to line of the net has moved while in it: the index takes its new
    // place. Whatever moves a member of the net without taking it out says so here.
    void Moved(DrawObj* obj);

    // The full rat's-nest update: dangling from-to lines leave the design (recorded
    // for undo) and the clusters are joined by new lines. Does nothing while the graph
    // is clean. New lines are drawn on the port while it is in a drawing bracket.
    void Update(model::DrawPort* port) override;
    // The rebuild while dragging: every from-to line leaves the net (erased from the
    // port) and the clusters are joined afresh at the pads' current places.
    void Rebuild(model::DrawPort* port);

    QenNet* GetNet() const { return m_net; }
    // The design of the net's manager.
    DesignContext* GetDesign() const override;

private:
    class Places;

    // Labels the clusters of the net in chain order, feeding every point to the tree
    // builder; answers the number of clusters.
    int LabelClusters(MinSpanTree& tree);
    // Joins the clusters with from-to lines: a spanning tree within the limit, a
    // chain above it.
    void JoinClusters(model::DrawPort* port);
    void PruneDanglingFromTos(model::DrawPort* port);
    // The index of the net as its chain is now, built when there is none or when the
    // chain changed in a way it did not follow.
    Places& CurrentPlaces();
    // Keeps the index in step with the chain after obj was linked in or out; drops it
    // when the chain changed otherwise.
    void FollowLinked(DrawObj* obj);
    void FollowUnlinked(DrawObj* obj);
    bool InChain(const DrawObj* obj) const;

    QenNet* m_net;
    Search m_search = Search::kBySize;
    std::unique_ptr<Places> m_places;
};
