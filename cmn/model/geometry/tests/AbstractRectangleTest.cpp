/*
 * Checks how rectangles and 45-degree octagons meet other shapes, hand out vertices and edges,
 * turn by quarter turns and cross lines. Shape pairs go through one helper, which puts an open
 * question (shared area) and a closed one (shared points, borders included) in both directions.
 * Angles are tenths of a degree, so 900 is a quarter turn. The tests share no state, and those
 * built on tables print a label or the input so that a failing row can be found.
 */
#include "cmn/model/geometry/AbstractRectangle.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using Line = Abstract45Line;
using Octagon = Abstract45Octagon;

AbstractRectangle Rect(int x1, int y1, int x2, int y2)
{
    return AbstractRectangle(GenRect(x1, y1, x2, y2));
}

// Open and closed answers, asked from both sides.
void ExpectMeeting(const Shape& a, const Shape& b, bool overlaps, bool intersects, const char* what)
{
    // The two calls may run different code, since a and b can be of different classes. Neither
    // flag follows from the other: a line can overlap by its box and still not intersect.
    EXPECT_EQ(a.Overlaps(b), overlaps) << what;
    EXPECT_EQ(b.Overlaps(a), overlaps) << what;
    EXPECT_EQ(a.Intersects(b), intersects) << what;
    EXPECT_EQ(b.Intersects(a), intersects) << what;
}

TEST(AbstractRectangle, RectanglesSharingASideTouchOnly)
{
    ExpectMeeting(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false, true, "side by side");
    ExpectMeeting(Rect(0, 0, 10, 10), Rect(10, 10, 20, 20), false, true, "corner to corner");
    ExpectMeeting(Rect(0, 0, 10, 10), Rect(9, 9, 20, 20), true, true, "overlapping");
    ExpectMeeting(Rect(0, 0, 10, 10), Rect(11, 0, 20, 10), false, false, "apart");
}

TEST(AbstractRectangle, Lines)
{
    struct Case {
        const char* what;
        GenPoint a, b;
        GenRect r;
        bool overlaps;
        bool intersects;
    };
    // In the row below the corner, the line's box reaches from (0, 0) to (4, 4) and shares the
    // square from 3 to 4 with the rectangle, so the open answer is yes. The line itself keeps x +
    // y = 4 while the nearest corner has 3 + 3 = 6, so the closed answer is no.
    const Case cases[] = {
        {"across", {0, 5}, {20, 5}, {5, 0, 10, 10}, true, true},
        {"along the bottom side", {0, 5}, {20, 5}, {5, 5, 10, 10}, false, true},
        // The open test looks at the line's box only.
        {"below the corner", {0, 4}, {4, 0}, {3, 3, 10, 10}, true, false},
        {"through the corner region", {0, 8}, {8, 0}, {3, 3, 10, 10}, true, true},
        {"upright through", {5, -5}, {5, 15}, {0, 0, 10, 10}, true, true},
        {"ending on the left side", {-5, 5}, {0, 5}, {0, 0, 10, 10}, false, true},
        {"apart", {20, 0}, {30, 10}, {0, 0, 10, 10}, false, false},
        // Lying wholly inside: it meets no side, yet it meets the rectangle.
        {"inside", {2, 5}, {8, 5}, {0, 0, 10, 10}, true, true},
        {"diagonal inside", {2, 2}, {6, 6}, {0, 0, 10, 10}, true, true},
    };
    for (const Case& c : cases)
        ExpectMeeting(Line(c.a, c.b), AbstractRectangle(c.r), c.overlaps, c.intersects, c.what);
}

TEST(AbstractRectangle, Octagons)
{
    struct Case {
        const char* what;
        GenRect r;
        Octagon o;
        bool overlaps;
        bool intersects;
    };
    // The cut rows compare the octagon's lower-left cut, on which x + y is corner.x + corner.y +
    // 3, with the rectangle's corner (10, 10), whose sum is 20. Corner (9, 9) gives 21 and stays
    // clear, (8, 9) gives 20 and touches, (7, 7) gives 17 and overlaps. In the crossing rows
    // neither shape has a vertex inside the other, so a test of vertices alone would miss them.
    const Case cases[] = {
        {"crossing: octagon wider", {4, 0, 6, 20}, Octagon({0, 8}, 10, 4, 1, 1), true, true},
        {"crossing: rectangle wider", {0, 4, 20, 6}, Octagon({8, 0}, 4, 10, 1, 1), true, true},
        {"cut clear of the corner", {0, 0, 10, 10}, Octagon({9, 9}, 10, 10, 3, 3), false, false},
        {"cut touching the corner", {0, 0, 10, 10}, Octagon({8, 9}, 10, 10, 3, 3), false, true},
        {"through the corner", {0, 0, 10, 10}, Octagon({7, 7}, 10, 10, 3, 3), true, true},
        {"sharing a side", {0, 0, 10, 10}, Octagon({10, 2}, 5, 5, 1, 1), false, true},
        {"rectangle inside", {4, 4, 6, 6}, Octagon({0, 0}, 10, 10, 3, 3), true, true},
        // Wholly inside, meeting no side: still overlapping.
        {"octagon inside", {0, 0, 10, 10}, Octagon({2, 2}, 4, 4, 1, 1), true, true},
        {"the same square", {0, 0, 10, 10}, Octagon({0, 0}, 10, 10, 0, 0), true, true},
    };
    for (const Case& c : cases)
        ExpectMeeting(AbstractRectangle(c.r), c.o, c.overlaps, c.intersects, c.what);
}

TEST(AbstractRectangle, VerticesEdgesAndTurns)
{
    AbstractRectangle r = Rect(0, 0, 20, 10);
    GenPoint p;
    ASSERT_TRUE(r.GetVertex(2, &p));
    EXPECT_EQ(p, GenPoint(20, 10));
    EXPECT_FALSE(r.GetVertex(4, &p));
    // A negative index raises one assertion and is then answered as index 0, whereas an index past
    // the end just returns false.
    EXPECT_ASSERTS(1, r.GetVertex(-1, &p));
    EXPECT_EQ(p, GenPoint(0, 0));

    Line edge;
    ASSERT_TRUE(r.GetEdge(2, &edge));
    // The right side runs from its lower end upwards, so vertex 2 is the end of edge 2, not its
    // start. Edges cannot be chained head to tail.
    EXPECT_EQ(edge.start, GenPoint(20, 0));
    EXPECT_EQ(edge.end, GenPoint(20, 10));
    EXPECT_EQ(edge.kind, Line::kVertical);
    ASSERT_TRUE(r.GetEdge(-3, &edge));
    EXPECT_EQ(edge.end, GenPoint(0, 10));
    EXPECT_FALSE(r.GetEdge(4, &edge));

    EXPECT_TRUE(r.ContainsPoint({1, 1}));
    EXPECT_FALSE(r.ContainsPoint({0, 1}));
    EXPECT_TRUE(r.IsPointInsideOrOn({0, 1}));

    r.Rotate(GenPoint(0, 0), 900);
    EXPECT_EQ(GenRect(r), GenRect(-10, 0, 0, 20));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 20);
}

TEST(AbstractRectangle, LineCrossings)
{
    const AbstractRectangle r = Rect(0, 0, 10, 10);
    GenPoint first;
    GenPoint second;
    int firstEdge = -1;
    int secondEdge = -1;
    EXPECT_EQ(r.FindLineCrossings(Line({-5, 5}, {15, 5}), &first, &firstEdge, &second, &secondEdge), 2);
    EXPECT_EQ(first, GenPoint(0, 5));
    EXPECT_EQ(firstEdge, 0);
    EXPECT_EQ(second, GenPoint(10, 5));
    EXPECT_EQ(secondEdge, 2);

    // The line passes through two corners, and a corner belongs to two edges. It is still counted
    // once, under the lower edge number: (10, 10) lies on edges 1 and 2 and is reported with 1.
    EXPECT_EQ(r.FindLineCrossings(Line({-5, -5}, {15, 15}), &first, &firstEdge, &second, &secondEdge), 2);
    EXPECT_EQ(first, GenPoint(0, 0));
    EXPECT_EQ(firstEdge, 0);
    EXPECT_EQ(second, GenPoint(10, 10));
    EXPECT_EQ(secondEdge, 1);

    firstEdge = secondEdge = -1;
    EXPECT_EQ(r.FindLineCrossings(Line({20, 0}, {30, 0}), &first, &firstEdge, &second, &secondEdge), 0);
    EXPECT_EQ(firstEdge, -1);
}

TEST(Abstract45Octagon, VerticesAndPoints)
{
    const Octagon o({0, 0}, 10, 10, 3, 3);
    // Numbering starts at the lower end of the left side and runs clockwise with y pointing up. A
    // cut of 3 gives the 3s and, from the far side, 10 - 3 = 7.
    const GenPoint expected[] = {{0, 3}, {0, 7}, {3, 10}, {7, 10}, {10, 7}, {10, 3}, {7, 0}, {3, 0}};
    for (int i = 0; i < 8; ++i) {
        GenPoint p;
        ASSERT_TRUE(o.GetVertex(i, &p));
        EXPECT_EQ(p, expected[i]) << i;
    }
    GenPoint p;
    EXPECT_FALSE(o.GetVertex(8, &p));
    Line edge;
    EXPECT_FALSE(o.GetEdge(8, &edge));
    EXPECT_ASSERTS(1, o.GetEdge(-1, &edge));
    EXPECT_EQ(edge.start, GenPoint(0, 3));
    ASSERT_TRUE(o.GetEdge(5, &edge));
    EXPECT_EQ(edge.start, GenPoint(7, 0));
    EXPECT_EQ(edge.end, GenPoint(10, 3));
    EXPECT_EQ(edge.kind, Line::kRising);

    struct Case {
        GenPoint p;
        bool contains;
        bool insideOrOn;
    };
    // Between the two cuts tested here x + y runs from 3 to 17. (1, 2) and (9, 8) hit those sums
    // and are on the outline; (1, 1) and (9, 9) are in the box but outside.
    const Case cases[] = {
        {{1, 1}, false, false}, {{1, 2}, false, true}, {{0, 5}, false, true},
        {{5, 5}, true, true},   {{8, 8}, true, true},  {{9, 8}, false, true}, {{9, 9}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(o.ContainsPoint(c.p), c.contains) << c.p.x << "," << c.p.y;
        EXPECT_EQ(o.IsPointInsideOrOn(c.p), c.insideOrOn) << c.p.x << "," << c.p.y;
    }
}

TEST(Abstract45Octagon, OctagonsAndLines)
{
    const Octagon o({0, 0}, 10, 10, 3, 3);
    ExpectMeeting(o, Octagon({7, 7}, 10, 10, 3, 3), false, true, "touching along the cuts");
    ExpectMeeting(o, Octagon({10, 0}, 10, 10, 3, 3), false, true, "touching along a side");
    // The facing cuts lie on x + y = 17 and 8 + 8 + 3 = 19, so they stay apart although the boxes
    // share the square from 8 to 10.
    ExpectMeeting(o, Octagon({8, 8}, 10, 10, 3, 3), false, false, "boxes overlap, cuts apart");
    ExpectMeeting(o, Octagon({5, 5}, 10, 10, 3, 3), true, true, "overlapping");
    ExpectMeeting(o, Octagon({3, -5}, 4, 20, 0, 0), true, true, "crossing");
    ExpectMeeting(o, Octagon({2, 2}, 2, 2, 0, 0), true, true, "inside");

    ExpectMeeting(o, Line({0, 3}, {3, 0}), false, true, "along the lower-left cut");
    ExpectMeeting(o, Line({0, 1}, {1, 0}), false, false, "beyond the cut");
    ExpectMeeting(o, Line({-5, 5}, {15, 5}), true, true, "across");
    ExpectMeeting(o, Line({4, 4}, {6, 6}), true, true, "inside");
    ExpectMeeting(o, Line({10, 0}, {10, 20}), false, true, "along the right side");
}

TEST(Abstract45Octagon, QuarterTurnsExchangeTheCuts)
{
    struct Case {
        int angle;
        GenPoint corner;
        int width, height, riseCut, fallCut, orientation;
    };
    // Quarter turns swap the cuts along with the sides, while a half turn keeps both. Turning by
    // -900 must give the same result as 2700.
    const Case cases[] = {
        {900, {-10, 0}, 10, 20, 4, 2, 3},
        {1800, {-20, -10}, 20, 10, 2, 4, 4},
        {2700, {0, -20}, 10, 20, 4, 2, 3},
        {-900, {0, -20}, 10, 20, 4, 2, 3},
        {0, {0, 0}, 20, 10, 2, 4, 4},
    };
    for (const Case& c : cases) {
        Octagon o({0, 0}, 20, 10, 2, 4);
        o.Rotate(GenPoint(0, 0), c.angle);
        EXPECT_EQ(o.corner, c.corner) << c.angle;
        EXPECT_EQ(o.width, c.width) << c.angle;
        EXPECT_EQ(o.height, c.height) << c.angle;
        EXPECT_EQ(o.riseCut, c.riseCut) << c.angle;
        EXPECT_EQ(o.fallCut, c.fallCut) << c.angle;
        EXPECT_EQ(o.orientation, c.orientation) << c.angle;
    }
    Octagon o({0, 0}, 20, 10, 2, 4);
    EXPECT_ASSERTS(2, o.Rotate(GenPoint(0, 0), 450));  // the octagon's check and the box's

    // Columns are width, height, riseCut, fallCut and the expected orientation. With equal cuts it
    // is 2 if the height is greater and 1 otherwise; a larger riseCut gives 3, a larger fallCut 4.
    const int orientations[][5] = {
        {10, 10, 3, 3, 1}, {20, 10, 3, 3, 1}, {10, 20, 3, 3, 2}, {10, 10, 4, 2, 3}, {10, 10, 2, 4, 4},
    };
    for (const auto& c : orientations)
        EXPECT_EQ(Octagon({0, 0}, c[0], c[1], c[2], c[3]).orientation, c[4]) << c[0] << "x" << c[1];
}

TEST(Abstract45Octagon, LineCrossingsNearestTheStartFirst)
{
    const Octagon o({0, 0}, 10, 10, 3, 3);
    GenPoint first;
    GenPoint second;
    int firstEdge = -1;
    int secondEdge = -1;
    EXPECT_EQ(o.FindLineCrossings(Line({5, -5}, {5, 15}), &first, &firstEdge, &second, &secondEdge), 2);
    EXPECT_EQ(first, GenPoint(5, 0));
    EXPECT_EQ(second, GenPoint(5, 10));
    EXPECT_EQ(firstEdge, 2);
    EXPECT_EQ(secondEdge, 6);

    // Through a vertex shared by two edges: counted once.
    firstEdge = secondEdge = -1;
    // The line continues edge 0 upwards from vertex 1, which edges 0 and 1 share. Edge 1 is the
    // one reported, and secondEdge keeps its -1.
    EXPECT_EQ(o.FindLineCrossings(Line({0, 7}, {0, 20}), &first, &firstEdge, &second, &secondEdge), 1);
    EXPECT_EQ(first, GenPoint(0, 7));
    EXPECT_EQ(firstEdge, 1);
    EXPECT_EQ(secondEdge, -1);
}

}  // namespace
