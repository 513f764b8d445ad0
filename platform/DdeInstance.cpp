/*
 * Carries DDE conversations between instances over local packet sockets, one frame a packet. An
 * instance listens on a socket of its own for notices and on one more for each service it
 * registers; accepted partners become servers keyed by descriptor, and its own connections become
 * clients keyed by conversation. Incoming frames turn into calls of the callback, whose reply goes
 * back as the answer. A transaction sends its frame and waits in AwaitAnswer, which meanwhile runs
 * the handlers of the thread's instances. Callbacks can therefore open or close conversations in
 * the middle of a wait, so entries are looked up again after them.
 */
#include "platform/DdeInstance.h"

#include "platform/AsciiCase.h"
#include "platform/DdeFrame.h"
#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/WindowSocket.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using namespace ddeframe;

constexpr char kServicePrefix[] = "dde-s-";
// RegisterService also finds the other instances by this prefix when it scans the runtime folder,
// so socket names and scan have to agree.
constexpr char kInstancePrefix[] = "dde-i-";

// Starts at 1 because 0 stands for no conversation. Both counters are atomic since instances may
// live on different threads.
std::atomic<std::uint32_t> g_nextConversation {1};
std::atomic<std::uint32_t> g_nextInstance {1};

// The instances of this thread: a thread waiting for an answer serves them all, so two
// partners on one thread can talk without either blocking the other. The list lives on
// the heap from its first instance to the removal of its last: an instance with static
// storage leaves it after the thread's own objects are destroyed, when a list object of
// the thread would be gone.
thread_local std::vector<DdeInstance*>* t_instances = nullptr;

// Answers a shared empty list when the thread has none, so callers can loop without a null check.
const std::vector<DdeInstance*>& ThreadInstances()
{
    static const std::vector<DdeInstance*> none;
    return t_instances ? *t_instances : none;
}

void AddThreadInstance(DdeInstance* instance)
{
    if (!t_instances)
        t_instances = new std::vector<DdeInstance*>;
    t_instances->push_back(instance);
}

// Also called for an instance that was never added because its socket could not be opened; then
// nothing is erased.
void RemoveThreadInstance(DdeInstance* instance)
{
    if (!t_instances)
        return;
    t_instances->erase(std::remove(t_instances->begin(), t_instances->end(), instance), t_instances->end());
    if (t_instances->empty()) {
        delete t_instances;
        t_instances = nullptr;
    }
}

// Builds a frame field by field in call order, which has to match the order the readers in
// DdeFrame.cpp take them. An advise stop for the item "ab" comes to 9 bytes: 1 for the kind, 4 for
// the sequence, 2 for the length and 2 for the text.
class FrameWriter {
public:
    FrameWriter(std::uint8_t kind, std::uint32_t sequence)
    {
        m_bytes.push_back(static_cast<char>(kind));
        Word(sequence);
    }
    FrameWriter& Text(const std::string& text)
    {
        // A text over 65535 bytes is cut, so that the 16-bit length always agrees with the bytes
        // that follow it.
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
        char bytes[2];
        WriteLE16(bytes, length);
        m_bytes.append(bytes, 2);
        m_bytes.append(text, 0, length);
        return *this;
    }
    FrameWriter& Data(const std::string& data)
    {
        Word(static_cast<std::uint32_t>(data.size()));
        m_bytes += data;
        return *this;
    }
    FrameWriter& Flag(bool flag)
    {
        m_bytes.push_back(flag ? 1 : 0);
        return *this;
    }
    bool SendTo(int fd, int flags = 0) const
    {
        // ReceiveFrame treats a larger packet as an error, so it is refused before it leaves.
        if (m_bytes.size() > kLargestFrame)
            return false;
        // MSG_NOSIGNAL makes a send to a partner that has gone fail here instead of raising
        // SIGPIPE, which would end the process by default.
        return send(fd, m_bytes.data(), m_bytes.size(), MSG_NOSIGNAL | flags) == static_cast<ssize_t>(m_bytes.size());
    }

private:
    void Word(std::uint32_t value)
    {
        char bytes[4];
        WriteLE32(bytes, value);
        m_bytes.append(bytes, 4);
    }
    std::string m_bytes;
};

// Receives one frame without blocking: its size, 0 at the end of the stream, −1 when
// nothing is there yet, −2 on an error or a frame too large.
ssize_t ReceiveFrame(int fd, std::vector<unsigned char>& buffer)
{
    // The one spare byte shows up a packet that is too large: the socket cuts a packet to the
    // buffer, so without it 70000 bytes would look like a full frame of 65536.
    buffer.resize(kLargestFrame + 1);
    const ssize_t received = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received < 0)
        return errno == EAGAIN || errno == EINTR ? -1 : -2;
    if (static_cast<std::size_t>(received) > kLargestFrame)
        return -2;
    return received;
}

// Listens at `path`, replacing a socket that nobody listens on any more.
int ListenAt(const std::string& path)
{
    if (path.empty())
        return -1;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const sockaddr_un address = SocketAddress(path);
    bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound && errno == EADDRINUSE) {
        // A socket file stays behind when its process ends without removing it, so an address in
        // use does not prove that somebody listens. If the probe connects, the listener is alive
        // and this call fails; otherwise the file is removed and bind is tried once more.
        const int probe = ConnectSameUser(path, DdeInstance::kTimeoutMs);
        if (probe >= 0) {
            close(probe);
        } else if (unlink(path.c_str()) == 0) {
            bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        }
    }
    if (!bound || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// A partner's conversation with one of this instance's services.
struct DdeInstance::Server {
    DdeConversation conversation = 0;  // 0 until the partner's connect is accepted
    std::string service;
    std::string topic;
    std::vector<std::string> advised;  // items of the partner's advise loops

    // Item names match without regard to ASCII case, so a loop started for "Price" is found by
    // "PRICE". Answers end() when there is no such loop.
    std::vector<std::string>::iterator FindAdvised(const std::string& item)
    {
        return std::find_if(advised.begin(), advised.end(),
                            [&item](const std::string& name) { return AsciiEqualNoCase(name, item); });
    }
};

// This instance's conversation with a partner's service.
struct DdeInstance::Client {
    int fd = -1;
    std::string service;
    std::string topic;
};

// The steady clock does not follow changes of the system time, so setting the clock neither
// shortens nor stretches a time-out.
DdeClock& SteadyDdeClock()
{
    class Steady : public DdeClock {
    public:
        std::chrono::milliseconds Now() override
        {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        }
        // Waits out all the time left in one go. A clock may answer less, because the waiting
        // loops work out the remaining time afresh after each wait.
        int WaitSlice(int leftMs) override { return leftMs; }
    };
    static Steady clock;
    return clock;
}

DdeInstance::DdeInstance(EventLoop& loop, Callback callback, DdeClock& clock)
    : m_loop(loop), m_callback(std::move(callback)), m_clock(clock)
{
    // The process id keeps instances of different processes apart and the counter those of one
    // process: the second instance of process 812 is "812-2". Partners compare this id to
    // recognise a connection from the same instance.
    m_id = std::to_string(getpid()) + "-" + std::to_string(g_nextInstance++);
    m_instancePath = RuntimeSocketPath(kInstancePrefix, m_id);
    m_instanceSocket = ListenAt(m_instancePath);
    // Without its socket the instance joins neither the event loop nor the thread's list, and the
    // destructor skips the socket's clean-up.
    if (m_instanceSocket < 0)
        return;
    Watch(m_instanceSocket, [this] { OnInstanceSocket(); });
    AddThreadInstance(this);
}

DdeInstance::~DdeInstance()
{
    // Done first, so that a wait further up the stack no longer runs handlers of this instance.
    RemoveThreadInstance(this);
    // Each call erases the entry it is given, so the loops take the first one until the map is
    // empty. No callback is made for conversations closed here.
    while (!m_clients.empty())
        Disconnect(m_clients.begin()->first);
    while (!m_servers.empty())
        CloseServer(m_servers.begin()->first, false);
    while (!m_services.empty())
        UnregisterService(m_services.begin()->first);
    if (m_instanceSocket >= 0) {
        Unwatch(m_instanceSocket);
        close(m_instanceSocket);
        unlink(m_instancePath.c_str());
    }
}

void DdeInstance::Watch(int fd, std::function<void()> handler)
{
    // Kept here as well as in the event loop, because AwaitAnswer polls the descriptors and runs
    // the handlers itself while the loop stands still.
    m_handlers[fd] = handler;
    m_loop.Watch(fd, std::move(handler));
}

void DdeInstance::Unwatch(int fd)
{
    // Unwatch comes before close: the system may give a closed descriptor's number out again at
    // once, and the old handler would then run for a different connection.
    m_handlers.erase(fd);
    m_loop.Unwatch(fd);
}

DdeReply DdeInstance::Call(DdeCall call)
{
    return m_callback ? m_callback(call) : DdeReply {};
}

bool DdeInstance::RegisterService(const std::string& service)
{
    if (!IsValid() || service.empty() || m_services.count(service) != 0)
        return false;
    const std::string path = RuntimeSocketPath(kServicePrefix, service);
    const int fd = ListenAt(path);
    // This also fails when another instance is already listening for the same service.
    if (fd < 0)
        return false;
    m_services[service] = {fd, path};
    Watch(fd, [this, service, fd] { OnServiceSocket(service, fd); });

    // Tell every other instance of this user, so partners waiting for this service connect.
    const std::string folder = RuntimeFolder();
    DIR* dir = opendir(folder.c_str());
    // The service is already registered and reachable; only the notices to other instances are
    // left out.
    if (dir == nullptr)
        return true;
    std::vector<std::string> others;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kInstancePrefix, 0) == 0 && folder + "/" + name != m_instancePath)
            others.push_back(folder + "/" + name);
    }
    // The names are collected first and the folder closed before connecting, which may take up to
    // the time-out for each instance.
    closedir(dir);
    for (const std::string& other : others) {
        const int notice = ConnectSameUser(other, kTimeoutMs);
        if (notice < 0)
            continue;
        // The sequence is 0 because a notice gets no answer. An instance that cannot be reached is
        // passed over and does not affect the result.
        FrameWriter(kRegister, 0).Text(service).SendTo(notice);
        close(notice);
    }
    return true;
}

void DdeInstance::UnregisterService(const std::string& service)
{
    const auto found = m_services.find(service);
    if (found == m_services.end())
        return;
    Unwatch(found->second.first);
    close(found->second.first);
    unlink(found->second.second.c_str());
    // Erased last, because the destructor passes the map's own key as `service`, and that string
    // goes away with the entry.
    m_services.erase(found);
}

DdeConversation DdeInstance::Connect(const std::string& service, const std::string& topic)
{
    if (!IsValid() || service.empty())
        return 0;
    // Taking the connection and answering it share one time-out, like any transaction: a
    // partner slow to take it leaves that much less time for its answer.
    const Deadline deadline = m_clock.Now() + std::chrono::milliseconds(kTimeoutMs);
    const int fd = ConnectToService(service, deadline);
    if (fd < 0)
        return 0;
    const std::uint32_t sequence = ++m_sequence;
    bool accepted = false;
    std::string unused;
    // Topic, service and instance id go in the order ReadServerFrame takes them. A failed send, a
    // time-out and a refusal all end the same way, with the descriptor closed and 0 answered.
    if (!FrameWriter(kConnect, sequence).Text(topic).Text(service).Text(m_id).SendTo(fd) ||
        !AwaitAnswer(fd, sequence, deadline, &accepted, &unused) || !accepted) {
        close(fd);
        return 0;
    }
    // Each side numbers the conversation for itself and the number is never sent, so the partner's
    // id for it is a different matter.
    const DdeConversation conversation = g_nextConversation++;
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->service = service;
    client->topic = topic;
    m_clients[conversation] = std::move(client);
    // Watched only after the partner has accepted; earlier, OnClientFrame could take the connect's
    // answer away from AwaitAnswer.
    Watch(fd, [this, fd] { OnClientFrame(fd); });
    return conversation;
}

void DdeInstance::Disconnect(DdeConversation conversation)
{
    const auto found = m_clients.find(conversation);
    if (found == m_clients.end())
        return;
    // The own callback is not told. The partner notices the end of the stream and gets its
    // Disconnect event from that.
    Unwatch(found->second->fd);
    close(found->second->fd);
    m_clients.erase(found);
}

bool DdeInstance::AdviseStart(DdeConversation conversation, const std::string& item)
{
    return Transact(conversation, kAdviseStart, item, {}, nullptr);
}

bool DdeInstance::AdviseStop(DdeConversation conversation, const std::string& item)
{
    return Transact(conversation, kAdviseStop, item, {}, nullptr);
}

bool DdeInstance::Poke(DdeConversation conversation, const std::string& item, const std::string& data)
{
    return Transact(conversation, kPoke, item, data, nullptr);
}

// `data` is written only when the partner accepts the request; on a refusal or time-out it keeps
// its old content.
bool DdeInstance::Request(DdeConversation conversation, const std::string& item, std::string* data)
{
    return Transact(conversation, kRequest, item, {}, data);
}

bool DdeInstance::PostAdvise(const std::string& topic, const std::string& item)
{
    // The advised partners are noted before any callback runs, as a callback may add or remove
    // servers and upset a loop over m_servers.
    std::vector<std::pair<int, DdeConversation>> advising;
    for (auto& [fd, server] : m_servers) {
        if (server->conversation != 0 && AsciiEqualNoCase(server->topic, topic) &&
            server->FindAdvised(item) != server->advised.end())
            advising.emplace_back(fd, server->conversation);
    }
    bool sent = true;
    for (const auto& [fd, conversation] : advising) {
        // The callback may end conversations: look each one up afresh.
        auto found = m_servers.find(fd);
        // The descriptor alone is not enough: after a close its number may belong to a new
        // partner, whose conversation id differs.
        if (found == m_servers.end() || found->second->conversation != conversation)
            continue;
        DdeCall call {DdeEvent::AdviseRequest};
        call.conversation = conversation;
        call.service = found->second->service;
        call.topic = found->second->topic;
        call.item = *found->second->FindAdvised(item);
        const DdeReply reply = Call(call);
        found = m_servers.find(fd);
        // A callback that declines to supply data only skips this partner and does not count as a
        // failed send.
        if (!reply.accepted || found == m_servers.end() || found->second->conversation != conversation)
            continue;
        // Nobody waits for a partner that has stopped taking its data: its conversation ends.
        if (!FrameWriter(kAdviseData, 0).Text(call.item).Data(reply.data).SendTo(fd, MSG_DONTWAIT)) {
            // The remaining partners still get their data; the result only tells that at least one
            // send failed.
            sent = false;
            CloseServer(fd, true);
        }
    }
    return sent;
}

bool DdeInstance::Transact(DdeConversation conversation, std::uint8_t kind, const std::string& item,
                           const std::string& data, std::string* answer)
{
    const auto found = m_clients.find(conversation);
    if (found == m_clients.end())
        return false;
    // Copied out because handlers that run during the wait may disconnect this client and leave
    // `found` dangling.
    const int fd = found->second->fd;
    const std::uint32_t sequence = ++m_sequence;
    FrameWriter frame(kind, sequence);
    frame.Text(item);
    if (kind == kPoke)
        frame.Data(data);
    if (!frame.SendTo(fd))
        return false;
    bool accepted = false;
    std::string received;
    // A time-out leaves the conversation open. The next transaction has a new sequence, so an
    // answer that still arrives for this one cannot be mistaken for its own.
    if (!AwaitAnswer(fd, sequence, m_clock.Now() + std::chrono::milliseconds(kTimeoutMs), &accepted, &received) ||
        !accepted)
        return false;
    if (answer)
        *answer = std::move(received);
    return true;
}

int DdeInstance::ConnectToService(const std::string& service, Deadline deadline)
{
    const std::string path = RuntimeSocketPath(kServicePrefix, service);
    for (;;) {
        const auto left = (deadline - m_clock.Now()).count();
        if (left <= 0)
            return -1;
        // Cleared so that an EAGAIN left by some earlier call is not read as a busy listener if
        // the connect fails without setting errno.
        errno = 0;
        const int fd = ConnectSameUser(path, m_clock.WaitSlice(static_cast<int>(left)));
        // Only a listener too busy to take the connection is worth waiting for.
        if (fd >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return fd;
    }
}

// Waits for the answer with this sequence until the deadline, serving the thread's other
// descriptors meanwhile. The deadline is a fixed point in time, so frames that arrive in between
// do not extend the wait.
bool DdeInstance::AwaitAnswer(int fd, std::uint32_t sequence, Deadline deadline, bool* accepted, std::string* data)
{
    std::vector<unsigned char> buffer;
    for (;;) {
        const auto left = (deadline - m_clock.Now()).count();
        if (left <= 0)
            return false;
        // The awaited descriptor first, then every other descriptor of this thread's instances.
        std::vector<pollfd> fds {{fd, POLLIN, 0}};
        // Runs parallel to `fds`; the first entry is null because the awaited descriptor is
        // handled separately and the loop over owners begins at 1.
        std::vector<DdeInstance*> owners {nullptr};
        for (DdeInstance* instance : ThreadInstances()) {
            for (const auto& [watched, handler] : instance->m_handlers) {
                // An open client conversation is in the handler map too, and its OnClientFrame
                // would take the answer and drop it.
                if (watched == fd)
                    continue;
                fds.push_back({watched, POLLIN, 0});
                owners.push_back(instance);
            }
        }
        // Time-outs and interrupted polls both go round again, where the deadline decides whether
        // to go on.
        if (poll(fds.data(), fds.size(), m_clock.WaitSlice(static_cast<int>(left))) <= 0)
            continue;
        if (fds[0].revents != 0) {
            const ssize_t size = ReceiveFrame(fd, buffer);
            // Only the wait ends here. The end of the stream stays readable, so the watched
            // handler of an open conversation meets it later and reports the disconnect.
            if (size == 0 || size == -2)
                return false;
            // A size of −1 becomes 0 bytes, which ReadAdviseData refuses, so a false wake-up
            // simply leads to another wait.
            const std::size_t received = static_cast<std::size_t>(std::max<ssize_t>(size, 0));
            Frame answer;
            // A late answer to an earlier transaction that timed out is dropped.
            if (size > 0 && ReadAnswer(buffer.data(), received, &answer) && answer.sequence == sequence) {
                *accepted = answer.accepted;
                *data = std::move(answer.data);
                return true;
            }
            // Advise data the partner sent before its answer; the callback may end the conversation.
            if (ReceiveAdvise(fd, buffer.data(), received) && m_handlers.count(fd) == 0)
                return false;
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            // A handler may have closed this or other descriptors: look each one up afresh.
            const std::vector<DdeInstance*>& instances = ThreadInstances();
            if (std::find(instances.begin(), instances.end(), owners[i]) == instances.end())
                continue;
            const auto handler = owners[i]->m_handlers.find(fds[i].fd);
            if (handler == owners[i]->m_handlers.end())
                continue;
            // Runs a copy, since a handler may unwatch its own descriptor and so destroy the
            // function stored in the map while it is running.
            const std::function<void()> run = handler->second;
            run();
        }
    }
}

void DdeInstance::OnInstanceSocket()
{
    const int fd = AcceptSameUser(m_instanceSocket);
    if (fd < 0)
        return;
    // A notice connection carries one frame, then the sender closes it.
    Watch(fd, [this, fd] {
        std::vector<unsigned char> buffer;
        const ssize_t size = ReceiveFrame(fd, buffer);
        if (size == -1)
            return;
        // Closed before the callback, which may start a transaction of its own; its wait would
        // otherwise poll this descriptor as well.
        Unwatch(fd);
        close(fd);
        Frame notice;
        if (size > 0 && ReadRegister(buffer.data(), static_cast<std::size_t>(size), &notice)) {
            DdeCall call {DdeEvent::Register};
            call.service = std::move(notice.service);
            Call(call);
        }
    });
}

void DdeInstance::OnServiceSocket(const std::string& service, int listenFd)
{
    const int fd = AcceptSameUser(listenFd);
    if (fd < 0)
        return;
    auto server = std::make_unique<Server>();
    // The service comes from the listening socket the partner reached, and the name in its connect
    // frame is not used. The conversation stays 0 until OnServerFrame accepts the connect.
    server->service = service;
    m_servers[fd] = std::move(server);
    Watch(fd, [this, fd] { OnServerFrame(fd); });
}

void DdeInstance::CloseServer(int fd, bool tell)
{
    const auto found = m_servers.find(fd);
    if (found == m_servers.end())
        return;
    // Read before the entry is erased. The callback comes last, so a call to CloseServer from
    // within it finds nothing left to close.
    const DdeConversation conversation = found->second->conversation;
    Unwatch(fd);
    close(fd);
    m_servers.erase(found);
    // A partner whose connect was never accepted has no id the callback would know, so it goes
    // without an event.
    if (tell && conversation != 0) {
        DdeCall call {DdeEvent::Disconnect};
        call.conversation = conversation;
        Call(call);
    }
}

void DdeInstance::OnServerFrame(int fd)
{
    std::vector<unsigned char> buffer;
    const ssize_t size = ReceiveFrame(fd, buffer);
    if (size == -1)
        return;
    const auto found = m_servers.find(fd);
    Frame frame;
    // End of stream, receive errors and frames that do not suit the state of the conversation all
    // close it.
    if (size <= 0 || found == m_servers.end() ||
        !ReadServerFrame(buffer.data(), static_cast<std::size_t>(size), found->second->conversation != 0, &frame)) {
        CloseServer(fd, true);
        return;
    }
    Server& server = *found->second;
    const std::uint32_t sequence = frame.sequence;
    DdeCall call {DdeEvent::Connect};
    call.conversation = server.conversation;
    call.service = server.service;
    call.topic = server.topic;
    if (server.conversation == 0) {
        call.topic = std::move(frame.topic);
        // An empty topic asks for whatever topic the service offers, which the callback sees as a
        // separate event.
        call.event = call.topic.empty() ? DdeEvent::WildConnect : DdeEvent::Connect;
        call.sameInstance = frame.partner == m_id;
    } else {
        constexpr std::pair<std::uint8_t, DdeEvent> kEvents[] = {
            {kAdviseStart, DdeEvent::AdviseStart}, {kAdviseStop, DdeEvent::AdviseStop},
            {kPoke, DdeEvent::Poke}, {kRequest, DdeEvent::Request}};
        const auto* event = std::find_if(std::begin(kEvents), std::end(kEvents),
                                         [&frame](const auto& entry) { return entry.first == frame.kind; });
        // Used without a check for the end, because ReadServerFrame lets only these four kinds
        // through in an open conversation. A kind added there needs an entry in the table as well.
        call.event = event->second;
        call.item = std::move(frame.item);
        call.data = std::move(frame.data);
    }
    const DdeReply reply = Call(call);
    // The callback may have ended the conversation itself.
    if (m_servers.count(fd) == 0)
        return;
    // Refusals are answered too, as the partner would otherwise wait until its time-out.
    const bool sent = FrameWriter(kAnswer, sequence).Flag(reply.accepted).Data(reply.data).SendTo(fd);
    if (server.conversation != 0) {
        // An advise loop lasts from its accepted start to its stop, whatever the stop's answer.
        const auto advised = server.FindAdvised(call.item);
        if (call.event == DdeEvent::AdviseStart && reply.accepted && advised == server.advised.end())
            server.advised.push_back(call.item);
        else if (call.event == DdeEvent::AdviseStop && advised != server.advised.end())
            server.advised.erase(advised);
        if (!sent)
            CloseServer(fd, true);
        return;
    }
    if (!reply.accepted || !sent) {
        CloseServer(fd, false);
        return;
    }
    // The id is set only once the acceptance has been sent, so PostAdvise, which skips id 0,
    // cannot send data ahead of the answer.
    server.conversation = g_nextConversation++;
    server.topic = call.topic;
    DdeCall confirm {DdeEvent::ConnectConfirm};
    confirm.conversation = server.conversation;
    confirm.service = server.service;
    confirm.topic = server.topic;
    confirm.sameInstance = call.sameInstance;
    // Nothing may use `server` after this call, as the callback is free to end the conversation.
    Call(confirm);
}

void DdeInstance::OnClientFrame(int fd)
{
    std::vector<unsigned char> buffer;
    const ssize_t size = ReceiveFrame(fd, buffer);
    // Another frame is a late answer: its transaction has given up.
    if (size > 0)
        ReceiveAdvise(fd, buffer.data(), static_cast<std::size_t>(size));
    if (size > 0 || size == -1)
        return;
    // Clients are keyed by conversation, so the descriptor has to be searched for. Only an ended
    // stream or a receive error gets this far.
    const auto found = std::find_if(m_clients.begin(), m_clients.end(),
                                    [fd](const auto& entry) { return entry.second->fd == fd; });
    if (found == m_clients.end())
        return;
    const DdeConversation conversation = found->first;
    // Disconnected before the callback runs, so it already finds the conversation closed and may
    // connect again.
    Disconnect(conversation);
    DdeCall call {DdeEvent::Disconnect};
    call.conversation = conversation;
    Call(call);
}

// Answers true only if the bytes are advise data for an open client conversation and the callback
// has been called. AwaitAnswer relies on this to tell such data from late answers.
bool DdeInstance::ReceiveAdvise(int fd, const unsigned char* bytes, std::size_t size)
{
    Frame frame;
    if (!ReadAdviseData(bytes, size, &frame))
        return false;
    DdeCall call {DdeEvent::AdviseData};
    call.item = std::move(frame.item);
    call.data = std::move(frame.data);
    const auto found = std::find_if(m_clients.begin(), m_clients.end(),
                                    [fd](const auto& entry) { return entry.second->fd == fd; });
    if (found == m_clients.end())
        return false;
    call.conversation = found->first;
    // Names are copied into the call, so they stay valid if the callback disconnects the client.
    call.service = found->second->service;
    call.topic = found->second->topic;
    Call(call);
    return true;
}

}  // namespace platform
