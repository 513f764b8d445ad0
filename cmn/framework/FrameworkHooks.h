#pragma once

// Where the framework's bars and the active design answer the macro and event recorders.
// Each bar registers itself while it exists and unregisters before it goes; until then
// nothing is shown.

// The status line's indicator of the macro and event recorders: 0 idle, 1 recording,
// 2 playing, 3 to 5 paused, suspended or picking.
class RecorderIndicator {
public:
    virtual ~RecorderIndicator() = default;
    virtual void SetRecorderIndicator(int state) = 0;
};

// The prompt bar's text; busy 0 shows it at once without the wait cursor.
class PromptTextTarget {
public:
    virtual ~PromptTextTarget() = default;
    virtual void SetPromptText(const char* text, int busy) = 0;
};

// The active design (DesignContext::GetActive) as the players see it, when it answers
// this role.
class ActiveDesignState {
public:
    virtual ~ActiveDesignState() = default;
    virtual bool HasActiveDesign() const = 0;
    // The design's current tool is in the middle of an operation.
    virtual bool IsToolBusy() const = 0;
};

void SetRecorderIndicatorTarget(RecorderIndicator* target);
void SetPromptTextTarget(PromptTextTarget* target);

// Forwards to the registered target; nothing without one.
void ShowRecorderIndicator(int state);
void ShowPromptText(const char* text, int busy);
// False while the active design answers no state.
bool HasActiveDesign();
bool IsActiveToolBusy();
