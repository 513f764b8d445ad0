/*
 * Checks the from-to, a connection between two points that takes two forms: a wide line when its
 * ends differ, and a marker, a cross inside a diamond, when they coincide. Box, hit test, drawing
 * and erasing are checked for both forms. Each test runs with a net manager and a layer manager on
 * the active fake design, because highlighting a from-to spreads through the net its id names.
 * Drawing is recorded as text lines, so the tests compare exact coordinates, pen widths and
 * colours.
 */
#include "QEN/hostlink/QenFromTo.h"

#include "QEN/hostlink/tests/DrawTestContext.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Half the marker's size and the reach of its box: half the size and half its pen.
constexpr int kHalf = 116840;
// With 2540 units to the mil, kHalf is 46 mil and the added 2540 is half of the 5080 pen, which
// gives 119380.
constexpr int kReach = kHalf + 2540;

// x and y differ, so swapped coordinates would show up in the expected values.
const GenPoint kCentre(1000000, 2000000);

class TestLayerMgr : public LayerMgr {
public:
    // Marked initialised with no layers in it, which is enough for from-tos on layer 0.
    TestLayerMgr() : LayerMgr(GenRect(0, 0, 10000000, 10000000)) { initialised = true; }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

class QenFromToTest : public testing::Test {
protected:
    QenFromToTest()
    {
        EXPECT_TRUE(netMgr.Init(1009, false));
        design.nets = &netMgr;
        design.layers = &layerMgr;
        testsupport::SetActiveDesign(&design);
    }
    // Runs before the members are destroyed, so the design stops being active while it still
    // exists.
    ~QenFromToTest() override { testsupport::SetActiveDesign(nullptr); }

    Net* AddNet(short id)
    {
        Net* net = netMgr.CreateNet();
        // Set before Add, and equal to the netId of the from-tos that are meant to belong to this
        // net.
        net->id = id;
        EXPECT_TRUE(net->SetName(("N" + std::to_string(id)).c_str()));
        EXPECT_TRUE(netMgr.Add(net));
        return net;
    }

    testsupport::FakeDesign design;
    NetMgr netMgr;
    TestLayerMgr layerMgr;
    drawtest::Context context;
};

TEST_F(QenFromToTest, CreatedAsAnEightMilLineOfKindSixOnNoLayer)
{
    const QenFromTo fromTo(GenPoint(0, 0), GenPoint(100000, 0), 7);
    EXPECT_EQ(fromTo.kind, VaskoObj::kQenFromTo);
    // 8 mil times 2540 units.
    EXPECT_EQ(fromTo.GetWidth(), 20320);
    EXPECT_EQ(fromTo.GetLineStyle(), 0);
    EXPECT_EQ(fromTo.layerId, 0);
    EXPECT_EQ(fromTo.netId, 7);
    EXPECT_FALSE(fromTo.IsHiddenByNet());
    // The box of the line: its ends grown by half the width.
    EXPECT_EQ(fromTo.box.x1, -10160);
    EXPECT_EQ(fromTo.box.x2, 110160);
    EXPECT_EQ(fromTo.box.y2, 10160);
}

TEST_F(QenFromToTest, ZeroLengthBoxIsTheMarkerSquareWithHalfItsPen)
{
    const QenFromTo fromTo(kCentre, kCentre, 1);
    EXPECT_EQ(fromTo.box.x1, kCentre.x - kReach);
    EXPECT_EQ(fromTo.box.y1, kCentre.y - kReach);
    EXPECT_EQ(fromTo.box.x2, kCentre.x + kReach);
    EXPECT_EQ(fromTo.box.y2, kCentre.y + kReach);
    // 2 x (46 mil + 1 mil).
    EXPECT_EQ(fromTo.box.x2 - fromTo.box.x1, 2 * (46 + 1) * 2540);
}

TEST_F(QenFromToTest, MarkerAtTheEdgeOfTheCoordinateRangeStaysInsideIt)
{
    // Adding kReach to INT_MAX - 10 would overflow an int, so x2 and y1 have to stop at the
    // limits. x1 has room and keeps its full reach.
    const GenPoint edge(INT_MAX - 10, INT_MIN + 10);
    QenFromTo fromTo(edge, edge, 1);
    EXPECT_EQ(fromTo.box.x2, INT_MAX);
    EXPECT_EQ(fromTo.box.y1, INT_MIN);
    EXPECT_EQ(fromTo.box.x1, edge.x - kReach);
    EXPECT_TRUE(fromTo.HitTest(&edge));
    fromTo.Draw(model::DrawPort::Current(), 0, 0);
    // Ten lines are the whole marker, as listed in ZeroLengthDrawsACrossInsideADiamond, so nothing
    // is dropped at the edge.
    EXPECT_EQ(context.Drawn().size(), 10u);
}

TEST_F(QenFromToTest, ZeroLengthHitsAnywhereInsideOrOnTheDiamond)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    struct Case {
        int dx;
        int dy;
        bool hit;
    };
    // A point hits when the distances |dx| and |dy| add up to at most kHalf. Half and half is
    // 58420 + 58420 = 116840, on the edge; one unit more misses. The row with negative dx gives
    // 58410 + 58400 = 116810, just inside.
    const Case kCases[] = {
        {0, 0, true},
        {kHalf, 0, true},           // a corner
        {0, -kHalf, true},          // another
        {kHalf + 1, 0, false},      // just past it
        {kHalf / 2, kHalf / 2, true},  // on an edge
        {kHalf / 2 + 1, kHalf / 2, false},
        {-kHalf / 2 + 10, kHalf / 2 - 20, true},
        {kHalf, kHalf, false},      // a corner of the box, outside the diamond
    };
    for (const Case& c : kCases) {
        const GenPoint pt(kCentre.x + c.dx, kCentre.y + c.dy);
        EXPECT_EQ(fromTo.HitTest(&pt), c.hit) << c.dx << ", " << c.dy;
    }
}

TEST_F(QenFromToTest, ZeroLengthIntersectsOnlyRectanglesThatMeetTheDiamond)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    // Inside the box, beyond the diamond's upper-right edge.
    const GenRect corner(kCentre.x + 70000, kCentre.y + 70000, kCentre.x + 110000, kCentre.y + 110000);
    // The rectangle's nearest corner is 70000 + 70000 = 140000 away, more than kHalf, so testing
    // the box alone would wrongly report a hit.
    EXPECT_FALSE(fromTo.IntersectsRect(&corner));
    // Here the nearest corner is at 50000 + 50000 = 100000, inside the diamond, while the far
    // corner is outside.
    const GenRect acrossEdge(kCentre.x + 50000, kCentre.y + 50000, kCentre.x + 110000, kCentre.y + 110000);
    EXPECT_TRUE(fromTo.IntersectsRect(&acrossEdge));
    // Encloses the whole diamond, so no edges cross and containment alone has to count.
    const GenRect around(kCentre.x - 200000, kCentre.y - 200000, kCentre.x + 200000, kCentre.y + 200000);
    EXPECT_TRUE(fromTo.IntersectsRect(&around));
}

TEST_F(QenFromToTest, LineHitTestsAsALine)
{
    QenFromTo fromTo(GenPoint(0, 0), GenPoint(1000000, 0), 1);
    // 5000 off the axis lies within half the width, 10160; the other point at 200000 does not.
    const GenPoint onLine(500000, 5000);
    const GenPoint off(500000, 200000);
    EXPECT_TRUE(fromTo.HitTest(&onLine));
    EXPECT_FALSE(fromTo.HitTest(&off));
}

TEST_F(QenFromToTest, VisibleUnlessHidden)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    // Indexed by the visibility value: 0 is hidden, while 1, 2 and 3 all count as visible.
    const int kAnswers[] = {false, true, true, true};
    for (int bits = 0; bits < 4; ++bits) {
        fromTo.displayFlags = static_cast<std::uint8_t>(bits << DrawObj::kVisibilityShift);
        EXPECT_EQ(fromTo.IsVisible(), kAnswers[bits] != 0) << "visibility " << bits;
    }
}

TEST_F(QenFromToTest, HiddenByNetStaysInvisibleAfterAMoveAndIsNotShownAgainByItself)
{
    QenFromTo fromTo(GenPoint(0, 0), GenPoint(100000, 0), 1);
    fromTo.SetHiddenByNet(true);
    EXPECT_TRUE(fromTo.IsHiddenByNet());
    EXPECT_EQ(fromTo.GetVisibility(), 0);

    // Turns visibility back on past the setter, so the 0 expected after the move shows that
    // EndMove applied the net's hiding again.
    fromTo.displayFlags |= 1 << DrawObj::kVisibilityShift;
    const GenPoint offset(1000, 0);
    fromTo.SetDragging(true);
    EXPECT_TRUE(fromTo.EndMove(0, &offset, nullptr));
    EXPECT_EQ(fromTo.GetOneEndPoint().x, 1000);
    EXPECT_EQ(fromTo.GetVisibility(), 0);

    // Lifting the net's hiding clears only that mark; whoever lifts it has to make the from-to
    // visible again.
    fromTo.SetHiddenByNet(false);
    EXPECT_FALSE(fromTo.IsHiddenByNet());
    EXPECT_EQ(fromTo.GetVisibility(), 0);
}

TEST_F(QenFromToTest, CloneCopiesEverythingButTheConnectionsAndCloneWithoutNetGivesNone)
{
    QenFromTo fromTo(GenPoint(10, 20), GenPoint(30, 40), 3);
    // Values other than the defaults, so a field left out of the copy would be noticed.
    fromTo.highlight = 5;
    fromTo.SetFixed(1);
    fromTo.SetHiddenByNet(true);
    std::unique_ptr<DrawObj> clone(fromTo.Clone());
    auto* copy = dynamic_cast<QenFromTo*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->serialNumber, fromTo.serialNumber);
    EXPECT_EQ(copy->GetOneEndPoint(), fromTo.GetOneEndPoint());
    EXPECT_EQ(copy->GetOtherEndPoint(), fromTo.GetOtherEndPoint());
    EXPECT_EQ(copy->netId, 3);
    EXPECT_EQ(copy->highlight, 5);
    EXPECT_EQ(copy->GetFixedState(), 1);
    EXPECT_TRUE(copy->IsHiddenByNet());
    EXPECT_EQ(copy->box.x1, fromTo.box.x1);
    // Null is the normal answer here, so callers of CloneWithoutNet must expect it.
    EXPECT_EQ(fromTo.CloneWithoutNet(), nullptr);
}

TEST_F(QenFromToTest, CopyIntoAnotherKindIsReported)
{
    QenFromTo fromTo(GenPoint(10, 20), GenPoint(30, 40), 3);
    QenFromTo target;
    // Gives the target a different kind though its class is the same. The mismatch raises one
    // assertion, yet CopyTo still returns true.
    target.kind = VaskoObj::kLine;
    EXPECT_ASSERTS(1, EXPECT_TRUE(fromTo.CopyTo(&target)));
}

TEST_F(QenFromToTest, NeverStoredAndWithoutOutlineOrHandles)
{
    QenFromTo fromTo(GenPoint(0, 0), GenPoint(100, 0), 1);
    EXPECT_FALSE(fromTo.Read(nullptr));
    EXPECT_FALSE(fromTo.Write(nullptr));
    AppPoly outline;
    const GenPoint p(1, 1);
    // Starts with one point so that the count of 0 below proves GetPolygon emptied the outline. It
    // returns true although there is no outline.
    outline.AddPoint(&p);
    EXPECT_TRUE(fromTo.GetPolygon(&outline, 0, 0, 0));
    EXPECT_EQ(outline.GetCount(), 0);
    EXPECT_TRUE(fromTo.ShowHandles(true));
    EXPECT_TRUE(fromTo.ApplyProperties(nullptr));
}

TEST_F(QenFromToTest, ManhattanLengthAddsBothDistances)
{
    const QenFromTo fromTo(GenPoint(100, -50), GenPoint(-200, 350), 1);
    // 300 across plus 400 up.
    EXPECT_DOUBLE_EQ(fromTo.ManhattanLength(), 700.0);
    // Each distance is 4294967295, too large for an int, so the differences must be taken in a
    // wider type.
    const QenFromTo far(GenPoint(INT_MIN, INT_MIN), GenPoint(INT_MAX, INT_MAX), 1);
    EXPECT_DOUBLE_EQ(far.ManhattanLength(), 2.0 * 4294967295.0);
}

TEST_F(QenFromToTest, HighlightingOneFromToHighlightsItsWholeNet)
{
    Net* net = AddNet(4);
    QenFromTo a(GenPoint(0, 0), GenPoint(100, 0), 4);
    QenFromTo b(GenPoint(0, 0), GenPoint(0, 100), 4);
    // One of the three is a marker, so the highlight has to reach both forms.
    QenFromTo c(kCentre, kCentre, 4);
    // Taken in as a placement net takes its from-tos in: with the net's manager.
    for (QenFromTo* fromTo : {&a, &b, &c}) {
        fromTo->SetNetMgr(&netMgr);
        ASSERT_TRUE(net->AddConnection(fromTo));
    }

    // Set on the middle one, so it must spread to connections before and after it.
    b.SetHighlight(3);
    EXPECT_EQ(a.highlight, 3);
    EXPECT_EQ(b.highlight, 3);
    EXPECT_EQ(c.highlight, 3);
    a.SetHighlight(0);
    EXPECT_EQ(b.highlight, 0);
    EXPECT_EQ(c.highlight, 0);
    // The net's own highlight reaches every from-to as well.
    net->SetHighlight(6, &context.port);
    EXPECT_EQ(a.highlight, 6);
    EXPECT_EQ(b.highlight, 6);
    EXPECT_EQ(c.highlight, 6);

    // The from-tos live on this test's stack and go before the net does, so they are taken out of
    // it first.
    for (QenFromTo* fromTo : {&a, &b, &c})
        net->RemoveConnection(fromTo, 0);
}

TEST_F(QenFromToTest, HighlightWithoutItsNetIsKeptAndReported)
{
    // No net 9 was added, so the lookup fails: one assertion is raised, but the from-to still
    // takes the highlight itself.
    QenFromTo fromTo(GenPoint(0, 0), GenPoint(100, 0), 9);
    EXPECT_ASSERTS(1, fromTo.SetHighlight(2));
    EXPECT_EQ(fromTo.highlight, 2);
}

TEST_F(QenFromToTest, ColourByStateOrTheColourGiven)
{
    QenFromTo fromTo(GenPoint(0, 0), GenPoint(1000, 0), 1);
    const std::string line = "wide 0,0-1000,0 20320 ";
    struct Case {
        const char* what;
        std::uint8_t flags;
        std::uint8_t highlight;
        int fixed;
        bool useFixedColour;
        int mode;
        std::uint32_t expected;
    };
    constexpr std::uint8_t kShown = 1 << DrawObj::kVisibilityShift;
    // States are stacked as proof of priority: the selected row is highlighted and fixed too.
    // Highlight 3 picks palette entry 3, and mode 1 takes the given 0x777 over every state.
    const Case kCases[] = {
        {"plain", kShown, 0, 0, true, 0, drawtest::kConnection},
        {"selected", kShown | DrawObj::kSelected, 3, 1, true, 0, drawtest::kSelection},
        {"highlighted", kShown, 3, 1, true, 0, drawtest::Palette(3)},
        {"fixed", kShown, 0, 1, true, 0, drawtest::kFixed},
        {"fixed, no fixed colour", kShown, 0, 1, false, 0, drawtest::kConnection},
        {"colour given", kShown | DrawObj::kSelected, 3, 1, true, 1, 0x777},
    };
    for (const Case& c : kCases) {
        fromTo.displayFlags = c.flags;
        fromTo.highlight = c.highlight;
        fromTo.SetFixed(static_cast<std::int8_t>(c.fixed));
        context.display.useFixedColor = c.useFixedColour;
        fromTo.Draw(model::DrawPort::Current(), c.mode, 0x777);
        // Expects exactly one line for each case, so nothing recorded by an earlier case may
        // remain.
        EXPECT_EQ(context.Drawn(), Lines{line + drawtest::Hex(c.expected)}) << c.what;
    }
}

TEST_F(QenFromToTest, HiddenFromToDrawsAndErasesNothing)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    fromTo.SetHiddenByNet(true);
    fromTo.Draw(model::DrawPort::Current(), 0, 0);
    fromTo.Erase(model::DrawPort::Current());
    EXPECT_TRUE(context.Drawn().empty());
}

TEST_F(QenFromToTest, ZeroLengthDrawsACrossInsideADiamond)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    fromTo.Draw(model::DrawPort::Current(), 0, 0);
    // The coordinates are the centre plus or minus 116840: 1000000 - 116840 = 883160. The thin pen
    // draws the cross, whose last stroke ends at 1000000,1883160. The 5080 pen starts the diamond
    // from there, so it needs no move, and its fourth line returns to that point.
    const Lines expected = {
        "pen 0 0 5",
        "move 883160,2000000",
        "line 1116840,2000000",
        "move 1000000,2116840",
        "line 1000000,1883160",
        "pen 0 5080 5",
        "line 883160,2000000",
        "line 1000000,2116840",
        "line 1116840,2000000",
        "line 1000000,1883160",
    };
    EXPECT_EQ(context.Drawn(), expected);
}

TEST_F(QenFromToTest, DraggedMarkerIsWhiteInXorAndTheRasterOperationComesBack)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    fromTo.SetDragging(true);
    fromTo.Draw(model::DrawPort::Current(), 0, 0);
    const Lines drawn = context.Drawn();
    // The ten marker lines plus a raster operation set before and one set back after. Operation 7
    // is XOR and 13 is the plain copy pen.
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn.front(), "rop 7");
    EXPECT_EQ(drawn[1], "pen 0 0 ffffff");
    EXPECT_EQ(drawn[6], "pen 0 5080 ffffff");
    EXPECT_EQ(drawn.back(), "rop 13");
    EXPECT_EQ(context.port.rop, model::DrawPort::kRopCopyPen);
}

TEST_F(QenFromToTest, EraseDrawsInTheBackgroundColour)
{
    QenFromTo line(GenPoint(0, 0), GenPoint(1000, 0), 1);
    line.Erase(model::DrawPort::Current());
    // The final 1 is the background colour, drawn at the line's full width so that it covers what
    // Draw left.
    EXPECT_EQ(context.Drawn(), Lines{"wide 0,0-1000,0 20320 1"});
    QenFromTo marker(kCentre, kCentre, 1);
    // Selection must not matter to Erase: the pen below is still the background colour.
    marker.SetSelected(true);
    marker.Erase(model::DrawPort::Current());
    const Lines drawn = context.Drawn();
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn.front(), "pen 0 0 1");
}

TEST_F(QenFromToTest, MarkerWithoutADeviceContextIsReportedAndStillDrawn)
{
    QenFromTo fromTo(kCentre, kCentre, 1);
    // Ends drawing on the port so that the marker finds no device context. That raises one
    // assertion, but all ten lines are still recorded.
    context.port.EndDraw();
    EXPECT_ASSERTS(1, fromTo.Draw(model::DrawPort::Current(), 0, 0));
    EXPECT_EQ(context.Drawn().size(), 10u);
    // Puts the port back in the drawing state it had when the test began.
    context.port.BeginDraw();
}

}  // namespace
