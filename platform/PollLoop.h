#pragma once

#include "platform/EventLoop.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <vector>

// The event loop of a headless program: a poll over the watched descriptors.
namespace platform {

class PollLoop : public EventLoop {
public:
    PollLoop();
    ~PollLoop() override;
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    void Watch(int fd, std::function<void()> onReadable) override;
    void Unwatch(int fd) override;

    // Waits up to `timeoutMs` (−1: no limit) and runs the callbacks of every ready
    // descriptor; answers whether any ran.
    bool RunOnce(int timeoutMs);
    // Runs until Quit, which any thread (and a signal handler) may call.
    void Run();
    void Quit();

private:
    // The poll list is kept between rounds and rebuilt only after the watched set
    // changed, so a round costs no allocation.
    void RebuildPollList();

    // Keeps a callback that is unwatched or replaced while callbacks run (its own, or
    // one of an outer round's) until every running callback has returned.
    void Retire(std::unique_ptr<std::function<void()>> callback);

    std::map<int, std::unique_ptr<std::function<void()>>> m_watched;
    // How many callbacks are running (a callback may run a nested round), and the
    // callbacks retired meanwhile.
    int m_running = 0;
    std::vector<std::unique_ptr<std::function<void()>>> m_retired;
    std::vector<pollfd> m_pollList;
    bool m_pollListStale = true;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<bool> m_quit {false};
};

}  // namespace platform
