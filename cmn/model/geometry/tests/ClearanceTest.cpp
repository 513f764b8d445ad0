/*
 * Pins down the integer gap functions with shapes placed so that each answer can be worked out by
 * hand. Widths are full widths, so a line of width 200 reaches 100 to each side. Functions that
 * take a limit share one convention: a gap below the limit is returned as it is, a gap at or above
 * it gives INT_MAX, and a limit of 0 reduces the answer to 1 for apart and 0 for touching.
 * GetNearestEdges reads what the preceding polygon measurement left behind, so it has to be called
 * directly after the one it asks about.
 */
#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/Clearance.h"
#include "cmn/model/objects/Line.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// With x1 < x2 and y1 < y2 the corners run counter-clockwise from the lower left, which makes edge
// 0 the bottom, 1 the right, 2 the top and 3 the left. The edge indices expected below depend on
// this order.
AppPoly Square(int x1, int y1, int x2, int y2)
{
    AppPoly poly;
    const GenPoint corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (const GenPoint& p : corners)
        poly.AddPoint(&p);
    return poly;
}

ClearanceSegment Segment(int x1, int y1, int x2, int y2, int width)
{
    return {GenPoint(x1, y1), GenPoint(x2, y2), width};
}

// Cancels at the given poll and counts the polls.
class CancelAfter : public ClearanceCancel {
public:
    // A count of 1 cancels at the very first poll.
    explicit CancelAfter(int polls) : m_left(polls) {}
    bool PollCancel() override
    {
        ++polls;
        // The count keeps falling below zero, so once cancelled, later polls also answer true.
        return --m_left <= 0;
    }
    int polls = 0;

private:
    int m_left;
};

TEST(Clearance, SegmentsLoseHalfOfEachWidth)
{
    struct Case {
        ClearanceSegment a;
        ClearanceSegment b;
        int expected;
    };
    // Row one: 1000 between the centre lines, less 100 and 200, leaves 700. Row two: 600 + 500
    // exceeds 1000, and the overlap is reported as 0, not as a negative gap. Row three meets end
    // to end, and row four crosses.
    const Case kCases[] = {
        {Segment(0, 0, 5000, 0, 200), Segment(0, 1000, 5000, 1000, 400), 700},
        {Segment(0, 0, 5000, 0, 1200), Segment(0, 1000, 5000, 1000, 1000), 0},
        {Segment(0, 0, 100, 0, 0), Segment(300, 0, 400, 0, 0), 200},
        {Segment(0, -50, 0, 50, 10), Segment(-50, 0, 50, 0, 10), 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ClearanceLineLine(c.a, c.b), c.expected) << c.a.width << " " << c.b.width;

    EXPECT_EQ(ClearanceLinePoint(Segment(0, 0, 1000, 0, 100), GenPoint(500, 300)), 250);
    // The point lies past the end (1000, 0), so the gap is the 3-4-5 distance from that end, with
    // legs 300 and 400.
    EXPECT_EQ(ClearanceLinePoint(Segment(0, 0, 1000, 0, 0), GenPoint(1300, 400)), 500);
    EXPECT_EQ(ClearanceLinePoint(Segment(0, 0, 1000, 0, 1000), GenPoint(500, 300)), 0);
    // The line is 500 from the box's right edge, and half its width takes off 100.
    EXPECT_EQ(ClearanceLineWideShape(Segment(1500, 0, 1500, 1000, 200), GenRect(0, 0, 1000, 1000), nullptr, 0), 400);
}

TEST(Clearance, PolygonWalkAnswersByTheLimit)
{
    const AppPoly square = Square(0, 0, 1000, 1000);
    const ClearanceSegment above = Segment(0, 1500, 1000, 1500, 200);
    EXPECT_EQ(ClearanceLinePolygon(above, square, nullptr, 5000), 400);
    // The limit itself is excluded: a gap of exactly 400 already counts as out of reach.
    EXPECT_EQ(ClearanceLinePolygon(above, square, nullptr, 400), INT_MAX);
    EXPECT_EQ(ClearanceLinePolygon(above, square, nullptr, 300), INT_MAX);
    EXPECT_EQ(ClearanceLinePolygon(above, square, nullptr, 0), 1);
    // Half of 1000 brings the line's border exactly to y = 1000, and touching counts as no gap.
    EXPECT_EQ(ClearanceLinePolygon(Segment(0, 1500, 1000, 1500, 1000), square, nullptr, 0), 0);
    // The line starts inside the square, so the gap is 0 although its start is 500 from the
    // nearest edges.
    EXPECT_EQ(ClearanceLinePolygon(Segment(500, 500, 5000, 500, 0), square, nullptr, 5000), 0);

    // The line is kept between x = 200 and 800 so that the top edge alone is 500 away. One
    // spanning 0 to 1000 would tie with the side edges at their upper corners, and the index would
    // depend on how ties are settled.
    EXPECT_EQ(ClearanceLinePolygon(Segment(200, 1500, 800, 1500, 200), square, nullptr, INT_MAX), 400);
    int second = -1;
    GetNearestEdges(nullptr, &second);
    EXPECT_EQ(second, 2);

    EXPECT_EQ(ClearancePointPolygon(GenPoint(500, 500), square, nullptr, 5000), 0);
    EXPECT_EQ(ClearancePointPolygon(GenPoint(2000, 500), square, nullptr, 5000), 1000);
    EXPECT_EQ(ClearancePointPolygon(GenPoint(7000, 500), square, nullptr, 5000), INT_MAX);
    EXPECT_EQ(ClearancePointPolygon(GenPoint(7000, 500), square, nullptr, 0), 1);
    // A point on the outline counts as touching, not as apart.
    EXPECT_EQ(ClearancePointPolygon(GenPoint(1000, 700), square, nullptr, 0), 0);
}

TEST(Clearance, CancelStopsTheWalkWithTheBestSoFar)
{
    const AppPoly square = Square(0, 0, 1000, 1000);
    CancelAfter cancel(1);
    // The bottom edge comes first and is 1200 away; the top edge, 200 away, is never reached.
    EXPECT_EQ(ClearancePointPolygon(GenPoint(500, 1200), square, &cancel, 5000), 1200);
    // The first edge is measured although its poll already asks to stop, so a cancelled walk still
    // returns a usable distance.
    EXPECT_EQ(cancel.polls, 1);

    CancelAfter never(1000);
    EXPECT_EQ(ClearancePointPolygon(GenPoint(500, 1200), square, &never, 5000), 200);
    // One poll for each of the four edges.
    EXPECT_EQ(never.polls, 4);
}

TEST(Clearance, PolygonAgainstPolygon)
{
    const AppPoly square = Square(0, 0, 1000, 1000);
    EXPECT_EQ(ClearancePolygonPolygon(square, Square(1300, 0, 2000, 1000), nullptr, 5000), 300);
    EXPECT_EQ(ClearancePolygonPolygon(square, Square(900, 900, 2000, 2000), nullptr, 5000), 0);
    EXPECT_EQ(ClearancePolygonPolygon(square, Square(7000, 0, 8000, 1000), nullptr, 5000), INT_MAX);
    // With a limit of 0 the 6000 between the squares is not reported, just that they are apart.
    EXPECT_EQ(ClearancePolygonPolygon(square, Square(7000, 0, 8000, 1000), nullptr, 0), 1);
    // Wholly inside, far from every edge of the outer one: found by the second walk.
    const AppPoly big = Square(-100000, -100000, 100000, 100000);
    EXPECT_EQ(ClearancePolygonPolygon(big, square, nullptr, 5000), 0);
    // Wholly inside but near an edge: the edges alone would answer 100.
    EXPECT_EQ(ClearancePolygonPolygon(square, Square(100, 100, 200, 200), nullptr, 5000), 0);

    // A triangle whose tip faces the square's left edge.
    AppPoly triangle;
    // The tip (1000, 500) belongs to both edge 0 and edge 1, so they tie at 300. The expected
    // first index of 0 means that the earlier edge is kept on a tie.
    const GenPoint corners[] = {{0, 0}, {1000, 500}, {0, 1000}};
    for (const GenPoint& p : corners)
        triangle.AddPoint(&p);
    EXPECT_EQ(ClearancePolygonPolygon(triangle, Square(1300, 0, 2300, 1000), nullptr, 5000), 300);
    int first = -1;
    int second = -1;
    GetNearestEdges(&first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
}

TEST(Clearance, Arcs)
{
    // Angles are in tenths of a degree and run counter-clockwise: this arc goes from (1000, 0) to
    // (0, 1000).
    const AppArc quarter = AppArc::AppArcFromCoords(0, 0, 1000, 0, 900);
    // 270 degrees lies outside the sweep 90..180: the gap is to the end (-1000, 0).
    EXPECT_EQ(ClearanceArcPoint(AppArc::AppArcFromCoords(0, 0, 1000, 900, 1800), GenPoint(0, -1000), nullptr, 0),
              1414);
    EXPECT_EQ(ClearanceArcPoint(quarter, GenPoint(0, 1500), nullptr, 0), 500);
    // The last argument comes off in full, not by half: 500 - 600 ends at 0, whereas half of 600
    // would leave 200.
    EXPECT_EQ(ClearanceArcPoint(quarter, GenPoint(0, 1500), nullptr, 600), 0);
    // Equal start and end angles mean a full circle; otherwise the point below it would not be 200
    // away.
    EXPECT_EQ(ClearanceArcPoint(AppArc::AppArcFromCoords(0, 0, 1000, 0, 0), GenPoint(0, -1200), nullptr, 0), 200);

    const ClearanceSegment post = Segment(2000, 0, 2000, 1000, 200);
    // From (1000, 0) to the post is 1000, less 100 for half the post's width and 50 for half the
    // arc's.
    EXPECT_EQ(ClearanceArcLine(quarter, post, nullptr, 100, 5000), 850);
    EXPECT_EQ(ClearanceArcLine(quarter, post, nullptr, 100, 800), INT_MAX);
    EXPECT_EQ(ClearanceArcLine(quarter, post, nullptr, 100, 0), 1);
    // The line starts 707 from the centre, inside the radius, and leaves through the arc at 45
    // degrees.
    EXPECT_EQ(ClearanceArcLine(quarter, Segment(500, 500, 1500, 1500, 0), nullptr, 0, 0), 0);

    // The half circle's leftmost point is (2000, 0), which leaves 1000 to the quarter's start
    // before the half widths are taken off.
    const AppArc leftHalf = AppArc::AppArcFromCoords(3000, 0, 1000, 900, 2700);
    EXPECT_EQ(ClearanceArcArc(quarter, leftHalf, nullptr, 200, 200, 5000), 800);
    EXPECT_EQ(ClearanceArcArc(quarter, leftHalf, nullptr, 200, 200, 700), INT_MAX);
    EXPECT_EQ(ClearanceArcArc(quarter, leftHalf, nullptr, 1000, 1000, 0), 0);

    // The ellipse ends at x = 2000 - 500 = 1500; one unit of slack is allowed here, unlike in the
    // exact checks around it.
    EXPECT_NEAR(ClearanceArcEllipse(quarter, GenEllipse(GenPoint(2000, 0), 500, 300), nullptr, 0, 5000), 500, 1);
    EXPECT_EQ(ClearanceArcPolygon(quarter, Square(1500, -500, 2500, 500), nullptr, 200, 5000), 400);
    EXPECT_EQ(ClearanceArcPolygon(quarter, Square(-2000, -2000, 2000, 2000), nullptr, 0, 5000), 0);
    EXPECT_EQ(ClearanceArcWideShape(quarter, GenRect(1500, -500, 2500, 500), nullptr, 200, 0, 5000), 400);
    // The box's nearest point, (1500, 0), is the middle of its left edge, 500 from either corner,
    // so the extra 300 changes nothing.
    EXPECT_EQ(ClearanceArcWideShape(quarter, GenRect(1500, -500, 2500, 500), nullptr, 200, 300, 5000), 400);
}

TEST(Clearance, EllipsesRectanglesAndPoints)
{
    const GenEllipse circle(GenPoint(0, 0), 100, 100);
    EXPECT_EQ(ClearanceEllipseEllipse(circle, GenEllipse(GenPoint(500, 0), 100, 100)), 300);
    EXPECT_EQ(ClearanceEllipseEllipse(circle, GenEllipse(GenPoint(50, 0), 100, 100)), 0);
    EXPECT_EQ(ClearanceEllipseLine(circle, Segment(300, -100, 300, 100, 100)), 150);
    EXPECT_EQ(ClearancePointEllipse(GenPoint(0, 300), circle), 200);
    EXPECT_EQ(BoxClearance(GenEllipse(GenPoint(0, 0), 10, 10), GenRect(20, -5, 30, 5), nullptr, 0), 10);

    const AppPoly square = Square(0, 0, 1000, 1000);
    // The ellipse swallows the square whole, so no outlines need to cross for the gap to be 0.
    EXPECT_EQ(ClearanceEllipsePolygon(GenEllipse(GenPoint(500, 500), 5000, 5000), square, nullptr, 5000), 0);
    EXPECT_EQ(ClearanceEllipsePolygon(GenEllipse(GenPoint(2000, 500), 500, 200), square, nullptr, 5000), 500);
    EXPECT_EQ(ClearanceEllipsePolygon(GenEllipse(GenPoint(8000, 500), 500, 200), square, nullptr, 5000), INT_MAX);

    EXPECT_EQ(ClearancePointShape(GenPoint(2000, 500), GenRect(0, 0, 1000, 1000), nullptr, 0), 1000);
    // 224 is what corners rounded at radius 200 give: the rounding centre (800, 800) is 424 from
    // the point, less 200. The sharp corner would be 141 away.
    EXPECT_EQ(ClearancePointShape(GenPoint(1100, 1100), GenRect(0, 0, 1000, 1000), nullptr, 200), 224);
    EXPECT_EQ(ClearanceRectRect(GenRect(0, 0, 1000, 1000), GenRect(1300, 0, 2000, 1000), nullptr, 0, 0), 300);

    EXPECT_EQ(ClearancePolygonWideShape(square, GenRect(1300, 0, 2000, 1000), nullptr, 0, 5000), 300);
    EXPECT_EQ(ClearancePolygonWideShape(square, GenRect(1300, 0, 2000, 1000), nullptr, 0, 0), 1);
    // The box is nearly 9000 from every edge, yet containment has to win over the limit of 100,
    // which on edge distances alone would answer INT_MAX.
    EXPECT_EQ(ClearancePolygonWideShape(Square(-9000, -9000, 9000, 9000), GenRect(0, 0, 10, 10), nullptr, 0, 100), 0);
}

}  // namespace

namespace {

TEST(Clearance, LineObjectsMeasureByTheirEndPointsAndWidth)
{
    // The Line overloads should agree with the segment ones: the 700 below repeats the first row
    // of the segment table, with the same coordinates and widths.
    const std::unique_ptr<Line> lower(Line::LineFromCoords(0, 0, 5000, 0, 200, Line::kContinuous));
    const std::unique_ptr<Line> upper(Line::LineFromCoords(0, 1000, 5000, 1000, 400, Line::kContinuous));
    EXPECT_EQ(ClearanceLineLine(*lower, *upper), 700);
    EXPECT_EQ(ClearanceLinePoint(*lower, GenPoint(500, 300)), 200);
    EXPECT_EQ(ClearanceLinePolygon(*upper, Square(0, 1500, 1000, 2000), nullptr, 5000), 300);
    EXPECT_EQ(ClearanceLineWideShape(*upper, GenRect(0, 1500, 1000, 2000), nullptr, 0), 300);
    EXPECT_EQ(ClearanceEllipseLine(GenEllipse(GenPoint(0, -500), 100, 100), *lower), 300);
    // The arc's top is at (0, -1000), and the line's lower border at y = -100.
    EXPECT_EQ(ClearanceArcLine(AppArc::AppArcFromCoords(0, -2000, 1000, 0, 1800), *lower, nullptr, 0, 5000), 900);
}

}  // namespace
