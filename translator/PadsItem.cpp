#include "translator/PadsItem.h"

#include "translator/PadsFileStructure.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PADS_BLOCKS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PADS_BLOCKS_POISONED 1
#endif
#endif

#ifdef PADS_BLOCKS_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Small blocks come in sizes a grain apart; the lists of corners, larger, in sizes a
// large grain apart, up to kLargest.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestSmall = 512;
constexpr std::size_t kLargeGrain = 256;
constexpr std::size_t kLargest = 8192;
constexpr std::size_t kSmallClasses = kLargestSmall / kGrain;
constexpr std::size_t kClasses = kSmallClasses + (kLargest - kLargestSmall) / kLargeGrain;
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

thread_local BlockPool t_pools[kClasses];

// Every chunk ever taken, so that the memory stays reachable for the program's life.
std::mutex g_chunksMutex;
std::vector<void*>* g_chunks = new std::vector<void*>;

// Memory of sizes in heavy use, taken from the system a piece at a time. Up to
// kSmallPieces pieces are single chunks with every page present at once, in one call,
// where touching the pages one by one would stop the program at each new page. Past
// that the design is large: pieces are regions of one huge page, aligned to its size,
// which the system makes present all at once on the first touch (or at once, where it
// can populate them), at a fraction of the cost of its small pages. Only the rest of
// the last region is held unused.
constexpr std::size_t kRegion = std::size_t{2} << 20;
constexpr int kSmallPieces = static_cast<int>(kRegion / kChunk);

struct SystemPieces {
    int Taken = 0;
    char* RegionNext = nullptr;
    char* RegionEnd = nullptr;
};
SystemPieces g_pieces;  // guarded by g_chunksMutex

char* MapSmallPiece()
{
#ifdef MAP_POPULATE
    void* mapped = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
#else
    return nullptr;
#endif
}

// A region of kRegion bytes at an address that is a multiple of kRegion: twice the size
// is mapped and what lies outside the aligned part is given back.
char* MapRegion()
{
    void* mapped = mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(mapped);
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % kRegion;
    char* region = misalignment == 0 ? start : start + (kRegion - misalignment);
    if (region > start)
        munmap(start, static_cast<std::size_t>(region - start));
    munmap(region + kRegion, static_cast<std::size_t>(start + 2 * kRegion - (region + kRegion)));
#ifdef MADV_HUGEPAGE
    madvise(region, kRegion, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(region, kRegion, MADV_POPULATE_WRITE);
#endif
    return region;
}

// A chunk of a size in heavy use (see above); null when the system refuses.
char* MapChunk()
{
    const std::lock_guard<std::mutex> lock(g_chunksMutex);
    if (g_pieces.Taken < kSmallPieces) {
        ++g_pieces.Taken;
        return MapSmallPiece();
    }
    if (g_pieces.RegionNext == g_pieces.RegionEnd) {
        g_pieces.RegionNext = MapRegion();
        if (!g_pieces.RegionNext)
            return g_pieces.RegionEnd = nullptr;
        g_pieces.RegionEnd = g_pieces.RegionNext + kRegion;
    }
    char* chunk = g_pieces.RegionNext;
    g_pieces.RegionNext += kChunk;
    return chunk;
}

// A new chunk. The first one of a size comes from the general allocator, its pages
// present as they are touched, so that a size little used costs little. A size that
// fills a chunk is in heavy use: its further chunks come from MapChunk. The general
// allocator serves when the system refuses.
char* NewChunk(bool sizeInUse)
{
    if (sizeInUse) {
        if (char* chunk = MapChunk())
            return chunk;
    }
    return static_cast<char*>(::operator new(kChunk));
}

// Marks memory no item holds, so that the address sanitizer reports every access to it.
void Poison([[maybe_unused]] void* address, [[maybe_unused]] std::size_t size)
{
#ifdef PADS_BLOCKS_POISONED
    ASAN_POISON_MEMORY_REGION(address, size);
#endif
}

void Unpoison([[maybe_unused]] void* address, [[maybe_unused]] std::size_t size)
{
#ifdef PADS_BLOCKS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#endif
}

bool Pooled(std::size_t size)
{
    return size > 0 && size <= kLargest;
}

std::size_t Rounded(std::size_t size)
{
    if (size <= kLargestSmall)
        return (size + kGrain - 1) / kGrain * kGrain;
    return (size + kLargeGrain - 1) / kLargeGrain * kLargeGrain;
}

// The pool of the blocks of `size` (a pooled size).
BlockPool& PoolOf(std::size_t size)
{
    if (size <= kLargestSmall)
        return t_pools[(size - 1) / kGrain];
    return t_pools[kSmallClasses + (size - kLargestSmall - 1) / kLargeGrain];
}

}  // namespace

void* PadsBlocks::Take(std::size_t size)
{
    if (!Pooled(size))
        return ::operator new(size);
    // Under the address sanitizer every byte of a chunk that no item holds is poisoned:
    // a freed item and the rest of its block stay out of reach until taken again.
    BlockPool& pool = PoolOf(size);
    if (FreeBlock* block = pool.Free) {
        Unpoison(block, sizeof(FreeBlock));
        pool.Free = block->Next;
        Poison(block, sizeof(FreeBlock));
        Unpoison(block, size);
        return block;
    }
    const std::size_t rounded = Rounded(size);
    if (!pool.Next || static_cast<std::size_t>(pool.End - pool.Next) < rounded) {
        char* chunk = NewChunk(pool.Next != nullptr);
        Poison(chunk, kChunk);
        {
            const std::lock_guard<std::mutex> lock(g_chunksMutex);
            g_chunks->push_back(chunk);
        }
        pool.Next = chunk;
        pool.End = chunk + kChunk;
    }
    void* block = pool.Next;
    pool.Next += rounded;
    Unpoison(block, size);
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
    BlockPool& pool = PoolOf(size);
    Poison(block, Rounded(size));
    Unpoison(block, sizeof(FreeBlock));
    auto* freed = static_cast<FreeBlock*>(block);
    freed->Next = pool.Free;
    pool.Free = freed;
    Poison(block, sizeof(FreeBlock));
}

uint32_t PadsNameSet::HashOf(std::string_view name)
{
    const std::size_t hash = PadsNameHash()(name);
    return static_cast<uint32_t>(hash ^ (static_cast<uint64_t>(hash) >> 32));
}

std::size_t PadsNameSet::Find(std::string_view name, uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.Name == 0 || (slot.Hash == hash && PadsNameEqual()(Name(slot.Name - 1), name)))
            return at;
    }
}

std::size_t PadsNameSet::IndexOf(std::string_view name) const
{
    if (m_slots.empty())
        return npos;
    const Slot& slot = m_slots[Find(name, HashOf(name))];
    return slot.Name == 0 ? npos : slot.Name - 1;
}

bool PadsNameSet::Insert(std::string_view name)
{
    // At most half the slots are taken, so that probes stay short and one is always free.
    if (2 * (m_ends.size() + 1) > m_slots.size())
        Grow();
    const uint32_t hash = HashOf(name);
    Slot& slot = m_slots[Find(name, hash)];
    if (slot.Name != 0)
        return false;
    m_text += name;
    m_ends.push_back(m_text.size());
    slot = Slot{hash, static_cast<uint32_t>(m_ends.size())};
    return true;
}

std::string_view PadsNameSet::Name(std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_text).substr(begin, m_ends[index] - begin);
}

void PadsNameSet::Grow()
{
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * m_slots.size()));
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.Name == 0)
            continue;
        std::size_t at = slot.Hash & mask;
        while (m_slots[at].Name != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void PadsNameSet::Clear()
{
    // Swapped with empty ones, so that the memory goes too.
    std::vector<Slot>().swap(m_slots);
    std::string().swap(m_text);
    std::vector<std::size_t>().swap(m_ends);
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
