/*
 * Exercises polygons of arbitrary angles: how they meet other shapes, where lines cross them, how
 * they are combined, and how their edges move onto a grid. The small builders give the vertex
 * order, and the expected edge indices depend on it, since edge i leaves vertex i. Results of
 * boolean operations are compared as rings, whose first vertex does not matter, while conversions
 * and loop removal are compared point by point. Snapping runs against a 10-unit grid defined here,
 * so the expected coordinates can be worked out by hand.
 */
#include "cmn/model/geometry/AbstractPolygon.h"

#include "cmn/model/geometry/Abstract45Line.h"
#include "cmn/model/geometry/Abstract45Octagon.h"
#include "cmn/model/geometry/AbstractPolygonUtils.h"
#include "cmn/model/geometry/AbstractRectangle.h"
#include "cmn/model/geometry/GridSnapper.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Line = Abstract45Line;
using Octagon = Abstract45Octagon;

// The points are added in the given order without snapping, repeated points included, so
// degenerate outlines can be built too.
AbstractPolygon Polygon(std::initializer_list<GenPoint> points)
{
    AbstractPolygon polygon;
    for (const GenPoint& p : points)
        polygon.AddPoint(&p);
    return polygon;
}

// Runs counterclockwise from the lower left when x1 < x2 and y1 < y2. The edges are then 0 bottom,
// 1 right, 2 top and 3 left, the numbers the crossing tests expect.
AbstractPolygon Square(int x1, int y1, int x2, int y2)
{
    return Polygon({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

// Same vertices in the same cyclic order.
bool SameRing(const AppPoly& a, const AppPoly& b)
{
    return a.Equals(&b);
}

// Copies the vertices so that comparisons also fix the first vertex, which SameRing ignores.
std::vector<GenPoint> Points(const AppPoly& polygon)
{
    return std::vector<GenPoint>(polygon.Vertices().begin(), polygon.Vertices().end());
}

// Expects the same answers in both argument orders, so it suits only pairs whose open test is
// symmetric.
void ExpectMeeting(const Shape& a, const Shape& b, bool overlaps, bool intersects, const char* what)
{
    EXPECT_EQ(a.Overlaps(b), overlaps) << what;
    EXPECT_EQ(b.Overlaps(a), overlaps) << what;
    EXPECT_EQ(a.Intersects(b), intersects) << what;
    EXPECT_EQ(b.Intersects(a), intersects) << what;
}

TEST(AbstractPolygon, MeetsTheOtherKinds)
{
    const AbstractPolygon square = Square(0, 0, 10, 10);
    ExpectMeeting(square, AbstractRectangle(GenRect(10, 0, 20, 10)), false, true, "rectangle beside");
    ExpectMeeting(square, AbstractRectangle(GenRect(5, 5, 20, 20)), true, true, "rectangle overlapping");
    ExpectMeeting(square, AbstractRectangle(GenRect(2, 2, 4, 4)), true, true, "rectangle inside");
    ExpectMeeting(square, Line({-5, 5}, {15, 5}), true, true, "line across");
    ExpectMeeting(square, Line({0, -5}, {0, 15}), false, true, "line along a side");
    ExpectMeeting(square, Line({2, 2}, {4, 4}), true, true, "line inside");
    ExpectMeeting(square, Line({11, 0}, {11, 10}), false, false, "line beside");
    // The octagon's lower left corner is cut along x + y = 19. The square's corner (10, 10) has
    // the sum 20 and thus lies just inside the cut; with a cut of 5 the line would be x + y = 21
    // and the shapes would be apart.
    ExpectMeeting(square, Octagon({8, 8}, 10, 10, 3, 3), true, true, "octagon over a corner");
    ExpectMeeting(square, Octagon({10, 0}, 5, 10, 1, 1), false, true, "octagon beside");
    ExpectMeeting(square, Octagon({2, 2}, 4, 4, 1, 1), true, true, "octagon inside");
    // The polygon wholly inside the octagon meets none of its edges.
    ExpectMeeting(Square(4, 4, 6, 6), Octagon({0, 0}, 10, 10, 3, 3), true, true, "polygon inside an octagon");
}

TEST(AbstractPolygon, OpenPolygonTestAsksForTheFirstPolygonsEdges)
{
    const AbstractPolygon big = Square(0, 0, 20, 20);
    const AbstractPolygon small = Square(5, 5, 10, 10);
    // The open test between two polygons depends on the order: with the containing polygon first
    // it says no, with the contained one first yes. ExpectMeeting would fail on this pair. The
    // closed test answers yes both ways.
    EXPECT_FALSE(static_cast<const Shape&>(big).Overlaps(small));
    EXPECT_TRUE(static_cast<const Shape&>(small).Overlaps(big));
    EXPECT_TRUE(static_cast<const Shape&>(big).Intersects(small));
    EXPECT_TRUE(static_cast<const Shape&>(small).Intersects(big));
    ExpectMeeting(big, Square(20, 0, 30, 20), false, true, "sharing a side");
}

TEST(AbstractPolygon, LineCrossingsNearestEachEnd)
{
    const AbstractPolygon square = Square(0, 0, 10, 10);
    GenPoint first;
    GenPoint second;
    int firstEdge = -1;
    int secondEdge = -1;
    // The crossings are ordered along the line and not by edge index: edge 3 on the left comes
    // first because it is nearer the line's start.
    EXPECT_EQ(square.FindLineCrossings(Line({-5, 5}, {15, 5}), &first, &firstEdge, &second, &secondEdge), 2);
    EXPECT_EQ(first, GenPoint(0, 5));
    EXPECT_EQ(firstEdge, 3);
    EXPECT_EQ(second, GenPoint(10, 5));
    EXPECT_EQ(secondEdge, 1);

    firstEdge = secondEdge = -1;
    EXPECT_EQ(square.FindLineCrossings(Line({-5, 5}, {5, 5}), &first, &firstEdge, &second, &secondEdge), 1);
    EXPECT_EQ(first, GenPoint(0, 5));
    EXPECT_EQ(firstEdge, 3);
    // With a single crossing the second point is reset to the origin, not left at the (10, 5) of
    // the previous call. The edge index of -1 is what marks it as absent.
    EXPECT_EQ(second, GenPoint(0, 0));
    EXPECT_EQ(secondEdge, -1);
}

TEST(AbstractPolygon, BoundaryCrossingsPassFromOneSideToTheOther)
{
    struct Found {
        int count;
        GenPoint first;
        int firstEdge;
        GenPoint second;
        int secondEdge;
    };
    const auto find = [](const AbstractPolygon& polygon, const Line& line) {
        // Edge indices start at -1, so an index still at -1 afterwards means that no crossing was
        // stored there.
        Found f{0, {}, -1, {}, -1};
        f.count = polygon.FindBoundaryCrossings(line, &f.first, &f.firstEdge, &f.second, &f.secondEdge);
        return f;
    };
    const auto expect = [](const Found& f, int count, GenPoint first, int firstEdge, GenPoint second, int secondEdge,
                           const char* what) {
        EXPECT_EQ(f.count, count) << what;
        EXPECT_EQ(f.firstEdge, firstEdge) << what;
        EXPECT_EQ(f.secondEdge, secondEdge) << what;
        // A point has meaning only together with its edge, so it is compared only when an edge was
        // reported.
        if (f.firstEdge >= 0) {
            EXPECT_EQ(f.first, first) << what;
        }
        if (f.secondEdge >= 0) {
            EXPECT_EQ(f.second, second) << what;
        }
    };
    const AbstractPolygon square = Square(0, 0, 10, 10);
    // The square's sides give the indices: entering through the left side is edge 3, leaving
    // through the right one is edge 1.
    expect(find(square, Line({-5, 5}, {15, 5})), 2, {0, 5}, 3, {10, 5}, 1, "across");
    expect(find(square, Line({5, 5}, {15, 5})), 1, {10, 5}, 1, {}, -1, "from inside out");
    // Ending on the boundary counts from outside only.
    expect(find(square, Line({10, 5}, {15, 5})), 1, {10, 5}, 1, {}, -1, "ending on it from outside");
    expect(find(square, Line({5, 5}, {10, 5})), 0, {}, -1, {}, -1, "ending on it from inside");
    // Running along a side never passes into the interior.
    expect(find(square, Line({-5, 0}, {15, 0})), 0, {}, -1, {}, -1, "along the bottom");

    // Through two vertices whose edges leave to opposite sides; the edge index is the
    // leaving edge's.
    const AbstractPolygon diamond = Polygon({{0, -5}, {5, 0}, {0, 5}, {-5, 0}});
    // Vertex 3 is (-5, 0) and vertex 1 is (5, 0), so the edges leaving them are 3 and 1. Each
    // corner is reported once although two edges meet there.
    expect(find(diamond, Line({-10, 0}, {10, 0})), 2, {-5, 0}, 3, {5, 0}, 1, "through the corners");
    // The walk starting on the line decides its first vertex after the last edge.
    const AbstractPolygon turned = Polygon({{5, 0}, {0, 5}, {-5, 0}, {0, -5}});
    // Vertex 0 lies on the line, so the side the outline comes from is known only once edge 3 has
    // been walked. The indices change to 2 and 0 because the same corners now have other numbers.
    expect(find(turned, Line({-10, 0}, {10, 0})), 2, {-5, 0}, 2, {5, 0}, 0, "starting on the line");
    // A corner touched from one side only.
    expect(find(Polygon({{0, 0}, {10, 0}, {5, 5}}), Line({0, 5}, {10, 5})), 0, {}, -1, {}, -1, "touching the apex");
    expect(find(diamond, Line({5, 0}, {15, 0})), 0, {}, -1, {}, -1, "leaving from a corner");
}

TEST(AbstractPolygon, EdgesKeepTheirAngle)
{
    const AbstractPolygon polygon = Polygon({{10, 3}, {0, 0}, {5, -20}});
    Line edge;
    ASSERT_TRUE(polygon.GetEdge(0, &edge));
    // The end points are sorted by x but not snapped: (10, 3) stays, where the Abstract45Line
    // constructor would move it to the line's own direction. Kind and intercept are filled in all
    // the same, so they do not describe this edge exactly.
    EXPECT_EQ(edge.start, GenPoint(0, 0));
    EXPECT_EQ(edge.end, GenPoint(10, 3));
    EXPECT_EQ(edge.kind, Line::kRising);
    EXPECT_EQ(edge.intercept, 0);
    // The last edge closes the ring from vertex 2 back to vertex 0.
    ASSERT_TRUE(polygon.GetEdge(2, &edge));
    EXPECT_EQ(edge.start, GenPoint(5, -20));
    EXPECT_FALSE(polygon.GetEdge(3, &edge));
    EXPECT_FALSE(polygon.GetEdge(-1, &edge));
    GenPoint p;
    EXPECT_FALSE(polygon.GetVertex(3, &p));
    EXPECT_EQ(polygon.GetVertexCount(), 3);
    EXPECT_EQ(polygon.Bottom(), -20);
    EXPECT_EQ(polygon.Height(), 23);

    // A quarter turn takes (20, 10) to (-10, 20), so the box swaps its width and height and ends
    // up left of the origin.
    AbstractPolygon turned = Square(0, 0, 20, 10);
    turned.Rotate(GenPoint(0, 0), 900);
    EXPECT_EQ(turned.GetBox(), GenRect(-10, 0, 0, 20));
}

TEST(AbstractPolygonUtils, ShapeToPolygonDropsRepeatedVertices)
{
    AbstractPolygon out;
    EXPECT_TRUE(ShapeToPolygon(Octagon({0, 0}, 10, 10, 3, 0), &out));
    // Only one pair of opposite corners is cut. At the two uncut ones a pair of octagon vertices
    // coincides, and dropping the duplicates leaves six of eight.
    EXPECT_EQ(Points(out), (std::vector<GenPoint>{{0, 0}, {7, 0}, {10, 3}, {10, 10}, {3, 10}, {0, 7}}));

    EXPECT_TRUE(ShapeToPolygon(AbstractRectangle(GenRect(0, 0, 4, 2)), &out));
    EXPECT_EQ(Points(out), (std::vector<GenPoint>{{4, 0}, {4, 2}, {0, 2}, {0, 0}}));
    // A polygon as input is refused; the conversion is for the other kinds.
    EXPECT_FALSE(ShapeToPolygon(Square(0, 0, 4, 2), &out));

    std::vector<GenPoint> vertices;
    CopyShapeVertices(Line({0, 0}, {5, 5}), &vertices);
    EXPECT_EQ(vertices, (std::vector<GenPoint>{{0, 0}, {5, 5}}));
}

TEST(AbstractPolygonUtils, BooleansGiveOneOutline)
{
    AppPoly out;
    ASSERT_TRUE(SubtractPolygon(Square(0, 0, 10, 10), Square(2, 2, 4, 4), &out));  // the hole is filled
    // The result is one ring, which cannot describe a hole, so subtracting an inner square leaves
    // the outer square as it was.
    EXPECT_TRUE(SameRing(out, Square(0, 0, 10, 10)));
    ASSERT_TRUE(UnitePolygons(Square(0, 0, 10, 10), Square(5, 0, 15, 10), &out));
    EXPECT_TRUE(SameRing(out, Square(0, 0, 15, 10)));
    // Two separate pieces do not fit into one ring either, so the union fails and the output is
    // emptied.
    EXPECT_FALSE(UnitePolygons(Square(0, 0, 10, 10), Square(20, 0, 30, 10), &out));
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_FALSE(SubtractPolygon(Square(0, 0, 10, 10), Square(-5, -5, 20, 20), &out));

    AbstractPolygon united;
    // The third octagon joins the first two, which do not meet each other.
    const std::vector<Octagon> chain = {Octagon({0, 0}, 10, 10, 0, 0), Octagon({20, 0}, 10, 10, 0, 0),
                                        Octagon({5, 0}, 20, 10, 0, 0)};
    // The third octagon spans x from 5 to 25 and bridges the gap between 10 and 20. An octagon
    // that does not fit at first must therefore be tried again after others have joined.
    ASSERT_TRUE(UniteOctagons(chain, &united));
    EXPECT_TRUE(SameRing(united, Square(0, 0, 30, 10)));
    EXPECT_FALSE(UniteOctagons({Octagon({0, 0}, 10, 10, 0, 0), Octagon({20, 0}, 10, 10, 0, 0)}, &united));
    // An empty list has no outline and counts as failure.
    EXPECT_FALSE(UniteOctagons({}, &united));
}

TEST(AbstractPolygonUtils, RemovePolygonLoopsCutsAtTheCrossing)
{
    AbstractPolygon bowTie = Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    RemovePolygonLoops(&bowTie);
    // Edge 0 and edge 2 cross at (5, 5). The vertices between them, (10, 10) and (10, 0), are
    // replaced by the crossing, which leaves one of the two triangles.
    EXPECT_EQ(Points(bowTie), (std::vector<GenPoint>{{0, 0}, {5, 5}, {0, 10}}));

    AbstractPolygon square = Square(0, 0, 10, 10);
    RemovePolygonLoops(&square);
    EXPECT_TRUE(SameRing(square, Square(0, 0, 10, 10)));
}

// A grid of 10 units from the origin.
class TenGrid : public GridSnapper {
public:
    GenPoint* SnapAlong(GenPoint* p, int xMode, int yMode, int gridIndex) override
    {
        // The index is passed through untouched by the functions under test, so any other value
        // here would mean that they ask for a different grid.
        EXPECT_EQ(gridIndex, kGridInUse);
        p->x = Snap(p->x, xMode);
        p->y = Snap(p->y, yMode);
        return p;
    }

private:
    static int Snap(int v, int mode)
    {
        // Division cuts towards zero, so negative values are first lowered by 9 to round down: -1
        // becomes -10 / 10 and gives -10, while -10 becomes -19 / 10 and stays -10.
        const int down = (v >= 0 ? v : v - 9) / 10 * 10;
        // A value already on the grid stays put in every mode; otherwise rounding up would push it
        // a whole step on.
        if (mode == kDown || v == down)
            return down;
        if (mode == kUp)
            return down + 10;
        // The middle goes down: 15 gives 10 and 16 gives 20.
        return v - down <= 5 ? down : down + 10;
    }
};

TEST(AbstractPolygonUtils, EdgesMoveOntoTheGridAlongTheirDirection)
{
    struct Case {
        GenPoint from, to;
        int yCode, xCode;
    };
    // In y, 1 stands for up and 2 for down; in x, 1 stands for left and 2 for right. 0 means no
    // movement on that axis.
    const Case codes[] = {
        {{0, 0}, {0, 5}, 1, 0}, {{0, 5}, {0, 0}, 2, 0}, {{0, 0}, {5, 0}, 0, 2},
        {{5, 0}, {0, 0}, 0, 1}, {{0, 0}, {5, 5}, 1, 2}, {{5, 5}, {0, 10}, 1, 1},
    };
    for (const Case& c : codes) {
        SnapEdge edge;
        MakeSnapEdge(c.from, c.to, &edge);
        EXPECT_EQ(edge.yCode, c.yCode) << c.to.x << "," << c.to.y;
        EXPECT_EQ(edge.xCode, c.xCode) << c.to.x << "," << c.to.y;
    }
    int y = 0;
    int x = 0;
    // Two equal points have no direction, so the call is reported.
    EXPECT_ASSERTS(1, EdgeDirectionCodes(GenPoint(3, 3), GenPoint(3, 3), &y, &x));

    TenGrid grid;
    SnapEdge edge;
    Line moved;
    MakeSnapEdge({2, 3}, {18, 3}, &edge);
    SnapEdgeToGrid(grid, edge, &moved);
    // The edge runs to the right and moves to its left side, up from 3 to 10, although 0 is
    // nearer. Both ends shift by the same (-2, 7), so 18 becomes 16: the length is kept and only
    // the start is sure to be on the grid.
    EXPECT_EQ(moved.start, GenPoint(0, 10));
    EXPECT_EQ(moved.end, GenPoint(16, 10));
    MakeSnapEdge({2, 3}, {12, 13}, &edge);
    SnapEdgeToGrid(grid, edge, &moved);
    // The same shift of (-2, 7) moves the diagonal to its upper left and changes its intercept
    // from 1 to 10.
    EXPECT_EQ(moved.start, GenPoint(0, 10));
    EXPECT_EQ(moved.end, GenPoint(10, 20));
    EXPECT_EQ(moved.kind, Line::kRising);
    EXPECT_EQ(moved.intercept, 10);

    // Snapped between two uprights, the edge's ends follow them.
    GenPoint from(2, 3);
    GenPoint to(18, 3);
    SnapEdgeBetween(grid, Line({2, 17}, {2, 3}), from, to, Line({18, 3}, {18, 17}));
    // The ends are where the moved edge y = 10 meets the neighbours x = 2 and x = 18. Those are
    // not snapped here, so x stays off the grid while the corners remain joined.
    EXPECT_EQ(from, GenPoint(2, 10));
    EXPECT_EQ(to, GenPoint(18, 10));
}

TEST(AbstractPolygonUtils, PolygonSnapping)
{
    TenGrid grid;
    AbstractPolygon out;
    EXPECT_FALSE(SnapPolygonToGrid(grid, AbstractPolygon(), &out));
    // Three equal points leave no edge with a direction, so this fails like the empty polygon, and
    // the output stays empty.
    EXPECT_FALSE(SnapPolygonToGrid(grid, Polygon({{3, 3}, {3, 3}, {3, 3}}), &out));
    EXPECT_EQ(out.GetCount(), 0);

    // All corners are multiples of 10, so snapping must change nothing.
    ASSERT_TRUE(SnapPolygonToGrid(grid, Square(0, 0, 20, 30), &out));
    EXPECT_TRUE(SameRing(out, Square(0, 0, 20, 30)));
}

TEST(AbstractPolygonUtils, DirectionCodeRules)
{
    struct Case {
        GenPoint from, to;
        int yCode, xCode;
        int yAfter, xAfter;
        bool left;
    };
    // A code survives only if it points to the left of the edge. Going right, left is up: y code 1
    // stays and 2 is cleared, and x is cleared in both rows. Going up and to the left, left is
    // down and left, so 2 and 1 both stay. The result tells whether any code remains.
    const Case cases[] = {
        {{0, 0}, {5, 0}, 2, 2, 0, 0, false}, {{0, 0}, {5, 0}, 1, 1, 1, 0, true},
        {{0, 0}, {0, 5}, 1, 1, 0, 1, true},  {{0, 0}, {-5, -5}, 1, 1, 0, 0, false},
        {{0, 0}, {-5, 5}, 2, 1, 2, 1, true},
    };
    for (const Case& c : cases) {
        // The codes are changed in place, so each row works on copies.
        int y = c.yCode;
        int x = c.xCode;
        EXPECT_EQ(ClearContradictedCodes(c.from, c.to, &y, &x), c.left) << c.to.x << "," << c.to.y;
        EXPECT_EQ(y, c.yAfter) << c.to.x << "," << c.to.y;
        EXPECT_EQ(x, c.xAfter) << c.to.x << "," << c.to.y;
    }

    // 0 is neutral and equal codes stay, while the opposite codes 1 and 2 cancel to 0.
    const int rules[][3] = {{0, 2, 2}, {1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {2, 0, 2}, {2, 1, 0}, {2, 2, 2}};
    for (const auto& r : rules)
        EXPECT_EQ(CombineDirectionCode(r[0], r[1]), r[2]) << r[0] << "," << r[1];
    int code = -1;
    // 3 is outside the range 0 to 2; it is reported and answered with 0, and the -1 set before
    // shows that a value really came back.
    EXPECT_ASSERTS(1, code = CombineDirectionCode(3, 0));
    EXPECT_EQ(code, 0);
}

}  // namespace
