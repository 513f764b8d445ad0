#pragma once

#include "Zub32/ZubConnection.h"
#include "testsupport/TempDir.h"

#include <chrono>

namespace loadtest {

// A connection the exchange library opens for the lifetime of the object gives a request up
// after a second, not after its whole time-out: a test of a host that stops answering (paused
// until the test resumes it) waits that second, far above the milliseconds an answered
// request takes and far below the whole time-out.
class ShortExchangeTimeout {
public:
    static constexpr std::chrono::milliseconds kTimeout {1000};
    ShortExchangeTimeout() : variable(kZubTimeoutVariable, std::to_string(kTimeout.count())) {}

private:
    testsupport::EnvOverride variable;
};

}  // namespace loadtest
