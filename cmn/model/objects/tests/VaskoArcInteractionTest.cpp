/*
 * Drives the arc object through the steps a user takes with it: placing it by points, dragging its
 * handles, rotating and flipping, drawing, editing properties, opening the context menu and
 * running the width macro. The fixture's EditContext supplies the port, design, tool, dialogs and
 * defaults that the arc's methods work with, partly through accessors such as DrawPort::Current()
 * and model::Edit(). Placement feedback is drawn in XOR, so the tests compare XorPicture() with
 * text built by Band() and Rubber() and expect it to be empty at the end. Placement runs in a
 * fixed order of begin, track and end, and a step out of turn is refused with an assertion.
 */
#include "cmn/model/objects/VaskoArc.h"

#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "gen/GeomMath.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using edittest::EditContext;

// The factory returns a raw pointer that the caller must own. Angles are in tenths of a degree and
// run counter-clockwise from s to e, so 0 to 900 is a quarter circle and equal angles mean a full
// one.
std::unique_ptr<VaskoArc> MakeArc(GenPoint c, int r, int s, int e, int w)
{
    return std::unique_ptr<VaskoArc>(VaskoArc::VaskoArcFromGeometry(c, r, s, e, w));
}

// Expected text of an arc's XOR band. Colour 16777215 is 0xFFFFFF, which flips all colour bits
// under XOR, so drawing the same band twice restores the screen. The arc's width goes in as w,
// while the pen stays 0.
std::string Band(const AppArc& arc, int width)
{
    return "band " + edittest::XorPort::ArcText(arc) + " w" + std::to_string(width) + " pen0 c16777215";
}

// Expected text of a rubber line. The comparison is textual, so the order of the ends counts: the
// fixed end comes first, then the moving point or the centre.
std::string Rubber(const GenPoint& a, const GenPoint& b)
{
    return "segment " + edittest::Text(a) + "-" + edittest::Text(b) + " w1 c16777215 s0";
}

// Puts expected entries into the order in which XorPicture() returns its own, so that a test need
// not know which figure was drawn first. The copy by value lets a braced list be passed directly.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// GoogleTest makes a new fixture object for each test, so no test sees the port or edit state of
// another one's EditContext.
class ArcInteractionTest : public testing::Test {
protected:
    EditContext edit;
};

TEST_F(ArcInteractionTest, ThreePointPlacementShowsRubberLinesAndLeavesNothingBehind)
{
    VaskoArc arc(100);
    const GenPoint b(0, 0);
    const GenPoint a(2000, 0);
    // The first point starts a rubber line of no length, from b to b. It still has to be in the
    // picture, because the next tracking step takes it away again.
    ASSERT_TRUE(arc.BeginPlace(model::DrawPort::Current(), &b));
    EXPECT_EQ(edit.port.XorPicture(), std::vector<std::string>{Rubber(b, b)});
    const GenPoint moving(1000, 500);
    // Tracking must remove the old line before it adds the new one. If it did not, the picture
    // would hold two entries here.
    ASSERT_TRUE(arc.TrackPlace(model::DrawPort::Current(), &moving));
    EXPECT_EQ(edit.port.XorPicture(), std::vector<std::string>{Rubber(b, moving)});

    // The chord's second end: a half circle, and rubber lines from both ends to its centre.
    ASSERT_TRUE(arc.PlaceChordEnd(model::DrawPort::Current(), &a));
    // Midpoint of the chord from (0, 0) to (2000, 0). With the centre there the radius is 1000,
    // half the chord, which gives the half circle.
    const GenPoint middle(1000, 0);
    EXPECT_EQ(arc.arc.center, middle);
    EXPECT_EQ(edit.port.XorPicture(), Sorted({Band(arc.arc, 100), Rubber(b, middle), Rubber(a, middle)}));

    // Any point with x = 1000 is equally far from both ends, so this hint can become the centre as
    // it stands. The radius is then sqrt(1000² + 1000²), about 1414.
    const GenPoint hint(1000, -1000);
    ASSERT_TRUE(arc.TrackCentre(model::DrawPort::Current(), &hint));
    EXPECT_EQ(arc.arc.center, hint);
    EXPECT_EQ(edit.port.XorPicture(), Sorted({Band(arc.arc, 100), Rubber(b, hint), Rubber(a, hint)}));

    // Exchanging the ends puts the arc on the other side of the chord.
    const AppArc before = arc.arc;
    // The swap exchanges start and end but keeps the centre, so both rubber lines stay the same
    // and just the band changes.
    ASSERT_TRUE(arc.SwapPlacementEnds(model::DrawPort::Current(), &hint));
    EXPECT_EQ(arc.arc.start, before.end);
    EXPECT_EQ(arc.arc.end, before.start);
    EXPECT_EQ(edit.port.XorPicture(), Sorted({Band(arc.arc, 100), Rubber(b, hint), Rubber(a, hint)}));

    // Also on the line x = 1000, so the final centre equals the point passed in. EndPlace() takes
    // this point, not the last one tracked.
    const GenPoint centre(1000, -500);
    ASSERT_TRUE(arc.EndPlace(model::DrawPort::Current(), &centre));
    // Ending the placement removes the XOR figures and paints nothing itself: the painted list
    // stays empty too.
    EXPECT_TRUE(edit.port.XorPicture().empty());
    EXPECT_TRUE(edit.port.painted.empty());
    EXPECT_FALSE(arc.IsDragging());
    EXPECT_FALSE(model::Edit().rubberLine1);
    EXPECT_FALSE(model::Edit().rubberLine2);
    EXPECT_EQ(arc.arc.center, centre);
    // The arc was swapped once, so it now starts at a, the second point placed, and ends at b, the
    // first.
    EXPECT_EQ(arc.arc.start, a);
    EXPECT_EQ(arc.arc.end, b);
    // The raster operation has to go back to copy pen, or whatever is drawn next on this port
    // would be drawn in XOR.
    EXPECT_EQ(edit.port.rop, model::DrawPort::kRopCopyPen);

    // A new placement can begin.
    EXPECT_TRUE(arc.BeginPlace(model::DrawPort::Current(), &b));
}

// Tracking and the chord end need a placement that has begun, a second begin is refused while one
// is running, and EndPlace() is refused until the chord's second end is set. Each refusal returns
// false and raises exactly one assertion.
TEST_F(ArcInteractionTest, PlacementStepsOutOfOrderAreRefused)
{
    VaskoArc arc(10);
    const GenPoint p(5, 5);
    EXPECT_ASSERTS(1, EXPECT_FALSE(arc.TrackPlace(model::DrawPort::Current(), &p)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(arc.PlaceChordEnd(model::DrawPort::Current(), &p)));
    ASSERT_TRUE(arc.BeginPlace(model::DrawPort::Current(), &p));
    EXPECT_ASSERTS(1, EXPECT_FALSE(arc.BeginPlaceAt(model::DrawPort::Current(), &p)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(arc.EndPlace(model::DrawPort::Current(), &p)));
}

// The mode picks which corner of the rectangle between the first point b and the moving point a
// becomes the centre. Modes 2 and 5 take (b.x, a.y), modes 3 and 6 take (a.x, b.y). In mode 2 with
// a at (100, 100) the centre is (0, 100), and the arc runs counter-clockwise from b at 270 degrees
// to a at 0 degrees.
TEST_F(ArcInteractionTest, QuarterArcsTurnThroughTheModesCorner)
{
    struct Case {
        int mode;
        GenPoint a;
        GenPoint centre;
        // The stored arc runs counter-clockwise whichever end was placed first. The flag is 0 when
        // its start is the first point b, and 1 when b has become its end.
        std::uint8_t reversed;
        GenPoint start, end;
    };
    const Case cases[] = {
        {2, GenPoint(100, 100), GenPoint(0, 100), 0, GenPoint(0, 0), GenPoint(100, 100)},
        {3, GenPoint(100, 100), GenPoint(100, 0), 1, GenPoint(100, 100), GenPoint(0, 0)},
        {5, GenPoint(-100, 100), GenPoint(0, 100), 1, GenPoint(-100, 100), GenPoint(0, 0)},
        {6, GenPoint(-100, 100), GenPoint(-100, 0), 0, GenPoint(0, 0), GenPoint(-100, 100)},
    };
    for (const Case& c : cases) {
        VaskoArc arc(10);
        const GenPoint b(0, 0);
        ASSERT_TRUE(arc.BeginPlaceAt(model::DrawPort::Current(), &b));
        // A detour into another quadrant and off the diagonal. The result must depend on the last
        // tracked point alone, and the band of this step must be gone afterwards.
        const GenPoint wander(30, -70);
        ASSERT_TRUE(arc.TrackQuarterArc(model::DrawPort::Current(), &wander, c.mode));
        ASSERT_TRUE(arc.TrackQuarterArc(model::DrawPort::Current(), &c.a, c.mode));
        EXPECT_EQ(arc.arc.center, c.centre) << "mode " << c.mode;
        EXPECT_EQ(arc.reversed, c.reversed) << "mode " << c.mode;
        EXPECT_EQ(arc.arc.start, c.start) << "mode " << c.mode;
        EXPECT_EQ(arc.arc.end, c.end) << "mode " << c.mode;
        // Quarter arcs show just the band. Unlike the three-point placement they have no rubber
        // lines to the centre.
        EXPECT_EQ(edit.port.XorPicture(), std::vector<std::string>{Band(arc.arc, 10)});
        // No point is passed: the arc stays as the last tracking step left it.
        ASSERT_TRUE(arc.EndQuarterArc(model::DrawPort::Current()));
        EXPECT_TRUE(edit.port.XorPicture().empty()) << "mode " << c.mode;
        EXPECT_FALSE(arc.IsDragging());
    }

    VaskoArc arc(10);
    const GenPoint b(0, 0);
    ASSERT_TRUE(arc.BeginPlaceAt(model::DrawPort::Current(), &b));
    const GenPoint a(100, 100);
    ASSERT_TRUE(arc.TrackQuarterArc(model::DrawPort::Current(), &a, 2));
    const AppArc kept = arc.arc;
    // Mode 1 is not one of the quarter arc modes in the table. The call asserts, and both the arc
    // and its single band in the picture stay as they were.
    EXPECT_ASSERTS(1, arc.TrackQuarterArc(model::DrawPort::Current(), &a, 1));
    EXPECT_EQ(arc.arc, kept);
    EXPECT_EQ(edit.port.XorPicture().size(), 1u);
}

// A pick on a handle changes one value, and a pick elsewhere moves the whole arc. The start handle
// ends at (10000, 5000), an angle of 26.57 degrees, stored as 266. The middle handle ends at
// (7071, 12071), which is 13990 from the centre and becomes the radius. The end handle moves from
// (0, 10000) to (0, 15000), still at 90 degrees, so nothing changes.
TEST_F(ArcInteractionTest, HandleDragsChangeAngleOrRadius)
{
    const GenPoint c(0, 0);
    struct Case {
        const char* what;
        GenPoint pick;
        // Expected arcDragMode: 1 for the start, 2 for the end, 3 for the middle and 0 for moving
        // the whole arc.
        int mode;
        int radius, start, end;
        GenPoint centre;
    };
    // The arc runs from 0 to 90 degrees at radius 10000; each drag moves the pick by
    // (0, 5000) in total.
    const Case cases[] = {
        {"start handle", GenPoint(10000, 0), 1, 10000, 266, 900, c},
        {"middle handle", GenPoint(7071, 7071), 3, 13990, 0, 900, c},
        {"end handle", GenPoint(0, 10000), 2, 10000, 0, 900, c},
        {"no handle", GenPoint(9000, 4000), 0, 10000, 0, 900, GenPoint(0, 5000)},
    };
    for (const Case& k : cases) {
        auto arc = MakeArc(c, 10000, 0, 900, 100);
        // The handles must be up before BeginMove(), which tests the pick against them to choose
        // the drag mode.
        ASSERT_TRUE(arc->ShowHandles(true));
        ASSERT_TRUE(arc->BeginMove(&k.pick, 0, 0));
        EXPECT_EQ(model::Edit().arcDragMode, k.mode) << k.what;
        // While one handle is being dragged the arc refuses to turn or flip.
        if (k.mode != 0) {
            const GenPoint pivot(0, 0);
            EXPECT_FALSE(arc->Rotate(900, &pivot, nullptr)) << k.what;
            EXPECT_FALSE(arc->Flip(&pivot, 0)) << k.what;
        }
        // The handles can go now. BeginMove() has already stored the drag mode, so the steps below
        // still know what they change.
        ASSERT_TRUE(arc->ShowHandles(false));
        // Both calls pass the distance since the previous step, not the total: 2000 and then 3000
        // make the 5000 the table counts on.
        const GenPoint step(0, 2000);
        ASSERT_TRUE(arc->TrackMove(0, &step, nullptr));
        const GenPoint last(0, 3000);
        ASSERT_TRUE(arc->EndMove(0, &last, nullptr));
        // The start point put back on the circle by its angle may round the radius by one.
        EXPECT_NEAR(arc->arc.GetRadius(), k.radius, 1) << k.what;
        EXPECT_EQ(arc->arc.GetStartAngle(), k.start) << k.what;
        EXPECT_EQ(arc->arc.GetEndAngle(), k.end) << k.what;
        EXPECT_EQ(arc->arc.center, k.centre) << k.what;
        // The mode lives in the shared edit state, not in the arc, so a leftover value would
        // affect the next object's drag.
        EXPECT_EQ(model::Edit().arcDragMode, 0);
        EXPECT_FALSE(arc->IsDragging());
    }
}

TEST_F(ArcInteractionTest, RotateAndFlipTurnAboutTheCentreUnlessGivenAPivotAndRecomputeTheBox)
{
    // A quarter arc about (1000, 0) of radius 500 from (1500, 0) to (1000, 500).
    const GenPoint origin(0, 0);
    struct Case {
        const char* what;
        bool flip;
        // A null pointer stands for the arc's own centre.
        const GenPoint* about;
        GenPoint centre, start, end;
        GenRect box;
    };
    // Half the width, 50, is added around the arc. Rotated about its centre it spans x 500 to 1000
    // and y 0 to 500, which gives the box (450, -50, 1050, 550).
    const Case cases[] = {
        {"rotate about the centre", false, nullptr, GenPoint(1000, 0), GenPoint(1000, 500), GenPoint(500, 0),
         GenRect(450, -50, 1050, 550)},
        {"rotate about the origin", false, &origin, GenPoint(0, 1000), GenPoint(0, 1500), GenPoint(-500, 1000),
         GenRect(-550, 950, 50, 1550)},
        // A mirrored arc still runs counter-clockwise: its ends change places.
        {"flip about the centre", true, nullptr, GenPoint(1000, 0), GenPoint(1000, 500), GenPoint(500, 0),
         GenRect(450, -50, 1050, 550)},
        {"flip about the origin", true, &origin, GenPoint(-1000, 0), GenPoint(-1000, 500), GenPoint(-1500, 0),
         GenRect(-1550, -50, -950, 550)},
    };
    for (const Case& c : cases) {
        auto arc = MakeArc(GenPoint(1000, 0), 500, 0, 900, 100);
        EXPECT_EQ(arc->box, GenRect(950, -50, 1550, 550));
        EXPECT_TRUE(c.flip ? arc->Flip(c.about, 0) : arc->Rotate(900, c.about, nullptr)) << c.what;
        EXPECT_EQ(arc->arc.center, c.centre) << c.what;
        EXPECT_EQ(arc->arc.start, c.start) << c.what;
        EXPECT_EQ(arc->arc.end, c.end) << c.what;
        EXPECT_EQ(arc->arc.GetRadius(), 500) << c.what;
        // All four cases end at 90 to 180 degrees. Rotating adds 900 to both angles. Flipping
        // turns an angle t into 1800 - t, so 0 and 900 become 1800 and 900 and then change places.
        EXPECT_EQ(arc->arc.GetStartAngle(), 900) << c.what;
        EXPECT_EQ(arc->arc.GetEndAngle(), 1800) << c.what;
        EXPECT_EQ(arc->box, c.box) << c.what;
    }
}

TEST_F(ArcInteractionTest, HandlesOfAnotherObjectStartNoHandleDrag)
{
    // The line begins where the arcs have their start handle, and the two arcs are identical.
    // Position cannot tell the handles apart, so just their owner can.
    auto line = std::unique_ptr<Line>(Line::LineFromCoords(10000, 0, 20000, 0, 10, 0));
    auto other = MakeArc(GenPoint(0, 0), 10000, 0, 900, 100);
    auto arc = MakeArc(GenPoint(0, 0), 10000, 0, 900, 100);
    ASSERT_TRUE(other->ShowHandles(true));
    const GenPoint start(10000, 0);
    EXPECT_TRUE(other->HitHandle(&start));
    EXPECT_FALSE(arc->HitHandle(&start));
    arc->BeginMove(&start, 0, 0);
    EXPECT_EQ(model::Edit().arcDragMode, 0);
    // No EndMove() follows this BeginMove(), so the dragging flag is cleared by hand before the
    // arc is used again.
    arc->SetDragging(false);
    // There is one set of handles for the design. It must be released by its owner before another
    // object may show its own, hence the order of the next two calls.
    EXPECT_ASSERTS(1, EXPECT_FALSE(arc->ShowHandles(true)));
    ASSERT_TRUE(other->ShowHandles(false));
    ASSERT_TRUE(line->ShowHandles(true));
    arc->BeginMove(&start, 0, 0);
    EXPECT_EQ(model::Edit().arcDragMode, 0);
}

// Showing no handles is not a failure: for these arcs ShowHandles(true) returns true and creates
// no handle list.
TEST_F(ArcInteractionTest, ArcsOfNetsAndFixedArcsShowNoHandles)
{
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 1800, 10);
    arc->netId = 5;
    EXPECT_TRUE(arc->ShowHandles(true));
    EXPECT_FALSE(edit.design.handles.list);
    arc->netId = 0;
    arc->SetFixed(1);
    EXPECT_TRUE(arc->ShowHandles(true));
    EXPECT_FALSE(edit.design.handles.list);

    // The middle handle of an arc across 0 degrees lies halfway along it.
    auto across = MakeArc(GenPoint(0, 0), 1000, 2700, 900, 10);
    // The sweep from 2700 to 900 is 1800 long, so its middle is at 2700 + 900 = 3600, which is 0
    // degrees or (1000, 0). Averaging the two angles would give 1800, the opposite side.
    ASSERT_TRUE(across->ShowHandles(true));
    ASSERT_TRUE(edit.design.handles.list);
    EXPECT_EQ((*edit.design.handles.list)[1].x, 1000);
    EXPECT_EQ((*edit.design.handles.list)[1].y, 0);
    // Drawing and erasing leaves the picture clean, handles included.
    across->Draw(model::DrawPort::Current(), false, 0);
    // The three entries are the handles. The arc itself is painted with the copy pen and so does
    // not show up in the XOR picture.
    EXPECT_EQ(edit.port.XorPicture().size(), 3u);
    across->Erase(model::DrawPort::Current());
    EXPECT_TRUE(edit.port.XorPicture().empty());
}

// One arc is drawn under changing state, and the port records one entry per call. The arc's
// geometry stays fixed, so the entries differ in pen, colour, raster operation and figure.
TEST_F(ArcInteractionTest, ColoursAndPensFollowTheArcsState)
{
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 900, 40);
    arc->layerId = 2;
    const std::string geometry = "arc " + edittest::XorPort::ArcText(arc->arc);
    arc->Draw(model::DrawPort::Current(), false, 0);
    arc->SetSelected(true);
    arc->Draw(model::DrawPort::Current(), false, 0);
    arc->SetSelected(false);
    edit.display.mergePen = true;
    arc->Draw(model::DrawPort::Current(), false, 0);
    edit.display.mergePen = false;
    edit.display.outlineOnly = true;
    arc->Draw(model::DrawPort::Current(), false, 0);
    edit.display.outlineOnly = false;
    arc->Erase(model::DrawPort::Current());
    arc->Render(model::DrawPort::Current());
    // In call order: the layer's colour, 255 when selected, merge pen (rop15) when that is
    // switched on, a band with pen 0 for outlines, and then colour 0 for both Erase() and
    // Render().
    EXPECT_EQ(edit.port.painted,
              (std::vector<std::string>{geometry + " pen40 c131074 rop13", geometry + " pen40 c255 rop13",
                                        geometry + " pen40 c131074 rop15",
                                        "band " + edittest::XorPort::ArcText(arc->arc) + " w40 pen0 c131074 rop13",
                                        geometry + " pen40 c0 rop13", geometry + " pen40 c0 rop13"}));
    EXPECT_EQ(edit.port.rop, model::DrawPort::kRopCopyPen);
}

TEST_F(ArcInteractionTest, LargeArcsAreDrawnInPiecesOfAtMost372DeviceUnits)
{
    // A quarter circle of radius 10000 and width 100: sqrt(R w sweep) is 1253 world
    // units, so a device scale of 372/1253 keeps it whole and a larger one halves it.
    auto arc = MakeArc(GenPoint(0, 0), 10000, 0, 900, 100);
    const double size = std::sqrt(10000.0 * 100 * gen::Pi() / 2);
    // A count of 0 means that the number of pieces is not checked. At 2 * 372.9 the halves still
    // measure 527 and are cut again, and the quarters measure 372.9, which truncates to 372 and
    // fits. That makes 4 pieces.
    struct Case {
        double scale;
        std::size_t pieces;
    };
    // At 372 device units the arc is drawn whole; from 373 on it is halved until each
    // piece is small enough.
    const Case cases[] = {{372.9 / size, 1}, {373.5 / size, 2}, {2 * 372.9 / size, 4}, {1.0, 0}};
    for (const Case& c : cases) {
        edit.port.deviceScale = c.scale;
        edit.port.arcAngles.clear();
        arc->DrawInPieces(model::DrawPort::Current());
        const auto& pieces = edit.port.arcAngles;
        ASSERT_FALSE(pieces.empty());
        if (c.pieces != 0) {
            EXPECT_EQ(pieces.size(), c.pieces) << c.scale;
        }
        EXPECT_EQ(pieces.front().first, 0);
        EXPECT_EQ(pieces.back().second, 900);
        // Neighbours must share their boundary angle exactly, or a gap would show. Angles are
        // whole tenths, so halves can be unequal: 225 can only be split into parts such as 112 and
        // 113.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i + 1 < pieces.size()) {
                EXPECT_EQ(pieces[i].second, pieces[i + 1].first) << c.scale;
            }
            const int sweep = pieces[i].second - pieces[i].first;
            const double pieceSize = std::sqrt(10000.0 * 100 * sweep * gen::Pi() / 1800) * c.scale;
            // The limit applies to the truncated size, which is why 372.9 passes and 373.5 does
            // not.
            EXPECT_LE(static_cast<int>(pieceSize), VaskoArc::kMaxPieceSize) << c.scale;
        }
    }

    // A full circle is cut into its halves first.
    auto circle = MakeArc(GenPoint(0, 0), 10000, 450, 450, 100);
    // Gives the whole circle a size of about 375, just over the limit. A half measures about 265
    // and needs no further cut, hence two pieces.
    edit.port.deviceScale = 373.0 / std::sqrt(10000.0 * 100 * gen::Pi() * 2) + 0.001;
    edit.port.painted.clear();
    circle->DrawInPieces(model::DrawPort::Current());
    EXPECT_EQ(edit.port.painted.size(), 2u);

    // A huge arc of under a degree cannot be cut usefully: it is drawn whole, never
    // left out.
    auto sliver = MakeArc(GenPoint(0, 0), 100000000, 0, 8, 1000000);
    // Radius, width and a sweep of 0.8 degrees give a size of over a million units, far above the
    // limit.
    edit.port.deviceScale = 1.0;
    edit.port.painted.clear();
    sliver->DrawInPieces(model::DrawPort::Current());
    EXPECT_EQ(edit.port.painted.size(), 1u);

    // Nothing for an arc without radius.
    auto dot = MakeArc(GenPoint(5, 5), 0, 0, 900, 10);
    edit.port.painted.clear();
    dot->DrawInPieces(model::DrawPort::Current());
    EXPECT_TRUE(edit.port.painted.empty());
}

TEST_F(ArcInteractionTest, ApplyingAPatternTakesOnlyItsDeterminateValues)
{
    auto pattern = MakeArc(GenPoint(111, 222), 3333, 450, 1350, 77);
    // All six low bits are set, so neither the centre, the radius, the angles nor the width may be
    // taken over. The call still returns true.
    pattern->indeterminate = 0x3F;
    pattern->SetFixed(-1);
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 900, 10);
    const AppArc geometry = arc->arc;
    const GenRect box = arc->box;
    EXPECT_TRUE(arc->ApplyProperties(pattern.get()));
    EXPECT_EQ(arc->arc, geometry);
    EXPECT_EQ(arc->width, 10);
    EXPECT_EQ(arc->box, box);

    // Now just the two angles are undetermined: the arc keeps its own 0 and 900 and takes the
    // rest.
    pattern->indeterminate = VaskoArc::kMixedStart | VaskoArc::kMixedEnd;
    pattern->SetFixed(1);
    EXPECT_TRUE(arc->ApplyProperties(pattern.get()));
    EXPECT_EQ(arc->width, 77);
    EXPECT_EQ(arc->arc.center, GenPoint(111, 222));
    EXPECT_EQ(arc->arc.GetRadius(), 3333);
    EXPECT_EQ(arc->arc.GetStartAngle(), 0);
    EXPECT_EQ(arc->arc.GetEndAngle(), 900);
    EXPECT_EQ(arc->GetFixedState(), DrawObj::kFixed);
    // Half of the width 77 is 38 in whole units. The box has to follow the new centre, radius and
    // width.
    EXPECT_EQ(arc->box, GenRect(111 - 38, 222 - 38, 111 + 3333 + 38, 222 + 3333 + 38));

    // A pattern of another class is refused.
    Line line(1, 0);
    EXPECT_FALSE(arc->ApplyProperties(&line));
}

// The arcs differ in the centre's y, the end angle, the width and the fixed state. They agree in
// the centre's x, the radius and the start angle, whose bits must stay clear.
TEST_F(ArcInteractionTest, PropertiesOfASelectionMarkWhatDiffers)
{
    auto a = MakeArc(GenPoint(0, 0), 1000, 0, 900, 10);
    auto b = MakeArc(GenPoint(0, 50), 1000, 0, 1800, 20);
    b->SetFixed(1);
    edit.tool.selection = {a.get(), b.get()};
    auto* selection = reinterpret_cast<SelectTool*>(&edit.tool);
    // For a selection the caller owns the returned pattern.
    std::unique_ptr<DrawObj> result(a->EditProperties(true, selection, 0));
    ASSERT_TRUE(result);
    const auto& pattern = static_cast<const VaskoArc&>(*result);
    EXPECT_EQ(pattern.indeterminate, VaskoArc::kMixedCenterY | VaskoArc::kMixedEnd | VaskoArc::kMixedWidth);
    EXPECT_EQ(pattern.GetFixedState(), DrawObj::kMixed);

    // Answer 2 cancels the dialog, and nothing is returned.
    edit.dialogs.answer = 2;
    EXPECT_EQ(a->EditProperties(true, selection, 0), nullptr);
    edit.dialogs.answer = 1;
    Line line(1, 0);
    // A selection that also holds a line gives no common arc pattern, even though the dialog would
    // answer OK.
    edit.tool.selection = {a.get(), &line};
    EXPECT_EQ(a->EditProperties(true, selection, 0), nullptr);

    // The default arc is the environment's after OK and after Cancel alike.
    DrawObj* made = a->EditProperties(false, nullptr, 1);
    // This object belongs to the environment's defaults, so unlike the pattern above it must not
    // be deleted here.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, edit.defaults.GetDefaultObject(VaskoObj::kVaskoArc));
    EXPECT_EQ(static_cast<VaskoArc*>(made)->width, -1);
    edit.dialogs.answer = 2;
    EXPECT_EQ(a->EditProperties(false, nullptr, 1), made);
}

TEST_F(ArcInteractionTest, ContextMenuHasRouteItemsOnlyInRoutingApplications)
{
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 900, 10);
    const std::vector<int> head = {2163, 2164, 2040, 2165, 2039, 2043, 2042, 2041, 2044, 2045, 2196, 2197};
    struct Case {
        int appKind;
        bool allHaveLayer;
        std::vector<int> tail;
    };
    // Items 17869 and 17870 appear for kinds 100 and 800 but not for 400. Items 2198 and 2199 are
    // there when allHaveLayer is set. Item 2046 closes the menu in all three cases.
    const Case cases[] = {
        {400, true, {2198, 2199, 2046}},
        {100, true, {2198, 2199, 17869, 17870, 2046}},
        {800, false, {17869, 17870, 2046}},
    };
    for (const Case& c : cases) {
        edit.application.kind = c.appKind;
        edit.tool.allHaveLayer = c.allHaveLayer;
        arc->CreateContextMenu();
        std::vector<int> expected = head;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        // The whole list is compared, so the order of the items counts. Nothing clears the ids in
        // between, so each menu must start a new list.
        EXPECT_EQ(edit.menus.ids, expected) << c.appKind;
    }
}

// The value is in mils, at 2540 units each, so "20" becomes 50800. Being fixed does not protect
// the arc from a new width.
TEST_F(ArcInteractionTest, WidthMacroSetsTheWidthOnly)
{
    auto arc = MakeArc(GenPoint(500, 500), 1000, 0, 900, 10);
    arc->SetFixed(1);
    const AppArc geometry = arc->arc;
    edit.tool.selection = {arc.get()};
    const char* target[] = {"selection"};
    const char* value[] = {"20"};
    // The result says whether the macro name was recognised, not whether the command worked. Names
    // and targets are matched without regard to case.
    EXPECT_TRUE(VaskoArc::HandleWidthMacro("ArcWidth", 1, target, value));
    EXPECT_TRUE(edit.macros.errors.empty());
    EXPECT_EQ(arc->width, 20 * 2540);
    EXPECT_EQ(arc->arc, geometry);
    EXPECT_EQ(arc->GetFixedState(), DrawObj::kFixed);

    const char* defaults[] = {"Default"};
    EXPECT_TRUE(VaskoArc::HandleWidthMacro("ArcWidth", 1, defaults, value));
    auto* prototype = static_cast<VaskoArc*>(edit.defaults.GetDefaultObject(VaskoObj::kVaskoArc));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->width, 20 * 2540);

    struct Case {
        int argc;
        const char* target;
        const char* value;
    };
    // No argument, an unknown target, zero, text that is no number, and a width that is too large:
    // 39371 mils would be 100002340 units. The arc is still selected, so an empty selection is not
    // the cause.
    const Case bad[] = {{0, "Selection", "1"},   {1, "Nobody", "1"}, {1, "Selection", "0"},
                        {1, "Selection", "x"},   {1, "Selection", "39371"}};
    for (const Case& c : bad) {
        edit.macros.errors.clear();
        // An unchanged counter shows that a bad command is rejected before anything is applied.
        const int applied = edit.tool.applied;
        EXPECT_TRUE(VaskoArc::HandleWidthMacro("arcwidth", c.argc, &c.target, &c.value));
        EXPECT_EQ(edit.macros.errors, std::vector<std::string>{"arcwidth"}) << c.target << " " << c.value;
        EXPECT_EQ(edit.tool.applied, applied);
    }
    // Another macro's name returns false, although its arguments are valid.
    EXPECT_FALSE(VaskoArc::HandleWidthMacro("LineProperties", 1, target, value));
}

}  // namespace
