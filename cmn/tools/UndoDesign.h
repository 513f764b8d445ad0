#pragma once

#include <cstdint>

class DrawObj;
class EcoEvent;
class Net;

// The undo manager and its events act on the active design. These reach its managers,
// reporting a missing design or manager through the assertion reporter where the
// operation needs one, and going on without it.
namespace model {
class DrawPort;
}

namespace undo {

// The active design's net-manager undo-step counter; 0 without a net manager.
std::int32_t ActiveStepCounter();

// The design-change events posted since the last flush: delivered, or dropped unseen.
void FlushDesignEvents();
void DiscardDesignEvents();

// Around a replay: the dimension manager's work lists are emptied before, and the
// dimensions of restored objects re-attached after; ECO recording is off in between.
void ResetDimensions();
void ReattachDimensions();
// Switches ECO recording off and answers whether it was on.
bool SuspendEcoRecording();
void RestoreEcoRecording(bool on);
void FinishNetReplay();

// Puts an object an undo took out back into the design, or takes it out, without
// recording; both keep the view and the dimension manager up to date.
bool RestoreObject(DrawObj* obj);
bool RemoveObject(DrawObj* obj);
// Enters a node in the net of that id, or takes it out, redrawing the node on the port.
bool AddNodeToNet(DrawObj* node, int netId, model::DrawPort* port);
bool RemoveNodeFromNet(DrawObj* node, int netId, model::DrawPort* port);
bool AddNet(Net* net);
bool RemoveNet(Net* net);
bool AppendEcoEvent(EcoEvent* event);
bool RemoveEcoEvent(EcoEvent* event);
bool AddComponent(DrawObj* component);
bool RemoveComponent(DrawObj* component);

// Free what an event held once it belongs to nobody else.
void FreeNet(Net* net);
void FreeEcoEvent(EcoEvent* event);

}  // namespace undo
