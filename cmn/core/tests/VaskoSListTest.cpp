/*
 * Checks a linked list of untyped pointers, whose habits differ from the array's: Pop takes the
 * head, Truncate drops the named item too, and stepping past the tail loses the cursor. A list
 * destroyed with nodes left raises an assertion, so Emptied clears lists of borrowed items, and
 * lists of heap items end with DeleteAll or DestroyWithItems. Items and Texts turn a list into a
 * vector for comparison and check the node count on the way.
 */
#include "cmn/core/VaskoSList.h"

#include "cmn/core/VaskoArray.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

int A, B, C, D;

std::vector<void*> Items(VaskoSList& list)
{
    std::vector<void*> items;
    for (VaskoSList::Node* node = list.GetHead(); node; node = node->next)
        items.push_back(node->item);
    EXPECT_EQ(static_cast<int>(items.size()), list.GetCount());
    return items;
}

std::vector<std::string> Texts(VaskoSList& list)
{
    std::vector<std::string> texts;
    for (void* item : Items(list))
        texts.emplace_back(static_cast<const char*>(item));
    return texts;
}

// Empties a list that holds no owned items before it goes.
struct Emptied {
    // This body runs before the member is destroyed, so the list is already empty when its own
    // destructor looks.
    ~Emptied() { list.Truncate(nullptr); }
    VaskoSList list;
};

TEST(VaskoSList, TruncateDropsTheItemItself)
{
    Emptied e;
    for (void* item : {&A, &B, &C})
        e.list.Add(item);
    EXPECT_FALSE(e.list.Truncate(&D));
    EXPECT_EQ(e.list.GetCount(), 3);
    // &B goes along with &C. The tail has to move back to &A, or the Add below would link its node
    // behind a dropped one.
    EXPECT_TRUE(e.list.Truncate(&B));
    EXPECT_EQ(Items(e.list), (std::vector<void*>{&A}));
    EXPECT_EQ(e.list.GetTail()->item, &A);
    EXPECT_TRUE(e.list.Add(&C));
    EXPECT_EQ(Items(e.list), (std::vector<void*>{&A, &C}));
    EXPECT_TRUE(e.list.Truncate(&A));
    EXPECT_EQ(e.list.GetHead(), nullptr);
    EXPECT_EQ(e.list.GetTail(), nullptr);
    EXPECT_TRUE(e.list.Truncate(nullptr));
}

TEST(VaskoSList, PopTakesTheHead)
{
    Emptied e;
    for (void* item : {&A, &B, &C})
        e.list.Add(item);
    EXPECT_EQ(e.list.Pop(), &A);
    EXPECT_EQ(e.list.Remove(&C), &C);
    EXPECT_EQ(e.list.Remove(&C), nullptr);
    EXPECT_EQ(e.list.GetTail()->item, &B);
    EXPECT_EQ(e.list.Pop(), &B);
    EXPECT_EQ(e.list.Pop(), nullptr);
}

// An index up to the count is accepted. The calls build B, then A B, then A B D by appending at 2,
// and the last one puts &C before &D, which stays the tail.
TEST(VaskoSList, InsertAt)
{
    Emptied e;
    EXPECT_FALSE(e.list.InsertAt(&A, 1));
    EXPECT_TRUE(e.list.InsertAt(&B, 0));
    EXPECT_TRUE(e.list.InsertAt(&A, 0));
    EXPECT_TRUE(e.list.InsertAt(&D, 2));
    EXPECT_TRUE(e.list.InsertAt(&C, 2));
    EXPECT_EQ(Items(e.list), (std::vector<void*>{&A, &B, &C, &D}));
    EXPECT_EQ(e.list.GetTail()->item, &D);
}

TEST(VaskoSList, IterationEndsWithoutACursor)
{
    Emptied e;
    void* item = nullptr;
    EXPECT_FALSE(e.list.MoveFirst(&item));
    EXPECT_FALSE(e.list.MoveLast(&item));
    for (void* added : {&A, &B, &C})
        e.list.Add(added);
    ASSERT_TRUE(e.list.MoveFirst(&item));
    EXPECT_FALSE(e.list.MovePrev(&item));  // the head has no previous
    ASSERT_TRUE(e.list.MoveNext(&item));
    ASSERT_TRUE(e.list.MoveNext(&item));
    EXPECT_EQ(item, &C);
    ASSERT_TRUE(e.list.MovePrev(&item));
    EXPECT_EQ(item, &B);
    ASSERT_TRUE(e.list.MoveNext(&item));
    // Stepping past the tail clears the cursor, so the two calls after it fail until MoveLast sets
    // it again.
    EXPECT_FALSE(e.list.MoveNext(&item));
    EXPECT_FALSE(e.list.GetCurrent(&item));
    EXPECT_FALSE(e.list.MovePrev(&item));
    ASSERT_TRUE(e.list.MoveLast(&item));
    EXPECT_EQ(item, &C);
    ASSERT_TRUE(e.list.GetCurrent(&item));

    e.list.Remove(&C);  // the current node goes, and the cursor with it
    EXPECT_FALSE(e.list.GetCurrent(&item));
    EXPECT_ASSERTS(1, EXPECT_FALSE(e.list.MoveFirst(nullptr)));

    EXPECT_EQ(VaskoCollection::GetFirst(e.list), &A);
    EXPECT_EQ(VaskoCollection::GetNext(e.list), &B);
    EXPECT_EQ(VaskoCollection::GetNext(e.list), nullptr);
}

// RemoveNode takes the node before the one to unlink. A wrong one is reported and nothing is
// removed; null leaves the list to find it.
TEST(VaskoSList, RemoveNodeChecksItsNeighbour)
{
    Emptied e;
    for (void* item : {&A, &B, &C})
        e.list.Add(item);
    VaskoSList::Node* head = e.list.GetHead();
    VaskoSList::Node* tail = e.list.GetTail();
    EXPECT_EQ(e.list.FindPrevNode(tail), head->next);
    EXPECT_EQ(e.list.FindPrevNode(head), nullptr);
    EXPECT_ASSERTS(1, e.list.RemoveNode(tail, head));  // head is not before the tail
    EXPECT_EQ(e.list.GetCount(), 3);
    e.list.RemoveNode(tail, nullptr);
    EXPECT_EQ(e.list.GetTail()->item, &B);
}

TEST(VaskoSList, CopiesAndEquality)
{
    Emptied a, b, c;
    a.list.Add(&A);
    a.list.Add(&B);
    EXPECT_TRUE(a.list.CopyTo(b.list));
    EXPECT_TRUE(b.list.IsEqual(&a.list));
    EXPECT_FALSE(a.list.CopyTo(b.list));  // the target must be empty
    c.list.Add(&B);
    c.list.Add(&A);
    EXPECT_FALSE(c.list.IsEqual(&a.list));

    VaskoArray array;
    array.Add(&A);
    array.Add(&B);
    // Both hold &A and &B in the same order, but comparing different kinds of collection is
    // reported and answers false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(a.list.IsEqual(&array)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(array.IsEqual(&a.list)));
}

TEST(VaskoSList, InsertSortedKeepsEqualsInOrder)
{
    struct Keyed {
        int key;
    };
    const auto compare = [](const void* x, const void* y) {
        return static_cast<const Keyed*>(x)->key - static_cast<const Keyed*>(y)->key;
    };
    Keyed k1{1}, k2{2}, k1b{1}, k0{0};
    Emptied e;
    // k1b goes behind k1, which has the same key, and k0 becomes the new head.
    for (Keyed* k : {&k1, &k2, &k1b, &k0})
        EXPECT_TRUE(e.list.InsertSorted(k, compare));
    EXPECT_EQ(Items(e.list), (std::vector<void*>{&k0, &k1, &k1b, &k2}));
}

TEST(VaskoSList, InsertSortedUniqueUsesByteOrder)
{
    VaskoSList list;
    list.AddString("a");
    list.AddString("c");
    EXPECT_TRUE(list.InsertSortedUnique("b"));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(list.InsertSortedUnique("b"));
    EXPECT_EQ(list.GetCount(), 3);
    // B is 0x42 and goes before a at 0x61. The byte 0xE9 is 233 and goes last; as a signed char it
    // would be -23 and come first.
    EXPECT_TRUE(list.InsertSortedUnique("B"));
    EXPECT_TRUE(list.InsertSortedUnique("\xE9"));  // bytes compare unsigned
    EXPECT_TRUE(list.InsertSortedUnique("d"));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"B", "a", "b", "c", "d", "\xE9"}));
    // The strings belong to the list and must be deleted before it goes out of scope.
    list.DeleteAll<char>();
}

TEST(VaskoSList, ResourceStrings)
{
    VaskoSList list;
    EXPECT_TRUE(list.AddResourceString(8501));
    EXPECT_TRUE(list.InsertResourceStringSorted(5020));
    // Refused because the text of 8501 is already in the list.
    EXPECT_FALSE(list.InsertResourceStringSorted(8501));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Information", "VASKO_HIGHLIGHT"}));
    list.DeleteAll<char>();
}

TEST(VaskoSList, DestroyWithItemsDeletesEveryItem)
{
    struct Counted {
        int* deletions;
        ~Counted() { ++*deletions; }
    };
    int deletions = 0;
    auto* list = new VaskoSList;
    list->Add(new Counted{&deletions});
    list->Add(new Counted{&deletions});
    list->Add(new Counted{&deletions});
    // The items are deleted as Counted, so each destructor adds one. The list comes from new and
    // is left to this call; the test does not touch it afterwards.
    list->DestroyWithItems<Counted>();
    EXPECT_EQ(deletions, 3);
}

TEST(VaskoSList, DestroyedWhileNotEmptyReportsAndLeavesTheNodes)
{
    static int item;
    // The list lives in static storage, so its abandoned node stays reachable.
    alignas(VaskoSList) static unsigned char storage[sizeof(VaskoSList)];
    // With placement new no destructor runs by itself; the explicit call below is the only one.
    auto* list = new (storage) VaskoSList;
    list->Add(&item);
    EXPECT_ASSERTS(1, list->~VaskoSList());
    EXPECT_EQ(item, 0);
}

}  // namespace
