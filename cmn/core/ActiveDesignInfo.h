#pragma once

#include "platform/CString.h"

#include <string>

// What the core services read of the design being edited: the file writers put its
// title field and identity into their headers, and the file services name its path. The
// design document implements it and installs it; core never names the design itself.
// Core lies below the model's record of the active design, so it is handed this source
// instead; the source holds no design of its own but asks that record at each question.
class ActiveDesignInfo {
public:
    virtual ~ActiveDesignInfo() = default;
    // Whether a design is active; without one the texts below are empty.
    virtual bool HasActiveDesign() const = 0;
    // The text of the active design's field `fieldId` (a field string id) on layer `layerId` (0: the design's own).
    virtual CString GetFieldText(int fieldId, int layerId) const = 0;
    // The active design's identity text.
    virtual CString GetGuidString() const = 0;
    // The active design's full path, as its document holds it.
    virtual std::string GetPathName() const = 0;
};

// The installed source, or null before the design document installs one; a null source
// answers as if no design were active.
ActiveDesignInfo* GetActiveDesignInfo();
// Installs `info` for every later question; null removes it. Answers the previous one.
ActiveDesignInfo* SetActiveDesignInfo(ActiveDesignInfo* info);
// Whether an installed source reports an active design.
bool IsDesignActive();
