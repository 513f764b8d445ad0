#pragma once

#include "cmn/tools/Tool.h"
#include "gen/GenPoint.h"

#include <functional>
#include <memory>

class VaskoArc;

// Places arcs with the mouse. In the orthogonal drawing modes 2 to 7 an arc is a
// quarter arc from the first click to the second through the corner the mode gives;
// otherwise it takes three clicks: the two ends of the chord, then the centre, with
// the swap key moving the arc to the other side of the chord meanwhile. A finished arc
// goes to the receiver, which owns it from then on.
class ArcPlaceTool : public Tool {
public:
    enum State { kIdle = 0, kChordStarted = 1, kCentreTracked = 2, kQuarterTracked = 3 };
    using Receiver = std::function<void(std::unique_ptr<VaskoArc>)>;

    // Arcs of the given width, handed to receiver when finished.
    ArcPlaceTool(int width, Receiver receiver);
    ~ArcPlaceTool() override;
    ArcPlaceTool(const ArcPlaceTool&) = delete;
    ArcPlaceTool& operator=(const ArcPlaceTool&) = delete;

    bool IsActive() const override { return state != kIdle; }
    int GetState() const override { return state; }
    // Cancels a placement in progress: its feedback is erased and the arc dropped.
    void Reset() override;
    void StopBeingCurrent() override { Reset(); }

    // A click at a (snapped) point.
    void LeftButtonDown(const GenPoint& p);
    // The cursor moved to a (snapped) point.
    void MouseMove(const GenPoint& p);
    // Puts the arc on the other side of its chord while its centre is tracked.
    void SwapEnds();

private:
    int width;
    Receiver receiver;
    State state = kIdle;
    GenPoint last;
    // The orthogonal mode a quarter arc began in.
    int quarterMode = 0;
    std::unique_ptr<VaskoArc> arc;
};
