#pragma once

#include "cmn/model/objects/ModelChanges.h"

// The design's rules manager. The rules pages and the attribute editors of nets and
// net classes call Recalculate after they changed rule attributes; the application's
// manager rebuilds the rule data it caches from them, the base keeps none.
class RulesMgr : public model::RuleRecalculation {
public:
    RulesMgr() = default;
    RulesMgr(const RulesMgr&) = delete;
    RulesMgr& operator=(const RulesMgr&) = delete;
    ~RulesMgr() override = default;

    void Recalculate() override {}
};
