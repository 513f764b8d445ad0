#include "QEN/hostlink/LoadDriver.h"

#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/PlacementDesign.h"

#include "protocol/DesignRecords.h"
#include "cmn/core/AFilenameString.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/CancelDlg.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenRect.h"
#include "platform/Window.h"

#include <memory>
#include <new>
#include <string>

namespace hostlink {

void LoadSession::Start(PlacementDesign& loaded)
{
    design = &loaded;
    readPolygons.clear();
    patternSuffixes.clear();
    warnings.clear();
    // A load that failed between naming a pattern and its definition left the counter
    // running: the next load would give its first definition that suffix.
    PatternNameCounter() = 0;
}

LoadSession& CurrentLoadSession()
{
    static LoadSession session;
    return session;
}

namespace {

int walkLimitCap = 0;

}  // namespace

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
    void End()
    {
        SetProgressDialog(nullptr);
        dialog.reset();
    }

private:
    std::unique_ptr<CancelDlg> dialog;
};

void Step()
{
    StepLoadProgress(ResourceText(kLoadingMessage).c_str());
}

void RebuildConnections(Design& document)
{
    ACursor::BeginWaitCursor();
    model::DrawPort* port = model::DrawPort::Current();
    if (port != nullptr)
        port->BeginDraw();
    if (NetMgr* nets = document.GetNetMgr())
        nets->UpdateNets(1);
    if (port != nullptr)
        port->EndDraw();
    RequestViewRedraw();
    ACursor::EndWaitCursor();
}

void ReadDesign(PlacementDesign& design, std::unique_ptr<ProgressScope>& progress)
{
    const std::int32_t openStatus = OpenHostDesign();
    if (openStatus != 0)
        RaiseHostFailure(openStatus);
    Design& document = design.GetDocument();
    DesignInfoRecord info;
    if (const std::int32_t infoStatus = ReadDesignInfoFromHost(info); infoStatus != 0)
        RaiseHostFailure(infoStatus);
    // The design's name comes with its information; the progress dialog is up before the
    // design's attributes and grids are walked, so Cancel reaches those walks too.
    std::string name = FieldText(info.designName);
    if (name.empty())
        name = "Untitled";
    const CString fileName = AFilenameString(name.c_str()).GetNameExt();
    const std::string title = ResourceText(kLoadingTitle) + fileName.GetString();
    document.SetPathName(name.c_str());
    design.SetTitle(name.c_str());
    progress = std::make_unique<ProgressScope>(title, ResourceText(kLoadingTitle));
    if (const std::int32_t settingsStatus = ReadDesignSettingsFromHost(info); settingsStatus != 0)
        RaiseHostFailure(settingsStatus);
    Step();

    if (LayerMgr* layers = document.GetLayerMgr()) {
        GenRect extent(0, 0, 0, info.workspaceWidth, info.workspaceHeight);
        layers->SetWorkspaceExtent(&extent);
    }
    ReadLayersFromHost();
    Step();
    if (IsPcbTopic()) {
        ReadPcbComponentsFromHost();
        ReadRoomsFromHost();
    } else {
        ReadNetsFromHost();
        ReadComponentsFromHost();
    }
    Step();
    ReadNetClassesFromHost();
    if (NetClassMgr* classes = document.GetNetClassMgr(); classes != nullptr && classes->GetCount() > 0)
        ReadClassToClassFromHost();
    Step();
    if (IsPcbTopic())
        RebuildConnections(document);
    design.GetHostInventory().TakeFromDesign(design);
}

}  // namespace

bool LoadDesignFromHost()
{
    PlacementDesign* design = PlacementDesign::Current();
    if (!GEN_CHECK(design != nullptr))
        return true;
    CurrentLoadSession().Start(*design);
    design->GetHostInventory().Clear();
    bool failed = false;
    std::unique_ptr<ProgressScope> progress;
    try {
        ReadDesign(*design, progress);
        progress.reset();
        for (const std::function<void()>& warn : CurrentLoadSession().warnings)
            warn();
    } catch (const HostFailure& failure) {
        failed = true;
        ShowHostError(failure);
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
    CurrentLoadSession().End();
    return failed;
}

}  // namespace hostlink
