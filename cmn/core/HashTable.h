#pragma once

#include "cmn/core/VaskoArray.h"
#include "gen/GenAssert.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

// The bucket of `name` among `buckets`: h starts as the first byte, then
// h = h XOR (byte + h * 256) for each further byte, bytes signed and the arithmetic
// wrapping at 32 bits; the bucket is |h| (the most negative h kept as it is) modulo
// the count, unsigned. The empty name falls into bucket 0.
unsigned HashTableBucket(const char* name, unsigned buckets);

// How a table reads an element's name: `GetName` (buffer, size) of the element.
template <typename T>
struct HashTableNameOf {
    void operator()(const T& element, char* buffer, int size) const { element.GetName(buffer, size); }
};

// Finds named objects by name: a fixed number of buckets, each a VaskoArray of
// element pointers, chosen by a hash of the element's name. Names compare exactly;
// a name may be filed more than once, and lookups find the first in bucket order.
// The table does not own its elements. An element must be removed before it is
// renamed, since Remove looks in the bucket of its current name.
//
// The buckets give the walk its order; lookups go through an index of the names as
// filed (the name an element had when it was added), which answers the first element
// of each name in bucket order.
template <typename T, typename NameOf = HashTableNameOf<T>>
class HashTable {
public:
    // The owner picks a prime count that fits the expected number of names; buckets
    // are never rehashed.
    explicit HashTable(unsigned buckets) : m_bucketCount(buckets) { GEN_CHECK(buckets != 0); }
    ~HashTable() { Clear(); }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    unsigned Hash(const char* name) const
    {
        if (!GEN_CHECK(name != nullptr) || m_bucketCount == 0)
            return 0;
        return HashTableBucket(name, m_bucketCount);
    }

    bool Add(T* element)
    {
        if (!GEN_CHECK(element != nullptr) || !GEN_CHECK(m_walkLock == 0))
            return false;
        if (!m_buckets) {
            m_buckets.reset(new (std::nothrow) VaskoArray[m_bucketCount]);
            if (!m_buckets)
                return false;
        }
        NameBuffer buffer;
        const char* name = NameOfElement(*element, buffer);
        const unsigned bucket = Hash(name);
        if (!GEN_CHECK(bucket < m_bucketCount))
            return false;
        if (!m_buckets[bucket].Add(element))
            return false;
        IndexEntry& entry = m_index[name];
        if (entry.count++ == 0)
            entry.first = element;
        return true;
    }

    bool Remove(T* element)
    {
        if (!GEN_CHECK(m_walkLock == 0) || !GEN_CHECK(element != nullptr) || !m_buckets)
            return false;
        NameBuffer buffer;
        const char* name = NameOfElement(*element, buffer);
        const unsigned bucket = Hash(name);
        if (!GEN_CHECK(bucket < m_bucketCount))
            return false;
        if (m_buckets[bucket].Remove(element) == nullptr)
            return false;
        const auto indexed = m_index.find(name);
        if (indexed != m_index.end()) {
            if (--indexed->second.count == 0)
                m_index.erase(indexed);
            else if (indexed->second.first == element)
                indexed->second.first = ScanBucket(name);
        }
        return true;
    }

    T* Find(const char* name) const
    {
        if (!GEN_CHECK(name != nullptr) || !m_buckets)
            return nullptr;
        const auto indexed = m_index.find(std::string_view(name));
        return indexed == m_index.end() ? nullptr : indexed->second.first;
    }

    // A walk of every element, bucket by bucket. It must not be interleaved with
    // another walk of the table or with Add and Remove.
    T* GetFirst()
    {
        if (!m_buckets)
            return nullptr;
        m_cursor = 0;
        return FirstFromCursor();
    }

    T* GetNext()
    {
        if (!m_buckets || m_cursor >= m_bucketCount)
            return nullptr;
        void* item = nullptr;
        if (m_buckets[m_cursor].MoveNext(&item)) {
            GEN_CHECK(item != nullptr);
            return static_cast<T*>(item);
        }
        ++m_cursor;
        return FirstFromCursor();
    }

    // Takes every element out; deletes none.
    void Clear()
    {
        if (!GEN_CHECK(m_walkLock == 0) || !m_buckets)
            return;
        for (unsigned bucket = 0; bucket < m_bucketCount; ++bucket)
            m_buckets[bucket].Truncate(nullptr);
        m_index.clear();
    }

    int GetCount() const
    {
        if (!m_buckets)
            return 0;
        int count = 0;
        for (unsigned bucket = 0; bucket < m_bucketCount; ++bucket)
            count += m_buckets[bucket].GetCount();
        return count;
    }

    unsigned GetBucketCount() const { return m_bucketCount; }
    bool HasBuckets() const { return m_buckets != nullptr; }
    // For walks with a cursor of their own: the entries of one bucket (0 while no
    // bucket exists), and the entry at a position (null for one out of range).
    int GetBucketSize(unsigned bucket) const
    {
        return m_buckets && bucket < m_bucketCount ? m_buckets[bucket].GetCount() : 0;
    }
    T* GetAt(unsigned bucket, int position) const
    {
        if (!m_buckets || bucket >= m_bucketCount)
            return nullptr;
        void* item = nullptr;
        if (!m_buckets[bucket].GetAt(&item, position))
            return nullptr;
        return static_cast<T*>(item);
    }

private:
    static constexpr int kNameSize = 1000;
    struct NameBuffer {
        char text[kNameSize];
    };

    static const char* NameOfElement(const T& element, NameBuffer& buffer)
    {
        buffer.text[0] = '\0';
        NameOf()(element, buffer.text, kNameSize);
        buffer.text[kNameSize - 1] = '\0';
        return buffer.text;
    }

    // The first element of the name's bucket that is named so, or null.
    T* ScanBucket(const char* name) const
    {
        const unsigned bucket = Hash(name);
        if (!GEN_CHECK(bucket < m_bucketCount))
            return nullptr;
        const VaskoArray& entries = m_buckets[bucket];
        for (int i = 0; i < entries.GetCount(); ++i) {
            void* item = nullptr;
            entries.GetAt(&item, i);
            if (!GEN_CHECK(item != nullptr))
                continue;
            T* element = static_cast<T*>(item);
            NameBuffer buffer;
            if (std::strcmp(NameOfElement(*element, buffer), name) == 0)
                return element;
        }
        return nullptr;
    }

    // The names as filed: how many elements carry each, and the first in bucket order.
    struct IndexEntry {
        T* first = nullptr;
        int count = 0;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    T* FirstFromCursor()
    {
        for (; m_cursor < m_bucketCount; ++m_cursor) {
            void* item = nullptr;
            if (m_buckets[m_cursor].MoveFirst(&item)) {
                GEN_CHECK(item != nullptr);
                return static_cast<T*>(item);
            }
        }
        return nullptr;
    }

    unsigned m_bucketCount;
    unsigned m_cursor = 0;
    std::unique_ptr<VaskoArray[]> m_buckets;
    std::unordered_map<std::string, IndexEntry, NameHash, std::equal_to<>> m_index;
    // Checked by every changing operation; nothing sets it.
    int m_walkLock = 0;
};
