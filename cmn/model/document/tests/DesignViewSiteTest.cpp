/*
 * Drives a DesignViewSite between an AView or an AMainFrame and a test design, to check that
 * clicks, cursor styles and tool switches land in the design. The fixture gives the design its
 * layers, default grids and a recording tool, then hands the site to the view and sizes it. One
 * test sends a click through the view and reads it back from the tool; the other replaces tools
 * through the frame.
 */
#include "cmn/model/document/DesignViewSite.h"

#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/ACursor.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/tools/Tool.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Layers : public LayerMgr {
public:
    Layers() : LayerMgr(GenRect(0, 0, 25400000, 25400000)) {}
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

class DrawTool : public Tool {
public:
    bool IsActive() const override { return false; }
    int GetState() const override { return 0; }
    void Reset() override {}
    void StopBeingCurrent() override {}
    void OnLButtonDown(const GenPoint& p, bool inside) override
    {
        // Both vectors grow together, so entry i of insides belongs to entry i of clicks.
        clicks.push_back(p);
        insides.push_back(inside);
    }
    std::vector<GenPoint> clicks;
    std::vector<bool> insides;
};

// The select tool as the model knows it.
class SelectTool : public DrawTool, public model::SelectionLinks {
public:
    int GetKind() const override { return kSelectTool; }
    void SetObjectSelected(DrawObj*, bool, bool) override {}
};

class DesignViewSiteTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        design->UseLayerMgr(&layers);
        static_cast<GridMngr*>(design->GetGridLinks())->CreateDefaultGrids(true);
        design->SetCurrentTool(&tool, 200);
        view.SetDesign(&site);
        ASSERT_EQ(view.OnCreate(), 0);
        view.OnSize(0, 100, 100);
        // 254000 units (100 mil) a pixel: the default grid's step.
        view.Mapping().SetWorldWindow(GenRect(0, 0, 25400000, 25400000), false);
    }
    // The active view is held outside the fixture, so it is cleared before the view is destroyed.
    void TearDown() override { AView::SetActive(nullptr); }

    testsupport::StrokeFontFolder fonts;
    Layers layers;
    // The design needs the stroke fonts when it is made.
    std::unique_ptr<modeltest::TestDesign> design{(fonts.UseFontFolder(), std::make_unique<modeltest::TestDesign>())};
    // Declaration order matters here: the site refers to the design, and the view, declared later,
    // is destroyed before both.
    DesignViewSite site{*design};
    DrawTool tool;
    testsupport::FakeKeyState keys;
    AView view;
};

TEST_F(DesignViewSiteTest, ClicksReachTheDesignsCurrentToolOnItsGrid)
{
    ASSERT_TRUE(design->GetGridLinks() != nullptr);
    // Pixel (10, 90) is 10 from the left and 10 from the bottom of 100, so both world coordinates
    // are 10 * 254000 = 2540000.
    view.OnLButtonDown(10, 90);
    ASSERT_EQ(tool.clicks.size(), 1u);
    EXPECT_EQ(tool.clicks[0], GenPoint(2540000, 2540000));
    EXPECT_TRUE(tool.insides[0]);

    // The drawing cursor's style lives in the design.
    ACursor::SetCursorStyle(7, &view);
    EXPECT_EQ(design->GetCursorStyle(), 7);
    ACursor::SetCursorStyle(12, &view);
    // Setting 12 leaves the style it replaced, 7, as the saved one.
    EXPECT_EQ(design->GetSavedCursorStyle(), 7);
}

TEST_F(DesignViewSiteTest, TheFrameSwitchesTheDesignsToolsThroughIt)
{
    framework::SetFrameDesign(&site);
    AMainFrame frame('p');
    auto* next = new DrawTool();
    // The design has no select tool: the switch is refused and reported.
    EXPECT_ASSERTS(1, EXPECT_FALSE(frame.SetTool(next, 201)));
    SelectTool select;
    design->UseSelectTool(&select);
    design->SetCurrentTool(&select, 199);
    EXPECT_TRUE(frame.SetTool(next, 201));
    EXPECT_EQ(design->GetCurrentTool(), next);
    EXPECT_EQ(design->GetCurrentToolId(), 201);
    EXPECT_TRUE(frame.SetTool(&select, 202));  // the replaced tool is deleted
    EXPECT_EQ(design->GetCurrentTool(), &select);
    // The design outlives the local select, so it gets the fixture's tool back and forgets select
    // before the test returns.
    design->SetCurrentTool(&tool, 200);
    design->UseSelectTool(nullptr);
    framework::SetFrameDesign(nullptr);
}

}  // namespace
