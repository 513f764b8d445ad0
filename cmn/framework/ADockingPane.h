#pragma once

#include "cmn/framework/WinMessages.h"
#include "platform/Window.h"

#include "cmn/framework/WidgetRef.h"

#include <string>

class AMainFrame;
class QDockWidget;
class QMainWindow;
class QWidget;

// A docking pane of the main frame: a titled window with a control id that docks on a
// side of the frame (in a column and row, with a share of the side's length and a size
// across it) or floats in a window of its own. Its content is any window; the pane owns
// it and a later content replaces it.
class ADockingPane {
public:
    // The sides, as the toolbars name them.
    static constexpr unsigned kAlignLeft = 0x1000;
    static constexpr unsigned kAlignTop = 0x2000;
    static constexpr unsigned kAlignRight = 0x4000;
    static constexpr unsigned kAlignBottom = 0x8000;
    static constexpr unsigned kAlignAny = 0xF000;
    static constexpr unsigned kWindowVisible = 0x10000000;

    ADockingPane();
    ~ADockingPane();
    ADockingPane(const ADockingPane&) = delete;
    ADockingPane& operator=(const ADockingPane&) = delete;

    // Makes the pane's window in the frame's window, hidden unless the style holds
    // kWindowVisible. False when the pane exists already or the frame has no window.
    bool Create(AMainFrame& frame, const char* title, unsigned style, unsigned extendedStyle, int id);
    bool IsCreated() const { return static_cast<bool>(dock); }
    int GetDlgCtrlID() const { return controlId; }
    unsigned GetExtendedStyle() const { return extendedStyle; }
    std::string GetTitle() const;

    // Shows `content` in the pane, which takes it over; the content it showed is deleted.
    void SetContent(QWidget* content);
    QWidget* GetContent() const;

    void EnableDocking(unsigned sides);
    unsigned GetDockingSides() const { return dockingSides; }
    // Docks the pane on `side` (one kAlign... bit the pane may dock on). Column and row
    // order the panes of a side; `share` is the pane's part of the side's length (0 to 1)
    // and `size` its extent across the side, in pixels.
    bool Dock(unsigned side, int column, int row, double share, int size);
    // The side the pane is docked on; 0 when floating or not docked.
    unsigned GetDockedSide() const;

    void ShowPane(bool show);
    bool IsVisible() const;
    bool IsFloating() const;
    void SetFloating(bool floating);
    // The window that floats the pane; null while the pane is docked or hidden.
    platform::WindowHandle GetFloatingWindow() const;

private:
    QDockWidget* Dock() const;
    QMainWindow* FrameWindow() const;

    framework::WidgetRef dock;
    framework::WidgetRef frameWindow;
    int controlId = 0;
    unsigned extendedStyle = 0;
    unsigned dockingSides = 0;
};

namespace framework {

// The content of a pane whose own window does not exist yet: an empty place that edits
// nothing.
QWidget* MakeEmptyPaneContent();

}  // namespace framework
