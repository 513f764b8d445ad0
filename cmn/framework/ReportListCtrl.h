#pragma once

#include "cmn/framework/AView.h"
#include "cmn/framework/WidgetRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace framework {

class ReportListModel;

// A report-style list control whose rows hold no texts of their own: every cell text
// is asked of the owner's text source when the list shows it (callback texts). Rows are
// bare items counted by SetItemCount; several may be selected, one has the focus.
// Column clicks and key presses reach the owner through the hooks below.
class ReportListCtrl {
public:
    // Answers the text of a cell; false when the row is unknown (an empty text shows).
    using TextSource = std::function<bool(int row, int column, std::string& text)>;

    explicit ReportListCtrl(int id);
    ~ReportListCtrl();
    ReportListCtrl(const ReportListCtrl&) = delete;
    ReportListCtrl& operator=(const ReportListCtrl&) = delete;

    // The window; the control deletes it unless a parent took it over.
    QWidget* GetWindow() const;
    int GetDlgCtrlID() const { return controlId; }

    // Appends a left-aligned column.
    void InsertColumn(const char* header, int width);
    int GetColumnCount() const;
    std::string GetColumnHeader(int column) const;
    int GetColumnWidth(int column) const;

    void SetTextSource(TextSource source);
    // Deletes every item and inserts `rows` bare items; the selection is reset.
    void SetItemCount(int rows);
    int GetItemCount() const;
    void DeleteAllItems() { SetItemCount(0); }
    // The text the list shows in a cell (empty outside the rows).
    std::string GetItemText(int row, int column) const;
    // Shows the row's texts again as the source answers them now.
    void RedrawItem(int row);

    void ClearSelection();
    // Selects the row alone, gives it the focus and scrolls it into view.
    void SelectOnly(int row);
    void SetSelected(int row, bool selected);
    std::vector<int> GetSelectedRows() const;  // in list order
    int GetFocusedRow() const;  // -1 when none
    void EnsureVisible(int row);
    // Whether the row lies wholly in the shown part of the list.
    bool IsRowShown(int row) const;

    // Called with the clicked column's index.
    void SetColumnClickHook(std::function<void(int column)> hook) { columnClick = std::move(hook); }
    // Called with the virtual key of each key pressed in the list, before the list moves.
    void SetKeyDownHook(std::function<void(int virtualKey)> hook) { keyDown = std::move(hook); }
    // Right-click, with the cursor's screen position.
    void SetContextMenuHook(std::function<void(int x, int y)> hook);
    // The user started to drag the selected rows.
    void SetBeginDragHook(std::function<void()> hook);
    // Delivers a key press as the window would (for programs that replay input).
    void PressKey(int virtualKey);
    void ClickColumn(int column);

    // Timers the owner may run on the list's window: Qt timers.
    ViewTimers& GetTimers() { return *timers; }

private:
    friend class ReportListModel;
    friend class ReportListFilter;

    framework::WidgetRef view;
    ReportListModel* model = nullptr;
    std::unique_ptr<ViewTimers> timers;
    TextSource source;
    std::function<void(int)> columnClick;
    std::function<void(int)> keyDown;
    std::function<void(int, int)> contextMenu;
    std::function<void()> beginDrag;
    int controlId = 0;
};

}  // namespace framework
