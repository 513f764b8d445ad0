/*
 * Checks conversion between UTF-8 and the two code pages, both as plain functions and through the
 * Qt helpers, which use a process-wide active code page. The exact flag reports whether every
 * character could be represented.
 */
#include "platform/CodePage.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

using platform::CodePage;

TEST(CodePage, Windows1252RoundTripsEveryByte)
{
    std::string all;
    // Starts at 1, leaving the zero byte out of the round trip.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string utf8 = platform::ToUtf8(all, CodePage::Windows1252);
    bool exact = false;
    EXPECT_EQ(platform::FromUtf8(utf8, CodePage::Windows1252, &exact), all);
    EXPECT_TRUE(exact);
    EXPECT_EQ(platform::ToUtf8("\x80\xE9\x9F", CodePage::Windows1252), "\xE2\x82\xAC\xC3\xA9\xC5\xB8");
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks)
{
    bool exact = true;
    // The literal is split so that "b" is not read as part of the hex escape. The three-byte
    // character becomes a single "?", and the stray 0xFF another.
    EXPECT_EQ(platform::FromUtf8("a\xE6\x97\xA5" "b\xFF", CodePage::Windows1252, &exact), "a?b?");
    EXPECT_FALSE(exact);
}

TEST(CodePage, ShiftJis)
{
    // "日本" in Shift-JIS is 93 FA 96 7B.
    const std::string sjis = "A\x93\xFA\x96\x7B";
    EXPECT_EQ(platform::ToUtf8(sjis, CodePage::ShiftJis), "A\xE6\x97\xA5\xE6\x9C\xAC");
    bool exact = false;
    EXPECT_EQ(platform::FromUtf8("A\xE6\x97\xA5\xE6\x9C\xAC", CodePage::ShiftJis, &exact), sjis);
    EXPECT_TRUE(exact);
    EXPECT_EQ(platform::FromUtf8("\xC3\xA9x", CodePage::ShiftJis, &exact), "?x");
    EXPECT_FALSE(exact);
    // A lead byte at the end has no character.
    EXPECT_EQ(platform::ToUtf8("B\x93", CodePage::ShiftJis), "B\xEF\xBF\xBD");
    EXPECT_TRUE(platform::IsLeadByte(0x93, CodePage::ShiftJis));
    EXPECT_FALSE(platform::IsLeadByte(0x93, CodePage::Windows1252));
    EXPECT_FALSE(platform::IsShiftJisLeadByte(0xA0));
}

TEST(CodePage, QtBoundaryFollowsTheActiveCodePage)
{
    EXPECT_EQ(platform::ActiveCodePage(), CodePage::Windows1252);
    EXPECT_EQ(platform::ToQString("caf\xE9"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(platform::FromQString(QString::fromUtf8("\xE2\x82\xAC")), "\x80");
    platform::SetActiveCodePage(CodePage::ShiftJis);
    EXPECT_EQ(platform::ToQString("\x93\xFA"), QString::fromUtf8("\xE6\x97\xA5"));
    // Put back for later tests in this process; the first check above expects this page.
    platform::SetActiveCodePage(CodePage::Windows1252);
}

}  // namespace
