#include "platform/PollLoop.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

void PollLoop::Retire(std::unique_ptr<std::function<void()>> callback)
{
    if (m_running > 0 && callback)
        m_retired.push_back(std::move(callback));
}

void PollLoop::Watch(int fd, std::function<void()> onReadable)
{
    std::unique_ptr<std::function<void()>>& slot = m_watched[fd];
    Retire(std::move(slot));
    slot = std::make_unique<std::function<void()>>(std::move(onReadable));
    m_pollListStale = true;
}

void PollLoop::Unwatch(int fd)
{
    const auto found = m_watched.find(fd);
    if (found == m_watched.end())
        return;
    Retire(std::move(found->second));
    m_watched.erase(found);
    m_pollListStale = true;
}

void PollLoop::RebuildPollList()
{
    m_pollList.clear();
    m_pollList.push_back({m_wakeRead, POLLIN, 0});
    for (const auto& [fd, callback] : m_watched)
        m_pollList.push_back({fd, POLLIN, 0});
    m_pollListStale = false;
}

bool PollLoop::RunOnce(int timeoutMs)
{
    if (m_pollListStale)
        RebuildPollList();
    if (poll(m_pollList.data(), m_pollList.size(), timeoutMs) <= 0)
        return false;
    // Callbacks may watch or unwatch descriptors; that marks the list stale but leaves
    // it as it is until the next round (a nested round may rebuild it: the bound is
    // read afresh and every descriptor is looked up again).
    bool ran = false;
    for (std::size_t i = 1; i < m_pollList.size(); ++i) {
        if (m_pollList[i].revents == 0)
            continue;
        // A callback may have unwatched this descriptor; look it up afresh.
        const auto found = m_watched.find(m_pollList[i].fd);
        if (found == m_watched.end())
            continue;
        std::function<void()>& callback = *found->second;
        struct Running {
            PollLoop& loop;
            explicit Running(PollLoop& l) : loop(l) { ++loop.m_running; }
            ~Running()
            {
                if (--loop.m_running == 0)
                    loop.m_retired.clear();
            }
        } running {*this};
        callback();
        ran = true;
    }
    if (m_pollList[0].revents != 0) {
        char drained[16];
        while (read(m_wakeRead, drained, sizeof drained) > 0) {
        }
    }
    return ran;
}

void PollLoop::Run()
{
    while (!m_quit.exchange(false))
        RunOnce(-1);
}

void PollLoop::Quit()
{
    m_quit = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &wake, 1);
}

}  // namespace platform
