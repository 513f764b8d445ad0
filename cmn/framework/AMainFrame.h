#pragma once

#include "cmn/framework/Autosave.h"
#include "cmn/framework/GatedDispatch.h"
#include "cmn/framework/FrameWindow.h"
#include "cmn/framework/ViewTool.h"
#include "cmn/framework/WinMessages.h"
#include "platform/Document.h"
#include "platform/Window.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace framework {
class ErrorFinder;
}

class AMainFrame;
class IniFile;
class QObject;
class QWidget;

namespace framework {

// What the main frame asks of the active design when it switches tools.
class FrameDesign {
public:
    virtual ~FrameDesign() = default;
    virtual ViewTool* GetCurrentTool() = 0;
    virtual ViewTool* GetSelectTool() = 0;
    // A tool of kind 51 that does nothing and stands in while tools are switched; the
    // frame deletes it.
    virtual ViewTool* CreateNullTool();
    // Makes `tool` the current tool under `commandId`, without deleting the one it replaces.
    virtual void SetCurrentTool(ViewTool* tool, int commandId) = 0;
    // Posts "all objects' selection changed" and flushes it; false without an observer manager.
    virtual bool PostSelectionChanged() = 0;

    // What the frame's queries ask of the design.
    // The undo history the net manager keeps can undo / redo a step; false without one.
    virtual bool CanUndo() = 0;
    virtual bool CanRedo() = 0;
    // The current tool reports an operation in progress; false without a current tool.
    virtual bool IsCurrentToolBusy() = 0;
    // The object kinds of the select tool's selection, in its order; false (nothing
    // filled) when the design has no select tool.
    virtual bool GetSelectionKinds(std::vector<int>* kinds) = 0;
    // Some layer's spatial index holds an object of one of the kinds (a list ending
    // with 0). A missing layer set or index is reported.
    virtual bool HasObjectsOfKinds(const int* kinds) = 0;
    // The net manager has a first net.
    virtual bool HasNets() = 0;
    // The net manager's table of named placed objects is not empty.
    virtual bool HasNamedObjects() = 0;
    // The ECO manager holds at least one event.
    virtual bool HasEcoEvents() = 0;
    // The workspace's current layer; false without a workspace.
    virtual bool GetCurrentLayerId(int* layerId) = 0;
    // The design's views, in the order of its list.
    virtual std::vector<platform::DocumentView*> GetViews() = 0;
};

// What the main frame asks of a text tool (kind 10) it replaces: the text of its
// place-text dialog is placed before the tool goes.
class TextToolDialog {
public:
    virtual ~TextToolDialog() = default;
    virtual bool HasDialogText() = 0;
    virtual void PlaceAtDialogPoint() = 0;
};

// What the main frame asks of the select tool for a context-menu item: the command of
// the item's string id.
class ContextMenuTarget {
public:
    virtual ~ContextMenuTarget() = default;
    virtual void ContextMenuCommand(int stringId) = 0;
};

// A design that keeps its side for the main frame as an object of its own answers it here.
class FrameDesignHolder {
public:
    virtual ~FrameDesignHolder() = default;
    virtual FrameDesign* GetFrameDesign() = 0;
};

// The active design (DesignContext::GetActive) as the main frame sees it; null without
// one, or when the design keeps no side for the frame.
FrameDesign* GetFrameDesign();

// A tool of kind 51 that does nothing: it stands in while tools are switched.
class NullTool : public ViewTool {
public:
    int GetKind() const override { return kNullTool; }
};

// A WM_COPYDATA payload.
struct CopyData {
    std::uint32_t data = 0;
    std::uint32_t size = 0;
    const void* bytes = nullptr;
};

}  // namespace framework

// The program's main window: window placement and frame settings in the INI file, the
// switch between tools, context-menu dispatch, forwarding of WM_COPYDATA payloads and
// autosave with numbered backups. The program derives its frame from it.
class AMainFrame {
public:
    using WPARAM = win::WPARAM;
    using LPARAM = win::LPARAM;
    using LRESULT = win::LRESULT;
    // A context-menu item's callback: a member of the frame that takes the item's string id.
    using MenuCallback = bool (AMainFrame::*)(int stringId);

    static constexpr int kDefaultBackups = 3;
    static constexpr int kDefaultInterval = 30;
    static constexpr int kTimerMilliseconds = 10000;

    explicit AMainFrame(char autosaveLetter);
    virtual ~AMainFrame();
    AMainFrame(const AMainFrame&) = delete;
    AMainFrame& operator=(const AMainFrame&) = delete;

    // The program's one frame; null before it is made and after it closed.
    static AMainFrame* Get();
    static void Set(AMainFrame* frame);
    // Device coordinates need not fit 16 bits (always so here).
    static bool IsWindowsNT();

    // The window the placement code works on; the Qt frame unless set.
    void SetFrameWindow(framework::FrameWindow* window) { frameWindow = window; }

    virtual void SetDefaultKeyBindings() {}
    virtual void SetCurrentToolCommand(int commandId) { currentToolCommand = commandId; }
    virtual int GetCurrentToolCommand() { return currentToolCommand; }
    virtual bool IsCommandEnabled(unsigned commandId);
    virtual bool Undo() { return false; }
    virtual void OnDocumentClosed() {}
    virtual void OnDocumentOpened() {}
    virtual platform::WindowHandle GetInfoPointWindow() { return nullptr; }
    // Error finder.
    // The frame's error finder; none in the base frame.
    virtual framework::ErrorFinder* GetErrorFinder() { return nullptr; }
    virtual void BeforeViewScroll() {}
    virtual void AfterViewScroll() {}
    // Hooks of the document/view layer: an opened file replaces the untouched untitled
    // design; the last document of its kind is closing.
    virtual void ReplaceUntitledDocument() {}
    virtual void OnLastDocumentClosing() {}

    // WM_CREATE: the frame's Qt window (unless another was set), the status font settings
    // and the frame timer; 0.
    int OnCreate();
    // The Qt window made by OnCreate; null when another window was set.
    QWidget* GetFrameWidget() const;
    // The same window as a window handle; null without it.
    platform::WindowHandle GetFrameHandle() const;
    // Shows a document's window (a view's widget) in the frame's workbook; null when the
    // frame has no Qt window.
    QWidget* AddDocumentWindow(QWidget* window);
    void ShowFrame(int showCommand);
    // Closes the frame's window for good. Before, a close of the window (the user's) is
    // asked of the frame as WM_CLOSE, which may refuse it.
    void CloseFrameWindow();
    // The frame window's caption; nothing without the frame's own window.
    void SetWindowText(const char* text);
    std::string GetWindowText() const;
    // The workbook shows its documents' windows as tabs, or as overlapping windows.
    void SetTabbedWorkbook(bool tabbed);
    // The label of a workbook tab: `windowNumber` is the window's number among the windows
    // of its document, 0 when the document has one. Null leaves the window's caption.
    virtual const char* GetTabLabel(int windowNumber)
    {
        (void)windowNumber;
        return nullptr;
    }
    bool IsTabbedWorkbook() const;
    // WM_CLOSE: stores the placement and settings; false when the close was cancelled.
    bool OnClose();
    void OnEndSession(bool ending);
    void OnDestroy();
    bool IsClosing() const { return closing; }
    int GetTimerId() const { return timerId; }

    void SaveFrameSettings();
    void LoadFrameSettings();

    bool SetTool(ViewTool* tool, int commandId);
    bool OnContextMenuItem(int stringId);

    bool GetAutosave() const { return autosaveOn; }
    bool SetAutosave(bool on);
    int GetAutosaveInterval() const { return autosaveInterval; }
    int SetAutosaveInterval(int minutes);
    int GetBackupCount() const { return backupCount; }
    int SetBackupCount(int count);
    bool GetDeleteOldAutosaves() const { return deleteOldAutosaves; }
    bool SetDeleteOldAutosaves(bool on);
    void ResetAutosaveDefaults();
    const std::string& GetStatusFontName() const { return statusFontName; }
    int GetStatusFontSize() const { return statusFontSize; }
    bool IsStatusFontConfigured() const { return statusFontConfigured; }

    void SetAutosaveContext(framework::AutosaveContext* context) { autosaveContext = context; }
    void SetAutosaveFiles(framework::AutosaveFiles* files) { autosaveFiles = files; }
    // Autosaves every open design whose interval passed; the last AutosaveDesign answer.
    bool OnAutosaveTimer();
    // True when a question or message was shown or a step failed.
    bool AutosaveDesign(framework::AutosaveDocument* design);
    // The designs the timer looks at.
    void AddAutosaveDocument(framework::AutosaveDocument* design);
    void RemoveAutosaveDocument(framework::AutosaveDocument* design);

    bool MacroMenuCommand(const char* keyword, int argc, char** argv);

    // Open documents, the order of opening kept; the active one is the active child's.
    void AddDocument(platform::Document* document);
    void RemoveDocument(platform::Document* document);
    // The open documents of the program (the program's frame keeps its one template's
    // list); 0 without a frame.
    static int CountOpenDocuments();
    // The last open document whose title (its file name, "Untitled" without one) equals
    // `title` ignoring case, skipping `except`; null when none.
    static platform::Document* FindDocumentByTitle(const char* title, const platform::Document* except);
    platform::Document* GetDocument(int index) const
    {
        return index >= 0 && index < static_cast<int>(documents.size()) ? documents[static_cast<std::size_t>(index)]
                                                                          : nullptr;
    }

    // What command enabling asks of the active design (GetFrameDesign); each answers
    // false without one unless it says otherwise.
    static bool DesignCanUndo();
    static bool DesignCanRedo();
    // The current tool is the select tool (kind 1).
    static bool IsSelectToolCurrent();
    // The select tool is current and has objects selected.
    static bool HasSelection();
    // The select tool is current and has no operation in progress.
    static bool IsSelectToolIdle();
    // The current tool has an operation in progress.
    static bool IsToolBusy();
    // An edit may start: the select tool is current and not busy.
    static bool CanStartEdit();
    // The select tool is idle and every selected object is a component instance (kind
    // 19) or of kind 35; an empty selection qualifies.
    static bool SelectionIsOnlyKinds19And35();
    // Every selected object is a drawing table (kind 58) or a diagram (kind 66); an
    // empty selection qualifies, and so does a design without a select tool (true
    // also without a design).
    static bool SelectionIsOnlyTablesAndDiagrams();
    // Some layer holds a drawing table or a diagram.
    static bool DesignHasTablesOrDiagrams();
    static bool DesignHasNets();
    // The net manager knows named placed objects.
    static bool DesignHasNamedObjects();
    static bool DesignHasEcoEvents();
    // The design has a view other than the active one before the last view of its list,
    // and the workspace's current layer is `layerId`. The design, its workspace, the
    // active view and a layer id of 1 to 999 are required (reported otherwise).
    static bool IsLayerShownElsewhere(int layerId);
    platform::Document* GetActiveDocument() const { return activeDocument; }
    void SetActiveDocument(platform::Document* document) { activeDocument = document; }

    // WM_COPYDATA: the payload's low 16 bits name a message, the top bit posts it. Only
    // messages the program allowed are delivered; others answer 0.
    LRESULT OnCopyData(platform::WindowHandle sender, const framework::CopyData* payload);
    void AllowCopyDataMessage(unsigned message) { copyDataMessages.insert(message); }
    // Frees a copy handed to a message handler by OnCopyData.
    static void FreeCopy(LPARAM copy);

    // The frame's messages: sent at once, or posted to run from the event loop.
    LRESULT SendMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    bool PostMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    // Posts a message whose lParam is heap data that its handler takes over; `release`
    // frees the data when the frame goes with the message still queued.
    using PayloadRelease = void (*)(LPARAM);
    bool PostMessage(unsigned message, WPARAM wParam, LPARAM lParam, PayloadRelease release);
    int CountPostedMessages() const { return static_cast<int>(posted.size()); }
    // Runs the posted messages now. From the event loop they wait while long work runs,
    // until it has ended (WorkGate.h).
    void DispatchPostedMessages();
    // The window commands of the workbook: its document windows cascaded or tiled.
    static constexpr int kCommandWindowCascade = 0xE132;
    static constexpr int kCommandWindowTile = 0xE133;
    // The frame's message handling; WM_COMMAND goes to OnCommand, whose base passes the
    // command to the active view, then carries the workbook's window commands.
    virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    virtual bool OnCommand(int commandId);

private:
    struct Posted {
        unsigned message;
        WPARAM wParam;
        LPARAM lParam;
        PayloadRelease release = nullptr;
    };

    std::int32_t timerId = 0;
    std::int32_t currentToolCommand = 0;
    bool closing = false;
    std::int32_t backupCount = kDefaultBackups;
    bool deleteOldAutosaves = true;
    bool autosaveOn = false;
    std::int32_t autosaveInterval = kDefaultInterval;
    char autosaveLetter;
    std::string statusFontName = "Helv";
    std::int32_t statusFontSize = 8;
    bool statusFontConfigured = false;

    framework::FrameWindow* frameWindow = nullptr;
    std::unique_ptr<framework::FrameWindow> ownWindow;
    framework::AutosaveContext* autosaveContext = nullptr;
    framework::AutosaveFiles* autosaveFiles = nullptr;
    std::vector<framework::AutosaveDocument*> autosaveDocuments;
    std::vector<platform::Document*> documents;
    platform::Document* activeDocument = nullptr;
    std::set<unsigned> copyDataMessages;
    std::deque<Posted> posted;
    // Has the posted messages dispatched from the event loop.
    framework::GatedDispatch postedDispatch{[this] { DispatchPostedMessages(); }, [this] { return !posted.empty(); }};
    std::unique_ptr<QObject> closeFilter;
    bool windowClosing = false;
};
