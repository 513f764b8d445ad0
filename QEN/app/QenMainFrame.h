#pragma once

#include "QEN/app/CommandTable.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDragLinks.h"
#include "QEN/app/QenFrameMessages.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/app/QenStatusLine.h"
#include "cmn/framework/ADockingPane.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AMenuBar.h"
#include "cmn/framework/AToolBar.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/Prompt.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

class CompInstance;
class Constraint;
class ConstraintPrecedenceView;
class ConstraintPaneCommands;
class ConstraintEngine;
class ConstraintList;
class DesignManagerView;
class GridMngr;
class NetClass;
class QenConstraintSync;
class PromptWidget;

// QEN's main window: the workbook of the placement views with the design-manager pane
// and the constraint editor docked beside them, three toolbars, the status line and the
// prompt bar. It owns these bars and panes, the constraint engine of the loaded design and
// the program's key bindings; it sets menus and toolbars up for the kind of host editor a
// design came from and decides for every command whether it is enabled.
//
// Two bars share one control id (the command toolbars of the two host kinds), and the
// prompt bar's pane id is also a command of the rooms' menu: bars, panes and commands are
// always reached through their owner, never looked up by id alone.
//
// This header includes no window-system header, directly or through another: their macros
// would reach every file that includes this one.
class QenMainFrame : public AMainFrame, public KeyBindingFrame, public QenViewFrameLinks {
public:
    static constexpr char kAutosaveLetter = 112;
    static constexpr int kTitleId = 14335;

    // The prompt pane's id; every other bar's id is the command that shows or hides it.
    static constexpr int kPromptPaneId = 33001;
    static constexpr int kPcbToolbarResource = 130;
    static constexpr int kLayoutAssistResource = 131;
    static constexpr int kSchToolbarResource = 134;
    static constexpr int kStatusLineTemplate = 104;
    // Menus: without a design, with a design, with a design from the schematic editor.
    static constexpr int kFrameMenu = 128;
    static constexpr int kDesignMenu = 129;
    static constexpr int kSchematicMenu = 307;
    static constexpr int kIdlePrompt = 3000;
    // The profile prefix of the saved bar layout.
    static constexpr const char* kBarStatePrefix = "Toolbars";
    static constexpr const char* kComponentsFormatName = "QEN Components";
    static constexpr const char* kNetsFormatName = "QEN Nets";

    QenMainFrame();
    ~QenMainFrame() override;

    // Makes the frame's window with the registered window class of `windowClass` and runs
    // its creation; false when the class is not registered or the creation failed. The
    // caption is the program's title.
    bool LoadFrame(const char* windowClass);
    const std::string& GetTitle() const { return title; }

    // WM_CREATE: bars, panes, key bindings and the schematic menu; -1 when a bar or a
    // toolbar resource could not be made.
    int OnCreate();
    // WM_CLOSE: ignored while a tool is busy; with a design the bar layout, the undo depth
    // and the frame settings are saved before the base closes. False when the close did
    // not happen.
    bool OnClose();
    // WM_DESTROY: the key bindings go (saving changed ones).
    void OnDestroy();

    // The label of a workbook tab: the active design's file name without its extension,
    // "<n>:<name>" when the window number is above 0; kModifiedMark follows while the
    // design is modified.
    const char* GetTabLabel(int windowNumber) override;

    // The toolbars, menu and menu texts for the program's host kind.
    void SetupMenusForHostKind();
    // A saved bar layout under `prefix` that holds the command toolbar, the Layout Assist
    // toolbar and the status line.
    static bool BarStateIsComplete(const char* prefix);

    bool IsCommandEnabled(unsigned commandId) override;
    // The command-update pass of one command: its enabled state and check mark.
    framework::CommandState GetCommandState(int commandId);
    // Runs the update pass over the menu bar and the toolbars.
    void UpdateCommandUI();
    // The idle pass: the prompt bar's pane, the status line's fields and the update pass.
    void OnIdle();
    // Each of the design's windows shows the design's title as its caption, with
    // kModifiedMark while the design holds changes the host does not have yet. Run
    // when the title is given and whenever the modified flag changes.
    // A design of the schematic editor, whose window stays hidden, is named (with the mark)
    // in the main window's title instead, as a design window filling the workbook is.
    static void ShowDesignCaptions(const platform::Document& design);
    static constexpr const char* kModifiedMark = " *";
    // The main window's title names the program alone again, once a design it named closed.
    void ShowProgramTitle();

    // Makes the design's select tool current (unless it is); true.
    bool ActivateSelectTool(int unused);
    // Sends the close-design command to the frame.
    void CloseDesignCommand();
    void ReplaceUntitledDocument() override { CloseDesignCommand(); }

    // A view scroll: floating bars over the active view hide for its length.
    void HideOverlappingFloatingBars();
    void RestoreHiddenBars();
    void BeforeViewScroll() override { HideOverlappingFloatingBars(); }
    void AfterViewScroll() override { RestoreHiddenBars(); }

    // The key bindings' side.
    void InstallDefaultKeyBindings(KeybdMgr& manager) override;
    // A bound key runs its command when the command is enabled.
    void SendCommand(int commandId) override;

    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    // The frame's commands: the active view first, then the active child frame's bars,
    // then the frame's own, then the application's.
    bool OnCommand(int commandId) override;

    // Drags from the design-manager pane: the flag that components arrived over a
    // placement view is the cancel flag of the pane's drop source.
    void SetDragArrived() override { dropSource.SetCancel(true); }
    void ClearDragArrived() override { dropSource.SetCancel(false); }
    framework::DropSource* GetDropSource() override { return &dropSource; }
    bool HasDragArrived() const { return dropSource.IsCancelSet(); }

    // The drag-and-drop formats of components and nets (registered once).
    static std::uint16_t GetComponentsFormat();
    static std::uint16_t GetNetsFormat();

    ConstraintEngine& GetConstraintEngine() { return *constraintEngine; }
    ADockingPane& GetDesignManagerPane() { return designManagerPane; }
    ADockingPane& GetConstraintEditorPane() { return constraintEditorPane; }
    QenStatusLine* GetStatusLine() const { return statusLine.get(); }
    Prompt& GetPrompt() { return prompt; }
    AToolBar& GetPcbToolbar() { return pcbToolbar; }
    AToolBar& GetSchToolbar() { return schToolbar; }
    AToolBar& GetLayoutAssistToolbar() { return layoutAssistToolbar; }
    framework::StatusLineBar& GetStatusLineBar() { return statusLineBar; }
    AMenuBar& GetFrameMenu() { return frameMenu; }
    AMenuBar& GetDesignMenu() { return designMenu; }
    AMenuBar& GetSchematicMenu() { return schematicMenu; }
    // The menu the frame shows now; null before creation.
    AMenuBar* GetCurrentMenu() const { return currentMenu; }
    // The placement engine's switch; off unless its command turns it on.
    static bool IsPlacementEngineActive();
    static void SetPlacementEngineActive(bool active);

    // Constraint synchronisation.
    // The design's rule attributes and the constraint engine kept in step (defined with the
    // synchronisation, which holds the engine and the two flags above).
    QenConstraintSync& GetConstraintSync();
    // The labels of the active design's rules whose evaluation failed.
    std::vector<std::string> RulesInError();
    // Names in the status line the rules in error now that `before` (their labels before
    // a change) did not hold, each with its error.
    void ShowRulesPutInError(const std::vector<std::string>& before);
    static constexpr int kRulesPutInErrorId = 25075;
    // After a successful load: constraints from the design's rules, conflicts settled, the
    // panes filled; a cancelled conflict pass closes the design.
    void ShowLoadedDesign();
    bool BuildConstraintsFromDesign(int mode);
    // The engine and the panes emptied, when the design closes.
    void ResetConstraintModel();
    void AddConstraints(const ConstraintList& list, ConstraintList& changes);
    void ModifyConstraints(const ConstraintList& list, ConstraintList& changes);
    void DeleteConstraints(const ConstraintList& list, ConstraintList& changes);
    void AddConstraintAttributes(const ConstraintList& list);
    void UpdateConstraintAttributes(const ConstraintList& list);
    void RemoveConstraintAttributes(const ConstraintList& list);
    void NoteOverlayRule(const Constraint& c);
    void FlushOverlayRedraw();

    // Message protocol, option, grid and window commands.
    // The component names a collection gathers, each once, in the order first met.
    class NameCollector {
    public:
        void Add(const CString& name);
        qen::NameList names;

    private:
        std::unordered_set<std::string> seen;
    };

    // The frame's own help context.
    static constexpr unsigned kFrameHelpContext = 0x20080;
    bool IsContextHelpModeActive() const { return contextHelp.IsActive(); }

    void SetConstraintEditor(qen::ConstraintEditorWindow* editor) { constraintEditor = editor; }
    void SetConstraintModelLinks(qen::ConstraintModelLinks* links) { constraintModel = links; }
    void SetToolLinks(qen::FrameToolLinks* links) { toolLinks = links; }

    // The protocol's messages: true (with the answer) when `message` is one of them.
    bool OnProtocolMessage(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // What a command needs to be enabled; every bit must hold.
    enum Need : unsigned {
        kNotBusy = 1u << 0,
        kDesign = 1u << 1,
        kSelectToolCurrent = 1u << 2,
        kHasSelection = 1u << 3,
        kSelectToolIdle = 1u << 4,
        kOnlyKinds19And35 = 1u << 5,
        kCanUndo = 1u << 6,
        kCanRedo = 1u << 7,
        kExactlyTwoSelected = 1u << 8,
        kNoDesign = 1u << 9,
        kNever = 1u << 10,
        kPlacementEngine = 1u << 11,
        // No design, or the design's grid manager picks no origin now.
        kNoOriginPick = 1u << 12,
        // A selected component instance is free (Fix applies), or fixed (Unfix applies).
        kSomeSelectedFree = 1u << 13,
        kSomeSelectedFixed = 1u << 14,
    };
    // Whether the select tool's selection holds a free component instance (Fix applies) and
    // a fixed one (Unfix applies).
    struct SelectedInstances {
        bool free = false;
        bool fixed = false;
    };
    static SelectedInstances SelectionInstances();
    using CommandRow = qen::CommandRow<QenMainFrame, unsigned>;
    // Every command's enabling rule (a command without a row needs a design), with the
    // handler of each command the frame runs itself: the file, option, grid, help, bar,
    // selection and placement commands.
    static std::span<const CommandRow> CommandTable();
    // Runs one of the frame's own commands by its row; false routes the command on.
    bool RunFrameCommand(int commandId);

    // Posts QM_DRAG_COMPONENTS with the list, which the frame deletes once it handled
    // the message, or when it goes with the message still queued.
    bool PostDragComponents(std::unique_ptr<qen::NameList> names);

    // Appends the reference designators of the components on the net's pads.
    void CollectNetComponents(const char* netName, NameCollector& out);
    // Appends the names of the class's nets.
    void CollectNetClassNets(const char* className, qen::NameList& out);
    // Appends the components of every room, or the members of every partition, in
    // order and with repeats.
    void CollectRoomComponents(const qen::NameList& rooms, qen::NameList& out);
    void CollectPartitionMembers(const qen::NameList& partitions, qen::NameList& out);
    void HighlightComponent(const char* refDes);
    void UnhighlightComponent(const char* refDes);
    void HighlightComponentNets(const char* refDes);
    void UnhighlightComponentNets(const char* refDes);
    void HighlightNet(const char* netName);
    void UnhighlightNet(const char* netName);
    void HighlightNetClass(const char* className);
    void UnhighlightNetClass(const char* className);
    // The two classes in two colours: the second in the palette colour after the
    // highlight colour, which is restored afterwards.
    void HighlightClassToClass(const char* classA, const char* classB);
    void UnhighlightClassToClass(const char* classA, const char* classB);
    // The board area repainted and the views told that the selection changed.
    void NotifySelectionChanged();
    // The design-manager pane refreshes the instance's row (posted: the pane frees the
    // name it is given), and the design's views are told of a change.
    void PostComponentRowUpdate(CompInstance* instance);

    // Whether the active grid's steps differ from the saved ones.
    static bool StepsChanged(GridMngr& grids, const int* savedSteps, int savedCount);
    // Placement commands.
    bool OnFixSelection();
    bool OnUnfixSelection();
    bool OnSwapComponents();
    void RotateSelectionTo(int angle);
    void SetSelectionSide(int side);
    void SelectSingleSidedComponents();
    bool Undo() override;
    // An undo or redo of an edit of the constraint editor: the constraints' texts made
    // theirs again, leaving out those whose object or attribute is gone.
    void ReplayConstraintEdit(WPARAM wParam, const ConstraintList& list);
    // An undo or redo of rules added or deleted in the constraint editor: with `add` the
    // rules made again whole where their objects still are, else taken out again.
    void ReplayConstraintRules(bool add, const ConstraintList& rules);
    bool Redo();
    bool PlaceSelectionAction();
    void RefreshPlacementProposal(CompInstance* instance);
    const PlacementProposal* GetPlacementProposal() const { return placementProposal.get(); }
    // Replaces the named instance by a clone moved, turned and flipped as asked; false
    // (message 5142, the instance left where it was) when the clone would leave the
    // workspace, or when there is no such instance.
    bool MoveComponentInstance(const ComponentMove& request);
    // Makes the bypass-capacitor tool current unless it is already.
    void StartBypassCapsTool();
    // The nets of the selected objects lit or put out, told to the host editors.
    void HighlightSelection();
    void UnhighlightSelection();
    // Every highlight of the design put out, told to the host editors.
    void ClearAllHighlights();
    // The net-name dialog, then the path tool on the chosen net.
    void OnPathNetCommand();
    void StartPathToolOnNet(const char* netName);
    // The net-name dialog, then the components of the chosen net selected.
    void SelectComponentsByNet();
    // Design-manager pane.
    // The pane's window of lists and trees; null before the frame is created.
    DesignManagerView* GetDesignManagerView() const { return designManagerView.get(); }
    // Constraint editor pane.
    // The pane's tree and grid; null before the frame is created.
    ConstraintPrecedenceView* GetConstraintEditorView() const { return constraintEditorView.get(); }
    // Ends the user's edit of a constraint-grid cell and applies what was typed there, as
    // leaving the cell does: a command (a write, a close) finds the design with it.
    void EndConstraintGridEdit();

private:
    bool MakeToolbar(AToolBar& bar, int resourceId, int id, const char* text);
    void ShowMenu(AMenuBar& menu);
    void ToggleBar(int commandId);
    bool IsBarVisible(int commandId);
    void SaveBarLayout();
    void LoadBarLayout();
    // Hides the floating window when it overlaps the active view, remembering it in
    // `hidden` (null otherwise).
    void HideIfOverView(platform::WindowHandle floating, platform::WindowHandle* hidden);

    std::string title;
    // The selection's instances, read once for all the commands of an update pass.
    std::optional<SelectedInstances> updatePassInstances;

    // Set when the conflict pass changed a constraint or the design.
    bool valuesChanged = false;
    // Set while a message processes a constraint that the rule overlay shows.
    bool overlayRedrawPending = false;
    // The drag source of the design-manager pane.
    QENOleDropSource dropSource;
    ADockingPane designManagerPane;
    ADockingPane constraintEditorPane;
    framework::StatusLineBar statusLineBar;
    std::unique_ptr<framework::StatusLineSite> statusLineSite;
    std::unique_ptr<QenStatusLine> statusLine;
    // Held by pointer: its header's names clash with the window system's macros.
    std::unique_ptr<ConstraintEngine> constraintEngine;
    std::unique_ptr<PromptWidget> promptWidget;
    Prompt prompt;
    AToolBar pcbToolbar;
    AToolBar layoutAssistToolbar;
    AToolBar schToolbar;
    AMenuBar frameMenu;
    AMenuBar designMenu;
    AMenuBar schematicMenu;
    AMenuBar* currentMenu = nullptr;
    std::unique_ptr<KeybdMgr> keyBindings;
    // Floating windows hidden for the length of a view scroll.
    platform::WindowHandle hiddenDesignManager = nullptr;
    platform::WindowHandle hiddenConstraintEditor = nullptr;
    platform::WindowHandle hiddenLayoutAssist = nullptr;
    platform::WindowHandle hiddenPcbToolbar = nullptr;
    // Constraint synchronisation: made on first use (its deleter travels with it).
    std::shared_ptr<QenConstraintSync> constraintSync;

    // Message protocol, option, grid and window commands.
    LRESULT ForwardToEditor(unsigned message, WPARAM wParam, LPARAM lParam);
    void ForwardChanges(const ConstraintList& changes);
    LRESULT OnConstraintMessage(unsigned message, WPARAM wParam, const ConstraintList* list);
    // The message's change made to the attributes and the engine; answers the rules whose
    // values the engine changed, which the caller shows in the editor.
    ConstraintList ApplyConstraintMessage(unsigned message, WPARAM wParam, const ConstraintList& list);
    // One undo step for an edit of the constraint editor: `before` holds what the
    // constraints' attributes held, `edit` the changed constraints.
    void RecordConstraintEdit(WPARAM wParam, ConstraintList before, const ConstraintList& edit);
    // One undo step for rules added (or deleted) in the constraint editor, as they were made
    // (or as they were before).
    void RecordConstraintRules(bool added, ConstraintList rules);
    LRESULT OnCreateNetClass(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteNetClasses(WPARAM wParam, const qen::NameList* names);
    LRESULT OnRenameNetClass(WPARAM wParam, const qen::NameList* names);
    LRESULT OnCreateClassToClass(WPARAM wParam, const qen::NameList* names);
    LRESULT OnDeleteClassToClass(WPARAM wParam, const qen::NameList* names);
    // The constraints of a class, and of every pair it is in, under the class name given.
    void CollectClassConstraints(NetClass& netClass, const char* className, ConstraintList& out);
    LRESULT OnSelectComponents(const qen::NameList* names);
    LRESULT OnSelectAndArrange(WPARAM mode, const qen::NameList* names);
    // Steps 1 to 3 of the select-and-arrange family: a fresh selection of the names.
    void SelectOnly(const qen::NameList* names);
    LRESULT OnDragComponents(std::unique_ptr<qen::NameList> names);
    LRESULT OnJumpToComponent(const CString* name);
    LRESULT OnJumpToPin(const CString* name);
    LRESULT OnPathNet(const CString* name);
    LRESULT OnConnections(unsigned message, const qen::NameList* names);
    LRESULT OnRooms(unsigned message, WPARAM wParam, const qen::NameList* names);
    LRESULT OnGotoPosition(GenPoint* point);
    LRESULT OnToggleGrid();
    LRESULT OnSetGridText(char** text);
    LRESULT OnSelectGrid(int index);
    LRESULT OnToggleTopBottomLayer();
    // Runs `each` for every name, then updates all views.
    template <class Each>
    LRESULT ForEachName(const qen::NameList* names, Each each);
    bool MakeSelectToolCurrent();
    // The frame's own commands, each run by its row of the command table.
    bool CloseDesign();
    bool CloseActiveDocument();
    bool WriteToHost();
    bool EditGridOptions();
    bool EditPreferences();
    bool ShowConstraintReports();
    bool EditSelectionMask();
    bool EditConfigOptions();
    bool StartMeasureTool();
    bool FocusCommandField();
    bool ShowHelpFinder();
    bool EnterContextHelp();
    bool ShowFrameHelp();
    bool StepGrid(bool next);
    // The select tool's commands on the selection; false routes the command on.
    bool PickFromOverlap();
    bool RunObjectProperties();
    bool AlignSelectionCommand();
    bool StartArrangeCommand(int mode);
    bool SelectAllCommand();
    bool DeselectAllCommand();
    // The placement engine's switch: its bar, then every window told.
    void SwitchPlacementEngine();
    // Option dialogs.
    bool EditDisplayOptions();
    bool EditTechnologyTemplates();

    qen::ConstraintEditorWindow* constraintEditor = nullptr;
    qen::ConstraintModelLinks* constraintModel = nullptr;
    // The status text that last named rules a change put in error, and the rules in error then.
    std::string rulesInErrorText;
    std::unordered_set<std::string> rulesNamedInError;
    qen::FrameToolLinks* toolLinks = nullptr;

    // The next click asks for help while this runs.
    framework::ContextHelpMode contextHelp{kFrameHelpContext};
    // Placement commands.
    std::unique_ptr<PlacementProposal> placementProposal;
    // Design-manager pane (destroyed before the pane that shows it).
    std::unique_ptr<DesignManagerView> designManagerView;
    // Constraint editor pane (destroyed before the pane that shows it).
    std::unique_ptr<ConstraintPrecedenceView> constraintEditorView;
    // Constraint editor commands (the pane's command handler, destroyed before the pane).
    std::unique_ptr<ConstraintPaneCommands> constraintPaneCommands;
};
