#pragma once

#include "cmn/framework/WidgetRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace framework {
class GridTableWidget;
}

// A grid of text cells in the style of a spreadsheet: row 0 holds the column headers,
// column 0 the row headers, and the corner cell (0, 0) a text of its own. Rows and
// columns count from 1 after the headers. The cells the user types into, pastes over,
// cuts or clears are stored one by one through StoreCell, a hook a derived grid
// overrides to learn of every stored value; the program's own writes (SetValueRange)
// do not go through it.
//
// A cell may be read-only. The program's writes respect that while the read-only lock is
// on (the default); a caller that fills read-only cells releases the lock around its
// writes.
class AGridWnd {
public:
    // A block of cells, both corners included.
    struct CellRange {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        // What the user selected: a block of cells, whole rows (top to bottom) or the
        // whole grid.
        enum Kind { kCells, kRows, kTable } kind = kCells;
    };

    // How the cells of a column look and edit.
    struct ColumnStyle {
        bool bold = false;
        bool readOnly = false;
        // Static text (no editor) or a multi-line scrolling edit.
        bool staticText = false;
        bool wrap = true;
        // The most characters an edit takes; 0 for no limit.
        int maxLength = 0;
        int pointSize = 8;
    };

    explicit AGridWnd(int id);
    virtual ~AGridWnd();
    AGridWnd(const AGridWnd&) = delete;
    AGridWnd& operator=(const AGridWnd&) = delete;

    // The window; the grid deletes it unless a parent took it over.
    QWidget* GetWindow() const;
    int GetDlgCtrlID() const { return controlId; }

    // Rows and columns besides the headers. Fewer rows drop the last ones with their
    // texts; new rows start empty.
    void SetRowCount(int rows);
    int GetRowCount() const;
    void SetColCount(int columns);
    int GetColCount() const;

    // The text of a cell, headers included; empty outside the grid.
    std::string GetValueRowCol(int row, int column) const;
    // The program's write of a cell; false outside the grid or on a read-only cell while
    // the lock is on.
    bool SetValueRange(int row, int column, const std::string& value);
    void SetLockReadOnly(bool locked) { lockReadOnly = locked; }
    bool IsLockReadOnly() const { return lockReadOnly; }

    // A cell marked stands out from the others (its text in the grid's error colour), as
    // a value in error does. False outside the grid or on a header. A cell's mark stays
    // over writes of its text.
    bool SetCellMarked(int row, int column, bool marked);
    bool IsCellMarked(int row, int column) const;

    // Column styles; the header row and column are always read-only.
    void SetColumnStyle(int column, const ColumnStyle& style);
    ColumnStyle GetColumnStyle(int column) const;
    bool IsCellReadOnly(int row, int column) const;

    // The width that shows `text` in the column's font, which the column is given.
    int FitColumnToText(int column, const std::string& text);
    void SetColWidth(int column, int width);
    int GetColWidth(int column) const;

    // The current cell (0, 0 when none).
    bool SetCurrentCell(int row, int column);
    int GetCurrentRow() const { return currentRow; }
    int GetCurrentColumn() const { return currentColumn; }
    void ScrollCellInView(int row, int column);
    void SetFocus();
    // Whether the current cell's editor holds a text the user changed.
    bool IsCurrentCellModified() const { return currentModified; }
    // Ends the user's in-place edit of a cell as leaving the cell does: the text its
    // editor holds is stored. False when no cell was being edited.
    bool EndCellEdit();

    // Selection: blocks of cells, whole rows or the whole grid.
    void ClearSelection();
    void SelectRange(const CellRange& range, bool add);
    void SelectRows(int top, int bottom, bool add);
    void SelectTable();
    std::vector<CellRange> GetSelectedRanges() const { return selection; }
    // The rows selected as whole rows, each once and ascending: whole-row selections and
    // a selection of the whole grid count; blocks of cells and the current cell alone do
    // not. Answers their number.
    int GetSelectedRows(std::vector<std::uint32_t>& rows) const;

    // The user's actions, as the window delivers them.
    // Typing `text` into a cell and ending the edit: the cell becomes current, the
    // end-of-edit hook runs, and a changed text is stored. False for a read-only cell.
    bool EditCell(int row, int column, const std::string& text);
    void RightClickCell(int row, int column);

    // Pastes the clipboard's text (cells split at tabs, rows at line ends) from the top
    // left of the selection, or the current cell; false when there is nothing to paste.
    virtual bool Paste();
    // Copies the selection's texts to the clipboard.
    void Copy() const;
    // Copies the selection's texts to the clipboard, then clears them.
    virtual bool Cut();
    // Empties the selected cells (the current cell when nothing is selected) that are
    // not read-only. The flag is the platform's and unused here.
    virtual bool Clear(bool flag);
    // Clipboard text as rows of cells: cells end at tabs, rows at line ends (LF or
    // CR LF); a last line end adds no row.
    static std::vector<std::vector<std::string>> SplitPasteText(const std::string& text);
    // The selected cells' texts as the clipboard takes them.
    std::string CopySelectionText() const;

protected:
    // Stores a user's value; false for a cell outside the grid or read-only.
    virtual bool StoreCell(int row, int column, const std::string& value);
    // The in-place editing of a cell ends; false keeps the editor open.
    virtual bool OnEndCellEdit(int row, int column);
    // A right click on a cell; true when handled.
    virtual bool OnRightClickCell(int row, int column);

private:
    friend class framework::GridTableWidget;

    framework::GridTableWidget* Table() const;
    bool InGrid(int row, int column) const;
    // The top-left cell a paste starts from.
    void PasteOrigin(int& row, int& column) const;
    // The cells a clear or cut covers: the selection, or the current cell.
    std::vector<CellRange> ClearedRanges() const;
    // The rows of the grid a range covers (every row for the whole grid).
    void RowsOf(const CellRange& range, int& top, int& bottom) const;

    framework::WidgetRef table;
    int controlId = 0;
    bool lockReadOnly = true;
    int currentRow = 0;
    int currentColumn = 0;
    bool currentModified = false;
    std::string cornerText;
    std::vector<ColumnStyle> styles;
    std::vector<CellRange> selection;
};
