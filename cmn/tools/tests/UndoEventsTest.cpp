/*
 * Tests how recorded changes are taken back, replayed and freed by the undo manager. A test makes
 * a change itself, records it between the start and the end of a step, then calls Undo or Redo and
 * compares the design's log or lists with what it expects. Kind 0 in a Record call stands for an
 * addition and kind 1 for a deletion; events are undone in reverse order of recording and redone
 * in the recorded order. Ownership is the other theme: an event frees its object or net only when
 * the design no longer holds it.
 */
#include "cmn/tools/UndoEvents.h"

#include "cmn/model/objects/Line.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/NoticeEvents.h"
#include "cmn/tools/tests/UndoTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using undotest::Log;
using undotest::TestDesign;
using undotest::TestObj;

// Returns a bare pointer; it passes to the ECO list or, once taken out of that list in a recorded
// step, to the undo event.
EcoEvent* NetAdd(const char* name)
{
    auto* event = new NetAddEvent;
    event->Init(name);
    return event;
}

class UndoEcoTest : public testing::Test {
protected:
    UndoEcoTest() : scope(&design) {}

    // The cast to a named event relies on the tests of this fixture putting nothing but NetAdd
    // events into the list.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const EcoEvent* event : design.eco.GetEvents())
            names.emplace_back(static_cast<const EcoNamedEvent*>(event)->GetName(0));
        return names;
    }

    // A step that appends the event to the ECO list and records it.
    void AppendInStep(EcoEvent* event)
    {
        undo.BeginStep();
        design.eco.AppendEvent(event);
        undo.RecordEco(0, event);
        undo.EndStep(false);
    }
    // A step that takes the event out of the ECO list and records it.
    void RemoveInStep(EcoEvent* event)
    {
        undo.BeginStep();
        // Removing does not free the event: the pointer is recorded on the next line and can be
        // put back by an undo.
        design.eco.RemoveEvent(event);
        undo.RecordEco(1, event);
        undo.EndStep(false);
    }

    TestDesign design;
    modeltest::ActiveScope scope;
    UndoMgr undo;
};

TEST_F(UndoEcoTest, AddedEcoEventLeavesTheListOnUndoAndComesBackLast)
{
    design.eco.AppendEvent(NetAdd("A"));
    AppendInStep(NetAdd("B"));
    design.eco.AppendEvent(NetAdd("C"));

    undo.Undo(nullptr);
    // B is taken out from the middle, so undo finds the event itself and does not just drop the
    // last entry.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "C"}));
    undo.Redo(nullptr);
    // Redo appends, so B does not return to its old place between A and C.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(UndoEcoTest, DeletedEcoEventComesBackOnUndo)
{
    EcoEvent* event = NetAdd("A");
    design.eco.AppendEvent(event);
    RemoveInStep(event);
    EXPECT_TRUE(Listed().empty());
    undo.Undo(nullptr);
    EXPECT_EQ(Listed(), std::vector<std::string>{"A"});
    undo.Redo(nullptr);
    EXPECT_TRUE(Listed().empty());
}

// The sanitizers' leak check tells whether the events that belong to nobody were freed.
TEST_F(UndoEcoTest, EventsThatBelongToNobodyAreFreed)
{
    AppendInStep(NetAdd("purged"));
    // Undone, the event is in no list and is held by its undo step alone. That step can no longer
    // be redone once the next one is recorded, so the event has to go with it.
    undo.Undo(nullptr);
    EcoEvent* forgotten = NetAdd("forgotten");
    design.eco.AppendEvent(forgotten);
    // Here the deletion stands, so the undo step is the last holder and has to free the event when
    // Clear drops the step.
    RemoveInStep(forgotten);
    EcoEvent* kept = NetAdd("kept");
    AppendInStep(kept);
    // Clear must tell the two apart: "forgotten" goes, while "kept" is still in the ECO list and
    // must survive its step.
    undo.Clear();
    EXPECT_EQ(Listed(), std::vector<std::string>{"kept"});
}

TEST_F(UndoEcoTest, ReplayRestoresTheRecordingSwitch)
{
    // Both values are tried, because a replay that simply switched recording on at its end would
    // pass with true alone.
    for (bool recording : {true, false}) {
        design.eco.SetRecording(recording, false);
        AppendInStep(NetAdd("A"));
        undo.Undo(nullptr);
        EXPECT_EQ(design.eco.IsRecording(), recording);
        undo.Redo(nullptr);
        EXPECT_EQ(design.eco.IsRecording(), recording);
    }
}

TEST_F(UndoEcoTest, MissingEcoManagerIsReportedAndTheReplayGoesOn)
{
    modeltest::BoxObj pad;
    undo.BeginStep();
    undo.RecordPadViaLocation(&pad);
    undo.EndStep(false);
    // The manager is taken away only after recording, so it is the replay that has to cope without
    // it.
    design.ecoMgr = nullptr;
    EXPECT_ASSERTS(2, undo.Undo(nullptr));
    // Despite the two reports the step counts as taken back.
    EXPECT_FALSE(undo.CanUndo());
}

class UndoObjectTest : public testing::Test {
protected:
    UndoObjectTest() : scope(&design, {}, &port) {}

    // Objects live in the pool until the test ends, unless an event deleted them.
    TestObj* Make(const char* label, std::int32_t kind = VaskoObj::kQenPad)
    {
        auto* obj = new TestObj(label, kind);
        // The object keeps a pointer into the deque. Adding at the end of a deque leaves
        // references to its elements valid, which a growing vector would not.
        obj->deletions = &deletions.emplace_back(0);
        obj->log = &design.log;
        objects.push_back(obj);
        return obj;
    }
    // How often the object Make made last was deleted. Counted per object made, not
    // per address: a freed object's address may come back for the next one.
    const int& DeletionsOfLastMade() const { return deletions.back(); }
    // Opens a step as design code does, with the next id of the net manager's counter.
    void Begin() { design.netMgr.BeginUndoStep(); }
    // Leaves an empty log behind, so the next comparison sees just what happened since this call.
    Log TakeLog() { return std::exchange(design.log, {}); }

    // Deletes, when the fixture goes, the objects whose deletion count is still 0; those an event
    // has already freed are skipped. The two lists run in parallel, one count for each object Make
    // created.
    struct Owned {
        ~Owned()
        {
            for (std::size_t i = 0; i < list->size(); ++i)
                if ((*counts)[i] == 0)
                    delete (*list)[i];
        }
        std::vector<TestObj*>* list;
        std::deque<int>* counts;
    };

    std::vector<TestObj*> objects;
    std::deque<int> deletions;
    // The order of the members matters. They are destroyed from the last to the first, so the
    // design with its undo manager goes before this sweep, which then sees the final counts, and
    // the two lists it reads go after it.
    Owned owned{&objects, &deletions};
    undotest::TestPort port;
    TestDesign design;
    modeltest::ActiveScope scope;
    // The net manager's own recorder, not a second manager: steps opened through the net manager
    // are the ones the tests record into.
    UndoMgr& undo = static_cast<UndoMgr&>(*design.netMgr.GetUndoRecorder());
};

TEST_F(UndoObjectTest, StepIdsFollowTheNetManagersCounter)
{
    for (int edit = 0; edit < 3; ++edit) {
        Begin();
        undo.RecordObject(0, Make("A"));
        undo.EndStep(false);
    }
    // Ids start at 1 and positions at 0, so the three steps have the ids 1, 2, 3 at the positions
    // 0, 1, 2. FindStep turns an id into a position, 2 into 1, and gives -1 for the unused id 4.
    EXPECT_EQ(undo.GetStep(0)->id, 1);
    EXPECT_EQ(undo.GetStep(2)->id, 3);
    EXPECT_EQ(undo.FindStep(2), 1);
    EXPECT_EQ(undo.FindStep(4), -1);
}

TEST_F(UndoObjectTest, ObjectEventsReplayThroughTheNetManagerAndTheDimensions)
{
    design.dimensions = &design.dimensionLog;
    TestObj* added = Make("A");
    TestObj* deleted = Make("B");
    Begin();
    undo.RecordObject(0, added);
    undo.RecordObject(1, deleted);
    undo.EndStep(false);
    // Throws away whatever recording has logged, so the comparisons below cover the replay alone.
    TakeLog();

    undo.Undo(&port);
    // B was recorded last and so is handled first: its deletion is taken back before A's addition
    // is. The redo below runs the other way, A and then B. The dimensions are reset before the
    // first event and reattached after the last.
    EXPECT_EQ(TakeLog(), (Log{"dimension reset", "insert B (drawing)", "dimension add B", "dimension moved B",
                              "extract A 011 (drawing)", "dimension remove A", "after replay",
                              "dimension reattach"}));
    EXPECT_FALSE(port.IsDrawing());
    undo.Redo(&port);
    EXPECT_EQ(TakeLog(), (Log{"dimension reset", "insert A (drawing)",
                              "dimension add A", "dimension moved A", "extract B 011 (drawing)",
                              "dimension remove B", "after replay", "dimension reattach"}));
}

TEST_F(UndoObjectTest, EcoRecordingIsOffWhileAStepReplays)
{
    design.eco.SetRecording(true, false);
    Begin();
    undo.RecordObject(0, Make("A"));
    undo.EndStep(false);
    TakeLog();
    undo.Undo(&port);
    EXPECT_EQ(TakeLog(), (Log{"extract A 011 (drawing)", "after replay"}));
    // The switch was on before the undo and has to be on again after it, although the replay works
    // with it off.
    EXPECT_TRUE(design.eco.IsRecording());
}

TEST_F(UndoObjectTest, RefusedRestoreAndRemovalAreReportedAndTheStepGoesOn)
{
    Begin();
    undo.RecordObject(0, Make("A"));
    undo.RecordObject(1, Make("B"));
    undo.EndStep(false);
    // From now on the net manager refuses each request. The step holds one addition and one
    // deletion, so every replay gives two reports, and the step still moves between undoable and
    // redoable.
    design.netMgr.accept = false;
    EXPECT_ASSERTS(2, undo.Undo(&port));
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_ASSERTS(2, undo.Redo(&port));
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoObjectTest, PlacedComponentLeavesBeforeItsPadsAndComesBackAfterThem)
{
    Net* first = design.netMgr.MakeNet(1, "GND");
    Net* second = design.netMgr.MakeNet(2, "VCC");
    TestObj* pad1 = Make("P1");
    TestObj* pad2 = Make("P2");
    TestObj* component = Make("U1", VaskoObj::kCompInstance);
    Begin();
    first->AddNode(pad1);
    undo.RecordNode(0, pad1, 1);
    second->AddNode(pad2);
    undo.RecordNode(0, pad2, 2);
    undo.RecordObject(0, component);
    undo.EndStep(false);
    TakeLog();

    undo.Undo(&port);
    // The pads were recorded before the component, so the reverse order takes U1 out first, then
    // P2, then P1.
    EXPECT_EQ(TakeLog(), (Log{"extract U1 011 (drawing)", "erase P2", "erase P1", "after replay"}));
    // A net id of 0 means the pad is in no net.
    EXPECT_EQ(pad1->netId, 0);
    EXPECT_EQ(pad2->netId, 0);
    EXPECT_TRUE(first->IsEmpty());

    undo.Redo(&port);
    EXPECT_EQ(TakeLog(), (Log{"erase P1", "erase P2", "insert U1 (drawing)", "after replay"}));
    EXPECT_EQ(pad1->netId, 1);
    EXPECT_EQ(pad2->netId, 2);
    first->RemoveNode(pad1, 0, true);
    second->RemoveNode(pad2, 0, true);
}

TEST_F(UndoObjectTest, ReplayAndRollBackDrawOnThePortTheyAreGivenNotTheActiveOne)
{
    auto* net = design.netMgr.MakeNet(1, "N1");
    TestObj* pad = Make("P1");
    undotest::TestPort given;
    Begin();
    net->AddNode(pad);
    undo.RecordNode(0, pad, 1);
    undo.EndStep(false);

    undo.Undo(&given);
    EXPECT_EQ(pad->erasedOn, &given);
    undo.Redo(&given);
    Begin();
    net->RemoveNode(pad, 0, true);
    undo.RecordNode(1, pad, 1);
    // The redo above has already set this to the given port. Without the reset the check below
    // would pass even if the rollback drew nothing.
    pad->erasedOn = nullptr;
    // Ending with true rolls the step back at once, which puts the pad back into its net and draws
    // on the port passed here.
    undo.EndStep(true, &given);
    EXPECT_EQ(pad->erasedOn, &given);

    // One bracket each for the undo, the redo and the rollback.
    EXPECT_EQ(given.brackets, 3);
    EXPECT_FALSE(given.IsDrawing());
    EXPECT_EQ(port.brackets, 0);
    // Without a port the undo still happens, but it does not fall back on the active one. It takes
    // back the first step; the rolled-back one has left nothing to undo.
    undo.Undo(nullptr);
    EXPECT_EQ(port.brackets, 0);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(UndoObjectTest, NodeOfAMissingNetIsReported)
{
    TestObj* pad = Make("P1");
    Net* net = design.netMgr.MakeNet(1, "GND");
    Begin();
    net->AddNode(pad);
    undo.RecordNode(0, pad, 1);
    undo.EndStep(false);
    net->RemoveNode(pad, 0, true);
    // Delete hands the net back to its caller, who frees it. The recorded event knows the net by
    // its id 1, which now finds nothing, so each direction gives one report.
    delete design.netMgr.Delete(net);
    EXPECT_ASSERTS(1, undo.Undo(&port));
    EXPECT_ASSERTS(1, undo.Redo(&port));
}

// Which events free their object: the ones whose change was taken back (purged) for
// an addition, the ones whose change stays (forgotten) for a deletion.
TEST_F(UndoObjectTest, ObjectIsFreedOnlyWhenItBelongsToNobody)
{
    struct Case {
        int kind;
        bool purge;
        int deletions;
    };
    // An undone addition leaves the object outside the design, so dropping the step frees it; an
    // addition that stands does not. For a deletion it is the reverse: undone, the object is back
    // in the design, and only a standing deletion frees it.
    const Case kCases[] = {{0, true, 1}, {0, false, 0}, {1, true, 0}, {1, false, 1}};
    for (const Case& c : kCases) {
        TestObj* obj = Make("A");
        // Taken before the step is recorded, because the object itself may be gone by the time the
        // count is read.
        const int& deleted = DeletionsOfLastMade();
        // Any value other than 0 will do: the check below wants to see that undoing the deletion
        // has cleared it.
        obj->netLeaveStamp = 5;
        Begin();
        undo.RecordObject(c.kind, obj);
        undo.EndStep(false);
        if (c.purge) {
            // Undoing moves the step to the redo side, where TruncateRedo drops it; in the other
            // branch the step is dropped while its change still stands.
            undo.Undo(&port);
            undo.TruncateRedo();
        } else {
            undo.ForgetUndoSteps();
        }
        EXPECT_EQ(deleted, c.deletions) << c.kind << (c.purge ? " purged" : " forgotten");
        if (c.kind == 1 && c.purge) {
            EXPECT_EQ(obj->netLeaveStamp, 0);
        }
        EXPECT_EQ(undo.GetStepCount(), 0);
    }
}

TEST_F(UndoObjectTest, DeletedNetReturnsOnUndoAndIsFreedWhenForgotten)
{
    Net* net = design.netMgr.MakeNet(3, "CLK");
    Begin();
    design.netMgr.Delete(net);
    undo.RecordNet(1, net);
    undo.EndStep(false);

    undo.Undo(&port);
    EXPECT_EQ(design.netMgr.GetNetById(3), net);
    undo.Redo(&port);
    EXPECT_EQ(design.netMgr.GetNetById(3), nullptr);
    // After the redo the net manager no longer has the net, so its event is the last holder and
    // frees it here. The pointer must not be used after this.
    undo.Clear();
}

// The whole road: the net manager opens the step, the deletion records its ECO line
// and registers it for undo, and its undo manager takes both back.
TEST_F(UndoObjectTest, NetDeletionTakenBackThroughTheNetManagerTakesItsEcoLineBack)
{
    design.eco.EnableChangeEvents(true);
    design.eco.SetRecording(true, false);
    Net* net = design.netMgr.MakeNet(5, "RST");
    // Making the net has already written one ECO line, as recording is on. The deletion adds the
    // second.
    ASSERT_EQ(design.eco.GetEventCount(), 1);

    design.netMgr.BeginUndoStep();
    Net* removed = design.netMgr.Delete(net);
    design.netMgr.RecordUndoNet(1, removed);
    design.netMgr.EndUndoStep(false);
    ASSERT_EQ(design.eco.GetEventCount(), 2);

    undo.Undo(&port);
    EXPECT_EQ(design.netMgr.GetNetById(5), net);
    // Back to one line: the undo removes the deletion's line and writes no new one for the net's
    // return.
    EXPECT_EQ(design.eco.GetEventCount(), 1);
    undo.Redo(&port);
    EXPECT_EQ(design.netMgr.GetNetById(5), nullptr);
    EXPECT_EQ(design.eco.GetEventCount(), 2);
    EXPECT_TRUE(design.eco.IsRecording());
}

TEST_F(UndoObjectTest, AddedNetLeavesOnUndoAndIsFreedWhenPurged)
{
    Begin();
    Net* net = design.netMgr.MakeNet(4, "DATA");
    undo.RecordNet(0, net);
    undo.EndStep(false);
    undo.Undo(&port);
    EXPECT_EQ(design.netMgr.GetNetById(4), nullptr);
    undo.Redo(&port);
    EXPECT_EQ(design.netMgr.GetNetById(4), net);
    undo.Undo(&port);
    // The addition has just been undone, so the net belongs to nobody and goes with its step.
    undo.Clear();
    EXPECT_EQ(design.netMgr.GetNetById(4), nullptr);
}

TEST_F(UndoObjectTest, ComponentEventsCallTheNetManagersComponentOperations)
{
    TestObj* added = Make("U1", VaskoObj::kCompInstance);
    TestObj* deleted = Make("U2", VaskoObj::kCompInstance);
    Begin();
    undo.RecordComp(0, added);
    undo.RecordComp(1, deleted);
    undo.EndStep(false);
    TakeLog();
    undo.Undo(&port);
    undo.Redo(&port);
    // U2, recorded last, is added back first and U1 is deleted after it; the redo starts with U1.
    EXPECT_EQ(TakeLog(), (Log{"add component U2 1101", "delete component U1 0", "after replay",
                              "add component U1 1101", "delete component U2 0", "after replay"}));
    design.netMgr.accept = false;
    // One report for the two component events, where the object events refused in the same way
    // give two.
    EXPECT_ASSERTS(1, undo.Undo(&port));
}

TEST_F(UndoObjectTest, PositionEventsChangeNothing)
{
    Line line(10, Line::kContinuous);
    const GenPoint start(0, 0);
    const GenPoint end(100, 0);
    line.SetEndpoints(&start, &end, 10);
    TestObj* pad = Make("P1");
    TestObj* other = Make("P2");
    // Bound now, while P2 is the object made last; another Make would change what the call
    // returns.
    const int& otherDeleted = DeletionsOfLastMade();
    Begin();
    undo.RecordPadViaLocation(pad);
    // The line lives on the stack, so its events must not free it.
    undo.RecordLineOneEndPoint(&line);
    undo.RecordLineOtherEndPoint(&line);
    undo.RecordObjectConnectedToObj(pad, other);
    undo.EndStep(false);
    TakeLog();
    undo.Undo(&port);
    undo.Redo(&port);
    EXPECT_EQ(TakeLog(), (Log{"after replay", "after replay"}));
    EXPECT_EQ(line.GetOtherEndPoint(), end);
    // Each event is also called directly, since the replay's log would not show one that answered
    // false.
    for (const auto& event : undo.GetStep(0)->events) {
        EXPECT_TRUE(event->Undo(&port));
        EXPECT_TRUE(event->Redo(&port));
    }
    undo.ForgetUndoSteps();
    // The event that connects the two pads does not own the second one: forgetting the step leaves
    // it alone.
    EXPECT_EQ(otherDeleted, 0);
}

// Steps 2 to 4 merged: A (added before) deleted in 3, B and C added, D added and
// deleted again, X (older than every step) deleted.
class UndoMergeTest : public UndoObjectTest {
protected:
    // The objects are made by the member initialisers, which run before this body. The four calls
    // give the steps the ids 1 to 4; the log is then emptied for the tests.
    UndoMergeTest()
    {
        Record({{0, a}});
        Record({{0, b}});
        Record({{1, a}, {0, c}, {0, d}});
        Record({{1, x}, {1, d}});
        TakeLog();
    }
    void Record(std::initializer_list<std::pair<int, TestObj*>> events)
    {
        Begin();
        for (const auto& [kind, obj] : events)
            undo.RecordObject(kind, obj);
        undo.EndStep(false);
    }
    std::vector<std::string> Labels(const std::vector<DrawObj*>& objs)
    {
        std::vector<std::string> labels;
        for (const DrawObj* obj : objs)
            labels.push_back(TestObj::Label(obj));
        return labels;
    }

    TestObj* a = Make("A");
    TestObj* b = Make("B");
    TestObj* c = Make("C");
    TestObj* d = Make("D");
    TestObj* x = Make("X");
};

TEST_F(UndoMergeTest, CollectsTellAddedFromDeletedOnlyAfterAMerge)
{
    std::vector<DrawObj*> added;
    std::vector<DrawObj*> deleted;
    undo.CollectAddedSince(2, &added);
    undo.CollectDeletedSince(2, &deleted);
    // Before the merge the lists are plain collections by kind in recorded order, so D, added in
    // step 3 and deleted in step 4, is in both.
    EXPECT_EQ(Labels(added), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(Labels(deleted), (std::vector<std::string>{"A", "X", "D"}));

    undo.MergeStepsSince(2);
    // Four steps become two: step 1 and the one made of steps 2, 3 and 4. The current position is
    // therefore 1.
    EXPECT_EQ(undo.GetStepCount(), 2);
    EXPECT_EQ(undo.GetCurrent(), 1);
    added.clear();
    deleted.clear();
    undo.CollectAddedSince(2, &added);
    undo.CollectDeletedSince(2, &deleted);
    // Within one step D's addition and deletion cancel out, so it leaves both lists. A stays among
    // the deleted because its addition is in step 1, outside the merge.
    EXPECT_EQ(Labels(added), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(Labels(deleted), (std::vector<std::string>{"A", "X"}));

    added.clear();
    undo.CollectAddedInCurrentStep(&added);
    EXPECT_EQ(Labels(added), (std::vector<std::string>{"B", "C"}));
}

TEST_F(UndoMergeTest, MergedStepIsTakenBackAsOne)
{
    undo.MergeStepsSince(2);
    undo.Undo(&port);
    // The merged step keeps all six events, D's pair included, and runs them backwards: D and X
    // return, D, C and then B go, with A coming back between C and B. The single "after replay"
    // shows it is one step.
    EXPECT_EQ(TakeLog(), (Log{"insert D (drawing)", "insert X (drawing)", "extract D 011 (drawing)",
                              "extract C 011 (drawing)", "insert A (drawing)", "extract B 011 (drawing)",
                              "after replay"}));
    EXPECT_EQ(undo.GetCurrent(), 0);
    undo.Redo(&port);
    undo.Clear();
}

TEST_F(UndoMergeTest, UndoToTakesBackDownToTheStepAndUnknownIdsChangeNothing)
{
    design.observers.PostEvent(new CompMoveEvent("U9"));
    // No step has the id 9, so nothing is taken back, yet the notice posted above is delivered.
    EXPECT_FALSE(undo.UndoTo(9, &port));
    EXPECT_EQ(design.listener.heard, std::vector<std::string>{"U9"});
    EXPECT_EQ(undo.GetCurrent(), 3);
    EXPECT_TRUE(TakeLog().empty());

    EXPECT_TRUE(undo.UndoTo(3, &port));
    // Steps 4 and 3 are both taken back, the named one included, which leaves step 2 at position 1
    // as the current one.
    EXPECT_EQ(undo.GetCurrent(), 1);
    EXPECT_EQ(TakeLog().back(), "after replay");
    undo.BeginStep();
    // Step 1 exists, but while a step is open UndoTo refuses.
    EXPECT_FALSE(undo.UndoTo(1, &port));
    undo.EndStep(false);
}

}  // namespace
