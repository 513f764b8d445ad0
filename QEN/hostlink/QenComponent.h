#pragma once

#include "QEN/hostlink/Component.h"
#include "cmn/core/AString.h"

#include <cstdint>

// A component definition as the host reported it: the host's own name (the set name
// may carry a "_<n>" suffix to tell apart definitions of one name), the count that
// follows the pad count in the host's record, the definition's id in the design's
// component set and the id of its pattern in the pattern set.
class QenComponent : public Component {
public:
    explicit QenComponent(short id);
    ~QenComponent() override;

    // A non-zero option gives the host's name (the buffer must hold all of it), 0 the
    // set name.
    int GetName(char* buffer, int length, int option) override;

    std::int32_t GetPatternId() const { return patternId; }
    std::int32_t GetComponentId() const { return componentId; }
    const AString& GetHostName() const { return hostName; }
    void SetHostName(const char* name) { hostName = name; }

    std::int32_t hostCount = 0;
    std::int32_t componentId = 0;
    std::int32_t patternId = -1;
    AString hostName;
};
