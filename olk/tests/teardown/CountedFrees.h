#pragma once

#include <cstdint>

// The program's calls of operator delete that freed memory, counted by the program's own
// operator new and delete (CountedFrees.cpp): the difference across a stretch of work is
// how many blocks that work gave back.
namespace olktest {

std::uint64_t FreesSoFar();

}  // namespace olktest
