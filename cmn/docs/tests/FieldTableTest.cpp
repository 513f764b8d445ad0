#include "cmn/docs/FieldTable.h"

#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Empty;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Str;
using testsupport::MemoryStore;

// Every built-in field with its display name, in id order.
const std::vector<std::pair<int, const char*>> kBuiltIns = {
    {8001, "Drawing Number"}, {8002, "Date"},          {8003, "Revision"},       {8004, "Time"},
    {8005, "Title"},          {8006, "Author"},        {8007, "File Name"},      {8008, "Company"},
    {8010, "Layer Number"},   {8011, "Layer Count"},   {8012, "Drawn By"},       {8013, "Checked By"},
    {8014, "Approved By"},    {8015, "Sheet Size"},    {8016, "Scale"},          {8017, "Project"},
    {8018, "File Date"},      {8020, "Note"},          {8021, "Revision Note"},  {8022, "Design GUID"},
    {25081, "Layer Name"},    {25082, "Layer"},        {25151, "Variant Name"},  {25152, "Variant Description"},
};

class FieldTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltInFieldTable::Initialize();
        table.AddSet(0);
    }

    // A table read from the given records (followed by a marker record 99).
    bool ReadFrom(FieldTable& into, const Bytes& records)
    {
        testsupport::LoadBlock(store, Cat({records, Record(99, {})}));
        return into.Read(&store);
    }

    FieldTable table;
    MemoryStore store{4096, 32767};
};

TEST_F(FieldTableTest, AFirstSetHoldsEveryBuiltInIdEmptyAndNoUserField)
{
    ASSERT_EQ(table.GetSetCount(), 1);
    const FieldTable::IdValues& ids = table.GetIdValues(0);
    ASSERT_EQ(ids.size(), kBuiltIns.size());
    for (const auto& [id, name] : kBuiltIns) {
        ASSERT_EQ(ids.count(id), 1u) << name;
        EXPECT_TRUE(ids.at(id).IsEmpty());
    }
    EXPECT_TRUE(table.GetNameValues(0).empty());
}

TEST_F(FieldTableTest, ValuesGoByIdForBuiltInFieldsAndByNameForUserFields)
{
    table.SetFieldValue(8005, "Board", 0);
    table.AddUserField("Rev", "B", 0);
    EXPECT_EQ(table.GetFieldValue(8005, 0), "Board");
    EXPECT_EQ(table.GetFieldValueByName("title", 0), "Board");
    EXPECT_EQ(table.GetFieldValueByName("REV", 0), "B");

    table.SetUserFieldValue("rev", "C", 0);
    table.SetUserFieldValue("Title", "Panel", 0);
    EXPECT_EQ(table.GetFieldValueByName("Rev", 0), "C");
    EXPECT_EQ(table.GetFieldValue(8005, 0), "Panel");

    EXPECT_TRUE(table.IsFieldNameKnown("Title", 0));
    EXPECT_TRUE(table.IsFieldNameKnown("rEv", 0));
    EXPECT_FALSE(table.IsFieldNameKnown("Checker", 0));
}

TEST_F(FieldTableTest, NamesOfNoFieldStoreNothingAndReadEmpty)
{
    EXPECT_ASSERTS(1, table.SetUserFieldValue("Checker", "x", 0));
    EXPECT_TRUE(table.GetNameValues(0).empty());
    CString value = "unset";
    EXPECT_ASSERTS(1, value = table.GetFieldValueByName("Checker", 0));
    EXPECT_TRUE(value.IsEmpty());
}

// An id that is no built-in field's would enter one set alone, and its missing display
// name would come back from the file as a nameless user field: it is refused.
TEST_F(FieldTableTest, OnlyBuiltInIdsTakeValuesById)
{
    EXPECT_ASSERTS(1, table.SetFieldValue(8019, "x", 0));
    EXPECT_ASSERTS(1, table.SetFieldValue(8009, "x", 0));
    CString value;
    EXPECT_ASSERTS(1, value = table.GetFieldValue(8009, 0));
    EXPECT_EQ(table.GetIdValues(0).size(), kBuiltIns.size());
    EXPECT_ASSERTS(1, table.SetFieldValue(8005, "x", 1));
    EXPECT_ASSERTS(1, value = table.GetFieldValue(8005, -1));
}

TEST_F(FieldTableTest, AUserFieldEntersEverySetWithItsPlaceholderElsewhere)
{
    table.AddSet(1);
    table.AddSet(2);
    table.AddUserField("Rev", "B", 1);
    EXPECT_EQ(table.GetFieldValueByName("Rev", 0), "{Rev}");
    EXPECT_EQ(table.GetFieldValueByName("Rev", 1), "B");
    EXPECT_EQ(table.GetFieldValueByName("Rev", 2), "{Rev}");

    // A set that already holds the name keeps its value.
    table.AddUserField("REV", "other", 2);
    EXPECT_EQ(table.GetFieldValueByName("Rev", 2), "{Rev}");
    EXPECT_EQ(table.GetNameValues(2).size(), 1u);

    EXPECT_ASSERTS(1, table.AddUserField("", "x", 0));
    EXPECT_ASSERTS(1, table.AddUserField("Title", "x", 0));
    EXPECT_EQ(table.GetNameValues(0).size(), 1u);
}

TEST_F(FieldTableTest, ANewSetCopiesNamesAndIdsWithEmptyValues)
{
    table.SetFieldValue(8005, "Board", 0);
    table.AddUserField("Rev", "B", 0);
    table.AddSet(1);
    EXPECT_EQ(table.GetSetCount(), 2);
    EXPECT_EQ(table.GetNameValues(1).size(), 1u);
    EXPECT_TRUE(table.GetFieldValueByName("Rev", 1).IsEmpty());
    EXPECT_EQ(table.GetIdValues(1).size(), kBuiltIns.size());
    EXPECT_TRUE(table.GetFieldValue(8005, 1).IsEmpty());
    EXPECT_EQ(table.GetFieldValue(8005, 0), "Board");
    EXPECT_ASSERTS(1, table.AddSet(5));
}

TEST_F(FieldTableTest, WritesTheHeaderThenNamesThenIdsPerSet)
{
    table.SetFieldValue(8005, "Board", 0);
    table.AddUserField("Rev", "B", 0);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(table.Write(&store));
    store.Close();

    Bytes expected = Cat({Record(124, Cat({Long(1), Long(1), Long(24)})), Record(119, Cat({Str("Rev"), Str("B")})),
                          Empty(), Empty()});
    for (const auto& [id, name] : kBuiltIns) {
        const Bytes record = Record(120, Cat({Long(id), Str(name), Str(id == 8005 ? "Board" : "")}));
        expected.insert(expected.end(), record.begin(), record.end());
    }
    expected = Cat({expected, Empty(), Empty()});
    EXPECT_EQ(testsupport::WrittenRecords(store), expected);
}

TEST_F(FieldTableTest, ReadsEntriesByTheirNamesNotTheirStoredIds)
{
    const Bytes records = Cat({
        Record(124, Cat({Long(2), Long(1), Long(2)})),
        Record(119, Cat({Str("Rev"), Str("A")})), Empty(),
        Record(119, Cat({Str("rev"), Str("B")})), Empty(),
        Empty(),
        Record(120, Cat({Long(8005), Str("Title"), Str("Board")})),
        Record(120, Cat({Long(9999), Str("Author"), Str("Ann")})), Empty(),
        Record(120, Cat({Long(8005), Str("TITLE"), Str("Second")})),
        Record(120, Cat({Long(8006), Str("Author"), Str("Bob")})), Empty(),
        Empty(),
    });
    FieldTable loaded;
    ASSERT_TRUE(ReadFrom(loaded, records));
    ASSERT_EQ(loaded.GetSetCount(), 2);
    EXPECT_EQ(loaded.GetFieldValue(8005, 0), "Board");
    EXPECT_EQ(loaded.GetFieldValue(8006, 0), "Ann");
    EXPECT_EQ(loaded.GetFieldValueByName("Rev", 0), "A");
    EXPECT_EQ(loaded.GetFieldValue(8005, 1), "Second");
    EXPECT_EQ(loaded.GetFieldValue(8006, 1), "Bob");
    EXPECT_EQ(loaded.GetFieldValueByName("Rev", 1), "B");
    EXPECT_EQ(loaded.GetIdValues(1).size(), kBuiltIns.size());
    EXPECT_EQ(store.PeekRecordType(), 99);
}

TEST_F(FieldTableTest, UserFieldsAmongTheIdRecordsJoinEverySet)
{
    const Bytes records = Cat({
        Record(124, Cat({Long(2), Long(0), Long(1)})),
        Empty(), Empty(), Empty(),
        Record(120, Cat({Long(8019), Str("Sheet"), Str("1")})), Empty(),
        Record(120, Cat({Long(8019), Str("Sheet"), Str("2")})), Empty(),
        Empty(),
    });
    FieldTable loaded;
    ASSERT_TRUE(ReadFrom(loaded, records));
    EXPECT_EQ(loaded.GetFieldValueByName("Sheet", 0), "1");
    EXPECT_EQ(loaded.GetFieldValueByName("Sheet", 1), "2");
}

// A built-in field's value met among the user-defined values keeps the value read, in
// the set it was read for.
TEST_F(FieldTableTest, BuiltInNamesAmongTheNameRecordsKeepTheirValuesPerSet)
{
    const Bytes records = Cat({
        Record(124, Cat({Long(2), Long(1), Long(0)})),
        Record(119, Cat({Str("Title"), Str("T0")})), Empty(),
        Record(119, Cat({Str("Title"), Str("T1")})), Empty(),
        Empty(), Empty(), Empty(), Empty(),
    });
    FieldTable loaded;
    ASSERT_TRUE(ReadFrom(loaded, records));
    EXPECT_EQ(loaded.GetFieldValue(8005, 0), "T0");
    EXPECT_EQ(loaded.GetFieldValue(8005, 1), "T1");
    EXPECT_TRUE(loaded.GetNameValues(0).empty());
}

TEST_F(FieldTableTest, ReadsTheOlderSingleRecord)
{
    const Bytes records = Record(115, Cat({Long(1), Long(1), Str("Rev"), Str("C"), Long(1), Long(1), Long(8005),
                                           Str("Title"), Str("Old board")}));
    FieldTable loaded;
    ASSERT_TRUE(ReadFrom(loaded, records));
    ASSERT_EQ(loaded.GetSetCount(), 1);
    EXPECT_EQ(loaded.GetFieldValueByName("Rev", 0), "C");
    EXPECT_EQ(loaded.GetFieldValue(8005, 0), "Old board");
}

TEST_F(FieldTableTest, ADamagedFileFailsAndLeavesTheValuesAsTheyWere)
{
    table.SetFieldValue(8005, "Kept", 0);
    const Bytes kCases[] = {
        // Neither form.
        Record(50, Long(1)),
        // The name records of a set do not end with an empty record.
        Cat({Record(124, Cat({Long(1), Long(1), Long(0)})), Record(119, Cat({Str("Rev"), Str("A")})),
             Record(120, Long(0))}),
        // Cut short inside the id records.
        Cat({Record(124, Cat({Long(1), Long(0), Long(1)})), Empty(), Empty(),
             Record(120, Cat({Long(8005), Str("Title"), Str("Lost")}))}),
        // The older record runs out of fields.
        Record(115, Cat({Long(1), Long(2), Str("Rev"), Str("C")})),
    };
    for (const Bytes& records : kCases) {
        EXPECT_FALSE(ReadFrom(table, records));
        (void)testsupport::TakeAsserts();
        EXPECT_EQ(table.GetFieldValue(8005, 0), "Kept");
        EXPECT_EQ(table.GetSetCount(), 1);
    }
}

// Every record of the table may hold a later writer's fields behind its own: the header, a
// name record, an id record and each closing record read as without them.
TEST_F(FieldTableTest, RecordsLongerThanTheirFieldsReadAsWithoutThem)
{
    const Bytes later = Long(9);
    const auto records = [&later](int longer) {
        const auto more = [&](int index, const Bytes& fields) {
            return index == longer ? Cat({fields, later}) : fields;
        };
        return Cat({Record(124, more(0, Cat({Long(1), Long(1), Long(1)}))),
                    Record(119, more(1, Cat({Str("Rev"), Str("A")}))), Record(0, more(2, {})), Record(0, more(3, {})),
                    Record(120, more(4, Cat({Long(8005), Str("Title"), Str("Board")}))), Record(0, more(5, {})),
                    Record(0, more(6, {}))});
    };
    for (int longer = -1; longer <= 6; ++longer) {
        FieldTable loaded;
        bool read = false;
        EXPECT_ASSERTS(0, read = ReadFrom(loaded, records(longer)));
        ASSERT_TRUE(read) << "record " << longer << " longer";
        EXPECT_EQ(loaded.GetSetCount(), 1);
        EXPECT_EQ(loaded.GetFieldValueByName("Rev", 0), "A");
        EXPECT_EQ(loaded.GetFieldValue(8005, 0), "Board");
        EXPECT_EQ(store.PeekRecordType(), 99);
    }
}

// Records that do not agree with their header and fields without a usable name are refused
// as damage, with no failed check.
TEST_F(FieldTableTest, RecordsThatDisagreeWithTheirCountsOrNamesAreRefused)
{
    table.SetFieldValue(8005, "Kept", 0);
    const Bytes kCases[] = {
        // A set holds fewer name records than the header says.
        Cat({Record(124, Cat({Long(1), Long(2), Long(0)})), Record(119, Cat({Str("Rev"), Str("A")})), Empty(),
             Empty(), Empty(), Empty()}),
        // A set holds more id records than the header says.
        Cat({Record(124, Cat({Long(1), Long(0), Long(0)})), Empty(), Empty(),
             Record(120, Cat({Long(8005), Str("Title"), Str("T")})), Empty(), Empty()}),
        // Built-in values among the name records that do not divide among the sets.
        Cat({Record(124, Cat({Long(2), Long(1), Long(0)})), Record(119, Cat({Str("Title"), Str("T0")})), Empty(),
             Record(119, Cat({Str("Rev"), Str("B")})), Empty(), Empty(), Empty(), Empty(), Empty()}),
        // A user-defined field without a name, in either form.
        Cat({Record(124, Cat({Long(1), Long(1), Long(0)})), Record(119, Cat({Str(""), Str("A")})), Empty(),
             Empty(), Empty(), Empty()}),
        Record(115, Cat({Long(1), Long(1), Str(""), Str("C"), Long(1), Long(0)})),
        // The older form's by-name values under a built-in field's name.
        Record(115, Cat({Long(1), Long(1), Str("Title"), Str("C"), Long(1), Long(0)})),
        // Sets that name different user-defined fields, in either form.
        Cat({Record(124, Cat({Long(2), Long(1), Long(0)})), Record(119, Cat({Str("Rev"), Str("A")})), Empty(),
             Record(119, Cat({Str("Sheet"), Str("B")})), Empty(), Empty(), Empty(), Empty(), Empty()}),
        Record(115, Cat({Long(2), Long(1), Str("Rev"), Str("A"), Long(1), Str("Sheet"), Str("B"), Long(2), Long(0),
                         Long(0)})),
        // The older form with more by-id sets than by-name sets.
        Record(115, Cat({Long(0), Long(1), Long(1), Long(8005), Str("Sheet"), Str("1")})),
    };
    for (const Bytes& records : kCases) {
        EXPECT_FALSE(ReadFrom(table, records));
        EXPECT_EQ(table.GetFieldValue(8005, 0), "Kept");
        EXPECT_EQ(table.GetSetCount(), 1);
    }
}

}  // namespace
