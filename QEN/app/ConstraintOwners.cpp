/*
 * Resolves a constraint's domain, object name and optional layer name to the attribute list that
 * holds its rules. FindOwner sends a request with a layer for a net class, net or class pair
 * through FindLayerRules and LayerSet, and any other to the object's own list. Nothing is cached:
 * the object is looked up by name in the design's managers on each call. A failed lookup gives
 * null, and Found decides whether it is also reported.
 */
#include "QEN/app/ConstraintOwners.h"

#include "QEN/constraints/ConstraintText.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/core/AString.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "gen/GenAssert.h"

namespace constraintowner {

namespace {

// The check of a lookup: reported when the lookup reports.
bool Found(bool ok, bool report)
{
    // Both branches give the same answer; `report` only decides whether a failure passes through
    // GEN_CHECK.
    return report ? GEN_CHECK(ok) : ok;
}

// Gives the rule set of one layer, or null when there is none and `make` is false. That null is
// not reported, since a layer without rules of its own is an ordinary case.
AttrMgr* LayerSet(LayerRulesMgr& rules, const std::string& layer, bool make)
{
    if (AttrMgr* list = rules.GetLayerRules(layer.c_str()))
        return list;
    if (!make)
        return nullptr;
    auto* list = new AttrMgr();
    if (!GEN_CHECK(rules.SetLayerRules(layer.c_str(), list)))
        return nullptr;
    // The set is fetched again by name, so the caller gets what the manager holds rather than the
    // pointer just passed in.
    return rules.GetLayerRules(layer.c_str());
}

NetClass* FindNetClass(DesignContext& design, const std::string& name, bool report)
{
    NetClassMgr* classes = design.GetNetClassMgr();
    // A design without a class manager ends like an unknown name: null, with a single report.
    NetClass* netClass = classes ? classes->FindByName(name.c_str()) : nullptr;
    return Found(netClass != nullptr, report) ? netClass : nullptr;
}

Net* FindNet(DesignContext& design, const std::string& name, bool report)
{
    NetMgr* nets = design.GetNetMgr();
    Net* net = nets ? nets->FindByName(name.c_str()) : nullptr;
    return Found(net != nullptr, report) ? net : nullptr;
}

// The design's net classes and the two class names of a class pair's name; null when
// either is missing. A name that is no pair's is reported by the split itself.
NetClassMgr* SplitClassPair(DesignContext& design, const std::string& name, AString& first, AString& second,
                            bool report)
{
    NetClassMgr* classes = design.GetNetClassMgr();
    if (!Found(classes != nullptr, report))
        return nullptr;
    return NetClassMgr::SplitClassPairName(name.c_str(), &first, &second) ? classes : nullptr;
}

}  // namespace

LayerRulesMgr* FindLayerRules(DesignContext& design, std::int32_t domain, const std::string& objectName, bool report)
{
    switch (domain) {
    case constrainttext::kNetClasses: {
        NetClass* netClass = FindNetClass(design, objectName, report);
        return netClass ? &netClass->GetLayerRules() : nullptr;
    }
    case constrainttext::kNets: {
        Net* net = FindNet(design, objectName, report);
        // The net hands out a pointer where the net class has a reference; a null one is passed on
        // without a report.
        return net ? net->GetLayerRules() : nullptr;
    }
    case constrainttext::kClassToClass: {
        AString first;
        AString second;
        NetClassMgr* classes = SplitClassPair(design, objectName, first, second, report);
        if (!classes)
            return nullptr;
        LayerRulesMgr* rules = classes->GetClassToClassLayerRules(first.GetString(), second.GetString());
        return Found(rules != nullptr, report) ? rules : nullptr;
    }
    default:
        // A domain without per-layer rules gives null unreported, unlike the default case of
        // FindOwner.
        return nullptr;
    }
}

AttrMgr* FindOwner(DesignContext& design, std::int32_t domain, const std::string& objectName,
                   const std::string& layer, const Lookup& how)
{
    const bool report = how.report;
    // Only these three domains keep rules per layer. For kNets with object "CLK" and layer "TOP",
    // the net's layer rules are found first and then their set for "TOP"; with an empty layer the
    // switch below gives the net's own list. For kRooms a layer name is ignored.
    const bool layered = domain == constrainttext::kNetClasses || domain == constrainttext::kNets ||
                         domain == constrainttext::kClassToClass;
    if (layered && !layer.empty()) {
        LayerRulesMgr* rules = FindLayerRules(design, domain, objectName, report);
        // LayerSet is not given `report`, so a missing set stays silent even when missing objects
        // are reported.
        return rules ? LayerSet(*rules, layer, how.makeLayerSet) : nullptr;
    }
    switch (domain) {
    case constrainttext::kDesign: {
        AttrMgr* attrs = design.GetAttrMgr();
        return Found(attrs != nullptr, report) ? attrs : nullptr;
    }
    case constrainttext::kLayers: {
        LayerMgr* layers = design.GetLayerMgr();
        // The cast gives null for a layer that is not a QenLayer, which then counts as not found.
        auto* object = layers ? dynamic_cast<QenLayer*>(layers->FindLayerByName(objectName.c_str())) : nullptr;
        // With `signalLayersOnly`, an existing kNonSignal layer is treated just like a missing
        // one, including the report. `owns` also implies a non-null object, which the dereference
        // in the next line relies on.
        const bool owns = object && !(how.signalLayersOnly && object->GetLayerType() == QenLayer::kNonSignal);
        return Found(owns, report) ? &object->GetAttrs() : nullptr;
    }
    case constrainttext::kRooms: {
        RoomMgr* rooms = design.GetRoomMgr();
        Room* room = rooms ? rooms->FindRoomByName(AString(objectName.c_str())) : nullptr;
        return Found(room != nullptr, report) ? room->GetAttributes() : nullptr;
    }
    case constrainttext::kComponents: {
        NetMgr* nets = design.GetNetMgr();
        DrawObj* obj = nets ? nets->FindPlacedObject(objectName.c_str()) : nullptr;
        // The name lookup returns a general DrawObj, so the kind must be tested before the
        // static_cast below is valid.
        if (!Found(obj != nullptr && obj->kind == VaskoObj::kCompInstance, report))
            return nullptr;
        return &static_cast<CompInstance*>(obj)->GetAttributes();
    }
    case constrainttext::kNetClasses: {
        NetClass* netClass = FindNetClass(design, objectName, report);
        return netClass ? &netClass->GetAttrs() : nullptr;
    }
    case constrainttext::kNets: {
        Net* net = FindNet(design, objectName, report);
        return net ? net->GetAttrMgr() : nullptr;
    }
    case constrainttext::kClassToClass: {
        AString first;
        AString second;
        NetClassMgr* classes = SplitClassPair(design, objectName, first, second, report);
        if (!classes)
            return nullptr;
        AttrMgr* attrs = classes->GetClassToClassAttrMgr(first.GetString(), second.GetString());
        return Found(attrs != nullptr, report) ? attrs : nullptr;
    }
    default:
        // An id outside the known domains counts as a failed lookup, so `report` governs it as
        // well.
        Found(false, report);
        return nullptr;
    }
}

}  // namespace constraintowner
