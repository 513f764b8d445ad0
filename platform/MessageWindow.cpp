#include "platform/MessageWindow.h"

#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"
#include "platform/WindowSocket.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

thread_local std::uint64_t t_currentSender = 0;
std::atomic<std::uint64_t> g_nextSender {1};

bool SomeoneListens(const std::string& path)
{
    const int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const sockaddr_un address = SocketAddress(path);
    const bool live = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return live;
}

// Every descriptor a frame brought, in order.
std::vector<int> ReceivedDescriptors(msghdr& header)
{
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            fds.push_back(fd);
        }
    }
    return fds;
}

// The process at the other end of a link; 0 when the system cannot tell.
int PeerProcess(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 ? credentials.pid : 0;
}

}  // namespace

MessageWindow::MessageWindow(EventLoop& loop, std::uint32_t mappingMessage, std::uintptr_t mappingCommand,
                             Handler handler)
    : m_loop(loop), m_mappingMessage(mappingMessage), m_mappingCommand(mappingCommand), m_handler(std::move(handler))
{
}

MessageWindow::~MessageWindow()
{
    Unregister();
}

std::uint64_t MessageWindow::CurrentSender()
{
    return t_currentSender;
}

bool MessageWindow::Register(const std::string& className)
{
    Unregister();
    const std::string path = WindowClassSocketPath(className);
    if (path.empty())
        return false;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const sockaddr_un address = SocketAddress(path);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A socket nobody listens on is what an ended program leaves behind.
        if (errno != EADDRINUSE || SomeoneListens(path) || unlink(path.c_str()) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return false;
        }
    }
    if (listen(fd, 16) != 0) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    m_listen = fd;
    m_path = path;
    m_reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_loop.Watch(m_listen, [this] { Accept(); });
    return true;
}

void MessageWindow::Unregister()
{
    DropSenders();
    if (m_listen < 0)
        return;
    m_loop.Unwatch(m_listen);
    close(m_listen);
    unlink(m_path.c_str());
    m_listen = -1;
    m_path.clear();
    if (m_reserve >= 0)
        close(m_reserve);
    m_reserve = -1;
    m_acceptPaused = false;
}

void MessageWindow::DropSenders()
{
    while (!m_senders.empty())
        Drop(m_senders.begin()->first);
}

void MessageWindow::Accept()
{
    const int fd = AcceptSameUser(m_listen);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE)
            RefuseWaiting();
        return;
    }
    const int peer = PeerProcess(fd);
    if (!MakeRoomFor(peer, false)) {
        close(fd);
        return;
    }
    Link(fd, peer);
}

void MessageWindow::Link(int fd, int peer)
{
    // Answers go out without waiting, into a bounded buffer.
    const int bufferBytes = kSendBufferBytes;
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes) != 0) {
        close(fd);
        return;
    }
    m_senders[fd] = Sender {g_nextSender++, peer, false, 0, Now()};
    m_loop.Watch(fd, [this, fd] { Receive(fd); });
}

std::uint64_t MessageWindow::Now() const
{
    if (m_clock)
        return m_clock();
    // Read for every frame; the coarse clock's few milliseconds are far finer than the
    // quiet time that is measured with it, and it costs much less to read.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void MessageWindow::RefuseWaiting()
{
    if (DropSilentSender())
        return;
    // The reserve's descriptor takes the waiting connection in, so that it can be asked
    // who it is: a link that goes for it frees the descriptor the reserve takes back.
    if (m_reserve >= 0) {
        close(m_reserve);
        m_reserve = -1;
    }
    const int fd = AcceptSameUser(m_listen);
    const int peer = fd >= 0 ? PeerProcess(fd) : 0;
    const bool taken = fd >= 0 && MakeRoomFor(peer, true);
    if (fd >= 0 && !taken)
        close(fd);
    if (m_reserve < 0)
        m_reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (taken) {
        Link(fd, peer);
        return;
    }
    // Not even the reserve helped: stop listening until a sender goes.
    if (fd < 0 && m_reserve < 0) {
        m_loop.Unwatch(m_listen);
        m_acceptPaused = true;
    }
}

bool MessageWindow::MakeRoomFor(int peer, bool full)
{
    std::vector<SenderState> senders;
    senders.reserve(m_senders.size());
    for (const auto& [fd, sender] : m_senders) {
        const DesignStanding standing = m_standing ? m_standing(sender.id) : DesignStanding {};
        senders.push_back({fd, sender.peer, sender.id, sender.spoken, sender.lastFrame, sender.lastHeard,
                           standing.holds, standing.opened || standing.holds});
    }
    const RoomChoice choice = ChooseRoom(senders, peer, Now(), full);
    if (choice.kind == RoomChoice::kDrop)
        Drop(choice.link);
    return choice.kind != RoomChoice::kRefuse;
}

bool MessageWindow::DropSilentSender()
{
    auto oldest = m_senders.end();
    for (auto it = m_senders.begin(); it != m_senders.end(); ++it) {
        if (!it->second.spoken && (oldest == m_senders.end() || it->second.id < oldest->second.id))
            oldest = it;
    }
    if (oldest == m_senders.end())
        return false;
    Drop(oldest->first);
    return true;
}

void MessageWindow::ResumeAccepting()
{
    if (!m_acceptPaused || m_listen < 0)
        return;
    m_acceptPaused = false;
    if (m_reserve < 0)
        m_reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_loop.Watch(m_listen, [this] { Accept(); });
}

void MessageWindow::Drop(int fd)
{
    const auto found = m_senders.find(fd);
    if (found == m_senders.end())
        return;
    const std::uint64_t sender = found->second.id;
    m_senders.erase(found);
    m_loop.Unwatch(fd);
    close(fd);
    ResumeAccepting();
    if (m_onGone)
        m_onGone(sender);
}

void MessageWindow::Receive(int fd)
{
    // A client mostly sends its next message as soon as it has read the answer, often
    // before the loop would wait again: the link just answered is read once more without
    // waiting, which saves a wait for each message that is already there. The turn is
    // bounded, so a link that never pauses holds up the other links for a few messages
    // at most.
    for (int served = 0; served < kMessagesPerTurn && ReceiveOne(fd); ++served) {
    }
}

bool MessageWindow::ReceiveOne(int fd)
{
    unsigned char frame[kMessageFrameSize + 1];
    iovec io {frame, sizeof frame};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] {};
    msghdr header {};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    // A link's first frame brings its mapping: the reserve makes room to take it in, even
    // when other links hold every other descriptor the process may have.
    const auto link = m_senders.find(fd);
    const bool first = link != m_senders.end() && !link->second.spoken;
    if (first && m_reserve >= 0) {
        close(m_reserve);
        m_reserve = -1;
    }
    const ssize_t received = recvmsg(fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    const int receiveError = errno;
    if (first && m_reserve < 0)
        m_reserve = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (received < 0 && (receiveError == EAGAIN || receiveError == EINTR))
        return false;
    std::vector<int> descriptors = ReceivedDescriptors(header);
    const std::uint32_t message = received == kMessageFrameSize ? ReadLE32(frame) : 0;
    const std::uintptr_t wParam = received == kMessageFrameSize ? ReadLE32(frame + 4) : 0;
    const bool mayCarry = message == m_mappingMessage && wParam == m_mappingCommand;
    // A short, long or truncated frame, or descriptors the message may not carry:
    // the sender is not speaking the protocol.
    if (received != kMessageFrameSize || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0 ||
        descriptors.size() > 1 || (!descriptors.empty() && !mayCarry)) {
        for (const int passed : descriptors)
            close(passed);
        Drop(fd);
        return false;
    }
    std::intptr_t lParam = static_cast<std::intptr_t>(ReadLE64(frame + 8));
    if (mayCarry)
        lParam = descriptors.empty() ? 0 : static_cast<std::intptr_t>(MappingFromDescriptor(descriptors.front()));

    Sender& from = link != m_senders.end() ? link->second : m_senders[fd];
    from.spoken = true;
    from.lastFrame = ++m_frames;
    from.lastHeard = Now();
    const std::uint64_t sender = from.id;
    t_currentSender = sender;
    const std::intptr_t result = m_handler(message, wParam, lParam);
    t_currentSender = 0;
    // The handler may have dropped this sender; then nobody waits for the answer.
    const auto still = m_senders.find(fd);
    if (still == m_senders.end() || still->second.id != sender)
        return false;

    // A sender that follows the protocol has read every earlier answer, so its answer
    // always goes out at once; one that cannot has stopped reading and is dropped.
    unsigned char answer[kAnswerFrameSize];
    WriteLE64(answer, static_cast<std::uint64_t>(result));
    if (send(fd, answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof answer)) {
        Drop(fd);
        return false;
    }
    return true;
}

}  // namespace platform
