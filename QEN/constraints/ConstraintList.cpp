#include "QEN/constraints/ConstraintList.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

ConstraintList::ConstraintList() : buckets_(new Bucket[kBucketCount]) {}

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

std::ptrdiff_t ConstraintList::Lookup(const ConstraintKey& probe, std::uint32_t hash) const
{
    if (!buckets_)
        return -1;
    const Bucket& bucket = buckets_[hash % kBucketCount];
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(bucket.size()) - 1; at >= 0; --at) {
        const Entry& entry = bucket[static_cast<std::size_t>(at)];
        if (entry.complete && entry.hash != hash)
            continue;
        if (entry.association->key.Matches(probe))
            return at;
    }
    return -1;
}

void ConstraintList::File(Constraint* c)
{
    const ConstraintKey probe(*c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    const std::ptrdiff_t at = Lookup(probe, hash);
    if (at >= 0) {
        buckets_[hash % kBucketCount][static_cast<std::size_t>(at)].association->value = c;
        return;
    }
    if (!buckets_)
        buckets_.reset(new Bucket[kBucketCount]);
    const bool complete = !probe.GetDomain().empty() && !probe.GetObjectName().empty() && !probe.GetAttrName().empty();
    buckets_[hash % kBucketCount].push_back(Entry{hash, complete, new Association{probe, c}});
    ++associations_;
}

void ConstraintList::Add(const Constraint& c)
{
    auto* copy = new Constraint(c);
    positions_[copy] = array_.size();
    array_.push_back(copy);
    File(copy);
}

Constraint* ConstraintList::Remove(const Constraint& c)
{
    const ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    const std::ptrdiff_t at = Lookup(probe, hash);
    if (at < 0)
        return nullptr;
    Bucket& bucket = buckets_[hash % kBucketCount];
    Association* gone = bucket[static_cast<std::size_t>(at)].association;
    Constraint* result = gone->value;
    GEN_CHECK(result != nullptr);
    bucket.erase(bucket.begin() + at);
    delete gone;
    if (--associations_ == 0)
        FreeMap();

    const auto position = positions_.find(result);
    if (!GEN_CHECK(position != positions_.end()))
        return result;
    array_[position->second] = nullptr;
    positions_.erase(position);
    ++holes_;
    // Trailing holes go at once; the others wait for the next read by position.
    while (!array_.empty() && array_.back() == nullptr) {
        array_.pop_back();
        --holes_;
    }
    return result;
}

Constraint* ConstraintList::Find(const Constraint& c) const
{
    const ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    const std::ptrdiff_t at = Lookup(probe, hash);
    if (at < 0)
        return nullptr;
    Constraint* found = buckets_[hash % kBucketCount][static_cast<std::size_t>(at)].association->value;
    GEN_CHECK(found != nullptr);
    return found;
}

void ConstraintList::FreeMap()
{
    if (buckets_) {
        for (std::uint32_t b = 0; b < kBucketCount; ++b) {
            for (const Entry& entry : buckets_[b])
                delete entry.association;
        }
    }
    buckets_.reset();
    associations_ = 0;
}

void ConstraintList::RemoveAll()
{
    for (Constraint*& c : array_) {
        delete c;
        c = nullptr;
    }
    array_.clear();
    positions_.clear();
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
    for (const Constraint* c : other.array_) {
        if (c != nullptr)
            Add(*c);
    }
    return before;
}

void ConstraintList::Compact() const
{
    if (holes_ == 0)
        return;
    std::erase(array_, nullptr);
    holes_ = 0;
    for (std::size_t i = 0; i < array_.size(); ++i)
        positions_[array_[i]] = i;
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
    return array_[static_cast<std::size_t>(index)];
}

void ConstraintList::SortByAttrName()
{
    Compact();
    if (array_.size() <= 1)
        return;
    std::sort(array_.begin(), array_.end(), [](const Constraint* a, const Constraint* b) {
        return GenStrNaturalCompareNoCase(a->Attribute().GetNameString().c_str(),
                                          b->Attribute().GetNameString().c_str()) < 0;
    });
    for (std::size_t i = 0; i < array_.size(); ++i)
        positions_[array_[i]] = i;
}

int ConstraintList::ClearScopes()
{
    Compact();
    for (Constraint* c : array_) {
        c->SetDomain("");
        c->SetObjectName("");
        c->SetSecondObjectName("");
    }
    FreeMap();
    for (Constraint* c : array_)
        File(c);
    return GetCount();
}

ConstraintList ConstraintList::CommonConstraints(const ConstraintList& other) const
{
    ConstraintList result;
    for (const Constraint* o : other.array_) {
        if (o == nullptr)
            continue;
        const Constraint* partner = Find(*o);
        if (partner != nullptr)
            result.Add(partner->CommonWith(*o));
    }
    return result;
}
