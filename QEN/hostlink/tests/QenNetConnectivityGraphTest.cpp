#include "QEN/hostlink/QenNetConnectivityGraph.h"

#include "QEN/hostlink/tests/NetTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using nettest::NetFixture;

class QenNetConnectivityGraphTest : public NetFixture {};

TEST_F(QenNetConnectivityGraphTest, LineEndsTouchPadsByTheRuleOfWhoCameFirst)
{
    // A pad added after the line links to a line end within 5 units in x and y; a line
    // added after the pad links only to a pad exactly on its end.
    struct Case {
        int dx;
        int dy;
        bool padFirst;
        bool linked;
    };
    const Case kCases[] = {{5, 5, false, true},  {6, 0, false, false}, {0, 6, false, false}, {-5, -5, false, true},
                           {3, 0, false, true},  {3, 0, true, false},  {0, 0, true, true},   {0, 0, false, true}};
    int row = 0;
    for (const Case& c : kCases) {
        QenNet* net = AddNet(("N" + std::to_string(++row)).c_str());
        QenPad* pad = nullptr;
        if (c.padFirst)
            pad = MakePad(1000, 1000, net);
        QenFromTo* line = AddLine(net, GenPoint(1000 + c.dx, 1000 + c.dy), GenPoint(90000, 90000));
        if (!c.padFirst)
            pad = MakePad(1000, 1000, net);
        const bool linked = Links(line) == std::vector<DrawObj*>{pad};
        EXPECT_EQ(linked, c.linked) << c.dx << "," << c.dy << (c.padFirst ? " pad first" : " line first");
        EXPECT_EQ(net->GetGraph()->Touches(pad, line), std::abs(c.dx) <= 5 && std::abs(c.dy) <= 5);
    }
}

TEST_F(QenNetConnectivityGraphTest, ALineEndTakesOnlyTheFirstPadInChainOrder)
{
    QenNet* net = AddNet("GND");
    QenPad* older = MakePad(0, 0, net);
    QenPad* newer = MakePad(0, 0, net);  // first in the chain: the chain is newest first
    QenPad* far = MakePad(4000, 0, net);
    QenFromTo* line = AddLine(net, GenPoint(0, 0), GenPoint(4000, 0));
    EXPECT_EQ(Links(line), (std::vector<DrawObj*>{far, newer}));
    EXPECT_TRUE(Links(older).empty());
    // Pads never touch pads, lines never touch lines.
    EXPECT_FALSE(net->GetGraph()->Touches(older, newer));
}

TEST_F(QenNetConnectivityGraphTest, UpdateJoinsTheClustersByTheShortestLinesTiesInPairOrder)
{
    QenNet* net = AddNet("SQUARE");
    MakePad(0, 0, net);
    MakePad(100, 0, net);
    MakePad(0, 100, net);
    MakePad(100, 100, net);
    net->Update(0);
    // Clusters in chain order (newest first): (100,100), (0,100), (100,0), (0,0). All
    // sides are 100 long; the pairs are taken in their enumeration order.
    using S = NetFixture::Segment;
    EXPECT_EQ(Segments(net), (std::vector<S>{{{0, 0}, {0, 100}}, {{0, 100}, {100, 100}}, {{100, 0}, {100, 100}}}));
    for (QenFromTo* line : net->CollectFromTos()) {
        EXPECT_EQ(Links(line).size(), 2u);
        EXPECT_TRUE(LocatorHolds(line, 0));
        EXPECT_EQ(line->GetVisibility(), 0);  // the net's connections are not shown yet
    }
    // Clean now, and one cluster: nothing more.
    net->Update(0);
    EXPECT_EQ(net->CollectFromTos().size(), 3u);
}

TEST_F(QenNetConnectivityGraphTest, TheUpdatesLinesLinkThePadsAWalkOfTheNetFinds)
{
    // Pads stacked on one place, a line of length 0 between two of them, and a pad whose
    // box lies away from its place (the box test turns it down).
    QenNet* net = AddNet("STACKS");
    for (int i = 0; i < 3; ++i)
        MakePad(0, 0, net);
    MakePad(1000, 0, net);
    QenPad* aside = MakePad(1000, 0, net);
    aside->box = GenRect(0, 90000000, 90000000, 90000100, 90000100);
    MakePad(1000, 0, net);
    MakePad(0, 3000, net);
    net->Update(0);
    const std::vector<QenFromTo*> lines = net->CollectFromTos();
    ASSERT_EQ(lines.size(), 6u);
    for (QenFromTo* line : lines) {
        std::vector<DrawObj*> walked;
        net->GetGraph()->FindConnected(line, walked);
        EXPECT_EQ(Links(line), walked);
    }
    EXPECT_TRUE(Links(aside).empty());
}

TEST_F(QenNetConnectivityGraphTest, OnePadOrOneClusterGetsNoLine)
{
    QenNet* single = AddNet("ONE");
    MakePad(0, 0, single);
    single->Update(0);
    EXPECT_TRUE(single->CollectFromTos().empty());

    QenNet* joined = AddNet("JOINED");
    MakePad(0, 0, joined);
    MakePad(500, 0, joined);
    AddLine(joined, GenPoint(0, 0), GenPoint(500, 0));
    joined->Update(0);
    EXPECT_EQ(joined->CollectFromTos().size(), 1u);
}

// Pads in a row 1000 apart, added evens first, then odds: the tree joins neighbours,
// the chain joins the clusters in chain order.
class RowTest : public QenNetConnectivityGraphTest {
protected:
    QenNet* Row(int count)
    {
        QenNet* net = AddNet("ROW");
        for (int i = 0; i < count; i += 2)
            order.push_back(i);
        for (int i = 1; i < count; i += 2)
            order.push_back(i);
        for (int i : order)
            MakePad(i * 1000, 0, net);
        return net;
    }
    std::vector<NetFixture::Segment> Chain() const
    {
        std::vector<NetFixture::Segment> out;
        // Newest first: the last pad added is the first cluster.
        std::vector<int> chain(order.rbegin(), order.rend());
        for (std::size_t k = 1; k < chain.size(); ++k) {
            NetFixture::Segment s{{chain[k] * 1000, 0}, {chain[k - 1] * 1000, 0}};
            if (s.second < s.first)
                std::swap(s.first, s.second);
            out.push_back(s);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<int> order;
};

TEST_F(RowTest, TwentyNodesGetATree)
{
    QenNet* net = Row(20);
    net->Update(0);
    EXPECT_EQ(net->CollectFromTos().size(), 19u);
    EXPECT_DOUBLE_EQ(net->GetTotalConnectionLength(), 19000.0);
}

TEST_F(RowTest, TwentyOneNodesGetAChainThroughTheClustersInChainOrder)
{
    QenNet* net = Row(21);
    net->Update(0);
    EXPECT_EQ(Segments(net), Chain());
    EXPECT_GT(net->GetTotalConnectionLength(), 20000.0);
}

TEST_F(RowTest, AFalseTreeRuleGivesTheChainEvenForThreeNodes)
{
    QenNet* net = Row(3);
    SetTreeRule(net, "0");
    EXPECT_FALSE(net->IsWithinConnectivityLimit());
    net->Update(0);
    EXPECT_EQ(Segments(net), Chain());

    // A true rule leaves the node limit in force.
    QenNet* big = AddNet("BIG");
    for (int i = 0; i < 21; ++i)
        MakePad(i * 10, 5000, big);
    SetTreeRule(big, "1");
    EXPECT_FALSE(big->IsWithinConnectivityLimit());
    QenNet* small = AddNet("SMALL");
    MakePad(0, 9000, small);
    SetTreeRule(small, "1");
    EXPECT_TRUE(small->IsWithinConnectivityLimit());
}

TEST_F(QenNetConnectivityGraphTest, UpdatePrunesLinesThatLostAPadAndRejoins)
{
    QenNet* net = AddNet("N");
    QenPad* a = MakePad(0, 0, net);
    QenPad* b = MakePad(1000, 0, net);
    MakePad(3000, 0, net);
    net->Update(0);
    ASSERT_EQ(net->CollectFromTos().size(), 2u);
    const std::vector<QenFromTo*> before = net->CollectFromTos();

    nets.BeginUndoStep();
    net->RemoveNode(b, 0, 1);
    net->Update(0);
    // Both lines of the middle pad went; one line now joins the outer pads.
    using S = NetFixture::Segment;
    EXPECT_EQ(Segments(net), (std::vector<S>{{{0, 0}, {3000, 0}}}));
    for (QenFromTo* line : before)
        EXPECT_FALSE(LocatorHolds(line, 0));
    std::vector<DrawObj*> deleted;
    Undo().CollectDeletedSince(nets.GetUndoStepSerial(), &deleted);
    EXPECT_EQ(deleted.size(), 2u);
    nets.EndUndoStep(false);
    EXPECT_EQ(Links(a).size(), 1u);
}

TEST_F(QenNetConnectivityGraphTest, AnUpdateOutsideAStepKeepsTheUndoHistory)
{
    QenNet* net = AddNet("N");
    MakePad(0, 0, net);
    MakePad(1000, 0, net);
    // The user's own step.
    nets.BeginUndoStep();
    QenFromTo* user = AddLine(net, GenPoint(0, 0), GenPoint(0, 0 + 7));
    nets.EndUndoStep(false);
    ASSERT_TRUE(Undo().CanUndo());
    const int steps = Undo().GetStepCount();

    net->Update(0);
    EXPECT_TRUE(Undo().CanUndo());
    EXPECT_EQ(Undo().GetStepCount(), steps);
    EXPECT_EQ(design.undoClearedCount, 0);
    // The update's lines joined the user's step: undoing it takes them back as well.
    std::vector<DrawObj*> added;
    Undo().CollectAddedInCurrentStep(&added);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_NE(std::find(added.begin(), added.end(), user), added.end());
}

TEST_F(QenNetConnectivityGraphTest, NoDirtyMarksWhileTheUndoManagerReplays)
{
    QenNet* net = AddNet("N");
    design.undoReplaying = true;
    MakePad(0, 0, net);
    MakePad(1000, 0, net);
    EXPECT_FALSE(net->GetGraph()->addedDirty);
    net->Update(0);
    EXPECT_TRUE(net->CollectFromTos().empty());
    design.undoReplaying = false;
    MakePad(2000, 0, net);
    EXPECT_TRUE(net->GetGraph()->addedDirty);
}

}  // namespace

#include "testsupport/FixedAnswerEcoMgr.h"

namespace {

TEST_F(QenNetConnectivityGraphTest, UndoingTheUsersStepTakesBackTheUpdatesLinesToo)
{
    testsupport::FixedAnswerEcoMgr eco(true);
    design.ecoMgr = &eco;
    QenNet* net = AddNet("N");
    MakePad(0, 0, net);
    MakePad(1000, 0, net);
    net->Update(0);
    ASSERT_EQ(net->CollectFromTos().size(), 1u);
    const std::vector<QenFromTo*> first = net->CollectFromTos();

    // The user adds a pad to the net in a step of their own; the update comes later.
    nets.BeginUndoStep();
    QenPad* added = MakePad(3000, 0, net);
    nets.RecordUndoNode(0, added, net->id);
    nets.EndUndoStep(false);
    net->Update(0);
    ASSERT_EQ(net->CollectFromTos().size(), 2u);

    // The pad is redrawn as it leaves and comes back; this design has no pad styles to
    // draw it with (reported).
    EXPECT_ASSERTS(4, Undo().Undo());
    EXPECT_EQ(net->CollectFromTos(), first);
    EXPECT_EQ(net->GetNodeCount(), 2);
    EXPECT_ASSERTS(4, Undo().Redo());
    EXPECT_EQ(net->CollectFromTos().size(), 2u);
    EXPECT_EQ(net->GetNodeCount(), 3);
    design.ecoMgr = nullptr;
}

}  // namespace
