/*
 * Exercises the map from pointers to pointers: insertion, lookup and removal within crowded and
 * single-entry buckets, and the reports for use before SetBucketCount.
 */
#include "gen/TPtrMap.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(TPtrMap, InsertFindRemove)
{
    // All six ints are 0, so only their addresses tell the keys apart.
    int keys[6] = {};
    char values[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    TPtrMap<int, char> map;
    ASSERT_TRUE(map.SetBucketCount(1));  // one bucket: every removal moves entries
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(map.Insert(&keys[i], &values[i]));
    EXPECT_EQ(map.GetCount(), 6);
    EXPECT_TRUE(map.Remove(&keys[1]));
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_EQ(map.Find(&keys[1]), nullptr);
    // Every other key must still lead to its own value after the removal has moved entries within
    // the bucket.
    for (int i : {0, 2, 3, 4, 5})
        EXPECT_EQ(map.Find(&keys[i]), &values[i]) << i;
    // Removing a key that is gone returns false and leaves the count alone.
    EXPECT_FALSE(map.Remove(&keys[1]));
    EXPECT_EQ(map.GetCount(), 5);
}

TEST(TPtrMap, RemovingTheOnlyEntryOfABucket)
{
    int key = 0;
    char value = 'v';
    TPtrMap<int, char> map;
    ASSERT_TRUE(map.SetBucketCount(211));
    map.Insert(&key, &value);
    EXPECT_TRUE(map.Remove(&key));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Find(&key), nullptr);
    // A bucket that was emptied must accept the same key again.
    EXPECT_TRUE(map.Insert(&key, &value));
    EXPECT_EQ(map.Find(&key), &value);
}

TEST(TPtrMap, UseBeforeSizingIsReported)
{
    int key = 0;
    char value = 'v';
    TPtrMap<int, char> map;
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Insert(&key, &value)));
    EXPECT_ASSERTS(1, EXPECT_EQ(map.Find(&key), nullptr));
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Remove(&key)));
    EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace
