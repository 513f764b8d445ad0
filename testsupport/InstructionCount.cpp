#include "testsupport/InstructionCount.h"

#include "testsupport/HostProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SUITE_HAVE_CALLGRIND 1
#endif

namespace testsupport {

namespace {

// valgrind on the PATH, or nothing.
std::string FindValgrind()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/valgrind";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::optional<std::vector<std::string>> Callgrind(const std::string& program, const std::vector<std::string>& arguments,
                                                  const std::string& countFile, bool fromStart)
{
    const std::string valgrind = FindValgrind();
    if (valgrind.empty())
        return std::nullopt;
    std::vector<std::string> words = {valgrind, "--tool=callgrind",
                                      fromStart ? "--instr-atstart=yes" : "--instr-atstart=no",
                                      "--callgrind-out-file=" + countFile, program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

}  // namespace

void StartCounting()
{
#ifdef SUITE_HAVE_CALLGRIND
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
#endif
}

void StopCounting()
{
#ifdef SUITE_HAVE_CALLGRIND
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
}

void EndStretch(const char* name)
{
#ifdef SUITE_HAVE_CALLGRIND
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name);
#else
    static_cast<void>(name);
#endif
}

std::optional<std::vector<std::string>> UnderCallgrind(const std::string& program,
                                                       const std::vector<std::string>& arguments,
                                                       const std::string& countFile)
{
    return Callgrind(program, arguments, countFile, true);
}

std::optional<std::uint64_t> ReadCount(const std::string& countFile)
{
    std::optional<std::uint64_t> counted;
    std::ifstream counts(countFile);
    for (std::string line; std::getline(counts, line);) {
        if (line.rfind("totals: ", 0) == 0)
            counted = std::strtoull(line.c_str() + 8, nullptr, 10);
    }
    return counted;
}

#ifdef SUITE_HAVE_CALLGRIND
namespace {

// Runs `program` under callgrind, collecting only between its own StartCounting and
// StopCounting, in a scratch folder that is gone afterwards. `read` takes the count file's
// name, whether the run ended well, and the file of what the run said, and answers the
// count.
template <typename Read>
auto CountedRun(const std::string& program, const std::vector<std::string>& arguments, Read read)
    -> decltype(read(std::string(), false, std::string()))
{
    char folder[] = "/tmp/instructionsXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return std::nullopt;
    const std::string countFile = std::string(folder) + "/callgrind.out";
    const std::string output = std::string(folder) + "/output";
    bool ended = false;
    if (const auto words = Callgrind(program, arguments, countFile, false)) {
        HostProgram run(words->front(), {words->begin() + 1, words->end()}, output);
        ended = run.Started() && run.End() == 0;
    }
    auto counted = read(countFile, ended, output);
    std::remove(countFile.c_str());
    std::remove(output.c_str());
    rmdir(folder);
    return counted;
}

// The stretches of a counted run, each dump a file of its own numbered from 1 that names
// the stretch it ended; nothing when the run failed or a dump is incomplete, and then what
// the run said goes to standard error with the failure.
std::optional<std::vector<CountedStretch>> ReadStretches(const std::string& countFile, bool ended,
                                                         const std::string& output)
{
    std::vector<CountedStretch> stretches;
    const std::string trigger = "desc: Trigger: Client Request: ";
    for (int part = 1;; ++part) {
        const std::string file = countFile + "." + std::to_string(part);
        std::ifstream counts(file);
        if (!counts)
            break;
        CountedStretch stretch;
        bool named = false;
        bool totalled = false;
        for (std::string line; std::getline(counts, line);) {
            if (line.rfind(trigger, 0) == 0) {
                stretch.name = line.substr(trigger.size());
                named = true;
            } else if (line.rfind("totals: ", 0) == 0) {
                stretch.instructions = std::strtoull(line.c_str() + 8, nullptr, 10);
                totalled = true;
            }
        }
        counts.close();
        std::remove(file.c_str());
        if (named && totalled)
            stretches.push_back(stretch);
        else
            ended = false;
    }
    if (ended)
        return stretches;
    std::ifstream said(output);
    for (std::string line; std::getline(said, line);)
        std::fprintf(stderr, "%s\n", line.c_str());
    return std::nullopt;
}

}  // namespace
#endif

std::optional<std::uint64_t> CountInstructions(const std::string& program, const std::vector<std::string>& arguments)
{
#ifndef SUITE_HAVE_CALLGRIND
    // Without the client requests nothing would be collected.
    static_cast<void>(program);
    static_cast<void>(arguments);
    return std::nullopt;
#else
    return CountedRun(program, arguments,
                      [](const std::string& countFile, bool ended, const std::string&) -> std::optional<std::uint64_t> {
                          // The counts were zeroed where the stretch began and nothing is
                          // collected after it.
                          if (!ended)
                              return std::nullopt;
                          return ReadCount(countFile);
                      });
#endif
}

std::optional<std::vector<CountedStretch>> CountStretches(const std::string& program,
                                                         const std::vector<std::string>& arguments)
{
#ifndef SUITE_HAVE_CALLGRIND
    static_cast<void>(program);
    static_cast<void>(arguments);
    return std::nullopt;
#else
    return CountedRun(program, arguments, ReadStretches);
#endif
}

}  // namespace testsupport
