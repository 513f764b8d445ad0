#include "cmn/docs/DrawTable.h"

#include "cmn/docs/tests/DocObjectsFixture.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A kind of table whose rows a test gives it.
class PartsTable : public DrawTable {
public:
    PartsTable() : DrawTable("Parts") {}
    DrawObj* Clone() override
    {
        auto* copy = new PartsTable;
        CopyTo(copy);
        copy->rows = rows;
        return copy;
    }
    void Regenerate() override
    {
        ++regenerated;
        InsertColumn("Ref", -1, true);
        InsertColumn("Value", -1, true);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SetCell(0, static_cast<int>(r), rows[r].first.c_str());
            SetCell(1, static_cast<int>(r), rows[r].second.c_str());
        }
        Rebuild();
    }

    std::vector<std::pair<std::string, std::string>> rows;
    int regenerated = 0;
};

class DrawTableTest : public docstest::Fixture {
protected:
    static std::vector<std::string> Texts(const DrawCollection& c)
    {
        std::vector<std::string> out;
        for (const DrawObj* m : c.GetMembers()) {
            if (m->kind == VaskoObj::kVaskoText)
                out.emplace_back(static_cast<const VaskoText*>(m)->TextData());
        }
        return out;
    }
    static std::vector<const Line*> Lines(const DrawCollection& c)
    {
        std::vector<const Line*> out;
        for (const DrawObj* m : c.GetMembers()) {
            if (m->kind == VaskoObj::kLine)
                out.push_back(static_cast<const Line*>(m));
        }
        return out;
    }
    // The width of a text of the table's style, as the table measures it.
    static int TextWidth(const char* text)
    {
        VaskoText t;
        t.SetJustification(VaskoText::kTopCentre, true);
        t.SetText(text);
        t.ComputeBoundingBox();
        return t.box.x2 - t.box.x1;
    }
};

TEST_F(DrawTableTest, ATableWithoutRowsShowsItsPlaceholderAndLosesItsColumns)
{
    PartsTable table;
    table.InsertColumn("Ref", -1, true);
    table.InsertColumn("Value", -1, true);
    ASSERT_TRUE(table.Rebuild());
    EXPECT_EQ(Texts(table), std::vector<std::string>{"{Parts}"});
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.box.x1, 0);
    EXPECT_EQ(table.box.y1, 0);

    table.name = "BOM";
    table.Rebuild();
    EXPECT_EQ(Texts(table), std::vector<std::string>{"{BOM}"});
}

TEST_F(DrawTableTest, CellsAndGridLines)
{
    PartsTable table;
    table.rows = {{"R1", "10k"}, {"C1", "1u\r\nX7R"}};
    table.Regenerate();
    // Title (empty), header, cells: the CR LF pair leaves an empty line between its lines.
    EXPECT_EQ(Texts(table), (std::vector<std::string>{"", "Ref", "R1", "C1", "Value", "10k", "1u", "", "X7R"}));
    // No title: header top, three row lines, left border, one separator, right border.
    const auto lines = Lines(table);
    ASSERT_EQ(lines.size(), 7u);
    const int a = lines.back()->GetOneEndPoint().x;
    EXPECT_EQ(lines[0]->GetOneEndPoint().x, 0);
    EXPECT_EQ(lines[0]->GetOtherEndPoint().x, a);
    EXPECT_EQ(lines[3]->GetOneEndPoint().y, 0);  // the last row line is the bottom border
    EXPECT_EQ(table.modified, 0);

    PartsTable bare;
    bare.drawGrid = 0;
    bare.rows = table.rows;
    bare.Regenerate();
    EXPECT_TRUE(Lines(bare).empty());
    EXPECT_LT(bare.box.x2 - bare.box.x1, table.box.x2 - table.box.x1);
}

TEST_F(DrawTableTest, ATitleWiderThanTheColumnsWidensTheTable)
{
    PartsTable table;
    table.margin = 10;
    table.name = "A title far wider than both columns";
    table.rows = {{"R1", "1"}};
    table.Regenerate();
    const auto lines = Lines(table);
    ASSERT_FALSE(lines.empty());
    const int a = lines.back()->GetOneEndPoint().x;  // the right border
    EXPECT_EQ(a, table.margin + TextWidth(table.name.GetString()));
    // The columns keep their widths: the separator sits after the first column.
    const Line* separator = lines[lines.size() - 2];
    EXPECT_EQ(separator->GetOneEndPoint().x, table.margin + std::max(TextWidth("Ref"), TextWidth("R1")) + table.margin);
}

TEST_F(DrawTableTest, RotatedAndMirroredTablesAreBuiltUnrotatedThenTurned)
{
    PartsTable table;
    table.rows = {{"R1", "1"}};
    table.Regenerate();
    const GenRect flat = table.box;
    table.rotation = 900;
    table.Rebuild();
    EXPECT_EQ(table.rotation, 900);
    EXPECT_EQ(table.box.x2 - table.box.x1, flat.y2 - flat.y1);
    EXPECT_EQ(table.box.y2 - table.box.y1, flat.x2 - flat.x1);

    struct Case {
        int before;
        int after;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{3, 1}}) {
        PartsTable mirrored;
        mirrored.rows = {{"R1", "1"}};
        mirrored.displayFlags = static_cast<std::uint8_t>(mirrored.displayFlags | (c.before << DrawObj::kMirroredShift));
        mirrored.Regenerate();
        EXPECT_EQ(mirrored.GetMirrored(), c.after) << c.before;
    }
}

TEST_F(DrawTableTest, ColumnAndCellAccess)
{
    PartsTable table;
    for (const char* label : {"A", "B", "C"})
        table.InsertColumn(label, -1, true);
    EXPECT_EQ(table.InsertColumn("X", 5, false), -1);
    EXPECT_EQ(table.GetColumnCount(), 3);
    EXPECT_EQ(table.InsertColumn("X", 1, false), 1);
    EXPECT_EQ(table.FindColumn("X"), 1);
    EXPECT_EQ(table.FindColumn("B"), -1);
    EXPECT_EQ(table.InsertColumn("Y", 0, true), 0);
    EXPECT_EQ(table.GetColumnCount(), 4);

    EXPECT_FALSE(table.SetCell(9, 0, "x"));
    EXPECT_TRUE(table.SetCell(1, 4, "late"));
    EXPECT_EQ(table.GetRowCount(), 5);
    CString cell;
    EXPECT_TRUE(table.GetCell(1, 0, &cell));
    EXPECT_EQ(cell, "");
    EXPECT_FALSE(table.GetCell(2, 0, &cell));  // never set
    EXPECT_FALSE(table.RemoveColumn(4));
}

TEST_F(DrawTableTest, RecordsSplitLongCellsAndReadThemBackWhole)
{
    PartsTable table;
    table.name = "Parts list";
    table.margin = 12700;
    table.tableKind = 3;
    table.drawGrid = 0;
    // 100 lines of 100 characters: longer than a block, each line a text of its own.
    std::string longCell;
    for (int i = 0; i < 100; ++i)
        longCell += std::string(100, static_cast<char>('a' + i % 26)) + "\n";
    table.rows = {{"R1", longCell}, {"R2", "2"}};
    table.Regenerate();
    table.SetColumnAttributes(0, 4, 17);

    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(table.Write(&store));
    Rewind();
    // The long cell goes into a type-122 record and two type-101 continuations, each a
    // piece that fits a 4096-byte block.
    std::vector<int> types;
    while (store.ReadRecord(FileObj::kAnyRecord))
        types.push_back(store.recordType);
    int cells = 0;
    int continuations = 0;
    for (int t : types) {
        cells += t == DrawTable::kCellRecord;
        continuations += t == DrawTable::kContinuationRecord;
    }
    EXPECT_EQ(cells, 4);
    EXPECT_EQ(continuations, 2);

    Rewind();
    ASSERT_TRUE(store.ReadRecord(DrawTable::kRecordType));
    PartsTable back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.name, "Parts list");
    EXPECT_EQ(back.margin, 12700);
    EXPECT_EQ(back.tableKind, 3);
    EXPECT_EQ(back.drawGrid, 0);
    EXPECT_EQ(back.GetRowCount(), 2);
    ASSERT_EQ(back.GetColumnCount(), 2);
    EXPECT_EQ(back.GetColumn(0).minChars, 4);
    EXPECT_EQ(back.GetColumn(0).tag, 17);
    CString cell;
    ASSERT_TRUE(back.GetCell(1, 0, &cell));
    EXPECT_EQ(std::string(cell.GetString()), longCell);
    EXPECT_EQ(back.GetMembers().size(), table.GetMembers().size());
}

TEST_F(DrawTableTest, ARecordWithoutTheGridFlagReadsWithGridLines)
{
    PartsTable table;
    table.drawGrid = 0;
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(table.Write(&store));
    store.Close();
    // Drop the trailing int16 of the first record (type 99) and shift the rest down.
    auto& block = store.blocks.at(0);
    const int length = block[1] | (block[2] << 8);
    block.erase(block.begin() + 3 + length - 2, block.begin() + 3 + length);
    block[1] = static_cast<std::uint8_t>(length - 2);
    block.push_back(0);
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(DrawTable::kRecordType));
    PartsTable back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.drawGrid, 1);
}

// Column and cell records that disagree with their counts are damage: the table is refused
// with no failed check. Records that hold more than their fields hold a later writer's:
// the table reads as without them. A stored row count the cells do not reach (the column
// holding the last row was removed) is no damage.
TEST_F(DrawTableTest, ColumnsThatDisagreeWithTheirRecordsAreRefused)
{
    using namespace testsupport::records;
    // The collection's own records, as an empty table writes them between its head record
    // and its end record.
    PartsTable empty;
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(empty.Write(&store));
    store.Close();
    const Bytes& block = store.blocks.at(0);
    std::vector<Bytes> written;
    for (std::size_t at = 0; at + 3 <= block.size() && block[at] != FileObj::kEndOfBlock;) {
        const std::size_t length = block[at + 1] | (block[at + 2] << 8);
        written.emplace_back(block.begin() + static_cast<std::ptrdiff_t>(at),
                             block.begin() + static_cast<std::ptrdiff_t>(at + 3 + length));
        at += 3 + length;
    }
    ASSERT_GE(written.size(), 3u);
    Bytes collection;
    for (std::size_t i = 1; i + 1 < written.size(); ++i)
        collection = Cat({collection, written[i]});
    const auto table = [&collection](int rows, const Bytes& columns) {
        return Cat({Record(DrawTable::kRecordType, Cat({Str("T"), Long(25400), Long(0), Short(0), Long(rows), Long(1),
                                                        Str(""), Long(0), Short(1)})),
                    collection, columns, Empty()});
    };
    const Bytes column = Record(DrawTable::kColumnRecord, Cat({Str("A"), Long(0), Long(-1), Long(1)}));
    const Bytes cell = Record(DrawTable::kCellRecord, Str("x"));
    const Bytes kDamaged[] = {
        // Fewer cells than the column announces.
        table(2, Cat({Record(DrawTable::kColumnRecord, Cat({Str("A"), Long(0), Long(-1), Long(2)})), cell, Empty()})),
    };
    for (const Bytes& bytes : kDamaged) {
        testsupport::LoadBlock(store, bytes);
        ASSERT_TRUE(store.ReadRecord(DrawTable::kRecordType));
        PartsTable back;
        EXPECT_FALSE(back.Read(&store));
    }
    const Bytes kLonger[] = {
        // A column record holding more than its fields.
        table(1, Cat({Record(DrawTable::kColumnRecord, Cat({Str("A"), Long(0), Long(-1), Long(1), Long(9)})), cell,
                      Empty()})),
        // A cell record holding more than its text.
        table(1, Cat({column, Record(DrawTable::kCellRecord, Cat({Str("x"), Long(9)})), Empty()})),
        // The older single column record with bytes after its cells.
        table(1, Record(DrawTable::kOldColumnRecord, Cat({Str("A"), Long(0), Long(-1), Long(1), Str("x"), Long(9)}))),
    };
    for (const Bytes& bytes : kLonger) {
        testsupport::LoadBlock(store, bytes);
        ASSERT_TRUE(store.ReadRecord(DrawTable::kRecordType));
        PartsTable back;
        EXPECT_ASSERTS(0, ASSERT_TRUE(back.Read(&store)));
        EXPECT_EQ(back.GetRowCount(), 1);
        CString text;
        ASSERT_TRUE(back.GetCell(0, 0, &text));
        EXPECT_EQ(std::string(text.GetString()), "x");
    }

    testsupport::LoadBlock(store, table(3, Cat({column, cell, Empty()})));
    ASSERT_TRUE(store.ReadRecord(DrawTable::kRecordType));
    PartsTable back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.GetRowCount(), 1);
    CString text;
    ASSERT_TRUE(back.GetCell(0, 0, &text));
    EXPECT_EQ(std::string(text.GetString()), "x");
}

TEST_F(DrawTableTest, PropertiesOfSeveralTablesAndApplyingThem)
{
    PartsTable a;
    PartsTable b;
    a.name = "A";
    b.name = "B";
    b.margin = 1;
    b.rows = {{"R1", "1"}};
    a.ApplyProperties(&b);
    EXPECT_EQ(a.name, "B");
    EXPECT_EQ(a.margin, 1);
    EXPECT_EQ(a.regenerated, 1);

    PartsTable pattern;
    pattern.name = AString(DrawTable::kVariesTextId).GetString();
    pattern.margin = -1;
    pattern.textStyleId = -1;
    a.ApplyProperties(&pattern);
    EXPECT_EQ(a.name, "B");
    EXPECT_EQ(a.margin, 1);
    EXPECT_EQ(a.textStyleId, 0);

    EXPECT_ASSERTS(1, EXPECT_EQ(static_cast<DrawTable&>(a).DrawTable::Clone(), nullptr));
}

}  // namespace
