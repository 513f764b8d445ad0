/*
 * Keeps owned copies of constraints in an array and finds them by key through associations that
 * point back into it. Adding places a copy at the end, looks up its key, and either takes over the
 * matching association or files a new one. Removing unlinks the association and leaves a hole, so
 * the other stored positions stay right until a compaction moves entries and relinks them. An
 * entry and its association must point at each other, which removing and replacing check before
 * they vacate a place.
 */
#include "QEN/constraints/ConstraintList.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <iterator>
#include <utility>

ConstraintList::ConstraintList() = default;

// The delegated constructor has finished before the body runs, so if a copy throws, the destructor
// still frees those already made. Associations are filed afresh, in the other list's array order.
ConstraintList::ConstraintList(const ConstraintList& other) : ConstraintList()
{
    AddAll(other);
}

ConstraintList& ConstraintList::operator=(const ConstraintList& other)
{
    // Without this test RemoveAll would destroy the very constraints about to be copied.
    if (this == &other)
        return *this;
    RemoveAll();
    AddAll(other);
    return *this;
}

ConstraintList::~ConstraintList()
{
    RemoveAll();
}

// Both chains run from newest to oldest, so the first match in each is its newest, and the larger
// `order` decides between the two.
ConstraintList::Association* ConstraintList::Lookup(const ConstraintKey& probe, std::uint32_t hash) const
{
    if (associations_ == 0)
        return nullptr;
    Association* found = nullptr;
    if (const Chain* chain = FindHashChain(hash)) {
        for (Association* at = *chain; at != nullptr; at = at->older) {
            if (at->key.Matches(probe)) {
                found = at;
                break;
            }
        }
    }
    // A key with empty parts filed after the match above comes first in the bucket's chain.
    if (!buckets_.empty()) {
        for (Association* at = buckets_[hash % kBucketCount]; at != nullptr; at = at->older) {
            // All further bucket entries are older than the match already found, so none can win.
            // With a match of order 7 and bucket entries 9, 5 and 2, only 9 is compared.
            if (found != nullptr && at->order < found->order)
                break;
            if (at->key.Matches(probe))
                return at;
        }
    }
    return found;
}

namespace {

// Spreads a key's hash over the slots; the low bits of the hash alone cluster.
std::size_t SlotOf(std::uint32_t hash, std::size_t mask)
{
    // The product is taken in 64 bits and its upper half is used. `mask` must be a power of two
    // less one.
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

const ConstraintList::Chain* ConstraintList::FindHashChain(std::uint32_t hash) const
{
    if (hashSlots_.empty())
        return nullptr;
    const std::size_t mask = hashSlots_.size() - 1;
    for (std::size_t at = SlotOf(hash, mask);; at = (at + 1) & mask) {
        const HashSlot& slot = hashSlots_[at];
        // Slots are not emptied one by one, so a filed hash cannot lie beyond an unused slot. The
        // table is never full, which ends the loop.
        if (!slot.used)
            return nullptr;
        if (slot.hash == hash)
            return &slot.newest;
    }
}

ConstraintList::Chain& ConstraintList::HashChain(std::uint32_t hash)
{
    // Growing moves the slots, so a chain reference obtained earlier must not be used after this.
    // With 16 slots and 8 hashes used, (8 + 1) * 2 = 18 exceeds 16 and the table doubles to 32.
    if (HashSlotsCrowded(hashesUsed_, hashSlots_.size()))
        GrowHashSlots();
    const std::size_t mask = hashSlots_.size() - 1;
    for (std::size_t at = SlotOf(hash, mask);; at = (at + 1) & mask) {
        HashSlot& slot = hashSlots_[at];
        if (!slot.used) {
            slot.used = true;
            slot.hash = hash;
            ++hashesUsed_;
            return slot.newest;
        }
        if (slot.hash == hash)
            return slot.newest;
    }
}

void ConstraintList::GrowHashSlots()
{
    RehashSlots(std::max<std::size_t>(kFirstHashSlots, hashSlots_.size() * 2));
}

void ConstraintList::RehashSlots(std::size_t size)
{
    std::vector<HashSlot> old(size);
    old.swap(hashSlots_);
    const std::size_t mask = hashSlots_.size() - 1;
    // Only the chain heads move; the associations stay where they are. The old hashes are all
    // distinct, so finding an unused slot is enough.
    for (const HashSlot& slot : old) {
        if (!slot.used)
            continue;
        std::size_t at = SlotOf(slot.hash, mask);
        while (hashSlots_[at].used)
            at = (at + 1) & mask;
        hashSlots_[at] = slot;
    }
}

// Filing and unfiling both find the chain here, so `complete` and `hash` must not change while an
// association is filed. A key with an empty part and hash 2020 goes to bucket 2020 % 1009 = 2.
ConstraintList::Chain& ConstraintList::ChainOf(const Association& association)
{
    if (association.complete)
        return HashChain(association.hash);
    if (buckets_.empty())
        buckets_.assign(kBucketCount, nullptr);
    return buckets_[association.hash % kBucketCount];
}

ConstraintList::Association* ConstraintList::NewAssociation()
{
    if (unused_ != nullptr) {
        Association* reused = std::exchange(unused_, unused_->older);
        reused->older = nullptr;
        return reused;
    }
    if (lastBlockUsed_ == lastBlockSize_) {
        // Small lists stay small; large ones allocate rarely.
        constexpr std::size_t kFirstBlock = 4;
        constexpr std::size_t kLargestBlock = 1024;
        // Blocks hold 4, 8, 16 and so on up to 1024 associations. Adding one does not move the
        // earlier blocks, so pointers to associations stay valid.
        lastBlockSize_ = std::clamp<std::size_t>(lastBlockSize_ * 2, kFirstBlock, kLargestBlock);
        blocks_.push_back(std::make_unique<Association[]>(lastBlockSize_));
        lastBlockUsed_ = 0;
    }
    return &blocks_.back()[lastBlockUsed_++];
}

// The association must be out of its chain already, because `older` now links the unused ones.
void ConstraintList::Free(Association* association)
{
    association->value = nullptr;
    association->older = unused_;
    unused_ = association;
}

void ConstraintList::File(std::size_t position)
{
    ConstraintKey probe(*array_[position].constraint);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    Association* match = Lookup(probe, hash);
    File(position, std::move(probe), hash, nullptr, match);
}

void ConstraintList::File(std::size_t position, ConstraintKey&& probe, std::uint32_t hash, Association* spare,
                          Association* match)
{
    Held& held = array_[position];
    // Two added constraints with matching keys both stay in the array, but only the second is then
    // found by key. The association keeps its first key and its order, so its place in the chain
    // does not change.
    if (Association* found = match) {
        if (spare != nullptr)
            Free(spare);
        // The association's earlier value stays in the array, out of the map's reach.
        if (found->position < array_.size() && array_[found->position].association == found)
            array_[found->position].association = nullptr;
        found->value = held.constraint;
        found->position = position;
        held.association = found;
        return;
    }
    hasTable_ = true;
    Association* association = spare != nullptr ? spare : NewAssociation();
    // The parts have to be read before the key is moved out of `probe`.
    association->complete =
        !probe.GetDomain().empty() && !probe.GetObjectName().empty() && !probe.GetAttrName().empty();
    association->key = std::move(probe);
    association->value = held.constraint;
    association->position = position;
    // One counter serves hash chains and buckets alike, which lets Lookup compare entries across
    // them.
    association->order = ++filed_;
    association->hash = hash;
    Chain& chain = ChainOf(*association);
    association->older = chain;
    chain = association;
    held.association = association;
    ++associations_;
}

void ConstraintList::Unfile(Association* association)
{
    // Emptied chains are kept: the same key is usually filed again at once.
    Chain* link = &ChainOf(*association);
    // Walking by the address of each link lets the head and an inner link be rewritten the same
    // way.
    while (*link != nullptr && *link != association)
        link = &(*link)->older;
    if (GEN_CHECK(*link == association))
        *link = association->older;
    --associations_;
}

std::size_t ConstraintList::Place(Constraint* c)
{
    array_.push_back(Held{c, nullptr});
    return array_.size() - 1;
}

// The constraint is not deleted, so the caller must hold its pointer. From a, b, c, vacating b
// leaves one hole; vacating c then drops both places and the hole count returns to 0.
void ConstraintList::Vacate(std::size_t position)
{
    array_[position] = Held{nullptr, nullptr};
    ++holes_;
    // Trailing holes go at once; the others wait for the next read by position.
    while (!array_.empty() && array_.back().constraint == nullptr) {
        array_.pop_back();
        --holes_;
    }
}

void ConstraintList::Add(const Constraint& c)
{
    File(Place(new Constraint(c)));
}

// An earlier constraint that lost its association to the removed one is not filed again; it can
// still be reached by position.
Constraint* ConstraintList::Remove(const Constraint& c)
{
    const ConstraintKey probe(c);
    Association* found = Lookup(probe, HashKey<ConstraintKey>()(probe));
    if (found == nullptr)
        return nullptr;
    Unfile(found);
    // Read before Free clears the value.
    Constraint* result = found->value;
    GEN_CHECK(result != nullptr);
    if (GEN_CHECK(found->position < array_.size() && array_[found->position].association == found))
        Vacate(found->position);
    Free(found);
    if (associations_ == 0)
        FreeMap();
    return result;
}

// Remove followed by Add, reusing the copy and its association.
void ConstraintList::Replace(const Constraint& c)
{
    ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    Association* gone = Lookup(probe, hash);
    if (gone == nullptr) {
        File(Place(new Constraint(c)), std::move(probe), hash, nullptr, nullptr);
        return;
    }
    // The count may reach 0 here, yet the map is kept, since `gone` lives in its blocks and is
    // still needed below.
    Unfile(gone);
    Constraint* reused = gone->value;
    if (!GEN_CHECK(reused != nullptr && gone->position < array_.size() &&
                   array_[gone->position].association == gone)) {
        Free(gone);
        Add(c);
        return;
    }
    Vacate(gone->position);
    *reused = c;
    // Another association may match once this one is out of the map.
    Association* match = Lookup(probe, hash);
    // `gone` is filed again as the new association, or freed when `match` takes the constraint
    // over.
    File(Place(reused), std::move(probe), hash, gone, match);
}

Constraint* ConstraintList::Find(const Constraint& c) const
{
    const ConstraintKey probe(c);
    const Association* found = Lookup(probe, HashKey<ConstraintKey>()(probe));
    if (found == nullptr)
        return nullptr;
    GEN_CHECK(found->value != nullptr);
    return found->value;
}

// Every association dies with the blocks, so no array entry may still link to one that will be
// used. `filed_` runs on.
void ConstraintList::FreeMap()
{
    hashSlots_.clear();
    hashSlots_.shrink_to_fit();
    hashesUsed_ = 0;
    buckets_.clear();
    buckets_.shrink_to_fit();
    blocks_.clear();
    lastBlockSize_ = 0;
    lastBlockUsed_ = 0;
    unused_ = nullptr;
    hasTable_ = false;
    associations_ = 0;
}

void ConstraintList::RemoveAll()
{
    // Going through the array rather than the map also deletes constraints that have lost their
    // association.
    for (Held& held : array_) {
        delete held.constraint;
        held = Held{nullptr, nullptr};
    }
    array_.clear();
    holes_ = 0;
    FreeMap();
}

void ConstraintList::Reserve(int count)
{
    if (count <= 0)
        return;
    const auto n = static_cast<std::size_t>(count);
    // Holes take up places too until the next compaction.
    array_.reserve(n + holes_);
    std::size_t slots = std::max<std::size_t>(kFirstHashSlots, hashSlots_.size());
    // For a count of 100 the size doubles from 16 to 256, the first that (100 + 1) * 2 = 202 does
    // not exceed.
    while (HashSlotsCrowded(n, slots))
        slots *= 2;
    if (slots > hashSlots_.size())
        RehashSlots(slots);
}

int ConstraintList::AddAll(const ConstraintList& other)
{
    const int before = GetCount();
    // Add appends to the array the loop below walks and may move it, so a list added to itself is
    // copied first.
    if (&other == this) {
        const ConstraintList copy(other);
        return AddAll(copy);
    }
    for (const Held& held : other.array_) {
        if (held.constraint != nullptr)
            Add(*held.constraint);
    }
    return before;
}

void ConstraintList::Relink() const
{
    for (std::size_t i = 0; i < array_.size(); ++i) {
        if (array_[i].association != nullptr)
            array_[i].association->position = i;
    }
}

void ConstraintList::Compact() const
{
    if (holes_ == 0)
        return;
    // From a, hole, c the array becomes a, c, and the association of c must go from position 2 to
    // 1.
    std::erase_if(array_, [](const Held& held) { return held.constraint == nullptr; });
    holes_ = 0;
    Relink();
}

int ConstraintList::GetCount() const
{
    return static_cast<int>(array_.size() - holes_);
}

Constraint* ConstraintList::GetAt(int index) const
{
    // The index counts constraints without holes. Compacting moves only the entries, so constraint
    // pointers handed out earlier stay valid.
    Compact();
    if (!GEN_CHECK(index >= 0 && static_cast<std::size_t>(index) < array_.size()))
        return nullptr;
    return array_[static_cast<std::size_t>(index)].constraint;
}

void ConstraintList::SortByAttrName()
{
    // The comparison reads the constraint of every entry, so no hole may remain.
    Compact();
    if (array_.size() <= 1)
        return;
    // Constraints whose names compare equal may end up in either order.
    std::sort(array_.begin(), array_.end(), [](const Held& a, const Held& b) {
        return GenStrNaturalCompareNoCase(a.constraint->Attribute().GetNameString().c_str(),
                                          b.constraint->Attribute().GetNameString().c_str()) < 0;
    });
    Relink();
}

int ConstraintList::ClearScopes()
{
    Compact();
    for (Held& held : array_) {
        held.constraint->SetDomain("");
        held.constraint->SetObjectName("");
        held.constraint->SetSecondObjectName("");
        held.association = nullptr;
    }
    // The stored keys still carry the old scopes, so the map is rebuilt. Where keys now match, the
    // constraint filed last holds the association and the others stay in the array only.
    FreeMap();
    for (std::size_t i = 0; i < array_.size(); ++i)
        File(i);
    return GetCount();
}

ConstraintList ConstraintList::CommonConstraints(const ConstraintList& other) const
{
    ConstraintList result;
    for (const Held& held : other.array_) {
        const Constraint* o = held.constraint;
        if (o == nullptr)
            continue;
        // Find sees filed constraints only, so one here that lost its association is not taken as
        // a partner.
        const Constraint* partner = Find(*o);
        if (partner != nullptr)
            result.Add(partner->CommonWith(*o));
    }
    return result;
}
