/*
 * Runs a test host window that clients reach by window messages and shared views, and lets a test
 * choose its answers. Start serves on a new thread, Run on the caller's; both pass through Setup,
 * the loop and Teardown. OnWindowMessage journals the view and hands the message to the manager.
 * For a request the topic calls Take, which picks an injected or scripted answer, and Dispatch
 * fills the reply from it or from the design. m_lock guards scripts, injections and journals,
 * m_designLock the design and its server.
 */
#include "testhost/ZubTestHost.h"

#include "protocol/ZubParameterId.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/ZubFunctionRegistry.h"
#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"
#include "platform/WindowMessages.h"
#include "testhost/HostDesignServer.h"
#include "testhost/ZubTestTopic.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <set>

namespace testsupport {
namespace {

std::string Int32Bytes(std::int32_t value)
{
    std::string bytes(4, '\0');
    platform::WriteLE32(bytes.data(), static_cast<std::uint32_t>(value));
    return bytes;
}

ZubParameters ParametersOf(ParameterBlock& block)
{
    ZubParameters parameters;
    for (int i = 0; i < block.GetCount(); ++i) {
        int id = -1;
        void* data = nullptr;
        block.GetItemAllocAt(i, &id, &data);
        const auto* bytes = static_cast<const char*>(data);
        parameters.emplace_back(id, std::string(bytes ? bytes : "", static_cast<std::size_t>(block.GetItemLengthAt(i))));
        delete[] static_cast<unsigned char*>(data);
    }
    return parameters;
}

// Appends to a journal, forgetting its oldest record past the journal's length.
template <typename Record>
void Keep(std::deque<Record>& journal, Record record)
{
    journal.push_back(std::move(record));
    if (journal.size() > ZubTestHost::kJournalLength)
        journal.pop_front();
}

template <typename Record>
std::vector<Record> Copy(const std::deque<Record>& journal)
{
    return std::vector<Record>(journal.begin(), journal.end());
}

}  // namespace

void RequestLock::Wait()
{
    // Waking only means the flag was seen clear; another thread may take it first, so the exchange
    // decides and a loser sleeps again. Its acquire pairs with the release in unlock, so the wait
    // itself can be relaxed.
    do
        m_taken.wait(true, std::memory_order_relaxed);
    while (m_taken.exchange(true, std::memory_order_acquire));
}

// A reused slot still holds its old contents, so the caller must assign every field of the record
// it gets.
template <typename Record>
Record& ZubTestHost::Ring<Record>::Next()
{
    if (records.size() < kJournalLength)
        return records.emplace_back();
    Record& reused = records[start];
    // start stays 0 until the ring is full, then marks the oldest record, the next to be
    // overwritten. The 65th record goes into slot 0 and moves start to 1, so Ordered reads slots 1
    // to 63 and then 0.
    start = (start + 1) % records.size();
    return reused;
}

template <typename Record>
std::vector<Record> ZubTestHost::Ring<Record>::Ordered() const
{
    std::vector<Record> ordered(records.begin() + static_cast<std::ptrdiff_t>(start), records.end());
    ordered.insert(ordered.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(start));
    return ordered;
}

ZubTestHost::ZubTestHost(std::string className)
    : m_className(std::move(className)), m_messageId(platform::RegisterWindowMessage(zubprotocol::kMessageName))
{
    ZubScriptedAnswer open;
    // A script wins over the design, so opening and closing are answered from here even while a
    // design is served.
    open.items = {{ParamServerVersion, Int32Bytes(18000)}};
    Script("ZUB_TOpenDesign", open);
    Script("ZUB_TOpenLibrary", open);
    Script("ZUB_TCloseDesign", ZubScriptedAnswer {});
}

ZubTestHost::~ZubTestHost()
{
    Stop();
}

void ZubTestHost::RegisterCommand(const std::string& command)
{
    // The registry is the process's; register each command once, for every host.
    static std::mutex mutex;
    static std::set<std::string> registered;
    const std::lock_guard lock(mutex);
    if (!registered.insert(command).second)
        return;
    // The design's command is looked up once, here, not on every request.
    const int served = HostDesignServer::CommandIndex(command.c_str());
    // The function holds no host but finds it through the topic, which is how one registration
    // serves them all. The cast needs each topic that gets these commands to be a ZubTestTopic.
    ZubFunctionRegistry::Register(command.c_str(), [served](ZubTopicObj& topic, ParameterBlock& request,
                                                           ParameterBlock& reply) {
        return static_cast<ZubTestTopic&>(topic).Host().Dispatch(served, request, reply);
    });
}

void ZubTestHost::Script(const std::string& command, ZubScriptedAnswer answer)
{
    RegisterCommand(command);
    const std::lock_guard lock(m_lock);
    m_script[command] = std::move(answer);
    // Tells Take that what it remembers is out of date; a command last seen without a script would
    // otherwise go on missing the new one.
    ++m_scriptChanges;
}

void ZubTestHost::Inject(const std::string& command, int callIndex, ZubScriptedAnswer answer)
{
    RegisterCommand(command);
    const std::lock_guard lock(m_lock);
    // An existing count is left alone. Counts only grow, so an injection for an index already
    // passed is not used.
    m_callCounts.try_emplace(command, 0);
    m_injections[{command, callIndex}] = std::move(answer);
}

void ZubTestHost::InjectAtRequest(std::uint64_t position, ZubScriptedAnswer answer)
{
    const std::lock_guard lock(m_lock);
    m_positionInjections[position] = std::move(answer);
}

void ZubTestHost::SetReplyFilter(ReplyFilter filter)
{
    const std::lock_guard lock(m_lock);
    m_replyFilter = std::move(filter);
    m_haveReplyFilter = static_cast<bool>(m_replyFilter);
}

void ZubTestHost::ServeDesign(HostDesign design)
{
    for (const std::string& command : HostDesignServer::Commands())
        RegisterCommand(command);
    const std::lock_guard lock(m_designLock);
    // The server was made from the old design, so it goes before that design is replaced.
    m_server.reset();
    m_design = std::make_unique<HostDesign>(std::move(design));
    m_server = std::make_unique<HostDesignServer>(*m_design);
}

void ZubTestHost::InspectDesign(const std::function<void(HostDesign&)>& look)
{
    // The lock is held while look runs and is not recursive, so look must not call ServeDesign,
    // InspectDesign or DumpDesign on this host.
    const std::lock_guard lock(m_designLock);
    if (m_design)
        look(*m_design);
}

std::string ZubTestHost::DumpDesign()
{
    const std::lock_guard lock(m_designLock);
    return m_design ? m_design->Dump() : std::string();
}

bool ZubTestHost::Setup(platform::EventLoop& loop)
{
    m_manager = std::make_unique<MmfMgr>();
    m_topic = std::make_unique<ZubTestTopic>(*this);
    m_manager->Add(m_topic.get());
    m_window = std::make_unique<platform::MessageWindow>(
        loop, m_messageId, zubprotocol::kAttach,
        [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
            return OnWindowMessage(message, wParam, lParam);
        });
    m_window->SetSenderGone([this](std::uint64_t sender) { m_manager->OnSenderGone(sender); });
    m_window->SetDesignStanding([this](std::uint64_t sender) { return m_manager->StandingOf(sender); });
    return m_window->Register(m_className);
}

void ZubTestHost::Teardown()
{
    // The window goes first because its callbacks use the manager, and the topic leaves the
    // manager before either is destroyed. This also runs after a Setup that failed.
    m_window.reset();
    if (m_manager)
        m_manager->Remove(m_topic.get());
    m_manager.reset();
    m_topic.reset();
}

bool ZubTestHost::Start()
{
    std::promise<bool> ready;
    std::future<bool> started = ready.get_future();
    m_loop = std::make_unique<platform::PollLoop>();
    m_thread = std::thread([this, &ready] {
        const bool ok = Setup(*m_loop);
        ready.set_value(ok);
        if (ok)
            m_loop->Run();
        Teardown();
    });
    if (started.get())
        return true;
    // After a failed Setup the thread skips the loop and ends by itself; joining it leaves nothing
    // for Stop to do.
    m_thread.join();
    return false;
}

void ZubTestHost::Stop()
{
    // Not joinable if Start was never called or failed, after an earlier Stop, or under Run; the
    // destructor relies on this.
    if (!m_thread.joinable())
        return;
    // A paused host sleeps inside OnWindowMessage and would not get back to the loop to see Quit,
    // so join would wait forever.
    Resume();
    m_loop->Quit();
    m_thread.join();
}

void ZubTestHost::Quit()
{
    if (m_loop)
        m_loop->Quit();
}

bool ZubTestHost::Run()
{
    m_loop = std::make_unique<platform::PollLoop>();
    if (!Setup(*m_loop)) {
        Teardown();
        return false;
    }
    m_loop->Run();
    Teardown();
    return true;
}

std::intptr_t ZubTestHost::OnWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message != m_messageId)
        return 0;
    // The host's own thread sleeps here, so messages behind this one wait too. After Resume the
    // held message is handled in the normal way.
    if (m_paused) {
        ++m_heldMessages;
        m_paused.wait(true);
    }
    // Views are copied before the message is handled, since handling it can write the answer into
    // the same view.
    if (wParam == zubprotocol::kAttach)
        RecordAttachView(static_cast<platform::MappingHandle>(lParam));
    if (wParam == zubprotocol::kRequest) {
        // Kept for Dispatch, which is not given a connection id.
        m_connection = static_cast<std::uint32_t>(lParam);
        RecordRequestView(m_connection);
    }
    if (wParam == zubprotocol::kAttach && (m_attachAnswer != 0 || m_attachIdZero))
        return ScriptedAttach(lParam);
    if (wParam == zubprotocol::kDetach)
        Record("detach " + std::to_string(static_cast<std::uint32_t>(lParam)));
    const std::intptr_t answer = m_manager->OnMessage(static_cast<int>(wParam), lParam);
    if (wParam == zubprotocol::kAttach) {
        Record(answer == -1 ? "attach " + std::to_string(m_manager->FindByName(zubprotocol::kTopicName)->connectionId)
                            : "attach refused " + std::to_string(answer));
        // One client at a time holds the topic: a new one starts without walks.
        const std::lock_guard lock(m_designLock);
        if (answer == -1 && m_server)
            m_server = std::make_unique<HostDesignServer>(*m_design);
    }
    // The topic sets this flag while the manager is still at work on the request, so the links are
    // dropped only after it has returned.
    if (m_killPending) {
        m_killPending = false;
        m_window->DropSenders();
    }
    return answer;
}

std::intptr_t ZubTestHost::ScriptedAttach(std::intptr_t lParam)
{
    const auto mapping = static_cast<platform::MappingHandle>(lParam);
    // A set answer wins over the zero id: with 5 set the client gets 5 and the view is left alone.
    // With only the zero id asked for, the answer is -1 and 0 is written.
    const std::intptr_t answer = m_attachAnswer != 0 ? m_attachAnswer.load() : -1;
    if (answer == -1) {
        void* view = platform::MapViewOfFile(mapping, zubprotocol::ViewSize());
        if (view)
            platform::WriteLE32(view, 0);
        platform::UnmapViewOfFile(view, zubprotocol::ViewSize());
    }
    // The manager does not see this message, so the mapping is closed here.
    platform::CloseHandle(mapping);
    Record(answer == -1 ? "attach 0" : "attach refused " + std::to_string(answer));
    return answer;
}

ZubScriptedAnswer::Kind ZubTestHost::Take(const char* command, const void* request, int requestSize)
{
    const std::lock_guard lock(m_lock);
    ++m_requestCount;
    if (m_journalOn) {
        JournalEntry& entry = m_requests.Next();
        entry.command.assign(command);
        entry.block.assign(static_cast<const char*>(request), static_cast<std::size_t>(std::max(requestSize, 0)));
    }
    // Without this, a request with no answer of its own would get the previous one's in Dispatch.
    m_haveAnswer = false;
    // The count is already raised, so the first request looks for position 0. Returning here
    // leaves the command's own count unchanged, so the request uses up no index of Inject.
    if (const auto at = m_positionInjections.find(m_requestCount - 1); at != m_positionInjections.end()) {
        m_answer = std::move(at->second);
        m_positionInjections.erase(at);
        m_haveAnswer = true;
        return m_answer.kind;
    }
    // Clients may send any name: past a bound, new names are not counted (an injection
    // enters its command's name, so injected commands are always counted).
    const bool repeated = m_last.valid && std::strcmp(m_last.count->first.c_str(), command) == 0;
    if (!repeated) {
        m_last.valid = false;
        const std::string_view name(command);
        auto counted = m_callCounts.find(name);
        if (counted == m_callCounts.end() && m_callCounts.size() < kCountedCommands)
            counted = m_callCounts.emplace(command, 0).first;
        if (counted == m_callCounts.end())
            return Scripted(name);
        // One less than the present number of changes cannot equal it, which forces the script
        // lookup below: after 3 changes the entry starts at 2.
        m_last = {counted, nullptr, m_scriptChanges - 1, true};
    }
    const auto count = m_last.count;
    if (!m_injections.empty()) {
        // The count before the increment is the index, so an injection at 2 meets the third
        // counted request. The other branch counts too, so that a later Inject still goes by the
        // full number.
        const int index = count->second++;
        const auto injected = m_injections.find({count->first, index});
        if (injected != m_injections.end()) {
            m_answer = std::move(injected->second);
            m_injections.erase(injected);
            m_haveAnswer = true;
            return m_answer.kind;
        }
    } else {
        ++count->second;
    }
    if (m_last.scriptChanges != m_scriptChanges) {
        const auto scripted = m_script.find(std::string_view(command));
        m_last.script = scripted != m_script.end() ? &scripted->second : nullptr;
        m_last.scriptChanges = m_scriptChanges;
    }
    if (m_last.script == nullptr)
        return ZubScriptedAnswer::kReply;
    m_answer = *m_last.script;
    m_haveAnswer = true;
    return m_answer.kind;
}

ZubScriptedAnswer::Kind ZubTestHost::Scripted(std::string_view command)
{
    const auto scripted = m_script.find(command);
    if (scripted == m_script.end())
        return ZubScriptedAnswer::kReply;
    m_answer = scripted->second;
    m_haveAnswer = true;
    return m_answer.kind;
}

// The items and status of the answer Take chose, else the design's answer. An
// injected fault of the reply's form (no status, a short record) is applied to the
// design's answer by the topic; such an answer with items of its own answers with them.
int ZubTestHost::Dispatch(int command, ParameterBlock& request, ParameterBlock& reply)
{
    // A kNoStatus answer with no items and status 0 goes on to the design; with status 5 or an
    // item it is answered from m_answer. Take wrote m_answer on this same thread, so no lock is
    // needed.
    const bool ownItems = m_haveAnswer && (m_answer.kind == ZubScriptedAnswer::kReply || !m_answer.items.empty() ||
                                           m_answer.status != 0);
    if (ownItems) {
        for (const auto& [id, bytes] : m_answer.items)
            reply.AddItem(id, bytes.data(), static_cast<int>(bytes.size()));
        return m_answer.status;
    }
    const std::lock_guard lock(m_designLock);
    if (!m_server)
        return ZubIllegalOperation;
    return m_server->Handle(m_connection, command, request, reply);
}

void ZubTestHost::Record(std::string event)
{
    const std::lock_guard lock(m_lock);
    Keep(m_events, std::move(event));
}

void ZubTestHost::RecordAttachView(platform::MappingHandle mapping)
{
    const auto* view = static_cast<const char*>(platform::MapViewOfFile(mapping, zubprotocol::ViewSize()));
    if (view == nullptr)
        return;
    std::string bytes(view, 100);
    platform::UnmapViewOfFile(const_cast<char*>(view), zubprotocol::ViewSize());
    const std::lock_guard lock(m_lock);
    Keep(m_attachViews, std::move(bytes));
}

void ZubTestHost::RecordRequestView(std::uint32_t connectionId)
{
    if (!m_journalOn)
        return;
    const MmfMgr::Entry* entry = m_manager->FindById(connectionId);
    if (entry == nullptr || entry->view == nullptr)
        return;
    const std::uint64_t size = zubprotocol::ViewSize();
    // The view holds a name length, the name, a block size and the block. Each length is cut to
    // the room left, so the copy ends within the view. With a name of 10 bytes and a block of 20,
    // the block size is at offset 14 and 38 bytes are kept.
    const std::uint64_t nameLength = std::min<std::uint64_t>(platform::ReadLE32(entry->view), size - 8);
    const std::uint64_t blockSize = std::min<std::uint64_t>(platform::ReadLE32(entry->view + 4 + nameLength),
                                                            size - 8 - nameLength);
    const std::lock_guard lock(m_lock);
    m_requestViews.Next().assign(reinterpret_cast<const char*>(entry->view), 8 + nameLength + blockSize);
}

std::vector<std::string> ZubTestHost::AttachViews()
{
    const std::lock_guard lock(m_lock);
    return Copy(m_attachViews);
}

std::vector<std::string> ZubTestHost::RequestViews()
{
    const std::lock_guard lock(m_lock);
    return m_requestViews.Ordered();
}

std::vector<ZubRecordedRequest> ZubTestHost::Requests()
{
    std::vector<JournalEntry> entries;
    {
        // Only the copying is done under the lock, so parsing the blocks does not hold up the
        // host's thread.
        const std::lock_guard lock(m_lock);
        entries = m_requests.Ordered();
    }
    std::vector<ZubRecordedRequest> requests;
    for (const JournalEntry& entry : entries) {
        ZubRecordedRequest recorded {entry.command, {}};
        ParameterBlock block;
        // A block that cannot be read still gives a record, with its command and no parameters.
        if (block.Deserialize(entry.block.data(), static_cast<int>(entry.block.size())))
            recorded.parameters = ParametersOf(block);
        requests.push_back(std::move(recorded));
    }
    return requests;
}

std::vector<std::string> ZubTestHost::Events()
{
    const std::lock_guard lock(m_lock);
    return Copy(m_events);
}

}  // namespace testsupport
