#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

// What the allocator has handed out and not taken back, in bytes: the difference
// across a stretch of work is the memory it kept.
std::size_t HeapBytesInUse();

// The seconds it takes to write one byte of every 4 KB page of `bytes` of memory
// mapped afresh: one page fault a page, with whatever the system adds to a page it
// hands out for the first time. It prices memory a program has never had; work that
// reuses memory it freed takes no such faults.
double FreshMemorySeconds(std::size_t bytes);

// The page faults the program has taken so far that needed no reading from disk: the
// difference across a stretch of work is the pages it touched for the first time.
std::uint64_t PageFaults();

}  // namespace testsupport
