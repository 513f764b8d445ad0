#pragma once

#include "protocol/ParameterBlock.h"
#include "protocol/ZubChannel.h"
#include "cmn/core/MmfMgr.h"
#include "platform/MessageWindow.h"
#include "platform/PollLoop.h"
#include "testhost/HostDesign.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class HostDesignServer;
class ZubTestTopic;

using ZubParameters = std::vector<std::pair<int, std::string>>;

// One request as the host received it: the command and its parameters in order.
struct ZubRecordedRequest {
    std::string command;
    ZubParameters parameters;
};

// The lock of the host's state that its thread reads on every request and other
// threads change now and then. Taken and left free it costs a few instructions where
// a mutex costs a few dozen; a thread that finds it taken sleeps until it is left.
class RequestLock {
public:
    void lock()
    {
        if (m_taken.exchange(true, std::memory_order_acquire))
            Wait();
    }
    void unlock()
    {
        m_taken.store(false, std::memory_order_release);
        m_taken.notify_one();
    }

private:
    // Sleeps until the lock is left, then takes it.
    void Wait();

    std::atomic<bool> m_taken {false};
};

// How the host answers one command.
struct ZubScriptedAnswer {
    enum Kind {
        kReply,       // the items, then status (parameter 53) unless an item already is one
        kRefuse,      // the message answers 106 (the request is not handled)
        kEmptyReply,  // the message succeeds with an empty reply (R = 0)
        kRawReply,    // `raw` is written after the size word, `rawSize` into it; the message succeeds
        kKill,        // the host drops the client's link without answering
        kNoStatus,    // the answer it would give, without its status (parameter 53)
        kShortRecord, // the answer it would give, its first record 4 bytes short
    };
    Kind kind = kReply;
    std::int32_t status = 0;
    ZubParameters items;
    std::string raw;
    std::uint32_t rawSize = 0;

    // A reply that carries only its status.
    static ZubScriptedAnswer WithStatus(std::int32_t status)
    {
        ZubScriptedAnswer answer;
        answer.status = status;
        return answer;
    }
    // An answer of another kind, with the status it would carry.
    static ZubScriptedAnswer OfKind(Kind kind, std::int32_t status = 0)
    {
        ZubScriptedAnswer answer;
        answer.kind = kind;
        answer.status = status;
        return answer;
    }
};

// A host editor for tests: a main window of a class that serves the exchange channel
// with a "vasko_zub" topic on the request-channel server. It records attaches, detaches
// and requests, and answers each command from, in this order: a failure injected for
// that call, the script, the design it serves; any other command answers 32121. Runs
// in-process on a thread of its own (its UI thread), or on the calling thread as a
// program.
class ZubTestHost {
public:
    explicit ZubTestHost(std::string className = "TIRVO PCB");
    ~ZubTestHost();
    ZubTestHost(const ZubTestHost&) = delete;
    ZubTestHost& operator=(const ZubTestHost&) = delete;

    // Starts the host's thread; false when its window class cannot be registered.
    bool Start();
    // Ends the host: its window goes away with every link to it.
    void Stop();
    // Serves on the calling thread until the process ends; false when the window class
    // cannot be registered.
    bool Run();

    // Ends Run or the thread from any thread, also from a signal handler.
    void Quit();

    // Answers `command` with `answer` from now on.
    void Script(const std::string& command, ZubScriptedAnswer answer);
    // Answers the `callIndex`-th request of `command` (0 for the first the host
    // receives) with `answer` instead of the script or the design, once.
    void Inject(const std::string& command, int callIndex, ZubScriptedAnswer answer);
    // Answers the request at `position` among all the host receives (0 for the first,
    // as RequestCount counts them) with `answer`, whatever its command, once.
    void InjectAtRequest(std::uint64_t position, ZubScriptedAnswer answer);

    // Serves `design` from now on; walks of earlier requests are forgotten.
    void ServeDesign(HostDesign design);
    // Runs `look` on the design served, while no request changes it.
    void InspectDesign(const std::function<void(HostDesign&)>& look);
    // The design's dump (HostDesign::Dump); empty while no design is served.
    std::string DumpDesign();

    // Answers attach with `answer` (without attaching) when not 0.
    void SetAttachAnswer(std::intptr_t answer) { m_attachAnswer = answer; }
    // Attaches but writes connection id 0 into the view.
    void SetAttachWritesIdZero(bool zero) { m_attachIdZero = zero; }
    // Ends the connection on the host's side: the next request answers 32102.
    void Terminate() { m_terminate = true; }
    // Stops answering, as a host stopped by a signal would: every message that comes is
    // held, unanswered, until Resume. Stop resumes first.
    void Pause() { m_paused = true; }
    void Resume()
    {
        m_paused = false;
        m_paused.notify_all();
    }
    // The messages that came while the host was paused.
    std::uint64_t HeldMessages() const { return m_heldMessages; }

    // Rewrites each reply after the host made it: `reply` holds the reply's bytes as they
    // go into the view, `replySize` the size word written before them (kept within the
    // view). For fuzzing a client with replies no honest host gives. Runs on the host's
    // thread while the client waits for the reply.
    using ReplyFilter = std::function<void(const char* command, const std::string& request, std::string& reply,
                                             std::uint32_t& replySize)>;
    void SetReplyFilter(ReplyFilter filter);

    // The journal keeps the latest this many of each kind of record, so a long run
    // costs a bounded amount of memory; its records are reused, so a request costs a
    // copy of its bytes and no allocation once the journal is full.
    static constexpr std::size_t kJournalLength = 64;
    // Requests and their views are journalled unless switched off (for benchmarks).
    void SetJournal(bool on) { m_journalOn = on; }

    // The requests received since the host was made, journalled or not.
    std::uint64_t RequestCount() const { return m_requestCount; }

    // The latest requests, oldest first.
    std::vector<ZubRecordedRequest> Requests();
    // The latest of "attach <id>", "attach refused <code>", "detach <id>", in order.
    std::vector<std::string> Events();
    // The view's bytes as each attach found them (the first 100) and as each request
    // found them (its size words, name and block), for checks of the wire form.
    std::vector<std::string> AttachViews();
    std::vector<std::string> RequestViews();

private:
    friend class ZubTestTopic;

    bool Setup(platform::EventLoop& loop);
    void Teardown();
    std::intptr_t OnWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t ScriptedAttach(std::intptr_t lParam);
    // How `command` is answered, recording the request; the answer of a script or an
    // injection is also kept for Dispatch.
    ZubScriptedAnswer::Kind Take(const char* command, const void* request, int requestSize);
    // The script's answer to a command that is not counted.
    ZubScriptedAnswer::Kind Scripted(std::string_view command);
    // `command` is the design server's index of the command (−1: not one it serves).
    int Dispatch(int command, ParameterBlock& request, ParameterBlock& reply);
    void Record(std::string event);
    void RecordAttachView(platform::MappingHandle mapping);
    void RecordRequestView(std::uint32_t connectionId);
    static void RegisterCommand(const std::string& command);

    std::string m_className;
    std::uint32_t m_messageId;
    std::unique_ptr<ZubTestTopic> m_topic;
    std::unique_ptr<MmfMgr> m_manager;
    std::unique_ptr<platform::MessageWindow> m_window;
    std::unique_ptr<platform::PollLoop> m_loop;
    std::thread m_thread;

    // A journalled request: its command and its parameter block as it came.
    struct JournalEntry {
        std::string command;
        std::string block;
    };
    // The latest kJournalLength records, oldest at `start`.
    template <typename Record>
    struct Ring {
        std::vector<Record> records;
        std::size_t start = 0;
        Record& Next();
        std::vector<Record> Ordered() const;
    };

    RequestLock m_lock;
    std::map<std::string, ZubScriptedAnswer, std::less<>> m_script;
    // Requests received per command, and the injections waiting per command and index.
    static constexpr std::size_t kCountedCommands = 1024;
    std::map<std::string, int, std::less<>> m_callCounts;
    // A client repeats a command many times in a row: what Take found for the last one,
    // while no script has changed since (m_scriptChanges counts the changes).
    struct LastCommand {
        std::map<std::string, int, std::less<>>::iterator count;
        const ZubScriptedAnswer* script = nullptr;
        std::uint64_t scriptChanges = 0;
        bool valid = false;
    };
    LastCommand m_last;
    std::uint64_t m_scriptChanges = 0;
    std::map<std::pair<std::string, int>, ZubScriptedAnswer> m_injections;
    std::map<std::uint64_t, ZubScriptedAnswer> m_positionInjections;
    // The answer Take chose from a script or an injection, for Dispatch (host thread).
    bool m_haveAnswer = false;
    ZubScriptedAnswer m_answer;
    std::uint32_t m_connection = 0;

    RequestLock m_designLock;
    std::unique_ptr<HostDesign> m_design;
    std::unique_ptr<HostDesignServer> m_server;

    std::atomic<bool> m_journalOn {true};
    std::atomic<std::uint64_t> m_requestCount {0};
    Ring<JournalEntry> m_requests;
    Ring<std::string> m_requestViews;
    std::deque<std::string> m_events;
    std::deque<std::string> m_attachViews;
    std::atomic<std::intptr_t> m_attachAnswer {0};
    std::atomic<bool> m_attachIdZero {false};
    std::atomic<bool> m_terminate {false};
    std::atomic<bool> m_paused {false};
    std::atomic<std::uint64_t> m_heldMessages {0};
    bool m_killPending = false;
    ReplyFilter m_replyFilter;
    // Whether a filter is set, read on every request without taking the lock.
    std::atomic<bool> m_haveReplyFilter {false};
};

}  // namespace testsupport
