/*
 * Checks natural-order comparison, splitting at a delimiter and the module's base name.
 * CompareNatural answers -1, 0 or 1 and parts texts that CompareNaturalCore finds equal, so that
 * only the letter case can be ignored.
 */
#include "RTL/rt_StrUtils.h"

#include <gtest/gtest.h>

TEST(rt_StrUtils, CompareNaturalOrdersDigitRunsAsNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive;
        int expected;
    };
    // In "file2" and "file10" the equal start is followed by the numbers 2 and 10, so the first
    // sorts before; a plain comparison would put '1' before '2'.
    const Case cases[] = {
        {"file2", "file10", false, -1},
        {"file10", "file2", false, 1},
        {"file2", "file2", true, 0},
        {"File2", "file2", false, 0},
        {"File2", "file2", true, -1},   // 'F' before 'f'
        {"file2", "File2", true, 1},
        {"", "a", false, -1},
        {"a", "", false, 1},
        {"a 1", "a1", false, -1},      // equal in natural order; the blank sorts before '1'
        {"007", "7", false, -1},       // equal as numbers; '0' before '7'
        {"x9y", "x10y", false, -1},
        {"R9", "R10", true, -1},
        {"abc", "abd", false, -1},
        {"ab", "abc", false, -1},
        {"a10", "a9", true, 1},
        {"  b", "a", false, 1},        // leading blanks are skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareNatural(c.a, c.b, c.caseSensitive), c.expected) << c.a << " vs " << c.b;
}

TEST(rt_StrUtils, CompareNaturalCoreIgnoresBlanksAndLeadingZeros)
{
    EXPECT_EQ(CompareNaturalCore("a 1", "a1", false), 0);
    EXPECT_EQ(CompareNaturalCore("007", "7", false), 0);
    // The core answers a difference, here 0 - 3 for the lengths, so callers may rely on its sign
    // only.
    EXPECT_EQ(CompareNaturalCore("", "abc", false), -3);
}

TEST(rt_StrUtils, SplitAtDelimiterTakesTheHead)
{
    std::string text = "1031=1033";
    std::string head;
    SplitAtDelimiter(text, "=", head);
    EXPECT_EQ(head, "1031");
    EXPECT_EQ(text, "1033");

    // Without a delimiter the whole text becomes the head and the rest is empty.
    text = "abc";
    SplitAtDelimiter(text, "=", head);
    EXPECT_EQ(head, "abc");
    EXPECT_EQ(text, "");

    // Splits at the first delimiter only and removes its full length.
    text = "a::b::c";
    SplitAtDelimiter(text, "::", head);
    EXPECT_EQ(head, "a");
    EXPECT_EQ(text, "b::c");

    std::u16string wide = u"x|y";
    std::u16string wideHead;
    SplitAtDelimiterW(wide, u"|", wideHead);
    EXPECT_EQ(wideHead, u"x");
    EXPECT_EQ(wide, u"y");
}

TEST(rt_StrUtils, ModuleBaseNameIsTheProgramsFileName)
{
    // Holds only while the test program itself is named rtl_tests.
    EXPECT_EQ(GetModuleBaseName(), "rtl_tests");
}
