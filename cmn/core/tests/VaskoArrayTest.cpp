#include "cmn/core/VaskoArray.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int A, B, C, D, E;

std::vector<void*> Entries(const VaskoArray& array)
{
    std::vector<void*> entries;
    for (int i = 0; i < array.GetCount(); ++i) {
        void* item = &A;
        EXPECT_TRUE(array.GetAt(&item, i));
        entries.push_back(item);
    }
    return entries;
}

VaskoArray Make(std::initializer_list<void*> items)
{
    VaskoArray array;
    for (void* item : items)
        EXPECT_TRUE(array.Add(item));
    return array;
}

TEST(VaskoArray, IndexOfTestsTheLastEntryFirst)
{
    EXPECT_EQ(Make({&A, &B, &A}).IndexOf(&A), 2);
    EXPECT_EQ(Make({&A, &B, &A, &C}).IndexOf(&A), 0);
    EXPECT_EQ(Make({&A, &B}).IndexOf(&C), -1);
    EXPECT_EQ(VaskoArray().IndexOf(&A), -1);
}

TEST(VaskoArray, HolesAreFilledInPlace)
{
    VaskoArray array = Make({&A, &B, &C});
    EXPECT_EQ(array.RemoveAt(1, false), &B);
    EXPECT_EQ(Entries(array), (std::vector<void*>{&A, nullptr, &C}));
    EXPECT_EQ(array.GetCount(), 3);

    EXPECT_TRUE(array.InsertAt(&D, 1));
    EXPECT_EQ(Entries(array), (std::vector<void*>{&A, &D, &C}));
    EXPECT_TRUE(array.InsertAt(&E, 1));
    EXPECT_EQ(Entries(array), (std::vector<void*>{&A, &E, &D, &C}));
    EXPECT_TRUE(array.InsertAt(&B, 4));
    EXPECT_EQ(array.GetCount(), 5);
}

TEST(VaskoArray, BadIndexes)
{
    VaskoArray array = Make({&A});
    EXPECT_ASSERTS(1, EXPECT_FALSE(array.InsertAt(&B, 2)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(array.InsertAt(&B, -1)));
    void* item = &C;
    EXPECT_FALSE(array.GetAt(&item, 1));
    EXPECT_FALSE(array.GetAt(&item, -1));
    EXPECT_EQ(item, &C);
    EXPECT_EQ(array.RemoveAt(1, true), nullptr);
    EXPECT_EQ(array.RemoveAt(-1, false), nullptr);
    EXPECT_EQ(array.GetCount(), 1);
}

TEST(VaskoArray, FindHole)
{
    VaskoArray array;
    EXPECT_EQ(array.FindHole(true), -1);
    EXPECT_EQ(array.FindHole(false), -1);
    array.Add(nullptr);
    array.Add(&B);
    array.Add(nullptr);
    EXPECT_EQ(array.FindHole(true), 0);
    EXPECT_EQ(array.FindHole(false), 2);
}

TEST(VaskoArray, IdTableKeepsIdsStable)
{
    VaskoArray ids(1);
    ids.Add(nullptr);  // ids start at 1
    for (void* item : {&A, &B, &C})
        ids.Add(item);
    ids.RemoveAt(2, false);
    const int free = ids.FindHole(false);
    EXPECT_EQ(free, 2);
    EXPECT_TRUE(ids.InsertAt(&D, free));
    EXPECT_EQ(ids.IndexOf(&C), 3);
    EXPECT_EQ(ids.GetCount(), 4);
}

TEST(VaskoArray, TruncateKeepsTheItem)
{
    VaskoArray array = Make({&A, &B, &C});
    EXPECT_FALSE(array.Truncate(&D));
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_TRUE(array.Truncate(&B));
    EXPECT_EQ(Entries(array), (std::vector<void*>{&A, &B}));
    EXPECT_TRUE(array.Add(&E));
    EXPECT_TRUE(array.Truncate(nullptr));
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_TRUE(array.Add(&C));
    EXPECT_EQ(Entries(array), (std::vector<void*>{&C}));
}

TEST(VaskoArray, PopTakesTheLastEntry)
{
    VaskoArray array = Make({&A, &B, &C});
    EXPECT_EQ(array.Pop(), &C);
    EXPECT_EQ(array.GetCount(), 2);
    VaskoArray empty;
    EXPECT_EQ(empty.Pop(), nullptr);
}

TEST(VaskoArray, Iteration)
{
    VaskoArray array;
    void* item = nullptr;
    EXPECT_FALSE(array.MoveFirst(&item));
    EXPECT_FALSE(array.MoveLast(&item));
    EXPECT_FALSE(array.GetCurrent(&item));
    EXPECT_FALSE(array.MovePrev(&item));

    array = Make({&A, nullptr, &C});
    ASSERT_TRUE(array.MoveFirst(&item));
    EXPECT_EQ(item, &A);
    EXPECT_FALSE(array.MovePrev(&item));
    ASSERT_TRUE(array.MoveNext(&item));
    EXPECT_EQ(item, nullptr);  // a hole is a step with a null item
    ASSERT_TRUE(array.MoveNext(&item));
    EXPECT_EQ(item, &C);
    EXPECT_FALSE(array.MoveNext(&item));
    ASSERT_TRUE(array.GetCurrent(&item));  // the cursor stays on the last entry
    EXPECT_EQ(item, &C);
    ASSERT_TRUE(array.MovePrev(&item));
    EXPECT_EQ(array.GetCursor(), 1);
    ASSERT_TRUE(array.MoveLast(&item));
    EXPECT_EQ(item, &C);

    // A hole ends the simple walk.
    EXPECT_EQ(VaskoCollection::GetFirst(array), &A);
    EXPECT_EQ(VaskoCollection::GetNext(array), nullptr);
}

TEST(VaskoArray, CursorAfterCompaction)
{
    VaskoArray array = Make({&A, &B, &C, &D});
    void* item = nullptr;
    array.MoveFirst(&item);
    array.MoveNext(&item);
    array.MoveNext(&item);  // cursor on C
    EXPECT_EQ(array.RemoveAt(0, true), &A);
    ASSERT_TRUE(array.GetCurrent(&item));
    EXPECT_EQ(item, &D);  // same index, now the following entry

    array.MoveLast(&item);
    EXPECT_EQ(array.Remove(&D), &D);
    ASSERT_TRUE(array.GetCurrent(&item));
    EXPECT_EQ(item, &C);

    VaskoArray single = Make({&A});
    single.MoveFirst(&item);
    single.Pop();
    EXPECT_EQ(single.GetCursor(), 0);
    EXPECT_FALSE(single.GetCurrent(&item));
}

struct Keyed {
    int key;
};

int CompareKeys(const void* a, const void* b)
{
    return static_cast<const Keyed*>(a)->key - static_cast<const Keyed*>(b)->key;
}

TEST(VaskoArray, SortIsStable)
{
    Keyed k1a{1}, k2a{2}, k1b{1}, k0{0}, k2b{2};
    VaskoArray array = Make({&k1a, &k2a, &k1b, &k0, &k2b});
    array.Sort(CompareKeys);
    EXPECT_EQ(Entries(array), (std::vector<void*>{&k0, &k1a, &k1b, &k2a, &k2b}));

    Keyed k1c{1};
    EXPECT_TRUE(array.InsertSorted(&k1c, CompareKeys));
    EXPECT_EQ(array.IndexOf(&k1c), 3);  // after the equal entries

    VaskoArray more = Make({&k0});
    VaskoArray sorted = Make({&k2a, &k1a});
    sorted.AppendSorted(more, CompareKeys);
    EXPECT_EQ(Entries(sorted), (std::vector<void*>{&k0, &k1a, &k2a}));
}

TEST(VaskoArray, SumAndAppendLeaveOperandsAlone)
{
    const VaskoArray a = Make({&A});
    const VaskoArray bc = Make({&B, &C});
    const VaskoArray sum = a + bc;
    EXPECT_EQ(Entries(sum), (std::vector<void*>{&A, &B, &C}));
    EXPECT_EQ(Entries(a), (std::vector<void*>{&A}));
    EXPECT_EQ(Entries(bc), (std::vector<void*>{&B, &C}));

    VaskoArray withHole = Make({&B, nullptr});
    VaskoArray target = Make({&A});
    EXPECT_ASSERTS(1, target.Append(withHole));
    EXPECT_EQ(Entries(target), (std::vector<void*>{&A, &B, nullptr}));

    VaskoArray self = Make({&A, &B});
    self.Append(self);
    EXPECT_EQ(Entries(self), (std::vector<void*>{&A, &B, &A, &B}));
}

TEST(VaskoArray, CopiesAndEquality)
{
    VaskoArray original(1);
    original.Add(&A);
    original.Add(&B);
    void* item = nullptr;
    original.MoveLast(&item);

    VaskoArray copy(original);
    EXPECT_TRUE(copy.IsEqual(&original));
    EXPECT_EQ(copy.GetCursor(), 1);
    EXPECT_EQ(copy.GetGrowthStep(), 1);

    VaskoArray assigned;
    assigned = original;
    EXPECT_TRUE(assigned.IsEqual(&original));
    assigned.Add(&C);
    EXPECT_FALSE(assigned.IsEqual(&original));
    EXPECT_EQ(original.GetCount(), 2);

    VaskoArray notEmpty = Make({&C});
    EXPECT_ASSERTS(1, original.CopyTo(notEmpty));
    EXPECT_TRUE(notEmpty.IsEqual(&original));

    VaskoArray swapped = Make({&B, &A});
    EXPECT_FALSE(swapped.IsEqual(&original));
}

TEST(VaskoArray, DeleteAllStopsAtAHole)
{
    VaskoArray array;
    array.Add(new int(1));
    array.Add(nullptr);
    array.Add(new int(2));
    array.Add(new int(3));
    array.DeleteAll<int>();
    ASSERT_EQ(array.GetCount(), 1);  // Pop took the hole out and answered null
    delete static_cast<int*>(array.Pop());
    EXPECT_EQ(array.GetCount(), 0);
}

TEST(VaskoArray, ManyAppends)
{
    VaskoArray array(1);
    std::vector<int> items(20000);
    for (int& item : items)
        ASSERT_TRUE(array.Add(&item));
    EXPECT_EQ(array.GetCount(), 20000);
    EXPECT_EQ(array.IndexOf(&items[12345]), 12345);
}

}  // namespace
