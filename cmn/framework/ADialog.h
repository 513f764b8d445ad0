#pragma once

#include "cmn/framework/WinMessages.h"
#include "platform/Window.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class ADialog;

namespace resources {
struct DialogTemplate;
}

namespace framework {

class DialogWindow;
class SpinButton;

// What a dialog's modal run asks of the input replay (the event recorder): replay waits
// while its modal-hold flag is set. None is installed unless a program has a recorder.
class InputReplay {
public:
    virtual ~InputReplay() = default;
    virtual bool IsPlaying() = 0;
    // The replay's delay countdown is running.
    virtual bool IsDelayRunning() = 0;
    virtual bool GetModalHold() = 0;
    virtual void SetModalHold(bool hold) = 0;
};

InputReplay* GetInputReplay();
void SetInputReplay(InputReplay* replay);

// Runs a modal dialog in place of the user: called once the dialog's window and controls
// exist and its initialisation ran; it works the controls (DialogInput) and ends the
// dialog. A run it leaves open is ended with -1. Installed by tests and by programs that
// drive their dialogs from scripts; without one a modal run waits for the user.
class ModalDriver {
public:
    virtual ~ModalDriver() = default;
    virtual void Drive(ADialog& dialog) = 0;
};

// Installs `driver` for every later modal run; answers the one it replaces.
ModalDriver* SetModalDriver(ModalDriver* driver);
ModalDriver* GetModalDriver();

// The request for a tool's tip text (TTN_NEEDTEXT): the tool's control, whether it was
// registered by its window, and the text to show (empty: no tip).
struct ToolTipRequest {
    int controlId = 0;
    bool byWindow = true;
    std::string text;
};

}  // namespace framework

// The base of every dialog: turns the window messages of its window into virtual hooks,
// runs modally or modeless, and offers helpers that address a control by its id. The
// window and its controls are built from the dialog template of the same id in the
// resource library.
//
// Texts are bytes in the active code page. Helpers report a missing control or a null
// required pointer through the assertion reporter and answer false (or -1, or 0).
class ADialog {
public:
    using WPARAM = win::WPARAM;
    using LPARAM = win::LPARAM;
    using LRESULT = win::LRESULT;

    // The tool-tip text argument that asks the dialog for the text when it is shown.
    static inline const char* const kToolTipCallback = reinterpret_cast<const char*>(-1);
    // Modes.
    static constexpr int kNotRunning = 0;
    static constexpr int kModal = 1;
    static constexpr int kModeless = 2;

    ADialog(unsigned templateId, platform::WindowHandle parent);
    virtual ~ADialog();
    ADialog(const ADialog&) = delete;
    ADialog& operator=(const ADialog&) = delete;

    // The value given to EndDialog; -1 when the window cannot be created.
    int RunModal();
    // Creates, shows and initialises the window; false when it cannot be created. With
    // `deleteOnClose` the dialog deletes itself once its window is destroyed.
    bool CreateModeless(bool deleteOnClose);
    // Destroys the window of a modeless dialog; false (nothing done) otherwise. A dialog
    // that deletes itself is gone when this returns true.
    bool DestroyModeless();
    virtual void EndDialog(int result);

    virtual bool OnInit() = 0;
    // A control event or a command; true when handled.
    virtual bool OnControl(int controlId, int code, LPARAM extra) = 0;
    virtual bool HandlePaint() { return false; }
    virtual bool HandleVScroll(int code, int position, QWidget* scrollBar);
    virtual bool HandleHScroll(int code, int position, QWidget* scrollBar);
    virtual bool HandleClose() { return false; }
    virtual bool HandleLButtonDblClk(unsigned flags, int x, int y);
    virtual bool HandleLButtonDown(unsigned flags, int x, int y);
    virtual bool HandleLButtonUp(unsigned flags, int x, int y);
    virtual bool HandleMouseMove(unsigned flags, int x, int y);
    virtual bool HandleRButtonDblClk(unsigned flags, int x, int y);
    virtual bool HandleRButtonDown(unsigned flags, int x, int y);
    virtual bool HandleRButtonUp(unsigned flags, int x, int y);
    virtual bool HandleSize(int sizeType, int cx, int cy);
    virtual bool HandleNcActivate(bool active);
    virtual bool HandleGetMinMaxInfo(win::MINMAXINFO* info);
    // A command of the window's system menu (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE): the
    // user minimised, maximised or restored the window. True when the dialog did its own
    // thing instead; the window then keeps its former state.
    virtual bool HandleSysCommand(unsigned command);
    virtual void HandleNcDestroy() {}
    virtual void HandleTreeSelChanged(int controlId, win::NMHDR* header, LRESULT* result);
    virtual void HandleControlRange(int controlId);
    // Fills the tip of a control whose text is cut off with its full text; true for every
    // request of a control registered by window.
    virtual bool OnNeedToolTipText(framework::ToolTipRequest* header, LRESULT* result);

    // The window messages of the dialog, as its window delivers them.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);

    int GetMode() const { return mode; }
    unsigned GetTemplateId() const { return templateId; }
    // The dialog's window; null while it has none.
    QWidget* GetWindow() const;
    platform::WindowHandle GetHandle() const;
    // The control `id` of the dialog's window; null (not reported) when there is none.
    QWidget* GetControl(int id) const;
    // The help context shown for the dialog: the template id unless a page replaced it.
    int GetHelpId() const { return helpId; }
    void SetHelpId(int id) { helpId = id; }

    // Dialog.
    void SetTitle(const char* text);
    // Widens the window, as far as it must, for the window manager to show its whole title
    // beside the title bar's icon and buttons; the window and its controls move so that
    // the dialog stays where it was centred.
    void FitTitle();
    bool GetTitle(char* buffer, int size);
    bool GetDialogRect(win::RECT* rect);
    void MoveDialog(const win::RECT& rect);
    // Places the window so that GetDialogRect gives the rectangle (its frame included).
    void MoveDialogFrame(const win::RECT& rect);
    // Moves the window wholly into the work area of its screen; onto the middle of the
    // main window's work area when neither of its top corners lies on a screen.
    void KeepOnScreen();
    // Converts a rectangle in dialog units into pixels of the dialog's font: a
    // horizontal unit is a quarter of its average character width, a vertical one an
    // eighth of its line height. False without a window.
    bool MapDialogRect(win::RECT* rect);

    // Items.
    bool GetItemRect(int id, win::RECT* rect);
    // The control's rectangle in the dialog's client coordinates, and moving it there.
    bool GetItemClientRect(int id, win::RECT* rect);
    bool MoveItem(int id, const win::RECT& rect);
    bool CentreItemAtBottom(int id, int dy);
    std::string GetItemTextString(int id);
    int GetItemText(int id, char* buffer, int size);
    int GetItemTextInto(int id, std::string& text);
    int GetItemTextLength(int id);
    bool SetItemText(int id, const char* text);
    // Sets the text of a control as SetItemText does; nothing for a null control or text.
    static void SetControlText(QWidget* control, const char* text);
    bool SetItemTextId(int id, int stringId);
    unsigned GetItemInt(int id, bool* ok, bool isSigned);
    bool SetItemInt(int id, unsigned value, bool isSigned);
    bool EnableItem(int id, bool enable);
    bool IsItemEnabled(int id);
    bool ShowItem(int id, bool show);
    bool SetItemFocus(int id);
    bool ItemHasFocus(int id);
    bool SetItemRedraw(int id, bool redraw);
    bool SetItemScrollPos(int id, int position, bool redraw);
    bool SetItemScrollRange(int id, int minimum, int maximum, bool redraw);
    win::SIZE MeasureItemText(int id, const char* text, int length);

    // Buttons.
    bool CheckButton(int id, bool check);
    bool SetButtonCheck(int id, int state);
    bool CheckRadio(int checkedId, int firstId, int lastId);
    int IsButtonChecked(int id);

    // Edits.
    bool IsEditModified(int id);
    bool SetEditModified(int id, bool modified);
    bool EditLimitText(int id, int maximum);
    bool EditSetReadOnly(int id, bool readOnly);
    bool EditSetSel(int id, int start, int end, bool noScroll);
    bool EditClearSel(int id);

    // Combo boxes. Index searches start after `start` (-1: at the first item) and wrap.
    bool ComboAddString(int id, const char* text, int* index = nullptr);
    bool ComboAddStrings(int id, const std::vector<std::string>& texts);
    bool ComboDeleteString(int id, int index, int* remaining = nullptr);
    bool ComboFindString(int id, int start, const char* text, int* index);
    bool ComboFindStringExact(int id, int start, const char* text, int* index);
    int ComboGetCount(int id);
    int ComboCurSel(int id);
    bool ComboGetCurSel(int id, int* index);
    std::string ComboSelectedText(int id);
    bool ComboGetSelectedText(int id, char* buffer, int size);
    // `size` is the buffer's size: the text is cut to size - 1 bytes; `length` gets the
    // item's whole length.
    bool ComboGetLBText(int id, int index, char* buffer, int size, int* length = nullptr);
    bool ComboGetLBTextLen(int id, int index, int* length);
    bool ComboInsertString(int id, int index, const char* text, int* at = nullptr);
    bool ComboLimitText(int id, int maximum);
    bool ComboResetContent(int id);
    bool ComboSelectString(int id, int start, const char* text, int* index = nullptr);
    bool ComboSelectStringExact(int id, int start, const char* text, int* index = nullptr);
    bool ComboSetCurSel(int id, int index);
    bool SetComboUppercase(int id, bool on);
    void MakeComboSorted(int id);

    // List boxes.
    bool ListAddString(int id, const char* text, int* index = nullptr);
    bool ListAddStringId(int id, int stringId, int* index = nullptr);
    bool ListAddStrings(int id, const std::vector<std::string>& texts);
    bool ListDeleteString(int id, int index, int* remaining = nullptr);
    bool ListFindString(int id, int start, const char* text, int* index);
    bool ListFindStringExact(int id, int start, const char* text, int* index);
    int ListGetCount(int id);
    int ListCaretIndex(int id);
    bool ListGetCaretIndex(int id, int* index);
    bool ListGetCaretText(int id, char* buffer, int size);
    std::string ListCaretText(int id);
    // The width the program gave the list's lines. The list scrolls sideways only as far
    // as a line is cut: a scroll bar with nothing to show stays hidden.
    int ListGetHorizontalExtent(int id);
    bool ListSetHorizontalExtent(int id, int width);
    bool ListGetSel(int id, int index);
    bool ListHasCurSel(int id);
    int ListGetSelCount(int id);
    int ListGetSelItems(int id, int maximum, int* items);
    int ListGetTopIndex(int id);
    bool ListSetTopIndex(int id, int index);
    // `size` as for ComboGetLBText.
    bool ListGetText(int id, int index, char* buffer, int size, int* length = nullptr);
    bool ListGetTextString(int id, int index, std::string& text);
    int ListGetTextLen(int id, int index);
    bool ListInsertString(int id, int index, const char* text, int* at = nullptr);
    bool ListInsertStringId(int id, int index, int stringId, int* at = nullptr);
    bool ListResetContent(int id);
    bool ListSelectString(int id, int start, const char* text, int* index = nullptr);
    bool ListSelItemRange(int id, bool select, int first, int last);
    bool ListSetCurSel(int id, int index);
    bool ListSetSel(int id, bool select, int index);
    // Items' tab-separated fields start at these stops (dialog units, ascending).
    bool ListSetTabStops(int id, int count, const int* stops);
    void MakeListSorted(int id);

    // Spin buttons beside edits.
    void AttachSpin(int editId, int spinId, unsigned style);
    void RemoveSpin(int spinId);
    framework::SpinButton* FindSpin(int spinId);

    // List views in report mode.
    bool ListViewAddItem(int id, const char* text, int* index, bool sorted);
    bool ListViewAddItemId(int id, int stringId, int* index);
    // The number of bytes copied, at most size - 1.
    int ListViewGetItemText(int id, int item, int subItem, char* buffer, int size);
    std::string ListViewItemText(int id, int item, int subItem);
    bool ListViewSetItemText(int id, int item, int subItem, const char* text);
    bool ListViewScrollTo(int id, int item);
    bool ListViewDeleteItem(int id, int item);
    bool ListViewFindItem(int id, int start, const char* text, int* index, bool exact);
    int ListViewGetItemCount(int id);
    int ListViewFocusedItem(int id);
    int ListViewSelectedItem(int id);
    bool ListViewIsItemSelected(int id, int item);
    int ListViewGetSelectedCount(int id);
    int ListViewGetTopIndex(int id);
    bool ListViewDeleteAllItems(int id);
    int ListViewSelectRange(int id, bool select, int first, int last);
    int ListViewSelectItem(int id, bool select, int item);
    int ListViewGetSelectedItems(int id, int maximum, int* items);
    int ListViewInsertColumn(int id, int column, const char* text, int format, int width, int subItem);
    // Rules pages.
    // The columns inserted so far (0: the view has no header yet).
    int ListViewGetColumnCount(int id);
    // The width of the view's client area, inside its frame and scroll bar.
    int ListViewGetClientWidth(int id);
    // Adds extended styles (full-row select 32, info tips 1024); answers the styles now set.
    unsigned ListViewAddExtendedStyle(int id, unsigned bits);

    // Statics that shorten their text: a path keeps its file name whole, an ellipsis
    // static ends in "...".
    void SubclassPathStatic(int id);
    void SubclassEllipsisStatic(int id);

    bool AddItemToolTip(int id, const char* text = kToolTipCallback);

    // Builds a template's controls in the dialog's window, moved by (dx, dy); their events
    // come to this dialog as its own controls' do. Empty without a window.
    std::vector<QWidget*> CreateTemplateControls(const resources::DialogTemplate& controls, int dx, int dy,
                                                 bool hidden);

    // The framework's handling of the dialog's messages; derived dialogs rarely need them.
    bool OnInitDialog();
    // WM_COMMAND: true when handled.
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    void OnOK();
    void OnCancel();

protected:
    // The window is destroyed (WM_NCDESTROY); a modeless dialog may delete itself here.
    virtual void PostNcDestroy();

    // The control `id`, reported when the dialog or the control is missing.
    QWidget* RequireControl(int id, const char* file, int line) const;

    bool centreOnInit = true;
    // The window offers the minimise and maximise commands (set before it is created).
    bool minMaxCommands = false;

private:
    friend class framework::DialogWindow;

    bool CreateWindowFromTemplate(QWidget* parent);
    void DestroyWindow();
    LRESULT OnNotify(win::NMHDR* header);
    void ReleaseReplayHold();

    int mode = kNotRunning;
    unsigned templateId = 0;
    bool deleteOnClose = false;
    platform::WindowHandle parent = nullptr;
    std::map<int, std::unique_ptr<framework::SpinButton>> spins;
    QWidget* savedCapture = nullptr;
    bool toolTipCreated = false;
    int helpId = 0;
    framework::DialogWindow* window = nullptr;
    bool modalEnded = false;
    int modalResult = 0;
};
