/*
 * Keeps a net's pads and from-to lines in step between the base class's member chain and a
 * connectivity graph, and runs the dragging of pads as a transaction. BeginDrag parks lines,
 * DragStep brings the moving lines up to date, and CommitDrag or CancelDrag ends the drag; both
 * put the displaced pads back. A net within the node limit has all its lines parked and its graph
 * rebuilt at each step, while a larger one gets clones of just the lines at dragged pads. The
 * clones are members of the net; lines made during the drag wait in dragFromTos outside it.
 */
#include "QEN/hostlink/QenNet.h"

#include "cmn/model/objects/DrawPort.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenNetConnectivityGraph.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

namespace {

using hostlink::DrawOn;
using model::DrawingBracket;
using hostlink::EraseFrom;
using hostlink::IsFromTo;
using hostlink::IsPad;

// The configuration integer holding the largest node count that gets a spanning tree.
constexpr int kNodeLimitItem = 3;
// Applies when there is no configuration or it holds fewer than four integers.
constexpr int kDefaultNodeLimit = 20;

// Replaces the visibility bits and leaves the other display flags alone. Just the low two bits of
// the state count, so 5 would be stored as 1.
void SetDisplayState(DrawObj* obj, int state)
{
    obj->displayFlags = static_cast<std::uint8_t>((obj->displayFlags & ~DrawObj::kVisibilityMask) |
                                                  ((state & 0x03) << DrawObj::kVisibilityShift));
}

// A null port counts as not drawing, which lets CreateFromTo without a port pass null.
bool PortIsDrawing(const model::DrawPort* port)
{
    return port && port->IsDrawing();
}

}  // namespace

QenNet::QenNet(short id) : Net(id), m_graph(std::make_unique<QenNetConnectivityGraph>(this))
{
    SetConnectivityGraph(m_graph.get());
}

QenNet::~QenNet()
{
    // Lines made while dragging belong to the net until a commit enters them in the
    // design; a net that goes mid-drag takes them along.
    for (QenFromTo* line : DragState().dragFromTos)
        delete line;
    // The base class's destructor runs after m_graph has been destroyed, so the base must let go
    // of the graph here.
    SetConnectivityGraph(nullptr);
}

// Outside a drag there are no lists, and readers get one shared empty set. Asking this way
// allocates nothing; code that changes the lists goes through OwnDragState.
const QenNet::DragLists& QenNet::DragState() const
{
    static const DragLists none;
    return dragLists ? *dragLists : none;
}

QenNet::DragLists& QenNet::OwnDragState()
{
    if (!dragLists)
        dragLists = std::make_unique<DragLists>();
    return *dragLists;
}

// ---------------------------------------------------------------------------------
// Membership

bool QenNet::AddNode(DrawObj* pad)
{
    if (!GEN_CHECK(pad != nullptr))
        return false;
    GEN_CHECK(IsPad(pad));
    if (!Net::AddNode(pad))
        return false;
    m_graph->AddObject(pad);
    return true;
}

bool QenNet::RemoveNode(DrawObj* pad, int, int)
{
    if (!GEN_CHECK(pad != nullptr))
        return false;
    GEN_CHECK(IsPad(pad));
    if (!Net::RemoveNode(pad, 0, 1))
        return false;
    // During a drag the pad leaves the chain but stays in the graph. Whoever removes it for good
    // must then call RemoveObject on the graph as well, as CommitDrag and CancelDrag do.
    if (!dragMode)
        m_graph->RemoveObject(pad);
    return true;
}

bool QenNet::AddConnection(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    // Pads and component instances are accepted without being entered; a pad joins through AddNode
    // instead.
    if (obj->kind == VaskoObj::kQenPad || obj->kind == VaskoObj::kCompInstance)
        return true;
    GEN_CHECK(obj->netId == id);
    if (IsFromTo(obj)) {
        // Manager and display state are set before the line is linked, so a line entering the net
        // takes on the net's current visibility, whatever it had before.
        static_cast<QenFromTo*>(obj)->SetNetMgr(GetNetMgr());
        ApplyDisplay(static_cast<QenFromTo*>(obj));
    }
    if (!Net::AddConnection(obj))
        return false;
    m_graph->AddObject(obj);
    return true;
}

bool QenNet::RemoveConnection(DrawObj* obj, int)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    GEN_CHECK(obj->netId == id);
    if (obj->kind == VaskoObj::kCompInstance || obj->kind == VaskoObj::kQenPad)
        return true;
    if (!GEN_CHECK(GetConnectionCount() != 0))
        return false;
    if (!Net::RemoveConnection(obj, 0))
        return false;
    m_graph->RemoveObject(obj);
    return true;
}

// Sends pads to AddNode and everything else to AddConnection. The calls stand inside the checks,
// so GEN_CHECK has to evaluate its argument in every build.
void QenNet::AttachMember(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return;
    if (IsPad(obj)) {
        // DetachMember leaves the net's id on a pad; it is cleared before the pad is added again.
        obj->SetNetId(0);
        GEN_CHECK(AddNode(obj));
        return;
    }
    GEN_CHECK(AddConnection(obj));
}

void QenNet::DetachMember(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return;
    if (IsPad(obj)) {
        GEN_CHECK(RemoveNode(obj, 0, 1));
        // The pad goes on naming this net while it is out of the chain.
        obj->SetNetId(id);
        return;
    }
    GEN_CHECK(RemoveConnection(obj, 0));
}

void QenNet::Update(int, model::DrawPort* port)
{
    m_graph->Update(port);
}

// The counter is raised before it is returned, so no two calls on a net give the same number short
// of overflow.
std::int32_t QenNet::NextConnectivityGroup()
{
    return ++clusterCounter;
}

int QenNet::GetNetName(char* buffer, int length)
{
    return GetName(buffer, length, 0);
}

// ---------------------------------------------------------------------------------
// From-to lines

std::vector<QenFromTo*> QenNet::CollectFromTos() const
{
    std::vector<QenFromTo*> lines;
    for (DrawObj* member = GetFirstMember(); member; member = member->nextInNet)
        if (IsFromTo(member))
            lines.push_back(static_cast<QenFromTo*>(member));
    return lines;
}

// Finds the clones BeginDrag has put into the net. Lines in dragFromTos are not members and so are
// not among them.
std::vector<QenFromTo*> QenNet::CollectDraggingFromTos() const
{
    std::vector<QenFromTo*> lines = CollectFromTos();
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QenFromTo* line) { return !line->IsDragging(); }),
                lines.end());
    return lines;
}

void QenNet::ApplyDisplay(QenFromTo* fromTo)
{
    SetDisplayState(fromTo, ShownState());
    fromTo->SetHiddenByNet(connectionsHidden);
}

void QenNet::CreateFromTo(int x1, int y1, int x2, int y2)
{
    CreateFromTo(x1, y1, x2, y2, nullptr);
}

void QenNet::CreateFromTo(int x1, int y1, int x2, int y2, model::DrawPort* port)
{
    // Width 8 mils, style 0, layer 0, not hidden, its box computed.
    AddFromTo(new QenFromTo(GenPoint(x1, y1), GenPoint(x2, y2), 0), port);
}

// Takes the line over in both modes. During a drag it waits in dragFromTos for CommitDrag;
// otherwise it goes into the design at once and is deleted if refused, so a caller must not use
// the pointer afterwards.
void QenNet::AddFromTo(QenFromTo* fromTo, model::DrawPort* port)
{
    if (!GEN_CHECK(fromTo != nullptr))
        return;
    fromTo->SetNetId(id);
    fromTo->SetNetMgr(GetNetMgr());
    if (dragMode) {
        fromTo->SetDragging(true);
        SetDisplayState(fromTo, ShownState());
        // A line being dragged is shown even when the net's connections are hidden.
        if (connectionsHidden)
            SetDisplayState(fromTo, kShown);
        OwnDragState().dragFromTos.push_back(fromTo);
    } else {
        NetMgr* nets = GetNetMgr();
        // A line the design refuses belongs to nobody: it goes at once.
        if (!GEN_CHECK(nets != nullptr) || !GEN_CHECK(nets->AddObject(fromTo, 1, 1))) {
            delete fromTo;
            return;
        }
        ApplyDisplay(fromTo);
    }
    if (PortIsDrawing(port))
        DrawOn(port, fromTo);
}

// Succeeds only when the graph joins the line to exactly two objects and both are pads. On failure
// both results are null.
bool QenNet::GetConnectionEnds(QenFromTo* fromTo, QenPad** pad1, QenPad** pad2)
{
    *pad1 = nullptr;
    *pad2 = nullptr;
    if (!GEN_CHECK(fromTo != nullptr))
        return false;
    std::vector<DrawObj*> connected;
    m_graph->AppendConnected(fromTo, connected);
    if (!GEN_CHECK(connected.size() == 2) || !GEN_CHECK(IsPad(connected[0]) && IsPad(connected[1])))
        return false;
    *pad1 = static_cast<QenPad*>(connected[0]);
    *pad2 = static_cast<QenPad*>(connected[1]);
    return true;
}

void QenNet::ReanchorFromTo(QenFromTo* fromTo)
{
    QenPad* first = nullptr;
    QenPad* second = nullptr;
    if (!GetConnectionEnds(fromTo, &first, &second))
        return;
    const GenPoint a = first->location;
    const GenPoint b = second->location;
    fromTo->SetEndpoints(&a, &b, -1);
    // The graph is told after the endpoints have changed, since it is the new position it has to
    // take in.
    m_graph->Moved(fromTo);
}

bool QenNet::TouchesDraggedPad(QenFromTo* fromTo)
{
    std::vector<DrawObj*> connected;
    m_graph->AppendConnected(fromTo, connected);
    return std::any_of(connected.begin(), connected.end(),
                       [](const DrawObj* obj) { return IsPad(obj) && obj->IsDragging(); });
}

// Counts the lines linked in the net, so parked lines and those waiting in dragFromTos add nothing
// during a drag.
double QenNet::GetTotalConnectionLength()
{
    double total = 0;
    for (const QenFromTo* line : CollectFromTos())
        total += line->ManhattanLength();
    return total;
}

// ---------------------------------------------------------------------------------
// Display

void QenNet::ShowConnections(int value)
{
    const int current = connectionsShown ? 1 : 0;
    // Nothing changes on the lines when the requested state is already the current one.
    if (value == current) {
        connectionsHidden = false;
        return;
    }
    // 255 gives kShownAsRequested, 0 gives kHidden and any other value, such as 1, gives kShown.
    const int newState = value == 255 ? kShownAsRequested : (value != 0 ? kShown : kHidden);
    for (QenFromTo* line : CollectFromTos()) {
        const int state = line->GetVisibility() == kShownAsRequested ? 255 : line->GetVisibility();
        GEN_CHECK(state == current);
        SetDisplayState(line, newState);
        line->SetHiddenByNet(false);
    }
    connectionsShown = value == 1;
    connectionsHidden = false;
}

// Hiding also turns the connections off. Clearing the flag does not bring the lines back: their
// visibility stays as it is until ShowConnections changes it.
void QenNet::SetConnectionsHiddenFlag(int value)
{
    if (value != 0)
        ShowConnections(0);
    // Must follow ShowConnections, which clears this flag itself.
    connectionsHidden = value != 0;
    for (QenFromTo* line : CollectFromTos()) {
        line->SetHiddenByNet(value != 0);
        if (value != 0)
            SetDisplayState(line, kHidden);
    }
}

void QenNet::DrawConnections(model::DrawPort* port)
{
    DrawingBracket bracket(port);
    for (QenFromTo* line : CollectFromTos())
        DrawOn(port, line);
}

void QenNet::EraseConnections(model::DrawPort* port)
{
    DrawingBracket bracket(port);
    for (QenFromTo* line : CollectFromTos())
        EraseFrom(port, line);
}

// Collects the members in two passes, connections first and net nodes last, so that pads are drawn
// over the lines that end on them. Members already at the wanted value are neither changed nor
// redrawn.
bool QenNet::SetHighlight(std::uint8_t value, model::DrawPort* port)
{
    DesignContext* design = GetDesign();
    GEN_CHECK(design != nullptr);
    GEN_CHECK(design == nullptr || design->GetLayerMgr() != nullptr);
    std::vector<DrawObj*> members;
    for (DrawObj* member = GetFirstMember(); member; member = member->nextInNet)
        if (!member->IsNetNode())
            members.push_back(member);
    for (DrawObj* member = GetFirstMember(); member; member = member->nextInNet)
        if (member->IsNetNode())
            members.push_back(member);
    for (DrawObj* member : members) {
        if (member->GetHighlight(0) == value)
            continue;
        member->SetHighlight(value);
        DrawOn(port, member);
    }
    return true;
}

bool QenNet::IsWithinConnectivityLimit()
{
    ConfigMgr* config = GetConfigMgr();
    DesignContext* design = GetDesign();
    GEN_CHECK(config != nullptr);
    GEN_CHECK(design != nullptr);
    int limit = kDefaultNodeLimit;
    if (config && static_cast<int>(config->integers.size()) > kNodeLimitItem)
        limit = config->integers[kNodeLimitItem];
    // The limit itself still passes: with the default of 20, a net of 20 nodes is within and one
    // of 21 is not.
    const bool within = GetNodeCount() <= limit;
    auto* rules = design ? dynamic_cast<QenRulesMgr*>(design->GetRuleRecalculation()) : nullptr;
    if (!GEN_CHECK(rules != nullptr))
        return within;
    int value = 0;
    // A rule value of 0 turns the net down whatever its size. A net without the rule, or a design
    // without a rules manager, is judged by node count alone.
    if (rules->GetNetRule(kTreeRuleId, id, 0, value, kTreeRuleUnit, nullptr))
        return within && value != 0;
    return within;
}

// ---------------------------------------------------------------------------------
// Drag transaction

bool QenNet::SwapPad(DrawObj* newPad, DrawObj* oldPad, int)
{
    if (!GEN_CHECK(IsPad(newPad)) || !GEN_CHECK(IsPad(oldPad)))
        return false;
    DetachMember(oldPad);
    AttachMember(newPad);
    DragLists& lists = OwnDragState();
    lists.displacedPads.push_back(static_cast<QenPad*>(oldPad));
    lists.substitutePads.push_back(static_cast<QenPad*>(newPad));
    return true;
}

// Within the limit every line is parked, leaving the net without lines until DragStep rebuilds.
// Above it, lines away from the dragged pads stay untouched and the others are parked with a clone
// in their place.
void QenNet::BeginDrag(model::DrawPort* port)
{
    const bool within = IsWithinConnectivityLimit();
    GEN_CHECK(!dragMode);
    dragMode = true;
    GEN_CHECK(DragState().parkedFromTos.empty());
    GEN_CHECK(DragState().dragFromTos.empty());
    for (QenFromTo* line : CollectFromTos()) {
        if (within) {
            OwnDragState().parkedFromTos.push_back(line);
            RemoveConnection(line, 0);
            // Erased while its state still says it is visible; the state turns to hidden right
            // after.
            if (line->GetVisibility() != kHidden)
                EraseFrom(port, line);
            SetDisplayState(line, kHidden);
            continue;
        }
        if (!TouchesDraggedPad(line))
            continue;
        auto* clone = static_cast<QenFromTo*>(line->Clone());
        if (!GEN_CHECK(clone != nullptr))
            continue;
        if (line->GetVisibility() != kHidden)
            line->Invalidate(true);
        SetDisplayState(line, kHidden);
        OwnDragState().parkedFromTos.push_back(line);
        RemoveConnection(line, 0);
        // AddConnection gives the clone the net's display state, so showing it in a net with
        // hidden connections has to come afterwards.
        AddConnection(clone);
        if (clone->IsHiddenByNet())
            SetDisplayState(clone, kShown);
        // This mark is how DragStep, CommitDrag and CancelDrag find the clone again among the
        // net's members.
        clone->SetDragging(true);
    }
}

void QenNet::FollowDraggedPads()
{
    for (QenPad* pad : DragState().substitutePads)
        m_graph->Moved(pad);
}

void QenNet::DragStep(model::DrawPort* port)
{
    if (!dragMode)
        return;
    // The graph must know where the pads are now before it is rebuilt or asked for the ends of a
    // line.
    FollowDraggedPads();
    if (IsWithinConnectivityLimit()) {
        if (dragLists) {
            // The lines of the previous step go before the rebuild, or they would pile up beside
            // those added by the next one.
            for (QenFromTo* line : dragLists->dragFromTos) {
                GEN_CHECK(IsFromTo(line));
                EraseFrom(port, line);
                delete line;
            }
            dragLists->dragFromTos.clear();
        }
        m_graph->Rebuild(port);
        return;
    }
    for (QenFromTo* line : CollectDraggingFromTos()) {
        // Erased at the old endpoints, moved, then drawn at the new ones; the order matters
        // because the line holds just one position.
        EraseFrom(port, line);
        ReanchorFromTo(line);
        DrawOn(port, line);
    }
}

// Makes the result of the drag permanent: the parked lines leave the design, and the clones and
// waiting lines enter it. Without a net manager it returns early and the net stays in drag mode.
void QenNet::CommitDrag(model::DrawPort* port)
{
    if (!dragMode)
        return;
    NetMgr* nets = GetNetMgr();
    if (!GEN_CHECK(nets != nullptr))
        return;
    FollowDraggedPads();
    DragLists& lists = OwnDragState();
    for (QenFromTo* line : lists.parkedFromTos) {
        if (!GEN_CHECK(IsFromTo(line)))
            continue;
        ApplyDisplay(line);
        // The parked line was unlinked by BeginDrag and rejoins the net before the design is asked
        // to remove it.
        AddConnection(line);
        GEN_CHECK(nets->RemoveObject(line, 0, 1, 1, 1));
    }
    lists.parkedFromTos.clear();
    for (QenFromTo* line : CollectDraggingFromTos()) {
        EraseFrom(port, line);
        line->SetDragging(false);
        ApplyDisplay(line);
        // Entered without its net id, so that it is recorded but not linked twice.
        line->SetNetId(0);
        GEN_CHECK(nets->AddObject(line, 1, 1));
        // Put back at once, since RemoveConnection and ReplacePad check a line's net id against
        // this net's.
        line->SetNetId(id);
        DrawOn(port, line);
    }
    for (QenFromTo* line : lists.dragFromTos) {
        if (!GEN_CHECK(line != nullptr))
            continue;
        EraseFrom(port, line);
        line->SetDragging(false);
        ApplyDisplay(line);
        if (!GEN_CHECK(nets->AddObject(line, 1, 1))) {
            // A refused line was never taken over, so it is deleted here and not drawn.
            delete line;
            continue;
        }
        DrawOn(port, line);
    }
    lists.dragFromTos.clear();
    // The copies' pads leave the graph as well as the chain: their owner deletes them
    // after the drag, and no line may keep a link to them.
    for (QenPad* pad : lists.substitutePads) {
        if (!GEN_CHECK(pad != nullptr))
            continue;
        DetachMember(pad);
        // Needed because dragMode is still set, and RemoveNode therefore leaves the pad in the
        // graph.
        m_graph->RemoveObject(pad);
    }
    dragMode = false;
    for (QenPad* pad : lists.displacedPads)
        if (GEN_CHECK(pad != nullptr))
            AttachMember(pad);
    dragLists.reset();
}

// Undoes the drag in a fixed order: moving lines are deleted, substitute pads leave, the displaced
// pads return, and the parked lines are linked last.
void QenNet::CancelDrag(model::DrawPort* port)
{
    GEN_CHECK(dragMode);
    FollowDraggedPads();
    DrawingBracket bracket(port);
    DragLists& lists = OwnDragState();
    for (QenFromTo* line : CollectDraggingFromTos()) {
        EraseFrom(port, line);
        // Unlinked before deletion, so that neither the chain nor the graph keeps a pointer to the
        // clone.
        DetachMember(line);
        delete line;
    }
    // These lines never joined the chain, so there is nothing to detach.
    for (QenFromTo* line : lists.dragFromTos) {
        GEN_CHECK(IsFromTo(line));
        EraseFrom(port, line);
        delete line;
    }
    lists.dragFromTos.clear();
    // The real pads go back before the lines, so that each line links again to the
    // pads it joined and not to the copies' pads, which their owner deletes.
    for (QenPad* pad : lists.substitutePads) {
        if (!GEN_CHECK(IsPad(pad)))
            continue;
        DetachMember(pad);
        m_graph->RemoveObject(pad);
    }
    dragMode = false;
    for (QenPad* pad : lists.displacedPads)
        if (GEN_CHECK(IsPad(pad)))
            AttachMember(pad);
    lists.substitutePads.clear();
    lists.displacedPads.clear();
    for (QenFromTo* line : lists.parkedFromTos) {
        if (!GEN_CHECK(IsFromTo(line)))
            continue;
        AttachMember(line);
        ApplyDisplay(line);
        if (connectionsShown)
            line->Invalidate(true);
    }
    dragLists.reset();
}

// Erases the moving lines once; further calls do nothing until EndFeedbackErase. Calls are not
// counted, so after two begins the first end already draws the lines again.
void QenNet::BeginFeedbackErase(DrawObj*, model::DrawPort* port)
{
    if (feedbackErased)
        return;
    feedbackErased = true;
    DrawDragFeedback(true, port);
}

void QenNet::EndFeedbackErase(DrawObj*, model::DrawPort* port)
{
    if (!feedbackErased)
        return;
    feedbackErased = false;
    DrawDragFeedback(false, port);
}

void QenNet::DrawDragFeedback(bool erase, model::DrawPort* port)
{
    // Gathers both kinds of moving line: clones linked in the net and lines waiting in
    // dragFromTos. No line is in both places, so none is drawn twice.
    std::vector<QenFromTo*> lines = CollectDraggingFromTos();
    for (QenFromTo* line : DragState().dragFromTos)
        if (GEN_CHECK(line != nullptr) && GEN_CHECK(line->IsDragging()))
            lines.push_back(line);
    for (QenFromTo* line : lines) {
        if (erase)
            EraseFrom(port, line);
        else
            DrawOn(port, line);
    }
}

// Moves every line end at the old pad over to the new one in two passes: first to the new pad's
// own location, and once that pad is attached, to the old location plus the offset.
void QenNet::ReplacePad(QenPad* oldPad, QenPad* newPad, const GenPoint& offset, model::DrawPort* port)
{
    if (!GEN_CHECK(IsPad(oldPad)) || !GEN_CHECK(IsPad(newPad)))
        return;
    newPad->ComputeBoundingBox();
    const GenPoint a = oldPad->location;
    const GenPoint b = newPad->location;
    struct LineEnd {
        QenFromTo* line;
        bool first;
    };
    std::vector<LineEnd> ends;
    std::vector<DrawObj*> connected;
    // Asked before the old pad leaves the graph, which afterwards could no longer name its lines.
    m_graph->AppendConnected(oldPad, connected);
    for (DrawObj* obj : connected) {
        if (!IsFromTo(obj))
            continue;
        auto* line = static_cast<QenFromTo*>(obj);
        GEN_CHECK(line->netId == id);
        // Remembers which end sat on the old pad, so that the second pass need not compare
        // positions that have changed by then. A line with both ends there is entered once, by its
        // first end.
        if (line->GetOneEndPoint() == a)
            ends.push_back({line, true});
        else if (line->GetOtherEndPoint() == a)
            ends.push_back({line, false});
    }
    // Calls the base class and the graph separately, because QenNet::RemoveNode would keep the pad
    // in the graph during a drag.
    GEN_CHECK(Net::RemoveNode(oldPad, 0, 1));
    m_graph->RemoveObject(oldPad);
    oldPad->SetNetId(id);
    const auto moveEnd = [this, port](const LineEnd& end, const GenPoint& to) {
        EraseFrom(port, end.line);
        const GenPoint one = end.first ? to : end.line->GetOneEndPoint();
        const GenPoint other = end.first ? end.line->GetOtherEndPoint() : to;
        end.line->SetEndpoints(&one, &other, -1);
        m_graph->Moved(end.line);
        end.line->ComputeBoundingBox();
        EraseFrom(port, end.line);
        end.line->ComputeBoundingBox();
    };
    for (const LineEnd& end : ends)
        moveEnd(end, b);
    AttachMember(newPad);
    // An old pad at (100, 50) with an offset of (20, 0) puts the ends at (120, 50), wherever the
    // new pad itself stands.
    const GenPoint moved(a.x + offset.x, a.y + offset.y);
    for (const LineEnd& end : ends)
        moveEnd(end, moved);
    // During a drag the new pad takes over the old one's entry, so that FollowDraggedPads and the
    // end of the drag deal with the pad now in the net.
    if (dragLists)
        std::replace(dragLists->substitutePads.begin(), dragLists->substitutePads.end(), oldPad, newPad);
}
