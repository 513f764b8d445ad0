#pragma once

#include "platform/EventLoop.h"
#include "platform/SenderRoom.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The server end of window messages: a program's main window registered under its
// class name. Messages arrive on the thread of `loop` through its event loop and are
// answered one at a time, synchronously, in the order they come.
namespace platform {

class MessageWindow {
public:
    // At most this many senders are linked at once, and at most kMaxSendersPerPeer of
    // them from one process. A connection past a limit, or one that comes when the
    // process has no descriptor left, takes the place of a link as ChooseRoom tells, or is
    // turned away. So one process that floods the window with links pushes out only its
    // own, and a client that keeps speaking keeps its link.
    static constexpr std::size_t kMaxSenders = platform::kMaxSenders;
    static constexpr std::size_t kMaxSendersPerPeer = platform::kMaxSendersPerPeer;
    // Answers a sender has left unread are bounded by this much socket buffer: an answer
    // that cannot be sent at once drops the sender, which keeps one slow or stalled
    // client from holding up the thread that serves every other.
    static constexpr int kSendBufferBytes = 16384;
    // Messages one link may have answered in a row while other links wait their turn.
    static constexpr int kMessagesPerTurn = 8;

    // Answers a message. For a message that carried a mapping, lParam is this
    // process's handle of it (see SharedMapping.h), and the handler owns it.
    using Handler = std::function<std::intptr_t(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
    // Told when a sender's link closes, with the sender's id.
    using SenderGone = std::function<void(std::uint64_t sender)>;
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<std::uint64_t()>;
    // What the server knows of a sender's designs: whether it holds one open now, and
    // whether it ever opened one.
    struct DesignStanding {
        bool holds = false;
        bool opened = false;
    };
    using StandingOf = std::function<DesignStanding(std::uint64_t sender)>;

    // Only messages `mappingMessage` with wParam `mappingCommand` may carry a mapping;
    // any other message that brings one is dropped, its mapping closed.
    MessageWindow(EventLoop& loop, std::uint32_t mappingMessage, std::uintptr_t mappingCommand, Handler handler);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Starts listening as window class `className`; false when the runtime folder is
    // unusable or a live window of that class (in any letter case) exists. A stale
    // socket left by an ended program is replaced.
    bool Register(const std::string& className);
    void Unregister();
    void SetSenderGone(SenderGone onGone) { m_onGone = std::move(onGone); }
    // The clock that tells how long a sender has been quiet; the system's steady clock
    // unless set.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Tells the window which senders hold an open design: such a link is never the one
    // that goes to make room (see ChooseRoom). Without it no sender holds one.
    void SetDesignStanding(StandingOf standing) { m_standing = std::move(standing); }
    // Closes every sender's link, as if each sender had ended.
    void DropSenders();

    // The id of the sender whose message is being handled on this thread; 0 outside a
    // handler. Ids are never reused within a process.
    static std::uint64_t CurrentSender();

private:
    struct Sender {
        std::uint64_t id = 0;
        // The process at the other end.
        int peer = 0;
        // Whether a frame has come from it yet, and the count of frames received by the
        // window when its last one came.
        bool spoken = false;
        std::uint64_t lastFrame = 0;
        // The clock when its last frame came, or when it connected before one did.
        std::uint64_t lastHeard = 0;
    };

    void Accept();
    // At the descriptor limit: frees a descriptor, or takes the waiting connection in the
    // place of a link that goes for it, or turns it away, so the listening socket does
    // not stay ready for ever.
    void RefuseWaiting();
    bool DropSilentSender();
    // Makes room for a link from `peer` (`full` when no link may be added without
    // dropping one); false when no link may go for it.
    bool MakeRoomFor(int peer, bool full);
    // Takes the accepted link `fd` from `peer` into the table.
    void Link(int fd, int peer);
    std::uint64_t Now() const;
    // Serves the messages waiting on `fd`, at most kMessagesPerTurn in a row.
    void Receive(int fd);
    // Receives and answers one message; false when none was waiting or the link went.
    bool ReceiveOne(int fd);
    void Drop(int fd);
    void ResumeAccepting();

    EventLoop& m_loop;
    std::uint32_t m_mappingMessage;
    std::uintptr_t m_mappingCommand;
    Handler m_handler;
    SenderGone m_onGone;
    Clock m_clock;
    StandingOf m_standing;
    int m_listen = -1;
    // A descriptor held back so a connection can be taken and closed at the limit.
    int m_reserve = -1;
    bool m_acceptPaused = false;
    std::string m_path;
    std::map<int, Sender> m_senders;
    std::uint64_t m_frames = 0;
};

}  // namespace platform
