#pragma once

#include "RTL/controls/XPScrolls.h"
#include "RTL/controls/XPTimer.h"
#include "RTL/controls/XPUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TXPListBox;

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// What a list box keeps of one item besides its text. The attached object belongs to
// the caller.
class TXPListItem {
public:
    void* StdObject = nullptr;
    bool Selected = false;
    TCheckBoxState State = cbUnchecked;
    bool Checked() const { return State == cbChecked; }
    void SetChecked(bool checked) { State = checked ? cbChecked : cbUnchecked; }
};

// The items of a list box: 8-bit texts, duplicates accepted, optionally sorted (in
// natural order when the owner asks for it). Each change refreshes the owner unless an
// update is running.
class TXPListBoxStrings {
public:
    explicit TXPListBoxStrings(TXPListBox& owner) : m_owner(owner) {}

    int Count() const { return static_cast<int>(m_items.size()); }
    const std::string& Strings(int index) const;
    void Put(int index, const std::string& text);
    void* Objects(int index) const;
    void PutObject(int index, void* object);
    TXPListItem& Item(int index);
    const TXPListItem& Item(int index) const;

    int Add(const std::string& text) { return AddObject(text, nullptr); }
    int AddObject(const std::string& text, void* object);
    void Insert(int index, const std::string& text) { InsertObject(index, text, nullptr); }
    void InsertObject(int index, const std::string& text, void* object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Assign(const std::vector<std::string>& texts);
    int IndexOf(const std::string& text) const;

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    bool Updating() const { return m_updating > 0; }

    // Natural order ignoring case with the owner's AlphaNumericSorting; otherwise a
    // case-insensitive comparison.
    int CompareStrings(const std::string& a, const std::string& b) const;

private:
    struct Entry {
        std::string text;
        std::unique_ptr<TXPListItem> item;
    };
    int InsertItem(int index, const std::string& text, void* object);
    int SortedPosition(const std::string& text) const;
    void Sort();
    void CheckIndex(int index) const;

    TXPListBox& m_owner;
    std::vector<Entry> m_items;
    bool m_sorted = false;
    int m_updating = 0;
};

enum TXPScrollStyle { pssNone, pssHorizontal, pssVertical, pssBoth, pssAuto, pssAutoHorizontal, pssAutoVertical };
enum TXPListBoxStyle { lbStandard, lbOwnerDrawFixed };

// Owner-draw state bits.
enum : int { odSelected = 1, odDisabled = 4, odChecked = 8, odFocused = 16, odHotLight = 0x200 };

// A list box drawn by the program: items with optional three-state check boxes,
// single, multiple and extended selection, one or several columns, type-ahead search,
// drag selection with auto-scroll and scroll bars of its own. Coordinates of items are
// relative to the list's client area (inside the border).
class TXPListBox : public TXPCustomControl {
public:
    explicit TXPListBox(QWidget* parent = nullptr);
    ~TXPListBox() override;

    TXPListBoxStrings& Items() { return *m_items; }
    const TXPListBoxStrings& Items() const { return *m_items; }
    void SetItems(const std::vector<std::string>& texts);
    void Clear() { m_items->Clear(); }

    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    int TopIndex() const { return m_topIndex; }
    void SetTopIndex(int index);
    int ItemAtPos(const QPoint& point, bool unbounded) const;
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState state);

    TXPListBoxStyle Style() const { return m_style; }
    void SetStyle(TXPListBoxStyle style);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    std::uint32_t Columns() const { return m_columns; }
    void SetColumns(std::uint32_t columns);
    bool UseCheckBoxes() const { return m_useCheckBoxes; }
    void SetUseCheckBoxes(bool use);
    TXPScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TXPScrollStyle bars);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multi);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool extended) { m_extendedSelect = extended; }
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allow) { m_allowGrayed = allow; }
    bool AutoComplete() const { return m_autoComplete; }
    void SetAutoComplete(bool autoComplete) { m_autoComplete = autoComplete; }
    bool Sorted() const { return m_items->Sorted(); }
    void SetSorted(bool sorted);
    bool AlphaNumericSorting() const { return m_alphaNumericSorting; }
    void SetAlphaNumericSorting(bool natural);

    int RowHeight() const { return m_rowHeight; }
    int VisibleCount() const { return m_visibleCount; }
    int RowsPerColumn() const { return m_rowsPerColumn; }
    int ColumnWidth() const;
    int CheckColumnWidth() const;
    int ScrollWidth() const { return m_scrollWidth; }
    int HorizontalOffset() const { return m_horizontalOffset; }
    void SetHorizontalOffset(int offset);
    int ListWidth() const { return m_listWidth; }
    int ListHeight() const { return m_listHeight; }
    int HotIndex() const { return m_hotIndex; }
    int PressedCheck() const { return m_pressedCheck; }
    QRect ItemRect(int index) const;
    QRect TextRect(int index) const;
    QRect CheckRect(int index) const;
    bool InCheckColumn(const QPoint& point) const;
    TXPScrollBar& VerticalBar() { return *m_verticalBar; }
    TXPScrollBar& HorizontalBar() { return *m_horizontalBar; }
    const TXPTimer& DragTimer() const { return m_dragTimer; }

    // The text queries of a window: the current item's text.
    int GetTextLen();
    int GetTextBuf(char* buffer, int size) const;
    void SetTextBuf(const std::string& text);

    std::function<void(TXPListBox&)> OnClick;
    std::function<void(TXPListBox&)> OnClickCheck;
    std::function<void(TXPListBox&, int, const QRect&, int)> OnDrawItem;

    // Raised while above 0, changing ItemIndex raises no click.
    int clickLock = 0;
    // The current ItemIndex change comes from a mouse press.
    bool mouseSelection = false;
    bool ButtonHeld() const { return m_buttonHeld; }

    // Keys and typed characters as the list handles them (the drop-down lists of the
    // combo boxes forward theirs here).
    virtual bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void KeyPress(char16_t character);
    void SelectTo(int index);

    // Refreshes after the items changed (called by the strings list).
    void ItemUpdate();
    // Lays the bars and the rows out for the current size.
    void Layout();
    // The frame around the items: two pixels, or what a drop-down list sets.
    void SetFrameWidth(int width);
    int FrameWidth() const { return m_frameWidth; }
    void SetBorderColor(TColor color) { m_borderColor = color; }
    virtual void UpdateScrollWidth();

protected:
    friend class TXPListBoxStrings;
    virtual void Click();
    virtual void ClickCheck();
    virtual void MeasureItemHeight(int& height);
    virtual void DrawCheckBox(QPainter& painter, int index);
    virtual void DrawItemDefault(QPainter& painter, int index);
    virtual void DrawItem(QPainter& painter, int index);
    void Paint(QPainter& painter) override;
    void PaintBorder(QPainter& painter);

    TColor BackgroundColor() const;
    void RecomputeRowHeight();
    void SelectOnly(int index);
    // The first item added to a list without a current item has become current.
    virtual void FirstItemAdded() {}
    // Where a mouse point lies in the list's client area.
    QPoint ToList(const QPoint& widgetPoint) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int ColumnCount() const;
    void UpdateVerticalBar();
    void UpdateHorizontalBar();
    void SyncScrollPosition();
    void DragTick();
    void CycleCheck(int index);

    std::unique_ptr<TXPListBoxStrings> m_items;
    int m_itemIndex = -1;
    int m_topIndex = 0;
    int m_visibleCount = 0;
    int m_rowsPerColumn = 1;
    TXPScrollBar* m_verticalBar;
    QWidget* m_bottomStrip;
    QWidget* m_cornerBox;
    TXPScrollBar* m_horizontalBar;
    TXPScrollStyle m_scrollBars = pssAuto;
    int m_itemHeight = 16;
    int m_rowHeight = 16;
    int m_hotIndex = -1;
    int m_pointerItem = -1;
    int m_pressedCheck = -1;
    bool m_alphaNumericSorting = true;
    TXPTimer m_dragTimer;
    bool m_useCheckBoxes = false;
    TXPListBoxStyle m_style = lbStandard;
    std::uint32_t m_columns = 0;
    bool m_autoComplete = true;
    std::string m_typed;
    std::int64_t m_lastKeyTime = 0;
    bool m_hasTyped = false;
    bool m_allowGrayed = false;
    std::string m_textCache;
    int m_horizontalOffset = 0;
    int m_scrollWidth = 0;
    bool m_extendedSelect = true;
    bool m_multiSelect = false;
    int m_anchor = 0;
    int m_rangeEnd = 0;
    bool m_selectState = true;
    bool m_buttonHeld = false;
    int m_listWidth = 0;
    int m_listHeight = 0;
    QPoint m_lastPointer;
    bool m_inLayout = false;
    int m_frameWidth = 2;
    TColor m_borderColor = RGBColor(127, 157, 185);
};
