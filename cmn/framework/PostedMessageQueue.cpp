/*
 * Holds posted messages in order and asks the gated dispatch to deliver them later.
 */
#include "cmn/framework/PostedMessageQueue.h"

namespace framework {

PostedMessageQueue::PostedMessageQueue() : dispatch([this] { Dispatch(); }, [this] { return !queue.empty(); }) {}
PostedMessageQueue::~PostedMessageQueue() = default;

void PostedMessageQueue::Post(std::unique_ptr<Message> message)
{
    if (!message)
        return;
    queue.push_back(std::move(message));
    dispatch.Request();
}

void PostedMessageQueue::Dispatch()
{
    dispatch.Delivered();
    while (!queue.empty()) {
        std::unique_ptr<Message> next = std::move(queue.front());
        // Taken out before delivery, so a message that dispatches or posts again finds itself gone
        // from the queue.
        queue.pop_front();
        next->Deliver();
    }
}

}  // namespace framework
