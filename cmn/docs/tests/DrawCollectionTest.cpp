/*
 * Checks how a collection of drawing objects keeps its members, origin, box, rotation and mirror
 * state in step. Members are added as copies, and the tests then move, turn, flip, draw or store
 * the collection and look at both its own fields and the members. Colours are read from the list
 * the fixture's font keeps, and stored records go through the fixture's memory store, with the
 * active design supplying the members on the way back.
 */
#include "cmn/docs/DrawCollection.h"

#include "cmn/docs/tests/DocObjectsFixture.h"
#include "cmn/docs/tests/RecordingPort.h"
#include "cmn/model/geometry/AppPoly.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

// Each source of colour has its own value, so a logged colour tells which rule chose it: palette
// entry 3, for example, gives 0x103.
class Display : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return 0; }
    std::uint32_t GetSelectionColor() override { return 0x0000FF; }
    std::uint32_t GetFixedColor() override { return 0x00FF00; }
    std::uint32_t PaletteColor(int index) const override { return 0x100 + static_cast<std::uint32_t>(index); }
    std::uint32_t GetLayerColor(int, int) const override { return 0x777777; }
    bool UseFixedColor() override { return true; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }
};

class DrawCollectionTest : public docstest::Fixture {
protected:
    // A text at the point, box 100 per character wide and 800 high.
    static VaskoText Text(const char* text, int x, int y)
    {
        VaskoText t;
        t.SetText(text);
        t.SetPosition(x, y);
        // The box depends on the text and the position, so it is computed after both are set.
        t.ComputeBoundingBox();
        return t;
    }
};

TEST_F(DrawCollectionTest, MembersAreAddedAroundTheOrigin)
{
    DrawCollection c;
    c.origin = GenPoint(1000, 2000);
    VaskoText t = Text("ab", 0, 0);
    t.netId = 7;
    // With true the origin is added to the member's position, so (0, 0) becomes (1000, 2000). The
    // collection keeps a copy, and the copy loses its net number 7.
    ASSERT_TRUE(c.AddMember(&t, true));
    ASSERT_EQ(c.GetMembers().size(), 1u);
    const DrawObj* member = c.GetMembers()[0];
    EXPECT_NE(member, &t);
    EXPECT_EQ(static_cast<const VaskoText*>(member)->position, GenPoint(1000, 2000));
    EXPECT_EQ(member->netId, 0);
    // The all-zero box still counts until it is computed.
    const GenRect memberBox = member->box;
    EXPECT_GT(memberBox.x1, 0);
    // The new collection's box starts as all zeros and is joined with the member's box, which is
    // why it reaches back to (0, 0). Computing it afresh goes by the members alone.
    EXPECT_EQ(c.box, GenRect(0, 0, memberBox.x2, memberBox.y2));
    c.ComputeBoundingBox();
    EXPECT_EQ(c.box, memberBox);

    DrawCollection empty;
    empty.box = GenRect(1, 2, 3, 4);
    empty.ComputeBoundingBox();
    // With no members there is nothing to compute from, and the box stays as it was.
    EXPECT_EQ(empty.box, GenRect(1, 2, 3, 4));
}

TEST_F(DrawCollectionTest, MovesStopAtTheWorkspaceEdge)
{
    DrawCollection c;
    VaskoText t = Text("a", 0, 0);
    c.AddMember(&t, false);
    c.ComputeBoundingBox();
    const GenRect& workspace = layers.GetWorkspaceExtent();
    // The largest move allowed: the right side of the box lands exactly on the workspace edge. One
    // unit more is refused.
    const GenPoint onEdge(workspace.x2 - c.box.x2, 0);
    const GenPoint pastEdge(onEdge.x + 1, 0);
    const GenRect before = c.box;

    EXPECT_FALSE(c.MoveBy(&pastEdge, nullptr));
    // A refused move must leave no half-done state: the box, the origin and the members are all
    // checked.
    EXPECT_EQ(c.box, before);
    EXPECT_EQ(c.origin, GenPoint(0, 0));
    EXPECT_EQ(static_cast<VaskoText*>(c.GetMembers()[0])->position, GenPoint(0, 0));

    EXPECT_TRUE(c.MoveBy(&onEdge, nullptr));
    EXPECT_EQ(c.box.x2, workspace.x2);
    EXPECT_EQ(c.origin, onEdge);
    EXPECT_EQ(static_cast<VaskoText*>(c.GetMembers()[0])->position, onEdge);
}

TEST_F(DrawCollectionTest, RotationAndFlipTrackTheMirrorState)
{
    DrawCollection c;
    VaskoText t = Text("a", 100, 0);
    c.AddMember(&t, false);
    const GenPoint centre(0, 0);

    // Angles are tenths of a degree, 3600 to a turn. Once mirrored, the collection counts rotation
    // backwards: 0 - 300 becomes 3300, and the quarter turn takes it to 2400.
    EXPECT_TRUE(c.Flip(&centre, 0));
    EXPECT_EQ(c.GetMirrored(), 1);
    EXPECT_TRUE(c.Rotate(300, &centre, nullptr));
    EXPECT_EQ(c.rotation, 3300);
    EXPECT_TRUE(c.Rotate90(&centre, nullptr));
    EXPECT_EQ(c.rotation, 2400);  // (3300 + 2700) mod 3600

    c.origin = GenPoint(500, 40);
    const GenPoint axis(100, 0);
    c.Flip(&axis, 0);
    EXPECT_EQ(c.GetMirrored(), 0);
    // The flip mirrors x about 100: 2 * 100 - 500 = -300, and y is kept. The two flips after it
    // cancel out.
    EXPECT_EQ(c.origin, GenPoint(-300, 40));
    c.Flip(&axis, 0);
    c.Flip(&axis, 0);
    EXPECT_EQ(c.GetMirrored(), 0);
    EXPECT_EQ(c.origin, GenPoint(-300, 40));
    EXPECT_EQ(c.rotation, 2400);

    DrawCollection empty;
    empty.origin = GenPoint(10, 0);
    // The origin turns about the centre even when there are no members: a quarter turn takes (10,
    // 0) to (0, 10).
    EXPECT_TRUE(empty.Rotate(900, &centre, nullptr));
    EXPECT_EQ(empty.origin, GenPoint(0, 10));
    EXPECT_EQ(empty.rotation, 900);
}

TEST_F(DrawCollectionTest, PolygonOnlyOnItsOwnLayer)
{
    DrawCollection c;
    c.layerId = 2;
    c.box = GenRect(10, 20, 30, 40);
    AppPoly out;
    ASSERT_TRUE(c.GetPolygon(&out, 2, 5, 0));
    // The box is grown by the clearance of 5 on each side: 10 - 5, 20 - 5, 30 + 5, 40 + 5.
    EXPECT_EQ(out.GetBox(), GenRect(5, 15, 35, 45));
    // Asking for another layer succeeds too, but empties the polygon. Using the same one again
    // shows that the earlier result is cleared.
    ASSERT_TRUE(c.GetPolygon(&out, 1, 5, 0));
    EXPECT_EQ(out.GetBox(), GenRect(0, 0, 0, 0));
}

TEST_F(DrawCollectionTest, StatesReachEveryMemberAndChooseTheColour)
{
    Display display;
    model::Active().display = &display;
    testsupport::RecordingPort port;
    testsupport::SetActivePort(&port);
    DrawCollection c;
    VaskoText a = Text("a", 10, 10);
    VaskoText b = Text("b", 10, 2000);
    c.AddMember(&a, false);
    c.AddMember(&b, false);

    c.SetHighlight(3);
    c.SetSelected(true);
    for (DrawObj* m : c.GetMembers()) {
        EXPECT_EQ(m->highlight, 3);
        EXPECT_TRUE(m->IsSelected());
    }
    c.Draw(model::DrawPort::Current(), false, 0);
    c.SetSelected(false);
    c.Draw(model::DrawPort::Current(), false, 0);
    c.SetHighlight(0);
    c.state = 1;
    c.Draw(model::DrawPort::Current(), false, 0);
    // The port and the display are locals, so they are taken out of the active context before the
    // first ASSERT that could leave the test early.
    testsupport::SetActivePort(nullptr);
    model::Active().display = nullptr;

    // Three draws of two members give six colours; indices 0, 2 and 4 are the first member of each
    // draw.
    ASSERT_EQ(style->font.colours.size(), 6u);
    EXPECT_EQ(style->font.colours[0], 0x0000FFu);  // selected wins over highlighted
    EXPECT_EQ(style->font.colours[2], 0x103u);
    EXPECT_EQ(style->font.colours[4], 0x00FF00u);
}

TEST_F(DrawCollectionTest, RecordsRoundTripWhenTheDesignSuppliesMembers)
{
    DrawCollection c;
    c.origin = GenPoint(100, 200);
    c.rotation = 900;
    c.layerId = 2;
    VaskoText t = Text("one", 0, 0);
    std::unique_ptr<Line> l(Line::LineFromCoords(0, 0, 500, 0, 10, 0));
    c.AddMember(&t, true);
    c.AddMember(l.get(), true);
    // Computed before writing, so that the stored box is the one compared after reading.
    c.ComputeBoundingBox();
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(c.Write(&store));
    Rewind();

    // The caller takes the collection's opening record itself; Read carries on from there.
    ASSERT_TRUE(store.ReadRecord(DrawCollection::kRecordType));
    DrawCollection back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.origin, GenPoint(100, 200));
    EXPECT_EQ(back.rotation, 900);
    EXPECT_EQ(back.layerId, 2);
    EXPECT_EQ(back.box, c.box);
    ASSERT_EQ(back.GetMembers().size(), 2u);
    EXPECT_EQ(back.GetMembers()[0]->kind, VaskoObj::kVaskoText);
    EXPECT_EQ(back.GetMembers()[1]->kind, VaskoObj::kLine);
    EXPECT_EQ(design.objectReads, 3);  // two members and the end of the list

    // A design that cannot read members fails the collection.
    Rewind();
    design.failReads = true;
    ASSERT_TRUE(store.ReadRecord(DrawCollection::kRecordType));
    DrawCollection failed;
    EXPECT_FALSE(failed.Read(&store));
}

}  // namespace
