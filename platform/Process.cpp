#include "platform/Process.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {
namespace {

std::vector<pid_t>& StartedChildren()
{
    static std::vector<pid_t> children;
    return children;
}

void ReapFinishedChildren()
{
    std::vector<pid_t>& children = StartedChildren();
    std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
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

int StartProgram(const std::vector<std::string>& argv)
{
    ReapFinishedChildren();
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
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int error = hasFolder ? posix_spawn(&pid, program.c_str(), nullptr, nullptr, pointers.data(), environ)
                                : posix_spawnp(&pid, program.c_str(), nullptr, nullptr, pointers.data(), environ);
    if (error != 0)
        return FromErrno(error);
    StartedChildren().push_back(pid);
    return kStartOk;
}

}  // namespace platform
