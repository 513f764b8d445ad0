/*
 * Builds a layer, gives it at most one locator in its lifetime and takes it down again.
 */
#include "cmn/model/objects/Layer.h"

#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"

#include <new>

Layer::Layer(int id, int type) : id(id), type(static_cast<std::uint8_t>(type))
{
    kind = kLayer;
}

Layer::~Layer()
{
    locator.reset();
    titleSheet.reset();
}

bool Layer::CreateLocator(const GenRect* extent, DesignContext* owner)
{
    if (!GEN_CHECK(extent != nullptr))
        return false;
    const bool first = GEN_CHECK(!locatorCreated);
    if (!GEN_CHECK(locator == nullptr) || !first)
        return false;
    // Set before the allocation, so an attempt that runs out of memory still counts: a later call
    // is refused although locator is null.
    locatorCreated = true;
    locator.reset(new (std::nothrow) Locator(*extent, true, Locator::kLayerCellSize, Locator::kLayerCellSize,
                                             Locator::kLayerSplit, Locator::kLayerSplit));
    if (!locator)
        return false;
    design = owner;
    locator->document = owner;
    return true;
}
