#pragma once

class SoftwareCursor;
namespace model {
class ViewLinks;
}

namespace framework {

// What the ports and the drawable objects reach of the active view, whichever view that
// is at the time of the call: the drawing cursor the ports hide before they erase, and
// the repaint of what an object covered with the view's drawing cursor taken off while it
// draws. Both answer as if there were no view while none is active.
SoftwareCursor& ActiveViewCursor();
model::ViewLinks& ActiveViewLinks();

}  // namespace framework
