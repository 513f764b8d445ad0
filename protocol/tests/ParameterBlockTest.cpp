/*
 * Exercises a block of numbered items: adding, finding, replacing and clearing them, and turning
 * the block into bytes and back. The byte form is a count word followed by an id, a length and the
 * data for each item, with integers little-endian. Most tests build a block, serialize it through
 * a shared helper and read the bytes into a second block. Others feed cut or malformed bytes,
 * wrong sizes and wrong indexes, and check both the answer and how many assertion reports were
 * raised.
 */
#include "protocol/ParameterBlock.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The buffer is exactly GetSerializedSize bytes, so a size that is too small makes Serialize fail
// here. A failed check does not stop the helper, which still returns the buffer.
Bytes SerializeBlock(ParameterBlock& block)
{
    Bytes out(static_cast<std::size_t>(block.GetSerializedSize()));
    EXPECT_TRUE(block.Serialize(out.data(), static_cast<int>(out.size())));
    return out;
}

// Byte i is seed + 7 * i modulo 256, so Pattern(4, 1) is 1, 8, 15, 22. As 7 is odd, a value comes
// back only after 256 bytes, which makes shifted or cut data show up in a comparison.
Bytes Pattern(int length, unsigned char seed)
{
    Bytes data(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<unsigned char>(seed + i * 7);
    return data;
}

TEST(ParameterBlock, StatusOnlyBlockHasTheProtocolBytes)
{
    ParameterBlock block;
    const int status = 0;
    block.AddItem(53, &status, 4);
    // Count 1, id 0x35 = 53, length 4, then the four bytes of the status: 4 + 8 + 4 = 16 bytes.
    const Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x35, 0x00, 0x00, 0x00,
                            0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(SerializeBlock(block), expected);

    ParameterBlock received;
    ASSERT_TRUE(received.Deserialize(expected.data(), static_cast<int>(expected.size())));
    // Starts at -1 so that the 0 read from the block can be told from a variable nobody wrote.
    int value = -1;
    EXPECT_EQ(received.GetItem(53, &value, 4), 0);
    EXPECT_EQ(value, 0);
}

TEST(ParameterBlock, EmptyBlockIsFourZeroBytes)
{
    ParameterBlock block;
    EXPECT_EQ(SerializeBlock(block), Bytes(4, 0));
    ParameterBlock received;
    // The earlier item shows that reading a count of 0 empties the block and does not merely add
    // nothing.
    received.AddItem(1, "x", 1);
    const Bytes zero(4, 0);
    EXPECT_TRUE(received.Deserialize(zero.data(), 4));
    EXPECT_EQ(received.GetCount(), 0);
}

TEST(ParameterBlock, InlineAndHeapItemsSurviveTheRoundTrip)
{
    ParameterBlock block;
    // The lengths 1024 and 1025 lie on the two sides of the border this test draws between inline
    // and heap storage.
    const Bytes inlineData = Pattern(1024, 3);
    const Bytes heapData = Pattern(1025, 11);
    block.AddItem(7, inlineData.data(), 1024);
    block.AddItem(8, heapData.data(), 1025);
    // The count word, then an eight-byte id and length before each item's data: 2069 bytes in all.
    EXPECT_EQ(block.GetSerializedSize(), 4 + 8 + 1024 + 8 + 1025);

    const Bytes wire = SerializeBlock(block);
    ParameterBlock received;
    ASSERT_TRUE(received.Deserialize(wire.data(), static_cast<int>(wire.size())));
    Bytes back(1025);
    EXPECT_EQ(received.GetItem(7, back.data(), 1024), 0);
    // Only the first 1024 bytes are compared, since back has one byte more than the inline item.
    EXPECT_TRUE(std::equal(inlineData.begin(), inlineData.end(), back.begin()));
    EXPECT_EQ(received.GetItem(8, back.data(), 1025), 0);
    EXPECT_EQ(back, heapData);
}

TEST(ParameterBlock, SixthItemIsReachedThroughEveryAccessor)
{
    ParameterBlock block;
    // Five items take indexes 0 to 4, so the next one lands at index 5, the first place past the
    // inline ones.
    for (int id = 100; id < 105; ++id)
        block.AddItem(id, &id, 4);
    const Bytes sixth = Pattern(2000, 5);
    // AddItem answers the new count, 6, while the item's index is 5.
    EXPECT_EQ(block.AddItem(200, sixth.data(), 2000), 6);

    EXPECT_EQ(block.FindItem(200), 5);
    EXPECT_EQ(block.GetItemIdAt(5), 200);
    EXPECT_EQ(block.GetItemLengthAt(5), 2000);
    EXPECT_EQ(block.GetItemLength(200), 2000);
    Bytes back(2000);
    int id = 0;
    EXPECT_EQ(block.GetItemAt(5, &id, back.data(), 2000), 0);
    EXPECT_EQ(id, 200);
    EXPECT_EQ(back, sixth);

    void* copy = nullptr;
    // The copy belongs to the caller, who frees it with delete[] as unsigned char. It stays apart
    // from the block's own bytes.
    EXPECT_EQ(block.GetItemAllocAt(5, &id, &copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, sixth.data(), 2000), 0);
    delete[] static_cast<unsigned char*>(copy);

    const int replacement = 42;
    // SetItemAt replaces the id as well as the data, so id 200 is gone and 201 answers in its
    // place.
    block.SetItemAt(5, 201, &replacement, 4);
    EXPECT_EQ(block.FindItem(200), -1);
    int value = 0;
    EXPECT_EQ(block.GetItem(201, &value, 4), 0);
    EXPECT_EQ(value, 42);

    // The overflow item crosses the wire in index order, after the inline ones.
    const Bytes wire = SerializeBlock(block);
    ParameterBlock received;
    ASSERT_TRUE(received.Deserialize(wire.data(), static_cast<int>(wire.size())));
    EXPECT_EQ(received.GetCount(), 6);
    EXPECT_EQ(received.GetItemIdAt(5), 201);
}

// An item's bytes move between the item and the heap as it is replaced, and a block
// that is cleared or read into again holds only what it was given last; the sanitizers
// see every heap buffer released once.
TEST(ParameterBlock, ReplacedAndDroppedItemsHoldOnlyTheirNewBytes)
{
    const Bytes small = Pattern(4, 1);
    const Bytes large = Pattern(1500, 2);
    const Bytes larger = Pattern(3000, 3);
    ParameterBlock block;
    // Seven items of 1500 bytes fill the five inline places and two overflow places, indexes 5 and
    // 6.
    for (int id = 1; id <= 7; ++id)
        block.AddItem(id, large.data(), static_cast<int>(large.size()));
    struct Case {
        int index;
        const Bytes* data;
    };
    // Indexes 0 and 6 shrink from 1500 bytes to 4 and then grow to 3000, index 4 only shrinks, and
    // index 5 goes straight to 3000. This takes both kinds of place through changes of size in
    // both directions. Indexes 1 to 3 keep their first data.
    const Case kReplacements[] = {{0, &small}, {0, &larger}, {4, &small}, {6, &small}, {6, &larger}, {5, &larger}};
    for (const Case& c : kReplacements) {
        block.SetItemAt(c.index, 50 + c.index, c.data->data(), static_cast<int>(c.data->size()));
        Bytes back(c.data->size());
        int id = 0;
        ASSERT_EQ(block.GetItemAt(c.index, &id, back.data(), static_cast<int>(back.size())), 0) << c.index;
        EXPECT_EQ(id, 50 + c.index);
        EXPECT_EQ(back, *c.data) << c.index;
    }
    // Taken before Clear, because the end of the test reads these bytes back. The ids in it are
    // 50, 2, 3, 4, 54, 55, 56.
    const Bytes wire = SerializeBlock(block);

    block.Clear();
    EXPECT_EQ(block.GetCount(), 0);
    EXPECT_EQ(block.GetSerializedSize(), 4);
    block.AddItem(9, small.data(), 4);
    EXPECT_EQ(SerializeBlock(block), (Bytes {1, 0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0, 1, 8, 15, 22}));

    // Read into again, the block holds the seven items the wire carries, in order.
    ASSERT_TRUE(block.Deserialize(wire.data(), static_cast<int>(wire.size())));
    EXPECT_EQ(block.GetCount(), 7);
    EXPECT_EQ(SerializeBlock(block), wire);
    // Id 56 is 50 + 6, the item whose last replacement had 3000 bytes. Id 9, added after Clear,
    // must not outlive the second read.
    EXPECT_EQ(block.GetItemLength(56), 3000);
    EXPECT_EQ(block.FindItem(9), -1);
}

TEST(ParameterBlock, GetItemAnswersFoundMissingOrLengthMismatch)
{
    ParameterBlock block;
    // Two items share id 9, which AddItem allows. Lookup by id then reaches the one at the lower
    // index.
    const int first = 1;
    const int second = 2;
    block.AddItem(9, &first, 4);
    block.AddItem(9, &second, 4);

    int value = 77;
    EXPECT_EQ(block.GetItem(9, &value, 4), 0);
    EXPECT_EQ(value, 1) << "the lower index wins";
    value = 77;
    // The answers are 0 for found, 1 for no such id and 2 for a length that differs from the
    // stored one. Asking for fewer bytes than the item has is also a mismatch, not a partial copy.
    EXPECT_EQ(block.GetItem(10, &value, 4), 1);
    EXPECT_EQ(block.GetItem(9, &value, 2), 2);
    EXPECT_EQ(value, 77) << "a length mismatch copies nothing";

    // A marker address that is only compared, never followed. It shows that a failed lookup leaves
    // the caller's pointer as it was, so the caller must not free it.
    void* copy = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(block.GetItemAlloc(10, &copy), 1);
    EXPECT_EQ(copy, reinterpret_cast<void*>(0x1));
}

TEST(ParameterBlock, ZeroLengthItemIsSentButNotRecreated)
{
    ParameterBlock block;
    // An item without data may come from a null pointer. It still costs its id and length on the
    // wire, 12 bytes with the count, but the reader makes no item of it, so HasItem is false on
    // the other side.
    block.AddItem(15, nullptr, 0);
    const Bytes wire = SerializeBlock(block);
    EXPECT_EQ(wire, (Bytes {1, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0}));

    ParameterBlock received;
    ASSERT_TRUE(received.Deserialize(wire.data(), static_cast<int>(wire.size())));
    EXPECT_FALSE(received.HasItem(15));
}

TEST(ParameterBlock, BlockCutAnywhereIsRefusedAndLeftEmpty)
{
    ParameterBlock block;
    block.AddItem(1, "abc", 3);
    block.AddItem(2, "defgh", 5);
    const Bytes wire = SerializeBlock(block);
    // The whole block is 4 + 8 + 3 + 8 + 5 = 28 bytes, so the cuts run from 4 to 27. At 15 the
    // first item is complete, yet the block must still end up empty: nothing read before the
    // failure is kept. Cuts below 4 are left to SizeBelowTheCountWordIsReported.
    for (std::size_t cut = 4; cut < wire.size(); ++cut) {
        ParameterBlock received;
        received.AddItem(99, "old", 3);
        EXPECT_FALSE(received.Deserialize(wire.data(), static_cast<int>(cut))) << "cut at " << cut;
        EXPECT_EQ(received.GetCount(), 0) << "cut at " << cut;
    }
    Bytes padded = wire;
    // Bytes after the last counted item are ignored, so a reader may pass a buffer longer than the
    // block.
    padded.insert(padded.end(), {0xAA, 0xBB, 0xCC});
    ParameterBlock received;
    EXPECT_TRUE(received.Deserialize(padded.data(), static_cast<int>(padded.size())));
    EXPECT_EQ(received.GetCount(), 2);
}

// Malformed bytes come from another process: they are refused, leave the block empty
// and report nothing, so a hostile client cannot fill the host's error stream.
TEST(ParameterBlock, MalformedBlocksAreRefusedWithoutReports)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Counts and lengths are signed 32-bit words: FE FF FF FF is -2, FC FF FF FF is -4, and FF FF
    // FF 7F is the largest int. A read position added to that last length would overflow, so it
    // has to be held against the bytes that remain.
    const Case kCases[] = {
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"negative count before an item", {0xFE, 0xFF, 0xFF, 0xFF, 0x35, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}},
        // A count no input of this size can hold must not reserve room for it.
        {"count past the input", {0xFF, 0xFF, 0xFF, 0x7F, 0x35, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"length past the input", {1, 0, 0, 0, 0x35, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"negative length", {1, 0, 0, 0, 0x35, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        ParameterBlock received;
        // An item from before shows that a refused read also drops the old content.
        received.AddItem(1, "old", 3);
        EXPECT_ASSERTS(0, EXPECT_FALSE(received.Deserialize(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.what);
        EXPECT_EQ(received.GetCount(), 0) << c.what;
    }
}

// A size below the count word is the caller's fault, not the sender's: it is reported.
TEST(ParameterBlock, SizeBelowTheCountWordIsReported)
{
    // The bytes themselves form a valid empty block, so the size passed in is the one thing wrong.
    const Bytes empty = {0, 0, 0, 0};
    ParameterBlock received;
    EXPECT_ASSERTS(1, EXPECT_FALSE(received.Deserialize(empty.data(), 3)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(received.Deserialize(empty.data(), -1)));
}

TEST(ParameterBlock, SerializeChecksCapacityBeforeWriting)
{
    ParameterBlock block;
    // The block needs 4 + 8 + 4 = 16 bytes, so 15 is one short. Serialize reports that as an
    // error, while SerializeWithin answers -1 quietly.
    block.AddItem(53, "\0\0\0\0", 4);
    // The 0xEE filler would show even a single byte written before the capacity check.
    Bytes out(16, 0xEE);
    EXPECT_ASSERTS(1, EXPECT_FALSE(block.Serialize(out.data(), 15)));
    EXPECT_EQ(out, Bytes(16, 0xEE));

    // Filling a bounded room: a block one byte too large is refused without a report and
    // without a byte written; one that fits exactly is written whole and its size told.
    EXPECT_ASSERTS(0, EXPECT_EQ(block.SerializeWithin(out.data(), 15), -1));
    EXPECT_EQ(out, Bytes(16, 0xEE));
    EXPECT_EQ(block.SerializeWithin(out.data(), 16), 16);
    EXPECT_EQ(out, (Bytes {1, 0, 0, 0, 0x35, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ParameterBlock, OutOfRangeIndexesAreReportedWithoutTouchingMemory)
{
    ParameterBlock block;
    block.AddItem(1, "a", 1);
    int id = -5;
    char buffer = 'z';
    // With one item, index 0 is the valid one. 1 is the first past the end and -1 the first below.
    EXPECT_ASSERTS(1, block.GetItemAt(1, &id, &buffer, 1));
    EXPECT_ASSERTS(1, block.GetItemAt(-1, &id, &buffer, 1));
    EXPECT_ASSERTS(1, block.SetItemAt(3, 1, "b", 1));
    EXPECT_ASSERTS(1, EXPECT_EQ(block.GetItemIdAt(1), -1));
    // GetItemLength takes an id, not an index. An id that is not there is reported and answers 0,
    // so a caller unsure of it asks HasItem or FindItem first.
    EXPECT_ASSERTS(1, EXPECT_EQ(block.GetItemLength(2), 0));
    EXPECT_EQ(id, -5);
    EXPECT_EQ(buffer, 'z');
}

TEST(ParameterBlock, DeserializeDropsEarlierItems)
{
    ParameterBlock source;
    source.AddItem(3, "x", 1);
    const Bytes wire = SerializeBlock(source);
    ParameterBlock received;
    // Seven old items use overflow places too, so both kinds must be dropped before the single new
    // item is counted.
    for (int id = 0; id < 7; ++id)
        received.AddItem(id, "old", 3);
    ASSERT_TRUE(received.Deserialize(wire.data(), static_cast<int>(wire.size())));
    EXPECT_EQ(received.GetCount(), 1);
    EXPECT_EQ(received.GetItemIdAt(0), 3);
}

}  // namespace
