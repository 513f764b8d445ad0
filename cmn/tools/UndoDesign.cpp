#include "cmn/tools/UndoDesign.h"

#include "cmn/model/DesignContext.h"
#include "cmn/model/DrawObj.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "gen/GenAssert.h"

namespace undo {
namespace {

model::DimensionLinks* ActiveDimensionMgr()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetDimensionMgr() : nullptr;
}

EcoMgr* ActiveEcoMgr()
{
    DesignContext* design = DesignContext::GetActive();
    EcoMgr* eco = design ? design->GetEcoMgr() : nullptr;
    GEN_CHECK(eco);
    return eco;
}

}  // namespace

std::int32_t ActiveStepCounter()
{
    return 0;
}

void FlushDesignEvents()
{
    DesignContext* design = DesignContext::GetActive();
    ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
    if (GEN_CHECK(observers))
        observers->FlushEvents();
}

void DiscardDesignEvents()
{
    DesignContext* design = DesignContext::GetActive();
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
    const bool previous = eco->IsRecording();
    eco->SetRecording(false, false);
    return previous;
}

void RestoreEcoRecording(bool on)
{
    if (EcoMgr* eco = ActiveEcoMgr())
        eco->SetRecording(on, false);
}

void FinishNetReplay() {}

bool RestoreObject(DrawObj* obj)
{
    return GEN_CHECK(obj);
}

bool RemoveObject(DrawObj* obj)
{
    return GEN_CHECK(obj);
}

bool AddNodeToNet(DrawObj* node, int netId)
{
    return GEN_CHECK(node && netId >= 1);
}

bool RemoveNodeFromNet(DrawObj* node, int netId)
{
    return GEN_CHECK(node && netId >= 1);
}

bool AddNet(Net* net)
{
    return GEN_CHECK(net);
}

bool RemoveNet(Net* net)
{
    return GEN_CHECK(net);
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
    return GEN_CHECK(component);
}

bool RemoveComponent(DrawObj* component)
{
    return GEN_CHECK(component);
}

bool SwapVariant(Variant* snapshot)
{
    return GEN_CHECK(snapshot);
}

void FreeNet(Net* net)
{
    (void)net;
}

void FreeEcoEvent(EcoEvent* event)
{
    delete event;
}

}  // namespace undo
