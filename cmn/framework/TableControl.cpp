/*
 * Runs a two-column list of fixed-size records through numbered messages, and reports user actions
 * by a code given to `m_notify`. Row i of the tree shows `m_records[i]`, so both must grow and
 * shrink together. Three positions are kept apart: the current row, which the tree holds, the
 * selected cell and the last clicked cell. While `m_quiet` is above zero, changes of the current
 * row are not reported, which separates changes made by code from those made by the user. The
 * functions in `table` find the widget behind a window handle and pass the call on.
 */
#include "cmn/framework/TableControl.h"

#include "cmn/framework/ADialog.h"
#include "cmn/framework/TableControlWidget.h"
#include "gen/GenAssert.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace framework {

TableWidget::TableWidget(QWidget* parent, std::function<void(int code)> notify)
    : QTreeWidget(parent), m_notify(std::move(notify))
{
    setRootIsDecorated(false);
    setColumnCount(2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The dialog sets the widths; the header only shows them.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    QObject::connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        // Rows added, removed or selected by message change the current item too; the counter
        // keeps those changes from reaching the owner as user actions.
        if (m_quiet == 0)
            m_notify(table::kCurrentChanged);
    });
    QObject::connect(this, &QTreeWidget::itemActivated, this, [this] { m_notify(table::kActivated); });
}

int TableWidget::CurrentRow() const
{
    QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(item) : -1;
}

// A row out of range, -1 included, leaves no row current. A counter is used instead of a flag so
// that quiet sections can nest without the inner one ending the outer.
void TableWidget::SetCurrentQuietly(int row)
{
    ++m_quiet;
    setCurrentItem(row >= 0 && row < RowCount() ? topLevelItem(row) : nullptr);
    --m_quiet;
}

// Makes the first row current if rows exist and none is; otherwise it changes nothing.
void TableWidget::KeepACurrentRow()
{
    if (CurrentRow() < 0 && RowCount() > 0)
        SetCurrentQuietly(0);
}

// Needs a valid row present in both the records and the tree. Each text is read up to its
// terminating zero, which `CopyRecord` guarantees for both fields.
void TableWidget::ShowRecord(int row)
{
    const Record& record = m_records[static_cast<std::size_t>(row)];
    QTreeWidgetItem* item = topLevelItem(row);
    item->setText(0, platform::ToQString(std::string_view(record.data())));
    item->setText(1, platform::ToQString(std::string_view(record.data() + table::kNameField)));
}

// Counts whole rows: a viewport of 100 pixels with rows of 18 gives 5. An empty table has no row
// to measure, so the font height plus 2 stands in. The result is at least 1, even for a viewport
// lower than one row.
int TableWidget::VisibleRowCount() const
{
    int rowHeight = RowCount() > 0 ? visualItemRect(topLevelItem(0)).height() : 0;
    if (rowHeight <= 0)
        rowHeight = fontMetrics().height() + 2;
    return std::max(1, viewport()->height() / rowHeight);
}

namespace {

TableWidget::Record CopyRecord(const void* source)
{
    TableWidget::Record record{};
    // Reads a whole record's bytes whatever the length of the texts, so the source must be that
    // large.
    std::memcpy(record.data(), source, record.size());
    // Both fields end within their room whatever the caller gave.
    record[table::kNameField - 1] = '\0';
    record[table::kRecordSize - 1] = '\0';
    return record;
}

}  // namespace

win::LRESULT TableWidget::SendMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    // `wParam` is unsigned; going through a signed type of pointer width turns a -1 passed by the
    // caller back into -1, which then fails the range test.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const bool validRow = index >= 0 && index < RowCount();
    switch (message) {
    case table::kSetRedraw:
        setUpdatesEnabled(wParam == 0);
        return 0;
    case table::kRemoveAll: {
        // Clearing the tree drops the current item, which would otherwise be reported as a change
        // while the records are still there.
        ++m_quiet;
        clear();
        --m_quiet;
        m_records.clear();
        m_selectedRow = -1;
        m_clickedRow = -1;
        return 0;
    }
    case table::kRowsChanged:
        KeepACurrentRow();
        viewport()->update();
        return 0;
    case table::kGetRowCount:
        return RowCount();
    case table::kGetCurrent:
        return table::MakePosition(m_column, CurrentRow());
    case table::kGetClicked:
        return table::MakePosition(m_clickedColumn, m_clickedRow);
    case table::kAppendRow: {
        if (!GEN_CHECK(lParam != 0))
            return -1;
        // The record and the tree item must both be in place before `ShowRecord`, which reads the
        // two at the same index. The first row added also becomes the current one.
        m_records.push_back(CopyRecord(reinterpret_cast<const void*>(lParam)));
        ++m_quiet;
        addTopLevelItem(new QTreeWidgetItem());
        --m_quiet;
        ShowRecord(RowCount() - 1);
        KeepACurrentRow();
        return RowCount() - 1;
    }
    case table::kDeleteRow: {
        if (!validRow)
            return 0;
        // The current row is noted before the removal, as the tree may move it by itself. Deleting
        // current row 2 of 5 makes the new row 2 current; deleting row 4 of 5 gives min(4, 3) = 3;
        // deleting the sole row gives -1, so none is current.
        const int current = CurrentRow();
        ++m_quiet;
        delete takeTopLevelItem(index);
        --m_quiet;
        m_records.erase(m_records.begin() + index);
        // The selection follows its record: with row 4 selected, deleting row 2 makes it 3. If the
        // selected row itself goes, no cell is selected.
        if (m_selectedRow == index)
            m_selectedRow = -1;
        else if (m_selectedRow > index)
            --m_selectedRow;
        // The row after the deleted one takes its place as the current row.
        if (current == index || CurrentRow() < 0)
            SetCurrentQuietly(std::min(index, RowCount() - 1));
        return 1;
    }
    case table::kGetCurrentRecord: {
        const int row = CurrentRow();
        if (row < 0 || lParam == 0)
            return 0;
        // The caller's buffer must have room for `kRecordSize` bytes, since the whole record is
        // copied and not just its texts.
        std::memcpy(reinterpret_cast<void*>(lParam), m_records[static_cast<std::size_t>(row)].data(),
                    table::kRecordSize);
        return 1;
    }
    case table::kGetSelected:
        return table::MakePosition(m_selectedColumn, m_selectedRow);
    case table::kSetSelected: {
        // Row and column come packed together in `lParam`. Both are checked before anything is
        // stored, so a refused position leaves the old selection whole.
        const int row = table::PositionRow(lParam);
        const int column = table::PositionColumn(lParam);
        if (row < 0 || row >= RowCount() || column < 0 || column > 1)
            return 0;
        m_selectedRow = row;
        m_selectedColumn = column;
        m_column = column;
        SetCurrentQuietly(row);
        return 1;
    }
    case table::kGetFirstVisible: {
        // The point lies just inside the viewport's top left corner, so a row scrolled partly out
        // of view still counts as the first. An empty table gives 0.
        QTreeWidgetItem* top = itemAt(QPoint(1, 1));
        return top ? indexOfTopLevelItem(top) : 0;
    }
    case table::kGetVisibleCount:
        return VisibleRowCount();
    case table::kSetRecord:
        if (!validRow || lParam == 0)
            return 0;
        m_records[static_cast<std::size_t>(index)] = CopyRecord(reinterpret_cast<const void*>(lParam));
        ShowRecord(index);
        return 1;
    case table::kGetRecordSize:
        return table::kRecordSize;
    case table::kGetColumnWidth:
        return index == 0 || index == 1 ? columnWidth(index) : 0;
    case table::kSetColumnWidth:
        if (index == 0 || index == 1)
            setColumnWidth(index, static_cast<int>(lParam));
        return 0;
    default:
        return 0;
    }
}

void TableWidget::RepaintRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // Queues a repaint of this row's rectangle alone; the rest of the table is left as it is.
    viewport()->update(visualItemRect(topLevelItem(row)));
}

// Reports the key and leaves the rows alone; deleting or inserting is up to whoever receives the
// code.
void TableWidget::PressKey(int key)
{
    switch (key) {
    case Qt::Key_Delete:
        m_notify(table::kDeleteKey);
        break;
    case Qt::Key_Insert:
        m_notify(table::kInsertKey);
        break;
    default:
        break;
    }
}

void TableWidget::ClickCell(int row, int column)
{
    const bool onRow = row >= 0 && row < RowCount();
    // This is not done quietly: if the row was not current yet, the owner hears of the new current
    // row first and of the click afterwards.
    if (onRow)
        setCurrentItem(topLevelItem(row));
    m_clickedRow = onRow ? row : -1;
    m_clickedColumn = std::clamp(column, 0, 1);
    if (onRow) {
        m_column = m_clickedColumn;
        m_selectedRow = row;
        m_selectedColumn = m_clickedColumn;
    } else {
        // A click beside the rows leaves no cell selected.
        m_selectedRow = -1;
    }
    // Sent last, so an owner that asks for the clicked or selected cell in response gets the new
    // position.
    m_notify(table::kCellClicked);
}

void TableWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Insert) {
        PressKey(event->key());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TableWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The cell is worked out before the base class handles the press, because that may change the
    // current row and notify the owner, who could then alter the table. `ClickCell` checks the row
    // again afterwards.
    QTreeWidgetItem* item = itemAt(at);
    const int row = item ? indexOfTopLevelItem(item) : -1;
    const int column = columnAt(at.x());
    QTreeWidget::mousePressEvent(event);
    // Right of the last column `columnAt` gives -1, which is taken as the first column.
    ClickCell(row, column < 0 ? 0 : column);
}

namespace table {

namespace {

// Gives null for a widget of another kind. The callers test the handle for null before coming
// here.
TableWidget* TableOf(platform::WindowHandle window)
{
    return dynamic_cast<TableWidget*>(platform::WidgetOf(window));
}

}  // namespace

platform::WindowHandle Find(const ADialog& dialog, int id)
{
    auto* widget = dynamic_cast<TableWidget*>(dialog.GetControl(id));
    if (!GEN_CHECK(widget != nullptr))
        return nullptr;
    return platform::HandleOf(widget);
}

// A plain question: unlike `Find` and `Send`, it does not treat another kind of window as a failed
// check.
bool IsTable(platform::WindowHandle window)
{
    return window != nullptr && TableOf(window) != nullptr;
}

win::LRESULT Send(platform::WindowHandle window, unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    TableWidget* widget = window ? TableOf(window) : nullptr;
    if (!GEN_CHECK(widget != nullptr))
        return 0;
    return widget->SendMessage(message, wParam, lParam);
}

void RepaintRow(platform::WindowHandle window, int row)
{
    if (TableWidget* widget = window ? TableOf(window) : nullptr; GEN_CHECK(widget != nullptr))
        widget->RepaintRow(row);
}

int ClientWidth(platform::WindowHandle window)
{
    TableWidget* widget = window ? TableOf(window) : nullptr;
    if (!GEN_CHECK(widget != nullptr))
        return 0;
    if (widget->isVisible())
        return widget->viewport()->width();
    // Not laid out yet: the viewport still has its first size, so measure inside the frame.
    int width = widget->contentsRect().width();
    // Subtracts a scroll bar that is set to show permanently: contents of 300 with a bar of 17
    // give 283. A bar that appears on demand is not counted.
    if (widget->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width -= widget->verticalScrollBar()->sizeHint().width();
    return std::max(0, width);
}

}  // namespace table

void UpdateWindow(platform::WindowHandle window)
{
    // `repaint()` paints at once, whereas `update()` would wait for the event loop.
    if (QWidget* widget = platform::WidgetOf(window))
        widget->repaint();
}

}  // namespace framework
