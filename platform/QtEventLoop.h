#pragma once

#include "platform/EventLoop.h"

#include <map>
#include <memory>

class QSocketNotifier;

// The event loop of a GUI program: a Qt socket notifier per watched descriptor, so
// callbacks run in the Qt event loop of the thread that created this object.
namespace platform {

class QtEventLoop : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;
    void Watch(int fd, std::function<void()> onReadable) override;
    void Unwatch(int fd) override;

private:
    std::map<int, std::unique_ptr<QSocketNotifier>> m_notifiers;
};

}  // namespace platform
