#pragma once

#include <unistd.h>

namespace loadtest {

// Ends the test program when a test that talks to a host runs longer than `seconds`
// (a host that never answers), for the lifetime of the object: a test that returns early
// on a failure leaves no alarm behind to end a later test.
class ScopedAlarm {
public:
    explicit ScopedAlarm(unsigned seconds) { alarm(seconds); }
    ~ScopedAlarm() { alarm(0); }
    ScopedAlarm(const ScopedAlarm&) = delete;
    ScopedAlarm& operator=(const ScopedAlarm&) = delete;
};

}  // namespace loadtest
