#pragma once

#include "gen/GenAssert.h"
#include "gen/tvector.h"

#include <cstdint>

class AString;

// A chained hash map with a fixed number of buckets chosen by its owner; it never
// rehashes. Keys are `AString`s by default: a key's bucket is its `Hash` modulo the
// bucket count, and keys compare with the key type's ==, so for `AString` a lookup
// ignores case only while `AString::CaseSensitive` is off.
template <typename Value, typename Key = AString>
class TMap {
public:
    struct Entry {
        Key key{};
        Value value{};
    };

    // Drops every entry and sizes the bucket table (0 leaves the map uninitialised).
    bool SetBucketCount(std::uint32_t buckets)
    {
        m_count = 0;
        m_buckets.Resize(0);
        return m_buckets.Resize(buckets);
    }

    // Appends the entry to its key's bucket; an equal key already there is kept and
    // found first. Reported and refused while the map has no buckets.
    bool Insert(const Key& key, const Value& value)
    {
        if (!GEN_CHECK(m_buckets.GetCount() > 0))
            return false;
        TVector<Entry>& bucket = BucketOf(key);
        if (!GEN_CHECK(bucket.Resize(bucket.GetCount() + 1)))
            return false;
        Entry& entry = bucket[bucket.GetCount() - 1];
        entry.key = key;
        entry.value = value;
        ++m_count;
        return true;
    }

    // Copies the value of the first entry whose key equals `key`.
    bool Lookup(const Key& key, Value& value) const
    {
        if (!GEN_CHECK(m_buckets.GetCount() > 0))
            return false;
        for (const Entry& entry : BucketOf(key)) {
            if (entry.key == key) {
                value = entry.value;
                return true;
            }
        }
        return false;
    }

    int GetCount() const { return m_count; }
    std::uint32_t GetBucketCount() const { return m_buckets.GetCount(); }

private:
    std::uint32_t BucketIndex(const Key& key) const
    {
        return static_cast<std::uint32_t>(key.Hash(m_buckets.GetCount())) % m_buckets.GetCount();
    }
    TVector<Entry>& BucketOf(const Key& key) { return m_buckets[BucketIndex(key)]; }
    const TVector<Entry>& BucketOf(const Key& key) const { return m_buckets[BucketIndex(key)]; }

    int m_count = 0;
    TVector<TVector<Entry>> m_buckets;
};
