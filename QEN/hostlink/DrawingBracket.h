#pragma once

#include "cmn/model/objects/DesignContext.h"

namespace hostlink {

// One drawing bracket of the design's port (the active design's by default) for the life
// of the scope; nothing when there is no design or its port does not open.
class DrawingBracket {
public:
    explicit DrawingBracket(DesignContext* design = DesignContext::GetActive())
        : design(design), open(design && design->BeginDraw())
    {
    }
    ~DrawingBracket()
    {
        if (open)
            design->EndDraw();
    }
    DrawingBracket(const DrawingBracket&) = delete;
    DrawingBracket& operator=(const DrawingBracket&) = delete;

private:
    DesignContext* design;
    bool open;
};

}  // namespace hostlink
