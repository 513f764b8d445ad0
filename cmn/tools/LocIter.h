#pragma once

#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <array>
#include <cstdint>
#include <vector>

class DrawObj;
class DrawObjList;
class Locator;

// A search cursor over one layer's spatial index. A search is started with an area, a
// mode and an optional filter of object kinds (null, or a list of kind codes ending with
// 0; an empty list is no filter), and hands out the matching objects one at a time:
// the grid's cells level pair by level pair (horizontal level outer, vertical level
// inner), column by column and row by row, each cell's objects in their order, then the
// locator's separate list of from-to lines. Each object comes once.
//
// While a search runs the locator refuses every change (its search counter is raised);
// the search ends when Next answers null, on Reset, on a new start and at destruction.
// A search allocates nothing.
class LocIter {
public:
    enum Mode { kNone = 0, kHit = 1, kInside = 2, kOutside = 3, kAll = 4, kOverlapping = 5 };
    // Kind codes the filter can hold: 0 to kKindCount - 1. A larger code in a filter list
    // is reported and ignored.
    static constexpr int kKindCount = 77;
    // Vertical levels whose row range is cached during a search.
    static constexpr int kRowCacheSlots = 16;

    // A null locator is reported.
    explicit LocIter(Locator* locator);
    // Ends a running search.
    ~LocIter();
    LocIter(const LocIter&) = delete;
    LocIter& operator=(const LocIter&) = delete;

    // Each start ends the search the iterator was running and answers the first match or
    // null.
    // Objects whose own hit test meets the area.
    DrawObj* FirstHit(const GenRect& area, const int* kinds);
    // Objects whose box lies strictly inside the area.
    DrawObj* FirstInside(const GenRect& area, const int* kinds);
    // Objects whose box does not meet the area (touching meets).
    DrawObj* FirstOutside(const GenRect& area, const int* kinds);
    // Objects whose box meets the area (touching meets).
    DrawObj* FirstOverlapping(const GenRect& area, const int* kinds);
    // Objects whose own hit test meets the one-point area at p.
    DrawObj* FirstHitAtPoint(const GenPoint& p, const int* kinds);
    // Every object.
    DrawObj* FirstOfAll(const int* kinds);
    // The common start; a mode outside 1 to 5 is reported and answers null (the search
    // stays started until Reset).
    DrawObj* First(const GenRect& area, const int* kinds, int mode);
    // The next match; null when the search is over, which ends it.
    DrawObj* Next();
    // Ends the running search and releases the locator.
    void Reset();

    bool IsSearching() const { return mode != kNone; }
    Locator* GetLocator() const { return locator; }

private:
    struct RowRange {
        bool computed = false;
        int low = 0;
        int high = -1;
    };

    // Moves to the next cell with objects; false when the grid holds no more.
    bool NextCellRange();
    bool EnterPair();
    bool NextColumn();
    DrawObj* NextInSeparateList(bool restart);
    bool Passes(DrawObj* obj);
    bool KindAllowed(int kind) const;
    void ClearWalk();

    Locator* locator;
    int separatePosition = -1;
    // The cell walk: level pair, column and row ranges inside it.
    int xLevel = -1;
    int yLevel = -1;
    int columnLow = 0;
    int columnHigh = -1;
    int column = -1;
    int rowLow = 0;
    int rowHigh = -1;
    int row = -1;
    std::array<RowRange, kRowCacheSlots> rowCache{};
    GenRect walkArea;
    // The cell being read and the position of the last object delivered from it.
    const DrawObjList* cell = nullptr;
    int cellPosition = -1;
    int mode = kNone;
    bool inSeparateList = false;
    GenRect searchArea;
    GenRect exclusionArea;
    std::array<bool, kKindCount> kindFlags{};
    bool filterActive = false;
};
