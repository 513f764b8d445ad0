#include "platform/SenderRoom.h"

#include <algorithm>
#include <map>

namespace platform {
namespace {

RoomChoice Drop(const SenderState& sender)
{
    return {RoomChoice::kDrop, sender.link};
}

// Whether a is idler than b: a link that never spoke before one that did, the earlier
// connection first among those; else the one that spoke less recently.
bool Idler(const SenderState& a, const SenderState& b)
{
    if (a.spoken != b.spoken)
        return !a.spoken;
    return a.spoken ? a.lastFrame < b.lastFrame : a.order < b.order;
}

template <typename Keep>
const SenderState* IdlestWhere(const std::vector<SenderState>& senders, Keep keep)
{
    const SenderState* idlest = nullptr;
    for (const SenderState& sender : senders) {
        if (keep(sender) && (idlest == nullptr || Idler(sender, *idlest)))
            idlest = &sender;
    }
    return idlest;
}

}  // namespace

RoomChoice ChooseRoom(const std::vector<SenderState>& senders, int peer, std::uint64_t now, bool full)
{
    std::map<int, std::size_t> links;
    for (const SenderState& sender : senders)
        ++links[sender.peer];
    const auto ownAt = links.find(peer);
    const std::size_t own = ownAt == links.end() ? 0 : ownAt->second;
    if (own >= kMaxSendersPerPeer) {
        const SenderState* idlest = IdlestWhere(senders, [peer](const SenderState& s) { return s.peer == peer; });
        return idlest ? Drop(*idlest) : RoomChoice {RoomChoice::kRefuse, -1};
    }
    if (!full && senders.size() < kMaxSenders)
        return {};
    if (const SenderState* silent = IdlestWhere(senders, [](const SenderState& s) { return !s.spoken; }))
        return Drop(*silent);

    std::size_t most = 0;
    for (const auto& [process, count] : links)
        most = std::max(most, count);
    const SenderState* idlest =
        IdlestWhere(senders, [&links, most](const SenderState& s) { return links.at(s.peer) == most; });
    if (idlest == nullptr)
        return {RoomChoice::kRefuse, -1};
    if (most >= own + 2 || now - std::min(now, idlest->lastHeard) >= kQuietMillis)
        return Drop(*idlest);
    return {RoomChoice::kRefuse, -1};
}

}  // namespace platform
