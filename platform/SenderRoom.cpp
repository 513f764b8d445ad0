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
// connection first among those; else one that never opened a design before one that
// did; else the one that spoke less recently.
bool Idler(const SenderState& a, const SenderState& b)
{
    if (a.spoken != b.spoken)
        return !a.spoken;
    if (!a.spoken)
        return a.order < b.order;
    if (a.openedDesign != b.openedDesign)
        return !a.openedDesign;
    return a.lastFrame < b.lastFrame;
}

// The idlest link that `keep` takes and that may go at all.
template <typename Keep>
const SenderState* IdlestWhere(const std::vector<SenderState>& senders, Keep keep)
{
    const SenderState* idlest = nullptr;
    for (const SenderState& sender : senders) {
        if (!sender.holdsDesign && keep(sender) && (idlest == nullptr || Idler(sender, *idlest)))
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
    // Of the links that may go, those that never opened a design are tried first; a link
    // that did goes only when none of those may.
    const auto quiet = [now](const SenderState& s) { return now - std::min(now, s.lastHeard) >= kQuietMillis; };
    for (const bool opened : {false, true}) {
        const SenderState* idlest = IdlestWhere(senders, [&links, most, opened, &quiet, busiest = most >= own + 2](
                                                             const SenderState& s) {
            return s.openedDesign == opened && links.at(s.peer) == most && (busiest || quiet(s));
        });
        if (idlest != nullptr)
            return Drop(*idlest);
    }
    return {RoomChoice::kRefuse, -1};
}

}  // namespace platform
