/*
 * Walks a locator's grid and then its separate list, handing out one matching object per call.
 * First clips the area to the locator's extent, ends the previous search, stores mode and filter,
 * raises the locator's search count and primes the cell walk. Next reads the current cell and asks
 * NextCellRange for another when it is used up; NextInSeparateList takes over after the last cell
 * and calls Reset when it runs dry. These methods share the cursor fields, so a call resumes where
 * the last one stopped.
 */
#include "cmn/tools/LocIter.h"

#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Locator.h"
#include "gen/GenAssert.h"

#include <algorithm>

namespace {

// Edges belong to the boxes: spans 0..10 and 10..20 meet, because the larger start (10) is not
// above the smaller end (10).
bool Meets(const GenRect& box, const GenRect& area)
{
    return std::max(box.x1, area.x1) <= std::min(box.x2, area.x2) &&
           std::max(box.y1, area.y1) <= std::min(box.y2, area.y2);
}

bool StrictlyInside(const GenRect& box, const GenRect& area)
{
    // A box that shares an edge with the area fails, since each of the four comparisons is strict.
    return area.x1 < box.x1 && area.y1 < box.y1 && box.x2 < area.x2 && box.y2 < area.y2;
}

// The cells of one level that the span low..high covers: empty (high < low) when both
// ends lie outside the level, otherwise a missing end becomes the first or last cell.
void CellRange(const FTreeLevel& level, int low, int high, int* first, int* last)
{
    // With a count of 8, indices -1 and 3 give cells 0..3, and 5 and -1 give 5..7.
    const int a = level.CellIndex(low);
    const int b = level.CellIndex(high);
    if (a < 0 && b < 0) {
        *first = 0;
        *last = -1;
        return;
    }
    *first = a < 0 ? 0 : a;
    *last = b < 0 ? level.count - 1 : b;
}

}  // namespace

LocIter::LocIter(Locator* locatorIn) : locator(locatorIn)
{
    GEN_CHECK(locator != nullptr);
}

LocIter::~LocIter()
{
    Reset();
}

DrawObj* LocIter::FirstHit(const GenRect& area, const int* kinds) { return First(area, kinds, kHit); }
DrawObj* LocIter::FirstInside(const GenRect& area, const int* kinds) { return First(area, kinds, kInside); }
DrawObj* LocIter::FirstOutside(const GenRect& area, const int* kinds) { return First(area, kinds, kOutside); }
DrawObj* LocIter::FirstOverlapping(const GenRect& area, const int* kinds)
{
    return First(area, kinds, kOverlapping);
}

DrawObj* LocIter::FirstHitAtPoint(const GenPoint& p, const int* kinds)
{
    return First(GenRect(p.x, p.y, p.x, p.y), kinds, kHit);
}

DrawObj* LocIter::FirstOfAll(const int* kinds)
{
    return First(locator ? locator->extent : GenRect(), kinds, kAll);
}

DrawObj* LocIter::First(const GenRect& area, const int* kinds, int newMode)
{
    if (!locator)
        return nullptr;
    const GenRect& extent = locator->extent;
    GenRect clipped = area;
    // An area wholly outside the extent comes out inverted: x from 50 to 60 against an extent of
    // 0..10 becomes x1 = 50, x2 = 10. Meets then fails in the check before Next, and the grid is
    // skipped.
    clipped.x1 = std::max(clipped.x1, extent.x1);
    clipped.y1 = std::max(clipped.y1, extent.y1);
    clipped.x2 = std::min(clipped.x2, extent.x2);
    clipped.y2 = std::min(clipped.y2, extent.y2);

    // Reset clears the mode and the filter, so it has to run before the new ones are stored.
    Reset();
    mode = newMode;
    for (const int* kind = kinds; kind && *kind != 0; ++kind) {
        // A rejected code does not switch the filter on, so a list holding nothing but rejected
        // codes filters nothing.
        if (!GEN_CHECK(*kind > 0 && *kind < kKindCount))
            continue;
        kindFlags[static_cast<std::size_t>(*kind)] = true;
        filterActive = true;
    }
    locator->BeginSearch();
    if (!GEN_CHECK(mode >= kHit && mode <= kOverlapping))
        return nullptr;

    if (mode == kAll) {
        if (locator->extentDirty)
            locator->UpdateExtent();
        searchArea = locator->objectsExtent;
    } else if (mode == kOutside) {
        // Matches can lie anywhere around the excluded area, so the walk covers the whole extent
        // and Passes tests against exclusionArea.
        searchArea = extent;
        exclusionArea = clipped;
    } else {
        searchArea = clipped;
    }
    walkArea = searchArea;
    ClearWalk();
    // This already puts the cursor on the first cell, which Next expects to find in cell.
    const bool cellFound = NextCellRange();
    if (locator->tree.objectCount > 0 && Meets(searchArea, extent) && cellFound)
        return Next();
    return NextInSeparateList(true);
}

void LocIter::ClearWalk()
{
    // yLevel starts one short because NextCellRange increments it before use, so the first pair
    // visited is (0, 0). The cached row ranges belong to the old walkArea and must go too.
    xLevel = 0;
    yLevel = -1;
    columnLow = 0;
    columnHigh = -1;
    column = -1;
    rowLow = 0;
    rowHigh = -1;
    row = -1;
    rowCache.fill(RowRange{});
    cell = nullptr;
    cellPosition = -1;
}

bool LocIter::EnterPair()
{
    FTreeLevelPair& pair = locator->tree.Pair(xLevel, yLevel);
    CellRange(pair.xLevel, walkArea.x1, walkArea.x2, &columnLow, &columnHigh);
    column = columnLow - 1;
    // The cache is keyed by yLevel alone, so it relies on pairs with the same yLevel dividing the
    // height alike. Levels 0 to 15 are cached; from 16 on the range is worked out at each entry.
    if (yLevel < kRowCacheSlots) {
        RowRange& cached = rowCache[static_cast<std::size_t>(yLevel)];
        if (!cached.computed) {
            CellRange(pair.yLevel, walkArea.y1, walkArea.y2, &cached.low, &cached.high);
            cached.computed = true;
        }
        rowLow = cached.low;
        rowHigh = cached.high;
    } else {
        CellRange(pair.yLevel, walkArea.y1, walkArea.y2, &rowLow, &rowHigh);
    }
    return columnLow <= columnHigh && rowLow <= rowHigh;
}

bool LocIter::NextColumn()
{
    FTreeLevelPair& pair = locator->tree.Pair(xLevel, yLevel);
    for (++column; column <= columnHigh; ++column) {
        const FTreeColumn& entry = pair.columns[static_cast<std::size_t>(column)];
        if (entry.objectCount > 0 && entry.HasBuckets()) {
            // One before the first row, because NextCellRange increments row before it looks at a
            // bucket.
            row = rowLow - 1;
            return true;
        }
    }
    return false;
}

bool LocIter::NextCellRange()
{
    FTree& tree = locator->tree;
    cell = nullptr;
    cellPosition = -1;
    if (tree.yLevelCount <= 0)
        return false;
    while (xLevel < tree.xLevelCount) {
        // A column inside its range means the walk stopped partway down it. When NextColumn runs
        // out, column is columnHigh + 1, which sends the walk on to the next level pair.
        if (column >= columnLow && column <= columnHigh) {
            // Further rows of the current column.
            FTreeLevelPair& pair = tree.Pair(xLevel, yLevel);
            for (++row; row <= rowHigh; ++row) {
                if (const FTreeBucket* bucket = pair.GetBucket(column, row)) {
                    cell = bucket;
                    return true;
                }
            }
            if (NextColumn())
                continue;
        }
        // The next level pair that holds objects: vertical level inner.
        bool entered = false;
        while (!entered) {
            if (++yLevel >= tree.yLevelCount) {
                // With two horizontal and three vertical levels the order is (0,0), (0,1), (0,2),
                // (1,0), (1,1), (1,2).
                yLevel = 0;
                if (++xLevel >= tree.xLevelCount)
                    break;
            }
            if (tree.Pair(xLevel, yLevel).objectCount > 0 && EnterPair())
                entered = NextColumn();
        }
        if (!entered) {
            column = -1;
            return false;
        }
    }
    return false;
}

DrawObj* LocIter::Next()
{
    if (mode == kNone)
        return nullptr;
    if (inSeparateList)
        return NextInSeparateList(false);
    while (cell) {
        const int count = static_cast<int>(cell->SlotCount());
        for (++cellPosition; cellPosition < count; ++cellPosition) {
            DrawObj* obj = cell->Slot(static_cast<std::size_t>(cellPosition));
            // Slots can be null, so SlotCount is a bound on positions and not a number of objects.
            if (!obj)
                continue;
            if (filterActive && !KindAllowed(obj->kind))
                continue;
            if (Passes(obj))
                return obj;
        }
        if (!NextCellRange())
            break;
    }
    return NextInSeparateList(true);
}

DrawObj* LocIter::NextInSeparateList(bool restart)
{
    if (!GEN_CHECK(mode != kNone))
        return nullptr;
    inSeparateList = true;
    cell = nullptr;
    // The kind is tested once for the whole list, so its objects are checked by Passes alone.
    if (!filterActive || KindAllowed(VaskoObj::kQenFromTo)) {
        const DrawObjList& list = locator->fromToList;
        const int count = static_cast<int>(list.SlotCount());
        for (separatePosition = restart ? 0 : separatePosition + 1; separatePosition < count; ++separatePosition) {
            DrawObj* obj = list.Slot(static_cast<std::size_t>(separatePosition));
            if (!obj)
                continue;
            if (Passes(obj))
                return obj;
        }
    }
    // Running dry ends the search here, which releases the locator without the caller having to
    // call Reset.
    Reset();
    return nullptr;
}

bool LocIter::KindAllowed(int kind) const
{
    // The range test comes first because kind is used as an index into kindFlags.
    return kind >= 0 && kind < kKindCount && kindFlags[static_cast<std::size_t>(kind)];
}

bool LocIter::Passes(DrawObj* obj)
{
    switch (mode) {
    case kHit:
        return obj->IntersectsRect(&searchArea);
    case kInside:
        return StrictlyInside(obj->box, searchArea);
    case kOutside:
        return !Meets(obj->box, exclusionArea);
    case kAll:
        return true;
    case kOverlapping:
        return Meets(obj->box, searchArea);
    default:
        GEN_FAIL();
        return false;
    }
}

void LocIter::Reset()
{
    if (!GEN_CHECK(locator != nullptr))
        return;
    // The mode records whether a search is counted at the locator, so a second Reset does not
    // lower the count again.
    if (mode != kNone) {
        if (GEN_CHECK(locator->activeSearches > 0))
            locator->EndSearch();
    }
    cell = nullptr;
    cellPosition = -1;
    separatePosition = -1;
    mode = kNone;
    inSeparateList = false;
    kindFlags.fill(false);
    filterActive = false;
}
