#pragma once

#include "cmn/core/FileObj.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A record store whose blocks live in memory, for tests of record packing and of the
// objects that read and write themselves as records. Header-only: a test program that
// uses it links the core library anyway.
namespace testsupport {

class MemoryStore : public FileObj {
public:
    using Block = std::vector<std::uint8_t>;

    MemoryStore(int recordCapacity, int blockSizeBytes) { AllocateBuffers(recordCapacity, blockSizeBytes); }
    ~MemoryStore() override = default;

    bool ReadBlock() override
    {
        if (nextBlock >= blocks.size())
            return false;
        const Block& block = blocks[nextBlock++];
        std::memset(blockBuffer, 0, static_cast<std::size_t>(blockSize));
        std::memcpy(blockBuffer, block.data(), std::min(block.size(), static_cast<std::size_t>(blockSize)));
        blockPosition = 0;
        return true;
    }

    bool WriteBlock() override
    {
        if (blockPosition <= 0)
            return true;
        EndBlock();
        blocks.emplace_back(blockBuffer, blockBuffer + blockSize);
        StartFreshBlock();
        return true;
    }

    bool Open(const char*, int mode) override
    {
        openMode = mode;
        blockPosition = -1;
        nextBlock = 0;
        return true;
    }

    bool Close() override
    {
        const bool flushed = !IsWritable() || WriteBlock();
        openMode = kClosed;
        blockPosition = -1;
        return flushed;
    }

    std::int16_t BlockPosition() const { return blockPosition; }

    std::vector<Block> blocks;
    std::size_t nextBlock = 0;
};

}  // namespace testsupport
