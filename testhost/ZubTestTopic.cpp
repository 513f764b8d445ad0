/*
 * Turns the answer the host picked into the reply a client sees. HandleRequest gets a reply from
 * Answer, then lets the host's filter rewrite it. Answer asks Take first: refusals, empty replies
 * and raw replies are settled at once, and the rest go through the base topic, after which
 * SpoilReply may damage the result.
 */
#include "testhost/ZubTestTopic.h"

#include "protocol/ParameterBlock.h"
#include "protocol/ZubChannel.h"
#include "protocol/ZubParameterId.h"
#include "testhost/ZubTestHost.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

ZubTestTopic::ZubTestTopic(ZubTestHost& host) : m_host(host)
{
    SetName(zubprotocol::kTopicName);
}

// Moves a Terminate call, which may come from another thread, into the topic's own state. The
// exchange clears the request as it takes it, so it is applied once.
void ZubTestTopic::TakeTermination()
{
    // Read before it is taken: a request mostly finds nothing to take.
    if (m_host.m_terminate.load(std::memory_order_relaxed) && m_host.m_terminate.exchange(false))
        SetTerminated(true);
}

bool ZubTestTopic::IsTerminated()
{
    TakeTermination();
    return ZubTopicObj::IsTerminated();
}

namespace {

// Rewrites a serialized reply: without its status, or with its first record (the first
// parameter other than the status) 4 bytes short. False when the reply cannot be read.
bool SpoilReply(ZubScriptedAnswer::Kind kind, void* reply, int replyCapacity, int* replySize)
{
    ParameterBlock original;
    if (!original.Deserialize(reply, *replySize))
        return false;
    ParameterBlock spoiled;
    bool cut = false;
    for (int i = 0; i < original.GetCount(); ++i) {
        const int id = original.GetItemIdAt(i);
        const int length = original.GetItemLengthAt(i);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(length, 0)));
        int readId = 0;
        if (length > 0)
            original.GetItemAt(i, &readId, bytes.data(), length);
        if (id == ParamStatus && kind == ZubScriptedAnswer::kNoStatus)
            continue;
        // Cuts the first record that is not the status and has at least 4 bytes: 12 bytes become
        // 8, while a 2-byte record is passed over and the next one tried.
        if (id != ParamStatus && kind == ZubScriptedAnswer::kShortRecord && !cut && bytes.size() >= 4) {
            bytes.resize(bytes.size() - 4);
            cut = true;
        }
        spoiled.AddItem(id, bytes.data(), static_cast<int>(bytes.size()));
    }
    *replySize = spoiled.GetSerializedSize();
    return spoiled.Serialize(reply, replyCapacity);
}

}  // namespace

bool ZubTestTopic::HandleRequest(const char* function, const void* request, int requestSize, void* reply,
                                 int replyCapacity, int* replySize)
{
    if (!Answer(function, request, requestSize, reply, replyCapacity, replySize))
        return false;
    if (!m_host.m_haveReplyFilter)
        return true;
    ZubTestHost::ReplyFilter filter;
    {
        // The filter is copied so that it runs without the lock and may itself call host methods
        // that take it. It may have been cleared since the flag was read, hence the second check.
        const std::lock_guard lock(m_host.m_lock);
        filter = m_host.m_replyFilter;
    }
    if (!filter)
        return true;
    const std::size_t capacity = static_cast<std::size_t>(std::max(replyCapacity, 0));
    std::string bytes(static_cast<const char*>(reply),
                      std::min(static_cast<std::size_t>(std::max(*replySize, 0)), capacity));
    std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    const std::string requestBytes(static_cast<const char*>(request), static_cast<std::size_t>(std::max(requestSize, 0)));
    filter(function, requestBytes, bytes, size);
    // Bytes and size are bounded separately, so a filter can make them disagree: growing a 40-byte
    // reply to 44 without touching the size writes 44 bytes and still announces 40.
    std::memcpy(reply, bytes.data(), std::min(bytes.size(), capacity));
    *replySize = static_cast<int>(std::min<std::size_t>(size, capacity));
    return true;
}

bool ZubTestTopic::Answer(const char* function, const void* request, int requestSize, void* reply, int replyCapacity,
                          int* replySize)
{
    TakeTermination();
    // Must come before the base topic is called, because Dispatch reads the choice Take leaves in
    // the host.
    const ZubScriptedAnswer::Kind kind = m_host.Take(function, request, requestSize);
    switch (kind) {
    case ZubScriptedAnswer::kRefuse:
        return false;
    case ZubScriptedAnswer::kKill:
        // Only marks the link; OnWindowMessage drops it once the manager has returned.
        m_host.m_killPending = true;
        return false;
    case ZubScriptedAnswer::kEmptyReply:
        *replySize = 0;
        return true;
    case ZubScriptedAnswer::kRawReply:
        std::memcpy(reply, m_host.m_answer.raw.data(),
                    std::min<std::size_t>(m_host.m_answer.raw.size(), static_cast<std::size_t>(replyCapacity)));
        *replySize = static_cast<int>(m_host.m_answer.rawSize);
        return true;
    case ZubScriptedAnswer::kNoStatus:
    case ZubScriptedAnswer::kShortRecord:
        // A request the base topic does not handle has no reply to spoil, so it is refused as it
        // stands.
        return ZubTopicObj::HandleRequest(function, request, requestSize, reply, replyCapacity, replySize) &&
               SpoilReply(kind, reply, replyCapacity, replySize);
    case ZubScriptedAnswer::kReply:
        break;
    }
    return ZubTopicObj::HandleRequest(function, request, requestSize, reply, replyCapacity, replySize);
}

}  // namespace testsupport
