#include "cmn/framework/PostedMessageQueue.h"

#include <QCoreApplication>
#include <QObject>

namespace framework {

PostedMessageQueue::PostedMessageQueue() = default;
PostedMessageQueue::~PostedMessageQueue() = default;

void PostedMessageQueue::Post(std::unique_ptr<Message> message)
{
    if (!message)
        return;
    queue.push_back(std::move(message));
    if (dispatchQueued || !QCoreApplication::instance())
        return;
    dispatchQueued = true;
    if (!target)
        target = std::make_unique<QObject>();
    // The target goes with the queue, and a pending call with it.
    QMetaObject::invokeMethod(target.get(), [this] { Dispatch(); }, Qt::QueuedConnection);
}

void PostedMessageQueue::Dispatch()
{
    dispatchQueued = false;
    while (!queue.empty()) {
        std::unique_ptr<Message> next = std::move(queue.front());
        queue.pop_front();
        next->Deliver();
    }
}

}  // namespace framework
