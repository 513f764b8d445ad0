/*
 * Checks a hash table that files pointers to elements by name and does not own them. Named
 * supplies the names, and Walk gathers what GetFirst and GetNext return, which is bucket order
 * and, within a bucket, the order of adding. A bucket follows from an element's name, so the name
 * must not change while the element is filed. The last test compares the table with a plain vector
 * after each of many random steps.
 */
#include "cmn/core/HashTable.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string name;
    void GetName(char* buffer, int size) const { std::snprintf(buffer, static_cast<std::size_t>(size), "%s", name.c_str()); }
};

// The position of the walk lives in the table itself, so two walks over one table cannot be
// interleaved.
std::vector<Named*> Walk(HashTable<Named>& table)
{
    std::vector<Named*> walked;
    for (Named* element = table.GetFirst(); element; element = table.GetNext())
        walked.push_back(element);
    return walked;
}

TEST(HashTable, Buckets)
{
    struct Case {
        const char* name;
        unsigned buckets;
        unsigned bucket;
    };
    // The bucket is the hash modulo the bucket count: 16643 leaves 499 for 1009 and, as 1280 * 13
    // is 16640, 3 for 13. For "A\xE9" the sum is 16617, XOR 65 makes 16552, and that leaves 408.
    const Case kCases[] = {
        {"A", 1009, 65},
        {"AB", 1009, 499},  // (65 * 256 + 66) XOR 65 = 16643
        {"AB", 13, 3},
        {"", 13, 0},
        {"\xE9", 1009, 23},    // the byte is -23, and |h| is taken
        {"\x80", 1009, 128},
        {"A\xE9", 1009, 408},  // 65 XOR (-23 + 65 * 256)
        {"AB", 1, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(HashTableBucket(c.name, c.buckets), c.bucket) << c.name << " in " << c.buckets;
    HashTable<Named> table(1009);
    EXPECT_EQ(table.Hash("AB"), 499u);
}

TEST(HashTable, EmptyTable)
{
    HashTable<Named> table(13);
    EXPECT_EQ(table.Find("A"), nullptr);
    EXPECT_EQ(table.GetFirst(), nullptr);
    EXPECT_EQ(table.GetNext(), nullptr);
    EXPECT_EQ(table.GetCount(), 0);
    Named a{"A"};
    EXPECT_FALSE(table.Remove(&a));
    table.Clear();
    // A null argument is a mistake of the caller and raises a failed check; a name that is not
    // there, as above, does not.
    EXPECT_ASSERTS(1, EXPECT_FALSE(table.Add(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_EQ(table.Find(nullptr), nullptr));
}

TEST(HashTable, NamesCompareExactly)
{
    HashTable<Named> table(13);
    Named upper{"Net1"}, lower{"net1"};
    ASSERT_TRUE(table.Add(&upper));
    ASSERT_TRUE(table.Add(&lower));
    EXPECT_EQ(table.Find("Net1"), &upper);
    EXPECT_EQ(table.Find("net1"), &lower);
    EXPECT_EQ(table.Find("NET1"), nullptr);
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(HashTable, DuplicatesAreFoundInBucketOrder)
{
    HashTable<Named> table(13);
    Named first{"R1"}, second{"R1"};
    table.Add(&first);
    table.Add(&second);
    EXPECT_EQ(table.Find("R1"), &first);
    // Remove goes by the element and not just by its name, so the second R1 stays and is found
    // next.
    EXPECT_TRUE(table.Remove(&first));
    EXPECT_EQ(table.Find("R1"), &second);
}

TEST(HashTable, WalkGoesBucketByBucket)
{
    HashTable<Named> table(13);
    Named b{"B"}, n{"N"}, a{"A"}, z{"Z"};  // buckets 1, 0, 0 and 12
    for (Named* element : {&b, &n, &a, &z})
        table.Add(element);
    // B was added first but comes third, because its bucket is 1; N comes before A in bucket 0
    // because it was added earlier.
    EXPECT_EQ(Walk(table), (std::vector<Named*>{&n, &a, &b, &z}));
    EXPECT_EQ(table.GetNext(), nullptr);
}

TEST(HashTable, RenameMeansRemoveAndAddAgain)
{
    HashTable<Named> table(1009);
    Named element{"OLD"};
    table.Add(&element);
    element.name = "NEW";
    EXPECT_EQ(table.Find("NEW"), nullptr);  // still filed under its old name's bucket
    // The old name has to be back before Remove, so that the search starts in the bucket where the
    // element was filed.
    element.name = "OLD";
    EXPECT_TRUE(table.Remove(&element));
    element.name = "NEW";
    table.Add(&element);
    EXPECT_EQ(table.Find("NEW"), &element);
    EXPECT_EQ(table.Find("OLD"), nullptr);
}

TEST(HashTable, ClearTakesOutButDeletesNothing)
{
    HashTable<Named> table(23);
    // The vector gets its full size at once; growing later would move the elements and leave the
    // table with dangling pointers.
    std::vector<Named> elements(100);
    // With 100 elements in 23 buckets at least one bucket holds five, so chains are exercised as
    // well.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        elements[i].name = "N" + std::to_string(i);
        table.Add(&elements[i]);
    }
    EXPECT_EQ(table.GetCount(), 100);
    EXPECT_EQ(Walk(table).size(), 100u);
    EXPECT_EQ(table.Find("N57"), &elements[57]);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetFirst(), nullptr);
    EXPECT_EQ(elements[57].name, "N57");
}

TEST(HashTable, CustomNameOperation)
{
    struct Tagged {
        int number;
    };
    struct NameOfTagged {
        // The name is made up on each call, so the element need not store one: number 7 is filed
        // and found as "T7".
        void operator()(const Tagged& tagged, char* buffer, int size) const
        {
            std::snprintf(buffer, static_cast<std::size_t>(size), "T%d", tagged.number);
        }
    };
    HashTable<Tagged, NameOfTagged> table(13);
    Tagged seven{7};
    table.Add(&seven);
    EXPECT_EQ(table.Find("T7"), &seven);
}

// Random adds and removes, names repeated: every lookup answers the first element of
// that name in walk order, and the walk keeps bucket order, insertion order within a bucket.
TEST(HashTable, LookupsAndWalkFollowTheBucketsThroughAddsAndRemoves)
{
    constexpr unsigned kBuckets = 31;
    HashTable<Named> table(kBuckets);
    std::vector<Named> elements(300);
    std::vector<Named*> filed;  // in order of adding
    // A fixed seed makes a failing run repeatable.
    std::mt19937 random(5);
    // 300 elements share at most 60 names, NET0 to NET59, so repeated names are certain.
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i].name = "NET" + std::to_string(random() % 60);
    for (int step = 0; step < 2000; ++step) {
        Named* element = &elements[random() % elements.size()];
        const bool isFiled = std::find(filed.begin(), filed.end(), element) != filed.end();
        // Each step turns one element over: it is taken out if it is filed and added if not.
        if (isFiled) {
            ASSERT_TRUE(table.Remove(element));
            filed.erase(std::find(filed.begin(), filed.end(), element));
        } else {
            ASSERT_TRUE(table.Add(element));
            filed.push_back(element);
        }
        std::vector<Named*> expected = filed;
        // The sort must be stable: elements of one bucket then keep the order of filed, which is
        // the order the table promises.
        std::stable_sort(expected.begin(), expected.end(), [](const Named* a, const Named* b) {
            return HashTableBucket(a->name.c_str(), kBuckets) < HashTableBucket(b->name.c_str(), kBuckets);
        });
        ASSERT_EQ(Walk(table), expected);
        // One more than the 60 names in use, so NET60 also tests a lookup that must find nothing.
        const std::string probe = "NET" + std::to_string(random() % 61);
        const auto first = std::find_if(expected.begin(), expected.end(),
                                        [&](const Named* e) { return e->name == probe; });
        ASSERT_EQ(table.Find(probe.c_str()), first == expected.end() ? nullptr : *first) << probe;
    }
}

}  // namespace
