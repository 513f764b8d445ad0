#pragma once

#include "cmn/model/objects/DrawObjList.h"
#include "cmn/model/objects/FTree.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <functional>
#include <vector>

class DrawObj;

namespace model {
class DesignDocument;
}

// The spatial index of the drawable objects of one layer, which it owns. Objects sit
// once each in the grid hierarchy (FTree), so a search visits only the buckets whose
// cells meet its area; the from-to lines of nets (kind 6) stay in a plain list that
// searches scan after the grid. While a search runs (activeSearches > 0) every
// operation that would change the buckets refuses with false.
//
// Callers take an object out before they change its box and enter it again
// afterwards: removal finds the bucket from the object's current box.
//
// A change of what the locator holds marks its design modified: the design of the layer
// whose objects these are, active or not.
class Locator {
public:
    // The base cell size and split factor every layer uses.
    static constexpr int kLayerCellSize = 762000;
    static constexpr int kLayerSplit = 4;

    // Not used by the system: no levels, empty extents.
    Locator() = default;
    // Cell sizes must be positive and split factors at least 2.
    Locator(const GenRect& extent, bool keepsFromToList, int cellWidth, int cellHeight, int splitX, int splitY);
    Locator(const Locator&) = delete;
    Locator& operator=(const Locator&) = delete;
    // Deletes every object the locator holds.
    virtual ~Locator();

    // Enters obj and takes it over; false (the caller keeps obj) when its box fits in
    // no cell or a search runs. Marks the locator's design modified.
    bool Insert(DrawObj* obj);
    // Takes obj out without deleting it; false when it is not where its box says.
    bool Remove(DrawObj* obj);
    // Recomputes objectsExtent when it is out of date.
    void UpdateExtent();
    // Recomputes every grid object's box and places them all again.
    bool Rebuild();
    // Moves the grid to a new extent that must contain every object.
    bool SetExtent(const GenRect& newExtent);
    // Empties the locator, deleting the objects when deleteObjects is set.
    bool RemoveAll(bool deleteObjects);
    void BeginSearch();
    void EndSearch();
    // Whether any object the locator holds (placed, unplaced or on the from-to list)
    // passes the test.
    bool AnyObject(const std::function<bool(const DrawObj&)>& test) const;

    FTree tree;
    GenRect extent;
    // The union of the grid objects' boxes; all zero when empty.
    GenRect objectsExtent;
    bool extentDirty = false;
    std::int32_t activeSearches = 0;
    // In the order the lines entered; any one leaves in constant time.
    DrawObjList fromToList;
    bool keepsFromToList = false;
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::int32_t splitX = 0;
    std::int32_t splitY = 0;
    // The design whose objects the locator holds, set by the layer that makes it; null for
    // a locator of no design, whose changes mark nothing.
    model::DesignDocument* document = nullptr;

private:
    void MarkDesignModified();
    void BuildLevels(std::int64_t width, std::int64_t height, int cellW, int cellH, int factorX, int factorY,
                     int originX, int originY);
    void BuildLevelsForExtent();
    void GrowObjectsExtent(const GenRect& box);
    // Visits every non-empty bucket: X level, Y level, column, row ascending, skipping
    // pairs and columns without objects.
    void ForEachBucket(const std::function<void(FTreeLevelPair& pair, int column, int row)>& visit);
    // Every grid object in bucket walk order, freeing each bucket visited.
    std::vector<DrawObj*> TakeGridObjects();
    // Every object the grid and the unplaced list hold, both left empty, in walk order.
    std::vector<DrawObj*> TakePlaceableObjects();
    // Places each object again; those that fit nowhere go to the unplaced list. Every
    // box widens objectsExtent.
    void PlaceAgain(const std::vector<DrawObj*>& objects);
    void ResetCounts();
    void Empty(bool deleteObjects);

    // Objects that fit in no cell any more after the boxes or the extent changed. They
    // leave the grid and searches no longer find them, but the locator still owns them.
    std::vector<DrawObj*> unplaced;
};
