#pragma once

#include "QEN/constraints/Constraint.h"

#include <cstdint>
#include <memory>
#include <vector>

// The container constraints travel in: it owns a copy of every constraint added, in
// the order of adding, and files them under their keys in a map of 1009 buckets.
//
// The map's layout is part of its meaning: a new association goes to the head of
// its bucket's chain, lookups walk from the head, and a stored key's empty parts
// match only the probes that hash into the same bucket.
//
// The chains are kept as an index beside the buckets, so a lookup reads only the
// associations that can match: a key whose domain, object and attribute are all set
// matches only probes of its own hash and is filed under that hash; the other keys
// are filed under their bucket. Each association carries the order of its filing, so
// the newest match of the two lists is the one the bucket's chain gives first.
class ConstraintList {
public:
    static constexpr std::uint32_t kBucketCount = 1009;

    ConstraintList();
    ConstraintList(const ConstraintList& other);
    ConstraintList& operator=(const ConstraintList& other);
    virtual ~ConstraintList();

    // Appends a copy of c; the copy takes over the association of a matching key.
    void Add(const Constraint& c);
    // Takes the constraint filed under c's key out of the list; the caller owns it. Null when none.
    Constraint* Remove(const Constraint& c);
    // As Remove(c) with the constraint deleted, then Add(c): the list ends with a copy
    // of c, filed as Add files it. The storage of what it replaces is reused.
    void Replace(const Constraint& c);
    // The constraint filed under c's key, still owned by the list, or null.
    Constraint* Find(const Constraint& c) const;
    void RemoveAll();
    // Makes room for `count` constraints in all, so that filing up to that many with
    // keys whose domain, object and attribute are set moves nothing already filed.
    void Reserve(int count);
    // Adds copies of other's constraints in order; answers the count held before.
    int AddAll(const ConstraintList& other);
    // Reorders the constraints by attribute name in natural order ignoring case.
    void SortByAttrName();
    // Clears domain, object and second object of every constraint and files them again
    // by attribute name alone; answers the number of constraints.
    int ClearScopes();
    // The constraints of `other` that have a partner here, each reduced to what it shares with it.
    ConstraintList CommonConstraints(const ConstraintList& other) const;

    int GetCount() const;
    // The constraint at `index` of the array (in order of adding), owned by the list.
    Constraint* GetAt(int index) const;
    // Whether the bucket table is allocated: it is freed when the map empties.
    bool HasBucketTable() const { return hasTable_; }

private:
    struct Association {
        ConstraintKey key;
        Constraint* value = nullptr;
        // The value's place in the array.
        std::size_t position = 0;
        // When it was filed: a newer association has a larger one.
        std::uint64_t order = 0;
        std::uint32_t hash = 0;
        // Domain, object and attribute all set: it matches only probes of its hash.
        bool complete = false;
        // The association filed before it under the same hash or bucket.
        Association* older = nullptr;
    };
    // The newest association of one hash, or of one bucket; each links to the one before.
    using Chain = Association*;
    // The chain of one hash in the open-addressed table of complete keys.
    struct HashSlot {
        Chain newest = nullptr;
        std::uint32_t hash = 0;
        bool used = false;
    };
    // An entry of the array; `association` is set while the association's value is this constraint.
    struct Held {
        Constraint* constraint;
        Association* association;
    };

    // The association the probe's bucket chain gives first, or null.
    Association* Lookup(const ConstraintKey& probe, std::uint32_t hash) const;
    // Files the constraint at `position` under its key `probe`. A new association
    // reuses `spare` when given; `spare` is freed when it is not needed. `match` is what
    // Lookup answers for the probe: the caller may have asked already.
    void File(std::size_t position, ConstraintKey&& probe, std::uint32_t hash, Association* spare,
              Association* match);
    void File(std::size_t position);
    // Takes the association out of its chain; the caller frees it, and the map when it emptied.
    void Unfile(Association* association);
    Chain& ChainOf(const Association& association);
    // The chain of complete keys of `hash`, or null when none was ever filed.
    const Chain* FindHashChain(std::uint32_t hash) const;
    // The same, made on first use.
    Chain& HashChain(std::uint32_t hash);
    // The table of hashes grows before it is half full.
    static bool HashSlotsCrowded(std::size_t used, std::size_t slotCount) { return (used + 1) * 2 > slotCount; }
    void GrowHashSlots();
    void RehashSlots(std::size_t size);
    static constexpr std::size_t kFirstHashSlots = 16;
    // A cleared association from the list's blocks; Free gives it back for reuse.
    Association* NewAssociation();
    void Free(Association* association);
    // Appends c to the array; answers its position.
    std::size_t Place(Constraint* c);
    // Leaves a hole at `position`.
    void Vacate(std::size_t position);
    void FreeMap();
    void Compact() const;
    // Points every association at its value's place again, after the array moved.
    void Relink() const;

    // Power-of-two sized, at most half full; a hash keeps its slot while the map lives.
    std::vector<HashSlot> hashSlots_;
    std::size_t hashesUsed_ = 0;
    // The 1009 chains of keys with empty parts, made when the first such key is filed.
    std::vector<Chain> buckets_;
    // Associations come from blocks of growing size; freed ones wait in `unused_`,
    // linked through `older`. The blocks go when the map is freed.
    std::vector<std::unique_ptr<Association[]>> blocks_;
    std::size_t lastBlockSize_ = 0;
    std::size_t lastBlockUsed_ = 0;
    Association* unused_ = nullptr;
    int associations_ = 0;
    bool hasTable_ = true;
    std::uint64_t filed_ = 0;
    // The array keeps removed constraints as holes until it is next read by position,
    // so that taking a constraint out costs no search.
    mutable std::vector<Held> array_;
    mutable std::size_t holes_ = 0;
};
