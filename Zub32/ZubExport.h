#pragma once

#include "protocol/ZubStatus.h"

#include <cstdint>
#include <new>

// Runs the body of an exported function so that no exception crosses the C interface:
// running out of memory answers 32103 (low memory), any other exception 32007 (client
// error). Every export's body runs through this one guard.
template <typename Body>
std::int32_t GuardExport(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ZubLowMemory;
    } catch (...) {
        return ZubClientError;
    }
}
