#include "translator/PadsItem.h"

#include "translator/PadsFileStructure.h"

#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PADS_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PADS_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 256;
constexpr std::size_t kChunk = std::size_t{64} << 10;

struct FreeBlock {
    FreeBlock* Next;
};

// The blocks of one size of one thread: freed ones first, then the rest of the last chunk.
struct BlockPool {
    FreeBlock* Free = nullptr;
    char* Next = nullptr;
    char* End = nullptr;
};

thread_local BlockPool t_pools[kLargest / kGrain];

// Every chunk ever taken, so that the memory stays reachable for the program's life.
std::mutex g_chunksMutex;
std::vector<void*>* g_chunks = new std::vector<void*>;

bool Pooled(std::size_t size)
{
#ifdef PADS_BLOCKS_FROM_HEAP
    (void)size;
    return false;
#else
    return size > 0 && size <= kLargest;
#endif
}

}  // namespace

void* PadsBlocks::Take(std::size_t size)
{
    if (!Pooled(size))
        return ::operator new(size);
    BlockPool& pool = t_pools[(size - 1) / kGrain];
    if (FreeBlock* block = pool.Free) {
        pool.Free = block->Next;
        return block;
    }
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    if (!pool.Next || static_cast<std::size_t>(pool.End - pool.Next) < rounded) {
        char* chunk = static_cast<char*>(::operator new(kChunk));
        {
            const std::lock_guard<std::mutex> lock(g_chunksMutex);
            g_chunks->push_back(chunk);
        }
        pool.Next = chunk;
        pool.End = chunk + kChunk;
    }
    void* block = pool.Next;
    pool.Next += rounded;
    return block;
}

void PadsBlocks::Give(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (!Pooled(size)) {
        ::operator delete(block);
        return;
    }
    BlockPool& pool = t_pools[(size - 1) / kGrain];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->Next = pool.Free;
    pool.Free = freed;
}

TPadsFileStructure* GetFileStructure(const TPADSItem* item)
{
    for (const TPADSItem* at = item; at; at = at->GetOwner()) {
        if (auto* root = dynamic_cast<const TPadsFileStructure*>(at))
            return const_cast<TPadsFileStructure*>(root);
    }
    return nullptr;
}

bool TPADSItem::MatchesRuleScope(const TPadsRuleScope&) const
{
    return false;
}

TPadsRule* TPADSItem::FindRule(uint8_t ruleType) const
{
    if (typeid(*this) == typeid(TPADSItem))
        return nullptr;
    const TPadsFileStructure* root = GetFileStructure(this);
    if (!root)
        return nullptr;
    const TRulesList& rules = root->Rules.RuleList;
    for (int i = rules.Count() - 1; i >= 0; --i) {
        TPadsRule* rule = rules.Items(i);
        const bool defaultOnOneSide = rule->Combination == 1 || rule->Combination == 3 || rule->Combination == 5 ||
                                      rule->Combination == 7 || rule->Combination == 9;
        if (rule->RuleType == ruleType && rule->Usable && defaultOnOneSide && MatchesRuleScope(rule->ForScope))
            return rule;
    }
    return nullptr;
}
