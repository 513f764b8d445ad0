#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Counts the machine instructions a stretch of a benchmark runs, which do not move
// with the machine's speed or load as times do. The benchmark runs itself again
// under callgrind, with collection off at the start; inside that run, the stretch
// it measures lies between StartCounting and StopCounting.

// Switch collection on (from zero) and off inside a counting run; nothing otherwise.
// A run counts one stretch.
void StartCounting();
void StopCounting();

// Runs `program` with `arguments` under callgrind and answers the instructions
// collected between its StartCounting and StopCounting calls; nothing when valgrind
// is not installed or the run failed.
std::optional<std::uint64_t> CountInstructions(const std::string& program, const std::vector<std::string>& arguments);

// A run that counts several stretches, one after another: each begins with StartCounting
// and ends with EndStretch, which names it. Outside a counting run EndStretch does nothing.
void EndStretch(const char* name);

struct CountedStretch {
    std::string name;
    std::uint64_t instructions = 0;
};

// Runs `program` with `arguments` under callgrind and answers each stretch it ended with
// EndStretch, in order; nothing when valgrind is not installed or the run failed.
std::optional<std::vector<CountedStretch>> CountStretches(const std::string& program,
                                                         const std::vector<std::string>& arguments);

// For a program counted whole from outside, such as a server a benchmark talks to:
// the argument vector that runs `program` under callgrind writing its counts to
// `countFile` (nothing without valgrind), and the count from that file once the
// program has ended.
std::optional<std::vector<std::string>> UnderCallgrind(const std::string& program,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& countFile);
std::optional<std::uint64_t> ReadCount(const std::string& countFile);

}  // namespace testsupport
