/*
 * Drives the arc placement tool with clicks and mouse moves and checks both the arcs it hands out
 * and what is left on screen. The tool gives a finished arc to the callback, which collects it in
 * placed, while its feedback goes to the port of the edit context. That port records XOR drawing,
 * so an empty XorPicture means that what was drawn has been erased again. The orthogonal mode and
 * the rubber lines live in the shared model::Edit() state.
 */
#include "cmn/tools/ArcPlaceTool.h"

#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/tests/EditTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ArcPlaceToolTest : public testing::Test {
protected:
    // The port belongs to edit, which is built after the tool, so SetUp hands it over once both
    // exist.
    ArcPlaceTool tool{50, [this](std::unique_ptr<VaskoArc> arc) { placed.push_back(std::move(arc)); }};
    edittest::EditContext edit;
    std::vector<std::unique_ptr<VaskoArc>> placed;

    void SetUp() override { tool.SetPort(&edit.port); }
};

TEST_F(ArcPlaceToolTest, ThreeClicksPlaceAnArcThroughChordAndCentre)
{
    tool.LeftButtonDown(GenPoint(0, 0));
    EXPECT_TRUE(tool.IsActive());
    tool.MouseMove(GenPoint(1000, 300));
    tool.LeftButtonDown(GenPoint(2000, 0));
    EXPECT_EQ(tool.GetState(), ArcPlaceTool::kCentreTracked);
    tool.MouseMove(GenPoint(1000, 700));
    tool.SwapEnds();
    // The arc and the two rubber lines to its centre are on screen.
    EXPECT_EQ(edit.port.XorPicture().size(), 3u);
    // The swap has to survive further tracking. (1000, -400) is equally far from both ends, so it
    // can be the centre as it stands.
    tool.MouseMove(GenPoint(1000, -400));
    tool.LeftButtonDown(GenPoint(1000, -400));

    EXPECT_FALSE(tool.IsActive());
    ASSERT_EQ(placed.size(), 1u);
    const VaskoArc& arc = *placed.front();
    EXPECT_EQ(arc.width, 50);
    EXPECT_EQ(arc.arc.center, GenPoint(1000, -400));
    // Without the swap the arc would run from the first click to the second.
    EXPECT_EQ(arc.arc.start, GenPoint(2000, 0));
    EXPECT_EQ(arc.arc.end, GenPoint(0, 0));
    EXPECT_FALSE(arc.IsDragging());
    EXPECT_TRUE(edit.port.XorPicture().empty());
}

TEST_F(ArcPlaceToolTest, OrthogonalModesPlaceQuarterArcsWithTwoClicks)
{
    model::Edit().orthoMode = 3;
    tool.LeftButtonDown(GenPoint(0, 0));
    EXPECT_EQ(tool.GetState(), ArcPlaceTool::kQuarterTracked);
    tool.MouseMove(GenPoint(50, 80));
    // A mode change in the middle does not change the arc being placed.
    model::Edit().orthoMode = 0;
    tool.LeftButtonDown(GenPoint(100, 100));
    ASSERT_EQ(placed.size(), 1u);
    // Of the two possible centres for a quarter arc between these points, (100, 0) and (0, 100),
    // mode 3 gives the first, 100 from either end.
    EXPECT_EQ(placed.front()->arc.center, GenPoint(100, 0));
    EXPECT_EQ(placed.front()->reversed, 1);
    EXPECT_TRUE(edit.port.XorPicture().empty());
}

TEST_F(ArcPlaceToolTest, ResetLeavesNoFeedbackAndNoArc)
{
    for (int clicks : {1, 2}) {
        tool.LeftButtonDown(GenPoint(0, 0));
        tool.MouseMove(GenPoint(500, 500));
        if (clicks == 2) {
            tool.LeftButtonDown(GenPoint(1000, 0));
            tool.MouseMove(GenPoint(500, 900));
        }
        ASSERT_FALSE(edit.port.XorPicture().empty());
        tool.Reset();
        EXPECT_TRUE(edit.port.XorPicture().empty()) << clicks;
        EXPECT_FALSE(tool.IsActive());
        EXPECT_FALSE(model::Edit().rubberLine1);
        EXPECT_FALSE(model::Edit().rubberLine2);
    }
    EXPECT_TRUE(placed.empty());
    // A placement can start again afterwards.
    tool.LeftButtonDown(GenPoint(0, 0));
    EXPECT_TRUE(tool.IsActive());
    tool.StopBeingCurrent();
    EXPECT_TRUE(edit.port.XorPicture().empty());
}

}  // namespace
