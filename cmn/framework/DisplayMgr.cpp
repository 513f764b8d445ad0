/*
 * Keeps the layer values and the design colours in one flat vector, the layers first, and answers
 * the drawing code from it by index after a range check. The registered instance doubles as the
 * model's display links, and its destructor takes it out of both places.
 */
#include "cmn/framework/DisplayMgr.h"

#include "cmn/framework/AColor.h"
#include "gen/GenAssert.h"

DisplayMgr::DisplayMgr() : values(kLayerCount * kValuesPerLayer + kDesignColourCount, 0) {}

DisplayMgr::~DisplayMgr()
{
    if (instance == this)
        SetInstance(nullptr);
}

void DisplayMgr::SetInstance(DisplayMgr* manager)
{
    // Links that are not the old instance were set by someone else and stay as they are.
    if (model::Active().display == instance)
        model::Active().display = manager;
    instance = manager;
}

std::uint32_t DisplayMgr::GetLayerColor(int layer, int kind) const
{
    if (!GEN_CHECK(layer >= 0 && layer < kLayerCount) || !GEN_CHECK(kind >= 0 && kind < kValuesPerLayer))
        return 0;
    // Layer 2, kind 3 lies at 2 * 7 + 3 = 17.
    return values[layer * kValuesPerLayer + kind];
}

void DisplayMgr::SetLayerColor(int layer, std::uint32_t value, int kind)
{
    if (!GEN_CHECK(layer >= 0 && layer < kLayerCount) || !GEN_CHECK(kind >= 0 && kind < kValuesPerLayer))
        return;
    values[layer * kValuesPerLayer + kind] = value;
}

std::uint32_t DisplayMgr::GetEntry(int id) const
{
    if (!GEN_CHECK(id >= kBackgroundEntry && id < kBackgroundEntry + kDesignColourCount))
        return 0;
    // The id is the index itself, as the layer table fills 0..6999 (1000 * 7).
    return values[id];
}

void DisplayMgr::SetEntry(int id, std::uint32_t value)
{
    if (!GEN_CHECK(id >= kBackgroundEntry && id < kBackgroundEntry + kDesignColourCount))
        return;
    values[id] = value;
}

std::uint32_t DisplayMgr::PaletteColor(int index) const
{
    if (!GEN_CHECK(index >= 1))
        return 0;
    return AColor::PaletteColor(index - 1);
}

int DisplayMgr::HighlightColorIndex() const
{
    return 1 + AColor::NearestIndex(GetEntry(kHighlightEntry));
}
