#include "QEN/hostlink/QenNetMgr.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/tests/FakePlacementDesign.h"
#include "QEN/hostlink/tests/NetTestDesign.h"
#include "cmn/core/AString.h"
#include "cmn/model/objects/Line.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nettest::NetFixture;

class QenNetMgrTest : public NetFixture {
protected:
    // An instance of the design given (of none without one) on layer 1 whose current
    // graphics holds pads at the points, each in the net given (0 for none). The caller
    // owns it until the design takes it.
    std::unique_ptr<CompInstance> MakeInstance(const char* refDes, const std::vector<std::pair<GenPoint, int>>& padAt,
                                               hostlink::PlacementDesign* of = nullptr)
    {
        auto instance = of ? std::make_unique<CompInstance>(*of) : std::make_unique<CompInstance>();
        instance->refDes = refDes;
        instance->layerId = 1;
        instance->rotation = 0;
        instance->location = AppPoint(0, 0);
        instance->box = GenRect(0, 0, 0, 10000, 10000);
        auto graphics = std::make_unique<QenPatternGraphics>();
        graphics->name = "MAIN";
        int number = 0;
        for (const auto& [at, netId] : padAt) {
            auto* pad = new QenPad(nullptr, at, 0, 0, ++number);
            pad->box = GenRect(0, at.x - 50, at.y - 50, at.x + 50, at.y + 50);
            pad->netId = netId;
            graphics->AddPad(pad);
        }
        EXPECT_TRUE(instance->AddGraphics(std::move(graphics)));
        instance->currentGraphicsName = "MAIN";
        return instance;
    }

    // Entered in the design, which owns it from then on.
    CompInstance* Place(std::unique_ptr<CompInstance> instance)
    {
        EXPECT_TRUE(nets.AddObject(instance.get(), 1, 1));
        return instance.release();
    }
};

TEST_F(QenNetMgrTest, RefusedObjectsAreInNoLocator)
{
    CompInstance* first = Place(MakeInstance("R1", {}));
    EXPECT_EQ(nets.FindPlacedObject("R1"), first);

    auto duplicate = MakeInstance("R1", {});
    EXPECT_FALSE(nets.AddObject(duplicate.get(), 1, 1));
    EXPECT_FALSE(LocatorHolds(duplicate.get(), 1));
    EXPECT_EQ(nets.FindPlacedObject("R1"), first);
    // The table compares names exactly.
    Place(MakeInstance("r1", {}));

    std::unique_ptr<Line> line(Line::LineFromCoords(5, 5, 5, 5, 100, 0));
    line->layerId = 1;
    EXPECT_FALSE(nets.AddObject(line.get(), 1, 1));
    EXPECT_FALSE(nets.ReinsertObject(line.get()));
    EXPECT_FALSE(LocatorHolds(line.get(), 1));
}

// Reference designators are held whole up to the host's 99 characters: one that begins
// with another's whole name is a name of its own, and a name given twice is refused
// however long it is.
TEST_F(QenNetMgrTest, LongReferenceDesignatorsAreTakenAndRefusedByTheirWholeNames)
{
    const std::string shorter = "R" + std::string(79, 'X');
    const std::string longer = shorter + "1";
    const std::string longest = shorter + std::string(18, 'Y') + "2";
    ASSERT_EQ(longest.size(), 99u);
    CompInstance* first = Place(MakeInstance(shorter.c_str(), {}));
    CompInstance* second = Place(MakeInstance(longer.c_str(), {}));
    CompInstance* third = Place(MakeInstance(longest.c_str(), {}));
    EXPECT_EQ(nets.FindPlacedObject(shorter.c_str()), first);
    EXPECT_EQ(nets.FindPlacedObject(longer.c_str()), second);
    EXPECT_EQ(nets.FindPlacedObject(longest.c_str()), third);
    auto duplicate = MakeInstance(longest.c_str(), {});
    EXPECT_FALSE(nets.AddObject(duplicate.get(), 1, 1));
    EXPECT_FALSE(nets.ReinsertObject(duplicate.get()));
    EXPECT_FALSE(LocatorHolds(duplicate.get(), 1));
}

TEST_F(QenNetMgrTest, RemovingAnInstanceBeforeAnyWasAddedFailsOutOfItsLocator)
{
    auto instance = MakeInstance("U1", {});
    ASSERT_TRUE(layers.GetLayerById(1)->locator->Insert(instance.get()));
    EXPECT_FALSE(nets.RemoveObject(instance.get(), 0, 1, 1, 1));
    EXPECT_FALSE(LocatorHolds(instance.get(), 1));
}

TEST_F(QenNetMgrTest, AnInstanceBringsItsPadsIntoTheirNetsAndTakesThemOut)
{
    QenNet* net = AddNet("VCC");
    nets.BeginUndoStep();
    CompInstance* instance = Place(MakeInstance("C1", {{{0, 0}, net->id}, {{1000, 0}, 0}, {{2000, 0}, net->id}}));
    const std::vector<QenPad*> padsOf = instance->GetPads();
    EXPECT_EQ(AsSet(Nodes(net)), (std::set<DrawObj*>{padsOf[0], padsOf[2]}));
    EXPECT_EQ(padsOf[1]->netId, 0);
    std::vector<DrawObj*> added;
    Undo().CollectAddedInCurrentStep(&added);
    EXPECT_EQ(AsSet(added), (std::set<DrawObj*>{instance, padsOf[0], padsOf[2]}));
    nets.EndUndoStep(false);

    nets.BeginUndoStep();
    EXPECT_TRUE(nets.RemoveObject(instance, 0, 1, 1, 1));
    EXPECT_TRUE(Nodes(net).empty());
    EXPECT_EQ(nets.FindPlacedObject("C1"), nullptr);
    std::vector<DrawObj*> deleted;
    Undo().CollectDeletedSince(nets.GetUndoStepSerial(), &deleted);
    EXPECT_EQ(AsSet(deleted), (std::set<DrawObj*>{instance, padsOf[0], padsOf[2]}));
    nets.EndUndoStep(false);
}

TEST_F(QenNetMgrTest, WithdrawnInstancesOnTheBoardWaitForTheRefresh)
{
    QenNet* net = AddNet("GND");
    CompInstance* instance = Place(MakeInstance("U7", {{{0, 0}, net->id}}));
    instance->onBoard = 1;
    EXPECT_TRUE(nets.WithdrawObject(instance, 0, 0, 0));
    EXPECT_EQ(nets.GetPendingCount(), 1);
    EXPECT_EQ(nets.FindPlacedObject("U7"), nullptr);
    EXPECT_FALSE(LocatorHolds(instance, 1));
    // Its pads stay in their nets.
    EXPECT_EQ(Nodes(net).size(), 1u);

    EXPECT_TRUE(nets.ReinsertObject(instance));
    EXPECT_EQ(instance->onBoard, 1);  // pending: not touched yet
    EXPECT_EQ(nets.FindPlacedObject("U7"), instance);
    nets.RefreshPendingComponents();
    EXPECT_EQ(nets.GetPendingCount(), 0);
    EXPECT_EQ(instance->onBoard, 0);  // this design has no board outline
    // Every undo and redo ends with a refresh; with nothing pending it is quiet.
    EXPECT_ASSERTS(0, nets.RefreshPendingComponents());
}

// An undo of a move of many components withdraws them all on the board first: coming
// back, each whose name is on the pending list keeps its flag for the refresh, each other
// has it set at once. Names match as the design compares them, with or without case.
TEST_F(QenNetMgrTest, OnlyInstancesWhoseNamesArePendingWaitForTheRefresh)
{
    struct Case {
        bool caseSensitive;
        const char* offBoardName;  // withdrawn while off the board: not pending itself
        bool waits;
    };
    const Case kCases[] = {{true, "X9", false}, {true, "u3", false}, {false, "u3", true}, {false, "U40", false}};
    for (const Case& c : kCases) {
        const bool wasCaseSensitive = AString::CaseSensitive;
        AString::CaseSensitive = c.caseSensitive;
        std::vector<CompInstance*> pending;
        for (int i = 0; i < 40; ++i) {
            CompInstance* instance = Place(MakeInstance(("U" + std::to_string(i)).c_str(), {}));
            instance->onBoard = 1;
            EXPECT_TRUE(nets.WithdrawObject(instance, 0, 0, 0));
            pending.push_back(instance);
        }
        CompInstance* offBoard = Place(MakeInstance(c.offBoardName, {}));
        offBoard->onBoard = 0;
        EXPECT_TRUE(nets.WithdrawObject(offBoard, 0, 0, 0));
        EXPECT_EQ(nets.GetPendingCount(), 40);
        // The flag says whether the refresh at entry touched it: this design has no board.
        offBoard->onBoard = 1;
        for (CompInstance* instance : pending)
            EXPECT_TRUE(nets.ReinsertObject(instance));
        EXPECT_TRUE(nets.ReinsertObject(offBoard));
        EXPECT_EQ(offBoard->onBoard, c.waits ? 1 : 0) << c.offBoardName << " case sensitive " << c.caseSensitive;
        for (CompInstance* instance : pending)
            EXPECT_EQ(instance->onBoard, 1) << "pending: not touched yet";
        nets.RefreshPendingComponents();
        EXPECT_EQ(nets.GetPendingCount(), 0);
        for (CompInstance* instance : pending) {
            EXPECT_EQ(instance->onBoard, 0);
            EXPECT_TRUE(nets.RemoveObject(instance, 0, 1, 1, 0));
            delete instance;
        }
        EXPECT_TRUE(nets.RemoveObject(offBoard, 0, 1, 1, 0));
        delete offBoard;
        AString::CaseSensitive = wasCaseSensitive;
    }
}

TEST_F(QenNetMgrTest, EveryInstanceEnteringTheDesignHasItsPaneRowRefreshed)
{
    // The fixture's design, now in the placement members' role too.
    placementtest::ActivePlacementDesign placement;
    placement.layers = design.layers;
    placement.nets = design.nets;
    placement.netLinks = design.netLinks;
    placement.rulesMgr = design.rulesMgr;
    placement.attrs = design.attrs;
    placement.classes = design.classes;
    placement.observerMgr = design.observerMgr;
    placement.textStyles = design.textStyles;
    testsupport::SetActiveDesign(&placement);
    CompInstance* instance = Place(MakeInstance("U8", {}, &placement));
    EXPECT_EQ(placement.rowUpdates, 1);
    // Leaving tells nothing; coming back, also while the board flag waits, tells again.
    instance->onBoard = 1;
    EXPECT_TRUE(nets.WithdrawObject(instance, 0, 0, 0));
    EXPECT_EQ(placement.rowUpdates, 1);
    EXPECT_TRUE(nets.ReinsertObject(instance));
    EXPECT_EQ(placement.rowUpdates, 2);
    nets.RefreshPendingComponents();
    // A refused instance enters nothing.
    auto duplicate = MakeInstance("U8", {}, &placement);
    EXPECT_FALSE(nets.AddObject(duplicate.get(), 1, 1));
    EXPECT_EQ(placement.rowUpdates, 2);
    testsupport::SetActiveDesign(&design);
}

TEST_F(QenNetMgrTest, ADragOfObjectsWithoutNetsStillKeepsItsMarks)
{
    std::unique_ptr<Line> copy(Line::LineFromCoords(0, 0, 10, 0, 100, 0));
    std::unique_ptr<Line> real(Line::LineFromCoords(0, 0, 10, 0, 100, 0));
    EXPECT_EQ(nets.GetDragNets(), nullptr);
    EXPECT_TRUE(nets.BeginComponentDrag(copy.get(), real.get(), nullptr));
    ASSERT_NE(nets.GetDragNets(), nullptr);
    EXPECT_TRUE(nets.GetDragNets()->IsEmpty());
    nets.ShowDragStart(Port());
    nets.DragStep(GenPoint(5, 5), Port());
    nets.CommitDrag(Port());
    EXPECT_EQ(nets.GetDragNets(), nullptr);
}

TEST_F(QenNetMgrTest, AComponentDragSwapsThePadsOfItsNetsAndCancelsExactly)
{
    QenNet* net = AddNet("DATA");
    QenNet* quiet = AddNet("QUIET");
    net->ShowConnections(1);
    MakePad(5000, 0, net);
    CompInstance* real = Place(MakeInstance("U1", {{{0, 0}, net->id}, {{1000, 0}, 0}}));
    net->Update(0, Port());
    const std::vector<QenFromTo*> before = net->CollectFromTos();
    ASSERT_EQ(before.size(), 1u);
    const std::set<DrawObj*> nodesBefore = AsSet(Nodes(net));

    auto copy = MakeInstance("U1", {{{0, 0}, net->id}, {{1000, 0}, 0}});
    copy->SetPartsDragging(true);
    EXPECT_TRUE(nets.BeginComponentDrag(copy.get(), real, nullptr));
    EXPECT_TRUE(nets.GetDragNets()->Get(net->id));
    EXPECT_FALSE(nets.GetDragNets()->Get(quiet->id));
    EXPECT_TRUE(AsSet(Nodes(net)).count(copy->GetPads()[0]));
    nets.ShowDragStart(Port());
    EXPECT_TRUE(net->IsDragging());
    EXPECT_FALSE(quiet->IsDragging());
    QenPad* moving = copy->GetPads()[0];
    moving->location = AppPoint(0, 3000);
    moving->box = GenRect(0, -50, 2950, 50, 3050);
    nets.DragStep(GenPoint(0, 3000), Port());
    EXPECT_EQ(net->GetDragFromTos().size(), 1u);
    nets.BeginFeedbackEraseAll(nullptr, Port());
    EXPECT_TRUE(net->feedbackErased);
    nets.EndFeedbackEraseAll(nullptr, Port());
    EXPECT_FALSE(net->feedbackErased);

    nets.CancelDrag(Port());
    EXPECT_EQ(nets.GetDragNets(), nullptr);
    EXPECT_EQ(AsSet(Nodes(net)), nodesBefore);
    EXPECT_EQ(net->CollectFromTos(), before);
    EXPECT_TRUE(Links(moving).empty());
}

TEST_F(QenNetMgrTest, TheAlignCommandDragsNoNet)
{
    struct AligningTool : model::SelectionLinks {
        void SetObjectSelected(DrawObj*, bool, bool) override {}
        int GetSelectionCount() override { return 0; }
        void ClearSelection() override {}
        bool IsAligning() override { return true; }
    } tool;
    design.selectTool = &tool;
    QenNet* net = AddNet("DATA");
    CompInstance* real = Place(MakeInstance("U1", {{{0, 0}, net->id}}));
    auto copy = MakeInstance("U1", {{{0, 0}, net->id}});
    EXPECT_TRUE(nets.BeginComponentDrag(copy.get(), real, nullptr));
    EXPECT_EQ(nets.GetDragNets(), nullptr);
    EXPECT_EQ(Nodes(net), std::vector<DrawObj*>{real->GetPads()[0]});
}

}  // namespace

namespace {

class ChangeGraphicsTest : public QenNetMgrTest {
protected:
    // Graphics "A" (pads at (0,0) and (1000,0)) shown at 0 degrees, "B" (pads at (0,0)
    // and (0,500)) for a quarter turn.
    CompInstance* PlaceTurningInstance(QenNet* net)
    {
        auto instance = MakeInstance("U5", {{{0, 0}, net->id}, {{1000, 0}, net->id}});
        auto second = std::make_unique<QenPatternGraphics>();
        second->name = "B";
        int number = 0;
        for (GenPoint at : {GenPoint(0, 0), GenPoint(0, 500)}) {
            auto* pad = new QenPad(nullptr, at, 0, 0, ++number);
            pad->box = GenRect(0, at.x - 50, at.y - 50, at.x + 50, at.y + 50);
            pad->netId = net->id;
            second->AddPad(pad);
        }
        instance->AddGraphics(std::move(second));
        instance->defaultGraphicsName = "MAIN";
        instance->MapOrientation(0, "MAIN");
        instance->MapOrientation(1, "B");
        instance->useOrientationGraphics = 1;
        return Place(std::move(instance));
    }
};

TEST_F(ChangeGraphicsTest, LineEndsOnTheOldPadsFollowToTheNewPlaces)
{
    QenNet* net = AddNet("SIG");
    CompInstance* instance = PlaceTurningInstance(net);
    const std::vector<QenPad*> oldPads = instance->GetPads();
    QenPad* far = MakePad(5000, 0, net);
    net->Update(0, Port());
    using S = NetFixture::Segment;
    ASSERT_EQ(Segments(net), (std::vector<S>{{{0, 0}, {1000, 0}}, {{1000, 0}, {5000, 0}}}));
    std::vector<QenPad*> newPads;
    instance->FindGraphics("B")->GetPadsByNumber(newPads);

    // The placed copy's pads and the new pads compute their boxes from their pad style,
    // which this design lacks: two reports each.
    EXPECT_ASSERTS(8, nets.ChangeComponentGraphics(instance, 900, false, Port()));
    // Pad 2 of "B" turned a quarter about the origin lies at (-500, 0).
    EXPECT_EQ(Segments(net), (std::vector<S>{{{-500, 0}, {0, 0}}, {{-500, 0}, {5000, 0}}}));
    EXPECT_EQ(AsSet(Nodes(net)), (std::set<DrawObj*>{newPads[1], newPads[2], far}));
    EXPECT_EQ(oldPads[0]->netId, net->id);
    EXPECT_EQ(oldPads[1]->netId, net->id);
}

TEST_F(ChangeGraphicsTest, AFlipThatKeepsTheGraphicsChangesNoNet)
{
    QenNet* net = AddNet("SIG");
    CompInstance* instance = PlaceTurningInstance(net);
    net->Update(0, Port());
    const auto before = Segments(net);
    const auto nodes = AsSet(Nodes(net));
    EXPECT_ASSERTS(0, nets.ChangeComponentGraphics(instance, 0, true, Port()));
    EXPECT_EQ(Segments(net), before);
    EXPECT_EQ(AsSet(Nodes(net)), nodes);
}

}  // namespace

namespace {

TEST_F(ChangeGraphicsTest, AHostPadNumberOutOfRangeIndexesNothing)
{
    QenNet* net = AddNet("SIG");
    CompInstance* instance = PlaceTurningInstance(net);
    auto* stray = new QenPad(nullptr, GenPoint(0, 900), 0, 0, 99);
    stray->netId = net->id;
    instance->FindGraphics("B")->AddPad(stray);
    MakePad(5000, 0, net);
    net->Update(0, Port());
    (void)testsupport::TakeAsserts();
    nets.ChangeComponentGraphics(instance, 900, false, Port());
    // The stray number is reported by the graphics and left out; pads 1 and 2 moved on.
    EXPECT_FALSE(testsupport::TakeAsserts().empty());
    EXPECT_EQ(net->GetNodeCount(), 3);
    EXPECT_FALSE(AsSet(Nodes(net)).count(stray));
}

}  // namespace
