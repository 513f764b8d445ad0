/*
 * Keeps item pointers in a vector whose size m_count mirrors. An entry emptied without compaction
 * stays as a null that still counts, so the other indexes remain valid as ids. The lowest free
 * index comes from a heap of hole indexes that is allowed to go stale: filled holes are dropped
 * only when they reach the top, and operations that shift entries discard the heap, which FindHole
 * then rebuilds. Insertions end in InsertAt and single removals in RemoveAt, so both keep count,
 * cursor and holes in step.
 */
#include "cmn/core/VaskoArray.h"

#include "gen/GenAssert.h"

#include <algorithm>
#include <functional>
#include <new>

VaskoArray::VaskoArray(int growthStep) : m_growthStep(growthStep)
{
    m_kind = kArray;
    if (!GEN_CHECK(growthStep >= 1))
        m_growthStep = 1;
}

VaskoArray::VaskoArray(const VaskoArray& other) : VaskoCollection(), m_growthStep(other.m_growthStep)
{
    m_kind = kArray;
    other.CopyTo(*this);
    // A constructor cannot return CopyTo's false, so comparing the counts is what reports a copy
    // that ran out of memory.
    GEN_CHECK(m_count == other.m_count);
}

bool VaskoArray::CopyTo(VaskoArray& target) const
{
    GEN_CHECK(target.m_count == 0);
    if (&target == this)
        return true;
    try {
        // Building the copy in a local vector and swapping it in leaves the target untouched when
        // an allocation throws.
        std::vector<void*> items;
        items.reserve(m_items.capacity());
        items = m_items;
        target.m_items.swap(items);
    } catch (const std::bad_alloc&) {
        return false;
    }
    target.m_kind = m_kind;
    target.m_count = m_count;
    target.m_cursor = m_cursor;
    target.m_growthStep = m_growthStep;
    // The heap is not copied; the target builds its own at its next FindHole.
    target.ForgetHoles();
    return true;
}

// Grows the buffer when it is full. The capacity grows at least by the growth step
// and at least doubles, so a run of appends costs linear time.
bool VaskoArray::MakeRoom()
{
    if (m_items.size() < m_items.capacity())
        return true;
    const std::size_t capacity = m_items.capacity();
    try {
        // With a step of 4 the requested capacity runs 4, 8, 16; with a step of 100, a full buffer
        // of 8 asks for 108.
        m_items.reserve(capacity + std::max<std::size_t>(static_cast<std::size_t>(m_growthStep), capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool VaskoArray::Add(void* item)
{
    // Index m_count lies past the last entry, so an append never fills a hole.
    return InsertAt(item, m_count);
}

bool VaskoArray::InsertAt(void* item, int index)
{
    if (!GEN_CHECK(index >= 0 && index <= m_count))
        return false;
    // Filling a hole moves nothing: count, cursor and later indexes stay, and the index left in
    // the heap is dropped later by FindHole.
    if (index < m_count && m_items[static_cast<std::size_t>(index)] == nullptr) {
        m_items[static_cast<std::size_t>(index)] = item;
        return true;
    }
    if (!MakeRoom())
        return false;
    m_items.insert(m_items.begin() + index, item);
    ++m_count;
    // The count is already raised, so this holds only when later entries moved up and made the
    // recorded hole indexes wrong. An append moves nothing and at most adds one hole.
    if (index < m_count - 1)
        ForgetHoles();
    else if (item == nullptr)
        NoteHole(index);
    return true;
}

bool VaskoArray::InsertSorted(void* item, VaskoCompare compare)
{
    int index = 0;
    // The entries must already be in order. Holes reach compare as null pointers.
    while (index < m_count && compare(item, m_items[static_cast<std::size_t>(index)]) >= 0)
        ++index;
    return InsertAt(item, index);
}

int VaskoArray::IndexOf(const void* item) const
{
    if (m_count == 0)
        return -1;
    // With the entries a, b, a, looking for a gives 2, not 0. The search below may then leave the
    // last entry out, and its end means not found.
    if (m_items.back() == item)
        return m_count - 1;
    const auto found = std::find(m_items.begin(), m_items.end() - 1, item);
    return found == m_items.end() - 1 ? -1 : static_cast<int>(found - m_items.begin());
}

bool VaskoArray::GetAt(void** out, int index) const
{
    if (index < 0 || index >= m_count || !GEN_CHECK(out != nullptr))
        return false;
    *out = m_items[static_cast<std::size_t>(index)];
    return true;
}

void* VaskoArray::RemoveAt(int index, bool compact)
{
    // This also takes the -1 that IndexOf gives for an absent item and that Pop passes for an
    // empty array.
    if (index < 0 || index >= m_count)
        return nullptr;
    void* item = m_items[static_cast<std::size_t>(index)];
    if (!compact) {
        m_items[static_cast<std::size_t>(index)] = nullptr;
        // An entry that was already empty is not filed a second time.
        if (item != nullptr)
            NoteHole(index);
        return item;
    }
    if (index < m_count - 1)
        ForgetHoles();
    m_items.erase(m_items.begin() + index);
    // m_count still holds the old count here. With 3 entries and the cursor on 2, the cursor steps
    // back to 1; elsewhere it keeps its index.
    if (m_cursor == m_count - 1 && m_cursor > 0)
        --m_cursor;
    --m_count;
    return item;
}

void* VaskoArray::Remove(void* item)
{
    return RemoveAt(IndexOf(item), true);
}

void* VaskoArray::RemoveItem(void* item, bool compact)
{
    return RemoveAt(IndexOf(item), compact);
}

void* VaskoArray::Pop()
{
    return RemoveAt(m_count - 1, true);
}

bool VaskoArray::Truncate(void* item)
{
    if (!item) {
        // Swapping with a new vector gives the buffer back, which clear() would not promise.
        std::vector<void*>().swap(m_items);
        m_count = 0;
        std::vector<int>().swap(m_holes);
        m_holesKnown = true;
        return true;
    }
    const int index = IndexOf(item);
    if (index < 0)
        return false;
    // Holes past the new end may stay in the heap, since FindHole tests each index against
    // m_count.
    m_items.resize(static_cast<std::size_t>(index) + 1);
    m_items.shrink_to_fit();
    m_count = index + 1;
    return true;
}

int VaskoArray::FindHole(bool fromZero) const
{
    if (fromZero && m_count > 0 && m_items.front() == nullptr)
        return 0;
    if (!m_holesKnown && !RebuildHoles()) {
        // Without memory for the heap, a plain scan gives the same answer.
        for (int index = 1; index < m_count; ++index) {
            if (m_items[static_cast<std::size_t>(index)] == nullptr)
                return index;
        }
        return -1;
    }
    while (!m_holes.empty()) {
        const int lowest = m_holes.front();
        // The hole found stays in the heap, so asking again gives the same index until it is
        // filled.
        if (lowest < m_count && m_items[static_cast<std::size_t>(lowest)] == nullptr)
            return lowest;
        std::pop_heap(m_holes.begin(), m_holes.end(), std::greater<int>());
        m_holes.pop_back();
    }
    return -1;
}

void VaskoArray::NoteHole(int index)
{
    if (index == 0 || !m_holesKnown)
        return;
    // Entries of filled holes pile up where no one asks for a hole: past twice the
    // entries, the heap is rebuilt when next asked, which the pushes since have paid for.
    if (m_holes.size() > 2 * static_cast<std::size_t>(m_count) + 16) {
        ForgetHoles();
        return;
    }
    try {
        // An index filled and emptied again may be listed twice; both copies are dropped once the
        // entry is filled.
        m_holes.push_back(index);
    } catch (const std::bad_alloc&) {
        ForgetHoles();
        return;
    }
    std::push_heap(m_holes.begin(), m_holes.end(), std::greater<int>());
}

void VaskoArray::ForgetHoles()
{
    m_holes.clear();
    m_holesKnown = false;
}

// Ascending order is a heap with the lowest on top already. False, and the heap still
// unknown, when there is no memory for it.
bool VaskoArray::RebuildHoles() const
{
    m_holes.clear();
    for (int index = 1; index < m_count; ++index) {
        if (m_items[static_cast<std::size_t>(index)] != nullptr)
            continue;
        try {
            m_holes.push_back(index);
        } catch (const std::bad_alloc&) {
            m_holes.clear();
            return false;
        }
    }
    m_holesKnown = true;
    return true;
}

void VaskoArray::SetOut(void** out, int index) const
{
    if (GEN_CHECK(out != nullptr))
        *out = m_items[static_cast<std::size_t>(index)];
}

bool VaskoArray::MoveFirst(void** out)
{
    if (m_count == 0)
        return false;
    m_cursor = 0;
    SetOut(out, m_cursor);
    return true;
}

bool VaskoArray::MoveNext(void** out)
{
    // At the last entry the cursor stays put, so GetCurrent still works after a failed move.
    if (m_cursor + 1 >= m_count)
        return false;
    ++m_cursor;
    SetOut(out, m_cursor);
    return true;
}

bool VaskoArray::MovePrev(void** out)
{
    if (m_count == 0 || m_cursor <= 0)
        return false;
    --m_cursor;
    SetOut(out, m_cursor);
    return true;
}

bool VaskoArray::MoveLast(void** out)
{
    if (m_count == 0)
        return false;
    m_cursor = m_count - 1;
    SetOut(out, m_cursor);
    return true;
}

bool VaskoArray::GetCurrent(void** out)
{
    if (m_count == 0 || m_cursor < 0 || m_cursor >= m_count)
        return false;
    SetOut(out, m_cursor);
    return true;
}

bool VaskoArray::IsEqual(VaskoCollection* other)
{
    if (!GEN_CHECK(other != nullptr && other->GetKind() == kArray))
        return false;
    const auto* array = static_cast<const VaskoArray*>(other);
    // Compares the pointers and their order, not what they point to; holes must match too.
    return array->m_items == m_items;
}

VaskoArray& VaskoArray::operator=(const VaskoArray& other)
{
    if (&other == this)
        return *this;
    other.CopyTo(*this);
    GEN_CHECK(m_count == other.m_count);
    return *this;
}

VaskoArray VaskoArray::operator+(const VaskoArray& other) const
{
    VaskoArray sum(*this);
    sum.Append(other);
    return sum;
}

void VaskoArray::Append(const VaskoArray& other)
{
    const std::vector<void*> items = other.m_items;  // a copy, so appending an array to itself ends
    const int before = m_count;
    for (void* item : items) {
        GEN_CHECK(item != nullptr);
        Add(item);
    }
    GEN_CHECK(m_count == before + static_cast<int>(items.size()));
}

void VaskoArray::AppendSorted(const VaskoArray& other, VaskoCompare compare)
{
    Append(other);
    // The whole array is sorted, so neither part needs to be in order before. On a tie, this
    // array's entries come before the appended ones.
    Sort(compare);
}

void VaskoArray::Sort(VaskoCompare compare)
{
    ForgetHoles();
    std::stable_sort(m_items.begin(), m_items.end(),
                     [compare](const void* a, const void* b) { return compare(a, b) < 0; });
}
