#pragma once

#include "testsupport/MemoryStore.h"

#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A store holding one block with the given bytes, opened for reading.
inline void LoadBlock(MemoryStore& store, const Bytes& bytes)
{
    store.blocks = {bytes};
    store.blocks[0].push_back(FileObj::kEndOfBlock);
    store.Open("", FileObj::kRead);
}

// The bytes of the one block a store was written into, up to its end byte.
inline Bytes WrittenRecords(const MemoryStore& store)
{
    if (store.blocks.empty())
        return {};
    const MemoryStore::Block& block = store.blocks.front();
    Bytes bytes;
    for (const std::uint8_t byte : block) {
        if (byte == FileObj::kEndOfBlock)
            break;
        bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace testsupport
