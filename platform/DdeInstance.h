#pragma once

#include "platform/EventLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Dynamic data exchange between the user's programs: services that partners connect
// to by service and topic, conversations over which a client starts and stops advise
// loops, pokes data and requests items. It runs over sockets in the per-user runtime
// folder, each end checked to be this user. Callbacks run on the thread that created the
// instance, from its event loop, or while that thread waits for a transaction's answer.
namespace platform {

enum class DdeEvent {
    Connect,         // a partner asks for a conversation on `topic` of `service`
    WildConnect,     // a partner asks without naming a topic
    ConnectConfirm,  // the conversation `conversation` has started
    AdviseStart,
    AdviseStop,
    AdviseRequest,   // an advise loop on `item` asks for the data to send it (the reply's)
    Request,
    Poke,
    AdviseData,
    Register,        // some program registered the service `service`
    Disconnect,      // the partner ended the conversation `conversation`
};

using DdeConversation = std::uint32_t;

struct DdeCall {
    explicit DdeCall(DdeEvent kind) : event(kind) {}

    DdeEvent event;
    DdeConversation conversation = 0;
    std::string service;
    std::string topic;
    std::string item;
    std::string data;
    // The partner is this very instance.
    bool sameInstance = false;
};

// A callback's answer: whether it accepted (connected, acknowledged, served), and the
// data of a request.
struct DdeReply {
    bool accepted = false;
    std::string data;
};

// The time the client transactions' time-outs run on. The steady clock is the real one;
// a test drives its own.
class DdeClock {
public:
    virtual ~DdeClock() = default;
    virtual std::chrono::milliseconds Now() = 0;
    // How long one wait for the partner may block in real time, at least 1 ms, with
    // `leftMs` (above 0) left of its time-out.
    virtual int WaitSlice(int leftMs) = 0;
};

// The real clock: a wait blocks for all that is left.
DdeClock& SteadyDdeClock();

class DdeInstance {
public:
    using Callback = std::function<DdeReply(const DdeCall&)>;
    // Every client transaction waits at most this long for the partner.
    static constexpr int kTimeoutMs = 1000;

    DdeInstance(EventLoop& loop, Callback callback, DdeClock& clock = SteadyDdeClock());
    ~DdeInstance();
    DdeInstance(const DdeInstance&) = delete;
    DdeInstance& operator=(const DdeInstance&) = delete;

    bool IsValid() const { return m_instanceSocket >= 0; }

    // Makes `service` visible to partners and tells every other instance of the user.
    bool RegisterService(const std::string& service);
    void UnregisterService(const std::string& service);

    // Starts a conversation with `service` on `topic` (an empty topic asks any topic);
    // 0 when no such service runs, it refuses, or it does not answer in time.
    DdeConversation Connect(const std::string& service, const std::string& topic);
    void Disconnect(DdeConversation conversation);

    // Client transactions on a conversation. True when the partner accepted: an advise
    // loop started or stopped, a poke acknowledged, a request answered (into *data).
    bool AdviseStart(DdeConversation conversation, const std::string& item);
    bool AdviseStop(DdeConversation conversation, const std::string& item);
    bool Poke(DdeConversation conversation, const std::string& item, const std::string& data);
    bool Request(DdeConversation conversation, const std::string& item, std::string* data);

    // Server side: sends `item`'s data to every partner with an advise loop on it in a
    // conversation on `topic`. The data for each conversation is the callback's reply to an
    // AdviseRequest; a refused request sends nothing. The partner receives AdviseData.
    // False when a conversation could not be sent to (it is ended).
    bool PostAdvise(const std::string& topic, const std::string& item);

private:
    struct Server;
    struct Client;
    using Deadline = std::chrono::milliseconds;

    bool Transact(DdeConversation conversation, std::uint8_t kind, const std::string& item, const std::string& data,
                  std::string* answer);
    bool AwaitAnswer(int fd, std::uint32_t sequence, Deadline deadline, bool* accepted, std::string* data);
    void Watch(int fd, std::function<void()> handler);
    void Unwatch(int fd);
    void OnInstanceSocket();
    void OnServiceSocket(const std::string& service, int listenFd);
    void OnServerFrame(int fd);
    void OnClientFrame(int fd);
    // Hands advise data that arrived on a client conversation to the callback; false
    // when the frame holds none.
    bool ReceiveAdvise(int fd, const unsigned char* bytes, std::size_t size);
    void CloseServer(int fd, bool tell);
    DdeReply Call(DdeCall call);

    // A connection to the service, waiting while it is too busy to take one; -1 when no
    // such service runs or the deadline passes.
    int ConnectToService(const std::string& service, Deadline deadline);

    EventLoop& m_loop;
    Callback m_callback;
    DdeClock& m_clock;
    std::string m_id;
    std::string m_instancePath;
    int m_instanceSocket = -1;
    std::map<std::string, std::pair<int, std::string>> m_services;  // service → listening fd, path
    std::map<int, std::unique_ptr<Server>> m_servers;               // by fd
    std::map<DdeConversation, std::unique_ptr<Client>> m_clients;
    std::map<int, std::function<void()>> m_handlers;
    std::uint32_t m_sequence = 0;
};

}  // namespace platform
