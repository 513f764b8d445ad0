#pragma once

#include "QEN/hostlink/HostLink.h"
#include "cmn/framework/CancelDlg.h"
#include "testhost/ZubTestHost.h"

#include <QTimer>

#include <chrono>
#include <memory>

namespace loadtest {

// Presses Cancel in the progress dialog of the load or the write once the paused host
// holds a request: a timer of the program's thread looks every few milliseconds, so it
// fires only while the program lets its window messages through, as it does while a
// request waits for the host. `pressed` then says when.
class CancelWhileHeld {
public:
    explicit CancelWhileHeld(testsupport::ZubTestHost& host) : timer(std::make_unique<QTimer>())
    {
        QObject::connect(timer.get(), &QTimer::timeout, [this, &host] {
            CancelDlg* dialog = hostlink::GetProgressDialog();
            if (host.HeldMessages() == 0 || dialog == nullptr || dialog->IsCancelled())
                return;
            pressed = std::chrono::steady_clock::now();
            ++presses;
            dialog->OnControl(2, 0, 0);
        });
        timer->start(5);
    }

    int presses = 0;
    std::chrono::steady_clock::time_point pressed {};

private:
    std::unique_ptr<QTimer> timer;
};

}  // namespace loadtest
