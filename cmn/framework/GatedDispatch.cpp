/*
 * Runs a delivery callback from a queued Qt call, merging repeated requests into one. Request
 * posts Run, which delivers at once or, while work runs, waits behind AfterWork and then asks
 * again.
 */
#include "cmn/framework/GatedDispatch.h"

#include "cmn/framework/WorkGate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace framework {

GatedDispatch::GatedDispatch(std::function<void()> deliver_, std::function<bool()> waiting_)
    : deliver(std::move(deliver_)), waiting(std::move(waiting_))
{
}

GatedDispatch::~GatedDispatch() = default;

void GatedDispatch::Request()
{
    if (held || queued || !QCoreApplication::instance())
        return;
    queued = true;
    if (!target)
        target = std::make_unique<QObject>();
    // The target goes with its owner, and a pending call with it.
    QMetaObject::invokeMethod(target.get(), [this] { Run(); }, Qt::QueuedConnection);
}

void GatedDispatch::Run()
{
    // Cleared before delivering, so a request made inside deliver() queues a new call.
    queued = false;
    if (!IsWorkRunning()) {
        deliver();
        return;
    }
    if (held)
        return;
    held = true;
    // Lets the callback detect a destroyed owner before touching its members.
    std::weak_ptr<bool> alive = life;
    AfterWork([this, alive] {
        if (alive.expired())
            return;
        held = false;
        if (waiting())
            Request();
    });
}

}  // namespace framework
