#pragma once

namespace platform {

// Keeps memory the program frees for its own later use instead of giving it back to the
// system at once. A design's constraint results are built and dropped on every change; on
// hosts where a page the program has not touched before costs tens of microseconds, handing
// those pages back and taking them again costs more than the evaluation itself. Memory is
// still returned once far more than that lies unused. Call it at start-up, before threads.
void KeepFreedMemory();

}  // namespace platform
