#include "QEN/app/QenMainFrame.h"

#include "QEN/app/QenApp.h"
#include "QEN/app/QenPreferencesSheet.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/GridOptionsDlg.h"
#include "cmn/model/document/Design.h"
#include "cmn/tools/MeasureTool.h"
#include "gen/GenAssert.h"

namespace {

// The help requests of the help system: its finder, and a context of the frame's help id.
constexpr unsigned kHelpFinderRequest = 0x000B;
constexpr unsigned kHelpContextRequest = 0x0001;
constexpr unsigned kFrameHelpId = 0x20080;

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
    case kHelpFinder:
    case kHelpIndex:
        if (QenApp* app = QenApp::Get())
            app->WinHelp(0, kHelpFinderRequest);
        return true;
    case kHelp:
    case kDefaultHelp:
        if (QenApp* app = QenApp::Get(); GEN_CHECK(app != nullptr))
            app->WinHelp(kFrameHelpId, kHelpContextRequest);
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
