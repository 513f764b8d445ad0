/*
 * Checks a growable array of untyped pointers, in which a null entry is a hole that keeps its
 * index. Small tests build an array with Make, change it and compare what Entries reads back.
 * FindHole is also checked against a plain vector: RunScript passes each step of a script through
 * Apply to both, then compares the contents and the first null from index 0 and from index 1.
 * Other tests pin down the cursor, stable sorting, copying and where DeleteAll ends.
 */
#include "cmn/core/VaskoArray.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Only the addresses serve as items; the values are not read.
int A, B, C, D, E;

std::vector<void*> Entries(const VaskoArray& array)
{
    std::vector<void*> entries;
    for (int i = 0; i < array.GetCount(); ++i) {
        // Starts as a real address, so a GetAt that reported success without writing would not
        // look like a hole.
        void* item = &A;
        EXPECT_TRUE(array.GetAt(&item, i));
        entries.push_back(item);
    }
    return entries;
}

// Failed adds are reported with EXPECT because the ASSERT macros return without a value and cannot
// be used in a function that returns one.
VaskoArray Make(std::initializer_list<void*> items)
{
    VaskoArray array;
    for (void* item : items)
        EXPECT_TRUE(array.Add(item));
    return array;
}

TEST(VaskoArray, IndexOfTestsTheLastEntryFirst)
{
    // The last entry is compared before the scan from the front, so &A at 0 and 2 gives 2; once &C
    // is last, the scan finds index 0.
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

    // Index 1 is a hole, so the item goes into it and nothing moves. The next insertion finds &D
    // there and shifts it up.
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
    // With one entry the valid insertion indexes are 0 and 1, so 2 is the first one refused.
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

// The flag picks the start of the search: true from index 0, false from index 1. With nulls at 0
// and 2 the answers are 0 and 2.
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

// An index serves as an id here, so entries must not move. Index 0 holds a null placeholder, and
// &A, &B and &C get 1, 2 and 3; emptying 2 and filling it with &D leaves &C at 3.
TEST(VaskoArray, IdTableKeepsIdsStable)
{
    VaskoArray ids(1);
    ids.Add(nullptr);  // ids start at 1
    for (void* item : {&A, &B, &C})
        ids.Add(item);
    ids.RemoveAt(2, false);
    // Searches from index 1, or the placeholder at 0 would be handed out as a free id.
    const int free = ids.FindHole(false);
    EXPECT_EQ(free, 2);
    EXPECT_TRUE(ids.InsertAt(&D, free));
    EXPECT_EQ(ids.IndexOf(&C), 3);
    EXPECT_EQ(ids.GetCount(), 4);
}

// The first null entry of the model from `from` on, as the id tables find it: -1 when none.
int FirstNull(const std::vector<void*>& model, int from)
{
    for (int index = from; index < static_cast<int>(model.size()); ++index) {
        if (model[static_cast<std::size_t>(index)] == nullptr)
            return index;
    }
    return -1;
}

// Handed out in turn by a counter modulo 64, so a long script can hold the same address twice.
int g_items[64];

// Holes rank first, then by address: a sort that moves the holes.
int CompareHolesFirst(const void* a, const void* b)
{
    // Must come before the null test, so that two holes compare equal.
    if (a == b)
        return 0;
    if (a == nullptr || b == nullptr)
        return a == nullptr ? -1 : 1;
    return std::less<const void*>()(a, b) ? -1 : 1;
}

// One step of a script over an array and a plain vector that models it.
enum class Step { kAdd, kAddHole, kInsert, kEmpty, kErase, kPop, kTruncate, kClear, kSort, kCopy, kFillLowest };
// An index past the end is legal: Apply clamps it for kInsert and skips the step for kEmpty,
// kErase and kTruncate.
struct Edit {
    Step step;
    int index = 0;  // of the entry the step works on (from the end for kTruncate)
};

// Applies the step to both; false when the array refused what the model took.
bool Apply(const Edit& edit, VaskoArray& array, std::vector<void*>& model, int& next)
{
    const int count = static_cast<int>(model.size());
    const auto at = [&](int index) { return model.begin() + index; };
    switch (edit.step) {
    case Step::kAdd:
        model.push_back(&g_items[next % 64]);
        // The counter advances only on this second use, so model and array get the same item.
        return array.Add(&g_items[next++ % 64]);
    case Step::kAddHole:
        model.push_back(nullptr);
        return array.Add(nullptr);
    case Step::kInsert: {
        const int index = std::min(edit.index, count);
        // Mirrors InsertAt: a hole is overwritten, while a held entry or the end takes a real
        // insertion.
        if (index < count && model[static_cast<std::size_t>(index)] == nullptr)
            model[static_cast<std::size_t>(index)] = &g_items[next % 64];
        else
            model.insert(at(index), &g_items[next % 64]);
        return array.InsertAt(&g_items[next++ % 64], index);
    }
    case Step::kEmpty:
        if (edit.index >= count)
            return true;
        model[static_cast<std::size_t>(edit.index)] = nullptr;
        array.RemoveAt(edit.index, false);
        return true;
    case Step::kErase:
        if (edit.index >= count)
            return true;
        model.erase(at(edit.index));
        array.RemoveAt(edit.index, true);
        return true;
    case Step::kPop:
        if (count > 0)
            model.pop_back();
        array.Pop();
        return true;
    case Step::kTruncate: {
        // Truncate keeps up to an item; a hole or an item held twice is not a place to cut.
        const int keep = count - 1 - edit.index;
        // Truncate is given an item and not an index, so a repeated item would be ambiguous, and
        // null would empty the array. With five entries and index 2, keep is 2 and three entries
        // stay.
        if (keep < 0 || model[static_cast<std::size_t>(keep)] == nullptr
            || std::count(model.begin(), model.end(), model[static_cast<std::size_t>(keep)]) != 1)
            return true;
        model.resize(static_cast<std::size_t>(keep) + 1);
        return array.Truncate(model.back());
    }
    case Step::kClear:
        model.clear();
        return array.Truncate(nullptr);
    case Step::kSort:
        std::stable_sort(model.begin(), model.end(),
                         [](const void* a, const void* b) { return CompareHolesFirst(a, b) < 0; });
        array.Sort(CompareHolesFirst);
        return true;
    case Step::kCopy: {
        // Assignment copies into an empty array.
        VaskoArray copy(array);
        array.Truncate(nullptr);
        array = copy;
        return true;
    }
    case Step::kFillLowest: {
        // The hole comes from the array itself. It is a valid model index because RunScript has
        // already found both equal in contents.
        const int hole = array.FindHole(false);
        if (hole < 0)
            return true;
        model[static_cast<std::size_t>(hole)] = &g_items[next % 64];
        return array.InsertAt(&g_items[next++ % 64], hole);
    }
    }
    return false;
}

// After every step, from either start, the hole found is the first null entry, as a
// scan of the entries from that start finds it.
void RunScript(const std::vector<Edit>& script, const std::string& name)
{
    VaskoArray array;
    std::vector<void*> model;
    int next = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        // ASSERT leaves RunScript at once, since after a mismatch the later steps would compare
        // unrelated states; a wrong hole is only recorded and the script goes on.
        ASSERT_TRUE(Apply(script[i], array, model, next)) << name << " step " << i;
        ASSERT_EQ(Entries(array), model) << name << " step " << i;
        EXPECT_EQ(array.FindHole(true), FirstNull(model, 0)) << name << " step " << i;
        EXPECT_EQ(array.FindHole(false), FirstNull(model, 1)) << name << " step " << i;
    }
}

TEST(VaskoArray, FindHoleAnswersTheFirstHoleAfterEveryEdit)
{
    using S = Step;
    // Each script starts with an empty array. In the second one, emptying 3 and then 1 makes the
    // fills take 1, then 3, and the third fill finds nothing because index 0 is not searched. In
    // the insertion case the hole at 2 moves to 3 and then 4; in the compacting case it goes from
    // 3 to 2 and then 1.
    const struct {
        const char* name;
        std::vector<Edit> script;
    } cases[] = {
        {"an id table filled in order", {{S::kAddHole}, {S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kFillLowest}}},
        {"holes refilled lowest first",
         {{S::kAddHole}, {S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 3}, {S::kEmpty, 1},
          {S::kFillLowest}, {S::kFillLowest}, {S::kFillLowest}}},
        {"a hole emptied again after it was filled",
         {{S::kAddHole}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 2}, {S::kFillLowest}, {S::kEmpty, 2}, {S::kEmpty, 1},
          {S::kFillLowest}, {S::kFillLowest}}},
        {"a hole at index 0 is found only from zero",
         {{S::kAddHole}, {S::kAdd}, {S::kEmpty, 1}, {S::kInsert, 0}, {S::kEmpty, 0}}},
        {"holes appended at the end", {{S::kAdd}, {S::kAddHole}, {S::kAddHole}, {S::kInsert, 1}, {S::kPop}}},
        {"an insertion moves the holes after it up",
         {{S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 2}, {S::kInsert, 1}, {S::kInsert, 0}}},
        {"a compacting removal moves them down",
         {{S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 3}, {S::kErase, 1}, {S::kErase, 0}}},
        {"holes that went with the end",
         {{S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 2}, {S::kPop}, {S::kAdd}, {S::kEmpty, 1}, {S::kTruncate, 2},
          {S::kAdd}, {S::kAdd}}},
        {"emptied and grown again", {{S::kAdd}, {S::kAdd}, {S::kEmpty, 1}, {S::kClear}, {S::kAdd}, {S::kAdd}}},
        {"a sort gathers the holes", {{S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 2}, {S::kEmpty, 1}, {S::kSort}}},
        {"a copy keeps its holes", {{S::kAdd}, {S::kAdd}, {S::kAdd}, {S::kEmpty, 1}, {S::kCopy}, {S::kFillLowest}}},
    };
    for (const auto& c : cases)
        RunScript(c.script, c.name);

    // Long runs of random edits, most of them the id tables' own: empty an entry, fill the
    // lowest hole, add at the end.
    std::mt19937 random(82);
    const Step weighted[] = {S::kAdd,     S::kAdd,     S::kAdd,   S::kEmpty, S::kEmpty,    S::kEmpty,
                             S::kEmpty,   S::kFillLowest, S::kFillLowest, S::kFillLowest, S::kAddHole, S::kInsert,
                             S::kErase,   S::kPop,     S::kTruncate, S::kSort,  S::kCopy,     S::kClear};
    // One generator with a fixed seed feeds all 20 runs: they draw different edits, yet each
    // execution of the test repeats them.
    for (int run = 0; run < 20; ++run) {
        std::vector<Edit> script;
        for (int i = 0; i < 400; ++i) {
            const Step step = weighted[random() % std::size(weighted)];
            // A clear now and then keeps the array small; otherwise it is rare.
            if (step == S::kClear && random() % 4 != 0)
                continue;
            script.push_back({step, static_cast<int>(random() % 40)});
        }
        RunScript(script, "random run " + std::to_string(run));
    }
}

// Truncate keeps the given item and drops what follows it. An unknown item changes nothing and
// answers false; null empties the array and answers true.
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
    // Refused at the first entry without moving the cursor: the next MoveNext lands on index 1.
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
    // The item itself is the answer here, so the null at index 1 reads as the end and &C is not
    // reached.
    EXPECT_EQ(VaskoCollection::GetNext(array), nullptr);
}

// The cursor is an index and not tied to an item. Taking out &A moves &D to index 2, where the
// cursor stands. Removing &D from the end would leave it past the last entry, so it falls back to
// 1 and &C.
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

// Reads both arguments without a null check, so it fits only arrays without holes. The subtraction
// cannot overflow with the keys 0 to 2 used here.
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
    // The target starts out of order, and the result shows that its own entries are sorted along
    // with the appended one.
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
    // A hole in the source is reported once but still copied.
    EXPECT_ASSERTS(1, target.Append(withHole));
    EXPECT_EQ(Entries(target), (std::vector<void*>{&A, &B, nullptr}));

    VaskoArray self = Make({&A, &B});
    // Source and target are one array, so the append must stop after the two entries present at
    // its start or it would chase its own additions.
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
    // A target that is not empty is reported, yet its old contents are replaced: &C is gone
    // afterwards.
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
    // Works by popping until null comes back: 3 and 2 are deleted, then the hole is taken out and
    // ends the loop, so the first int stays.
    array.DeleteAll<int>();
    ASSERT_EQ(array.GetCount(), 1);  // Pop took the hole out and answered null
    // The remaining int has to be freed by hand, through its real type, as deleting a void pointer
    // is undefined.
    delete static_cast<int*>(array.Pop());
    EXPECT_EQ(array.GetCount(), 0);
}

TEST(VaskoArray, ManyAppends)
{
    VaskoArray array(1);
    // Sized before the loop, so the element addresses stored in the array stay valid.
    std::vector<int> items(20000);
    for (int& item : items)
        ASSERT_TRUE(array.Add(&item));
    EXPECT_EQ(array.GetCount(), 20000);
    EXPECT_EQ(array.IndexOf(&items[12345]), 12345);
}

}  // namespace
