/*
 * Pins down a set of C string helpers: bounded copy, caseless compare and search, number checks,
 * quoting, trimming, natural order, date parsing and the '~' marks that switch an overbar. Most
 * tests walk a table of texts with expected results, and EXPECT_ASSERTS states how many asserts a
 * misused call must raise while its return value is still checked. The date tests depend on the
 * process's time zone and the tilde tests on its active code page; both are global state, so small
 * guard objects set them and put them back.
 */
#include "gen/GenStr.h"
#include "platform/CodePage.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// Comparisons promise only a sign, not a size, so results are cut to -1, 0 or 1 before they are
// matched: -7 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(GenStr, CopyTruncatesAndTerminates)
{
    // Filled with 'x' so that the terminator found later must have been written by the copy. The
    // size counts the terminator: 4 leaves room for three letters.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GenStrCopy(buffer, "abcdef", 4), buffer);
    EXPECT_STREQ(buffer, "abc");
    // With size 0 not even a terminator fits, so the call fails and the buffer keeps its text.
    EXPECT_EQ(GenStrCopy(buffer, "z", 0), nullptr);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GenStrCopy(nullptr, "z", 4), nullptr);
    EXPECT_EQ(GenStrCopy(buffer, nullptr, 4), nullptr);
}

TEST(GenStr, CompareNoCaseTreatsNullAsEmpty)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Only ASCII letters fold: 0xE9 and 0xC9, the two cases of one letter in Windows-1252, stay
    // different.
    const Case kCases[] = {
        {nullptr, nullptr, 0}, {nullptr, "a", -1}, {nullptr, "", 0}, {"a", nullptr, 1}, {"", nullptr, 0},
        {"Net1", "NET1", 0},   {"a", "B", -1},     {"b", "A", 1},    {"\xE9", "\xC9", 1},
    };
    // A null pointer must not be streamed as text, hence the substitute word in the message.
    for (const Case& c : kCases)
        EXPECT_EQ(Sign(GenStrCompareNoCase(c.a, c.b)), c.expected)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
}

TEST(GenStr, FindNoCase)
{
    const char* text = "Board.PCB";
    // The result points into the searched text, at the dot at index 5; an empty needle matches at
    // the start.
    EXPECT_EQ(GenStrFindNoCase(text, ".pcb"), text + 5);
    EXPECT_EQ(GenStrFindNoCase(text, ""), text);
    EXPECT_EQ(GenStrFindNoCase(text, "board.pcbx"), nullptr);
    EXPECT_EQ(GenStrFindNoCase(text, "sch"), nullptr);
}

TEST(GenStr, NumberTexts)
{
    struct Case {
        const char* text;
        bool integer;
        bool decimal;
    };
    // The two checks accept different sets. The integer check allows blanks and one '-' ahead of
    // the digits and does not insist on a digit, so "-" and "   " pass. The decimal check allows
    // only digits and at most one dot, without blanks or sign, so "." passes and "-1" does not.
    // Both refuse the empty text.
    const Case kCases[] = {
        {"12", true, true},     {" -12 ", true, false}, {"- 5 ", true, false}, {"   ", true, false},
        {"-", true, false},     {"1 2", false, false},  {"12-", false, false}, {"--1", false, false},
        {"+-3", false, false},  {"1.0", false, true},   {"", false, false},    {"3.25", false, true},
        {".", false, true},     {"3.2.5", false, false}, {"-1", true, false},  {" 1", true, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(GenStrIsInteger(c.text), c.integer) << "'" << c.text << "'";
        EXPECT_EQ(GenStrIsDecimal(c.text), c.decimal) << "'" << c.text << "'";
    }
    EXPECT_ASSERTS(1, EXPECT_FALSE(GenStrIsInteger(nullptr)));
}

TEST(GenStr, DupAndUnquote)
{
    // The caller owns the returned array and must release it with delete[], which this pointer
    // type does.
    std::unique_ptr<char[]> copy(GenStrDup("abc"));
    EXPECT_STREQ(copy.get(), "abc");
    EXPECT_ASSERTS(1, EXPECT_EQ(GenStrDup(nullptr), nullptr));

    // " a \ " b \ \ "  ->  a " b backslash
    std::unique_ptr<char[]> unquoted(GenStrUnquote("\"a\\\"b\\\\\""));
    EXPECT_STREQ(unquoted.get(), "a\"b\\");

    // The first and last characters go even when they are not quotes, so "xaby" gives "ab"; the
    // assert is the only sign of the mismatch.
    std::unique_ptr<char[]> unbalanced;
    EXPECT_ASSERTS(1, unbalanced.reset(GenStrUnquote("xaby")));
    EXPECT_STREQ(unbalanced.get(), "ab");
    // Empty input is reported but still yields an empty string, while null input yields null.
    std::unique_ptr<char[]> empty;
    EXPECT_ASSERTS(1, empty.reset(GenStrUnquote("")));
    EXPECT_STREQ(empty.get(), "");
    EXPECT_ASSERTS(1, EXPECT_EQ(GenStrUnquote(nullptr), nullptr));
}

TEST(GenStr, CaseMappingTrimAndQuotes)
{
    // The byte 0xE9 must come through both mappings unchanged, because only ASCII letters are
    // mapped.
    char text[] = "Abc\xE9z";
    EXPECT_STREQ(GenStrToUpper(text), "ABC\xE9Z");
    EXPECT_STREQ(GenStrToLower(text), "abc\xE9z");
    EXPECT_EQ(GenStrToUpper(nullptr), nullptr);

    char padded[] = " \t\r\n board \r\n";
    EXPECT_STREQ(GenStrTrim(padded), "board");
    char blanks[] = "   ";
    EXPECT_STREQ(GenStrTrim(blanks), "");

    struct Case {
        const char* text;
        const char* expected;
    };
    // One quote is taken from each end independently, so an unpaired one goes too. A text that is
    // a single quote is left as it is.
    const Case kQuotes[] = {{"\"", "\""}, {"\"a\"", "a"}, {"\"ab", "ab"}, {"ab\"", "ab"}, {"\"\"", ""}, {"a", "a"}};
    for (const Case& c : kQuotes) {
        // A fresh writable copy for each case, since string literals must not be modified.
        std::string buffer = c.text;
        EXPECT_STREQ(GenStrStripQuotes(buffer.data()), c.expected) << c.text;
    }

    const char* text2 = "  \tx";
    EXPECT_EQ(GenStrSkipChars(text2, " \t"), text2 + 3);
    EXPECT_EQ(GenStrLength(nullptr), 0);
    EXPECT_EQ(GenStrLength("abc"), 3);
}

TEST(GenStr, NaturalOrder)
{
    struct Case {
        const char* a;
        const char* b;
        int caseSensitive;
        int noCase;
    };
    // Digit runs compare by value, other runs byte by byte. "1.10" is 1.1 and so comes before
    // "1.2", and "a01" equals "a1". "Net10" against "net2" is settled by 'N' before 'n' when case
    // counts; without case the numbers decide, 10 against 2, and the sign turns round.
    const Case kCases[] = {
        {"R9", "R10", -1, -1},
        {"U1", "U1A", -1, -1},
        {"a01", "a1", 0, 0},
        {"1.10", "1.2", -1, -1},
        {"1.2.3", "1.10", 1, 1},
        {"x", "1", 1, 1},
        {"", "", 0, 0},
        {"r10", "R9", 1, 1},
        {"Net10", "net2", -1, 1},
        {"net2", "NET10", 1, -1},
        {"7.", "7", 0, 0},
        {"1.2.25", "1.2.250", 0, 0},  // '.25' is a number run after '1.2'
        {"a.25", "a0.25", 1, 1},      // 'a.' is one text run: dots belong to text runs
        {"1.50", "1.5", 0, 0},
        {"U1", "u1", -1, 0},
        // A text that ends at a run boundary: the other's next byte, taken as signed, decides.
        {"A1", "A1\xC4", 1, 1},
        {"A1", "A1b", -1, -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Sign(GenStrNaturalCompare(c.a, c.b)), c.caseSensitive) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(GenStrNaturalCompareNoCase(c.a, c.b)), c.noCase) << c.a << " vs " << c.b;
        // Swapping the texts must turn the sign round, otherwise the order could not be used for
        // sorting.
        EXPECT_EQ(Sign(GenStrNaturalCompareNoCase(c.b, c.a)), -c.noCase) << c.b << " vs " << c.a;
    }
}

TEST(GenStr, NaturalOrderOfRunsBeyondTheRangeOfADouble)
{
    // The first number is 10 to the power 400, above the largest double of about 1.8e308, and must
    // still sort as huge. The second is 1e-401, below the smallest double, and counts as 0, which
    // makes it equal to "R0".
    const std::string huge = "R1" + std::string(400, '0');
    const std::string tiny = "R0." + std::string(400, '0') + "1";
    EXPECT_GT(GenStrNaturalCompare(huge.c_str(), "R5"), 0);
    EXPECT_LT(GenStrNaturalCompare(tiny.c_str(), "R0.5"), 0);
    EXPECT_EQ(GenStrNaturalCompare(tiny.c_str(), "R0"), 0);
}

TEST(GenStr, NaturalOrderHonoursGivenLengths)
{
    // A length ends the text even in the middle of a digit run: "R10" cut to 2 is "R1", and 1
    // sorts before 10.
    EXPECT_EQ(GenStrNaturalCompareN("R10x", 3, "R10", 3), 0);
    EXPECT_LT(GenStrNaturalCompareN("R10", 2, "R10", 3), 0);
    EXPECT_GT(GenStrNaturalCompareN("R9", 2, "R10", 2), 0);  // 9 against 1
}

TEST(GenStr, NaturalCompareNoCaseReportsNull)
{
    // Each null argument raises its own assert and then sorts as an empty text.
    EXPECT_ASSERTS(1, EXPECT_LT(GenStrNaturalCompareNoCase(nullptr, "a"), 0));
    EXPECT_ASSERTS(2, EXPECT_EQ(GenStrNaturalCompareNoCase(nullptr, nullptr), 0));
}

// Dates are read as local time: every test pins the zone.
class GenStrDate : public testing::Test {
protected:
    // Members are built before this body runs, so TZ already holds UTC when tzset makes the C
    // library read it.
    GenStrDate() { tzset(); }

    // Splits the time in UTC whatever the local zone is, so a zone shift made by the parser shows
    // up in the fields.
    static std::tm Fields(std::time_t time)
    {
        std::tm fields{};
        gmtime_r(&time, &fields);
        return fields;
    }
    static int CurrentYear()
    {
        const std::time_t now = std::time(nullptr);
        return Fields(now).tm_year + 1900;
    }

private:
    // Declared first so that it runs after the zone is restored.
    struct ZoneReload {
        ~ZoneReload() { tzset(); }
    } m_reload;
    testsupport::EnvOverride m_zone{"TZ", "UTC"};
};

TEST_F(GenStrDate, ParsesNumericAndNamedForms)
{
    struct Case {
        const char* text;
        int year;  // 0: the current year
        int month, day, hour, minute, second;
    };
    // A missing time means midnight, and two-digit years here fall in the 2000s. A day beyond the
    // month's end rolls over: February 2003 has 28 days, so 2/31 becomes March 3. PM adds 12
    // except to 12 itself, and 12 AM is hour 0. Other words after a time are ignored.
    const Case kCases[] = {
        {"12/31/2003 23:59:59", 2003, 12, 31, 23, 59, 59},
        {"2/3", 0, 2, 3, 0, 0, 0},
        {"2/3/04", 2004, 2, 3, 0, 0, 0},
        {"1/2/2003 10:15", 2003, 1, 2, 10, 15, 0},
        {"1/2/2003   10:15", 2003, 1, 2, 10, 15, 0},
        {"1/2/2003 ", 2003, 1, 2, 0, 0, 0},
        {"0/15/2003", 2002, 12, 15, 0, 0, 0},  // month 0 is December of the year before
        {"2/31/2003", 2003, 3, 3, 0, 0, 0},
        {"January 5", 0, 1, 5, 0, 0, 0},
        {"jan 5, 2003", 2003, 1, 5, 0, 0, 0},
        {"Jan 5,03", 2003, 1, 5, 0, 0, 0},
        {"March 3, 1999 10:15", 1999, 3, 3, 10, 15, 0},
        {"  MAY   7,  2010", 2010, 5, 7, 0, 0, 0},
        {"1/2/2003 10:30 tomorrow", 2003, 1, 2, 10, 30, 0},
        {"1/2/2003 10:30 PM", 2003, 1, 2, 22, 30, 0},
        {"1/2/2003 12:05 am", 2003, 1, 2, 0, 5, 0},
        {"1/2/2003 12:05:09 PM", 2003, 1, 2, 12, 5, 9},
    };
    for (const Case& c : kCases) {
        std::time_t parsed = 0;
        ASSERT_TRUE(GenStrParseDateTime(c.text, parsed)) << c.text;
        const std::tm f = Fields(parsed);
        EXPECT_EQ(f.tm_year + 1900, c.year ? c.year : CurrentYear()) << c.text;
        EXPECT_EQ(f.tm_mon + 1, c.month) << c.text;
        EXPECT_EQ(f.tm_mday, c.day) << c.text;
        EXPECT_EQ(f.tm_hour, c.hour) << c.text;
        EXPECT_EQ(f.tm_min, c.minute) << c.text;
        EXPECT_EQ(f.tm_sec, c.second) << c.text;
    }
}

TEST_F(GenStrDate, RejectsMalformedTextsAndLeavesTheOutput)
{
    // Day 31 is the limit whatever the month, and AM or PM needs an hour from 1 to 12. A leading
    // blank is refused before a numeric date though accepted before a month name, and a year after
    // a named month needs its comma.
    const char* const kBad[] = {
        "13/1/2003",       "1/32/2003",      "1/0/2003",     "1/2/2003 24:00", "1/2/2003 10:60",
        "1/2/2003 10:5:60", " 1/2/2003",     "1/2/2003 10",  "Jan 5 2003",     "Sept 5",
        "5 Jan",           "Jan",            "",             "1/",             "1-2-2003",
        "1/2/2003 13:00 PM", "1/2/2003 0:10 AM", "Jan 5, 2003 x", "12",
    };
    for (const char* text : kBad) {
        // A value no case would produce by accident, so any write to the output on failure is
        // noticed.
        std::time_t parsed = 12345;
        EXPECT_FALSE(GenStrParseDateTime(text, parsed)) << "'" << text << "'";
        EXPECT_EQ(parsed, 12345) << "'" << text << "'";
    }
    std::time_t parsed = 12345;
    EXPECT_FALSE(GenStrParseDateTime(nullptr, parsed));
}

TEST_F(GenStrDate, ReadsLocalTime)
{
    // EST5 lies five hours behind UTC, so 10:00 local time is 15:00 UTC. The change takes effect
    // for the C library through the tzset that follows.
    testsupport::EnvOverride zone("TZ", "EST5");
    tzset();
    std::time_t parsed = 0;
    ASSERT_TRUE(GenStrParseDateTime("1/2/2003 10:00", parsed));
    EXPECT_EQ(Fields(parsed).tm_hour, 15);
}

// One table for both overbar routines: the text without toggles, and the segments.
struct TildeCase {
    const char* text;
    const char* removed;
    std::vector<std::pair<std::string, bool>> segments;
};

// A '~' switches the overbar and is not part of the text. A doubled one depends on the state: with
// the overbar off, "A~~B" holds a literal '~'; with it on, "~A~~B~" closes one overbar and opens
// the next, giving two segments. A lone '~' gives no segment at all.
const TildeCase kTildeCases[] = {
    {"~A~~B~", "AB", {{"A", true}, {"B", true}}},
    {"~~A", "~A", {{"~A", false}}},
    {"~AB", "AB", {{"AB", true}}},
    {"~A\rB~C", "A\rBC", {{"A\rB", true}, {"C", false}}},
    {"AB~CD~EF", "ABCDEF", {{"AB", false}, {"CD", true}, {"EF", false}}},
    {"A~~B", "A~B", {{"A~B", false}}},
    {"~~", "~", {{"~", false}}},
    {"A~B", "AB", {{"A", false}, {"B", true}}},
    {"~", "", {}},
    {"", "", {}},
};

// In Shift-JIS text a lead byte takes the '~' after it as its trail byte; in
// Windows-1252 the same byte is a letter.
const TildeCase kShiftJisTildeCases[] = {
    {"\x81~~A~", "\x81~A", {{"\x81~", false}, {"A", true}}},
    {"~\x81~B~C", "\x81~BC", {{"\x81~B", true}, {"C", false}}},
};
// Kept out of the Shift-JIS run, where 0xE9 is a lead byte as well and would take the '~' with it.
const TildeCase kWindows1252TildeCases[] = {
    {"caf\xE9~X~", "caf\xE9X", {{"caf\xE9", false}, {"X", true}}},
};

// Runs a test under a code page and restores the one before.
class ActiveCodePage {
public:
    // The old page is saved in the initialiser, before the body replaces it.
    explicit ActiveCodePage(platform::CodePage codePage) : m_saved(platform::ActiveCodePage())
    {
        platform::SetActiveCodePage(codePage);
    }
    ~ActiveCodePage() { platform::SetActiveCodePage(m_saved); }

private:
    platform::CodePage m_saved;
};

void ExpectRemoved(const TildeCase& c)
{
    char buffer[32];
    EXPECT_EQ(GenStrRemoveTildes(c.text, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, c.removed) << c.text;
    CString text = c.text;
    GenStrRemoveTildesCString(text);
    EXPECT_STREQ(text.GetString(), c.removed);
}

void ExpectSegments(const TildeCase& c)
{
    std::vector<std::pair<std::string, bool>> segments;
    const char* at = c.text;
    char buffer[32];
    bool overbar = false;
    // The returned pointer is where the next call resumes, and null ends the walk. The flag lives
    // outside the loop, so each call sees the state left by the one before; the buffer is copied
    // out before it is overwritten.
    while ((at = GenStrNextTildeSegment(at, buffer, sizeof buffer, overbar)) != nullptr)
        segments.emplace_back(buffer, overbar);
    EXPECT_EQ(segments, c.segments) << c.text;
}

// Runs `check` on the common cases and the code page's own, under each code page.
template <class Check>
void ForEveryTildeCase(Check check)
{
    // The first two loops use the page active on entry, which has to be a single-byte one for the
    // Windows-1252 cases to hold.
    for (const TildeCase& c : kTildeCases)
        check(c);
    for (const TildeCase& c : kWindows1252TildeCases)
        check(c);
    // Must be a named object: it keeps Shift-JIS active until the function returns, covering both
    // loops below.
    ActiveCodePage shiftJis(platform::CodePage::ShiftJis);
    for (const TildeCase& c : kTildeCases)
        check(c);
    for (const TildeCase& c : kShiftJisTildeCases)
        check(c);
}

TEST(GenStrTildes, RemoveTildes)
{
    ForEveryTildeCase(ExpectRemoved);
}

TEST(GenStrTildes, NextTildeSegment)
{
    ForEveryTildeCase(ExpectSegments);
}

TEST(GenStrTildes, SmallBuffersAreReportedAndNeverOverrun)
{
    // The calls are told of at most 3 bytes, so the fourth 'x' is a guard that shows any write
    // past the stated size.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_ASSERTS(1, GenStrRemoveTildes("ABCDEF", buffer, 3));
    EXPECT_STREQ(buffer, "AB");
    EXPECT_EQ(buffer[3], 'x');
    EXPECT_ASSERTS(1, GenStrRemoveTildes(nullptr, buffer, 3));
    EXPECT_ASSERTS(1, GenStrRemoveTildes("A", buffer, 0));

    bool overbar = false;
    // Unlike the removal above, which keeps the part that fits, a segment too long for the buffer
    // makes the call return null.
    EXPECT_ASSERTS(1, EXPECT_EQ(GenStrNextTildeSegment("ABCDEF", buffer, 3, overbar), nullptr));
    EXPECT_EQ(buffer[3], 'x');
    EXPECT_ASSERTS(1, EXPECT_EQ(GenStrNextTildeSegment(nullptr, buffer, 3, overbar), nullptr));
    EXPECT_ASSERTS(1, EXPECT_EQ(GenStrNextTildeSegment("A", buffer, 0, overbar), nullptr));
}

}  // namespace
