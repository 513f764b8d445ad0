#include "QEN/hostlink/HostLink.h"

#include "Zub32/Zub32.h"
#include "protocol/ComponentRecords.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/framework/ViewMgr.h"
#include "gen/GenAssert.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <utility>

namespace hostlink {

namespace {

struct HostLinkState {
    AString topic;
    ZubContext context {};
    CancelDlg* progress = nullptr;
    std::vector<std::unique_ptr<PinRecord>> pending;
    std::int32_t patternNameCounter = 0;
    std::function<std::uint32_t()> clock;
    // When the progress dialog last let window messages through; none yet when unset.
    bool polled = false;
    std::uint32_t lastPoll = 0;
    // The stage of the load that runs: its text's id (0: none) and the objects read in it;
    // the count the dialog shows, -1 when it shows another text.
    int stageMessage = 0;
    int stageCount = 0;
    int shownCount = -1;
    // What runs when the work that runs ends, and whether the gate has it in hand.
    std::function<void()> afterHostWork;
    bool afterHostWorkQueued = false;
};

HostLinkState& State()
{
    static HostLinkState state;
    return state;
}

std::uint32_t Now()
{
    HostLinkState& state = State();
    return state.clock ? state.clock() : platform::GetTickCount();
}

// Host status -> message id. Statuses not listed show 21027. A host that answers the
// attach with "busy" (109) runs and is in use by another client: that is said, not that
// it cannot be reached.
struct HostErrorRow {
    std::int32_t status;
    int messageId;
};
constexpr HostErrorRow kHostErrors[] = {
    {32001, 21015}, {32106, 21024}, {32002, 21016}, {32003, 21018}, {32004, 21018}, {32016, 21018},
    {32121, 21018}, {32122, 21018}, {32005, 21019}, {32006, 21020}, {32007, 21021}, {32101, 21022},
    {32102, 21023}, {32104, 21024}, {32105, 21025},
};
constexpr int kGenericHostError = 21027;
// What the exchange says a status means that the table above gives no message of its own:
// a request that names what another program took from the host's design meanwhile, or an
// answer without its record. A write says it with the status.
constexpr HostErrorRow kHostStatusMeanings[] = {
    {32215, 21461},
    {32225, 21460},
    {32258, 21462},
};
constexpr int kNoBoardOutlineMessage = 21026;
constexpr int kLoadCameThisFar = 21055;
constexpr int kHostListsDisagreeMessage = 21067;
// QEN's own reasons when the failure does not name its object.
constexpr int kRunawayWalkMessage = 21200;
constexpr int kNetNotFetchedMessage = 21201;
constexpr int kObjectRefusedMessage = 21202;
constexpr int kValueRefusedMessage = 21203;
constexpr int kWriteRefusedAdvice = 21289;
constexpr int kStatusOnly = 21298;
constexpr int kStatusWithText = 21299;

// The message with how far the load came, when it came to a stage.
std::string WithLoadStage(std::string message)
{
    if (const std::string stage = LoadStageText(); !stage.empty()) {
        if (const std::optional<std::string> far = FormatResourceString(kLoadCameThisFar, stage.c_str()))
            message += "\n\n" + *far;
    }
    return message;
}

}  // namespace

void RaiseHostFailure(std::int32_t status)
{
    throw HostFailure {FailureKind::kHostStatus, status, {}, 0};
}

void RaiseFailure(FailureKind kind)
{
    throw HostFailure {kind, 0, {}, 0};
}

void RaiseIdBeyondDesign(int messageId, const std::string& name, std::int32_t id)
{
    RaiseRefusal(FailureKind::kIdBeyondDesign, messageId,
                 FormattedMessage(messageId, name.c_str(), static_cast<int>(id)));
}

void RaiseRefusal(FailureKind kind, int messageId, std::string text)
{
    throw HostFailure {kind, 0, WithLoadStage(std::move(text)), messageId};
}

HostFailure WriteStepFailure(int messageId, const std::string& refusal)
{
    if (refusal.empty())
        return HostFailure {FailureKind::kWriteStep, 0, {}, messageId};
    return HostFailure {FailureKind::kWriteStep, 0, LoadedText(messageId) + "\n\n" + refusal, messageId};
}

std::string WriteRefusalText(int messageId, const std::string& first, const std::string& second, std::int32_t status)
{
    // The table's text where it has one of its own (the general one speaks of a load), else
    // the status's meaning where the exchange gives one.
    int said = HostErrorMessageId(status);
    if (said == kGenericHostError)
        said = HostStatusMeaningId(status);
    const int code = static_cast<int>(status);
    const std::string statusText = said != 0 ? FormattedText(kStatusWithText, code, LoadedText(said).c_str())
                                             : FormattedText(kStatusOnly, code);
    const std::string refused =
        second.empty() ? FormattedMessage(messageId, first.c_str(), statusText.c_str())
                       : FormattedMessage(messageId, first.c_str(), second.c_str(), statusText.c_str());
    return refused + ". " + LoadedText(kWriteRefusedAdvice);
}

const AString& GetHostTopic()
{
    return State().topic;
}

void SetHostTopic(const char* topic)
{
    State().topic = AString(topic ? topic : "");
}

bool IsPcbTopic()
{
    return State().topic == "PCB";
}

ZubContext& GetHostContext()
{
    return State().context;
}

bool IsHostConnected()
{
    return State().context.connectionId != 0;
}

std::int32_t OpenHostDesign()
{
    HostLinkState& state = State();
    if (IsHostConnected())
        CloseHostDesign();
    const char* topic = state.topic.GetString();
    std::int32_t status = TOpenDesign(0, kClientVersion, topic, &state.context);
    // A host that stopped answering is not kept waiting for a second time.
    if (status != 0 && status != ZubFatalZUBError)
        status = TOpenDesign(0, kClientVersion, topic, &state.context);
    return status;
}

void CloseHostDesign()
{
    ZubContext& context = State().context;
    if (TCloseDesign(&context, "") != 0)
        TCloseDesign(&context, "");
}

namespace {

// The message id `table` gives `status`; `otherwise` when it lists none.
template <std::size_t N>
int MessageIdIn(const HostErrorRow (&table)[N], std::int32_t status, int otherwise)
{
    for (const HostErrorRow& row : table) {
        if (row.status == status)
            return row.messageId;
    }
    return otherwise;
}

}  // namespace

int HostErrorMessageId(std::int32_t status)
{
    return MessageIdIn(kHostErrors, status, kGenericHostError);
}

int HostStatusMeaningId(std::int32_t status)
{
    return MessageIdIn(kHostStatusMeanings, status, 0);
}

int FailureMessageId(const HostFailure& failure)
{
    if (failure.kind != FailureKind::kCancelled && failure.messageId != 0)
        return failure.messageId;
    switch (failure.kind) {
    case FailureKind::kHostStatus:
        return HostErrorMessageId(failure.status);
    case FailureKind::kCancelled:
        return 0;
    case FailureKind::kNoBoardOutline:
        return kNoBoardOutlineMessage;
    case FailureKind::kHostListsDisagree:
        return kHostListsDisagreeMessage;
    case FailureKind::kRunawayWalk:
        return kRunawayWalkMessage;
    case FailureKind::kNetNotFetched:
        return kNetNotFetchedMessage;
    case FailureKind::kObjectRefused:
        return kObjectRefusedMessage;
    case FailureKind::kValueRefused:
        return kValueRefusedMessage;
    case FailureKind::kIdBeyondDesign:
    case FailureKind::kWriteStep:
        break;
    }
    return kGenericHostError;
}

namespace {

// A failure found while the program closes its main window is still said, by a box of
// its own.
void ShowFailureBox(int messageId, const char* text)
{
    const platform::WindowHandle owner = AMainFrame::Get() != nullptr ? platform::GetMainWindow() : nullptr;
    ErrorBoxText(kButtonsOk, messageId, text, owner);
}

}  // namespace

void ShowHostError(std::int32_t status)
{
    ShowHostError(HostFailure {FailureKind::kHostStatus, status, {}, 0});
}

void ShowHostError(const HostFailure& failure)
{
    const int messageId = FailureMessageId(failure);
    if (messageId == 0)
        return;
    if (!failure.text.empty()) {
        ShowFailureBox(messageId, failure.text.c_str());
        return;
    }
    ShowFailureBox(messageId, LoadedText(messageId).c_str());
}

void ShowHostErrorText(int messageId, const std::string& text)
{
    ShowFailureBox(messageId, text.c_str());
}

bool IsHostWorkRunning()
{
    return framework::IsWorkRunning();
}

void AfterHostWork(std::function<void()> then)
{
    if (!IsHostWorkRunning()) {
        if (then)
            then();
        return;
    }
    HostLinkState& state = State();
    state.afterHostWork = std::move(then);
    if (std::exchange(state.afterHostWorkQueued, true))
        return;
    framework::AfterWork([] {
        HostLinkState& ended = State();
        ended.afterHostWorkQueued = false;
        if (std::function<void()> latest = std::exchange(ended.afterHostWork, {}))
            latest();
    });
}

bool HostStoppedAnswering(std::int32_t status)
{
    return status == ZubFatalZUBError && !IsHostConnected();
}

CancelDlg* GetProgressDialog()
{
    return State().progress;
}

namespace {

// While a request of the load or the write waits for the host, the program's windows work
// (they repaint, the progress dialog takes a click), and the dialog's Cancel gives the
// request up at once.
std::int32_t WaitForHost(void*)
{
    CancelDlg* dialog = State().progress;
    if (dialog == nullptr)
        return 0;
    dialog->PollCancel();
    return dialog->IsCancelled() ? 1 : 0;
}

}  // namespace

void SetProgressDialog(CancelDlg* dialog)
{
    HostLinkState& state = State();
    state.progress = dialog;
    state.polled = false;
    TSetRequestWaitHook(dialog != nullptr ? &WaitForHost : nullptr, nullptr);
}

void PollLoadCancel()
{
    HostLinkState& state = State();
    CancelDlg* dialog = state.progress;
    if (dialog == nullptr)
        return;
    const std::uint32_t now = Now();
    if (!state.polled || now - state.lastPoll >= kProgressPollInterval) {
        state.polled = true;
        state.lastPoll = now;
        if (state.stageMessage != 0 && state.shownCount != state.stageCount && !dialog->IsCancelled()) {
            state.shownCount = state.stageCount;
            dialog->SetMessage(LoadStageText().c_str());
        }
        dialog->PollCancel();
    }
    if (dialog->IsCancelled())
        RaiseFailure(FailureKind::kCancelled);
}

void StepLoadProgress(const char* text)
{
    CancelDlg* dialog = State().progress;
    if (dialog == nullptr)
        return;
    if (text != nullptr && *text != '\0') {
        dialog->SetMessage(text);
        State().shownCount = -1;
    }
    PollLoadCancel();
}

void BeginLoadStage(int messageId)
{
    HostLinkState& state = State();
    state.stageMessage = messageId;
    state.stageCount = 0;
    state.shownCount = -1;
    if (messageId != 0 && state.progress != nullptr && !state.progress->IsCancelled()) {
        state.shownCount = 0;
        state.progress->SetMessage(LoadStageText().c_str());
    }
}

void CountLoadProgress()
{
    ++State().stageCount;
    StepLoadProgress();
}

std::string LoadStageText()
{
    const HostLinkState& state = State();
    if (state.stageMessage == 0)
        return {};
    return FormattedText(state.stageMessage, state.stageCount);
}

std::uint32_t ProgressClockNow()
{
    return Now();
}

void SetProgressClock(std::function<std::uint32_t()> clock)
{
    HostLinkState& state = State();
    state.clock = std::move(clock);
    state.polled = false;
}

std::vector<std::unique_ptr<PinRecord>>& GetPendingRecords()
{
    return State().pending;
}

void FreePendingRecords()
{
    State().pending.clear();
}

void RequestViewRedraw()
{
    if (ViewMgr* views = ViewMgr::Get())
        views->RequestRedraw();
}

std::int32_t& PatternNameCounter()
{
    return State().patternNameCounter;
}

}  // namespace hostlink
