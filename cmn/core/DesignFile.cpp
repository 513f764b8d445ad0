#include "cmn/core/DesignFile.h"

#include "cmn/core/FileHeader.h"
#include "gen/GenAssert.h"
#include "platform/Implode.h"
#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <memory>

namespace {

// The callback state of one compression or decompression.
struct DecompressState {
    std::int32_t inputRemaining = 0;
    std::int32_t inputPosition = 0;
    const std::uint8_t* input = nullptr;
    std::int32_t outputRemaining = 0;
    std::int32_t outputPosition = 0;
    std::uint8_t* output = nullptr;
    // Output beyond the capacity was dropped: the result is not the whole data.
    bool overflowed = false;
};

unsigned ReadCallback(char* buffer, unsigned* size, void* param)
{
    if (!buffer || !size || !param)
        return 0;
    auto& state = *static_cast<DecompressState*>(param);
    const unsigned count = *size < static_cast<unsigned>(state.inputRemaining) ? *size
                                                                                : static_cast<unsigned>(state.inputRemaining);
    std::memcpy(buffer, state.input + state.inputPosition, count);
    state.inputPosition += static_cast<std::int32_t>(count);
    state.inputRemaining -= static_cast<std::int32_t>(count);
    return count;
}

void WriteCallback(char* buffer, unsigned* size, void* param)
{
    if (!buffer || !size || !param)
        return;
    auto& state = *static_cast<DecompressState*>(param);
    unsigned count = *size;
    if (count > static_cast<unsigned>(state.outputRemaining)) {
        // Reported once per stream: the rest of an overflowing stream is dropped too.
        if (!state.overflowed)
            GEN_FAIL();
        count = static_cast<unsigned>(state.outputRemaining);
        state.overflowed = true;
    }
    std::memcpy(state.output + state.outputPosition, buffer, count);
    state.outputPosition += static_cast<std::int32_t>(count);
    state.outputRemaining -= static_cast<std::int32_t>(count);
}

constexpr unsigned kDictionarySize = 1024;

// Shared by every design file of the process.
char g_workBuffer[platform::kImplodeWorkSize];
std::uint8_t g_compressedOut[65536];
std::uint8_t g_compressedIn[65535];

}  // namespace

DesignFile::~DesignFile()
{
    if (file)
        Close();
    GEN_CHECK(!file);
    compressed = false;
}

bool DesignFile::AllocateBuffers(int recordCapacityBytes, int blockSizeBytes, bool compressedBlocks)
{
    compressed = compressedBlocks;
    return FileObj::AllocateBuffers(recordCapacityBytes, blockSizeBytes);
}

bool DesignFile::Open(const char* path, int mode)
{
    if (!GEN_CHECK(!file) || !GEN_CHECK(path && recordBuffer && blockBuffer && openMode == kClosed))
        return false;
    const char* stdioMode = nullptr;
    switch (mode) {
    case kRead: stdioMode = "rb"; break;
    case kWrite: stdioMode = "wb"; break;
    case kReadWrite: stdioMode = "r+b"; break;
    default: GEN_FAIL(); return false;
    }
    if (mode == kWrite)
        file = replacement.Create(path) ? replacement.Stream() : nullptr;
    else
        file = platform::OpenFile(path, stdioMode);
    if (!file)
        return false;
    blockPosition = -1;
    openMode = mode;
    return true;
}

bool DesignFile::Close()
{
    if (!file) {
        openMode = kClosed;
        return false;
    }
    const bool flushed = openMode == kRead || WriteBlock();
    bool closed = false;
    if (openMode == kWrite) {
        // A save that failed anywhere leaves the earlier file whole.
        closed = flushed && replacement.Commit();
        replacement.Discard();
    } else {
        closed = std::fclose(file) == 0;
    }
    file = nullptr;
    blockPosition = 0;
    openMode = kClosed;
    return flushed && closed;
}

bool DesignFile::ReadBlock()
{
    if (!GEN_CHECK(file))
        return false;
    // An update stream needs a seek between writing and reading.
    std::fseek(file, 0, SEEK_CUR);
    if (compressed) {
        if (!ReadCompressedBlock())
            return false;
    } else if (std::fread(blockBuffer, 1, static_cast<std::size_t>(blockSize), file) !=
               static_cast<std::size_t>(blockSize)) {
        return false;
    }
    blockPosition = 0;
    return true;
}

bool DesignFile::ReadCompressedBlock()
{
    std::uint8_t header[kCompressedHeaderSize];
    if (std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    const std::uint8_t expected[6] = {static_cast<std::uint8_t>(kind0), static_cast<std::uint8_t>(kind1),
                                      kFormat0, kFormat1, 0, 1};
    const unsigned length = platform::ReadLE16(header + 6);
    if (std::memcmp(header, expected, sizeof expected) != 0 || length > static_cast<unsigned>(blockSize))
        return false;
    // A file cut short or a block that does not expand to a whole block is a bad file,
    // not a fault of the program.
    if (std::fread(g_compressedIn, 1, length, file) != length)
        return false;

    DecompressState state;
    state.input = g_compressedIn;
    state.inputRemaining = static_cast<std::int32_t>(length);
    state.output = blockBuffer;
    state.outputRemaining = blockSize;
    const unsigned result = platform::explode(ReadCallback, WriteCallback, g_workBuffer, &state);
    return result == platform::kCmpNoError && !state.overflowed && state.outputPosition == blockSize;
}

bool DesignFile::WriteBlock()
{
    if (!GEN_CHECK(file))
        return false;
    if (blockPosition <= 0)
        return true;
    EndBlock();
    std::fseek(file, 0, SEEK_CUR);
    if (compressed) {
        if (!WriteCompressedBlock())
            return false;
    } else if (std::fwrite(blockBuffer, 1, static_cast<std::size_t>(blockSize), file) !=
               static_cast<std::size_t>(blockSize)) {
        return false;
    }
    StartFreshBlock();
    return true;
}

bool DesignFile::WriteCompressedBlock()
{
    DecompressState state;
    state.input = blockBuffer;
    state.inputRemaining = blockSize;
    state.output = g_compressedOut;
    // The length field and the reader both allow no more than the block itself.
    state.outputRemaining = blockSize;
    unsigned type = platform::kImplodeBinary;
    unsigned dictionary = kDictionarySize;
    const unsigned result = platform::implode(ReadCallback, WriteCallback, g_workBuffer, &state, &type, &dictionary);
    if (!GEN_CHECK(result == platform::kCmpNoError) || state.overflowed)
        return false;

    std::uint8_t header[kCompressedHeaderSize] = {static_cast<std::uint8_t>(kind0), static_cast<std::uint8_t>(kind1),
                                                  kFormat0, kFormat1, 0, 1, 0, 0};
    platform::WriteLE16(header + 6, static_cast<std::uint16_t>(state.outputPosition));
    const auto length = static_cast<std::size_t>(state.outputPosition);
    return GEN_CHECK(std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                     std::fwrite(g_compressedOut, 1, length, file) == length);
}

bool DesignFile::RecordsEndInBlock() const
{
    if (!blockBuffer)
        return false;
    int at = blockPosition;
    while (at >= 0 && at < blockSize && blockBuffer[at] != kEndOfBlock) {
        if (at + kRecordHeaderSize > blockSize - 1)
            return false;
        const int length = static_cast<std::int16_t>(platform::ReadLE16(blockBuffer + at + 1));
        if (length < 0 || at + kRecordHeaderSize + length > blockSize - 1)
            return false;
        at += kRecordHeaderSize + length;
    }
    return at >= 0 && at < blockSize;
}

bool OpenDesignFile(const char* path, DesignFile** file, FileHeader* header, char kind0, char kind1)
{
    if (!GEN_CHECK(file && !*file && header))
        return false;
    struct Attempt {
        int blockSize;
        bool compressed;
    };
    constexpr Attempt kAttempts[] = {
        {DesignFile::kOldBlockSize, false},
        {DesignFile::kBlockSize, false},
        {DesignFile::kBlockSize, true},
    };
    // The forms tell themselves apart by their first bytes: a compressed block header
    // repeats the signature but has 0 where a plain file has the header record's type.
    for (const Attempt& attempt : kAttempts) {
        auto store = std::make_unique<DesignFile>();
        if (!store->AllocateBuffers(attempt.blockSize, attempt.blockSize, attempt.compressed) ||
            !store->Open(path, FileObj::kRead) ||
            !store->ReadSignature(kind0, kind1, DesignFile::kFormat0, DesignFile::kFormat1) ||
            store->PeekRecordType() == 0 || !store->ReadRecord(FileObj::kHeaderRecord))
            continue;
        header->Clear();
        if (!header->Read(store.get()))
            continue;
        // Old blocks need an old revision. Large blocks under an old revision are the
        // file's own mismatch, not ours: the records read all the same, so it opens; read
        // in old blocks it would lose every record past the first 4096 bytes.
        if (attempt.blockSize == DesignFile::kOldBlockSize &&
            (header->GetRevision() >= 3 || !store->RecordsEndInBlock()))
            continue;
        *file = store.release();
        return true;
    }
    return false;
}
