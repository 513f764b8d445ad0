#include "cmn/tools/UndoEvents.h"

#include "cmn/model/Line.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/tools/tests/UndoTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using undotest::TestDesign;

EcoEvent* NetAdd(const char* name)
{
    auto* event = new NetAddEvent;
    event->Init(name);
    return event;
}

class UndoEcoTest : public testing::Test {
protected:
    UndoEcoTest() : scope(&design) {}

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

    undo.Undo();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "C"}));
    undo.Redo();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(UndoEcoTest, DeletedEcoEventComesBackOnUndo)
{
    EcoEvent* event = NetAdd("A");
    design.eco.AppendEvent(event);
    RemoveInStep(event);
    EXPECT_TRUE(Listed().empty());
    undo.Undo();
    EXPECT_EQ(Listed(), std::vector<std::string>{"A"});
    undo.Redo();
    EXPECT_TRUE(Listed().empty());
}

// The sanitizers' leak check tells whether the events that belong to nobody were freed.
TEST_F(UndoEcoTest, EventsThatBelongToNobodyAreFreed)
{
    AppendInStep(NetAdd("purged"));
    undo.Undo();
    EcoEvent* forgotten = NetAdd("forgotten");
    design.eco.AppendEvent(forgotten);
    RemoveInStep(forgotten);
    EcoEvent* kept = NetAdd("kept");
    AppendInStep(kept);
    undo.Clear();
    EXPECT_EQ(Listed(), std::vector<std::string>{"kept"});
}

TEST_F(UndoEcoTest, ReplayRestoresTheRecordingSwitch)
{
    for (bool recording : {true, false}) {
        design.eco.SetRecording(recording, false);
        AppendInStep(NetAdd("A"));
        undo.Undo();
        EXPECT_EQ(design.eco.IsRecording(), recording);
        undo.Redo();
        EXPECT_EQ(design.eco.IsRecording(), recording);
    }
}

TEST_F(UndoEcoTest, MissingEcoManagerIsReportedAndTheReplayGoesOn)
{
    modeltest::BoxObj pad;
    undo.BeginStep();
    undo.RecordPadViaLocation(&pad);
    undo.EndStep(false);
    design.withEco = false;
    EXPECT_ASSERTS(2, undo.Undo());
    EXPECT_FALSE(undo.CanUndo());
}

}  // namespace
