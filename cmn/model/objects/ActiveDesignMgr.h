#pragma once

#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"

namespace model {

// The active design's manager that `get` answers, as in
// ActiveDesignMgr(&DesignContext::GetNetMgr). Null, and reported, when no design is
// active or the design has no such manager.
template <typename Mgr>
Mgr* ActiveDesignMgr(Mgr* (DesignManagers::*get)())
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(design != nullptr))
        return nullptr;
    Mgr* mgr = (design->*get)();
    GEN_CHECK(mgr != nullptr);
    return mgr;
}

}  // namespace model
