#include "cmn/model/objects/LocatorWalk.h"

#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Locator.h"

#include <algorithm>

namespace model {

namespace {

// Brackets a walk as a search of the locator.
class SearchScope {
public:
    explicit SearchScope(Locator& locator) : locator(locator) { locator.BeginSearch(); }
    ~SearchScope() { locator.EndSearch(); }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    Locator& locator;
};

// The cells of a level that may hold an object meeting [lo, hi], one cell of slack on
// either side; false when none can.
bool CellRange(const FTreeLevel& level, int lo, int hi, int* first, int* last)
{
    if (level.count <= 0)
        return false;
    int a = level.CellIndex(lo);
    int b = level.CellIndex(hi);
    // Below the origin: from the first cell; at or beyond the last border: up to the last.
    if (a < 0)
        a = lo < level.origin ? 0 : level.count;
    if (b < 0)
        b = hi < level.origin ? -1 : level.count - 1;
    *first = std::max(0, a - 1);
    *last = std::min(level.count - 1, b + 1);
    return *first <= *last;
}

}  // namespace

bool WalkAllObjects(Locator& locator, const std::function<bool(DrawObj&)>& visit)
{
    SearchScope scope(locator);
    // AnyObject stops at the first object its test answers true for: a stopped visit.
    return !locator.AnyObject([&visit](const DrawObj& obj) { return !visit(const_cast<DrawObj&>(obj)); });
}

bool WalkObjectsIn(Locator& locator, const GenRect& area, const std::function<bool(DrawObj&)>& visit)
{
    SearchScope scope(locator);
    for (FTreeLevelPair& pair : locator.tree.cells) {
        if (pair.objectCount == 0)
            continue;
        int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
        if (!CellRange(pair.xLevel, area.x1, area.x2, &c1, &c2) || !CellRange(pair.yLevel, area.y1, area.y2, &r1, &r2))
            continue;
        for (int column = c1; column <= c2 && column < static_cast<int>(pair.columns.size()); ++column) {
            const FTreeColumn& cells = pair.columns[static_cast<std::size_t>(column)];
            if (cells.objectCount == 0 || !cells.HasBuckets())
                continue;
            for (int row = r1; row <= r2; ++row) {
                const FTreeBucket* bucket = pair.GetBucket(column, row);
                if (!bucket)
                    continue;
                for (DrawObj* obj : *bucket)
                    if (obj && BoxesMeet(obj->box, area) && !visit(*obj))
                        return false;
            }
        }
    }
    for (DrawObj* obj : locator.fromToList)
        if (obj && BoxesMeet(obj->box, area) && !visit(*obj))
            return false;
    return true;
}

}  // namespace model
