/*
 * Collects from the design what the constraint reports list: layers, sorted names and single
 * components. The name functions share one path: walk a manager, report and drop empty names, then
 * hand the rest to the report generator's sorting. A manager the design does not have gives an
 * empty list rather than an error. Objects are returned as plain pointers that still belong to the
 * design.
 */
#include "QEN/app/QenReportDesign.h"

#include "QEN/app/QenReportsGenerator.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/VaskoLayerIterator.h"
#include "gen/GenAssert.h"

#include <memory>

namespace qenreports {

namespace {

std::vector<AString> Sorted(std::vector<AString> names)
{
    QenReportsGenerator::SortRows(names);
    return names;
}

// The names of a manager's objects in id order, each asserted non-empty.
std::vector<AString> SetNames(SetMgr* manager)
{
    std::vector<AString> names;
    if (!manager)
        return names;
    // GetNext takes no position, so the manager itself holds the place in the walk; starting
    // another walk of the same manager inside this loop would disturb it.
    for (SetObj* set = manager->GetFirst(); set; set = manager->GetNext()) {
        const char* name = set->GetNameText();
        if (GEN_CHECK(name != nullptr && *name != '\0'))
            names.emplace_back(name);
    }
    return names;
}

}  // namespace

Design* ActiveDesign()
{
    Design* design = Design::GetActiveDesign();
    // The check reports a missing design but does not stop the call, so callers must still test
    // for null.
    GEN_CHECK(design != nullptr);
    return design;
}

PartitionMgr* ActivePartitions()
{
    // The cast gives null both without an active design and for a design that is no
    // PlacementDesign; one check reports both.
    auto* design = dynamic_cast<hostlink::PlacementDesign*>(Design::GetActiveDesign());
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    return &design->GetPartitionMgr();
}

std::vector<QenLayer*> SignalAndPlaneLayers(Design& design)
{
    std::vector<QenLayer*> out;
    LayerMgr* layers = design.GetLayerMgr();
    if (!layers)
        return out;
    const std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
    void* item = nullptr;
    for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
        // The iterator hands out void pointers, so the item is first taken as a Layer and then
        // tested for being a QenLayer; layers of another type are skipped.
        auto* layer = dynamic_cast<QenLayer*>(static_cast<Layer*>(item));
        if (layer && layer->GetLayerType() != QenLayer::kNonSignal)
            out.push_back(layer);
    }
    return out;
}

std::vector<AString> SortedNetClassNames(Design& design)
{
    return Sorted(SetNames(design.GetNetClassMgr()));
}

std::vector<AString> SortedNetNames(Design& design)
{
    return Sorted(SetNames(design.GetNetMgr()));
}

std::vector<AString> SortedClassPairNames(Design& design)
{
    std::vector<AString> names;
    NetClassMgr* classes = design.GetNetClassMgr();
    if (!classes)
        return names;
    for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
        AString name;
        classes->FormatClassPairName(&name, classes->GetClassToClassAt(i), "%s %s");
        if (GEN_CHECK(!name.IsEmpty()))
            names.push_back(name);
    }
    return Sorted(std::move(names));
}

std::vector<AString> SortedRoomNames(Design& design)
{
    std::vector<AString> names;
    RoomMgr* rooms = design.GetRoomMgr();
    if (!rooms)
        return names;
    for (const AString& name : rooms->GetRoomNames())
        if (GEN_CHECK(!name.IsEmpty()))
            names.push_back(name);
    // An empty name dropped above makes the counts differ. That is reported, and the names found
    // are still returned.
    GEN_CHECK(names.size() == rooms->GetRooms().size());
    return Sorted(std::move(names));
}

std::vector<AString> SortedComponentNames(Design& design)
{
    std::vector<AString> names;
    NetMgr* nets = design.GetNetMgr();
    if (!nets || nets->GetObjectCount() < 1)
        return names;
    const std::unique_ptr<NetMgr::ObjectIterator> walk = nets->CreateObjectIterator();
    // A null iterator ends the loop before its step expression could use it.
    for (DrawObj* obj = walk ? walk->Next() : nullptr; obj; obj = walk->Next()) {
        if (!GEN_CHECK(obj->kind == VaskoObj::kCompInstance))
            continue;
        const AString refDes = static_cast<CompInstance*>(obj)->GetRefDes();
        if (GEN_CHECK(!refDes.IsEmpty()))
            names.push_back(refDes);
    }
    // With 5 placed objects, one of them without a reference designator, 4 names remain: the
    // mismatch is reported and the 4 are returned.
    GEN_CHECK(static_cast<int>(names.size()) == nets->GetObjectCount());
    return Sorted(std::move(names));
}

CompInstance* FindComponent(Design& design, const char* refDes)
{
    NetMgr* nets = design.GetNetMgr();
    DrawObj* obj = nets ? nets->FindPlacedObject(refDes) : nullptr;
    // The kind is tested first because the static_cast below checks nothing itself.
    if (!obj || obj->kind != VaskoObj::kCompInstance)
        return nullptr;
    return static_cast<CompInstance*>(obj);
}

}  // namespace qenreports
