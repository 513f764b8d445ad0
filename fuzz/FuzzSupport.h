#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What every fuzz program shares: a quiet process (message boxes go nowhere, so the
// fuzzer's output shows only what it finds; a failed check of the program aborts, like a
// sanitizer report) and scratch files for the readers that take a path.
namespace fuzz {

// Call first in LLVMFuzzerTestOneInput; does its work once per process.
void Quiet();

// Writes `size` bytes to `name` in the process's scratch folder and answers its path.
std::string ScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// The process's scratch folder; removed when the process ends.
const std::string& ScratchFolder();

// Splits the input into a selector byte and the rest; the selector of empty input is 0.
struct Split {
    std::uint8_t selector;
    const std::uint8_t* data;
    std::size_t size;
};
Split SplitSelector(const std::uint8_t* data, std::size_t size);

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
