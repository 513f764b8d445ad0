#include "QEN/hostlink/WriteBack.h"

#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostDescriptions.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostWalks.h"
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeComponents.h"
#include "QEN/hostlink/MergeGroups.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/AFilenameString.h"
#include "cmn/core/AString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/Units.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerMgr.h"
#include "gen/GenAssert.h"
#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace hostlink {

namespace {

constexpr int kLayerRuleMessage = 5509;
constexpr int kLayerRuleErrorNumber = 5510;
constexpr int kRulesInErrorMessage = 5540;
constexpr int kWritingMessage = 21056;
constexpr int kReconnectQuestion = 21060;
constexpr int kReconnectCaption = 21061;
constexpr int kOtherDesignMessage = 21062;
constexpr int kWritingTitle = 21064;
constexpr int kWrittenMessage = 21065;
constexpr int kNothingChangedMessage = 21066;
constexpr int kKeptMessage = 5615;
constexpr int kUnlistedStatusMessage = 21027;
constexpr int kStoppedAnsweringMessage = 21300;
constexpr int kHostMayHoldPartMessage = 21301;
constexpr int kHostEndedMessage = 21302;
constexpr int kAnsweredStatusMessage = 21303;
constexpr int kAnsweredMeaningMessage = 21463;
constexpr int kWrittenBeforeMessage = 21304;
constexpr int kReconnectingMessage = 21305;
constexpr int kOtherDesignAdvice = 21306;
constexpr int kCancelledMessage = 21340;
constexpr int kCancelledWaitingMessage = 21341;
constexpr int kNothingWrittenMessage = 21342;
constexpr int kSameFailureMessage = 21351;
constexpr unsigned kProgressTemplate = 206;
constexpr int kFirstLayerRuleId = 14554;
constexpr int kLastLayerRuleId = 14559;

// The cancel dialog of one write: it is the progress dialog while it exists.
class WriteProgress {
public:
    explicit WriteProgress(const std::string& title) : title(title)
    {
        if (platform::WindowHandle parent = platform::GetMainWindow()) {
            dialog = std::make_unique<CancelDlg>(parent, title.c_str(), LoadedText(kWritingMessage).c_str(), true,
                                                 true, kProgressTemplate);
            SetProgressDialog(dialog.get());
        }
    }
    ~WriteProgress() { Close(); }
    WriteProgress(const WriteProgress&) = delete;
    WriteProgress& operator=(const WriteProgress&) = delete;
    // What the write does now; a cancelled dialog is on its way out and shows nothing new.
    void Show(int messageId)
    {
        if (dialog != nullptr && !dialog->IsCancelled()) {
            dialog->SetMessage(LoadedText(messageId).c_str());
            dialog->PollCancel();
        }
    }
    void Close()
    {
        if (dialog == nullptr)
            return;
        // What came while a request held the program (a close of the main window) is
        // taken now, before a message box would leave the main window blocked for it.
        if (!dialog->IsCancelled())
            dialog->PollCancel();
        SetProgressDialog(nullptr);
        dialog.reset();
    }
    const std::string title;

private:
    std::unique_ptr<CancelDlg> dialog;
};

std::string DocumentNameExt(const Design& document)
{
    return AFilenameString(document.GetPathNameString().GetString()).GetNameExt().GetString();
}

// Whether the host still holds the design that was loaded; when not, the user is told
// which name was compared.
bool IsSameDesign(const DesignInfoRecord& info, const Design& document, const std::string& caption)
{
    const std::string hostName = FieldText(info.designName);
    const AString compared = hostName.empty() ? AString(DocumentNameExt(document))
                                              : AString(document.GetPathNameString());
    const AString expected = hostName.empty() ? AString("Untitled") : AString(hostName);
    if (expected == compared)
        return true;
    // Connecting again would find the same design: the user is told what can help instead.
    const std::string text =
        LoadedText(kOtherDesignMessage) + compared.GetString() + "\n\n" + LoadedText(kOtherDesignAdvice);
    ShowMessageBox(kInfoBox, kButtonsOk, text.c_str(), caption.c_str(), platform::GetMainWindow());
    return false;
}

struct WriterStep {
    std::int32_t (*write)(WriteSession& write);
    int messageId;
    // A failure counts only for a design of the PCB editor.
    bool pcbOnly;
    // What the progress dialog says while the step runs.
    int progressId;
};

const WriterStep kWriters[] = {
    {WriteDesignAttributes, 5511, false, 21307},
    {WriteLayerAttributes, 5510, true, 21308},
    {WriteNets, 5513, false, 21309},
    {WriteComponents, 5514, false, 21059},
    {WriteComponentAttributes, 5515, false, 21310},
    {WriteNetClasses, 5517, false, 21311},
    {WriteClassToClass, 5518, false, 21312},
    {WriteRooms, 5519, true, 21313},
};

}  // namespace

namespace {

bool NothingWent(const WriteCounts& counts)
{
    return counts.components == 0 && counts.rules == 0 && counts.groups == 0;
}

// The counts in the text of `messageId` (components, rules, groups); empty when nothing went.
std::string CountsText(int messageId, const WriteCounts& counts)
{
    if (NothingWent(counts))
        return {};
    const std::string components = std::to_string(counts.components);
    const std::string rules = std::to_string(counts.rules);
    const std::string groups = std::to_string(counts.groups);
    return FormattedText(messageId, components.c_str(), rules.c_str(), groups.c_str());
}

}  // namespace

std::string WrittenText(const WriteCounts& counts)
{
    std::string text = NothingWent(counts) ? LoadedText(kNothingChangedMessage) : CountsText(kWrittenMessage, counts);
    // What the host deleted and the exchange cannot make again stays as the host has it too.
    std::vector<std::string> kept = counts.kept;
    kept.insert(kept.end(), counts.goneFromHost.begin(), counts.goneFromHost.end());
    if (!kept.empty()) {
        // The status line is one line.
        const std::string listed = ListedObjects(kept, "; ");
        text += FormattedText(kKeptMessage, listed.c_str());
    }
    return text;
}

bool IsLayerRuleAttr(const Attr* attr)
{
    if (!GEN_CHECK(attr != nullptr))
        return false;
    for (int id = kFirstLayerRuleId; id <= kLastLayerRuleId; ++id) {
        if (attr->NameIdEquals(id))
            return true;
    }
    return false;
}

bool CheckRulesBeforeWrite(PlacementDesign& design)
{
    const std::vector<std::string> rules = design.RulesInError();
    if (rules.empty())
        return true;
    std::string names;
    for (const std::string& rule : rules)
        names += (names.empty() ? "" : ", ") + rule;
    const std::string text = FormattedText(kRulesInErrorMessage, names.c_str());
    ErrorBoxText(kButtonsOk, kRulesInErrorMessage, text.c_str(), platform::GetMainWindow());
    return false;
}

bool CheckLayerRulesBeforeWrite(Design& document)
{
    if (!IsPcbTopic())
        return true;
    LayerMgr* layers = document.GetLayerMgr();
    if (layers == nullptr)
        return true;
    std::string text;
    for (Layer* layer = layers->First(); layer != nullptr && text.empty(); layer = layers->Next()) {
        auto* qenLayer = dynamic_cast<QenLayer*>(layer);
        if (qenLayer == nullptr || qenLayer->GetLayerType() != QenLayer::kSignal)
            continue;
        for (Attr* attr : qenLayer->GetAttrs().Items()) {
            if (!IsLayerRuleAttr(attr))
                continue;
            AString name;
            AString value;
            attr->GetNameString(&name);
            attr->GetValueString(&value);
            int length = -1;
            ParseLength(value.GetString(), &length, DisplayUnit());
            if (length > 0)
                continue;
            text = FormattedText(kLayerRuleMessage, name.GetString(), value.GetString(),
                                 qenLayer->GetLayerName().GetString());
            break;
        }
    }
    if (text.empty())
        return true;
    return ErrorBoxText(kButtonsYesNo, kLayerRuleErrorNumber, text.c_str(), platform::GetMainWindow()) ==
           kAnswerOkYes;
}

namespace {

// How one attempt of a write ended.
enum class AttemptEnd {
    kWritten,
    // The user pressed Cancel: the cancel is said with what had been written before, and
    // nothing more is asked.
    kCancelled,
    // Said; connecting again cannot help, so it is not offered.
    kRefused,
    // Said; connecting again and writing once more may help.
    kFailed,
};

struct Attempt {
    AttemptEnd end;
    int status;
};


// Why a request of the write failed, as the user is told it: a host that stopped
// answering, a host that has gone, or the status the host answered.
std::string FailureCause(std::int32_t status, bool writing)
{
    if (HostStoppedAnswering(status)) {
        std::string text = LoadedText(kStoppedAnsweringMessage);
        if (writing)
            text += " " + LoadedText(kHostMayHoldPartMessage);
        return text;
    }
    // A request that was not carried may have met a host that has ended: it is asked.
    const bool uncarried = status == ZubFatalZUBError || status == ZubNoConnection;
    if (status == ZubServerTerminated || (uncarried && HostGone()))
        return LoadedText(kHostEndedMessage);
    if (status == kHostListsDisagree)
        return LoadedText(FailureMessageId(HostFailure {FailureKind::kHostListsDisagree, 0, {}, 0}));
    const int messageId = HostErrorMessageId(status);
    if (messageId != kUnlistedStatusMessage)
        return LoadedText(messageId);
    if (const int meaning = HostStatusMeaningId(status); meaning != 0)
        return FormattedText(kAnsweredMeaningMessage, static_cast<int>(status), LoadedText(meaning).c_str());
    return FormattedText(kAnsweredStatusMessage, static_cast<int>(status));
}

// What the write had sent the host when it ended unwritten, as the last line of the
// message that says so: what went, or that nothing had been written. A failure and a
// cancel say it alike.
std::string WentBeforeText(const WriteSession& write)
{
    const std::string written = WrittenBeforeText(write.Counts());
    return written.empty() ? LoadedText(kNothingWrittenMessage) : written;
}

// Says why the write failed: the message of `messageId`, its cause and what had been
// written before. kFailed; kRefused when the attempt before failed the same way and
// nothing went since: another attempt would meet the same failure again, and the message
// says so.
AttemptEnd ShowWriteFailure(WriteSession& write, int messageId, const std::string& cause)
{
    std::string text = LoadedText(messageId);
    if (!cause.empty() && cause != text)
        text += "\n\n" + cause;
    text += "\n\n" + WentBeforeText(write);
    const bool repeated = text == write.lastFailure;
    write.lastFailure = text;
    if (repeated)
        text += "\n\n" + LoadedText(kSameFailureMessage);
    ShowHostErrorText(messageId, text);
    return repeated ? AttemptEnd::kRefused : AttemptEnd::kFailed;
}

bool Cancelled()
{
    const CancelDlg* dialog = GetProgressDialog();
    return dialog != nullptr && dialog->IsCancelled();
}

// Says that the write was cancelled and what it had sent the host before: the host may
// hold part of the write. A request that waited for the host when Cancel gave it up may
// still be carried out there.
void ShowWriteCancelled(const WriteSession& write, std::int32_t status)
{
    std::string text = LoadedText(kCancelledMessage);
    if (HostStoppedAnswering(status))
        text += " " + LoadedText(kCancelledWaitingMessage);
    text += "\n\n" + WentBeforeText(write);
    ShowMessageBox(kInfoBox, kButtonsOk, text.c_str(), LoadedText(kReconnectCaption).c_str(),
                   platform::GetMainWindow());
}

// Runs every writer in turn, each step said in the progress box, until one fails.
Attempt RunWriters(WriteSession& write, WriteProgress& progress)
{
    for (const WriterStep& step : kWriters) {
        progress.Show(step.progressId);
        const std::int32_t status = step.write(write);
        if (status == 0 || (step.pcbOnly && !IsPcbTopic())) {
            // A refusal of a step whose failure does not count is not said by a later one.
            write.TakeRefusal();
            continue;
        }
        const bool cancelled = Cancelled();
        progress.Close();
        if (cancelled)
            return {AttemptEnd::kCancelled, status};
        // A change the host refused is named with the host's status; any other failure
        // says its cause. A record the host must mend first is said once, and no reconnect
        // is offered: it would meet the record again.
        const bool hostMustMend = write.RefusalOutlastsReconnect();
        std::string cause = write.TakeRefusal();
        if (cause.empty())
            cause = FailureCause(status, true);
        const AttemptEnd end = ShowWriteFailure(write, step.messageId, cause);
        return {hostMustMend ? AttemptEnd::kRefused : end, 1};
    }
    return {AttemptEnd::kWritten, 0};
}

// The questions one attempt asks at most: another client that changes what the user chose
// again during every pass does not hold the write for ever.
constexpr int kMaxQuestions = 4;

// The objects another client changed on the host since QEN read them kept the host's
// version in the pass that met them. The user is asked whether QEN's version goes over all
// of them; another pass then writes over exactly those. A change that pass meets which the
// answer did not cover (it came while the question was up, or during the pass) is kept
// and asked about in turn, until a pass meets none, the user keeps the host's version or
// the questions reach their bound. The write's counts keep what stays as the host has it,
// for the status line.
Attempt WriteOverHostChanges(WriteSession& write, WriteProgress& progress)
{
    HostChanges& changes = write.changes;
    std::vector<std::string> noted = changes.Noted();
    for (int asked = 0; !noted.empty() && asked < kMaxQuestions && AskWriteOursOver(noted); ++asked) {
        changes.WriteOverNoted();
        if (const Attempt next = RunWriters(write, progress); next.end != AttemptEnd::kWritten)
            return next;
        noted = changes.Noted();
    }
    write.counts.kept = noted;
    return {AttemptEnd::kWritten, 0};
}

// Connects to the host again for another attempt: the host topic is kept across the close.
Attempt Reconnect(WriteSession& write, WriteProgress& progress)
{
    progress.Show(kReconnectingMessage);
    const AString topic = GetHostTopic();
    CloseHostDesign();
    SetHostTopic(topic.GetString());
    const std::int32_t opened = OpenHostDesign();
    if (opened == 0)
        return {AttemptEnd::kWritten, 0};
    const bool cancelled = Cancelled();
    progress.Close();
    if (cancelled)
        return {AttemptEnd::kCancelled, opened};
    const int messageId = HostErrorMessageId(opened);
    const AttemptEnd end = ShowWriteFailure(
        write, messageId, HostStoppedAnswering(opened) ? LoadedText(kStoppedAnsweringMessage) : std::string());
    // No host to connect to: asking again would find none again.
    return {opened == ZubConnectionError ? AttemptEnd::kRefused : end, opened};
}

// One attempt of the write, on the connection as it is or, with `reconnect`, on a new one.
Attempt WriteOnce(WriteSession& write, bool reconnect)
{
    write.BeginAttempt();
    Design* document = &write.Document();
    WriteProgress progress(LoadedText(kWritingTitle) + DocumentNameExt(*document));
    if (reconnect) {
        if (const Attempt opened = Reconnect(write, progress); opened.status != 0)
            return opened;
    }
    progress.Show(kWritingMessage);
    ZubContext* context = &GetHostContext();
    DesignInfoRecord info;
    if (const std::int32_t status = TGetDesignInfo(context, &info); status != 0) {
        const bool cancelled = Cancelled();
        progress.Close();
        if (cancelled)
            return {AttemptEnd::kCancelled, status};
        return {ShowWriteFailure(write, HostErrorMessageId(status), FailureCause(status, false)), status};
    }
    if (!IsSameDesign(info, *document, progress.title)) {
        progress.Close();
        return {AttemptEnd::kRefused, ZubBadServerData};
    }
    {
        MergeComponentDataInterface membership(context, MergeComponentDataInterface::kFlags, nullptr, write);
        if (!membership.CheckSameMembership()) {
            document->SetModified();
            // A host list that could not be read is said, like every other host failure.
            const HostFailure& failure = membership.GetMembershipReadFailure();
            if (failure.status != WalkEndStatus(HostWalk::kItems)) {
                const bool cancelled = Cancelled();
                progress.Close();
                if (cancelled)
                    return {AttemptEnd::kCancelled, failure.status};
                ShowWriteFailure(write, FailureMessageId(failure), failure.text);
            }
            return {AttemptEnd::kRefused, 1};
        }
    }
    if (const Attempt first = RunWriters(write, progress); first.end != AttemptEnd::kWritten)
        return first;
    return WriteOverHostChanges(write, progress);
}

// Asks whether to connect again and write the whole design once more: `status` when the
// user declines, else the result of the attempt. The attempts go on while the user says
// yes and an attempt fails in a way that another may mend; one that cannot be mended (no
// host to connect to, another design open in the host, components that differ, the same
// failure as the attempt before) or that the user cancelled ends the asking.
int ReconnectAndWriteDesign(int status, WriteSession& write)
{
    const std::string caption = LoadedText(kReconnectCaption);
    for (;;) {
        const platform::WindowHandle owner = platform::GetMainWindow();
        if (ShowMessageBox(kWarningBox, kButtonsOkCancel, LoadedText(kReconnectQuestion).c_str(), caption.c_str(),
                           owner) != kAnswerOkYes)
            return status;
        const Attempt attempt = WriteOnce(write, true);
        if (attempt.end == AttemptEnd::kCancelled)
            ShowWriteCancelled(write, attempt.status);
        if (attempt.end != AttemptEnd::kFailed)
            return attempt.status;
        status = attempt.status;
    }
}

}  // namespace

std::string WrittenBeforeText(const WriteCounts& counts)
{
    return CountsText(kWrittenBeforeMessage, counts);
}

namespace {

// The write of `write`'s design, its attempts after a reconnect included.
int WriteDesign(WriteSession& write)
{
    const HostWorkScope work;
    const ComparisonSwitchesOff switches;
    Design& document = write.Document();
    if (!GEN_CHECK(document.GetNetMgr() != nullptr))
        return 1;
    if (!CheckRulesBeforeWrite(write.design) || !CheckLayerRulesBeforeWrite(document))
        return kWriteDeclined;
    // A connection given up earlier (a request the user cancelled while it waited for the
    // host) is made again first.
    const Attempt attempt = WriteOnce(write, !IsHostConnected());
    if (attempt.end == AttemptEnd::kCancelled)
        ShowWriteCancelled(write, attempt.status);
    if (attempt.end != AttemptEnd::kFailed)
        return attempt.status;
    return ReconnectAndWriteDesign(attempt.status, write);
}

}  // namespace

int UpdateHostDesign(PlacementDesign& design, WriteCounts* counts)
{
    WriteSession write(design);
    const int result = WriteDesign(write);
    if (counts != nullptr)
        *counts = write.Counts();
    return result;
}

}  // namespace hostlink
