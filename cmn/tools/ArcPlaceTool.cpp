/*
 * Turns clicks and cursor moves into calls on one arc under construction, which is held while the
 * state is not idle. The first click creates the arc and fixes the route: a second click finishes
 * a quarter arc, while a chord arc needs a second click for the chord and a third for the centre.
 * A click whose arc call fails goes through Reset, which drops the whole placement.
 */
#include "cmn/tools/ArcPlaceTool.h"

#include "cmn/model/objects/EditState.h"
#include "cmn/model/objects/VaskoArc.h"

#include <utility>

namespace {

bool QuarterArcMode(int mode)
{
    return mode >= 2 && mode <= 7;
}

}  // namespace

ArcPlaceTool::ArcPlaceTool(int arcWidth, Receiver arcReceiver)
    : Tool(kArcTool), width(arcWidth), receiver(std::move(arcReceiver)) {}

ArcPlaceTool::~ArcPlaceTool()
{
    Reset();
}

void ArcPlaceTool::Reset()
{
    if (arc)
        arc->CancelPlace(GetPort());
    arc.reset();
    state = kIdle;
}

void ArcPlaceTool::LeftButtonDown(const GenPoint& p)
{
    // Kept for SwapEnds, which is given no point of its own.
    last = p;
    switch (state) {
    case kIdle: {
        arc = std::make_unique<VaskoArc>(width);
        // Read once per arc, so changing the drawing mode between the clicks does not alter a
        // quarter arc already begun.
        quarterMode = model::Edit().orthoMode;
        const bool quarter = QuarterArcMode(quarterMode);
        if (!(quarter ? arc->BeginPlaceAt(GetPort(), &p) : arc->BeginPlace(GetPort(), &p))) {
            Reset();
            return;
        }
        state = quarter ? kQuarterTracked : kChordStarted;
        return;
    }
    case kChordStarted:
        if (!arc->PlaceChordEnd(GetPort(), &p)) {
            Reset();
            return;
        }
        state = kCentreTracked;
        return;
    case kCentreTracked:
        if (!arc->EndPlace(GetPort(), &p)) {
            Reset();
            return;
        }
        break;
    case kQuarterTracked:
        // EndQuarterArc takes no point, so the arc is first tracked to the click itself; otherwise
        // it would end where the last move left it.
        if (!arc->TrackQuarterArc(GetPort(), &p, quarterMode) || !arc->EndQuarterArc(GetPort())) {
            Reset();
            return;
        }
        break;
    }
    // Set before the receiver runs, so IsActive is already false during that call.
    state = kIdle;
    if (receiver)
        receiver(std::move(arc));
    arc.reset();
}

void ArcPlaceTool::MouseMove(const GenPoint& p)
{
    last = p;
    switch (state) {
    case kChordStarted:
        arc->TrackPlace(GetPort(), &p);
        break;
    case kCentreTracked:
        arc->TrackCentre(GetPort(), &p);
        break;
    case kQuarterTracked:
        arc->TrackQuarterArc(GetPort(), &p, quarterMode);
        break;
    case kIdle:
        break;
    }
}

void ArcPlaceTool::SwapEnds()
{
    if (state == kCentreTracked)
        arc->SwapPlacementEnds(GetPort(), &last);
}
