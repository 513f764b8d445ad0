#include "QEN/constraints/ConstraintList.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

ConstraintList::ConstraintList() : buckets_(new Association*[kBucketCount]()) {}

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
    if (!buckets_)
        return nullptr;
    for (Association* a = buckets_[hash % kBucketCount]; a != nullptr; a = a->next) {
        if (a->complete && a->hash != hash)
            continue;
        if (a->key.Matches(probe))
            return a;
    }
    return nullptr;
}

void ConstraintList::File(Constraint* c)
{
    const ConstraintKey probe(*c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    Association* a = Lookup(probe, hash);
    if (a == nullptr) {
        if (!buckets_)
            buckets_.reset(new Association*[kBucketCount]());
        Association*& head = buckets_[hash % kBucketCount];
        const bool complete =
            !probe.GetDomain().empty() && !probe.GetObjectName().empty() && !probe.GetAttrName().empty();
        a = new Association{probe, nullptr, head, hash, complete};
        head = a;
        ++associations_;
    }
    a->value = c;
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
    Association* found = Lookup(probe, hash);
    if (found == nullptr)
        return nullptr;
    Constraint* result = found->value;
    GEN_CHECK(result != nullptr);

    Association** link = &buckets_[hash % kBucketCount];
    while (*link != nullptr && *link != found)
        link = &(*link)->next;
    if (GEN_CHECK(*link != nullptr)) {
        Association* gone = *link;
        *link = gone->next;
        delete gone;
        if (--associations_ == 0)
            FreeMap();
    }

    const auto at = positions_.find(result);
    if (!GEN_CHECK(at != positions_.end()))
        return result;
    array_[at->second] = nullptr;
    positions_.erase(at);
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
    const Association* found = Lookup(probe, HashKey<ConstraintKey>()(probe));
    if (found == nullptr)
        return nullptr;
    GEN_CHECK(found->value != nullptr);
    return found->value;
}

void ConstraintList::FreeMap()
{
    if (buckets_) {
        for (std::uint32_t b = 0; b < kBucketCount; ++b) {
            for (Association* a = buckets_[b]; a != nullptr;) {
                Association* next = a->next;
                delete a;
                a = next;
            }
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
