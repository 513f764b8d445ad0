/*
 * Drives an UndoMgr through recorded steps and checks its step count, its current index and,
 * through deletion counters on the recorded objects, what it frees. The main fixture makes a fake
 * design active before any step is recorded, so delivered events and replay calls land in lists
 * the tests can read. Recording happens between BeginStep and EndStep, where false commits the
 * step and true rolls it back. Undone steps stay above the current index until they are redone or
 * purged, and -1 means no step is left to undo. The second fixture supplies an ini file instead,
 * to check how a stored depth is loaded, enforced and saved.
 */
#include "cmn/tools/UndoMgr.h"

#include "cmn/core/IniFile.h"
#include "cmn/rules/NoticeEvents.h"
#include "cmn/tools/tests/UndoTestDesign.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

namespace {

using modeltest::BoxObj;
using undotest::TestDesign;

// Objects the tests hand to the manager. Each counts its own deletions; whatever the
// manager did not delete is freed when the pool goes.
class ObjectPool {
public:
    ~ObjectPool()
    {
        // An entry with a nonzero count was already deleted by the manager, so its pointer must
        // not be deleted again.
        for (Entry& entry : entries)
            if (entry.deletions == 0)
                delete entry.obj;
    }

    BoxObj* Make()
    {
        Entry& entry = entries.emplace_back();
        entry.obj = new BoxObj(GenRect(0, 0, 10, 10));
        entry.obj->deletions = &entry.deletions;
        return entry.obj;
    }
    // Compares addresses only, so it may be asked about an object that is already gone. An unknown
    // object gives -1, which matches neither the 0 nor the 1 the tests expect.
    int Deletions(const BoxObj* obj) const
    {
        for (const Entry& entry : entries)
            if (entry.obj == obj)
                return entry.deletions;
        return -1;
    }

private:
    struct Entry {
        BoxObj* obj = nullptr;
        int deletions = 0;
    };
    // Each object holds a pointer to its entry's counter. A deque keeps its elements in place as
    // it grows at the end; a vector would move them and leave those pointers dangling.
    std::deque<Entry> entries;
};

class UndoMgrTest : public testing::Test {
protected:
    UndoMgrTest() : scope(&design) {}

    // One committed step whose only event frees `freed` when the step is purged.
    BoxObj* CommitStep()
    {
        BoxObj* freed = pool.Make();
        undo->BeginStep();
        undo->RecordObjectConnectedToObj(pool.Make(), freed);
        undo->EndStep(false);
        return freed;
    }

    // Declaration order matters: the manager is destroyed first, while the design it works on is
    // still active, and the pool goes last, when the manager can no longer delete anything.
    ObjectPool pool;
    TestDesign design;
    modeltest::ActiveScope scope;
    // Optional so that a test can destroy the manager early or replace it with a fresh one.
    std::optional<UndoMgr> undo{std::in_place};
};

TEST_F(UndoMgrTest, ImpossibleUndoAndRedoChangeNothing)
{
    undo->Undo(nullptr);
    undo->Redo(nullptr);
    EXPECT_EQ(undo->GetCurrent(), -1);
    EXPECT_EQ(undo->GetStepCount(), 0);

    CommitStep();
    undo->Redo(nullptr);
    EXPECT_EQ(undo->GetCurrent(), 0);

    undo->BeginStep();
    undo->Undo(nullptr);
    undo->Redo(nullptr);
    EXPECT_TRUE(undo->IsStepOpen());
    // The open step already counts as current, at index 1 after the committed step at 0. Closing
    // it empty takes the index back to 0.
    EXPECT_EQ(undo->GetCurrent(), 1);
    undo->EndStep(false);
    EXPECT_EQ(undo->GetCurrent(), 0);
    EXPECT_TRUE(undo->CanUndo());
    EXPECT_FALSE(undo->CanRedo());
}

TEST_F(UndoMgrTest, UndoAndRedoMoveThroughTheHistory)
{
    CommitStep();
    CommitStep();
    undo->Undo(nullptr);
    EXPECT_EQ(undo->GetCurrent(), 0);
    EXPECT_TRUE(undo->CanRedo());
    undo->Undo(nullptr);
    EXPECT_FALSE(undo->CanUndo());
    undo->Redo(nullptr);
    undo->Redo(nullptr);
    EXPECT_EQ(undo->GetCurrent(), 1);
    EXPECT_FALSE(undo->CanRedo());
    EXPECT_FALSE(undo->IsReplaying());
}

TEST_F(UndoMgrTest, EmptyStepVanishesAndPurgedRedoStepsStayGone)
{
    BoxObj* redone = CommitStep();
    undo->Undo(nullptr);
    ASSERT_TRUE(undo->CanRedo());

    // Beginning a step purges the undone ones at once, so closing it empty leaves no history at
    // all, not the old redo step.
    undo->BeginStep();
    undo->EndStep(false);
    EXPECT_EQ(undo->GetStepCount(), 0);
    EXPECT_EQ(undo->GetCurrent(), -1);
    EXPECT_FALSE(undo->CanRedo());
    EXPECT_EQ(pool.Deletions(redone), 1);
}

TEST_F(UndoMgrTest, FullHistoryForgetsItsOldestStep)
{
    std::vector<BoxObj*> kept;
    // One commit more than the history holds: with a depth of 10, the 11th pushes out the first,
    // leaving indexes 0 to 9.
    for (int edit = 0; edit < UndoMgr::kDefaultDepth + 1; ++edit)
        kept.push_back(CommitStep());
    EXPECT_EQ(undo->GetStepCount(), UndoMgr::kDefaultDepth);
    EXPECT_EQ(undo->GetCurrent(), UndoMgr::kDefaultDepth - 1);
    // A forgotten step's change stays in effect: what it put into the design stays.
    EXPECT_EQ(pool.Deletions(kept.front()), 0);

    int undos = 0;
    while (undo->CanUndo()) {
        undo->Undo(nullptr);
        ++undos;
    }
    EXPECT_EQ(undos, UndoMgr::kDefaultDepth);
}

TEST_F(UndoMgrTest, NewEditPurgesTheRedoSteps)
{
    BoxObj* first = CommitStep();
    BoxObj* second = CommitStep();
    BoxObj* third = CommitStep();
    undo->Undo(nullptr);
    undo->Undo(nullptr);

    // Two undos left only the first step in effect, at index 0. The purge comes with BeginStep,
    // before anything is recorded, and the new step takes index 1.
    undo->BeginStep();
    EXPECT_EQ(pool.Deletions(second), 1);
    EXPECT_EQ(pool.Deletions(third), 1);
    EXPECT_EQ(pool.Deletions(first), 0);
    EXPECT_FALSE(undo->CanRedo());
    EXPECT_EQ(undo->GetCurrent(), 1);
    undo->EndStep(false);
}

TEST_F(UndoMgrTest, RolledBackStepIsWithdrawnUnseen)
{
    CommitStep();
    BoxObj* freed = pool.Make();
    undo->BeginStep();
    design.observers.PostEvent(new CompMoveEvent("U7"));
    undo->RecordObjectConnectedToObj(pool.Make(), freed);
    undo->EndStep(true);

    // The posted move was held back while the step was open, and rolling back drops it instead of
    // delivering it.
    EXPECT_TRUE(design.listener.heard.empty());
    EXPECT_EQ(pool.Deletions(freed), 1);
    EXPECT_EQ(undo->GetStepCount(), 1);
    EXPECT_EQ(undo->GetCurrent(), 0);
    EXPECT_FALSE(undo->CanRedo());
}

TEST_F(UndoMgrTest, ClosingAStepDeliversItsChangeEvents)
{
    undo->BeginStep();
    design.observers.PostEvent(new CompMoveEvent("U1"));
    undo->RecordPadViaLocation(pool.Make());
    EXPECT_TRUE(design.listener.heard.empty());
    undo->EndStep(false);
    EXPECT_EQ(design.listener.heard, std::vector<std::string>{"U1"});

    // An empty step still delivers what was posted while it was open.
    undo->BeginStep();
    design.observers.PostEvent(new CompMoveEvent("U2"));
    undo->EndStep(false);
    EXPECT_EQ(design.listener.heard, (std::vector<std::string>{"U1", "U2"}));
}

TEST_F(UndoMgrTest, ReplayIsBracketedByDimensionResetAndReattach)
{
    // The design's constructor leaves this unset. It shares one log with the net manager, so the
    // order of calls across both can be compared.
    design.dimensions = &design.dimensionLog;
    CommitStep();
    undo->Undo(nullptr);
    undo->Redo(nullptr);
    const std::vector<std::string> replay = {"dimension reset", "after replay", "dimension reattach"};
    std::vector<std::string> twice = replay;
    twice.insert(twice.end(), replay.begin(), replay.end());
    EXPECT_EQ(design.log, twice);
}

// A port whose drawing cannot begin (a view whose window gives no device context) is
// never ended; one that begins is ended once for each begin.
TEST_F(UndoMgrTest, AReplayEndsOnlyTheDrawingItBeganOnItsPort)
{
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "the port opens" : "the port cannot open");
        undotest::TestPort port(opens);
        // A fresh manager for each pass, so that GetStep(0) is this pass's step and not one left
        // by the pass before.
        undo.emplace();
        CommitStep();
        undo->Undo(&port);
        undo->Redo(&port);
        ASSERT_NE(undo->GetStep(0), nullptr);
        // The step named by the id is undone as well, which takes the index from 0 to -1.
        EXPECT_TRUE(undo->UndoTo(undo->GetStep(0)->id, &port));
        EXPECT_EQ(undo->GetCurrent(), -1) << "the replays went on";
        // Undo, Redo and UndoTo make one attempt each, and an attempt is counted even when the
        // port cannot open.
        EXPECT_EQ(port.brackets, 3);
        EXPECT_EQ(port.ended, opens ? 3 : 0);
        EXPECT_FALSE(port.IsDrawing());
    }
}

TEST_F(UndoMgrTest, MissingObserverManagerIsReportedAndTheReplayGoesOn)
{
    CommitStep();
    // Taken away only after the commit, so the single report comes from the undo, which still
    // completes.
    design.observerMgr = nullptr;
    EXPECT_ASSERTS(1, undo->Undo(nullptr));
    EXPECT_EQ(undo->GetCurrent(), -1);
}

TEST_F(UndoMgrTest, ClearPurgesRedoStepsAndForgetsTheOthers)
{
    BoxObj* kept = CommitStep();
    BoxObj* purged = CommitStep();
    undo->Undo(nullptr);
    // The step in effect is forgotten and its object stays alive; the undone step is purged and
    // its object freed.
    undo->Clear();
    EXPECT_EQ(undo->GetStepCount(), 0);
    EXPECT_EQ(undo->GetCurrent(), -1);
    EXPECT_EQ(pool.Deletions(purged), 1);
    EXPECT_EQ(pool.Deletions(kept), 0);
}

TEST_F(UndoMgrTest, ForgetUndoStepsKeepsTheRedoSteps)
{
    CommitStep();
    CommitStep();
    CommitStep();
    undo->Undo(nullptr);
    // Steps 0 and 1 are dropped and the undone step 2 moves down to index 0, so the current index
    // is -1 until the redo.
    undo->ForgetUndoSteps();
    EXPECT_EQ(undo->GetStepCount(), 1);
    EXPECT_EQ(undo->GetCurrent(), -1);
    EXPECT_TRUE(undo->CanRedo());
    undo->Redo(nullptr);
    EXPECT_EQ(undo->GetCurrent(), 0);
}

TEST_F(UndoMgrTest, DestroyingTheManagerCommitsTheOpenStep)
{
    BoxObj* kept = pool.Make();
    undo->BeginStep();
    undo->RecordObjectConnectedToObj(pool.Make(), kept);
    design.observers.PostEvent(new CompMoveEvent("U3"));
    // The step is still open here. Its event is delivered and its object survives, as after
    // EndStep(false); a rollback would have dropped the one and freed the other.
    undo.reset();
    EXPECT_EQ(design.listener.heard, std::vector<std::string>{"U3"});
    EXPECT_EQ(pool.Deletions(kept), 0);
}

TEST_F(UndoMgrTest, RecordingNeedsAnOpenStepAndAKnownKind)
{
    BoxObj* obj = pool.Make();
    EXPECT_ASSERTS(1, EXPECT_FALSE(undo->RecordObject(0, obj)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(undo->RecordPadViaLocation(obj)));

    undo->BeginStep();
    for (int kind : {-1, 2}) {
        EXPECT_ASSERTS(1, EXPECT_FALSE(undo->RecordObject(kind, obj)));
        EXPECT_ASSERTS(1, EXPECT_FALSE(undo->RecordNode(kind, obj, 3)));
        EXPECT_ASSERTS(1, EXPECT_FALSE(undo->RecordComp(kind, obj)));
    }
    // Refused records leave no event behind, so the step closes as an empty one and vanishes.
    EXPECT_TRUE(undo->GetStep(0)->events.empty());
    undo->EndStep(false);
    EXPECT_EQ(undo->GetStepCount(), 0);
}

TEST_F(UndoMgrTest, BeginningAStepTwiceIsReported)
{
    undo->BeginStep();
    EXPECT_ASSERTS(1, undo->BeginStep());
    EXPECT_ASSERTS(1, undo->Clear());
    // Clear went on and dropped the open step too, which closing it then reports.
    EXPECT_ASSERTS(1, undo->EndStep(false));
    EXPECT_EQ(undo->GetStepCount(), 0);
}

TEST_F(UndoMgrTest, PurgedReplacementFreesTheSecondListAndSkipsNullEntries)
{
    BoxObj* kept = pool.Make();
    BoxObj* freedA = pool.Make();
    BoxObj* freedB = pool.Make();
    undo->BeginStep();
    // The null sits between two real objects, so freeing freedB shows that the purge carries on
    // past it after its one report.
    undo->RecordReplaceConnectedNetObjects({kept}, {freedA, nullptr, freedB}, {1, 2}, {3}, 7);
    undo->EndStep(false);
    // Only undone steps are purged by TruncateRedo, so the step has to be undone first.
    undo->Undo(nullptr);
    EXPECT_ASSERTS(1, undo->TruncateRedo());
    EXPECT_EQ(pool.Deletions(freedA), 1);
    EXPECT_EQ(pool.Deletions(freedB), 1);
    EXPECT_EQ(pool.Deletions(kept), 0);
}

class UndoDepthTest : public testing::Test {
protected:
    UndoDepthTest()
    {
        testsupport::WriteFileBytes(path, "");
        ini.Init(path.c_str(), "Orvanel", "QEN");
        SetIniFile(&ini);
    }
    // Withdraws the global pointer before the ini member it refers to is destroyed.
    ~UndoDepthTest() override { SetIniFile(nullptr); }

    testsupport::TempDir temp;
    std::string path = temp.File("QEN.INI");
    IniFile ini;
};

TEST_F(UndoDepthTest, OnlyAPositiveStoredDepthIsTaken)
{
    struct Case {
        const char* stored;
        int expected;
    };
    const Case kCases[] = {{nullptr, 10}, {"0", 10}, {"-4", 10}, {"x", 10}, {"3", 3}, {"25", 25}};
    for (const Case& c : kCases) {
        // Clears the previous case's value; the nullptr case relies on the key being absent.
        ini.DeleteKey(UndoMgr::kDepthKey);
        if (c.stored)
            ini.WriteString(UndoMgr::kDepthKey, c.stored);
        // A new manager for each case, so a refused value shows the default of 10 and not a depth
        // loaded earlier.
        UndoMgr undo;
        undo.LoadDepthSetting();
        EXPECT_EQ(undo.GetDepth(), c.expected) << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F(UndoDepthTest, SavedDepthLimitsTheNextDesignsHistory)
{
    ini.WriteInt(UndoMgr::kDepthKey, 3);
    TestDesign design;
    modeltest::ActiveScope scope(&design);
    // Declared before the manager so that it outlives it, as in the fixture above.
    ObjectPool pool;
    UndoMgr undo;
    undo.LoadDepthSetting();
    for (int edit = 0; edit < 5; ++edit) {
        undo.BeginStep();
        undo.RecordPadViaLocation(pool.Make());
        undo.EndStep(false);
    }
    EXPECT_EQ(undo.GetStepCount(), 3);

    // With the key deleted, the 3 that the next manager loads can only have come from
    // SaveDepthSetting.
    ini.DeleteKey(UndoMgr::kDepthKey);
    undo.SaveDepthSetting();
    UndoMgr next;
    next.LoadDepthSetting();
    EXPECT_EQ(next.GetDepth(), 3);
}

}  // namespace
