/*
 * Checks arcs that run counter-clockwise around a centre, with angles in tenths of a degree. An
 * arc built from centre, radius and two angles must equal one built from its three points, and the
 * tests rely on that to state results after turns, moves and reads. Storage is tested through an
 * in-memory store: it is opened, a record is loaded with ReadRecord, and then Read continues from
 * that record. The last test compares the text lines that arcs write to a report.
 */
#include "cmn/model/geometry/AppArc.h"

#include "cmn/model/geometry/AppPoint.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using Block = MemoryStore::Block;
using testsupport::ReportCapture;

const GenPoint kOrigin(0, 0);

TEST(AppArc, PointsByAngleAreExactOnTheAxes)
{
    const AppArc quarter(&kOrigin, 1000, 0, 900);
    EXPECT_EQ(quarter.start, GenPoint(1000, 0));
    EXPECT_EQ(quarter.end, GenPoint(0, 1000));
    EXPECT_EQ(AppArc(&kOrigin, 1000, 450, 2700).start, GenPoint(707, 707));
    EXPECT_EQ(AppArc(&kOrigin, 1000, 1800, 2700).end, GenPoint(0, -1000));
    EXPECT_EQ(AppArc(&kOrigin, 1000, 3600, 900).start, GenPoint(1000, 0));

    const AppArc moved = AppArc::AppArcFromCoords(100, 200, 50, 900, 1800);
    EXPECT_EQ(moved.start, GenPoint(100, 250));
    EXPECT_EQ(moved.end, GenPoint(50, 200));
}

TEST(AppArc, DerivedValues)
{
    const AppArc quarter(&kOrigin, 1000, 0, 900);
    GenPoint centre(9, 9);
    int radius = 0;
    int startAngle = 0;
    int endAngle = 0;
    quarter.GetGeometry(&centre, &radius, &startAngle, &endAngle);
    EXPECT_EQ(centre, kOrigin);
    EXPECT_EQ(radius, 1000);
    EXPECT_EQ(startAngle, 0);
    EXPECT_EQ(endAngle, 900);
    EXPECT_EQ(quarter.GetSweep(), 900);

    // Equal angles are a full circle; an end at direction 0 is 0, never 3600.
    EXPECT_EQ(AppArc(&kOrigin, 500, 1200, 1200).GetSweep(), 3600);
    const AppArc wrapping(&kOrigin, 500, 2700, 3600);
    // The end reads back as 0, so end minus start is not enough for the sweep: 0 - 2700 is
    // negative, and adding 3600 gives 900.
    EXPECT_EQ(wrapping.GetEndAngle(), 0);
    EXPECT_EQ(wrapping.GetSweep(), 900);

    // Two null pointers in one call raise a single assertion, not one each.
    EXPECT_ASSERTS(1, quarter.GetGeometry(nullptr, &radius, nullptr, &endAngle));
}

TEST(AppArc, ResettingKeepsTheOtherValues)
{
    AppArc arc(&kOrigin, 1000, 0, 900);
    arc.SetRadius(2000);
    EXPECT_EQ(arc.start, GenPoint(2000, 0));
    EXPECT_EQ(arc.end, GenPoint(0, 2000));
    arc.SetStartAngle(1800);
    EXPECT_EQ(arc.start, GenPoint(-2000, 0));
    arc.SetEndAngle(2700);
    EXPECT_EQ(arc.end, GenPoint(0, -2000));

    const AppArc before = arc;
    // A value of -1 leaves the arc as it was in both of these setters. An end angle above 3600 is
    // reported instead, and so is a negative radius given to the constructor.
    arc.SetRadius(-1);
    arc.SetStartAngle(-1);
    EXPECT_EQ(arc, before);
    EXPECT_ASSERTS(1, arc.SetEndAngle(3601));
    EXPECT_ASSERTS(1, AppArc(&kOrigin, -5, 0, 900));
}

TEST(AppArc, CentreFromAChord)
{
    struct Case {
        GenPoint start;
        GenPoint end;
        GenPoint hint;
        GenPoint centre;
    };
    // The hint is dropped at a right angle onto the line on which possible centres lie, the
    // chord's perpendicular bisector. For the chord from (0, 0) to (0, 1000) that line is y = 500,
    // so (700, 200) becomes (700, 500). With start and end equal there is no such line, and the
    // hint is used as it is.
    const Case cases[] = {
        {{0, 0}, {0, 1000}, {700, 200}, {700, 500}},      // vertical chord
        {{0, 0}, {1000, 0}, {300, -400}, {500, -400}},    // horizontal chord
        {{5, 5}, {5, 5}, {70, 80}, {70, 80}},             // no chord: the hint
        {{0, 0}, {1000, 1000}, {0, 1000}, {0, 1000}},     // hint on the bisector
        {{0, 0}, {1000, 1000}, {1000, 1000}, {500, 500}}, // projected to the midpoint
    };
    for (const Case& c : cases) {
        AppArc arc;
        arc.SetFromChord(c.start, c.end, c.hint);
        EXPECT_EQ(arc.center, c.centre) << c.hint.x << "," << c.hint.y;
        EXPECT_EQ(arc.start, c.start);
        EXPECT_EQ(arc.end, c.end);
    }
    AppArc half;
    // The centre is the chord's midpoint in whole numbers: (-7 + 8) / 2 is 0.5 and becomes 0.
    half.SetHalfCircle(GenPoint(-7, 3), GenPoint(8, 3));
    EXPECT_EQ(half.center, GenPoint(0, 3));
}

TEST(AppArc, TurnsAndMirrors)
{
    AppArc arc(&kOrigin, 1000, 0, 900);
    const GenPoint pivot(0, 0);
    ASSERT_TRUE(arc.RotateOrthogonal(&pivot, 900));
    EXPECT_EQ(arc, AppArc::AppArcFromPoints({0, 0}, {0, 1000}, {-1000, 0}));

    const AppArc before = arc;
    EXPECT_TRUE(arc.RotateOrthogonal(&pivot, 4500));
    EXPECT_EQ(arc, before);
    EXPECT_ASSERTS(1, arc.RotateOrthogonal(&pivot, 450));
    EXPECT_EQ(arc, before);
    EXPECT_TRUE(arc.Rotate(&pivot, 3600));
    EXPECT_EQ(arc, before);
    // The arc still stands a quarter turn from where it began, so 2700 more completes the circle
    // and restores it.
    EXPECT_TRUE(arc.Rotate(&pivot, 2700));
    EXPECT_EQ(arc, AppArc(&kOrigin, 1000, 0, 900));

    // Mirroring exchanges the ends so the arc still runs counter-clockwise.
    AppArc flipped(&kOrigin, 1000, 0, 900);
    // FlipX turns the start (1000, 0) into (-1000, 0) and leaves the end (0, 1000) in place.
    // Without the exchange of ends the arc would run from 1800 to 900, which is the other three
    // quarters of the circle.
    ASSERT_TRUE(flipped.FlipX(&kOrigin));
    EXPECT_EQ(flipped.GetStartAngle(), 900);
    EXPECT_EQ(flipped.GetEndAngle(), 1800);
    flipped = AppArc(&kOrigin, 1000, 0, 900);
    ASSERT_TRUE(flipped.FlipY(&kOrigin));
    EXPECT_EQ(flipped.GetStartAngle(), 2700);
    EXPECT_EQ(flipped.GetEndAngle(), 0);

    AppArc shifted(&kOrigin, 10, 0, 900);
    const GenPoint target(100, -50);
    shifted.MoveCenterTo(&target);
    EXPECT_EQ(shifted, AppArc::AppArcFromPoints({100, -50}, {110, -50}, {100, -40}));
}

TEST(AppArc, RecordsArePointFormAndTheOldAngleFormReads)
{
    MemoryStore store(64, 64);
    store.Open("", FileObj::kWrite);
    const AppArc arc = AppArc::AppArcFromPoints({1, -1}, {0x01020304, 2}, {3, 4});
    ASSERT_TRUE(arc.Write(&store));
    ASSERT_TRUE(store.Close());
    // A record is a type byte, a length that counts only the payload, and the payload with its low
    // byte first, so 0x01020304 is stored as 04 03 02 01. The arc header holds a four-byte radius
    // and two two-byte angles; 32767 in all three marks the point form, in which three point
    // records follow. 0xFF ends the sequence.
    const Block expected = {
        5, 8, 0, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F,             // header 32767 x3
        4, 8, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                    // centre (1, -1)
        4, 8, 0, 0x04, 0x03, 0x02, 0x01, 2, 0, 0, 0,                    // start
        4, 8, 0, 3, 0, 0, 0, 4, 0, 0, 0,                                // end
        0xFF,
    };
    ASSERT_EQ(store.blocks.size(), 1u);
    // Only the front of the block is compared; bytes after the end mark are left open.
    EXPECT_EQ(Block(store.blocks[0].begin(), store.blocks[0].begin() + expected.size()), expected);

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(AppArc::kRecordType));
    AppArc back;
    // Read expects the arc header to be loaded already and fetches the point records after it by
    // itself.
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back, arc);

    // Radius 1000, angles 0 and 900, centre (0, 0).
    store.blocks = {{5, 8, 0, 0xE8, 0x03, 0, 0, 0, 0, 0x84, 0x03, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}};
    // The angle form carries one point record, the centre. Start and end are worked out from
    // radius and angles: (1000, 0) and (0, 1000).
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(AppArc::kRecordType));
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back, AppArc(&kOrigin, 1000, 0, 900));
}

TEST(AppArc, RecordFaultsFailTheReadOrArePassedOver)
{
    struct Case {
        const char* what;
        Block block;
        std::optional<AppArc> read;  // none: the read fails
    };
    const Case cases[] = {
        {"not an arc header", {4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, std::nullopt},
        {"header cut short", {5, 4, 0, 0xFF, 0x7F, 0, 0, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, std::nullopt},
        {"no centre", {5, 8, 0, 0xE8, 0x03, 0, 0, 0, 0, 0x84, 0x03, 0xFF}, std::nullopt},
        {"point form without points",
         {5, 8, 0, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, std::nullopt},
        {"point form with another record",
         {5, 8, 0, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0xFF},
         std::nullopt},
        // A centre record holding a byte more than its point: the byte is passed over.
        {"point form, centre with a byte left",
         {5, 8, 0, 0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55,
          4, 8, 0, 10, 0, 0, 0, 0, 0, 0, 0, 4, 8, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0xFF},
         AppArc::AppArcFromPoints({0, 0}, {10, 0}, {0, 10})},
        {"angle form, centre with a byte left",
         {5, 8, 0, 10, 0, 0, 0, 0, 0, 0x84, 0x03, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55, 0xFF},
         AppArc(&kOrigin, 10, 0, 900)},
    };
    for (const Case& c : cases) {
        MemoryStore store(64, 64);
        store.blocks = {c.block};
        store.Open("", FileObj::kRead);
        // Any record type is accepted here, so that the row without an arc header gets as far as
        // Read.
        ASSERT_TRUE(store.ReadRecord(FileObj::kAnyRecord)) << c.what;
        AppArc arc;
        // Bad data in a record must make Read return false without an assertion. What the arc
        // holds after a failed read is not checked.
        EXPECT_ASSERTS(0, EXPECT_EQ(arc.Read(&store), c.read.has_value()) << c.what);
        if (c.read) {
            EXPECT_EQ(arc, *c.read) << c.what;
        }
    }

    MemoryStore store(64, 64);
    store.blocks = {{5, 8, 0, 0xE8, 0x03, 0, 0, 0, 0, 0x84, 0x03, 0xFF}};
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(AppArc::kRecordType));
    int radius = 0;
    // Taking four bytes from the header moves the read position off its start, which Read treats
    // as a caller's mistake: one assertion and false.
    ASSERT_TRUE(store.ReadLong(&radius));
    AppArc arc;
    bool read = true;
    EXPECT_ASSERTS(1, read = arc.Read(&store));  // not freshly loaded
    EXPECT_FALSE(read);
}

TEST(AppPoint, VectorTo)
{
    // Target minus own position: 3 - (-2) = 5 and 3 - 258 = -255.
    EXPECT_EQ(AppPoint(-2, 258).VectorTo(GenPoint(3, 3)), GenPoint(5, -255));
}

TEST_F(ReportCapture, ArcLinesChooseTheirFormatByWidthAndFullness)
{
    // Centre (2540, 0) and radius 2540 are 1 mil; width 5080 is 2 mil.
    const AppArc quarter = AppArc::AppArcFromCoords(2540, 0, 2540, 0, 900);
    const AppArc circle = AppArc::AppArcFromCoords(2540, 0, 2540, 900, 900);
    EXPECT_TRUE(quarter.WriteReport(&m_writer, 0, nullptr, 1, 0));
    EXPECT_TRUE(circle.WriteReport(&m_writer, 0, "TOP", 0, 0));
    EXPECT_TRUE(quarter.WriteReport(&m_writer, 0, "TOP", 0, 5080));
    EXPECT_TRUE(circle.WriteReport(&m_writer, 0, "TOP", 0, 5080));
    // A width other than 0 selects the WIDE_ forms and is printed before the radius. Equal start
    // and end angles make a circle, whose line leaves the angles out. Angles are printed in
    // degrees, 900 as 90.0.
    EXPECT_EQ(Lines(" CONTINUOUS "), (std::vector<std::string>{
                                         "0 ARC CONTINUOUS 1.0000 0.0000 1.0000 0.0 90.0",
                                         "TOP CIRCLE CONTINUOUS 1.0000 0.0000 1.0000",
                                         "TOP WIDE_ARC CONTINUOUS 1.0000 0.0000 2.0000 1.0000 0.0 90.0",
                                         "TOP WIDE_CIRCLE CONTINUOUS 1.0000 0.0000 2.0000 1.0000",
                                     }));
}

}  // namespace
