#pragma once

#include "QEN/app/QenStatusLine.h"
#include "cmn/framework/ADockingPane.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AMenuBar.h"
#include "cmn/framework/AToolBar.h"
#include "cmn/framework/FrameBars.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/Prompt.h"

#include <cstdint>
#include <memory>
#include <string>

class ConstraintEngine;
class DesignManagerView;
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
// (among them "slots") break the constraint engine's and the general library's headers
// that code including this one may need.
class QenMainFrame : public AMainFrame, public KeyBindingFrame {
public:
    static constexpr char kAutosaveLetter = 112;
    static constexpr int kTitleId = 14335;

    // Bars and panes.
    static constexpr int kCommandToolbarId = 32797;
    static constexpr int kLayoutAssistToolbarId = 32798;
    static constexpr int kStatusLineId = 32799;
    static constexpr int kPromptBarId = 59393;
    static constexpr int kPromptPaneId = 33001;
    static constexpr int kConstraintEditorId = 32871;
    static constexpr int kDesignManagerId = 32872;
    static constexpr int kPcbToolbarResource = 130;
    static constexpr int kLayoutAssistResource = 131;
    static constexpr int kSchToolbarResource = 134;
    static constexpr int kStatusLineTemplate = 104;
    // Menus: without a design, with a design, with a design from the schematic editor.
    static constexpr int kFrameMenu = 128;
    static constexpr int kDesignMenu = 129;
    static constexpr int kSchematicMenu = 307;
    static constexpr int kSelectToolCommand = 32785;
    static constexpr int kCloseDesignCommand = 32770;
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
    // "<n>:<name>" when the window number is above 0.
    const char* GetTabLabel(int windowNumber);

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

    // Design-manager pane.
    // The pane's window of lists and trees; null before the frame is created.
    DesignManagerView* GetDesignManagerView() const { return designManagerView.get(); }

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

    // Set when the conflict pass changed a constraint or the design.
    bool valuesChanged = false;
    // Set while a message processes a constraint that the rule overlay shows.
    bool overlayRedrawPending = false;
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
    // Design-manager pane (destroyed before the pane that shows it).
    std::unique_ptr<DesignManagerView> designManagerView;
};
