/*
 * Runs a callback whenever a watched descriptor becomes readable, through one QSocketNotifier per
 * descriptor that the map owns until Unwatch.
 */
#include "platform/QtEventLoop.h"

#include <QSocketNotifier>

namespace platform {

QtEventLoop::QtEventLoop() = default;
QtEventLoop::~QtEventLoop() = default;

void QtEventLoop::Watch(int fd, std::function<void()> onReadable)
{
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [callback = std::move(onReadable)] { callback(); });
    m_notifiers[fd] = std::move(notifier);
}

void QtEventLoop::Unwatch(int fd)
{
    const auto found = m_notifiers.find(fd);
    if (found == m_notifiers.end())
        return;
    // Unwatch may run inside this notifier's own signal: delete it once control returns.
    found->second->setEnabled(false);
    // Ownership leaves the map first, so erasing the entry does not delete the notifier; Qt
    // deletes it later from the event loop.
    found->second.release()->deleteLater();
    m_notifiers.erase(found);
}

}  // namespace platform
