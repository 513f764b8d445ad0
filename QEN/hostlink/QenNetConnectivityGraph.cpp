#include "QEN/hostlink/QenNetConnectivityGraph.h"

#include "QEN/hostlink/DrawingBracket.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/RatsNestTree.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/MinSpanTree.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenAssert.h"

#include <cstdlib>
#include <deque>

namespace {

using hostlink::DrawingBracket;

constexpr std::uint8_t kVisited = 0x01;

bool IsPad(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kQenPad;
}

bool IsFromTo(const DrawObj* obj)
{
    return obj && obj->kind == VaskoObj::kQenFromTo;
}

bool Near(const GenPoint& a, const GenPoint& b)
{
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return std::llabs(dx) <= QenNetConnectivityGraph::kTouchDistance &&
           std::llabs(dy) <= QenNetConnectivityGraph::kTouchDistance;
}

// Touching edges count as overlapping.
bool BoxesOverlap(const GenRect& a, const GenRect& b)
{
    return std::max(a.x1, b.x1) <= std::min(a.x2, b.x2) && std::max(a.y1, b.y1) <= std::min(a.y2, b.y2);
}

int LinkCount(DrawObj* obj)
{
    const ConnectedObjects* list = obj->GetConnectionList();
    return list ? static_cast<int>(list->GetCount()) : 0;
}

void EmitFromTo(model::ConnectivityNet* sink, int x1, int y1, int x2, int y2)
{
    sink->CreateFromTo(x1, y1, x2, y2);
}

// The undo step an update outside any step opens for its own records. Closing it keeps
// the user's history: its records join the step before it, so that undoing that step
// also takes back the lines the update made or removed. Only when there is no earlier
// step (and so nothing to lose) is the history emptied, since no step may be left that
// the user did not make.
class AutomaticUndoStep {
public:
    explicit AutomaticUndoStep(NetMgr& nets) : nets(nets)
    {
        model::UndoRecorder* recorder = nets.GetUndoRecorder();
        if (!recorder || recorder->IsStepOpen())
            return;
        undo = dynamic_cast<UndoMgr*>(recorder);
        if (undo && undo->CanUndo()) {
            const UndoStep* last = undo->GetStep(undo->GetCurrent());
            if (last) {
                hasEarlierStep = true;
                earlierStepId = last->id;
            }
        }
        opened = nets.BeginUndoStep();
    }
    ~AutomaticUndoStep()
    {
        if (!opened)
            return;
        nets.EndUndoStep(false);
        if (undo && hasEarlierStep) {
            undo->MergeStepsSince(earlierStepId);
            return;
        }
        if (model::UndoRecorder* recorder = nets.GetUndoRecorder())
            recorder->Clear();
    }
    AutomaticUndoStep(const AutomaticUndoStep&) = delete;
    AutomaticUndoStep& operator=(const AutomaticUndoStep&) = delete;

private:
    NetMgr& nets;
    UndoMgr* undo = nullptr;
    bool opened = false;
    bool hasEarlierStep = false;
    int earlierStepId = 0;
};

}  // namespace

QenNetConnectivityGraph::QenNetConnectivityGraph(QenNet* owner) : NetConnectivityGraph(owner), m_net(owner) {}

QenNetConnectivityGraph::~QenNetConnectivityGraph() = default;

bool QenNetConnectivityGraph::Touches(DrawObj* a, DrawObj* b)
{
    if (!GEN_CHECK(a != nullptr) || !GEN_CHECK(b != nullptr) || !GEN_CHECK(a != b))
        return false;
    if (!IsPad(a) && !IsPad(b))
        return false;
    DrawObj* pad = IsPad(a) ? a : b;
    DrawObj* other = pad == a ? b : a;
    if (!IsFromTo(other))
        return false;
    const GenPoint location = static_cast<QenPad*>(pad)->location;
    const auto* line = static_cast<QenFromTo*>(other);
    return Near(line->GetOneEndPoint(), location) || Near(line->GetOtherEndPoint(), location);
}

void QenNetConnectivityGraph::FindConnected(DrawObj* obj, std::vector<DrawObj*>& out)
{
    if (!GEN_CHECK(obj != nullptr) || !GEN_CHECK(obj->netId != 0) || !GEN_CHECK(m_net != nullptr))
        return;
    const bool isLine = IsFromTo(obj);
    GenPoint end1;
    GenPoint end2;
    if (isLine)
        static_cast<QenFromTo*>(obj)->GetEndpoints(&end1, &end2);
    bool end1Taken = false;
    bool end2Taken = false;
    for (DrawObj* other = m_net->GetFirstMember(); other; other = other->nextInNet) {
        if (other == obj || !BoxesOverlap(obj->box, other->box) || !Touches(obj, other))
            continue;
        if (isLine && IsPad(other)) {
            const GenPoint location = static_cast<QenPad*>(other)->location;
            if (location == end1 && !end1Taken)
                end1Taken = true;
            else if (location == end2 && !end2Taken)
                end2Taken = true;
            else
                continue;
        } else if (IsPad(obj) && IsFromTo(other)) {
            if (LinkCount(other) >= 2)
                continue;
        }
        out.push_back(other);
        if (end1Taken && end2Taken) {
            GEN_CHECK(isLine);
            break;
        }
    }
}

int QenNetConnectivityGraph::LabelClusters(MinSpanTree& tree)
{
    int cluster = 1;
    std::vector<DrawObj*> visited;
    std::deque<DrawObj*> queue;
    for (DrawObj* start = m_net->GetFirstMember(); start; start = start->nextInNet) {
        if (start->connectivityMarks & kVisited)
            continue;
        start->connectivityMarks |= kVisited;
        visited.push_back(start);
        queue.push_back(start);
        while (!queue.empty()) {
            DrawObj* obj = queue.front();
            queue.pop_front();
            if (IsPad(obj)) {
                tree.AddPoint(static_cast<QenPad*>(obj)->location, cluster);
            } else if (IsFromTo(obj)) {
                tree.AddPoint(static_cast<QenFromTo*>(obj)->GetOneEndPoint(), cluster);
                tree.AddPoint(static_cast<QenFromTo*>(obj)->GetOtherEndPoint(), cluster);
            } else {
                GEN_CHECK(!"pads and from-to lines only");
            }
            const ConnectedObjects* list = obj->GetConnectionList();
            if (!list)
                continue;
            for (DrawObj* next : list->objects) {
                if (!GEN_CHECK(next != nullptr) || (next->connectivityMarks & kVisited))
                    continue;
                next->connectivityMarks |= kVisited;
                visited.push_back(next);
                queue.push_back(next);
            }
        }
        ++cluster;
    }
    for (DrawObj* obj : visited)
        obj->connectivityMarks &= static_cast<std::uint8_t>(~kVisited);
    return cluster - 1;
}

void QenNetConnectivityGraph::JoinClusters()
{
    MinSpanTree tree(m_net, &EmitFromTo);
    tree.Reserve(static_cast<unsigned>(2 * (m_net->GetNodeCount() + m_net->GetConnectionCount())));
    const int clusters = LabelClusters(tree);
    if (tree.GetPointCount() < 1 || clusters < 2)
        return;
    if (m_net->IsWithinConnectivityLimit()) {
        for (const hostlink::TreeEdge& edge : hostlink::SpanningTreeEdges(tree.x, tree.y, tree.group, clusters))
            EmitFromTo(m_net, tree.x[edge.first], tree.y[edge.first], tree.x[edge.second], tree.y[edge.second]);
    } else
        tree.ConnectInOrder();
}

void QenNetConnectivityGraph::PruneDanglingFromTos()
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!nets)
        return;
    std::vector<DrawObj*> snapshot;
    for (DrawObj* obj = m_net->GetFirstMember(); obj; obj = obj->nextInNet)
        snapshot.push_back(obj);
    for (DrawObj* obj : snapshot) {
        if (!(obj->connectivityMarks & kLostConnectionMark))
            continue;
        obj->connectivityMarks &= static_cast<std::uint8_t>(~kLostConnectionMark);
        if (!IsFromTo(obj) || LinkCount(obj) >= 2)
            continue;
        const bool recorded = nets->IsRecordingUndo();
        if (!GEN_CHECK(nets->RemoveObject(obj, 0, 1, 1, 1)))
            continue;
        {
            DrawingBracket bracket(design);
            obj->Invalidate(true);
        }
        // Without an undo history nobody else holds the line any more.
        if (!recorded)
            delete obj;
    }
}

void QenNetConnectivityGraph::Update()
{
    busy = true;
    if ((m_net->GetNodeCount() != 0 || m_net->GetConnectionCount() != 0) && (addedDirty || removedDirty)) {
        DesignContext* design = DesignContext::GetActive();
        NetMgr* nets = design ? design->GetNetMgr() : nullptr;
        if (GEN_CHECK(design != nullptr) && GEN_CHECK(nets != nullptr)) {
            AutomaticUndoStep step(*nets);
            model::SelectionLinks* selection = design->GetSelectTool();
            if (selection && selection->GetSelectionCount() > 0)
                selection->ClearSelection();
            PruneDanglingFromTos();
            JoinClusters();
        }
    }
    busy = false;
    addedDirty = false;
    removedDirty = false;
}

void QenNetConnectivityGraph::Rebuild()
{
    {
        DrawingBracket bracket(DesignContext::GetActive());
        for (QenFromTo* line : m_net->CollectFromTos()) {
            m_net->RemoveConnection(line, 0);
            line->Erase();
            if (line->IsDragging())
                delete line;
        }
        JoinClusters();
    }
    addedDirty = false;
    removedDirty = false;
}
