#pragma once

#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// A counted buffer of elements, resized explicitly. Elements are contiguous and
// indexed without a bounds check. Resizing keeps the first min(count, n) elements,
// moved with their own move operations, and default-constructs the rest; a resize
// that runs out of memory answers false and leaves the vector as it was.
//
// Spare room is kept behind the elements so that growing one element at a time stays
// cheap; it is never visible: elements beyond the count are always destroyed.
template <typename T>
class TVector {
public:
    // Counts above this keep the byte size of the storage within 31 bits.
    static constexpr std::uint32_t kMaxCount = static_cast<std::uint32_t>((0x7FFFFFFFu - 1023u) / sizeof(T));

    TVector() = default;
    ~TVector() { Release(); }

    TVector(TVector&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_count(std::exchange(other.m_count, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    TVector& operator=(TVector&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_data = std::exchange(other.m_data, nullptr);
            m_count = std::exchange(other.m_count, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    TVector(const TVector&) = delete;
    TVector& operator=(const TVector&) = delete;

    bool Resize(std::uint32_t n);
    // Drops the elements from `n` on (n not above the count), keeping the storage for
    // the list to grow into again; Resize(0) frees it.
    void Truncate(std::uint32_t n)
    {
        if (!GEN_CHECK(n <= m_count))
            return;
        std::destroy(m_data + n, m_data + m_count);
        m_count = n;
    }

    std::uint32_t GetCount() const { return m_count; }
    T& operator[](std::uint32_t index) { return m_data[index]; }
    const T& operator[](std::uint32_t index) const { return m_data[index]; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

private:
    void Release()
    {
        std::destroy_n(m_data, m_count);
        std::allocator<T>().deallocate(m_data, m_capacity);
        m_data = nullptr;
        m_count = 0;
        m_capacity = 0;
    }
    bool ResizeInPlace(std::uint32_t n);
    bool Reallocate(std::uint32_t n, std::uint32_t capacity);

    T* m_data = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
};

template <typename T>
bool TVector<T>::Resize(std::uint32_t n)
{
    GEN_CHECK(n <= kMaxCount);
    if (n == 0) {
        Release();
        return true;
    }
    if (n <= m_capacity)
        return ResizeInPlace(n);
    const std::uint32_t grown = m_capacity + m_capacity / 2;
    const std::uint32_t roomy = std::max(n, std::min(grown, kMaxCount));
    return Reallocate(n, roomy) || (roomy > n && Reallocate(n, n));
}

template <typename T>
bool TVector<T>::ResizeInPlace(std::uint32_t n)
{
    if (n < m_count) {
        std::destroy(m_data + n, m_data + m_count);
        m_count = n;
        return true;
    }
    std::uint32_t built = m_count;
    try {
        for (; built < n; ++built)
            ::new (static_cast<void*>(m_data + built)) T();
    } catch (...) {
        std::destroy(m_data + m_count, m_data + built);
        throw;
    }
    m_count = n;
    return true;
}

template <typename T>
bool TVector<T>::Reallocate(std::uint32_t n, std::uint32_t capacity)
{
    T* storage = nullptr;
    try {
        storage = std::allocator<T>().allocate(capacity);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The new elements first: should one of them fail, nothing has left the old storage.
    const std::uint32_t kept = std::min(m_count, n);
    std::uint32_t built = kept;
    try {
        for (; built < n; ++built)
            ::new (static_cast<void*>(storage + built)) T();
        // Moves that cannot fail, or copies when a move might, keep the old elements
        // intact until every element has arrived.
        std::uint32_t moved = 0;
        try {
            for (; moved < kept; ++moved)
                ::new (static_cast<void*>(storage + moved)) T(std::move_if_noexcept(m_data[moved]));
        } catch (...) {
            std::destroy_n(storage, moved);
            throw;
        }
    } catch (...) {
        std::destroy(storage + kept, storage + built);
        std::allocator<T>().deallocate(storage, capacity);
        throw;
    }
    Release();
    m_data = storage;
    m_count = n;
    m_capacity = capacity;
    return true;
}
