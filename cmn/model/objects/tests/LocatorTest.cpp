/*
 * Exercises the Locator's grid: how an extent is cut into levels of cells, which cell takes a box,
 * and how inserting, removing, rebuilding and moving the extent keep counts, bounds and ownership
 * in step. Tests typically build a locator over one fixed workspace, put BoxObj objects in and
 * read its public state directly, with Occurrences recounting the buckets. Ownership runs through
 * them: an accepted object belongs to the locator, which deletes it when destroyed, so a test
 * frees just what it has taken out or what was refused. Changes are counted by the design set as
 * locator.document.
 */
#include "cmn/model/objects/Locator.h"

#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using modeltest::ActiveScope;
using modeltest::BoxObj;
using testsupport::FakeDesign;

// A 24-inch square workspace whose lower-left corner is not the origin, so that
// every cell computation has to work relative to the extent.
constexpr int kLeft = -30480000;
// Differs from kLeft so that a mix-up of the x and y origins shows in the level tests.
constexpr int kBottom = -20000000;
// 24 inches of 2540000 units, and exactly 80 cells of 762000, so the finest level ends flush with
// the extent.
constexpr int kSide = 60960000;
const GenRect kWorkspace(kLeft, kBottom, kLeft + kSide, kBottom + kSide);

// A box given relative to the workspace's lower-left corner.
GenRect At(int x1, int y1, int x2, int y2)
{
    // Negative arguments, or ones above kSide, give a box that leaves the workspace; the refusal
    // tests rely on this.
    return GenRect(kLeft + x1, kBottom + y1, kLeft + x2, kBottom + y2);
}

// Builds the grid with the layer settings; the `true` gives it a from-to list. Both directions
// share cell size and split, so they get the same level sizes and counts. No document is set here:
// a test that counts modifications has to set one itself.
Locator LayerLocator()
{
    return Locator(kWorkspace, true, Locator::kLayerCellSize, Locator::kLayerCellSize, Locator::kLayerSplit,
                   Locator::kLayerSplit);
}

// How often obj sits in the grid; checks on the way that the counts of buckets,
// columns, rows, pairs and the tree agree.
int Occurrences(const Locator& locator, const DrawObj* obj)
{
    // The checks below are EXPECTs because gtest's fatal ASSERTs cannot be used in a function that
    // returns a value; after a mismatch the recount goes on.
    int found = 0;
    int total = 0;
    for (const FTreeLevelPair& pair : locator.tree.cells) {
        int pairTotal = 0;
        // Recounts the rows across the pair's columns. The size is taken from rowCounts, so a
        // column must not hold more bucket slots than that has entries.
        std::vector<int> rows(pair.rowCounts.size(), 0);
        for (const FTreeColumn& column : pair.columns) {
            int columnTotal = 0;
            for (std::size_t row = 0; row < column.buckets.size(); ++row) {
                if (!column.buckets[row])
                    continue;
                EXPECT_FALSE(column.buckets[row]->IsEmpty()) << "an empty bucket is freed";
                // Compares addresses, so an object stored twice in one bucket counts twice.
                for (const DrawObj* entry : *column.buckets[row])
                    found += entry == obj;
                columnTotal += static_cast<int>(column.buckets[row]->Count());
                rows[row] += static_cast<int>(column.buckets[row]->Count());
            }
            EXPECT_EQ(column.objectCount, columnTotal);
            pairTotal += columnTotal;
        }
        // A row runs through the columns, so its total is known once the last column has been
        // added.
        EXPECT_EQ(pair.rowCounts, rows);
        EXPECT_EQ(pair.objectCount, pairTotal);
        total += pairTotal;
    }
    EXPECT_EQ(locator.tree.objectCount, total);
    return found;
}

// The design is declared before the scope that takes its address, so it is built first and
// destroyed last.
class LocatorTest : public ::testing::Test {
protected:
    FakeDesign design;
    ActiveScope scope{&design};
};

// Pins how the levels follow from the extent. Cell sizes grow by the split factor 4, and a level's
// offset is the previous offset plus half the previous cell: 381000 + 3048000 / 2 = 1905000. An
// offset adds a short first cell, so level 1 has 1 + ceil((60960000 - 381000) / 3048000) = 21
// cells. The coarsest level is a single cell with no offset.
TEST(FTreeLevels, LayerLevelsOfA24InchExtent)
{
    struct Row {
        std::int32_t count, cellSize, offset;
    };
    const Row kLevels[] = {
        {80, 762000, 0}, {21, 3048000, 381000}, {6, 12192000, 1905000}, {3, 48768000, 8001000}, {1, 195072000, 0},
    };
    const Locator locator = LayerLocator();
    ASSERT_EQ(locator.tree.xLevelCount, 5);
    ASSERT_EQ(locator.tree.yLevelCount, 5);
    ASSERT_EQ(locator.tree.cells.size(), 25u);
    for (int i = 0; i < 5; ++i) {
        // The cells are ordered by x level first, then y level: index i * 5 is x level i with y
        // level 0, and index i is x level 0 with y level i.
        const FTreeLevel& x = locator.tree.cells[static_cast<std::size_t>(i * 5)].xLevel;
        const FTreeLevel& y = locator.tree.cells[static_cast<std::size_t>(i)].yLevel;
        EXPECT_EQ(x.count, kLevels[i].count) << i;
        EXPECT_EQ(x.cellSize, kLevels[i].cellSize) << i;
        EXPECT_EQ(x.offset, kLevels[i].offset) << i;
        EXPECT_EQ(x.origin, kLeft);
        EXPECT_EQ(y.count, kLevels[i].count) << i;
        EXPECT_EQ(y.offset, kLevels[i].offset) << i;
        EXPECT_EQ(y.origin, kBottom);
    }
}

// Cell 0 of a shifted level covers just the offset, here 1000 to 381999, and full cells follow. A
// cell owns its lower border but not its upper one: 382000 is already in cell 1. Values below the
// origin or past the last cell give -1.
TEST(FTreeLevels, CellBordersOfAShiftedLevel)
{
    const FTreeLevel level(21, 3048000, 381000, 1000);
    struct Case {
        std::int32_t v, cell;
    };
    const Case kCases[] = {
        {999, -1},  {1000, 0},  {1000 + 380999, 0},    {1000 + 381000, 1},
        {1000 + 381000 + 3048000 - 1, 1}, {1000 + 381000 + 20 * 3048000 - 1, 20}, {1000 + 381000 + 20 * 3048000, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(level.CellIndex(c.v), c.cell) << c.v;
}

// A box goes, for x and y separately, to the finest level at which both its edges fall in the same
// cell; the expected values are x level, y level, column, row. For x from 0 to 2000000, level 1
// has a border at 381000 and level 2 one at 1905000, so level 3 is the first that fits. The upper
// edge counts as inside the box, which is why a box from 0 to 762000 does not fit level 0. A
// default FTreeCell stands for no cell.
TEST(FTreeLevels, PlacementOfBoxes)
{
    struct Case {
        GenRect box;
        FTreeCell cell;
        const char* what;
    };
    const Case kCases[] = {
        {At(0, 0, 100, 100), {0, 0, 0, 0}, "small box at the corner"},
        {At(761950, 0, 762050, 100), {1, 0, 1, 0}, "straddles the first level-0 border"},
        {At(0, 0, 2000000, 100), {3, 0, 0, 0}, "crosses the borders of levels 1 and 2"},
        {At(500000, 0, 2500000, 100), {1, 0, 1, 0}, "same width, inside a level-1 cell"},
        {At(0, 0, 762000, 100), {2, 0, 0, 0}, "one cell wide from the origin"},
        {At(762000, 0, 1524000, 100), {1, 0, 1, 0}, "one cell wide from a border"},
        {At(kSide - 100, 0, kSide, 100), {1, 0, 20, 0}, "ends on the extent's upper x"},
        {At(0, 0, 100, 2000000), {0, 3, 0, 0}, "narrow and tall"},
        {At(0, 0, kSide, kSide), {4, 4, 0, 0}, "the whole extent"},
        {At(-1, 0, 100, 100), {}, "left of the origin"},
        {At(0, -5, 100, 100), {}, "below the origin"},
        {At(-2000, -2000, -1000, -1000), {}, "wholly outside"},
    };
    const Locator locator = LayerLocator();
    for (const Case& c : kCases)
        EXPECT_EQ(locator.tree.FindCell(c.box), c.cell) << c.what;
}

// The extent is 4000000000 wide, more than a 32-bit int holds, and 762000 multiplied by 4 six
// times is 3121152000, which is too large as well. The levels still have to end in one cell of
// positive size.
TEST(FTreeLevels, ExtentsBeyondThe32BitCellSizesStillEnd)
{
    const GenRect huge(-2000000000, -2000000000, 2000000000, 2000000000);
    Locator locator(huge, true, Locator::kLayerCellSize, Locator::kLayerCellSize, 4, 4);
    ASSERT_GE(locator.tree.xLevelCount, 1);
    const FTreeLevel& coarsest = locator.tree.cells.back().xLevel;
    EXPECT_EQ(coarsest.count, 1);
    EXPECT_GT(coarsest.cellSize, 0);
    // Measured from the lower-left corner the box runs from 1999999900 to 2000000100, and cell
    // 2624 of 762000 starts at 1999488000 and ends at 2000250000, so the finest level takes it.
    EXPECT_EQ(locator.tree.FindCell(GenRect(-100, -100, 100, 100)), (FTreeCell{0, 0, 2624, 2624}));
}

// With a split of 1 the cells would stay the same size from level to level and the levels could
// not end, so the constructor asserts once and uses 2 instead.
TEST(FTreeLevels, SplitFactorBelowTwoIsReportedAndTheLevelsEnd)
{
    EXPECT_ASSERTS(1, Locator locator(kWorkspace, true, 762000, 762000, 1, 4);
                   EXPECT_EQ(locator.splitX, 2); EXPECT_GT(locator.tree.xLevelCount, 1));
}

TEST_F(LocatorTest, ExtentStartsEmptyAndFollowsInsertions)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    EXPECT_EQ(locator.objectsExtent, GenRect());
    // Marking the extent dirty by hand shows that recomputing it with no objects gives the default
    // rectangle again and clears the mark.
    locator.extentDirty = true;
    locator.UpdateExtent();
    EXPECT_EQ(locator.objectsExtent, GenRect());
    EXPECT_FALSE(locator.extentDirty);

    auto* first = new BoxObj(At(10, 20, 30, 40));
    ASSERT_TRUE(locator.Insert(first));
    EXPECT_EQ(locator.objectsExtent, first->box);
    auto* second = new BoxObj(At(5, 30, 25, 50));
    ASSERT_TRUE(locator.Insert(second));
    // The union of both boxes: the left edge comes from the second, the bottom and right from the
    // first, the top from the second.
    EXPECT_EQ(locator.objectsExtent, At(5, 20, 30, 50));
    EXPECT_EQ(locator.tree.objectCount, 2);
    EXPECT_EQ(design.modifiedCount, 2);
}

// A change marks the locator's own design modified, not the active one; a locator of no
// design marks none.
TEST_F(LocatorTest, ChangesMarkTheLocatorsOwnDesignModified)
{
    FakeDesign other;
    // Makes another design the active one, so that a locator marking the active design instead of
    // its document would be caught.
    ActiveScope otherActive{&other};
    Locator locator = LayerLocator();
    locator.document = &design;
    auto* box = new BoxObj(At(0, 0, 10, 10));
    ASSERT_TRUE(locator.Insert(box));
    ASSERT_TRUE(locator.Remove(box));
    ASSERT_TRUE(locator.Insert(box));
    ASSERT_TRUE(locator.SetExtent(kWorkspace));
    // Two insertions, a removal and a SetExtent; setting the extent it already has counts as a
    // change too.
    EXPECT_EQ(design.modifiedCount, 4);
    EXPECT_EQ(other.modifiedCount, 0);

    Locator lone = LayerLocator();
    auto* loose = new BoxObj(At(0, 0, 10, 10));
    ASSERT_TRUE(lone.Insert(loose));
    ASSERT_TRUE(lone.Remove(loose));
    delete loose;
    EXPECT_EQ(design.modifiedCount, 4);
    EXPECT_EQ(other.modifiedCount, 0);
}

// A refused insertion leaves the locator as it was, without taking ownership. The box lives on the
// stack, so a RemoveAll(true) that deleted it would free memory that was not allocated with new.
TEST_F(LocatorTest, AnObjectThatFitsNowhereStaysWithTheCaller)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    int deletions = 0;
    BoxObj outside(At(-10, 0, 10, 10));
    outside.deletions = &deletions;
    EXPECT_FALSE(locator.Insert(&outside));
    EXPECT_FALSE(locator.Insert(nullptr));
    EXPECT_EQ(locator.tree.objectCount, 0);
    EXPECT_EQ(locator.objectsExtent, GenRect());
    EXPECT_EQ(design.modifiedCount, 0);
    EXPECT_TRUE(locator.RemoveAll(true));
    EXPECT_EQ(deletions, 0);
    outside.deletions = nullptr;
}

// Removing takes out one entry at a time, while destruction has to recognise that two entries are
// one object. Two entries are in the grid when the inner block ends, yet the count of deletions is
// 1.
TEST_F(LocatorTest, AnObjectEnteredTwiceIsStoredTwiceAndDeletedOnce)
{
    int deletions = 0;
    auto* obj = new BoxObj(At(10, 10, 20, 20));
    obj->deletions = &deletions;
    {
        Locator locator = LayerLocator();
        locator.document = &design;
        ASSERT_TRUE(locator.Insert(obj));
        ASSERT_TRUE(locator.Insert(obj));
        EXPECT_EQ(Occurrences(locator, obj), 2);
        ASSERT_TRUE(locator.Remove(obj));
        EXPECT_EQ(Occurrences(locator, obj), 1);
        ASSERT_TRUE(locator.Insert(obj));
    }
    EXPECT_EQ(deletions, 1);
}

// Remove works out the bucket from the box the object has now, not from the one it was inserted
// with. A caller that moves an object across a cell border before removing it gets false, and the
// entry stays behind.
TEST_F(LocatorTest, RemovalFindsTheBucketFromTheCurrentBox)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    auto* obj = new BoxObj(At(10, 10, 20, 20));
    ASSERT_TRUE(locator.Insert(obj));
    const GenRect placed = obj->box;

    // x = 5000000 falls in column 6 of the finest level (5000000 / 762000 = 6.56), while the
    // object sits in column 0.
    obj->box = At(5000000, 10, 5000010, 20);
    EXPECT_FALSE(locator.Remove(obj));
    EXPECT_EQ(Occurrences(locator, obj), 1);

    obj->box = At(12, 12, 18, 18);
    EXPECT_TRUE(locator.Remove(obj)) << "another box in the same bucket still finds it";
    EXPECT_EQ(Occurrences(locator, obj), 0);
    EXPECT_FALSE(locator.Remove(obj));
    obj->box = placed;
    delete obj;
}

// Removing an object whose box touches the bounds marks them dirty rather than searching for new
// ones; UpdateExtent does that later. Until then objectsExtent may be too large.
TEST_F(LocatorTest, RemovingAnObjectOnTheExtentsEdgeRecomputesItWhenItIsRead)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    auto* outer = new BoxObj(At(0, 0, 1000, 1000));
    auto* inner = new BoxObj(At(100, 100, 200, 200));
    auto* middle = new BoxObj(At(50, 300, 60, 310));
    ASSERT_TRUE(locator.Insert(outer));
    ASSERT_TRUE(locator.Insert(inner));
    ASSERT_TRUE(locator.Insert(middle));

    ASSERT_TRUE(locator.Remove(middle));
    EXPECT_FALSE(locator.extentDirty) << "a box inside the extent leaves it valid";
    ASSERT_TRUE(locator.Remove(outer));
    EXPECT_TRUE(locator.extentDirty);
    EXPECT_EQ(locator.objectsExtent, At(0, 0, 1000, 1000)) << "Remove does not shrink the extent itself";

    // The insertion grows the extent out of date; it is recomputed when it is read.
    ASSERT_TRUE(locator.Insert(middle));
    EXPECT_TRUE(locator.extentDirty);
    EXPECT_EQ(locator.objectsExtent, At(0, 0, 1000, 1000));
    locator.UpdateExtent();
    EXPECT_FALSE(locator.extentDirty);
    // The union of inner and middle, which are what the grid holds after outer has gone.
    EXPECT_EQ(locator.objectsExtent, At(50, 100, 200, 310));
    // An extent out of date is recomputed before the grid moves to a smaller one.
    ASSERT_TRUE(locator.Insert(outer));
    ASSERT_TRUE(locator.Remove(outer));
    ASSERT_TRUE(locator.extentDirty);
    // With the stale bounds, up to 1000, this smaller extent would seem to cut objects off; the
    // recomputed ones, up to 200 and 310, fit within 400.
    EXPECT_TRUE(locator.SetExtent(At(0, 0, 400, 400)));
    EXPECT_EQ(locator.objectsExtent, At(50, 100, 200, 310));
    delete outer;
}

// Searches are counted, so two calls of BeginSearch need two of EndSearch before changes are
// accepted again. Meanwhile each changing call returns false and leaves grid, from-to list, extent
// and modification count alone.
TEST_F(LocatorTest, NothingChangesWhileASearchRuns)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    auto* inside = new BoxObj(At(10, 10, 20, 20));
    ASSERT_TRUE(locator.Insert(inside));
    BoxObj waiting(At(30, 30, 40, 40));
    BoxObj fromTo(At(0, 0, 5, 5), VaskoObj::kQenFromTo);

    locator.BeginSearch();
    locator.BeginSearch();
    EXPECT_FALSE(locator.Insert(&waiting));
    EXPECT_FALSE(locator.Insert(&fromTo));
    EXPECT_FALSE(locator.Remove(inside));
    EXPECT_FALSE(locator.Rebuild());
    EXPECT_FALSE(locator.SetExtent(At(-100, -100, kSide + 100, kSide + 100)));
    EXPECT_FALSE(locator.RemoveAll(false));
    EXPECT_EQ(Occurrences(locator, inside), 1);
    EXPECT_TRUE(locator.fromToList.IsEmpty());
    EXPECT_EQ(locator.extent, kWorkspace);
    EXPECT_EQ(design.modifiedCount, 1);

    locator.EndSearch();
    EXPECT_FALSE(locator.Insert(&waiting)) << "one search still runs";
    locator.EndSearch();
    // An EndSearch without a matching BeginSearch asserts and leaves the count at 0, so later
    // changes are not blocked.
    EXPECT_ASSERTS(1, locator.EndSearch());
    EXPECT_EQ(locator.activeSearches, 0);
    EXPECT_TRUE(locator.Remove(inside));
    delete inside;
}

// From-to lines bypass the grid: this box starts below the origin, where no cell could take it,
// and is accepted all the same. They count neither as grid objects nor towards objectsExtent, but
// do mark the design modified.
TEST_F(LocatorTest, FromToLinesStayInTheirListAndOutOfTheExtent)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    auto* fromTo = new BoxObj(At(-500, -500, 5000000, 5000000), VaskoObj::kQenFromTo);
    ASSERT_TRUE(locator.Insert(fromTo)) << "from-to lines enter whatever their box";
    EXPECT_EQ(locator.fromToList.Objects(), std::vector<DrawObj*>{fromTo});
    EXPECT_EQ(locator.tree.objectCount, 0);
    EXPECT_EQ(locator.objectsExtent, GenRect());
    EXPECT_EQ(design.modifiedCount, 1);

    ASSERT_TRUE(locator.Remove(fromTo));
    EXPECT_TRUE(locator.fromToList.IsEmpty());
    EXPECT_FALSE(locator.Remove(fromTo));
    EXPECT_EQ(design.modifiedCount, 2);

    // The `false` leaves out the from-to list, so the object is treated like others and its box,
    // which starts at -500, is refused.
    Locator withoutList(kWorkspace, false, 762000, 762000, 4, 4);
    EXPECT_FALSE(withoutList.Insert(fromTo)) << "without the list a from-to line needs a cell";
    delete fromTo;
}

// RemoveAll(false) hands the objects back alive, which is why they can be inserted again;
// RemoveAll(true) deletes them. Both reach the grid and the from-to list, as the three deletions
// show.
TEST_F(LocatorTest, RemoveAllEmptiesWithOrWithoutDeleting)
{
    int deletions = 0;
    std::vector<BoxObj*> objects = {new BoxObj(At(10, 10, 20, 20)), new BoxObj(At(0, 0, kSide, kSide)),
                                    new BoxObj(At(1, 1, 2, 2), VaskoObj::kQenFromTo)};
    Locator locator = LayerLocator();
    locator.document = &design;
    for (BoxObj* obj : objects) {
        obj->deletions = &deletions;
        ASSERT_TRUE(locator.Insert(obj));
    }
    locator.extentDirty = true;

    EXPECT_TRUE(locator.RemoveAll(false));
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(Occurrences(locator, objects[0]), 0);
    EXPECT_TRUE(locator.fromToList.IsEmpty());
    EXPECT_EQ(locator.objectsExtent, GenRect());
    EXPECT_FALSE(locator.extentDirty);

    for (BoxObj* obj : objects)
        ASSERT_TRUE(locator.Insert(obj)) << "the emptied grid takes objects again";
    EXPECT_TRUE(locator.RemoveAll(true));
    EXPECT_EQ(deletions, 3);
}

TEST_F(LocatorTest, SetExtentKeepsEveryObjectOrRefuses)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    auto* small = new BoxObj(At(100, 100, 200, 200));
    auto* wide = new BoxObj(At(0, 0, 3000000, 100));
    ASSERT_TRUE(locator.Insert(small));
    ASSERT_TRUE(locator.Insert(wide));
    const int modified = design.modifiedCount;

    // The new left edge at 150 would cut through the small box, which starts at 100. The refusal
    // has to come before the old grid is touched, so levels, buckets and modification count stay
    // the same.
    EXPECT_FALSE(locator.SetExtent(At(150, 0, kSide, kSide)));
    EXPECT_EQ(locator.extent, kWorkspace);
    EXPECT_EQ(locator.tree.xLevelCount, 5);
    EXPECT_EQ(Occurrences(locator, small), 1);
    EXPECT_EQ(design.modifiedCount, modified);

    const GenRect larger(kLeft - 5000000, kBottom - 5000000, kLeft + 4 * kSide, kBottom + 2 * kSide);
    ASSERT_TRUE(locator.SetExtent(larger));
    EXPECT_EQ(locator.extent, larger);
    EXPECT_EQ(locator.tree.cells.front().xLevel.origin, larger.x1);
    EXPECT_EQ(locator.tree.objectCount, 2);
    EXPECT_EQ(Occurrences(locator, small), 1);
    EXPECT_EQ(locator.objectsExtent, At(0, 0, 3000000, 200));
    EXPECT_EQ(design.modifiedCount, modified + 1);
    // Remove looks the bucket up by the new origin and levels, so finding the object shows that it
    // was moved to the right cell.
    EXPECT_TRUE(locator.Remove(small)) << "found in its new bucket";
    EXPECT_TRUE(locator.Remove(wide));
    delete small;
    delete wide;

    // An extent of 1000 fits within a single 762000 cell, so one level is enough.
    ASSERT_TRUE(locator.SetExtent(At(0, 0, 1000, 1000)));
    EXPECT_EQ(locator.tree.xLevelCount, 1) << "an empty locator just moves its grid";
}

// Rebuild has the objects recompute their boxes and sorts them into the grid again. An object
// whose new box fits no cell drops out of the buckets but stays in the locator's ownership and
// bounds. Rebuilding does not mark the design modified.
TEST_F(LocatorTest, RebuildRebucketsByTheRecomputedBoxes)
{
    int deletions = 0;
    const GenRect grown = At(0, 0, 2000000, 2000000);
    const GenRect beyond = At(-10, 0, 10, 10);
    {
        Locator locator = LayerLocator();
        locator.document = &design;
        auto* growing = new BoxObj(At(10, 10, 20, 20));
        auto* leaving = new BoxObj(At(30, 30, 40, 40));
        auto* fromTo = new BoxObj(At(1, 1, 2, 2), VaskoObj::kQenFromTo);
        growing->recomputedBox = &grown;
        leaving->recomputedBox = &beyond;
        for (BoxObj* obj : {growing, leaving, fromTo}) {
            obj->deletions = &deletions;
            ASSERT_TRUE(locator.Insert(obj));
        }
        const int modified = design.modifiedCount;
        locator.extentDirty = true;

        ASSERT_TRUE(locator.Rebuild());
        EXPECT_EQ(Occurrences(locator, growing), 1);
        // A side of 2000000 crosses borders on levels 0 to 2, so both directions end at level 3.
        EXPECT_EQ(locator.tree.FindCell(growing->box), (FTreeCell{3, 3, 0, 0}));
        EXPECT_EQ(Occurrences(locator, leaving), 0) << "a box reaching below the origin leaves the grid";
        EXPECT_EQ(locator.tree.objectCount, 1);
        EXPECT_EQ(locator.objectsExtent, At(-10, 0, 2000000, 2000000)) << "but still widens the extent";
        EXPECT_FALSE(locator.extentDirty);
        EXPECT_EQ(locator.fromToList.Objects(), std::vector<DrawObj*>{fromTo});
        EXPECT_EQ(design.modifiedCount, modified);

        EXPECT_TRUE(locator.Remove(growing));
        delete growing;
    }
    // One deletion is the test's own, of growing; the other two come from the locator's
    // destruction, of leaving and the from-to line.
    EXPECT_EQ(deletions, 3) << "the locator still deletes the object that left the grid";
}

// Remove also finds an object that Rebuild dropped from the grid, and ends the locator's ownership
// of it. Were it still held, RemoveAll(true) would delete it and the delete after that would be a
// second one.
TEST_F(LocatorTest, AnObjectThatLeftTheGridCanBeTakenBack)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    const GenRect beyond = At(-10, 0, 10, 10);
    auto* obj = new BoxObj(At(30, 30, 40, 40));
    obj->recomputedBox = &beyond;
    ASSERT_TRUE(locator.Insert(obj));
    ASSERT_TRUE(locator.Rebuild());
    EXPECT_EQ(Occurrences(locator, obj), 0);
    EXPECT_TRUE(locator.Remove(obj));
    EXPECT_FALSE(locator.Remove(obj));
    ASSERT_TRUE(locator.RemoveAll(true));
    delete obj;
}

TEST_F(LocatorTest, GrowingTheExtentPlacesAnObjectThatHadLeftTheGrid)
{
    Locator locator = LayerLocator();
    locator.document = &design;
    const GenRect beyond = At(-10, 0, 10, 10);
    auto* obj = new BoxObj(At(30, 30, 40, 40));
    obj->recomputedBox = &beyond;
    ASSERT_TRUE(locator.Insert(obj));
    ASSERT_TRUE(locator.Rebuild());
    EXPECT_EQ(Occurrences(locator, obj), 0);
    // The new left edge at -100 leaves room for the box that starts at -10, so the object gets a
    // cell again.
    ASSERT_TRUE(locator.SetExtent(At(-100, 0, kSide, kSide)));
    EXPECT_EQ(Occurrences(locator, obj), 1);
}

// The pair has 3 columns and 2 rows, so column 3, row 2 and negative indexes are refused. A bucket
// is created with its first object and freed with its last, and the column, row and pair counts
// follow.
TEST(FTreeLevelPairs, BucketsComeAndGoWithTheirObjects)
{
    FTreeLevelPair pair(FTreeLevel(3, 10, 0, 0), FTreeLevel(2, 10, 0, 0));
    BoxObj a;
    BoxObj b;
    EXPECT_EQ(pair.GetBucket(1, 1), nullptr);
    EXPECT_FALSE(pair.AddObject(nullptr, 0, 0));
    EXPECT_FALSE(pair.AddObject(&a, 3, 0));
    EXPECT_FALSE(pair.AddObject(&a, 0, 2));
    EXPECT_FALSE(pair.AddObject(&a, -1, 0));
    EXPECT_FALSE(pair.RemoveObject(&a, 1, 1)) << "no buckets in the column yet";

    ASSERT_TRUE(pair.AddObject(&a, 1, 1));
    ASSERT_TRUE(pair.AddObject(&b, 1, 1));
    ASSERT_TRUE(pair.AddObject(&a, 1, 1));
    EXPECT_EQ(pair.GetBucket(1, 0), nullptr);
    ASSERT_NE(pair.GetBucket(1, 1), nullptr);
    EXPECT_EQ(*pair.GetBucket(1, 1), (FTreeBucket{&a, &b, &a}));
    EXPECT_EQ(pair.objectCount, 3);
    EXPECT_EQ(pair.columns[1].objectCount, 3);
    EXPECT_EQ(pair.rowCounts, (std::vector<std::int32_t>{0, 3}));

    FTreeLevelPair copy(pair);
    ASSERT_TRUE(pair.RemoveObject(&a, 1, 1));
    // Removing takes out the first matching entry and keeps the order of the others.
    EXPECT_EQ(*pair.GetBucket(1, 1), (FTreeBucket{&b, &a}));
    EXPECT_EQ(*copy.GetBucket(1, 1), (FTreeBucket{&a, &b, &a})) << "a copy has buckets of its own";
    ASSERT_TRUE(pair.RemoveObject(&b, 1, 1));
    ASSERT_TRUE(pair.RemoveObject(&a, 1, 1));
    EXPECT_EQ(pair.GetBucket(1, 1), nullptr) << "the emptied bucket is freed";
    EXPECT_FALSE(pair.RemoveObject(&a, 1, 1));
    EXPECT_EQ(pair.objectCount, 0);
    EXPECT_EQ(pair.rowCounts, (std::vector<std::int32_t>{0, 0}));
}

}  // namespace
