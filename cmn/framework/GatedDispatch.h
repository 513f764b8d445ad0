#pragma once

#include <functional>
#include <memory>

class QObject;

namespace framework {

// Delivers what a queue of posted messages holds from a later turn of the event loop. While
// long work runs (WorkGate.h) the event loop delivers nothing: the delivery waits until the
// work has ended. A delivery asked for goes with its owner.
class GatedDispatch {
public:
    // `deliver` delivers all the queue holds; `waiting` says whether it holds anything.
    GatedDispatch(std::function<void()> deliver, std::function<bool()> waiting);
    ~GatedDispatch();
    GatedDispatch(const GatedDispatch&) = delete;
    GatedDispatch& operator=(const GatedDispatch&) = delete;

    // Asks for a delivery, unless one is asked for already or waits out the work.
    void Request();
    // The queue was delivered another way: the delivery asked for finds nothing to do.
    void Delivered() { queued = false; }

private:
    void Run();

    std::function<void()> deliver;
    std::function<bool()> waiting;
    std::unique_ptr<QObject> target;
    bool queued = false;
    bool held = false;
    // Whether the owner still lives when the work its delivery waited for ends.
    std::shared_ptr<bool> life = std::make_shared<bool>(true);
};

}  // namespace framework
