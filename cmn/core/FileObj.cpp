/*
 * Packs typed, variable-length records into fixed-size blocks and unpacks them again. On writing,
 * BeginRecord and the field writers collect bytes in recordBuffer, and EndRecord copies the
 * finished record into blockBuffer, calling WriteBlock when it does not fit. On reading,
 * ReadRecord copies one whole record out of the block, and the field readers advance readPosition
 * through it. AllocateBuffers must come first, and a signature, if used, must precede the first
 * record. A record never crosses a block boundary, and fields must be read in the order they were
 * written.
 */
#include "cmn/core/FileObj.h"

#include "gen/GenAssert.h"
#include "platform/LittleEndian.h"

#include <bit>
#include <cstring>
#include <new>

FileObj::~FileObj()
{
    delete[] recordBuffer;
    delete[] blockBuffer;
}

bool FileObj::AllocateBuffers(int capacity, int size)
{
    // Both sizes are kept in 16-bit fields, as are the positions and lengths bounded by them,
    // hence the INT16_MAX limit.
    if (!GEN_CHECK(capacity >= 1 && capacity <= INT16_MAX && size >= 1 && size <= INT16_MAX))
        return false;
    if (!GEN_CHECK(!recordBuffer && !blockBuffer))
        return false;
    recordBuffer = new (std::nothrow) std::uint8_t[capacity];
    if (!recordBuffer)
        return false;
    // The block starts zeroed, so unused space in it does not carry stray heap contents.
    blockBuffer = new (std::nothrow) std::uint8_t[size]();
    if (!blockBuffer) {
        delete[] recordBuffer;
        recordBuffer = nullptr;
        return false;
    }
    recordCapacity = static_cast<std::int16_t>(capacity);
    blockSize = static_cast<std::int16_t>(size);
    return true;
}

bool FileObj::QueryFlag()
{
    return false;
}

void FileObj::EndBlock()
{
    // EndRecord always leaves one byte free after the last record, so the marker has room even in
    // a full block.
    if (GEN_CHECK(blockPosition >= 0 && blockPosition < blockSize))
        blockBuffer[blockPosition] = kEndOfBlock;
}

void FileObj::StartFreshBlock()
{
    // Clearing the whole block keeps bytes of the previous one from trailing behind shorter
    // contents.
    blockPosition = 0;
    std::memset(blockBuffer, 0, static_cast<std::size_t>(blockSize));
}

bool FileObj::WriteSignature(char k0, char k1, char format0, char format1)
{
    // A blockPosition of -1 means that no block has been started, so the signature can only be the
    // first thing in the store.
    if (!GEN_CHECK(IsWritable() && blockPosition == -1 && blockBuffer))
        return false;
    // The block must keep room for its end byte after the signature.
    if (!GEN_CHECK(blockSize > kSignatureSize))
        return false;
    kind0 = k0;
    kind1 = k1;
    blockBuffer[0] = static_cast<std::uint8_t>(k0);
    blockBuffer[1] = static_cast<std::uint8_t>(k1);
    blockBuffer[2] = static_cast<std::uint8_t>(format0);
    blockBuffer[3] = static_cast<std::uint8_t>(format1);
    blockPosition = kSignatureSize;
    return true;
}

bool FileObj::ReadSignature(char k0, char k1, char format0, char format1)
{
    if (!GEN_CHECK(IsReadable() && blockPosition == -1 && blockBuffer && blockSize >= kSignatureSize))
        return false;
    // The kind bytes are set before the block is read and stay set even when the comparison fails.
    kind0 = k0;
    kind1 = k1;
    if (!ReadBlock())
        return false;
    const std::uint8_t expected[kSignatureSize] = {static_cast<std::uint8_t>(k0), static_cast<std::uint8_t>(k1),
                                                   static_cast<std::uint8_t>(format0),
                                                   static_cast<std::uint8_t>(format1)};
    if (std::memcmp(blockBuffer, expected, kSignatureSize) != 0)
        return false;
    // Records begin right after the signature, so the first ReadRecord continues in this same
    // block.
    blockPosition = kSignatureSize;
    return true;
}

bool FileObj::BeginRecord(int type)
{
    if (!GEN_CHECK(recordBuffer))
        return false;
    // Starting a record discards anything collected since the last EndRecord, and also rewinds
    // reading, because both directions share recordBuffer.
    recordType = static_cast<std::uint8_t>(type);
    recordLength = 0;
    readPosition = 0;
    return true;
}

bool FileObj::Append(const void* bytes, int count)
{
    // Comparing with the space left avoids overflowing a sum, and a refused field leaves the
    // record as it was. Since the capacity is at most INT16_MAX, the new length fits its 16-bit
    // field.
    if (!GEN_CHECK(recordBuffer && count <= recordCapacity - recordLength))
        return false;
    std::memcpy(recordBuffer + recordLength, bytes, static_cast<std::size_t>(count));
    recordLength = static_cast<std::int16_t>(recordLength + count);
    return true;
}

bool FileObj::WriteByte(char value)
{
    return Append(&value, 1);
}

bool FileObj::WriteShort(int value)
{
    std::uint8_t bytes[2];
    platform::WriteLE16(bytes, static_cast<std::uint16_t>(value));
    return Append(bytes, sizeof bytes);
}

bool FileObj::WriteLong(int value)
{
    std::uint8_t bytes[4];
    platform::WriteLE32(bytes, static_cast<std::uint32_t>(value));
    return Append(bytes, sizeof bytes);
}

bool FileObj::WriteFloat(float value)
{
    std::uint8_t bytes[4];
    // The bit pattern is stored rather than a converted number, so the value reads back exactly,
    // and the byte order does not depend on the machine.
    platform::WriteLE32(bytes, std::bit_cast<std::uint32_t>(value));
    return Append(bytes, sizeof bytes);
}

bool FileObj::WriteDouble(double value)
{
    std::uint8_t bytes[8];
    platform::WriteLE64(bytes, std::bit_cast<std::uint64_t>(value));
    return Append(bytes, sizeof bytes);
}

bool FileObj::WriteString(const char* text)
{
    if (!GEN_CHECK(text))
        return false;
    // The terminator is stored as well, because ReadString uses it to find the end; an empty text
    // therefore takes one byte.
    const std::size_t length = std::strlen(text) + 1;
    if (!GEN_CHECK(length <= static_cast<std::size_t>(INT16_MAX)))
        return false;
    return Append(text, static_cast<int>(length));
}

bool FileObj::EndRecord()
{
    if (!GEN_CHECK(IsWritable() && recordBuffer && blockBuffer))
        return false;
    // A record longer than an empty block can take would never fit anywhere.
    const int needed = kRecordHeaderSize + recordLength;
    if (!GEN_CHECK(needed <= blockSize - 1))
        return false;
    // A store without a signature starts its first block here.
    if (blockPosition == -1)
        blockPosition = 0;
    // The extra 1 reserves the end marker. In a 512-byte block at position 500, 11 bytes are
    // usable, so a record needing 12 goes to the next block. The copy below makes no further check
    // and depends on WriteBlock leaving an empty block.
    if (needed > blockSize - blockPosition - 1 && !WriteBlock())
        return false;
    std::uint8_t* at = blockBuffer + blockPosition;
    // The header is the type byte followed by the length of the fields as 16 bits, not counting
    // the header itself.
    at[0] = recordType;
    platform::WriteLE16(at + 1, static_cast<std::uint16_t>(recordLength));
    std::memcpy(at + kRecordHeaderSize, recordBuffer, static_cast<std::size_t>(recordLength));
    blockPosition = static_cast<std::int16_t>(blockPosition + needed);
    return true;
}

// Makes blockPosition point at a record's first byte, loading blocks as needed.
bool FileObj::LoadRecordBlock()
{
    if (!GEN_CHECK(IsReadable() && blockBuffer))
        return false;
    // The loop repeats because a freshly read block may hold only the end marker; such a block is
    // skipped. The bounds are tested first so that the marker test never indexes outside the
    // block.
    while (blockPosition < 0 || blockPosition >= blockSize || blockBuffer[blockPosition] == kEndOfBlock) {
        if (!ReadBlock())
            return false;
    }
    return true;
}

std::uint8_t FileObj::PeekRecordType()
{
    // What the reader left of the current record is a later writer's fields.
    SkipRestOfRecord();
    // The type is looked at without being consumed, so a following ReadRecord gets this same
    // record. At the end of the store the answer is kAnyRecord.
    if (!LoadRecordBlock())
        return kAnyRecord;
    return blockBuffer[blockPosition];
}

bool FileObj::ReadRecord(int expectedType)
{
    if (!GEN_CHECK(recordBuffer))
        return false;
    readPosition = 0;
    recordLength = 0;
    // At the end of the store no record is current: a list reader must not take the
    // type of the record before for its end-of-list record.
    recordType = kAnyRecord;
    if (!LoadRecordBlock())
        return false;
    recordType = blockBuffer[blockPosition];
    const int left = blockSize - blockPosition - kRecordHeaderSize;
    // Too few bytes remain for a header. Moving to blockSize makes the next call fetch another
    // block instead of failing here again.
    if (left < 0) {
        blockPosition = blockSize;
        return false;
    }
    const std::int16_t length = static_cast<std::int16_t>(platform::ReadLE16(blockBuffer + blockPosition + 1));
    blockPosition = static_cast<std::int16_t>(blockPosition + kRecordHeaderSize);
    // The length comes from the file, so it is checked against both the record buffer and the rest
    // of the block before copying. A stored value above 32767 turns negative in the cast and is
    // refused.
    if (length < 0 || length > recordCapacity || length > left)
        return false;
    std::memcpy(recordBuffer, blockBuffer + blockPosition, static_cast<std::size_t>(length));
    blockPosition = static_cast<std::int16_t>(blockPosition + length);
    recordLength = length;
    const auto expected = static_cast<std::uint8_t>(expectedType);
    // A record of another type gives false but is already consumed and current, so the caller can
    // inspect recordType and read its fields.
    return expected == kAnyRecord || expected == recordType;
}

int FileObj::LeftInRecord() const
{
    if (readPosition < 0 || readPosition >= recordLength)
        return 0;
    return recordLength - readPosition;
}

bool FileObj::Take(void* bytes, int count)
{
    // A refused read consumes nothing, so a reader can detect that a field is absent and continue
    // from the same place.
    if (!recordBuffer || count > LeftInRecord())
        return false;
    std::memcpy(bytes, recordBuffer + readPosition, static_cast<std::size_t>(count));
    readPosition = static_cast<std::int16_t>(readPosition + count);
    return true;
}

bool FileObj::ReadByte(char* value)
{
    return GEN_CHECK(value) && Take(value, 1);
}

bool FileObj::ReadShort(short* value)
{
    std::uint8_t bytes[2];
    if (!GEN_CHECK(value) || !Take(bytes, sizeof bytes))
        return false;
    *value = static_cast<short>(platform::ReadLE16(bytes));
    return true;
}

bool FileObj::ReadUShort(unsigned short* value)
{
    std::uint8_t bytes[2];
    if (!GEN_CHECK(value) || !Take(bytes, sizeof bytes))
        return false;
    *value = platform::ReadLE16(bytes);
    return true;
}

bool FileObj::ReadShortAsInt(int* value)
{
    // Going through a signed short keeps the sign: stored bytes FF FF give -1, whereas
    // ReadUShortAsInt gives 65535 for them.
    short stored = 0;
    if (!GEN_CHECK(value) || !ReadShort(&stored))
        return false;
    *value = stored;
    return true;
}

bool FileObj::ReadUShortAsInt(int* value)
{
    unsigned short stored = 0;
    if (!GEN_CHECK(value) || !ReadUShort(&stored))
        return false;
    *value = stored;
    return true;
}

bool FileObj::ReadLong(int* value)
{
    std::uint8_t bytes[4];
    if (!GEN_CHECK(value) || !Take(bytes, sizeof bytes))
        return false;
    *value = platform::ReadLE32Signed(bytes);
    return true;
}

bool FileObj::ReadFloat(float* value)
{
    std::uint8_t bytes[4];
    if (!GEN_CHECK(value) || !Take(bytes, sizeof bytes))
        return false;
    *value = std::bit_cast<float>(platform::ReadLE32(bytes));
    return true;
}

bool FileObj::ReadDouble(double* value)
{
    std::uint8_t bytes[8];
    if (!GEN_CHECK(value) || !Take(bytes, sizeof bytes))
        return false;
    *value = std::bit_cast<double>(platform::ReadLE64(bytes));
    return true;
}

int FileObj::GetStringLength() const
{
    if (!recordBuffer)
        return -1;
    // Zero can mean either an empty string or the end of the record; ReadString tells them apart
    // with MoreInRecord. Without a terminator the result is all the remaining bytes.
    const int left = LeftInRecord();
    if (left == 0)
        return 0;
    const void* end = std::memchr(recordBuffer + readPosition, 0, static_cast<std::size_t>(left));
    return end ? static_cast<int>(static_cast<const std::uint8_t*>(end) - (recordBuffer + readPosition)) : left;
}

int FileObj::ReadString(char* buffer, int size)
{
    if (!GEN_CHECK(buffer && size >= 1))
        return -1;
    buffer[0] = '\0';
    if (!recordBuffer || !MoreInRecord())
        return -1;
    const int length = GetStringLength();
    // No terminator before the record ends.
    if (length >= LeftInRecord())
        return -1;
    // The text is cut to the buffer, but the position moves past the whole stored string, so the
    // next field stays aligned. Twelve characters read into a 10-byte buffer copy 9 and advance
    // 13.
    const int copied = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, recordBuffer + readPosition, static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    readPosition = static_cast<std::int16_t>(readPosition + length + 1);
    return copied;
}

bool FileObj::ReadCString(CString& text)
{
    const int length = GetStringLength();
    if (length < 0)
        return false;
    // The buffer is sized from the stored length, so nothing is cut. At the end of the record the
    // length is 0 but ReadString answers -1, so the text becomes empty and the result is false.
    const int copied = ReadString(text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer(copied < 0 ? 0 : copied);
    return copied == length;
}

bool FileObj::WriteEmptyRecord()
{
    // The end of a list is marked by a record that has a type and no fields.
    return BeginRecord(kEndOfList) && EndRecord();
}

bool FileObj::WriteCountRecord(short count)
{
    GEN_CHECK(count >= 1);
    return BeginRecord(kCountRecord) && WriteShort(count) && EndRecord();
}

short FileObj::ReadCountRecord()
{
    short count = 0;
    // A result of 0 means that no count was read. If a record of another type was found, it has
    // been consumed and is now the current one.
    if (!ReadRecord(kCountRecord) || !ReadShort(&count))
        return 0;
    GEN_CHECK(count >= 1);
    return count;
}
