#pragma once

class DimensionMgr;

namespace docs {

// What a dimension asks of the design it belongs to beyond the model's roles: the
// design's dimension manager and the version of the design file being read. The design
// installs itself here while it is active.
class DimensionDesign {
public:
    virtual ~DimensionDesign() = default;

    // Null while the design keeps no dimension manager.
    virtual DimensionMgr* GetDimensionMgr() = 0;
    // The version number of the design file that is being read (its header's).
    virtual double GetReadVersion() = 0;

    static DimensionDesign* GetActive() { return s_active; }
    static void SetActive(DimensionDesign* design) { s_active = design; }

protected:
    DimensionDesign() = default;
    DimensionDesign(const DimensionDesign&) = default;
    DimensionDesign& operator=(const DimensionDesign&) = default;

private:
    static inline DimensionDesign* s_active = nullptr;
};

}  // namespace docs
