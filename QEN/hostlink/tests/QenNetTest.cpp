/*
 * Exercises the drag of a pad within one net, and the showing, adding and replacing of its
 * connections. The fixture joins two real pads by a line and keeps a copy of the first pad outside
 * the net. A drag swaps the copy in for the real pad, begins, steps as the copy moves, and then
 * ends by cancel or commit. Cancel must restore the very same pad and line objects, while commit
 * keeps the real pads but replaces the line. Comparisons are therefore mostly by pointer, not by
 * position.
 */
#include "QEN/hostlink/QenNet.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/tests/NetTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using nettest::NetFixture;

// Two real pads joined by one from-to line, shown; a dragged copy of the first pad.
// Each case runs with every search of the graph.
class QenNetDragTest : public NetFixture, public ::testing::WithParamInterface<QenNetConnectivityGraph::Search> {
protected:
    QenNetDragTest()
    {
        search = GetParam();
        net = AddNet("SIG");
        net->ShowConnections(1);
        realA = MakePad(0, 0, net);
        realB = MakePad(1000, 0, net);
        // Creates the from-to line between the two pads; its pointer is kept in lines so that
        // later checks can tell the same object from an equal one.
        net->Update(0, Port());
        lines = net->CollectFromTos();
        // The copy lies exactly on realA but is made without a net, so it is no node yet. Only its
        // net id is set by hand; SwapPad is what brings it into the chain.
        copyA = MakePad(0, 0);
        copyA->netId = net->id;
        copyA->SetDragging(true);
    }

    void StartDrag()
    {
        // The swap has to come first, so that the drag begins with the copy in the chain and realA
        // held as the displaced pad.
        EXPECT_TRUE(net->SwapPad(copyA, realA, 0));
        net->BeginDrag(Port());
    }

    void MoveCopyTo(int x, int y)
    {
        copyA->location = AppPoint(x, y);
        // The box is moved along with the location, keeping its 100 by 100 size centred on the new
        // point, before the net takes the step.
        copyA->box = GenRect(0, x - 50, y - 50, x + 50, y + 50);
        net->DragStep(Port());
    }

    // The state every cancelled drag must return to: the same pads and lines, no link to the copy,
    // and all four drag lists empty. The copy itself keeps its net id.
    void ExpectAsBefore()
    {
        EXPECT_EQ(AsSet(Nodes(net)), (std::set<DrawObj*>{realA, realB}));
        const std::vector<QenFromTo*> now = net->CollectFromTos();
        EXPECT_EQ(std::set<QenFromTo*>(now.begin(), now.end()), std::set<QenFromTo*>(lines.begin(), lines.end()));
        for (QenFromTo* line : lines) {
            EXPECT_EQ(AsSet(Links(line)), (std::set<DrawObj*>{realA, realB}));
            EXPECT_EQ(line->GetVisibility(), QenNet::kShown);
            EXPECT_FALSE(line->IsDragging());
        }
        EXPECT_TRUE(Links(copyA).empty());
        EXPECT_EQ(copyA->netId, net->id);
        EXPECT_FALSE(net->IsDragging());
        EXPECT_TRUE(net->GetDragFromTos().empty());
        EXPECT_TRUE(net->GetParkedFromTos().empty());
        EXPECT_TRUE(net->GetDisplacedPads().empty());
        EXPECT_TRUE(net->GetSubstitutePads().empty());
    }

    QenNet* net = nullptr;
    QenPad* realA = nullptr;
    QenPad* realB = nullptr;
    QenPad* copyA = nullptr;
    std::vector<QenFromTo*> lines;
};

TEST_P(QenNetDragTest, SwappedPadsKeepTheNetIdOutOfTheChain)
{
    ASSERT_EQ(lines.size(), 1u);
    StartDrag();
    EXPECT_EQ(AsSet(Nodes(net)), (std::set<DrawObj*>{copyA, realB}));
    EXPECT_EQ(realA->netId, net->id);
    EXPECT_EQ(net->GetDisplacedPads(), std::vector<QenPad*>{realA});
    EXPECT_EQ(net->GetSubstitutePads(), std::vector<QenPad*>{copyA});
    // Within the limit every line is parked, hidden, while the drag lines follow.
    EXPECT_EQ(net->GetParkedFromTos(), lines);
    EXPECT_EQ(lines[0]->GetVisibility(), QenNet::kHidden);
    MoveCopyTo(0, 500);
    ASSERT_EQ(net->GetDragFromTos().size(), 1u);
    QenFromTo* rubber = net->GetDragFromTos()[0];
    EXPECT_TRUE(rubber->IsDragging());
    EXPECT_EQ(AsSet({rubber}).size(), 1u);
    const NetFixture::Segment expected{{0, 500}, {1000, 0}};
    NetFixture::Segment got = SegmentOf(rubber);
    // A line may report its ends in either order, so the lesser point is put first: (0,500) before
    // (1000,0).
    if (got.second < got.first)
        std::swap(got.first, got.second);
    EXPECT_EQ(got, expected);
    // Drag lines are not in the design.
    EXPECT_FALSE(LocatorHolds(rubber, 0));
    net->CancelDrag(Port());
}

TEST_P(QenNetDragTest, CancelPutsBackTheSamePadsAndLines)
{
    StartDrag();
    MoveCopyTo(0, 500);
    MoveCopyTo(200, 700);
    net->CancelDrag(Port());
    ExpectAsBefore();
    EXPECT_TRUE(LocatorHolds(lines[0], 0));
    // The copy goes as the select tool lets it go; the net holds nothing of it.
    pads.pop_back();
    // With the copy gone, a further update must find the pads already joined and keep the same
    // line object, not build another.
    net->Update(0, Port());
    EXPECT_EQ(net->CollectFromTos(), lines);
}

// The rubber bands are drawn on the port the drag is given, whichever port is active; a
// drag whose view has gone (no port) draws nothing and still ends exactly.
TEST_P(QenNetDragTest, TheDragDrawsOnlyOnThePortItIsGiven)
{
    // A port separate from the active one, so that drawing on the wrong one shows up in the
    // other's record.
    drawtest::RecordingPort dragged;
    (void)drawing.Drawn();
    EXPECT_TRUE(net->SwapPad(copyA, realA, 0));
    net->BeginDrag(&dragged);
    copyA->location = AppPoint(0, 500);
    copyA->box = GenRect(0, -50, 450, 50, 550);
    net->DragStep(&dragged);
    net->CancelDrag(&dragged);
    EXPECT_FALSE(dragged.log.empty());
    EXPECT_TRUE(drawing.Drawn().empty());
    ExpectAsBefore();

    // A second drag on the same net, which also shows that the first cancel left it ready to start
    // again.
    EXPECT_TRUE(net->SwapPad(copyA, realA, 0));
    net->BeginDrag(nullptr);
    net->DragStep(nullptr);
    net->DrawDragFeedback(true, nullptr);
    net->CancelDrag(nullptr);
    EXPECT_TRUE(drawing.Drawn().empty());
    ExpectAsBefore();
}

TEST_P(QenNetDragTest, CancelAboveTheLimitPutsBackTheLinesTheCloneStoodFor)
{
    // Has to be set before the drag begins, since that is when lines are parked and either drag
    // lines or clones take over.
    config.integers[3] = 1;
    StartDrag();
    // Only the line touching the dragged pad is cloned; the clone follows the copy.
    ASSERT_EQ(net->GetParkedFromTos(), lines);
    const std::vector<QenFromTo*> inChain = net->CollectFromTos();
    ASSERT_EQ(inChain.size(), 1u);
    QenFromTo* clone = inChain[0];
    EXPECT_NE(clone, lines[0]);
    EXPECT_TRUE(clone->IsDragging());
    MoveCopyTo(0, 500);
    NetFixture::Segment got = SegmentOf(clone);
    EXPECT_TRUE(got == (NetFixture::Segment{{0, 500}, {1000, 0}}) || got == (NetFixture::Segment{{1000, 0}, {0, 500}}));
    net->CancelDrag(Port());
    ExpectAsBefore();
}

TEST_P(QenNetDragTest, CommitKeepsTheRealPadsDeletesTheOldLinesAndEntersTheNew)
{
    nets.BeginUndoStep();
    // Taken before the drag, so that the line deleted by the commit counts as deleted since this
    // step.
    const int step = nets.GetUndoStepSerial();
    StartDrag();
    MoveCopyTo(0, 500);
    // Fetched before the commit, because this same object then becomes the net's ordinary line: no
    // longer dragging, shown, and entered in the locator and the undo step.
    QenFromTo* rubber = net->GetDragFromTos().at(0);
    net->CommitDrag(Port());
    EXPECT_EQ(AsSet(Nodes(net)), (std::set<DrawObj*>{realA, realB}));
    EXPECT_EQ(net->CollectFromTos(), std::vector<QenFromTo*>{rubber});
    EXPECT_FALSE(rubber->IsDragging());
    EXPECT_EQ(rubber->GetVisibility(), QenNet::kShown);
    EXPECT_TRUE(LocatorHolds(rubber, 0));
    EXPECT_FALSE(LocatorHolds(lines[0], 0));
    std::vector<DrawObj*> added;
    std::vector<DrawObj*> deleted;
    Undo().CollectAddedInCurrentStep(&added);
    Undo().CollectDeletedSince(step, &deleted);
    EXPECT_EQ(added, std::vector<DrawObj*>{rubber});
    EXPECT_EQ(deleted, std::vector<DrawObj*>{lines[0]});
    // No link to the copy survives.
    for (DrawObj* linked : Links(rubber))
        EXPECT_NE(linked, copyA);
    EXPECT_TRUE(Links(copyA).empty());
    nets.EndUndoStep(false);
}

TEST_P(QenNetDragTest, HiddenConnectionsStillShowTheirDragLines)
{
    net->SetConnectionsHiddenFlag(1);
    EXPECT_FALSE(net->AreConnectionsShown());
    EXPECT_EQ(lines[0]->GetVisibility(), QenNet::kHidden);
    EXPECT_TRUE(lines[0]->IsHiddenByNet());
    // Drag lines are shown even though the net's own line is hidden; cancelling must bring that
    // line back still hidden, not shown.
    StartDrag();
    MoveCopyTo(0, 500);
    EXPECT_EQ(net->GetDragFromTos().at(0)->GetVisibility(), QenNet::kShown);
    net->CancelDrag(Port());
    EXPECT_EQ(lines[0]->GetVisibility(), QenNet::kHidden);
    EXPECT_TRUE(lines[0]->IsHiddenByNet());
}

TEST_P(QenNetDragTest, ShowingWhatIsShownOnlyClearsTheHiddenFlag)
{
    // Setting the field directly leaves the line visible while the net counts as hidden, so the
    // call below has only the flag to change.
    net->connectionsHidden = true;
    net->ShowConnections(1);
    EXPECT_FALSE(net->AreConnectionsHidden());
    EXPECT_EQ(lines[0]->GetVisibility(), QenNet::kShown);
    net->ShowConnections(0);
    EXPECT_EQ(lines[0]->GetVisibility(), QenNet::kHidden);
    // 255 shows them as requested, which is not "shown".
    net->ShowConnections(255);
    EXPECT_EQ(lines[0]->GetVisibility(), QenNet::kShownAsRequested);
    EXPECT_FALSE(net->AreConnectionsShown());
}

TEST_P(QenNetDragTest, PadsAndInstancesAreNotConnections)
{
    // Both objects carry the net's id and are accepted with true, yet the connection count stays
    // the same and the pad gains no link.
    CompInstance instance;
    instance.netId = net->id;
    QenPad* loose = MakePad(5, 5);
    loose->netId = net->id;
    const int connections = net->GetConnectionCount();
    EXPECT_TRUE(net->AddConnection(&instance));
    EXPECT_TRUE(net->AddConnection(loose));
    EXPECT_EQ(net->GetConnectionCount(), connections);
    EXPECT_TRUE(Links(loose).empty());
}

TEST_P(QenNetDragTest, ReplacePadMovesOnlyLineEndsExactlyOnTheOldPad)
{
    QenNet* other = AddNet("OTHER");
    QenPad* far = MakePad(1000, 0, other);
    QenPad* up = MakePad(0, 2000, other);
    QenFromTo* exact = AddLine(other, GenPoint(0, 0), GenPoint(1000, 0));
    // This end is 3 units from the old pad: near enough to be linked to it, but not exactly on it,
    // so ReplacePad must leave it at (3,0).
    QenFromTo* near = AddLine(other, GenPoint(3, 0), GenPoint(0, 2000));
    QenPad* old = MakePad(0, 0, other);  // after the lines: links both (5-unit rule)
    ASSERT_EQ(AsSet(Links(old)), (std::set<DrawObj*>{exact, near}));
    QenPad* replacement = MakePad(100, 100);
    replacement->netId = other->id;

    // The replacement's box comes from its pad style, which this design lacks (reported).
    EXPECT_ASSERTS(2, other->ReplacePad(old, replacement, GenPoint(50, 0), Port()));
    // The end goes to the point passed to ReplacePad, (50,0), not to the (100,100) where the
    // replacement was made.
    EXPECT_EQ(exact->GetOneEndPoint(), GenPoint(50, 0));
    EXPECT_EQ(exact->GetOtherEndPoint(), GenPoint(1000, 0));
    EXPECT_EQ(near->GetOneEndPoint(), GenPoint(3, 0));
    EXPECT_EQ(AsSet(Nodes(other)), (std::set<DrawObj*>{far, up, replacement}));
    // The old pad leaves the chain and loses its links but keeps its net id, just as a swapped pad
    // does.
    EXPECT_EQ(old->netId, other->id);
    EXPECT_TRUE(Links(old).empty());
}

// Repeats the whole suite once for each search, so the results above must not depend on which one
// builds the connections.
INSTANTIATE_TEST_SUITE_P(Searches, QenNetDragTest, nettest::AllSearches(), nettest::SearchName);

}  // namespace
