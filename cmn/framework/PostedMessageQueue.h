#pragma once

#include "cmn/framework/GatedDispatch.h"

#include <deque>
#include <memory>

namespace framework {

// The posted messages of a window that is not the main frame: each message is an object
// that owns its payload, delivered in order from the event loop after the poster's own
// handling returned. Messages still queued when the queue goes are dropped with their
// payloads. While long work runs the event loop delivers none: they wait until it has
// ended (WorkGate.h).
class PostedMessageQueue {
public:
    class Message {
    public:
        virtual ~Message() = default;
        virtual void Deliver() = 0;
    };

    PostedMessageQueue();
    ~PostedMessageQueue();
    PostedMessageQueue(const PostedMessageQueue&) = delete;
    PostedMessageQueue& operator=(const PostedMessageQueue&) = delete;

    void Post(std::unique_ptr<Message> message);
    // Delivers the queued messages now, also those posted while delivering.
    void Dispatch();
    int Count() const { return static_cast<int>(queue.size()); }

private:
    std::deque<std::unique_ptr<Message>> queue;
    GatedDispatch dispatch;
};

}  // namespace framework
