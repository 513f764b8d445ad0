#include "QEN/hostlink/QenNetConnectivityGraph.h"

#include "cmn/model/objects/DrawPort.h"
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
#include <limits>
#include <map>
#include <unordered_map>

namespace {

using model::DrawingBracket;
using hostlink::EraseFrom;
using hostlink::IsFromTo;
using hostlink::IsPad;

constexpr std::uint8_t kVisited = 0x01;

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

// The net as the spanning tree sees it during one update: the lines that join its
// clusters enter the net and are drawn on the update's port.
class FromToSink : public model::ConnectivityNet {
public:
    FromToSink(QenNet& net, model::DrawPort* port) : net(net), port(port) {}
    std::int32_t NextConnectivityGroup() override { return net.NextConnectivityGroup(); }
    int GetNetName(char* buffer, int length) override { return net.GetNetName(buffer, length); }
    void CreateFromTo(int x1, int y1, int x2, int y2) override { net.CreateFromTo(x1, y1, x2, y2, port); }

private:
    QenNet& net;
    model::DrawPort* port;
};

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

// The pads of a net by place and its from-to lines by the places of their ends. A
// member's order grows with each link into the chain, whose head is its newest member:
// at one place the entries run in chain order, the largest order first.
class QenNetConnectivityGraph::Places {
public:
    struct Entry {
        std::uint64_t order;
        DrawObj* obj;
    };

    // The net's chain change count the index is in step with.
    std::uint32_t chainChanges = 0;
    std::uint64_t nextOrder = 1;

    void Fill(DrawObj* first)
    {
        std::uint64_t order = 0;
        for (DrawObj* member = first; member; member = member->nextInNet)
            ++order;
        nextOrder = order + 1;
        for (DrawObj* member = first; member; member = member->nextInNet)
            Insert(member, order--);
    }

    bool Holds(const DrawObj* obj) const { return placed.count(obj) != 0; }

    // Enters a pad or a from-to line at its place; other members touch nothing.
    void Insert(DrawObj* obj, std::uint64_t order)
    {
        Placed entry{order, {}};
        if (IsPad(obj)) {
            entry.at[0] = static_cast<QenPad*>(obj)->location;
            pads.emplace(Key{entry.at[0].x, entry.at[0].y, order, 0}, obj);
        } else if (IsFromTo(obj)) {
            static_cast<QenFromTo*>(obj)->GetEndpoints(&entry.at[0], &entry.at[1]);
            for (std::uint8_t end = 0; end < 2; ++end)
                lineEnds.emplace(Key{entry.at[end].x, entry.at[end].y, order, end}, obj);
        } else {
            return;
        }
        placed.emplace(obj, entry);
    }

    // Takes the member out at the place it was entered with.
    void Erase(const DrawObj* obj)
    {
        const auto found = placed.find(obj);
        if (found == placed.end())
            return;
        const Placed& entry = found->second;
        if (IsPad(obj)) {
            pads.erase(Key{entry.at[0].x, entry.at[0].y, entry.order, 0});
        } else {
            for (std::uint8_t end = 0; end < 2; ++end)
                lineEnds.erase(Key{entry.at[end].x, entry.at[end].y, entry.order, end});
        }
        placed.erase(found);
    }

    // The member keeps its order at its new place.
    void Move(DrawObj* obj)
    {
        const auto found = placed.find(obj);
        if (found == placed.end())
            return;
        const std::uint64_t order = found->second.order;
        Erase(obj);
        Insert(obj, order);
    }

    // The from-to lines with an end within the touch distance of at, in chain order, each
    // once; false when a line found no longer ends where it was entered.
    bool LinesNear(const GenPoint& at, std::vector<Entry>& out) const
    {
        constexpr std::int64_t reach = kTouchDistance;
        const std::int64_t yLow = std::max<std::int64_t>(std::int64_t{at.y} - reach, kLowest);
        const std::int64_t yHigh = std::int64_t{at.y} + reach;
        const std::int64_t xLow = std::max<std::int64_t>(std::int64_t{at.x} - reach, kLowest);
        const std::int64_t xHigh = std::min<std::int64_t>(std::int64_t{at.x} + reach, kHighest);
        for (std::int64_t x = xLow; !lineEnds.empty() && x <= xHigh; ++x) {
            const Key from{static_cast<std::int32_t>(x), static_cast<std::int32_t>(yLow), kFirstOrder, 0};
            for (auto it = lineEnds.lower_bound(from); it != lineEnds.end() && it->first.x == x && it->first.y <= yHigh;
                 ++it) {
                const auto* line = static_cast<const QenFromTo*>(it->second);
                const GenPoint end = it->first.end == 0 ? line->GetOneEndPoint() : line->GetOtherEndPoint();
                if (end.x != it->first.x || end.y != it->first.y)
                    return false;
                out.push_back(Entry{it->first.order, it->second});
            }
        }
        std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.order > b.order; });
        const auto sameLine = [](const Entry& a, const Entry& b) { return a.order == b.order; };
        out.erase(std::unique(out.begin(), out.end(), sameLine), out.end());
        return true;
    }

    // The pads the line links to, in chain order: at each end the first pad exactly on it
    // whose box meets the line's, or the first two when both ends are one place. False
    // when a pad looked at is no longer where it was entered.
    bool PadsOnEnds(QenNetConnectivityGraph& graph, QenFromTo* line, std::vector<Entry>& out) const
    {
        GenPoint end1;
        GenPoint end2;
        line->GetEndpoints(&end1, &end2);
        const auto take = [&](const GenPoint& at, int wanted) {
            for (auto it = pads.lower_bound(Key{at.x, at.y, kFirstOrder, 0});
                 wanted > 0 && it != pads.end() && it->first.x == at.x && it->first.y == at.y; ++it) {
                DrawObj* pad = it->second;
                if (!(static_cast<const QenPad*>(pad)->location == at))
                    return false;
                if (!BoxesOverlap(line->box, pad->box) || !graph.Touches(line, pad))
                    continue;
                out.push_back(Entry{it->first.order, pad});
                --wanted;
            }
            return true;
        };
        const bool current = end1 == end2 ? take(end1, 2) : take(end1, 1) && take(end2, 1);
        std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.order > b.order; });
        return current;
    }

private:
    static constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    static constexpr std::uint64_t kFirstOrder = std::numeric_limits<std::uint64_t>::max();

    // A place, then chain order (the larger order first), then which end of a line.
    struct Key {
        std::int32_t x;
        std::int32_t y;
        std::uint64_t order;
        std::uint8_t end;

        bool operator<(const Key& other) const
        {
            if (x != other.x)
                return x < other.x;
            if (y != other.y)
                return y < other.y;
            if (order != other.order)
                return order > other.order;
            return end < other.end;
        }
    };
    struct Placed {
        std::uint64_t order;
        GenPoint at[2];
    };

    std::map<Key, DrawObj*> pads;
    std::map<Key, DrawObj*> lineEnds;
    std::unordered_map<const DrawObj*, Placed> placed;
};

QenNetConnectivityGraph::QenNetConnectivityGraph(QenNet* owner) : NetConnectivityGraph(owner), m_net(owner) {}

QenNetConnectivityGraph::~QenNetConnectivityGraph() = default;

DesignContext* QenNetConnectivityGraph::GetDesign() const
{
    return m_net->GetDesign();
}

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

void QenNetConnectivityGraph::FindConnectedByWalk(DrawObj* obj, std::vector<DrawObj*>& out)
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

void QenNetConnectivityGraph::FindConnected(DrawObj* obj, std::vector<DrawObj*>& out)
{
    if (!GEN_CHECK(obj != nullptr) || !GEN_CHECK(obj->netId != 0) || !GEN_CHECK(m_net != nullptr))
        return;
    const bool small = m_net->GetNodeCount() + m_net->GetConnectionCount() <= kWalkLimit;
    if (m_search == Search::kWalk || (m_search == Search::kBySize && small)) {
        m_places.reset();
        FindConnectedByWalk(obj, out);
        return;
    }
    // Only a pad and a from-to line touch: anything else finds nothing.
    if (!IsPad(obj) && !IsFromTo(obj))
        return;
    Places& places = CurrentPlaces();
    std::vector<Places::Entry> candidates;
    const bool current = IsPad(obj) ? places.LinesNear(static_cast<QenPad*>(obj)->location, candidates)
                                    : places.PadsOnEnds(*this, static_cast<QenFromTo*>(obj), candidates);
    if (!current) {
        // Something of the net moved without the index being told: it goes, and the
        // walk answers.
        m_places.reset();
        FindConnectedByWalk(obj, out);
        return;
    }
    if (IsPad(obj)) {
        for (const Places::Entry& candidate : candidates) {
            DrawObj* line = candidate.obj;
            if (BoxesOverlap(obj->box, line->box) && Touches(obj, line) && LinkCount(line) < 2)
                out.push_back(line);
        }
        return;
    }
    // The pads PadsOnEnds kept are the ones the walk takes, in chain order.
    for (const Places::Entry& candidate : candidates)
        out.push_back(candidate.obj);
}

void QenNetConnectivityGraph::AddObject(DrawObj* obj)
{
    if (obj)
        FollowLinked(obj);
    NetConnectivityGraph::AddObject(obj);
}

void QenNetConnectivityGraph::RemoveObject(DrawObj* obj)
{
    if (obj)
        FollowUnlinked(obj);
    NetConnectivityGraph::RemoveObject(obj);
}

void QenNetConnectivityGraph::SetSearch(Search search)
{
    m_search = search;
    m_places.reset();
}

void QenNetConnectivityGraph::Moved(DrawObj* obj)
{
    if (m_places && obj)
        m_places->Move(obj);
}

bool QenNetConnectivityGraph::InChain(const DrawObj* obj) const
{
    return obj->prevInNet != nullptr || m_net->GetFirstMember() == obj;
}

QenNetConnectivityGraph::Places& QenNetConnectivityGraph::CurrentPlaces()
{
    if (m_places && m_places->chainChanges == m_net->GetChainChangeCount())
        return *m_places;
    m_places = std::make_unique<Places>();
    m_places->Fill(m_net->GetFirstMember());
    m_places->chainChanges = m_net->GetChainChangeCount();
    return *m_places;
}

void QenNetConnectivityGraph::FollowLinked(DrawObj* obj)
{
    if (!m_places)
        return;
    const std::uint32_t changes = m_net->GetChainChangeCount();
    // Linked at the head of the chain by the one change since the index was in step.
    if (changes == m_places->chainChanges + 1 && m_net->GetFirstMember() == obj && !m_places->Holds(obj)) {
        m_places->Insert(obj, m_places->nextOrder++);
        m_places->chainChanges = changes;
        return;
    }
    // Not linked at all: nothing to follow.
    if (changes == m_places->chainChanges && !InChain(obj))
        return;
    m_places.reset();
}

void QenNetConnectivityGraph::FollowUnlinked(DrawObj* obj)
{
    if (!m_places)
        return;
    const std::uint32_t changes = m_net->GetChainChangeCount();
    if (changes == m_places->chainChanges && (InChain(obj) || !m_places->Holds(obj)))
        return;
    const bool indexed = IsPad(obj) || IsFromTo(obj);
    if (changes == m_places->chainChanges + 1 && !InChain(obj) && m_places->Holds(obj) == indexed) {
        if (indexed)
            m_places->Erase(obj);
        m_places->chainChanges = changes;
        return;
    }
    m_places.reset();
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

void QenNetConnectivityGraph::JoinClusters(model::DrawPort* port)
{
    FromToSink sink(*m_net, port);
    MinSpanTree tree(&sink);
    tree.Reserve(static_cast<unsigned>(2 * (m_net->GetNodeCount() + m_net->GetConnectionCount())));
    const int clusters = LabelClusters(tree);
    if (tree.GetPointCount() < 1 || clusters < 2)
        return;
    if (m_net->IsWithinConnectivityLimit())
        tree.Compute(0, clusters, true, nullptr);
    else
        tree.ConnectInOrder();
}

void QenNetConnectivityGraph::PruneDanglingFromTos(model::DrawPort* port)
{
    NetMgr* nets = m_net->GetNetMgr();
    if (!nets)
        return;
    DesignContext* design = m_net->GetDesign();
    model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr;
    std::vector<DrawObj*> snapshot;
    for (DrawObj* obj = m_net->GetFirstMember(); obj; obj = obj->nextInNet)
        snapshot.push_back(obj);
    for (DrawObj* obj : snapshot) {
        if (!(obj->connectivityMarks & kLostConnectionMark))
            continue;
        obj->connectivityMarks &= static_cast<std::uint8_t>(~kLostConnectionMark);
        if (!IsFromTo(obj) || LinkCount(obj) >= 2)
            continue;
        // A selected line leaves the selection with the design; the rest of the selection
        // stays, so a component just moved or turned is still selected.
        if (obj->IsSelected() && selection)
            selection->SetObjectSelected(obj, false, true);
        const bool recorded = nets->IsRecordingUndo();
        if (!GEN_CHECK(nets->RemoveObject(obj, 0, 1, 1, 1)))
            continue;
        {
            DrawingBracket bracket(port);
            obj->Invalidate(true);
        }
        // Without an undo history nobody else holds the line any more.
        if (!recorded)
            delete obj;
    }
}

void QenNetConnectivityGraph::Update(model::DrawPort* port)
{
    busy = true;
    if ((m_net->GetNodeCount() != 0 || m_net->GetConnectionCount() != 0) && (addedDirty || removedDirty)) {
        DesignContext* design = m_net->GetDesign();
        NetMgr* nets = m_net->GetNetMgr();
        if (GEN_CHECK(design != nullptr) && GEN_CHECK(nets != nullptr)) {
            AutomaticUndoStep step(*nets);
            PruneDanglingFromTos(port);
            JoinClusters(port);
        }
    }
    busy = false;
    addedDirty = false;
    removedDirty = false;
}

void QenNetConnectivityGraph::Rebuild(model::DrawPort* port)
{
    {
        DrawingBracket bracket(port);
        for (QenFromTo* line : m_net->CollectFromTos()) {
            m_net->RemoveConnection(line, 0);
            EraseFrom(port, line);
            if (line->IsDragging())
                delete line;
        }
        JoinClusters(port);
    }
    addedDirty = false;
    removedDirty = false;
}
