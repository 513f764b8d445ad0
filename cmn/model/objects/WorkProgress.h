#pragma once

namespace model {

// The progress of long work that the model, the history or a tool does on many objects at
// once, as the program shows it. The program makes one for a command that may run long and
// hands it down; the work tells it how many objects it goes through when it starts on them,
// and steps once an object. A step lets the program count, repaint its windows and take the
// user's stop: it answers false once the user has asked to stop, and work that can stop
// ends before its next object, leaving what it had done. Work that cannot stop part way
// (the replay of a step of the history) steps on regardless, and the program offers no
// stop for it.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // The work starts now, on `total` objects.
    virtual void Begin(int total) = 0;
    // One more object done; false once the user has asked to stop.
    virtual bool Step() = 0;
    // The work goes on without an object done, in a pass that ends it and cannot stop
    // (the nets brought up to date after their objects moved): the program repaints and
    // keeps its count; a stop asked for now is too late to be taken.
    virtual void Continue() = 0;
};

}  // namespace model
