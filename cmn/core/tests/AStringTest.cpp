/*
 * Pins down how the suite's string compares, hashes, matches wildcards and wraps, mostly through
 * tables of inputs and expected results. Two process-wide switches, for case and for natural
 * order, change many of these results, so the tests share a fixture that puts both back after each
 * test. The last test shows hashing and equality working together as a map's key.
 */
#include "cmn/core/AString.h"

#include "gen/tmap.h"
#include "platform/CodePage.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Saves and restores the two process-wide comparison switches.
class AStringTest : public testing::Test {
protected:
    void TearDown() override
    {
        AString::CaseSensitive = m_case;
        AString::NaturalOrder = m_natural;
    }
    // Both arguments are plain bools, so mind their order: Set(true, false) means natural order
    // without regard to case.
    static void Set(bool natural, bool caseSensitive)
    {
        AString::NaturalOrder = natural;
        AString::CaseSensitive = caseSensitive;
    }
    // Answers the sign of the comparison and checks on the way that the four ordering operators
    // agree with each other. Equality is left out because it does not follow natural order.
    static int Order(const AString& a, const char* b)
    {
        if (a < b) {
            EXPECT_TRUE(a <= b && !(a > b) && !(a >= b));
            return -1;
        }
        if (a > b) {
            EXPECT_TRUE(a >= b && !(a <= b));
            return 1;
        }
        EXPECT_TRUE(a <= b && a >= b);
        return 0;
    }

private:
    // Read when the fixture is constructed, before the test body can call Set.
    bool m_case = AString::CaseSensitive;
    bool m_natural = AString::NaturalOrder;
};

// Holds in whatever order the tests run, because the fixture restores the switches after each test
// that turns them.
TEST_F(AStringTest, SwitchesStartCaseSensitiveWithPlainOrder)
{
    EXPECT_TRUE(AString::CaseSensitive);
    EXPECT_FALSE(AString::NaturalOrder);
}

TEST_F(AStringTest, OrderUnderAllFourSwitchSettings)
{
    // Expected sign with: plain no-case (stricmp), plain (strcmp), natural no-case, natural.
    struct Case {
        const char* a;
        const char* b;
        int plainNoCase, plain, naturalNoCase, natural;
    };
    // "R9" sorts after "R10" byte by byte but before it as a number. Natural order ignores leading
    // zeros ("a01" ties with "a1"), yet "1.10" stays before "1.2", as decimal fractions would. In
    // "1_" against "1a" the underscore (0x5F) lies between 'A' (0x41) and 'a' (0x61), so the
    // direction of case folding decides.
    const Case kCases[] = {
        {"R9", "R10", 1, 1, -1, -1},
        {"U1", "U1A", -1, -1, -1, -1},
        {"a01", "a1", -1, -1, 0, 0},
        {"1.10", "1.2", -1, -1, -1, -1},
        {"1.2.3", "1.10", 1, 1, 1, 1},
        {"x", "1", 1, 1, 1, 1},
        {"", "", 0, 0, 0, 0},
        {"Net10", "net2", -1, -1, 1, -1},
        {"net2", "NET10", 1, 1, -1, 1},
        {"r10", "R9", -1, 1, 1, 1},
        // A text ending at a run boundary sorts after the other when its next byte is 0x80 or above.
        {"1", "1\xE9", -1, -1, 1, 1},
        {"1", "1x", -1, -1, -1, -1},
        // The no-case natural order folds to upper case, stricmp to lower case.
        {"1_", "1a", -1, -1, 1, -1},
    };
    for (const Case& c : kCases) {
        const AString a(c.a);
        Set(false, false);
        EXPECT_EQ(Order(a, c.b), c.plainNoCase) << c.a << " vs " << c.b;
        Set(false, true);
        EXPECT_EQ(Order(a, c.b), c.plain) << c.a << " vs " << c.b;
        Set(true, false);
        EXPECT_EQ(Order(a, c.b), c.naturalNoCase) << c.a << " vs " << c.b;
        Set(true, true);
        EXPECT_EQ(Order(a, c.b), c.natural) << c.a << " vs " << c.b;
        // Both switches are on here, yet NaturalLess must follow the no-case column: "net2" is
        // less than "NET10" for it, while operator< has just said the opposite.
        EXPECT_EQ(Sign(a.NaturalLess(AString(c.b)) ? -1 : 0), c.naturalNoCase < 0 ? -1 : 0) << c.a;
    }
}

TEST_F(AStringTest, EqualityFollowsOnlyTheCaseSwitch)
{
    const AString net("Net10");
    EXPECT_FALSE(net == "NET10");
    EXPECT_TRUE(net != AString("NET10"));
    Set(false, false);
    EXPECT_TRUE(net == "NET10");
    EXPECT_TRUE(net == AString("nEt10"));
    Set(true, false);
    // Under natural order two texts can tie without being equal, so neither being less does not
    // imply ==.
    EXPECT_FALSE(AString("a01") == "a1");
    EXPECT_TRUE(AString("a01") <= "a1");
}

TEST_F(AStringTest, LoadsFromTheStringTable)
{
    EXPECT_EQ(AString(8501), "VASKO_HIGHLIGHT");
    // An unknown number gives an empty string and one assertion.
    EXPECT_ASSERTS(1, EXPECT_TRUE(AString(2147483000).IsEmpty()));
}

TEST_F(AStringTest, HashIgnoresCase)
{
    // The case switch is still on here, so the hash folds case regardless of it; otherwise keys
    // hashed under one setting could not be found under the other.
    EXPECT_EQ(AString("AB").Hash(1009), AString("ab").Hash(1009));
    EXPECT_EQ(AString("ab").Hash(1009), 619u);  // 97 ^ (98 + 97 * 256) = 24835
    EXPECT_EQ(AString("").Hash(13), 0u);
    // Bytes of 0x80 and above are taken as negative before the arithmetic.
    EXPECT_EQ(AString("\xE9").Hash(1009), 0xFFFFFFE9u % 1009u);
    // 0xE9 counts as -23: -23 + 97 * 256 = 24809, 97 ^ 24809 = 24712, and 24712 % 1009 = 496.
    // Taken as 233 it would give 752.
    EXPECT_EQ(AString("a\xE9").Hash(1009), 496u);
    EXPECT_ASSERTS(1, EXPECT_EQ(AString("a").Hash(0), 0u));
}

TEST_F(AStringTest, MatchWildcard)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The pattern has to cover the whole text, '*' may stand for nothing, '?' needs exactly one
    // character, and a backslash makes the next character literal. "*ab" on "aab" needs a retry:
    // the star must take the first 'a' after a match begun there fails.
    const Case kCases[] = {
        {"U*", "U12", true},  {"U*", "U", true},     {"U*", "XU1", false}, {"R?", "R1", true},
        {"R?", "R12", false}, {"a\\*b", "a*b", true}, {"a\\*b", "axb", false}, {"*", "", true},
        {"", "", true},       {"?", "", false},      {"*1", "12", false},  {"*1", "21", true},
        {"*ab", "aab", true}, {"a*b*c", "abxbc", true}, {"a**c", "ac", true}, {"", "x", false},
        {"u*", "U1", false},  {"a\\?", "a?", true},  {"a\\?", "ab", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(AString(c.text).MatchWildcard(AString(c.pattern)), c.matches) << c.pattern << " on " << c.text;

    Set(false, false);
    EXPECT_TRUE(AString("U1").MatchWildcard(AString("u*")));
    EXPECT_TRUE(AString("r12").MatchWildcard(AString("R?2")));
}

TEST_F(AStringTest, NoCaseMatchLeavesDoubleByteTrailsAlone)
{
    Set(false, false);
    // 0x82 0x61 is one Shift-JIS character; its trail byte is not the letter 'a'.
    platform::SetActiveCodePage(platform::CodePage::ShiftJis);
    // The literal is split before "A" because A is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_FALSE(AString("\x82\x61").MatchWildcard(AString("\x82" "A")));
    // In this code page 0x82 is a character of its own, so the 'a' after it is a letter again and
    // matches 'A'. The fixture does not restore the code page, so Windows-1252 stays active after
    // this test.
    platform::SetActiveCodePage(platform::CodePage::Windows1252);
    EXPECT_TRUE(AString("\x82\x61").MatchWildcard(AString("\x82" "A")));
}

TEST_F(AStringTest, WordWrap)
{
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    // A line that reaches the width is broken at its last blank, which the newline replaces, or
    // right at the width when it has none. That holds at the end of the text too: "cdefg" fills 5
    // columns and gets a newline, "fgh" does not. A newline in the text restarts the count.
    const Case kCases[] = {
        {"abcdefgh", 5, "abcde\nfgh"},
        {"ab cdefg", 5, "ab\ncdefg\n"},
        {"ab\ncdefgh", 5, "ab\ncdefg\nh"},
        {"", 5, ""},
        {"abc", 5, "abc"},
        {"a b c d e", 4, "a b\nc d\ne"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(AString(c.text).WordWrap(c.width), c.wrapped) << c.text;
    EXPECT_ASSERTS(1, EXPECT_EQ(AString("abc").WordWrap(0), "abc"));
}

// The attribute registry keys its map with the suite's string: a key's bucket does not
// depend on case, so a case-blind lookup finds it while the switch is off.
TEST_F(AStringTest, KeysAMapCaseBlindOnlyWithTheSwitchOff)
{
    struct Registered {
        int id;
        int type;
        int flags;
    };
    TMap<Registered> map;
    ASSERT_TRUE(map.SetBucketCount(211));
    ASSERT_TRUE(map.Insert("WIDTH", Registered{1, 2, 3}));
    Registered found{};
    Set(false, false);
    ASSERT_TRUE(map.Lookup("Width", found));
    EXPECT_EQ(found.id, 1);
    EXPECT_EQ(found.flags, 3);
    // The entry was inserted before the switch was touched and is never rehashed; turning the
    // switch changes just the comparison, so "Width" is now refused and "WIDTH" still found.
    Set(false, true);
    EXPECT_FALSE(map.Lookup("Width", found));
    EXPECT_TRUE(map.Lookup("WIDTH", found));
}

}  // namespace
