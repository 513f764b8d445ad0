#include "platform/PollLoop.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace platform {

PollLoop::PollLoop()
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    }
}

PollLoop::~PollLoop()
{
    if (m_wakeRead >= 0)
        close(m_wakeRead);
    if (m_wakeWrite >= 0)
        close(m_wakeWrite);
}

void PollLoop::Watch(int fd, std::function<void()> onReadable)
{
    m_watched[fd] = std::move(onReadable);
}

void PollLoop::Unwatch(int fd)
{
    m_watched.erase(fd);
}

bool PollLoop::RunOnce(int timeoutMs)
{
    std::vector<pollfd> fds;
    fds.push_back({m_wakeRead, POLLIN, 0});
    for (const auto& [fd, callback] : m_watched)
        fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return false;
    bool ran = false;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0)
            continue;
        // A callback may unwatch this or another descriptor; look it up afresh.
        const auto found = m_watched.find(fds[i].fd);
        if (found == m_watched.end())
            continue;
        const std::function<void()> callback = found->second;
        callback();
        ran = true;
    }
    return ran;
}

void PollLoop::Run()
{
    while (!m_quit.exchange(false)) {
        RunOnce(-1);
        char drained[16];
        while (read(m_wakeRead, drained, sizeof drained) > 0) {
        }
    }
}

void PollLoop::Quit()
{
    m_quit = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &wake, 1);
}

}  // namespace platform
