#pragma once

#include "platform/EventLoop.h"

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
    // them from one process. A connection past a limit takes the place of a link of the
    // process with the most links (its own process's, past the second limit): the one that
    // has waited longest without sending anything, else the one that spoke least recently.
    // So one process that floods the window with links pushes out only its own, and a
    // client that keeps speaking keeps its link.
    static constexpr std::size_t kMaxSenders = 32;
    static constexpr std::size_t kMaxSendersPerPeer = 16;
    // Answers a sender has left unread are bounded by this much socket buffer: an answer
    // that cannot be sent at once drops the sender, which keeps one slow or stalled
    // client from holding up the thread that serves every other.
    static constexpr int kSendBufferBytes = 16384;

    // Answers a message. For a message that carried a mapping, lParam is this
    // process's handle of it (see SharedMapping.h), and the handler owns it.
    using Handler = std::function<std::intptr_t(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
    // Told when a sender's link closes, with the sender's id.
    using SenderGone = std::function<void(std::uint64_t sender)>;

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
    };

    void Accept();
    // At the descriptor limit: frees a descriptor or turns the waiting connection away,
    // so the listening socket does not stay ready for ever.
    void RefuseWaiting();
    bool DropSilentSender();
    // Makes room for a link from `peer`; false when no link may go for it.
    bool MakeRoomFor(int peer);
    // Drops the link of `peer` (of any process when 0) that never spoke and came first,
    // else the one that spoke least recently; false when it has none.
    bool DropIdlestOf(int peer);
    void Receive(int fd);
    void Drop(int fd);
    void ResumeAccepting();

    EventLoop& m_loop;
    std::uint32_t m_mappingMessage;
    std::uintptr_t m_mappingCommand;
    Handler m_handler;
    SenderGone m_onGone;
    int m_listen = -1;
    // A descriptor held back so a connection can be taken and closed at the limit.
    int m_reserve = -1;
    bool m_acceptPaused = false;
    std::string m_path;
    std::map<int, Sender> m_senders;
    std::uint64_t m_frames = 0;
};

}  // namespace platform
