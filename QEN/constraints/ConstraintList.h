#pragma once

#include "QEN/constraints/Constraint.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The container constraints travel in: it owns a copy of every constraint added, in
// the order of adding, and files them under their keys in a map of 1009 buckets.
//
// The map's layout is part of its meaning: a new association goes to the head of
// its bucket's chain, lookups walk from the head, and a stored key's empty parts
// match only the probes that hash into the same bucket.
//
// Most lists hold a handful of constraints, so the 1009 buckets are not all laid out
// at once: the table starts with one slot and grows as it fills, each slot holding the
// chains of several buckets. Lookups pass over the entries of other buckets, so what
// matches, and in which order, is the same as with a full table.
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
    bool HasBucketTable() const { return slots_ != nullptr; }

private:
    struct Association {
        ConstraintKey key;
        Constraint* value;
    };
    // A bucket's chain is kept newest last, and walked from the newest: the order of a
    // chain with head insertion. Each entry carries its key's hash and whether the key's
    // domain, object and attribute are all set: such a key matches only probes of the
    // same hash, so the others are passed over without reading their keys.
    struct Entry {
        std::uint32_t hash;
        bool complete;
        Association* association;
    };
    // Entries of the buckets that share a slot, in order of filing.
    using Slot = std::vector<Entry>;

    // The position in the probe's bucket of the first association that matches, or -1.
    // Only the slot's first `end` entries are walked (all when negative), newest first.
    std::ptrdiff_t Lookup(const ConstraintKey& probe, std::uint32_t hash, std::ptrdiff_t end = -1) const;
    void File(Constraint* c);
    // Files c under its key `probe`, looking for a match among the slot's first `end`
    // entries (all when negative). A new association reuses `spare` when given; the
    // list takes `spare` over either way.
    void File(Constraint* c, const ConstraintKey& probe, std::uint32_t hash, std::ptrdiff_t end, Association* spare);
    // Takes the entry at `at` of hash's slot out of the map and answers its association;
    // an emptied map is freed.
    Association* Unfile(std::uint32_t hash, std::ptrdiff_t at);
    using PositionMap = std::unordered_map<const Constraint*, std::size_t>;
    // Appends c to the array, or moves its kept position entry there.
    void Place(Constraint* c);
    void Place(Constraint* c, PositionMap::iterator kept);
    // Leaves a hole where c stood and answers its position entry (end when c is not held).
    PositionMap::iterator Vacate(const Constraint* c);
    void FreeMap();
    void Compact() const;
    Slot& SlotOf(std::uint32_t hash) const { return slots_[(hash % kBucketCount) % slotCount_]; }
    void Grow();

    std::unique_ptr<Slot[]> slots_;
    std::uint32_t slotCount_ = 0;
    int associations_ = 0;
    // The array keeps removed slots as null until it is next read by position, so
    // that taking a constraint out costs no search; `positions_` finds each slot.
    mutable std::vector<Constraint*> array_;
    mutable PositionMap positions_;
    mutable std::size_t holes_ = 0;
};
