/*
 * Checks the lookup of texts by number and the parser that fills such tables from file text. The
 * lookup tests use the program's own table and rely on entry 8501. The parser tests pass their
 * text in directly and collect entries and problems in their own containers. Because the caller
 * owns the table, several files can be read into one, and that is how conflicting ids between
 * files are found.
 */
#include "platform/StringTable.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StringTable, EmbeddedFilesReadCleanly)
{
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(platform::StringTableProblems().empty())
        << platform::StringTableProblems().front();
    ASSERT_NE(platform::FindString(8501), nullptr);
    EXPECT_EQ(*platform::FindString(8501), "VASKO_HIGHLIGHT");
}

TEST(StringTable, LoadStringCopiesAtMostSizeMinusOne)
{
    char buffer[8];
    // The fill shows which bytes a call touched: beyond the given size every x must survive.
    std::memset(buffer, 'x', sizeof buffer);
    // A size of 1 leaves room for the terminator alone, and that still counts as success.
    ASSERT_TRUE(platform::LoadString(8501, buffer, 1));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');

    // Size 6 gives five letters and the terminator at index 5; index 6 is outside the given size
    // and keeps its x.
    ASSERT_TRUE(platform::LoadString(8501, buffer, 6));
    EXPECT_STREQ(buffer, "VASKO");
    EXPECT_EQ(buffer[6], 'x');

    char whole[32];
    ASSERT_TRUE(platform::LoadString(8501, whole, sizeof whole));
    EXPECT_STREQ(whole, "VASKO_HIGHLIGHT");
}

TEST(StringTable, UnknownIdLeavesTheBufferUntouched)
{
    char buffer[8] = "keep";
    EXPECT_FALSE(platform::LoadString(2147483000, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "keep");
}

TEST(StringTable, NullBufferOrZeroSizeIsAFailedCheck)
{
    char buffer[4] = "abc";
    // One failed check is expected from each call, which must then still return false and leave
    // the buffer alone.
    EXPECT_ASSERTS(1, EXPECT_FALSE(platform::LoadString(8501, nullptr, 10)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(platform::LoadString(8501, buffer, 0)));
    EXPECT_STREQ(buffer, "abc");
}

TEST(StringTable, FileFormat)
{
    // Mixed line ends, comments, escapes, a UTF-8 character stored as Windows-1252.
    const std::string file = "# comment\r\n"
                             "\r\n"
                             "  10 \"plain\"\n"
                             "11\t\"a\\\"b\\\\c\\n\\x41\" \r"
                             "12 \"caf\xC3\xA9 \xE2\x82\xAC\"\n"
                             "13 \"\"\n"
                             "10 \"plain\"\n";
    platform::StringTableMap table;
    std::vector<std::string> problems;
    platform::ParseStringTableFile("t.str", file, table, problems);
    // Id 10 appears twice with the same text, and that is no problem; only a different text would
    // be.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(table.at(10), "plain");
    EXPECT_EQ(table.at(11), "a\"b\\c\nA");
    // The two bytes C3 A9 become the single byte E9, and the three bytes of the euro sign become
    // 80.
    EXPECT_EQ(table.at(12), "caf\xE9 \x80");
    EXPECT_EQ(table.at(13), "");
}

TEST(StringTable, FileProblemsNameFileAndLine)
{
    struct Case {
        const char* line;
    };
    // Each line breaks one rule. Less obvious ones: \x needs two hex digits and may not produce a
    // zero byte, a blank must separate id and text, and a character without a Windows-1252 form is
    // refused.
    const Case kBad[] = {{"x \"text\""},        {"0 \"zero\""},       {"5 text"},
                         {"5 \"open"},          {"5 \"a\" tail"},     {"5 \"\\q\""},
                         {"5 \"\\x4\""},        {"5 \"\\x00\""},      {"5\"no blank\""},
                         {"5 \"\xE6\x97\xA5\""}, {"99999999999 \"big\""}};
    for (const Case& c : kBad) {
        platform::StringTableMap table;
        std::vector<std::string> problems;
        platform::ParseStringTableFile("bad.str", std::string("# first\n") + c.line, table, problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].rfind("bad.str:2: ", 0), 0u) << problems[0];
        EXPECT_TRUE(table.empty()) << c.line;
    }

    platform::StringTableMap table;
    std::vector<std::string> problems;
    platform::ParseStringTableFile("a.str", "7 \"one\"\n", table, problems);
    // The second file shares the table with the first. The text read first stays, and the problem
    // names the later file.
    platform::ParseStringTableFile("b.str", "7 \"two\"\n", table, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "b.str:1: id 7 already has another text");
    EXPECT_EQ(table.at(7), "one");
}

}  // namespace
