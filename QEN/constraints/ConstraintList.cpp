#include "QEN/constraints/ConstraintList.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <iterator>

ConstraintList::ConstraintList() = default;

ConstraintList::ConstraintList(const ConstraintList& other) : ConstraintList()
{
    AddAll(other);
}

ConstraintList& ConstraintList::operator=(const ConstraintList& other)
{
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

ConstraintList::Association* ConstraintList::Lookup(const ConstraintKey& probe, std::uint32_t hash) const
{
    if (associations_ == 0)
        return nullptr;
    Association* found = nullptr;
    if (const auto chain = byHash_.find(hash); chain != byHash_.end()) {
        for (Association* at = chain->second; at != nullptr; at = at->older) {
            if (at->key.Matches(probe)) {
                found = at;
                break;
            }
        }
    }
    // A key with empty parts filed after the match above comes first in the bucket's chain.
    if (const auto chain = byBucket_.find(hash % kBucketCount); chain != byBucket_.end()) {
        for (Association* at = chain->second; at != nullptr; at = at->older) {
            if (found != nullptr && at->order < found->order)
                break;
            if (at->key.Matches(probe))
                return at;
        }
    }
    return found;
}

ConstraintList::Chain& ConstraintList::ChainOf(const Association& association)
{
    return association.complete ? byHash_[association.hash] : byBucket_[association.hash % kBucketCount];
}

void ConstraintList::File(std::size_t position)
{
    const ConstraintKey probe(*array_[position].constraint);
    File(position, probe, HashKey<ConstraintKey>()(probe), nullptr);
}

void ConstraintList::File(std::size_t position, const ConstraintKey& probe, std::uint32_t hash, Association* spare)
{
    std::unique_ptr<Association> unused(spare);
    Held& held = array_[position];
    if (Association* found = Lookup(probe, hash)) {
        // The association's earlier value stays in the array, out of the map's reach.
        if (found->position < array_.size() && array_[found->position].association == found)
            array_[found->position].association = nullptr;
        found->value = held.constraint;
        found->position = position;
        held.association = found;
        return;
    }
    hasTable_ = true;
    const bool complete = !probe.GetDomain().empty() && !probe.GetObjectName().empty() && !probe.GetAttrName().empty();
    Association* association = unused.release();
    if (association != nullptr)
        association->key = probe;
    else
        association = new Association{probe, nullptr, 0, 0, 0, false, nullptr};
    association->value = held.constraint;
    association->position = position;
    association->order = ++filed_;
    association->hash = hash;
    association->complete = complete;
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
    while (*link != nullptr && *link != association)
        link = &(*link)->older;
    if (GEN_CHECK(*link == association))
        *link = association->older;
    if (--associations_ == 0)
        FreeMap();
}

std::size_t ConstraintList::Place(Constraint* c)
{
    array_.push_back(Held{c, nullptr});
    return array_.size() - 1;
}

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

Constraint* ConstraintList::Remove(const Constraint& c)
{
    const ConstraintKey probe(c);
    Association* found = Lookup(probe, HashKey<ConstraintKey>()(probe));
    if (found == nullptr)
        return nullptr;
    const std::unique_ptr<Association> gone(found);
    Unfile(found);
    Constraint* result = gone->value;
    GEN_CHECK(result != nullptr);
    if (GEN_CHECK(gone->position < array_.size() && array_[gone->position].association == found))
        Vacate(gone->position);
    return result;
}

// Remove followed by Add, reusing the copy and its association.
void ConstraintList::Replace(const Constraint& c)
{
    const ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    Association* gone = Lookup(probe, hash);
    if (gone == nullptr) {
        File(Place(new Constraint(c)), probe, hash, nullptr);
        return;
    }
    Unfile(gone);
    Constraint* reused = gone->value;
    if (!GEN_CHECK(reused != nullptr && gone->position < array_.size() &&
                   array_[gone->position].association == gone)) {
        delete gone;
        Add(c);
        return;
    }
    Vacate(gone->position);
    *reused = c;
    File(Place(reused), probe, hash, gone);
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

void ConstraintList::FreeMap()
{
    for (auto* chains : {&byHash_, &byBucket_}) {
        for (const auto& [key, newest] : *chains) {
            for (const Association* association = newest; association != nullptr;) {
                const Association* older = association->older;
                delete association;
                association = older;
            }
        }
        chains->clear();
    }
    hasTable_ = false;
    associations_ = 0;
}

void ConstraintList::RemoveAll()
{
    for (Held& held : array_) {
        delete held.constraint;
        held = Held{nullptr, nullptr};
    }
    array_.clear();
    holes_ = 0;
    FreeMap();
}

int ConstraintList::AddAll(const ConstraintList& other)
{
    const int before = GetCount();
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
    Compact();
    if (!GEN_CHECK(index >= 0 && static_cast<std::size_t>(index) < array_.size()))
        return nullptr;
    return array_[static_cast<std::size_t>(index)].constraint;
}

void ConstraintList::SortByAttrName()
{
    Compact();
    if (array_.size() <= 1)
        return;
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
        const Constraint* partner = Find(*o);
        if (partner != nullptr)
            result.Add(partner->CommonWith(*o));
    }
    return result;
}
