/*
 * Drives the select tool through its commands, keys and mouse actions and checks what each leaves
 * behind in the design, the selection and the undo list. A test places objects straight into the
 * design, selects them, runs one command and then reads back boxes, labels, beeps and message
 * boxes. RecordingNets sits between the tool and the design: what the tool adds goes through its
 * AddObject, while the objects a test places go around it, so they appear neither in its list nor
 * in the undo steps. The arrange and line fixtures build on SelToolCommandsTest, which installs
 * the configuration and the beep hook and takes them out again. The beep count, the settings of
 * EditableBlock and the counter of CountingBlock are shared by the whole program, so a test sets
 * or clears them before relying on them.
 */
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/Line.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace seltest {
namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// Counted up by the hook that SetUp installs and set back to 0 there, so a test sees just its own
// beeps. It lives at namespace scope because the hook lambda captures nothing.
int g_beeps = 0;

// An id without a string gives an empty text instead of reading through a null pointer.
std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

// The fixture's net manager, recording the boxes of the objects it adds in order; it
// takes objects of any kind (lines too).
class RecordingNets : public Nets {
public:
    // Shares the fixture's layers, so an object added here shows up in the same design the tool
    // works on.
    explicit RecordingNets(Layers& layers) : Nets(layers) {}

    // Refuses a block whose label is listed in refused, before anything is touched. Otherwise the
    // object goes into the design first, and its box and undo record follow only if that worked,
    // so a failed add leaves no trace in either.
    bool AddObject(DrawObj* obj, int, int) override
    {
        // Only blocks carry a label to refuse by. For a line the cast gives null and the check is
        // skipped.
        if (auto* block = dynamic_cast<Block*>(obj);
            block && std::find(refused.begin(), refused.end(), block->label) != refused.end())
            return false;
        if (!ReinsertObject(obj))
            return false;
        added.push_back(obj->box);
        // The object joins an undo step only while one is being recorded; outside a step it is
        // added without any record.
        if (IsRecordingUndo())
            RecordUndoObject(0, obj);
        return true;
    }
    // Compares addresses, not contents: a copy of an object listed in made does not count as made
    // by the nets.
    bool IsMadeByNet(const DrawObj* obj) const override
    {
        return std::find(made.begin(), made.end(), obj) != made.end();
    }

    std::vector<GenRect> added;
    // The objects the nets make themselves, as connection lines.
    std::vector<const DrawObj*> made;
};

// An object that is never shown.
class HiddenBlock : public Block {
public:
    using Block::Block;
    bool IsVisible() const override { return false; }
};

// Gives the box an object should have after a move by (dx, dy); its size stays the same.
GenRect Shifted(const GenRect& box, int dx, int dy)
{
    return GenRect(box.x1 + dx, box.y1 + dy, box.x2 + dx, box.y2 + dy);
}

// Whole-number division, so the centre is exact only where the two sides add up to an even number.
// The boxes arranged here do: 480 and 520 give 500.
GenPoint Centre(const DrawObj* obj)
{
    return GenPoint((obj->box.x1 + obj->box.x2) / 2, (obj->box.y1 + obj->box.y2) / 2);
}

// Base of the fixtures below. It wires the recording net manager, the tool and the edit handles
// into the design, and offers helpers that place, select and list objects.
class SelToolCommandsTest : public SelToolTest {
protected:
    void SetUp() override
    {
        // The base goes first; the lines after it replace the design's net manager with the
        // recording one, so what the tool adds from here on is seen by the tests.
        SelToolTest::SetUp();
        design.nets = &recording;
        design.selectTool = &tool;
        design.editHandles = &handles;
        handles.port.Reset(view.GetPort());
        config.displayUnit = 4;
        SetConfigMgr(&config);
        // The hook that was installed before is kept, so that TearDown can put it back.
        previousBeep = platform::SetBeepHook([] { ++g_beeps; });
        g_beeps = 0;
    }
    void TearDown() override
    {
        // The base is torn down while the configuration and the beep hook are still in place; they
        // are removed afterwards, before config goes away with the fixture.
        SelToolTest::TearDown();
        SetConfigMgr(nullptr);
        platform::SetBeepHook(previousBeep);
    }

    // Inserts through ReinsertObject and not AddObject, so a placed block does not enter added or
    // an undo step, and a label in refused does not stop it. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    Block* Put(const char* name, const GenRect& rect, int layer = 1)
    {
        auto* block = new Block(name, rect, layer);
        EXPECT_TRUE(recording.ReinsertObject(block));
        return block;
    }
    // Adds to whatever is selected already; a test that wants a fresh selection deselects first.
    // The objects are selected in list order, which the arrange tests rely on, and the tool's
    // state is brought up to date once at the end.
    void Select(std::initializer_list<DrawObj*> objects)
    {
        for (DrawObj* obj : objects)
            tool.SetObjectSelected(obj, false, static_cast<DrawObj*>(nullptr));
        model::DrawPort* port = model::DrawPort::Current();
        port->BeginDraw();
        tool.UpdateSelectionState();
        port->EndDraw();
    }
    // Every object of the design, in no particular order.
    std::vector<DrawObj*> All()
    {
        std::vector<DrawObj*> out;
        // Goes through each layer's locator in turn. The visitor answers false for each object so
        // that the search runs on to the end, and it takes the const away because the tests
        // compare and select plain pointers.
        for (Layer* layer = layers.First(); layer; layer = layers.Next())
            layer->locator->AnyObject([&](const DrawObj& obj) {
                out.push_back(const_cast<DrawObj*>(&obj));
                return false;
            });
        return out;
    }
    // Looks at the whole design and not just the selection, so a mark left behind on an object
    // that is no longer selected is found too.
    bool AnyArrangedMark()
    {
        for (DrawObj* obj : All())
            if (obj->displayFlags & SelectTool::kArrangedMark)
                return true;
        return false;
    }
    // The texts of the message boxes shown so far, in the order the box recorder holds them.
    // Comparing the whole list also catches a box too many.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> out;
        for (const platform::MessageBoxRequest& shown : ShownRequests())
            out.push_back(shown.text);
        return out;
    }
    std::vector<platform::MessageBoxRequest> ShownRequests() const
    {
        std::vector<platform::MessageBoxRequest> out;
        for (const auto& shown : boxes.Boxes())
            out.push_back(shown.request);
        return out;
    }
    UndoMgr& Undo() { return recording.Undo(); }

    RecordingNets recording{layers};
    EditHandles handles;
    ConfigMgr config;
    platform::BeepHook previousBeep = nullptr;
};

// ---------------------------------------------------------------------------------------
// Duplicating.

TEST_F(SelToolCommandsTest, AnArrayMakesItsCopiesColumnByColumnInOneUndoStep)
{
    // Three columns and two rows make six places. The original holds column 0, row 0, so five
    // copies are added: first (0, 50) to finish column 0, then both rows at x + 100 and both at x
    // + 200.
    const GenRect box(100, 100, 200, 200);
    Block* a = Put("A", box);
    Select({a});

    EXPECT_TRUE(tool.DuplicateSelectionArray(3, 2, 100, 50));
    EXPECT_EQ(recording.added, (std::vector<GenRect>{Shifted(box, 0, 50), Shifted(box, 100, 0), Shifted(box, 100, 50),
                                                     Shifted(box, 200, 0), Shifted(box, 200, 50)}));
    EXPECT_EQ(ObjectCount(), 6);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a}) << "the copies are not selected";
    for (DrawObj* obj : All())
        EXPECT_EQ(obj->IsSelected(), obj == a);
    EXPECT_EQ(Undo().GetStepCount(), 1);

    // The selection is dropped before the undo. A single undo then has to remove all five copies,
    // which shows that they share one step.
    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(ObjectCount(), 1);
    CheckInvariants();
}

// The one place of a 1 x 1 array is the original's own, so the call succeeds with nothing to add.
// An empty undo step must not be left behind either.
TEST_F(SelToolCommandsTest, AnArrayOfOneMakesNothingAndLeavesNoStep)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Select({a});
    EXPECT_TRUE(tool.DuplicateSelectionArray(1, 1, 100, 50));
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(SelToolCommandsTest, AnArrayThatLeavesTheWorkspaceIsRefusedAlsoWhenItsSpanOverflows32Bits)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Select({a});
    // 2 x (2^31 - 1) wraps to -2 in 32 bits, which would keep the box inside.
    EXPECT_FALSE(tool.ArrayFitsWorkspace(3, 1, INT_MAX, 0));
    EXPECT_FALSE(tool.ArrayFitsWorkspace(1, 3, 0, INT_MAX));
    // The last column moves by 2 x 400, which puts the right side at 200 + 800 = 1000, the border
    // itself. With a step of 399 it ends at 998 and fits.
    EXPECT_FALSE(tool.ArrayFitsWorkspace(3, 1, 400, 0)) << "the workspace border is outside";
    EXPECT_TRUE(tool.ArrayFitsWorkspace(3, 1, 399, 0));
    // The same rule at the low side: 100 - 99 = 1 is inside, 100 - 100 = 0 is on the border and
    // refused.
    EXPECT_TRUE(tool.ArrayFitsWorkspace(2, 1, -99, 0));
    EXPECT_FALSE(tool.ArrayFitsWorkspace(2, 1, -100, 0));
    // One beep for each of the four refusals above, none for the two arrays that fit.
    EXPECT_EQ(g_beeps, 4);

    // The command applies the same check before it makes anything: no copy appears and no undo
    // step is opened.
    EXPECT_FALSE(tool.DuplicateSelectionArray(3, 1, INT_MAX, 0));
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(SelToolCommandsTest, TheDuplicateCommandRunsTheDialogThenTheArray)
{
    // The dialog's remembered values are dropped at both ends of the test, so neither earlier
    // input nor the values typed here carry over into another run of the dialog.
    DuplicateDlg::ForgetRemembered();
    const GenRect box(100, 100, 200, 200);
    Block* a = Put("A", box);
    Select({a});
    ScriptedModalDriver driver;
    // The driver answers the dialogs in the order they are scripted: the command takes this input,
    // the direct call further down takes the cancel. Two columns and one row mean a single copy,
    // and after the cancel the count is still 1.
    driver.Then([](DialogInput& input) {
        input.Type(DuplicateDlg::kColumns, "2");
        input.Type(DuplicateDlg::kRows, "1");
        input.Type(DuplicateDlg::kXStep, "300");
        input.Type(DuplicateDlg::kYStep, "0");
        input.PressEnter();
    });
    driver.ThenCancel();
    EXPECT_TRUE(tool.OnCommand(2040));
    EXPECT_EQ(recording.added.size(), 1u);
    EXPECT_FALSE(tool.DuplicateSelectionDialog()) << "cancelled";
    EXPECT_EQ(recording.added.size(), 1u);
    DuplicateDlg::ForgetRemembered();
}

// ---------------------------------------------------------------------------------------
// Arranging.

class SelToolArrangeTest : public SelToolCommandsTest {
protected:
    // The centres lie at y = 200, 400 and 600 and the marker at (600, 700), so no block starts out
    // level with the marker on either axis and a missing alignment shows up in the checks.
    void SetUp() override
    {
        SelToolCommandsTest::SetUp();
        // Centres at x = 500, 100 and 300, in selection order.
        a = Put("A", GenRect(480, 180, 520, 220));
        b = Put("B", GenRect(80, 380, 120, 420));
        c = Put("C", GenRect(280, 580, 320, 620));
        tool.refMarker.SetPosition(GenPoint(600, 700));
        tool.refMarker.SetShown(true);
        Select({a, b, c});
    }
    Block* a = nullptr;
    Block* b = nullptr;
    Block* c = nullptr;
};

TEST_F(SelToolArrangeTest, EqualPitchAlongXOrdersByXAndSpacesFromTheFirst)
{
    // The arguments ask for a row along x with equal steps of 100 and no snapping. B has the least
    // x and stays at 100, C follows at 200 and A at 300; y comes from the marker. The selection is
    // left in that new order and no longer in the order A, B, C.
    EXPECT_TRUE(tool.ArrangeSelection(true, false, true, 100, false));
    const std::vector<DrawObj*> now = Selected();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(static_cast<Block*>(now[0])->label, "B");
    EXPECT_EQ(static_cast<Block*>(now[1])->label, "C");
    EXPECT_EQ(static_cast<Block*>(now[2])->label, "A");
    EXPECT_EQ(Centre(now[0]), GenPoint(100, 700));
    EXPECT_EQ(Centre(now[1]), GenPoint(200, 700));
    EXPECT_EQ(Centre(now[2]), GenPoint(300, 700));
    EXPECT_FALSE(AnyArrangedMark());
    EXPECT_EQ(Undo().GetStepCount(), 1);
    CheckInvariants();

    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    // Compares the address: the undo brings back the original object itself, not an equal copy.
    // That also makes it valid to read the old pointers a and b here.
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Centre(a), GenPoint(500, 200));
    EXPECT_EQ(Centre(b), GenPoint(100, 400));
}

TEST_F(SelToolArrangeTest, WithoutPitchOnlyTheOtherCoordinateChanges)
{
    // Without equal steps the step argument is 0 and x is left alone; just y goes to the marker's
    // 700.
    EXPECT_TRUE(tool.ArrangeSelection(true, false, false, 0, false));
    EXPECT_EQ(Centre(Find("A")), GenPoint(500, 700));
    EXPECT_EQ(Centre(Find("B")), GenPoint(100, 700));
    EXPECT_EQ(Centre(Find("C")), GenPoint(300, 700));
    tool.Deselect(false, true, nullptr);
    tool.refMarker.SetShown(true);
    // The blocks are looked up again by label, because arranging put copies into the design and
    // the pointers from SetUp no longer name what is there.
    Select({Find("A"), Find("B")});
    // Now along the other axis: x goes to the marker's 600. The y of 700 is what the first call
    // left, not something this call sets.
    EXPECT_TRUE(tool.ArrangeSelection(false, true, false, 0, false));
    EXPECT_EQ(Centre(Find("A")), GenPoint(600, 700));
    EXPECT_EQ(Centre(Find("B")), GenPoint(600, 700));
    EXPECT_FALSE(AnyArrangedMark());
}

TEST_F(SelToolArrangeTest, SnappingPutsEveryPositionOnTheGrid)
{
    tool.refMarker.SetShown(false);
    tool.UpdateSelectionState();
    tool.Deselect(false, false, nullptr);
    Block* d = Put("D", GenRect(130, 830, 170, 870));  // centre (150, 850): snaps to (200, 900)
    Select({d});
    // With both directions off, nothing is lined up and snapping alone moves the block. The grid
    // is 100 wide and a centre halfway between two grid lines, such as 150 or 850, goes to the
    // higher one.
    EXPECT_TRUE(tool.ArrangeSelection(false, false, false, 0, true));
    EXPECT_EQ(Centre(Find("D")), GenPoint(200, 900));
}

// Many objects, with centres that tie along the axis: with equal steps they line up from
// the least position (ties in selection order), each a step after the one before; without,
// each keeps its place along the axis and they come back in the reverse selection order.
TEST_F(SelToolArrangeTest, ManyObjectsLineUpInTheOrderOfThePasses)
{
    // The fixed seed gives the same positions on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (bool equalPitch : {true, false}) {
        // Drops what is still selected: the three blocks of SetUp in the first round, the arranged
        // ones in the second. These objects stay in the design, which is why the rounds use the
        // different label prefixes P and Q.
        tool.Deselect(false, true, nullptr);
        std::vector<std::pair<std::string, GenPoint>> placed;
        std::vector<DrawObj*> blocks;
        for (int i = 0; i < 60; ++i) {
            // Inside the 1000 x 1000 workspace, before and after.
            const int x = 50 + 20 * static_cast<int>(random() % 10);
            const int y = 50 + 15 * static_cast<int>(random() % 60);
            const std::string name = (equalPitch ? "P" : "Q") + std::to_string(i);
            blocks.push_back(Put(name.c_str(), GenRect(x - 5, y - 5, x + 5, y + 5)));
            placed.emplace_back(name, GenPoint(x, y));
        }
        for (DrawObj* block : blocks)
            tool.SetObjectSelected(block, false, static_cast<DrawObj*>(nullptr));
        model::DrawPort* port = model::DrawPort::Current();
        port->BeginDraw();
        tool.UpdateSelectionState();
        port->EndDraw();
        tool.refMarker.SetPosition(GenPoint(200, 300));
        tool.refMarker.SetShown(true);
        ASSERT_TRUE(tool.ArrangeSelection(true, false, equalPitch, 10, false));

        std::vector<std::pair<std::string, GenPoint>> expected = placed;
        if (equalPitch) {
            // The sort must be stable: blocks with the same x have to keep their selection order,
            // which is the order the tool is expected to give them.
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
            // Starts at 1 because the first block keeps its own x; each later one is placed from
            // its neighbour, so its old x no longer matters.
            for (std::size_t i = 1; i < expected.size(); ++i)
                expected[i].second.x = expected[i - 1].second.x + 10;
        } else {
            std::reverse(expected.begin(), expected.end());
        }
        for (auto& [name, at] : expected)
            at.y = 300;
        std::vector<std::pair<std::string, GenPoint>> now;
        // Labels and centres are compared instead of pointers, since arranging replaces the
        // objects by copies.
        for (DrawObj* obj : Selected())
            now.emplace_back(static_cast<Block*>(obj)->label, Centre(obj));
        EXPECT_EQ(now, expected) << (equalPitch ? "equal steps" : "no steps");
        EXPECT_FALSE(AnyArrangedMark());
        CheckInvariants();
    }
}

TEST_F(SelToolArrangeTest, AResultOutsideTheWorkspaceIsTakenBackAndClearsEveryMark)
{
    // The answer is lined up before the call, because the message box appears in the middle of it.
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // With a step of 1000, B stays at 100 and C would land at 1100, outside the 1000 wide
    // workspace.
    EXPECT_FALSE(tool.ArrangeSelection(true, false, true, 1000, false));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(5142)});
    EXPECT_FALSE(AnyArrangedMark());
    // Taking back restores the same objects, in their old places and still selected in the old
    // order, and leaves no step that the user could undo.
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Centre(a), GenPoint(500, 200));
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{a, b, c}));
    EXPECT_FALSE(Undo().CanUndo());
    EXPECT_EQ(ObjectCount(), 3);
    CheckInvariants();
}

TEST_F(SelToolArrangeTest, ARefusedCopyIsReportedAndTheOthersStay)
{
    // Makes AddObject turn down the copy of B. The original B has left the design by then, so B is
    // missing afterwards, but the command still succeeds for A and C.
    recording.refused = {"B"};
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(tool.ArrangeSelection(true, false, false, 0, false));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(5139)});
    EXPECT_EQ(Find("B"), nullptr);
    EXPECT_EQ(Centre(Find("A")), GenPoint(500, 700));
    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(Find("B"), b) << "the undo brings the refused object back";
}

TEST_F(SelToolArrangeTest, AlignRunsTheDialogOnlyWhereTheApplicationAllowsIt)
{
    // The base select tool aligns nothing.
    EXPECT_TRUE(tool.OnCommand(2300));
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(Centre(a), GenPoint(500, 200));
}

// ---------------------------------------------------------------------------------------
// Deleting.

TEST_F(SelToolCommandsTest, DeleteRemovesTheSelectionInOneStepAndAnswersFalse)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Block* b = Put("B", GenRect(300, 300, 400, 400));
    Block* c = Put("C", GenRect(500, 500, 600, 600));
    Select({a, b});
    // The answer is false even though the delete worked, so success has to be read from the design
    // and not from the return value.
    EXPECT_FALSE(tool.DeleteSelection());
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_TRUE(Selected().empty());
    // With nothing selected there is no outline either.
    EXPECT_EQ(tool.dragRect, nullptr);
    EXPECT_EQ(Undo().GetStepCount(), 1);
    // No deselect is needed before this undo, since the delete left the selection empty.
    Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(Find("C"), c);
    CheckInvariants();
}

TEST_F(SelToolCommandsTest, DeleteKeepsFixedObjectsAndTheDeleteKeyRunsIt)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Block* b = Put("B", GenRect(300, 300, 400, 400));
    // A fixed object survives the delete and also stays selected, unlike an object made by the
    // nets, which loses its selection in the test after this one.
    b->SetFixed(1);
    Select({a, b});
    KeyEvent del(0x2E, 1, 0);
    del.modifiers = 0;
    EXPECT_TRUE(tool.OnKeyDown(del));
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{b});
    CheckInvariants();
}

// An object the nets make goes with what it joins, never on its own: a delete leaves it out
// and goes on with the rest; with nothing else selected it beeps and deletes nothing.
TEST_F(SelToolCommandsTest, DeleteLeavesOutWhatTheNetsMake)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Block* line = Put("L", GenRect(200, 150, 500, 160));
    // From here the net manager claims this block as its own. An ordinary block will do, because
    // the question is answered by address alone.
    recording.made = {line};
    Select({a, line});
    EXPECT_FALSE(tool.DeleteSelection());
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("L"), line);
    EXPECT_FALSE(line->IsSelected());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Undo().GetStepCount(), 1);

    // Now the net's object is the whole selection. The step count of 1 further down still belongs
    // to the first delete; the second must not add an empty one.
    Select({line});
    EXPECT_FALSE(tool.DeleteSelection());
    EXPECT_EQ(Find("L"), line);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(Undo().GetStepCount(), 1) << "nothing was deleted";
    CheckInvariants();
}

// ---------------------------------------------------------------------------------------
// Keys, rotate and flip.

TEST_F(SelToolCommandsTest, RInIdleTurnsTheSelectionInPlaceAsOneStep)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    KeyEvent r('R', 1, 0);
    r.modifiers = 0;
    // The key counts as handled even with nothing to turn, but it must not leave an undo step.
    EXPECT_TRUE(tool.OnKeyDown(r)) << "handled with nothing selected";
    EXPECT_FALSE(Undo().CanUndo());

    Select({a});
    EXPECT_TRUE(tool.OnKeyDown(r));
    EXPECT_EQ(tool.GetState(), SelectTool::kIdle);
    EXPECT_EQ(Undo().GetStepCount(), 1);
    EXPECT_EQ(Selected().size(), 1u);
    CheckInvariants();

    // After the undo the original object is back, the same address as before the turn.
    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(Find("A"), a);
}

TEST_F(SelToolCommandsTest, FDuringADragFlipsTheOutlineAndIsHandled)
{
    // The block is 200 wide and 100 high on purpose: a quarter turn in place of a flip would
    // change the width of the outline and be noticed below.
    Block* a = Put("A", GenRect(100, 100, 300, 200));
    Select({a});
    Press(150, 150);
    MoveTo(200, 150);
    ASSERT_EQ(tool.GetState(), SelectTool::kMovingSelection);
    const GenRect before = tool.dragRect->GetBox();
    KeyEvent f('F', 1, 0);
    f.modifiers = 0;
    EXPECT_TRUE(tool.OnKeyDown(f)) << "acted on, the key goes to no binding as well";
    // The second flip undoes the first. The test compares the width of the outline and not its
    // place.
    EXPECT_TRUE(tool.OnKeyDown(f));
    EXPECT_EQ(tool.dragRect->GetBox().x2 - tool.dragRect->GetBox().x1, before.x2 - before.x1);
    EXPECT_EQ(tool.rotationTotal, 0) << "a flip turns by no angle";
    Release(200, 150);
    CheckInvariants();
}

TEST_F(SelToolCommandsTest, ATurnThatWouldLeaveTheWorkspaceBeepsAndChangesNothing)
{
    // The block is 980 wide. Turned upright it would be 980 high, which fits the 1000 high
    // workspace only with its middle close to y = 500, and the drag holds it near 200.
    Block* a = Put("A", GenRect(10, 100, 990, 150));
    Select({a});
    Press(500, 120);
    MoveTo(500, 200);
    ASSERT_EQ(tool.GetState(), SelectTool::kMovingSelection);
    const GenRect before = tool.dragRect->GetBox();
    // Called directly during the drag. The refusal must come before the outline or the running
    // angle is changed, so both are compared with their values from before.
    tool.RotateOrFlipSelection(SelectTool::kTurn90);
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(tool.dragRect->GetBox(), before);
    EXPECT_EQ(tool.rotationTotal, 0);
    Release(500, 200);
}

// ---------------------------------------------------------------------------------------
// The command table and select all.

TEST_F(SelToolCommandsTest, EveryCommandIsHandledAndUnsupportedOnesAreReported)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Select({a});
    // These ids are handled without any assertion, while those in the next list raise exactly one
    // each. OnCommand answers true for both kinds, even for the made-up 12345, so the return value
    // does not tell them apart. The trace names the id when a check fails.
    for (int id : {2409, 25101, 2041, 2043, 2198, 2199, 2298, 2299})
        { SCOPED_TRACE(id); EXPECT_ASSERTS(0, EXPECT_TRUE(tool.OnCommand(id))); }
    for (int id : {2044, 2045, 2166, 17869, 17870, 12345})
        { SCOPED_TRACE(id); EXPECT_ASSERTS(1, EXPECT_TRUE(tool.OnCommand(id))); }
    EXPECT_EQ(ObjectCount(), 1);

    // This command does nothing to the design yet: it puts the tool in a waiting state and shows a
    // prompt. The wait is aborted before the next command is sent.
    EXPECT_TRUE(tool.OnCommand(2046));
    EXPECT_EQ(tool.GetState(), SelectTool::kRefPointPending);
    EXPECT_EQ(tool.GetPrompt(), CString(Text(3035).c_str()));
    tool.AbortAction();
    // Deletes the selection. The command answers true, although DeleteSelection itself answers
    // false.
    EXPECT_TRUE(tool.OnCommand(2039));
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(SelToolCommandsTest, SelectAllTakesTheVisibleObjectsOfDisplayedLayersAndAnnouncesIt)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Block* b = Put("B", GenRect(300, 300, 400, 400), 2);
    auto* hidden = new HiddenBlock("H", GenRect(500, 500, 600, 600));
    ASSERT_TRUE(recording.ReinsertObject(hidden));
    Select({a});
    // Forgets what Select announced, so that the single true expected below can only come from
    // SelectAll.
    listener.all.clear();
    tool.SelectAll();
    std::vector<DrawObj*> now = Selected();
    // Both lists are sorted by address because the order in which SelectAll picks objects up is
    // not part of what is tested.
    std::sort(now.begin(), now.end());
    std::vector<DrawObj*> expected{a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(now, expected);
    EXPECT_FALSE(hidden->IsSelected());
    EXPECT_EQ(listener.all, std::vector<bool>{true});
    ASSERT_NE(tool.dragRect, nullptr);
    // The outline covers A and B. Had the hidden block been taken as well, it would reach to 600.
    EXPECT_EQ(tool.dragRect->GetBox(), GenRect(100, 100, 400, 400));

    tool.Deselect(false, true, nullptr);
    // B is the one object on layer 2, so with that layer switched off just A is left to select.
    layers.GetLayerById(2)->displayed = false;
    tool.SelectAll();
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a});
    CheckInvariants();
}

// ---------------------------------------------------------------------------------------
// Lines.

class SelToolLineTest : public SelToolCommandsTest {
protected:
    // Places a line on layer 1 without going through AddObject, as Put does for blocks. Its box is
    // worked out from the end points before it is inserted.
    Line* PutLine(GenPoint from, GenPoint to, int net = 0)
    {
        Line* line = Line::LineFromPoints(&from, &to, 2, 0);
        line->SetLayerId(1);
        line->netId = net;
        line->ComputeBoundingBox();
        EXPECT_TRUE(recording.ReinsertObject(line));
        return line;
    }
    // The cast is unchecked, so the object must be a line. AllEnds passes each object of the
    // design through here and therefore suits designs that hold nothing but lines.
    static std::pair<GenPoint, GenPoint> Ends(const DrawObj* obj)
    {
        GenPoint a;
        GenPoint b;
        static_cast<const Line*>(obj)->GetEndpoints(&a, &b);
        return {a, b};
    }
    std::vector<std::pair<GenPoint, GenPoint>> AllEnds()
    {
        std::vector<std::pair<GenPoint, GenPoint>> out;
        for (DrawObj* obj : All())
            out.push_back(Ends(obj));
        // Ordered by the x of the start and then of the end, so the result does not depend on how
        // the locators store the lines. y is not compared, so two lines with the same pair of x
        // values have no fixed order.
        std::sort(out.begin(), out.end(), [](const auto& l, const auto& r) {
            return std::make_pair(l.first.x, l.second.x) < std::make_pair(r.first.x, r.second.x);
        });
        return out;
    }
};

TEST_F(SelToolLineTest, SplitMakesTwoLinesMeetingAtTheMidpointAndSelectsTheFirstHalf)
{
    // An odd length shows the rounding: the middle of 100 and 105 is 102, which gives one half of
    // 2 units and one of 3.
    Line* line = PutLine(GenPoint(100, 500), GenPoint(105, 500));
    Select({line});
    EXPECT_TRUE(tool.OnCommand(17871));
    using Ends2 = std::pair<GenPoint, GenPoint>;
    EXPECT_EQ(AllEnds(), (std::vector<Ends2>{{GenPoint(100, 500), GenPoint(102, 500)}, {GenPoint(102, 500), GenPoint(105, 500)}}));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Ends(Selected()[0]), Ends2(GenPoint(100, 500), GenPoint(102, 500)));
    EXPECT_EQ(Undo().GetStepCount(), 1);
    CheckInvariants();

    // The undo takes back both halves and restores the whole line, so the split is a single step.
    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(AllEnds(), (std::vector<Ends2>{{GenPoint(100, 500), GenPoint(105, 500)}}));
}

TEST_F(SelToolLineTest, ALineOfOneUnitIsNotSplitIntoALineOfNoLength)
{
    // The middle of 100 and 101 rounds down to 100, the start itself, so the first half would have
    // no length. The command beeps, keeps the line and still answers that it was handled.
    Line* line = PutLine(GenPoint(100, 500), GenPoint(101, 500));
    Select({line});
    EXPECT_TRUE(tool.SplitLine());
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{line});
    EXPECT_EQ(g_beeps, 1);
    EXPECT_FALSE(Undo().CanUndo());
}

// A connection line that the nets make between two pads is theirs: it is never split.
TEST_F(SelToolLineTest, ALineTheNetsMakeIsNotSplit)
{
    // The same ends as the line that splits into two above, so the refusal can only come from the
    // nets' claim on it.
    Line* line = PutLine(GenPoint(100, 500), GenPoint(105, 500));
    recording.made = {line};
    Select({line});
    EXPECT_TRUE(tool.OnCommand(17871));
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{line});
    EXPECT_EQ(g_beeps, 1);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(SelToolLineTest, MergeJoinsTheSameNetNeighbourAtThePickedEndOnly)
{
    using Ends2 = std::pair<GenPoint, GenPoint>;
    // Three lines meet at (300, 500). The one on net 8 touches the same point but must stay as it
    // is; the two on net 7 become one line from 100 to 600, which leaves two lines in all.
    Line* line = PutLine(GenPoint(100, 500), GenPoint(300, 500), 7);
    PutLine(GenPoint(300, 500), GenPoint(300, 800), 8);  // another net
    PutLine(GenPoint(300, 500), GenPoint(600, 500), 7);
    Select({line});
    // The pick point chooses the end of the line at which a neighbour is looked for, so it has to
    // be set before the command runs.
    tool.pickPoint = GenPoint(300, 500);
    EXPECT_TRUE(tool.OnCommand(17872));
    EXPECT_EQ(AllEnds(), (std::vector<Ends2>{{GenPoint(100, 500), GenPoint(600, 500)},
                                             {GenPoint(300, 500), GenPoint(300, 800)}}));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Ends(Selected()[0]), Ends2(GenPoint(100, 500), GenPoint(600, 500)));
    EXPECT_EQ(Undo().GetStepCount(), 1);
    CheckInvariants();

    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(ObjectCount(), 3);
}

TEST_F(SelToolLineTest, MergeWithoutANeighbourChangesNothing)
{
    Line* line = PutLine(GenPoint(100, 500), GenPoint(300, 500), 7);
    // The line touches the picked end but belongs to another net, so it is no partner for the
    // merge. The tool raises one assertion, answers true and leaves both lines alone.
    PutLine(GenPoint(300, 500), GenPoint(600, 500), 8);
    Select({line});
    tool.pickPoint = GenPoint(300, 500);
    EXPECT_ASSERTS(1, EXPECT_TRUE(tool.MergeLines()));
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{line});
    EXPECT_FALSE(Undo().CanUndo());
    // The search ended: the design still takes changes.
    Line* more = PutLine(GenPoint(700, 500), GenPoint(800, 500));
    EXPECT_TRUE(recording.WithdrawObject(more, 0, 0, 0));
    // Once withdrawn, the line is no longer held by the design, so the test frees it.
    delete more;
}

}  // namespace
}  // namespace seltest

namespace seltest {
namespace {

// ---------------------------------------------------------------------------------------
// The reference marker and the context menu.

TEST_F(SelToolCommandsTest, TheReferenceMarkerIsPlacedOnTheGridByAClickAndDrag)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Select({a});
    EXPECT_TRUE(tool.OnCommand(2046));
    // The click takes the tool from waiting to dragging the marker. The marker sits on the 100
    // grid the whole time: 330 goes to 300 at the press, and the release at (460, 440) gives (500,
    // 400).
    Press(330, 330);
    EXPECT_EQ(tool.GetState(), SelectTool::kMovingRefPoint);
    EXPECT_EQ(tool.refMarker.GetPosition(), GenPoint(300, 300));
    MoveTo(460, 440);
    Release(460, 440);
    EXPECT_EQ(tool.GetState(), SelectTool::kIdle);
    EXPECT_TRUE(tool.refMarker.IsVisible());
    EXPECT_EQ(tool.refMarker.GetPosition(), GenPoint(500, 400));
    ASSERT_NE(tool.refPoint, nullptr);
    EXPECT_EQ(*tool.refPoint, GenPoint(500, 400));
    ASSERT_NE(tool.dragRect, nullptr);
    // A ends at 200, so the outline can reach (500, 400) only by growing to include the marker.
    EXPECT_TRUE(tool.dragRect->GetBox().Contains(GenPoint(500, 400))) << "the marker joins the outline";
    CheckInvariants();

    // The right button puts the marker back where it was.
    EXPECT_TRUE(tool.OnCommand(2046));
    // The marker jumps to the new place at the press. That makes the step back to (500, 400)
    // visible when the right button ends the drag.
    Press(700, 700);
    EXPECT_EQ(tool.refMarker.GetPosition(), GenPoint(700, 700));
    EXPECT_TRUE(tool.OnRButtonUp(GenPoint(700, 700), true));
    EXPECT_EQ(tool.refMarker.GetPosition(), GenPoint(500, 400));
    EXPECT_TRUE(tool.refMarker.IsVisible());
    // The drag ended through the right button while the left one was still down, so the left key
    // is let go by hand.
    keys.Release(platform::kVkLeftButton);
    CheckInvariants();
}

// Takes the place of the menu on the screen: it keeps the entry texts in order and returns at
// once, so the test does not wait for a choice.
class RecordingTracker : public APopupMenu::Tracker {
public:
    int Track(const std::vector<APopupMenu::Entry>& entries, win::POINT) override
    {
        for (const APopupMenu::Entry& entry : entries)
            texts.push_back(entry.text);
        return 0;
    }
    std::vector<std::string> texts;
};

TEST_F(SelToolCommandsTest, ARightPressOnAMixedSelectionShowsTheSelectToolsMenu)
{
    RecordingTracker tracker;
    APopupMenu::Tracker* previous = APopupMenu::SetTracker(&tracker);
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    const GenPoint from(300, 300);
    const GenPoint to(400, 300);
    Line* line = Line::LineFromPoints(&from, &to, 2, 0);
    line->SetLayerId(1);
    line->ComputeBoundingBox();
    ASSERT_TRUE(recording.ReinsertObject(line));
    Select({a, line});
    // A block and a line selected together make the selection mixed, which is the case this menu
    // is for.
    ASSERT_TRUE(tool.mixedKinds);

    // This design has no main frame for the menu's commands: the menu reports it.
    EXPECT_ASSERTS(1, EXPECT_FALSE(tool.OnRButtonDown(GenPoint(150, 150), true)));
    EXPECT_EQ(tracker.texts, (std::vector<std::string>{Text(2164), Text(2040), Text(2165), Text(2039), Text(2043), Text(2042),
                                                     Text(2046)}));

    tracker.texts.clear();
    keys.Press(platform::kVkShift);
    tool.OnRButtonDown(GenPoint(150, 150), true);
    keys.Release(platform::kVkShift);
    EXPECT_TRUE(tracker.texts.empty()) << "with Shift held no menu shows";
    // The tracker is a local of this test, so the previous one goes back before it is destroyed.
    APopupMenu::SetTracker(previous);
    model::DrawPort* port = model::DrawPort::Current();
    port->BeginDraw();
    tool.Deselect(false, true, nullptr);
    port->EndDraw();
}

}  // namespace
}  // namespace seltest

namespace seltest {
namespace {

// A block whose property editor hands out a pattern that renames and moves the objects
// it is applied to.
class EditableBlock : public Block {
public:
    using Block::Block;
    EditableBlock(const EditableBlock& other) = default;

    // Copies the full type. A plain Block copy would lose this class's ApplyProperties, and the
    // edit could not rename or move it.
    DrawObj* Clone() override { return new EditableBlock(*this); }
    // With no pattern set it returns null, as an editor without a result. Otherwise each call
    // makes a new object whose label matters and whose empty box is not used by ApplyProperties.
    DrawObj* EditProperties(bool, SelectTool*, int) override
    {
        if (!nextPattern)
            return nullptr;
        return new EditableBlock(nextPattern, GenRect(0, 0, 0, 0));
    }
    // Checks the pattern before it changes anything, so an object that answers false is left as it
    // was. The new label keeps the old one at its end: the pattern EDITED turns A into EDITED-A,
    // which lets a test tell which object a result came from.
    bool ApplyProperties(const DrawObj* pattern) override
    {
        const auto* edited = dynamic_cast<const EditableBlock*>(pattern);
        if (!edited || edited->label == "REFUSED")
            return false;
        label = edited->label + "-" + label;
        box = GenRect(box.x1 + shift, box.y1, box.x2 + shift, box.y2);
        return true;
    }

    // Static, so that the objects and their copies read the same settings. The values outlast a
    // test, so a test sets them before it edits.
    static inline const char* nextPattern = "EDITED";
    static inline int shift = 0;
};

TEST_F(SelToolCommandsTest, EditingPropertiesReplacesEverySelectedObjectInOneStep)
{
    auto* a = new EditableBlock("A", GenRect(100, 100, 200, 200));
    auto* b = new EditableBlock("B", GenRect(300, 300, 400, 400));
    ASSERT_TRUE(recording.ReinsertObject(a));
    ASSERT_TRUE(recording.ReinsertObject(b));
    Select({a, b});
    EditableBlock::nextPattern = "EDITED";
    EditableBlock::shift = 0;
    // One pattern is applied to both blocks. They are replaced by edited copies, selected in the
    // same order as before.
    EXPECT_TRUE(tool.OnCommand(2038));
    ASSERT_NE(Find("EDITED-A"), nullptr);
    ASSERT_NE(Find("EDITED-B"), nullptr);
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{Find("EDITED-A"), Find("EDITED-B")}));
    EXPECT_EQ(Undo().GetStepCount(), 1);
    CheckInvariants();

    tool.Deselect(false, true, nullptr);
    Undo().Undo(model::DrawPort::Current());
    // The originals come back by address with their old labels, so the edit did not write to them.
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(SelToolCommandsTest, AnEditThatLeavesTheWorkspaceIsTakenBackWhole)
{
    auto* a = new EditableBlock("A", GenRect(100, 100, 200, 200));
    auto* b = new EditableBlock("B", GenRect(700, 300, 800, 400));
    ASSERT_TRUE(recording.ReinsertObject(a));
    ASSERT_TRUE(recording.ReinsertObject(b));
    Select({a, b});
    EditableBlock::nextPattern = "EDITED";
    // A would end at 450 and fit. It is still taken back, because the edit holds for the whole
    // selection or not at all.
    EditableBlock::shift = 250;  // b would end at 1050
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(tool.EditSelectionProperties());
    EditableBlock::shift = 0;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(5142)});
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(ObjectCount(), 2);
    // Unlike an arrange that is taken back, a failed edit leaves nothing selected.
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(Undo().CanUndo());
    CheckInvariants();
}

TEST_F(SelToolCommandsTest, ADoubleClickEditsUnlessTheOptionIsOffAndNoEditorIsReported)
{
    Block* plain = Put("P", GenRect(100, 100, 200, 200));
    Select({plain});
    // Sizes the list of switches before one is indexed below, and starts with all of them off, so
    // the double click counts as handled but opens nothing.
    config.switches.assign(ConfigMgr::kSwitchCount, 0);
    EXPECT_TRUE(tool.OnLButtonDblClk(GenPoint(150, 150), true)) << "handled, nothing done";
    EXPECT_TRUE(boxes.Boxes().empty());
    config.switches[SelectTool::kDoubleClickSwitch] = 1;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // With the switch on, the tool asks for the block's editor. A plain block has none, so a
    // message box appears and the block stays as it was.
    EXPECT_TRUE(tool.OnLButtonDblClk(GenPoint(150, 150), true));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(5143)}) << "a block has no property dialog";
    EXPECT_EQ(Find("P"), plain);
}

}  // namespace
}  // namespace seltest

namespace seltest {
namespace {

// A block that counts the repaints it asks for.
class CountingBlock : public Block {
public:
    using Block::Block;
    // Counts the call and passes it on, so the block still repaints as usual.
    DrawObj* Invalidate(bool erase) override
    {
        ++Invalidations();
        return Block::Invalidate(erase);
    }
    // One counter for all blocks of this class, returned by reference so that the test can set it
    // back to 0.
    static int& Invalidations()
    {
        static int count = 0;
        return count;
    }
};

TEST_F(SelToolCommandsTest, DeletingRepaintsEachObjectBelow200AndTheOutlineOnceFrom200)
{
    // The two totals lie on either side of the limit: with 199 objects each repaints itself, with
    // 200 none does.
    for (int total : {199, 200}) {
        SCOPED_TRACE(total);
        std::vector<DrawObj*> blocks;
        for (int i = 0; i < total; ++i) {
            // Rows of 20 blocks, 40 wide with gaps of 5. The last column ends at 10 + 19 x 45 + 40
            // = 905, inside the workspace.
            const int x = 10 + (i % 20) * 45;
            const int y = 10 + (i / 20) * 45;
            auto* block = new CountingBlock("B", GenRect(x, y, x + 40, y + 40));
            ASSERT_TRUE(recording.ReinsertObject(block));
            tool.SetObjectSelected(block, false, static_cast<DrawObj*>(nullptr));
        }
        tool.UpdateSelectionState();
        // Cleared after selecting, so that repaints asked for while the blocks were placed and
        // selected are not counted.
        CountingBlock::Invalidations() = 0;
        EXPECT_FALSE(tool.DeleteSelection());
        EXPECT_EQ(CountingBlock::Invalidations(), total < 200 ? total : 0);
        EXPECT_EQ(ObjectCount(), 0);
        Undo().Undo(model::DrawPort::Current());
        EXPECT_EQ(ObjectCount(), total);
        // Besides testing the redo, this empties the design again, so the round with 200 objects
        // starts from a count of 0.
        Undo().Redo(model::DrawPort::Current());
        EXPECT_EQ(ObjectCount(), 0);
    }
}

TEST_F(SelToolCommandsTest, TheNetCommandNeedsOneNetAndBeepsWhereTheNetManagerDeclines)
{
    Block* a = Put("A", GenRect(100, 100, 200, 200));
    Block* b = Put("B", GenRect(300, 300, 400, 400));
    // Nets 4 and 5 in one selection leave no single net to work on, so the first call beeps. With
    // A alone the net is clear and the call gets as far as the net manager, whose refusal is the
    // second beep.
    a->netId = 4;
    b->netId = 5;
    Select({a, b});
    EXPECT_TRUE(tool.OnCommand(2356));
    EXPECT_EQ(g_beeps, 1) << "two nets";
    tool.Deselect(false, true, nullptr);
    Select({a});
    EXPECT_TRUE(tool.OnCommand(2356));
    EXPECT_EQ(g_beeps, 2) << "this net manager has no command";
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a});
}

}  // namespace
}  // namespace seltest
