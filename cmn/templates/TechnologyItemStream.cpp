/*
 * Reads and writes the records of one template item as blocks in a compound-file stream, behind a
 * class id at the stream's start. ReadItemHeader or WriteItemHeader comes first and places the
 * block position; further records then pass through ReadBlock and WriteBlock, and Flush must end
 * the writing. The item header carries who created and last modified the item and when, taken from
 * a stamp source shared by the whole program that can be replaced.
 */
#include "cmn/templates/TechnologyItemStream.h"

#include "cmn/templates/TechnologyTemplate.h"
#include "gen/CompoundFile.h"
#include "gen/GenAssert.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kFormatVersion = 400;
constexpr int kProductNameId = 2400;
constexpr int kVersionTextId = 2401;
constexpr int kRevision = 1;
constexpr int kReleaseTextId = 2401;
constexpr int kUserNameLimit = 256;

class SystemStampSource : public ItemStampSource {
public:
    std::string UserName() override
    {
        std::string name;
        // getpwuid returns storage that a later call may overwrite, so the name is copied at once.
        // A user without an entry gets an empty name.
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
            name = entry->pw_name;
        if (name.size() > kUserNameLimit)
            name.resize(kUserNameLimit);
        return name;
    }
    std::time_t Now() override { return std::time(nullptr); }
};

SystemStampSource g_systemSource;
// Null means the system source. The pointer is not owned, so a source set here must live until it
// is replaced.
ItemStampSource* g_source = nullptr;

// Six numbers of local time: year, month 1-12, day, hour, minute, second.
bool WriteTime(FileObj* store, std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return false;
    // tm counts years from 1900 and months from 0: March 2024 is held as 124 and 2 and written as
    // 2024 and 3. ReadTime reverses both shifts.
    const int fields[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    for (int field : fields)
        if (!store->WriteShort(field))
            return false;
    return true;
}

// The system decides on daylight saving time.
bool ReadTime(FileObj* store, std::time_t* time)
{
    short fields[6] = {};
    for (short& field : fields)
        if (!store->ReadShort(&field))
            return false;
    std::tm local{};
    local.tm_year = fields[0] - 1900;
    local.tm_mon = fields[1] - 1;
    local.tm_mday = fields[2];
    local.tm_hour = fields[3];
    local.tm_min = fields[4];
    local.tm_sec = fields[5];
    local.tm_isdst = -1;
    *time = std::mktime(&local);
    return true;
}

// A negative count is a failure and leaves the text unchanged; zero is accepted.
bool ReadText(FileObj* store, std::string* text)
{
    char buffer[TechnologyItemHeader::kStringReadSize];
    if (store->ReadString(buffer, sizeof buffer) < 0)
        return false;
    *text = buffer;
    return true;
}

}  // namespace

// Returns the previous source so that a caller can put it back afterwards; null goes back to the
// system source.
ItemStampSource* SetItemStampSource(ItemStampSource* source)
{
    ItemStampSource* previous = g_source;
    g_source = source;
    return previous;
}

ItemStampSource& GetItemStampSource()
{
    return g_source ? *g_source : g_systemSource;
}

// The caller must already have read the record, as ReadItemHeader does; only its type is checked
// here. The fields must be read in the order Write puts them, and the file header follows as a
// record of its own.
bool TechnologyItemHeader::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || store->recordType != kRecordType)
        return false;
    if (!store->ReadShort(&capacity) || !ReadText(store, &createdBy) || !ReadText(store, &modifiedBy) ||
        !ReadTime(store, &created) || !ReadTime(store, &modified))
        return false;
    for (std::string& text : extraStrings)
        if (!ReadText(store, &text))
            return false;
    if (!store->ReadRecord(kRecordFileHeader))
        return false;
    FileHeader::Clear();
    return FileHeader::Read(store);
}

bool TechnologyItemHeader::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    if (!store->BeginRecord(kRecordType) || !store->WriteShort(capacity) ||
        !store->WriteString(createdBy.c_str()) || !store->WriteString(modifiedBy.c_str()) ||
        !WriteTime(store, created) || !WriteTime(store, modified))
        return false;
    for (const std::string& text : extraStrings)
        if (!store->WriteString(text.c_str()))
            return false;
    return store->EndRecord() && FileHeader::Write(store);
}

bool TechnologyItemHeader::StampCreation()
{
    ItemStampSource& source = GetItemStampSource();
    createdBy = source.UserName();
    created = source.Now();
    return SetFromResources(kFormatVersion, kProductNameId, kVersionTextId, kRevision, kReleaseTextId);
}

// WriteItemHeader calls this for each header it writes, while StampCreation is left to whoever
// makes the item.
void TechnologyItemHeader::StampModification()
{
    ItemStampSource& source = GetItemStampSource();
    modifiedBy = source.UserName();
    modified = source.Now();
    capacity = TechnologyItemStream::kCapacity;
}

TechnologyItemStream::TechnologyItemStream(CompoundStream* stream, bool writable) : m_stream(stream)
{
    GEN_CHECK(m_stream);
    AllocateBuffers(kCapacity, kBlockSize);
    openMode = writable ? kReadWrite : kRead;
}

// Nothing is written here, nor in Close: records still in the block must go out through Flush
// first.
TechnologyItemStream::~TechnologyItemStream() = default;

bool TechnologyItemStream::ReadBlock()
{
    if (!m_stream)
        return false;
    std::uint32_t got = 0;
    if (!m_stream->Read(blockBuffer, kBlockSize, &got) || got == 0)
        return false;
    // Whatever the stream does not hold reads as the end of the block.
    if (got < static_cast<std::uint32_t>(kBlockSize))
        std::memset(blockBuffer + got, kEndOfBlock, kBlockSize - got);
    blockPosition = 0;
    return true;
}

// Writes a full-size block, unlike Flush, because more blocks may follow and each must begin at a
// multiple of the block size. An empty block is not written.
bool TechnologyItemStream::WriteBlock()
{
    if (blockPosition <= 0)
        return true;
    EndBlock();
    if (!m_stream || !m_stream->Write(blockBuffer, kBlockSize))
        return false;
    StartFreshBlock();
    return true;
}

bool TechnologyItemStream::EndRecord()
{
    // A record must fit an empty block with its end byte behind it.
    if (kRecordHeaderSize + recordLength > kBlockSize - 1)
        return false;
    return FileObj::EndRecord();
}

bool TechnologyItemStream::Open(const char*, int)
{
    return true;
}

bool TechnologyItemStream::Close()
{
    return true;
}

bool TechnologyItemStream::Flush()
{
    if (blockPosition <= 0) {
        blockPosition = -1;
        return true;
    }
    EndBlock();
    // Only the used part goes out: at position 100 these are the 101 bytes 0 to 100. ReadBlock
    // fills the rest of such a short block when reading.
    const bool written = m_stream && m_stream->Write(blockBuffer, static_cast<std::uint32_t>(blockPosition + 1));
    std::memset(blockBuffer, 0, kBlockSize);
    blockPosition = -1;
    return written;
}

bool TechnologyItemStream::ReadItemHeader(TechnologyItemHeader& header)
{
    if (!m_stream || !m_stream->SeekToStart())
        return false;
    // The class id stands in front of the records.
    std::uint8_t classId[kClassIdSize];
    std::uint32_t got = 0;
    if (!m_stream->Read(classId, kClassIdSize, &got) || got != kClassIdSize)
        return false;
    // Forgets the block held so far, so that reading begins with a new block right behind the
    // class id, where WriteItemHeader began its first.
    blockPosition = -1;
    recordLength = 0;
    readPosition = 0;
    if (!ReadRecord(TechnologyItemHeader::kRecordType))
        return false;
    return header.Read(this);
}

// The old contents are gone once Truncate succeeds, so the caller has to write the whole item
// again. The header is changed by the stamp, and Flush is left to the caller.
bool TechnologyItemStream::WriteItemHeader(int kind, TechnologyItemHeader& header)
{
    if (!m_stream || !IsWritable() || !m_stream->Truncate())
        return false;
    if (!m_stream->WriteClassId(TechnologyTemplate::ClassIdFromKind(kind)))
        return false;
    StartFreshBlock();
    blockPosition = -1;
    header.StampModification();
    return header.Write(this);
}
