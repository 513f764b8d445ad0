#pragma once

#include "Zub32/ZubContext.h"

#include <cstdint>

// The exports of the exchange library. Each answers a status (ZubStatus, 0 = success)
// and never throws; every record passed in belongs to the caller.
#define ZUB_EXPORT __attribute__((visibility("default")))

extern "C" {

// Connects to the PCB editor, schematic editor or library manager chosen by appSpec
// ("", "pcb", "sch", "cmp", each optionally followed by ":" and a qualifier) and opens
// its design.
ZUB_EXPORT std::int32_t TOpenDesign(std::uint32_t callerValue, std::int32_t clientVersion, const char* appSpec,
                                    ZubContext* context);
// Connects to the library manager and opens the library at libraryPath.
ZUB_EXPORT std::int32_t TOpenLibrary(std::uint32_t callerValue, std::int32_t clientVersion, const char* libraryPath,
                                     ZubContext* context);
// Sends the close request with the file name (or none) and disconnects.
ZUB_EXPORT std::int32_t TCloseDesign(ZubContext* context, const char* fileName);
ZUB_EXPORT std::int32_t TCloseLibrary(ZubContext* context, std::uint32_t ignored);

}
