#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Movable memory blocks named by small handles (0 = none), as the clipboard trades
// them: a block handed to the clipboard changes owner, so code on both sides names it
// by handle rather than by address. Blocks are always zero-filled. An address from
// GlobalLock stays valid until the block is resized or freed.
using GlobalHandle = std::uint32_t;

GlobalHandle GlobalAlloc(std::size_t bytes);
// Resizes in place of the handle (new bytes zeroed); false when the budget is exceeded
// or the handle names no block, and the block is then left as it was.
bool GlobalReAlloc(GlobalHandle handle, std::size_t bytes);
// Null for a handle that names no block.
std::uint8_t* GlobalLock(GlobalHandle handle);
void GlobalUnlock(GlobalHandle handle);
std::size_t GlobalSize(GlobalHandle handle);
void GlobalFree(GlobalHandle handle);

// The bytes all blocks together may hold; an allocation or growth past it fails.
// Lets callers meet an exhausted memory on purpose; the default is unlimited.
void SetGlobalMemoryBudget(std::size_t bytes);
std::size_t GlobalMemoryInUse();

}  // namespace platform
