#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which link of a message window makes room for a new connection. Kept apart from the
// sockets so that the rule can be followed with any processes and any clock.
namespace platform {

// At most this many senders are linked at once, and at most kMaxSendersPerPeer of them
// from one process.
inline constexpr std::size_t kMaxSenders = 32;
inline constexpr std::size_t kMaxSendersPerPeer = 16;
// A link heard from within this long is speaking: while every link that could make room
// is, a newcomer that would hold no more than they do is turned away instead.
inline constexpr std::uint64_t kQuietMillis = 60000;

// What the window knows of one linked sender.
struct SenderState {
    int link = -1;
    // The process at the other end.
    int peer = 0;
    // Larger for a later connection.
    std::uint64_t order = 0;
    // Whether a frame has come from it; the count of frames the window had received when
    // its last one came, and the clock (milliseconds) then.
    bool spoken = false;
    std::uint64_t lastFrame = 0;
    std::uint64_t lastHeard = 0;
    // Whether the sender holds an open design now, and whether it ever opened one on
    // this link.
    bool holdsDesign = false;
    bool openedDesign = false;
};

struct RoomChoice {
    enum Kind {
        kFits,    // the new link is taken as it is
        kDrop,    // `link` goes, then the new one is taken
        kRefuse,  // the new connection is turned away
    };
    Kind kind = kFits;
    int link = -1;
};

// How a connection from `peer` finds room among `senders` at `now`; `full` when none can
// be added without dropping one (the table's limit aside, as at the descriptor limit).
// A link that holds an open design never goes, however long it has been quiet: that is
// a client between its load and its save. Wherever a link must go, one that never opened
// a design goes before one that did.
//  - Past its process's limit, its own process's link goes: the one that never spoke
//    and came first, else the one that spoke least recently.
//  - Below the table's limit, and not full, it fits.
//  - A link that never spoke goes, the one that came first.
//  - A process that holds at least two links more than the newcomer's gives one up: of
//    the processes with the most links, the link that spoke least recently.
//  - Among equals, the link that spoke least recently goes when it has been quiet for
//    kQuietMillis; while every one of them is speaking, the newcomer is turned away. So
//    clients that keep speaking keep their links whatever their process ids, and the
//    client that came first is never pushed out by those that come after it.
RoomChoice ChooseRoom(const std::vector<SenderState>& senders, int peer, std::uint64_t now, bool full);

}  // namespace platform
