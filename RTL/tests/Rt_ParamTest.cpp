/*
 * Checks how texts of name=value pairs, separated by |, are parsed, searched and cached.
 */
#include "RTL/Rt_Param.h"

#include <gtest/gtest.h>

// `value` holds "True" before the first miss, so the empty string afterwards shows that a miss
// clears it. An empty and a null text are plain misses.
TEST(Rt_Param, GetParameterValueFindsNamesWithoutCase)
{
    std::string value = "stale";
    EXPECT_TRUE(GetParameterValue("Zoom=True|Select=False", "zoom", &value));
    EXPECT_EQ(value, "True");
    EXPECT_FALSE(GetParameterValue("Zoom=True|Select=False", "Mask", &value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(GetParameterValue("", "Zoom", &value));
    EXPECT_FALSE(GetParameterValue(nullptr, "Zoom", &value));
}

// Each pair is cut at its first equals sign, so "A=1=2" gives "1=2". B has no sign and " =x" no
// name, so both are dropped; D keeps its empty value.
TEST(Rt_Param, ParseKeepsFurtherEqualsInTheValueAndSkipsBadPairs)
{
    TParameterList list;
    ParseParameters(list, "A=1=2|B| =x|  C \t= spaced value |D=");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Name, "A");
    EXPECT_EQ(list[0]->Value, "1=2");
    EXPECT_EQ(list[1]->Name, "C");
    EXPECT_EQ(list[1]->Value, "spaced value");
    EXPECT_EQ(list[2]->Name, "D");
    EXPECT_EQ(list[2]->Value, "");
}

TEST(Rt_Param, FirstParameterOfANameWins)
{
    TParameterList list;
    ParseParameters(list, "Kind=1|KIND=2");
    ASSERT_NE(FindParameter(list, "kind"), nullptr);
    EXPECT_EQ(FindParameter(list, "kind")->Value, "1");
    EXPECT_EQ(FindParameter(list, "Kin"), nullptr);
}

// 0xC9 and 0xE9 are one letter in two cases in Latin-1 and still differ, as only ASCII letters are
// folded.
TEST(Rt_Param, SameParameterNameCutsControlCharactersOnly)
{
    EXPECT_TRUE(SameParameterName("\tName\n", "NAME"));
    EXPECT_FALSE(SameParameterName(" Name", "Name"));  // blanks are part of the name here
    EXPECT_TRUE(SameParameterName("\t\t", "\t"));
    EXPECT_FALSE(SameParameterName("\xC9", "\xE9"));
}

TEST(Rt_Param, TheCacheParsesEachNewTextOnce)
{
    std::string value;
    // The counter covers the whole process, so only its growth is compared. Two questions to one
    // text cost one parse, a different text costs another, and after FreeParameterCache even the
    // last text is parsed again.
    const int before = ParameterCacheParseCount();
    EXPECT_TRUE(GetParameterValue("P=1|Q=2", "P", &value));
    EXPECT_TRUE(GetParameterValue("P=1|Q=2", "Q", &value));
    EXPECT_EQ(value, "2");
    EXPECT_EQ(ParameterCacheParseCount(), before + 1);
    EXPECT_TRUE(GetParameterValue("P=3", "P", &value));
    EXPECT_EQ(value, "3");
    EXPECT_FALSE(GetParameterValue("P=3", "Q", &value));
    EXPECT_EQ(ParameterCacheParseCount(), before + 2);
    FreeParameterCache();
    EXPECT_TRUE(GetParameterValue("P=3", "P", &value));
    EXPECT_EQ(ParameterCacheParseCount(), before + 3);
}
