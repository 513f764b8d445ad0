#pragma once

#include "Zub32/ZubContext.h"
#include "cmn/core/AString.h"
#include "cmn/framework/WorkGate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CancelDlg;
struct PinRecord;

// The one connection through which QEN reaches the design open in a host editor, and the
// small services the load and the write-back share: opening and closing the host design,
// the progress step every host reader takes, and the table that turns a failure code into
// the message the user sees. Everything here runs on the UI thread.
namespace hostlink {

// The client version QEN opens the host design with.
inline constexpr std::int32_t kClientVersion = 18000;

// Why a load or a write-back ended before its end. A host status is the host's (or the
// exchange library's) answer and may be any value; QEN's own reasons are kinds of their
// own, so that no answer of the host can pass for one of them.
enum class FailureKind {
    kHostStatus,
    // The user pressed Cancel in the progress dialog: nothing is shown.
    kCancelled,
    // A walk of a host list ran past its bound.
    kRunawayWalk,
    // The host did not give the net a pad names.
    kNetNotFetched,
    // The design refused an object read from the host: it would be loaded only in part.
    kObjectRefused,
    // A value of a host record the design cannot be built from.
    kValueRefused,
    // A host object whose id the design cannot hold (its sets number by 16-bit ids).
    kIdBeyondDesign,
    // A PCB design without a closed board outline.
    kNoBoardOutline,
    // A step of the write-back failed; the failure's message id is the step's (5510 to 5519).
    kWriteStep,
    // The host's lists do not fit together: one names an entry twice or without a name,
    // or a list the write-back compared changed while it was read.
    kHostListsDisagree,
};

// The messages of an id beyond the design: a net's and a net class's.
inline constexpr int kNetIdBeyondDesign = 21028;
inline constexpr int kNetClassIdBeyondDesign = 21029;

// A failure raised inside one load; only the load driver catches it. `status` is the
// host's status of a kHostStatus failure. `text`, when set, is the whole message of
// `messageId`, which names the object that failed.
struct HostFailure {
    FailureKind kind = FailureKind::kHostStatus;
    std::int32_t status = 0;
    std::string text;
    int messageId = 0;
};
// Ends the load with the host's status `status`, whatever its value.
[[noreturn]] void RaiseHostFailure(std::int32_t status);
// Ends the load for one of QEN's own reasons.
[[noreturn]] void RaiseFailure(FailureKind kind);
// Ends the load with kIdBeyondDesign and the message `messageId`, formatted with the
// object's name and its host id.
[[noreturn]] void RaiseIdBeyondDesign(int messageId, const std::string& name, std::int32_t id);
// Ends the load for one of QEN's own reasons with `text`, the whole message of
// `messageId`, which says what was refused; found late in a load, the message also says
// how far the load came.
[[noreturn]] void RaiseRefusal(FailureKind kind, int messageId, std::string text);
// The failure of a write-back step whose message is `messageId`. When the step ended
// because the host refused one change, its text also names that change (`refusal`, as
// WriteRefusalText gives it).
HostFailure WriteStepFailure(int messageId, const std::string& refusal = {});
// The change the host refused, which ends the running step of a write, with what the user
// can do: `messageId` (one of kWriteRefused...) formatted with the object's names, the
// host's status and its text.
std::string WriteRefusalText(int messageId, const std::string& first, const std::string& second, std::int32_t status);
inline constexpr int kWriteRefusedClassMemberDelete = 21290;
inline constexpr int kWriteRefusedClassMemberAdd = 21291;
inline constexpr int kWriteRefusedClassDelete = 21292;
inline constexpr int kWriteRefusedClassCreate = 21293;
inline constexpr int kWriteRefusedClassPairDelete = 21294;
inline constexpr int kWriteRefusedClassPairCreate = 21295;
inline constexpr int kWriteRefusedRoomMemberDelete = 21296;
inline constexpr int kWriteRefusedRoomMemberAdd = 21297;

// The kind of host editor the open design comes from: "PCB" or "SCH". The load commands
// set it before a load; it stays set across a close, so a reconnect or a second load
// talks to the same editor.
const AString& GetHostTopic();
void SetHostTopic(const char* topic);
// The topic equals "PCB" by the suite's string equality.
bool IsPcbTopic();

// The connection to the host editor: filled by TOpenDesign, cleared by TCloseDesign.
ZubContext& GetHostContext();
bool IsHostConnected();

// TOpenDesign, made once more when the first attempt fails (unless the host stopped
// answering it); the status of the last attempt. A connection still open is closed
// first, so a reconnect never leaves a slot of the exchange library behind.
std::int32_t OpenHostDesign();
// TCloseDesign without a file name, made once more when it fails; the topic is kept.
void CloseHostDesign();

// The message id the table gives a host status; every status it does not list shows 21027.
int HostErrorMessageId(std::int32_t status);
// The message id of what the exchange says a status means, where HostErrorMessageId's
// table gives it none: "no such room" (32225), "no such component" (32215), an answer
// without its record (32258); 0 for every other status.
int HostStatusMeaningId(std::int32_t status);
// The message id of a failure: a host status's by the table, each of QEN's own reasons
// its own (a cancel has none: 0); a failure that carries a message id of its own, that one.
int FailureMessageId(const HostFailure& failure);
// Shows the host status's message in an error box owned by the main frame, OK only; with
// no main frame (the user closed it meanwhile) the box stands on its own.
void ShowHostError(std::int32_t status);
// Shows the failure: its own text when it has one, else its message. A cancel shows nothing.
void ShowHostError(const HostFailure& failure);
// Shows `text` in the error box of `messageId`, as ShowHostError does.
void ShowHostErrorText(int messageId, const std::string& text);

// The progress dialog of a running load or write-back; null outside one. While there is
// one, a request that waits for the host lets window messages through, and a Cancel
// pressed meanwhile gives the request up: it fails as one the host did not answer in time
// does (32005, the connection released).
CancelDlg* GetProgressDialog();
void SetProgressDialog(CancelDlg* dialog);

// One step of a reader. With a progress dialog: a non-empty text becomes its message,
// waiting window messages are let through (at most once per kProgressPollInterval
// milliseconds of the progress clock, so a long load is not slowed by its dialog), and a
// Cancel pressed raises FailureKind::kCancelled. Without a dialog it does nothing.
void StepLoadProgress(const char* text = "");
// The same without a message: lets window messages through and raises on Cancel.
void PollLoadCancel();
// What the load reads now, for its progress dialog: the text of `messageId` (with one %d)
// formatted with the number of objects of that kind read so far. The dialog shows it when
// the stage begins and, as the count grows, each time it lets window messages through.
// 0 ends the stage.
void BeginLoadStage(int messageId);
// One more object of the stage read; then a progress step.
void CountLoadProgress();
// The stage's text with its count, which says how far a load came; empty outside a stage.
std::string LoadStageText();
inline constexpr std::uint32_t kProgressPollInterval = 100;
// The millisecond clock of the progress steps; the system tick count unless a test sets
// another. An empty function restores the tick count.
void SetProgressClock(std::function<std::uint32_t()> clock);
// The progress clock's time now, for the progress boxes of QEN's other long work.
std::uint32_t ProgressClockNow();

// While one lives, a load or a write-back runs: from its first request to its last
// message, its reconnects included. It is the framework's work (WorkGate.h), counted by
// the framework's gate alone: what a person does meanwhile waits there.
class HostWorkScope {
private:
    framework::WorkScope gate;
};
// Whether work runs: a load, a write-back, or another long work at the framework's gate.
bool IsHostWorkRunning();
// Runs `then` once the work that runs has ended, in place of what an earlier call gave;
// at once when none runs.
void AfterHostWork(std::function<void()> then);

// Whether a request that failed with `status` was given up because the host did not
// answer it in time: the exchange library then releases the connection.
bool HostStoppedAnswering(std::int32_t status);
// Whether the host has gone: the connection is released, or a request made to see
// (the design's information) is not carried.
bool HostGone();

// Pin records a reader fetched and has not yet turned into pins (one component's).
std::vector<std::unique_ptr<PinRecord>>& GetPendingRecords();
void FreePendingRecords();

// Repaints the active view at once, when there is a view manager.
void RequestViewRedraw();

// The counter that makes pattern names unique; it runs on across loads.
std::int32_t& PatternNameCounter();

}  // namespace hostlink
