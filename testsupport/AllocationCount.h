#pragma once

#include <cstdint>

// The program's calls of operator new and the bytes they asked for, counted by the
// benchmark's own operator new: the difference across a stretch of work is what that
// work allocated. AllocationCount.cpp replaces the program's operator new and delete, so
// only benchmarks list it among their sources; the test programs keep the sanitizers' own.
namespace testsupport {

struct Allocations {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
};

Allocations AllocationsSoFar();

}  // namespace testsupport
