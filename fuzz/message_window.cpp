// Sends the input as frames to a message window over a real link, as a client of the
// exchange channel (or anything else on the machine) could: per frame a control byte
// (bits 0-2 how many descriptors ride along, bits 3-4 their kind, bit 5 a well-formed
// frame of the mapping command, bit 6 the link is made afresh first) and, unless
// well-formed, a length byte and that many bytes of frame. The window must answer or
// drop each link and keep no descriptor it was sent: after the input every descriptor
// the process had before is all it has.
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/PollLoop.h"
#include "platform/SharedMapping.h"
#include "platform/WindowSocket.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kMappingMessage = 0xC123;
constexpr std::uintptr_t kMappingCommand = 1;
constexpr std::size_t kViewSize = 65536;

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder) != nullptr)
            ++count;
        closedir(folder);
    }
    return count;
}

// A handler as the channel's server has one: it maps what it is handed and lets it go.
std::intptr_t Answer(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message == kMappingMessage && wParam == kMappingCommand) {
        const auto mapping = static_cast<platform::MappingHandle>(lParam);
        platform::UnmapViewOfFile(platform::MapViewOfFile(mapping, kViewSize), kViewSize);
        platform::CloseHandle(mapping);
        return -1;
    }
    return lParam;
}

struct Window {
    Window() : window(loop, kMappingMessage, kMappingCommand, Answer)
    {
        className = "Fuzz Window " + std::to_string(getpid());
        registered = window.Register(className);
        path = platform::WindowClassSocketPath(className);
    }
    void Settle()
    {
        for (int i = 0; i < 64 && loop.RunOnce(0); ++i) {
        }
    }
    platform::PollLoop loop;
    platform::MessageWindow window;
    std::string className;
    std::string path;
    bool registered = false;
};

// A descriptor of the chosen kind: a sealed mapping, one too small, a file, a pipe's end.
int Descriptor(int kind)
{
    switch (kind) {
    case 0:
        return static_cast<int>(platform::CreateFileMapping(kViewSize)) - 1;
    case 1:
        return static_cast<int>(platform::CreateFileMapping(16)) - 1;
    case 2:
        return open("/dev/null", O_RDONLY | O_CLOEXEC);
    default: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        close(ends[1]);
        return ends[0];
    }
    }
}

void SendFrame(int link, const unsigned char* frame, std::size_t size, int count, int kind)
{
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = Descriptor(kind);
        if (fd >= 0)
            fds.push_back(fd);
    }
    iovec io {const_cast<unsigned char*>(frame), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 8)] {};
    msghdr header {};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    if (!fds.empty()) {
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    }
    (void)sendmsg(link, &header, MSG_NOSIGNAL | MSG_DONTWAIT);
    for (const int fd : fds)
        close(fd);
}

void ReadAnswers(int link)
{
    unsigned char answer[platform::kAnswerFrameSize * 2];
    while (recv(link, answer, sizeof answer, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static Window* host = new Window;
    if (!host->registered)
        std::abort();
    const std::size_t before = OpenDescriptors();
    int link = -1;
    std::size_t at = 0;
    for (int frames = 0; at < size && frames < 64; ++frames) {
        const std::uint8_t control = data[at++];
        if (link < 0 || (control & 0x40)) {
            if (link >= 0)
                close(link);
            link = platform::ConnectSameUser(host->path);
            host->Settle();
        }
        unsigned char frame[64] {};
        std::size_t length = platform::kMessageFrameSize;
        if (control & 0x20) {
            platform::WriteLE32(frame, kMappingMessage);
            platform::WriteLE32(frame + 4, kMappingCommand);
        } else {
            length = at < size ? data[at++] % sizeof frame : 0;
            const std::size_t copied = std::min(length, size - at);
            std::memcpy(frame, data + at, copied);
            at += copied;
        }
        SendFrame(link, frame, length, control & 7, (control >> 3) & 3);
        host->Settle();
        ReadAnswers(link);
    }
    if (link >= 0)
        close(link);
    host->Settle();
    if (OpenDescriptors() != before)
        std::abort();
    return 0;
}
