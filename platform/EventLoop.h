#pragma once

#include <functional>

// The event loop of a program's user-interface thread, as far as the exchange
// transport needs it: call back on that thread when a descriptor can be read.
// Every callback runs on the loop's own thread, never on a worker.
namespace platform {

class EventLoop {
public:
    virtual ~EventLoop() = default;
    virtual void Watch(int fd, std::function<void()> onReadable) = 0;
    virtual void Unwatch(int fd) = 0;
};

}  // namespace platform
