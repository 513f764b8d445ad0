/*
 * Carries out the steps of an undo or redo replay on the active design. Each function looks its
 * manager up again through the active design, so nothing is cached between calls and a change of
 * design takes effect at once. Objects, nodes, nets and components go through the net manager, ECO
 * events through the ECO manager, and restored or removed objects are also passed to the dimension
 * links. Removal must leave the thing alive, because the undo event keeps the pointer to put it
 * back or free it later.
 */
#include "cmn/tools/UndoDesign.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "gen/GenAssert.h"

namespace undo {
namespace {

// A design without dimension links is accepted silently, unlike a missing net or ECO manager,
// which is reported; callers just skip the dimension work.
model::DimensionLinks* ActiveDimensionMgr()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetDimensionLinks() : nullptr;
}

NetMgr* ActiveNetMgr()
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    GEN_CHECK(nets);
    return nets;
}

// The net of that id, which a given node joins or leaves; null (reported) when the node,
// the net manager or the net is missing.
Net* NetOfNode(DrawObj* node, int netId)
{
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(node) || !nets)
        return nullptr;
    // The node events take their net ids as std::int16_t, so this narrowing loses nothing for
    // them.
    Net* net = nets->GetNetById(static_cast<short>(netId));
    return GEN_CHECK(net) ? net : nullptr;
}

EcoMgr* ActiveEcoMgr()
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    EcoMgr* eco = design ? design->GetEcoMgr() : nullptr;
    GEN_CHECK(eco);
    return eco;
}

}  // namespace

std::int32_t ActiveStepCounter()
{
    NetMgr* nets = ActiveNetMgr();
    return nets ? nets->GetUndoStepSerial() : 0;
}

void FlushDesignEvents()
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
    if (GEN_CHECK(observers))
        observers->FlushEvents();
}

// Unlike FlushDesignEvents, this does not report a missing observer manager: with none there is
// nothing to drop.
void DiscardDesignEvents()
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    if (ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr)
        observers->DiscardEvents();
}

void ResetDimensions()
{
    if (model::DimensionLinks* dimensions = ActiveDimensionMgr())
        dimensions->Reset();
}

void ReattachDimensions()
{
    if (model::DimensionLinks* dimensions = ActiveDimensionMgr())
        dimensions->ReattachDimensions(false);
}

bool SuspendEcoRecording()
{
    EcoMgr* eco = ActiveEcoMgr();
    if (!eco)
        return false;
    // The old setting has to be read before it is switched off. Passing it to RestoreEcoRecording
    // keeps recording off if it was off before the replay; without an ECO manager the answer is
    // false.
    const bool previous = eco->IsRecording();
    eco->SetRecording(false, false);
    return previous;
}

void RestoreEcoRecording(bool on)
{
    if (EcoMgr* eco = ActiveEcoMgr())
        eco->SetRecording(on, false);
}

void FinishNetReplay()
{
    if (NetMgr* nets = ActiveNetMgr())
        nets->RefreshPendingComponents();
}

bool RestoreObject(DrawObj* obj)
{
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(obj) || !nets)
        return false;
    // The object must be back in the design before the view and the dimension links hear of it; a
    // refused insertion returns here and leaves both untouched.
    if (!GEN_CHECK(nets->ReinsertObject(obj)))
        return false;
    obj->Invalidate(false);
    if (model::DimensionLinks* dimensions = ActiveDimensionMgr()) {
        dimensions->AddObject(obj);
        dimensions->NoteMovedObject(obj);
    }
    return true;
}

bool RemoveObject(DrawObj* obj)
{
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(obj) || !nets)
        return false;
    // Invalidated while the object is still in the design, before WithdrawObject changes its
    // membership.
    obj->Invalidate(false);
    const bool removed = nets->WithdrawObject(obj, 0, true, true);
    // The dimension links drop the object whatever WithdrawObject answered; a failure is reported
    // after that.
    if (model::DimensionLinks* dimensions = ActiveDimensionMgr())
        dimensions->RemoveObject(obj);
    GEN_CHECK(removed);
    return removed;
}

bool AddNodeToNet(DrawObj* node, int netId, model::DrawPort* port)
{
    Net* net = NetOfNode(node, netId);
    if (!net)
        return false;
    // Erased before the net changes and drawn after, so the old look is removed with the state it
    // was drawn in. The drawing also follows a failed AddNode, so the node does not vanish from
    // the view.
    node->Erase(port);
    // An anchor that has no net yet gets the id before it joins; one with a net id keeps its own.
    if (node->kind == VaskoObj::kDimensionAnchor && node->netId == 0)
        node->SetNetId(netId);
    const bool added = net->AddNode(node);
    node->Draw(port, 0, 0);
    return added;
}

bool RemoveNodeFromNet(DrawObj* node, int netId, model::DrawPort* port)
{
    Net* net = NetOfNode(node, netId);
    if (!net)
        return false;
    node->Erase(port);
    const bool removed = net->RemoveNode(node, 0, true);
    node->Draw(port, 0, 0);
    return removed;
}

bool AddNet(Net* net)
{
    NetMgr* nets = ActiveNetMgr();
    return GEN_CHECK(net) && nets && nets->Add(net);
}

bool RemoveNet(Net* net)
{
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(net) || !nets)
        return false;
    // Delete answers with the net it took out, so any other pointer counts as a failure and is
    // reported.
    return GEN_CHECK(nets->Delete(net) == net);
}

bool AppendEcoEvent(EcoEvent* event)
{
    EcoMgr* eco = ActiveEcoMgr();
    return eco && GEN_CHECK(eco->AppendEvent(event));
}

bool RemoveEcoEvent(EcoEvent* event)
{
    EcoMgr* eco = ActiveEcoMgr();
    return eco && GEN_CHECK(eco->RemoveEvent(event));
}

bool AddComponent(DrawObj* component)
{
    NetMgr* nets = ActiveNetMgr();
    // A refusal by the net manager is only returned here, while RemoveComponent also reports it.
    return GEN_CHECK(component) && nets && nets->AddComponent(component, true, true, false, true);
}

bool RemoveComponent(DrawObj* component)
{
    NetMgr* nets = ActiveNetMgr();
    if (!GEN_CHECK(component) || !nets)
        return false;
    return GEN_CHECK(nets->DeleteComponent(component, false));
}

void FreeNet(Net* net)
{
    // Net is a complete type in this file, which delete needs to run its destructor; UndoDesign.h
    // only declares it. Null is ignored.
    delete net;
}

void FreeEcoEvent(EcoEvent* event)
{
    delete event;
}

}  // namespace undo
