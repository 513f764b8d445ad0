#pragma once

namespace model {
class DrawPort;
}

// Fills the current placement design with the design open in the host editor of the host
// topic ("PCB" or "SCH"), showing a cancellable progress dialog; what it reads is drawn on
// the port as it comes (none draws nothing). True when the load failed or was cancelled
// (the failure has been shown; a cancel shows nothing); false when the design was loaded.
// Either way the document ends unmodified and the host design stays open.
namespace hostlink {

bool LoadDesignFromHost(model::DrawPort* port);

}  // namespace hostlink
