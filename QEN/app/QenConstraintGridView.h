#pragma once

#include "QEN/app/ConstraintPaneMessages.h"
#include "cmn/framework/AGridWnd.h"

#include <cstdint>
#include <vector>

// The grid of the constraint editor: one row per constraint that every selected object
// shares, with the columns attribute name (the row header), value, value type, formula
// and comment. It reports the rows whose value, formula or comment the user stored to
// its parent, by posted message: one message per stored cell, or per column at the end
// of a paste, cut or clear. Cutting or clearing whole rows asks the parent to delete
// their constraints instead.
class QENConstraintGridView : public AGridWnd {
public:
    static constexpr int kValueColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kFormulaColumn = 3;
    static constexpr int kCommentColumn = 4;

    explicit QENConstraintGridView(int id = qen::kConstraintGridId);
    ~QENConstraintGridView() override;

    // The parent that receives the grid's messages; none posts nothing.
    void SetParent(qen::GridMessageSink* sink) { parent = sink; }

    bool Paste() override;
    bool Cut() override;
    bool Clear(bool flag) override;

protected:
    bool StoreCell(int row, int column, const std::string& value) override;
    bool OnEndCellEdit(int row, int column) override;
    bool OnRightClickCell(int row, int column) override;

private:
    // The message that reports column's edits; 0 for the columns that report nothing.
    static unsigned MessageOfColumn(int column);
    void PostRows(unsigned message, win::WPARAM wParam, const std::vector<std::uint32_t>& rows);
    void PostBatch();
    void EmptyBatch();
    // Cut and clear: whole rows go to the parent for deletion, other cells are emptied.
    template <class Operation>
    bool ClearOrDelete(Operation operation);

    qen::GridMessageSink* parent = nullptr;
    bool pasteInProgress = false;
    bool clearInProgress = false;
    std::vector<std::uint32_t> valueRows;
    std::vector<std::uint32_t> formulaRows;
    std::vector<std::uint32_t> commentRows;
};
