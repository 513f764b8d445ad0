/*
 * Pins down the record format and the checks of the reader and writer, using a store that keeps
 * its blocks in memory where tests can inspect or replace them. A record is a type byte, a 16-bit
 * length and the payload; it is collected between BeginRecord and EndRecord, placed whole in one
 * block, and a 0xFF byte ends the records of a block. The store takes the record capacity first
 * and the block size second, and the two limits are tested separately. Reading needs a close and
 * reopen first, then a record must be loaded before its fields are taken.
 */
#include "cmn/core/FileObj.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using Block = MemoryStore::Block;

// Closing first hands over the block still being filled; without it the reader would miss the last
// records.
void Reopen(MemoryStore& store, int mode = FileObj::kRead)
{
    store.Close();
    store.Open("", mode);
}

TEST(FileObj, FieldsAreLittleEndianAtUnalignedOffsets)
{
    MemoryStore store(64, 48);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.BeginRecord(7));
    // The single byte in front puts every later number at an odd payload offset, so code relying
    // on alignment would be caught.
    ASSERT_TRUE(store.WriteByte('\x81'));
    // Only the low 16 bits are kept, so 0x12345678 is stored as 0x5678, with byte 0x78 first.
    ASSERT_TRUE(store.WriteShort(0x12345678));
    ASSERT_TRUE(store.WriteLong(-2));
    ASSERT_TRUE(store.WriteFloat(1.0f));
    ASSERT_TRUE(store.WriteDouble(-2.0));
    ASSERT_TRUE(store.WriteString("ab"));
    ASSERT_TRUE(store.EndRecord());
    ASSERT_TRUE(store.Close());

    // The payload adds up as 1 + 2 + 4 + 4 + 8 + 3 = 22, the string counting its terminator. With
    // the 3 bytes in front and the end byte, 26 of the 48 bytes are used.
    const Block expected = {
        7,    22,   0,                                        // type, length 22
        0x81,                                                 // byte
        0x78, 0x56,                                           // low 16 bits
        0xFE, 0xFF, 0xFF, 0xFF,                               // -2
        0x00, 0x00, 0x80, 0x3F,                               // 1.0f
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,       // -2.0
        'a',  'b',  0,                                        // string
        0xFF,                                                 // end of block
    };
    ASSERT_EQ(store.blocks.size(), 1u);
    Block block = store.blocks[0];
    EXPECT_EQ(Block(block.begin(), block.begin() + expected.size()), expected);
    // The other 22 bytes must be zero, so no leftover memory reaches the stored block.
    EXPECT_EQ(Block(block.begin() + expected.size(), block.end()), Block(48 - expected.size(), 0));

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(7));
    char b = 0;
    short s = 0;
    int l = 0;
    float f = 0;
    double d = 0;
    char text[8];
    EXPECT_TRUE(store.ReadByte(&b));
    EXPECT_TRUE(store.ReadShort(&s));
    EXPECT_TRUE(store.ReadLong(&l));
    EXPECT_TRUE(store.ReadFloat(&f));
    EXPECT_TRUE(store.ReadDouble(&d));
    EXPECT_EQ(store.ReadString(text, sizeof text), 2);
    EXPECT_EQ(b, '\x81');
    EXPECT_EQ(s, 0x5678);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_STREQ(text, "ab");
    // Reading each field in the order written uses up the record exactly.
    EXPECT_EQ(store.readPosition, store.recordLength);
}

TEST(FileObj, RecordsFillABlockUpToItsEndByte)
{
    // Block of 32: an empty record takes 3 bytes; a record of 25 then ends at 30,
    // leaving byte 31 for the end byte. One more payload byte moves it on.
    for (int payload : {25, 26}) {
        // The capacity of 64 is well above both payloads, so only the block size of 32 decides the
        // outcome.
        MemoryStore store(64, 32);
        store.Open("", FileObj::kWrite);
        ASSERT_TRUE(store.WriteEmptyRecord());
        EXPECT_EQ(store.BlockPosition(), 3);
        ASSERT_TRUE(store.BeginRecord(9));
        for (int i = 0; i < payload; ++i)
            ASSERT_TRUE(store.WriteByte(static_cast<char>(i + 1)));
        ASSERT_TRUE(store.EndRecord());
        ASSERT_TRUE(store.Close());
        if (payload == 25) {
            ASSERT_EQ(store.blocks.size(), 1u);
            EXPECT_EQ(store.blocks[0][30], 25);
            EXPECT_EQ(store.blocks[0][31], 0xFF);
        } else {
            // With 26 payload bytes the record would end at 32 and leave no room for the end byte.
            // The first block is therefore closed after the empty record, and the new one holds 3
            // + 26 = 29 bytes with its end byte at index 29.
            ASSERT_EQ(store.blocks.size(), 2u);
            EXPECT_EQ(Block(store.blocks[0].begin(), store.blocks[0].begin() + 5), (Block{0, 0, 0, 0xFF, 0}));
            EXPECT_EQ(store.blocks[1][0], 9);
            EXPECT_EQ(store.blocks[1][29], 0xFF);
        }
        store.Open("", FileObj::kRead);
        // The same calls read both layouts: the step into the second block happens inside
        // ReadRecord.
        EXPECT_TRUE(store.ReadRecord(0));
        EXPECT_TRUE(store.ReadRecord(9));
        EXPECT_EQ(store.recordLength, payload);
        // At the end of the data there is no type to report, and kAnyRecord is returned in its
        // place.
        EXPECT_EQ(store.PeekRecordType(), FileObj::kAnyRecord);
    }
}

TEST(FileObj, RecordLargerThanABlockIsRefused)
{
    MemoryStore store(64, 32);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.WriteEmptyRecord());
    ASSERT_TRUE(store.BeginRecord(9));
    // A record of 29 takes 32 bytes with its type and length, and the end byte makes 33, so even
    // an empty block of 32 could not hold it. The largest payload that fits is 28.
    for (int i = 0; i < 29; ++i)
        ASSERT_TRUE(store.WriteByte('x'));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store.EndRecord()));
    // The refusal comes before anything is changed: the position stays behind the empty record and
    // no block is handed over.
    EXPECT_EQ(store.BlockPosition(), 3);
    EXPECT_TRUE(store.blocks.empty());
}

TEST(FileObj, PuttersStopAtTheRecordCapacity)
{
    MemoryStore store(6, 64);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.BeginRecord(1));
    ASSERT_TRUE(store.WriteLong(1));
    // Four of the six bytes are used. Another long would need eight and "ab" seven, while "a" with
    // its terminator fills the record to exactly six. A refused write adds nothing, or the last
    // one would not fit.
    EXPECT_ASSERTS(1, EXPECT_FALSE(store.WriteLong(2)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store.WriteString("ab")));
    EXPECT_TRUE(store.WriteString("a"));
    EXPECT_EQ(store.recordLength, 6);
}

TEST(FileObj, TypesAreCheckedWhenReading)
{
    MemoryStore store(64, 64);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.WriteEmptyRecord());
    // A type above 127 shows that the type byte is read back as unsigned.
    ASSERT_TRUE(store.BeginRecord(200) && store.WriteByte(1) && store.EndRecord());
    ASSERT_TRUE(store.WriteCountRecord(12));
    ASSERT_TRUE(store.BeginRecord(5) && store.EndRecord());
    ASSERT_TRUE(store.WriteEmptyRecord());
    Reopen(store);

    // A record of the wrong type is still consumed: its type 0 is left in recordType and the next
    // one to come is 200.
    EXPECT_FALSE(store.ReadRecord(15));
    EXPECT_EQ(store.recordType, 0);
    EXPECT_EQ(store.PeekRecordType(), 200);
    EXPECT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    EXPECT_EQ(store.recordType, 200);
    char b = 0;
    EXPECT_TRUE(store.ReadByte(&b));
    EXPECT_EQ(store.ReadCountRecord(), 12);
    // Type 5 is not a count record, so the count is 0, yet the reader has moved past it to the
    // last empty record.
    EXPECT_EQ(store.ReadCountRecord(), 0);
    EXPECT_EQ(store.recordType, 5);
    EXPECT_TRUE(store.ReadRecord(0));
    EXPECT_EQ(store.PeekRecordType(), FileObj::kAnyRecord);
    EXPECT_FALSE(store.ReadRecord(0));
    // After a failed read at the end, the type must not be 0, or a caller looking only at the type
    // would take the end for an empty record.
    EXPECT_NE(store.recordType, 0);
}

TEST(FileObj, WhatIsLeftOfTheRecord)
{
    struct Case {
        const char* what;
        int payload;
        int position;  // reached by reading, or set where no read gets there
        int left;
        bool more;
    };
    // The last two positions lie outside the record on either side; both must count as nothing
    // left instead of giving -2 or 6.
    const Case cases[] = {
        {"empty record", 0, 0, 0, false},
        {"nothing read", 5, 0, 5, true},
        {"partly read", 5, 2, 3, true},
        {"read whole", 5, 5, 0, false},
        {"past the end", 5, 7, 0, false},
        {"negative", 5, -1, 0, false},
    };
    for (const Case& c : cases) {
        MemoryStore store(64, 64);
        store.Open("", FileObj::kWrite);
        ASSERT_TRUE(store.BeginRecord(4));
        for (int i = 0; i < c.payload; ++i)
            ASSERT_TRUE(store.WriteByte('a'));
        // The empty record behind gives the later steps something to find after the tested record
        // is passed over.
        ASSERT_TRUE(store.EndRecord() && store.WriteEmptyRecord());
        Reopen(store);
        ASSERT_TRUE(store.ReadRecord(4)) << c.what;
        char byte = 0;
        if (c.position >= 0 && c.position <= c.payload) {
            for (int i = 0; i < c.position; ++i)
                ASSERT_TRUE(store.ReadByte(&byte)) << c.what;
        } else {
            // Reads cannot move past the end or before the start, so the position is set directly
            // for these cases.
            store.readPosition = static_cast<std::int16_t>(c.position);
        }
        EXPECT_EQ(store.LeftInRecord(), c.left) << c.what;
        EXPECT_EQ(store.MoreInRecord(), c.more) << c.what;
        // The reads agree: a byte is there exactly when the record has more, and a string
        // only when a terminator is left (the payload has none).
        char text[8];
        // Without a terminator the length stops at the end of the record, so it equals what is
        // left. The failed ReadString must not move the position, as the ReadByte after it depends
        // on it.
        EXPECT_EQ(store.GetStringLength(), c.left) << c.what;
        EXPECT_EQ(store.ReadString(text, sizeof text), -1) << c.what;
        EXPECT_EQ(store.ReadByte(&byte), c.more) << c.what;

        // Looking at the next record passes over whatever is left, wherever the reader
        // stopped, and the next record reads.
        EXPECT_ASSERTS(0, EXPECT_EQ(store.PeekRecordType(), 0));
        // The position is put at the record's end even from 7 or -1, both of which become 5.
        EXPECT_EQ(store.readPosition, c.payload) << c.what;
        EXPECT_FALSE(store.MoreInRecord()) << c.what;
        EXPECT_TRUE(store.ReadRecord(0)) << c.what;
    }
}

TEST(FileObj, StringsAndShortsAreReadWithinTheRecord)
{
    const std::string thirty(30, 'S');
    MemoryStore store(64, 128);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.BeginRecord(1) && store.WriteString(thirty.c_str()) && store.WriteShort(-1) &&
                store.WriteByte(4) && store.EndRecord());
    Reopen(store);
    ASSERT_TRUE(store.ReadRecord(1));

    EXPECT_EQ(store.GetStringLength(), 30);
    char ten[10];
    // Only nine characters fit beside the terminator, but the position moves past the whole stored
    // string, 30 + 1 = 31, so the next field is still found.
    EXPECT_EQ(store.ReadString(ten, sizeof ten), 9);
    EXPECT_EQ(std::string(ten), thirty.substr(0, 9));
    EXPECT_EQ(store.readPosition, 31);

    int value = 0;
    EXPECT_TRUE(store.ReadShortAsInt(&value));
    EXPECT_EQ(value, -1);
    // Goes back to the same two bytes, both 0xFF, to read them without a sign: 65535 instead of
    // -1.
    store.readPosition = 31;
    EXPECT_TRUE(store.ReadUShortAsInt(&value));
    EXPECT_EQ(value, 65535);

    short s = 0;
    // One byte of the 34 is left. It is too little for a short and, being 4, is no terminator
    // either, so both reads fail and the position stays at 33.
    EXPECT_FALSE(store.ReadShort(&s));
    EXPECT_EQ(store.readPosition, 33);
    EXPECT_EQ(store.ReadString(ten, sizeof ten), -1);
    EXPECT_EQ(store.readPosition, 33);
}

TEST(FileObj, UnterminatedStringIsNotRead)
{
    MemoryStore store(64, 64);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.BeginRecord(1) && store.WriteByte('a') && store.WriteByte('b') && store.EndRecord());
    Reopen(store);
    ASSERT_TRUE(store.ReadRecord(1));
    char buffer[8];
    // The block goes on with 0xFF and zero padding after "ab". A search running past the record
    // would take one of those zeros for the terminator.
    EXPECT_EQ(store.ReadString(buffer, sizeof buffer), -1);
    CString text = "old";
    EXPECT_FALSE(store.ReadCString(text));
    EXPECT_EQ(store.readPosition, 0);
}

TEST(FileObj, CorruptLengthsAreRefusedWithoutOverRead)
{
    struct Case {
        const char* what;
        int capacity;
        Block block;
    };
    // Blocks of exactly 16 bytes, so a read past one trips the address sanitizer.
    const Case cases[] = {
        {"length past the block", 64, {1, 20, 0, 'a', 'b', 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative length", 64, {1, 0x00, 0x80, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"length above the capacity", 12, {1, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
        {"header cut by the block end", 64, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
    };
    for (const Case& c : cases) {
        MemoryStore store(c.capacity, 16);
        // Putting the block in directly gives the reader bytes that the writing methods would not
        // produce.
        store.blocks = {c.block};
        store.Open("", FileObj::kRead);
        // Only the last case begins with type 0. Five empty records use 15 bytes, so the type byte
        // 7 sits at index 15 and its length would lie outside the block.
        if (c.block[0] == 0) {
            // Reach the cut header through five good empty records.
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(store.ReadRecord(0)) << c.what;
        }
        EXPECT_FALSE(store.ReadRecord(FileObj::kAnyRecord)) << c.what;
        // A length of 0 after the refusal keeps later field reads from using the corrupt value. In
        // the third case the length 13 would just fit the block, 3 + 13 = 16, and only the
        // capacity of 12 rules it out.
        EXPECT_EQ(store.recordLength, 0) << c.what;
    }
}

TEST(FileObj, SignatureRules)
{
    MemoryStore store(64, 64);
    store.Open("", FileObj::kWrite);
    // The signature is four bare bytes at the very start, with no type or length, so it must be
    // written before any record and read back the same way.
    ASSERT_TRUE(store.WriteSignature('D', 'F', 2, 4));
    ASSERT_TRUE(store.WriteEmptyRecord());
    EXPECT_ASSERTS(1, EXPECT_FALSE(store.WriteSignature('D', 'F', 2, 4)));
    ASSERT_TRUE(store.Close());
    EXPECT_EQ(Block(store.blocks[0].begin(), store.blocks[0].begin() + 8), (Block{'D', 'F', 2, 4, 0, 0, 0, 0xFF}));

    store.Open("", FileObj::kRead);
    EXPECT_TRUE(store.ReadSignature('D', 'F', 2, 4));
    EXPECT_TRUE(store.ReadRecord(0));
    // Each check starts from a fresh reopen, since the signature is looked for at the start of the
    // data.
    Reopen(store);
    EXPECT_FALSE(store.ReadSignature('D', 'G', 2, 4));
    Reopen(store);
    // The position is right this time, but a store opened for reading refuses to write.
    EXPECT_ASSERTS(1, EXPECT_FALSE(store.WriteSignature('D', 'F', 2, 4)));
}

TEST(FileObj, BuffersAreAllocatedOnce)
{
    MemoryStore store(16, 16);
    // The store already has its buffers after construction, so a second call is refused even with
    // the same sizes.
    EXPECT_ASSERTS(1, EXPECT_FALSE(store.AllocateBuffers(16, 16)));
}

}  // namespace
