#pragma once

#include "cmn/model/objects/DesignContext.h"

class EcoMgr;
class ObserverMgr;
class RulesMgr;

namespace rules {

// What the rules subsystem and the layers above it ask of the active design besides
// the model's roles: its ECO manager, its observer manager and its rules manager. The
// design document implements it; each manager is null while the design has none.
class RulesDesign {
public:
    virtual ~RulesDesign() = default;

    virtual EcoMgr* GetEcoMgr() { return nullptr; }
    virtual ObserverMgr* GetObserverMgr() { return nullptr; }
    virtual RulesMgr* GetRulesMgr() { return nullptr; }

    // The active design's, or null when there is no active design or it has no rules.
    static RulesDesign* GetActive() { return dynamic_cast<RulesDesign*>(DesignContext::GetActive()); }

protected:
    RulesDesign() = default;
    RulesDesign(const RulesDesign&) = default;
    RulesDesign& operator=(const RulesDesign&) = default;
};

}  // namespace rules
