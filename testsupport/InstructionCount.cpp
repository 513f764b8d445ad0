#include "testsupport/InstructionCount.h"

#include "testsupport/HostProgram.h"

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

}  // namespace

bool CountingRun()
{
#ifdef SUITE_HAVE_CALLGRIND
    return RUNNING_ON_VALGRIND != 0;
#else
    return false;
#endif
}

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

std::optional<std::uint64_t> CountInstructions(const std::string& program, const std::vector<std::string>& arguments)
{
#ifndef SUITE_HAVE_CALLGRIND
    static_cast<void>(program);
    static_cast<void>(arguments);
    return std::nullopt;
#else
    const std::string valgrind = FindValgrind();
    if (valgrind.empty())
        return std::nullopt;
    char folder[] = "/tmp/instructionsXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return std::nullopt;
    const std::string out = std::string(folder) + "/callgrind.out";
    std::vector<std::string> words = {"--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + out, program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    HostProgram run(valgrind, words, std::string(folder) + "/output");
    const bool ran = run.Started() && run.End() == 0;
    // The counts were zeroed where the stretch began and nothing is collected after it.
    std::optional<std::uint64_t> counted;
    std::ifstream dumps(out);
    for (std::string line; ran && std::getline(dumps, line);) {
        if (line.rfind("totals: ", 0) == 0)
            counted = std::strtoull(line.c_str() + 8, nullptr, 10);
    }
    std::remove(out.c_str());
    std::remove((std::string(folder) + "/output").c_str());
    rmdir(folder);
    return counted;
#endif
}

}  // namespace testsupport
