/*
 * Checks how built-in field names, ids and placeholder texts map to each other. The table is
 * static state shared by the tests, so the fixture fills it before each one, and the test that
 * empties it fills it again.
 */
#include "cmn/docs/BuiltInFieldTable.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

class BuiltInFieldTableTest : public ::testing::Test {
protected:
    void SetUp() override { BuiltInFieldTable::Initialize(); }
};

TEST_F(BuiltInFieldTableTest, NamesGiveTheirIdsIgnoringCase)
{
    struct Case {
        const char* name;
        int id;
        bool computed;
    };
    // 8019 is the answer for a name the table does not hold, such as Rev or the empty name. The
    // trailing blank in the last case shows that names are not trimmed before the lookup.
    const Case kCases[] = {
        {"Title", 8005, false},          {"TITLE", 8005, false},       {"company", 8008, false},
        {"Date", 8002, true},            {"Time", 8004, true},         {"File Name", 8007, true},
        {"Layer Number", 8010, true},    {"Layer Count", 8011, true},  {"Note", 8020, true},
        {"Revision Note", 8021, true},   {"Design GUID", 8022, true},  {"Layer Name", 25081, true},
        {"Variant Name", 25151, false},  {"Variant Description", 25152, false},
        {"Rev", 8019, false},            {"", 8019, false},            {"Title ", 8019, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(BuiltInFieldTable::GetFieldId(c.name), c.id) << c.name;
        EXPECT_EQ(BuiltInFieldTable::IsComputedField(c.name), c.computed) << c.name;
    }
}

TEST_F(BuiltInFieldTableTest, EveryBuiltInIdHasADistinctDisplayNameThatMapsBack)
{
    const auto ids = BuiltInFieldTable::GetIds();
    EXPECT_EQ(ids.size(), 24u);
    for (const int id : ids) {
        const CString name = BuiltInFieldTable::GetDisplayName(id);
        EXPECT_FALSE(name.IsEmpty()) << id;
        // Fields find their id by this name in a 22-byte buffer when read.
        EXPECT_LE(name.GetLength(), 21) << id;
        // If two ids shared a display name, both would look up to one id and the other would fail
        // here, which is what proves the names distinct.
        EXPECT_EQ(BuiltInFieldTable::GetFieldId(name.GetString()), id) << name;
    }
    EXPECT_FALSE(BuiltInFieldTable::IsBuiltInId(8009));
    // GetFieldId returns 8019 for unknown names, yet it does not count as a built-in id.
    EXPECT_FALSE(BuiltInFieldTable::IsBuiltInId(8019));
    EXPECT_TRUE(BuiltInFieldTable::IsBuiltInId(25152));
}

TEST_F(BuiltInFieldTableTest, AnEmptyTableKnowsNoName)
{
    BuiltInFieldTable::Reset();
    EXPECT_EQ(BuiltInFieldTable::GetFieldId("Title"), 8019);
    EXPECT_FALSE(BuiltInFieldTable::IsComputedField("Date"));
    BuiltInFieldTable::Initialize();
    EXPECT_EQ(BuiltInFieldTable::GetFieldId("Title"), 8005);
}

TEST_F(BuiltInFieldTableTest, PlaceholdersShowTheNameAndForNotesTheNumber)
{
    EXPECT_EQ(BuiltInFieldTable::FormatPlaceholder(8019, "Rev", 0), "{Rev}");
    EXPECT_EQ(BuiltInFieldTable::FormatPlaceholder(8005, "Title", 0), "{Title}");
    // Only the two note ids put the number after the name.
    EXPECT_EQ(BuiltInFieldTable::FormatPlaceholder(8020, "Note", 3), "{Note 3}");
    EXPECT_EQ(BuiltInFieldTable::FormatPlaceholder(8021, "Revision Note", 12), "{Revision Note 12}");
}

}  // namespace
