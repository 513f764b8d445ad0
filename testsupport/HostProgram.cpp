/*
 * Starts a program with fork and execv, and follows it until it is reaped. The constructor returns
 * once a pipe tells whether exec worked, and m_pid is positive just while there is a child left to
 * reap. The waiting methods poll through WaitUntil and may reap the child themselves; they then
 * leave its status in m_endedStatus, where End picks it up.
 */
#include "testsupport/HostProgram.h"

#include "platform/WindowLink.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// The child's side between fork and exec: only async-signal-safe calls. A failure is
// written to `report` as the errno before the child ends.
[[noreturn]] void RunChild(pid_t parent, const char* program, char* const* argv, const char* outputFile,
                           int report)
{
    int error = 0;
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        error = errno;
    // The parent may have died before the line above: then no signal comes.
    else if (getppid() != parent)
        _exit(127);
    if (error == 0 && outputFile != nullptr) {
        // The file's own descriptor closes at exec, while the copies dup2 makes on 1 and 2 do not
        // inherit that flag and stay open for the program.
        const int fd = open(outputFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0)
            error = errno;
    }
    if (error == 0) {
        execv(program, argv);
        error = errno;
    }
    [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
    _exit(127);
}

}  // namespace

HostProgram::HostProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& outputFile)
{
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not grow or change from here on.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return;
    // Taken before the fork, so the child can compare it with getppid and notice a parent that is
    // already gone.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        RunChild(parent, program.c_str(), argv.data(), outputFile.empty() ? nullptr : outputFile.c_str(), report[1]);
    // While the parent held this end open, the read below would never see the end of the pipe
    // after a successful exec.
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return;
    }
    // The pipe closes unread when exec succeeds; else it carries the child's errno.
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // The child is on its way to _exit, so it is reaped here and m_pid stays -1, which makes
    // Started false.
    if (got != 0) {
        waitpid(pid, nullptr, 0);
        return;
    }
    m_pid = pid;
}

HostProgram::~HostProgram()
{
    Kill();
}

bool WaitUntil(const std::function<bool()>& condition, int tries)
{
    for (int i = 0; i < tries; ++i) {
        if (condition())
            return true;
        // Also sleeps after the last failed look: 3 tries take about 150 ms. With 0 tries the
        // condition is not looked at.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool HostProgram::Reaped()
{
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, which differs from m_pid.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_pid = -1;
    m_endedStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool HostProgram::WaitForWindow(const std::string& className, int tries)
{
    bool found = false;
    WaitUntil(
        [&] {
            if (m_pid <= 0)
                return true;
            if (const platform::WindowHandle window = platform::FindWindow(className)) {
                // Just the window's existence matters, so the link is closed at once.
                platform::CloseWindowLink(window);
                found = true;
                return true;
            }
            // A program that has ended stops the wait with found still false.
            return Reaped();
        },
        tries);
    return found;
}

bool HostProgram::WaitForEnd(int tries)
{
    WaitUntil([this] { return m_pid <= 0 || Reaped(); }, tries);
    return m_pid <= 0;
}

int HostProgram::End(int signal)
{
    // Besides returning the kept status, this keeps -1 away from kill and waitpid, where it would
    // mean many processes or any child. The status is given once; a second End returns -1.
    if (m_pid <= 0) {
        const int ended = m_endedStatus;
        m_endedStatus = -1;
        return ended;
    }
    if (signal != 0)
        kill(m_pid, signal);
    int status = 0;
    pid_t ended;
    do
        ended = waitpid(m_pid, &status, 0);
    while (ended < 0 && errno == EINTR);
    m_pid = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HostProgram::Kill()
{
    End(SIGKILL);
}

}  // namespace testsupport
