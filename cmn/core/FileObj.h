#pragma once

#include "platform/CString.h"

#include <cstdint>

// The block-structured record store under design files, the clipboard format and
// technology-template streams. A store is a run of fixed-size blocks; each block holds
// whole records {type byte, int16 payload length, payload}, then an 0xFF end byte and
// zeros. FileObj packs records into blocks and encodes fields; a subclass only moves
// whole blocks and opens and closes its medium.
class FileObj {
public:
    // Record types with a meaning of their own.
    static constexpr std::uint8_t kEndOfList = 0;
    static constexpr std::uint8_t kCountRecord = 0xFD;
    static constexpr std::uint8_t kAnyRecord = 0xFE;
    static constexpr std::uint8_t kEndOfBlock = 0xFF;
    static constexpr std::uint8_t kHeaderRecord = 32;
    // Type byte and int16 length in front of every payload.
    static constexpr int kRecordHeaderSize = 3;
    static constexpr int kSignatureSize = 4;

    enum Mode { kClosed = 0, kRead = 1, kWrite = 2, kReadWrite = 3 };

    FileObj() = default;
    FileObj(const FileObj&) = delete;
    FileObj& operator=(const FileObj&) = delete;

    // Loads the next block into blockBuffer and sets blockPosition to 0; false at the end.
    virtual bool ReadBlock() = 0;
    // With blockPosition <= 0 writes nothing and answers true. Otherwise ends the block
    // (EndBlock), moves it out and starts a fresh one (StartFreshBlock).
    virtual bool WriteBlock() = 0;
    virtual ~FileObj();
    virtual bool BeginRecord(int type);
    virtual bool EndRecord();
    virtual bool WriteByte(char value);
    // Stores the low 16 bits.
    virtual bool WriteShort(int value);
    virtual bool WriteLong(int value);
    virtual bool WriteFloat(float value);
    virtual bool WriteDouble(double value);
    virtual bool WriteString(const char* text);
    virtual bool Open(const char* target, int mode) = 0;
    // Flushes the current block when the store was open for writing.
    virtual bool Close() = 0;
    virtual bool QueryFlag();

    // Both sizes 1..32767; both buffers must still be absent.
    bool AllocateBuffers(int recordCapacity, int blockSize);
    bool WriteSignature(char kind0, char kind1, char format0, char format1);
    bool ReadSignature(char kind0, char kind1, char format0, char format1);

    // The type of the next record without consuming it; 0xFE when no block can be read.
    // Whatever of the current record is unread is passed over first, as ReadRecord
    // passes over it.
    std::uint8_t PeekRecordType();
    // Consumes the next record; true when its type is expectedType or expectedType is 0xFE.
    // A stored length that is negative, above recordCapacity or beyond the block's end
    // makes it false.
    bool ReadRecord(int expectedType);

    // What is left of the current record: the bytes from readPosition to its end, 0 when
    // readPosition lies outside the record (nothing can be read there).
    int LeftInRecord() const;
    bool MoreInRecord() const { return LeftInRecord() > 0; }
    // Passes over whatever of the current record is unread.
    //
    // The one rule for a record longer than its reader knows: the bytes after the fields
    // the reader knows are a later writer's fields, passed over. ReadRecord and
    // PeekRecordType pass over them, so a reader that has read its own fields need not.
    // A record is never refused for bytes left in it; only a field the reader needs and
    // cannot read refuses it.
    void SkipRestOfRecord() { readPosition = recordLength; }

    bool ReadByte(char* value);
    bool ReadShort(short* value);
    bool ReadUShort(unsigned short* value);
    bool ReadShortAsInt(int* value);
    bool ReadUShortAsInt(int* value);
    bool ReadLong(int* value);
    bool ReadFloat(float* value);
    bool ReadDouble(double* value);
    // Copies at most size - 1 characters, always terminates, and moves past the whole
    // stored string; the copied length, or -1 when no terminated string is left.
    int ReadString(char* buffer, int size);
    bool ReadCString(CString& text);
    // The length of the string at readPosition (up to the record's end when it is not
    // terminated there); -1 without a record buffer.
    int GetStringLength() const;

    bool WriteEmptyRecord();
    bool WriteCountRecord(short count);
    short ReadCountRecord();

    // Sizes of the record buffer (the largest payload one record holds) and of a block,
    // which bound what one record can hold.
    int GetRecordCapacity() const { return recordCapacity; }
    int GetBlockSize() const { return blockSize; }

    // The current record; readers ask the queries above rather than compare these.
    std::uint8_t recordType = 0;
    std::int16_t readPosition = 0;
    std::int16_t recordLength = 0;

protected:
    // Stores the end byte at blockPosition. Subclasses call it before moving a block out.
    void EndBlock();
    // blockPosition 0 and a zero-filled block: what follows a block written out.
    void StartFreshBlock();
    bool IsReadable() const { return openMode == kRead || openMode == kReadWrite; }
    bool IsWritable() const { return openMode == kWrite || openMode == kReadWrite; }

    std::int16_t recordCapacity = 0;
    std::uint8_t* recordBuffer = nullptr;
    char kind0 = 0;
    char kind1 = 0;
    int openMode = kClosed;
    std::uint8_t* blockBuffer = nullptr;
    std::int16_t blockSize = 0;
    // Next byte of the current block; -1 = no block loaded or started.
    std::int16_t blockPosition = -1;

private:
    bool Append(const void* bytes, int count);
    bool Take(void* bytes, int count);
    bool LoadRecordBlock();
};
