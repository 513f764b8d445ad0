/*
 * Exercises a manager that files set objects twice, by id in a slot table and by name in hash
 * buckets. A manager must be initialised before it takes members; from then on an accepted member
 * belongs to it and dies with it, unless RemoveById hands it back. The tests edit a manager and
 * then compare its counts, lookups, walks and next free id with expected values, once against a
 * simple model kept alongside over thousands of random steps. Calls wrapped in EXPECT_ASSERTS are
 * misuse that must raise an assertion as well as give the stated answer. The last test drives the
 * array iterator alone, the type that CreateIterator returns.
 */
#include "cmn/model/objects/SetMgr.h"

#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts its deletions, so tests see what the manager deletes and what it hands back.
class Member : public SetObj {
public:
    Member(short id, const char* name, int* deletions = nullptr) : SetObj(id), m_deletions(deletions)
    {
        SetName(name);
    }
    ~Member() override
    {
        if (m_deletions)
            ++*m_deletions;
    }

private:
    // Borrowed counter, null when nobody counts. It must outlive the member, so the tests declare
    // it before the manager: locals are destroyed in reverse order, and the manager's destructor
    // still deletes members that write here.
    int* m_deletions;
};

// Uses the manager's single built-in cursor, so calling it in the middle of a GetFirst/GetNext
// walk would lose that walk's place. Holes do not show up in the result.
std::vector<int> WalkIds(SetMgr& manager)
{
    std::vector<int> ids;
    for (SetObj* member = manager.GetFirst(); member; member = manager.GetNext())
        ids.push_back(member->id);
    return ids;
}

// A one-based manager of 13 buckets holding members with the given ids, named "N<id>".
void Fill(SetMgr& manager, std::initializer_list<short> ids, int* deletions = nullptr)
{
    // The manager must be fresh, because a second set-up is refused. A failed ASSERT here only
    // leaves Fill; the calling test carries on.
    ASSERT_TRUE(manager.InitDefault(false));
    for (short id : ids)
        ASSERT_TRUE(manager.Add(new Member(id, ("N" + std::to_string(id)).c_str(), deletions))) << id;
}

TEST(SetMgr, FreshManagers)
{
    SetMgr oneBased;
    // Before Init there is no table, so -1 says that no id can be given, and the lookups and the
    // walk below answer null.
    EXPECT_EQ(oneBased.GetFreeId(), -1);
    EXPECT_EQ(oneBased.GetCount(), 0);
    EXPECT_EQ(oneBased.GetSlotCount(), 0);
    EXPECT_EQ(oneBased.GetFirst(), nullptr);
    EXPECT_EQ(oneBased.CreateIterator(), nullptr);
    EXPECT_EQ(oneBased.FindByName("x"), nullptr);

    ASSERT_TRUE(oneBased.Init(23, false));
    EXPECT_EQ(oneBased.GetFreeId(), 1);
    // With one-based ids the unused slot 0 still counts as a slot. An empty manager therefore has
    // one slot but no members, while the zero-based one below has no slot at all.
    EXPECT_EQ(oneBased.GetSlotCount(), 1);
    EXPECT_EQ(oneBased.GetCount(), 0);
    EXPECT_FALSE(oneBased.HasZeroBasedIds());

    SetMgr zeroBased;
    ASSERT_TRUE(zeroBased.Init(1, true));
    EXPECT_EQ(zeroBased.GetFreeId(), 0);
    EXPECT_EQ(zeroBased.GetSlotCount(), 0);

    // Set-up succeeds once.
    EXPECT_ASSERTS(1, EXPECT_FALSE(zeroBased.Init(1, true)));
}

TEST(SetMgr, AddFilesByIdAndName)
{
    SetMgr manager;
    Fill(manager, {1, 3});
    // The slot count is the highest id plus one: ids 1 and 3 need slots 0 to 3, so 4 slots hold
    // only 2 members.
    EXPECT_EQ(manager.GetSlotCount(), 4);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetFreeId(), 2);
    EXPECT_EQ(manager.GetById(2), nullptr);
    ASSERT_NE(manager.GetById(3), nullptr);
    EXPECT_EQ(manager.GetById(3)->id, 3);
    EXPECT_EQ(manager.FindByName("N3"), manager.GetById(3));
    EXPECT_EQ(manager.GetIdByName("N1"), 1);
    EXPECT_EQ(manager.GetIdByName("n1"), -1);
    EXPECT_EQ(manager.GetIdByName("missing"), -1);
    // An id beyond the table's end answers null, just like the hole at 2.
    EXPECT_EQ(manager.GetById(99), nullptr);
    EXPECT_EQ(WalkIds(manager), (std::vector<int>{1, 3}));

    // A hole is filled in place.
    ASSERT_TRUE(manager.Add(new Member(manager.GetFreeId(), "two")));
    EXPECT_EQ(manager.GetSlotCount(), 4);
    EXPECT_EQ(WalkIds(manager), (std::vector<int>{1, 2, 3}));
    // With 1 to 3 in use no hole is left, so the free id is the slot count, and adding under it
    // lengthens the table.
    EXPECT_EQ(manager.GetFreeId(), 4);
}

TEST(SetMgr, NamesAreCaseSensitive)
{
    SetMgr manager;
    ASSERT_TRUE(manager.InitDefault(false));
    EXPECT_TRUE(manager.Add(new Member(1, "Clock")));
    EXPECT_TRUE(manager.Add(new Member(2, "CLOCK")));
    // On the stack because a refused member stays with the caller. Were it accepted, the manager
    // would later delete an object that did not come from new.
    Member duplicate(3, "Clock");
    // A name already in use is an ordinary refusal with no assertion expected, unlike the bad ids
    // in AddRefusals.
    EXPECT_FALSE(manager.Add(&duplicate));
    // The refusal must come before the table grows: slot 3 was never made, so ids 1 and 2 still
    // give 3 slots.
    EXPECT_EQ(manager.GetSlotCount(), 3);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetIdByName("CLOCK"), 2);
}

TEST(SetMgr, AddRefusals)
{
    SetMgr manager;
    Member early(1, "early");
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Add(&early)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Add(nullptr)));

    // The refused calls above must not have set the manager up, or the InitDefault inside Fill
    // would fail here.
    Fill(manager, {2});
    Member taken(2, "other");
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Add(&taken)));
    Member zero(0, "zero");
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Add(&zero)));
    Member negative(-1, "negative");
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Add(&negative)));
    // A member refused for its id must leave no trace under its name either, so both the count and
    // the name lookups are checked.
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.FindByName("other"), nullptr);
    EXPECT_EQ(manager.FindByName("zero"), nullptr);
    EXPECT_EQ(WalkIds(manager), std::vector<int>{2});
    // Slot 0 exists in a one-based table, but asking for it is misuse and asserts, whereas a hole
    // or an id past the end is a normal null.
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.GetById(0), nullptr));
}

TEST(SetMgr, ZeroBasedIdsAcceptIdZero)
{
    SetMgr manager;
    ASSERT_TRUE(manager.Init(1, true));
    ASSERT_TRUE(manager.Add(new Member(0, "zero")));
    ASSERT_TRUE(manager.Add(new Member(2, "two")));
    // Ids 0 and 2 are taken, so the hole at 1 comes before the next new slot, 3.
    EXPECT_EQ(manager.GetFreeId(), 1);
    EXPECT_EQ(WalkIds(manager), (std::vector<int>{0, 2}));
    EXPECT_EQ(manager.GetIdByName("zero"), 0);
}

TEST(SetMgr, RemoveByIdLeavesAHole)
{
    int deletions = 0;
    SetMgr manager;
    Fill(manager, {1, 2, 3}, &deletions);
    // RemoveById gives up ownership without deleting, so the caller has to hold the member. The
    // counter staying at 0 below proves it was not deleted.
    std::unique_ptr<SetObj> removed(manager.RemoveById(2));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->id, 2);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(manager.GetFreeId(), 2);
    EXPECT_EQ(manager.GetById(2), nullptr);
    EXPECT_EQ(manager.FindByName("N2"), nullptr);
    // Removal never shortens the table: slots 0 to 3 remain, with slot 2 empty.
    EXPECT_EQ(manager.GetSlotCount(), 4);
    EXPECT_EQ(manager.GetFirst()->id, 1);
    EXPECT_EQ(manager.GetNext()->id, 3);
    EXPECT_EQ(manager.GetNext(), nullptr);

    // A hole and an id past the end both answer null, so removing twice does no harm.
    EXPECT_EQ(manager.RemoveById(2), nullptr);
    EXPECT_EQ(manager.RemoveById(40), nullptr);
    // The member handed back can come in again under the same id.
    EXPECT_TRUE(manager.Add(removed.release()));
    EXPECT_EQ(manager.GetIdByName("N2"), 2);
}

// Runs a script of edits and answers the ids the manager handed out: "+" adds a member
// under GetFreeId, "@N" one under id N, "-N" removes id N, "xN" deletes the member of id N
// by name and "*" deletes them all.
std::vector<int> IdsGiven(SetMgr& manager, const std::string& script)
{
    std::vector<int> given;
    std::istringstream words(script);
    int made = 0;
    for (std::string word; words >> word;) {
        const char kind = word[0];
        // "+" and "*" carry no number and get -1, which their branches do not use.
        const short id = word.size() > 1 ? static_cast<short>(std::stoi(word.substr(1))) : short {-1};
        // The number goes up with every word, even those that add nothing, so no two members in
        // one script share a name and no add is refused as a duplicate.
        const std::string name = "M" + std::to_string(made++);
        if (kind == '+') {
            // The id has to be read before the add, since adding under it changes which id is
            // free.
            given.push_back(manager.GetFreeId());
            EXPECT_TRUE(manager.Add(new Member(static_cast<short>(given.back()), name.c_str()))) << word;
        } else if (kind == '@') {
            EXPECT_TRUE(manager.Add(new Member(id, name.c_str()))) << word;
        } else if (kind == '-') {
            // The manager no longer owns what it hands back, so the script deletes it here.
            delete manager.RemoveById(id);
        } else if (kind == 'x') {
            char held[SetMgr::kNameBufferSize];
            // Names follow the position in the script, not the id, so the name has to be looked up
            // before the member can be deleted by it.
            EXPECT_GT(manager.GetNameById(id, held, sizeof held), 0) << word;
            EXPECT_TRUE(manager.DeleteByName(held)) << word;
        } else if (kind == '*') {
            EXPECT_TRUE(manager.DeleteAll(false));
        }
    }
    return given;
}

TEST(SetMgr, FreeIdsAreTheLowestHolesThenTheNextSlot)
{
    // Only ids given to "+" words are listed; "@N" picks its own. For "@3 -3 @2 + + +" adding 3
    // makes slots 0 to 3, removing it leaves a hole there, and 2 is filled by hand. The free ids
    // are then hole 1, hole 3 and the new slot 4. After "*" numbering starts again from the first
    // valid id.
    const struct {
        bool zeroBased;
        const char* script;
        std::vector<int> given;
    } cases[] = {
        {false, "+ + + + +", {1, 2, 3, 4, 5}},
        {false, "+ + + + + -2 -4 + + +", {1, 2, 3, 4, 5, 2, 4, 6}},
        {false, "+ + + -3 + -1 -2 + + +", {1, 2, 3, 3, 1, 2, 4}},
        {false, "@5 + + + + + +", {1, 2, 3, 4, 6, 7}},
        {false, "+ + + * + +", {1, 2, 3, 1, 2}},
        {false, "+ + + x2 + +", {1, 2, 3, 2, 4}},
        {false, "+ + + + -3 + -3 + -2 -3 + +", {1, 2, 3, 4, 3, 3, 2, 3}},
        {false, "@3 -3 @2 + + +", {1, 3, 4}},
        {false, "+ + + -3 -2 -1 + + + +", {1, 2, 3, 1, 2, 3, 4}},
        {true, "+ + + -0 + +", {0, 1, 2, 0, 3}},
        {true, "@2 + + + -1 +", {0, 1, 3, 1}},
        {true, "+ + * + +", {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SetMgr manager;
        ASSERT_TRUE(manager.Init(7, c.zeroBased));
        EXPECT_EQ(IdsGiven(manager, c.script), c.given) << c.script;
    }
}

// Over a long run of adds and removes the free id is, every time, the lowest id not in
// use that the id table already has a slot for, else the table's length.
TEST(SetMgr, FreeIdsFollowALongRunOfAddsAndRemoves)
{
    for (const bool zeroBased : {false, true}) {
        SetMgr manager;
        ASSERT_TRUE(manager.Init(13, zeroBased));
        // The model: the ids in use, next to the table length in slots. The manager is compared
        // with it before every edit.
        std::set<int> used;
        int slots = zeroBased ? 0 : 1;
        // Fixed seeds make every run repeat the same edits, so a failing step number can be
        // reproduced.
        std::mt19937 random(zeroBased ? 820 : 821);
        for (int step = 0; step < 6000; ++step) {
            // Plain scan for the lowest unused id. If every slot is taken it stops at slots, which
            // is the next new id.
            int expected = zeroBased ? 0 : 1;
            while (expected < slots && used.count(expected) != 0)
                ++expected;
            ASSERT_EQ(manager.GetFreeId(), expected) << "step " << step;
            // Out of ten rolls five add at the free id, four remove and one adds past the end.
            // With nothing in use an add is forced, so the removing branch always has a victim.
            const unsigned roll = random() % 10;
            if (roll < 5 || used.empty()) {
                const std::string name = "S" + std::to_string(step);
                ASSERT_TRUE(manager.Add(new Member(static_cast<short>(expected), name.c_str())));
                used.insert(expected);
                // Filling a hole leaves the length alone; only an add at the end, where expected
                // equals slots, makes it one longer.
                slots = std::max(slots, expected + 1);
            } else if (roll < 9) {
                // Mostly among the low ids, so that holes are found and filled again there.
                auto victim = used.lower_bound(static_cast<int>(random() % (roll < 7 ? 40u : 1000u)));
                // No used id is as high as the drawn number, so the lowest is taken instead.
                if (victim == used.end())
                    victim = used.begin();
                delete manager.RemoveById(static_cast<short>(*victim));
                // Slots is left as it was, because removing even the last id leaves a hole rather
                // than a shorter table.
                used.erase(victim);
            } else {
                // Skips up to two slots, which become holes. With 10 slots and a draw of 2 the id
                // is 12, the table grows to 13, and 10 and 11 are free.
                const int id = slots + static_cast<int>(random() % 3);
                const std::string name = "F" + std::to_string(step);
                ASSERT_TRUE(manager.Add(new Member(static_cast<short>(id), name.c_str())));
                used.insert(id);
                slots = id + 1;
            }
        }
        EXPECT_EQ(manager.GetCount(), static_cast<int>(used.size()));
    }
}

TEST(SetMgr, DeleteByName)
{
    int deletions = 0;
    SetMgr manager;
    Fill(manager, {1, 2}, &deletions);
    EXPECT_FALSE(manager.DeleteByName("n1"));
    EXPECT_TRUE(manager.DeleteByName("N1"));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(manager.GetById(1), nullptr);
    EXPECT_EQ(manager.GetFreeId(), 1);
    EXPECT_EQ(manager.GetCount(), 1);
    // The first delete must have taken the name out as well, or this lookup would reach a deleted
    // member.
    EXPECT_FALSE(manager.DeleteByName("N1"));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.DeleteByName(nullptr)));

    SetMgr unready;
    EXPECT_ASSERTS(1, EXPECT_FALSE(unready.DeleteByName("N1")));
}

TEST(SetMgr, DeleteAll)
{
    {
        int deletions = 0;
        SetMgr manager;
        ASSERT_TRUE(manager.Init(13, true));
        for (short id = 0; id <= 4; ++id)
            ASSERT_TRUE(manager.Add(new Member(id, ("S" + std::to_string(id)).c_str(), &deletions)));
        EXPECT_TRUE(manager.DeleteAll(true));
        // Five members are filed and the one in slot 0 is kept, so four deletions are counted. The
        // second call, with false, takes the fifth.
        EXPECT_EQ(deletions, 4);
        EXPECT_EQ(WalkIds(manager), (std::vector<int>{0}));
        EXPECT_EQ(manager.FindByName("S3"), nullptr);
        EXPECT_EQ(manager.GetIdByName("S0"), 0);
        EXPECT_TRUE(manager.DeleteAll(false));
        EXPECT_EQ(deletions, 5);
        EXPECT_EQ(manager.GetSlotCount(), 0);
        // With zero-based ids the table is now empty, and having nothing to delete answers false.
        EXPECT_FALSE(manager.DeleteAll(false));
    }
    {
        int deletions = 0;
        SetMgr manager;
        Fill(manager, {1, 4}, &deletions);
        EXPECT_TRUE(manager.DeleteAll(false));
        EXPECT_EQ(deletions, 2);
        // A one-based table goes back to its unused slot 0, the state right after set-up, rather
        // than to no slots.
        EXPECT_EQ(manager.GetSlotCount(), 1);
        EXPECT_EQ(manager.GetCount(), 0);
        EXPECT_EQ(manager.GetFreeId(), 1);
        EXPECT_EQ(manager.FindByName("N4"), nullptr);
        // The emptied manager takes the same names again.
        EXPECT_TRUE(manager.Add(new Member(1, "N4")));
        // Keeping slot 0 needs zero-based ids.
        EXPECT_ASSERTS(1, EXPECT_TRUE(manager.DeleteAll(true)));
        // Despite the assertion the member under id 1 was removed: the table is back from two
        // slots to one.
        EXPECT_EQ(manager.GetSlotCount(), 1);
    }
    SetMgr unready;
    EXPECT_ASSERTS(1, EXPECT_FALSE(unready.DeleteAll(false)));
}

TEST(SetMgr, DestructionDeletesEveryMember)
{
    int deletions = 0;
    {
        SetMgr manager;
        Fill(manager, {1, 3, 7}, &deletions);
        delete manager.RemoveById(3);
    }
    // Ids 1 and 7 are deleted by the manager's destructor and id 3 by the test. A manager still
    // holding id 3 would delete it a second time.
    EXPECT_EQ(deletions, 3);
}

TEST(SetMgr, NamesById)
{
    SetMgr manager;
    ASSERT_TRUE(manager.InitDefault(false));
    ASSERT_TRUE(manager.Add(new Member(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
    char buffer[8] = "junk";
    // The answer counts characters without the terminating zero, so 8 bytes hold 7.
    EXPECT_EQ(manager.GetNameById(1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "ABCDEFG");
    // An unknown id also empties the buffer, so the caller never sees the text of the lookup
    // before.
    EXPECT_EQ(manager.GetNameById(5, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Cut to the member's name size of 21, terminating zero included.
    EXPECT_EQ(std::string(manager.GetNameStringById(1).GetString()), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_TRUE(manager.GetNameStringById(2).IsEmpty());
}

TEST(SetMgr, NameBucketsFollowTheNameHash)
{
    // "AB" hashes to 65 XOR (66 + 65 * 256) = 16643, bucket 3 of 13. Filing two names
    // of the same bucket, then removing one, must leave the other findable.
    SetMgr manager;
    ASSERT_TRUE(manager.InitDefault(false));
    ASSERT_TRUE(manager.Add(new Member(1, "AB")));
    EXPECT_EQ(HashTableBucket("AB", 13), 3u);
    std::string sameBucket;
    // Tries single letters until one lands in bucket 3 as well. Without such a partner the removal
    // below would prove nothing, so the test stops if none is found.
    for (char c = 'A'; c <= 'Z' && sameBucket.empty(); ++c) {
        const std::string candidate{c};
        if (HashTableBucket(candidate.c_str(), 13) == 3)
            sameBucket = candidate;
    }
    ASSERT_FALSE(sameBucket.empty());
    ASSERT_TRUE(manager.Add(new Member(2, sameBucket.c_str())));
    EXPECT_TRUE(manager.DeleteByName("AB"));
    EXPECT_EQ(manager.GetIdByName(sameBucket.c_str()), 2);
    EXPECT_EQ(manager.GetIdByName("AB"), -1);
}

TEST(SetMgr, WalksOfTheIdTableCursorAndOfAnIterator)
{
    SetMgr manager;
    Fill(manager, {2, 3});
    // A hole at the start is skipped too.
    EXPECT_EQ(WalkIds(manager), (std::vector<int>{2, 3}));
    // Counting and looking up inside a walk leave the walk where it was.
    ASSERT_EQ(manager.GetFirst()->id, 2);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetFreeId(), 1);
    EXPECT_EQ(manager.GetNext()->id, 3);

    // An iterator walks the id table with its own cursor, holes as null items.
    std::unique_ptr<VaskoIterArray> iterator = manager.CreateIterator();
    ASSERT_NE(iterator, nullptr);
    std::vector<int> seen;
    // Puts the manager's own cursor on id 2 before the iterator runs, so that the GetNext at the
    // end can show it has not moved.
    ASSERT_NE(manager.GetFirst(), nullptr);
    // Any non-null start value: slot 0 is empty, so First must overwrite it with null for the loop
    // to record -1.
    void* item = reinterpret_cast<void*>(1);
    for (bool more = iterator->First(&item); more; more = iterator->Next(&item))
        seen.push_back(item ? static_cast<SetObj*>(item)->id : -1);
    // The two -1 entries are the unused slot 0 and the hole at 1, both of which GetFirst and
    // GetNext skip.
    EXPECT_EQ(seen, (std::vector<int>{-1, -1, 2, 3}));
    EXPECT_EQ(manager.GetNext()->id, 3) << "the iterator left the manager's walk alone";
}

TEST(VaskoIterArray, MovesOverAnArray)
{
    int a = 1, b = 2, c = 3;
    VaskoArray array;
    VaskoIterArray iterator(&array);
    void* item = &a;
    // An empty array answers false everywhere and leaves the item alone.
    EXPECT_FALSE(iterator.First(&item));
    EXPECT_FALSE(iterator.Last(&item));
    EXPECT_FALSE(iterator.Current(&item));
    EXPECT_FALSE(iterator.Next(&item));
    EXPECT_FALSE(iterator.Prev(&item));
    EXPECT_EQ(item, &a);

    array.Add(&a);
    array.Add(nullptr);
    array.Add(&c);
    // No move has succeeded yet, and the cursor stands on the first element as soon as the array
    // has one.
    EXPECT_TRUE(iterator.Current(&item));
    EXPECT_EQ(item, &a);
    EXPECT_TRUE(iterator.Last(&item));
    EXPECT_EQ(item, &c);
    // A pointer that is not in the array, so a failing Next that still wrote to the item would
    // show.
    item = &b;
    EXPECT_FALSE(iterator.Next(&item));
    EXPECT_EQ(item, &b);
    // Running off the end leaves the cursor on the last element instead of past it.
    EXPECT_TRUE(iterator.Current(&item));
    EXPECT_EQ(item, &c);
    EXPECT_TRUE(iterator.Prev(&item));
    // A null element is a valid item. Only the returned bool tells the end of the array, never the
    // item.
    EXPECT_EQ(item, nullptr);
    EXPECT_TRUE(iterator.Prev(&item));
    EXPECT_EQ(item, &a);
    EXPECT_FALSE(iterator.Prev(&item));
    // The failed Prev stayed at index 0, so this step reaches index 1, the null element.
    EXPECT_TRUE(iterator.Next(&item));
    EXPECT_EQ(item, nullptr);
    EXPECT_TRUE(iterator.First(&item));
    EXPECT_EQ(item, &a);
    // The array's own cursor does not move.
    void* own = nullptr;
    // Puts the array's cursor at index 2. The iterator then steps from 0 to 1, and the array must
    // still answer the last element.
    ASSERT_TRUE(array.MoveLast(&own));
    EXPECT_TRUE(iterator.Next(&item));
    EXPECT_TRUE(array.GetCurrent(&own));
    EXPECT_EQ(own, &c);
    EXPECT_EQ(array.GetCursor(), 2);
}

}  // namespace
