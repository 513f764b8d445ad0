#pragma once

#include "cmn/framework/ViewTool.h"

// What the design asks of the tool that receives the views' mouse and key events. The
// tools themselves (select, place, draw, measure ...) implement it; the views and the
// main frame reach it as a ViewTool.
class Tool : public ViewTool {
public:
    // The highest state a tool can be in.
    static constexpr int kMaxState = 19;

    virtual ~Tool() = default;

    // The tool is in the middle of an operation (a drag, an open dialog ...).
    virtual bool IsActive() const = 0;
    // The tool's current state, 0 to kMaxState; 0 is idle.
    virtual int GetState() const = 0;
    // Brings the tool back to its idle state.
    virtual void Reset() = 0;
    // Told when another tool replaces it as the current tool.
    virtual void StopBeingCurrent() = 0;

protected:
    Tool() = default;
    Tool(const Tool&) = default;
    Tool& operator=(const Tool&) = default;
};
