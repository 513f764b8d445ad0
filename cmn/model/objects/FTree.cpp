/*
 * Files objects in grids of buckets by their bounding boxes. SetLevels builds one grid for each
 * pair of an X and a Y level; Insert asks FindCell for the first pair with a cell around the whole
 * box, then lets that pair's AddObject store the pointer and raise its counts. Levels must be
 * given finest first, since the search takes them in order. Columns and buckets are allocated only
 * when an object enters them.
 */
#include "cmn/model/objects/FTree.h"

#include "cmn/model/objects/DrawObj.h"

#include <algorithm>

// Shifting by cellSize - offset turns the short first cell into a full one, so one division
// serves. With origin 0, size 100 and offset 25 the shift is 75: v = 24 gives 99 / 100 = 0, and v
// = 25 gives 100 / 100 = 1. The 64-bit difference cannot overflow. Negative d is refused before
// dividing, as truncation would put values just below the origin in cell 0.
std::int32_t FTreeLevel::CellIndex(std::int32_t v) const
{
    const std::int64_t d = std::int64_t{v} - origin;
    if (d < 0 || cellSize <= 0)
        return -1;
    const std::int64_t shift = offset > 0 ? cellSize - offset : 0;
    const std::int64_t index = (d + shift) / cellSize;
    return index < count ? static_cast<std::int32_t>(index) : -1;
}

FTreeColumn::FTreeColumn(const FTreeColumn& other) : objectCount(other.objectCount)
{
    buckets.reserve(other.buckets.size());
    // Null entries are copied too, because a bucket's position is its row.
    for (const auto& bucket : other.buckets)
        buckets.push_back(bucket ? std::make_unique<FTreeBucket>(*bucket) : nullptr);
}

FTreeColumn& FTreeColumn::operator=(const FTreeColumn& other)
{
    if (this != &other)
        *this = FTreeColumn(other);
    return *this;
}

FTreeLevelPair::FTreeLevelPair(const FTreeLevel& x, const FTreeLevel& y) : xLevel(x), yLevel(y)
{
    if (x.count < 1 || y.count < 1)
        return;
    // A pair with an empty axis returns before this, leaving both vectors empty so that InRange
    // refuses every cell.
    rowCounts.assign(static_cast<std::size_t>(y.count), 0);
    columns.resize(static_cast<std::size_t>(x.count));
}

bool FTreeLevelPair::InRange(int column, int row) const
{
    return column >= 0 && row >= 0 && column < xLevel.count && row < yLevel.count &&
           static_cast<std::size_t>(column) < columns.size() && static_cast<std::size_t>(row) < rowCounts.size();
}

bool FTreeLevelPair::AddObject(DrawObj* obj, int column, int row)
{
    if (!obj || !InRange(column, row))
        return false;
    FTreeColumn& col = columns[static_cast<std::size_t>(column)];
    if (!col.HasBuckets())
        col.buckets.resize(static_cast<std::size_t>(yLevel.count));
    auto& bucket = col.buckets[static_cast<std::size_t>(row)];
    if (!bucket)
        bucket = std::make_unique<FTreeBucket>();
    bucket->Append(obj);
    ++col.objectCount;
    ++rowCounts[static_cast<std::size_t>(row)];
    ++objectCount;
    return true;
}

bool FTreeLevelPair::RemoveObject(DrawObj* obj, int column, int row)
{
    if (!obj || !InRange(column, row))
        return false;
    FTreeColumn& col = columns[static_cast<std::size_t>(column)];
    if (!col.HasBuckets())
        return false;
    auto& bucket = col.buckets[static_cast<std::size_t>(row)];
    if (!bucket)
        return false;
    if (!bucket->Remove(obj))
        return false;
    // Counts drop only after the bucket gave up the object, so a failed removal changes nothing.
    --col.objectCount;
    --rowCounts[static_cast<std::size_t>(row)];
    --objectCount;
    if (bucket->IsEmpty())
        bucket.reset();
    return true;
}

FTreeBucket* FTreeLevelPair::GetBucket(int column, int row) const
{
    if (!InRange(column, row))
        return nullptr;
    const FTreeColumn& col = columns[static_cast<std::size_t>(column)];
    return col.HasBuckets() ? col.buckets[static_cast<std::size_t>(row)].get() : nullptr;
}

void FTreeLevelPair::FreeBucket(int column, int row)
{
    if (!InRange(column, row))
        return;
    // Counts are left alone here; ResetCounts is what zeroes them.
    FTreeColumn& col = columns[static_cast<std::size_t>(column)];
    if (col.HasBuckets())
        col.buckets[static_cast<std::size_t>(row)].reset();
}

void FTreeLevelPair::ResetCounts()
{
    objectCount = 0;
    std::fill(rowCounts.begin(), rowCounts.end(), 0);
    for (FTreeColumn& col : columns)
        col.objectCount = 0;
}

void FTree::SetLevels(const std::vector<FTreeLevel>& xLevels, const std::vector<FTreeLevel>& yLevels)
{
    xLevelCount = static_cast<std::int32_t>(xLevels.size());
    yLevelCount = static_cast<std::int32_t>(yLevels.size());
    objectCount = 0;
    cells.clear();
    cells.reserve(xLevels.size() * yLevels.size());
    // X outside and Y inside gives the order i * yLevelCount + j that Pair and FindCell index by.
    for (const FTreeLevel& x : xLevels)
        for (const FTreeLevel& y : yLevels)
            cells.emplace_back(x, y);
}

namespace {

// The cell of the level that holds the whole span lo..hi, or -1.
std::int32_t SpanCell(const FTreeLevel& level, std::int32_t lo, std::int32_t hi)
{
    // A quick refusal only: a span of exactly cellSize passes, yet 0..100 in unshifted cells of
    // 100 still fails below, as 100 belongs to cell 1.
    if (std::int64_t{hi} - lo > level.cellSize)
        return -1;
    const std::int32_t index = level.CellIndex(lo);
    return index >= 0 && index == level.CellIndex(hi) ? index : -1;
}

}  // namespace

FTreeCell FTree::FindCell(const GenRect& box) const
{
    // Also covers X levels given without Y levels, where the loop would otherwise index an empty
    // vector.
    if (cells.empty())
        return {};
    for (int i = 0; i < xLevelCount; ++i) {
        const std::int32_t column = SpanCell(cells[static_cast<std::size_t>(i * yLevelCount)].xLevel, box.x1, box.x2);
        if (column < 0)
            continue;
        // All Y levels are tried before X moves to a coarser level. The Y levels repeat for each X
        // level, so the first yLevelCount entries serve for every i.
        for (int j = 0; j < yLevelCount; ++j) {
            const std::int32_t row = SpanCell(cells[static_cast<std::size_t>(j)].yLevel, box.y1, box.y2);
            if (row >= 0)
                return {i, j, column, row};
        }
    }
    return {};
}

FTreeCell FTree::Insert(DrawObj* obj)
{
    if (!obj)
        return {};
    const FTreeCell cell = FindCell(obj->box);
    if (!cell.Found() || !Pair(cell.xLevel, cell.yLevel).AddObject(obj, cell.column, cell.row))
        return {};
    ++objectCount;
    return cell;
}
