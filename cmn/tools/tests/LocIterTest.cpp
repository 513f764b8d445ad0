/*
 * Tests LocIter, which walks the objects of a Locator, and with it the cursors over arrays and net
 * chains and the SelectionList. The locator fixture gives each object a one-letter name, so a
 * whole walk can be compared as a string such as "bacedf". A First call starts a search and Next
 * continues it; meanwhile the locator counts the search in activeSearches and refuses insertions,
 * until the walk is exhausted, reset or destroyed. The remaining tests need no locator: they build
 * small arrays, chains and lists by hand and check what the cursors and pairs do at the ends and
 * after removals.
 */
#include "cmn/tools/LocIter.h"

#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/VaskoIterArray.h"
#include "cmn/tools/tests/SelectToolFixture.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picktest::PickObj;

// A locator over 0..1000 with cells of 100 that grow by 4: three levels per axis, the
// second shifted by 50 (borders at 50, 450, 850). Objects are placed so that the walk
// order is known by hand:
//   b (10,510)-(20,520)    pair (0,0) column 0 row 5
//   a (110,110)-(120,120)  pair (0,0) column 1 row 1
//   c (310,10)-(320,20)    pair (0,0) column 3 row 0
//   e (150,95)-(160,105)   crosses y = 100: pair (0,1) column 1 row 1
//   d (190,150)-(210,160)  crosses x = 200: pair (1,0) column 1 row 1
//   f (100,100)-(200,200)  a from-to line (kind 6): the separate list
class LocIterTest : public testing::Test {
protected:
    // The fake design is made active before the first insertion and taken away again in the
    // destructor, while the member itself still exists.
    LocIterTest() : locator(GenRect(0, 0, 1000, 1000), true, 100, 100, 4, 4)
    {
        testsupport::SetActiveDesign(&design);
        // Inserted out of walk order: the walk, not the insertion, decides.
        Add("f", GenRect(100, 100, 200, 200), VaskoObj::kQenFromTo);
        Add("d", GenRect(190, 150, 210, 160));
        Add("c", GenRect(310, 10, 320, 20));
        Add("e", GenRect(150, 95, 160, 105));
        Add("a", GenRect(110, 110, 120, 120));
        Add("b", GenRect(10, 510, 20, 520));
    }
    ~LocIterTest() override { testsupport::SetActiveDesign(nullptr); }

    void Add(const std::string& name, const GenRect& box, std::int32_t kind = VaskoObj::kLine)
    {
        auto* obj = new PickObj(box, kind);
        names[obj] = name;
        ASSERT_TRUE(locator.Insert(obj));
    }

    // Takes the result of a First call already made on the same iterator and follows it with Next
    // until null, so it also runs the search to its end.
    std::string Walk(DrawObj* first, LocIter& iter)
    {
        std::string order;
        for (DrawObj* obj = first; obj; obj = iter.Next())
            order += names[obj];
        return order;
    }

    testsupport::FakeDesign design;
    Locator locator;
    std::map<const DrawObj*, std::string> names;
};

TEST_F(LocIterTest, VisitsPairsColumnsAndRowsInOrderThenTheSeparateList)
{
    // Kind lists end with 0. A list holding nothing but the 0 filters nothing, just like a null
    // list, as the "empty filter" case shows.
    const int lines[] = {VaskoObj::kLine, 0};
    const int fromTos[] = {VaskoObj::kQenFromTo, 0};
    const int none[] = {0};
    const GenRect box(100, 100, 200, 200);
    struct Case {
        const char* what;
        int mode;
        GenRect area;
        const int* kinds;
        const char* expected;
    };
    // With the box 100..200, object a lies wholly within; e sticks out above y = 100 and d beyond
    // x = 200, so they overlap but are not inside. The line f coincides with the box: its edges
    // touch, which counts as overlapping and rules it out both for inside and for outside. The
    // point (115,115) falls in a and within the bounds of f.
    const Case cases[] = {
        {"all", LocIter::kAll, GenRect(), nullptr, "bacedf"},
        {"all, lines only", LocIter::kAll, GenRect(), lines, "baced"},
        {"all, from-tos only", LocIter::kAll, GenRect(), fromTos, "f"},
        {"all, empty filter", LocIter::kAll, GenRect(), none, "bacedf"},
        {"overlapping, touching counts", LocIter::kOverlapping, box, nullptr, "aedf"},
        {"inside, strictly", LocIter::kInside, box, nullptr, "a"},
        {"outside, touching meets", LocIter::kOutside, box, nullptr, "bc"},
        {"hit", LocIter::kHit, GenRect(115, 115, 115, 115), nullptr, "af"},
        {"hit, lines only", LocIter::kHit, GenRect(115, 115, 115, 115), lines, "a"},
        {"beyond the extent", LocIter::kHit, GenRect(2000, 2000, 3000, 3000), nullptr, ""},
        {"overlapping beyond the extent", LocIter::kOverlapping, GenRect(2000, 2000, 3000, 3000), nullptr, ""},
    };
    for (const Case& c : cases) {
        LocIter iter(&locator);
        DrawObj* first = c.mode == LocIter::kAll ? iter.FirstOfAll(c.kinds) : iter.First(c.area, c.kinds, c.mode);
        EXPECT_EQ(Walk(first, iter), c.expected) << c.what;
        // Even a search that finds nothing must have let go of the locator by now.
        EXPECT_EQ(locator.activeSearches, 0) << c.what;
    }
}

TEST_F(LocIterTest, StartingOperationsChooseTheirModes)
{
    LocIter iter(&locator);
    const GenRect box(100, 100, 200, 200);
    EXPECT_EQ(Walk(iter.FirstHit(box, nullptr), iter), "aedf");
    EXPECT_EQ(Walk(iter.FirstInside(box, nullptr), iter), "a");
    EXPECT_EQ(Walk(iter.FirstOutside(box, nullptr), iter), "bc");
    EXPECT_EQ(Walk(iter.FirstOverlapping(box, nullptr), iter), "aedf");
    // The point is within e (x 150 to 160, y 95 to 105) and exactly on the edge y = 100 of f,
    // where touching is enough.
    EXPECT_EQ(Walk(iter.FirstHitAtPoint(GenPoint(155, 100), nullptr), iter), "ef");
}

TEST_F(LocIterTest, ASearchHoldsTheLocatorUntilItEnds)
{
    auto* extra = new PickObj(GenRect(500, 500, 510, 510), VaskoObj::kLine);
    {
        LocIter iter(&locator);
        ASSERT_NE(iter.FirstOfAll(nullptr), nullptr);
        EXPECT_EQ(locator.activeSearches, 1);
        // A refused insertion leaves the object with the test, which offers it again below.
        EXPECT_FALSE(locator.Insert(extra));

        // A second iterator counts once more; a restart does not count twice.
        LocIter other(&locator);
        other.FirstOfAll(nullptr);
        other.FirstOfAll(nullptr);
        EXPECT_EQ(locator.activeSearches, 2);
        other.Reset();
        EXPECT_EQ(locator.activeSearches, 1);

        // Exhausted: the locator is free again, and Next stays null.
        while (iter.Next()) {
        }
        // The other iterator was reset above, so exhausting this one drops the last hold.
        EXPECT_EQ(locator.activeSearches, 0);
        EXPECT_EQ(iter.Next(), nullptr);
        EXPECT_TRUE(locator.Insert(extra));
        // Taken out again at once, so that the test owns the object and can delete it at the end.
        ASSERT_TRUE(locator.Remove(extra));

        // Starts a new search, as the finished one would leave the destructor nothing to end.
        iter.FirstOfAll(nullptr);
    }
    // The destructor ends the search.
    EXPECT_EQ(locator.activeSearches, 0);
    delete extra;
}

// The area spans all cells and all pairs, including objects that cross cell borders. Sorting the
// pointers puts a repeated object next to itself, where adjacent_find sees it; six is the number
// the fixture inserted.
TEST_F(LocIterTest, EachObjectComesOnce)
{
    LocIter iter(&locator);
    std::vector<DrawObj*> seen;
    for (DrawObj* obj = iter.FirstOverlapping(GenRect(0, 0, 1000, 1000), nullptr); obj; obj = iter.Next())
        seen.push_back(obj);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(LocIterTest, ABadModeIsReportedAndHoldsTheLocatorUntilReset)
{
    LocIter iter(&locator);
    EXPECT_ASSERTS(1, EXPECT_EQ(iter.First(GenRect(0, 0, 10, 10), nullptr, 9), nullptr));
    // A null result does not prove that the search is over: after a bad mode the count stays at 1,
    // whereas a search beyond the extent ends at 0.
    EXPECT_EQ(locator.activeSearches, 1);
    iter.Reset();
    EXPECT_EQ(locator.activeSearches, 0);
}

TEST(LocIterBinding, ANullLocatorIsReported)
{
    // The braces bring both construction and destruction of the iterator within the two expected
    // reports.
    EXPECT_ASSERTS(2, { LocIter iter(nullptr); });
}

// --- the cursors of collections ---

TEST(VaskoIterArray, AnEmptyArrayDeliversNothingAndTheLastItemStays)
{
    void* item = nullptr;
    VaskoArray empty;
    VaskoIterArray none(&empty);
    // The chain stops at the first true, so a false result means that all five calls were made and
    // all failed.
    EXPECT_FALSE(none.First(&item) || none.Next(&item) || none.Prev(&item) || none.Last(&item) ||
                 none.Current(&item));

    int a = 1, b = 2;
    VaskoArray two;
    two.Add(&a);
    two.Add(&b);
    VaskoIterArray iter(&two);
    ASSERT_TRUE(iter.Last(&item));
    // Failing at the end does not move the cursor, so Current still delivers b; the net cursors
    // below behave differently.
    EXPECT_FALSE(iter.Next(&item));
    ASSERT_TRUE(iter.Current(&item));
    EXPECT_EQ(item, &b);
    EXPECT_ASSERTS(1, EXPECT_FALSE(iter.First(nullptr)));
}

// A member of a net's chain: a node (a pad) or a connection.
class ChainObj : public PickObj {
public:
    explicit ChainObj(bool nodeIn) : PickObj(GenRect(), nodeIn ? VaskoObj::kQenPad : VaskoObj::kLine), node(nodeIn)
    {
    }
    bool IsNetNode() const override { return node; }
    bool node;
};

// Links neighbours in both directions and leaves the outer links of the first and last member
// alone. Comparing i + 1 with the size, instead of i with size - 1, keeps an empty vector from
// wrapping round.
void Chain(std::vector<ChainObj*> members)
{
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
        members[i]->nextInNet = members[i + 1];
        members[i + 1]->prevInNet = members[i];
    }
}

TEST(VaskoIterNet, NodesAndConnectionsAreWalkedApartAndTheEndsLeaveNoCursor)
{
    ChainObj c1(false), n1(true), c2(false), n2(true);
    Chain({&c1, &n1, &c2, &n2});
    void* item = nullptr;

    // Started from the last member, yet First delivers c1: the walk begins at the head of the
    // chain, not at the member given.
    VaskoIterNetObject connections(&n2);
    ASSERT_TRUE(connections.First(&item));
    EXPECT_EQ(item, &c1);
    ASSERT_TRUE(connections.Next(&item));
    EXPECT_EQ(item, &c2);
    EXPECT_FALSE(connections.Next(&item));
    EXPECT_FALSE(connections.Current(&item)) << "past the end the cursor is on no member";
    // Rewind goes back to the member given to the constructor, here n2, which a cursor over
    // connections does not deliver.
    connections.Rewind();
    EXPECT_FALSE(connections.Current(&item)) << "the start member is a node";
    ASSERT_TRUE(connections.Last(&item));
    EXPECT_EQ(item, &c2);

    VaskoIterNetNode nodes(&c1);
    ASSERT_TRUE(nodes.Last(&item));
    EXPECT_EQ(item, &n2);
    // Steps back over the connection c2 to reach n1; before n1 there is only c1, so the next Prev
    // fails.
    ASSERT_TRUE(nodes.Prev(&item));
    EXPECT_EQ(item, &n1);
    EXPECT_FALSE(nodes.Prev(&item));

    ChainObj d1(false), d2(false);
    Chain({&d1, &d2});
    VaskoIterNetNode noNodes(&d2);
    EXPECT_FALSE(noNodes.First(&item) || noNodes.Last(&item));
}

// --- the selection list ---

TEST(SelectionList, PairsTravelWithTheirMembersThroughRemovalsAndPops)
{
    PickObj a(GenRect(), 5), b(GenRect(), 5), c(GenRect(), 5), d(GenRect(), 5), owner1(GenRect(), 19),
        owner2(GenRect(), 19), owner3(GenRect(), 19);
    SelectionList list;
    ASSERT_TRUE(list.Add(&a, &owner1));
    ASSERT_TRUE(list.Add(&b, &owner2));
    ASSERT_TRUE(list.Add(&c, nullptr));
    ASSERT_TRUE(list.Add(&d, &owner3));
    // Four members but three pairs: an object added with a null owner gets no entry.
    EXPECT_EQ(list.GetEntryCount(), 3);

    // Removing a pair from the middle of the bucket keeps every other lookup.
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_EQ(list.FindAssociated(&a), &owner1);
    EXPECT_EQ(list.FindAssociated(&b), nullptr);
    EXPECT_EQ(list.FindAssociated(&c), nullptr);
    EXPECT_EQ(list.FindAssociated(&d), &owner3);
    EXPECT_EQ(list.GetMembers(), (std::vector<DrawObj*>{&a, &c, &d}));

    // A non-member is refused and disturbs nothing.
    EXPECT_FALSE(list.Remove(&b));
    // The pairs of a and d remain, while c is still a member without one.
    EXPECT_EQ(list.GetEntryCount(), 2);

    DrawObj* obj = nullptr;
    DrawObj* owner = nullptr;
    // Members leave in the order they were added and take their pairs along; for c the owner comes
    // out as null rather than keeping the value from the pop before.
    ASSERT_TRUE(list.PopFirst(&obj, &owner));
    EXPECT_EQ(obj, &a);
    EXPECT_EQ(owner, &owner1);
    ASSERT_TRUE(list.PopFirst(&obj, &owner));
    EXPECT_EQ(obj, &c);
    EXPECT_EQ(owner, nullptr);
    ASSERT_TRUE(list.PopFirst(&obj, &owner));
    EXPECT_EQ(owner, &owner3);
    EXPECT_EQ(list.GetEntryCount(), 0);

    // Both are set to real objects first, to show that a failed pop clears them.
    obj = &a;
    owner = &owner1;
    EXPECT_FALSE(list.PopFirst(&obj, &owner));
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(owner, nullptr);
}

TEST(SelectionList, AnObjectAddedTwiceIsAMemberTwice)
{
    PickObj a(GenRect(), 5);
    SelectionList list;
    list.Add(&a, nullptr);
    list.Add(&a, nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    // Removes one occurrence and leaves the other.
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_EQ(list.GetCount(), 1);
    list.GetItems().Truncate(nullptr);
}

TEST(SelectionList, NullObjectsAndAMapWithoutBucketsAreReported)
{
    SelectionList list;
    EXPECT_ASSERTS(1, EXPECT_FALSE(list.Remove(nullptr)));
    EXPECT_ASSERTS(1, EXPECT_EQ(list.FindAssociated(nullptr), nullptr));

    PickObj a(GenRect(), 5), owner(GenRect(), 19);
    SelectionList noBuckets(0);
    // The object still becomes a member and Add succeeds; only the pairing with its owner is lost,
    // hence a count of 1 with 0 entries.
    EXPECT_ASSERTS(1, EXPECT_TRUE(noBuckets.Add(&a, &owner)));
    EXPECT_EQ(noBuckets.GetCount(), 1);
    EXPECT_EQ(noBuckets.GetEntryCount(), 0);
}

}  // namespace
