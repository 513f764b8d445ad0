/*
 * Checks the file header in two ways: against the exact bytes of its record, and by writing it to
 * an in-memory store and reading it back. Set fills the header, Write turns it into one record,
 * and after the store is closed and reopened the record must be loaded with ReadRecord before Read
 * can take it apart. The fields follow each other in fixed order: banner, format version, version
 * text, revision, release text, ten user strings and an identity text. Other tests cover text
 * limits, copying and refused input.
 */
#include "cmn/core/FileHeader.h"
#include "testsupport/ActiveDesignStandIn.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using testsupport::MemoryStore;

// Skips the three bytes in front of the first record: its type, then its length with the low byte
// first. Length bytes 4 and 1, for example, give 4 | 256 = 260. The store must be closed first so
// that the block is there.
std::string Payload(const MemoryStore& store)
{
    const auto& block = store.blocks.at(0);
    const int length = block[1] | block[2] << 8;
    return std::string(block.begin() + 3, block.begin() + 3 + length);
}

// Writes `header`, then reads it back into a cleared header.
bool RoundTrip(FileHeader& header, FileHeader& back, MemoryStore& store)
{
    store.Open("", FileObj::kWrite);
    // Close has to follow Write, because a block that is still being filled reaches the store only
    // then.
    if (!header.Write(&store) || !store.Close())
        return false;
    store.Open("", FileObj::kRead);
    if (!store.ReadRecord(FileObj::kHeaderRecord))
        return false;
    // Clearing makes sure that what the caller checks comes from the record and not from earlier
    // contents of `back`.
    back.Clear();
    return back.Read(&store);
}

TEST(FileHeader, RecordBytes)
{
    FileHeader header;
    EXPECT_EQ(header.kind, 30);
    ASSERT_TRUE(header.Set(5, "Tirvo QEN", "V1.5", 3, "Rel"));
    ASSERT_TRUE(header.SetUserString(2, "two"));
    MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(header.Write(&store));
    ASSERT_TRUE(store.Close());

    // The pieces are 48 bytes of banner, 13 for the two numbers and their texts, 13 for the user
    // strings and 1 for the empty identity. The banner puts its own "V" before the version text,
    // hence "VV1.5". In the third piece two zeros stand for strings 0 and 1, then comes "two" with
    // its terminator, then seven zeros for strings 3 to 9.
    const std::string expected = std::string("\r\n\r\n;Tirvo QEN VV1.5\r\nTirvo QEN Rel (Rev 3)\r\n\r\n\0", 48) +
                                 std::string("\x05\x00V1.5\0\x03\x00Rel\0", 13) +
                                 std::string("\0\0two\0\0\0\0\0\0\0\0", 13) + std::string("\0", 1);
    EXPECT_EQ(store.blocks[0][0], 32);
    EXPECT_EQ(Payload(store), expected);
}

TEST(FileHeader, ReadsBackWhatWasWritten)
{
    FileHeader header;
    ASSERT_TRUE(header.Set(17, "Tirvo", "v2.5", 4, "B"));
    const std::string long250(250, 'u');
    ASSERT_TRUE(header.SetUserString(0, long250.c_str()));
    ASSERT_TRUE(header.SetUserString(1, ""));
    ASSERT_TRUE(header.SetUserString(9, "last"));
    MemoryStore store(4096, 4096);
    FileHeader back;
    ASSERT_TRUE(RoundTrip(header, back, store));

    // Written whole, read back cut to 199 characters.
    EXPECT_NE(Payload(store).find(long250), std::string::npos);
    // Larger than the 250 characters written, so the cut to 199 cannot come from the size of this
    // array.
    char text[400];
    EXPECT_EQ(back.GetUserString(0, text, sizeof text), 199);
    EXPECT_EQ(std::string(text), long250.substr(0, 199));
    EXPECT_EQ(back.GetUserString(1, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // A size of 3 leaves room for two characters and the terminator; the result counts the
    // characters copied, not the four stored.
    EXPECT_EQ(back.GetUserString(9, text, 3), 2);
    EXPECT_STREQ(text, "la");
    EXPECT_EQ(back.GetFormatVersion(), 17);
    EXPECT_EQ(back.GetRevision(), 4);
    EXPECT_DOUBLE_EQ(back.GetVersionNumber(), 2.5);
}

TEST(FileHeader, IdentityTextIsOptionalOnReading)
{
    MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    // Builds the record by hand in the order the header writes it, but stops after the ten user
    // strings, so Read finds the record used up where the identity text would be.
    ASSERT_TRUE(store.BeginRecord(32) && store.WriteString("banner") && store.WriteShort(1) && store.WriteString("3.1") &&
                store.WriteShort(2) && store.WriteString("r"));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(store.WriteString(""));
    ASSERT_TRUE(store.EndRecord() && store.Close());
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(32));
    FileHeader header;
    ASSERT_TRUE(header.Read(&store));
    // The returned array belongs to the caller, so it is held by a pointer that frees it with
    // delete[].
    std::unique_ptr<char[]> guid(header.GetGuidText());
    EXPECT_STREQ(guid.get(), "");
    EXPECT_DOUBLE_EQ(header.GetVersionNumber(), 3.1);
}

TEST(FileHeader, ActiveDesignIdentityTravelsWithTheHeader)
{
    FileHeader header;
    {
        // The design exists only while Set runs and is gone before the header is written, so the
        // header has to keep its own copy of the identity.
        testsupport::ActiveDesignStandIn design;
        design.guid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
        header.Set(1, "p", "1", 3, "r");
    }
    MemoryStore store(4096, 4096);
    FileHeader back;
    ASSERT_TRUE(RoundTrip(header, back, store));
    std::unique_ptr<char[]> guid(back.GetGuidText());
    EXPECT_STREQ(guid.get(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
}

TEST(FileHeader, LongTextsAreCutToTheirFields)
{
    FileHeader header;
    const std::string long40(40, 'p');
    // The version text has 13 characters and the release text 12; nine of each are kept.
    ASSERT_TRUE(header.Set(1, long40.c_str(), "1234567890123", 3, "abcdefghijkl"));
    std::unique_ptr<char[]> version(header.GetVersionText());
    EXPECT_STREQ(version.get(), "123456789");
    MemoryStore store(4096, 4096);
    FileHeader back;
    ASSERT_TRUE(RoundTrip(header, back, store));
    EXPECT_NE(Payload(store).find(std::string(29, 'p') + " V123456789\r\n"), std::string::npos);
    // The space before and the bracket after pin the release text to exactly nine characters.
    EXPECT_NE(Payload(store).find(" abcdefghi (Rev 3)"), std::string::npos);
}

TEST(FileHeader, VersionNumbers)
{
    struct Case {
        const char* text;
        double expected;
    };
    // One leading "v" or "V" is skipped before the number is read; text without a number, or no
    // text, gives 0.
    const Case cases[] = {{"v2.5", 2.5}, {"3.1", 3.1}, {"V17.00", 17.0}, {"beta", 0.0}, {"", 0.0}};
    for (const Case& c : cases) {
        FileHeader header;
        header.Set(1, "p", c.text, 1, "r");
        EXPECT_DOUBLE_EQ(header.GetVersionNumber(), c.expected) << c.text;
    }
}

TEST(FileHeader, ReadRefusesAnotherRecordType)
{
    MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.BeginRecord(31) && store.WriteString("x") && store.EndRecord() && store.Close());
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    FileHeader header;
    EXPECT_FALSE(header.Read(&store));
    // The type is checked before any field is taken, so the record can still be read from its
    // start by other code.
    EXPECT_EQ(store.readPosition, 0);
}

TEST(FileHeader, UserStringIndexesAndCopies)
{
    FileHeader header;
    char text[8];
    EXPECT_ASSERTS(1, EXPECT_FALSE(header.SetUserString(10, "x")));
    EXPECT_ASSERTS(1, EXPECT_EQ(header.GetUserString(-1, text, sizeof text), 0));
    EXPECT_ASSERTS(1, EXPECT_EQ(header.GetUserString(0, text, 0), 0));
    ASSERT_TRUE(header.SetUserString(3, "three"));
    FileHeader copy;
    // Assignment must copy the strings themselves: the later change to `header` would otherwise
    // show up in `copy`.
    copy = header;
    ASSERT_TRUE(header.SetUserString(3, "changed"));
    EXPECT_EQ(copy.GetUserString(3, text, sizeof text), 5);
    EXPECT_STREQ(text, "three");
    // Going through a reference makes the next line a self-assignment, which must not lose the
    // strings it is copying from.
    const FileHeader& same = copy;
    copy = same;
    EXPECT_EQ(copy.GetUserString(3, text, sizeof text), 5);
    copy.Clear();
    EXPECT_EQ(copy.GetUserString(3, text, sizeof text), 0);
}

TEST(FileHeader, TextsFromTheStringTable)
{
    FileHeader header;
    EXPECT_ASSERTS(1, EXPECT_FALSE(header.SetFromResources(1, 999999001, 999999002, 1, 999999003)));
    // Id 2401 serves as both version and release text, which is why the version number read back
    // is 1.0.
    ASSERT_TRUE(header.SetFromResources(3, 2400, 2401, 1, 2401));
    MemoryStore store(4096, 4096);
    FileHeader back;
    ASSERT_TRUE(RoundTrip(header, back, store));
    EXPECT_EQ(Payload(store).substr(0, 26), "\r\n\r\n;TIRVO QEN V1.0\r\nTIRVO");
    EXPECT_DOUBLE_EQ(back.GetVersionNumber(), 1.0);
}

}  // namespace
