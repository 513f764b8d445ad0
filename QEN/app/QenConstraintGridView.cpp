/*
 * Turns stored cells of the grid into posted messages that carry row numbers. A cell stored
 * outside a paste, cut or clear is posted at once. Inside one, its row is collected in the list of
 * its column, and PostBatch sends the non-empty lists when the base operation has returned.
 * Selected whole rows skip the base operation and go to the parent as a request to delete.
 */
#include "QEN/app/QenConstraintGridView.h"

QENConstraintGridView::QENConstraintGridView(int id) : AGridWnd(id) {}

QENConstraintGridView::~QENConstraintGridView() = default;

unsigned QENConstraintGridView::MessageOfColumn(int column)
{
    switch (column) {
    case kValueColumn: return qen::QM_GRID_VALUES_EDITED;
    case kFormulaColumn: return qen::QM_GRID_FORMULAS_EDITED;
    case kCommentColumn: return qen::QM_GRID_COMMENTS_EDITED;
    default: return 0;
    }
}

void QENConstraintGridView::PostRows(unsigned message, win::WPARAM wParam, const std::vector<std::uint32_t>& rows)
{
    // The message gets its own heap copy of the rows, so the batch lists can be emptied again
    // while it still waits in the queue.
    if (parent)
        parent->PostGridMessage(message, wParam, std::make_unique<qen::GridRows>(rows));
}

bool QENConstraintGridView::OnEndCellEdit(int row, int column)
{
    if (row == 0)
        return true;
    const unsigned message = MessageOfColumn(column);
    if (message != 0 && IsCurrentCellModified())
        PostRows(message, 0, {static_cast<std::uint32_t>(row)});
    return true;
}

bool QENConstraintGridView::OnRightClickCell(int, int)
{
    if (parent)
        parent->NotifyRightClick(GetDlgCtrlID());
    return true;
}

bool QENConstraintGridView::StoreCell(int row, int column, const std::string& value)
{
    const bool stored = AGridWnd::StoreCell(row, column, value);
    // A refused store still counts as success in row 0, column 0 and the type column; for other
    // cells the refusal is returned. Neither case posts anything.
    if (!stored)
        return row == 0 || column == 0 || column == kTypeColumn;
    if (row == 0)
        return true;
    const unsigned message = MessageOfColumn(column);
    if (message == 0)
        return true;
    const auto number = static_cast<std::uint32_t>(row);
    if (pasteInProgress || clearInProgress) {
        // MessageOfColumn has already turned away other columns, so the last branch can only mean
        // the comment column.
        std::vector<std::uint32_t>& batch = column == kValueColumn     ? valueRows
                                            : column == kFormulaColumn ? formulaRows
                                                                       : commentRows;
        batch.push_back(number);
    } else {
        PostRows(message, 0, {number});
    }
    return true;
}

void QENConstraintGridView::EmptyBatch()
{
    valueRows.clear();
    formulaRows.clear();
    commentRows.clear();
}

void QENConstraintGridView::PostBatch()
{
    if (!parent)
        return;
    // Comments first, then formulas, then values: whoever applies them knows, by the
    // values' wParam, whether formulas came with the same batch.
    if (!commentRows.empty())
        PostRows(qen::QM_GRID_COMMENTS_EDITED, 1, commentRows);
    if (!formulaRows.empty())
        PostRows(qen::QM_GRID_FORMULAS_EDITED, 1, formulaRows);
    // Values and formulas pasted into rows 3 and 4 post the formulas {3, 4} with 1, then the
    // values {3, 4} with 1; values alone post 0.
    if (!valueRows.empty())
        PostRows(qen::QM_GRID_VALUES_EDITED, formulaRows.empty() ? 0 : 1, valueRows);
}

bool QENConstraintGridView::Paste()
{
    // PostBatch leaves the lists filled, so without this the rows of the previous batch would be
    // reported again.
    EmptyBatch();
    pasteInProgress = true;
    const bool result = AGridWnd::Paste();
    pasteInProgress = false;
    PostBatch();
    return result;
}

template <class Operation>
bool QENConstraintGridView::ClearOrDelete(Operation operation)
{
    EmptyBatch();
    std::vector<std::uint32_t> rows;
    if (GetSelectedRows(rows) > 0) {
        if (parent)
            parent->PostGridMessage(qen::QM_GRID_DELETE_ROWS, 0, std::make_unique<qen::GridRows>(std::move(rows)));
        return true;
    }
    clearInProgress = true;
    const bool result = operation();
    clearInProgress = false;
    PostBatch();
    return result;
}

bool QENConstraintGridView::Cut()
{
    return ClearOrDelete([this] { return AGridWnd::Cut(); });
}

bool QENConstraintGridView::Clear(bool flag)
{
    return ClearOrDelete([this, flag] { return AGridWnd::Clear(flag); });
}
