#include "QEN/hostlink/WriteBack.h"

#include "QEN/hostlink/HostChanges.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostWalks.h"
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeComponents.h"
#include "QEN/hostlink/MergeGroups.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenLayer.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"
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
    void Close()
    {
        if (dialog == nullptr)
            return;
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
    const std::string text = LoadedText(kOtherDesignMessage) + compared.GetString();
    ShowMessageBox(kInfoBox, kButtonsOk, text.c_str(), caption.c_str(), platform::GetMainWindow());
    return false;
}

WriteCounts runningCounts;
// UpdateHostDesign calls within the one the user started (a reconnect writes again).
int writeDepth = 0;

struct WriterStep {
    std::int32_t (*write)(PlacementDesign& design);
    int messageId;
    // A failure counts only for a design of the PCB editor.
    bool pcbOnly;
};

const WriterStep kWriters[] = {
    {WriteDesignAttributes, 5511, false},
    {WriteLayerAttributes, 5510, true},
    {WriteNets, 5513, false},
    {[](PlacementDesign& design) {
         return WriteComponents(design.GetDocument().GetNetMgr(), &design.GetHostInventory());
     },
     5514, false},
    {WriteComponentAttributes, 5515, false},
    {WriteNetClasses, 5517, false},
    {WriteClassToClass, 5518, false},
    {WriteRooms, 5519, true},
};

// Runs every writer in turn: true when each wrote its list. Otherwise the failure is said
// and `result` is that of the reconnect the user is offered.
bool RunWriters(PlacementDesign& design, WriteProgress& progress, int* result)
{
    for (const WriterStep& step : kWriters) {
        if (step.write(design) == 0 || (step.pcbOnly && !IsPcbTopic()))
            continue;
        progress.Close();
        ShowHostError(WriteStepFailure(step.messageId));
        *result = ReconnectAndWriteDesign(1, design);
        return false;
    }
    return true;
}

// The objects another client changed on the host since QEN read them kept the host's
// version in the pass that met them. The user is asked once whether QEN's version goes
// over all of them; a second pass then writes over exactly those. The write's counts keep
// what stays as the host has it, for the status line.
int WriteOverHostChanges(PlacementDesign& design, WriteProgress& progress)
{
    HostChanges& changes = CurrentHostChanges();
    std::vector<std::string> noted = changes.Noted();
    if (!noted.empty() && AskWriteOursOver(noted)) {
        changes.WriteOverNoted();
        if (int result = 0; !RunWriters(design, progress, &result))
            return result;
        noted = changes.Noted();
    }
    runningCounts.kept = noted;
    return 0;
}

}  // namespace

WriteCounts& CurrentWriteCounts()
{
    return runningCounts;
}

const WriteCounts& LastWriteCounts()
{
    return runningCounts;
}

std::string WrittenText(const WriteCounts& counts)
{
    std::string text;
    if (counts.components == 0 && counts.rules == 0 && counts.groups == 0) {
        text = LoadedText(kNothingChangedMessage);
    } else {
        const std::string components = std::to_string(counts.components);
        const std::string rules = std::to_string(counts.rules);
        const std::string groups = std::to_string(counts.groups);
        text = FormattedText(kWrittenMessage, components.c_str(), rules.c_str(), groups.c_str());
    }
    if (!counts.kept.empty()) {
        // The status line is one line.
        const std::string kept = ListedObjects(counts.kept, "; ");
        text += FormattedText(kKeptMessage, kept.c_str());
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

int UpdateHostDesign(PlacementDesign& design)
{
    if (writeDepth == 0) {
        runningCounts = WriteCounts();
        CurrentHostChanges().BeginWrite(&design);
    }
    CurrentHostChanges().BeginPass();
    ++writeDepth;
    struct Depth {
        ~Depth()
        {
            if (--writeDepth == 0)
                CurrentHostChanges().EndWrite();
        }
    } depth;
    Design* document = &design.GetDocument();
    NetMgr* netMgr = document->GetNetMgr();
    if (!GEN_CHECK(netMgr != nullptr))
        return 1;
    const ComparisonSwitchesOff switches;
    if (!CheckRulesBeforeWrite(design) || !CheckLayerRulesBeforeWrite(*document))
        return kWriteDeclined;

    WriteProgress progress(LoadedText(kWritingTitle) + DocumentNameExt(*document));
    ZubContext* context = &GetHostContext();
    DesignInfoRecord info;
    if (const std::int32_t status = TGetDesignInfo(context, &info); status != 0) {
        progress.Close();
        ShowHostError(status);
        return ReconnectAndWriteDesign(status, design);
    }
    if (!IsSameDesign(info, *document, progress.title)) {
        progress.Close();
        return ReconnectAndWriteDesign(ZubBadServerData, design);
    }
    {
        MergeComponentDataInterface membership(context, MergeComponentDataInterface::kFlags, nullptr, netMgr);
        if (!membership.CheckSameMembership()) {
            document->SetModified();
            // A host list that could not be read is said, like every other host failure.
            const HostFailure& failure = membership.GetMembershipReadFailure();
            if (failure.status != WalkEndStatus(HostWalk::kItems)) {
                progress.Close();
                ShowHostError(failure);
            }
            return 1;
        }
    }
    if (int result = 0; !RunWriters(design, progress, &result))
        return result;
    return WriteOverHostChanges(design, progress);
}

int ReconnectAndWriteDesign(int status, PlacementDesign& design)
{
    const std::string caption = LoadedText(kReconnectCaption);
    if (ShowMessageBox(kWarningBox, kButtonsOkCancel, LoadedText(kReconnectQuestion).c_str(), caption.c_str(),
                       platform::GetMainWindow()) != kAnswerOkYes)
        return status;
    const AString topic = GetHostTopic();
    CloseHostDesign();
    SetHostTopic(topic.GetString());
    if (const std::int32_t opened = OpenHostDesign(); opened != 0)
        return ReconnectAndWriteDesign(opened, design);
    DesignInfoRecord info;
    if (const std::int32_t read = TGetDesignInfo(&GetHostContext(), &info); read != 0)
        return ReconnectAndWriteDesign(read, design);
    if (!IsSameDesign(info, design.GetDocument(), caption))
        return ReconnectAndWriteDesign(ZubBadServerData, design);
    return UpdateHostDesign(design);
}

}  // namespace hostlink
