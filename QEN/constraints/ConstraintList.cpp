#include "QEN/constraints/ConstraintList.h"

#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>

namespace {

// Slots per entry a table may hold before it grows, and the factor it grows by.
constexpr std::uint32_t kFill = 2;
constexpr std::uint32_t kGrowth = 4;

} // namespace

ConstraintList::ConstraintList() : slots_(new Slot[1]), slotCount_(1) {}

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

std::ptrdiff_t ConstraintList::Lookup(const ConstraintKey& probe, std::uint32_t hash, std::ptrdiff_t end) const
{
    if (!slots_)
        return -1;
    const std::uint32_t bucket = hash % kBucketCount;
    const Slot& slot = SlotOf(hash);
    const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(slot.size());
    for (std::ptrdiff_t at = (end < 0 || end > size ? size : end) - 1; at >= 0; --at) {
        const Entry& entry = slot[static_cast<std::size_t>(at)];
        if (entry.hash % kBucketCount != bucket || (entry.complete && entry.hash != hash))
            continue;
        if (entry.association->key.Matches(probe))
            return at;
    }
    return -1;
}

void ConstraintList::Grow()
{
    const std::uint32_t count = std::min(slotCount_ * kGrowth, kBucketCount);
    std::unique_ptr<Slot[]> grown(new Slot[count]);
    // The entries of one bucket share a slot before and after, so walking the old
    // slots in order keeps each bucket's chain in its order.
    for (std::uint32_t s = 0; s < slotCount_; ++s) {
        for (const Entry& entry : slots_[s])
            grown[(entry.hash % kBucketCount) % count].push_back(entry);
    }
    slots_ = std::move(grown);
    slotCount_ = count;
}

void ConstraintList::File(Constraint* c)
{
    const ConstraintKey probe(*c);
    File(c, probe, HashKey<ConstraintKey>()(probe), -1, nullptr);
}

void ConstraintList::File(Constraint* c, const ConstraintKey& probe, std::uint32_t hash, std::ptrdiff_t end,
                          Association* spare)
{
    std::unique_ptr<Association> unused(spare);
    const std::ptrdiff_t at = Lookup(probe, hash, end);
    if (at >= 0) {
        SlotOf(hash)[static_cast<std::size_t>(at)].association->value = c;
        return;
    }
    if (!slots_) {
        slots_.reset(new Slot[1]);
        slotCount_ = 1;
    }
    if (slotCount_ < kBucketCount && static_cast<std::uint32_t>(associations_) >= slotCount_ * kFill)
        Grow();
    const bool complete = !probe.GetDomain().empty() && !probe.GetObjectName().empty() && !probe.GetAttrName().empty();
    Association* association = unused.release();
    if (association != nullptr) {
        association->key = probe;
        association->value = c;
    } else {
        association = new Association{probe, c};
    }
    SlotOf(hash).push_back(Entry{hash, complete, association});
    ++associations_;
}

ConstraintList::Association* ConstraintList::Unfile(std::uint32_t hash, std::ptrdiff_t at)
{
    Slot& slot = SlotOf(hash);
    Association* gone = slot[static_cast<std::size_t>(at)].association;
    slot.erase(slot.begin() + at);
    if (--associations_ == 0)
        FreeMap();
    return gone;
}

void ConstraintList::Place(Constraint* c)
{
    positions_[c] = array_.size();
    array_.push_back(c);
}

void ConstraintList::Place(Constraint* c, PositionMap::iterator kept)
{
    kept->second = array_.size();
    array_.push_back(c);
}

ConstraintList::PositionMap::iterator ConstraintList::Vacate(const Constraint* c)
{
    const auto position = positions_.find(c);
    if (position == positions_.end())
        return position;
    array_[position->second] = nullptr;
    ++holes_;
    // Trailing holes go at once; the others wait for the next read by position.
    while (!array_.empty() && array_.back() == nullptr) {
        array_.pop_back();
        --holes_;
    }
    return position;
}

void ConstraintList::Add(const Constraint& c)
{
    auto* copy = new Constraint(c);
    Place(copy);
    File(copy);
}

Constraint* ConstraintList::Remove(const Constraint& c)
{
    const ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    const std::ptrdiff_t at = Lookup(probe, hash);
    if (at < 0)
        return nullptr;
    std::unique_ptr<Association> gone(Unfile(hash, at));
    Constraint* result = gone->value;
    GEN_CHECK(result != nullptr);
    const auto position = Vacate(result);
    if (GEN_CHECK(position != positions_.end()))
        positions_.erase(position);
    return result;
}

// Remove followed by Add, reusing the copy, its position entry and its association,
// and walking the bucket once.
void ConstraintList::Replace(const Constraint& c)
{
    const ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    const std::ptrdiff_t at = Lookup(probe, hash);
    if (at < 0) {
        auto* copy = new Constraint(c);
        Place(copy);
        File(copy, probe, hash, 0, nullptr);
        return;
    }
    Association* gone = Unfile(hash, at);
    Constraint* reused = gone->value;
    // The entries newer than the one taken out did not match, so a match left can only
    // be among the older ones; an emptied map starts afresh, as Add finds it.
    const std::ptrdiff_t end = associations_ == 0 ? -1 : at;
    const auto position = Vacate(reused);
    if (!GEN_CHECK(reused != nullptr && position != positions_.end())) {
        delete gone;
        delete reused;
        Add(c);
        return;
    }
    *reused = c;
    Place(reused, position);
    File(reused, probe, hash, end, gone);
}

Constraint* ConstraintList::Find(const Constraint& c) const
{
    const ConstraintKey probe(c);
    const std::uint32_t hash = HashKey<ConstraintKey>()(probe);
    const std::ptrdiff_t at = Lookup(probe, hash);
    if (at < 0)
        return nullptr;
    Constraint* found = SlotOf(hash)[static_cast<std::size_t>(at)].association->value;
    GEN_CHECK(found != nullptr);
    return found;
}

void ConstraintList::FreeMap()
{
    if (slots_) {
        for (std::uint32_t s = 0; s < slotCount_; ++s) {
            for (const Entry& entry : slots_[s])
                delete entry.association;
        }
    }
    slots_.reset();
    slotCount_ = 0;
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
