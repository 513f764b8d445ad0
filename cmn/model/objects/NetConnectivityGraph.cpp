/*
 * Maintains the connection lists of a net's objects, always changing both ends together. Adding an
 * object asks the subclass what it touches and links each pair, while removing one undoes its
 * links and marks the neighbours. The lists are kept up even when MayUpdate is false; just the
 * marks and the added and removed flags wait on it.
 */
#include "cmn/model/objects/NetConnectivityGraph.h"

#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "gen/GenAssert.h"

#include <algorithm>

bool NetConnectivityGraph::MayUpdate() const
{
    if (busy)
        return false;
    // The undo of another design, the active one, says nothing about this graph's.
    DesignContext* design = GetDesign();
    return !design || !design->IsUndoReplaying();
}

void NetConnectivityGraph::AddObject(DrawObj* obj)
{
    if (!GEN_CHECK(obj))
        return;
    std::vector<DrawObj*> touching;
    FindConnected(obj, touching);
    if (MayUpdate()) {
        obj->connectivityMarks |= kAddedMark;
        addedDirty = true;
    }
    if (GEN_CHECK(net))
        obj->SetConnectionMark(net->NextConnectivityGroup());
    for (DrawObj* other : touching) {
        if (GEN_CHECK(other))
            Connect(obj, other);
    }
}

void NetConnectivityGraph::RemoveObject(DrawObj* obj)
{
    if (!GEN_CHECK(obj))
        return;
    // Asked once, so that the neighbours' marks and the flag below follow the same answer.
    const bool tracking = MayUpdate();
    // A copy: each Disconnect shortens the list.
    std::vector<DrawObj*> neighbours;
    if (const ConnectedObjects* list = obj->GetConnectionList())
        neighbours = list->ToVector();
    // A neighbour listed twice is also twice in the copy, so one Disconnect per entry clears both
    // sides completely.
    for (auto it = neighbours.rbegin(); it != neighbours.rend(); ++it) {
        Disconnect(obj, *it);
        if (*it && tracking)
            (*it)->connectivityMarks |= kLostConnectionMark;
    }
    if (tracking)
        removedDirty = true;
    // The object is leaving, so its own marks are dropped: 0x04 and 0x08 make 0x0C, and the mask
    // 0xF3 keeps the other bits.
    obj->connectivityMarks &= static_cast<std::uint8_t>(~(kAddedMark | kLostConnectionMark));
}

void NetConnectivityGraph::AppendConnected(DrawObj* obj, std::vector<DrawObj*>& out)
{
    if (!GEN_CHECK(obj))
        return;
    const ConnectedObjects* list = obj->GetConnectionList();
    if (list)
        out.insert(out.end(), list->begin(), list->end());
}

void NetConnectivityGraph::Connect(DrawObj* a, DrawObj* b)
{
    if (!GEN_CHECK(a) || !GEN_CHECK(b))
        return;
    ConnectedObjects* listA = a->GetConnectionList();
    ConnectedObjects* listB = b->GetConnectionList();
    // Both lists are required before either is touched, so a missing one cannot leave a one-sided
    // link.
    if (!GEN_CHECK(listA && listB))
        return;
    listA->Add(b);
    listB->Add(a);
    changed = true;
}

void NetConnectivityGraph::Disconnect(DrawObj* a, DrawObj* b)
{
    if (!GEN_CHECK(a) || !GEN_CHECK(b))
        return;
    ConnectedObjects* listA = a->GetConnectionList();
    ConnectedObjects* listB = b->GetConnectionList();
    if (!GEN_CHECK(listA && listB))
        return;
    listA->Remove(b);
    listB->Remove(a);
    changed = true;
}

bool NetConnectivityGraph::IsConnected(DrawObj* a, DrawObj* b) const
{
    if (!GEN_CHECK(a) || !GEN_CHECK(b))
        return false;
    // Searching one side is enough because Connect and Disconnect keep both lists in step.
    const ConnectedObjects* list = a->GetConnectionList();
    return list && std::find(list->begin(), list->end(), b) != list->end();
}
