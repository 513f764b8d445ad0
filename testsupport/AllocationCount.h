#pragma once

#include <cstdint>

// The program's calls of operator new with the bytes they asked for, and its calls of
// operator delete, counted by the program's own operator new and delete: the difference
// across a stretch of work is what that work allocated and freed. AllocationCount.cpp
// replaces the program's operator new and delete, so only programs that count list it
// among their sources; the other test programs keep the sanitizers' own.
namespace testsupport {

struct Allocations {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
    std::uint64_t frees = 0;
};

Allocations AllocationsSoFar();

}  // namespace testsupport
