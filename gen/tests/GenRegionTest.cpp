/*
 * Checks a region class against a model too simple to be wrong in the same way: a grid of
 * booleans, one per cell. Rectangles from a seeded sequence go both into regions and straight onto
 * the grid, the set operations are repeated cell by cell, and the region's answer is read back
 * point by point. Separately, the stored rectangle lists are checked for their banded form, which
 * lets two regions built along different routes compare equal. Fixed examples cover joining, empty
 * input and holes.
 */
#include "gen/GenRegion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using gen::Region;
using Rect = Region::Rect;

// Must exceed every coordinate SomeRects yields: the largest left is 21 and the largest width 8,
// so no right or bottom edge passes 29.
constexpr int kGrid = 32;

// The cells of a region on a small grid, the region's meaning spelled out cell by cell.
using Cells = std::vector<bool>;

Cells CellsOf(const Region& region)
{
    Cells cells(kGrid * kGrid, false);
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
            cells[y * kGrid + x] = region.Contains(x, y);
    return cells;
}

// Right and bottom are exclusive, so an empty or inverted rectangle runs no loop and marks
// nothing. There is no clipping: a rectangle reaching outside 0 to 32 would write to wrong cells
// or past the vector.
Cells CellsOfRects(const std::vector<Rect>& rects)
{
    Cells cells(kGrid * kGrid, false);
    for (const Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                cells[y * kGrid + x] = true;
    return cells;
}

// Banded order, no overlap or touching within a band, bands sharing top and bottom,
// no two adjacent bands with the same spans.
void ExpectCanonical(const Region& region)
{
    const std::vector<Rect>& rects = region.Rects();
    std::size_t bandStart = 0;
    std::size_t previousStart = 0;
    std::size_t previousEnd = 0;
    // Runs one step past the last rectangle so that the final band is closed and compared by the
    // same code as the others.
    for (std::size_t i = 0; i <= rects.size(); ++i) {
        if (i < rects.size() && i > bandStart && rects[i].top == rects[bandStart].top) {
            ASSERT_EQ(rects[i].bottom, rects[bandStart].bottom);
            ASSERT_GT(rects[i].left, rects[i - 1].right) << "spans of a band overlap or touch";
            continue;
        }
        // Both previous indices are still 0 when the first band closes, so it has nothing to be
        // compared with.
        if (i > bandStart && previousEnd > previousStart) {
            ASSERT_LE(rects[previousStart].bottom, rects[bandStart].top) << "bands overlap";
            // Equal spans are a fault only when the bands meet; with a gap between them they must
            // stay separate.
            bool same = rects[previousStart].bottom == rects[bandStart].top &&
                        previousEnd - previousStart == i - bandStart;
            for (std::size_t k = 0; same && k < i - bandStart; ++k)
                same = rects[previousStart + k].left == rects[bandStart + k].left &&
                       rects[previousStart + k].right == rects[bandStart + k].right;
            ASSERT_FALSE(same) << "adjacent bands with equal spans are not joined";
        }
        previousStart = bandStart;
        previousEnd = i;
        bandStart = i;
        if (i < rects.size()) {
            ASSERT_LT(rects[i].left, rects[i].right);
        }
    }
}

// Rectangles from a fixed linear congruential sequence, some empty or inverted.
std::vector<Rect> SomeRects(std::uint32_t seed, int count)
{
    std::vector<Rect> rects;
    std::uint32_t state = seed;
    // The low bits of such a sequence repeat after short periods, so the lowest eight are dropped
    // before the remainder is taken.
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        const int left = next(22);
        const int top = next(22);
        // The sizes run from -1 to 8: -1 gives an inverted rectangle and 0 an empty one.
        rects.push_back({left, top, left + next(10) - 1, top + next(10) - 1});
    }
    return rects;
}

TEST(GenRegion, OperationsMatchTheCellsTheyStandFor)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const std::vector<Rect> first = SomeRects(seed, 1 + static_cast<int>(seed % 9));
        const std::vector<Rect> second = SomeRects(seed * 7919u, 1 + static_cast<int>(seed % 5));
        const Region a = Region::UnionOf(first);
        const Region b = Region::UnionOf(second);
        ExpectCanonical(a);
        ASSERT_EQ(CellsOf(a), CellsOfRects(first)) << seed;

        // The expected cells come from the rectangles, not from the regions, so an error in
        // UnionOf cannot hide itself here.
        const Cells ca = CellsOfRects(first);
        const Cells cb = CellsOfRects(second);
        Cells orCells(ca.size());
        Cells minusCells(ca.size());
        Cells andCells(ca.size());
        for (std::size_t i = 0; i < ca.size(); ++i) {
            orCells[i] = ca[i] || cb[i];
            minusCells[i] = ca[i] && !cb[i];
            andCells[i] = ca[i] && cb[i];
        }
        const Region u = a.Union(b);
        const Region d = a.Subtract(b);
        const Region n = a.Intersect(b);
        ExpectCanonical(u);
        ExpectCanonical(d);
        ExpectCanonical(n);
        EXPECT_EQ(CellsOf(u), orCells) << seed;
        EXPECT_EQ(CellsOf(d), minusCells) << seed;
        EXPECT_EQ(CellsOf(n), andCells) << seed;
    }
}

TEST(GenRegion, OneSetHasOneFormWhateverBuiltIt)
{
    for (std::uint32_t seed = 3; seed <= 30; ++seed) {
        const std::vector<Rect> rects = SomeRects(seed, 12);
        Region oneByOne;
        for (const Rect& r : rects)
            oneByOne = oneByOne.Union(Region(r));
        EXPECT_EQ(Region::UnionOf(rects), oneByOne) << seed;
    }
    // Two halves of a square are one rectangle again.
    const Region square = Region::UnionOf({{0, 0, 4, 2}, {0, 2, 4, 4}});
    // Stops the test on a wrong count, since the next line reads element 0.
    ASSERT_EQ(square.Rects().size(), 1u);
    EXPECT_EQ(square.Rects()[0], (Rect{0, 0, 4, 4}));
    // Here the halves meet at x = 2 inside one band, where the pair above met at y = 2 between two
    // bands.
    EXPECT_EQ(Region::UnionOf({{0, 0, 2, 4}, {2, 0, 4, 4}}), square);
}

TEST(GenRegion, EmptyAndInvertedRectanglesCoverNothing)
{
    // In order: no width, no height, right before left, bottom before top.
    const Rect kEmpty[] = {{0, 0, 0, 5}, {0, 0, 5, 0}, {5, 0, 1, 4}, {0, 5, 4, 1}};
    for (const Rect& r : kEmpty) {
        EXPECT_TRUE(Region(r).IsEmpty());
        EXPECT_TRUE(Region::UnionOf({r}).IsEmpty());
    }
    const Region a(Rect{0, 0, 10, 10});
    EXPECT_TRUE(a.Subtract(a).IsEmpty());
    EXPECT_TRUE(a.Intersect(Region()).IsEmpty());
    EXPECT_EQ(a.Union(Region()), a);
    EXPECT_EQ(Region().Union(a), a);
    EXPECT_EQ(a.Area(), 100);
}

TEST(GenRegion, AHoleSplitsTheBandsAroundIt)
{
    // The hole spans y 4 to 7, so the square is cut into three bands, the middle one with two
    // spans; the area is 100 - 3 * 3 = 91.
    const Region ring = Region(Rect{0, 0, 10, 10}).Subtract(Region(Rect{3, 4, 6, 7}));
    const std::vector<Rect> expected = {
        {0, 0, 10, 4}, {0, 4, 3, 7}, {6, 4, 10, 7}, {0, 7, 10, 10},
    };
    EXPECT_EQ(ring.Rects(), expected);
    EXPECT_EQ(ring.Area(), 91);
}

}  // namespace
