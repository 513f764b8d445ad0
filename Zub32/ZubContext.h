#pragma once

#include <cstdint>

// The caller's record of one connection to a host editor. It keeps its seven 32-bit
// fields on every platform: the host window, the mapping and the view are small
// indexes into the library's own tables, never pointers, and 0 means unset.
struct ZubContext {
    std::uint32_t connectionId;  // the id the host wrote during attach; 0 = not connected
    std::uint32_t reserved;      // the caller's; never read or written by the library
    std::int32_t clientVersion;  // 14000, 15000 or 18000 and up: chooses the record layouts
    std::uint32_t callerValue;   // the open call's first argument, kept with the connection
    std::uint32_t hostWindow;    // the link to the host's main window
    std::uint32_t mapping;       // the connection's shared mapping
    std::uint32_t view;          // the library's mapped view of it
};
static_assert(sizeof(ZubContext) == 28);
