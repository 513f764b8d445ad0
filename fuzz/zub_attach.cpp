// Opens and closes exchange connections against a host window whose answers come from the
// input: the connection id it writes at attach, the attach answer, and the open request's
// status and server version. Per step a control byte: bit 0 open or close, bits 1-3 the
// caller's record (of six); an open then reads a four-byte id, an attach byte (mostly
// success, else a refusal), a status byte and a version byte. Every record the library
// says is open must hold a connection of its own, whatever ids the host hands out: it
// stays in the table until it is closed, and closing one leaves the others open.
#include "Zub32/Zub32.h"
#include "Zub32/ZubConnection.h"
#include "protocol/ZubChannel.h"
#include "protocol/ZubStatus.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/PollLoop.h"
#include "platform/SharedMapping.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

// What the host answers the next attach and requests with.
struct Script {
    std::atomic<std::uint32_t> id {1};
    std::atomic<std::intptr_t> attachAnswer {-1};
    std::atomic<std::int32_t> status {0};
    std::atomic<std::int32_t> version {18000};
};

class Host {
public:
    Host()
    {
        m_thread = std::thread([this] {
            platform::MessageWindow window(m_loop, platform::RegisterWindowMessage(zubprotocol::kMessageName),
                                           zubprotocol::kAttach,
                                           [this](std::uint32_t, std::uintptr_t wParam, std::intptr_t lParam) {
                                               return Answer(wParam, lParam);
                                           });
            window.SetSenderGone([this](std::uint64_t sender) { Forget(sender); });
            m_registered = window.Register("TIRVO PCB");
            m_ready = true;
            if (m_registered)
                m_loop.Run();
        });
        while (!m_ready)
            std::this_thread::yield();
    }
    bool Registered() const { return m_registered; }
    Script script;

private:
    std::intptr_t Answer(std::uintptr_t wParam, std::intptr_t lParam)
    {
        const std::uint64_t sender = platform::MessageWindow::CurrentSender();
        if (wParam == zubprotocol::kAttach) {
            const auto mapping = static_cast<platform::MappingHandle>(lParam);
            const std::intptr_t answer = script.attachAnswer;
            auto* view = static_cast<unsigned char*>(platform::MapViewOfFile(mapping, zubprotocol::ViewSize()));
            platform::CloseHandle(mapping);
            if (view == nullptr)
                return 103;
            if (answer != zubprotocol::kDone) {
                platform::UnmapViewOfFile(view, zubprotocol::ViewSize());
                return answer;
            }
            Forget(sender);
            m_views[sender] = view;
            platform::WriteLE32(view, script.id);
            return answer;
        }
        if (wParam == zubprotocol::kDetach) {
            Forget(sender);
            return zubprotocol::kDone;
        }
        const auto found = m_views.find(sender);
        if (found == m_views.end())
            return 0;
        // The reply block: the status, and the server version unless it is 0.
        unsigned char* view = found->second;
        const std::int32_t version = script.version;
        const std::uint32_t count = version != 0 ? 2 : 1;
        platform::WriteLE32(view, 4 + 12 * count);
        platform::WriteLE32(view + 4, count);
        platform::WriteLE32(view + 8, 53);
        platform::WriteLE32(view + 12, 4);
        platform::WriteLE32(view + 16, static_cast<std::uint32_t>(script.status.load()));
        platform::WriteLE32(view + 20, 13);
        platform::WriteLE32(view + 24, 4);
        platform::WriteLE32(view + 28, static_cast<std::uint32_t>(version));
        return zubprotocol::kDone;
    }
    void Forget(std::uint64_t sender)
    {
        const auto found = m_views.find(sender);
        if (found == m_views.end())
            return;
        platform::UnmapViewOfFile(found->second, zubprotocol::ViewSize());
        m_views.erase(found);
    }

    platform::PollLoop m_loop;
    std::thread m_thread;
    std::atomic<bool> m_ready {false};
    bool m_registered = false;
    std::map<std::uint64_t, unsigned char*> m_views;
};

constexpr int kRecords = 6;

void CheckRecords(const ZubContext (&contexts)[kRecords])
{
    for (const ZubContext& context : contexts) {
        if (context.connectionId != 0 && !ZubConnectionIsOpen(context))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static Host* host = [] {
        // A runtime folder of this process's own, so that no other program's window of
        // the host's class is in the way.
        setenv("TIRVO_RUNTIME_DIR", (fuzz::ScratchFolder() + "/run").c_str(), 1);
        return new Host;
    }();
    if (!host->Registered())
        std::abort();

    ZubContext contexts[kRecords] {};
    std::size_t at = 0;
    const auto byte = [&] { return at < size ? data[at++] : std::uint8_t {0}; };
    for (int steps = 0; at < size && steps < 32; ++steps) {
        const std::uint8_t control = byte();
        ZubContext& context = contexts[(control >> 1) % kRecords];
        if (control & 1) {
            TCloseDesign(&context, nullptr);
        } else if (context.connectionId == 0) {
            const std::uint32_t id = byte() | byte() << 8 | byte() << 16 | static_cast<std::uint32_t>(byte()) << 24;
            const std::uint8_t attach = byte();
            const std::uint8_t status = byte();
            const std::uint8_t version = byte();
            host->script.id = id;
            host->script.attachAnswer = attach < 0xF0 ? zubprotocol::kDone : 100 + (attach & 15);
            host->script.status = status < 0xF0 ? 0 : 32000 + status;
            host->script.version = version < 0xF0 ? 18000 : (version & 1 ? 0 : 17000);
            TOpenDesign(0, 18000, "pcb", &context);
        }
        CheckRecords(contexts);
    }
    for (ZubContext& context : contexts) {
        TCloseDesign(&context, nullptr);
        if (context.connectionId != 0)
            std::abort();
    }
    return 0;
}
