#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/PollLoop.h"
#include "platform/QtEventLoop.h"
#include "platform/SharedMapping.h"
#include "platform/WindowLink.h"
#include "platform/WindowMessages.h"
#include "platform/WindowSocket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(WindowMessages, RegisteredIdsAreStableAndFoldCase)
{
    const std::uint32_t id = platform::RegisterWindowMessage("MmfAppMessage");
    EXPECT_GE(id, 0xC000u);
    EXPECT_LE(id, 0xFFFFu);
    EXPECT_EQ(platform::RegisterWindowMessage("mmfappmessage"), id);
    EXPECT_NE(platform::RegisterWindowMessage("RIVAVOZIVozezaDizidav"), id);
    platform::SetWindowMessageRegistrationFails(true);
    EXPECT_EQ(platform::RegisterWindowMessage("MmfAppMessage"), 0u);
    platform::SetWindowMessageRegistrationFails(false);
}

TEST(WindowSocket, ClassNamesAreFoldedAndEncoded)
{
    const std::string folder = platform::RuntimeFolder();
    struct Case {
        const char* className;
        const char* fileName;
    };
    const Case cases[] = {
        {"TIRVO PCB", "wnd-tirvo%20pcb"},
        {"Tirvo pcb", "wnd-tirvo%20pcb"},
        {"TIRVO Pember PCB:../../etc", "wnd-tirvo%20pember%20pcb%3A..%2F..%2Fetc"},
        {"..", "wnd-.."},
        {"a\xE9", "wnd-a%E9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WindowClassSocketPath(c.className), folder + "/" + c.fileName) << c.className;

    // A long qualifier is named by its hash, still inside the folder and still case-blind.
    const std::string longName = "TIRVO PCB:" + std::string(300, 'Q');
    const std::string path = platform::WindowClassSocketPath(longName);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(folder + "/wnd-%23", 0), 0u);
    EXPECT_LT(path.size(), sizeof(sockaddr_un {}.sun_path));
    EXPECT_EQ(platform::WindowClassSocketPath("tirvo pcb:" + std::string(300, 'q')), path);
    EXPECT_NE(platform::WindowClassSocketPath(longName + "x"), path);
    EXPECT_EQ(platform::WindowClassSocketPath(""), "");
}

// A window whose handler doubles lParam, served by a poll loop on its own thread.
struct DoublingWindow {
    DoublingWindow(const char* className)
    {
        thread = std::thread([this, className] {
            platform::MessageWindow window(loop, 0xC001, 1, [](std::uint32_t, std::uintptr_t, std::intptr_t lParam) {
                return lParam * 2;
            });
            registered = window.Register(className);
            ready = true;
            if (registered)
                loop.Run();
        });
        while (!ready)
            std::this_thread::yield();
    }
    ~DoublingWindow()
    {
        loop.Quit();
        thread.join();
    }
    platform::PollLoop loop;
    std::thread thread;
    std::atomic<bool> ready {false};
    bool registered = false;
};

TEST(WindowLink, MessagesAreAnsweredSynchronously)
{
    DoublingWindow host("Test Window");
    ASSERT_TRUE(host.registered);
    const platform::WindowHandle window = platform::FindWindow("TEST WINDOW");
    ASSERT_NE(window, 0u);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 21), 42);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, -3000000000LL), -6000000000LL);
    // A mapping may only ride with the command that expects one.
    const platform::MappingHandle mapping = platform::CreateFileMapping(4096);
    EXPECT_EQ(platform::SendMessageWithMapping(window, 0xC001, 2, mapping), 0);
    platform::CloseHandle(mapping);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 1), 0) << "the link was dropped";
    platform::CloseWindowLink(window);
    EXPECT_EQ(platform::SendMessage(window, 0xC001, 4, 1), 0);
    EXPECT_EQ(platform::FindWindow("No Such Window"), 0u);
}

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(WindowLink, FramesOutsideTheProtocolDropTheLinkAndCloseWhatTheyBrought)
{
    DoublingWindow host("Strict Window");
    ASSERT_TRUE(host.registered);
    const platform::MappingHandle mapping = platform::CreateFileMapping(65536);
    const int mappingFd = platform::MappingDescriptor(mapping);
    struct Case {
        const char* what;
        std::size_t size;
        int descriptors;
        std::uint32_t wParam;
    };
    const Case cases[] = {
        {"short frame", 5, 0, 4},
        {"long frame", platform::kMessageFrameSize + 1, 0, 4},
        {"two mappings", platform::kMessageFrameSize, 2, 1},
        {"a mapping with a command that takes none", platform::kMessageFrameSize, 1, 4},
    };
    for (const Case& c : cases) {
        const std::size_t before = OpenDescriptors();
        const int link = platform::ConnectSameUser(platform::WindowClassSocketPath("Strict Window"));
        ASSERT_GE(link, 0);
        unsigned char frame[platform::kMessageFrameSize + 1] {};
        platform::WriteLE32(frame, 0xC001);
        platform::WriteLE32(frame + 4, c.wParam);
        iovec io {frame, c.size};
        msghdr header {};
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)] {};
        if (c.descriptors > 0) {
            header.msg_control = control;
            header.msg_controllen = CMSG_SPACE(sizeof(int) * static_cast<std::size_t>(c.descriptors));
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int) * static_cast<std::size_t>(c.descriptors));
            for (int i = 0; i < c.descriptors; ++i)
                std::memcpy(CMSG_DATA(rights) + i * sizeof(int), &mappingFd, sizeof(int));
        }
        ASSERT_EQ(sendmsg(link, &header, MSG_NOSIGNAL), static_cast<ssize_t>(c.size)) << c.what;
        pollfd wait {link, POLLIN, 0};
        ASSERT_EQ(poll(&wait, 1, 10000), 1) << c.what;
        unsigned char answer[platform::kAnswerFrameSize];
        EXPECT_EQ(recv(link, answer, sizeof answer, 0), 0) << c.what << ": the link is dropped unanswered";
        close(link);
        EXPECT_EQ(OpenDescriptors(), before) << c.what << ": what the frame brought is closed";
    }
    platform::CloseHandle(mapping);
}

TEST(WindowLink, LiveClassIsNotTakenOverButAStaleOneIs)
{
    {
        DoublingWindow first("Busy Window");
        ASSERT_TRUE(first.registered);
        DoublingWindow second("busy window");
        EXPECT_FALSE(second.registered);
    }
    // A socket left behind by a program that ended.
    const std::string path = platform::WindowClassSocketPath("Busy Window");
    const int stale = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    EXPECT_EQ(platform::FindWindow("Busy Window"), 0u);
    DoublingWindow again("Busy Window");
    EXPECT_TRUE(again.registered);
}

TEST(WindowLink, QtEventLoopServesMessagesOnItsThread)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    platform::QtEventLoop loop;
    std::thread::id servedOn;
    platform::MessageWindow window(loop, 0xC001, 1, [&](std::uint32_t, std::uintptr_t, std::intptr_t lParam) {
        servedOn = std::this_thread::get_id();
        return lParam + 1;
    });
    ASSERT_TRUE(window.Register("Qt Window"));
    std::intptr_t answer = 0;
    std::thread client([&answer] {
        const platform::WindowHandle link = platform::FindWindow("Qt Window");
        answer = platform::SendMessage(link, 0xC001, 4, 9);
        platform::CloseWindowLink(link);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    client.join();
    EXPECT_EQ(answer, 10);
    EXPECT_EQ(servedOn, std::this_thread::get_id());
}

TEST(SharedMapping, SealedMappingsOnly)
{
    const platform::MappingHandle mapping = platform::CreateFileMapping(65536);
    ASSERT_NE(mapping, 0u);
    EXPECT_EQ(ftruncate(platform::MappingDescriptor(mapping), 4096), -1) << "sealed against shrinking";
    void* view = platform::MapViewOfFile(mapping, 65536);
    EXPECT_NE(view, nullptr);
    platform::UnmapViewOfFile(view, 65536);
    EXPECT_EQ(platform::MapViewOfFile(mapping, 65537), nullptr);
    const platform::MappingHandle copy = platform::MappingFromDescriptor(dup(platform::MappingDescriptor(mapping)));
    EXPECT_TRUE(platform::SameMapping(mapping, copy));
    const platform::MappingHandle other = platform::CreateFileMapping(65536);
    EXPECT_FALSE(platform::SameMapping(mapping, other));
    platform::CloseHandle(other);
    platform::CloseHandle(copy);
    platform::CloseHandle(mapping);
}

}  // namespace
