#include "Zub32/ZubConnection.h"

#include "Zub32/Zub32.h"
#include "Zub32/ZubExport.h"
#include "protocol/OpenRecord.h"
#include "protocol/ZubChannel.h"
#include "protocol/ZubParameterId.h"
#include "protocol/ZubRequestView.h"
#include "protocol/ZubStatus.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/HandleTable.h"
#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"
#include "platform/WindowLink.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::uint32_t g_messageId = 0;
// Set by SetZubRequestTimeout; 0 takes the time-out from the environment.
int g_requestTimeoutMs = 0;

// The time-out of a connection being opened. Looking a variable up walks the whole
// environment, so it is done once a connection, not once a request.
int OpeningTimeoutMs()
{
    return g_requestTimeoutMs > 0 ? g_requestTimeoutMs : ZubRequestTimeoutFrom(std::getenv(kZubTimeoutVariable));
}

// A slot holds a connection's id with the link to its host window: hosts number their
// connections each on its own, so two hosts may hand out the same id. The connection's
// requests wait as long as its time-out.
struct Slot {
    std::uint32_t connectionId = 0;
    platform::WindowHandle hostWindow = 0;
    int timeoutMs = kZubRequestTimeoutMs;
};
Slot g_slots[kZubConnectionSlots] = {};
std::atomic<bool> g_busy[kZubConnectionSlots] = {};
// How many connections carry a request now: every call asks whether its connection is
// busy, and while none is, the answer needs no look-up.
std::atomic<int> g_busyCount = 0;

bool Holds(const Slot& slot, const ZubContext& context)
{
    return slot.connectionId == context.connectionId && slot.hostWindow == context.hostWindow;
}

int SlotOf(const ZubContext& context)
{
    if (context.connectionId == 0)
        return -1;
    for (int i = 0; i < kZubConnectionSlots; ++i) {
        if (Holds(g_slots[i], context))
            return i;
    }
    return -1;
}

// The library's mapped views; a context holds an index into this table. Constant
// initialized, so it is there before any static initializer runs.
constinit platform::HandleTable<unsigned char*, nullptr> g_views;

platform::HandleTable<unsigned char*, nullptr>& Views()
{
    return g_views;
}

void DropView(std::uint32_t index)
{
    unsigned char* view = Views().At(index);
    if (view == nullptr)
        return;
    platform::UnmapViewOfFile(view, zubprotocol::ViewSize());
    Views().Free(index);
}

// Runs the library's static registration when it loads.
[[maybe_unused]] const bool g_registered = (RegisterMmfAppMessage(), true);

std::int32_t ReadInt(ParameterBlock& block, int id, std::int32_t preset, int* found)
{
    unsigned char bytes[4];
    *found = block.GetItem(id, bytes, 4);
    return *found == 0 ? platform::ReadLE32Signed(bytes) : preset;
}

// Disconnects the context when it goes out of scope, however the scope ends, unless
// the context was taken back.
struct DisconnectGuard {
    ZubContext* context;
    ~DisconnectGuard() { DisconnectFromHost(context); }
};

struct HostChoice {
    const char* primary;
    const char* const* fallbacks;
};

constexpr const char* kPcbFallbacks[] = {"TIRVO Hollin", "TIRVO Pember PCB", nullptr};
constexpr const char* kSchematicFallbacks[] = {"TIRVO Pember Schematic", nullptr};
constexpr const char* kNoFallbacks[] = {nullptr};

struct HostKind {
    const char* prefix;
    HostChoice choice;
};

constexpr HostKind kHostKinds[] = {
    {"pcb", {"TIRVO PCB", kPcbFallbacks}},
    {"cmp", {"TIRVO Library Manager", kNoFallbacks}},
    {"sch", {"TIRVO Schematic", kSchematicFallbacks}},
};

// Looks for the host's window: the bare class first, then each fallback with the
// qualifier ("class:qualifier") or bare when there is none.
platform::WindowHandle FindHostWindow(const HostChoice& choice, const std::string& qualifier)
{
    platform::WindowHandle window = platform::FindWindow(choice.primary);
    for (const char* const* fallback = choice.fallbacks; window == 0 && *fallback; ++fallback)
        window = platform::FindWindow(qualifier.empty() ? std::string(*fallback) : std::string(*fallback) + ":" + qualifier);
    return window;
}

bool TakeSlot(const ZubContext& context, int timeoutMs)
{
    for (Slot& slot : g_slots) {
        if (slot.connectionId == 0) {
            slot = {context.connectionId, context.hostWindow, timeoutMs};
            return true;
        }
    }
    return false;
}

// The steps an open shares between designs and libraries, on a working copy of the
// context: the caller's record is written only when everything succeeded.
std::int32_t Open(std::uint32_t callerValue, std::int32_t clientVersion, const HostChoice& choice,
                  const std::string& target, const char* command, std::int32_t emptyReplyStatus, ZubContext* context)
{
    ZubContext work {};
    DisconnectGuard release {&work};
    work.clientVersion = clientVersion;
    work.callerValue = callerValue;
    work.hostWindow = FindHostWindow(choice, target);
    if (work.hostWindow == 0 || g_messageId == 0)
        return ZubConnectionError;

    const std::size_t viewSize = zubprotocol::ViewSize();
    work.mapping = platform::CreateFileMapping(viewSize);
    if (work.mapping == 0)
        return ZubConnectionError;
    auto* view = static_cast<unsigned char*>(platform::MapViewOfFile(work.mapping, viewSize));
    if (view == nullptr)
        return ZubConnectionError;
    work.view = Views().Keep(view);
    std::memcpy(view, zubprotocol::kTopicName, sizeof zubprotocol::kTopicName);

    const int timeoutMs = OpeningTimeoutMs();
    bool timedOut = false;
    const std::intptr_t answer = platform::SendMessageWithMappingTimeout(
        work.hostWindow, g_messageId, zubprotocol::kAttach, work.mapping, timeoutMs, &timedOut);
    // A host that stopped answering runs: it is not said to be out of reach.
    if (timedOut)
        return ZubFatalZUBError;
    if (answer != zubprotocol::kDone) {
        if (answer == zubprotocol::kAlreadyAttached)
            return ZubAlreadyConnected;
        return answer == zubprotocol::kTopicBusy ? ZubServerBusy : ZubConnectionError;
    }
    work.connectionId = platform::ReadLE32(view);
    if (work.connectionId == 0)
        return ZubConnectionError;
    if (!TakeSlot(work, timeoutMs))
        return ZubConnectionError;

    OpenRecord record;
    std::memcpy(record.target, target.c_str(), target.size() + 1);
    unsigned char recordBytes[OpenRecord::kSize];
    record.Encode(recordBytes);
    ParameterBlock request;
    ParameterBlock reply;
    request.AddItem(ParamOpen, recordBytes, OpenRecord::kSize);
    if (!SendRequest(&work, command, request, reply))
        return ZubServerError;

    int found = 0;
    const std::int32_t status = ReadInt(reply, ParamStatus, emptyReplyStatus, &found);
    if (found == 2)
        return ZubInternalParameterError;
    if (status != 0)
        return status;
    const std::int32_t serverVersion = ReadInt(reply, ParamServerVersion, -1, &found);
    if (found == 1)
        return ZubFatalZUBError;
    if (found == 2)
        return ZubInternalParameterError;
    if (serverVersion != zubprotocol::kProtocolVersion)
        return ZubVersionIncompatible;

    release.context = nullptr;
    context->connectionId = work.connectionId;
    context->clientVersion = work.clientVersion;
    context->callerValue = work.callerValue;
    context->hostWindow = work.hostWindow;
    context->mapping = work.mapping;
    context->view = work.view;
    return ZubStatusOk;
}

bool AcceptedClientVersion(std::int32_t clientVersion)
{
    return clientVersion >= 18000 || clientVersion == 14000 || clientVersion == 15000;
}

}  // namespace

int ZubRequestTimeoutFrom(const char* text)
{
    if (text == nullptr || *text == '\0')
        return kZubRequestTimeoutMs;
    int milliseconds = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return kZubRequestTimeoutMs;
        milliseconds = milliseconds * 10 + (*c - '0');
        if (milliseconds > kZubRequestTimeoutMs)
            return kZubRequestTimeoutMs;
    }
    return milliseconds > 0 ? milliseconds : kZubRequestTimeoutMs;
}

void SetZubRequestTimeout(int milliseconds)
{
    g_requestTimeoutMs = milliseconds > 0 ? milliseconds : 0;
}

void RegisterMmfAppMessage()
{
    g_messageId = platform::RegisterWindowMessage(zubprotocol::kMessageName);
}

bool ZubConnectionIsOpen(const ZubContext& context)
{
    return SlotOf(context) >= 0;
}

bool ZubConnectionIsBusy(const ZubContext& context)
{
    if (g_busyCount.load(std::memory_order_relaxed) == 0)
        return false;
    const int slot = SlotOf(context);
    return slot >= 0 && g_busy[slot].load();
}

ZubRequestInProgress::ZubRequestInProgress(const ZubContext& context) : ZubRequestInProgress(SlotOf(context))
{
}

ZubRequestInProgress::ZubRequestInProgress(int slot)
{
    bool idle = false;
    if (slot >= 0 && g_busy[slot].compare_exchange_strong(idle, true)) {
        m_slot = slot;
        g_busyCount.fetch_add(1, std::memory_order_relaxed);
    }
}

ZubRequestInProgress::~ZubRequestInProgress()
{
    if (m_slot >= 0) {
        g_busyCount.fetch_sub(1, std::memory_order_relaxed);
        g_busy[m_slot].store(false);
    }
}

bool SendRequest(ZubContext* context, const char* command, ParameterBlock& request, ParameterBlock& reply)
{
    if (!GEN_CHECK(command != nullptr && *command != '\0'))
        return false;
    if (context == nullptr || context->view == 0 || context->hostWindow == 0)
        return true;
    int slot = SlotOf(*context);
    unsigned char* view = Views().At(context->view);
    if (slot < 0 || view == nullptr)
        return true;

    // A message dispatched here may run another exchange call on this connection; it
    // runs to its end before this request is written, so it cannot overwrite it. It may
    // also have closed the connection, which is looked up again then.
    if (platform::PumpOnePendingMessage()) {
        slot = SlotOf(*context);
        view = Views().At(context->view);
        if (slot < 0 || view == nullptr || context->hostWindow == 0)
            return true;
    }

    // A nested call while this request is in the view is refused, never carried.
    const ZubRequestInProgress inProgress {slot};
    if (!inProgress.Taken())
        return false;
    const std::size_t viewSize = zubprotocol::ViewSize();
    if (!zubprotocol::WriteRequest(view, viewSize, command, request))
        return false;
    bool timedOut = false;
    if (platform::SendMessageTimeout(context->hostWindow, g_messageId, zubprotocol::kRequest, context->connectionId,
                                     g_slots[slot].timeoutMs, &timedOut) != zubprotocol::kDone) {
        // The link is shut: the connection can carry nothing more.
        if (timedOut)
            DisconnectFromHost(context);
        return false;
    }

    switch (ReadHostReply(view, viewSize, reply)) {
    case ZubReplyRead::kNotCarried:
        return false;
    case ZubReplyRead::kHostEnded:
        DisconnectFromHost(context);
        return true;
    case ZubReplyRead::kCarried:
        break;
    }
    return true;
}

ZubReplyRead ReadHostReply(const unsigned char* view, std::size_t viewSize, ParameterBlock& reply)
{
    switch (zubprotocol::ReadReply(view, viewSize, reply)) {
    case zubprotocol::ReplyRead::kEmpty:
        return ZubReplyRead::kCarried;
    case zubprotocol::ReplyRead::kMalformed:
        return ZubReplyRead::kNotCarried;
    case zubprotocol::ReplyRead::kBlock:
        break;
    }
    int found = 0;
    const std::int32_t status = ReadInt(reply, ParamStatus, 0, &found);
    if (found == 1)
        return ZubReplyRead::kNotCarried;
    return found == 0 && status == ZubServerTerminated ? ZubReplyRead::kHostEnded : ZubReplyRead::kCarried;
}

void DisconnectFromHost(ZubContext* context)
{
    if (context == nullptr)
        return;
    // A host that stops answering does not hold the detach either.
    if (g_messageId != 0 && context->hostWindow != 0) {
        const int slot = SlotOf(*context);
        bool timedOut = false;
        platform::SendMessageTimeout(context->hostWindow, g_messageId, zubprotocol::kDetach, context->connectionId,
                                     slot >= 0 ? g_slots[slot].timeoutMs : OpeningTimeoutMs(), &timedOut);
    }
    for (Slot& slot : g_slots) {
        if (slot.connectionId == context->connectionId && slot.hostWindow == context->hostWindow)
            slot = Slot {};
    }
    DropView(context->view);
    platform::CloseHandle(context->mapping);
    platform::CloseWindowLink(context->hostWindow);
    const std::uint32_t reserved = context->reserved;
    *context = ZubContext {};
    context->reserved = reserved;
}

extern "C" {

std::int32_t TOpenDesign(std::uint32_t callerValue, std::int32_t clientVersion, const char* appSpec,
                         ZubContext* context)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr)
            return ZubConnectionError;
        if (!AcceptedClientVersion(clientVersion))
            return ZubVersionIncompatible;
        const std::string_view app = appSpec ? appSpec : "";
        const HostChoice* choice = &kHostKinds[0].choice;
        if (!app.empty()) {
            choice = nullptr;
            for (const HostKind& kind : kHostKinds) {
                if (app.size() >= 3 && platform::AsciiEqualNoCase(app.substr(0, 3), kind.prefix))
                    choice = &kind.choice;
            }
        }
        // A prefix that names no host has no window to find.
        if (choice == nullptr)
            return ZubConnectionError;
        std::string qualifier;
        if (app.size() >= 4 && app[3] == ':')
            qualifier = app.substr(4);
        // The qualifier travels in a 260-byte field with its NUL.
        if (qualifier.size() >= OpenRecord::kTargetSize)
            return ZubBadInput;
        return Open(callerValue, clientVersion, *choice, qualifier, "ZUB_TOpenDesign", ZubInternalParameterError, context);
    });
}

std::int32_t TOpenLibrary(std::uint32_t callerValue, std::int32_t clientVersion, const char* libraryPath,
                          ZubContext* context)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr)
            return ZubConnectionError;
        if (!AcceptedClientVersion(clientVersion))
            return ZubVersionIncompatible;
        if (libraryPath == nullptr || *libraryPath == '\0' || std::strlen(libraryPath) >= OpenRecord::kTargetSize)
            return ZubInvalidLibraryName;
        static constexpr HostChoice kLibraryManager {"TIRVO Library Manager", kNoFallbacks};
        return Open(callerValue, clientVersion, kLibraryManager, libraryPath, "ZUB_TOpenLibrary", ZubServerError, context);
    });
}

std::int32_t TCloseDesign(ZubContext* context, const char* fileName)
{
    return GuardExport([&]() -> std::int32_t {
        if (context == nullptr || !ZubConnectionIsOpen(*context))
            return ZubNoConnection;
        const char* name = fileName ? fileName : "";
        ParameterBlock request;
        ParameterBlock reply;
        request.AddItem(ParamFileName, name, static_cast<int>(std::strlen(name) + 1));
        const DisconnectGuard release {context};
        return SendRequest(context, "ZUB_TCloseDesign", request, reply) ? ZubStatusOk : ZubServerError;
    });
}

std::int32_t TCloseLibrary(ZubContext* context, std::uint32_t)
{
    return TCloseDesign(context, nullptr);
}

}
