/*
 * Keeps a grid of text cells whose row 0 and column 0 are headers, on top of a Qt table that
 * counts its cells from 0 without them, so positions shift by one on the way in and out. A user's
 * edit runs from the Qt delegate to EditCell, past the OnEndCellEdit hook to StoreCell, and from
 * there to SetValueRange; paste, cut and clear join that path at StoreCell. The selection exists
 * twice, in Qt and in the grid's own list: the window's changes rebuild the list, and the grid's
 * own changes set a flag that holds this rebuild back. Window and grid may end in either order, so
 * the window checks its owner and the grid its window.
 */
#include "cmn/framework/AGridWnd.h"

#include "platform/CodePage.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <set>

namespace framework {

// The grid's window: rows and columns without the headers, whose texts the Qt headers
// show. The user's edits go back to the grid as edits, never into the cells directly.
class GridTableWidget : public QTableWidget {
public:
    explicit GridTableWidget(AGridWnd& owner);

    // Null once the grid went before its window (a pane holds the window longer).
    AGridWnd* owner;
    // Set while the grid changes Qt's selection itself.
    bool syncing = false;

    void SyncSelectionFromWindow();
    // Ends the in-place edit of the current cell, its text committed; false without one.
    bool EndEdit()
    {
        // The state is tested first because an index widget counts as an open editor only while
        // the table is editing.
        QWidget* editor = state() == QAbstractItemView::EditingState ? indexWidget(currentIndex()) : nullptr;
        if (!editor)
            return false;
        // The commit has to come before the close, which discards the editor and the text in it.
        // NoHint ends the edit without moving on to a neighbouring cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }

protected:
    // The grid's keys for the clipboard and for emptying cells.
    void keyPressEvent(QKeyEvent* event) override;
};

namespace {

// Carries typed text between Qt's in-place editor and the grid. It reaches the grid through the
// table's owner and does nothing grid-specific once that is null.
class GridEditDelegate : public QStyledItemDelegate {
public:
    explicit GridEditDelegate(GridTableWidget* table) : QStyledItemDelegate(table), table(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Column styles are indexed with the row header as 0, so Qt's column 0 takes style 1. A
        // length of 0 leaves the editor's own limit alone.
        const int maxLength = table->owner ? table->owner->GetColumnStyle(index.column() + 1).maxLength : 0;
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && maxLength > 0)
            line->setMaxLength(maxLength);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The model argument goes unused: EditCell decides whether the text is stored, and writes
        // the item itself. An editor that is not a line edit stores nothing.
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && table->owner)
            table->owner->EditCell(index.row() + 1, index.column() + 1, platform::FromQString(line->text()));
    }

private:
    GridTableWidget* table;
};

}  // namespace

// The cell's item at a window position, made when asked and missing.
static QTableWidgetItem* ItemAt(QTableWidget& table, int row, int column, bool make)
{
    // Qt keeps no item for a cell that nothing has written yet, so null here means an empty cell
    // and not a bad position. A new item belongs to the table once it is set.
    QTableWidgetItem* item = table.item(row, column);
    if (!item && make) {
        item = new QTableWidgetItem;
        table.setItem(row, column, item);
    }
    return item;
}

GridTableWidget::GridTableWidget(AGridWnd& owner) : owner(&owner)
{
    // Setting a delegate does not hand over its ownership; the table passed as its parent is what
    // deletes it.
    setItemDelegate(new GridEditDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, [this](const QPoint& at) {
        const QModelIndex index = indexAt(at);
        // A click below the last row or right of the last column gives an invalid index and is
        // dropped.
        if (index.isValid() && this->owner)
            this->owner->RightClickCell(index.row() + 1, index.column() + 1);
    });
    // The row headers are the grid's column 0: a right click there is one on that cell.
    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, [this](const QPoint& at) {
        const int row = verticalHeader()->logicalIndexAt(at);
        if (row >= 0 && this->owner)
            this->owner->RightClickCell(row + 1, 0);
    });
    connect(this, &QTableWidget::itemSelectionChanged, [this] {
        // Without the flag, a selection made by SelectRange would come back through this signal
        // and replace the range just recorded, its kind included.
        if (!syncing && this->owner)
            SyncSelectionFromWindow();
    });
}

void GridTableWidget::keyPressEvent(QKeyEvent* event)
{
    // During an edit these keys belong to the editor, so Delete must not empty the whole selection
    // then. The grid's methods called below are virtual, so a derived grid's own Paste, Cut or
    // Clear runs.
    if (owner && state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Paste)) {
            owner->Paste();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            owner->Cut();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            owner->Copy();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            owner->Clear(false);
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// Rebuilds the grid's list from Qt's selected ranges. The owner must not be null; the signal
// handler checks that before calling.
void GridTableWidget::SyncSelectionFromWindow()
{
    owner->selection.clear();
    for (const QTableWidgetSelectionRange& range : selectedRanges()) {
        AGridWnd::CellRange cells{range.topRow() + 1, range.leftColumn() + 1, range.bottomRow() + 1,
                                  range.rightColumn() + 1};
        // Qt reports plain blocks, so the kind is worked out from their extent. In a grid of 4
        // rows and 3 columns, Qt rows 1 to 2 over columns 0 to 2 become whole rows 2 to 3; rows 0
        // to 3 would be the whole table, and columns 0 to 1 stay a block.
        const bool allColumns = range.leftColumn() == 0 && range.rightColumn() == columnCount() - 1;
        if (allColumns)
            cells.kind = range.topRow() == 0 && range.bottomRow() == rowCount() - 1 ? AGridWnd::CellRange::kTable
                                                                                  : AGridWnd::CellRange::kRows;
        owner->selection.push_back(cells);
    }
}

}  // namespace framework

using framework::GridTableWidget;
using framework::ItemAt;

AGridWnd::AGridWnd(int id) : controlId(id)
{
    // The window starts without a parent, which the destructor reads as still belonging to the
    // grid.
    auto* window = new GridTableWidget(*this);
    window->setObjectName(QString::number(id));
    table.Reset(window);
}

AGridWnd::~AGridWnd()
{
    GridTableWidget* window = Table();
    // The link is cut before anything else, so a window that lives on under its parent no longer
    // calls into a destroyed grid.
    if (window)
        window->owner = nullptr;
    if (window && !window->parent())
        delete window;
}

GridTableWidget* AGridWnd::Table() const { return table.As<GridTableWidget>(); }

QWidget* AGridWnd::GetWindow() const { return table.Get(); }

void AGridWnd::SetRowCount(int rows)
{
    if (GridTableWidget* window = Table())
        window->setRowCount(std::max(0, rows));
    // With row 5 current, a cut to 3 rows leaves no current cell. The selection is emptied on
    // every call, even when the grid grows, so no recorded range names a dropped row.
    if (currentRow > GetRowCount()) {
        currentRow = 0;
        currentColumn = 0;
    }
    selection.clear();
}

int AGridWnd::GetRowCount() const
{
    GridTableWidget* window = Table();
    return window ? window->rowCount() : 0;
}

void AGridWnd::SetColCount(int columns)
{
    if (GridTableWidget* window = Table())
        window->setColumnCount(std::max(0, columns));
    // One entry more than the columns, since entry 0 is the row header's: 3 columns need 4 styles.
    // Fewer columns drop the styles of those removed.
    styles.resize(static_cast<std::size_t>(std::max(0, columns)) + 1);
}

int AGridWnd::GetColCount() const
{
    GridTableWidget* window = Table();
    return window ? window->columnCount() : 0;
}

bool AGridWnd::InGrid(int row, int column) const
{
    // Both upper bounds are inclusive because positions count from 1 after the headers: with 10
    // rows, row 10 is the last one.
    return row >= 0 && column >= 0 && row <= GetRowCount() && column <= GetColCount();
}

std::string AGridWnd::GetValueRowCol(int row, int column) const
{
    GridTableWidget* window = Table();
    if (!window || !InGrid(row, column))
        return {};
    if (row == 0 && column == 0)
        return cornerText;
    // A header or cell that was never written has no item and reads as empty text.
    QTableWidgetItem* item = row == 0      ? window->horizontalHeaderItem(column - 1)
                             : column == 0 ? window->verticalHeaderItem(row - 1)
                                           : window->item(row - 1, column - 1);
    return item ? platform::FromQString(item->text()) : std::string();
}

bool AGridWnd::SetValueRange(int row, int column, const std::string& value)
{
    GridTableWidget* window = Table();
    if (!window || !InGrid(row, column))
        return false;
    // Headers count as read-only, so writing a header or the corner text also needs the lock
    // released first.
    if (lockReadOnly && IsCellReadOnly(row, column))
        return false;
    const QString text = platform::ToQString(value);
    if (row == 0 && column == 0) {
        cornerText = value;
        return true;
    }
    if (row == 0) {
        window->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(text));
        return true;
    }
    if (column == 0) {
        window->setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
        return true;
    }
    QTableWidgetItem* item = ItemAt(*window, row - 1, column - 1, true);
    item->setText(text);
    // Style is applied at the moment of writing, so a column's style should be set before its
    // cells are filled; cells already written keep their old look and flags until the next write.
    const ColumnStyle style = GetColumnStyle(column);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!style.readOnly && !style.staticText)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    QFont font = item->font();
    font.setBold(style.bold);
    font.setPointSize(style.pointSize);
    item->setFont(font);
    return true;
}

namespace {

// The item data that tells a marked cell, and the colour its text is drawn in.
constexpr int kMarkedRole = Qt::UserRole + 1;
const QColor kMarkedText(192, 0, 0);

}  // namespace

bool AGridWnd::SetCellMarked(int row, int column, bool marked)
{
    GridTableWidget* window = Table();
    if (!window || !InGrid(row, column) || row == 0 || column == 0)
        return false;
    // The mark lives in the item's data beside its text, which is why a later write of the text
    // leaves it in place.
    QTableWidgetItem* item = ItemAt(*window, row - 1, column - 1, true);
    item->setData(kMarkedRole, marked);
    if (marked)
        item->setForeground(kMarkedText);
    else
        item->setData(Qt::ForegroundRole, QVariant());
    // Clearing the colour above with an empty value, not with black, gives the text back the
    // table's normal colour.
    return true;
}

bool AGridWnd::IsCellMarked(int row, int column) const
{
    GridTableWidget* window = Table();
    if (!window || !InGrid(row, column) || row == 0 || column == 0)
        return false;
    const QTableWidgetItem* item = window->item(row - 1, column - 1);
    return item != nullptr && item->data(kMarkedRole).toBool();
}

void AGridWnd::SetColumnStyle(int column, const ColumnStyle& style)
{
    if (column < 0)
        return;
    // A style may be set before its column exists. Setting column 5 grows the list to 6 entries,
    // but a later SetColCount(3) cuts it back to 4.
    if (styles.size() <= static_cast<std::size_t>(column))
        styles.resize(static_cast<std::size_t>(column) + 1);
    styles[static_cast<std::size_t>(column)] = style;
}

AGridWnd::ColumnStyle AGridWnd::GetColumnStyle(int column) const
{
    // A column without an entry gets the default style: editable, no length limit, 8 point.
    if (column < 0 || static_cast<std::size_t>(column) >= styles.size())
        return {};
    return styles[static_cast<std::size_t>(column)];
}

bool AGridWnd::IsCellReadOnly(int row, int column) const
{
    // Static text is not counted here, so EditCell and Clear test for it themselves.
    return row == 0 || column == 0 || GetColumnStyle(column).readOnly;
}

int AGridWnd::FitColumnToText(int column, const std::string& text)
{
    GridTableWidget* window = Table();
    if (!window)
        return 0;
    QFont font = window->font();
    font.setPointSize(GetColumnStyle(column).pointSize);
    font.setBold(GetColumnStyle(column).bold);
    // Measured in the same size and weight that SetValueRange gives the cells, plus 8 pixels to
    // spare: a text 40 wide gives 48.
    const int width = QFontMetrics(font).horizontalAdvance(platform::ToQString(text)) + 8;
    SetColWidth(column, width);
    return width;
}

void AGridWnd::SetColWidth(int column, int width)
{
    GridTableWidget* window = Table();
    if (!window || column < 0 || column > GetColCount())
        return;
    // The row headers are not a column to Qt; their width is that of the vertical header widget.
    if (column == 0)
        window->verticalHeader()->setFixedWidth(width);
    else
        window->setColumnWidth(column - 1, width);
}

int AGridWnd::GetColWidth(int column) const
{
    GridTableWidget* window = Table();
    if (!window || column < 0 || column > GetColCount())
        return 0;
    return column == 0 ? window->verticalHeader()->width() : window->columnWidth(column - 1);
}

bool AGridWnd::SetCurrentCell(int row, int column)
{
    // Column 0 is allowed, unlike row 0: a row header can be current in the grid, while Qt's
    // current cell then stays where it was.
    if (!InGrid(row, column) || row == 0)
        return false;
    currentRow = row;
    currentColumn = column;
    currentModified = false;
    GridTableWidget* window = Table();
    if (window && column > 0) {
        window->syncing = true;
        // NoUpdate moves Qt's current cell without touching what is selected.
        window->setCurrentCell(row - 1, column - 1, QItemSelectionModel::NoUpdate);
        window->syncing = false;
    }
    return true;
}

void AGridWnd::ScrollCellInView(int row, int column)
{
    GridTableWidget* window = Table();
    // Qt scrolls to an item, not to a position, so an empty cell gets an item here.
    if (window && row > 0 && column > 0 && InGrid(row, column))
        window->scrollToItem(ItemAt(*window, row - 1, column - 1, true));
}

void AGridWnd::SetFocus()
{
    if (QWidget* window = GetWindow())
        window->setFocus();
}

bool AGridWnd::EndCellEdit()
{
    GridTableWidget* window = Table();
    return window && window->EndEdit();
}

void AGridWnd::ClearSelection()
{
    selection.clear();
    if (GridTableWidget* window = Table()) {
        window->syncing = true;
        window->clearSelection();
        window->syncing = false;
    }
}

void AGridWnd::SelectRange(const CellRange& range, bool add)
{
    if (!add)
        ClearSelection();
    // The range is recorded as given, even where it exceeds the grid; the methods that read the
    // list clamp it. One that starts on a header is recorded but not shown in Qt.
    selection.push_back(range);
    GridTableWidget* window = Table();
    if (!window || range.top < 1 || range.left < 1)
        return;
    window->syncing = true;
    window->setRangeSelected(
        QTableWidgetSelectionRange(range.top - 1, range.left - 1, range.bottom - 1, range.right - 1), true);
    window->syncing = false;
}

void AGridWnd::SelectRows(int top, int bottom, bool add)
{
    CellRange rows{top, 1, bottom, GetColCount(), CellRange::kRows};
    SelectRange(rows, add);
}

void AGridWnd::SelectTable()
{
    CellRange all{1, 1, GetRowCount(), GetColCount(), CellRange::kTable};
    SelectRange(all, false);
}

void AGridWnd::RowsOf(const CellRange& range, int& top, int& bottom) const
{
    // Clamps to the data rows: in a grid of 10 rows, 0 to 99 becomes 1 to 10. A range wholly below
    // the grid, such as 12 to 15, becomes 12 to 10, and the callers' loops then run zero times.
    top = range.kind == CellRange::kTable ? 1 : std::max(1, range.top);
    bottom = range.kind == CellRange::kTable ? GetRowCount() : std::min(range.bottom, GetRowCount());
}

int AGridWnd::GetSelectedRows(std::vector<std::uint32_t>& rows) const
{
    // The set sorts the rows and drops repeats: row ranges 2 to 4 and 3 to 5 give 2, 3, 4, 5 and
    // the answer 4.
    std::set<std::uint32_t> found;
    for (const CellRange& range : selection) {
        if (range.kind == CellRange::kCells)
            continue;
        int top = 0;
        int bottom = 0;
        RowsOf(range, top, bottom);
        for (int row = top; row <= bottom; ++row)
            found.insert(static_cast<std::uint32_t>(row));
    }
    rows.assign(found.begin(), found.end());
    return static_cast<int>(rows.size());
}

bool AGridWnd::EditCell(int row, int column, const std::string& text)
{
    if (!InGrid(row, column) || IsCellReadOnly(row, column) || GetColumnStyle(column).staticText)
        return false;
    // Must come before the comparison below, because making a cell current resets the modified
    // flag.
    SetCurrentCell(row, column);
    std::string value = text;
    const int maxLength = GetColumnStyle(column).maxLength;
    if (maxLength > 0 && static_cast<int>(value.size()) > maxLength)
        value.resize(static_cast<std::size_t>(maxLength));
    currentModified = value != GetValueRowCol(row, column);
    // The hook runs before the store: it can ask IsCurrentCellModified, while GetValueRowCol still
    // gives the old text. When it answers false, the cell keeps that old text.
    if (!OnEndCellEdit(row, column))
        return true;
    // An unchanged text never reaches StoreCell, so a derived grid is not told of it.
    if (currentModified)
        StoreCell(row, column, value);
    currentModified = false;
    return true;
}

void AGridWnd::RightClickCell(int row, int column)
{
    if (InGrid(row, column))
        OnRightClickCell(row, column);
}

bool AGridWnd::StoreCell(int row, int column, const std::string& value)
{
    // Tested here whatever the lock says, since SetValueRange lets read-only cells through while
    // the program has the lock released.
    if (row < 1 || column < 1 || !InGrid(row, column) || IsCellReadOnly(row, column))
        return false;
    const bool locked = lockReadOnly;
    lockReadOnly = false;
    const bool stored = SetValueRange(row, column, value);
    // Puts back the earlier state instead of simply locking, so a caller that had released the
    // lock still finds it released.
    lockReadOnly = locked;
    return stored;
}

bool AGridWnd::OnEndCellEdit(int, int) { return true; }

bool AGridWnd::OnRightClickCell(int, int) { return false; }

void AGridWnd::PasteOrigin(int& row, int& column) const
{
    // The current cell is the fallback; the first recorded range, if there is one, replaces it.
    // With neither, the origin stays 0, 0 and Paste gives up.
    row = currentRow;
    column = currentColumn;
    for (const CellRange& range : selection) {
        row = std::max(1, range.top);
        column = std::max(1, range.left);
        break;
    }
}

std::vector<std::vector<std::string>> AGridWnd::SplitPasteText(const std::string& text)
{
    // Rows end at line ends (CR LF or LF); a last line end adds no row.
    std::vector<std::vector<std::string>> rows;
    // For example, "a", tab, "b", CR LF, "c", LF gives the rows {a, b} and {c}. An empty line
    // between two others gives a row of one empty cell, and empty text gives no rows.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::size_t cellStart = 0;
        // Runs at least once per line, and a tab at the end of a line adds an empty last cell.
        for (;;) {
            const std::size_t tab = line.find('\t', cellStart);
            cells.push_back(line.substr(cellStart, tab == std::string::npos ? std::string::npos : tab - cellStart));
            if (tab == std::string::npos)
                break;
            cellStart = tab + 1;
        }
        rows.push_back(std::move(cells));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return rows;
}

bool AGridWnd::Paste()
{
    QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    const std::string text = clipboard ? platform::FromQString(clipboard->text()) : std::string();
    int top = 0;
    int left = 0;
    PasteOrigin(top, left);
    if (text.empty() || top < 1 || left < 1)
        return false;
    const std::vector<std::vector<std::string>> rows = SplitPasteText(text);
    bool stored = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = top + static_cast<int>(r);
        // What does not fit is dropped and the grid does not grow: three rows pasted at row 9 of
        // 10 fill rows 9 and 10.
        if (row > GetRowCount())
            break;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const int column = left + static_cast<int>(c);
            if (column > GetColCount())
                break;
            // StoreCell stands first so that it is called for every cell; the other way round, the
            // first success would skip all later ones. One stored cell is enough for a true
            // answer.
            stored = StoreCell(row, column, rows[r][c]) || stored;
        }
    }
    return stored;
}

std::vector<AGridWnd::CellRange> AGridWnd::ClearedRanges() const
{
    // The list is handed out as a copy, so a StoreCell override that changes the selection does
    // not disturb the loop in Clear.
    if (!selection.empty())
        return selection;
    if (currentRow < 1 || currentColumn < 1)
        return {};
    return {CellRange{currentRow, currentColumn, currentRow, currentColumn}};
}

std::string AGridWnd::CopySelectionText() const
{
    std::string text;
    for (const CellRange& range : ClearedRanges()) {
        const int bottom = std::min(range.bottom, GetRowCount());
        const int right = std::min(range.right, GetColCount());
        for (int row = std::max(1, range.top); row <= bottom; ++row) {
            for (int column = std::max(1, range.left); column <= right; ++column) {
                // Tabs go between cells only, and each row ends in CR LF. A block of two by two
                // gives a, tab, b, CR LF, c, tab, d, CR LF, which SplitPasteText turns back into
                // two rows of two. Several ranges follow one another as further rows.
                if (column > std::max(1, range.left))
                    text += '\t';
                text += GetValueRowCol(row, column);
            }
            text += "\r\n";
        }
    }
    return text;
}

void AGridWnd::Copy() const
{
    // Without a running Qt application there is no clipboard, and the copy does nothing.
    if (QGuiApplication::instance())
        QGuiApplication::clipboard()->setText(platform::ToQString(CopySelectionText()));
}

bool AGridWnd::Cut()
{
    Copy();
    // The texts must be copied before they are emptied. The call names the base class, so a
    // derived Clear does not run here, though a derived StoreCell still does for each cell.
    return AGridWnd::Clear(false);
}

bool AGridWnd::Clear(bool)
{
    const std::vector<CellRange> ranges = ClearedRanges();
    if (ranges.empty())
        return false;
    for (const CellRange& range : ranges) {
        int top = 0;
        int bottom = 0;
        RowsOf(range, top, bottom);
        // Whole rows and the whole table cover all columns, whatever left and right the range
        // carries; only a block uses its own.
        const int left = range.kind == CellRange::kCells ? std::max(1, range.left) : 1;
        const int right = range.kind == CellRange::kCells ? std::min(range.right, GetColCount()) : GetColCount();
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (!IsCellReadOnly(row, column) && !GetColumnStyle(column).staticText)
                    StoreCell(row, column, std::string());
    }
    // True means there was something to clear, even if every cell in it was read-only and kept its
    // text.
    return true;
}
