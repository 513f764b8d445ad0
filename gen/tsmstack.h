#pragma once

#include "gen/GenAssert.h"
#include "gen/tvector.h"

#include <cstdint>
#include <utility>

// A stack of fixed capacity. Pushing onto a full stack and popping an empty one are
// reported and refused, so a capacity sized too small never overruns the storage.
template <typename T>
class TSmStack {
public:
    explicit TSmStack(std::uint32_t capacity) { GEN_CHECK(m_items.Resize(capacity)); }

    // False (reported, nothing stored) when the stack is full.
    bool Push(const T& value)
    {
        if (!GEN_CHECK(m_top < m_items.GetCount()))
            return false;
        m_items[m_top++] = value;
        return true;
    }

    // The top value; a default value (reported) when the stack is empty.
    T Pop()
    {
        if (!GEN_CHECK(m_top > 0))
            return T();
        return std::move(m_items[--m_top]);
    }

    bool IsEmpty() const { return m_top == 0; }
    std::uint32_t GetCount() const { return m_top; }

private:
    TVector<T> m_items;
    std::uint32_t m_top = 0;
};
