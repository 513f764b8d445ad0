#include "QEN/hostlink/QenNetConnectivityGraph.h"

#include "QEN/hostlink/DrawingBracket.h"
#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/MinSpanTree.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <tuple>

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
    if (isLine && m_joining && FindEndPads(obj, end1, end2, out))
        return;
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

bool QenNetConnectivityGraph::FindEndPads(DrawObj* line, const GenPoint& end1, const GenPoint& end2,
                                          std::vector<DrawObj*>& out)
{
    if (m_indexedNodeCount < 0) {
        std::int32_t order = 0;
        for (DrawObj* other = m_net->GetFirstMember(); other; other = other->nextInNet, ++order)
            if (IsPad(other)) {
                const GenPoint location = static_cast<QenPad*>(other)->location;
                m_padsByPlace.push_back(PadAtPlace{location.x, location.y, order, other});
            }
        std::sort(m_padsByPlace.begin(), m_padsByPlace.end(), [](const PadAtPlace& a, const PadAtPlace& b) {
            return std::tie(a.x, a.y, a.order) < std::tie(b.x, b.y, b.order);
        });
        m_indexedNodeCount = m_net->GetNodeCount();
    }
    if (m_indexedNodeCount != m_net->GetNodeCount())
        return false;
    // Only pads can touch a line, and only a pad exactly on an end links to it.
    std::vector<PadAtPlace> candidates;
    auto collect = [this, &candidates](const GenPoint& end) {
        const auto first = std::lower_bound(m_padsByPlace.begin(), m_padsByPlace.end(), end,
                                            [](const PadAtPlace& pad, const GenPoint& at) {
                                                return std::tie(pad.x, pad.y) < std::tie(at.x, at.y);
                                            });
        for (auto it = first; it != m_padsByPlace.end() && it->x == end.x && it->y == end.y; ++it)
            candidates.push_back(*it);
    };
    collect(end1);
    if (!(end2 == end1))
        collect(end2);
    std::sort(candidates.begin(), candidates.end(),
              [](const PadAtPlace& a, const PadAtPlace& b) { return a.order < b.order; });
    bool end1Taken = false;
    bool end2Taken = false;
    for (const PadAtPlace& candidate : candidates) {
        DrawObj* pad = candidate.pad;
        if (!BoxesOverlap(line->box, pad->box) || !Touches(line, pad))
            continue;
        const GenPoint location = static_cast<QenPad*>(pad)->location;
        if (location == end1 && !end1Taken)
            end1Taken = true;
        else if (location == end2 && !end2Taken)
            end2Taken = true;
        else
            continue;
        out.push_back(pad);
        if (end1Taken && end2Taken)
            break;
    }
    return true;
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
            for (DrawObj* next : *list) {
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
    m_joining = true;
    if (m_net->IsWithinConnectivityLimit())
        tree.Compute(0, clusters, true, nullptr);
    else
        tree.ConnectInOrder();
    m_joining = false;
    m_indexedNodeCount = -1;
    m_padsByPlace = std::vector<PadAtPlace>();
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
