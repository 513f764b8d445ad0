/*
 * Interrupts select tool operations with StopBeingCurrent and checks that an ended drag or paste
 * leaves nothing behind: no moved object, no copy and no undo step. Drags are reached through
 * mouse input, while the other states are set directly.
 */
#include "cmn/tools/tests/SelToolFixture.h"

// Another tool becoming current ends whatever the select tool was doing.
namespace seltest {
namespace {

const GenRect kBox(200, 200, 300, 300);

class SelToolAbortTest : public SelToolTest {};

TEST_F(SelToolAbortTest, ADragInProgressIsCancelledAndTheDesignKeptAsItWas)
{
    struct Case {
        const char* what;
        bool ctrl;
    };
    const Case cases[] = {{"moving", false}, {"copying", true}};
    for (const Case& c : cases) {
        Block* a = Place("A", kBox);
        Click(250, 250);
        ASSERT_EQ(Selected(), std::vector<DrawObj*>{a}) << c.what;
        if (c.ctrl)
            keys.Press(platform::kVkControl);
        Press(250, 250);
        MoveTo(500, 500);
        // The copy state has been entered by now, so control can go; where it was not pressed,
        // this changes nothing.
        keys.Release(platform::kVkControl);
        ASSERT_EQ(tool.GetState(), c.ctrl ? SelectTool::kCopyDragging : SelectTool::kMovingSelection) << c.what;

        tool.StopBeingCurrent();
        EXPECT_EQ(tool.GetState(), SelectTool::kIdle) << c.what;
        EXPECT_EQ(Find("A"), a) << c.what;
        EXPECT_EQ(a->box, kBox) << c.what;
        EXPECT_EQ(ObjectCount(), 1) << c.what;
        EXPECT_EQ(nets.Undo().GetStepCount(), 0) << c.what;
        // The button comes up after the abort, as it would with a real mouse, and must not finish
        // the drag.
        Release(500, 500);
        CheckInvariants();
        // The selection must let go of the block before it is deleted. Remove only takes it out of
        // the locator, so the test deletes it and the next case starts empty.
        tool.Deselect(false, true, nullptr);
        ASSERT_TRUE(layers.GetLayerById(1)->locator->Remove(a));
        delete a;
    }
}

TEST_F(SelToolAbortTest, APendingPasteIsDroppedWithItsUndoStep)
{
    ASSERT_TRUE(nets.BeginUndoStep());
    auto* pasted = new Block("P", kBox);
    pasted->SetSelected(true);
    tool.selection.Add(pasted, nullptr);
    tool.SetState(SelectTool::kPastePending);
    // The pasted block is in the selection but on no layer, so the abort itself has to delete it,
    // exactly once.
    const int deletions = Block::Deletions();

    tool.StopBeingCurrent();
    EXPECT_EQ(tool.GetState(), SelectTool::kIdle);
    EXPECT_TRUE(tool.selection.IsEmpty());
    EXPECT_EQ(Block::Deletions(), deletions + 1);
    EXPECT_FALSE(nets.IsRecordingUndo());
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(SelToolAbortTest, StatesWithNothingToEndAreLeftAlone)
{
    for (const int state : {SelectTool::kIdle, SelectTool::kPressing, SelectTool::kMovingRefPoint}) {
        tool.SetState(state);
        tool.StopBeingCurrent();
        EXPECT_EQ(tool.GetState(), state);
    }
    tool.SetState(SelectTool::kRefPointPending);
    tool.StopBeingCurrent();
    EXPECT_EQ(tool.GetState(), SelectTool::kIdle);
    // A state no operation enters is reported and the selection dropped.
    Place("A", kBox);
    Click(250, 250);
    tool.SetState(2);
    EXPECT_ASSERTS(1, tool.StopBeingCurrent());
    EXPECT_TRUE(tool.selection.IsEmpty());
    // Puts the tool back into a known state before the fixture is taken down.
    tool.SetState(SelectTool::kIdle);
}

}  // namespace
}  // namespace seltest
