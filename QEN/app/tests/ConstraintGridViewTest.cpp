/*
 * Drives QENConstraintGridView by typing, pasting, clearing, cutting and right-clicking, and
 * checks the cell texts together with the messages that reach its parent. The fixture builds a
 * three-row grid with rule names in column 0 and a read-only type column 2, then attaches a
 * recording parent. The parent stores messages in arrival order, so the comparisons pin their
 * order as well as their content. The record grows during a test, so a second comparison needs it
 * cleared first.
 */
#include "QEN/app/QenConstraintGridView.h"

#include "testsupport/ScriptedMessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::uint32_t>;

// One message as received. The defaulted equality compares all three fields, the rows in order, so
// {1, 3} and {3, 1} differ.
struct Posted {
    unsigned message;
    win::WPARAM wParam;
    Rows rows;
    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p)
{
    out << "{" << p.message << ", " << p.wParam << ", [";
    for (std::uint32_t row : p.rows)
        out << row << " ";
    return out << "]}";
}

// The parent of the grid, recording what it receives.
class RecordingParent : public qen::GridMessageSink {
public:
    void PostGridMessage(unsigned message, win::WPARAM wParam, std::unique_ptr<qen::GridRows> rows) override
    {
        // The rows arrive as an owning pointer that ends with this call, so the list is copied. A
        // null pointer is recorded as an empty list.
        posted.push_back({message, wParam, rows ? *rows : Rows{}});
    }
    void NotifyRightClick(int controlId) override { clicks.push_back(controlId); }

    std::vector<Posted> posted;
    std::vector<int> clicks;
};

constexpr unsigned kFormulas = qen::QM_GRID_FORMULAS_EDITED;
constexpr unsigned kComments = qen::QM_GRID_COMMENTS_EDITED;
constexpr unsigned kValues = qen::QM_GRID_VALUES_EDITED;
constexpr unsigned kDelete = qen::QM_GRID_DELETE_ROWS;

// A grid of three constraint rows laid out as the constraint editor lays it out.
class GridViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

    GridViewTest()
    {
        grid.SetColCount(4);
        AGridWnd::ColumnStyle type;
        type.readOnly = true;
        type.staticText = true;
        grid.SetColumnStyle(QENConstraintGridView::kTypeColumn, type);
        grid.SetRowCount(3);
        // The type column is read-only, so the lock is lifted while "Length" is written into it.
        // The parent is attached last, which keeps these writes out of the record.
        grid.SetLockReadOnly(false);
        for (int row = 1; row <= 3; ++row) {
            grid.SetValueRange(row, 0, "RULE" + std::to_string(row));
            grid.SetValueRange(row, 2, "Length");
        }
        grid.SetLockReadOnly(true);
        grid.SetParent(&parent);
    }

    static void Clip(const char* text) { QGuiApplication::clipboard()->setText(QString::fromLatin1(text)); }

    QENConstraintGridView grid;
    RecordingParent parent;
};

TEST_F(GridViewTest, ATypedCellIsReportedByItsStoreAndAgainAtTheEndOfTheEdit)
{
    struct Case {
        int column;
        unsigned message;
    };
    for (const Case& c : {Case{1, kValues}, Case{3, kFormulas}, Case{4, kComments}}) {
        parent.posted.clear();
        EXPECT_TRUE(grid.EditCell(2, c.column, "12mil"));
        // The two equal entries are the store and the end of the edit, both with wParam 0 and row
        // 2.
        EXPECT_EQ(parent.posted, (std::vector<Posted>{{c.message, 0, {2}}, {c.message, 0, {2}}})) << c.column;
        EXPECT_EQ(grid.GetValueRowCol(2, c.column), "12mil");
    }
    // An edit that leaves the text as it was stores nothing and reports nothing.
    parent.posted.clear();
    grid.EditCell(2, 3, "12mil");
    EXPECT_TRUE(parent.posted.empty());
    // Neither does a cell of the type column, nor a header.
    EXPECT_FALSE(grid.EditCell(1, 2, "Area"));
    EXPECT_FALSE(grid.EditCell(0, 1, "Header"));
    EXPECT_TRUE(parent.posted.empty());
}

TEST_F(GridViewTest, APasteOverValuesAndFormulasPostsFormulasThenValuesForTheBatch)
{
    // The paste starts at column 1, so the three fields fall on columns 1, 2 and 3. The X meets
    // the read-only type column and is dropped, which the Length check below confirms.
    Clip("1mil\tX\ta+1\r\n2mil\tX\ta+2\r\n3mil\tX\ta+3\r\n");
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(grid.Paste());
    EXPECT_EQ(parent.posted, (std::vector<Posted>{{kFormulas, 1, {1, 2, 3}}, {kValues, 1, {1, 2, 3}}}));
    EXPECT_EQ(grid.GetValueRowCol(3, 3), "a+3");
    EXPECT_EQ(grid.GetValueRowCol(3, 2), "Length");

    // Values alone: wParam 0 tells the parent that no formulas came with them.
    parent.posted.clear();
    Clip("4mil\r\n");
    grid.SetCurrentCell(2, 1);
    grid.Paste();
    EXPECT_EQ(parent.posted, (std::vector<Posted>{{kValues, 0, {2}}}));
}

TEST_F(GridViewTest, APasteOverTheTypeColumnAlonePostsNothing)
{
    Clip("Area\r\nArea\r\n");
    grid.SetCurrentCell(1, 2);
    grid.Paste();
    EXPECT_TRUE(parent.posted.empty());
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "Length");
}

TEST_F(GridViewTest, ClearingWholeRowsAsksForTheirDeletionAndLeavesTheCells)
{
    grid.SetLockReadOnly(false);
    grid.SetValueRange(1, 3, "f1");
    grid.SetLockReadOnly(true);
    grid.SelectRows(1, 1, false);
    // The true adds row 3 to the selection that already holds row 1; row 2 stays out, so the list
    // reads {1, 3}.
    grid.SelectRows(3, 3, true);
    EXPECT_TRUE(grid.Clear(false));
    EXPECT_EQ(parent.posted, (std::vector<Posted>{{kDelete, 0, {1, 3}}}));
    EXPECT_EQ(grid.GetValueRowCol(1, 3), "f1");

    parent.posted.clear();
    grid.SelectTable();
    EXPECT_TRUE(grid.Cut());
    EXPECT_EQ(parent.posted, (std::vector<Posted>{{kDelete, 0, {1, 2, 3}}}));
}

TEST_F(GridViewTest, ClearingABlockOfCellsEmptiesThemAndPostsEachColumnsRows)
{
    grid.SetLockReadOnly(false);
    for (int row = 1; row <= 3; ++row)
        for (int column : {1, 3, 4})
            grid.SetValueRange(row, column, "t");
    grid.SetLockReadOnly(true);
    // The range reads top, left, bottom, right: rows 2 and 3, columns 1 to 4. It spans the data
    // columns but was not selected as rows, so the cells are emptied and no deletion is requested.
    grid.SelectRange({2, 1, 3, 4}, false);
    EXPECT_TRUE(grid.Clear(false));
    EXPECT_EQ(parent.posted,
              (std::vector<Posted>{{kComments, 1, {2, 3}}, {kFormulas, 1, {2, 3}}, {kValues, 1, {2, 3}}}));
    EXPECT_EQ(grid.GetValueRowCol(2, 1), "");
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "t");
    EXPECT_EQ(grid.GetValueRowCol(3, 2), "Length");

    // The current cell alone is a block too, not a row.
    parent.posted.clear();
    grid.ClearSelection();
    grid.SetCurrentCell(1, 4);
    grid.Clear(false);
    EXPECT_EQ(parent.posted, (std::vector<Posted>{{kComments, 1, {1}}}));
}

TEST_F(GridViewTest, WithoutAParentNothingIsPostedAndTheOperationsStillAnswer)
{
    grid.SetParent(nullptr);
    Clip("9mil\r\n");
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(grid.Paste());
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "9mil");
    grid.SelectRows(1, 2, false);
    EXPECT_TRUE(grid.Clear(false));
    grid.RightClickCell(1, 1);
    // The recorder is still alive but detached, so its empty lists show that the grid kept no
    // other route to it.
    EXPECT_TRUE(parent.posted.empty());
    EXPECT_TRUE(parent.clicks.empty());
}

TEST_F(GridViewTest, ARightClickNotifiesTheParentWithTheGridsId)
{
    grid.RightClickCell(2, 3);
    EXPECT_EQ(parent.clicks, (std::vector<int>{qen::kConstraintGridId}));
}

}  // namespace
