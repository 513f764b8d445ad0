#pragma once

#include "cmn/core/MmfObj.h"

// The endpoint that serves exchange calls: unpacks the request block, runs the named
// function from the registry, and packs the reply with its status (parameter 53).
class ZubTopicObj : public MmfObj {
public:
    ~ZubTopicObj() override;

    bool HandleRequest(const char* function, const void* request, int requestSize, void* reply, int replyCapacity,
                       int* replySize) override;
    // Clears the terminated flag.
    void OnReattach() override;
    bool IsTerminated() override;

protected:
    // Ends the connection from this side: the next request answers 32102 and a new
    // client may take the topic over.
    void SetTerminated(bool terminated) { m_terminated = terminated; }

private:
    bool m_terminated = false;
};
