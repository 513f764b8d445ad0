#include "cmn/tools/UndoDesign.h"

#include "cmn/model/DesignContext.h"
#include "cmn/model/DrawObj.h"
#include "cmn/rules/ObserverMgr.h"
#include "gen/GenAssert.h"

namespace undo {
namespace {

model::DimensionLinks* ActiveDimensionMgr()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetDimensionMgr() : nullptr;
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
    return false;
}

void RestoreEcoRecording(bool on)
{
    (void)on;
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
    return GEN_CHECK(event);
}

bool RemoveEcoEvent(EcoEvent* event)
{
    return GEN_CHECK(event);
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
    (void)event;
}

}  // namespace undo
