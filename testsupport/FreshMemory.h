#pragma once

#include <cstddef>

namespace testsupport {

// What the allocator has handed out and not taken back, in bytes: the difference
// across a stretch of work is the memory it kept.
std::size_t HeapBytesInUse();

// The seconds it takes to write one byte of every page of `bytes` of memory the
// program never had before: the floor of any work that fills that much new memory.
double FreshMemorySeconds(std::size_t bytes);

}  // namespace testsupport
