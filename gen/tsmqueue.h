#pragma once

#include "gen/GenAssert.h"
#include "gen/tvector.h"

#include <cstdint>
#include <utility>

// A first-in-first-out ring of fixed capacity: capacity + 1 slots, one always free,
// so head equal to tail means empty. A put into a full queue is reported and refused,
// keeping what the queue holds; a get from an empty queue is reported.
template <typename T>
class TSmQueue {
public:
    static constexpr std::uint32_t kMaxCapacity = 536870655;

    explicit TSmQueue(std::uint32_t capacity)
    {
        if (!GEN_CHECK(capacity != 0) || !GEN_CHECK(capacity <= kMaxCapacity))
            return;
        GEN_CHECK(m_slots.Resize(capacity + 1));
    }

    // False (reported, nothing stored) when the queue is full.
    bool Put(const T& value)
    {
        const std::uint32_t slotCount = m_slots.GetCount();
        if (!GEN_CHECK(m_head < slotCount && m_tail < slotCount))
            return false;
        const std::uint32_t next = (m_tail + 1) % slotCount;
        if (!GEN_CHECK(next != m_head))
            return false;
        m_slots[m_tail] = value;
        m_tail = next;
        return true;
    }

    // The oldest value; a default value (reported) when the queue is empty.
    T Get()
    {
        const std::uint32_t slotCount = m_slots.GetCount();
        if (!GEN_CHECK(m_head < slotCount && m_tail < slotCount) || !GEN_CHECK(m_head != m_tail))
            return T();
        T value = std::move(m_slots[m_head]);
        m_head = (m_head + 1) % slotCount;
        return value;
    }

    std::uint32_t Count() const
    {
        const std::uint32_t slotCount = m_slots.GetCount();
        if (slotCount == 0)
            return 0;
        return (m_tail + slotCount - m_head) % slotCount;
    }

    // Empties this queue, then copies `other`'s values into it in order; `other`
    // keeps its values and their order. This queue must have room for them.
    void Assign(TSmQueue& other)
    {
        if (&other == this)
            return;
        m_head = 0;
        m_tail = 0;
        for (std::uint32_t n = other.Count(); n > 0; --n) {
            const T value = other.Get();
            Put(value);
            other.Put(value);
        }
    }

    std::uint32_t GetSlotCount() const { return m_slots.GetCount(); }

    // Resizes the ring to `slotCount` slots and empties it; false (the queue unchanged)
    // when the storage cannot be had. Its owner grows a full queue this way and puts
    // the items back with Assign.
    bool ResizeSlots(std::uint32_t slotCount)
    {
        if (!GEN_CHECK(slotCount > 1 && slotCount - 1 <= kMaxCapacity) || !m_slots.Resize(slotCount))
            return false;
        m_head = 0;
        m_tail = 0;
        return true;
    }

    // The constraint engine's names of the same operations.
    bool Enqueue(const T& value) { return Put(value); }
    T Dequeue() { return Get(); }
    std::uint32_t GetCount() const { return Count(); }

private:
    TVector<T> m_slots;
    std::uint32_t m_head = 0;
    std::uint32_t m_tail = 0;
};
