/*
 * Defines the main frame's command table and the methods its rows call. Each row ties a command id
 * to condition flags and to a handler that receives the frame and the id, or to nullptr where
 * something other than this table does the work. RunFrameCommand passes the table and the frame to
 * RunCommandRow; a handler returns true when the command is finished here and false to let it go
 * on to another target. Methods that need the active design fetch it on each call, because there
 * may be none. The grid, display and template commands refresh grids, views or constraint panes
 * once their dialog has closed.
 */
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
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/GridOptionsDlg.h"
#include "cmn/document/Design.h"
#include "cmn/tools/MeasureTool.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The help requests of the help system: its finder, and a context of the frame's help id.
constexpr unsigned kHelpFinderRequest = 0x000B;
constexpr unsigned kHelpContextRequest = 0x0001;
// The prompt while the next click asks for help.
constexpr int kContextHelpPromptId = 5543;
constexpr int kPromptTextSize = 256;

// The static_cast is unchecked and its result is dereferenced at once, so the design must already
// have grid links and they must really be a GridMngr.
GridMngr& GridsOf(Design& design) { return *static_cast<GridMngr*>(design.GetGridLinks()); }

// A snapshot of the active grid's steps, taken before something may change the grid, so that
// StepsChanged can compare the two states afterwards.
struct SavedSteps {
    // GetActiveGridSteps fills the array and returns how many entries it holds. This works because
    // values is declared before count: members are initialised in declaration order, so the array
    // is zeroed first and filled second. With the two declarations swapped, the zeroing would wipe
    // the steps just read.
    explicit SavedSteps(GridMngr& grids) : count(grids.GetActiveGridSteps(values)) {}
    int values[GridMngr::kMaxSteps] = {};
    int count;
};

}  // namespace

// --- the command table ---

std::span<const QenMainFrame::CommandRow> QenMainFrame::CommandTable()
{
    using namespace qencmd;
    using F = QenMainFrame;
    constexpr unsigned kDesignIdle = kDesign | kNotBusy;
    // Does not include kDesign; rows that want that condition as well, such as kFix and kAlign,
    // add it themselves.
    constexpr unsigned kOnSelection = kHasSelection | kOnlyKinds19And35 | kNotBusy;
    constexpr unsigned kEngineIdle = kPlacementEngine | kDesign | kNotBusy;
    // kNotBusy arrives through kOnSelection, so it is not repeated here.
    constexpr unsigned kEngineOnSelection = kPlacementEngine | kDesign | kOnSelection;
    constexpr unsigned kUndoable = kDesign | kCanUndo | kNotBusy;
    // The handlers shared by several rows are static constexpr so that the constexpr table below
    // can use them. They capture nothing and reach the frame only through their first parameter.
    static constexpr auto toggleBar = [](F& f, int id) {
        // The command id doubles as the bar's id, which lets one handler serve all the bar rows.
        f.ToggleBar(id);
        return true;
    };
    static constexpr auto undo = [](F& f, int) { return f.Undo(); };
    static constexpr auto arrange = [](F& f, int id) {
        // The position in this list is the mode number passed to StartArrangeCommand:
        // kArrangeByRefDes gives 0, kArrangeByArea gives 2, kArrangeByValue gives 5. Reordering
        // the entries therefore changes what each command does.
        constexpr int kModes[qen::kArrangeModeCount] = {kArrangeByRefDes, kArrangeByName,   kArrangeByArea,
                                                        kArrangeByCount,  kArrangeByLength, kArrangeByValue};
        // An id missing from the list makes std::find return the end, which gives
        // kArrangeModeCount, one past the last mode. A new arrange row thus needs its id in kModes
        // too.
        return f.StartArrangeCommand(static_cast<int>(std::find(std::begin(kModes), std::end(kModes), id) - kModes));
    };
    // Consumes the command without doing anything: returning true keeps it from going on to
    // another target.
    static constexpr auto nothing = [](F&, int) { return true; };
    // A nullptr handler does not make a row useless: it still states the conditions of a command
    // that is carried out elsewhere.
    static constexpr CommandRow kRows[] = {
        // File.
        {kCloseDesign, kDesignIdle, [](F& f, int) { return f.CloseDesign(); }},
        {kFileClose, kDesign, [](F& f, int) { return f.CloseActiveDocument(); }},
        {kWriteToHost, kDesignIdle, [](F& f, int) { return f.WriteToHost(); }},
        {kWriteToHostToo, kDesignIdle, [](F& f, int) { return f.WriteToHost(); }},
        {kTechnologyTemplates, kDesignIdle, [](F& f, int) { return f.EditTechnologyTemplates(); }},
        {kConstraintReports, kDesignIdle, [](F& f, int) { return f.ShowConstraintReports(); }},
        {kAppExit, kNotBusy, nullptr},
        {kLoadFromPcbEditor, kNoDesign, nullptr},
        {kLoadFromSchematicEditor, kNoDesign, nullptr},
        // Edit.
        {kUndo, kUndoable, undo},
        {kUndoPlacement, kUndoable, undo},
        {kUndoLastMove, kUndoable, undo},
        {kUndoAllMoves, kUndoable, undo},
        {kRedo, kDesign | kCanRedo | kNotBusy, [](F& f, int) { return f.Redo(); }},
        {kSelectTool, kDesign, [](F& f, int) { return f.ActivateSelectTool(0); }},
        {kBypassCaps, kDesignIdle, [](F& f, int) {
             // Methods that return nothing are wrapped like this, the lambda supplying the true
             // that marks the command as handled.
             f.StartBypassCapsTool();
             return true;
         }},
        {kSelectAll, kDesignIdle | kSelectToolCurrent, [](F& f, int) { return f.SelectAllCommand(); }},
        {kDeselectAll, kDesignIdle | kHasSelection | kSelectToolCurrent,
         [](F& f, int) { return f.DeselectAllCommand(); }},
        {kSelectSingleSided, kDesignIdle | kSelectToolCurrent, [](F& f, int) {
             f.SelectSingleSidedComponents();
             return true;
         }},
        {kPickFromOverlap, kDesignIdle | kSelectToolCurrent, [](F& f, int) { return f.PickFromOverlap(); }},
        {kObjectProperties, kDesignIdle | kHasSelection | kSelectToolIdle,
         [](F& f, int) { return f.RunObjectProperties(); }},
        // Components.
        // Each of the two is offered when it would change a selected instance.
        {kFix, kDesign | kOnSelection | kSomeSelectedFree, [](F& f, int) { return f.OnFixSelection(); }},
        {kUnfix, kDesign | kOnSelection | kSomeSelectedFixed, [](F& f, int) { return f.OnUnfixSelection(); }},
        {kAlign, kDesign | kOnSelection, [](F& f, int) { return f.AlignSelectionCommand(); }},
        {kSwap, kExactlyTwoSelected | kOnlyKinds19And35 | kNotBusy, [](F& f, int) {
             f.OnSwapComponents();
             return true;
         }},
        {kRotateTo0, kOnSelection, [](F& f, int) {
             f.RotateSelectionTo(0);
             return true;
         }},
        {kRotateTo90, kOnSelection, [](F& f, int) {
             // Angles are in tenths of a degree: 90 degrees is 900, and 270 degrees is 2700.
             f.RotateSelectionTo(900);
             return true;
         }},
        {kRotateTo180, kOnSelection, [](F& f, int) {
             f.RotateSelectionTo(1800);
             return true;
         }},
        {kRotateTo270, kOnSelection, [](F& f, int) {
             f.RotateSelectionTo(2700);
             return true;
         }},
        {kSideTop, kOnSelection, [](F& f, int) {
             // Side 0 is the top and side 1 the bottom.
             f.SetSelectionSide(0);
             return true;
         }},
        {kSideBottom, kOnSelection, [](F& f, int) {
             f.SetSelectionSide(1);
             return true;
         }},
        {kArrangeByRefDes, kOnSelection, arrange},
        {kArrangeByName, kOnSelection, arrange},
        {kArrangeByArea, kOnSelection, arrange},
        {kArrangeByCount, kOnSelection, arrange},
        {kArrangeByLength, kOnSelection, arrange},
        {kArrangeByValue, kOnSelection, arrange},
        {kHighlightSelection, kDesignIdle | kHasSelection | kSelectToolCurrent, [](F& f, int) {
             f.HighlightSelection();
             return true;
         }},
        {kUnhighlightSelection, kDesignIdle | kHasSelection | kSelectToolCurrent, [](F& f, int) {
             f.UnhighlightSelection();
             return true;
         }},
        {kClearHighlights, kDesignIdle, [](F& f, int) {
             f.ClearAllHighlights();
             return true;
         }},
        {kMeasure, kDesignIdle, [](F& f, int) { return f.StartMeasureTool(); }},
        // View: the placement view runs these.
        {kRedraw, kNotBusy, nullptr},
        {kZoomAll, kNotBusy, nullptr},
        {kZoomPrevious, kNotBusy, nullptr},
        {kZoomExtent, kNotBusy, nullptr},
        {kCenterMode, kNotBusy, nullptr},
        {kZoomInMode, kNotBusy, nullptr},
        {kZoomOutMode, kNotBusy, nullptr},
        {kZoomWindowMode, kNotBusy, nullptr},
        {kJumpToLocation, kNotBusy, nullptr},
        {kToggleViewCursor, kNoOriginPick, nullptr},
        {kClearanceOverlay, kDesign, nullptr},
        {kNetDistanceOverlay, kDesign, nullptr},
        {kRoomOverlay, kDesign, nullptr},
        // Bars and panes; the child frame shows and hides its own two bars.
        {kCommandToolbar, kNotBusy, toggleBar},
        {kLayoutAssistToolbar, kPlacementEngine, toggleBar},
        {kStatusLine, kNotBusy, toggleBar},
        {kPromptBar, kNotBusy, toggleBar},
        {kConstraintEditor, kNotBusy, toggleBar},
        {kDesignManager, kNotBusy, toggleBar},
        {kLayoutViewOptionsBar, kNotBusy, nullptr},
        {kVcaBar, kNotBusy, nullptr},
        // Options.
        {kSelectionMask, kNotBusy, [](F& f, int) { return f.EditSelectionMask(); }},
        {kConfigOptions, kNotBusy, [](F& f, int) { return f.EditConfigOptions(); }},
        {kGridOptions, kNotBusy, [](F& f, int) { return f.EditGridOptions(); }},
        {kDisplayOptions, kNotBusy, [](F& f, int) { return f.EditDisplayOptions(); }},
        {kPreferences, kNotBusy, [](F& f, int) { return f.EditPreferences(); }},
        {kSchematicOptions, kDesign, nothing},
        // Window: the application opens a new window, the framework's workbook arranges them.
        {kWindowNew, kNotBusy, nullptr},
        {kWindowArrange, kNotBusy, nullptr},
        {kWindowCascade, kNotBusy, nullptr},
        {kWindowTile, kNotBusy, nullptr},
        // Help.
        {kHelpFinder, kNotBusy, [](F& f, int) { return f.ShowHelpFinder(); }},
        {kHelpIndex, kDesign, [](F& f, int) { return f.ShowHelpFinder(); }},
        {kHelpUsing, kNotBusy, nullptr},
        {kAppAbout, kNotBusy, nullptr},
        {kContextHelp, kDesign, [](F& f, int) { return f.EnterContextHelp(); }},
        {kHelp, kDesign, [](F& f, int) { return f.ShowFrameHelp(); }},
        {kDefaultHelp, kDesign, [](F& f, int) { return f.ShowFrameHelp(); }},
        // The placement engine and its toolbars.
        {kPlacementEngineSwitch, kNever, [](F& f, int) {
             f.SwitchPlacementEngine();
             return true;
         }},
        {kPlacementNoAction, kPlacementEngine, nothing},
        {kPlaceAction, kEngineOnSelection, [](F& f, int) { return f.PlaceSelectionAction(); }},
        {kPlacementAssistA, kEngineIdle, nothing},
        {kPlacementAssistB, kEngineOnSelection, nothing},
        {kPlacementAssistC, kEngineOnSelection, nothing},
        // Mark mode A lets the command go on to the next target.
        {kMarkModeA, kEngineIdle, [](F&, int) {
             ToggleMarkModeA();
             return false;
         }},
        {kMarkModeB, kEngineIdle, [](F&, int) {
             ToggleMarkModeB();
             return true;
         }},
        {kSelectByNet, kEngineIdle, [](F& f, int) {
             f.SelectComponentsByNet();
             return true;
         }},
        {kPathOnNet, kEngineIdle | kSelectToolCurrent, [](F& f, int) {
             f.OnPathNetCommand();
             return true;
         }},
        // Keys.
        {kFocusCommandField, kDesign, [](F& f, int) { return f.FocusCommandField(); }},
        {kToggleGrid, kDesign, [](F& f, int) {
             // Posted, not sent, so the toggle runs from the message queue after this command has
             // returned.
             f.PostMessage(qen::QM_TOGGLE_GRID, 0, 0);
             return true;
         }},
        {kNextGrid, kDesign, [](F& f, int) { return f.StepGrid(true); }},
        {kPreviousGrid, kDesign, [](F& f, int) { return f.StepGrid(false); }},
        {kToggleTopBottom, kDesign, [](F& f, int) {
             // Without an active design nothing is posted, yet the key still counts as handled.
             if (Design::GetActiveDesign())
                 f.PostMessage(qen::QM_TOGGLE_TOP_BOTTOM_LAYER, 0, 0);
             return true;
         }},
        {kZoomWindowKey, kDesign, [](F& f, int) {
             // Replays the zoom window command as a WM_COMMAND, so the key ends up on the same
             // route as the command itself.
             if (Design::GetActiveDesign())
                 f.PostMessage(win::WM_COMMAND, kZoomWindowMode, 0);
             return true;
         }},
    };
    // The span only refers to the rows, so it stays valid after the return because kRows is
    // static.
    return kRows;
}

bool QenMainFrame::RunFrameCommand(int commandId)
{
    return qen::RunCommandRow(CommandTable(), *this, commandId);
}

// --- the frame's own commands ---

bool QenMainFrame::CloseActiveDocument()
{
    // The framework's close of the active document: its save question first.
    Design* design = Design::GetActiveDesign();
    // False here means the command was not handled, as there is nothing to close.
    if (!design)
        return false;
    // When SaveModified returns false the close is skipped and the design stays open. The method
    // still returns true, so its result says that the command was dealt with, not that the design
    // is gone.
    if (design->SaveModified())
        design->OnCloseDocument();
    return true;
}

bool QenMainFrame::WriteToHost()
{
    // Serves both host rows. GEN_CHECK passes on the result of its condition, so without a design
    // the write is skipped and the command still counts as handled.
    if (Design* design = Design::GetActiveDesign(); GEN_CHECK(design != nullptr))
        design->WriteToHost(0);
    return true;
}

bool QenMainFrame::EditPreferences()
{
    // The sheet takes the key manager by reference, so it can only be built once the pointer is
    // known not to be null.
    if (KeybdMgr* keys = GetKeybdMgr(); GEN_CHECK(keys != nullptr)) {
        QenPreferencesSheet sheet(*keys, GetFrameHandle());
        sheet.RunModal();
    }
    return true;
}

bool QenMainFrame::ShowConstraintReports()
{
    QenReportsDlg dialog(GetFrameHandle());
    dialog.RunModal();
    return true;
}

bool QenMainFrame::EditSelectionMask()
{
    SelectionMaskDlg dialog(GetFrameHandle());
    dialog.RunModal();
    return true;
}

bool QenMainFrame::EditConfigOptions()
{
    OptionsConfigDlg dialog(GetFrameHandle());
    // When the settings cannot be loaded the dialog is never shown, and false lets the command go
    // on to another target.
    if (!dialog.LoadFromConfig())
        return false;
    dialog.RunModal();
    return true;
}

bool QenMainFrame::StartMeasureTool()
{
    if (!framework::GetFrameDesign())
        return false;
    // No pointer to the new tool is kept here; SetTool receives it together with the id of the
    // command that started it.
    SetTool(new MeasureTool(), qencmd::kMeasure);
    return true;
}

bool QenMainFrame::FocusCommandField()
{
    // Without a status line there is no field to focus, but the key is still consumed.
    if (QenStatusLine* line = GetStatusLine(); GEN_CHECK(line != nullptr))
        line->FocusCommandField();
    return true;
}

bool QenMainFrame::ShowHelpFinder()
{
    // The finder request is not about one topic, so the context passed with it is 0.
    if (QenApp* app = QenApp::Get())
        app->WinHelp(0, kHelpFinderRequest);
    return true;
}

// The table and the framework each define this id. The build stops if they drift apart, since the
// framework would then know context help under another number than the row does.
static_assert(qencmd::kContextHelp == framework::kContextHelpCommand);

bool QenMainFrame::EnterContextHelp()
{
    // A click in the placement view asks for the help of the select tool it works with.
    contextHelp.SetDocumentContext(framework::ContextHelpMode::kCommandHelpBase + qencmd::kSelectTool);
    // The prompt says that QEN waits for the click, until the mode ends.
    char before[kPromptTextSize] = "";
    // Must be read before the new prompt is set below; otherwise the text restored at the end
    // would be the help prompt itself.
    prompt.GetPromptText(before, sizeof before);
    // The first callback opens help for the context it is given, the second puts the old prompt
    // back. The second keeps its own std::string copy because the local buffer is gone once this
    // method returns, while the mode goes on. It also captures this, so the frame must outlive the
    // mode.
    contextHelp.Enter(
        [](unsigned helpContext) {
            if (QenApp* app = QenApp::Get())
                app->WinHelp(helpContext, kHelpContextRequest);
        },
        [this, shown = std::string(before)] { prompt.SetPromptText(shown, 0); });
    prompt.SetPromptText(LoadedText(kContextHelpPromptId), 0);
    return true;
}

bool QenMainFrame::ShowFrameHelp()
{
    if (QenApp* app = QenApp::Get(); GEN_CHECK(app != nullptr))
        app->WinHelp(kFrameHelpContext, kHelpContextRequest);
    return true;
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
    // Sent, not posted, because the result is needed at once. The message takes the close through
    // the frame's command route to the kFileClose row instead of calling CloseActiveDocument
    // directly.
    return SendMessage(win::WM_COMMAND, qencmd::kFileClose, 0) != 0;
}

bool QenMainFrame::EditGridOptions()
{
    Design* design = Design::GetActiveDesign();
    if (!GEN_CHECK(design != nullptr))
        return true;
    GridMngr& grids = GridsOf(*design);
    // Must be taken before the dialog runs, since the dialog works on the live grid manager.
    const SavedSteps saved(grids);
    OptionsGridsDlg dialog(&grids, nullptr);
    dialog.RunModal();
    grids.RedrawIfChanged();
    // The dialog's result is not consulted: comparing the steps shows whether anything relevant
    // changed. Only then are the tools told, whereas RedrawIfChanged runs in either case.
    if (StepsChanged(grids, saved.values, saved.count) && GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return true;
}

bool QenMainFrame::StepGrid(bool next)
{
    Design* design = Design::GetActiveDesign();
    // A grid key pressed without a design is consumed and does nothing.
    if (!design)
        return true;
    GridMngr& grids = GridsOf(*design);
    const SavedSteps saved(grids);
    if (next)
        grids.NextGrid();
    else
        grids.PreviousGrid();
    grids.RedrawIfChanged();
    // Follows the same pattern as EditGridOptions: step the grid, redraw, then notify the tools
    // only if the active steps differ from the snapshot.
    if (StepsChanged(grids, saved.values, saved.count) && GEN_CHECK(toolLinks != nullptr))
        toolLinks->OnGridChanged();
    return true;
}

// Option dialogs.
bool QenMainFrame::EditDisplayOptions()
{
    // Null when there is no display manager or when it is of another type; both cases are caught
    // after the sheet closes.
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    // Remembered before the sheet runs, because the test at the end compares the setting before
    // and after. The fallback true only matters for a missing manager, and that path returns
    // before the comparison.
    const bool scrollBars = display ? display->showScrollBars : true;
    OptionsDisplaySheet sheet(GetFrameHandle());
    // A result of 1 means the sheet was accepted; any other result leaves the view as it is.
    if (sheet.RunModal() != 1)
        return true;
    // The command is offered without a design too: then there is no view to refresh.
    AView* view = AView::GetActive();
    if (!GEN_CHECK(display != nullptr) || !view)
        return true;
    view->SetBackgroundColour(display->backgroundColor());
    view->ShowScrollBarKind(2, display->showScrollBars);
    view->ShowScrollBarKind(1, display->showScrollBars);
    // Redraws are requested only when the scroll bar setting is the same as before the sheet: true
    // before and after requests one, true before and false after does not.
    if (display->showScrollBars == scrollBars)
        if (ViewMgr* views = ViewMgr::Get())
            views->RequestRedraw();
    return true;
}

bool QenMainFrame::EditTechnologyTemplates()
{
    bool changed = false;
    {
        // The inner block destroys the dialog before the rebuild starts, so its flag has to be
        // copied out first.
        QenTechTemplateDlg dialog(GetFrameHandle());
        dialog.RunModal();
        changed = dialog.designChanged;
    }
    if (!changed)
        return true;
    // The design's rules changed under the constraints: build them again.
    ACursor::BeginWaitCursor();
    // The old model must be emptied before the constraints are built from the design, and both
    // steps must be done before the panes below are given the design again.
    ResetConstraintModel();
    BuildConstraintsFromDesign(0);
    Design* design = Design::GetActiveDesign();
    // The cast yields null without a design or with one of another type, and the pane is then
    // given null. The constraint editor below is different: it is left alone when there is no
    // design.
    if (DesignManagerView* pane = GetDesignManagerView())
        pane->SetDesign(dynamic_cast<QenDesign*>(design));
    // The reset emptied the constraint editor too: it shows the rebuilt constraints.
    if (ConstraintPrecedenceView* editor = GetConstraintEditorView(); editor && design)
        editor->SetDesign(design);
    // Balances BeginWaitCursor. There is no return between the two calls; one added there would
    // leave the wait cursor showing.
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
