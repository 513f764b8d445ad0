#include "cmn/tools/tests/SelToolFixture.h"

namespace seltest {
namespace {

const GenRect kBoxA(200, 200, 300, 300);
const GenRect kBoxB(600, 600, 700, 700);

GenRect Shifted(const GenRect& box, int dx, int dy)
{
    return GenRect(box.x1 + dx, box.y1 + dy, box.x2 + dx, box.y2 + dy);
}

class SelToolDragTest : public SelToolTest {
protected:
    void SetUp() override
    {
        SelToolTest::SetUp();
        a = Place("A", kBoxA);
        b = Place("B", kBoxB);
    }
    void SelectBand(int x1, int y1, int x2, int y2) { Drag(x1, y1, x2, y2); }

    Block* a = nullptr;
    Block* b = nullptr;
};

TEST_F(SelToolDragTest, ThreeDeviceUnitsAreAClickFourStartADrag)
{
    Click(250, 250);
    ASSERT_EQ(Selected(), std::vector<DrawObj*>{a});

    struct Case {
        int dx;
        int dy;
        int state;
    };
    const Case kCases[] = {{30, 30, SelectTool::kPressing},
                           {-30, 0, SelectTool::kPressing},
                           {40, 0, SelectTool::kMovingSelection},
                           {0, -40, SelectTool::kMovingSelection}};
    for (const Case& c : kCases) {
        Press(250, 250);
        MoveTo(250 + c.dx, 250 + c.dy);
        EXPECT_EQ(tool.GetState(), c.state) << c.dx << "," << c.dy;
        // Back where the press was: a drag ends with no displacement.
        MoveTo(250, 250);
        Release(250, 250);
        CheckInvariants();
        EXPECT_EQ(Find("A")->box, kBoxA);
    }
}

TEST_F(SelToolDragTest, ShiftHeldKeepsThePressFromBecomingADrag)
{
    Click(250, 250);
    keys.Press(platform::kVkShift);
    Press(250, 250);
    MoveTo(450, 450);
    EXPECT_EQ(tool.GetState(), SelectTool::kPressing);
    Release(450, 450);
    keys.Release(platform::kVkShift);
    EXPECT_EQ(Find("A")->box, kBoxA);
    EXPECT_FALSE(nets.Undo().CanUndo());
}

TEST_F(SelToolDragTest, AMoveReplacesEachObjectByItsMovedCopyInOneUndoStep)
{
    SelectBand(100, 100, 800, 800);
    ASSERT_EQ(Selected().size(), 2u);
    listener.changed.clear();

    // The press snaps to (300, 300), the release to (500, 400).
    Drag(250, 250, 480, 420);
    CheckInvariants();
    Block* movedA = Find("A");
    Block* movedB = Find("B");
    ASSERT_TRUE(movedA && movedB);
    EXPECT_NE(movedA, a) << "a copy takes the original's place";
    EXPECT_EQ(movedA->box, Shifted(kBoxA, 200, 100));
    EXPECT_EQ(movedB->box, Shifted(kBoxB, 200, 100));
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{movedA, movedB}));
    EXPECT_EQ(listener.changed, std::vector<DrawObj*>{nullptr}) << "two objects post one change with none";
    EXPECT_EQ(nets.lastFlags, (std::vector<int>{0, 1})) << "only the last removal empties the selection";
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo();
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(b->box, kBoxB);
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(SelToolDragTest, MovingOneObjectPostsItsChange)
{
    Click(250, 250);
    listener.changed.clear();
    Drag(250, 250, 450, 250);
    EXPECT_EQ(listener.changed, std::vector<DrawObj*>{a});
    EXPECT_EQ(Find("A")->box, Shifted(kBoxA, 200, 0));
    EXPECT_EQ(nets.lastFlags, std::vector<int>{0});
}

TEST_F(SelToolDragTest, CtrlDragAddsNetlessCopiesAndOneUndoRemovesThem)
{
    a->netId = 0;
    Click(250, 250);
    Press(250, 250);
    keys.Press(platform::kVkControl);
    MoveTo(450, 250);
    EXPECT_EQ(tool.GetState(), SelectTool::kCopyDragging);
    keys.Release(platform::kVkControl);
    Release(450, 250);
    CheckInvariants();

    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(a->box, kBoxA) << "the original stays";
    ASSERT_EQ(Selected().size(), 1u);
    auto* copy = static_cast<Block*>(Selected()[0]);
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy->netless);
    EXPECT_EQ(copy->box, Shifted(kBoxA, 200, 0));
    EXPECT_FALSE(a->IsSelected());

    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo();
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Find("A"), a);
}

TEST_F(SelToolDragTest, CancellingACtrlDragLeavesNoUndoStep)
{
    Click(250, 250);
    Press(250, 250);
    keys.Press(platform::kVkControl);
    MoveTo(450, 250);
    keys.Release(platform::kVkControl);
    view.OnRButtonDown(DevX(450), DevY(250));
    view.OnRButtonUp(DevX(450), DevY(250));
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(450), DevY(250));
    CheckInvariants();
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a});
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_FALSE(nets.IsRecordingUndo());
}

TEST_F(SelToolDragTest, AFixedObjectIsHeldBackAndSelectedAgain)
{
    a->SetFixed(1);
    SelectBand(100, 100, 800, 800);
    ASSERT_EQ(Selected().size(), 2u);
    Drag(650, 650, 850, 650);
    CheckInvariants();
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(Find("B")->box, Shifted(kBoxB, 200, 0));
    const std::vector<DrawObj*> selected = Selected();
    EXPECT_EQ(selected.size(), 2u);
    EXPECT_NE(std::find(selected.begin(), selected.end(), a), selected.end());
    EXPECT_TRUE(a->IsSelected());
}

TEST_F(SelToolDragTest, AReleaseThatLeavesTheWorkspaceIsRefusedAndChangesNothing)
{
    Click(650, 650);
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // The press snaps to (700, 700), the release to (1000, 1000): the copy would reach
    // the workspace's edge.
    Drag(650, 650, 990, 990);
    CheckInvariants();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5142"), std::string::npos);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(b->box, kBoxB);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{b});
}

TEST_F(SelToolDragTest, AMoveTheDesignRefusesIsTakenBackWhole)
{
    SelectBand(100, 100, 800, 800);
    nets.refused = {"B"};
    Drag(250, 250, 450, 250);
    CheckInvariants();
    EXPECT_EQ(Find("A"), a) << "the originals come back";
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(b->box, kBoxB);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_FALSE(nets.IsRecordingUndo());
}

TEST_F(SelToolDragTest, ACopyTheDesignRefusesIsDroppedAndTheOthersStay)
{
    SelectBand(100, 100, 800, 800);
    nets.refused = {"B"};
    Press(250, 250);
    keys.Press(platform::kVkControl);
    MoveTo(250, 150);
    keys.Release(platform::kVkControl);
    Release(250, 150);
    CheckInvariants();
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(Selected().size(), 1u);
    EXPECT_EQ(static_cast<Block*>(Selected()[0])->label, "A");
    EXPECT_EQ(Selected()[0]->box, Shifted(kBoxA, 0, -100));
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
}

TEST_F(SelToolDragTest, AHandleDragReshapesWithoutTheMarkerOrAPointerJump)
{
    const GenPoint corner(300, 300);
    a->handle = &corner;
    Click(250, 250);
    Press(300, 300);
    MoveTo(300, 400);
    EXPECT_EQ(tool.GetState(), SelectTool::kDraggingHandle);
    EXPECT_FALSE(tool.refMarker.IsVisible());
    EXPECT_EQ(view.GetPointer().y, DevY(400)) << "the pointer is not moved onto a snap point";
    Release(300, 400);
    CheckInvariants();
    EXPECT_FALSE(tool.refMarker.IsVisible());
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(SelToolDragTest, EscapeEmptiesTheSelectionAndEndsADragUnchanged)
{
    SelectBand(100, 100, 800, 800);
    Press(250, 250);
    MoveTo(450, 450);
    ASSERT_EQ(tool.GetState(), SelectTool::kMovingSelection);
    EXPECT_TRUE(tool.OnKeyDown(KeyEvent(0x1B, 1, 0)));
    EXPECT_EQ(tool.GetState(), SelectTool::kIdle);
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(450), DevY(450));
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(Selected().size(), 2u);

    EXPECT_TRUE(tool.OnKeyDown(KeyEvent(0x1B, 1, 0)));
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(nets.Undo().CanUndo());
}

// The band's search by block mode, the displayed layers and the selection mask.
class SelToolBandTest : public SelToolDragTest {
protected:
    void SetUp() override
    {
        SelToolDragTest::SetUp();
        // Touches the band's right edge at x = 400.
        edge = Place("E", GenRect(400, 150, 500, 250));
        onLayer2 = Place("C", GenRect(150, 150, 250, 250), 2);
    }
    std::vector<std::string> BandLabels()
    {
        tool.Deselect(false, true, nullptr);
        Drag(100, 100, 400, 400);
        std::vector<std::string> labels;
        for (DrawObj* obj : Selected())
            labels.push_back(static_cast<Block*>(obj)->label);
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    Block* edge = nullptr;
    Block* onLayer2 = nullptr;
};

TEST_F(SelToolBandTest, BlockModeDecidesWhatTheBandTakes)
{
    struct Case {
        int blockMode;
        std::vector<std::string> labels;
    };
    const Case kCases[] = {
        {0, {"A", "C"}},
        {1, {"B"}},
        {2, {"A", "C", "E"}},
    };
    for (const Case& c : kCases) {
        environment.selectionMask.blockMode = c.blockMode;
        EXPECT_EQ(BandLabels(), c.labels) << "block mode " << c.blockMode;
        CheckInvariants();
    }
}

TEST_F(SelToolBandTest, HiddenLayersAndTheSelectionMaskKeepObjectsOut)
{
    environment.selectionMask.blockMode = 2;
    layers.GetLayerById(2)->displayed = 0;
    EXPECT_EQ(BandLabels(), (std::vector<std::string>{"A", "E"}));
    layers.GetLayerById(2)->displayed = 1;

    environment.selectionMask.layerSelectable[1] = 0;
    EXPECT_EQ(BandLabels(), std::vector<std::string>{"C"});
    environment.selectionMask.layerSelectable[1] = 1;

    const int kind = a->kind;
    struct Case {
        int mode;
        bool withDefault;
        std::vector<std::string> labels;
    };
    const Case kCases[] = {
        {0, false, {}},
        {1, false, {"A", "C", "E"}},
        // Blocks never match a default object.
        {1, true, {}},
        {2, true, {"A", "C", "E"}},
    };
    for (const Case& c : kCases) {
        environment.selectionMask.modes[kind] = c.mode;
        if (c.withDefault)
            environment.SetDefaultObject(new Block("default", GenRect(0, 0, 1, 1)));
        else
            environment.DeleteDefaultObject(kind);
        EXPECT_EQ(BandLabels(), c.labels) << "mode " << c.mode << (c.withDefault ? " with a default" : "");
    }
    environment.DeleteDefaultObject(kind);
}

TEST_F(SelToolBandTest, TheBandStartsFromNothingSelectedAndAnnouncesIt)
{
    Click(250, 250);
    listener.all.clear();
    environment.selectionMask.blockMode = 0;
    Drag(550, 550, 800, 800);
    EXPECT_EQ(listener.all, std::vector<bool>{false});
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{b});
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(SelToolBandTest, TheRightButtonCancelsTheBand)
{
    Press(100, 100);
    MoveTo(400, 400);
    ASSERT_EQ(tool.GetState(), SelectTool::kRubberBand);
    view.OnRButtonDown(DevX(400), DevY(400));
    view.OnRButtonUp(DevX(400), DevY(400));
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(400), DevY(400));
    CheckInvariants();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(tool.dragRect, nullptr);
}

}  // namespace
}  // namespace seltest
