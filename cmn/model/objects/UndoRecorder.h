#pragma once

#include <cstdint>
#include <vector>

class DrawObj;
class EcoEvent;
class Line;
class Net;

namespace model {

class DrawPort;

// The design's undo history as the net manager records into it. The editing tools'
// undo manager implements it; the net manager holds it and fronts it (see NetMgr).
class UndoRecorder {
public:
    virtual ~UndoRecorder() = default;

    // Opens a step; answers true.
    virtual bool BeginStep() = 0;
    // Closes the open step, committing it or, with rollBack, taking it back and drawing
    // what that changes on the port (the one the change was drawn on; null draws nothing).
    virtual bool EndStep(bool rollBack, DrawPort* port = nullptr) = 0;
    virtual bool IsStepOpen() const = 0;
    // An undo or redo step is being replayed.
    virtual bool IsReplaying() const = 0;
    // Empties the whole history.
    virtual void Clear() = 0;
    // The stored depth of the history, in the user's settings.
    virtual void LoadDepthSetting() = 0;
    virtual void SaveDepthSetting() = 0;

    // Each appends one event to the open step. Kind 0 records an addition, 1 a
    // deletion; another kind records nothing and answers false.
    virtual bool RecordObject(int kind, DrawObj* obj) = 0;
    virtual bool RecordNode(int kind, DrawObj* node, int netId) = 0;
    virtual bool RecordNet(int kind, Net* net) = 0;
    virtual bool RecordEco(int kind, EcoEvent* event) = 0;
    virtual bool RecordComp(int kind, DrawObj* component) = 0;
    virtual bool RecordObjectConnectedToObj(DrawObj* obj, DrawObj* connectedTo) = 0;
    // The lists are copied; the first two hold objects, the other two plain values.
    virtual bool RecordReplaceConnectedNetObjects(const std::vector<DrawObj*>& first,
                                                  const std::vector<DrawObj*>& second,
                                                  const std::vector<std::int32_t>& third,
                                                  const std::vector<std::int32_t>& fourth, std::int32_t value) = 0;
    virtual bool RecordPadViaLocation(DrawObj* obj) = 0;
    virtual bool RecordLineOneEndPoint(Line* line) = 0;
    virtual bool RecordLineOtherEndPoint(Line* line) = 0;

protected:
    UndoRecorder() = default;
    UndoRecorder(const UndoRecorder&) = default;
    UndoRecorder& operator=(const UndoRecorder&) = default;
};

}  // namespace model
