#pragma once

#include "cmn/core/ZubTopicObj.h"

#include <functional>

namespace testsupport {

class ZubTestHost;

// The test host's topic "vasko_zub": records every request, then answers it from the
// host's script, with its faults.
class ZubTestTopic : public ZubTopicObj {
public:
    explicit ZubTestTopic(ZubTestHost& host);

    bool HandleRequest(const char* function, const void* request, int requestSize, void* reply, int replyCapacity,
                       int* replySize) override;
    bool IsTerminated() override;
    ZubTestHost& Host() { return m_host; }

private:
    // The reply of the script, an injection or the design, with its faults.
    bool Answer(const char* function, const void* request, int requestSize, void* reply, int replyCapacity,
                int* replySize);
    // Takes over a termination the host was asked for from another thread.
    void TakeTermination();

    ZubTestHost& m_host;
};

}  // namespace testsupport
