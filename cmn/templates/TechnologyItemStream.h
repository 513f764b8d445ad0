#pragma once

#include "cmn/core/FileHeader.h"
#include "cmn/core/FileObj.h"

#include <ctime>
#include <memory>
#include <string>

class CompoundStream;

// Who writes an item and when: the login user and the local clock, unless a test
// installs a source of its own.
class ItemStampSource {
public:
    virtual ~ItemStampSource() = default;
    // At most 256 characters.
    virtual std::string UserName() = 0;
    virtual std::time_t Now() = 0;
};

// Installs `source` (null: the login user and the clock); answers the one it replaces.
ItemStampSource* SetItemStampSource(ItemStampSource* source);
ItemStampSource& GetItemStampSource();

// The header of one template item: record 94 (capacity, who created and who last wrote
// it, when, ten further strings) followed by the file-header record 32.
class TechnologyItemHeader : public FileHeader {
public:
    static constexpr int kRecordType = 94;
    static constexpr int kExtraStringCount = 10;
    // Strings are read back cut to 199 characters.
    static constexpr int kStringReadSize = 200;

    TechnologyItemHeader() = default;

    // The caller has read record 94 (ReadRecord); reads its fields, then record 32.
    bool Read(FileObj* store) override;
    // Record 94, then record 32.
    bool Write(FileObj* store) override;

    // A new item: created by the current user now, the file header from resources.
    bool StampCreation();
    // A write: modified by the current user now, capacity 4096.
    void StampModification();

    std::int16_t capacity = 0;
    std::string createdBy;
    std::time_t created = 0;
    std::string modifiedBy;
    std::time_t modified = 0;
    std::string extraStrings[kExtraStringCount];
};

// The record store over one item's stream: the stream's class id in its first 16
// bytes, then blocks of 4096 bytes, each ending its records with 0xFF; every block but
// the last is written whole, the last only up to its end byte.
class TechnologyItemStream : public FileObj {
public:
    static constexpr int kCapacity = 4096;
    static constexpr int kBlockSize = 4096;
    static constexpr int kClassIdSize = 16;

    // The stream stays the caller's. `writable`: the stream was opened for writing.
    TechnologyItemStream(CompoundStream* stream, bool writable);
    ~TechnologyItemStream() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    // Refuses, without a report, a record that would not fit an empty block.
    bool EndRecord() override;
    // The stream is opened and closed by its item: both do nothing and succeed.
    bool Open(const char* target, int mode) override;
    bool Close() override;

    // Writes the current block's records up to its end byte; true with no records.
    bool Flush();
    // Reads from the first record (behind the class id): record 94 and the header.
    bool ReadItemHeader(TechnologyItemHeader& header);
    // Cuts the stream, writes the kind's class id, stamps the modification and writes
    // the header's records.
    bool WriteItemHeader(int kind, TechnologyItemHeader& header);

private:
    CompoundStream* m_stream;
};
