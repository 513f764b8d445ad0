#pragma once

#include "cmn/core/AString.h"
#include "cmn/rules/RulesMgr.h"

#include <cstdint>
#include <unordered_map>

class Attr;
class AttrMgr;
class CompInstance;
class DesignContext;
class Room;

// The placement design's rules manager. A design rule is an attribute found by its
// registered name id; it may be given at several scopes (component instance, room, net,
// net class, layer, design), and a lookup walks from the scope it is asked at to the
// widest until it finds a usable value. The value text is converted according to the
// unit argument:
//   5  a length, a bare number in the configured display unit;
//   6  a layer name, answered as that layer's id (design and component scopes);
//   7  refused at the design, net-class and net scopes;
//   any other unit is the default unit of a bare number (a unit the length reader does
//   not know makes a bare number unreadable).
// An empty or unreadable value counts as absent at its scope. Every lookup answers
// whether a value was found; `out` is written only then, and so is `description` (when
// given): where the value came from, as "Net{GND}.Clearance=8mil".
//
// The manager also keeps the largest clearance value of the design, recomputed when a
// rules or attribute editor reports a change (Recalculate).
class QenRulesMgr : public RulesMgr {
public:
    // Units of the lookups.
    static constexpr int kDisplayUnit = 5;
    static constexpr int kLayerNameUnit = 6;
    static constexpr int kRefusedUnit = 7;
    // The net rule that switches a net's spanning tree; a truth value at the net scope.
    static constexpr int kSpanningTreeRule = 14540;
    // The design-wide clearance and the six layer clearance rules.
    static constexpr int kDesignClearanceRule = 14550;
    static constexpr int kFirstLayerClearanceRule = 14554;
    static constexpr int kLastLayerClearanceRule = 14559;

    // The design whose attributes, layers, nets, net classes and rooms are looked up; it
    // outlives the manager.
    explicit QenRulesMgr(DesignContext& design);
    QenRulesMgr(const QenRulesMgr&) = delete;
    QenRulesMgr& operator=(const QenRulesMgr&) = delete;
    ~QenRulesMgr() override;

    // The editors' report that rules changed: the clearance maximum is recomputed.
    void Recalculate() override;

    virtual void RecomputeMaxClearance();
    // Told of a clearance rule that was added or is about to go; other attributes are
    // ignored.
    virtual void ClearanceRuleAdded(const Attr* attr);
    virtual void ClearanceRuleRemoved(const Attr* attr);

    // The largest positive clearance of the design, computed on first use.
    int GetMaxClearance();
    void ClearanceValueChanged(int oldValue, int newValue);

    bool GetDesignRule(int ruleId, int& out, int unit, AString* description = nullptr);
    bool GetLayerRule(int ruleId, int layerId, int& out, int unit, AString* description = nullptr);
    // A layer id of 0 means no layer: the search goes from the scope straight to the design.
    bool GetNetClassRule(int ruleId, int classId, int layerId, int& out, int unit, AString* description = nullptr);
    // After the net's own value, the net class with the lowest id that holds the net.
    bool GetNetRule(int ruleId, int netId, int layerId, int& out, int unit, AString* description = nullptr);
    bool GetComponentRule(int ruleId, CompInstance* instance, int layerId, int& out, int unit,
                          AString* description = nullptr);
    bool GetRoomRule(int ruleId, Room* room, int layerId, int& out, int unit, AString* description = nullptr);

    // A clearance rule: registered name 14550 or 14554..14559.
    static bool IsClearanceRule(const Attr* attr);
    // The attribute's value as a positive length in the configured display unit; 0 when
    // it is no such length.
    static int ClearanceValueOf(const Attr* attr);

private:

    bool FindLayerRule(int ruleId, int layerId, int& out, int unit, AString* description);
    bool LayerOrDesignRule(int ruleId, int layerId, int& out, int unit, AString* description);
    // The id of the lowest-id net class that holds the net; 0 when none does.
    int LowestClassOf(int netId);
    void RaiseMaxClearance(const AttrMgr& attrs);

    DesignContext& design;
    std::int32_t maxClearance = -1;

    // Net id -> lowest class id, rebuilt when the net classes or their members change.
    std::unordered_map<int, int> classOfNet;
    std::uint64_t classIndexGeneration = 0;
    int classIndexCount = -1;
    const void* classIndexOwner = nullptr;
};
