#pragma once

#include "gen/GenAssert.h"
#include "gen/tvector.h"

#include <cstdint>

// A chained hash map from object pointers to object pointers with a fixed number of
// buckets chosen by its owner; it never rehashes. A key's bucket is the pointer as an
// unsigned number modulo the bucket count. Neither keys nor values are owned.
template <typename Key, typename Value>
class TPtrMap {
public:
    struct Entry {
        const Key* key = nullptr;
        Value* value = nullptr;
    };

    // Drops every entry and sizes the bucket table (0 leaves the map uninitialised).
    bool SetBucketCount(std::uint32_t buckets)
    {
        m_count = 0;
        m_buckets.Resize(0);
        return m_buckets.Resize(buckets);
    }

    // Appends the entry to its key's bucket without looking for the key first.
    bool Insert(const Key* key, Value* value)
    {
        if (!GEN_CHECK(m_buckets.GetCount() > 0))
            return false;
        TVector<Entry>& bucket = BucketOf(key);
        if (!GEN_CHECK(bucket.Resize(bucket.GetCount() + 1)))
            return false;
        bucket[bucket.GetCount() - 1] = Entry{key, value};
        ++m_count;
        return true;
    }

    // The value of the first entry with the key, or null.
    Value* Find(const Key* key) const
    {
        if (!GEN_CHECK(m_buckets.GetCount() > 0))
            return nullptr;
        for (const Entry& entry : BucketOf(key)) {
            if (entry.key == key)
                return entry.value;
        }
        return nullptr;
    }

    // Removes the first entry with the key; its bucket's last entry takes its place.
    bool Remove(const Key* key)
    {
        if (!GEN_CHECK(m_buckets.GetCount() > 0))
            return false;
        TVector<Entry>& bucket = BucketOf(key);
        for (Entry& entry : bucket) {
            if (entry.key != key)
                continue;
            entry = bucket[bucket.GetCount() - 1];
            bucket.Resize(bucket.GetCount() - 1);
            --m_count;
            return true;
        }
        return false;
    }

    int GetCount() const { return m_count; }
    std::uint32_t GetBucketCount() const { return m_buckets.GetCount(); }

private:
    std::uint32_t BucketIndex(const Key* key) const
    {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) % m_buckets.GetCount());
    }
    TVector<Entry>& BucketOf(const Key* key) { return m_buckets[BucketIndex(key)]; }
    const TVector<Entry>& BucketOf(const Key* key) const { return m_buckets[BucketIndex(key)]; }

    int m_count = 0;
    TVector<TVector<Entry>> m_buckets;
};
