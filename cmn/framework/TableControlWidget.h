#pragma once

#include "cmn/framework/TableControl.h"

#include <QTreeWidget>

#include <array>
#include <functional>
#include <vector>

// The Qt widget behind a table control (TableControl.h): a two-column report view whose
// rows keep their records as given.
namespace framework {

class TableWidget : public QTreeWidget {
public:
    using Record = std::array<char, table::kRecordSize>;

    TableWidget(QWidget* parent, std::function<void(int code)> notify);

    win::LRESULT SendMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    void RepaintRow(int row);
    int RowCount() const { return static_cast<int>(m_records.size()); }
    int CurrentRow() const;
    // The user presses a key on the table (Qt key code).
    void PressKey(int key);
    // The user clicks the cell (row, column); a row out of range clicks beside the rows.
    void ClickCell(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Programmatic change of the current row: no notification.
    void SetCurrentQuietly(int row);
    void KeepACurrentRow();
    void ShowRecord(int row);
    int VisibleRowCount() const;

    std::function<void(int)> m_notify;
    std::vector<Record> m_records;
    int m_column = 0;
    int m_selectedRow = -1;
    int m_selectedColumn = 0;
    int m_clickedRow = -1;
    int m_clickedColumn = 0;
    int m_quiet = 0;
};

}  // namespace framework
