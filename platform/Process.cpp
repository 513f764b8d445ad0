/*
 * Starts child programs with posix_spawn and collects how they ended without blocking.
 * StartProgram puts each child on a shared list; ReapFinishedPrograms polls that list, drops the
 * children that have ended and then calls their callbacks. The timer given to SetReapTimer is
 * started after a successful start and stopped once a reap leaves the list empty. Nothing here
 * locks the list or the timer pointer, so these functions must run on one thread.
 */
#include "platform/Process.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace platform {
namespace {

struct StartedChild {
    pid_t pid;
    ProgramEnded ended;
};

std::vector<StartedChild>& StartedChildren()
{
    static std::vector<StartedChild> children;
    return children;
}

// Constant-initialised, so a timer object in another source file can register itself from its
// static constructor and not be overwritten later.
ReapTimer* g_reapTimer = nullptr;

// Exit code 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
int EndStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : 0;
}

int FromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return kStartFileNotFound;
    case ENOTDIR:
        return kStartPathNotFound;
    case EACCES:
    case EPERM:
        return kStartAccessDenied;
    case ENOMEM:
        return kStartOutOfMemory;
    case ENOEXEC:
        return kStartBadFormat;
    default:
        return kStartOutOfResources;
    }
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

void ReapFinishedPrograms()
{
    // The children are taken off the list before anyone is told: a told caller may start
    // programs or run a modal loop that reaps again.
    std::vector<std::pair<ProgramEnded, int>> told;
    std::vector<StartedChild>& children = StartedChildren();
    std::erase_if(children, [&told](StartedChild& child) {
        int waitStatus = 0;
        // WNOHANG answers 0 at once while the child still runs. Waiting by pid leaves children
        // started by other code alone.
        const pid_t reaped = waitpid(child.pid, &waitStatus, WNOHANG);
        if (reaped == 0)
            return false;
        // Reaped elsewhere (-1): nothing can be said of how it ended.
        if (reaped == child.pid && child.ended)
            told.emplace_back(std::move(child.ended), EndStatus(waitStatus));
        return true;
    });
    // Stopped before the callbacks run: one of them may start a program, and stopping afterwards
    // would halt the timer that start needs.
    if (children.empty() && g_reapTimer != nullptr)
        g_reapTimer->Stop();
    for (auto& [ended, status] : told)
        ended(status);
}

void SetReapTimer(ReapTimer* timer)
{
    g_reapTimer = timer;
}

std::size_t RunningPrograms()
{
    return StartedChildren().size();
}

int StartProgram(const std::vector<std::string>& argv, ProgramEnded ended)
{
    // Callbacks of earlier children may therefore run inside this call, before the new program
    // starts.
    ReapFinishedPrograms();
    if (argv.empty() || argv[0].empty())
        return kStartFileNotFound;
    const bool hasFolder = argv[0].find_first_of("\\/:") != std::string::npos;
    const std::string program = hasFolder ? ToPosixPath(argv[0]) : argv[0];
    if (program.empty())
        return kStartPathNotFound;
    std::vector<std::string> args = argv;
    args[0] = program;
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    // The argument array must end in a null pointer; its entries point into args, which must stay
    // unchanged until the spawn returns.
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int error = hasFolder ? posix_spawn(&pid, program.c_str(), nullptr, nullptr, pointers.data(), environ)
                                : posix_spawnp(&pid, program.c_str(), nullptr, nullptr, pointers.data(), environ);
    if (error != 0)
        return FromErrno(error);
    // Reached only after a successful spawn, so a failed start never calls the callback.
    StartedChildren().push_back({pid, std::move(ended)});
    if (g_reapTimer != nullptr)
        g_reapTimer->Start();
    return kStartOk;
}

}  // namespace platform
