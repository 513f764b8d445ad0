#include "QEN/hostlink/PlacementDesign.h"

namespace hostlink {

namespace {

// The design found last in this role, with the active context it was found from. The
// placed components ask for it many times a redraw or edit, and the cast across the
// design's bases costs more than much of their work. Only a design found is kept,
// and it forgets itself when it goes: while it lives, no other context can stand at
// its context's address.
struct FoundDesign {
    DesignContext* context = nullptr;
    PlacementDesign* design = nullptr;
};

FoundDesign& LastFound()
{
    static FoundDesign found;
    return found;
}

}  // namespace

PlacementDesign::~PlacementDesign()
{
    FoundDesign& found = LastFound();
    if (found.design == this)
        found = {};
}

PlacementDesign* PlacementDesign::Current()
{
    DesignContext* active = DesignContext::GetActive();
    FoundDesign& found = LastFound();
    if (active != nullptr && active == found.context)
        return found.design;
    auto* design = dynamic_cast<PlacementDesign*>(active);
    if (design != nullptr)
        found = {active, design};
    return design;
}

}  // namespace hostlink
