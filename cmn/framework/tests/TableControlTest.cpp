/*
 * Talks to the table widget as a dialog would, by numbered messages with integer parameters, and
 * checks the replies, the cells and the notifications. Records travel as raw byte blocks whose
 * address is passed in the last parameter, both for rows handed in and for buffers to be filled.
 * Each test gets a new, empty table whose callback appends its codes to a vector, so the order and
 * the number of notifications can be compared.
 */
#include "cmn/framework/TableControl.h"
#include "cmn/framework/TableControlWidget.h"
#include "platform/CodePage.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace table = framework::table;

// The row record laid out by hand: the name in bytes 0-99, the value from byte 100.
using Record = std::array<char, 2104>;

// The record starts zeroed, so a shorter text is followed by a terminator. A name of 100
// characters or more fills its field and leaves none; 99 is the longest that ends inside it.
Record Make(const std::string& name, const std::string& value)
{
    Record record{};
    std::memcpy(record.data(), name.data(), std::min<std::size_t>(name.size(), 100));
    std::memcpy(record.data() + 100, value.data(), std::min<std::size_t>(value.size(), 2000));
    return record;
}

// Only the address is passed, so the record must live until SendMessage returns; a temporary from
// Make does, as it lasts to the end of the full expression.
win::LPARAM Param(const Record& record) { return reinterpret_cast<win::LPARAM>(record.data()); }

class TableControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        table_ = std::make_unique<framework::TableWidget>(nullptr, [this](int code) { codes.push_back(code); });
    }

    std::string CurrentName()
    {
        // Reads the name up to its first zero byte; a reply of 0 means there is no current row.
        Record out{};
        if (widget().SendMessage(table::kGetCurrentRecord, 0, Param(out)) == 0)
            return "<none>";
        return out.data();
    }

    // Declared before the table and so destroyed after it: the callback never writes to a dead
    // vector.
    std::vector<int> codes;
    std::unique_ptr<framework::TableWidget> table_;
    framework::TableWidget& widget() { return *table_; }
};

TEST_F(TableControlTest, RowsKeepACurrentRowThroughAppendsAndDeletes)
{
    // 100 bytes of name and 2000 of value; the test's own Record is four bytes longer.
    EXPECT_EQ(widget().SendMessage(table::kGetRecordSize, 0, 0), 2100);
    EXPECT_EQ(table::PositionRow(widget().SendMessage(table::kGetCurrent, 0, 0)), -1);
    EXPECT_EQ(CurrentName(), "<none>");
    for (const char* name : {"A", "B", "C"})
        widget().SendMessage(table::kAppendRow, 0, Param(Make(name, "v")));
    EXPECT_EQ(widget().SendMessage(table::kGetRowCount, 0, 0), 3);
    EXPECT_EQ(CurrentName(), "A");

    widget().setCurrentItem(widget().topLevelItem(1));  // the user's choice notifies
    EXPECT_EQ(codes, std::vector<int>{table::kCurrentChanged});
    // B at row 1 is current and goes, so C moves up to row 1. Deleting row 1 again removes the
    // last row, and the current one falls back to A at row 0.
    EXPECT_EQ(widget().SendMessage(table::kDeleteRow, 1, 0), 1);
    EXPECT_EQ(CurrentName(), "C");  // the next row takes the deleted one's place
    EXPECT_EQ(widget().SendMessage(table::kDeleteRow, 1, 0), 1);
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(widget().SendMessage(table::kDeleteRow, 5, 0), 0);
    // Changes by message send nothing.
    EXPECT_EQ(codes.size(), 1u);
}

TEST_F(TableControlTest, RecordsAreReplacedAndOverlongFieldsEndInTheirRoom)
{
    Record overlong{};
    // No byte is zero, so the table itself must end the fields: 99 characters and a terminator in
    // 100 bytes, 1999 and a terminator in 2000.
    overlong.fill('x');
    widget().SendMessage(table::kAppendRow, 0, Param(overlong));
    Record out{};
    ASSERT_EQ(widget().SendMessage(table::kGetCurrentRecord, 0, Param(out)), 1);
    EXPECT_EQ(std::strlen(out.data()), 99u);
    EXPECT_EQ(std::strlen(out.data() + 100), 1999u);

    // A name of 99 characters, the longest a host gives, is kept and shown whole.
    const std::string longest = std::string(98, 'N') + "2";
    // The differing last character shows that the end of the name was kept.
    EXPECT_EQ(widget().SendMessage(table::kSetRecord, 0, Param(Make(longest, "v"))), 1);
    EXPECT_EQ(CurrentName(), longest);
    EXPECT_EQ(platform::FromQString(widget().topLevelItem(0)->text(0)), longest);

    EXPECT_EQ(widget().SendMessage(table::kSetRecord, 0, Param(Make("Name", "Value"))), 1);
    EXPECT_EQ(platform::FromQString(widget().topLevelItem(0)->text(1)), "Value");
    // The table holds one row, so row 1 cannot be replaced and the reply is 0.
    EXPECT_EQ(widget().SendMessage(table::kSetRecord, 1, Param(Make("N", "V"))), 0);
}

TEST_F(TableControlTest, KeysClicksAndWidthsReachTheDialog)
{
    widget().SendMessage(table::kAppendRow, 0, Param(Make("A", "1")));
    // The column goes in the first parameter and the width in the second. Setting it adds no code,
    // as the list compared below shows.
    widget().SendMessage(table::kSetColumnWidth, 1, 123);
    EXPECT_EQ(widget().SendMessage(table::kGetColumnWidth, 1, 0), 123);
    widget().PressKey(Qt::Key_Delete);
    widget().PressKey(Qt::Key_Insert);
    widget().ClickCell(0, 1);
    EXPECT_EQ(codes, (std::vector<int>{table::kDeleteKey, table::kInsertKey, table::kCellClicked}));
    // ClickCell takes the row first, MakePosition the column first, so a click on (0, 1) reads
    // back as (1, 0).
    EXPECT_EQ(widget().SendMessage(table::kGetSelected, 0, 0), table::MakePosition(1, 0));
    // Row 4 does not exist, so the click clears the selection and the row reads as -1.
    widget().ClickCell(4, 0);
    EXPECT_EQ(table::PositionRow(widget().SendMessage(table::kGetSelected, 0, 0)), -1);
    EXPECT_EQ(widget().SendMessage(table::kSetSelected, 0, table::MakePosition(0, 0)), 1);
    EXPECT_EQ(widget().SendMessage(table::kGetSelected, 0, 0), table::MakePosition(0, 0));
}

}  // namespace
