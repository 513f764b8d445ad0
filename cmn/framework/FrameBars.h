#pragma once

#include "cmn/framework/StatusLine.h"
#include "cmn/framework/WinMessages.h"
#include "platform/Window.h"

#include "cmn/framework/WidgetRef.h"

#include <functional>
#include <string>
#include <vector>

class AMainFrame;
class PromptWidget;
class QToolBar;
class StatusLineWidget;

namespace framework {

// The status line's window, fixed along the bottom of the main frame above the prompt bar.
class StatusLineBar {
public:
    StatusLineBar();
    ~StatusLineBar();
    StatusLineBar(const StatusLineBar&) = delete;
    StatusLineBar& operator=(const StatusLineBar&) = delete;

    // Makes the bar's window with its controls; false when it exists or the frame has no
    // window.
    bool Create(AMainFrame& frame, int id);
    int GetDlgCtrlID() const { return controlId; }
    // The controls the status line works on; null before Create.
    StatusLineControls* GetControls() const;
    // The status line that the controls report the user's actions to.
    void SetStatusLine(StatusLine* line);
    void ShowBar(bool show);
    bool IsVisible() const;

private:
    QToolBar* Bar() const;

    framework::WidgetRef bar;
    StatusLineWidget* widget = nullptr;
    int controlId = 0;
};

// Puts the prompt bar's window along the bottom of the frame; false without a window. `id`
// is the bar's command, whose help the context-help mode gives for a click on the bar.
bool InstallPromptBar(AMainFrame& frame, PromptWidget& prompt, int id);
// The prompt bar's font: `face` at `points` (tenths of a point are not used).
void SetPromptBarFont(PromptWidget& prompt, const std::string& face, int points);
void ShowPromptBar(PromptWidget& prompt, bool show);
bool IsPromptBarVisible(const PromptWidget& prompt);

// Runs `idle` each time the program's event loop has nothing left to do, while the
// frame's window lives: the update pass of menus, bars and panes.
void InstallIdleHandler(AMainFrame& frame, std::function<void()> idle);

// The layout of the frame's bars in the profile file `profile`: the section
// "<prefix>-Summary" holds "Bars" (the count) and the layout itself, and a section
// "<prefix>-Bar<i>" per bar holds its "BarID" and whether it shows. Bars are listed in
// the order given; two may share an id.
bool SaveBarState(const AMainFrame& frame, const std::string& profile, const char* prefix,
                  const std::vector<int>& barIds);
// Restores a layout SaveBarState wrote; false (nothing changed) when there is none or it
// cannot be read. From then on, whenever the frame shows or changes its size, its docked
// panes leave the documents' workbook at least two fifths of the frame's height and width.
bool LoadBarState(AMainFrame& frame, const std::string& profile, const char* prefix);

// Windows as the scroll hooks need them.
// The window's rectangle in screen pixels; false for a missing or hidden window.
bool GetWindowScreenRect(platform::WindowHandle window, win::RECT* rect);
// A screen rectangle in the client coordinates of `window`.
win::RECT ScreenToClient(platform::WindowHandle window, const win::RECT& rect);
void ShowWindow(platform::WindowHandle window, bool show);
// The window with the keyboard focus; null when none has it.
platform::WindowHandle GetFocusWindow();
// Gives the focus to the window, when it still exists.
void SetFocusWindow(platform::WindowHandle window);

}  // namespace framework
