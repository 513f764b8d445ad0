#pragma once

#include "cmn/framework/WidgetRef.h"
#include "platform/Window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class AMainFrame;
class QAction;
class QToolBar;
class QMainWindow;
class QWidget;

// A toolbar of the frame windows: created with a window style, a bar style and its control
// id, filled from a toolbar resource of the resource library (buttons, separators and the
// button images of the toolbar's bitmap strip) and docked on a side of a frame. A button
// hands its command id to the owner's command handler.
class AToolBar {
public:
    // Window styles.
    static constexpr unsigned kWindowChild = 0x40000000;
    static constexpr unsigned kWindowVisible = 0x10000000;
    // Bar styles: the sides (for the alignment of a new bar and the sides it may dock on),
    // the border, tips, status-line help and a size that follows the bar's shape.
    static constexpr unsigned kAlignLeft = 0x1000;
    static constexpr unsigned kAlignTop = 0x2000;
    static constexpr unsigned kAlignRight = 0x4000;
    static constexpr unsigned kAlignBottom = 0x8000;
    static constexpr unsigned kAlignAny = 0xF000;
    static constexpr unsigned kBorderBottom = 0x0800;
    static constexpr unsigned kToolTips = 0x0010;
    static constexpr unsigned kFlyBy = 0x0020;
    static constexpr unsigned kSizeDynamic = 0x0400;

    AToolBar();
    ~AToolBar();
    AToolBar(const AToolBar&) = delete;
    AToolBar& operator=(const AToolBar&) = delete;

    // Makes the bar's window, a child of `parent`, hidden unless the style holds
    // kWindowVisible; the bar-style bits of `style` become its bar style. False when the
    // bar was already created.
    bool Create(QWidget* parent, unsigned style, int id);
    // Replaces the buttons with those of toolbar resource `resourceId`. False, the bar
    // unchanged, when the bar has no window, the resource is missing, or its bitmap is
    // missing or holds too few images of the button size.
    bool LoadToolBar(int resourceId);

    void SetWindowText(const char* text);
    std::string GetWindowText() const;
    unsigned GetBarStyle() const { return barStyle; }
    // Sets the bar style; tips and status-line help of the buttons follow it.
    void SetBarStyle(unsigned style);
    // The sides (kAlign... bits) the bar may dock on; none lets it only float.
    void EnableDocking(unsigned sides);
    unsigned GetDockingSides() const { return dockingSides; }

    int GetDlgCtrlID() const { return controlId; }
    int GetResourceId() const { return resourceId; }
    QToolBar* GetToolBar() const;
    // The buttons and separators in order; 0 stands for a separator.
    const std::vector<int>& GetItemIds() const { return itemIds; }
    // The action of the button with that command id; null when there is none.
    QAction* FindButton(int commandId) const;

    // What a pressed button calls, with its command id.
    void SetCommandHandler(std::function<void(int commandId)> handler) { commandHandler = std::move(handler); }

    bool IsVisible() const;
    void ShowBar(bool show);
    bool IsFloating() const;
    // The window that floats the bar; null while the bar is docked or hidden.
    platform::WindowHandle GetFloatingWindow() const;
    // The name the saved bar layout knows the bar by; "ToolBar<id>" unless set. Two bars
    // that share an id need names of their own.
    void SetStateName(const char* name);
    // Runs the update pass over the buttons: enabled and checked as `state` answers.
    void UpdateButtons(const std::function<std::pair<bool, bool>(int commandId)>& state);

private:
    void ApplyTips();

    QToolBar* Bar() const;

    // Owned by its parent window too: whichever goes first deletes it.
    framework::WidgetRef bar;
    int controlId = 0;
    int resourceId = 0;
    unsigned barStyle = 0;
    unsigned dockingSides = 0;
    std::vector<int> itemIds;
    std::vector<QAction*> actions;
    std::function<void(int)> commandHandler;
};

namespace framework {

// The window the main frame's bars dock in; null before the frame's window is made.
QMainWindow* FrameDockWindow(const AMainFrame& frame);

// Docks `bar` into `frame` on `side` (one kAlign... bit; a side the bar may not dock on
// is refused), at the end of that side's last row. False without a window.
bool DockControlBar(QMainWindow* frame, AToolBar& bar, unsigned side);
// Docks `bar` directly to the right of (or, on a left or right side, below) `neighbour`,
// in the same row of the same side.
bool DockControlBarNextTo(QMainWindow* frame, AToolBar& bar, AToolBar& neighbour);

}  // namespace framework
