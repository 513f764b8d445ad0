/*
 * Stores each block as a heap vector and hands out its table index as the handle. All functions
 * work on the one State, where inUse has to follow every change of a block's size for the budget
 * to hold.
 */
#include "platform/GlobalMemory.h"

#include "platform/HandleTable.h"

#include <limits>
#include <memory>
#include <vector>

namespace platform {
namespace {

using Block = std::vector<std::uint8_t>;

struct Blocks {
    HandleTable<Block*, nullptr> table;
    std::size_t inUse = 0;
    std::size_t budget = std::numeric_limits<std::size_t>::max();
};

Blocks& State()
{
    static Blocks blocks;
    return blocks;
}

// Shrinking passes even when a lowered budget is already exceeded. The min stops the unsigned
// subtraction from wrapping: with a budget of 100 and 120 in use, the room is 0.
bool Fits(std::size_t oldBytes, std::size_t newBytes)
{
    const Blocks& s = State();
    return newBytes <= oldBytes || newBytes - oldBytes <= s.budget - std::min(s.budget, s.inUse);
}

}  // namespace

GlobalHandle GlobalAlloc(std::size_t bytes)
{
    if (!Fits(0, bytes))
        return 0;
    State().inUse += bytes;
    return State().table.Keep(new Block(bytes, 0));
}

bool GlobalReAlloc(GlobalHandle handle, std::size_t bytes)
{
    Block* block = State().table.At(handle);
    if (!block || !Fits(block->size(), bytes))
        return false;
    State().inUse = State().inUse - block->size() + bytes;
    block->resize(bytes, 0);
    return true;
}

std::uint8_t* GlobalLock(GlobalHandle handle)
{
    Block* block = State().table.At(handle);
    return block ? block->data() : nullptr;
}

// Locking keeps no count, so there is nothing to undo.
void GlobalUnlock(GlobalHandle) {}

std::size_t GlobalSize(GlobalHandle handle)
{
    const Block* block = State().table.At(handle);
    return block ? block->size() : 0;
}

void GlobalFree(GlobalHandle handle)
{
    // Takes ownership back from the table, so the block is deleted on return.
    std::unique_ptr<Block> block(State().table.At(handle));
    if (!block)
        return;
    State().inUse -= block->size();
    State().table.Free(handle);
}

void SetGlobalMemoryBudget(std::size_t bytes)
{
    State().budget = bytes;
}

std::size_t GlobalMemoryInUse()
{
    return State().inUse;
}

}  // namespace platform
