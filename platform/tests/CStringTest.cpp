/*
 * Checks the string class's comparison, slicing, searching, case folding, formatting and raw
 * buffer access, one small value at a time.
 */
#include "platform/CString.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(CString, ComparesByTextNotByAddress)
{
    const CString a("Net10");
    const CString b(std::string("Net10"));
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "Net10");
    // Case counts here: 'N' (0x4E) sorts before 'n' (0x6E), so the digits are never reached.
    EXPECT_TRUE(a < "net2");
    EXPECT_TRUE(CString("\xE9") > "z");  // bytes compare unsigned
    EXPECT_EQ(a.CompareNoCase("NET10"), 0);
}

TEST(CString, Pieces)
{
    CString text("  Hello, World \r\n");
    text.Trim();
    EXPECT_EQ(text, "Hello, World");
    EXPECT_EQ(text.Left(5), "Hello");
    EXPECT_EQ(text.Mid(7), "World");
    EXPECT_EQ(text.Mid(7, 2), "Wo");
    EXPECT_EQ(text.Mid(40), "");
    EXPECT_EQ(text.Right(3), "rld");
    EXPECT_EQ(text.Right(99), text);
    EXPECT_EQ(text.Find(','), 5);
    EXPECT_EQ(text.Find("World"), 7);
    EXPECT_EQ(text.Find('x'), -1);
    // The index counts from the start: the last 'o' is the one in "World", at 8.
    EXPECT_EQ(text.ReverseFind('o'), 8);
    EXPECT_EQ(CString("a\xE9Z").MakeUpper(), "A\xE9Z");
    EXPECT_EQ(CString("a\xC9Z").MakeLower(), "a\xC9z");
    EXPECT_EQ("<" + text.Left(1) + '>', "<H>");
    EXPECT_EQ(CString('-', 3), "---");
    // Reading past the end reports one assertion and still answers a zero character.
    EXPECT_ASSERTS(1, EXPECT_EQ(text.GetAt(99), '\0'));
}

TEST(CString, FormatAndBuffers)
{
    CString text;
    text.Format("%s-%04d", "R", 7);
    EXPECT_EQ(text, "R-0007");
    char* buffer = text.GetBuffer(20);
    // 21 is the 20 characters asked for plus the terminating zero.
    std::snprintf(buffer, 21, "%s", "filled by C");
    text.ReleaseBuffer();
    EXPECT_EQ(text, "filled by C");
    EXPECT_EQ(text.GetLength(), 11);
    text.GetBuffer(3);
    // An explicit length cuts the text there, without looking for a zero.
    text.ReleaseBuffer(3);
    EXPECT_EQ(text, "fil");
}

}  // namespace
