#include "QEN/hostlink/HostLink.h"

#include "Zub32/Zub32.h"
#include "protocol/ComponentRecords.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/framework/ViewMgr.h"
#include "gen/FormatChecked.h"
#include "gen/GenAssert.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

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

// Failure code -> message id. Codes not listed show 21027; the write-back's own
// messages 5510 (the layers' attributes) to 5519 show themselves. A host that answers
// the attach with "busy" (109) runs and is in use by another client: that is said, not
// that it cannot be reached.
struct HostErrorRow {
    std::int32_t code;
    int messageId;
};
constexpr HostErrorRow kHostErrors[] = {
    {32001, 21015}, {32106, 21024}, {32002, 21016}, {32003, 21018}, {32004, 21018}, {32016, 21018},
    {32121, 21018}, {32122, 21018}, {32005, 21019}, {32006, 21020}, {32007, 21021}, {32101, 21022},
    {32102, 21023}, {32104, 21024}, {32105, 21025}, {32216, 21026},
};
constexpr int kGenericHostError = 21027;
constexpr std::int32_t kFirstWriteBackMessage = 5510;
constexpr std::int32_t kLastWriteBackMessage = 5519;

}  // namespace

void RaiseHostFailure(std::int32_t code)
{
    throw HostFailure {code, {}, 0};
}

void RaiseIdBeyondDesign(int messageId, const std::string& name, std::int32_t id)
{
    char format[kMessageTextSize] {};
    LoadResourceString(messageId, format, sizeof format);
    const std::optional<std::string> text = gen::FormatChecked(format, name.c_str(), static_cast<int>(id));
    throw HostFailure {kIdBeyondDesign, text ? text->substr(0, kMessageTextSize - 1) : std::string(), messageId};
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
    if (status != 0)
        status = TOpenDesign(0, kClientVersion, topic, &state.context);
    return status;
}

void CloseHostDesign()
{
    ZubContext& context = State().context;
    if (TCloseDesign(&context, "") != 0)
        TCloseDesign(&context, "");
}

int HostErrorMessageId(std::int32_t code)
{
    if (code >= kFirstWriteBackMessage && code <= kLastWriteBackMessage)
        return code;
    for (const HostErrorRow& row : kHostErrors) {
        if (row.code == code)
            return row.messageId;
    }
    return kGenericHostError;
}

void ShowHostError(std::int32_t code)
{
    GEN_CHECK(AMainFrame::Get() != nullptr);
    const int messageId = HostErrorMessageId(code);
    char text[kMessageTextSize] {};
    LoadResourceString(messageId, text, sizeof text);
    ErrorBoxText(kButtonsOk, messageId, text, platform::GetMainWindow());
}

void ShowHostError(const HostFailure& failure)
{
    if (failure.text.empty()) {
        ShowHostError(failure.code);
        return;
    }
    GEN_CHECK(AMainFrame::Get() != nullptr);
    ErrorBoxText(kButtonsOk, failure.messageId, failure.text.c_str(), platform::GetMainWindow());
}

CancelDlg* GetProgressDialog()
{
    return State().progress;
}

void SetProgressDialog(CancelDlg* dialog)
{
    HostLinkState& state = State();
    state.progress = dialog;
    state.polled = false;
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
        dialog->PollCancel();
    }
    if (dialog->IsCancelled())
        RaiseHostFailure(kCancelledByUser);
}

void StepLoadProgress(const char* text)
{
    CancelDlg* dialog = State().progress;
    if (dialog == nullptr)
        return;
    if (text != nullptr && *text != '\0')
        dialog->SetMessage(text);
    PollLoadCancel();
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

std::string ResourceText(int stringId)
{
    char text[kMessageTextSize] {};
    LoadResourceString(stringId, text, sizeof text);
    return text;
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
