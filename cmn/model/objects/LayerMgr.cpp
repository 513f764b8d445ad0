/*
 * Walks, searches and measures the layers of a design. First, Next, Prev and the two extent
 * methods share one cursor, while the lookups by id or name loop over the list directly and leave
 * the cursor alone. SetWorkspaceExtent first measures the objects, then moves the locators, and
 * records the new extent only after each of them has accepted it. Checks made with GEN_CHECK alone
 * report a broken state and let the call go on.
 */
#include "cmn/model/objects/LayerMgr.h"

#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <algorithm>
#include <new>

namespace {

bool IsEmptyRect(const GenRect& rect)
{
    // A default rectangle stands for "no objects", both in a locator's extent and in the running
    // union.
    return rect == GenRect();
}

bool LiesInside(const GenRect& inner, const GenRect& outer)
{
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

}  // namespace

void LayerMgr::CheckState() const
{
    GEN_CHECK(initialised);
    GEN_CHECK(layers.size() <= kMaxLayers);
}

Layer* LayerMgr::LayerAtCursor() const
{
    // The cursor may rest at -1 or at the layer count, just outside the list; both answer null
    // without a report.
    if (cursor < 0 || cursor >= GetLayerCount())
        return nullptr;
    Layer* layer = layers[static_cast<std::size_t>(cursor)];
    GEN_CHECK(layer != nullptr);
    return layer;
}

bool LayerMgr::SetCurrentLayer(int id, int)
{
    if (id <= 0)
        return false;
    CheckState();
    if (id > kMaxLayerId || !GetLayerById(id))
        return false;
    currentLayerId = id;
    return true;
}

Layer* LayerMgr::First()
{
    CheckState();
    if (!GEN_CHECK(!layers.empty()))
        return nullptr;
    cursor = 0;
    return LayerAtCursor();
}

Layer* LayerMgr::Next()
{
    CheckState();
    // The cursor stops one past the last layer, so Prev comes back to it.
    cursor = std::min(cursor + 1, GetLayerCount());
    return LayerAtCursor();
}

Layer* LayerMgr::Prev()
{
    CheckState();
    // Stopping at -1 lets the following Next land on the first layer again.
    cursor = std::max(cursor - 1, -1);
    return LayerAtCursor();
}

Layer* LayerMgr::Last()
{
    if (!GEN_CHECK(!layers.empty()))
        return nullptr;
    Layer* layer = layers.back();
    GEN_CHECK(layer != nullptr);
    return layer;
}

Layer* LayerMgr::GetCurrentLayer()
{
    CheckState();
    // While currentLayerId is 0 no layer matches, so the call reports and answers null.
    Layer* layer = GetLayerById(currentLayerId);
    GEN_CHECK(layer != nullptr);
    return layer;
}

Layer* LayerMgr::GetLayerById(int id)
{
    GEN_CHECK(layers.size() <= kMaxLayers);
    for (Layer* layer : layers) {
        if (!GEN_CHECK(layer != nullptr))
            continue;
        if (layer->id == id)
            return layer;
    }
    return nullptr;
}

std::uint8_t LayerMgr::GetLayerType(int id)
{
    GEN_CHECK(id >= 0 && id <= kMaxLayerId);
    const Layer* layer = GetLayerById(id);
    return layer ? layer->type : 0;
}

Layer* LayerMgr::FindLayerByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    GEN_CHECK(layers.size() <= kMaxLayers);
    for (Layer* layer : layers) {
        if (!GEN_CHECK(layer != nullptr))
            continue;
        AString layerName;
        layer->GetNameString(&layerName);
        if (GenStrCompareNoCase(layerName.GetString(), name) == 0)
            return layer;
    }
    return nullptr;
}

AString LayerMgr::GetLayerNameStringById(int id)
{
    AString name;
    Layer* layer = GetLayerById(id);
    if (GEN_CHECK(layer != nullptr))
        layer->GetNameString(&name);
    return name;
}

bool LayerMgr::IsFull() const
{
    GEN_CHECK(initialised);
    return layers.size() >= kMaxLayers;
}

std::unique_ptr<VaskoLayerIterator> LayerMgr::CreateLayerIterator() const
{
    return std::unique_ptr<VaskoLayerIterator>(new (std::nothrow) VaskoLayerIterator(&layers));
}

int LayerMgr::GetFreeLayerId() const
{
    CheckState();
    std::vector<int> ids;
    ids.reserve(layers.size());
    for (const Layer* layer : layers) {
        if (GEN_CHECK(layer != nullptr))
            ids.push_back(layer->id);
    }
    if (ids.empty())
        return 1;
    std::sort(ids.begin(), ids.end());
    // Sorted ids 3, 4, 7 give 5, the first number after 4; ids 3, 4, 5 have no gap and fall
    // through to the largest plus one.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i] - ids[i - 1] > 1)
            return ids[i - 1] + 1;
    }
    const int next = ids.back() + 1;
    // A largest id of 997 still gives 998, but 998 gives -1, since 999 is not handed out here.
    return next <= kMaxLayerId - 1 ? next : -1;
}

GenRect LayerMgr::ComputeObjectsExtent(bool includeFirstLayer)
{
    GenRect result;
    if (layers.empty())
        return result;
    Layer* layer = First();
    // With a single layer this Next runs past the end and answers null, so the loop is skipped and
    // the result stays empty.
    if (!includeFirstLayer)
        layer = Next();
    for (; layer; layer = Next()) {
        Locator* locator = layer->locator.get();
        if (!GEN_CHECK(locator != nullptr))
            continue;
        // Locators recompute their extent lazily; reading objectsExtent without this step could
        // give a stale rectangle.
        if (locator->extentDirty)
            locator->UpdateExtent();
        const GenRect& extent = locator->objectsExtent;
        if (IsEmptyRect(extent))
            continue;
        // The first extent found is copied, because a union with the all-zero start value would
        // draw the origin into the result.
        if (IsEmptyRect(result))
            result = extent;
        else
            result.Union(extent);
    }
    return result;
}

bool LayerMgr::SetWorkspaceExtent(const GenRect* extent)
{
    if (!GEN_CHECK(extent != nullptr))
        return false;
    // This walk must be over before the loop below starts, as both move the same cursor.
    const GenRect objects = ComputeObjectsExtent(true);
    if (!IsEmptyRect(objects) && !LiesInside(objects, *extent))
        return false;
    // First reports an empty list, so a manager without layers skips the walk and just takes the
    // new extent.
    if (!layers.empty()) {
        for (Layer* layer = First(); layer; layer = Next()) {
            Locator* locator = layer->locator.get();
            if (!GEN_CHECK(locator != nullptr))
                continue;
            if (!locator->SetExtent(*extent))
                return false;
        }
    }
    workspaceExtent = *extent;
    if (GEN_CHECK(design != nullptr))
        design->SetWorkspaceSize(extent->x2 - extent->x1, extent->y2 - extent->y1);
    return true;
}

void LayerMgr::UpdateLocatorExtents()
{
    for (Layer* layer : layers) {
        if (!GEN_CHECK(layer != nullptr) || !GEN_CHECK(layer->locator != nullptr))
            continue;
        layer->locator->UpdateExtent();
    }
}
