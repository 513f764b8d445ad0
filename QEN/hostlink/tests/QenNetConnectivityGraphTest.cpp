#include "QEN/hostlink/QenNetConnectivityGraph.h"

#include "QEN/hostlink/tests/NetTestDesign.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using nettest::NetFixture;

// Each case runs with every search of the graph: they must not tell apart.
class QenNetConnectivityGraphTest : public NetFixture,
                                    public ::testing::WithParamInterface<QenNetConnectivityGraph::Search> {
protected:
    QenNetConnectivityGraphTest() { search = GetParam(); }
};

TEST_P(QenNetConnectivityGraphTest, LineEndsTouchPadsByTheRuleOfWhoCameFirst)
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

TEST_P(QenNetConnectivityGraphTest, ALineEndTakesOnlyTheFirstPadInChainOrder)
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

TEST_P(QenNetConnectivityGraphTest, UpdateJoinsTheClustersByTheShortestLinesTiesInPairOrder)
{
    QenNet* net = AddNet("SQUARE");
    MakePad(0, 0, net);
    MakePad(100, 0, net);
    MakePad(0, 100, net);
    MakePad(100, 100, net);
    net->Update(0, Port());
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
    net->Update(0, Port());
    EXPECT_EQ(net->CollectFromTos().size(), 3u);
}

TEST_P(QenNetConnectivityGraphTest, TheUpdatesLinesLinkThePadsAWalkOfTheNetFinds)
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
    net->Update(0, Port());
    const std::vector<QenFromTo*> lines = net->CollectFromTos();
    ASSERT_EQ(lines.size(), 6u);
    for (QenFromTo* line : lines) {
        std::vector<DrawObj*> walked;
        net->GetGraph()->FindConnected(line, walked);
        EXPECT_EQ(Links(line), walked);
    }
    EXPECT_TRUE(Links(aside).empty());
}

TEST_P(QenNetConnectivityGraphTest, ALineMovedWithoutTellingTheGraphIsFoundWhereItIsNow)
{
    // Enough pads, far apart, that the net is searched through its index by size.
    QenNet* net = AddNet("WIDE");
    for (int i = 0; i < QenNetConnectivityGraph::kWalkLimit; ++i)
        MakePad(100000 * (i + 1), 500000, net);
    QenFromTo* line = AddLine(net, GenPoint(0, 0), GenPoint(1000, 0));
    const GenPoint moved(7000, 0);
    const GenPoint other(1000, 0);
    line->SetEndpoints(&moved, &other, -1);
    line->ComputeBoundingBox();
    QenPad* left = MakePad(0, 0, net);
    QenPad* there = MakePad(7000, 0, net);
    EXPECT_TRUE(Links(left).empty());
    EXPECT_EQ(Links(line), std::vector<DrawObj*>{there});
}

TEST_P(QenNetConnectivityGraphTest, OnePadOrOneClusterGetsNoLine)
{
    QenNet* single = AddNet("ONE");
    MakePad(0, 0, single);
    single->Update(0, Port());
    EXPECT_TRUE(single->CollectFromTos().empty());

    QenNet* joined = AddNet("JOINED");
    MakePad(0, 0, joined);
    MakePad(500, 0, joined);
    AddLine(joined, GenPoint(0, 0), GenPoint(500, 0));
    joined->Update(0, Port());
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

TEST_P(RowTest, TwentyNodesGetATree)
{
    QenNet* net = Row(20);
    net->Update(0, Port());
    EXPECT_EQ(net->CollectFromTos().size(), 19u);
    EXPECT_DOUBLE_EQ(net->GetTotalConnectionLength(), 19000.0);
}

TEST_P(RowTest, TwentyOneNodesGetAChainThroughTheClustersInChainOrder)
{
    QenNet* net = Row(21);
    net->Update(0, Port());
    EXPECT_EQ(Segments(net), Chain());
    EXPECT_GT(net->GetTotalConnectionLength(), 20000.0);
}

TEST_P(RowTest, AFalseTreeRuleGivesTheChainEvenForThreeNodes)
{
    QenNet* net = Row(3);
    SetTreeRule(net, "0");
    EXPECT_FALSE(net->IsWithinConnectivityLimit());
    net->Update(0, Port());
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

TEST_P(QenNetConnectivityGraphTest, UpdatePrunesLinesThatLostAPadAndRejoins)
{
    QenNet* net = AddNet("N");
    QenPad* a = MakePad(0, 0, net);
    QenPad* b = MakePad(1000, 0, net);
    MakePad(3000, 0, net);
    net->Update(0, Port());
    ASSERT_EQ(net->CollectFromTos().size(), 2u);
    const std::vector<QenFromTo*> before = net->CollectFromTos();

    nets.BeginUndoStep();
    net->RemoveNode(b, 0, 1);
    net->Update(0, Port());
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

TEST_P(QenNetConnectivityGraphTest, AnUpdateOutsideAStepKeepsTheUndoHistory)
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

    net->Update(0, Port());
    EXPECT_TRUE(Undo().CanUndo());
    EXPECT_EQ(Undo().GetStepCount(), steps);
    EXPECT_EQ(design.undoClearedCount, 0);
    // The update's lines joined the user's step: undoing it takes them back as well.
    std::vector<DrawObj*> added;
    Undo().CollectAddedInCurrentStep(&added);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_NE(std::find(added.begin(), added.end(), user), added.end());
}

TEST_P(QenNetConnectivityGraphTest, NoDirtyMarksWhileTheUndoManagerReplays)
{
    QenNet* net = AddNet("N");
    design.undoReplaying = true;
    MakePad(0, 0, net);
    MakePad(1000, 0, net);
    EXPECT_FALSE(net->GetGraph()->addedDirty);
    net->Update(0, Port());
    EXPECT_TRUE(net->CollectFromTos().empty());
    design.undoReplaying = false;
    MakePad(2000, 0, net);
    EXPECT_TRUE(net->GetGraph()->addedDirty);
}

// The net's own design replays or not; the active design, another one, says nothing about it.
TEST_P(QenNetConnectivityGraphTest, ADesignThatIsNotActiveTracksItsChangesByItsOwnUndo)
{
    QenNet* net = AddNet("N");
    testsupport::FakeDesign active;
    active.undoReplaying = true;
    testsupport::SetActiveDesign(&active);
    MakePad(0, 0, net);
    EXPECT_TRUE(net->GetGraph()->addedDirty) << "the active design's replay stops nothing here";

    net->GetGraph()->addedDirty = false;
    active.undoReplaying = false;
    design.undoReplaying = true;
    MakePad(1000, 0, net);
    EXPECT_FALSE(net->GetGraph()->addedDirty) << "the net's own design replays";
    design.undoReplaying = false;
    testsupport::SetActiveDesign(&design);
}

}  // namespace

#include "testsupport/FixedAnswerEcoMgr.h"

namespace {

TEST_P(QenNetConnectivityGraphTest, UndoingTheUsersStepTakesBackTheUpdatesLinesToo)
{
    testsupport::FixedAnswerEcoMgr eco(true);
    design.ecoMgr = &eco;
    QenNet* net = AddNet("N");
    MakePad(0, 0, net);
    MakePad(1000, 0, net);
    net->Update(0, Port());
    ASSERT_EQ(net->CollectFromTos().size(), 1u);
    const std::vector<QenFromTo*> first = net->CollectFromTos();

    // The user adds a pad to the net in a step of their own; the update comes later.
    nets.BeginUndoStep();
    QenPad* added = MakePad(3000, 0, net);
    nets.RecordUndoNode(0, added, net->id);
    nets.EndUndoStep(false);
    net->Update(0, Port());
    ASSERT_EQ(net->CollectFromTos().size(), 2u);

    // The pad is redrawn as it leaves and comes back; this design has no pad styles to
    // draw it with (reported).
    EXPECT_ASSERTS(4, Undo().Undo(model::DrawPort::Current()));
    EXPECT_EQ(net->CollectFromTos(), first);
    EXPECT_EQ(net->GetNodeCount(), 2);
    EXPECT_ASSERTS(4, Undo().Redo(model::DrawPort::Current()));
    EXPECT_EQ(net->CollectFromTos().size(), 2u);
    EXPECT_EQ(net->GetNodeCount(), 3);
    design.ecoMgr = nullptr;
}

// A select tool that always holds one object, noting what it is asked to deselect and
// how often it is emptied.
struct CountingSelectTool : model::SelectionLinks {
    void SetObjectSelected(DrawObj* obj, bool selected, bool) override
    {
        if (!selected)
            deselected.push_back(obj);
    }
    int GetSelectionCount() override { return 1; }
    void ClearSelection() override { ++cleared; }
    bool IsAligning() override { return false; }
    int cleared = 0;
    std::vector<DrawObj*> deselected;
};

// Another open design made the active one while it lives: its own layers, select tool,
// observers and net manager, which holds no net.
struct ActiveOtherDesign {
    ActiveOtherDesign() : before(DesignContext::GetActive())
    {
        design.observerMgr = &observers;
        design.layers = &layers;
        design.nets = &nets;
        design.netLinks = &nets;
        design.selectTool = &tool;
        testsupport::SetActiveDesign(&design);
    }
    ~ActiveOtherDesign() { testsupport::SetActiveDesign(before); }

    DesignContext* before;
    testsupport::FakeDesign design;
    ObserverMgr observers;
    nettest::TestLayerMgr layers;
    QenNetMgr nets;
    CountingSelectTool tool;
};

// A net of a design that is not the active one keeps its lines in its own design: an
// update enters them in the design's layer and undo step and leaves the selection as it
// is, a line lit lights its own net, and pruning takes the lines out of that design
// again, a selected one out of the design's own selection. The active design sees none
// of it.
TEST_P(QenNetConnectivityGraphTest, ANetOfADesignThatIsNotActiveKeepsItsLinesInItsOwnDesign)
{
    CountingSelectTool ownTool;
    design.selectTool = &ownTool;
    ActiveOtherDesign other;
    QenNet* net = AddNet("N");
    QenPad* a = MakePad(0, 0, net);
    QenPad* b = MakePad(1000, 0, net);
    QenPad* c = MakePad(3000, 0, net);

    nets.BeginUndoStep();
    net->Update(0, Port());
    using S = NetFixture::Segment;
    EXPECT_EQ(Segments(net), (std::vector<S>{{{0, 0}, {1000, 0}}, {{1000, 0}, {3000, 0}}}));
    const std::vector<QenFromTo*> first = net->CollectFromTos();
    for (QenFromTo* line : first) {
        EXPECT_TRUE(LocatorHolds(line, 0));
        EXPECT_FALSE(other.layers.GetLayerById(0)->locator->AnyObject(
            [line](const DrawObj& held) { return &held == line; }));
    }
    std::vector<DrawObj*> added;
    Undo().CollectAddedInCurrentStep(&added);
    EXPECT_EQ(added.size(), 2u);
    nets.EndUndoStep(false);
    EXPECT_EQ(ownTool.cleared, 0);
    EXPECT_EQ(other.tool.cleared, 0);

    ASSERT_FALSE(first.empty());
    first.front()->SetHighlight(2);
    for (DrawObj* member : std::vector<DrawObj*>{a, b, c, first.back()})
        EXPECT_EQ(member->GetHighlight(0), 2);

    first.front()->SetSelected(true);
    net->RemoveNode(b, 0, 1);
    net->Update(0, Port());
    EXPECT_EQ(Segments(net), (std::vector<S>{{{0, 0}, {3000, 0}}}));
    for (QenFromTo* line : first)
        EXPECT_FALSE(LocatorHolds(line, 0));
    EXPECT_EQ(ownTool.deselected, std::vector<DrawObj*>{first.front()});
    EXPECT_EQ(ownTool.cleared, 0);
    EXPECT_TRUE(other.tool.deselected.empty());
    EXPECT_EQ(other.tool.cleared, 0);
    EXPECT_EQ(other.nets.GetObjectCount(), 0);
}

}  // namespace

namespace {

INSTANTIATE_TEST_SUITE_P(Searches, QenNetConnectivityGraphTest, nettest::AllSearches(), nettest::SearchName);
INSTANTIATE_TEST_SUITE_P(Searches, RowTest, nettest::AllSearches(), nettest::SearchName);

}  // namespace

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <set>
#include <sstream>
#include <string>

namespace {

// A fixed linear congruential sequence.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state(seed) {}
    int Below(int bound)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    }

private:
    std::uint32_t state;
};

// Places the pads of one scene sit on, and the order things come in.
struct Scene {
    std::string name;
    std::vector<GenPoint> places;
    int padCount;
    int lineCount;
    bool linesFirst;
    // The connectivity limit: above it the update chains the clusters.
    int nodeLimit;
};

// One step of a scene, done alike to a net that searches by place and to one that walks.
struct Step {
    enum Kind { kPad, kLine, kTakeOutPad, kParkLine, kMovePad } kind;
    GenPoint a;
    GenPoint b;
    int pick;
};

// Two nets built by the same steps: one finds what touches through the index, the other
// by walking the whole net. Links, clusters and lines must come out the same.
class IndexAgainstWalkTest : public NetFixture {
protected:
    struct Side {
        QenNet* net = nullptr;
        std::vector<QenPad*> padsIn;
        std::vector<QenPad*> padsOut;
        std::vector<QenFromTo*> linesIn;
        std::vector<QenFromTo*> linesOut;
    };

    static GenPoint Near(const GenPoint& at, Sequence& random)
    {
        // Exactly on the place most often; else within the touch distance, or just outside it.
        static const int kOffsets[] = {0, 0, 0, 0, 1, -3, 5, -5, 6, -6};
        const auto shift = [&random](int v) {
            const std::int64_t moved = std::int64_t{v} + kOffsets[random.Below(10)];
            return static_cast<int>(std::clamp<std::int64_t>(moved, INT32_MIN, INT32_MAX));
        };
        return GenPoint(shift(at.x), shift(at.y));
    }

    static std::vector<Step> Script(const Scene& scene, Sequence& random)
    {
        std::vector<Step> steps;
        const int placeCount = static_cast<int>(scene.places.size());
        const auto place = [&] { return scene.places[static_cast<std::size_t>(random.Below(placeCount))]; };
        const auto line = [&] { return Step{Step::kLine, Near(place(), random), Near(place(), random), 0}; };
        const auto pad = [&] { return Step{Step::kPad, place(), {}, random.Below(10)}; };
        if (scene.linesFirst) {
            for (int i = 0; i < scene.lineCount; ++i)
                steps.push_back(line());
            for (int i = 0; i < scene.padCount; ++i)
                steps.push_back(pad());
        } else {
            int pads = 0;
            int lines = 0;
            while (pads < scene.padCount || lines < scene.lineCount) {
                const bool padNext = random.Below(scene.padCount + scene.lineCount) < scene.padCount;
                if (lines >= scene.lineCount || (pads < scene.padCount && padNext)) {
                    steps.push_back(pad());
                    ++pads;
                } else {
                    steps.push_back(line());
                    ++lines;
                }
            }
        }
        // Changes: pads leave and come back elsewhere, lines leave the net and come back,
        // pads move while in the net.
        for (int i = 0; i < scene.padCount / 2; ++i) {
            const int kind = random.Below(3);
            const Step::Kind kinds[] = {Step::kTakeOutPad, Step::kParkLine, Step::kMovePad};
            steps.push_back(Step{kinds[kind], place(), {}, random.Below(1000000)});
        }
        return steps;
    }

    void Apply(Side& side, const Step& step)
    {
        switch (step.kind) {
        case Step::kPad: {
            QenPad* pad = MakePad(step.a.x, step.a.y, side.net);
            // Now and then a pad whose box lies away from its place: the box test turns
            // it down.
            if (step.pick == 0) {
                side.net->RemoveNode(pad, 0, 1);
                pad->box = GenRect(0, 0, 0, 10, 10);
                side.net->AddNode(pad);
            }
            side.padsIn.push_back(pad);
            break;
        }
        case Step::kLine:
            side.linesIn.push_back(AddLine(side.net, step.a, step.b));
            break;
        case Step::kTakeOutPad:
            if (!side.padsOut.empty()) {
                QenPad* pad = side.padsOut.back();
                side.padsOut.pop_back();
                Place(pad, step.a);
                EXPECT_TRUE(side.net->AddNode(pad));
                side.padsIn.push_back(pad);
            } else if (!side.padsIn.empty()) {
                auto at = side.padsIn.begin() + step.pick % static_cast<int>(side.padsIn.size());
                EXPECT_TRUE(side.net->RemoveNode(*at, 0, 1));
                side.padsOut.push_back(*at);
                side.padsIn.erase(at);
            }
            break;
        case Step::kParkLine:
            if (!side.linesOut.empty()) {
                QenFromTo* line = side.linesOut.back();
                side.linesOut.pop_back();
                EXPECT_TRUE(side.net->AddConnection(line));
                side.linesIn.push_back(line);
            } else if (!side.linesIn.empty()) {
                auto at = side.linesIn.begin() + step.pick % static_cast<int>(side.linesIn.size());
                EXPECT_TRUE(side.net->RemoveConnection(*at, 0));
                side.linesOut.push_back(*at);
                side.linesIn.erase(at);
            }
            break;
        case Step::kMovePad:
            if (!side.padsIn.empty()) {
                QenPad* pad = side.padsIn[static_cast<std::size_t>(step.pick) % side.padsIn.size()];
                Place(pad, step.a);
                side.net->GetGraph()->Moved(pad);
            }
            break;
        }
    }

    static void Place(QenPad* pad, const GenPoint& at)
    {
        pad->location = at;
        pad->box = GenRect(0, at.x - 50, at.y - 50, at.x + 50, at.y + 50);
    }

    // Every member in chain order: its kind and place, its cluster number, its links, and
    // what the net's search and the walk find for it, members named by chain position.
    static std::vector<std::string> Describe(QenNet* net)
    {
        std::vector<DrawObj*> chain;
        for (DrawObj* member = net->GetFirstMember(); member; member = member->nextInNet)
            chain.push_back(member);
        const auto names = [&chain](const std::vector<DrawObj*>& objects) {
            std::string out;
            for (DrawObj* obj : objects) {
                const auto at = std::find(chain.begin(), chain.end(), obj);
                out += at == chain.end() ? std::string(" ?") : " " + std::to_string(at - chain.begin());
            }
            return out;
        };
        std::vector<std::string> described;
        for (DrawObj* member : chain) {
            std::ostringstream text;
            if (member->kind == VaskoObj::kQenPad) {
                const GenPoint at = static_cast<QenPad*>(member)->location;
                text << "pad " << at.x << "," << at.y;
            } else {
                const auto* line = static_cast<QenFromTo*>(member);
                text << "line " << line->GetOneEndPoint().x << "," << line->GetOneEndPoint().y << " "
                     << line->GetOtherEndPoint().x << "," << line->GetOtherEndPoint().y;
            }
            std::vector<DrawObj*> found;
            std::vector<DrawObj*> walked;
            net->GetGraph()->FindConnected(member, found);
            net->GetGraph()->FindConnectedByWalk(member, walked);
            // The mark itself: asking the object would bring the net up to date first.
            const ConnectedObjects* list = member->GetConnectionList();
            text << " cluster " << (list ? list->mark : 0) << " links" << names(Links(member)) << " finds"
                 << names(found) << " walk finds" << names(walked);
            described.push_back(text.str());
        }
        return described;
    }

    static void ExpectSame(const std::vector<std::string>& indexed, const std::vector<std::string>& walked,
                           const std::string& when)
    {
        EXPECT_EQ(indexed.size(), walked.size()) << when;
        for (std::size_t k = 0; k < std::min(indexed.size(), walked.size()); ++k)
            if (indexed[k] != walked[k]) {
                ADD_FAILURE() << when << ", member " << k << ":\n" << indexed[k] << "\n" << walked[k];
                return;
            }
    }

    void Run(const Scene& scene)
    {
        SCOPED_TRACE(scene.name);
        config.integers[3] = scene.nodeLimit;
        Side indexed;
        Side walked;
        search = QenNetConnectivityGraph::Search::kIndex;
        indexed.net = AddNet(("I" + std::to_string(lastNetId)).c_str());
        search = QenNetConnectivityGraph::Search::kWalk;
        walked.net = AddNet(("W" + std::to_string(lastNetId)).c_str());
        Sequence random(static_cast<std::uint32_t>(scene.places.size() * 7919 + scene.name.size()));
        for (int round = 0; round < 2; ++round) {
            for (const Step& step : Script(scene, random)) {
                Apply(indexed, step);
                Apply(walked, step);
            }
            ExpectSame(Describe(indexed.net), Describe(walked.net), "built, round " + std::to_string(round));
            indexed.net->Update(0, Port());
            walked.net->Update(0, Port());
            ExpectSame(Describe(indexed.net), Describe(walked.net), "updated, round " + std::to_string(round));
            EXPECT_GT(indexed.net->CollectFromTos().size(), 0u);
            // The update took out the lines that lost a pad and added its own.
            for (Side* side : {&indexed, &walked}) {
                const std::vector<QenFromTo*> lines = side->net->CollectFromTos();
                side->linesIn.assign(lines.begin(), lines.end());
            }
        }
        for (QenFromTo* line : indexed.linesOut)
            EXPECT_TRUE(indexed.net->AddConnection(line));
        for (QenFromTo* line : walked.linesOut)
            EXPECT_TRUE(walked.net->AddConnection(line));
    }
};

std::vector<Scene> RandomAndDegenerateScenes()
{
    Sequence random(2026);
    std::vector<Scene> scenes;
    const auto scattered = [&random](int count, int spread, int step) {
        std::vector<GenPoint> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(random.Below(spread) * step, random.Below(spread) * step);
        return out;
    };
    scenes.push_back({"scattered", scattered(150, 4000, 7), 200, 150, false, 20});
    scenes.push_back({"scattered, lines first", scattered(150, 4000, 7), 200, 150, true, 1000});
    scenes.push_back({"crowded within the touch distance", scattered(40, 5, 3), 120, 120, false, 1000});
    scenes.push_back({"pads on one point", {GenPoint(-7, 12)}, 80, 60, false, 20});
    scenes.push_back({"pads on one point, lines first", {GenPoint(-7, 12)}, 80, 60, true, 1000});
    std::vector<GenPoint> stacks = scattered(12, 100, 2540);
    scenes.push_back({"lines ending on several pads", stacks, 90, 120, false, 1000});
    const int edge = 2147483000;
    scenes.push_back({"at the ends of the coordinates",
                      {GenPoint(edge, edge), GenPoint(-edge, -edge), GenPoint(edge, -edge), GenPoint(-edge, edge),
                       GenPoint(0, 0)},
                      60, 50, false, 1000});
    return scenes;
}

TEST_F(IndexAgainstWalkTest, TheIndexLinksClustersAndJoinsAsTheWalkOfTheNetDoes)
{
    for (const Scene& scene : RandomAndDegenerateScenes())
        Run(scene);
}

// After a change the lines between pads that did not move stay, and the groups they leave
// are joined as Kruskal's algorithm joins them over every pair of points of different
// groups: shorter first, and among equal lengths the pair whose first point comes first,
// then its second point, the points in the order the update meets them (the chain from
// its head, each group through its links). The reference here works that out by itself
// from the net as the change left it.
class ChangedNetTest : public NetFixture {
protected:
    struct Point {
        GenPoint at;
        int group;
    };

    // The points the update joins, in its order: the lines that lost a pad leave first.
    static std::vector<Point> PointsAfterPruning(QenNet* net)
    {
        const auto pruned = [](DrawObj* obj) { return obj->kind == VaskoObj::kQenFromTo && Links(obj).size() < 2; };
        std::vector<Point> points;
        std::set<DrawObj*> seen;
        int group = 0;
        for (DrawObj* start = net->GetFirstMember(); start; start = start->nextInNet) {
            if (pruned(start) || !seen.insert(start).second)
                continue;
            ++group;
            std::deque<DrawObj*> queue{start};
            while (!queue.empty()) {
                DrawObj* obj = queue.front();
                queue.pop_front();
                if (obj->kind == VaskoObj::kQenPad) {
                    points.push_back({static_cast<QenPad*>(obj)->location, group});
                } else {
                    points.push_back({static_cast<QenFromTo*>(obj)->GetOneEndPoint(), group});
                    points.push_back({static_cast<QenFromTo*>(obj)->GetOtherEndPoint(), group});
                }
                for (DrawObj* next : Links(obj))
                    if (!pruned(next) && seen.insert(next).second)
                        queue.push_back(next);
            }
        }
        return points;
    }

    // Every pair of points of different groups, stably sorted by length, then Kruskal's
    // algorithm.
    static std::vector<Segment> AllPairsJoin(const std::vector<Point>& points)
    {
        struct Pair {
            std::size_t i;
            std::size_t j;
            std::int64_t length;
        };
        std::vector<Pair> pairs;
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j)
                if (points[i].group != points[j].group)
                    pairs.push_back({i, j,
                                     std::llabs(std::int64_t{points[i].at.x} - points[j].at.x) +
                                         std::llabs(std::int64_t{points[i].at.y} - points[j].at.y)});
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.length < b.length; });
        std::vector<int> group;
        for (const Point& p : points)
            group.push_back(p.group);
        std::vector<Segment> joins;
        for (const Pair& p : pairs) {
            const int from = group[p.j];
            const int to = group[p.i];
            if (from == to)
                continue;
            std::replace(group.begin(), group.end(), from, to);
            joins.push_back({{points[p.i].at.x, points[p.i].at.y}, {points[p.j].at.x, points[p.j].at.y}});
        }
        return joins;
    }

    static std::vector<Segment> Sorted(std::vector<Segment> segments)
    {
        for (Segment& s : segments)
            if (s.second < s.first)
                std::swap(s.first, s.second);
        std::sort(segments.begin(), segments.end());
        return segments;
    }
};

TEST_F(ChangedNetTest, LinesBetweenPadsThatStayedAreKeptAndTheGroupsJoinedTheShortestWay)
{
    struct Case {
        const char* name;
        int padCount;
        int spread;  // places per side of the square
        int step;    // between places
        int movedEvery;
        int shift;   // how far a moved pad goes in x: never onto a place
    };
    const Case kCases[] = {
        {"scattered, one in forty moved", 250, 400, 127, 40, 63},
        {"scattered, one in twelve moved", 200, 400, 127, 12, 63},
        {"on a grid, many equal lengths", 220, 16, 100, 15, 50},
        {"on a grid, one in three moved", 200, 16, 100, 3, 50},
        {"crowded, one in four moved", 150, 14, 2540, 4, 1270},
    };
    Sequence random(82);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        config.integers[3] = 100000;
        QenNet* net = AddNet(c.name);
        // Distinct places: a line end names one pad.
        std::set<std::pair<int, int>> used;
        std::vector<QenPad*> placed;
        while (static_cast<int>(placed.size()) < c.padCount) {
            const int x = random.Below(c.spread) * c.step;
            const int y = random.Below(c.spread) * c.step;
            if (used.insert({x, y}).second)
                placed.push_back(MakePad(x, y, net));
        }
        net->Update(0, Port());
        ASSERT_EQ(net->CollectFromTos().size(), placed.size() - 1);
        std::set<std::pair<int, int>> movedFrom;
        for (std::size_t k = 0; k < placed.size(); ++k) {
            if (random.Below(c.movedEvery) != 0)
                continue;
            QenPad* pad = placed[k];
            movedFrom.insert({pad->location.x, pad->location.y});
            ASSERT_TRUE(net->RemoveNode(pad, 0, 1));
            const GenPoint to(pad->location.x + c.shift, pad->location.y);
            pad->location = to;
            pad->box = GenRect(0, to.x - 50, to.y - 50, to.x + 50, to.y + 50);
            ASSERT_TRUE(net->AddNode(pad));
        }
        std::vector<Segment> expected;
        for (const QenFromTo* line : net->CollectFromTos()) {
            const Segment s = SegmentOf(line);
            if (movedFrom.count(s.first) == 0 && movedFrom.count(s.second) == 0)
                expected.push_back(s);
        }
        const std::size_t kept = expected.size();
        for (const Segment& join : AllPairsJoin(PointsAfterPruning(net)))
            expected.push_back(join);

        net->Update(0, Port());

        EXPECT_GT(expected.size(), kept) << "the change left groups to join";
        EXPECT_EQ(Segments(net), Sorted(expected));
    }
}

}  // namespace
