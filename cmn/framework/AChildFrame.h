#pragma once

#include "platform/Window.h"

#include <QMdiSubWindow>

#include <cstdint>
#include <string>

class AView;
class IniFile;
class QMainWindow;

// The workbook window in which every design view lives. All child frames share one
// remembered show state (3 maximised, 1 normal): the state the user last gave a visible
// child is the state the next one opens in.
class AChildFrame : public QMdiSubWindow {
public:
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMaximized = 3;

    explicit AChildFrame(QWidget* parent = nullptr);

    // The frame's inside: the view in the middle, the frame's bars docked around it.
    QMainWindow* DockWindow() const { return dockWindow; }
    // The same window as the parent of the frame's bars.
    QWidget* DockParent() const;
    // Shows the view's window in the middle of the frame.
    void SetView(AView* view);
    AView* GetView() const { return view; }
    // The frame and every window inside it, the view's included, take no input.
    void DisableFrame();
    void HideFrame() { hide(); }
    // The frame's caption.
    void SetCaption(const char* text);
    std::string GetCaption() const;

    // Shows and activates the frame with the show command; -1 takes the remembered state,
    // or maximised when no other window of the workbook shows.
    void ActivateFrame(int showCommand);

    static int GetChildShowState();
    static void SetChildShowState(int state);

protected:
    void changeEvent(QEvent* event) override;
    // The user's close of the window (its close box, Ctrl+F4): the last window of a
    // document closes the document, after the document's save question, and the document
    // takes its windows down; any other window goes alone. The closing runs once the
    // event is over.
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether no other window of the workbook shows.
    bool IsOnlyWindow() const;
    void CloseWindow();

    QMainWindow* dockWindow;
    AView* view = nullptr;
};

// Reads the remembered show state from the INI file: key 6043 when present; otherwise
// the older key 6041 (deleted once read), whose value beginning with 'y' or 'Y' means
// maximised. Nothing without an INI file.
void LoadChildShowState(IniFile* ini);
// Writes the remembered show state as key 6043 (when the INI file exists).
void SaveExitConfigValue(IniFile* ini);

// Swaps mid grey 0x808080 and light grey 0xC0C0C0; complements every other colour's red,
// green and blue bytes and clears its high byte.
void InvertColour(std::uint32_t& colour);

// The help engine's commands.
constexpr unsigned kHelpContext = 0x0001;
constexpr unsigned kHelpContents = 0x0003;
constexpr unsigned kHelpOnHelp = 0x0004;
constexpr unsigned kHelpPartialKey = 0x0105;

// What the help viewer is asked to show: a command with its context id or keyword.
struct HelpRequest {
    std::string file;
    unsigned command = 0;
    int context = 0;
    std::string keyword;
};

// The program's help viewer; the default opens the help file with the desktop's viewer
// (no command line, no shell), which shows it from its start whatever the topic.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual bool Show(platform::WindowHandle window, const HelpRequest& request) = 0;
};
// Installs `viewer` for every later request (null: the default); answers the previous one.
HelpViewer* SetHelpViewer(HelpViewer* viewer);

// Where a help page opens for a request: the anchor "contents", "using-help" (help on
// using help), "index" (the keyword search) or "context-N" for context N.
std::string HelpAnchor(const HelpRequest& request);

// Opens the help file on `context`: -3 the keyword search with an empty key, -2 help on
// using help, -1 the contents, any other value that context id. Answers the viewer's
// answer; a null window or file is a failed check (false).
bool ShowHelp(platform::WindowHandle window, const char* helpFile, int context);
