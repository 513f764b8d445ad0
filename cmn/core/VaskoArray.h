#pragma once

#include "cmn/core/VaskoCollection.h"
#include "gen/GenAssert.h"

#include <vector>

// A growable array of item pointers that doubles as an id table: an entry can be
// emptied without closing the gap (a hole, a null entry that still counts), and a
// later insertion at that index fills the hole in place.
class VaskoArray : public VaskoCollection {
public:
    explicit VaskoArray(int growthStep = 4);
    VaskoArray(const VaskoArray& other);
    ~VaskoArray() override = default;

    bool Add(void* item) override;
    void* Remove(void* item) override;
    void* Pop() override;
    // Null empties the array; otherwise drops the entries after the item (kept).
    bool Truncate(void* item) override;
    bool MoveFirst(void** out) override;
    bool MoveNext(void** out) override;
    bool MovePrev(void** out) override;
    bool MoveLast(void** out) override;
    bool GetCurrent(void** out) override;
    bool IsEqual(VaskoCollection* other) override;

    virtual VaskoArray& operator=(const VaskoArray& other);
    virtual VaskoArray operator+(const VaskoArray& other) const;
    virtual void Append(const VaskoArray& other);
    virtual void AppendSorted(const VaskoArray& other, VaskoCompare compare);
    // Stable: entries that compare equal keep their order.
    virtual void Sort(VaskoCompare compare);

    bool CopyTo(VaskoArray& target) const;
    // Inserts before entry `index` (0..count); a hole at `index` is filled in place.
    bool InsertAt(void* item, int index);
    // Inserts before the first entry the item compares below, so after equal ones.
    bool InsertSorted(void* item, VaskoCompare compare);
    // The last entry is tested first; otherwise the lowest index holding the pointer.
    int IndexOf(const void* item) const;
    bool GetAt(void** out, int index) const;
    // The entry at `index` as a `T`; null (reported) for a hole or an index out of range.
    template <typename T>
    T* ItemAt(int index) const
    {
        void* item = nullptr;
        GetAt(&item, index);
        GEN_CHECK(item != nullptr);
        return static_cast<T*>(item);
    }
    // Without compaction the entry becomes a hole; with it the later entries move down.
    void* RemoveAt(int index, bool compact);
    void* RemoveItem(void* item, bool compact);
    // The first hole from index 0 or from index 1 (where ids start at 1); -1 when none.
    // While entries are only emptied and filled in place, each hole costs log n: once when
    // it is made and once when a call drops it from the heap after it was filled. After an
    // insertion or removal that moves later entries, the next call looks at them all.
    int FindHole(bool fromZero) const;

    int GetCursor() const { return m_cursor; }
    int GetGrowthStep() const { return m_growthStep; }

private:
    bool MakeRoom();
    void SetOut(void** out, int index) const;
    // Files the entry at index (1 or above) as a hole that has just been made.
    void NoteHole(int index);
    void ForgetHoles();
    bool RebuildHoles() const;

    std::vector<void*> m_items;
    // The holes from index 1 up as a heap, lowest on top, so that the id tables find the
    // lowest free id without a scan. An entry whose hole has since been filled, or has
    // gone with the end of the array, stays until it reaches the top and is dropped there.
    // Index 0 is looked at directly.
    mutable std::vector<int> m_holes;
    // False once entries moved: the heap is rebuilt from the entries when next asked.
    mutable bool m_holesKnown = true;
    int m_cursor = 0;
    int m_growthStep = 4;
};
