#pragma once

#include "cmn/model/objects/DesignContext.h"

class DimensionMgr;

namespace docs {

// What a dimension asks of the design it belongs to beyond the model's roles: the
// design's dimension manager and the version of the design file being read. The active
// design answers it.
class DimensionDesign {
public:
    virtual ~DimensionDesign() = default;

    // Null while the design keeps no dimension manager.
    virtual DimensionMgr* GetDimensionMgr() = 0;
    // The version number of the design file that is being read (its header's).
    virtual double GetReadVersion() = 0;

    // The active design in this role, or null.
    static DimensionDesign* GetActive() { return dynamic_cast<DimensionDesign*>(DesignContext::GetActive()); }

protected:
    DimensionDesign() = default;
    DimensionDesign(const DimensionDesign&) = default;
    DimensionDesign& operator=(const DimensionDesign&) = default;
};

}  // namespace docs
