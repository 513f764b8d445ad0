#pragma once

#include "platform/SharedMapping.h"

#include <cstddef>
#include <cstdint>

// What the two ends of the exchange channel agree on besides the parameter block: the
// registered message, its commands and answers, the topic, the view and the version.
namespace zubprotocol {

// The registered window message every command travels with.
constexpr char kMessageName[] = "MmfAppMessage";
// The topic the library attaches to, written NUL-terminated at offset 0 of the view.
constexpr char kTopicName[] = "vasko_zub";
// Topic names are read into this many bytes, their terminator included.
constexpr int kTopicNameBuffer = 100;
// The only server version a client accepts, and the one it announces on open.
constexpr std::int32_t kProtocolVersion = 18000;

// Commands of the message (its wParam).
enum Command { kAttach = 1, kDetach = 2, kRequest = 4 };

// Answers of the message: −1 for success, else one of the refusals.
enum Answer {
    kDone = -1,
    kBadCommand = 101,
    kNullMapping = 102,
    kMapFailed = 103,
    kNoTopic = 104,
    kUnknownConnection = 105,
    kNotHandled = 106,
    kAlreadyAttached = 108,
    kTopicBusy = 109,
};

// The view: 64 KB rounded up to the allocation granularity, which never changes while
// the process runs.
inline std::size_t ViewSize()
{
    static const std::size_t size = platform::RoundToGranularity(65536);
    return size;
}

// The largest reply block, so its size word and the block fit in the view.
constexpr int kReplyCapacity = 65532;

}  // namespace zubprotocol
