/*
 * Exercises the value map with a small string key that brings its own hash and equality. A map
 * must be given a bucket count before use; inserts and lookups then go by key, and calls on an
 * unsized map are reported and refused.
 */
#include "gen/tmap.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A key as the map needs one: a hash over the bucket count and equality.
class Name {
public:
    Name() = default;
    Name(const char* text) : m_text(text) {}
    Name(std::string text) : m_text(std::move(text)) {}
    unsigned Hash(unsigned buckets) const
    {
        // Each step multiplies by 31 and adds a byte: "AB" gives 65 * 31 + 66 = 2081, which is
        // bucket 1 of 13. The unsigned cast keeps bytes above 127 from turning negative where char
        // is signed.
        unsigned hash = 0;
        for (const char c : m_text)
            hash = hash * 31 + static_cast<unsigned char>(c);
        // A bucket count of 0 would otherwise divide by zero.
        return buckets ? hash % buckets : 0;
    }
    bool operator==(const Name& other) const { return m_text == other.m_text; }

private:
    std::string m_text;
};

TEST(TMap, ASecondInsertOfAKeyIsFoundSecond)
{
    TMap<int, Name> map;
    ASSERT_TRUE(map.SetBucketCount(13));
    map.Insert("NET", 1);
    map.Insert("NET", 2);
    EXPECT_EQ(map.GetCount(), 2);
    int value = 0;
    ASSERT_TRUE(map.Lookup("NET", value));
    // The second insert adds an entry instead of replacing the value, and the lookup returns the
    // earlier one.
    EXPECT_EQ(value, 1);
}

TEST(TMap, ManyKeysSpreadOverTheBuckets)
{
    TMap<int, Name> map;
    ASSERT_TRUE(map.SetBucketCount(211));
    // With 500 keys in 211 buckets, at least one bucket holds three or more, so lookups must tell
    // colliding keys apart.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(map.Insert(Name("NAME" + std::to_string(i)), i));
    EXPECT_EQ(map.GetCount(), 500);
    for (int i = 0; i < 500; ++i) {
        int value = -1;
        ASSERT_TRUE(map.Lookup(Name("NAME" + std::to_string(i)), value)) << i;
        EXPECT_EQ(value, i);
    }
    int value = -1;
    EXPECT_FALSE(map.Lookup("NAME500", value));

    // Setting the count to 0 empties the map and returns it to the unsized state, where a lookup
    // is reported.
    ASSERT_TRUE(map.SetBucketCount(0));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Lookup("NAME1", value)));
}

TEST(TMap, UseBeforeSizingIsReported)
{
    TMap<int, Name> map;
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Insert("A", 1)));
    int value = 0;
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Lookup("A", value)));
    EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace
