#pragma once

#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/WinMessages.h"

#include <QDialog>
#include <QLabel>
#include <QWidget>

class QFileDialog;
class QListWidget;

#include <functional>
#include <string>
#include <vector>

class ADialog;

// The Qt widgets behind the framework's dialogs: controls built from dialog templates and
// addressed by control id, the spin button, the statics that shorten their text, the tab
// strip of property sheets and the dialog window that turns Qt events into messages.
namespace framework {

// Where a control's events go: WM_COMMAND (id, code, control), WM_NOTIFY and the scroll
// messages of scroll-bar controls.
struct ControlEvents {
    std::function<void(int id, int code, QWidget* control)> command;
    std::function<void(win::NMHDR* header)> notify;
    std::function<void(bool vertical, int code, int position, QWidget* control)> scroll;
};

// The control id of a widget made from a template; -1 for any other widget.
int ControlId(const QWidget* widget);
// The first control with the id below `root`; null when none.
QWidget* FindControl(const QWidget* root, int id);
// The window class a control answers to: "Button", "Edit", "Static", "ComboBox",
// "ListBox", "SysListView32", "ScrollBar", "TabStrip", "msctls_updown32", "TableControl",
// "SysTreeView32"; "" otherwise.
const char* ControlClassName(const QWidget* control);
// The edit field of a combo box ("edit" class); null for a drop-down list.
QWidget* ComboEditChild(QWidget* combo);

// Gives a dialog window the dialogs' font ("MS Sans Serif" 8 pt, which the set-up aliases to a
// metric-compatible face): the templates' pixel sizes are laid out for it, so every label fits
// whatever the desktop's own font.
void ApplyDialogFont(QWidget* dialog);

// Where a top-level window at `topLeft` lies wholly, with its frame, in the work area of the
// screen that holds its centre (its top left corner when it is larger than the work area);
// centred on the work area of the main window's screen when neither of its top corners
// lies on a screen.
QPoint KeptOnScreen(const QWidget* window, QPoint topLeft);

// Makes a list box expand the tabs of its items to tab stops in dialog units (a quarter of
// the list font's average character width): at `stops`, or every `interval` units when
// `stops` is empty.
void SetListTabStops(QListWidget* list, std::vector<int> stops, int interval);

// Sets up a file dialog as the suite shows them: the toolkit's own dialog (the same on
// every desktop), whose detailed list gives its size, type and date columns the width of
// what they show; the toolkit sizes them for short dates and cuts longer ones.
void PrepareFileDialog(QFileDialog& dialog);

// Builds the template's controls as children of `parent`, moved by (dx, dy), hidden when
// asked. Changes made by the program send no selection notifications; changes made by
// the user (or a driver acting for the user) do, as the system's controls do.
std::vector<QWidget*> CreateControls(QWidget* parent, const resources::DialogTemplate& dialogTemplate, int dx,
                                     int dy, bool hidden, const ControlEvents& events);
// Puts a radio button made from `c` into the group of `previous`, the control made just
// before it, when that is a radio button too and `c` starts no group of its own; into a
// new group otherwise. Controls of other kinds are left alone.
void JoinRadioGroup(QWidget* control, const resources::ControlTemplate& c, const QWidget* previous);

// An up-down control beside an edit: each click asks the dialog with UDN_DELTAPOS.
class SpinButton : public QWidget {
public:
    SpinButton(QWidget* parent, int id, std::function<void(win::NMHDR*)> notify);
    // A click as the user makes it: +1 up, -1 down.
    void Click(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(win::NMHDR*)> m_notify;
    int m_position = 0;
};

// A static control; a path static shortens the path to its width keeping the file name,
// an ellipsis static cuts its text with "...".
class StaticControl : public QLabel {
public:
    enum class Mode { Plain, Path, Ellipsis };
    explicit StaticControl(QWidget* parent) : QLabel(parent) {}
    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }
    // The text as painted in the current width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode m_mode = Mode::Plain;
};

// The tab strip of property sheets, driven by messages:
//   WM_USER+11 current tab; WM_USER+12 select tab wParam (non-zero on success);
//   WM_USER+15 append a tab (lParam: the text); WM_USER+17 1 when tab wParam is enabled;
//   WM_USER+18 enable (lParam 1) or disable (0) tab wParam.
// A tab chosen by the user sends the owner WM_COMMAND(id, 3) before and (id, 2) after
// the change; a tab selected by message sends nothing.
class TabStrip : public QWidget {
public:
    static constexpr unsigned kGetCurrent = win::WM_USER + 11;
    static constexpr unsigned kSelect = win::WM_USER + 12;
    static constexpr unsigned kAppend = win::WM_USER + 15;
    static constexpr unsigned kIsEnabled = win::WM_USER + 17;
    static constexpr unsigned kEnable = win::WM_USER + 18;
    static constexpr int kChanging = 3;
    static constexpr int kChanged = 2;

    TabStrip(QWidget* parent, std::function<void(int code)> notify);
    win::LRESULT SendMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    // The user chooses a tab; a disabled or the current tab changes nothing.
    void UserSelect(int index);
    int Count() const { return static_cast<int>(m_tabs.size()); }
    std::string TabText(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Tab {
        std::string text;
        bool enabled = true;
    };
    int TabAt(int x) const;

    std::function<void(int)> m_notify;
    std::vector<Tab> m_tabs;
    int m_current = -1;
};

// The window of an ADialog: keys, closing, activation, sizes and mouse events become the
// dialog's messages.
class DialogWindow : public QDialog {
public:
    DialogWindow(ADialog& dialog, QWidget* parent);
    // The dialog lets go of its window: later events reach nobody.
    void Detach() { m_dialog = nullptr; }
    // Enter and Escape as IsDialogMessage handles them.
    void PressEnter();
    void PressEscape();
    // The frame rectangle a dialog asked for while its frame was not known yet: it is
    // put right once the window is shown.
    void SetPendingFrame(const QRect& frame) { m_pendingFrame = frame; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SendCommand(int id);
    win::LRESULT Send(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    // Minimising, maximising and restoring the window reach the dialog as system
    // commands; one it handles leaves the window in its former state.
    void OnWindowStateChange(Qt::WindowStates old);
    ADialog* m_dialog;
    bool m_puttingStateBack = false;
    QRect m_pendingFrame;
};

}  // namespace framework
