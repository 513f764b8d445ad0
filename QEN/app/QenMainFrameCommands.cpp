#include "QEN/app/QenMainFrame.h"

#include "QEN/app/QenApp.h"
#include "QEN/app/QenPreferencesSheet.h"
// Constraint reports.
#include "QEN/app/QenReportsDlg.h"
// Option dialogs.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/OptionsConfigDlg.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/app/QenDisplayMgr.h"
#include "QEN/app/QenTechTemplateDlg.h"
#include "QEN/app/SelectionMaskDlg.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/GridOptionsDlg.h"
#include "cmn/document/Design.h"
#include "cmn/tools/MeasureTool.h"
#include "gen/GenAssert.h"

namespace {

// The help requests of the help system: its finder, and a context of the frame's help id.
constexpr unsigned kHelpFinderRequest = 0x000B;
constexpr unsigned kHelpContextRequest = 0x0001;
// Constraint reports.
constexpr int kConstraintReports = 32897;

GridMngr& GridsOf(Design& design) { return *static_cast<GridMngr*>(design.GetGridLinks()); }

struct SavedSteps {
    explicit SavedSteps(GridMngr& grids) : count(grids.GetActiveGridSteps(values)) {}
    int values[GridMngr::kMaxSteps] = {};
    int count;
};

}  // namespace

bool QenMainFrame::OnFrameCommand(int commandId)
{
    Design* design = Design::GetActiveDesign();
    switch (commandId) {
    case kCloseDesignCommand:
        return CloseDesign();
    case kFileClose:
        // The framework's close of the active document: its save question first.
        if (!design)
            return false;
        if (design->SaveModified())
            design->OnCloseDocument();
        return true;
    case kWriteToHost:
    case kWriteToHostToo:
        if (GEN_CHECK(design != nullptr))
            design->WriteToHost(0);
        return true;
    case kGridOptions:
        return EditGridOptions();
    case kPreferences:
        if (KeybdMgr* keys = GetKeybdMgr(); GEN_CHECK(keys != nullptr)) {
            QenPreferencesSheet sheet(*keys, GetFrameHandle());
            sheet.RunModal();
        }
        return true;
    // Constraint reports.
    case kConstraintReports: {
        QenReportsDlg dialog(GetFrameHandle());
        dialog.RunModal();
        return true;
    }
    // Option dialogs.
    case kTechnologyTemplates:
        return EditTechnologyTemplates();
    case kSelectionMask: {
        SelectionMaskDlg dialog(GetFrameHandle());
        dialog.RunModal();
        return true;
    }
    case kConfigOptions: {
        OptionsConfigDlg dialog(GetFrameHandle());
        if (!dialog.LoadFromConfig())
            return false;
        dialog.RunModal();
        return true;
    }
    case kDisplayOptions:
        return EditDisplayOptions();
    // Measure tool.
    case kMeasureCommand:
        if (!framework::GetFrameDesign())
            return false;
        SetTool(new MeasureTool(), commandId);
        return true;
    case kNextGrid:
        return StepGrid(true);
    case kPreviousGrid:
        return StepGrid(false);
    case kFocusCommandField:
        if (QenStatusLine* line = GetStatusLine(); GEN_CHECK(line != nullptr))
            line->FocusCommandField();
        return true;
    case kToggleGrid:
        PostMessage(qen::QM_TOGGLE_GRID, 0, 0);
        return true;
    case kToggleTopBottom:
        if (design)
            PostMessage(qen::QM_TOGGLE_TOP_BOTTOM_LAYER, 0, 0);
        return true;
    case kZoomWindowKey:
        if (design)
            PostMessage(win::WM_COMMAND, kZoomWindowMode, 0);
        return true;
    case kNoActionA:
    case kNoActionB:
        return true;
    case kPlacementEngineSwitch:
        SwitchPlacementEngine();
        return true;
    case kMarkModeA:
        // Mark mode A lets the command go on to the next target.
        ToggleMarkModeA();
        return false;
    case kMarkModeB:
        ToggleMarkModeB();
        return true;
    case kHelpFinder:
    case kHelpIndex:
        if (QenApp* app = QenApp::Get())
            app->WinHelp(0, kHelpFinderRequest);
        return true;
    case kContextHelp:
        contextHelp.Enter([](unsigned helpContext) {
            if (QenApp* app = QenApp::Get())
                app->WinHelp(helpContext, kHelpContextRequest);
        });
        return true;
    case kHelp:
    case kDefaultHelp:
        if (QenApp* app = QenApp::Get(); GEN_CHECK(app != nullptr))
            app->WinHelp(kFrameHelpContext, kHelpContextRequest);
        return true;
    default:
        return false;
    }
}

bool QenMainFrame::CloseDesign()
{
    Design* design = Design::GetActiveDesign();
    // A tool in the middle of an operation keeps the design open.
    if (design && design->IsCurrentToolBusy())
        return false;
    // Saved before the close, so a later start finds them even when the user cancels.
    if (design && AView::GetActive())
        SaveFrameSettings();
    return SendMessage(win::WM_COMMAND, kFileClose, 0) != 0;
}

bool QenMainFrame::EditGridOptions()
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(design != nullptr))
        return true;
    GridMngr& grids = GridsOf(*design);
    const SavedSteps saved(grids);
    OptionsGridsDlg dialog(&grids, nullptr);
    dialog.RunModal();
    grids.RedrawIfChanged();
    if (StepsChanged(grids, saved.values, saved.count) && GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return true;
}

bool QenMainFrame::StepGrid(bool next)
{
    Design* design = Design::GetActiveDesign();
    if (!design)
        return true;
    GridMngr& grids = GridsOf(*design);
    const SavedSteps saved(grids);
    if (next)
        grids.NextGrid();
    else
        grids.PreviousGrid();
    grids.RedrawIfChanged();
    if (StepsChanged(grids, saved.values, saved.count) && GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return true;
}

// Option dialogs.
bool QenMainFrame::EditDisplayOptions()
{
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    const bool scrollBars = display ? display->showScrollBars : true;
    OptionsDisplaySheet sheet(GetFrameHandle());
    if (sheet.RunModal() != 1)
        return true;
    // The command is offered without a design too: then there is no view to refresh.
    AView* view = AView::GetActive();
    if (!GEN_CHECK(display != nullptr) || !view)
        return true;
    view->SetBackgroundColour(display->backgroundColor());
    view->ShowScrollBarKind(2, display->showScrollBars);
    view->ShowScrollBarKind(1, display->showScrollBars);
    if (display->showScrollBars == scrollBars)
        if (ViewMgr* views = ViewMgr::Get())
            views->RequestRedraw();
    return true;
}

bool QenMainFrame::EditTechnologyTemplates()
{
    bool changed = false;
    {
        QenTechTemplateDlg dialog(GetFrameHandle());
        dialog.RunModal();
        changed = dialog.designChanged;
    }
    if (!changed)
        return true;
    // The design's rules changed under the constraints: build them again.
    ACursor::BeginWaitCursor();
    ResetConstraintModel();
    BuildConstraintsFromDesign(0);
    Design* design = Design::GetActiveDesign();
    if (DesignManagerView* pane = GetDesignManagerView())
        pane->SetDesign(dynamic_cast<QenDesign*>(design));
    // The reset emptied the constraint editor too: it shows the rebuilt constraints.
    if (ConstraintPrecedenceView* editor = GetConstraintEditorView(); editor && design)
        editor->SetDesign(design);
    ACursor::EndWaitCursor();
    return true;
}

void QenMainFrame::SwitchPlacementEngine()
{
    // There is no engine beside this program to stop or to start: stopping only takes its
    // bar away, and nothing starts, so the bar stays hidden. Every window still learns
    // that the switch ran.
    if (IsPlacementEngineActive())
        layoutAssistToolbar.ShowBar(false);
    QenChildFrame::SendToAllFrames(QenChildFrame::kToggleLayoutBarMessage);
}
