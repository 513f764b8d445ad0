/*
 * Pins down the basic geometry helpers: rounding, integer roots, angles, projections, and the gaps
 * between points, segments, boxes, ellipses and arcs. Most tests walk a table of inputs with
 * answers worked out by hand, often from 3-4-5 triangles so that the exact distance is whole.
 * Where it is not, the expected integer fixes the rounding. The root test also routes the
 * library's messages into a file-wide list, and it must detach that sink before it ends.
 */
#include "gen/Geom.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Filled by CollectLine, which is handed over as a plain function and so has no object of its own
// to write to.
std::vector<std::string> g_lines;

void CollectLine(const char* line)
{
    // Copies the text into a string, so the caller's buffer need not outlive the call.
    g_lines.emplace_back(line);
}

TEST(Geom, RoundNearestTiesGoDown)
{
    // A tie goes to the lower integer, as ceil(x - 0.5) would give: 2.5 becomes 2 and -2.5 becomes
    // -3. GeomRound, by contrast, takes 2.5 to 3.
    const struct {
        double x, expected;
    } kCases[] = {{2.5, 2}, {2.6, 3}, {-2.5, -3}, {-2.4, -2}, {3.0, 3},
                   {0.5, 0}, {-0.5, -1}, {1.5, 1}, {-1.5, -2}, {-2.6, -3}};
    for (const auto& c : kCases)
        EXPECT_EQ(GeomRoundNearest(c.x), c.expected) << c.x;
}

TEST(Geom, IntSqrtAndItsComplaints)
{
    const struct {
        int a, expected;
    } kCases[] = {{0, 0}, {1, 1}, {15, 3}, {16, 4}, {32767, 181}, {65536, 256}, {(1 << 30) - 1, 32767}};
    for (const auto& c : kCases)
        EXPECT_EQ(GeomIntSqrt(c.a), c.expected) << c.a;

    g_lines.clear();
    SetGeomMessageSink(CollectLine);
    // Both inputs outside the range answer 0 and are told apart only by the message: 61 for a
    // negative value, 62 for one that is too large.
    EXPECT_EQ(GeomIntSqrt(-1), 0);
    EXPECT_EQ(GeomIntSqrt(1 << 30), 0);
    // Detached before the comparison so that later tests cannot add lines to the list.
    SetGeomMessageSink(nullptr);
    const std::vector<std::string> expected{"sys_error_msg(MSG_INT_ERR1,61);", "sys_error_msg(MSG_INT_ERR1,62);"};
    EXPECT_EQ(g_lines, expected);
}

TEST(Geom, LengthsAnglesAndProjections)
{
    EXPECT_EQ(GeomLength(0, 0, 3, 4), 5);
    EXPECT_EQ(GeomLength(0, 0, 0, -7), 7);
    EXPECT_EQ(GeomLength(0, 0, 1, 2), 2);  // 2.236
    const double pi = 4.0 * std::atan(1.0);
    // The zero vector has a fixed answer here, 3 pi / 2, which differs from the 0 that
    // GeomVectorAngle gives.
    EXPECT_EQ(GeomIntVectorAngle(0, 0), 3.0 * pi / 2.0);
    EXPECT_EQ(GeomIntVectorAngle(-5, 5), 7.0 * pi / 4.0);
    // The sign tells the side: positive to the left of the direction from (0, 0) to (10, 0),
    // negative to the right.
    EXPECT_EQ(GeomSignedLineDistance(5, 3, 0, 0, 10, 0), 3);
    EXPECT_EQ(GeomSignedLineDistance(5, -3, 0, 0, 10, 0), -3);
    EXPECT_EQ(GeomLineProjection(7, 9, 0, 0, 10, 0), 7);
    // A line given by two equal points has no direction; the answer is 0 although (5, 5) is not at
    // (3, 3).
    EXPECT_EQ(GeomSignedLineDistance(5, 5, 3, 3, 3, 3), 0);
    // Beyond both upper limits gives 5 = 4 + 1 and beyond both lower limits 10 = 8 + 2, so
    // opposite corners share no bit.
    EXPECT_EQ(GeomRegionCode(11, 11, 0, 0, 10, 10), 5);
    EXPECT_EQ(GeomRegionCode(-1, -1, 0, 0, 10, 10), 10);

    double fx = 0;
    double fy = 0;
    // The code follows the foot along the segment: 1 before the start, 2 on it, 3 between the
    // ends, 4 on the far end, 5 past it.
    const struct {
        double tx, ty;
        int code;
    } kFeet[] = {{-5, 3, 1}, {0, 3, 2}, {5, 3, 3}, {10, -3, 4}, {15, 3, 5}};
    for (const auto& c : kFeet)
        EXPECT_EQ(GeomProjectOnSegment(c.tx, c.ty, 0, 0, 10, 0, &fx, &fy), c.code) << c.tx;
    // The foot lies at (4 * 10 + 0 * 10) / 200 = 0.2 of the way along, which is (2, 2).
    EXPECT_EQ(GeomProjectOnSegment(4, 0, 0, 0, 10, 10, &fx, &fy), 3);
    EXPECT_DOUBLE_EQ(fx, 2.0);
    EXPECT_DOUBLE_EQ(fy, 2.0);
}

TEST(Geom, CcwAndTouchingSegments)
{
    EXPECT_EQ(GeomCcw(0, 0, 10, 0, 5, 5), 1);
    EXPECT_EQ(GeomCcw(0, 0, 10, 0, 5, -5), -1);
    // Points on the segment's line are split by position: behind the start gives -1, past the end
    // 1, on the segment 0.
    EXPECT_EQ(GeomCcw(0, 0, 10, 0, -5, 0), -1);
    EXPECT_EQ(GeomCcw(0, 0, 10, 0, 15, 0), 1);
    EXPECT_EQ(GeomCcw(0, 0, 10, 0, 5, 0), 0);
    EXPECT_EQ(GeomSegmentsTouch(0, 0, 10, 0, 10, 0, 20, 5), 1);
    EXPECT_EQ(GeomSegmentsTouch(0, 0, 10, 0, 11, 0, 20, 0), 0);
    EXPECT_EQ(GeomSegmentsTouch(0, 0, 10, 10, 0, 10, 10, 0), 1);
}

TEST(Geom, SegmentDistances)
{
    // Both segments are stored as x1, y1, x2, y2. The end-to-end cases are 3 by 4 gaps: (10, 0) to
    // (13, 4) is 5.
    const struct {
        int s[4];
        int t[4];
        int expected;
    } kCases[] = {
        {{0, 0, 10, 0}, {5, 3, 5, 9}, 3},
        {{0, 0, 10, 0}, {13, 4, 20, 4}, 5},   // two horizontals: end to end
        {{0, 0, 10, 0}, {2, 4, 20, 4}, 4},    // overlapping x ranges
        {{0, 0, 0, 10}, {3, 14, 3, 20}, 5},   // two verticals
        {{0, 0, 10, 0}, {13, -4, 13, 4}, 3},  // horizontal against vertical beside it
        {{0, 0, 10, 0}, {13, 4, 13, 9}, 5},   // nearest ends
        {{0, 0, 10, 10}, {0, 10, 10, 0}, 0},
        {{0, 0, 10, 10}, {20, 0, 30, 5}, 14},  // sloped: the end (10, 10) to the end (20, 0)
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GeomSegmentDistance(c.s[0], c.s[1], c.s[2], c.s[3], c.t[0], c.t[1], c.t[2], c.t[3]), c.expected);
    // A segment of zero length is measured as a point.
    EXPECT_DOUBLE_EQ(GeomPointSegmentDistance(5, 5, 0, 0, 0, 0), std::hypot(5.0, 5.0));
    EXPECT_EQ(GeomPointSegmentDistanceInt(3, 4, 0, 0, 0, 0), 5);
    EXPECT_EQ(GeomMin4(3, 1, 2, 4), 1);
}

TEST(Geom, PointAndBoxGaps)
{
    // The last argument rounds the corners. With radius 2 the corner's centre is (8, 8), so the
    // gap is hypot(7, 7) - 2 = 7.9, rounded to 8; with square corners it is 7.07.
    EXPECT_EQ(GeomPointShapeDistance(15, 15, 0, 0, 10, 10, 0), 7);
    EXPECT_EQ(GeomPointShapeDistance(15, 15, 0, 0, 10, 10, 2), 8);
    EXPECT_EQ(GeomPointShapeDistance(5, 14, 0, 0, 10, 10, 0), 4);
    EXPECT_EQ(GeomPointShapeDistance(5, 5, 0, 0, 10, 10, 2), 0);
    // Inside the outer box but beyond the rounded corner.
    EXPECT_NEAR(GeomPointShapeDistanceD(10, 10, 0, 0, 10, 10, 4), std::hypot(4.0, 4.0) - 4.0, 1e-12);

    EXPECT_EQ(GeomRectRectDistance(0, 0, 10, 10, 0, 20, 0, 30, 10, 0), 10);
    // Each box is followed by its corner radius. The radii leave the gap between facing straight
    // sides at 10.
    EXPECT_EQ(GeomRectRectDistance(0, 0, 10, 10, 2, 20, 0, 30, 10, 3), 10);
    EXPECT_EQ(GeomRectRectDistance(0, 0, 10, 10, 0, 13, 14, 30, 30, 0), 5);
    EXPECT_EQ(GeomRectRectDistance(0, 0, 10, 10, 0, 5, 5, 30, 30, 0), 0);
}

TEST(Geom, RoundedBoxAgainstSegments)
{
    // Each s is a segment and r the corner radius of the box (0, 0)-(10, 10). The line from (-10,
    // 32) to (32, -10) is x + y = 22, which passes (10, 10) at 2 / 1.414 = 1.41, hence 1.
    const struct {
        int s[4];
        int r;
        int expected;
    } kCases[] = {
        {{20, -5, 20, 15}, 0, 10},  // two corner regions on one side, vertical
        {{-5, 5, 15, 5}, 0, 0},     // crosses the box
        {{12, 2, 18, 8}, 0, 2},     // beyond the right side
        {{15, 5, 15, 20}, 0, 5},    // right side and adjacent corner, vertical
        {{15, 13, 25, 20}, 0, 6},   // beyond the top-right corner: corner to segment
        {{-10, 15, 15, -10}, 0, 0},
        {{-10, 32, 32, -10}, 0, 1},  // opposite corners, passing the top-right corner
        {{20, -5, 20, 15}, 3, 10},  // rounded: the straight gap is unchanged
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GeomRoundedBoxSegmentDistance(0, 0, 10, 10, c.r, c.s[0], c.s[1], c.s[2], c.s[3]), c.expected)
            << c.s[0] << "," << c.s[1] << " " << c.s[2] << "," << c.s[3];
}

TEST(Geom, EllipseGaps)
{
    EXPECT_EQ(GeomPointEllipseDistance(20, 0, 0, 0, 10, 5), 10);
    EXPECT_EQ(GeomPointEllipseDistance(0, 8, 0, 0, 10, 5), 3);
    EXPECT_EQ(GeomPointEllipseDistance(3, 1, 0, 0, 10, 5), 0);
    EXPECT_EQ(GeomPointEllipseDistance(6, 8, 0, 0, 5, 5), 5);
    EXPECT_EQ(GeomPointEllipseDistance(20, 20, 0, 0, 10, 5), 21);  // 20.8 by a fine search
    // A flat ellipse is measured as its axis, without dividing by zero.
    EXPECT_EQ(GeomPointEllipseDistance(5, 4, 0, 0, 10, 0), 4);

    // Overlap is not reported uniformly: these circles give 15 - 20 = -5, while the next pair,
    // also 15 apart but level with each other, gives 0.
    EXPECT_EQ(GeomEllipseEllipseDistance(0, 0, 10, 10, 9, 12, 10, 10), -5);
    EXPECT_EQ(GeomEllipseEllipseDistance(0, 0, 10, 10, 15, 0, 10, 10), 0);
    EXPECT_EQ(GeomEllipseEllipseDistance(0, 0, 10, 10, 40, 0, 10, 10), 20);
    // The centres share x = 0, so only the vertical half axes count: 50 - 10 - 15 = 25.
    EXPECT_EQ(GeomEllipseEllipseDistance(0, 0, 20, 10, 0, 50, 5, 15), 25);
    EXPECT_EQ(GeomEllipseEllipseDistance(0, 0, 20, 10, 3, 4, 20, 10), 0);
    // Two true ellipses far apart: the iteration ends and gives a gap below the centre distance.
    const int far = GeomEllipseEllipseDistance(0, 0, 20, 10, 300, 400, 30, 10);
    // Taking the longest half axes off the centre distance, 500 - 20 - 30 = 450, gives a floor for
    // the true gap; 440 leaves slack for the approximation.
    EXPECT_GT(far, 440);
    EXPECT_LT(far, 500);

    EXPECT_EQ(GeomEllipseRoundedBoxDistance(5, 30, 5, 5, 0, 0, 10, 10, 0), 15);
    EXPECT_EQ(GeomEllipseRoundedBoxDistance(30, 5, 5, 5, 0, 0, 10, 10, 0), 15);
    EXPECT_EQ(GeomEllipseRoundedBoxDistance(5, 5, 5, 5, 0, 0, 10, 10, 0), 0);
    EXPECT_EQ(GeomEllipseRoundedBoxDistance(20, 20, 2, 2, 0, 0, 10, 10, 0), 12);  // hypot(10, 10) - 2

    EXPECT_EQ(GeomEllipseSegmentDistance(0, 0, 10, 5, 20, -10, 20, 10), 10);
    EXPECT_EQ(GeomEllipseSegmentDistance(0, 0, 10, 5, -20, 0, 20, 0), 0);
    // The segment starts at the ellipse's centre, so the gap is 0 although it runs far outside.
    EXPECT_EQ(GeomEllipseSegmentDistance(0, 0, 10, 5, 0, 0, 50, 50), 0);
    EXPECT_EQ(GeomEllipseSegmentRegionDistance(0, 0, 10, 5, 20, -10, 20, 10), 10);
    EXPECT_EQ(GeomEllipseSegmentRegionDistance(0, 0, 10, 5, -20, 0, 20, 0), 0);
    EXPECT_EQ(GeomEllipseSegmentRegionDistance(0, 0, 10, 5, -5, 15, 5, 15), 10);
}

TEST(Geom, EllipseEllipseDistanceEndsForAnyPair)
{
    // The iteration is bounded: whatever the pair, an answer comes back, never
    // above the distance of the centres.
    for (int rx1 : {1, 7, 40, 300})
        for (int ry1 : {2, 9, 55})
            for (int rx2 : {1, 12, 80})
                for (int ry2 : {3, 20, 500})
                    for (const auto& offset : {std::pair{50, 60}, std::pair{-700, 3}, std::pair{9, -2000}}) {
                        const int gap = GeomEllipseEllipseDistance(0, 0, rx1, ry1, offset.first, offset.second, rx2, ry2);
                        // Only an upper bound is checked, since overlapping pairs may answer 0 or
                        // less.
                        EXPECT_LE(gap, GeomLength(0, 0, offset.first, offset.second));
                    }
}

TEST(Geom, ArcGaps)
{
    // A quarter arc of radius 10 from 0 to 90 degrees.
    EXPECT_EQ(GeomArcPointDistance(0, 0, 10, 0, 90, 20, 20), 18);  // 28.28 - 10, in the sweep
    EXPECT_EQ(GeomArcPointDistance(0, 0, 10, 0, 90, 0, 0), 10);
    EXPECT_EQ(GeomArcPointDistance(0, 0, 10, 0, 90, 10, -5), 5);  // outside the sweep: the end (10, 0)
    // The last two angles are a start and a sweep: the second arc runs from 90 to 180 degrees and
    // ends at (20, 0), 10 from the first arc's end (10, 0).
    EXPECT_EQ(GeomArcArcEndDistance(0, 0, 10, 0, 90, 30, 0, 10, 90, 90), 10);
    EXPECT_EQ(GeomEllipseArcEndDistance(30, 0, 5, 5, 0, 0, 10, 0, 90), 15);
    EXPECT_EQ(GeomShapeArcEndDistance(20, -5, 30, 5, 0, 0, 0, 10, 0, 90), 10);
    EXPECT_EQ(GeomSegmentArcEndDistance(0, 20, 10, 20, 0, 0, 10, 0, 90), 10);
}

}  // namespace
