#include "testhost/ZubTestTopic.h"

#include "Zub32/protocol/ZubChannel.h"
#include "testhost/ZubTestHost.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

ZubTestTopic::ZubTestTopic(ZubTestHost& host) : m_host(host)
{
    SetName(zubprotocol::kTopicName);
}

void ZubTestTopic::TakeTermination()
{
    if (m_host.m_terminate.exchange(false))
        SetTerminated(true);
}

bool ZubTestTopic::IsTerminated()
{
    TakeTermination();
    return ZubTopicObj::IsTerminated();
}

bool ZubTestTopic::HandleRequest(const char* function, const void* request, int requestSize, void* reply,
                                 int replyCapacity, int* replySize)
{
    TakeTermination();
    const ZubScriptedAnswer answer = m_host.Take(function, request, requestSize);
    switch (answer.kind) {
    case ZubScriptedAnswer::kRefuse:
        return false;
    case ZubScriptedAnswer::kKill:
        m_host.m_killPending = true;
        return false;
    case ZubScriptedAnswer::kEmptyReply:
        *replySize = 0;
        return true;
    case ZubScriptedAnswer::kRawReply:
        std::memcpy(reply, answer.raw.data(), std::min<std::size_t>(answer.raw.size(), static_cast<std::size_t>(replyCapacity)));
        *replySize = static_cast<int>(answer.rawSize);
        return true;
    case ZubScriptedAnswer::kReply:
        break;
    }
    return ZubTopicObj::HandleRequest(function, request, requestSize, reply, replyCapacity, replySize);
}

}  // namespace testsupport
