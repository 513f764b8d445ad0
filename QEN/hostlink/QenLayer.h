#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/Layer.h"

#include <cstdint>
#include <memory>

class DesignContext;
class GenRect;

// A layer of a placement design: a layer with a name, the host's layer type and its own
// attributes, which carry the layer's six clearance rules. Layers are not stored in design
// files; they come from the host on every load.
class QenLayer : public Layer {
public:
    // The host's layer types; the board-outline builder's scratch layer uses kOutlineScratch.
    static constexpr int kSignal = 0;
    static constexpr int kPlane = 1;
    static constexpr int kNonSignal = 2;
    static constexpr int kOutlineScratch = 5;
    // Ids 0..11 always carry their built-in names.
    static constexpr int kBuiltInNameCount = 12;
    // The registered attribute ids of the six per-layer clearance rules and of the design's
    // general clearance, which a layer without its own rule falls back to.
    static constexpr int kFirstRuleId = 14554;
    static constexpr int kRuleCount = 6;
    static constexpr int kDesignClearanceId = 14550;

    // systemFlag is true for Top, Bottom and Board (ids 1, 2 and 3).
    QenLayer(int layerType, bool systemFlag, int layerId);
    ~QenLayer() override;
    QenLayer(const QenLayer&) = delete;
    QenLayer& operator=(const QenLayer&) = delete;

    AString* GetNameString(AString* out) override;
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

    // Sets the layer up once, for the design it belongs to: ids 0..11 take their built-in
    // names, any other the given name, which is stored only when the locator over the extent
    // could be made.
    bool CreateLocatorAndName(const GenRect* extent, const char* name, DesignContext* owner);

    // The built-in name of ids 0..11; null for any other id.
    static const char* BuiltInName(int layerId);

    // The clearance rule `ruleId` in application units: the layer's own attribute, else the
    // general clearance (14550) of the layer's design, else 0 (reported).
    int GetLayerRule(int ruleId) const;
    // Stores the value in the configured display unit; the attribute ends up last in the list.
    void SetLayerRule(int ruleId, int value);
    int GetLayerRule1() const { return GetLayerRule(kFirstRuleId); }
    int GetLayerRule2() const { return GetLayerRule(kFirstRuleId + 1); }
    int GetLayerRule3() const { return GetLayerRule(kFirstRuleId + 2); }
    int GetLayerRule4() const { return GetLayerRule(kFirstRuleId + 3); }
    int GetLayerRule5() const { return GetLayerRule(kFirstRuleId + 4); }
    int GetLayerRule6() const { return GetLayerRule(kFirstRuleId + 5); }
    // Rule k of 1..6.
    int GetLayerRuleK(int k) const { return GetLayerRule(kFirstRuleId + k - 1); }
    // Negative values are reported and not stored.
    void SetLayerRule1(int value) { SetCheckedRule(kFirstRuleId, value); }
    void SetLayerRule2(int value) { SetCheckedRule(kFirstRuleId + 1, value); }
    void SetLayerRule3(int value) { SetCheckedRule(kFirstRuleId + 2, value); }
    void SetLayerRule4(int value) { SetCheckedRule(kFirstRuleId + 3, value); }
    void SetLayerRule5(int value) { SetCheckedRule(kFirstRuleId + 4, value); }
    void SetLayerRule6(int value) { SetCheckedRule(kFirstRuleId + 5, value); }

    int GetLayerType() const { return layerType; }
    // Top, Bottom and Board carry the system flag.
    bool IsSystemLayer() const { return type != 0; }
    const AString& GetLayerName() const { return layerName; }
    AttrMgr& GetAttrs() { return layerAttrs; }
    const AttrMgr& GetAttrs() const { return layerAttrs; }

    std::int32_t layerType;

private:
    void SetCheckedRule(int ruleId, int value);

    AString layerName;
    AttrMgr layerAttrs;
};
