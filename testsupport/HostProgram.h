#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Looks whether `condition` holds, at most `tries` times 50 ms apart: true as soon as it
// does, false when it never did. What a test waits for from a program it started (a
// file, a window, an end) is looked for this way, never slept for.
bool WaitUntil(const std::function<bool()>& condition, int tries);

// A program a test starts as a process of its own, with an argument vector and never a
// shell. The child dies with the thread that started it (PR_SET_PDEATHSIG), so a test
// program that aborts or is killed leaves no child behind; an object that goes out of
// scope kills its child and reaps it.
class HostProgram {
public:
    // Starts `program` with `arguments` after its own path as argv[0]. With
    // `outputFile`, the child's standard output and error go to that file (created or
    // emptied, mode 0600); without, they are the test's.
    HostProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& outputFile = {});
    ~HostProgram();
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;

    // True once the program runs: the fork worked and the program was executed.
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Waits until a window of `className` answers, at most `tries` looks 50 ms apart;
    // false at once when the program has ended.
    bool WaitForWindow(const std::string& className, int tries = 400);

    // Waits until the program ends by itself, at most `tries` looks 50 ms apart; true when
    // it ended (End then gives its status).
    bool WaitForEnd(int tries);

    // Sends `signal` (0: none, only waits) and reaps the program: its exit status, or -1
    // when it was ended by a signal or never started. A program that ended by itself
    // while WaitForWindow looked gives its status here.
    int End(int signal = 0);
    // Ends the program with SIGKILL and reaps it.
    void Kill();

private:
    // Reaps the program when it has ended: true then, with its status kept for End.
    bool Reaped();

    pid_t m_pid = -1;
    // The status of a program WaitForWindow or WaitForEnd found ended, for End to give.
    int m_endedStatus = -1;
};

}  // namespace testsupport
