#pragma once

#include "cmn/core/VaskoSList.h"

#include <cstdint>
#include <vector>

class DrawObj;

// An ordered list of objects the select tool works on, remembering for some members an
// associated object (an owner the member depends on, which travels with it). The list
// owns neither: emptying it never deletes an object. Members keep their insertion order;
// the map of associated objects only answers lookups. An object is a member at most
// once: the list does not check this, its callers do (most test the selected bit).
class SelectionList {
public:
    // The map's bucket count; 0 is reported when the map is used.
    explicit SelectionList(unsigned bucketCount = 1);
    ~SelectionList();
    SelectionList(const SelectionList&) = delete;
    SelectionList& operator=(const SelectionList&) = delete;

    // Appends obj (null is reported) and, with an associated object, enters the pair;
    // false only when no list node could be made (nothing changes then).
    bool Add(DrawObj* obj, DrawObj* associated);
    // Takes the first member off into *obj and its associated object (or null) into
    // *associated, dropping the pair; false, with both null, when the list is empty.
    bool PopFirst(DrawObj** obj, DrawObj** associated);
    // The member's associated object; null when it has none.
    DrawObj* FindAssociated(const DrawObj* obj) const;
    // Removes obj and its pair; false (the pairs untouched) when it is not a member.
    bool Remove(DrawObj* obj);

    int GetCount() const { return items.GetCount(); }
    bool IsEmpty() const { return GetCount() == 0; }
    // The number of members entered with an associated object.
    std::int32_t GetEntryCount() const { return entryCount; }
    // The first member, or null.
    DrawObj* GetFirst() const;
    // The members in order, as a copy (so the caller may change the list meanwhile).
    std::vector<DrawObj*> GetMembers() const;
    bool Contains(const DrawObj* obj) const;

    // The walk with the list's own cursor: nested walks of one list are not allowed.
    bool MoveFirst(DrawObj** out);
    bool MoveNext(DrawObj** out);
    // The members as the suite's collection, for operations that take one.
    VaskoSList& GetItems() { return items; }

private:
    struct Pair {
        DrawObj* obj;
        DrawObj* associated;
    };
    using Bucket = std::vector<Pair>;

    Bucket* BucketOf(const DrawObj* obj);
    const Bucket* BucketOf(const DrawObj* obj) const;
    void RemovePair(const DrawObj* obj, DrawObj** associated);

    VaskoSList items;
    std::int32_t entryCount = 0;
    std::vector<Bucket> buckets;
};

// What the selection asks of object kinds that live above the editing tools: the type
// of a table (kind 58) and whether a dimension (kinds 55 and 56) is attached. Those
// objects implement it; an object without it is a table of unknown type and an
// unattached dimension.
namespace tools {

class SelectionTraits {
public:
    // A table type that is not known yet.
    static constexpr std::int32_t kUnknownTableType = 6;

    virtual ~SelectionTraits() = default;
    virtual std::int32_t GetTableType() const { return kUnknownTableType; }
    // -1 when the dimension is not attached.
    virtual std::int32_t GetAttachmentIndex() const { return -1; }

protected:
    SelectionTraits() = default;
    SelectionTraits(const SelectionTraits&) = default;
    SelectionTraits& operator=(const SelectionTraits&) = default;
};

// The object's traits: the table type and attachment index it answers, or the defaults.
std::int32_t TableTypeOf(const DrawObj* obj);
std::int32_t AttachmentIndexOf(const DrawObj* obj);

}  // namespace tools
