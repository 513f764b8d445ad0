#pragma once

#include "cmn/core/ActiveDesignInfo.h"

#include <map>
#include <string>
#include <utility>

namespace testsupport {

// A design as the core services see it, for tests below the design document: installed
// while it lives, the previous source back afterwards.
class ActiveDesignStandIn : public ActiveDesignInfo {
public:
    ActiveDesignStandIn() : m_previous(SetActiveDesignInfo(this)) {}
    ~ActiveDesignStandIn() override { SetActiveDesignInfo(m_previous); }
    ActiveDesignStandIn(const ActiveDesignStandIn&) = delete;
    ActiveDesignStandIn& operator=(const ActiveDesignStandIn&) = delete;

    bool HasActiveDesign() const override { return active; }
    CString GetFieldText(int fieldId, int layerId) const override
    {
        const auto found = fields.find({fieldId, layerId});
        return found == fields.end() ? CString() : CString(found->second);
    }
    CString GetGuidString() const override { return CString(guid); }
    std::string GetPathName() const override { return pathName; }

    bool active = true;
    std::map<std::pair<int, int>, std::string> fields;
    std::string guid;
    std::string pathName;

private:
    ActiveDesignInfo* m_previous;
};

}  // namespace testsupport
