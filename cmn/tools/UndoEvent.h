#pragma once

class DrawObj;
namespace model {
class DrawPort;
}

// One elementary change of the design, recorded while it happens so that the undo
// manager can take it back and perform it again. What an event holds belongs to the
// design while the change is in effect and to the event while it is taken back; the
// manager settles that with Forget or Purge before it deletes the event, so an event
// frees what it holds only there.
class UndoEvent {
public:
    virtual ~UndoEvent() = default;
    UndoEvent(const UndoEvent&) = delete;
    UndoEvent& operator=(const UndoEvent&) = delete;

    // Take the change back and perform it again, drawing what changes on the port the
    // replay draws on (null: nothing is drawn); the step ignores both answers.
    virtual bool Undo(model::DrawPort* port) = 0;
    virtual bool Redo(model::DrawPort* port) = 0;
    // The step leaves the old end of the history with its change in effect: frees
    // what the change took out of the design.
    virtual void Forget() = 0;
    // The step leaves the redo tail with its change taken back: frees what the change
    // had put into the design.
    virtual void Purge() = 0;
    // The drawable object the event added or deleted, else null.
    virtual DrawObj* GetAddedObject() { return nullptr; }
    virtual DrawObj* GetDeletedObject() { return nullptr; }
    // Stamps the event's object with the id of the step it was merged into.
    virtual void SetStepTag(int id) { (void)id; }

protected:
    UndoEvent() = default;
};
