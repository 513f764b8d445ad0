/*
 * Checks how a connectivity graph keeps symmetric neighbour lists on the objects of a net, and
 * when it marks objects and itself as needing an update. CountingNet hands out group numbers,
 * TableGraph replaces geometry with a table of touching objects, and GraphTest ties both to a fake
 * design and net manager. The tests fill that table or call Connect directly, change the graph,
 * then read the lists, the mark bits and the dirty flags. Marks and flags depend on MayUpdate,
 * which is steered through busy and the undo state of the graph's own design.
 */
#include "cmn/model/objects/NetConnectivityGraph.h"

#include "cmn/model/objects/ConnectivityNet.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using modeltest::ActiveScope;
using modeltest::BoxObj;
using testsupport::FakeDesign;
using modeltest::FakeNetMgr;

constexpr std::int32_t kNetId = 7;
// Bits apart from the graph's added and lost-connection marks. Tests set them beforehand to show
// that the graph changes only its own bits.
constexpr std::uint8_t kOtherMarks = 0x03;

class CountingNet : public model::ConnectivityNet {
public:
    // Counts up first, so a counter of 41 gives group 42 and then holds the last group given.
    std::int32_t NextConnectivityGroup() override { return ++counter; }
    int GetNetName(char* buffer, int length) override { return snprintf(buffer, length, "GND"); }

    std::int32_t counter = 0;
};

// Touching is whatever the test enters in `touching`; Update only clears changed.
class TableGraph : public NetConnectivityGraph {
public:
    using NetConnectivityGraph::NetConnectivityGraph;

    // Appends without clearing out. An object with no table entry gets an empty one here, so it
    // touches nothing.
    void FindConnected(DrawObj* obj, std::vector<DrawObj*>& out) override
    {
        out.insert(out.end(), touching[obj].begin(), touching[obj].end());
    }
    bool Touches(DrawObj*, DrawObj*) override { return false; }
    void Update(model::DrawPort*) override { changed = false; }

    DesignContext* GetDesign() const override { return design; }

    std::map<DrawObj*, std::vector<DrawObj*>> touching;
    DesignContext* design = nullptr;
};

// A design whose net manager knows one net with the graph, and net members.
class GraphTest : public ::testing::Test {
protected:
    GraphTest() : scope(&design)
    {
        design.netLinks = &netMgr;
        graph.design = &design;
        netMgr.nets[kNetId] = &graph;
        for (auto& obj : objs) {
            obj = std::make_unique<BoxObj>();
            obj->netId = kNetId;
        }
    }

    DrawObj* Obj(int i) { return objs[i].get(); }
    std::vector<DrawObj*> List(int i) { return Obj(i)->GetConnectionList()->ToVector(); }

    CountingNet net;
    TableGraph graph{&net};
    FakeNetMgr netMgr;
    FakeDesign design;
    ActiveScope scope;
    // Declared last, so the boxes are destroyed first, while graph, manager and design still
    // exist.
    std::unique_ptr<BoxObj> objs[5];
};

TEST_F(GraphTest, AddedObjectTakesTheNextGroupAndConnectsBothWaysInOrder)
{
    net.counter = 41;
    // Entered as 2 before 1, so the expected list proves that the order of FindConnected is kept.
    graph.touching[Obj(0)] = {Obj(2), Obj(1)};
    Obj(0)->connectivityMarks = kOtherMarks;

    graph.AddObject(Obj(0));

    EXPECT_EQ(net.counter, 42);
    EXPECT_EQ(Obj(0)->GetConnectionList()->mark, 42);
    EXPECT_EQ(List(0), (std::vector<DrawObj*>{Obj(2), Obj(1)}));
    EXPECT_EQ(List(1), std::vector<DrawObj*>{Obj(0)});
    EXPECT_EQ(List(2), std::vector<DrawObj*>{Obj(0)});
    EXPECT_EQ(Obj(0)->connectivityMarks, kOtherMarks | NetConnectivityGraph::kAddedMark);
    EXPECT_TRUE(graph.addedDirty);
    EXPECT_TRUE(graph.changed);
}

TEST_F(GraphTest, WithoutTrackingAnAddedObjectIsConnectedButNotMarked)
{
    struct Case {
        bool busy;
        bool replaying;
    };
    // Either condition alone must stop the tracking: busy in the first pass, the undo of the
    // design in the second.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        graph.busy = c.busy;
        design.undoReplaying = c.replaying;
        EXPECT_FALSE(graph.MayUpdate());
        BoxObj added;
        graph.touching[&added] = {Obj(1)};
        const std::int32_t before = net.counter;

        graph.AddObject(&added);

        EXPECT_EQ(added.GetConnectionList()->mark, before + 1);
        EXPECT_EQ(List(1).back(), &added);
        EXPECT_EQ(added.connectivityMarks, 0);
        EXPECT_FALSE(graph.addedDirty);
        // Takes the local object out of the list of Obj(1) before it is destroyed at the end of
        // this pass.
        graph.RemoveObject(&added);
    }
}

// Only the undo of the graph's own design stops the tracking: another design, the active
// one, may replay a step or not while this one changes.
TEST_F(GraphTest, TheUndoOfTheGraphsOwnDesignDecidesTheTracking)
{
    FakeDesign active;
    // The active design has the opposite undo state in both cases, so a graph that asked it
    // instead of its own design would fail each time.
    ActiveScope otherActive(&active);
    struct Case {
        bool ownReplaying;
        bool activeReplaying;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        design.undoReplaying = c.ownReplaying;
        active.undoReplaying = c.activeReplaying;
        EXPECT_EQ(graph.MayUpdate(), !c.ownReplaying);
        BoxObj added;
        graph.AddObject(&added);
        EXPECT_EQ(graph.addedDirty, !c.ownReplaying);
        graph.RemoveObject(&added);
        // Reset by hand, because the first pass expects true here and the second expects false.
        graph.addedDirty = false;
    }
    TableGraph noDesign(&net);
    active.undoReplaying = true;
    EXPECT_TRUE(noDesign.MayUpdate()) << "a graph of no design tracks whenever it is not busy";
}

TEST_F(GraphTest, RemovedObjectCutsEveryConnectionAndMarksItsFormerNeighbours)
{
    graph.Connect(Obj(0), Obj(1));
    graph.Connect(Obj(0), Obj(2));
    // Completes a triangle. Removing object 0 must cut 0-1 and 0-2 but keep 1-2, the one entry
    // left in each list.
    graph.Connect(Obj(1), Obj(2));
    Obj(0)->connectivityMarks = kOtherMarks | NetConnectivityGraph::kAddedMark | NetConnectivityGraph::kLostConnectionMark;

    graph.RemoveObject(Obj(0));

    EXPECT_TRUE(List(0).empty());
    EXPECT_EQ(List(1), std::vector<DrawObj*>{Obj(2)});
    EXPECT_EQ(List(2), std::vector<DrawObj*>{Obj(1)});
    EXPECT_EQ(Obj(0)->connectivityMarks, kOtherMarks);
    EXPECT_EQ(Obj(1)->connectivityMarks, NetConnectivityGraph::kLostConnectionMark);
    EXPECT_EQ(Obj(2)->connectivityMarks, NetConnectivityGraph::kLostConnectionMark);
    EXPECT_EQ(Obj(3)->connectivityMarks, 0);
    EXPECT_TRUE(graph.removedDirty);
}

TEST_F(GraphTest, RemovalWhileNotTrackingClearsOnlyTheRemovedObjectsMarks)
{
    graph.Connect(Obj(0), Obj(1));
    Obj(0)->connectivityMarks = NetConnectivityGraph::kAddedMark | NetConnectivityGraph::kLostConnectionMark;
    // Set after Connect, so only the removal runs untracked. The connection is still cut, but the
    // neighbour gets no lost-connection mark.
    design.undoReplaying = true;

    graph.RemoveObject(Obj(0));

    EXPECT_TRUE(List(1).empty());
    EXPECT_EQ(Obj(0)->connectivityMarks, 0);
    EXPECT_EQ(Obj(1)->connectivityMarks, 0);
    EXPECT_FALSE(graph.removedDirty);
}

// The lists keep one entry per Connect call. After two calls, one Disconnect with the pair
// reversed takes one entry from each side, so the pair still counts as connected.
TEST_F(GraphTest, APairConnectedTwiceIsListedTwiceAndOneDisconnectRemovesOneEntry)
{
    graph.Connect(Obj(0), Obj(1));
    graph.Connect(Obj(0), Obj(1));
    EXPECT_EQ(List(0), (std::vector<DrawObj*>{Obj(1), Obj(1)}));

    graph.changed = false;
    graph.Disconnect(Obj(1), Obj(0));

    EXPECT_EQ(List(0), std::vector<DrawObj*>{Obj(1)});
    EXPECT_EQ(List(1), std::vector<DrawObj*>{Obj(0)});
    EXPECT_TRUE(graph.changed);
    EXPECT_TRUE(graph.IsConnected(Obj(0), Obj(1)));
    EXPECT_FALSE(graph.IsConnected(Obj(0), Obj(2)));

    // Starts with an entry to show that AppendConnected adds behind what is already there.
    std::vector<DrawObj*> out{Obj(4)};
    graph.AppendConnected(Obj(0), out);
    EXPECT_EQ(out, (std::vector<DrawObj*>{Obj(4), Obj(1)}));
}

TEST_F(GraphTest, NullObjectsAndMissingConnectionsAreReported)
{
    EXPECT_ASSERTS(1, graph.AddObject(nullptr));
    EXPECT_ASSERTS(1, graph.RemoveObject(nullptr));
    EXPECT_ASSERTS(1, graph.Connect(Obj(0), nullptr));
    EXPECT_ASSERTS(1, graph.Disconnect(nullptr, Obj(0)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(graph.IsConnected(nullptr, Obj(0))));
    // Disconnecting a pair that is not connected reports each missing entry.
    EXPECT_ASSERTS(2, graph.Disconnect(Obj(0), Obj(1)));

    // A null among the touching objects is reported and skipped, and the object after it is still
    // connected.
    graph.touching[Obj(0)] = {nullptr, Obj(1)};
    EXPECT_ASSERTS(1, graph.AddObject(Obj(0)));
    EXPECT_EQ(List(0), std::vector<DrawObj*>{Obj(1)});
}

}  // namespace
