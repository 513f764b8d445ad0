// A dimension placed in a design, moved and re-labelled with the select tool in a view
// offscreen, and taken back and done again by the undo manager.
#include "cmn/core/Environment.h"
#include "cmn/docs/Dimension.h"
#include "cmn/docs/tests/DimensionFixture.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/UndoMgr.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "cmn/tools/tests/ToolViewSetup.h"
#include "platform/KeyState.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace dimtest;

// The coordinates in these tests are multiples of 100 mil, so at 20 mil a pixel they fall on whole
// pixels and the results can be compared exactly. A drag of 300 mil is 15 pixels.
constexpr int kWorkspace = 2000 * kMil;
// The 100-pixel view shows the workspace: 20 mil a pixel.
constexpr int kUnitsPerPixel = kWorkspace / 100;

class DimensionViewTest : public ::testing::Test, public seltest::ViewMouse {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetEnvironment(&environment);
        seltest::SelectEverything(environment);
        DisplayMgr::SetInstance(&display);
        layers.AddLayer(1);
        seltest::HandParts(design, layers, nets, grid, observers, eco);

        ASSERT_TRUE(seltest::ShowSquareWorkspace(view, viewDesign, &tool, &grid, kWorkspace));
        design.handles.port.Reset(view.GetPort());
        // The mouse helpers get the scale here, which lets the tests give Press, Release and Drag
        // design coordinates.
        DriveMouse(view, keys, kUnitsPerPixel);
        tool.ShowIdlePrompt();
    }

    void TearDown() override
    {
        // The tool ends its action and drops its selection first, while the port, the view, the
        // display and the environment it may use are still set.
        tool.AbortAction();
        tool.Deselect(false, true, nullptr);
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveView(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
        // The busy depth is shared by the whole program, so a wait cursor left open here would
        // carry over into the next test.
        while (ACursor::GetBusyDepth() > 0)
            ACursor::EndWaitCursor();
    }

    // The one dimension of the design.
    Dimension* TheDimension()
    {
        std::vector<Dimension*> found;
        // The callback returns false even on a match, so the search goes on and a second dimension
        // would be found and counted.
        layers.First()->locator->AnyObject([&](const DrawObj& obj) {
            if (obj.kind == VaskoObj::kDimension)
                found.push_back(const_cast<Dimension*>(static_cast<const Dimension*>(&obj)));
            return false;
        });
        // This has to be EXPECT, as ASSERT cannot be used in a function that returns a value. With
        // no dimension the result is null, which the callers check before they use it.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }

    DimensionDesignStandIn design;
    testsupport::FakeKeyState keys;
    testsupport::ScriptedMessageBox boxes;
    Environment environment;
    DisplayMgr display;
    // The order of declaration matters: nets is built from layers, and the view and the tool,
    // declared last, are destroyed before the objects they work on.
    seltest::Layers layers{GenRect(0, 0, kWorkspace, kWorkspace)};
    seltest::LocatorNets nets{layers};
    seltest::Grid grid;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    FakeViewDesign viewDesign;
    AView view;
    SelectTool tool;
};

TEST_F(DimensionViewTest, APlacedDimensionMovesWithTheSelectToolAndUndoTakesItBack)
{
    auto built = Build(Dimension::kPointToPoint, {{600, 400}, {1200, 400}, {900, 900}});
    built->layerId = 1;
    ASSERT_TRUE(built->BuildForType());
    Dimension* placed = built.release();
    // The placement gets an undo step of its own, so the single Undo further down takes back the
    // move and leaves the dimension in the design.
    nets.BeginUndoStep();
    ASSERT_TRUE(nets.AddObject(placed, 1, 1));
    nets.EndUndoStep(false);
    // A copy, so the points can still be compared after the drag, whatever becomes of the object.
    const std::vector<GenPoint> original = placed->PlacementPoints();

    // Selected, then picked on its left extension line, away from the label's handle,
    // and moved 300 mil.
    Press(Mils(600, 600));
    Release(Mils(600, 600));
    ASSERT_EQ(tool.selection.GetCount(), 1);
    Drag(Mils(600, 600), Mils(900, 600));
    Dimension* moved = TheDimension();
    ASSERT_NE(moved, nullptr);
    // The dimension keeps its place under the pointer: it moves as far as the pointer did.
    ASSERT_EQ(moved->PlacementPoints().size(), 3u);
    // The drag is (300, 0) mil, so x goes 600 to 900, 1200 to 1500 and 900 to 1200, while each y
    // stays.
    EXPECT_EQ(moved->PlacementPoints()[0], Mils(900, 400));
    EXPECT_EQ(moved->PlacementPoints()[1], Mils(1500, 400));
    EXPECT_EQ(moved->PlacementPoints()[2], Mils(1200, 900));
    EXPECT_EQ(moved->referencePoint, Mils(900, 400));
    EXPECT_EQ(moved->GetLabelBox(0).GetCenter(), Mils(1200, 900));
    // Both measured points moved together: 1500 - 900 is still 600.
    EXPECT_EQ(FirstLabelText(*moved), "600.0");
    EXPECT_TRUE(moved->IsSelected());

    // The selection is dropped before the undo, so that the tool does not hold on to an object the
    // undo may replace.
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    Dimension* back = TheDimension();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PlacementPoints(), original);
    EXPECT_EQ(back->GetLabelBox(0).GetCenter(), Mils(900, 900));

    nets.Undo().Redo(model::DrawPort::Current());
    Dimension* again = TheDimension();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PlacementPoints()[0], Mils(900, 400));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DimensionViewTest, DraggingTheLabelHandleEditsTheDimensionAndUndoRestoresIt)
{
    auto built = Build(Dimension::kPointToPoint, {{600, 400}, {1200, 400}, {900, 900}});
    built->layerId = 1;
    ASSERT_TRUE(built->BuildForType());
    Dimension* placed = built.release();
    // The dimension goes in without an undo step around it here, and the one Undo below is
    // expected to bring back the label's old place.
    ASSERT_TRUE(nets.ReinsertObject(placed));

    // Selecting it shows the handle at the label; dragging the handle moves the label
    // and rebuilds the dimension lines around it.
    Press(Mils(900, 900));
    Release(Mils(900, 900));
    ASSERT_EQ(tool.selection.GetCount(), 1);
    Drag(Mils(900, 900), Mils(900, 1300));
    Dimension* edited = TheDimension();
    ASSERT_NE(edited, nullptr);
    // The drag is (0, 400) mil: the label point goes from y 900 to 1300, and the measured point at
    // index 0 must stay where it was.
    EXPECT_EQ(edited->PlacementPoints()[2], Mils(900, 1300));
    EXPECT_EQ(edited->GetLabelBox(0).GetCenter().y, 1300 * kMil);
    EXPECT_EQ(edited->PlacementPoints()[0], Mils(600, 400));
    // The lines of the first group run level with the label, so the centre of each one's box has
    // the label's new y. Items of other kinds in the group are passed over.
    for (const auto& item : edited->LineGroups().at(0)) {
        if (item->kind == VaskoObj::kLine) {
            EXPECT_EQ(item->box.GetCenter().y, 1300 * kMil);
        }
    }

    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    Dimension* back = TheDimension();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PlacementPoints()[2], Mils(900, 900));
    EXPECT_EQ(back->GetLabelBox(0).GetCenter().y, 900 * kMil);
}

}  // namespace
