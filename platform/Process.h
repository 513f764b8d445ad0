#pragma once

#include <string>
#include <vector>

// Starting other programs: always with an argument vector, never through a shell, so
// no text of a file name can become a further argument or a command.
namespace platform {

// Result codes of the system's program start, as callers check them: above 31 the
// program started; otherwise why it did not.
enum StartResult : int {
    kStartOutOfResources = 0,
    kStartFileNotFound = 2,
    kStartPathNotFound = 3,
    kStartAccessDenied = 5,
    kStartOutOfMemory = 8,
    kStartBadFormat = 11,
    kStartOk = 33,
};

// Splits a command line into words at blanks; double quotes group a word with its
// blanks and are removed.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts argv[0] (a Windows-form path, or a bare name searched along PATH) with the
// arguments, without waiting for it. Finished children are reaped on later calls.
int StartProgram(const std::vector<std::string>& argv);

}  // namespace platform
