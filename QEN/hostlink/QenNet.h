#pragma once

#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/Net.h"
#include "gen/GenPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class QenFromTo;
class QenNetConnectivityGraph;
class QenPad;

namespace hostlink {

// The members of a placement net: its nodes are pads, its connections from-to lines.
inline bool IsPad(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kQenPad;
}

inline bool IsFromTo(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kQenFromTo;
}

// A member drawn or erased on the port its caller gave; nothing without one (the view the
// caller worked in has gone).
inline void DrawOn(model::DrawPort* port, DrawObj* obj)
{
    if (port)
        obj->Draw(port, 0, 0);
}

inline void EraseFrom(model::DrawPort* port, DrawObj* obj)
{
    if (port)
        obj->Erase(port);
}

}  // namespace hostlink

// The net of a placement design. Its unjoined pads are shown as from-to lines that the
// net's connectivity graph keeps equal to a minimum spanning tree between the groups of
// joined pads (a chain for nets above the connectivity limit). While components are
// dragged the net runs a drag transaction: the dragged copies' pads stand in for the
// real ones, rubber-band lines follow the drag, and the end either keeps the new lines
// (commit) or puts back exactly the pads and lines there were (cancel).
class QenNet : public Net, public model::ConnectivityNet {
public:
    // The rule that can switch a net's spanning tree off, and the unit it is read in.
    static constexpr int kTreeRuleId = 14540;
    static constexpr int kTreeRuleUnit = 41;
    // Display states of a from-to line (bits 2-3 of its display flags).
    static constexpr int kHidden = 0;
    static constexpr int kShown = 1;
    static constexpr int kShownAsRequested = 2;

    // A net with its own connectivity graph.
    explicit QenNet(short id);
    ~QenNet() override;
    QenNet(const QenNet&) = delete;
    QenNet& operator=(const QenNet&) = delete;

    // Membership. A node is a pad (kind 3); connections of kinds 3 and 19 are taken
    // as given and ignored.
    bool AddNode(DrawObj* pad) override;
    bool RemoveNode(DrawObj* pad, int a, int b) override;
    bool AddConnection(DrawObj* obj) override;
    bool RemoveConnection(DrawObj* obj, int a) override;
    // Brings the from-to lines up to date (the graph's Update).
    void Update(int mode, model::DrawPort* port) override;
    // A new from-to line between the two points, entered through AddFromTo; the
    // interface's form draws it nowhere.
    void CreateFromTo(int x1, int y1, int x2, int y2) override;
    void CreateFromTo(int x1, int y1, int x2, int y2, model::DrawPort* port);
    void EndFeedbackErase(DrawObj* ignored, model::DrawPort* port) override;
    void BeginFeedbackErase(DrawObj* ignored, model::DrawPort* port) override;
    // Puts newPad into the node chain in place of oldPad for the drag.
    bool SwapPad(DrawObj* newPad, DrawObj* oldPad, int ignored) override;
    // Gives every connection and node the highlight and redraws it at once.
    bool SetHighlight(std::uint8_t value, model::DrawPort* port) override;

    // The net as its connectivity graph sees it.
    std::int32_t NextConnectivityGroup() override;
    int GetNetName(char* buffer, int length) override;

    // A pad joins the node chain; any other object the connections. A pad that
    // leaves by DetachMember keeps the net's id while it is out of the chain.
    void AttachMember(DrawObj* obj);
    void DetachMember(DrawObj* obj);

    // Gives the line the net's id and enters it: into the design (recorded for undo),
    // or, while dragging, into the drag lines only. It is drawn at once while the port
    // is in a drawing bracket.
    void AddFromTo(QenFromTo* fromTo, model::DrawPort* port);
    // The two pads the line joins, in the order of its connection list; false (both
    // null) when it does not join exactly two pads.
    bool GetConnectionEnds(QenFromTo* fromTo, QenPad** pad1, QenPad** pad2);
    // Moves the line's ends onto its two pads' locations.
    void ReanchorFromTo(QenFromTo* fromTo);
    bool TouchesDraggedPad(QenFromTo* fromTo);
    double GetTotalConnectionLength();

    // Display of the from-to lines. A value of 255 shows them as requested (state 2).
    void ShowConnections(int value);
    void SetConnectionsHiddenFlag(int value);
    void DrawConnections(model::DrawPort* port);
    void EraseConnections(model::DrawPort* port);
    // Whether the net gets a spanning tree: its node count within configuration item
    // 3 and no net rule 14540 that is false.
    bool IsWithinConnectivityLimit();

    // The drag transaction, driven by the net manager, drawn on the port of the view
    // the drag runs in.
    void BeginDrag(model::DrawPort* port);
    void DragStep(model::DrawPort* port);
    void CommitDrag(model::DrawPort* port);
    void CancelDrag(model::DrawPort* port);
    void DrawDragFeedback(bool erase, model::DrawPort* port);
    // A component shows other pattern graphics: oldPad gives way to newPad, and the
    // line ends that lay exactly on oldPad follow to oldPad's location + offset.
    void ReplacePad(QenPad* oldPad, QenPad* newPad, const GenPoint& offset, model::DrawPort* port);

    QenNetConnectivityGraph* GetGraph() const { return m_graph.get(); }
    bool AreConnectionsShown() const { return connectionsShown; }
    bool AreConnectionsHidden() const { return connectionsHidden; }
    bool IsDragging() const { return dragMode; }
    // The display state a from-to line of this net gets from connectionsShown.
    int ShownState() const { return connectionsShown ? kShown : kHidden; }
    const std::vector<QenFromTo*>& GetParkedFromTos() const { return DragState().parkedFromTos; }
    const std::vector<QenFromTo*>& GetDragFromTos() const { return DragState().dragFromTos; }
    const std::vector<QenPad*>& GetDisplacedPads() const { return DragState().displacedPads; }
    const std::vector<QenPad*>& GetSubstitutePads() const { return DragState().substitutePads; }
    // The from-to lines in the net's chain, in chain order.
    std::vector<QenFromTo*> CollectFromTos() const;

    bool connectionsShown = false;
    // Written by the net's from-to lines when they are highlighted.
    std::uint8_t fromToHighlight = 0;
    bool connectionsHidden = false;
    // Byte 112 of the host's net record; carried, not interpreted.
    std::uint8_t hostFlag = 0;
    bool feedbackErased = false;
    bool dragMode = false;

private:
    // Gives the line the net's display state and hidden flag.
    void ApplyDisplay(QenFromTo* fromTo);
    std::vector<QenFromTo*> CollectDraggingFromTos() const;
    // The dragged copies' pads move while they stand in the net: the graph's index
    // takes their places.
    void FollowDraggedPads();

    // What a drag keeps of the net until it is committed or cancelled. Held apart and
    // made when first needed: a design has many nets and drags few.
    struct DragLists {
        std::vector<QenFromTo*> parkedFromTos;
        std::vector<QenFromTo*> dragFromTos;
        std::vector<QenPad*> displacedPads;
        std::vector<QenPad*> substitutePads;
    };
    // Empty lists when the net keeps none.
    const DragLists& DragState() const;
    DragLists& OwnDragState();

    std::unique_ptr<DragLists> dragLists;
    std::int32_t clusterCounter = 0;
    std::unique_ptr<QenNetConnectivityGraph> m_graph;
};
