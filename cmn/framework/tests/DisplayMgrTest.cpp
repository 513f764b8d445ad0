/*
 * Exercises a display manager's colours per layer and kind, its dimming, its palette lookup and
 * its role as the active model's display. Each test builds its own manager on the stack, so stored
 * colours don't carry over from one test to the next. The instance pointer is the exception: it is
 * reached through model::Active(), so the test that sets it also clears it. Bad indices must raise
 * one assertion, and bad reads must also yield 0.
 */
#include "cmn/framework/DisplayMgr.h"

#include "cmn/framework/AColor.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayMgr, LayerValuesAreBoundedToTheTable)
{
    DisplayMgr manager;
    // Layer 999 with kind 6 and layer 0 with kind 0 are the far corners of the accepted range.
    manager.SetLayerColor(999, 0x123456, 6);
    manager.SetLayerColor(0, 0xABCDEF, 0);
    EXPECT_EQ(manager.GetLayerColor(999, 6), 0x123456u);
    EXPECT_EQ(manager.GetLayerColor(0, 0), 0xABCDEFu);

    struct Case {
        int layer;
        int kind;
    };
    // Each pair breaks one bound by a single step and keeps the other index valid.
    const Case kRefused[] = {{1000, 0}, {-1, 0}, {0, 7}, {0, -1}};
    for (const Case& c : kRefused) {
        EXPECT_ASSERTS(1, EXPECT_EQ(manager.GetLayerColor(c.layer, c.kind), 0u));
        EXPECT_ASSERTS(1, manager.SetLayerColor(c.layer, 0x111111, c.kind));
    }
    // The refused stores wrote nowhere: the neighbours of the table's ends kept theirs.
    EXPECT_EQ(manager.GetLayerColor(999, 6), 0x123456u);
    EXPECT_EQ(manager.GetLayerColor(0, 0), 0xABCDEFu);
    EXPECT_EQ(manager.GetEntry(DisplayMgr::kBackgroundEntry), 0u);
}

TEST(DisplayMgr, DarkerHalvesEachChannel)
{
    DisplayMgr manager;
    EXPECT_EQ(manager.DimColor(0xFFFFFF), 0x7F7F7Fu);
    // Channels are halved separately: 01 becomes 00, 80 becomes 40 and FF becomes 7F, with no bit
    // carried into a neighbour.
    EXPECT_EQ(manager.DimColor(0x0180FF), 0x00407Fu);
}

TEST(DisplayMgr, HighlightIndexIsTheNearestPaletteEntryPlusOne)
{
    DisplayMgr manager;
    struct Case {
        std::uint32_t colour;
        int index;
    };
    const Case kCases[] = {
        {AColor::PaletteColor(13), 14},  // an entry's own colour
        {0x000040, 1},  // halfway between black (0) and dark red (1): the lower wins
        {0x0000F0, 10},  // nearly red
        {0xFEFEFE, 16},
    };
    for (const Case& c : kCases) {
        manager.SetEntry(DisplayMgr::kHighlightEntry, c.colour);
        EXPECT_EQ(manager.HighlightColorIndex(), c.index) << std::hex << c.colour;
    }
    EXPECT_EQ(manager.PaletteColor(1), AColor::PaletteColor(0));
    // The manager counts palette entries from 1 and AColor from 0, so 20 is the last valid index
    // here.
    EXPECT_EQ(manager.PaletteColor(20), 0xA4A0A0u);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.PaletteColor(0), 0u));
    EXPECT_ASSERTS(1, manager.PaletteColor(21));
}

TEST(DisplayMgr, TheInstanceIsTheModelsDisplay)
{
    class ProgramDisplay : public DisplayMgr {
    public:
        bool UseFixedColor() override { return true; }
    };
    ProgramDisplay manager;
    manager.SetEntry(DisplayMgr::kBackgroundEntry, 0x102030);
    manager.SetEntry(DisplayMgr::kSelectionEntry, 0x405060);
    manager.SetEntry(DisplayMgr::kFixedEntry, 0x708090);
    DisplayMgr::SetInstance(&manager);
    ASSERT_EQ(model::Active().display, &manager);
    model::DisplayLinks* display = model::Active().display;
    EXPECT_EQ(display->GetBackgroundColor(), 0x102030u);
    EXPECT_EQ(display->GetSelectionColor(), 0x405060u);
    EXPECT_EQ(display->GetFixedColor(), 0x708090u);
    EXPECT_TRUE(display->UseFixedColor());
    EXPECT_FALSE(display->UseMergePen());
    EXPECT_FALSE(display->UseDimmedColors());
    // The manager is a local, so the model must let go of it before the test returns.
    DisplayMgr::SetInstance(nullptr);
    EXPECT_EQ(model::Active().display, nullptr);
}

}  // namespace
