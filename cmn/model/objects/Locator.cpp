/*
 * Sorts drawable objects into a hierarchy of cells by bounding box and keeps the union of their
 * boxes. Insert and Remove send an object to the from-to list or to the grid, while Rebuild and
 * SetExtent empty the grid into a vector and place everything again. That vector is the only
 * holder of the objects in between, so nothing may return early there. Objects that no longer fit
 * a cell wait in the unplaced list. Operations that move objects first test the count of running
 * searches, because walkers iterate over the buckets directly.
 */
#include "cmn/model/objects/Locator.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace {

constexpr std::int64_t kLargestCell = std::numeric_limits<std::int32_t>::max();

// The levels of one axis: cells growing by `factor` from `base` until one cell covers
// `span`. A cell size that would not fit in 32 bits ends the axis with a single cell of
// the largest size; coordinates beyond it have no cell.
std::vector<FTreeLevel> AxisLevels(std::int64_t span, int base, int factor, int origin)
{
    std::vector<FTreeLevel> levels;
    std::int64_t offset = 0;
    std::int64_t previousSize = 0;
    std::int64_t size = base;
    for (;;) {
        if (size > kLargestCell) {
            levels.emplace_back(1, static_cast<std::int32_t>(kLargestCell), 0, origin);
            return levels;
        }
        // Each level is shifted by half of every smaller cell size added up. With base 10, factor
        // 4 and span 100 the levels are 10 cells of size 10 at offset 0, 4 cells of size 40 at
        // offset 5, then one cell of size 160 at offset 0.
        offset += previousSize / 2;
        previousSize = size;
        // Both forms round up; a shifted level gets one cell more: (80 + 100 - 5 - 1) / 40 = 4,
        // where 95 / 40 rounds up to 3.
        std::int64_t count = offset != 0 ? (2 * size + span - offset - 1) / size : (size + span - 1) / size;
        // A zero or negative span also ends here, so an axis has at least one level.
        if (count < 1 || size >= span) {
            count = 1;
            offset = 0;
        }
        levels.emplace_back(static_cast<std::int32_t>(count), static_cast<std::int32_t>(size),
                            static_cast<std::int32_t>(offset), origin);
        if (count <= 1)
            return levels;
        // The product is formed in 64 bits, so the size test at the top of the loop sees the true
        // value before it is narrowed.
        size *= factor;
    }
}

bool IsEmpty(const GenRect& rect)
{
    return rect == GenRect();
}

bool Inside(const GenRect& inner, const GenRect& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

}  // namespace

void Locator::MarkDesignModified()
{
    if (document != nullptr)
        document->SetModified();
}

Locator::Locator(const GenRect& extentIn, bool keepsFromToListIn, int cellWidthIn, int cellHeightIn, int splitXIn,
                 int splitYIn)
    : extent(extentIn),
      keepsFromToList(keepsFromToListIn),
      cellWidth(cellWidthIn),
      cellHeight(cellHeightIn),
      splitX(splitXIn),
      splitY(splitYIn)
{
    // Cells that do not grow would never cover the extent.
    if (!GEN_CHECK(cellWidth > 0 && cellHeight > 0 && splitX >= 2 && splitY >= 2)) {
        // Construction goes on with the nearest usable values: a split factor of 1 becomes 2.
        cellWidth = std::max(cellWidth, 1);
        cellHeight = std::max(cellHeight, 1);
        splitX = std::max(splitX, 2);
        splitY = std::max(splitY, 2);
    }
    BuildLevelsForExtent();
}

Locator::~Locator()
{
    // Calls Empty directly because RemoveAll would refuse while a search is counted, and the
    // objects would never be deleted.
    Empty(true);
}

bool Locator::Insert(DrawObj* obj)
{
    if (activeSearches > 0 || !obj)
        return false;
    // From-to lines kept in the list touch neither the grid nor objectsExtent.
    if (keepsFromToList && obj->kind == VaskoObj::kQenFromTo) {
        fromToList.Append(obj);
        MarkDesignModified();
        return true;
    }
    // An extent out of date still holds every box; it grows with this one and is recomputed
    // once, when it is read, not at every insertion after a removal on its edge.
    if (!tree.Insert(obj).Found())
        return false;
    GrowObjectsExtent(obj->box);
    MarkDesignModified();
    return true;
}

bool Locator::Remove(DrawObj* obj)
{
    if (activeSearches > 0 || !obj)
        return false;
    // The routing must match that of Insert, so keepsFromToList must not change while from-to
    // lines are held.
    if (keepsFromToList && obj->kind == VaskoObj::kQenFromTo) {
        if (!fromToList.Remove(obj))
            return false;
        MarkDesignModified();
        return true;
    }
    const FTreeCell cell = tree.FindCell(obj->box);
    if (cell.Found() && tree.Pair(cell.xLevel, cell.yLevel).RemoveObject(obj, cell.column, cell.row)) {
        --tree.objectCount;
    } else {
        // After a Rebuild or SetExtent the object may be owned without having a cell, so a miss in
        // the grid is not yet a failure.
        const auto found = std::find(unplaced.begin(), unplaced.end(), obj);
        if (found == unplaced.end())
            return false;
        unplaced.erase(found);
    }
    const GenRect& box = obj->box;
    // Only a box on an edge can have held the extent out: taking 20..40 from an extent of 0..100
    // leaves it as it is.
    if (box.x1 == objectsExtent.x1 || box.y1 == objectsExtent.y1 || box.x2 == objectsExtent.x2 ||
        box.y2 == objectsExtent.y2)
        extentDirty = true;
    MarkDesignModified();
    return true;
}

void Locator::UpdateExtent()
{
    if (!extentDirty)
        return;
    // Growing can only widen, so a smaller extent is found by starting again from empty.
    objectsExtent = GenRect();
    ForEachBucket([this](FTreeLevelPair& pair, int column, int row) {
        for (DrawObj* obj : *pair.GetBucket(column, row))
            GrowObjectsExtent(obj->box);
    });
    extentDirty = false;
}

bool Locator::Rebuild()
{
    if (activeSearches > 0)
        return false;
    // The buckets are emptied by walking them, not by looking up boxes, so boxes that are out of
    // date do no harm here.
    const std::vector<DrawObj*> objects = TakePlaceableObjects();
    for (DrawObj* obj : objects)
        obj->ComputeBoundingBox();
    ResetCounts();
    objectsExtent = GenRect();
    PlaceAgain(objects);
    extentDirty = false;
    return true;
}

bool Locator::SetExtent(const GenRect& newExtent)
{
    if (activeSearches > 0)
        return false;
    // From-to lines do not count here, as they use no cells.
    if (tree.objectCount == 0 && unplaced.empty()) {
        extent = newExtent;
        BuildLevelsForExtent();
        return true;
    }
    // An extent out of date may be too large and refuse a valid change: with the object that
    // reached 900 gone and the rest ending at 400, a new limit of 500 must pass.
    UpdateExtent();
    if (!Inside(objectsExtent, newExtent))
        return false;
    // The objects must leave before the levels are rebuilt, because the walk reaches them through
    // the old cells.
    const std::vector<DrawObj*> objects = TakePlaceableObjects();
    extent = newExtent;
    objectsExtent = GenRect();
    BuildLevelsForExtent();
    PlaceAgain(objects);
    extentDirty = false;
    MarkDesignModified();
    return true;
}

bool Locator::RemoveAll(bool deleteObjects)
{
    if (activeSearches > 0)
        return false;
    Empty(deleteObjects);
    return true;
}

void Locator::BeginSearch()
{
    // A count rather than a flag lets searches nest; changes stay refused until the last one ends.
    ++activeSearches;
}

void Locator::EndSearch()
{
    // An unmatched call must not take the count to -1, or the next BeginSearch would bring it to 0
    // and allow changes during that search.
    if (!GEN_CHECK(activeSearches > 0))
        return;
    --activeSearches;
}

// Stops at the first object that passes, which WalkAllObjects relies on to end a walk early. It
// does not count itself as a search; the caller does that.
bool Locator::AnyObject(const std::function<bool(const DrawObj&)>& test) const
{
    auto anyIn = [&test](const auto& objects) {
        return std::any_of(objects.begin(), objects.end(), [&test](const DrawObj* obj) { return test(*obj); });
    };
    for (const FTreeLevelPair& pair : tree.cells) {
        if (pair.objectCount == 0)
            continue;
        for (const FTreeColumn& column : pair.columns) {
            if (column.objectCount == 0 || !column.HasBuckets())
                continue;
            for (const auto& bucket : column.buckets)
                if (bucket && anyIn(*bucket))
                    return true;
        }
    }
    return anyIn(unplaced) || anyIn(fromToList);
}

void Locator::BuildLevels(std::int64_t width, std::int64_t height, int cellW, int cellH, int factorX, int factorY,
                          int originX, int originY)
{
    tree.SetLevels(AxisLevels(width, cellW, factorX, originX), AxisLevels(height, cellH, factorY, originY));
}

void Locator::BuildLevelsForExtent()
{
    // Widened before subtracting: an extent from -2000000000 to 2000000000 is 4000000000 wide, too
    // much for 32 bits.
    BuildLevels(std::int64_t{extent.x2} - extent.x1, std::int64_t{extent.y2} - extent.y1, cellWidth, cellHeight,
                splitX, splitY, extent.x1, extent.y1);
}

void Locator::GrowObjectsExtent(const GenRect& box)
{
    // The first box replaces the empty extent, since a union with zeros would stretch 500..600 to
    // 0..600.
    if (IsEmpty(objectsExtent)) {
        objectsExtent = box;
        return;
    }
    objectsExtent = GenRect(std::min(objectsExtent.x1, box.x1), std::min(objectsExtent.y1, box.y1),
                            std::max(objectsExtent.x2, box.x2), std::max(objectsExtent.y2, box.y2));
}

// The visitor may free the bucket it is given, as TakeGridObjects does, but must not add or remove
// pairs or columns, to which the loops hold references.
void Locator::ForEachBucket(const std::function<void(FTreeLevelPair& pair, int column, int row)>& visit)
{
    for (FTreeLevelPair& pair : tree.cells) {
        if (pair.objectCount == 0)
            continue;
        for (std::size_t column = 0; column < pair.columns.size(); ++column) {
            const FTreeColumn& col = pair.columns[column];
            if (col.objectCount == 0 || !col.HasBuckets())
                continue;
            for (std::size_t row = 0; row < col.buckets.size(); ++row)
                if (col.buckets[row])
                    visit(pair, static_cast<int>(column), static_cast<int>(row));
        }
    }
}

std::vector<DrawObj*> Locator::TakeGridObjects()
{
    std::vector<DrawObj*> objects;
    // A negative count would turn into a huge unsigned size.
    objects.reserve(static_cast<std::size_t>(std::max(tree.objectCount, 0)));
    ForEachBucket([&objects](FTreeLevelPair& pair, int column, int row) {
        const FTreeBucket& bucket = *pair.GetBucket(column, row);
        objects.insert(objects.end(), bucket.begin(), bucket.end());
        pair.FreeBucket(column, row);
    });
    return objects;
}

std::vector<DrawObj*> Locator::TakePlaceableObjects()
{
    std::vector<DrawObj*> objects = TakeGridObjects();
    objects.insert(objects.end(), unplaced.begin(), unplaced.end());
    unplaced.clear();
    return objects;
}

void Locator::PlaceAgain(const std::vector<DrawObj*>& objects)
{
    for (DrawObj* obj : objects) {
        // Goes to the tree directly, because a refusal by Locator::Insert would leave the object
        // with no owner.
        if (!tree.Insert(obj).Found())
            unplaced.push_back(obj);
        GrowObjectsExtent(obj->box);
    }
}

void Locator::ResetCounts()
{
    // The buckets must be empty by now: walks skip pairs with a count of 0, so an object left
    // behind would be neither found nor deleted.
    tree.objectCount = 0;
    for (FTreeLevelPair& pair : tree.cells)
        pair.ResetCounts();
}

// Does not test for running searches; RemoveAll does so first. The locator is already empty when
// the first object is deleted. Without deleteObjects the pointers are simply dropped, and the
// objects must have another owner.
void Locator::Empty(bool deleteObjects)
{
    std::vector<DrawObj*> objects = TakePlaceableObjects();
    ResetCounts();
    objects.insert(objects.end(), fromToList.begin(), fromToList.end());
    fromToList.Clear();
    objectsExtent = GenRect();
    extentDirty = false;
    if (!deleteObjects)
        return;
    // An object entered twice sits in two places but is deleted once.
    std::unordered_set<DrawObj*> deleted;
    for (DrawObj* obj : objects)
        if (deleted.insert(obj).second)
            delete obj;
}
