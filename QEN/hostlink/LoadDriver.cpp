#include "QEN/hostlink/LoadDriver.h"
#include "cmn/model/objects/DrawPort.h"

#include "QEN/hostlink/HostDescriptions.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenNetMgr.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"
#include "protocol/ZubStatus.h"
#include "cmn/core/AFilenameString.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenRect.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>

namespace hostlink {

LoadSession::LoadSession(PlacementDesign& loaded, model::DrawPort* port) : design(loaded), port(port)
{
    // A load that failed between naming a pattern and its definition left the counter
    // running: the next load would give its first definition that suffix.
    PatternNameCounter() = 0;
}

Design& LoadSession::Document() const
{
    return design.GetDocument();
}

QenNetMgr* LoadSession::NetManager() const
{
    return dynamic_cast<QenNetMgr*>(Document().GetNetMgr());
}

namespace {

int walkLimitCap = 0;

}  // namespace

bool HostGone()
{
    if (!IsHostConnected())
        return true;
    DesignInfoRecord info;
    const std::int32_t status = TGetDesignInfo(&GetHostContext(), &info);
    return status == ZubFatalZUBError || status == ZubServerTerminated || status == ZubNoConnection ||
           !IsHostConnected();
}

void CapWalkLimits(int cap)
{
    walkLimitCap = cap > 0 ? cap : 0;
}

int WalkLimit(int limit)
{
    return walkLimitCap > 0 && walkLimitCap < limit ? walkLimitCap : limit;
}

namespace {

constexpr int kLoadingMessage = 21045;
constexpr unsigned kProgressTemplate = 206;
constexpr int kLoadingTitle = 21047;
// What the progress dialog says of each stage, with the number read so far.
constexpr int kReadingLayers = 21049;
constexpr int kReadingComponents = 21050;
constexpr int kReadingRooms = 21051;
constexpr int kReadingNets = 21052;
constexpr int kReadingNetClasses = 21053;
constexpr int kConnectingNets = 21054;
// Added to the message of a host that stopped answering once the load had begun.
constexpr int kNothingLoaded = 21032;
constexpr int kRepeatedNamesMessage = 5601;

// Whatever a reader made of it, a load that ends with the host gone or silent ended
// because of that: a request not carried or not answered in time, the connection lost,
// the host ended. A cancel is the user's.
bool HostStoppedAnswering(const HostFailure& failure)
{
    if (failure.kind == FailureKind::kCancelled)
        return false;
    if (failure.kind == FailureKind::kHostStatus &&
        (failure.status == ZubFatalZUBError || failure.status == ZubDisconnectError ||
         failure.status == ZubServerTerminated))
        return true;
    return HostGone();
}

// The progress dialog of one load: made with the load, gone with it.
class ProgressScope {
public:
    ProgressScope(const std::string& title, const std::string& message)
    {
        if (platform::WindowHandle parent = platform::GetMainWindow()) {
            dialog = std::make_unique<CancelDlg>(parent, title.c_str(), message.c_str(), true, true,
                                                 kProgressTemplate);
            SetProgressDialog(dialog.get());
        }
    }
    ~ProgressScope() { End(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    // The title once the design's name is known.
    void SetTitle(const std::string& title)
    {
        if (dialog != nullptr && !dialog->IsCancelled()) {
            dialog->SetTitle(title.c_str());
            dialog->FitTitle();
        }
    }
    bool Cancelled() const { return dialog != nullptr && dialog->IsCancelled(); }
    void End()
    {
        BeginLoadStage(0);
        // What came while a request held the program (a close of the main window) is
        // taken now, before a message box would leave the main window blocked for it.
        if (dialog != nullptr && !dialog->IsCancelled())
            dialog->PollCancel();
        SetProgressDialog(nullptr);
        dialog.reset();
    }

private:
    std::unique_ptr<CancelDlg> dialog;
};

void Step()
{
    StepLoadProgress(LoadedText(kLoadingMessage).c_str());
}

void RebuildConnections(Design& document, model::DrawPort* port)
{
    ACursor::BeginWaitCursor();
    {
        model::DrawingBracket bracket(port);
        if (NetMgr* nets = document.GetNetMgr())
            nets->UpdateNets(1, port);
    }
    RequestViewRedraw();
    ACursor::EndWaitCursor();
}

// The names the host gave twice in one list are said once the design is loaded, in one
// box, each once however often it came.
void WarnOfRepeatedNames(LoadSession& load)
{
    std::vector<std::string> described;
    std::set<std::string> seen;
    for (const auto& [owner, name] : load.repeatedEntries) {
        std::string description = DescribeHostEntry(load.design, owner, name);
        if (seen.insert(description).second)
            described.push_back(std::move(description));
    }
    load.repeatedEntries.clear();
    if (described.empty())
        return;
    load.warnings.push_back([text = ListedObjects(described)] {
        WarningBox(kButtonsOk, kRepeatedNamesMessage, platform::GetMainWindow(), text.c_str());
    });
}

void ReadDesign(LoadSession& load, std::unique_ptr<ProgressScope>& progress, bool& opened)
{
    PlacementDesign& design = load.design;
    // The progress dialog is up before the first request, so that its Cancel reaches a
    // host that does not answer the open.
    progress = std::make_unique<ProgressScope>(LoadedText(kLoadingTitle), LoadedText(kLoadingTitle));
    const std::int32_t openStatus = OpenHostDesign();
    if (openStatus != 0)
        RaiseHostFailure(openStatus);
    opened = true;
    Design& document = design.GetDocument();
    DesignInfoRecord info;
    if (const std::int32_t infoStatus = ReadDesignInfoFromHost(info); infoStatus != 0)
        RaiseHostFailure(infoStatus);
    // The design's name comes with its information, and the progress dialog's title then
    // names it.
    std::string name = FieldText(info.designName);
    if (name.empty())
        name = "Untitled";
    const CString fileName = AFilenameString(name.c_str()).GetNameExt();
    const std::string title = LoadedText(kLoadingTitle) + fileName.GetString();
    document.SetPathName(name.c_str());
    design.SetTitle(name.c_str());
    progress->SetTitle(title);
    if (const std::int32_t settingsStatus = ReadDesignSettingsFromHost(load, info); settingsStatus != 0)
        RaiseHostFailure(settingsStatus);
    Step();

    if (LayerMgr* layers = document.GetLayerMgr()) {
        GenRect extent(0, 0, 0, info.workspaceWidth, info.workspaceHeight);
        layers->SetWorkspaceExtent(&extent);
    }
    BeginLoadStage(kReadingLayers);
    ReadLayersFromHost(load);
    Step();
    if (IsPcbTopic()) {
        BeginLoadStage(kReadingComponents);
        ReadPcbComponentsFromHost(load);
        BeginLoadStage(kReadingRooms);
        ReadRoomsFromHost(load);
    } else {
        BeginLoadStage(kReadingNets);
        ReadNetsFromHost(load);
        BeginLoadStage(kReadingComponents);
        ReadComponentsFromHost(load);
    }
    Step();
    BeginLoadStage(kReadingNetClasses);
    ReadNetClassesFromHost(load);
    if (NetClassMgr* classes = document.GetNetClassMgr(); classes != nullptr && classes->GetCount() > 0)
        ReadClassToClassFromHost(load);
    BeginLoadStage(0);
    Step();
    if (IsPcbTopic()) {
        StepLoadProgress(LoadedText(kConnectingNets).c_str());
        RebuildConnections(document, load.port.Get());
    }
    WarnOfRepeatedNames(load);
    design.GetHostInventory().TakeFromDesign(design);
}

}  // namespace

bool LoadDesignFromHost(model::DrawPort* port)
{
    PlacementDesign* design = PlacementDesign::Current();
    if (!GEN_CHECK(design != nullptr))
        return true;
    const HostWorkScope work;
    LoadSession load(*design, port);
    design->GetHostInventory().Clear();
    bool failed = false;
    bool opened = false;
    std::unique_ptr<ProgressScope> progress;
    try {
        ReadDesign(load, progress, opened);
        progress.reset();
        for (const std::function<void()>& warn : load.warnings)
            warn();
    } catch (const HostFailure& raised) {
        failed = true;
        // A request that Cancel gave up while it waited for the host fails as one the
        // host did not answer: the load ends as any cancelled load does.
        const bool cancelled = progress != nullptr && progress->Cancelled();
        // The failure is said once the progress dialog has gone.
        progress.reset();
        const HostFailure failure = cancelled ? HostFailure {FailureKind::kCancelled, 0, {}, 0} : raised;
        if (opened && HostStoppedAnswering(failure)) {
            // The user is told that the host went away in the middle and that no part of
            // its design stays.
            HostFailure told = failure;
            if (told.kind != FailureKind::kHostStatus) {
                told.kind = FailureKind::kHostStatus;
                told.status = ZubFatalZUBError;
            }
            told.messageId = HostErrorMessageId(told.status);
            told.text = LoadedText(told.messageId) + "\n\n" + LoadedText(kNothingLoaded);
            ShowHostError(told);
        } else {
            ShowHostError(failure);
        }
    } catch (const std::bad_alloc&) {
        failed = true;
        ShowMessageBox(kErrorBox, kButtonsOk, "There is not enough memory to load the design.", "QEN",
                       platform::GetMainWindow());
    }

    Design& document = design->GetDocument();
    document.SetModifiedFlag(false);
    document.SetChanged(false);
    if (AMainFrame* frame = AMainFrame::Get())
        frame->LoadFrameSettings();
    progress.reset();
    FreePendingRecords();
    return failed;
}

}  // namespace hostlink
