/*
 * Pins down the integer arithmetic of segments that run horizontally, vertically or at 45 degrees,
 * along with the range overlap tests. Constructing a line snaps its direction and orders its end
 * points, and the later cases build on that order: sides, turns and end indices refer to the
 * stored start and end, not to the arguments. Several tests are tables whose rows stream an input
 * or a name, so that a failing row can be told apart. No state passes between tests, but output
 * variables are reused within one, so an earlier call decides what an untouched value looks like.
 */
#include "cmn/model/geometry/Abstract45Line.h"

#include "cmn/model/geometry/ShapeUtils.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

using Line = Abstract45Line;

TEST(ShapeUtils, RangeOverlapOpenAndClosed)
{
    struct Case {
        int lo1, hi1, lo2, hi2;
        bool open;
        bool closed;
    };
    // The single value 5 passes the open test against 0..10 because 5 < 10 and 0 < 5. The single
    // value 0 fails it because 0 < 0 is false, while 0 <= 0 lets the closed test pass.
    const Case cases[] = {
        {0, 10, 10, 20, false, true},  // touching ends
        {0, 10, 9, 20, true, true},
        {5, 5, 0, 10, true, true},     // a single value inside
        {0, 0, 0, 10, false, true},    // a single value at the end
        {0, 4, 6, 9, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntervalsOverlapOpen(c.lo1, c.hi1, c.lo2, c.hi2), c.open) << c.lo1 << ".." << c.hi1;
        EXPECT_EQ(IntervalsOverlapClosed(c.lo1, c.hi1, c.lo2, c.hi2), c.closed) << c.lo1 << ".." << c.hi1;
    }
    bool result = false;
    // Both ranges are inverted, hence two reports. The comparison still runs afterwards, and 10 <=
    // 4 makes it false.
    EXPECT_ASSERTS(2, result = IntervalsOverlapClosed(10, 0, 5, 4));
    EXPECT_FALSE(result);
}

TEST(Abstract45Line, ConstructionSnapsToTheNearestDirection)
{
    struct Case {
        GenPoint a, b;
        GenPoint start, end;
        int kind;
        int intercept;
    };
    // The point with the smaller x is kept and the other one is moved: (100, 0), (0, 90) keeps (0,
    // 90) and drops the far end to y = 90 - 100 = -10. An offset of (100, 3) counts as horizontal,
    // but (3, 1) already counts as diagonal. The intercept is y - x for rising and y + x for
    // falling lines; for vertical ones the rows show the start's y, not the x.
    const Case cases[] = {
        {{0, 0}, {100, 3}, {0, 0}, {100, 0}, Line::kHorizontal, 0},
        {{0, 0}, {100, 90}, {0, 0}, {100, 100}, Line::kRising, 0},
        {{100, 0}, {0, 90}, {0, 90}, {100, -10}, Line::kFalling, 90},
        {{0, 0}, {3, 1}, {0, 0}, {3, 3}, Line::kRising, 0},
        {{5, 7}, {5, 7}, {5, 7}, {5, 7}, Line::kVertical, 7},
        {{10, 0}, {9, 100}, {9, 0}, {9, 100}, Line::kVertical, 0},  // the snap reverses the order
        {{20, 5}, {-4, 5}, {-4, 5}, {20, 5}, Line::kHorizontal, 5},
    };
    for (const Case& c : cases) {
        const Line line(c.a, c.b);
        EXPECT_EQ(line.start, c.start) << c.b.x << "," << c.b.y;
        EXPECT_EQ(line.end, c.end) << c.b.x << "," << c.b.y;
        EXPECT_EQ(line.kind, c.kind) << c.b.x << "," << c.b.y;
        EXPECT_EQ(line.intercept, c.intercept) << c.b.x << "," << c.b.y;
    }

    // The extents come from the snapped points (0, 90) and (100, -10), not from the arguments. The
    // length is 100 times the root of 2, about 141.4, cut to 141.
    const Line falling(GenPoint(100, 0), GenPoint(0, 90));
    EXPECT_EQ(falling.Top(), 90);
    EXPECT_EQ(falling.Bottom(), -10);
    EXPECT_EQ(falling.Height(), 100);
    EXPECT_EQ(falling.Width(), 100);
    EXPECT_EQ(falling.Length(), 141);
    EXPECT_EQ(Line(GenPoint(0, 0), GenPoint(0, -7)).Length(), 7);
}

TEST(Abstract45Line, RotationKeepsTheEndPointOrder)
{
    Line line(GenPoint(0, 0), GenPoint(0, 10));
    // Angles are in tenths of a degree, counterclockwise with y up. (0, 10) turns to (-10, 0),
    // which now has the smaller x and therefore becomes the start.
    line.Rotate(GenPoint(0, 0), 900);
    EXPECT_EQ(line.start, GenPoint(-10, 0));
    EXPECT_EQ(line.end, GenPoint(0, 0));
    EXPECT_EQ(line.kind, Line::kHorizontal);
    EXPECT_EQ(line.Left(), -10);
    EXPECT_EQ(line.Right(), 0);

    Line rising(GenPoint(0, 0), GenPoint(5, 5));
    // 4500 is a full turn of 3600 plus 900, so whole turns must drop out. The 450 below is no
    // multiple of a quarter turn and is reported.
    rising.Rotate(GenPoint(0, 0), 4500);  // a quarter turn
    EXPECT_EQ(rising.start, GenPoint(-5, 5));
    EXPECT_EQ(rising.end, GenPoint(0, 0));
    EXPECT_EQ(rising.kind, Line::kFalling);
    EXPECT_EQ(rising.intercept, 0);
    EXPECT_ASSERTS(1, rising.Rotate(GenPoint(0, 0), 450));
}

TEST(Abstract45Line, PairTestsOpenAndClosed)
{
    struct Case {
        const char* what;
        GenPoint a1, a2, b1, b2;
        bool overlaps;
        bool intersects;
    };
    // The open test wants the segments to pass through each other. Touching at an end and running
    // along each other, even as identical segments, satisfy only the closed test. The row "boxes
    // overlap, apart" has two parallel rising lines with intercepts 0 and -6, so a test of the
    // boxes alone would get it wrong.
    const Case cases[] = {
        {"crossing diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, true},
        {"T at an end", {0, 0}, {10, 0}, {5, 0}, {5, 10}, false, true},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {20, 0}, false, true},
        {"identical", {0, 0}, {10, 10}, {0, 0}, {10, 10}, false, true},
        {"crossing plus", {0, 5}, {10, 5}, {5, 0}, {5, 10}, true, true},
        {"boxes overlap, apart", {0, 0}, {10, 10}, {6, 0}, {10, 4}, false, false},
        {"diagonals touching at a corner", {0, 0}, {5, 5}, {5, 5}, {10, 0}, false, true},
    };
    for (const Case& c : cases) {
        const Line a(c.a1, c.a2);
        const Line b(c.b1, c.b2);
        // Calling through Shape exercises the interface that callers with mixed shapes use, and
        // both argument orders have to agree.
        const Shape& sa = a;
        const Shape& sb = b;
        EXPECT_EQ(sa.Overlaps(sb), c.overlaps) << c.what;
        EXPECT_EQ(sb.Overlaps(sa), c.overlaps) << c.what;
        EXPECT_EQ(sa.Intersects(sb), c.intersects) << c.what;
        EXPECT_EQ(sb.Intersects(sa), c.intersects) << c.what;
    }
}

TEST(Abstract45Line, IntersectionPointOfTwoSegments)
{
    // A start value that no case expects shows that the point was really written.
    GenPoint p(99, 99);
    EXPECT_TRUE(Line({0, 0}, {10, 10}).IntersectionPoint(Line({0, 10}, {10, 0}), &p));
    EXPECT_EQ(p, GenPoint(5, 5));

    // The true crossing lies half a unit off the grid: x truncates and y follows the
    // rising line.
    EXPECT_TRUE(Line({-5, -5}, {5, 5}).IntersectionPoint(Line({-5, 6}, {6, -5}), &p));
    EXPECT_EQ(p, GenPoint(0, 0));
    // The lines y = x and y = 1 - x meet at x = 0.5, which becomes 0. Taking y from the falling
    // line would give 1, so the rule about the rising line is what makes both call orders return
    // the same point.
    EXPECT_TRUE(Line({-5, 6}, {6, -5}).IntersectionPoint(Line({-5, -5}, {5, 5}), &p));
    EXPECT_EQ(p, GenPoint(0, 0));

    // Out of range: false, with the candidate written.
    EXPECT_FALSE(Line({0, 0}, {10, 0}).IntersectionPoint(Line({20, -5}, {20, 5}), &p));
    // The point is written before the range test, so a caller must look at the result and not at
    // the point to learn whether the segments meet.
    EXPECT_EQ(p, GenPoint(20, 0));
    // A diagonal crossing a vertical line is also held to its y range.
    EXPECT_FALSE(Line({0, 0}, {10, 10}).IntersectionPoint(Line({5, 6}, {5, 20}), &p));
    EXPECT_EQ(p, GenPoint(5, 5));

    // Parallel and collinear lines: false, the point untouched.
    p = GenPoint(1, 2);
    EXPECT_FALSE(Line({0, 0}, {10, 0}).IntersectionPoint(Line({5, 0}, {20, 0}), &p));
    EXPECT_EQ(p, GenPoint(1, 2));

    // The unbounded crossing has no range test, and takes y from this line.
    EXPECT_TRUE(Line({0, 0}, {10, 0}).IntersectLines(Line({20, -5}, {20, 5}), &p));
    EXPECT_EQ(p, GenPoint(20, 0));
    // Here this line is the falling one, so y = 1 - 0 = 1, where IntersectionPoint gives 0 for the
    // same pair. The two methods are not interchangeable when the crossing is off the grid.
    EXPECT_TRUE(Line({-5, 6}, {6, -5}).IntersectLines(Line({-5, -5}, {5, 5}), &p));
    EXPECT_EQ(p, GenPoint(0, 1));
    EXPECT_FALSE(Line({0, 0}, {10, 10}).IntersectLines(Line({0, 5}, {10, 15}), &p));
}

TEST(Abstract45Line, CrossingWithAnArbitrarySegment)
{
    struct Case {
        const char* what;
        GenPoint l1, l2, a, b;
        bool found;
        GenPoint p;
    };
    // One coordinate is truncated and the line supplies the other. For the falling line y = 10 - x
    // and the segment y = x / 2, the crossing x = 6.67 becomes 6 and y = 10 - 6 = 4. On the
    // vertical line x = 3 the segment's y is 4.5, giving 4. A segment running along the line
    // yields no point, while one rising by a single unit still does.
    const Case cases[] = {
        {"horizontal, slanted segment", {0, 0}, {10, 0}, {2, -4}, {6, 4}, true, {4, 0}},
        {"rising, vertical segment", {0, 0}, {10, 10}, {5, 0}, {5, 9}, true, {5, 5}},
        {"rising, vertical segment too short", {0, 0}, {10, 10}, {5, -1}, {5, 1}, false, {}},
        {"vertical, segment y truncated", {3, 0}, {3, 10}, {0, 0}, {6, 9}, true, {3, 4}},
        {"vertical, vertical segment", {3, 0}, {3, 10}, {3, 2}, {3, 4}, false, {}},
        {"horizontal, parallel segment", {0, 5}, {10, 5}, {0, 5}, {10, 6}, true, {0, 5}},
        {"falling, slanted segment", {0, 10}, {10, 0}, {0, 0}, {10, 5}, true, {6, 4}},
        {"beyond the line's end", {0, 0}, {10, 0}, {12, -4}, {16, 4}, false, {}},
    };
    for (const Case& c : cases) {
        GenPoint p(-99, -99);
        EXPECT_EQ(Line(c.l1, c.l2).IntersectSegment(c.a, c.b, &p), c.found) << c.what;
        // The point is compared only on success; its content after a miss is not part of what is
        // tested.
        if (c.found) {
            EXPECT_EQ(p, c.p) << c.what;
        }
    }
}

TEST(Abstract45Line, PointsSidesAndDirections)
{
    const Line rising({0, 0}, {10, 10});
    // ContainsPoint leaves out the end points and IsPointInsideOrOn takes them in; both want the
    // point exactly on the line.
    EXPECT_FALSE(rising.ContainsPoint({0, 0}));
    EXPECT_TRUE(rising.IsPointInsideOrOn({0, 0}));
    EXPECT_TRUE(rising.ContainsPoint({4, 4}));
    EXPECT_FALSE(rising.IsPointInsideOrOn({4, 5}));
    EXPECT_EQ(rising.GetSide({0, 5}), 1);
    EXPECT_EQ(rising.GetSide({5, 0}), 2);
    // Side 1 is left and 2 is right when walking from start to end. 0 means on the line extended
    // without limit, so (30, 30) gives 0 although the segment stops at (10, 10).
    EXPECT_EQ(rising.GetSide({30, 30}), 0);
    EXPECT_EQ(Line({0, 0}, {0, 10}).GetSide({-1, 5}), 1);
    EXPECT_EQ(Line({0, 10}, {10, 0}).GetSide({9, 9}), 1);

    EXPECT_EQ(rising.ProjectPoint({4, 0}), GenPoint(2, 2));
    EXPECT_EQ(Line({0, 10}, {10, 0}).ProjectPoint({0, 0}), GenPoint(5, 5));
    EXPECT_EQ(Line({0, 3}, {10, 3}).ProjectPoint({7, -8}), GenPoint(7, 3));
    // The projection is not clamped to the segment: y = -8 lies below its range of 0 to 10.
    EXPECT_EQ(Line({2, 0}, {2, 10}).ProjectPoint({7, -8}), GenPoint(2, -8));

    const Line horizontal({0, 0}, {10, 0});
    const Line vertical({0, 0}, {0, 10});
    const Line falling({0, 10}, {10, 0});
    // Directions count steps of 45 degrees, and reversing adds 4: falling is -1, reversed 3.
    EXPECT_EQ(falling.GetDirection(false), -1);
    EXPECT_EQ(falling.GetDirection(true), 3);
    // The turn is the difference of the directions brought into 0 to 7, so falling after
    // horizontal is -1, hence 7. In these calls one set flag adds a half turn, as in 2 + 4 = 6,
    // and two set flags cancel out.
    EXPECT_EQ(horizontal.GetTurn(vertical, false, false, false, false), 2);
    EXPECT_EQ(horizontal.GetTurn(vertical, true, false, false, false), 6);
    EXPECT_EQ(horizontal.GetTurn(falling, false, false, false, false), 7);
    EXPECT_EQ(horizontal.GetTurn(falling, false, false, true, true), 7);
    EXPECT_EQ(horizontal.GetTurn(rising, false, false, true, false), 5);

    // Sides combine as bits: 1 and 2 together give 3, meaning both sides, and 0 adds nothing.
    const int sides[][3] = {{1, 2, 3}, {2, 1, 3}, {1, 1, 1}, {1, 0, 1}, {2, 0, 2}, {0, 2, 2}, {0, 0, 0}};
    for (const auto& s : sides)
        EXPECT_EQ(Line::CombineSides(s[0], s[1]), s[2]) << s[0] << "," << s[1];

    GenPoint p;
    // The index is refused before the output is needed, so a null pointer does no harm here. A
    // line has edge 0 and vertices 0 and 1.
    EXPECT_FALSE(rising.GetEdge(1, nullptr));
    EXPECT_FALSE(rising.GetVertex(2, &p));
    ASSERT_TRUE(rising.GetVertex(1, &p));
    EXPECT_EQ(p, GenPoint(10, 10));
}

TEST(Abstract45Line, EndPointsAndCollinearPairs)
{
    const Line a({0, 0}, {10, 0});
    int thisEnd = 7;
    int otherEnd = 7;
    a.FindSharedEndpoint(Line({20, 0}, {30, 0}), &thisEnd, &otherEnd);
    // Without a shared end point the outputs keep their old value, so callers must preset them to
    // recognize a miss.
    EXPECT_EQ(thisEnd, 7);
    a.FindSharedEndpoint(Line({10, 0}, {10, 5}), &thisEnd, &otherEnd);
    EXPECT_EQ(thisEnd, 1);
    EXPECT_EQ(otherEnd, 0);
    GenPoint common;
    EXPECT_TRUE(a.GetCommonEndpoint(Line({10, 0}, {10, 5}), &common));
    EXPECT_EQ(common, GenPoint(10, 0));
    EXPECT_FALSE(a.GetCommonEndpoint(Line({3, 0}, {3, 5}), &common));

    // A zero-length line at an end takes the other's kind.
    const Line point({10, 0}, {10, 0});
    // A zero-length line is stored as vertical. Had it kept that kind, the code would be 33 and
    // not 32.
    EXPECT_EQ(LinePairCode(a, point), 32);
    EXPECT_EQ(LinePairCode(point, a), 16);
    EXPECT_EQ(LinePairCode(a, Line({10, 0}, {10, 5})), 32 + 1);
    // 32 is added when the first line ends at the shared point and 16 when the second one does.
    // The rest is four times the first kind plus the second: rising 2 and falling 3 give 32 + 8 +
    // 3 = 43.
    EXPECT_EQ(LinePairCode(Line({0, 0}, {5, 5}), Line({5, 5}, {10, 0})), 32 + 8 + 3);

    struct Case {
        GenPoint b1, b2;
        bool overlaps;
        bool abuts;
    };
    // Sharing a single end point counts as overlapping as well as abutting; a longer common
    // stretch only overlaps.
    const Case cases[] = {
        {{10, 0}, {20, 0}, true, true}, {{5, 0}, {20, 0}, true, false},
        {{11, 0}, {20, 0}, false, false}, {{-5, 0}, {0, 0}, true, true},
        {{0, 1}, {10, 1}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.OverlapsCollinear(Line(c.b1, c.b2)), c.overlaps) << c.b1.x;
        EXPECT_EQ(a.AbutsCollinear(Line(c.b1, c.b2)), c.abuts) << c.b1.x;
    }
    const Line up({0, 0}, {0, 10});
    EXPECT_TRUE(up.AbutsCollinear(Line({0, 10}, {0, 12})));
    // Both vertical lines have intercept 0, so the intercept cannot tell them apart and x has to
    // be compared.
    EXPECT_FALSE(up.OverlapsCollinear(Line({1, 0}, {1, 12})));
}

TEST(Abstract45Line, CrossingClassification)
{
    const Line t({0, 0}, {10, 0});
    GenPoint p;
    int otherSides = -1;
    int thisSides = -1;
    EXPECT_TRUE(t.ClassifyCrossing(Line({5, -5}, {5, 5}), false, false, &p, &otherSides, &thisSides));
    EXPECT_EQ(p, GenPoint(5, 0));
    // The sides are the same bits as in CombineSides: 3 says that the other line has parts on both
    // sides of this one.
    EXPECT_EQ(otherSides, 3);
    EXPECT_EQ(thisSides, 3);

    // Ending on the line: one side, swapped when this line is walked backwards.
    EXPECT_TRUE(t.ClassifyCrossing(Line({5, 0}, {5, 5}), false, false, &p, &otherSides, &thisSides));
    EXPECT_EQ(otherSides, 1);
    EXPECT_TRUE(t.ClassifyCrossing(Line({5, 0}, {5, 5}), false, true, &p, &otherSides, &thisSides));
    EXPECT_EQ(otherSides, 2);

    // Collinear: the first end point of one lying on the other.
    EXPECT_TRUE(t.ClassifyCrossing(Line({5, 0}, {20, 0}), false, false, &p, &otherSides, &thisSides));
    EXPECT_EQ(otherSides, 0);
    EXPECT_EQ(p, GenPoint(5, 0));
    EXPECT_TRUE(t.ClassifyCrossing(Line({-5, 0}, {3, 0}), false, false, &p, &otherSides, &thisSides));
    // Two end points qualify here, (0, 0) of this line and (3, 0) of the other, and the start of
    // this line wins.
    EXPECT_EQ(p, GenPoint(0, 0));
    EXPECT_FALSE(t.ClassifyCrossing(Line({15, 0}, {20, 0}), false, false, &p, &otherSides, &thisSides));

    int edge = -1;
    // The outputs for a second crossing may be null, since a line crosses another in one point at
    // most.
    EXPECT_EQ(t.FindLineCrossings(Line({5, -5}, {5, 5}), &p, &edge, nullptr, nullptr), 1);
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(t.FindLineCrossings(Line({5, 1}, {5, 5}), &p, &edge, nullptr, nullptr), 0);
}

}  // namespace
