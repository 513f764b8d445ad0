#pragma once

#include "cmn/model/objects/DrawObjList.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class DrawObj;

// The grid hierarchy of a layer's spatial index. Along each axis a sequence of levels
// has cells growing by a split factor from a base size until one cell covers the
// whole extent; every pair of an X level and a Y level is a grid of buckets. An object
// lives in the bucket of the finest pair whose cell holds its whole box. Each coarser
// level's borders are shifted by half of the finer cell sizes, so a box that
// straddles a border on one level lies inside a cell on the next.

// One level of one axis.
class FTreeLevel {
public:
    FTreeLevel() = default;
    FTreeLevel(std::int32_t count, std::int32_t cellSize, std::int32_t offset, std::int32_t origin)
        : count(count), cellSize(cellSize), offset(offset), origin(origin)
    {
    }
    FTreeLevel(const FTreeLevel&) = default;
    FTreeLevel& operator=(const FTreeLevel&) = default;
    virtual ~FTreeLevel() = default;

    // The cell of coordinate v: borders at origin + offset + k * cellSize, cell 0 of a
    // shifted level running from the origin to origin + offset; -1 below the origin or
    // at and beyond the upper border of the last cell.
    std::int32_t CellIndex(std::int32_t v) const;

    std::int32_t count = 0;
    std::int32_t cellSize = 0;
    std::int32_t offset = 0;
    std::int32_t origin = 0;
};

using FTreeBucket = DrawObjList;

// One column of a level pair: a bucket per Y cell, created at the column's first
// insertion. Copying gives new buckets holding the same object pointers.
class FTreeColumn {
public:
    FTreeColumn() = default;
    FTreeColumn(const FTreeColumn& other);
    FTreeColumn& operator=(const FTreeColumn& other);
    FTreeColumn(FTreeColumn&&) = default;
    FTreeColumn& operator=(FTreeColumn&&) = default;

    bool HasBuckets() const { return !buckets.empty(); }

    // Empty until the first insertion; a null entry is a bucket no object has entered.
    std::vector<std::unique_ptr<FTreeBucket>> buckets;
    std::int32_t objectCount = 0;
};

// The grid of one X level and one Y level. Never owns the objects.
class FTreeLevelPair {
public:
    FTreeLevelPair() = default;
    FTreeLevelPair(const FTreeLevel& x, const FTreeLevel& y);
    FTreeLevelPair(const FTreeLevelPair&) = default;
    FTreeLevelPair& operator=(const FTreeLevelPair&) = default;
    FTreeLevelPair(FTreeLevelPair&&) = default;
    FTreeLevelPair& operator=(FTreeLevelPair&&) = default;
    virtual ~FTreeLevelPair() = default;

    // Appends obj to the bucket at (column, row), creating the column's buckets and
    // the bucket as needed; false for a null object or an index out of range.
    bool AddObject(DrawObj* obj, int column, int row);
    // Takes the first occurrence of obj out of the bucket, in the same time however full
    // the bucket is, and frees the bucket when it empties; false when the bucket or the
    // object is not there.
    bool RemoveObject(DrawObj* obj, int column, int row);
    // Null when the column has no buckets, or the bucket was never entered.
    FTreeBucket* GetBucket(int column, int row) const;
    // Frees the bucket, not its objects.
    void FreeBucket(int column, int row);
    // Zeroes the pair's, columns' and rows' counts; the buckets stay.
    void ResetCounts();

    FTreeLevel xLevel;
    FTreeLevel yLevel;
    std::int32_t objectCount = 0;
    std::vector<std::int32_t> rowCounts;
    std::vector<FTreeColumn> columns;

private:
    bool InRange(int column, int row) const;
};

// Where a box goes: levels, column and row; all -1 when it fits nowhere.
struct FTreeCell {
    int xLevel = -1;
    int yLevel = -1;
    int column = -1;
    int row = -1;

    bool Found() const { return xLevel >= 0; }
    bool operator==(const FTreeCell&) const = default;
};

class FTree {
public:
    FTree() = default;
    FTree(const FTree&) = default;
    FTree& operator=(const FTree&) = default;
    FTree(FTree&&) = default;
    FTree& operator=(FTree&&) = default;
    virtual ~FTree() = default;

    // Replaces every pair (freeing their buckets) by empty pairs of the given levels.
    void SetLevels(const std::vector<FTreeLevel>& xLevels, const std::vector<FTreeLevel>& yLevels);
    // The finest pair whose cell holds the whole box, X levels first.
    FTreeCell FindCell(const GenRect& box) const;
    // Places obj by its box; all -1 when it fits nowhere or its bucket refuses it.
    FTreeCell Insert(DrawObj* obj);
    FTreeLevelPair& Pair(int xLevel, int yLevel) { return cells[static_cast<std::size_t>(xLevel * yLevelCount + yLevel)]; }

    std::int32_t xLevelCount = 0;
    std::int32_t yLevelCount = 0;
    std::int32_t objectCount = 0;
    // The pair of X level i and Y level j is entry i * yLevelCount + j.
    std::vector<FTreeLevelPair> cells;
};
