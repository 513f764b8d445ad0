#pragma once

#include "platform/EventLoop.h"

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
    void Accept();
    void Receive(int fd);
    void Drop(int fd);

    EventLoop& m_loop;
    std::uint32_t m_mappingMessage;
    std::uintptr_t m_mappingCommand;
    Handler m_handler;
    SenderGone m_onGone;
    int m_listen = -1;
    std::string m_path;
    std::map<int, std::uint64_t> m_senders;
};

}  // namespace platform
