/*
 * Tests placed component instances: how they choose and place their graphics, turn, flip, move,
 * answer hit tests, clone, and take attributes and pad nets. Instances come from the base
 * fixture's Make, and a test changes them through their own methods, then compares pad locations,
 * the box and the host values. The fixture also shares the placement, the nets and the list of
 * instances, through which tests set the view rotation, outline and host kind, or read change
 * counts and started drags. Angles are tenths of a degree. Later expectations in a test often
 * build on its earlier turns, flips and moves.
 */
#include "QEN/hostlink/CompInstance.h"

#include "QEN/hostlink/tests/PlacementFixture.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using placementtest::PlacementFixture;

// Pattern coordinates here stay within 500,000 of zero, so a value near 10,000,000 shows that an
// item was placed and a small one that it was not.
const GenPoint kAt(10000000, 10000000);

// Reads a pad of the current graphics. at() throws on an index out of range, a negative one
// included, so a missing pad fails the test instead of reading stray memory.
GenPoint PadAt(const CompInstance& instance, int index)
{
    return instance.GetPads().at(static_cast<std::size_t>(index))->location;
}

GenPoint Offset(int dx, int dy)
{
    return GenPoint(kAt.x + dx, kAt.y + dy);
}

class CompInstanceTest : public PlacementFixture {};

TEST_F(CompInstanceTest, TheHostConstructorPlacesTheCurrentGraphicsAndOwnsItsPads)
{
    CompInstance* u1 = Make("U1", kAt);
    EXPECT_EQ(u1->kind, 19);
    EXPECT_EQ(u1->GetCurrentGraphicsName(), AString("STD"));
    EXPECT_EQ(u1->GetGraphicsList().size(), 2u);
    // The pattern has this pad at (-475000, -225000); with no turn and no flip, placing only adds
    // the location.
    EXPECT_EQ(PadAt(*u1, 0), Offset(-475000, -225000));
    EXPECT_EQ(u1->box, GenRect(kAt.x - 500000, kAt.y - 250000, kAt.x + 500000, kAt.y + 250000));
    EXPECT_EQ(u1->outlineRect, u1->box);
    for (const auto& graphics : u1->GetGraphicsList()) {
        for (const QenPad* pad : graphics->GetPads())
            EXPECT_EQ(pad->owner, u1);
    }
    // The other graphics stays in pattern coordinates.
    EXPECT_EQ(u1->FindGraphics("alt")->GetPads()[0]->location, GenPoint(-475000, 225000));
    EXPECT_EQ(u1->useOrientationGraphics, 0);
    // Three bytes hold "U1" and its terminator exactly; the returned length, 2, leaves the
    // terminator out.
    char name[3];
    EXPECT_EQ(u1->GetName(name, sizeof name, 0), 2);
    EXPECT_STREQ(name, "U1");
}

TEST_F(CompInstanceTest, ThePatternObjectHoldsDontCareValues)
{
    // No host record is involved, so these are the bare defaults: -1 in the numeric fields, and
    // 255 rather than 0 or 1 in the graphics switch.
    const CompInstance pattern;
    EXPECT_EQ(pattern.rotation, -1);
    EXPECT_EQ(pattern.componentId, -1);
    EXPECT_EQ(pattern.patternId, -1);
    EXPECT_EQ(pattern.location, GenPoint(-1, -1));
    EXPECT_EQ(pattern.useOrientationGraphics, 255);
    EXPECT_EQ(pattern.displayFlags, 4);
    EXPECT_EQ(pattern.singleSided, 1);
}

TEST_F(CompInstanceTest, TheHostFlipByteGivesTheSideAndItsWriteBackValue)
{
    struct Case {
        std::uint8_t hostFlip;
        int side;
        int written;
    };
    // Host values 0 to 2 are taken as the side itself, while 255, the byte form of -1, becomes
    // side 3. Writing back is not the plain reverse: side 2 gives -1 and side 3 gives 1.
    const Case kCases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, -1}, {255, 3, 1}};
    for (const Case& c : kCases) {
        const CompInstance* instance = Make("U1", kAt, 0, c.hostFlip);
        EXPECT_EQ(instance->GetSide(), c.side) << int(c.hostFlip);
        EXPECT_EQ(instance->GetHostFlip(), c.written) << int(c.hostFlip);
    }
}

TEST_F(CompInstanceTest, RotationTurnsTheOtherWayOnTheBottomSideWhileTheGraphicsTurnForward)
{
    CompInstance* top = Make("U1", kAt);
    ASSERT_TRUE(top->Rotate(900, nullptr, nullptr));
    EXPECT_EQ(top->rotation, 900);
    // A quarter turn maps an offset (x, y) to (-y, x), so (-475000, -225000) becomes (225000,
    // -475000), and the box swaps its width and height.
    EXPECT_EQ(PadAt(*top, 0), Offset(225000, -475000));
    EXPECT_EQ(top->box, GenRect(kAt.x - 250000, kAt.y - 500000, kAt.x + 250000, kAt.y + 500000));

    CompInstance* bottom = Make("U2", kAt, 0, 1);
    // Mirrored about the location: the first pad lies to the right.
    EXPECT_EQ(PadAt(*bottom, 0), Offset(475000, -225000));
    ASSERT_TRUE(bottom->Rotate(900, nullptr, nullptr));
    // On side 1 the stored angle runs backwards, 0 - 900 wrapping to 2700, yet the pad offset
    // still goes from (x, y) to (-y, x): (475000, -225000) becomes (225000, 475000).
    EXPECT_EQ(bottom->rotation, 2700);
    EXPECT_EQ(PadAt(*bottom, 0), Offset(225000, 475000));
    EXPECT_EQ(placement.changedCount, 2);

    // About another pivot the location turns too.
    const GenPoint pivot(kAt.x + 1000000, kAt.y);
    ASSERT_TRUE(top->Rotate90(&pivot, nullptr));
    EXPECT_EQ(top->rotation, 1800);
    // Seen from the pivot the instance lies at (-1000000, 0), which a quarter turn takes to (0,
    // -1000000). The host location keeps its old value.
    EXPECT_EQ(top->GetLocation(), GenPoint(kAt.x + 1000000, kAt.y - 1000000));
    EXPECT_EQ(top->hostLocation, kAt);
    // A full turn is out of range: it asserts and returns false instead of counting as a turn by
    // 0.
    EXPECT_ASSERTS(1, EXPECT_FALSE(top->Rotate(3600, nullptr, nullptr)));
}

TEST_F(CompInstanceTest, FlipTogglesSideAndLayerAndEndsEveryFlippedSideOnTop)
{
    CompInstance* u1 = Make("U1", kAt);
    ASSERT_TRUE(u1->Flip(nullptr, 0));
    EXPECT_EQ(u1->GetSide(), 1);
    EXPECT_EQ(u1->layerId, 2);
    // Without a pivot, x is mirrored about the instance's own location and y stays, so a second
    // flip restores the pad.
    EXPECT_EQ(PadAt(*u1, 0), Offset(475000, -225000));
    ASSERT_TRUE(u1->Flip(nullptr, 0));
    EXPECT_EQ(u1->GetSide(), 0);
    EXPECT_EQ(u1->layerId, 1);
    EXPECT_EQ(PadAt(*u1, 0), Offset(-475000, -225000));
    // These host values do not come back with a second flip: one flip already leads to side 0 and
    // layer 1, and from there the next behaves as for U1 above.
    for (std::uint8_t hostFlip : {2, 3}) {
        CompInstance* flipped = Make("U2", kAt, 0, hostFlip);
        ASSERT_TRUE(flipped->Flip(nullptr, 0));
        EXPECT_EQ(flipped->GetSide(), 0) << int(hostFlip);
        EXPECT_EQ(flipped->layerId, 1) << int(hostFlip);
    }
    const GenPoint pivot(kAt.x + 100, kAt.y);
    ASSERT_TRUE(u1->Flip(&pivot, 0));
    // Mirroring x about the pivot gives 2 * (kAt.x + 100) - kAt.x = kAt.x + 200.
    EXPECT_EQ(u1->GetLocation(), GenPoint(kAt.x + 200, kAt.y));
}

TEST_F(CompInstanceTest, OrientationGraphicsSwitchOnlyWhenTheInstanceUsesThem)
{
    CompInstance* fixedGraphics = Make("U1", kAt);
    // The same quarter turn switches U2 to "ALT" below; here useOrientationGraphics is still 0, so
    // the graphics stays.
    fixedGraphics->Rotate(900, nullptr, nullptr);
    fixedGraphics->Flip(nullptr, 0);
    EXPECT_EQ(fixedGraphics->GetCurrentGraphicsName(), AString("STD"));

    CompInstance* u2 = Make("U2", kAt);
    u2->useOrientationGraphics = 1;
    // These questions leave the instance unturned: the Rotate that follows still starts at 0.
    EXPECT_TRUE(u2->WouldChangeGraphics(900, false));
    EXPECT_FALSE(u2->WouldChangeGraphics(1800, false));
    EXPECT_EQ(u2->GraphicsAfter(900, false), u2->FindGraphics("ALT"));
    ASSERT_TRUE(u2->Rotate(900, nullptr, nullptr));
    EXPECT_EQ(u2->GetCurrentGraphicsName(), AString("ALT"));
    // "ALT" placed at 900 degrees; "STD" back in pattern coordinates.
    EXPECT_EQ(PadAt(*u2, 0), Offset(-225000, -475000));
    EXPECT_EQ(u2->FindGraphics("STD")->GetPads()[0]->location, GenPoint(-475000, -225000));
    EXPECT_EQ(u2->box, GenRect(kAt.x - 250000, kAt.y - 500000, kAt.x + 250000, kAt.y + 500000));
    ASSERT_TRUE(u2->Rotate(900, nullptr, nullptr));
    EXPECT_EQ(u2->GetCurrentGraphicsName(), AString("STD"));
    // A half turn negates both parts of the pattern offset. The result depends on "STD" having
    // gone back to pattern coordinates while "ALT" was current.
    EXPECT_EQ(PadAt(*u2, 0), Offset(475000, 225000));
}

TEST_F(CompInstanceTest, SwitchingGraphicsKeepsSelectionHighlightAndDragging)
{
    CompInstance* u1 = Make("U1", kAt);
    u1->useOrientationGraphics = 1;
    u1->SetSelected(true);
    u1->SetHighlight(3);
    // Selection, highlight and dragging are set before the switch, because the incoming pads must
    // take them over and the outgoing pads must lose them.
    ASSERT_TRUE(u1->BeginMove(&kAt, 0, 0));
    u1->SetCurrentGraphics("alt");
    EXPECT_EQ(u1->GetCurrentGraphicsName(), AString("alt"));
    for (const QenPad* pad : u1->GetPads()) {
        EXPECT_TRUE(pad->IsSelected());
        EXPECT_EQ(pad->highlight, 3);
        EXPECT_TRUE(pad->IsDragging());
    }
    for (const QenPad* pad : u1->FindGraphics("STD")->GetPads()) {
        EXPECT_FALSE(pad->IsSelected());
        EXPECT_EQ(pad->highlight, 0);
        EXPECT_FALSE(pad->IsDragging());
    }
    // A name the instance has no graphics of changes nothing.
    EXPECT_ASSERTS(1, u1->SetCurrentGraphics("NONE"));
    EXPECT_EQ(u1->GetCurrentGraphicsName(), AString("alt"));
}

TEST_F(CompInstanceTest, OrientationIndexFollowsTheViewRotation)
{
    CompInstance* u1 = Make("U1", kAt);
    EXPECT_EQ(u1->OrientationIndex(false, 0), 0);
    // With the flag set the quarter turns count from 4, so 900 gives 4 + 1 = 5.
    EXPECT_EQ(u1->OrientationIndex(true, 900), 5);
    placement.viewRotation = 1;
    // A view quarter counts backwards when the flag is set: 0 - 1 wraps to 3, and 4 + 3 = 7.
    // Without the flag it is added, 0 + 1 = 1.
    EXPECT_EQ(u1->OrientationIndex(true, 0), 7);
    EXPECT_EQ(u1->OrientationIndex(false, 0), 1);
    EXPECT_EQ(u1->OrientationIndex(false, 450), -1);
    placement.viewRotation = 0;
    // An angle between the quarter turns has no index, and the name then falls back on "STD".
    EXPECT_EQ(u1->GraphicsNameForIndex(u1->OrientationIndex(false, 450)), AString("STD"));
    // The indices end at 7, so 8 is refused and the map keeps its two entries.
    EXPECT_ASSERTS(1, EXPECT_FALSE(u1->MapOrientation(8, "ALT")));
    EXPECT_EQ(u1->orientationGraphics.size(), 2u);
}

TEST_F(CompInstanceTest, BoardTestsUseEveryCornerAndNeverASchematic)
{
    // The upper right corner of the board is cut off along x + y = 35,000,000.
    for (const GenPoint& p : {GenPoint(0, 0), GenPoint(20000000, 0), GenPoint(20000000, 15000000),
                              GenPoint(15000000, 20000000), GenPoint(0, 20000000)})
        placement.outline.AddPoint(&p);
    const CompInstance* inside = Make("U1", kAt);
    EXPECT_TRUE(inside->IsInsideBoardOutline());
    EXPECT_TRUE(inside->OverlapsBoardOutline());
    // Only the upper right corner of the box lies outside.
    const CompInstance* corner = Make("U2", GenPoint(17500000, 17000000));
    // The box's upper right corner is (18000000, 17250000), whose sum 35,250,000 is beyond the
    // cut, while the lower right one gives 34,750,000. A test of the location or of the outline's
    // bounding rectangle would miss this.
    EXPECT_FALSE(corner->IsInsideBoardOutline());
    EXPECT_TRUE(corner->OverlapsBoardOutline());
    const CompInstance* off = Make("U3", GenPoint(30000000, 30000000));
    EXPECT_FALSE(off->OverlapsBoardOutline());
    // Outline and instance are unchanged, so the host kind alone turns both answers to false.
    placement.hostKind = "SCH";
    EXPECT_FALSE(inside->IsInsideBoardOutline());
    EXPECT_FALSE(inside->OverlapsBoardOutline());
}

TEST_F(CompInstanceTest, HitAndRectangleTestsCountTheEdges)
{
    CompInstance* u1 = Make("U1", kAt);
    const GenPoint edge(kAt.x + 500000, kAt.y);
    const GenPoint outside(kAt.x + 500001, kAt.y);
    EXPECT_TRUE(u1->HitTest(&edge));
    EXPECT_FALSE(u1->HitTest(&outside));
    const GenRect touching(kAt.x + 500000, kAt.y, kAt.x + 600000, kAt.y + 10);
    const GenRect apart(kAt.x + 500001, kAt.y, kAt.x + 600000, kAt.y + 10);
    EXPECT_TRUE(u1->IntersectsRect(&touching));
    EXPECT_FALSE(u1->IntersectsRect(&apart));
    // At 45 degrees the box's corner is empty: a rectangle there passes the quick test only.
    ASSERT_TRUE(u1->Rotate(450, nullptr, nullptr));
    // This rectangle lies within the last 10 units of the box, so a test against the box alone
    // would report a hit.
    const GenRect boxCorner(u1->box.x2 - 10, u1->box.y2 - 10, u1->box.x2, u1->box.y2);
    EXPECT_FALSE(u1->IntersectsRect(&boxCorner));
    const GenRect centre(kAt.x - 10, kAt.y - 10, kAt.x + 10, kAt.y + 10);
    EXPECT_TRUE(u1->IntersectsRect(&centre));
}

TEST_F(CompInstanceTest, MovesCarryTheGraphicsAndTheRectanglesButNotTheHostLocation)
{
    CompInstance* u1 = Make("U1", kAt);
    const GenPoint offset(1000, -2000);
    const GenRect boxBefore = u1->box;
    ASSERT_TRUE(u1->BeginMove(&kAt, 0, 0));
    EXPECT_TRUE(u1->IsDragging());
    EXPECT_TRUE(u1->GetPads()[0]->IsDragging());
    ASSERT_TRUE(u1->TrackMove(0, &offset, nullptr));
    // Tracking and ending each add their own offset, so the total is 2 * (1000, -2000) = (2000,
    // -4000); the MoveBy below makes it (3000, -6000).
    ASSERT_TRUE(u1->EndMove(0, &offset, nullptr));
    EXPECT_FALSE(u1->IsDragging());
    EXPECT_EQ(u1->GetLocation(), GenPoint(kAt.x + 2000, kAt.y - 4000));
    EXPECT_EQ(u1->box.x1, boxBefore.x1 + 2000);
    EXPECT_EQ(u1->outlineRect.y2, boxBefore.y2 - 4000);
    EXPECT_EQ(u1->hostLocation, kAt);
    ASSERT_TRUE(u1->MoveBy(&offset, nullptr));
    EXPECT_EQ(PadAt(*u1, 0), GenPoint(kAt.x - 475000 + 3000, kAt.y - 225000 - 6000));
}

TEST_F(CompInstanceTest, AMovedCopyStartsTheNetsDragOfItsSource)
{
    CompInstance* u1 = Make("U1", kAt);
    std::unique_ptr<DrawObj> copy(u1->Clone());
    auto* moved = static_cast<CompInstance*>(copy.get());
    ASSERT_TRUE(moved->BeginMove(&kAt, 0, 0));
    EXPECT_TRUE(nets.drags.empty());
    // A plain BeginMove on the copy started no nets drag. Only naming the source does, and the
    // nets receive the copy first, then the source.
    ASSERT_TRUE(moved->BeginMoveFrom(&kAt, u1, 0));
    ASSERT_EQ(nets.drags.size(), 1u);
    EXPECT_EQ(nets.drags[0].first, moved);
    EXPECT_EQ(nets.drags[0].second, u1);
    EXPECT_TRUE(moved->GetPads()[1]->IsDragging());
    EXPECT_FALSE(u1->GetPads()[1]->IsDragging());
}

TEST_F(CompInstanceTest, SingleSidedIsClearedForGoodByPadsOnBothSides)
{
    const CompInstance* topOnly = Make("U1", kAt, 0, 0, AddPattern(kTopOnly, kTopOnly));
    EXPECT_EQ(topOnly->singleSided, 1);
    const CompInstance* through = Make("U2", kAt, 0, 0, AddPattern(kTopOnly, kBothSides));
    EXPECT_EQ(through->singleSided, 0);
    // Here no single pad need reach both sides: pads on opposite sides clear the mark as well.
    CompInstance* mixed = Make("U3", kAt, 0, 0, AddPattern(kTopOnly, kBottomOnly));
    EXPECT_EQ(mixed->singleSided, 0);
    // A later graphics of one-sided pads does not set it again.
    auto oneSided = mixed->RemoveGraphicsByName("ALT");
    // Removing hands the graphics to the caller, who can restyle its pads and then move the same
    // object back in.
    ASSERT_NE(oneSided, nullptr);
    for (QenPad* pad : oneSided->GetPads())
        pad->padStyleId = kTopOnly;
    ASSERT_TRUE(mixed->AddGraphics(std::move(oneSided)));
    mixed->SetCurrentGraphics("ALT");
    EXPECT_EQ(mixed->singleSided, 0);
}

TEST_F(CompInstanceTest, CloneCopiesGraphicsMapAndAttributesWithOwnOwners)
{
    CompInstance* u1 = Make("U1", kAt);
    u1->useOrientationGraphics = 1;
    u1->SetFixed(1);
    u1->listedMark = 1;
    ASSERT_TRUE(u1->AddAttribute(MakeAttr("Height", "5mm")));
    std::unique_ptr<DrawObj> copy(u1->Clone());
    ASSERT_NE(copy, nullptr);
    auto* clone = static_cast<CompInstance*>(copy.get());
    EXPECT_NE(clone->serialNumber, u1->serialNumber);
    EXPECT_EQ(clone->GetRefDes(), AString("U1"));
    EXPECT_EQ(clone->GetFixedState(), 1);
    EXPECT_EQ(clone->listedMark, 1);
    EXPECT_EQ(clone->box, u1->box);
    EXPECT_EQ(clone->orientationGraphics, u1->orientationGraphics);
    EXPECT_EQ(clone->useOrientationGraphics, 1);
    EXPECT_EQ(ValueOf(*clone, "Height"), "5mm");
    ASSERT_EQ(clone->GetPads().size(), 2u);
    EXPECT_NE(clone->GetPads()[0], u1->GetPads()[0]);
    // The copied pads must name the clone as owner; a pointer to the source would dangle once the
    // source is gone.
    EXPECT_EQ(clone->GetPads()[0]->owner, clone);
    EXPECT_EQ(clone->GetPads()[0]->location, u1->GetPads()[0]->location);
    EXPECT_EQ(u1->CloneWithoutNet(), nullptr);
}

TEST_F(CompInstanceTest, AttributesAreUniqueByExactName)
{
    CompInstance* u1 = Make("U1", kAt);
    ASSERT_TRUE(u1->AddAttribute(MakeAttr("Height", "5mm")));
    Attr* again = MakeAttr("Height", "6mm");
    EXPECT_FALSE(u1->AddAttribute(again));
    // A refused attribute still belongs to the caller, and so does one that RemoveAttribute
    // returns.
    delete again;
    std::unique_ptr<Attr> removed(u1->RemoveAttribute("Height"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(u1->RemoveAttribute("Height"), nullptr);
}

TEST_F(CompInstanceTest, PadNetsGoByPadNumberAndBadHostNumbersAreRefused)
{
    CompInstance* u1 = Make("U1", kAt);
    // Each record is a pad number, counted from 1, and a net. The nets reach the pads of every
    // graphics, not just the current one.
    const std::vector<CompInstance::HostPadNet> records = {{1, 7}, {2, 0}};
    EXPECT_TRUE(u1->AssignPadNets(records));
    EXPECT_EQ(u1->GetPads()[0]->netId, 7);
    EXPECT_EQ(u1->GetPads()[1]->netId, 0);
    EXPECT_EQ(u1->FindGraphics("ALT")->GetPads()[0]->netId, 7);
    EXPECT_TRUE(u1->HasNetOnAnyPad());
    // The three bad pad numbers assert once each and make the result false, but the valid record
    // after them is still applied.
    const std::vector<CompInstance::HostPadNet> bad = {{3, 9}, {0, 9}, {-5, 9}, {2, 4}};
    EXPECT_ASSERTS(3, EXPECT_FALSE(u1->AssignPadNets(bad)));
    EXPECT_EQ(u1->GetPads()[1]->netId, 4);
}

TEST_F(CompInstanceTest, AnUnknownPatternAttachesNothing)
{
    EXPECT_ASSERTS(1, Make("U1", kAt, 0, 0, 40));
    // Make still adds the instance to the fixture's list, from which it is read here.
    const CompInstance& u1 = *instances.back();
    EXPECT_TRUE(u1.GetGraphicsList().empty());
    EXPECT_EQ(u1.CurrentGraphics(), nullptr);
}

}  // namespace
