/*
 * Tests the dimension manager directly, without the select tool. A link has two sides: the
 * dimension holds an object at an anchor, and the object holds the pair of manager slot and
 * anchor. The tests set up one side, let the manager complete or break the other, and check that
 * both agree. The tests' own pointers free the dimensions, while the manager refers to them by
 * slot.
 */
#include "cmn/docs/DimensionMgr.h"
#include "cmn/docs/Dimension.h"
#include "cmn/docs/tests/DimensionFixture.h"
#include "cmn/docs/tests/TextStyleDialogFixture.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/Locator.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace dimtest;
using platform::MessageBoxChoice;

// An associative dimension: the kind the manager keeps.
std::unique_ptr<Dimension> Associative(int type = Dimension::kPointToPoint)
{
    auto dim = std::make_unique<Dimension>(type);
    // The constructor takes just the measuring type, so the kind that marks the dimension as
    // associative is set separately.
    dim->kind = VaskoObj::kDimensionOther;
    return dim;
}

// One layer with id 1 and a locator, enough for the manager to find the lines of a design when it
// validates links.
class Layers : public LayerMgr {
public:
    Layers() : LayerMgr(GenRect(-100000, -100000, 100000, 100000))
    {
        initialised = true;
        auto* layer = new PlainLayer(1);
        layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
    }
    ~Layers() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
    Locator& Index() { return *layers.front()->locator; }

private:
    class PlainLayer : public Layer {
    public:
        explicit PlainLayer(int id) : Layer(id, 1) {}
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
};

class DimensionMgrTest : public ::testing::Test {
protected:
    DimensionDesignStandIn design;
    // A reference to the design's own manager, so code that reaches it through the active design
    // works on the same slots. It must stay declared after design, which is initialised first.
    DimensionMgr& manager = design.manager;
};

// a, b and c take slots 0, 1 and 2. Removing a and b empties their slots without shifting c,
// because objects link to a dimension by its slot number and a shift would make those links name
// another dimension. d then fills slot 0, b returns to 1, and the count stays 3.
TEST_F(DimensionMgrTest, RemovedDimensionsLeaveHolesAndTheLowestIsFilledFirst)
{
    auto a = Associative();
    auto b = Associative();
    auto c = Associative();
    auto d = Associative();
    ASSERT_TRUE(manager.AddDimension(a.get()));
    ASSERT_TRUE(manager.AddDimension(b.get()));
    ASSERT_TRUE(manager.AddDimension(c.get()));
    EXPECT_EQ(c->managerIndex, 2);
    ASSERT_TRUE(manager.RemoveObject(a.get()));
    ASSERT_TRUE(manager.RemoveObject(b.get()));
    EXPECT_EQ(manager.GetSlot(0), nullptr);
    EXPECT_EQ(manager.FindDimensionByIndex(2), c.get());
    ASSERT_TRUE(manager.AddDimension(d.get()));
    EXPECT_EQ(d->managerIndex, 0);
    // An undo puts a dimension back at its own index.
    ASSERT_TRUE(manager.AddObject(b.get()));
    EXPECT_EQ(manager.GetSlot(1), b.get());
    EXPECT_EQ(manager.GetSlotCount(), 3);
}

TEST_F(DimensionMgrTest, AttachingBeyondTheEndGrowsTheAttachmentsToTheAnchor)
{
    auto dim = Associative();
    ASSERT_TRUE(manager.AddDimension(dim.get()));
    Line line(0, 0);
    // Anchor 3 needs four entries, so both arrays grow to size 4 together. The skipped anchors 0
    // to 2 hold null objects and default points.
    ASSERT_TRUE(manager.AttachObject(0, 3, &line, false));
    ASSERT_EQ(dim->AttachedObjects().size(), 4u);
    EXPECT_EQ(dim->MeasuredPoints().size(), 4u);
    EXPECT_EQ(dim->GetAttachedObject(0), nullptr);
    EXPECT_EQ(dim->MeasuredPoints()[1], GenPoint());
    EXPECT_EQ(dim->GetAttachedObject(3), &line);
    // An empty slot refuses; an index beyond the array is a failed lookup unless quiet.
    manager.RemoveObject(dim.get());
    EXPECT_FALSE(manager.AttachObject(0, 0, &line, false));
    EXPECT_FALSE(manager.AttachObject(9, 0, &line, true));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.AttachObject(9, 0, &line, false)));
}

TEST_F(DimensionMgrTest, UndoSideKeepsBothSidesOfALink)
{
    auto dim = Associative();
    ASSERT_TRUE(manager.AddDimension(dim.get()));
    Line line(0, 0);
    // The link names slot 0 and anchor 1. AddObject reads it from the line and fills the
    // dimension's side, leaving anchor 0 null.
    line.AddDimensionLink(0, 1);
    ASSERT_TRUE(manager.AddObject(&line));
    EXPECT_EQ(dim->GetAttachedObject(1), &line);
    ASSERT_TRUE(manager.RemoveObject(&line));
    // Removal nulls the anchor but keeps the array at two entries. The line keeps its own link,
    // which is what lets the replay below attach it again.
    EXPECT_EQ(dim->GetAttachedObject(1), nullptr);
    EXPECT_EQ(dim->AttachedObjects().size(), 2u);

    // Noted once, re-attached at the end of the replay.
    manager.NoteMovedObject(&line);
    manager.NoteMovedObject(&line);
    Line plain(0, 0);
    VaskoText text;
    text.AddDimensionLink(0, 0);
    manager.NoteMovedObject(&plain);
    manager.NoteMovedObject(&text);
    // One entry remains from four calls: the second note of the line is a duplicate, plain has no
    // link, and the text is passed over although it has one.
    EXPECT_EQ(manager.WorkObjects(), std::vector<DrawObj*>{&line});
    // With false the links are re-attached without validation, and the work list is emptied for
    // the next replay.
    manager.ReattachDimensions(false);
    EXPECT_EQ(dim->GetAttachedObject(1), &line);
    EXPECT_TRUE(manager.WorkObjects().empty());
}

// Angles are in tenths of a degree and add up: 900 + 900 + 0 = 1800. Two flips cancel each other,
// and the last offset replaces the earlier ones.
TEST_F(DimensionMgrTest, TurnsAndFlipsOfADragAccumulate)
{
    manager.AccumulateTransform(900, GenPoint(1, 2), false);
    manager.AccumulateTransform(900, GenPoint(3, 4), true);
    manager.AccumulateTransform(0, GenPoint(5, 6), true);
    EXPECT_EQ(manager.GetAccumulatedRotation(), 1800);
    EXPECT_FALSE(manager.GetAccumulatedFlip());
    EXPECT_EQ(manager.GetAccumulatedOffset(), GenPoint(5, 6));
    manager.Reset();
    EXPECT_EQ(manager.GetAccumulatedRotation(), 0);
    EXPECT_EQ(manager.GetAccumulatedOffset(), GenPoint());
}

// True from these calls means the edit may go on, not that something was done. With no slots in
// use, nothing is noted either.
TEST_F(DimensionMgrTest, AnEmptyManagerLetsEveryMoveThroughWithoutWork)
{
    Line line(0, 0);
    EXPECT_TRUE(manager.AddObject(&line));
    EXPECT_TRUE(manager.RemoveObject(&line));
    manager.NoteMovedObject(&line);
    EXPECT_TRUE(manager.WorkObjects().empty());
    EXPECT_TRUE(manager.NoteChangedObject(&line));
    EXPECT_TRUE(manager.CollectAttachedDimensions(true));
    EXPECT_TRUE(manager.MoveDimensions(model::DrawPort::Current(), GenPoint(10, 10)));
    EXPECT_TRUE(manager.RecomputeMovedDimensions(model::DrawPort::Current()));
    EXPECT_TRUE(manager.UpdateAttachedDimensions());
    EXPECT_TRUE(manager.RemoveInvalidDimensions(model::DrawPort::Current()));
    EXPECT_EQ(manager.GetSlotCount(), 0);
}

TEST_F(DimensionMgrTest, AMovedDimensionOfTheSelectionIsNotedAndItsOwnLinkQuestionAsked)
{
    auto dim = Associative();
    ASSERT_TRUE(manager.AddDimension(dim.get()));
    Line line(0, 0);
    line.AddDimensionLink(0, 0);
    ASSERT_TRUE(manager.AddObject(&line));
    ASSERT_TRUE(manager.NoteChangedObject(&line));
    // Refused: the manager is reset and the move stops.
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Cancel);
        EXPECT_FALSE(manager.CollectAttachedDimensions(true));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, DimensionMgr::kMessageAskMoveAttached));
        EXPECT_TRUE(manager.ChangedObjects().empty());
    }
    // Without asking, the dimension is to be detached.
    ASSERT_TRUE(manager.NoteChangedObject(&line));
    EXPECT_TRUE(manager.CollectAttachedDimensions(false));
    EXPECT_EQ(manager.DetachDimensions(), std::vector<int>{0});
    // A dimension due to be detached must not count as moving whole as well.
    EXPECT_TRUE(manager.IsMovedWhole(dim.get()) == false);
}

TEST_F(DimensionMgrTest, ValidationAfterABrokenLinkDetachesEverything)
{
    Layers layers;
    design.layers = &layers;
    auto dim = Associative();
    ASSERT_TRUE(manager.AddDimension(dim.get()));
    auto* good = new Line(0, 0);
    good->layerId = 1;
    good->AddDimensionLink(0, 0);
    auto* broken = new Line(0, 0);
    broken->layerId = 1;
    // Slot 7 does not exist, as the single dimension sits in slot 0. This line is never noted, so
    // validation has to come across it through the layer's locator.
    broken->AddDimensionLink(7, 0);
    ASSERT_TRUE(layers.Index().Insert(good));
    ASSERT_TRUE(layers.Index().Insert(broken));
    manager.NoteMovedObject(good);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    manager.ReattachDimensions(true);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(docstest::IsMessage(boxes.Boxes()[0].request.text, DimensionMgr::kMessageLinksCleared));
    // One bad link costs the sound ones too: both lines lose their links, the manager ends with no
    // slots, and the dimension gets index -1 and no attachments.
    EXPECT_EQ(good->GetDimensionLinkCount(), 0u);
    EXPECT_EQ(broken->GetDimensionLinkCount(), 0u);
    EXPECT_EQ(manager.GetSlotCount(), 0);
    EXPECT_EQ(dim->managerIndex, -1);
    EXPECT_TRUE(dim->AttachedObjects().empty());
    // The local layers object is destroyed before the fixture's design, so the design's pointer to
    // it is cleared first.
    design.layers = nullptr;
}

TEST_F(DimensionMgrTest, ValidationOfConsistentLinksChangesNothing)
{
    Layers layers;
    design.layers = &layers;
    auto dim = Associative();
    ASSERT_TRUE(manager.AddDimension(dim.get()));
    auto* line = new Line(0, 0);
    line->layerId = 1;
    line->AddDimensionLink(0, 0);
    ASSERT_TRUE(layers.Index().Insert(line));
    // The dimension's side of the link is still empty here. Re-attaching fills anchor 0 from the
    // line's link, so both sides agree and the requested validation leaves the link and the slot
    // in place.
    manager.NoteMovedObject(line);
    manager.ReattachDimensions(true);
    EXPECT_EQ(dim->GetAttachedObject(0), line);
    EXPECT_EQ(line->GetDimensionLinkCount(), 1u);
    EXPECT_EQ(manager.GetSlot(0), dim.get());
    design.layers = nullptr;
}

}  // namespace
