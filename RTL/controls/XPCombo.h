#pragma once

#include "RTL/controls/XPButtonEdits.h"
#include "RTL/controls/XPLists.h"

#include <functional>
#include <memory>
#include <string>

class TXPCustomComboBox;

// The drop-down list of a combo box: a list box in a window of its own, shown under
// the combo without taking the activation from it.
class TXPPopupListBox : public TXPListBox {
public:
    explicit TXPPopupListBox(TXPCustomComboBox& combo);

    TXPCustomComboBox& Combo() { return m_combo; }
    // The keys of the combo while the list shows.
    bool PopupKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Lays the list out at `width` by `height` and makes room below for the horizontal
    // bar when that shows at the size; the height taken.
    int FitHeight(int width, int height);

protected:
    void Click() override;
    void FirstItemAdded() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TXPCustomComboBox& m_combo;
};

// An editable drop-down combo box on the themed button edit, with auto-completion from
// its items.
class TXPCustomComboBox : public TXPCustomButtonEdit {
public:
    explicit TXPCustomComboBox(QWidget* parent = nullptr);
    ~TXPCustomComboBox() override;

    TXPListBoxStrings& Items() { return m_list->Items(); }
    TXPPopupListBox& PopupList() { return *m_list; }
    int ItemIndex() const { return m_list->ItemIndex(); }
    // The list's current item becomes i (clamped), and the text the list's text.
    void SetItemWithText(int index);

    bool DroppedDown() const { return m_droppedDown; }
    void SetDroppedDown(bool dropped);
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int count) { m_dropDownCount = count; }
    bool AutoWidth() const { return m_autoWidth; }
    void SetAutoWidth(bool autoWidth) { m_autoWidth = autoWidth; }
    bool AutoComplete() const { return m_autoComplete; }
    void SetAutoComplete(bool autoComplete) { m_autoComplete = autoComplete; }
    bool CloseClick() const { return m_closeClick; }

    std::function<void(TXPCustomComboBox&)> OnDropDown;
    std::function<void(TXPCustomComboBox&)> OnCloseUp;
    std::function<void(TXPCustomComboBox&)> OnSelect;
    std::function<void(TXPCustomComboBox&)> OnClick;
    std::function<void(TXPCustomComboBox&)> OnExtraButtonClick;

    // Completes a typed text from the items; whether an item matched.
    bool AutoCompleteText(const std::u16string& typed);
    virtual int GetItemWidth(int index) const;
    // Where and how large the list drops down for the combo's bottom-left corner at
    // `corner` (screen coordinates).
    virtual QRect DropDownGeometry(const QPoint& corner);
    // The screen point the list drops down at.
    virtual QPoint DropDownCorner() const;
    // Whether the first item added to an empty list also becomes the text.
    virtual bool CopiesFirstItem() const { return true; }

    void SetText(const std::string& text) override;
    void Clear() override;
    void PasteFromClipboard() override;
    void KeyPress(char16_t character) override;
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void ButtonClick() override;
    void PressButton() override;
    const QImage& GetButtonGlyph(TXPEditButton& button) override;
    void DrawButton(QPainter& painter, TXPEditButton& button) override;
    void DrawButtonGlyph(QPainter& painter, TXPEditButton& button, const QRect& rect) override;

    // Closes the list, taking its current item into the text when accepted.
    void CloseList(bool accept);
    // The list's click: its current item into the text, then Change and Select.
    void ListClicked();

protected:
    virtual void DropDown();
    virtual void CloseUp();
    virtual void Select();
    virtual void ExtraButtonClick();
    void HotTrackChanged(bool hot) override;
    void EnabledChanged() override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Moves the list onto the work area of the monitor at `geometry`'s corner.
    static QRect OntoMonitor(const QRect& geometry);
    virtual int DropButtonWidth() const;
    void SizeButtons();
    TXPEditButton& ExtraButton() { return *m_extraButton; }

private:
    class Hook;
    void ShowList();

    std::unique_ptr<TXPPopupListBox> m_list;
    std::unique_ptr<Hook> m_hook;
    TXPEditButton* m_extraButton;
    int m_setTextGuard = 0;
    int m_dropDownCount = 8;
    bool m_droppedDown = false;
    bool m_closeClick = false;
    bool m_suppressReopen = false;
    bool m_autoWidth = true;
    bool m_autoComplete = true;
    std::u16string m_typed;
};

class TXPComboBox : public TXPCustomComboBox {
public:
    using TXPCustomComboBox::TXPCustomComboBox;
};
