// An attached dimension measuring a line follows the line through the select tool's
// move, turn, flip and arrange, goes with it on delete, and is recomputed after a
// property edit; each edit is one undo step that undo takes back and redo does again.
#include "cmn/core/Environment.h"
#include "cmn/docs/Dimension.h"
#include "cmn/docs/tests/DimensionFixture.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/framework/tests/FakeViewDesign.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/SelTool.h"
#include "cmn/tools/UndoMgr.h"
#include "cmn/tools/tests/SelToolDesign.h"
#include "cmn/tools/tests/ToolViewSetup.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "platform/MessageBox.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dimtest;
using platform::MessageBoxChoice;

constexpr int kWorkspace = 2000 * kMil;
constexpr int kUnitsPerPixel = kWorkspace / 100;

// An associative dimension as the manager expects one. It follows a move when every
// object it is attached to moved with the selection, stays put when none did, and
// cannot follow a move that took only some of them. Recomputing after an edit keeps
// it, or, when told to wander, carries it out of the workspace.
class FollowingDimension : public Dimension {
public:
    FollowingDimension() : Dimension(kPointToPoint) { kind = VaskoObj::kDimensionOther; }

    DrawObj* Clone() override
    {
        auto copy = std::make_unique<FollowingDimension>();
        if (!CopyTo(copy.get()))
            return nullptr;
        copy->kind = kind;
        copy->wander = wander;
        return copy.release();
    }

    bool ApplyAccumulatedTransform(const GenPoint* delta, int rotation, const GenPoint* offset, bool flip) override
    {
        int attached = 0;
        int moved = 0;
        for (const DrawObj* obj : AttachedObjects()) {
            if (!obj)
                continue;
            ++attached;
            moved += obj->IsSelected() ? 1 : 0;
        }
        if (moved == 0)
            return true;
        if (moved != attached)
            return false;
        MoveBy(delta, nullptr);
        const int angle = ((rotation % 3600) + 3600) % 3600;
        if (angle != 0)
            Rotate(angle, offset, nullptr);
        if (flip)
            Flip(offset, 0);
        return true;
    }
    bool RecomputeFromAttachedObjects() override { return Recompute(); }
    bool RecomputeUnselected() override { return Recompute(); }

    bool wander = false;

private:
    bool Recompute()
    {
        if (wander) {
            const GenPoint away(3 * kWorkspace, 0);
            MoveBy(&away, nullptr);
        }
        return true;
    }
};

class DimensionFollowTest : public ::testing::Test, public seltest::ViewMouse {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        SetEnvironment(&environment);
        seltest::SelectEverything(environment);
        DisplayMgr::SetInstance(&display);
        layers.AddLayer(1);
        seltest::HandParts(design, layers, nets, grid, observers, eco);
        design.selectTool = &tool;
        ASSERT_TRUE(seltest::ShowSquareWorkspace(view, viewDesign, &tool, &grid, kWorkspace));
        design.handles.port.Reset(view.GetPort());
        DriveMouse(view, keys, kUnitsPerPixel);
        tool.ShowIdlePrompt();
    }

    void TearDown() override
    {
        tool.AbortAction();
        tool.Deselect(false, true, nullptr);
        testsupport::SetActivePort(nullptr);
        testsupport::SetActiveView(nullptr);
        DisplayMgr::SetInstance(nullptr);
        SetEnvironment(nullptr);
        while (ACursor::GetBusyDepth() > 0)
            ACursor::EndWaitCursor();
    }

    Line* AddLine(GenPoint a, GenPoint b)
    {
        Line* line = Line::LineFromPoints(&a, &b, 10 * kMil, 0);
        line->layerId = 1;
        line->ComputeBoundingBox();
        EXPECT_TRUE(nets.ReinsertObject(line));
        return line;
    }

    // A dimension from P0 to P1 with its label at P2 (mils), its first measured point
    // attached to `first` and its second to `second`, held by the manager at slot 0.
    Dimension* AttachDimension(std::initializer_list<GenPoint> mils, Line* first, Line* second)
    {
        auto dim = std::make_unique<FollowingDimension>();
        std::vector<GenPoint> points;
        for (const GenPoint& p : mils)
            points.push_back(Mils(p.x, p.y));
        dim->SetPlacementPoints(points);
        dim->layerId = 1;
        EXPECT_TRUE(dim->BuildForType());
        EXPECT_TRUE(design.manager.AddDimension(dim.get()));
        EXPECT_TRUE(dim->SetMeasuredPoints({points[0], points[1]}));
        EXPECT_TRUE(dim->SetAttachedObjects({first, second}));
        first->AddDimensionLink(dim->managerIndex, 0);
        second->AddDimensionLink(dim->managerIndex, 1);
        EXPECT_TRUE(nets.ReinsertObject(dim.get()));
        return dim.release();
    }

    template <typename T>
    std::vector<T*> InDesign(int kind)
    {
        std::vector<T*> found;
        layers.First()->locator->AnyObject([&](const DrawObj& obj) {
            if (obj.kind == kind)
                found.push_back(const_cast<T*>(static_cast<const T*>(&obj)));
            return false;
        });
        return found;
    }
    Line* TheLine()
    {
        const auto found = InDesign<Line>(VaskoObj::kLine);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }
    Dimension* TheDimension()
    {
        const auto found = InDesign<Dimension>(VaskoObj::kDimensionOther);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }

    // The dimension in the design is the manager's slot 0, measures `line` from end to
    // end, and both sides of the two links agree.
    void ExpectMeasures(Line* line)
    {
        Dimension* dim = TheDimension();
        ASSERT_NE(dim, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(design.manager.GetSlot(0), dim);
        EXPECT_EQ(dim->managerIndex, 0);
        EXPECT_EQ(dim->AttachedObjects(), (std::vector<DrawObj*>{line, line}));
        EXPECT_EQ(line->GetDimensionLinkCount(), 2u);
        ASSERT_GE(dim->PlacementPoints().size(), 2u);
        EXPECT_EQ(dim->PlacementPoints()[0], line->GetOneEndPoint());
        EXPECT_EQ(dim->PlacementPoints()[1], line->GetOtherEndPoint());
    }

    // Forgets the history and deletes every object of the design.
    void EmptyDesign()
    {
        tool.Deselect(false, true, nullptr);
        nets.Undo().Clear();
        design.manager.Clear();
        for (DrawObj* obj : InDesign<DrawObj>(VaskoObj::kLine))
            if (nets.RemoveObject(obj, 0, 0, 0, 0))
                delete obj;
        for (DrawObj* obj : InDesign<DrawObj>(VaskoObj::kDimensionOther))
            if (nets.RemoveObject(obj, 0, 0, 0, 0))
                delete obj;
    }

    // The selection becomes the objects, drawn as the tool draws a pick.
    void SelectOnly(std::initializer_list<DrawObj*> objects)
    {
        model::DrawPort* port = model::DrawPort::Current();
        ASSERT_TRUE(port && port->BeginDraw());
        tool.Deselect(false, true, nullptr);
        for (DrawObj* obj : objects)
            tool.SetObjectSelected(obj, true, nullptr);
        tool.UpdateSelectionState();
        port->EndDraw();
    }

    static bool Mentions(const std::string& caption, int id)
    {
        return caption.find(std::to_string(id)) != std::string::npos;
    }

    DimensionDesignStandIn design;
    testsupport::FakeKeyState keys;
    testsupport::ScriptedMessageBox boxes;
    Environment environment;
    DisplayMgr display;
    seltest::Layers layers{GenRect(0, 0, kWorkspace, kWorkspace)};
    seltest::LocatorNets nets{layers};
    seltest::Grid grid;
    ObserverMgr observers;
    testsupport::FixedAnswerEcoMgr eco{false};
    FakeViewDesign viewDesign;
    AView view;
    SelectTool tool;
};

// Every edit of one line moves its dimension the same way; undo and redo carry both.
TEST_F(DimensionFollowTest, TheDimensionFollowsEveryMoveTurnFlipAndArrangeOfItsLine)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"drag", [this] { Drag(Mils(900, 1000), Mils(1100, 1200)); }},
        {"quarter turn", [this] { tool.StartKeyDrag(SelectTool::kTurn90); }},
        {"flip", [this] { tool.StartKeyDrag(SelectTool::kTurnFlip); }},
        {"arrange on the marker",
         [this] {
             tool.refMarker.SetPosition(Mils(300, 1500));
             tool.refMarker.SetShown(true);
             EXPECT_TRUE(tool.ArrangeSelection(true, false, false, 0, false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line* line = AddLine(Mils(600, 1000), Mils(1200, 1000));
        AttachDimension({{600, 1000}, {1200, 1000}, {900, 1400}}, line, line);
        const GenPoint firstEnd = line->GetOneEndPoint();
        const GenPoint otherEnd = line->GetOtherEndPoint();
        SelectOnly({line});
        ASSERT_TRUE(tool.movable);

        c.edit();
        Line* edited = TheLine();
        ASSERT_NE(edited, line);
        EXPECT_TRUE(edited->GetOneEndPoint() != firstEnd || edited->GetOtherEndPoint() != otherEnd);
        ExpectMeasures(edited);
        EXPECT_EQ(tool.selection.GetMembers(), (std::vector<DrawObj*>{edited}));

        tool.Deselect(false, true, nullptr);
        nets.Undo().Undo(model::DrawPort::Current());
        Line* back = TheLine();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetOneEndPoint(), firstEnd);
        EXPECT_EQ(back->GetOtherEndPoint(), otherEnd);
        ExpectMeasures(back);

        nets.Undo().Redo(model::DrawPort::Current());
        EXPECT_EQ(TheLine(), edited);
        ExpectMeasures(edited);

        // The next case starts from an empty design.
        EmptyDesign();
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A turn made during a drag reaches the dimension once, about the drag's reference
// point where the drag ended.
TEST_F(DimensionFollowTest, ATurnDuringADragTurnsTheDimensionAboutTheDroppedReferencePoint)
{
    Line* line = AddLine(Mils(600, 1000), Mils(1200, 1000));
    AttachDimension({{600, 1000}, {1200, 1000}, {900, 1400}}, line, line);
    SelectOnly({line});
    Press(Mils(900, 1000));
    MoveTo(Mils(1000, 1100));
    tool.RotateOrFlipSelection(SelectTool::kTurn90);
    MoveTo(Mils(1100, 1200));
    Release(Mils(1100, 1200));
    Line* moved = TheLine();
    ASSERT_NE(moved, line);
    // A quarter turn of a horizontal line leaves it vertical.
    EXPECT_EQ(moved->GetOneEndPoint().x, moved->GetOtherEndPoint().x);
    ExpectMeasures(moved);
    EXPECT_EQ(design.manager.GetAccumulatedRotation(), 0);
}

// A turn refused at the workspace border leaves the line as it was, and its
// dimension too; message 5142 says why.
TEST_F(DimensionFollowTest, ATurnRefusedAtTheWorkspaceBorderDoesNotTurnTheDimension)
{
    Line* line = AddLine(Mils(50, 200), Mils(1950, 200));
    Dimension* dim = AttachDimension({{50, 200}, {1950, 200}, {1000, 600}}, line, line);
    const std::vector<GenPoint> points = dim->PlacementPoints();
    SelectOnly({line});
    boxes.Answer(platform::MessageBoxChoice::Ok);
    tool.StartKeyDrag(SelectTool::kTurn90);
    Line* after = TheLine();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetOneEndPoint(), Mils(50, 200));
    EXPECT_EQ(after->GetOtherEndPoint(), Mils(1950, 200));
    ExpectMeasures(after);
    EXPECT_EQ(TheDimension()->PlacementPoints(), points);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5142");
}

// A selected attached dimension is not dragged with its line: it leaves the selection,
// follows the line, and the selection takes it back afterwards.
TEST_F(DimensionFollowTest, ASelectedAttachedDimensionFollowsTheDragAndIsSelectedAgain)
{
    Line* line = AddLine(Mils(600, 1000), Mils(1200, 1000));
    Dimension* dim = AttachDimension({{600, 1000}, {1200, 1000}, {900, 1400}}, line, line);
    SelectOnly({line, dim});
    Drag(Mils(900, 1000), Mils(1100, 1200));
    Line* moved = TheLine();
    ASSERT_NE(moved, line);
    ExpectMeasures(moved);
    Dimension* followed = TheDimension();
    ASSERT_NE(followed, dim);
    EXPECT_EQ(tool.selection.GetMembers(), (std::vector<DrawObj*>{moved, followed}));
    EXPECT_TRUE(followed->IsSelected());

    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(TheLine(), line);
    EXPECT_EQ(TheDimension(), dim);
    ExpectMeasures(line);
}

// Arranging two lines that one dimension measures moves them one at a time: the
// dimension cannot follow the first alone, the user declines to detach it, and the
// whole arrange is taken back for good.
TEST_F(DimensionFollowTest, ADimensionThatCannotFollowAnArrangeTakesTheArrangeBack)
{
    Line* left = AddLine(Mils(200, 600), Mils(400, 600));
    Line* right = AddLine(Mils(1200, 700), Mils(1400, 700));
    Dimension* dim = AttachDimension({{200, 600}, {1400, 700}, {800, 1200}}, left, right);
    SelectOnly({left, right});
    tool.refMarker.SetPosition(Mils(300, 300));
    tool.refMarker.SetShown(true);
    boxes.Answer(MessageBoxChoice::Cancel);

    EXPECT_FALSE(tool.ArrangeSelection(true, false, false, 0, false));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Mentions(boxes.Boxes()[0].request.caption, DimensionMgr::kMessageCannotFollow));
    const auto lines = InDesign<Line>(VaskoObj::kLine);
    EXPECT_EQ(lines.size(), 2u);
    for (Line* line : lines)
        EXPECT_TRUE(line == left || line == right);
    EXPECT_EQ(left->GetOneEndPoint(), Mils(200, 600));
    EXPECT_EQ(right->GetOneEndPoint(), Mils(1200, 700));
    EXPECT_EQ(TheDimension(), dim);
    EXPECT_EQ(design.manager.GetSlot(0), dim);
    EXPECT_EQ(dim->AttachedObjects(), (std::vector<DrawObj*>{left, right}));
    EXPECT_FALSE(nets.Undo().CanRedo());
    EXPECT_TRUE(tool.selection.IsEmpty());
}

// Deleting the line asks whether its dimension goes too: OK deletes both in one step,
// Cancel deletes nothing.
TEST_F(DimensionFollowTest, DeletingTheLineTakesItsDimensionWhenTheUserAgrees)
{
    Line* line = AddLine(Mils(600, 600), Mils(1200, 600));
    Dimension* dim = AttachDimension({{600, 600}, {1200, 600}, {900, 1000}}, line, line);

    SelectOnly({line});
    boxes.Answer(MessageBoxChoice::Cancel);
    tool.DeleteSelection();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Mentions(boxes.Boxes()[0].request.caption, DimensionMgr::kMessageAskMoveAttached));
    EXPECT_EQ(TheLine(), line);
    EXPECT_EQ(TheDimension(), dim);
    EXPECT_FALSE(dim->IsSelected());
    EXPECT_FALSE(nets.Undo().CanUndo());

    boxes.Answer(MessageBoxChoice::Ok);
    tool.DeleteSelection();
    EXPECT_TRUE(InDesign<DrawObj>(VaskoObj::kLine).empty());
    EXPECT_TRUE(InDesign<DrawObj>(VaskoObj::kDimensionOther).empty());
    EXPECT_EQ(design.manager.GetSlot(0), nullptr);
    EXPECT_TRUE(tool.selection.IsEmpty());

    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(TheLine(), line);
    EXPECT_EQ(TheDimension(), dim);
    ExpectMeasures(line);

    nets.Undo().Redo(model::DrawPort::Current());
    EXPECT_TRUE(InDesign<DrawObj>(VaskoObj::kLine).empty());
    EXPECT_TRUE(InDesign<DrawObj>(VaskoObj::kDimensionOther).empty());
    EXPECT_EQ(design.manager.GetSlot(0), nullptr);
}

// A property edit of the line recomputes the dimension in the same step; a dimension
// that the recompute would carry out of the workspace refuses the edit (6100).
TEST_F(DimensionFollowTest, APropertyEditRecomputesTheDimensionOrIsRefusedByIt)
{
    for (const bool wander : {false, true}) {
        SCOPED_TRACE(wander ? "wandering" : "staying");
        Line* line = AddLine(Mils(600, 600), Mils(1200, 600));
        auto* dim = static_cast<FollowingDimension*>(
            AttachDimension({{600, 600}, {1200, 600}, {900, 1000}}, line, line));
        dim->wander = wander;
        SelectOnly({line});
        auto* pattern = new Line(20 * kMil, 0);
        pattern->first.Set(-1, -1);
        pattern->second.Set(-1, -1);
        if (wander)
            boxes.Answer(MessageBoxChoice::Ok);

        const bool replaced = tool.ReplaceSelectedObjects(line, nullptr, pattern, false);
        EXPECT_EQ(replaced, !wander);
        if (wander) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_TRUE(Mentions(boxes.Boxes()[0].request.caption, SelectTool::kMessageDimensionsRefused));
            EXPECT_EQ(TheLine(), line);
            EXPECT_EQ(TheDimension(), dim);
            ExpectMeasures(line);
            EXPECT_FALSE(nets.Undo().CanUndo());
        } else {
            Line* edited = TheLine();
            ASSERT_NE(edited, line);
            EXPECT_EQ(edited->GetWidth(), 20 * kMil);
            EXPECT_NE(TheDimension(), dim);
            ExpectMeasures(edited);
            nets.Undo().Undo(model::DrawPort::Current());
            EXPECT_EQ(TheLine(), line);
            EXPECT_EQ(TheDimension(), dim);
            ExpectMeasures(line);
        }
        EmptyDesign();
    }
}

}  // namespace
