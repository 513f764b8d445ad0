/*
 * Feeds short texts to a FileTok and checks what each read takes and what a refused read leaves.
 * Most tests wrap the text in a TextFile, open the tokenizer on it with OpenTokens, then read from
 * front to back, since a read that succeeds moves the position where the next one starts. A read
 * of the wrong kind answers false, and the same text is then taken by another method.
 */
#include "cmn/core/FileTok.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed open never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The text as a read-only stream.
class TextFile {
public:
    // fmemopen reads straight from the buffer of m_text, so m_text must stay declared before
    // m_file: it is made first and destroyed last. The size leaves out the terminating null.
    explicit TextFile(const std::string& text) : m_text(text), m_file(fmemopen(m_text.data(), m_text.size(), "r")) {}
    std::FILE* get() const { return m_file.get(); }

private:
    std::string m_text;
    File m_file;
};

const char* const kKeywords[] = {"(", ")", "PIN", "Net", nullptr};
// Each value is the index of its text in kKeywords, which is the id ReadKeyword gives, so both
// lists must change together.
enum { kOpen, kClose, kPin, kNet };

bool OpenTokens(FileTok& tok, const TextFile& file)
{
    return tok.OpenWithKeywordTexts(file.get(), kKeywords, '\'', nullptr, nullptr, '"', 500);
}

TEST(FileTok, PunctuationKeywordsSplitTokens)
{
    TextFile file("(abc 12)\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    // 99 is no keyword's id, so the next check proves that ReadKeyword wrote one.
    unsigned id = 99;
    ASSERT_TRUE(tok.ReadKeyword(&id));
    EXPECT_EQ(id, static_cast<unsigned>(kOpen));
    char text[16];
    EXPECT_FALSE(tok.ReadKeyword(&id));
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "abc");
    int value = 0;
    ASSERT_TRUE(tok.ReadInt(&value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(tok.HasNoPendingTokens());
    // ReadToken stops before a punctuation keyword; with nothing in front of ")" it fails and
    // leaves it for ReadKeyword.
    EXPECT_FALSE(tok.ReadToken(text, sizeof text));
    ASSERT_TRUE(tok.ReadKeyword(&id));
    EXPECT_EQ(id, static_cast<unsigned>(kClose));
    EXPECT_TRUE(tok.IsAtEnd());
}

TEST(FileTok, NumbersTakeTheLeadingRun)
{
    TextFile file("12abc abc -7 2.5e1x 99999999999999999999\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    int value = 0;
    char text[16];
    ASSERT_TRUE(tok.ReadInt(&value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "abc");
    // "abc" has no leading digits, so the read fails without using it up.
    EXPECT_FALSE(tok.ReadInt(&value));
    EXPECT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "abc");
    long big = 0;
    EXPECT_TRUE(tok.ReadLong(&big));
    EXPECT_EQ(big, -7);
    double d = 0;
    // 2.5e1 is 25; the number ends at the "x", which stays as the next token.
    EXPECT_TRUE(tok.ReadDouble(&d));
    EXPECT_DOUBLE_EQ(d, 25.0);
    EXPECT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "x");
    EXPECT_FALSE(tok.ReadInt(&value));
    // The nines are too many for an int and are still there. A size of 5 holds four characters and
    // the null.
    EXPECT_TRUE(tok.ReadToken(text, 5));
    EXPECT_STREQ(text, "9999");
}

TEST(FileTok, QuotedTexts)
{
    TextFile file("\"two words\" \"a \\\" b\"tail \"first\nsecond\" after\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    char text[32];
    ASSERT_TRUE(tok.ReadQuotedString(text, sizeof text));
    EXPECT_STREQ(text, "two words");
    // An escaped quote does not end the text, and its backslash stays in the result.
    ASSERT_TRUE(tok.ReadQuotedString(text, sizeof text));
    EXPECT_STREQ(text, "a \\\" b");
    EXPECT_FALSE(tok.ReadQuotedString(text, sizeof text));
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "tail");
    // The line end inside the quotes is dropped from the text but still counts for the line
    // number.
    ASSERT_TRUE(tok.ReadQuotedString(text, sizeof text));
    EXPECT_STREQ(text, "firstsecond");
    EXPECT_EQ(tok.GetLineNumber(), 2);
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "after");
}

// A file that ends inside the quotes is a bad file: the read fails, without a failed check.
TEST(FileTok, UnclosedQuoteAtTheEndFailsTheRead)
{
    TextFile file("\"never closed\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    char text[32];
    EXPECT_FALSE(tok.ReadQuotedString(text, sizeof text));
}

TEST(FileTok, CommentsAndLineEnds)
{
    // CR LF, CR and LF line ends; comment lines and trailing comments.
    TextFile file("'comment line\r\nNET1 'trailing\rpin\nx'y\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    unsigned id = 0;
    char text[16];
    // The whole first line is a comment, so the read moves on to NET1, which only begins like the
    // keyword "Net".
    EXPECT_FALSE(tok.ReadKeyword(&id));
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "NET1");
    EXPECT_EQ(tok.GetLineNumber(), 2);
    // A trailing comment does not count as a pending token.
    EXPECT_TRUE(tok.HasNoPendingTokens());
    ASSERT_TRUE(tok.ReadKeyword(&id));
    EXPECT_EQ(id, static_cast<unsigned>(kPin));
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    // A comment may start right after a token, without a space: "x'y" gives "x".
    EXPECT_STREQ(text, "x");
    EXPECT_TRUE(tok.IsAtEnd());
    // CR LF counts as one line end, so the four lines end in CR LF, CR, LF and LF.
    EXPECT_EQ(tok.GetLineNumber(), 4);
}

TEST(FileTok, KeywordsIgnoreCase)
{
    TextFile file("pin NET Pin nets\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    unsigned id = 0;
    ASSERT_TRUE(tok.ReadKeyword(&id));
    EXPECT_EQ(id, static_cast<unsigned>(kPin));
    ASSERT_TRUE(tok.ReadKeyword(&id));
    EXPECT_EQ(id, static_cast<unsigned>(kNet));
    ASSERT_TRUE(tok.ReadKeyword(&id));
    EXPECT_EQ(id, static_cast<unsigned>(kPin));
    // A keyword of letters must match the whole word, so "nets" is not "Net".
    EXPECT_FALSE(tok.ReadKeyword(&id));
}

TEST(FileTok, BackslashKeepsTheNextCharacter)
{
    TextFile file("a\\ b c\n");
    FileTok tok;
    ASSERT_TRUE(OpenTokens(tok, file));
    char text[16];
    // The escaped space does not separate; the plain one after "b" does.
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    EXPECT_STREQ(text, "a\\ b");
}

TEST(FileTok, KeywordIdsComeFromTheStringTable)
{
    TextFile file("x\n");
    FileTok tok;
    const int missing[] = {999999123, 0};
    EXPECT_ASSERTS(1, EXPECT_FALSE(tok.OpenWithKeywordIds(file.get(), missing, '\'', nullptr, nullptr, '"', 100)));
    EXPECT_TRUE(tok.IsAtEnd());
    // A range whose first id, 10, lies above its last, 9, is refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(tok.OpenWithKeywordRange(file.get(), 10, 9, '\'', nullptr, nullptr, '"', 100)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(tok.Open(nullptr, nullptr, nullptr, 0, 0, 100, 0)));
    // The refused opens leave the tokenizer usable, and without keywords ReadKeyword finds none.
    ASSERT_TRUE(tok.Open(file.get(), nullptr, nullptr, 0, 0, 100, 0));
    unsigned id = 0;
    EXPECT_FALSE(tok.ReadKeyword(&id));
}

TEST(FileTok, ProgressFollowsTheReadPosition)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("events.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "one\ntwo\n"));
    File file(std::fopen(path.c_str(), "rb"));
    FileTok tok;
    ASSERT_TRUE(tok.Open(file.get(), nullptr, nullptr, '\'', '"', 100, 0));
    EXPECT_DOUBLE_EQ(tok.GetProgressPercent(), 0.0);
    char text[8];
    ASSERT_TRUE(tok.ReadToken(text, sizeof text));
    // "one" and its line end are 4 of the 8 bytes, hence 50 and not 37.5.
    EXPECT_DOUBLE_EQ(tok.GetProgressPercent(), 50.0);
    FileTok closed;
    EXPECT_ASSERTS(1, EXPECT_EQ(closed.GetProgressPercent(), 0.0));
}

}  // namespace
