/*
 * Builds and runs QEN's main window. OnCreate makes the toolbars, status line, prompt, panes,
 * menus and key bindings and ties their callbacks to the frame. A toolbar command passes
 * SendCommand, which asks GetCommandState first, and OnCommand offers a command to the base frame,
 * the active child frame, the frame's own commands and the application, in that order. Whether a
 * command is enabled follows from its rule, tested by Holds, and idle time refreshes menus and
 * buttons. Process-wide pointers to the frame's prompt, status line and key manager are set during
 * creation and withdrawn when the frame goes.
 */
#include "QEN/app/QenMainFrame.h"

// Before the child frame, whose window headers define macros that clash with its names.
#include "QEN/constraints/ConstraintEngine.h"

#include "QEN/app/ConstraintAttrNames.h"
#include "QEN/app/ConstraintPaneCommands.h"
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenOverlay.h"
#include "QEN/hostlink/HostLink.h"
#include "cmn/core/AFilenameString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/PromptWidget.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/document/Design.h"
#include "gen/GenAssert.h"
#include "platform/Profile.h"
#include "platform/QtWindow.h"
#include "platform/StringTable.h"
#include "platform/SystemClipboard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

// Whether the windows mark the design as changed: a QEN design shows no mark while a load
// fills it.
bool ShowsModifiedMark(const platform::Document& design)
{
    // Documents of other types fall back to their plain modified flag.
    const auto* placement = dynamic_cast<const QenDesign*>(&design);
    return placement ? placement->ShowsModifiedMark() : design.IsModified();
}

// --- the key bindings' tables ---

// The menu commands a key can be bound to, and their names (string ids); the names end
// with 0. Name 14203 is shared: a binding by that name reaches the first, kWriteToHost.
using namespace qencmd;
constexpr int kMenuCommands[] = {
    kCloseDesign, kWriteToHost, kWriteToHostToo, kConstraintReports, kTechnologyTemplates, kAppExit, kUndo, kRedo,
    kUndoPlacement, kUndoLastMove, kUndoAllMoves, kObjectProperties, kPickFromOverlap, kAlign, kFix, kUnfix, kSwap,
    kRotateTo0, kRotateTo90, kRotateTo180, kRotateTo270, kArrangeByRefDes, kArrangeByName, kArrangeByArea,
    kArrangeByCount, kArrangeByLength, kArrangeByValue, kSideTop, kSideBottom, kSelectAll, kSelectSingleSided,
    kDeselectAll, kHighlightSelection, kUnhighlightSelection, kClearHighlights, kMeasure, kSelectTool, kBypassCaps,
    kRedraw, kZoomAll, kZoomPrevious, kZoomExtent, kCenterMode, kZoomInMode, kZoomOutMode, kZoomWindowMode,
    kJumpToLocation, kCommandToolbar, kPromptBar, kStatusLine, kToggleViewCursor, kLayoutViewOptionsBar,
    kConstraintEditor, kDesignManager, kSelectionMask, kConfigOptions, kGridOptions, kDisplayOptions, kPreferences,
    kSchematicOptions, kWindowNew, kWindowCascade, kWindowTile, kWindowArrange, kHelpFinder, kHelpUsing, kAppAbout,
    0};
// Runs parallel to kMenuCommands: the name at one position belongs to the command at the same
// position. An entry added to or taken from one table must be added to or taken from the other at
// the same place, or the names after it reach the wrong commands.
constexpr int kMenuCommandNames[] = {
    14202, 14203, 14203, 14405, 3107,  14214, 14219, 14220, 14329, 14330, 14331, 14221, 14222, 14224,
    14225, 14226, 14236, 14271, 14237, 14238, 14239, 14283, 14284, 14285, 14286, 14287, 14288, 14248,
    14249, 14227, 14289, 14228, 14229, 14230, 14231, 14234, 14235, 14334, 14240, 14241, 14242, 14243,
    14244, 14245, 14246, 14247, 14250, 14252, 14254, 14255, 14256, 14257, 14316, 14317, 14275, 14276,
    14277, 14278, 14279, 14280, 14312, 14313, 14314, 14315, 14319, 14320, 14322, 0};
// Each table has 67 entries and the closing 0. The check catches a differing length, but not two
// entries in the wrong order.
static_assert(std::size(kMenuCommands) == 68 && std::size(kMenuCommandNames) == 68);

// The commands only keys reach.
constexpr int kShortcutCommands[] = {
    kFocusCommandField, kToggleGrid,     kNextGrid,       kPreviousGrid,      kToggleTopBottom, kCursorUp,
    kCursorUpTen,       kCursorDown,     kCursorDownTen,  kCursorLeft,        kCursorLeftTen,   kCursorRight,
    kCursorRightTen,    kScrollLineUp,   kScrollLineDown, kScrollLineLeft,    kScrollLineRight, kClickAtMouse,
    kRightClickAtMouse, kZoomInAtCursor, kZoomOutAtCursor, kCenterAtCursor,   kZoomWindowKey,   kToggleDisplayFlag,
    kCycleCursor,       0};
// Paired by position with kShortcutCommands, as the menu tables are.
constexpr int kShortcutCommandNames[] = {14400, 14401, 14402, 14403, 14404, 14410, 14411, 14412, 14413,
                                         14414, 14415, 14416, 14417, 14418, 14419, 14420, 14421, 14422,
                                         14423, 14424, 14425, 14426, 14427, 14428, 14429, 0};
// 25 entries and the closing 0 in each table.
static_assert(std::size(kShortcutCommands) == 26 && std::size(kShortcutCommandNames) == 26);

// Windows virtual-key codes of the default bindings.
constexpr int kVkSpace = 0x20;
constexpr int kVkPageUp = 0x21;
constexpr int kVkPageDown = 0x22;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkEscape = 0x1B;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkF1 = 0x70;
constexpr int kVkF4 = 0x73;
constexpr int kVkF5 = 0x74;
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemMinus = 0xBD;
constexpr int kNone = 0;
constexpr int kCtrl = kKeyStateCtrl;
constexpr int kShift = kKeyStateShift;

// One default key. `key` is a virtual-key code, which for a letter is its capital's character
// code, so 'S' means the S key with or without Shift; `state` holds the modifiers. `kind` says
// which pair of tables `nameId` is to be looked up in.
struct DefaultBinding {
    int key;
    int state;
    int kind;
    int nameId;
};

// A binding names its command through the string id. For example Shift+F carries 14225, which
// stands at index 14 of kMenuCommandNames, and kMenuCommands[14] is kFix. Several keys may share
// one name: Ctrl+Z and plain U both carry 14219, kUndo, and the plus key of the number pad and
// that of the main block both carry 14424, kZoomInAtCursor.
constexpr DefaultBinding kDefaultBindings[] = {
    {'S', kCtrl, kKeyMenuCommand, 14203},
    {'Z', kCtrl, kKeyMenuCommand, 14219},
    {'Y', kCtrl, kKeyMenuCommand, 14220},
    {'U', kNone, kKeyMenuCommand, 14219},
    {'U', kShift, kKeyMenuCommand, 14220},
    {'S', kNone, kKeyMenuCommand, 14235},
    {'F', kShift, kKeyMenuCommand, 14225},
    {'F', kCtrl, kKeyMenuCommand, 14226},
    {kVkF5, kShift, kKeyMenuCommand, 14313},
    {kVkF4, kShift, kKeyMenuCommand, 14314},
    {kVkF1, kNone, kKeyMenuCommand, 14319},
    {'J', kNone, kKeyShortcutCommand, 14400},
    {'A', kNone, kKeyShortcutCommand, 14401},
    {'G', kNone, kKeyShortcutCommand, 14402},
    {'G', kShift, kKeyShortcutCommand, 14403},
    {'L', kNone, kKeyShortcutCommand, 14404},
    {kVkUp, kNone, kKeyShortcutCommand, 14410},
    {kVkDown, kNone, kKeyShortcutCommand, 14412},
    {kVkLeft, kNone, kKeyShortcutCommand, 14414},
    {kVkRight, kNone, kKeyShortcutCommand, 14416},
    {kVkUp, kCtrl, kKeyShortcutCommand, 14411},
    {kVkDown, kCtrl, kKeyShortcutCommand, 14413},
    {kVkLeft, kCtrl, kKeyShortcutCommand, 14415},
    {kVkRight, kCtrl, kKeyShortcutCommand, 14417},
    {kVkPageUp, kNone, kKeyShortcutCommand, 14418},
    {kVkPageUp, kCtrl, kKeyShortcutCommand, 14420},
    {kVkPageDown, kNone, kKeyShortcutCommand, 14419},
    {kVkPageDown, kCtrl, kKeyShortcutCommand, 14421},
    {kVkSpace, kNone, kKeyShortcutCommand, 14422},
    {kVkEscape, kNone, kKeyShortcutCommand, 14423},
    {kVkAdd, kNone, kKeyShortcutCommand, 14424},
    {kVkOemPlus, kNone, kKeyShortcutCommand, 14424},
    {kVkSubtract, kNone, kKeyShortcutCommand, 14425},
    {kVkOemMinus, kNone, kKeyShortcutCommand, 14425},
    {'C', kNone, kKeyShortcutCommand, 14426},
    {'Z', kNone, kKeyShortcutCommand, 14427},
    {'Q', kNone, kKeyShortcutCommand, 14428},
    {'X', kNone, kKeyShortcutCommand, 14429},
};

// --- command enabling ---

int SelectedCount()
{
    // Zero stands for no design, for a design that gives no selection kinds and for an empty
    // selection alike; Holds compares the result with 2 for commands that work on a pair.
    framework::FrameDesign* design = framework::GetFrameDesign();
    std::vector<int> kinds;
    return design && design->GetSelectionKinds(&kinds) ? static_cast<int>(kinds.size()) : 0;
}

bool IsPickingGridOrigin()
{
    // False without a design or when its grid links are not a GridMngr, so a missing grid manager
    // blocks no command.
    Design* design = Design::GetActiveDesign();
    auto* grids = design ? dynamic_cast<GridMngr*>(design->GetGridLinks()) : nullptr;
    return grids && grids->IsPickingOrigin();
}

// Without the instances of an update pass the rules that need them read the selection.
bool Holds(unsigned needs, const std::optional<QenMainFrame::SelectedInstances>& passInstances)
{
    using enum QenMainFrame::Need;
    // Looked up once and handed to the tests, two of which answer from it alone.
    const bool haveDesign = framework::GetFrameDesign() != nullptr;
    // One row for each plain need. A new bit in Need wants a row here, because a bit without one
    // is passed over and its commands would be enabled regardless. The two needs about fixed and
    // free parts are handled after the loop.
    const struct {
        unsigned bit;
        bool (*test)(bool haveDesign);
    } kTests[] = {
        {kNever, [](bool) { return false; }},
        {kNotBusy, [](bool) { return !AMainFrame::IsToolBusy(); }},
        {kDesign, [](bool design) { return design; }},
        {kNoDesign, [](bool design) { return !design; }},
        {kPlacementEngine, [](bool) { return QenMainFrame::IsPlacementEngineActive(); }},
        {kSelectToolCurrent, [](bool) { return AMainFrame::IsSelectToolCurrent(); }},
        {kHasSelection, [](bool) { return AMainFrame::HasSelection(); }},
        {kSelectToolIdle, [](bool) { return AMainFrame::IsSelectToolIdle(); }},
        {kOnlyKinds19And35, [](bool) { return AMainFrame::SelectionIsOnlyKinds19And35(); }},
        {kCanUndo, [](bool) { return AMainFrame::DesignCanUndo(); }},
        {kCanRedo, [](bool) { return AMainFrame::DesignCanRedo(); }},
        {kExactlyTwoSelected, [](bool) { return SelectedCount() == 2; }},
        {kNoOriginPick, [](bool design) { return !design || !IsPickingGridOrigin(); }},
    };
    // Only the tests whose bits the rule sets are run, and the first that fails settles the
    // answer. A rule with no bits set therefore always holds.
    for (const auto& test : kTests)
        if ((needs & test.bit) && !test.test(haveDesign))
            return false;
    // Both needs are answered from a single look at the selection, which is skipped when the rule
    // sets neither bit.
    const bool needsFree = (needs & QenMainFrame::kSomeSelectedFree) != 0;
    const bool needsFixed = (needs & QenMainFrame::kSomeSelectedFixed) != 0;
    if (!needsFree && !needsFixed)
        return true;
    const QenMainFrame::SelectedInstances instances =
        passInstances ? *passInstances : QenMainFrame::SelectionInstances();
    // With only fixed parts selected, a rule that needs a free one fails and a rule that needs a
    // fixed one holds; a rule with both bits needs a mixed selection.
    return (!needsFree || instances.free) && (!needsFixed || instances.fixed);
}

// --- the status line's site ---

class FrameStatusLineSite : public framework::StatusLineSite {
public:
    explicit FrameStatusLineSite(QenMainFrame& frame) : frame(frame) {}

    // True only while this very frame is the registered one, so the status line can tell when the
    // frame has been withdrawn.
    bool HasMainFrame() override { return AMainFrame::Get() == &frame; }
    // The message is handled before SendMessage returns, so `data` need only live as long as the
    // call. PostToFrame takes a plain number instead, because its message is handled later, when a
    // pointer to a caller's local would be stale.
    void SendToFrame(unsigned message, const void* data) override
    {
        frame.SendMessage(message, 0, reinterpret_cast<win::LPARAM>(data));
    }
    void PostToFrame(unsigned message, std::intptr_t value) override
    {
        frame.PostMessage(message, 0, static_cast<win::LPARAM>(value));
    }
    void FocusActiveView() override
    {
        if (AView* view = ContextMgr::GetActiveView())
            framework::SetFocusWindow(platform::HandleOf(view->QtWindow().GetWidget()));
    }
    void Beep() override { SoundBeep(); }
    bool HasActiveDesign() override { return Design::GetActiveDesign() != nullptr; }
    // Without a design the point keeps its default value and the cursor is not asked.
    GenPoint GetCursorLocation() override
    {
        GenPoint location;
        if (Design::GetActiveDesign())
            ACursor::GetCursorLocation(&location);
        return location;
    }
    const GenRect* GetWorkspaceExtent() override
    {
        Design* design = Design::GetActiveDesign();
        return design ? design->GetWorkspaceExtent() : nullptr;
    }
    GridMngr* GetGridMngr() override
    {
        Design* design = Design::GetActiveDesign();
        return design ? dynamic_cast<GridMngr*>(design->GetGridLinks()) : nullptr;
    }
    // Falls back to the environment's default grid number, so the status line gets a usable value
    // even with no environment.
    int GetEnvironmentGrid() override
    {
        Environment* environment = GetEnvironment();
        return environment ? environment->GetCurrentGrid() : Environment::kDefaultGrid;
    }
    std::vector<std::int32_t> GetEnvironmentGrids() override
    {
        std::vector<std::int32_t> grids;
        if (Environment* environment = GetEnvironment())
            environment->GetGridList(grids);
        return grids;
    }
    // The index is compared with the list's size before it is used, as a configuration may hold
    // fewer integers; in that case, or without a configuration, three decimals are shown.
    int GetMetricDecimals() override
    {
        ConfigMgr* config = GetConfigMgr();
        const std::size_t index = ConfigMgr::kMetricDecimals;
        return config && index < config->integers.size() ? config->integers[index] : 3;
    }

private:
    QenMainFrame& frame;
};

constexpr unsigned kToolbarStyle = AToolBar::kWindowChild | AToolBar::kWindowVisible | AToolBar::kAlignTop;
constexpr unsigned kToolbarBarStyles = AToolBar::kToolTips | AToolBar::kFlyBy | AToolBar::kSizeDynamic;
constexpr unsigned kPaneExtendedStyle = 3888;
constexpr int kDesignManagerHeight = 180;
constexpr int kConstraintEditorHeight = 130;

std::uint16_t g_componentsFormat = 0;
std::uint16_t g_netsFormat = 0;

// Zero marks a format not registered yet. The number is kept after the first success, while a
// registration that gives 0 is tried again at the next call.
std::uint16_t RegisterFormatOnce(std::uint16_t& format, const char* name)
{
    if (format == 0)
        format = static_cast<std::uint16_t>(platform::RegisterClipboardFormat(name));
    return format;
}

// The child frame of the active view; null without one.
QenChildFrame* ActiveChildFrame()
{
    return QenChildFrame::FindFrameOf(ContextMgr::GetActiveView());
}

}  // namespace

// --- construction ---

QenMainFrame::QenMainFrame() : AMainFrame(kAutosaveLetter), constraintEngine(std::make_unique<ConstraintEngine>())
{
    // Makes the select tool's command the current one from the start, which GetCommandState then
    // shows as checked.
    SetCurrentToolCommand(qencmd::kSelectTool);
    RegisterFormatOnce(g_componentsFormat, kComponentsFormatName);
    RegisterFormatOnce(g_netsFormat, kNetsFormatName);
}

// Withdraws the shared pointers to objects that die with this frame. Each instance pointer is
// compared first, so one that already belongs to another frame is left alone.
QenMainFrame::~QenMainFrame()
{
    // OnDestroy resets keyBindings, so a manager still here means that the window went without it
    // and its work has to be done now.
    if (keyBindings)
        OnDestroy();
    statusLineBar.SetStatusLine(nullptr);
    if (StatusLine::Get() == statusLine.get())
        StatusLine::SetInstance(nullptr);
    // Without a status line OnCreate never reached the point where the recorder's indicator was
    // set, so there is nothing to take back.
    if (statusLine)
        SetRecorderIndicatorTarget(nullptr);
    if (Prompt::Get() == &prompt)
        Prompt::SetInstance(nullptr);
    prompt.SetPane(nullptr);
    if (AMainFrame::Get() == this)
        AMainFrame::Set(nullptr);
}

std::uint16_t QenMainFrame::GetComponentsFormat()
{
    return RegisterFormatOnce(g_componentsFormat, kComponentsFormatName);
}

std::uint16_t QenMainFrame::GetNetsFormat()
{
    return RegisterFormatOnce(g_netsFormat, kNetsFormatName);
}

bool QenMainFrame::IsPlacementEngineActive()
{
    return ::IsPlacementEngineActive();
}

// Fails for an unknown window class or when OnCreate gives anything but 0. The title is kept in
// `title` as well as shown, because ShowDesignCaptions builds longer titles from it and
// ShowProgramTitle puts it back; a missing string gives an empty title.
bool QenMainFrame::LoadFrame(const char* windowClass)
{
    if (!FindFrameWindowClass(windowClass))
        return false;
    if (OnCreate() != 0)
        return false;
    const std::string* text = platform::FindString(kTitleId);
    title = text ? *text : std::string();
    SetWindowText(title.c_str());
    return true;
}

// Creates a toolbar as a child of the frame, then fills it from its resource; false if either step
// fails. Its buttons go through SendCommand, so a button whose state is out of date cannot start a
// command that has since been disabled.
bool QenMainFrame::MakeToolbar(AToolBar& bar, int resourceId, int id, const char* text)
{
    if (!bar.Create(GetFrameWidget(), kToolbarStyle, id) || !bar.LoadToolBar(resourceId))
        return false;
    bar.SetWindowText(text);
    bar.SetBarStyle(bar.GetBarStyle() | kToolbarBarStyles);
    bar.EnableDocking(AToolBar::kAlignAny);
    bar.SetCommandHandler([this](int commandId) { SendCommand(commandId); });
    return true;
}

// Returns 0 when everything was made and -1 at the first part that fails. Parts made before a
// failure are not undone here; they stay in their members until the frame is destroyed. The key
// manager, prompt and status line are published only after the last early return, so a failed
// creation leaves none of those pointers behind.
int QenMainFrame::OnCreate()
{
    if (AMainFrame::OnCreate() != 0 || !GetFrameWidget())
        return -1;
    ShowFrame(framework::SW_SHOWNORMAL);

    if (!MakeToolbar(pcbToolbar, kPcbToolbarResource, qencmd::kCommandToolbar, "Command Toolbar") ||
        !MakeToolbar(schToolbar, kSchToolbarResource, qencmd::kCommandToolbar, "Command Toolbar") ||
        !MakeToolbar(layoutAssistToolbar, kLayoutAssistResource, qencmd::kLayoutAssistToolbar, "Layout Assist Toolbar"))
        return -1;
    // The two command toolbars share their id: the saved layout tells them apart by name.
    pcbToolbar.SetStateName("CommandToolbarPCB");
    // Needed because SaveBarLayout writes two entries with the same command id.
    schToolbar.SetStateName("CommandToolbarSCH");

    if (!statusLineBar.Create(*this, qencmd::kStatusLine))
        return -1;
    // The site comes first, since the status line is given a plain pointer to it and asks it for
    // the cursor, the grids and the frame.
    statusLineSite = std::make_unique<FrameStatusLineSite>(*this);
    statusLine = std::make_unique<QenStatusLine>(statusLineBar.GetControls(), statusLineSite.get());
    statusLineBar.SetStatusLine(statusLine.get());

    promptWidget = std::make_unique<PromptWidget>(GetFrameWidget());
    if (!framework::InstallPromptBar(*this, *promptWidget, qencmd::kPromptBar))
        return -1;
    // Only a configured font is set; otherwise the prompt keeps the one it was made with.
    if (IsStatusFontConfigured())
        framework::SetPromptBarFont(*promptWidget, GetStatusFontName(), GetStatusFontSize());
    prompt.SetPane(promptWidget.get());

    if (!designManagerPane.Create(*this, "Design Manager", ADockingPane::kWindowVisible, kPaneExtendedStyle,
                                  qencmd::kDesignManager))
        return -1;
    designManagerPane.EnableDocking(ADockingPane::kAlignAny);
    if (!constraintEditorPane.Create(*this, "Constraint Editor", ADockingPane::kWindowVisible, kPaneExtendedStyle,
                                     qencmd::kConstraintEditor))
        return -1;
    constraintEditorPane.EnableDocking(ADockingPane::kAlignAny);
    designManagerView = std::make_unique<DesignManagerView>();
    if (!designManagerView->Create(designManagerPane))
        return -1;
    // Constraint editor pane: its messages to the frame are sent at once.
    constraintEditorView = std::make_unique<ConstraintPrecedenceView>();
    if (!constraintEditorView->Create(&constraintEditorPane))
        return -1;
    // The view knows only this function, not the frame. SendMessage hands it the result, so an
    // edit learns at once what the frame answered.
    constraintEditorView->SetFrameSend(
        [this](unsigned message, WPARAM wParam, LPARAM lParam) { return SendMessage(message, wParam, lParam); });
    SetConstraintEditor(constraintEditorView.get());
    // Constraint editor commands: the pane's context menus and what they run.
    // The add-constraint dialog offers the names of the constraints in use from the frame's table.
    constraintPaneCommands = std::make_unique<ConstraintPaneCommands>(
        *constraintEditorView,
        [this](unsigned message, WPARAM wParam, LPARAM lParam) { return SendMessage(message, wParam, lParam); },
        [this] { return ConstraintAttrNamesInUse(*constraintEngine); });
    constraintEditorView->SetCommandHandler(constraintPaneCommands.get());
    constraintEditorView->SetRulesInError([this] { return RulesInError(); });

    // The fixed arrangement is docked first and stays unless BarStateIsComplete accepts a saved
    // one, so a missing or partial layout still leaves each bar with a place.
    QMainWindow* window = framework::FrameDockWindow(*this);
    framework::DockControlBar(window, schToolbar, AToolBar::kAlignTop);
    framework::DockControlBar(window, pcbToolbar, AToolBar::kAlignTop);
    framework::DockControlBar(window, layoutAssistToolbar, AToolBar::kAlignLeft);
    designManagerPane.Dock(ADockingPane::kAlignRight, 0, 0, 1.0, kDesignManagerHeight);
    constraintEditorPane.Dock(ADockingPane::kAlignBottom, 1, 0, 0.4, kConstraintEditorHeight);

    if (BarStateIsComplete(kBarStatePrefix))
        LoadBarLayout();

    // The command toolbar of the loaded design's host kind shows once a design is loaded.
    pcbToolbar.ShowBar(false);
    // Hidden even if the saved layout had it showing, since no design is loaded yet; the same goes
    // for the two command toolbars.
    layoutAssistToolbar.ShowBar(false);
    schToolbar.ShowBar(false);

    prompt.SetPromptId(kIdlePrompt, 0);

    // Reports a key manager that is already installed, whether from another frame or from an
    // earlier run of OnCreate, before this one takes its place.
    GEN_CHECK(!keyBindings && GetKeybdMgr() == nullptr);
    keyBindings = std::make_unique<KeybdMgr>(kMenuCommands, kMenuCommandNames, kShortcutCommands,
                                             kShortcutCommandNames, this);
    SetKeybdMgr(keyBindings.get());
    GEN_CHECK(GetKeybdMgr() != nullptr);
    keyBindings->LoadBindings("QEN.KEY");

    // Without the schematic menu a design from the schematic editor keeps the design menu.
    GEN_CHECK(schematicMenu.LoadMenu(kSchematicMenu));
    // Each menu is loaded up front, so SetupMenusForHostKind and OnIdle later only choose which
    // one to show.
    frameMenu.LoadMenu(kFrameMenu);
    designMenu.LoadMenu(kDesignMenu);
    for (AMenuBar* menu : {&frameMenu, &designMenu, &schematicMenu}) {
        // Unlike the toolbars, the menus send their command without SendCommand's test; their
        // items get their state from the update handler set next.
        menu->SetCommandHandler([this](int commandId) { SendMessage(win::WM_COMMAND, commandId, 0); });
        menu->SetUpdateHandler([this](int commandId) { return GetCommandState(commandId); });
    }
    ShowMenu(frameMenu);

    // From here other code can reach the prompt and the status line through their shared
    // instances, so both must already be complete.
    Prompt::SetInstance(&prompt);
    StatusLine::SetInstance(statusLine.get());
    SetRecorderIndicatorTarget(statusLine.get());
    framework::InstallIdleHandler(*this, [this] { OnIdle(); });
    return 0;
}

// currentMenu moves on only when the menu was really shown, so a failed switch leaves it at the
// one still in the window.
void QenMainFrame::ShowMenu(AMenuBar& menu)
{
    if (menu.ShowIn(*this))
        currentMenu = &menu;
}

// --- closing ---

bool QenMainFrame::OnClose()
{
    // A load or a write to the host runs (its progress box, with Cancel, stays up): the
    // window closes once it has ended, asking about unwritten edits as any close does.
    if (hostlink::IsHostWorkRunning()) {
        // The callback looks the frame up again rather than holding `this`, because the frame may
        // be gone by the time the work ends. It posts WM_CLOSE, so the whole close starts afresh
        // with all its questions.
        hostlink::AfterHostWork([] {
            if (AMainFrame* frame = AMainFrame::Get())
                frame->PostMessage(win::WM_CLOSE, 0, 0);
        });
        return false;
    }
    // A tool in the middle of an action refuses the close; the caller sees false and the window
    // stays.
    if (IsToolBusy())
        return false;
    // The bar layout and undo depth are saved before the base class may refuse, so a refused close
    // has saved them all the same. Without a design there is nothing to ask about, and the frame
    // just withdraws itself as the main frame.
    if (framework::GetFrameDesign()) {
        SaveBarLayout();
        if (auto* design = dynamic_cast<QenDesign*>(Design::GetActiveDesign()))
            design->SaveUndoDepth();
        if (!AMainFrame::OnClose())
            return false;
    } else if (AMainFrame::Get() == this) {
        AMainFrame::Set(nullptr);
    }
    CloseFrameWindow();
    OnDestroy();
    return true;
}

// Takes the key manager out of use before deleting it, so that the shared pointer never refers to
// a deleted object. It can run again: by then keyBindings is null and there is nothing left to
// delete.
void QenMainFrame::OnDestroy()
{
    if (GetKeybdMgr() == keyBindings.get())
        SetKeybdMgr(nullptr);
    keyBindings.reset();
    AMainFrame::OnDestroy();
}

AMainFrame::LRESULT QenMainFrame::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // WM_CLOSE answers 0 when the window closed and 1 when the close was refused. Other messages
    // are offered to QEN's own protocol first, and reach the base class only if that does not take
    // them.
    switch (message) {
    case win::WM_CLOSE: return OnClose() ? 0 : 1;
    case win::WM_DESTROY: OnDestroy(); return 0;
    default: break;
    }
    LRESULT result = 0;
    if (OnProtocolMessage(message, wParam, lParam, &result))
        return result;
    return AMainFrame::WindowProc(message, wParam, lParam);
}

// --- the bar layout ---

bool QenMainFrame::BarStateIsComplete(const char* prefix)
{
    // Decides whether a saved layout is fit to load. The summary section gives the number of bars,
    // and the sections numbered from 0 must each name a bar; the command toolbar, the layout
    // assist toolbar and the status line must be among them. With a count of 5 but sections for 0
    // to 2 only, the look stops at 3 and the answer is false.
    IniFile* ini = GetIniFile();
    if (!ini || !ini->IsOpen())
        return false;
    const std::string profile = ini->GetPath();
    char section[64];
    char value[32] = {};
    std::snprintf(section, sizeof section, "%s-Summary", prefix);
    platform::GetPrivateProfileString(section, "Bars", "0", value, sizeof value, profile);
    const int count = std::atoi(value);
    // A missing entry reads as "0", and text that is no number also becomes 0, so both count as no
    // layout.
    if (count <= 0)
        return false;
    bool commandToolbar = false;
    bool layoutAssist = false;
    bool statusLineBarSaved = false;
    // A count the sections do not back is no layout: the look ends at the first bar the
    // file lacks, however many its count says.
    for (int i = 0; i < count; ++i) {
        std::snprintf(section, sizeof section, "%s-Bar%d", prefix, i);
        if (platform::GetPrivateProfileString(section, "BarID", "", value, sizeof value, profile) == 0)
            return false;
        const int id = std::atoi(value);
        commandToolbar = commandToolbar || id == qencmd::kCommandToolbar;
        layoutAssist = layoutAssist || id == qencmd::kLayoutAssistToolbar;
        statusLineBarSaved = statusLineBarSaved || id == qencmd::kStatusLine;
    }
    return commandToolbar && layoutAssist && statusLineBarSaved;
}

// Does nothing without an open ini file. The command toolbar's id stands twice in the list, once
// for each of the two toolbars that share it.
void QenMainFrame::SaveBarLayout()
{
    IniFile* ini = GetIniFile();
    if (!ini || !ini->IsOpen())
        return;
    // A layout that cannot be written is said when QEN ends, with the settings it saves then.
    if (!framework::SaveBarState(*this, ini->GetPath(), kBarStatePrefix,
                                 {qencmd::kCommandToolbar, qencmd::kCommandToolbar, qencmd::kLayoutAssistToolbar,
                                  qencmd::kStatusLine, qencmd::kPromptBar, qencmd::kDesignManager,
                                  qencmd::kConstraintEditor}))
        ini->NoteSaveFailure();
}

// Loads whatever the file holds; OnCreate calls it only after BarStateIsComplete has said yes.
void QenMainFrame::LoadBarLayout()
{
    IniFile* ini = GetIniFile();
    if (ini && ini->IsOpen())
        framework::LoadBarState(*this, ini->GetPath(), kBarStatePrefix);
}

// --- menus and toolbars per host kind ---

void QenMainFrame::SetupMenusForHostKind()
{
    // Without a design neither branch runs: the menu stays as it is, and only its two help texts
    // and the command states are brought up to date.
    const bool design = framework::GetFrameDesign() != nullptr;
    if (!IsSchematicHost() && design) {
        schToolbar.ShowBar(false);
        pcbToolbar.ShowBar(true);
        ShowMenu(designMenu);
    }
    if (IsSchematicHost() && design) {
        // The schematic menu is optional, as OnCreate goes on without it; the design menu then
        // takes its place.
        ShowMenu(schematicMenu.IsLoaded() ? schematicMenu : designMenu);
        schToolbar.LoadToolBar(kSchToolbarResource);
        pcbToolbar.ShowBar(false);
        schToolbar.ShowBar(true);
    }
    if (!GEN_CHECK(currentMenu != nullptr))
        return;
    // The texts go into the menu now shown, so this has to come after the switch above.
    currentMenu->SetItemText(qencmd::kHelpFinder, LoadedText(14338));
    currentMenu->SetItemText(qencmd::kAppAbout, LoadedText(14340));
    UpdateCommandUI();
}

// --- command enabling and the update pass ---

void QenMainFrame::SetPlacementEngineActive(bool active)
{
    ::SetPlacementEngineActive(active);
}

// A command missing from the table needs just an open design. During an update pass the rule is
// tested with the selection read at its start.
bool QenMainFrame::IsCommandEnabled(unsigned commandId)
{
    const CommandRow* row = qen::FindCommandRow(CommandTable(), static_cast<int>(commandId));
    return Holds(row ? row->rule : kDesign, updatePassInstances);
}

// Two toolbars answer to kCommandToolbar, and the host kind says which is meant. ToggleBar chooses
// the same way; if the two differed, it would read one bar and switch the other.
bool QenMainFrame::IsBarVisible(int commandId)
{
    switch (commandId) {
    case qencmd::kCommandToolbar: return (IsSchematicHost() ? schToolbar : pcbToolbar).IsVisible();
    case qencmd::kLayoutAssistToolbar: return layoutAssistToolbar.IsVisible();
    case qencmd::kStatusLine: return statusLineBar.IsVisible();
    case qencmd::kPromptBar: return promptWidget && framework::IsPromptBarVisible(*promptWidget);
    case qencmd::kConstraintEditor: return constraintEditorPane.IsVisible();
    case qencmd::kDesignManager: return designManagerPane.IsVisible();
    default: return false;
    }
}

// Gives a command's enabled and checked state, for menus, buttons and SendCommand alike. Bars come
// first, with their visibility as the check mark, then the special cases, then the active child
// frame's own bars. What remains is enabled by its rule and checked by the current tool, the
// engine switch or the active view.
framework::CommandState QenMainFrame::GetCommandState(int commandId)
{
    const bool engine = IsPlacementEngineActive();
    switch (commandId) {
    case qencmd::kCommandToolbar:
    case qencmd::kStatusLine:
    case qencmd::kPromptBar: return {true, IsBarVisible(commandId)};
    case qencmd::kLayoutAssistToolbar: return {engine, IsBarVisible(commandId)};
    case qencmd::kConstraintEditor:
    case qencmd::kDesignManager: return {true, IsBarVisible(commandId)};
    // The mark modes show as check marks.
    case qencmd::kMarkModeA: return {IsCommandEnabled(static_cast<unsigned>(commandId)), IsMarkModeAOn()};
    case qencmd::kMarkModeB: return {IsCommandEnabled(static_cast<unsigned>(commandId)), IsMarkModeBOn()};
    case qencmd::kPlacementNoAction: return {IsCommandEnabled(static_cast<unsigned>(commandId)), false};
    // Asking for this state can change the menu: with any other host the item is removed from the
    // one shown.
    case qencmd::kSchematicOptions:
        if (!IsSchematicHost() && currentMenu)
            currentMenu->RemoveItem(commandId);
        return {!IsToolBusy(), false};
    default: break;
    }
    // Without an active child frame these two commands fall through to the general rules below.
    if (QenChildFrame* child = ActiveChildFrame()) {
        if (commandId == qencmd::kLayoutViewOptionsBar || commandId == qencmd::kVcaBar) {
            const bool enabled = commandId == qencmd::kVcaBar || IsCommandEnabled(static_cast<unsigned>(commandId));
            return {enabled, child->IsCommandChecked(commandId)};
        }
    }
    framework::CommandState state;
    state.checked = commandId == GetCurrentToolCommand() || (commandId == qencmd::kPlacementEngineSwitch && engine);
    // The view cursor's command shows whether the active view's cursor is on.
    if (commandId == qencmd::kToggleViewCursor)
        state.checked = ContextMgr::GetActiveView() != nullptr && ACursor::IsViewCursorEnabled();
    state.enabled = IsCommandEnabled(static_cast<unsigned>(commandId));
    // The active view's switches (overlays, current side) show their state as check marks.
    if (AView* view = ContextMgr::GetActiveView()) {
        // The view gets copies, and only its check mark is taken over, only if it knows the
        // command. What it says about enabling is dropped, so the rule table keeps the last word.
        bool enabled = state.enabled;
        bool checked = state.checked;
        if (view->OnUpdateCommand(commandId, &enabled, &checked))
            state.checked = checked;
    }
    return state;
}

void QenMainFrame::UpdateCommandUI()
{
    // Reads the selection once for the whole pass, instead of once for each item and button whose
    // rule asks about it.
    updatePassInstances = SelectionInstances();
    if (currentMenu)
        currentMenu->UpdateItems();
    const auto buttonState = [this](int commandId) {
        const framework::CommandState state = GetCommandState(commandId);
        return std::make_pair(state.enabled, state.checked);
    };
    for (AToolBar* bar : {&pcbToolbar, &schToolbar, &layoutAssistToolbar})
        bar->UpdateButtons(buttonState);
    // The snapshot must not outlive the pass: a later single query, such as SendCommand's, would
    // otherwise be judged by an old selection.
    updatePassInstances.reset();
}

void QenMainFrame::ShowDesignCaptions(const platform::Document& design)
{
    // Each window of the design gets the same caption, ending in the modified mark when there are
    // changes to show.
    const std::string caption = design.GetTitle() + (ShowsModifiedMark(design) ? kModifiedMark : "");
    for (platform::DocumentView* view : design.GetViews()) {
        if (QenChildFrame* child = QenChildFrame::FindFrameOf(dynamic_cast<AView*>(view)))
            child->SetCaption(caption.c_str());
    }
    auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get());
    // With a schematic host the frame's title repeats the caption: a title T and a caption main
    // give "T - [main]".
    if (IsSchematicHost() && frame)
        frame->SetWindowText((frame->title + " - [" + caption + "]").c_str());
}

void QenMainFrame::ShowProgramTitle()
{
    SetWindowText(title.c_str());
}

void QenMainFrame::OnIdle()
{
    // Once the last design is closed the frame shows its own menu again.
    if (!framework::GetFrameDesign() && currentMenu && currentMenu != &frameMenu)
        ShowMenu(frameMenu);
    // The prompt and the status line are brought up to date before the command states. Each idle
    // call repeats the whole pass, so what is added here should stay quick.
    prompt.OnUpdatePane();
    if (statusLine)
        statusLine->IdleUpdate();
    UpdateCommandUI();
}

// --- commands ---

void QenMainFrame::SendCommand(int commandId)
{
    // A key or a button reaches a command only while the menu would offer it.
    if (GetCommandState(commandId).enabled)
        SendMessage(win::WM_COMMAND, static_cast<WPARAM>(commandId), 0);
}

// Turns the bar's present visibility round, asking IsBarVisible rather than keeping a flag, so a
// bar closed in another way is still judged rightly.
void QenMainFrame::ToggleBar(int commandId)
{
    const bool show = !IsBarVisible(commandId);
    switch (commandId) {
    case qencmd::kCommandToolbar: (IsSchematicHost() ? schToolbar : pcbToolbar).ShowBar(show); break;
    case qencmd::kLayoutAssistToolbar: layoutAssistToolbar.ShowBar(show); break;
    case qencmd::kStatusLine: statusLineBar.ShowBar(show); break;
    case qencmd::kPromptBar:
        if (promptWidget)
            framework::ShowPromptBar(*promptWidget, show);
        break;
    case qencmd::kConstraintEditor: constraintEditorPane.ShowPane(show); break;
    case qencmd::kDesignManager: designManagerPane.ShowPane(show); break;
    default: break;
    }
}

// Ends a cell edit in the constraint editor, if one is open, and delivers its message at once, so
// the command that follows finds the new value in place. Without an editor, or when EndCellEdit
// answers false, nothing happens.
void QenMainFrame::EndConstraintGridEdit()
{
    // The grid hands its edit on through a message of its own: delivered now, not after
    // the command.
    if (ConstraintPrecedenceView* editor = GetConstraintEditorView(); editor && editor->GetGrid().EndCellEdit())
        editor->DispatchPostedMessages();
}

bool QenMainFrame::OnCommand(int commandId)
{
    // A command from a key, a button or a menu leaves a typed cell the way a click
    // elsewhere does: a toolbar button or a menu takes no focus from the cell's editor.
    EndConstraintGridEdit();
    if (AMainFrame::OnCommand(commandId))
        return true;
    // The first taker ends the search, so a command known to both the child frame and this frame
    // runs in the child frame only.
    if (QenChildFrame* child = ActiveChildFrame(); child && child->OnCommand(commandId))
        return true;
    if (RunFrameCommand(commandId))
        return true;
    QenApp* app = QenApp::Get();
    return app && app->OnCommand(commandId);
}

// Answers true even when the design or its select tool is missing, which is only reported. SetTool
// is left out when the select tool is already current, so it is not started over.
bool QenMainFrame::ActivateSelectTool(int)
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetSelectTool() != nullptr))
        return true;
    if (design->GetCurrentTool() != design->GetSelectTool())
        SetTool(design->GetSelectTool(), qencmd::kSelectTool);
    return true;
}

// Sent as WM_COMMAND, the way the menu does it, and without SendCommand's test of the enabled
// state.
void QenMainFrame::CloseDesignCommand()
{
    SendMessage(win::WM_COMMAND, qencmd::kCloseDesign, 0);
}

// --- the workbook's tabs ---

const char* QenMainFrame::GetTabLabel(int windowNumber)
{
    // The returned pointer refers to this static string, so it holds only until the next call; a
    // caller that keeps the label must copy it.
    static std::string label;
    Design* design = Design::GetActiveDesign();
    const std::string name = design ? std::string(AFilenameString(design->GetPathNameString()).GetName().GetString()) : std::string();
    char text[300];
    // Window 2 of a design named main gives "2:main", and a number of 0 or less gives "main".
    // snprintf cuts a text longer than the buffer, leaving at most 299 characters; the mark is
    // added afterwards, so it is never cut off.
    if (windowNumber > 0)
        std::snprintf(text, sizeof text, "%d:%s", windowNumber, name.c_str());
    else
        std::snprintf(text, sizeof text, "%s", name.c_str());
    label = text;
    // Each tab marks the design's changes the host does not have yet, as the caption of a
    // window filling the workbook does.
    if (design && ShowsModifiedMark(*design))
        label += kModifiedMark;
    return label.c_str();
}

// --- the key bindings ---

void QenMainFrame::InstallDefaultKeyBindings(KeybdMgr& manager)
{
    // The order of the table is the order of binding. The manager is passed in, so this does not
    // depend on which one is installed.
    for (const DefaultBinding& binding : kDefaultBindings)
        manager.BindKeyToId(binding.key, binding.state, binding.kind, binding.nameId);
}

// --- floating bars over a scrolling view ---

void QenMainFrame::HideIfOverView(platform::WindowHandle floating, platform::WindowHandle* hidden)
{
    *hidden = nullptr;
    AView* view = ContextMgr::GetActiveView();
    // Both rectangles are read in screen coordinates, the only ones the bar and the view share.
    const platform::WindowHandle viewWindow = view ? platform::HandleOf(view->QtWindow().GetWidget()) : nullptr;
    win::RECT barRect;
    win::RECT viewRect;
    if (!floating || !framework::GetWindowScreenRect(floating, &barRect) ||
        !framework::GetWindowScreenRect(viewWindow, &viewRect))
        return;
    // Edges that just touch count as overlapping. A bar from 50 to 200 and a view from 180 to 900
    // overlap across, as 50 <= 900 and 180 <= 200; the same must hold for top and bottom.
    const bool overlaps = barRect.left <= viewRect.right && viewRect.left <= barRect.right &&
                          barRect.top <= viewRect.bottom && viewRect.top <= barRect.bottom;
    if (!overlaps)
        return;
    framework::ShowWindow(floating, false);
    *hidden = floating;
    // The strip the bar covered is repainted in the view's own coordinates, from the rectangle
    // read before the bar was hidden. The sides are put in order first, so InvalidateView gets
    // left <= right and top <= bottom.
    win::RECT area = framework::ScreenToClient(viewWindow, barRect);
    if (area.left > area.right)
        std::swap(area.left, area.right);
    if (area.top > area.bottom)
        std::swap(area.top, area.bottom);
    view->InvalidateView(&area, true);
}

// Each bar has a member of its own for the hidden window, which stays null if the bar was left
// showing. RestoreHiddenBars goes by these four members, so the two calls belong together around a
// scroll.
void QenMainFrame::HideOverlappingFloatingBars()
{
    HideIfOverView(designManagerPane.GetFloatingWindow(), &hiddenDesignManager);
    HideIfOverView(constraintEditorPane.GetFloatingWindow(), &hiddenConstraintEditor);
    HideIfOverView(layoutAssistToolbar.GetFloatingWindow(), &hiddenLayoutAssist);
    HideIfOverView(pcbToolbar.GetFloatingWindow(), &hiddenPcbToolbar);
}

void QenMainFrame::RestoreHiddenBars()
{
    // The focus is noted before any bar is shown and set again at the end, so that bringing the
    // bars back does not move it away from where the user is typing.
    const platform::WindowHandle focus = framework::GetFocusWindow();
    GEN_CHECK(focus != nullptr);
    for (platform::WindowHandle* hidden :
         {&hiddenDesignManager, &hiddenConstraintEditor, &hiddenLayoutAssist, &hiddenPcbToolbar}) {
        // Only the bars that were hidden come back. Clearing each handle afterwards makes a second
        // call show nothing.
        if (*hidden)
            framework::ShowWindow(*hidden, true);
        *hidden = nullptr;
    }
    if (focus)
        framework::SetFocusWindow(focus);
}
