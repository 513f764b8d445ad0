/*
 * Keeps members in a linked list that fixes their order, and keeps associated objects in hash
 * buckets beside it. Add enters the member before its pair, and Remove and PopFirst take the
 * member out before dropping the pair, so both structures change together. The entry count covers
 * pairs only and lets lookups stop early when there are none.
 */
#include "cmn/tools/SelectionList.h"

#include "cmn/model/objects/DrawObj.h"
#include "gen/GenAssert.h"

#include <cstdint>
#include <utility>

SelectionList::SelectionList(unsigned bucketCount) : buckets(bucketCount) {}

SelectionList::~SelectionList()
{
    // The members belong to others.
    items.Truncate(nullptr);
}

SelectionList::Bucket* SelectionList::BucketOf(const DrawObj* obj)
{
    return const_cast<Bucket*>(std::as_const(*this).BucketOf(obj));
}

const SelectionList::Bucket* SelectionList::BucketOf(const DrawObj* obj) const
{
    // An empty bucket vector would make the modulo below divide by zero.
    if (!GEN_CHECK(!buckets.empty()))
        return nullptr;
    // The address picks the bucket: address 1000 with 7 buckets gives index 6. With the default
    // single bucket, a lookup scans every pair.
    return &buckets[reinterpret_cast<std::uintptr_t>(obj) % buckets.size()];
}

bool SelectionList::Add(DrawObj* obj, DrawObj* associated)
{
    GEN_CHECK(obj != nullptr);
    // The member goes in first, so a failure here leaves no pair without a member.
    if (!items.Add(obj))
        return false;
    if (associated) {
        if (Bucket* bucket = BucketOf(obj)) {
            bucket->push_back({obj, associated});
            ++entryCount;
        }
    }
    return true;
}

// Leaves *associated untouched when obj has no pair, so PopFirst sets it to null beforehand.
void SelectionList::RemovePair(const DrawObj* obj, DrawObj** associated)
{
    if (entryCount == 0)
        return;
    Bucket* bucket = BucketOf(obj);
    if (!bucket)
        return;
    for (Pair& pair : *bucket) {
        if (pair.obj != obj)
            continue;
        if (associated) {
            GEN_CHECK(pair.associated != nullptr);
            *associated = pair.associated;
        }
        // The bucket's last pair takes the freed place.
        pair = bucket->back();
        // Order within a bucket carries no meaning: removing A from A, B, C leaves C, B. The
        // return below is needed because shrinking the vector makes the running loop unusable.
        bucket->pop_back();
        --entryCount;
        return;
    }
}

bool SelectionList::PopFirst(DrawObj** obj, DrawObj** associated)
{
    if (associated)
        *associated = nullptr;
    auto* first = static_cast<DrawObj*>(items.Pop());
    if (obj)
        *obj = first;
    if (!first)
        return false;
    // The pair is looked up by address alone; the popped object itself is not read.
    RemovePair(first, associated);
    return true;
}

DrawObj* SelectionList::FindAssociated(const DrawObj* obj) const
{
    if (!GEN_CHECK(obj != nullptr) || entryCount == 0)
        return nullptr;
    const Bucket* bucket = BucketOf(obj);
    if (!bucket)
        return nullptr;
    for (const Pair& pair : *bucket) {
        if (pair.obj == obj) {
            GEN_CHECK(pair.associated != nullptr);
            return pair.associated;
        }
    }
    return nullptr;
}

bool SelectionList::Remove(DrawObj* obj)
{
    if (!GEN_CHECK(obj != nullptr))
        return false;
    if (!items.Remove(obj))
        return false;
    RemovePair(obj, nullptr);
    return true;
}

DrawObj* SelectionList::GetFirst() const
{
    const VaskoSList::Node* head = items.GetHead();
    return head ? static_cast<DrawObj*>(head->item) : nullptr;
}

std::vector<DrawObj*> SelectionList::GetMembers() const
{
    std::vector<DrawObj*> members;
    members.reserve(static_cast<std::size_t>(GetCount()));
    // Walks the nodes directly instead of using the list's cursor, as GetFirst and Contains also
    // do.
    for (const VaskoSList::Node* node = items.GetHead(); node; node = node->next)
        members.push_back(static_cast<DrawObj*>(node->item));
    return members;
}

bool SelectionList::Contains(const DrawObj* obj) const
{
    for (const VaskoSList::Node* node = items.GetHead(); node; node = node->next)
        if (node->item == obj)
            return true;
    return false;
}

// When there is no member, *out keeps its old value, so callers must test the answer before
// reading it.
bool SelectionList::MoveFirst(DrawObj** out)
{
    void* item = nullptr;
    if (!items.MoveFirst(&item))
        return false;
    *out = static_cast<DrawObj*>(item);
    return true;
}

bool SelectionList::MoveNext(DrawObj** out)
{
    void* item = nullptr;
    if (!items.MoveNext(&item))
        return false;
    *out = static_cast<DrawObj*>(item);
    return true;
}

namespace tools {

std::int32_t TableTypeOf(const DrawObj* obj)
{
    // The cast finds the traits on objects that also derive from SelectionTraits. A null obj casts
    // to null and so gets the default too.
    const auto* traits = dynamic_cast<const SelectionTraits*>(obj);
    return traits ? traits->GetTableType() : SelectionTraits::kUnknownTableType;
}

std::int32_t AttachmentIndexOf(const DrawObj* obj)
{
    const auto* traits = dynamic_cast<const SelectionTraits*>(obj);
    return traits ? traits->GetAttachmentIndex() : -1;
}

}  // namespace tools
