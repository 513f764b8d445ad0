#include "cmn/framework/PostedMessageQueue.h"

#include "cmn/framework/WorkGate.h"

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
    if (!held)
        QueueDispatch();
}

void PostedMessageQueue::QueueDispatch()
{
    if (dispatchQueued || !QCoreApplication::instance())
        return;
    dispatchQueued = true;
    if (!target)
        target = std::make_unique<QObject>();
    // The target goes with the queue, and a pending call with it.
    QMetaObject::invokeMethod(target.get(), [this] { DispatchQueued(); }, Qt::QueuedConnection);
}

void PostedMessageQueue::DispatchQueued()
{
    dispatchQueued = false;
    // A message the event loop would deliver while long work runs waits until it has ended.
    if (!IsWorkRunning()) {
        Dispatch();
        return;
    }
    if (held)
        return;
    held = true;
    std::weak_ptr<bool> alive = life;
    AfterWork([this, alive] {
        if (alive.expired())
            return;
        held = false;
        if (!queue.empty())
            QueueDispatch();
    });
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
