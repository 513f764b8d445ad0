/*
 * Plays mouse and key sequences through the view and checks what the select tool leaves in the
 * design, the selection and the undo manager. Gestures are given in workspace units and turned
 * into device units on the way. A completed move puts copies in the place of the originals, so
 * tests look blocks up by label with Find and compare pointers where identity matters. Undoing the
 * step brings the original objects back. The band and paste fixtures build on the same gestures,
 * and the last tests call the tool directly for repainting, snapping and the attached text dialog.
 */
#include "cmn/tools/tests/SelToolFixture.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace seltest {
namespace {

// Both boxes lie on the 100-unit grid. B ends at 700, so a move of 300 takes it to the workspace's
// edge at 1000.
const GenRect kBoxA(200, 200, 300, 300);
const GenRect kBoxB(600, 600, 700, 700);

GenRect Shifted(const GenRect& box, int dx, int dy)
{
    return GenRect(box.x1 + dx, box.y1 + dy, box.x2 + dx, box.y2 + dy);
}

// The pointers a and b keep naming the original blocks. After a completed move these are no longer
// in the design, although the undo step still holds them.
class SelToolDragTest : public SelToolTest {
protected:
    void SetUp() override
    {
        SelToolTest::SetUp();
        a = Place("A", kBoxA);
        b = Place("B", kBoxB);
    }
    // The band has to start on an empty spot; a press on a block is not a band.
    void SelectBand(int x1, int y1, int x2, int y2) { Drag(x1, y1, x2, y2); }

    Block* a = nullptr;
    Block* b = nullptr;
};

TEST_F(SelToolDragTest, ThreeDeviceUnitsAreAClickFourStartADrag)
{
    // Selects A first, so that the presses below land on a selected block and can start moving the
    // selection.
    Click(250, 250);
    ASSERT_EQ(Selected(), std::vector<DrawObj*>{a});

    struct Case {
        int dx;
        int dy;
        int state;
        // The status line of the drag carried on to five times the move, on the 100-unit grid
        // (none where that would leave the workspace): the offset in mils.
        const char* offsetStatus;
    };
    // Ten workspace units make one device unit here. The move by (30, 30) stays a click although
    // its diagonal is over four device units, so each axis is judged alone. The third case goes on
    // from 250 to 450, which snaps from 300 to 500, and these 200 units read as 0.1mil. In the
    // last, y would go from 300 to 100 and carry A's box to 0, the workspace's edge.
    const Case kCases[] = {{30, 30, SelectTool::kPressing, nullptr},
                           {-30, 0, SelectTool::kPressing, nullptr},
                           {40, 0, SelectTool::kMovingSelection, "dx 0.1mil  dy 0.0mil"},
                           {0, -40, SelectTool::kMovingSelection, nullptr}};
    for (const Case& c : kCases) {
        Press(250, 250);
        MoveTo(250 + c.dx, 250 + c.dy);
        EXPECT_EQ(tool.GetState(), c.state) << c.dx << "," << c.dy;
        if (c.offsetStatus) {
            MoveTo(250 + 5 * c.dx, 250 + 5 * c.dy);
            EXPECT_STREQ(tool.GetStatusText().GetString(), c.offsetStatus) << c.dx << "," << c.dy;
        }
        // Back where the press was: a drag ends with no displacement.
        MoveTo(250, 250);
        Release(250, 250);
        CheckInvariants();
        EXPECT_EQ(Find("A")->box, kBoxA);
    }
}

TEST_F(SelToolDragTest, AViewClosedDuringADragLeavesTheToolNoPort)
{
    Click(250, 250);
    Press(250, 250);
    MoveTo(450, 450);
    ASSERT_EQ(tool.GetState(), SelectTool::kMovingSelection);
    // The port is checked while the drag runs, so that the null found after the view closes is
    // known to be a change.
    ASSERT_NE(tool.GetPort(), nullptr);
    ASSERT_EQ(tool.GetPort(), view.GetPort()) << "the tool draws through the port of the view it works in";

    // The view's window goes while the button is still held, and its port with it: the
    // port reports the drawing scope the drag left open.
    EXPECT_ASSERTS(2, view.OnDestroy());
    EXPECT_EQ(tool.GetPort(), nullptr);
    // Ending the drag draws nothing more: the missing cursor and port are reported. A port
    // the tool kept would be used after it was freed here (the address sanitizer's build
    // fails on it).
    EXPECT_ASSERTS(2, tool.AbortAction());
    EXPECT_EQ(tool.GetState(), 0);
    EXPECT_EQ(Find("A")->box, kBoxA) << "an aborted drag moves nothing";
    // No active view is left to let the pointer go; the window system frees it.
    view.ReleaseCursorClip();
}

TEST_F(SelToolDragTest, ShiftHeldKeepsThePressFromBecomingADrag)
{
    Click(250, 250);
    // Shift goes down before the button. With it held, even a move of twenty device units on each
    // axis stays a press.
    keys.Press(platform::kVkShift);
    Press(250, 250);
    MoveTo(450, 450);
    EXPECT_EQ(tool.GetState(), SelectTool::kPressing);
    Release(450, 450);
    keys.Release(platform::kVkShift);
    EXPECT_EQ(Find("A")->box, kBoxA);
    // A press that never became a drag must not leave an empty undo step behind.
    EXPECT_FALSE(nets.Undo().CanUndo());
}

TEST_F(SelToolDragTest, AMoveReplacesEachObjectByItsMovedCopyInOneUndoStep)
{
    SelectBand(100, 100, 800, 800);
    ASSERT_EQ(Selected().size(), 2u);
    // The band has made announcements of its own; they are dropped so that only those of the move
    // are compared.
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

    // The selection still holds the moved copies, which the undo is about to take out of the
    // design, so it is emptied first.
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    // Undo gives back the same objects and not equal copies, which is why the pointers are
    // compared.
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
    // The announcement carries the original block, while the design is searched by label for the
    // one now in its place.
    EXPECT_EQ(listener.changed, std::vector<DrawObj*>{a});
    EXPECT_EQ(Find("A")->box, Shifted(kBoxA, 200, 0));
    // A lone object is removed with the flag at 0, although with two objects the last removal gets
    // 1.
    EXPECT_EQ(nets.lastFlags, std::vector<int>{0});
}

TEST_F(SelToolDragTest, CtrlDragAddsNetlessCopiesAndOneUndoRemovesThem)
{
    a->netId = 0;
    Click(250, 250);
    Press(250, 250);
    // Ctrl goes down after the press. Its state as the drag starts decides for copying, and
    // letting it go before the button does not turn the drag back into a move.
    keys.Press(platform::kVkControl);
    MoveTo(450, 250);
    EXPECT_EQ(tool.GetState(), SelectTool::kCopyDragging);
    keys.Release(platform::kVkControl);
    Release(450, 250);
    CheckInvariants();

    // These are A, B and the new copy.
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(a->box, kBoxA) << "the original stays";
    ASSERT_EQ(Selected().size(), 1u);
    auto* copy = static_cast<Block*>(Selected()[0]);
    EXPECT_NE(copy, a);
    // The original is not netless and Clone would have carried that over, so the mark proves that
    // the copy came from CloneWithoutNet.
    EXPECT_TRUE(copy->netless);
    EXPECT_EQ(copy->box, Shifted(kBoxA, 200, 0));
    EXPECT_FALSE(a->IsSelected());

    // The selected object is the copy that the undo removes, so it is deselected first.
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Find("A"), a);
}

TEST_F(SelToolDragTest, CancellingACtrlDragLeavesNoUndoStep)
{
    Click(250, 250);
    Press(250, 250);
    keys.Press(platform::kVkControl);
    MoveTo(450, 250);
    keys.Release(platform::kVkControl);
    // The right button goes down while the left is still held, and this is what cancels the drag.
    view.OnRButtonDown(DevX(450), DevY(250));
    view.OnRButtonUp(DevX(450), DevY(250));
    // The left button comes up only after the cancel. This late release must neither drop the copy
    // nor start anything new.
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(450), DevY(250));
    CheckInvariants();
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a});
    // The cancel has to close the recording as well as leave nothing to undo; an open step would
    // take in the next change.
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_FALSE(nets.IsRecordingUndo());
}

TEST_F(SelToolDragTest, AFixedObjectIsHeldBackAndSelectedAgain)
{
    a->SetFixed(1);
    SelectBand(100, 100, 800, 800);
    ASSERT_EQ(Selected().size(), 2u);
    // The press is on B, the block that is free to move. The points snap to 700 and 900, a shift
    // of 200.
    Drag(650, 650, 850, 650);
    CheckInvariants();
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(Find("B")->box, Shifted(kBoxB, 200, 0));
    const std::vector<DrawObj*> selected = Selected();
    EXPECT_EQ(selected.size(), 2u);
    // The fixed block has to be in the selection, but the test does not ask at which place.
    EXPECT_NE(std::find(selected.begin(), selected.end(), a), selected.end());
    EXPECT_TRUE(a->IsSelected());
}

TEST_F(SelToolDragTest, AReleaseThatLeavesTheWorkspaceIsRefusedAndChangesNothing)
{
    Click(650, 650);
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // The press snaps to (700, 700), the release to (1000, 1000): the copy would reach
    // the workspace's edge. The step there is ignored; the release is refused.
    Press(650, 650);
    // This move starts the drag, and the next one is the step that goes too far. The snapped
    // target of 1000 lies 300 from the press at 700, which would put the copy at 900-1000. Its box
    // is still B's after both, so neither has shifted it.
    MoveTo(820, 820);
    MoveTo(990, 990);
    ASSERT_EQ(tool.movingList.GetCount(), 1);
    EXPECT_EQ(tool.movingList.GetFirst()->box, kBoxB) << "the step that leaves the workspace is ignored";
    Release(990, 990);
    CheckInvariants();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5142"), std::string::npos);
    const std::string& said = boxes.Boxes()[0].request.text;
    // Compares only what follows the first line break of the message. Without a break, npos + 1
    // wraps to 0 and the whole text is compared.
    EXPECT_EQ(said.substr(said.find('\n') + 1), "It would take B out of the workspace.") << said;
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(b->box, kBoxB);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{b});
}

TEST_F(SelToolDragTest, AMoveTheDesignRefusesIsTakenBackWhole)
{
    SelectBand(100, 100, 800, 800);
    // Copies keep their label, so the moved copy of B is turned away by Nets::AddObject. The
    // original B has the same label and must therefore come back by a way that skips this check,
    // as ReinsertObject does.
    nets.refused = {"B"};
    Drag(250, 250, 450, 250);
    CheckInvariants();
    EXPECT_EQ(Find("A"), a) << "the originals come back";
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(a->box, kBoxA);
    EXPECT_EQ(b->box, kBoxB);
    EXPECT_EQ(ObjectCount(), 2);
    // A refused move leaves nothing selected, unlike a cancelled drag, which keeps its selection.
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
    // The points snap to y = 300 and y = 200, so the copies go up by 100.
    MoveTo(250, 150);
    keys.Release(platform::kVkControl);
    Release(250, 150);
    CheckInvariants();
    // These are A, B and the copy of A. Unlike a move, a copy drag can succeed in part, because
    // the originals stay where they are whatever becomes of the copies.
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(Selected().size(), 1u);
    EXPECT_EQ(static_cast<Block*>(Selected()[0])->label, "A");
    EXPECT_EQ(Selected()[0]->box, Shifted(kBoxA, 0, -100));
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
}

TEST_F(SelToolDragTest, AHandleDragReshapesWithoutTheMarkerOrAPointerJump)
{
    // The block keeps only a pointer to this point, so it has to live through the whole gesture.
    const GenPoint corner(300, 300);
    a->handle = &corner;
    Click(250, 250);
    // The press must be exactly on the corner, since HitHandle compares for equality. The click
    // before it selected the block.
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
    // This is the Escape key. During a drag it ends the drag and keeps both objects selected; the
    // second one, sent when the tool is idle, empties the selection.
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

// An object that makes no copy of itself: a drag cannot carry it.
class Uncopied : public Block {
public:
    using Block::Block;
    // Both ways of copying answer null, so neither a move nor a Ctrl drag gets a copy to carry.
    DrawObj* Clone() override { return nullptr; }
    DrawObj* CloneWithoutNet() override { return nullptr; }
};

// An id that is not in the table gives an empty string.
std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// The beep hook below captures nothing, so it counts in a global.
int g_beeps = 0;
// The prompt of a drag that leaves what it cannot carry where it is.
constexpr int kPromptLeftInPlace = 3037;

TEST_F(SelToolDragTest, AnObjectThatMakesNoCopyStaysWhereItIsAndTheRestMoves)
{
    // The room stands in for a host's room, which is neither copied nor moved by a drag. It
    // lies so near the workspace's edge that carried along it would stop the drag.
    const GenRect roomBox(850, 100, 950, 200);
    auto* room = new Uncopied("ROOM", roomBox);
    // Entered straight into the locator, so this placement is no undo step and the counts below
    // cover the drags alone.
    ASSERT_TRUE(nets.ReinsertObject(room));
    a->netId = 0;
    b->netId = 0;

    // A move: the room waits selected in place, the prompt says so, A and B go.
    SelectBand(100, 50, 980, 800);
    ASSERT_EQ(Selected().size(), 3u);
    Press(250, 250);
    // The points snap to 300 and 500. A shift of 200 would carry the room's right side to 1150,
    // beyond the workspace, so the drag gets through only if the room is left out.
    MoveTo(450, 250);
    ASSERT_EQ(tool.GetState(), SelectTool::kMovingSelection);
    EXPECT_EQ(std::string(tool.GetPrompt().GetString()), Text(kPromptLeftInPlace));
    EXPECT_TRUE(room->IsSelected());
    Release(450, 250);
    CheckInvariants();
    EXPECT_EQ(Find("ROOM"), room);
    EXPECT_EQ(room->box, roomBox);
    EXPECT_EQ(Find("A")->box, Shifted(kBoxA, 200, 0));
    EXPECT_EQ(Find("B")->box, Shifted(kBoxB, 200, 0));
    // The room is searched for in the selection because its place there is not fixed by the test.
    std::vector<DrawObj*> selected = Selected();
    EXPECT_EQ(selected.size(), 3u);
    EXPECT_NE(std::find(selected.begin(), selected.end(), room), selected.end()) << "the room stays selected";
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    // A copy leaves it out: copies of A and B only.
    Press(450, 250);
    keys.Press(platform::kVkControl);
    MoveTo(450, 450);
    ASSERT_EQ(tool.GetState(), SelectTool::kCopyDragging);
    keys.Release(platform::kVkControl);
    Release(450, 450);
    CheckInvariants();
    // These are the room, the moved A and B, and one copy of each of the two.
    EXPECT_EQ(ObjectCount(), 5);
    EXPECT_EQ(room->box, roomBox);

    // Alone it is not dragged at all: a beep, and the design is as it was.
    tool.Deselect(false, true, nullptr);
    Click(900, 150);
    ASSERT_EQ(Selected(), std::vector<DrawObj*>{room});
    g_beeps = 0;
    // The earlier hook is put back right after the gesture, before any check, so the counter does
    // not outlast this part of the test.
    const platform::BeepHook previousBeep = platform::SetBeepHook([] { ++g_beeps; });
    // The earlier parts have left undo steps, so the count is compared with its value before the
    // drag and not with 0.
    const int steps = nets.Undo().GetStepCount();
    Drag(900, 150, 700, 150);
    platform::SetBeepHook(previousBeep);
    CheckInvariants();
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(room->box, roomBox);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{room});
    EXPECT_EQ(nets.Undo().GetStepCount(), steps);
}

// The band's search by block mode, the displayed layers and the selection mask.
class SelToolBandTest : public SelToolDragTest {
protected:
    // Adds to A and B, which the base places, one block that only touches the band and one on
    // another layer.
    void SetUp() override
    {
        SelToolDragTest::SetUp();
        // Touches the band's right edge at x = 400.
        edge = Place("E", GenRect(400, 150, 500, 250));
        onLayer2 = Place("C", GenRect(150, 150, 250, 250), 2);
    }
    // Starts from an empty selection so that each call gives the result of its own band. The
    // labels are sorted because the order in which the search finds the blocks does not matter
    // here.
    std::vector<std::string> BandLabels()
    {
        tool.Deselect(false, true, nullptr);
        // The band encloses A and C, touches E at x = 400 and leaves B outside.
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
    // Mode 0 takes what lies wholly inside the band, mode 1 what lies wholly outside and mode 2
    // also what is merely touched. E touches the edge, so it is left out of the first two and
    // appears only in the third.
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
    // This mode takes all blocks that meet the band, so one missing from the result was kept out
    // by a layer or the mask.
    environment.selectionMask.blockMode = 2;
    layers.GetLayerById(2)->displayed = 0;
    EXPECT_EQ(BandLabels(), (std::vector<std::string>{"A", "E"}));
    // Shown again, so that the next check depends on the mask alone.
    layers.GetLayerById(2)->displayed = 1;

    // A and E are on layer 1, the default of Place, which leaves only C on layer 2.
    environment.selectionMask.layerSelectable[1] = 0;
    EXPECT_EQ(BandLabels(), std::vector<std::string>{"C"});
    environment.selectionMask.layerSelectable[1] = 1;

    // The mask keeps one mode for each kind of object, and A's kind is that of the other blocks
    // here as well.
    const int kind = a->kind;
    struct Case {
        int mode;
        bool withDefault;
        std::vector<std::string> labels;
    };
    // Mode 0 keeps the kind out. Mode 1 takes all of it while there is no default object and only
    // what matches once there is one. Mode 2 does not ask about the default.
    const Case kCases[] = {
        {0, false, {}},
        {1, false, {"A", "C", "E"}},
        // Blocks never match a default object.
        {1, true, {}},
        {2, true, {"A", "C", "E"}},
    };
    for (const Case& c : kCases) {
        environment.selectionMask.modes[kind] = c.mode;
        // The default object is set or removed for each case, so none depends on what the case
        // before it left.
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
    // This band encloses only B, so A, selected by the click, has to drop out.
    Drag(550, 550, 800, 800);
    // There is one announcement that all objects were deselected and none that all were selected.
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
    // The left button comes up after the cancel and must not complete the band.
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(400), DevY(400));
    CheckInvariants();
    EXPECT_TRUE(Selected().empty());
    // With the band gone and nothing selected, the tool keeps no outline object.
    EXPECT_EQ(tool.dragRect, nullptr);
}

}  // namespace
}  // namespace seltest

namespace seltest {
namespace {

// Pasted objects wait, selected but not in the design, inside the paste's open undo step.
class SelToolPasteTest : public SelToolTest {
protected:
    // Puts the tool by hand into the state in which a paste waits for its click: the undo step is
    // open, the object is selected but in no locator, and the anchor is the previous pick point.
    // The first click moves the object by the distance from that anchor.
    void Paste(const GenRect& box, const GenPoint& anchor)
    {
        ASSERT_TRUE(nets.BeginUndoStep());
        pasted = new Block("P", box);
        pasted->SetSelected(true);
        tool.selection.Add(pasted, nullptr);
        tool.pasteExtent = box;
        tool.prevPickPoint = anchor;
        tool.SetState(SelectTool::kPastePending);
    }

    Block* pasted = nullptr;
};

TEST_F(SelToolPasteTest, AClickDropsThePasteWhereTheDragEndsInOneUndoStep)
{
    // Anchored at (200, 200): the click at (400, 300) starts it there, (600, 300) drops it.
    Paste(GenRect(200, 200, 300, 300), GenPoint(200, 200));
    Press(400, 300);
    EXPECT_EQ(tool.GetState(), SelectTool::kPasteDragging);
    // The first click shifts the box at once, by (200, 100) from the anchor.
    EXPECT_EQ(pasted->box, GenRect(400, 300, 500, 400));
    MoveTo(600, 300);
    Release(600, 300);
    CheckInvariants();
    // The pasted object itself enters the design, with no copy taking its place as in a move.
    EXPECT_EQ(Find("P"), pasted);
    EXPECT_EQ(pasted->box, GenRect(600, 300, 700, 400));
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{pasted});
    EXPECT_FALSE(nets.IsRecordingUndo());
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
}

TEST_F(SelToolPasteTest, APasteThatWouldLeaveTheWorkspaceWaitsForAnotherClick)
{
    Paste(GenRect(200, 200, 300, 300), GenPoint(200, 200));
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // The x of 950 snaps to 1000, which is 800 from the anchor and would put the box at 1000-1100.
    // The paste is refused with a message and the object keeps its place.
    Press(950, 300);
    EXPECT_EQ(tool.GetState(), SelectTool::kPastePending);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(pasted->box, GenRect(200, 200, 300, 300));
    // Releasing the button after the refusal must not drop the paste. It goes on waiting until the
    // right button gives it up.
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(950), DevY(300));
    view.OnRButtonDown(DevX(500), DevY(500));
    view.OnRButtonUp(DevX(500), DevY(500));
    CheckInvariants();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(ObjectCount(), 0);
    // The count is shared by all blocks, so this holds only if it stood at 0 when the test began.
    EXPECT_EQ(Block::Deletions(), 1) << "the pasted object is deleted";
    EXPECT_FALSE(nets.IsRecordingUndo());
    EXPECT_FALSE(nets.Undo().CanUndo());
}

TEST_F(SelToolPasteTest, TheRightButtonWhileDroppingTakesThePasteBack)
{
    Paste(GenRect(200, 200, 300, 300), GenPoint(200, 200));
    Press(400, 300);
    MoveTo(500, 300);
    // The object follows the pointer by now, but it is still not in the design. The right button
    // gives up the whole paste and does not go back to waiting for a click.
    view.OnRButtonDown(DevX(500), DevY(300));
    view.OnRButtonUp(DevX(500), DevY(300));
    // The later release of the left button finds nothing to drop.
    keys.Release(platform::kVkLeftButton);
    view.OnLButtonUp(DevX(500), DevY(300));
    CheckInvariants();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Block::Deletions(), 1);
    EXPECT_FALSE(nets.IsRecordingUndo());
}

TEST_F(SelToolTest, TheRepaintTakesTheOutlineOffOnceAndPutsItBackOnce)
{
    Place("A", kBoxA);
    Click(250, 250);
    ASSERT_TRUE(tool.dragRect && tool.dragRect->IsShown());
    tool.BeginRedraw();
    EXPECT_FALSE(tool.dragRect->IsShown());
    // The second begin finds the outline already off. The calls are not counted as pairs: the
    // first end puts the outline back and the second changes nothing.
    tool.BeginRedraw();
    tool.EndRedraw();
    EXPECT_TRUE(tool.dragRect->IsShown());
    tool.EndRedraw();
    EXPECT_TRUE(tool.dragRect->IsShown());
    EXPECT_FALSE(tool.IsRedrawing());
}

TEST_F(SelToolTest, SnappingFollowsTheState)
{
    struct Case {
        int state;
        bool snaps;
    };
    // The tool snaps in the states that carry or place objects, and does not while it is idle,
    // pressing or drawing a band.
    const Case kCases[] = {{SelectTool::kIdle, false},          {SelectTool::kMovingSelection, true},
                           {SelectTool::kCopyDragging, true},   {SelectTool::kRubberBand, false},
                           {SelectTool::kPressing, false},      {SelectTool::kPastePending, true},
                           {SelectTool::kRepeatPasteDragging, true}, {SelectTool::kListedWaiting, true}};
    for (const Case& c : kCases) {
        tool.SetState(c.state);
        EXPECT_EQ(tool.SnapsToGrid(), c.snaps) << c.state;
    }
    tool.SetState(SelectTool::kIdle);
    ACursor::EnableViewCursor(true);
    EXPECT_TRUE(tool.SnapsToGrid()) << "idle snaps while the view shows its software cursor";
    ACursor::EnableViewCursor(false);
    // A state the tool does not know is reported by an assertion, yet the answer is still that it
    // snaps.
    tool.SetState(9);
    EXPECT_ASSERTS(1, EXPECT_TRUE(tool.SnapsToGrid()));
    // The tool is set back to idle so that the fixture does not take it down in an unknown state.
    tool.SetState(SelectTool::kIdle);
}

}  // namespace
}  // namespace seltest

namespace seltest {
namespace {

// Writes down the calls it gets, in order and with the labels of the texts. The casts require that
// the objects passed are Blocks.
class FakeTextDialog : public TextDialog {
public:
    void Close(bool) override {}
    void HandleViewClick(const GenPoint*) override {}
    bool CoversPoint(const GenPoint& point) override { return window.Contains(point); }
    void Refresh() override { log.push_back("refresh"); }
    void TakeText(DrawObj* text) override { log.push_back("take " + static_cast<Block*>(text)->label); }
    void ReleaseText(DrawObj* text) override { log.push_back("release " + static_cast<Block*>(text)->label); }

    // The area the dialog covers, in the same units as the presses: at y = 50 an x of 50 or 60 is
    // under it and 500 is not.
    GenRect window{0, 0, 100, 100};
    std::vector<std::string> log;
};

TEST_F(SelToolTest, TheAttachedTextDialogGetsTheSelectedTextsAndPressesUnderIt)
{
    Block* text = Place("T", GenRect(200, 200, 300, 300));
    // Makes T a text for the tool, while L keeps its ordinary kind and must not reach the dialog.
    text->kind = VaskoObj::kVaskoText;
    Place("L", GenRect(250, 250, 350, 350));
    environment.selectionMask.blockMode = 0;
    Drag(150, 150, 400, 400);
    ASSERT_EQ(Selected().size(), 2u);

    FakeTextDialog dialog;
    tool.SetAttachedDialog(&dialog);
    tool.RefreshDialog();
    tool.ReleaseDialogObjects();
    // Over the three calls the dialog is given the text before it is refreshed, and the text is
    // released last. L is selected as well but does not appear.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"take T", "refresh", "release T"}));

    tool.SetState(SelectTool::kTextDialogElsewhere);
    struct Case {
        int x;
        int state;
    };
    // Each press decides the state anew, so the table goes from outside to inside, stays inside
    // once and comes out again.
    const Case kCases[] = {{500, SelectTool::kTextDialogElsewhere},
                           {50, SelectTool::kTextDialogUnder},
                           {60, SelectTool::kTextDialogUnder},
                           {500, SelectTool::kTextDialogElsewhere}};
    for (const Case& c : kCases) {
        EXPECT_TRUE(tool.OnLButtonDown(GenPoint(c.x, 50), true));
        EXPECT_EQ(tool.GetState(), c.state) << c.x;
    }
    tool.SetState(SelectTool::kIdle);
    // The dialog is a local and the tool outlives it, so it is detached before the test ends.
    tool.SetAttachedDialog(nullptr);
}

}  // namespace
}  // namespace seltest
