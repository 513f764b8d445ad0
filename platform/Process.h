#pragma once

#include <functional>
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

// Told, on the UI thread, that a started program has ended: its exit status (0 when it
// succeeded), or 128 plus the number of the signal that ended it.
using ProgramEnded = std::function<void(int status)>;

// Starts argv[0] (a Windows-form path, or a bare name searched along PATH) with the
// arguments, without waiting for it. Every started program is reaped once it ends, while
// the application's event loop runs; `ended`, when given, is then told how it ended.
int StartProgram(const std::vector<std::string>& argv, ProgramEnded ended = {});

// Reaps the started programs that have ended and tells their `ended`. The event loop does
// this by itself every kReapInterval milliseconds while programs run.
void ReapFinishedPrograms();
inline constexpr int kReapInterval = 100;
// How many started programs have not been reaped yet.
std::size_t RunningPrograms();

// The event loop's timer that calls ReapFinishedPrograms every kReapInterval milliseconds
// while started programs run. The toolkit's side of the platform provides it in every
// program that links the toolkit; a program without an event loop has none, and reaps
// whenever it starts another program.
class ReapTimer {
public:
    virtual ~ReapTimer() = default;
    // Starts the timer unless it runs, if the program has an event loop.
    virtual void Start() = 0;
    virtual void Stop() = 0;
};
// Sets the timer (nullptr: none); it stays owned by the caller.
void SetReapTimer(ReapTimer* timer);

}  // namespace platform
