/*
 * Checks the arc's geometry, picking, copying, storage, report output and exchange output. The
 * geometry tests build arcs with MakeArc() and compare boxes, outlines and clearance shapes with
 * points worked out from radius, half width and expansion. The output tests send an arc to an
 * in-memory store, a captured report or a recording writer and inspect what arrives there. The
 * fixtures that hold a fake design make it the active one through ActiveScope, and the handle and
 * exchange tests change its state to steer the arc's methods.
 */
#include "cmn/model/objects/VaskoArc.h"

#include "cmn/model/geometry/AbstractPolygon.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/core/Environment.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/ExchangeWriter.h"
#include "cmn/model/geometry/Shape.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "gen/GeomMath.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using modeltest::ActiveScope;
using testsupport::FakeDesign;

// Owns the factory's raw pointer. Angles are tenths of a degree, counter-clockwise, and s equal to
// e makes a full circle.
std::unique_ptr<VaskoArc> MakeArc(GenPoint c, int r, int s, int e, int w)
{
    return std::unique_ptr<VaskoArc>(VaskoArc::VaskoArcFromGeometry(c, r, s, e, w));
}

// A fake design with edit handles of its own, so that a test can set the handle list and its owner
// directly. HitTest() on an arc looks at them through the active design.
class HandleDesign : public FakeDesign {
public:
    HandleDesign() { editHandles = &handles; }
    EditHandles handles;
};

class VaskoArcTest : public testing::Test {
protected:
    HandleDesign design;
    // Declared after the design whose address it takes. Members are destroyed in reverse order, so
    // the scope ends while the design still exists.
    ActiveScope scope{&design};
};

TEST_F(VaskoArcTest, BoxCoversTheBandOfTheSweptQuadrants)
{
    struct Case {
        int s, e, w;
        GenRect box;
    };
    // The box covers the two ends and the quadrant points in the sweep, each grown by half the
    // width. For 450 to 1350 the ends are at x = ±707 and y = 707, which gives ±757 and 657, and
    // the top at 1000 gives 1050.
    const Case cases[] = {
        {0, 900, 100, GenRect(-50, -50, 1050, 1050)},
        {0, 900, 0, GenRect(0, 0, 1000, 1000)},
        // Through the top: the quadrant point at R + w/2.
        {450, 1350, 100, GenRect(-757, 657, 757, 1050)},
        // A full circle reaches out on every side.
        {0, 0, 100, GenRect(-1050, -1050, 1050, 1050)},
        {900, 900, 100, GenRect(-1050, -1050, 1050, 1050)},
    };
    for (const Case& c : cases) {
        auto arc = MakeArc(GenPoint(0, 0), 1000, c.s, c.e, c.w);
        EXPECT_EQ(arc->box, c.box) << c.s << ".." << c.e << " w " << c.w;
    }
}

// Equal angles must count as 3600, not 0. A sweep that passes 0 degrees must wrap: 2700 to 900 is
// a half circle of length 1000 pi.
TEST_F(VaskoArcTest, LengthCountsAFullCircleAsTwoPiR)
{
    EXPECT_NEAR(static_cast<double>(MakeArc(GenPoint(5, 5), 1000, 900, 900, 10)->GetLength()), 2000 * gen::Pi(), 1e-6);
    EXPECT_NEAR(static_cast<double>(MakeArc(GenPoint(5, 5), 1000, 2700, 900, 10)->GetLength()), 1000 * gen::Pi(),
                1e-6);
}

TEST_F(VaskoArcTest, OutlineOfAFullCircleIsADiscNotARing)
{
    auto arc = MakeArc(GenPoint(100, -100), 10000, 0, 0, 201);
    AppPoly out;
    ASSERT_TRUE(arc->GetPolygon(&out, 50, 0, 1));
    // Radius, expansion and half the width, where 201 / 2 is rounded up to 101.
    const int q = 10000 + 50 + 101;
    EXPECT_TRUE(out.ContainsPoint(&arc->arc.center));
    // Vertices lie on or outside the required radius, since chords between points on it would cut
    // into the clearance. One unit is allowed for rounding to whole coordinates.
    for (const GenPoint& v : out.Vertices())
        EXPECT_GE(std::hypot(v.x - 100.0, v.y + 100.0), q - 1.0);
    const GenPoint inside(100 + q - 2, -100);
    EXPECT_TRUE(out.IsPointInsideOrOn(&inside));
}

TEST_F(VaskoArcTest, OutlineOfAPartialArcCoversItsBandAndNoMore)
{
    auto arc = MakeArc(GenPoint(0, 0), 100000, 0, 900, 2000);
    AppPoly out;
    ASSERT_TRUE(arc->GetPolygon(&out, 500, 0, 1));
    // Half the width plus the expansion: 1000 + 500 = 1500 to either side of the centre line.
    const double band = 2000 / 2 + 500;
    // Samples run from 1 to 89 degrees and so stay off the very ends of the arc.
    for (int a = 10; a < 900; a += 40) {
        const double t = a * gen::Pi() / 1800;
        // Near the inner edge, on the centre line and near the outer edge, each 10 units within
        // the band.
        for (double off : {-band + 10, 0.0, band - 10}) {
            const GenPoint p(gen::ToInt(std::round((100000 + off) * std::cos(t))),
                             gen::ToInt(std::round((100000 + off) * std::sin(t))));
            EXPECT_TRUE(out.IsPointInsideOrOn(&p)) << a << " " << off;
        }
        // The outline is made of chords and may bulge past 1500, so the points that must be
        // outside are taken at 2100.
        for (double off : {-2100.0, 2100.0}) {
            const GenPoint p(gen::ToInt(std::round((100000 + off) * std::cos(t))),
                             gen::ToInt(std::round((100000 + off) * std::sin(t))));
            EXPECT_FALSE(out.IsPointInsideOrOn(&p)) << a << " " << off;
        }
    }
    // At the right distance from the centre but at -45 degrees, outside the sweep.
    const GenPoint behind(70711, -70711);
    EXPECT_FALSE(out.IsPointInsideOrOn(&behind));
}

TEST_F(VaskoArcTest, OutlineModesAndExpansionsThatGiveNothingOrTheBox)
{
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 900, 100);
    AppPoly out;
    // Modes outside the known range are no error: the call returns true with an empty polygon. A
    // negative expansion below is treated alike.
    for (int mode : {-1, 6, 9}) {
        EXPECT_TRUE(arc->GetPolygon(&out, 10, 0, mode));
        EXPECT_EQ(out.GetCount(), 0) << mode;
    }
    EXPECT_TRUE(arc->GetPolygon(&out, -5, 0, 1));
    EXPECT_EQ(out.GetCount(), 0);
    // These modes give the box as a polygon: half the width plus 10 makes 60 on each side. The
    // same polygon object is reused, so a count of 4 also shows that its old vertices are
    // replaced.
    for (int mode : {4, 5}) {
        ASSERT_TRUE(arc->GetPolygon(&out, 10, 0, mode));
        EXPECT_EQ(out.GetBox(), GenRect(-60, -60, 1060, 1060)) << mode;
        EXPECT_EQ(out.GetCount(), 4);
    }
}

// For expansion 500 and radius 100000 the points lie at 100600 and the chord may come in to
// 100500. Half the step is acos(100500 / 100600) = 0.0446 rad, which asks for 70.5 steps per turn,
// rounded up to 71.
TEST_F(VaskoArcTest, StepAngleStaysFiniteAndBoundsTheVertexCount)
{
    const double smallest = 2 * gen::Pi() / VaskoArc::kMaxStepsPerTurn;
    // 20 per cent of the expansion: a chord between points at r + 1.2 h reaches r + h.
    EXPECT_DOUBLE_EQ(VaskoArc::ArcStepAngle(500, 100000, 1), 2 * gen::Pi() / 71);
    struct Case {
        int h, r, mode;
    };
    // Extreme inputs: no radius and no expansion, and a huge radius with almost none. By the chord
    // rule, expansion 1 at radius 100000000 would ask for nearly 50,000 steps per turn, so the cap
    // must take over.
    const Case bounded[] = {{0, 0, 1}, {1, 100000000, 1}, {1, 100000000, 3}, {0, 100000000, 2}};
    for (const Case& c : bounded) {
        const double step = VaskoArc::ArcStepAngle(c.h, c.r, c.mode);
        EXPECT_TRUE(std::isfinite(step)) << c.h << " " << c.r;
        // The factor leaves room for floating-point rounding when the step sits exactly on the
        // cap.
        EXPECT_GE(step, smallest * 0.999999) << c.h << " " << c.r;
    }
    // A one-metre circle: the 50-mil chord rule alone would ask for about 4,950 points.
    auto big = MakeArc(GenPoint(0, 0), 100000000, 0, 0, 0);
    AppPoly out;
    ASSERT_TRUE(big->GetPolygon(&out, 0, 0, 1));
    // One vertex more than the cap is accepted for a full circle, and mode 3 below may use twice
    // that number.
    EXPECT_LE(out.GetCount(), VaskoArc::kMaxStepsPerTurn + 1);
    ASSERT_TRUE(big->GetPolygon(&out, 1, 0, 3));
    EXPECT_LE(out.GetCount(), 2 * (VaskoArc::kMaxStepsPerTurn + 1));
}

// An arc normally has a shape on its own layer alone, and asking for another one gives null. The
// exception is kCentreLineLayer. The caller owns the shape that is returned.
TEST_F(VaskoArcTest, ShapeFollowsTheLayerRule)
{
    auto arc = MakeArc(GenPoint(0, 0), 100000, 0, 900, 2000);
    arc->layerId = 2;
    EXPECT_EQ(std::unique_ptr<Shape>(arc->CreateShape(5, 0, 0)), nullptr);
    std::unique_ptr<Shape> own(arc->CreateShape(2, 0, 0));
    ASSERT_NE(own, nullptr);
    arc->layerId = VaskoArc::kCentreLineLayer;
    std::unique_ptr<Shape> centre(arc->CreateShape(7, 0, 0));
    ASSERT_NE(centre, nullptr) << "arcs on layer 3 count on every layer";
    EXPECT_LT(centre->Width(), own->Width()) << "and without their width";
}

TEST_F(VaskoArcTest, ShapeCoversTheBandGrownByTheClearance)
{
    // The clearance grows the half width from 1000 to 1500, which is the offset of the outermost
    // samples below.
    auto arc = MakeArc(GenPoint(0, 0), 100000, 0, 900, 2000);
    arc->layerId = 2;
    for (int mode : {0, 1}) {
        std::unique_ptr<Shape> shape(arc->CreateShape(2, 500, mode));
        ASSERT_NE(shape, nullptr) << mode;
        // Both ends, 0 and 900, are included here.
        for (int a = 0; a <= 900; a += 30) {
            const double t = a * gen::Pi() / 1800;
            for (double off : {-1500.0, 0.0, 1500.0}) {
                // Rounding to whole units can push a sample slightly past 1500, so the shape has
                // to cover the band with a little to spare.
                const GenPoint p(gen::ToInt(std::round((100000 + off) * std::cos(t))),
                                 gen::ToInt(std::round((100000 + off) * std::sin(t))));
                EXPECT_TRUE(shape->IsPointInsideOrOn(p)) << mode << " " << a << " " << off;
            }
        }
        // A quarter arc must not fill in the area towards its centre.
        EXPECT_FALSE(shape->IsPointInsideOrOn(GenPoint(0, 0)));
        // Mode 1 must give a polygon whose edges are all horizontal or vertical.
        if (mode == 1) {
            auto* polygon = dynamic_cast<AbstractPolygon*>(shape.get());
            ASSERT_NE(polygon, nullptr);
            const auto v = polygon->Vertices();
            for (std::size_t i = 0; i < v.size(); ++i) {
                const GenPoint& a = v[i];
                // The index wraps, so the closing edge from the last vertex to the first is
                // checked as well.
                const GenPoint& b = v[(i + 1) % v.size()];
                EXPECT_TRUE(a.x == b.x || a.y == b.y) << "edge " << i << " is not orthogonal";
            }
        }
    }
}

// A full circle's outline is a disc, not a ring, and its clearance shape is the same
// disc: what lies inside the circle counts as meeting it, as it does for the outline
// that the object-to-object tests use. Three quarters of a circle leave the centre
// free.
TEST_F(VaskoArcTest, FullCircleShapeIsADiscLikeItsOutline)
{
    auto circle = MakeArc(GenPoint(0, 0), 100000, 450, 450, 2000);
    circle->layerId = 2;
    // From 450 to 3150 is a sweep of 2700, three quarters of a turn.
    auto almost = MakeArc(GenPoint(0, 0), 100000, 450, 3150, 2000);
    almost->layerId = 2;
    for (int mode : {0, 1}) {
        std::unique_ptr<Shape> disc(circle->CreateShape(2, 500, mode));
        ASSERT_NE(disc, nullptr) << mode;
        EXPECT_TRUE(disc->ContainsPoint(GenPoint(0, 0))) << mode;
        EXPECT_TRUE(disc->ContainsPoint(GenPoint(-50000, 30000))) << mode;
        // The disc reaches 100000 + 1000 + 500 = 101500. The first point is 100 inside that, the
        // second 2500 outside.
        EXPECT_TRUE(disc->IsPointInsideOrOn(GenPoint(0, 101400))) << mode;
        EXPECT_FALSE(disc->IsPointInsideOrOn(GenPoint(0, 104000))) << mode;
        std::unique_ptr<Shape> ring(almost->CreateShape(2, 500, mode));
        ASSERT_NE(ring, nullptr) << mode;
        EXPECT_FALSE(ring->IsPointInsideOrOn(GenPoint(0, 0))) << mode;
    }
    AppPoly outline;
    ASSERT_TRUE(circle->GetPolygon(&outline, 500, 0, 1));
    const GenPoint centre(0, 0);
    EXPECT_TRUE(outline.ContainsPoint(&centre));
}

TEST_F(VaskoArcTest, HitTestTakesTheBandTheSweepTheCapsAndOwnHandles)
{
    // The band runs from 950 to 1050, and the quarter from 270 to 360 degrees is open. The round
    // caps have radius 50 about (1000, 0) and (0, -1000), so (1000, -20) hits while (1000, -60)
    // does not.
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 2700, 100);
    struct Case {
        GenPoint p;
        bool hit;
    };
    const Case cases[] = {
        {{707, 707}, true},     // in the band, in the sweep
        {{0, 1049}, true},      // outer edge of the band
        {{0, 1060}, false},     // beyond the band
        {{707, -707}, false},   // in the band but outside the sweep and the caps
        {{1000, -20}, true},    // just before the start, in its round cap
        {{-20, -1000}, true},   // just beyond the end, in its round cap
        {{1000, -60}, false},   // in the box and the band, but outside the cap
    };
    for (const Case& c : cases)
        EXPECT_EQ(arc->HitTest(&c.p), c.hit) << c.p.x << "," << c.p.y;

    // Handles pick through the tools' port.
    struct PickPort : model::DrawPort {
        void Message(int) override {}
    } port;
    design.handles.port.Reset(&port);
    // The middle handle is put into the open quarter on purpose: the arc itself is not hit at
    // (707, -707), so a hit there can only come from the handle.
    design.handles.list = std::make_unique<std::vector<Handle>>(
        std::vector<Handle>{Handle(1000, 0), Handle(707, -707), Handle(0, -1000)});
    // Ownership goes by serial number, so any other number makes these the handles of a different
    // object.
    design.handles.owner = arc->serialNumber + 1;
    const GenPoint handle(707, -707);
    EXPECT_FALSE(arc->HitTest(&handle)) << "the handles belong to another object";
    design.handles.owner = arc->serialNumber;
    EXPECT_TRUE(arc->HitTest(&handle));
}

TEST_F(VaskoArcTest, RectangleTestUsesTheBoxThenAPolygonOfTheArc)
{
    auto arc = MakeArc(GenPoint(0, 0), 100000, 0, 900, 2000);
    const GenRect far(200000, 200000, 300000, 300000);
    EXPECT_FALSE(arc->IntersectsRect(&far));
    // The box starts at -1000 and covers this rectangle completely. The band's inner edge is at
    // 99000, though, and the farthest corner is just 14142 from the centre, so the box test alone
    // would wrongly report a hit.
    const GenRect hole(-1000, -1000, 10000, 10000);
    EXPECT_FALSE(arc->IntersectsRect(&hole)) << "inside the box, away from the band";
    // The corners are 84853 and 113137 from the centre, on either side of the band.
    const GenRect across(60000, 60000, 80000, 80000);
    EXPECT_TRUE(arc->IntersectsRect(&across));
    // A rectangle without area still counts when its one point lies on the arc.
    const GenRect point(70711, 70711, 70711, 70711);
    EXPECT_TRUE(arc->IntersectsRect(&point));
}

TEST_F(VaskoArcTest, SnapsToTheLogicalFirstEndFirst)
{
    // With radius 10 both ends are equally far from the pick, so the order in which they are tried
    // decides the answer.
    auto arc = MakeArc(GenPoint(0, 0), 10, 0, 1800, 40);
    const GenPoint pick(0, 0);
    GenPoint out;
    ASSERT_TRUE(arc->SnapToEndpoint(&pick, &out));
    EXPECT_EQ(out, GenPoint(10, 0));
    // With the flag set the stored end counts as the first one, so the answer moves to (-10, 0).
    arc->reversed = 1;
    ASSERT_TRUE(arc->SnapToEndpoint(&pick, &out));
    EXPECT_EQ(out, GenPoint(-10, 0));
    const GenPoint away(100, 100);
    EXPECT_FALSE(arc->SnapToEndpoint(&away, &out));
}

TEST_F(VaskoArcTest, CloneCopiesWidthGeometryReversedAndLinksButNotThePatternBits)
{
    auto arc = MakeArc(GenPoint(3, 4), 500, 100, 200, 30);
    arc->reversed = 1;
    arc->indeterminate = VaskoArc::kMixedWidth;
    arc->layerId = 6;
    ASSERT_TRUE(arc->AddDimensionLink(9, 2));
    std::unique_ptr<DrawObj> copy(arc->Clone());
    auto* c = dynamic_cast<VaskoArc*>(copy.get());
    ASSERT_NE(c, nullptr);
    // The copy needs a number of its own, because handles find their owner by it.
    EXPECT_NE(c->serialNumber, arc->serialNumber);
    EXPECT_TRUE(c->IsEqual(arc.get()));
    EXPECT_EQ(c->reversed, 1);
    // These bits describe a pattern, not an arc, and so they start cleared in the copy.
    EXPECT_EQ(c->indeterminate, 0);
    EXPECT_EQ(c->layerId, 6);
    EXPECT_EQ(c->GetDimensionLinkCount(), 1u);
}

TEST_F(VaskoArcTest, PatternMatchingSetsButNeverClearsTheSelection)
{
    auto arc = MakeArc(GenPoint(0, 0), 100, 0, 900, 30);
    // Width -1 and fixed state -1 leave both open, so the pattern matches any arc in these
    // respects.
    VaskoArc pattern(-1);
    pattern.SetFixed(-1);
    arc->SelectIfMatching(&pattern);
    EXPECT_TRUE(arc->IsSelected());
    // One unit wider than the arc is already a mismatch.
    VaskoArc other(31);
    arc->SelectIfMatching(&other);
    EXPECT_TRUE(arc->IsSelected()) << "a mismatch leaves the flag";
    arc->SetSelected(false);
    arc->SelectIfMatching(&other);
    EXPECT_FALSE(arc->IsSelected());
}

// Adds an in-memory store. A test writes, closes the store, opens it again for reading and loads a
// record before it calls Read().
class VaskoArcRecord : public VaskoArcTest {
protected:
    testsupport::MemoryStore store{512, 512};
};

TEST_F(VaskoArcRecord, WritesWidthAndReversedByteAndReadsThemBack)
{
    auto arc = MakeArc(GenPoint(-3, 4), 1000, 450, 2250, 254);
    arc->reversed = 1;
    arc->layerId = 2;
    arc->netId = 5;
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(arc->Write(&store));
    ASSERT_TRUE(store.Close());
    ASSERT_FALSE(store.blocks.empty());
    // Type 10, length 5, int32 width 254, byte reversed 1; then the arc header record.
    const std::vector<std::uint8_t> head = {10, 5, 0, 0xFE, 0, 0, 0, 1, 5};
    // The length is stored as 5, 0 and the width 254 as FE 00 00 00, low byte first. The final 5
    // is the type of the record that follows.
    EXPECT_EQ(std::vector<std::uint8_t>(store.blocks[0].begin(), store.blocks[0].begin() + head.size()), head);

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordArc));
    // Starts with width 0, so a match below can only come from what was read.
    VaskoArc read(0);
    ASSERT_TRUE(read.Read(&store));
    EXPECT_TRUE(read.IsEqual(arc.get()));
    EXPECT_EQ(read.reversed, 1);
    EXPECT_EQ(read.layerId, 2);
    EXPECT_EQ(read.netId, 5);
    EXPECT_EQ(read.box, arc->box);
}

TEST_F(VaskoArcRecord, RecordWithoutTheReversedByteReadsItAsZero)
{
    auto source = MakeArc(GenPoint(0, 0), 100, 0, 900, 20);
    store.Open("", FileObj::kWrite);
    // Writes a record of four bytes, with the width alone, by hand. The arc's geometry and the
    // common object part must follow in this order, because Read() goes on to them.
    ASSERT_TRUE(store.BeginRecord(VaskoObj::kRecordArc) && store.WriteLong(20) && store.EndRecord());
    ASSERT_TRUE(source->arc.Write(&store) && source->DrawObj::Write(&store));
    ASSERT_TRUE(store.Close());

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(VaskoObj::kRecordArc));
    VaskoArc read(0);
    // Set beforehand, so the 0 below shows that Read() resets the flag and does not just leave it
    // alone.
    read.reversed = 1;
    ASSERT_TRUE(read.Read(&store));
    EXPECT_EQ(read.reversed, 0);
    EXPECT_EQ(read.width, 20);
    EXPECT_EQ(read.arc, source->arc);
}

TEST_F(VaskoArcRecord, ReadFailsOnAnotherRecordType)
{
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(store.BeginRecord(VaskoObj::kRecordLine) && store.WriteLong(20) && store.EndRecord());
    ASSERT_TRUE(store.Close());
    store.Open("", FileObj::kRead);
    // Accepts any type, so the line record does get loaded. It is then up to Read() to check the
    // type and refuse it.
    ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord));
    VaskoArc read(0);
    EXPECT_FALSE(read.Read(&store));
}

class VaskoArcReport : public testsupport::ReportCapture {};

TEST_F(VaskoArcReport, FullCircleIsAClosedPolylineOfTwoHalfCircles)
{
    // Centre (2540, 0) and radius 2540 come out as 1.0 each. The start at 90 degrees is therefore
    // (1, 1) and the opposite point (1, -1).
    auto arc = MakeArc(GenPoint(2540, 0), 2540, 900, 900, 254);
    ASSERT_TRUE(arc->WriteReport(&m_writer, 0, nullptr, false, 0));
    EXPECT_TRUE(Entities("INSERT").empty());
    const auto polylines = Entities("POLYLINE");
    ASSERT_EQ(polylines.size(), 1u);
    // Group 70 is the polyline's flag, and 1 means closed. A closed circle has no open ends, so no
    // discs are inserted.
    EXPECT_EQ(polylines[0].Text(70), "1");
    const auto vertices = Entities("VERTEX");
    ASSERT_EQ(vertices.size(), 2u);
    // Group 42 is the bulge, the tangent of a quarter of the sweep. A half circle gives tan(45
    // degrees) = 1.
    EXPECT_DOUBLE_EQ(vertices[0].Number(42), 1.0);
    EXPECT_DOUBLE_EQ(vertices[1].Number(42), 1.0);
    EXPECT_DOUBLE_EQ(vertices[0].Number(20), 1.0);
    EXPECT_DOUBLE_EQ(vertices[1].Number(10), 1.0);
    EXPECT_DOUBLE_EQ(vertices[1].Number(20), -1.0) << "the point opposite the start";
    EXPECT_EQ(Entities("SEQEND").size(), 1u);
}

TEST_F(VaskoArcReport, PartialArcHasDiscsAndAQuarterSweepBulge)
{
    auto arc = MakeArc(GenPoint(0, 0), 2540, 0, 900, 2540);
    ASSERT_TRUE(arc->WriteReport(&m_writer, 0, "TOP", false, 0));
    const auto discs = Entities("INSERT");
    // Two discs, one for each end, since the polyline's wide stroke would otherwise stop square.
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(discs[0].Text(2), "UNIT_DISC");
    EXPECT_EQ(discs[0].Text(8), "TOP");
    const auto polylines = Entities("POLYLINE");
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].Text(70), "0");
    const auto vertices = Entities("VERTEX");
    ASSERT_EQ(vertices.size(), 2u);
    // A sweep of 90 degrees has the bulge tan(22.5 degrees), about 0.4142.
    EXPECT_NEAR(vertices[0].Number(42), std::tan(gen::Pi() / 8), 1e-6);
}

}  // namespace

namespace {

// Records each item as a row of numbers: the kind, then the fields in the order written, then the
// tag. BeginItem() must come first, because the other methods append to the last row and there is
// none before it.
class ExchangeRecorder : public ExchangeWriter {
public:
    bool ReadInt(int*) override { return false; }
    bool ReadFlags(unsigned*) override { return false; }
    int GetSize() override { return 0; }
    bool BeginItem(int kind) override
    {
        items.push_back({kind});
        return true;
    }
    bool EndItem(int tag) override
    {
        items.back().push_back(tag);
        return true;
    }
    bool WriteInt(int value) override
    {
        items.back().push_back(value);
        return true;
    }
    bool WriteBool(bool) override { return false; }
    bool WriteByte(std::uint8_t value) override
    {
        // The offset keeps bytes apart from ints, so a field written with the wrong type fails the
        // comparison.
        items.back().push_back(1000000 + value);
        return true;
    }
    std::vector<std::vector<int>> items;
};

class ExchangeDesign : public HandleDesign {
public:
    class Mode : public model::ExchangeMode {
    public:
        int GetState() override { return state; }
        bool GetSwitch() override { return on; }
        // State 0 and switch on are the settings under which net arcs go out as segments.
        int state = 0;
        bool on = true;
    };
    model::ExchangeMode* GetExchangeMode() override { return &mode; }
    Mode mode;
};

// Returns one setting for any net. The tests expect 0 to lock a net, while 1 and the default 255
// do not.
class RipupNets : public modeltest::FakeNetMgr {
public:
    int GetRipupSetting(std::int32_t) override { return ripup; }
    int ripup = 255;
};

class ArcExchange : public testing::Test {
protected:
    ArcExchange()
    {
        design.exchangeWriter = &writer;
        design.netLinks = &nets;
        // Makes net 4 known to the manager. Net 9, used further down, is not entered and so cannot
        // be found.
        nets.nets[4] = nullptr;
        SetEnvironment(&environment);
    }
    // The global pointer must be cleared here, because the environment member is destroyed right
    // after this body.
    ~ArcExchange() override { SetEnvironment(nullptr); }

    ExchangeDesign design;
    ExchangeRecorder writer;
    RipupNets nets;
    Environment environment;
    ActiveScope scope{&design};
};

TEST_F(ArcExchange, ArcsOfNetsAtTheGridWidthGoOutAsSegments)
{
    // A quarter circle of radius 1000: the 50-mil chord gives a step of
    // atan(127000 / 13700) = 1.4633 rad, so the centre line is (1000,0), (107,994),
    // then the end point (0,1000).
    auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 900, Environment::kDefaultGrid);
    arc->layerId = 2;
    arc->netId = 4;
    ASSERT_TRUE(arc->PackToExchange(0, 77));
    const int w = Environment::kDefaultGrid;
    // Kind 28, both end points, the width, then 3 for layer 2 and 5 for net 4, two bytes and the
    // tag. The second segment starts where the first one ends.
    const std::vector<std::vector<int>> segments = {
        {28, 1000, 0, 107, 994, w, 3, 5, 1000000, 1000000, 77},
        {28, 107, 994, 0, 1000, w, 3, 5, 1000000, 1000000, 77},
    };
    EXPECT_EQ(writer.items, segments);

    // Forced, or on a net that may not be ripped up: the lock byte is 1.
    struct Case {
        int flag;
        int ripup;
        int lock;
    };
    // Either the flag or a setting of 0 is enough to lock.
    const Case cases[] = {{1, 255, 1}, {0, 0, 1}, {0, 1, 0}, {0, 255, 0}};
    for (const Case& c : cases) {
        writer.items.clear();
        nets.ripup = c.ripup;
        ASSERT_TRUE(arc->PackToExchange(c.flag, 77));
        ASSERT_EQ(writer.items.size(), 2u);
        // Index 8 is the first of the two bytes, the lock.
        EXPECT_EQ(writer.items[0][8], 1000000 + c.lock) << c.flag << " " << c.ripup;
    }
    // A net that cannot be found is reported and never locks.
    writer.items.clear();
    arc->netId = 9;
    // Even the forcing flag does not lock here, and the segments still go out after the assertion.
    EXPECT_ASSERTS(1, ASSERT_TRUE(arc->PackToExchange(1, 77)));
    EXPECT_EQ(writer.items[0][8], 1000000);
}

TEST_F(ArcExchange, OtherArcsGoOutAsTheirOutline)
{
    struct Case {
        const char* what;
        int width;
        int net;
        int state;
        bool on;
    };
    // Each row breaks one of the four conditions for segments: the grid width, a net, state 0 and
    // the switch. One miss is enough to send the outline instead.
    const Case cases[] = {
        {"another width", Environment::kDefaultGrid + 2, 4, 0, true},
        {"no net", Environment::kDefaultGrid, 0, 0, true},
        {"another state", Environment::kDefaultGrid, 4, 1, true},
        {"switched off", Environment::kDefaultGrid, 4, 0, false},
    };
    for (const Case& c : cases) {
        writer.items.clear();
        design.mode.state = c.state;
        design.mode.on = c.on;
        auto arc = MakeArc(GenPoint(0, 0), 1000, 0, 900, c.width);
        arc->netId = c.net;
        ASSERT_TRUE(arc->PackToExchange(0, 77)) << c.what;
        ASSERT_FALSE(writer.items.empty()) << c.what;
        // The polygon object's header item, then one item per vertex.
        EXPECT_EQ(writer.items[0][0], 51) << c.what;
        // More than three items means the header and at least three vertices, the fewest that make
        // a polygon.
        EXPECT_GT(writer.items.size(), 3u) << c.what;
    }
}

}  // namespace
