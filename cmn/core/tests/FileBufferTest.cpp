/*
 * Exercises a paged file cache through small temporary files, using its results and the bytes left
 * on disk as evidence. The read tests fill the pages, then rewrite the file behind the open
 * buffer, so an old byte shows that a page stayed in memory and an 'X' shows that it was loaded
 * again. The write tests compare the file after the buffer is closed or destroyed, since changed
 * pages may wait in memory until then. Page counts and sizes are kept tiny so that each
 * replacement can be worked out by hand.
 */
#include "cmn/core/FileBuffer.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// Byte i of the file is the page index of i for 100-byte pages, as a letter.
std::string PagedText(int pages)
{
    std::string text;
    for (int page = 0; page < pages; ++page)
        text.append(100, static_cast<char>('a' + page));
    return text;
}

// A failed read is recorded with its position but does not stop the test; the caller then gets 0,
// which matches none of the letters these tests expect.
char ByteAt(FileBuffer& buffer, int position)
{
    char value = 0;
    EXPECT_TRUE(buffer.ReadAt(&value, 1, position)) << position;
    return value;
}

TEST(FileBuffer, OpenRefusesBadArguments)
{
    TempDir dir;
    const std::string path = dir.File("f.bin");
    ASSERT_TRUE(WriteFileBytes(path, "abc"));
    FileBuffer buffer;
    // Only the mode differs from an acceptable call here: "r" without the "b" is refused.
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Open(path.c_str(), "r", 8, 4000)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Open(path.c_str(), "rb", 8, 64001)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Open(path.c_str(), "rb", 0, 4000)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Open(nullptr, "rb", 8, 4000)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Open(dir.File("missing").c_str(), "rb", 8, 4000)));
    // 64000 is the largest page size accepted, one below the refused 64001. Success here also
    // shows that the five refused calls left the object closed and usable.
    ASSERT_TRUE(buffer.Open(path.c_str(), "rb", 8, 64000));
    EXPECT_TRUE(buffer.IsCached());
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Open(path.c_str(), "rb", 8, 4000)));
}

TEST(FileBuffer, ReadsAreBoundedByTheFileLength)
{
    TempDir dir;
    const std::string path = dir.File("f.bin");
    // Multiplying by 7 makes neighbouring bytes differ, and bytes one 4000-byte page apart differ
    // too (28000 mod 256 is 96), so data taken from the wrong page or offset is noticed.
    std::string content(10000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteFileBytes(path, content));
    FileBuffer buffer;
    ASSERT_TRUE(buffer.Open(path.c_str(), "rb", 8, 4000));

    EXPECT_EQ(ByteAt(buffer, 9999), content[9999]);
    char two[2];
    // Two bytes from 9999 would end at 10001, one past the length, so the whole read is refused
    // rather than shortened.
    EXPECT_FALSE(buffer.ReadAt(two, 2, 9999));
    EXPECT_FALSE(buffer.ReadAt(two, 1, 10000));
    // Bytes 7000 to 9999 cross the page boundary at 8000, so the result is joined from two pages,
    // the second only half full.
    std::string across(3000, '\0');
    EXPECT_TRUE(buffer.ReadAt(across.data(), 3000, 7000));
    EXPECT_EQ(across, content.substr(7000));
    // ReadAt moves the current position: it stands at 10000 after the read above, so going back 10
    // from there gives 9990.
    EXPECT_TRUE(buffer.Seek(-10, 1));
    EXPECT_TRUE(buffer.Read(two, 2));
    EXPECT_EQ(std::string(two, 2), content.substr(9990, 2));

    EXPECT_TRUE(buffer.Seek(0, 2));
    EXPECT_FALSE(buffer.Read(two, 1));
    EXPECT_FALSE(buffer.Seek(1, 2));
    EXPECT_FALSE(buffer.Seek(-1, 0));
    EXPECT_ASSERTS(1, EXPECT_FALSE(buffer.Seek(0, 3)));
}

TEST(FileBuffer, TheLowestScoringPageOtherThanTheCurrentIsReplaced)
{
    TempDir dir;
    const std::string path = dir.File("f.bin");
    ASSERT_TRUE(WriteFileBytes(path, PagedText(10)));
    FileBuffer buffer;
    ASSERT_TRUE(buffer.Open(path.c_str(), "rb", 8, 100));
    // Touching eight pages fills all eight places, so the next new page has to push one out.
    for (int page = 0; page < 8; ++page)
        ByteAt(buffer, page * 100);
    // Page 1 is used least; the others are used often.
    for (int round = 0; round < 300; ++round)
        for (int page : {0, 2, 3, 4, 5, 6, 7})
            ByteAt(buffer, page * 100 + round % 100);

    // Pages served from memory keep their old bytes; reloaded ones show the new.
    ASSERT_TRUE(WriteFileBytes(path, std::string(1000, 'X')));
    EXPECT_EQ(ByteAt(buffer, 800), 'X');
    // These checks must come before page 1 is read again, because that read needs a place and
    // pushes out another page.
    for (int page : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(ByteAt(buffer, page * 100 + 99), 'a' + page) << page;
    EXPECT_EQ(ByteAt(buffer, 150), 'X');
}

TEST(FileBuffer, TheCurrentPageIsKeptEvenWhenItScoresLowest)
{
    TempDir dir;
    const std::string path = dir.File("f.bin");
    ASSERT_TRUE(WriteFileBytes(path, PagedText(3)));
    FileBuffer buffer;
    ASSERT_TRUE(buffer.Open(path.c_str(), "rb", 2, 100));
    for (int i = 0; i < 100; ++i)
        ByteAt(buffer, i);
    // Page 1 is now current with a single read against 100 for page 0. Loading page 2 must still
    // give up page 0, so offset 101 keeps its 'b' while offset 0 comes back as 'X'.
    ByteAt(buffer, 100);
    ASSERT_TRUE(WriteFileBytes(path, std::string(300, 'X')));
    EXPECT_EQ(ByteAt(buffer, 200), 'X');
    EXPECT_EQ(ByteAt(buffer, 101), 'b');
    EXPECT_EQ(ByteAt(buffer, 0), 'X');
}

TEST(FileBuffer, WriteBackNeverAddsStaleBytes)
{
    TempDir dir;
    const std::string path = dir.File("f.bin");
    ASSERT_TRUE(WriteFileBytes(path, "0123456789AB"));
    {
        // One 8-byte page: the second page of the file reuses the memory of the first.
        FileBuffer buffer;
        ASSERT_TRUE(buffer.Open(path.c_str(), "r+b", 1, 8));
        ByteAt(buffer, 0);
        // The second page holds just four file bytes, "89AB", while the rest of the memory may
        // still hold "4567" from the first. Writing back all eight bytes would lengthen the file
        // from 12 to 16.
        ASSERT_TRUE(buffer.WriteAt("xy", 2, 8));
    }
    EXPECT_EQ(ReadFileBytes(path), "01234567xyAB");
}

TEST(FileBuffer, WritesPastTheEndLengthenTheFileWithZerosInTheGap)
{
    TempDir dir;
    const std::string path = dir.File("f.bin");
    ASSERT_TRUE(WriteFileBytes(path, "abcdef"));
    FileBuffer buffer;
    ASSERT_TRUE(buffer.Open(path.c_str(), "r+b", 2, 4));
    ASSERT_TRUE(buffer.Seek(0, 2));
    ASSERT_TRUE(buffer.Write("gh", 2));
    // The file is 8 bytes long after "gh", so writing at 11 leaves offsets 8 to 10 as the gap and
    // makes the length 12.
    ASSERT_TRUE(buffer.WriteAt("z", 1, 11));
    EXPECT_TRUE(buffer.Seek(0, 2));
    char back[12];
    // Twelve bytes span three 4-byte pages with only two held, so this read works before Close
    // even though pages must be swapped.
    EXPECT_TRUE(buffer.ReadAt(back, 12, 0));
    buffer.Close();
    // The explicit length is needed because the expected text contains zero bytes, at which a
    // plain literal would be cut.
    EXPECT_EQ(ReadFileBytes(path), std::string("abcdefgh\0\0\0z", 12));
}

}  // namespace
